#include "flib/vek-flib-iir1-df1-f32.h"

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
        const float y = (-a1 * y1 + b1 * x1) + b0 * x;
        out[i] = y;
        x1 = x;
        y1 = y;
    }
    obj->x1 = x1;
    obj->y1 = vek_flib_flush_state(y1);
    return VEK_OK;
}
