// The volume-aware mode's sections of up to 8 channels in channel lanes: the same section
// kind of four channels in one vector, every kind and channel group in one pass over the
// samples.
#pragma once

#include <cstdint>

#include "flib/vek-flib-iir2-tdf2-f32-simd.h"

inline constexpr int kVekOriel2BassChannels = 8;

// The sections of one volume-aware block, per channel c < nch:
//   dc[c]    the DC remover, reading in[c];
//   delay[c] the delay path, reading in[c];
//   shelf[c] the bass shelf, reading the DC remover's output (shelfFromDc) or the delay
//            path's;
//   fresh[c] on a set change, the shelf that holds the new set, reading the DC remover's
//            output (freshFromDc) or the delay path's; null without a change.
struct VEK_Oriel2_BassSections {
    vek_flib_iir2_tdf2_f32_t* dc[kVekOriel2BassChannels];
    vek_flib_iir2_tdf2_f32_t* delay[kVekOriel2BassChannels];
    vek_flib_iir2_tdf2_f32_t* shelf[kVekOriel2BassChannels];
    vek_flib_iir2_tdf2_f32_t* fresh[kVekOriel2BassChannels];
    bool shelfFromDc;
    bool freshFromDc;
};

// Runs the sections over n samples (a multiple of 4, at most 256), each input sample
// first multiplied by *gain unless gain is null. Without a change
// in[c] ends up holding the delay path's output and out[c] the shelf's; with one, in[c]
// holds the fresh shelf's output and out[c] the cross-fade of the shelf's (falling window)
// and the fresh shelf's (rising window). Every output sample and end state equals that of
// the sections' own sample loops run one after another, and of the cross-fade over their
// outputs, bit for bit. 2 <= nch <= 8; the planes may have any alignment, in and out
// disjoint.
void vek_oriel2_bass_lanes(const VEK_Oriel2_BassSections& s, float* const* in, float* const* out, std::int32_t nch,
                           std::int32_t n, const float* gain);
