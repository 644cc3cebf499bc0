// Channel layout conversion of one frame of float planes: re-laying packed channels into
// fixed slots by channel-mask bit, and the fixed downmix of any layout to stereo.
//
// Planes are packed in ascending channel-mask bit order (bit 0 centre, 1 L, 2 R, 3 Ls,
// 4 Rs, 5 LFE, 6 Cs, 7/8 rear left/right, 9/10 side left/right).
#pragma once

#include <cstdint>

#include "vek-tovra.h"

// Re-lays the nch packed planes of ch[0..7] into the fixed slots 0 centre, 1 L, 2 R,
// 3 Ls, 4 Rs, 5 LFE, 6 Cs, 7 rear left, by the mask bits 0 to 7; entries beyond nch point
// at spare planes, which become the slots of absent channels and are cleared. ws holds n
// floats of scratch.
//
// A centre surround (bit 6) is split into a surround pair:
//   - fewer than 6 channels: Ls and Rs both become 0.707 x Cs (read the result as 0x3f);
//   - 6 or more: the 7.1 slot layout, read as 0x7a7 with LFE (C, L, R, LFE, rear pair,
//     side pair) or 0x787 without (C, L, R, rear pair, side pair); the rear pair carries
//     0.707 x Cs each and the side pair the old Ls and Rs. Without LFE slot 7 keeps the
//     bit-7 plane. Every slot gets a plane of its own.
// Returns 0, or -10012 when nch is not the number of mask bits 0..7 that are set (bits
// above 7 are not looked at), with nothing changed; -10006 for a null ch or ws.
std::int32_t VEK_Tovra_Upmixto6Channel(float* ch[8], std::int32_t nch, std::uint32_t mask, std::int32_t n,
                                       float* ws);

// Mixes nch packed planes of layout mask down to the pair out[0] (L), out[1] (R):
//   with F = centre + LFE + Cs, and the surround pair standing in for the rear pair when
//   a surround bit is set and no rear bit is,
//   more than 6 channels: L = 0.902 (L + side L + rear L) + 0.638 F, R alike;
//   otherwise:            L = (L + side L + rear L) + 0.707 F, R alike.
// out may be the first two input planes (each sample is read from every source before it
// is written). ws needs room for n floats from its first 16-byte boundary on.
// Returns 0, or -10012 with nothing written when nch is not the number of mask bits set
// (all 32 counted) or is above 8; -10006 for a null array, plane or ws.
std::int32_t VEK_Tovra_DownmixtoStereo(float* const in[], float* out[2], std::int32_t nch, std::uint32_t mask,
                                       std::int32_t n, float* ws);
