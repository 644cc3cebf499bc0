// Fixed-coefficient helpers of the headphone virtualizer: the stereo downmix it renders
// while room responses are being prepared (or in downmix mode), the plain left/right
// copy of the convolution bypass, and super stereo.
#pragma once

#include <cstdint>

// Positions the downmix knows: speaker-mask bits 0..29.
inline constexpr int kOssiaDownmixBits = 30;
extern const float vekDmCoeffL[kOssiaDownmixBits];
extern const float vekDmCoeffR[kOssiaDownmixBits];

// out[0], out[1] (n floats each) = sum over the set mask bits b < 30 of the next input
// block times vekDmCoeffL[b] and vekDmCoeffR[b]. Takes one input per set bit below 30.
std::int32_t VEK_OSSIA_DownmixtoStereo(float** in, float** out, std::uint32_t n, std::uint32_t chMask);
// Copies the inputs at mask bits 1 and 2 to out[0] and out[1]; an ear whose bit is absent
// is cleared. The centre (bit 0) is skipped over.
std::int32_t VEK_OSSIA_CopyLandR(float** in, float** out, std::uint32_t chMask, std::uint32_t n);
// Per sample, with S = L + R and D = (L - R) / 2: Ctr = a S, L = b S + D, R = b S - D.
std::int32_t VEK_OSSIA_SuperStereo_Process(float* ctr, float* l, float* r, float a, float b, std::uint32_t n);
