/*
 * Wraps the shared real FFT steps for a half spectrum stored as alternating real and imaginary
 * floats. The transforms take N and the tables from the instance, so initialize must have
 * succeeded first, and they align the caller's workspace before using it. The overlap-add inverse
 * also carries state from call to call in the caller's ola array.
 */
#include "flib/vek-flib-fft-r-i-f32.h"

#include "flib/vek-flib-fft-generic-real-f32.h"

std::uint32_t vek_flib_fft_r_i_f32_t_sizeof_instance(std::uint32_t N) {
    return vek_flib_fft_f32_sizeof_instance_generic(N);
}

std::uint32_t vek_flib_fft_r_i_f32_t_sizeof_workspace(std::uint32_t N) {
    if (N > kVekFftMaxN) return 0;
    return 8 * N + vek_flib_fft_f32_sizeof_workbuff_generic(N);
}

std::int32_t vek_flib_fft_r_i_f32_t_initialize(vek_flib_fft_r_i_f32_t* inst, std::uint32_t N) {
    return vek_fft::frontend_initialize(inst, N);
}

std::int32_t vek_flib_fft_r_i_f32_t_deinitialize(vek_flib_fft_r_i_f32_t* inst) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    // Clears N with the rest of the header, so the instance needs a new initialize before its next
    // transform.
    vek_fft::frontend_deinitialize(&inst->fft);
    return 0;
}

namespace {

// The queried size leaves no room to reach a 16-byte boundary for sizes that are not
// powers of two (16N bytes used of 16N + 4), so such a workspace that starts 8 or 12
// bytes past a boundary is used from its next 4-byte boundary instead of being overrun.
void* interleaved_workspace(const vek_flib_fft_r_i_f32_t* inst, void* ws) {
    const std::uint32_t N = inst->fft.N;
    // A power of two uses 4N bytes and always gets the 16-byte boundary: N = 64 uses 256 of at
    // least 512 bytes, and the padding is at most 15.
    return vek_fft::workspace_start(ws, vek_fft::workspace_use(N),
                                    vek_flib_fft_r_i_f32_t_sizeof_workspace(N));
}

// Sizes 8 and 24 are refused, the first as too small, the second for its factor 3.
bool half_block_size(std::uint32_t N) { return N >= 16 && vek_fft::is_pow2(N); }

}  // namespace

std::int32_t vek_flib_fft_r_i_f32_t_forward(const vek_flib_fft_r_i_f32_t* inst, const float* in,
                                            float* out, void* ws) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    vek_fft::forward(&inst->fft, in, vek_fft::InterleavedSpectrum{out},
                     interleaved_workspace(inst, ws));
    return 0;
}

std::int32_t vek_flib_fft_r_i_f32_t_inverse(const vek_flib_fft_r_i_f32_t* inst, const float* in,
                                            float* out, void* ws) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    vek_fft::inverse(&inst->fft, vek_fft::InterleavedSpectrumIn{in}, out,
                     interleaved_workspace(inst, ws));
    return 0;
}

std::int32_t vek_flib_fft_r_i_f32_t_forward_half_zero(const vek_flib_fft_r_i_f32_t* inst,
                                                      const float* in, float* out, void* ws) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    const std::uint32_t N = inst->fft.N;
    // Checked before the workspace or out is touched.
    if (!half_block_size(N)) return VEK_ERR_BAD_FORMAT;
    float* W = static_cast<float*>(interleaved_workspace(inst, ws));
    vek_fft::real_forward_half_zero_to(N, in, W, inst->fft.twiddles, inst->fft.bitrev,
                                       vek_fft::InterleavedSpectrum{out});
    return 0;
}

std::int32_t vek_flib_fft_r_i_f32_t_inverse_ola(const vek_flib_fft_r_i_f32_t* inst,
                                                const float* in, float* out, float* ola,
                                                void* ws) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    const std::uint32_t N = inst->fft.N;
    if (!half_block_size(N)) return VEK_ERR_BAD_FORMAT;
    float* W = static_cast<float*>(interleaved_workspace(inst, ws));
    // The spectrum is read in full here. W then holds the transform before folding, since both
    // halves of the signal are still needed.
    vek_fft::real_inverse_from(N, vek_fft::InterleavedSpectrumIn{in}, W, inst->fft.twiddles,
                               inst->fft.bitrev);
    // The tail stays unscaled in ola, so 1/N is applied once, to the sum. With N = 16, out gets 8
    // samples and ola keeps y[8] to y[15] for the next call; ola must hold zeros before the first
    // block.
    vek_fft::ola_scale_to(N, W, out, ola, 1.0f / static_cast<float>(N));
    return 0;
}
