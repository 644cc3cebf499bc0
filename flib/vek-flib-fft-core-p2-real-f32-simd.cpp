#include "flib/vek-flib-fft-generic-real-f32.h"

namespace vek_fft {

void real_core_standard(std::uint32_t N, float* data, const fc32* twiddles,
                        const std::uint32_t* bitrev) {
    real_core_scalar(N, data, twiddles, bitrev, false);
}

}  // namespace vek_fft

void vek_flib_fft_f32_real_core(std::uint32_t N, float* data, const fc32* twiddles,
                                const std::uint32_t* bitrev) {
    vek_fft::real_core_standard(N, data, twiddles, bitrev);
    for (std::uint32_t k = N / 2 + 1; k < N; ++k) data[k] = -data[k];
}

void vek_flib_fft_f32_real_core_half_zero(std::uint32_t N, float* data, const fc32* twiddles,
                                          const std::uint32_t* bitrev) {
    vek_fft::real_core_scalar(N, data, twiddles, bitrev, true);
}

void vek_flib_fft_f32_real_core_ola(std::uint32_t N, float* data, const fc32* twiddles,
                                    const std::uint32_t* bitrev, float* ola) {
    vek_fft::real_core_ola_scalar(N, data, twiddles, bitrev, ola);
}
