/*
 * Runs one radix-2 pass of a mixed-radix FFT two complex values at a time with SSE, handing passes
 * that do not pair up to the scalar np2_pass. Results are built in work, which must hold N values
 * apart from data, and are copied back so that the next pass reads data again.
 */
#include <pmmintrin.h>

#include <cstring>

#include "flib/vek-flib-fft-core-np2-f32.h"

namespace vek_fft {

void np2_pass_radix2_simd(std::uint32_t N, std::uint32_t m, fc32* data, const fc32* tw,
                          fc32* work) {
    const std::uint32_t span = N / m;
    // A vector holds two neighbouring k of one row, so an odd span would mix rows with different
    // twiddles. N = 24, m = 8 has span 3 and goes to the scalar pass; m = 4 has span 6 and stays
    // here.
    if (span % 2 != 0) {
        np2_pass(N, m, 2, data, tw, work);
        return;
    }
    const std::uint32_t mq = m / 2;
    const std::uint32_t q = N / 2;
    float* const d = reinterpret_cast<float*>(data);
    float* const w = reinterpret_cast<float*>(work);
    for (std::uint32_t j = 0; j < mq; ++j) {
        // One twiddle conj(tw[j*span]) for the whole row: (c, -s) multiplies (x, y) into
        // (c x + s y, c y - s x).
        const fc32 t = tw[j * span];
        const __m128 c = _mm_set1_ps(t.re);
        const __m128 s = _mm_setr_ps(t.im, -t.im, t.im, -t.im);
        for (std::uint32_t k = 0; k < span; k += 2) {
            const std::uint32_t i0 = j * span + k;
            const __m128 a0 = _mm_loadu_ps(d + 2 * i0);
            const __m128 a1 = _mm_loadu_ps(d + 2 * (i0 + q));
            const __m128 sum = _mm_add_ps(a0, a1);
            const __m128 dif = _mm_sub_ps(a0, a1);
            const __m128 swp = _mm_shuffle_ps(dif, dif, _MM_SHUFFLE(2, 3, 0, 1));
            const __m128 rot = _mm_add_ps(_mm_mul_ps(dif, c), _mm_mul_ps(swp, s));
            float* out = w + 2 * (j * span * 2 + k);
            _mm_storeu_ps(out, sum);
            _mm_storeu_ps(out + 2 * span, rot);
        }
    }
    std::memcpy(data, work, sizeof(fc32) * N);
}

}  // namespace vek_fft
