#include "flib/vek-flib-fft-core-np2-f32.h"
#include "flib/vek-flib-fft-generic-f32.h"

// N = 3 * 2^a (24, 48, 96, 192): the passes that the mixed-radix core would choose, one
// radix-3 pass and then radix-2 passes, with the radix-2 passes vectorised.
void vek_flib_fft_f32_complex_core_np2_custom(std::uint32_t N, fc32* data, const fc32* twiddles,
                                              fc32* work) {
    if (N % 3 != 0 || !vek_fft::is_pow2(N / 3)) {
        vek_flib_fft_f32_complex_core_np2(N, data, twiddles, work);
        return;
    }
    vek_fft::np2_pass(N, N, 3, data, twiddles, work);
    for (std::uint32_t m = N / 3; m > 1; m /= 2)
        vek_fft::np2_pass_radix2_simd(N, m, data, twiddles, work);
}
