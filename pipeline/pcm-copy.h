// Conversion of runs of samples between the five caller sample formats, with any stride.
//
// Audio is passed as an array of channel pointers, one per channel, each pointing at that
// channel's next sample, plus one stride for the whole array. The stride counts containers
// of the format (2 bytes for VEK_PCM_FORMAT_I16, 4 bytes otherwise), not bytes: stride 1
// is planar, interleaved audio of c channels is c pointers into one buffer with stride c.
// Every conversion writes the advanced pointers back into the arrays it was given, so a
// caller that wants to keep its own array passes a copy.
#pragma once

#include <cstdint>

#include "vek-tovra.h"

// Converts n samples of each of nch channels from (src, srcStride, srcFmt) to
// (dst, dstStride, dstFmt) and advances every converted channel's pointers by n x stride
// containers.
//   - srcFmt or dstFmt outside 0..4 -> VEK_PCM_ERR_FORMAT (-3), nothing done;
//   - nch < 1 -> 0, nothing done;
//   - n < 0 -> VEK_PCM_ERR_ARGUMENT (-2), nothing done;
//   - channel by channel from channel 0: a null src or dst entry -> VEK_PCM_ERR_ARGUMENT,
//     the channels before it already converted and advanced.
// Float toward an integer format saturates to that format's nominal range (NaN -> 0); in
// range, every pair follows the exact conversion rules in pcm-copy.cpp.
std::int32_t VEKPCMUtilityCopy(void** src, std::int32_t srcStride, std::int32_t srcFmt, void** dst,
                               std::int32_t dstStride, std::int32_t dstFmt, std::int32_t nch,
                               std::int32_t n);

// Plain copy of 32-bit words between strides (the equal-format integer pairs), with the
// same argument checks and pointer advance as VEKPCMUtilityCopy.
std::int32_t VEKPCMUtilityCopy_I32_I32(void** src, std::int32_t srcStride, void** dst,
                                       std::int32_t dstStride, std::int32_t nch, std::int32_t n);

// 32-bit to 32-bit words with a shift right by 8 rounded half up, ((x >> 7) + 1) >> 1,
// clamped to [min, max] (Q31 to 24-bit: 8388607, -8388608; 24-bit to 16-bit: 32767,
// -32768). Same argument checks and pointer advance as VEKPCMUtilityCopy.
std::int32_t VEKPCMUtilityCopy_I32_I32_ASR8(void** src, std::int32_t srcStride, void** dst,
                                            std::int32_t dstStride, std::int32_t nch, std::int32_t n,
                                            std::int32_t max, std::int32_t min);

// The 24-bit quantisation step between the two stages, in place on nch float planes of n
// samples: x becomes trunc(x x 8388607) x 2^-23, the same arithmetic as a conversion to
// VEK_PCM_FORMAT_I24_IN_I32 and back, except that the intermediate integer is not held to
// 24 bits (the signal between the stages may exceed full scale); it saturates only at the
// int32 range, and NaN becomes 0.
//   - nch < 1 -> 0; n < 0 or a null planes array or plane -> VEK_PCM_ERR_ARGUMENT with
//     nothing changed.
std::int32_t VEKPCMUtilityQuantize24(float* const* planes, std::int32_t nch, std::int32_t n);
