// Types, result codes and fixed-point encodings shared by the effect components.
#pragma once

#include <cstdint>

// A channel pair processed by the effect stages, in place unless an output pair is given.
struct BIXStereoCh {
    float* left;
    float* right;
};

// Result codes of the effect components.
inline constexpr std::int32_t BIX_OK = 0;
inline constexpr std::int32_t BIX_ERR_OUT_OF_RANGE = -1000;
inline constexpr std::int32_t BIX_ERR_LIB_VERSION = -998;
inline constexpr std::int32_t BIX_ERR_NO_MEMORY = -997;

// Fixed-point encodings of levels and gains at the component interfaces.
//   BIXFxpQ15: 16-bit, value / 32767 on input (so 32767 reads as exactly 1.0f).
//   BIXFxpQ12: 16-bit, value / 4096 on input (4096 is 0 dB).
//   BIXFxpQ10: 16-bit, value / 1024 on input.
//   BIXFxpQ31: 32-bit, value / 2^31 on input.
// On output a float goes back as (int)(value x 2^frac), truncated toward zero and clamped
// to the integer's range; NaN reads back as 0.
using BIXFxpQ15 = std::int16_t;
using BIXFxpQ12 = std::int16_t;
using BIXFxpQ10 = std::int16_t;
using BIXFxpQ31 = std::int32_t;

inline constexpr float kBixQ15In = 3.0518509e-5f;   // single-precision 1/32767
inline constexpr float kBixQ12In = 0.00024414063f;  // 1/4096
inline constexpr float kBixQ10In = 0.0009765625f;   // 1/1024

inline float bix_q15_to_float(std::int32_t v) { return static_cast<float>(v) * kBixQ15In; }
inline float bix_q12_to_float(std::int32_t v) { return static_cast<float>(v) * kBixQ12In; }
inline float bix_q10_to_float(std::int32_t v) { return static_cast<float>(v) * kBixQ10In; }
inline float bix_q31_to_float(std::int32_t v) {
    return static_cast<float>(v) * 4.656612873077392578125e-10f;  // 2^-31
}

// (int)(v x scale) truncated and clamped to -32768..32767.
inline std::int16_t bix_float_to_i16_scaled(float v, float scale) {
    const float x = v * scale;
    if (!(x == x)) return 0;
    if (x >= 32767.0f) return 32767;
    if (x <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(x));
}

inline std::int16_t bix_float_to_q15(float v) { return bix_float_to_i16_scaled(v, 32768.0f); }
inline std::int16_t bix_float_to_q12(float v) { return bix_float_to_i16_scaled(v, 4096.0f); }
inline std::int16_t bix_float_to_q10(float v) { return bix_float_to_i16_scaled(v, 1024.0f); }
