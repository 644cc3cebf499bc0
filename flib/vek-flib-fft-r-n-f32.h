// Real FFT front end with the split half spectrum: re[N/2 + 1] and im[N/2 + 1]. Forward
// transforms are unscaled with the sign e^(-j); inverses scale by 1/N.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "flib/vek-flib-fft-generic-f32.h"

struct vek_flib_fft_r_n_f32_t {
    vek_flib_fft_f32_t fft;  // tables follow directly behind
};
static_assert(std::is_standard_layout_v<vek_flib_fft_r_n_f32_t>);
static_assert(offsetof(vek_flib_fft_r_n_f32_t, fft) == 0);
static_assert(sizeof(vek_flib_fft_r_n_f32_t) == sizeof(vek_flib_fft_f32_t));

std::uint32_t vek_flib_fft_r_n_f32_t_sizeof_instance(std::uint32_t N);
std::uint32_t vek_flib_fft_r_n_f32_t_sizeof_workspace(std::uint32_t N);

// Same results as the interleaved front end's initialize and deinitialize.
std::int32_t vek_flib_fft_r_n_f32_t_initialize(vek_flib_fft_r_n_f32_t* inst, std::uint32_t N);
std::int32_t vek_flib_fft_r_n_f32_t_deinitialize(vek_flib_fft_r_n_f32_t* inst);

// in[N] -> re, im; either may be in.
std::int32_t vek_flib_fft_r_n_f32_t_forward(const vek_flib_fft_r_n_f32_t* inst, const float* in,
                                            float* re, float* im, void* ws);
// re, im -> out[N], scaled by 1/N; out may be re. The imaginary parts of bins 0 and N/2
// are ignored for even N.
std::int32_t vek_flib_fft_r_n_f32_t_inverse(const vek_flib_fft_r_n_f32_t* inst, const float* re,
                                            const float* im, float* out, void* ws);
