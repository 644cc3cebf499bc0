// One sample of four transposed-form second-order sections side by side, one per lane,
// shared by the vector section paths.
#pragma once

#include <xmmintrin.h>

// y = x b0 + s1; s1 = (x b1 - a1 y) + s2; s2 = x b2 - a2 y: the operations and operand
// order of the plain sample loop, so that each lane gives that loop's bits. Each
// coefficient points at four floats, one per lane, 16-byte aligned.
[[gnu::always_inline]] inline __m128 vek_flib_iir2_tdf2_step4(const float* a1, const float* a2, const float* b0,
                                                              const float* b1, const float* b2, __m128& s1,
                                                              __m128& s2, __m128 x) {
    const __m128 y = _mm_add_ps(_mm_mul_ps(x, _mm_load_ps(b0)), s1);
    s1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(x, _mm_load_ps(b1)), _mm_mul_ps(_mm_load_ps(a1), y)), s2);
    s2 = _mm_sub_ps(_mm_mul_ps(x, _mm_load_ps(b2)), _mm_mul_ps(_mm_load_ps(a2), y));
    return y;
}
