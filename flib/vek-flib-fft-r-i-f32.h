// Real FFT front end with the interleaved half spectrum: N + 2 floats, element 2k the
// real and 2k + 1 the imaginary part of bin k, k = 0 .. N/2. Forward transforms are
// unscaled with the sign e^(-j); inverses scale by 1/N. Also the two transforms of
// block convolution: the forward of a half block padded with zeros, and the inverse
// that overlap-adds the previous call's tail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "flib/vek-flib-fft-generic-f32.h"

struct vek_flib_fft_r_i_f32_t {
    vek_flib_fft_f32_t fft;  // tables follow directly behind
};
static_assert(std::is_standard_layout_v<vek_flib_fft_r_i_f32_t>);
static_assert(offsetof(vek_flib_fft_r_i_f32_t, fft) == 0);
static_assert(sizeof(vek_flib_fft_r_i_f32_t) == sizeof(vek_flib_fft_f32_t));

std::uint32_t vek_flib_fft_r_i_f32_t_sizeof_instance(std::uint32_t N);
std::uint32_t vek_flib_fft_r_i_f32_t_sizeof_workspace(std::uint32_t N);

// VEK_ERR_INVALID_ARG for a null instance, VEK_ERR_ALIGNMENT for an instance not aligned
// for its header, VEK_ERR_BAD_FORMAT for N below 8, above kVekFftMaxN or with a prime
// factor above 5.
std::int32_t vek_flib_fft_r_i_f32_t_initialize(vek_flib_fft_r_i_f32_t* inst, std::uint32_t N);
std::int32_t vek_flib_fft_r_i_f32_t_deinitialize(vek_flib_fft_r_i_f32_t* inst);

// in[N] -> out[N + 2]; out may be in.
std::int32_t vek_flib_fft_r_i_f32_t_forward(const vek_flib_fft_r_i_f32_t* inst, const float* in,
                                            float* out, void* ws);
// in[N + 2] -> out[N], scaled by 1/N; the imaginary parts of bins 0 and N/2 are ignored.
std::int32_t vek_flib_fft_r_i_f32_t_inverse(const vek_flib_fft_r_i_f32_t* inst, const float* in,
                                            float* out, void* ws);

// Power-of-two N >= 16 only (else VEK_ERR_BAD_FORMAT, nothing written).
// out[N + 2] = half spectrum of (in[0 .. N/2 - 1], N/2 zeros); out may be in.
std::int32_t vek_flib_fft_r_i_f32_t_forward_half_zero(const vek_flib_fft_r_i_f32_t* inst,
                                                      const float* in, float* out, void* ws);
// With y = N x the unscaled inverse of the spectrum in[N + 2]:
// out[n] = (y[n] + ola[n]) / N, then ola[n] = y[N/2 + n], for n < N/2.
std::int32_t vek_flib_fft_r_i_f32_t_inverse_ola(const vek_flib_fft_r_i_f32_t* inst,
                                                const float* in, float* out, float* ola,
                                                void* ws);
