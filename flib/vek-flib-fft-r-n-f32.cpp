/*
 * Offers the real FFT and its inverse with the half spectrum split into separate real and
 * imaginary arrays. Small adapters present the two arrays to the shared forward and inverse
 * templates, which do the transform in the aligned workspace. The instance must be initialized
 * first, since N and the tables come from it.
 */
#include "flib/vek-flib-fft-r-n-f32.h"

#include "flib/vek-flib-fft-generic-real-f32.h"

std::uint32_t vek_flib_fft_r_n_f32_t_sizeof_instance(std::uint32_t N) {
    return vek_flib_fft_f32_sizeof_instance_generic(N);
}

std::uint32_t vek_flib_fft_r_n_f32_t_sizeof_workspace(std::uint32_t N) {
    if (N > kVekFftMaxN) return 0;
    // The extra 16 bytes cover the padding of at most 15 that workspace_start may add. N = 9 gives
    // 72, rounded up to 80, then 96 before the work buffer.
    return static_cast<std::uint32_t>(vek_round_up(8 * std::uint64_t{N}, 16) + 16 +
                                      vek_flib_fft_f32_sizeof_workbuff_generic(N));
}

std::int32_t vek_flib_fft_r_n_f32_t_initialize(vek_flib_fft_r_n_f32_t* inst, std::uint32_t N) {
    return vek_fft::frontend_initialize(inst, N);
}

std::int32_t vek_flib_fft_r_n_f32_t_deinitialize(vek_flib_fft_r_n_f32_t* inst) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    vek_fft::frontend_deinitialize(&inst->fft);
    return 0;
}

namespace {

void* split_workspace(const vek_flib_fft_r_n_f32_t* inst, void* ws) {
    const std::uint32_t N = inst->fft.N;
    return vek_fft::workspace_start(ws, vek_fft::workspace_use(N),
                                    vek_flib_fft_r_n_f32_t_sizeof_workspace(N));
}

}  // namespace

std::int32_t vek_flib_fft_r_n_f32_t_forward(const vek_flib_fft_r_n_f32_t* inst, const float* in,
                                            float* re, float* im, void* ws) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    // N / 2 rounds down, so N = 15 writes bins 0 to 7, eight floats in each array.
    vek_fft::forward(&inst->fft, in, vek_fft::SplitSpectrum{re, im}, split_workspace(inst, ws));
    return 0;
}

std::int32_t vek_flib_fft_r_n_f32_t_inverse(const vek_flib_fft_r_n_f32_t* inst, const float* re,
                                            const float* im, float* out, void* ws) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    vek_fft::inverse(&inst->fft, vek_fft::SplitSpectrumIn{re, im}, out, split_workspace(inst, ws));
    return 0;
}
