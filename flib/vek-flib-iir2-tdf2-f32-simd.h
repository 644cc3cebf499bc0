// Second-order IIR section (biquad) in transposed direct form 2:
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2),
// coefficients stored as {a1, a2, b0, b1, b2}. Like the first-order section it keeps two
// states and a pointer to the caller's coefficient table, read at every block.
#pragma once

#include <cstdint>

#include "flib/vek-flib-iir1-df1-f32.h"

struct vek_flib_iir2_tdf2_f32_t {
    float s1;           // first state of the transposed form
    float s2;           // second state
    const float* coef;  // {a1, a2, b0, b1, b2}
};

std::uint32_t vek_flib_iir2_tdf2_f32_t_sizeof(void);
// Clears the states and stores the coefficient pointer (null is accepted).
// Null obj -> VEK_ERR_NO_MEMORY; obj misaligned -> VEK_ERR_ALIGNMENT.
std::int32_t vek_flib_iir2_tdf2_f32_t_initialize(vek_flib_iir2_tdf2_f32_t* obj, const float* coef);
std::int32_t vek_flib_iir2_tdf2_f32_t_deinitialize(vek_flib_iir2_tdf2_f32_t* obj);
std::int32_t vek_flib_iir2_tdf2_f32_t_set_coef(vek_flib_iir2_tdf2_f32_t* obj, const float* coef);
std::int32_t vek_flib_iir2_tdf2_f32_t_reset_state(vek_flib_iir2_tdf2_f32_t* obj);
// Filters exactly n samples, of any count and alignment (in and out may be the same
// array); blocks of a multiple of 8 samples in 16-byte aligned buffers are the fast case.
// Null obj, in, out or coefficient table -> VEK_ERR_INVALID_ARG. At the end of every block
// states below 1e-15 in magnitude (or NaN) are cleared.
std::int32_t vek_flib_iir2_tdf2_f32_t_filter(vek_flib_iir2_tdf2_f32_t* obj, const float* in, float* out,
                                             std::uint32_t n);

// Up to this many sections run side by side in one call of the lane filter.
inline constexpr int kVekFlibIir2LanesMax = 16;

// Runs m sections side by side over the same n samples: section k filters in[k] into
// out[k], four sections per vector, so that independent recursions share the latency of
// one. Every section's output and end state equal those of
// vek_flib_iir2_tdf2_f32_t_filter(sec[k], in[k], out[k], n) bit for bit. All inputs are
// read as they stand at the call: an output plane either overlaps no input plane or is
// exactly one of them (the same pointer), and a plane written by one section may be read
// by others in the same call, which then see its old samples. Planes may have any
// alignment. m outside 0..kVekFlibIir2LanesMax, or a null sec, in, out, section, plane or
// coefficient table -> VEK_ERR_INVALID_ARG, nothing changed.
std::int32_t vek_flib_iir2_tdf2_f32_filter_lanes(vek_flib_iir2_tdf2_f32_t* const* sec, const float* const* in,
                                                 float* const* out, int m, std::uint32_t n);

// Two lane filters in one: the first over its m1 sections, then the second over its m2,
// whose inputs may be the first one's outputs. The result equals the two calls of
// vek_flib_iir2_tdf2_f32_filter_lanes one after the other bit for bit; the second runs a
// few samples behind the first, so that the recursions of both overlap. Planes shared
// between the two follow the same rule as within one call (disjoint or identical).
// Either count outside 0..kVekFlibIir2LanesMax or a null pointer among the used ones ->
// VEK_ERR_INVALID_ARG, nothing changed.
std::int32_t vek_flib_iir2_tdf2_f32_filter_lanes2(vek_flib_iir2_tdf2_f32_t* const* sec1, const float* const* in1,
                                                  float* const* out1, int m1,
                                                  vek_flib_iir2_tdf2_f32_t* const* sec2, const float* const* in2,
                                                  float* const* out2, int m2, std::uint32_t n);
