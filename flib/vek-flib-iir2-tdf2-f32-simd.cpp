#include "flib/vek-flib-iir2-tdf2-f32-simd.h"

#include <xmmintrin.h>

#include "flib/vek-flib-common.h"
#include "flib/vek-flib-iir-flush.h"

std::uint32_t vek_flib_iir2_tdf2_f32_t_sizeof(void) { return sizeof(vek_flib_iir2_tdf2_f32_t); }

std::int32_t vek_flib_iir2_tdf2_f32_t_initialize(vek_flib_iir2_tdf2_f32_t* obj, const float* coef) {
    if (!obj) return VEK_ERR_NO_MEMORY;
    if (!vek_is_aligned(obj, kVekFlibIirAlign)) return VEK_ERR_ALIGNMENT;
    obj->s1 = 0.0f;
    obj->s2 = 0.0f;
    obj->coef = coef;
    return VEK_OK;
}

std::int32_t vek_flib_iir2_tdf2_f32_t_deinitialize(vek_flib_iir2_tdf2_f32_t* obj) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->coef = nullptr;
    return VEK_OK;
}

std::int32_t vek_flib_iir2_tdf2_f32_t_set_coef(vek_flib_iir2_tdf2_f32_t* obj, const float* coef) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->coef = coef;
    return VEK_OK;
}

std::int32_t vek_flib_iir2_tdf2_f32_t_reset_state(vek_flib_iir2_tdf2_f32_t* obj) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->s1 = 0.0f;
    obj->s2 = 0.0f;
    return VEK_OK;
}

namespace {

struct Tdf2 {
    float a1, a2, s1, s2;

    // One sample of the recurrence from the precomputed feed-forward products.
    float step(float b0x, float b1x, float b2x) {
        const float y = b0x + s1;
        s1 = (b1x - a1 * y) + s2;
        s2 = b2x - a2 * y;
        return y;
    }
};

}  // namespace

std::int32_t vek_flib_iir2_tdf2_f32_t_filter(vek_flib_iir2_tdf2_f32_t* obj, const float* in, float* out,
                                             std::uint32_t n) {
    if (!obj || !in || !out || !obj->coef) return VEK_ERR_INVALID_ARG;
    const float* c = obj->coef;
    const float b0 = c[2], b1 = c[3], b2 = c[4];
    Tdf2 f{c[0], c[1], obj->s1, obj->s2};

    // Steps of 8 samples: the inputs are loaded and scaled by b0, b1 and b2 as vectors
    // (all 8 inputs are read before any output of the step is stored, so in-place use is
    // safe), the outputs are formed one after another and stored as two vectors. The
    // products are the same single-precision products a sample loop forms, so the result
    // equals it bit for bit. Loads and stores are unaligned: on aligned buffers they cost
    // nothing extra, and any other buffer is still processed correctly.
    const __m128 vb0 = _mm_set1_ps(b0), vb1 = _mm_set1_ps(b1), vb2 = _mm_set1_ps(b2);
    std::uint32_t i = 0;
    for (; n - i >= 8; i += 8) {
        const __m128 x0 = _mm_loadu_ps(in + i);
        const __m128 x1 = _mm_loadu_ps(in + i + 4);
        alignas(16) float p0[8], p1[8], p2[8], y[8];
        _mm_store_ps(p0, _mm_mul_ps(x0, vb0));
        _mm_store_ps(p0 + 4, _mm_mul_ps(x1, vb0));
        _mm_store_ps(p1, _mm_mul_ps(x0, vb1));
        _mm_store_ps(p1 + 4, _mm_mul_ps(x1, vb1));
        _mm_store_ps(p2, _mm_mul_ps(x0, vb2));
        _mm_store_ps(p2 + 4, _mm_mul_ps(x1, vb2));
        for (int k = 0; k < 8; ++k) y[k] = f.step(p0[k], p1[k], p2[k]);
        _mm_storeu_ps(out + i, _mm_load_ps(y));
        _mm_storeu_ps(out + i + 4, _mm_load_ps(y + 4));
    }
    // The last 0 to 7 samples one at a time: the block ends exactly at n.
    for (; i < n; ++i) {
        const float x = in[i];
        out[i] = f.step(b0 * x, b1 * x, b2 * x);
    }
    obj->s1 = vek_flib_flush_state(f.s1);
    obj->s2 = vek_flib_flush_state(f.s2);
    return VEK_OK;
}
