// Small shared routines of the common effect library: gain, mix, copy and fill on float
// arrays, ring-buffer copies, a table-driven soft limiter and the stereo 90-degree
// phase-difference network.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"

// buf[i] *= g for i < n; n <= 0 does nothing.
void BIX_ApplyGain(float* buf, int n, float g);

// a[i] = (b[i] + a[i]) * g for i < n; n <= 0 does nothing. a and b may be the same array;
// other overlaps are not supported.
void BIX_MixAndScale(float* a, const float* b, int n, float g);

// Copies n floats from src to dst; overlapping ranges copy correctly. n <= 0 does nothing.
void BIX_CopyVector(const float* src, float* dst, int n);

// Fills nBytes bytes with the low byte of value, only when nBytes > 0.
void BIX_MemSet(void* dst, int nBytes, int value);

// Gain followed by a soft limiter driven by kFourOddHarmonicsZeroGainTable.
void BIX_ApplyGainWithAnticlip(float* buf, int n, float g);

// Copies n floats out of the ring [ringStart, ringStart + ringLen) starting at readPos,
// wrapping at the ring's end (a block longer than the ring repeats its content). Returns
// the read position after the block, wrapped into the ring. With ringLen <= 0, n <= 0 or
// readPos outside the ring, nothing is copied and readPos is returned.
const float* BIX_CopyCircularToLinear(const float* readPos, float* dst, int n,
                                      const float* ringStart, int ringLen);

// Writes n floats into the ring from writePos, wrapping at its end. When n > ringLen only
// the last ringLen inputs are written, starting (n mod ringLen) places after writePos.
// With ringLen <= 0, n <= 0 or writePos outside the ring, nothing is written.
void BIX_CopyLinearToCircular(const float* src, float* writePos, int n, float* ringStart,
                              int ringLen);

// 90-degree phase-difference network: the left channel passes three first-order
// all-pass sections (state[0..2]), the right channel three others (state[3..5]). When the
// two records differ, the input channels are copied to the output channels first;
// otherwise the pair is processed in place.
void BIX_PhaseShift90(const BIXStereoCh* in, BIXStereoCh* out, float state[6], int n);
