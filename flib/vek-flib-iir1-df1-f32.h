// First-order IIR section in direct form 1:
//   H(z) = (b0 + b1 z^-1) / (1 + a1 z^-1), coefficients stored as {a1, b0, b1}.
// The section keeps its two state values and a pointer to the caller's coefficient table,
// which is read at every block: the owner may swap the pointer or rewrite the table in
// place between blocks without disturbing the history.
#pragma once

#include <cstdint>

#include "vek-tovra.h"

struct vek_flib_iir1_df1_f32_t {
    float x1;           // last input of the previous block
    float y1;           // last output of the previous block
    const float* coef;  // {a1, b0, b1}
};

// Objects must sit at this boundary (4 bytes on i686, the pointer size on x86-64).
inline constexpr std::uintptr_t kVekFlibIirAlign = alignof(void*) > 4 ? alignof(void*) : 4;

std::uint32_t vek_flib_iir1_df1_f32_t_sizeof(void);
// Clears the states and stores the coefficient pointer (null is accepted).
// Null obj -> VEK_ERR_NO_MEMORY; obj misaligned -> VEK_ERR_ALIGNMENT.
std::int32_t vek_flib_iir1_df1_f32_t_initialize(vek_flib_iir1_df1_f32_t* obj, const float* coef);
std::int32_t vek_flib_iir1_df1_f32_t_deinitialize(vek_flib_iir1_df1_f32_t* obj);
std::int32_t vek_flib_iir1_df1_f32_t_set_coef(vek_flib_iir1_df1_f32_t* obj, const float* coef);
std::int32_t vek_flib_iir1_df1_f32_t_reset_state(vek_flib_iir1_df1_f32_t* obj);
// Filters n samples (in and out may be the same array). Null obj, in, out or coefficient
// table -> VEK_ERR_INVALID_ARG. At the end of every block an output state below 1e-15 in
// magnitude (or a NaN) is cleared.
std::int32_t vek_flib_iir1_df1_f32_t_filter(vek_flib_iir1_df1_f32_t* obj, const float* in, float* out,
                                            std::uint32_t n);

// The two sections left and right of a stereo pair over n samples each, side by side in
// one vector: the outputs and states have the bits of filtering left and then right with
// vek_flib_iir1_df1_f32_t_filter, which is what runs when an argument is null (with its
// result). Each channel's in and out may be the same array; the channels' arrays do not
// overlap otherwise.
std::int32_t vek_flib_iir1_df1_f32_t_filter_stereo(vek_flib_iir1_df1_f32_t* left, vek_flib_iir1_df1_f32_t* right,
                                                   const float* inLeft, float* outLeft, const float* inRight,
                                                   float* outRight, std::uint32_t n);
