// Element-wise vector loops over 32-bit floats, complex floats, and 16- and 32-bit
// integers. Every member returns 0 (the two check_nonzero members return 1 or 0) and
// validates nothing: null pointers are outside the contract, and n = 0 does nothing.
//
// Arguments come in the order inputs, output, scalar operand, count. n counts elements;
// for fc32 it counts complex elements. Input and output may be the same array wherever
// output element i depends only on input element i; partial overlap is not allowed.
//
// The f32 and fc32 loops run a scalar lead-in up to a 16-byte boundary of one array, a
// 4-wide SSE body unrolled eight times and a scalar tail, with the same single-precision
// operation on every element in every path: results equal a plain element-by-element loop
// bit for bit. The exceptions are the reductions (sum and average keep four lane sums)
// and mul2_acc_fc32, whose vector and scalar stages may differ in the last bit.
// Unaligned arrays are handled by every member, only more slowly.
#pragma once

#include <cstdint>

#include "flib/vek-flib-common.h"

// Tests.
std::int32_t vek_flib_array_check_nonzero_f32(const float* x, std::uint32_t n);
std::int32_t vek_flib_array_check_nonzero_i16(const std::int16_t* x, std::uint32_t n);

// Fills.
std::int32_t vek_flib_array_zero_f32(float* x, std::uint32_t n);
std::int32_t vek_flib_array_zero_f64(double* x, std::uint32_t n);
std::int32_t vek_flib_array_zero_fc32(fc32* x, std::uint32_t n);
std::int32_t vek_flib_array_zero_i16(std::int16_t* x, std::uint32_t n);
std::int32_t vek_flib_array_fill_f32(float* x, float v, std::uint32_t n);
std::int32_t vek_flib_array_fill_fc32(fc32* x, float re, float im, std::uint32_t n);

// Copies and layout changes.
std::int32_t vek_flib_array_copy_f32(const float* src, float* dst, std::uint32_t n);
std::int32_t vek_flib_array_copy_fc32(const fc32* src, fc32* dst, std::uint32_t n);
std::int32_t vek_flib_array_copy_i16(const std::int16_t* src, std::int16_t* dst, std::uint32_t n);
// out[i] = (in[i], 0), from the last element down: out may start where in starts.
std::int32_t vek_flib_array_copy_f32_to_fc32(const float* in, fc32* out, std::uint32_t n);
// out[i] = in[i].re, upward: out may start where in starts.
std::int32_t vek_flib_array_copy_fc32_to_f32(const fc32* in, float* out, std::uint32_t n);
// out[i*nch + c] = planes[c][i].
std::int32_t vek_flib_array_interleave_f32(const float* const* planes, float* out, std::uint32_t n,
                                           std::uint32_t nch);
// planes[c][i] = in[i*nch + c].
std::int32_t vek_flib_array_deinterleave_f32(const float* in, float* const* planes, std::uint32_t n,
                                             std::uint32_t nch);

// Arithmetic.
std::int32_t vek_flib_array_multiply_by_scalar_f32(const float* in, float* out, float g, std::uint32_t n);
std::int32_t vek_flib_array_multiply_by_scalar_f32_inplace(float* x, float g, std::uint32_t n);
// out[i] = in[i]*g + out[i].
std::int32_t vek_flib_array_multiply_by_scalar_and_add_to_output_f32(const float* in, float* out, float g,
                                                                     std::uint32_t n);
std::int32_t vek_flib_array_multiply_by_scalar_fc32(const fc32* in, fc32* out, float g, std::uint32_t n);
// out[i] = in[i] * (1/d), the reciprocal formed once in single precision.
std::int32_t vek_flib_array_divide_by_scalar_f32(const float* in, float* out, float d, std::uint32_t n);
std::int32_t vek_flib_array_divide_by_scalar_fc32(const fc32* in, fc32* out, float d, std::uint32_t n);
std::int32_t vek_flib_array_add2_f32(const float* a, const float* b, float* out, std::uint32_t n);
std::int32_t vek_flib_array_add2_fc32(const fc32* a, const fc32* b, fc32* out, std::uint32_t n);
// acc[i] = acc[i] + in[i].
std::int32_t vek_flib_array_acc_f32(float* acc, const float* in, std::uint32_t n);
std::int32_t vek_flib_array_mul2_f32(const float* a, const float* b, float* out, std::uint32_t n);
// acc[i] = acc[i] * in[i].
std::int32_t vek_flib_array_mul2_acc_f32(float* acc, const float* in, std::uint32_t n);
// Complex product: re = a.re*b.re - a.im*b.im, im = a.re*b.im + a.im*b.re.
std::int32_t vek_flib_array_mul2_fc32(const fc32* a, const fc32* b, fc32* out, std::uint32_t n);
// acc[i] += a[i]*b[i] (complex): blocks of 32 and groups of 4 elements with SSE3
// horizontal add and subtract, then a scalar tail; fastest on 16-byte aligned arrays.
std::int32_t vek_flib_array_mul2_acc_fc32(const fc32* a, const fc32* b, fc32* acc, std::uint32_t n);
// acc0[i] += a0[i]*b0[i] and acc1[i] += a1[i]*b1[i] (complex) in one pass.
std::int32_t vek_flib_array_mul2_acc_stereo_fc32(const fc32* a0, const fc32* a1, const fc32* b0,
                                                 const fc32* b1, fc32* acc0, fc32* acc1, std::uint32_t n);
// out[i] = (in[i].re, -in[i].im), by flipping the sign bit.
std::int32_t vek_flib_array_conjugate_fc32(const fc32* in, fc32* out, std::uint32_t n);

// Reorder and compare.
std::int32_t vek_flib_array_reverse_f32(float* x, std::uint32_t n);
std::int32_t vek_flib_array_reverse_fc32(fc32* x, std::uint32_t n);
// out[i] = a[i] < b[i] ? a[i] : b[i].
std::int32_t vek_flib_array_min_f32(const float* a, const float* b, float* out, std::uint32_t n);
// out[i] = a[i] > b[i] ? a[i] : b[i].
std::int32_t vek_flib_array_max_f32(const float* a, const float* b, float* out, std::uint32_t n);
// out[i] = min(max(x[i], lo[i]), hi[i]).
std::int32_t vek_flib_array_clamp_f32(const float* x, const float* lo, const float* hi, float* out,
                                      std::uint32_t n);
// out[i] = c[i] > 0 ? a[i] : b[i].
std::int32_t vek_flib_array_select_greater_zero_f32(const float* c, const float* a, const float* b, float* out,
                                                    std::uint32_t n);
// out[i] = +1 where in[i] >= 0 (zero included), else -1.
std::int32_t vek_flib_array_sign_f32(const float* in, float* out, std::uint32_t n);
// out[i] = +1, 0 or -1 for in[i] > 0, = 0, < 0 (0 for a NaN).
std::int32_t vek_flib_array_sign_zero_f32(const float* in, float* out, std::uint32_t n);

// Units.
std::int32_t vek_flib_array_radians_to_degrees_f32(const float* in, float* out, std::uint32_t n);
std::int32_t vek_flib_array_degrees_to_radians_f32(const float* in, float* out, std::uint32_t n);

// Reductions: sum (0 for n = 0) and sum / n (NaN for n = 0). The lead-in elements are
// summed in order, the body in four lanes combined as (l0 + l1) + (l2 + l3), then the tail.
std::int32_t vek_flib_array_sum_f32(const float* x, std::uint32_t n, float* result);
std::int32_t vek_flib_array_average_f32(const float* x, std::uint32_t n, float* result);

// Block-exponent conversions. normalize writes out[i] = round(in[i] * 2^exp * 32767/32768)
// (half away from zero, saturated to +-32767, NaN to 0) with exp = 15 - ceil(log2 peak),
// and exp = 0 with zeros when the peak is 0 or not finite. denormalize writes
// out[i] = in[i] * 2^-exp, defined for any exponent.
std::int32_t vek_flib_array_normalize_f32_i16(const float* in, std::int16_t* out, std::int32_t* exp,
                                              std::uint32_t n);
std::int32_t vek_flib_array_denormalize_i16_f32(const std::int16_t* in, float* out, std::int32_t exp,
                                                std::uint32_t n);
std::int32_t vek_flib_array_denormalize_i32_f32(const std::int32_t* in, float* out, std::int32_t exp,
                                                std::uint32_t n);
