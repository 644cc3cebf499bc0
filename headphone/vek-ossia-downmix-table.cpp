// Fallback downmix coefficients by speaker-mask bit: left ear, right ear. 0.70710677 is
// the single-precision value of 1/sqrt(2).
#include "headphone/vek-ossia-downmix.h"

namespace {
constexpr float h = 0.70710677f;
}

const float vekDmCoeffL[kOssiaDownmixBits] = {
    h, 1, 0, h, 0, 0, h, h, 0, h,  // bits 0..9
    0, h, 0, h, h, 0, 0, h, 0, h,  // bits 10..19
    h, 0, h, h, 0, h, h, 0, h, 0,  // bits 20..29
};

const float vekDmCoeffR[kOssiaDownmixBits] = {
    h, 0, 1, 0, h, 0, h, 0, h, 0,  // bits 0..9
    h, 0, h, 0, h, h, 0, 0, h, h,  // bits 10..19
    0, h, h, 0, h, h, 0, h, 0, h,  // bits 20..29
};
