/*
 * Runs a first-order recursive filter over blocks of samples, one channel at a time or two
 * channels in parallel lanes. A section must be initialized and hold a non-null coefficient table
 * before it can filter. Each block copies the two history values into locals, runs the recurrence
 * and writes them back, so consecutive calls continue one signal.
 */
#include "flib/vek-flib-iir1-df1-f32.h"

#include <emmintrin.h>

#include <cmath>

#include "flib/vek-flib-common.h"
#include "flib/vek-flib-iir-flush.h"

std::uint32_t vek_flib_iir1_df1_f32_t_sizeof(void) { return sizeof(vek_flib_iir1_df1_f32_t); }

std::int32_t vek_flib_iir1_df1_f32_t_initialize(vek_flib_iir1_df1_f32_t* obj, const float* coef) {
    if (!obj) return VEK_ERR_NO_MEMORY;
    if (!vek_is_aligned(obj, kVekFlibIirAlign)) return VEK_ERR_ALIGNMENT;
    obj->x1 = 0.0f;
    obj->y1 = 0.0f;
    obj->coef = coef;
    return VEK_OK;
}

std::int32_t vek_flib_iir1_df1_f32_t_deinitialize(vek_flib_iir1_df1_f32_t* obj) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    // Filtering is refused from here on until a table is set again; the history values stay as
    // they are.
    obj->coef = nullptr;
    return VEK_OK;
}

std::int32_t vek_flib_iir1_df1_f32_t_set_coef(vek_flib_iir1_df1_f32_t* obj, const float* coef) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->coef = coef;
    return VEK_OK;
}

std::int32_t vek_flib_iir1_df1_f32_t_reset_state(vek_flib_iir1_df1_f32_t* obj) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->x1 = 0.0f;
    obj->y1 = 0.0f;
    return VEK_OK;
}

std::int32_t vek_flib_iir1_df1_f32_t_filter(vek_flib_iir1_df1_f32_t* obj, const float* in, float* out,
                                            std::uint32_t n) {
    if (!obj || !in || !out || !obj->coef) return VEK_ERR_INVALID_ARG;
    const float a1 = obj->coef[0];
    const float b0 = obj->coef[1];
    const float b1 = obj->coef[2];
    float x1 = obj->x1;
    float y1 = obj->y1;
    for (std::uint32_t i = 0; i < n; ++i) {
        const float x = in[i];
        // With {a1, b0, b1} = {-0.5, 0.25, 0.25} and cleared states, inputs 1, 1 give 0.25, then
        // 0.125 + 0.25 + 0.25 = 0.625. The stereo loop adds in this same order; regrouping either
        // one could change the rounding and break their bit equality.
        const float y = (-a1 * y1 + b1 * x1) + b0 * x;
        out[i] = y;
        x1 = x;
        y1 = y;
    }
    obj->x1 = x1;
    // Only y1 feeds back into itself and can decay endlessly; x1 is replaced by the next input.
    obj->y1 = vek_flib_flush_state(y1);
    return VEK_OK;
}

std::int32_t vek_flib_iir1_df1_f32_t_filter_stereo(vek_flib_iir1_df1_f32_t* left, vek_flib_iir1_df1_f32_t* right,
                                                   const float* inLeft, float* outLeft, const float* inRight,
                                                   float* outRight, std::uint32_t n) {
    if (!left || !right || !inLeft || !outLeft || !inRight || !outRight || !left->coef || !right->coef) {
        // A null on the right side is reported only after left has been filtered and its state
        // advanced.
        const std::int32_t r = vek_flib_iir1_df1_f32_t_filter(left, inLeft, outLeft, n);
        if (r < 0) return r;
        return vek_flib_iir1_df1_f32_t_filter(right, inRight, outRight, n);
    }
    // Lane 0 is left, lane 1 right; lanes 2 and 3 run on zeros. -a1 * y1 is the product
    // of the negated coefficient, as in the one-channel loop.
    const __m128 na1 = _mm_setr_ps(-left->coef[0], -right->coef[0], 0.0f, 0.0f);
    const __m128 b0 = _mm_setr_ps(left->coef[1], right->coef[1], 0.0f, 0.0f);
    const __m128 b1 = _mm_setr_ps(left->coef[2], right->coef[2], 0.0f, 0.0f);
    __m128 x1 = _mm_setr_ps(left->x1, right->x1, 0.0f, 0.0f);
    __m128 y1 = _mm_setr_ps(left->y1, right->y1, 0.0f, 0.0f);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Both inputs are read before either output is stored, which keeps in-place channels
        // correct.
        const __m128 x = _mm_unpacklo_ps(_mm_load_ss(inLeft + i), _mm_load_ss(inRight + i));
        const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(na1, y1), _mm_mul_ps(b1, x1)), _mm_mul_ps(b0, x));
        _mm_store_ss(outLeft + i, y);
        // The scalar store writes lane 0 only, so the right result is first copied there from lane
        // 1.
        _mm_store_ss(outRight + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        x1 = x;
        y1 = y;
    }
    alignas(16) float fx[4], fy[4];
    _mm_store_ps(fx, x1);
    _mm_store_ps(fy, y1);
    left->x1 = fx[0];
    right->x1 = fx[1];
    left->y1 = vek_flib_flush_state(fy[0]);
    right->y1 = vek_flib_flush_state(fy[1]);
    return VEK_OK;
}
