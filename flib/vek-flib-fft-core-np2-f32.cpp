/*
 * Computes a forward complex FFT of a size built from 2, 3 and 5, without a bit-reversal step. The
 * core peels one radix off the remaining length m per pass, and each pass gathers r inputs, runs a
 * small DFT on them, applies twiddles and writes the results reordered into work. Because a pass
 * ends by copying work back, data holds both the input of the next pass and the final spectrum, in
 * natural order.
 */
#include "flib/vek-flib-fft-core-np2-f32.h"

#include <cstring>

#include "flib/vek-flib-fft-generic-f32.h"

namespace vek_fft {

namespace {

constexpr float kSin60 = 0.8660254f;
// Half of cos 72° - cos 144°; the two cosines average -1/4, so the 5-point DFT needs just these
// two real factors.
constexpr float kSqrt5Quarter = 0.559017f;
constexpr float kSin72 = 0.95105654f;
constexpr float kSin36 = 0.58778524f;

fc32 add(fc32 a, fc32 b) { return {a.re + b.re, a.im + b.im}; }
fc32 sub(fc32 a, fc32 b) { return {a.re - b.re, a.im - b.im}; }
fc32 scale(fc32 a, float s) { return {a.re * s, a.im * s}; }
// a - j b and a + j b
fc32 sub_j(fc32 a, fc32 b) { return {a.re + b.im, a.im - b.re}; }
fc32 add_j(fc32 a, fc32 b) { return {a.re - b.im, a.im + b.re}; }
// a * conj(w)
fc32 mul_conj(fc32 a, fc32 w) { return {a.re * w.re + a.im * w.im, a.im * w.re - a.re * w.im}; }

// The r-point DFT (standard sign) of a[0 .. r-1] into y.
void butterfly(std::uint32_t r, const fc32* a, fc32* y) {
    switch (r) {
        case 2:
            y[0] = add(a[0], a[1]);
            y[1] = sub(a[0], a[1]);
            break;
        case 3: {
            const fc32 s = add(a[1], a[2]);
            y[0] = add(a[0], s);
            const fc32 u = sub(a[0], scale(s, 0.5f));
            const fc32 v = scale(sub(a[1], a[2]), kSin60);
            // Outputs 1 and 2 share u and v and differ only in the sign of the j term.
            y[1] = sub_j(u, v);
            y[2] = add_j(u, v);
            break;
        }
        default: {  // 5
            const fc32 t1 = add(a[1], a[4]);
            const fc32 t2 = add(a[2], a[3]);
            const fc32 t3 = sub(a[1], a[4]);
            const fc32 t4 = sub(a[2], a[3]);
            const fc32 u = sub(a[0], scale(add(t1, t2), 0.25f));
            const fc32 v = scale(sub(t1, t2), kSqrt5Quarter);
            const fc32 p = add(scale(t3, kSin72), scale(t4, kSin36));
            const fc32 q = sub(scale(t3, kSin36), scale(t4, kSin72));
            // y must not alias a, since a[0] is read here again.
            y[0] = add(a[0], add(t1, t2));
            y[1] = sub_j(add(u, v), p);
            y[4] = add_j(add(u, v), p);
            y[2] = sub_j(sub(u, v), q);
            y[3] = add_j(sub(u, v), q);
            break;
        }
    }
}

}  // namespace

void np2_pass(std::uint32_t N, std::uint32_t m, std::uint32_t r, fc32* data, const fc32* tw,
              fc32* work) {
    const std::uint32_t span = N / m;
    const std::uint32_t mq = m / r;
    const std::uint32_t q = N / r;
    fc32 a[5];
    fc32 y[5];
    for (std::uint32_t j = 0; j < mq; ++j) {
        for (std::uint32_t k = 0; k < span; ++k) {
            for (std::uint32_t p = 0; p < r; ++p) a[p] = data[j * span + k + p * q];
            butterfly(r, a, y);
            fc32* out = work + j * span * r + k;
            out[0] = y[0];
            // Output 0 has a unit twiddle and skips the multiply. As p < r and j < m/r, the index
            // p*j*span stays below N, so the table needs no wrap-around.
            for (std::uint32_t p = 1; p < r; ++p) out[p * span] = mul_conj(y[p], tw[p * j * span]);
        }
    }
    std::memcpy(data, work, sizeof(fc32) * N);
}

}  // namespace vek_fft

void vek_flib_fft_f32_complex_core_np2(std::uint32_t N, fc32* data, const fc32* twiddles,
                                       fc32* work) {
    if (N <= 1) return;
    std::uint32_t m = N;
    std::uint32_t r = 2;
    // N = 60 runs radix 5, 3, 2, 2, with m going 60, 12, 4, 2, 1 and span growing 1, 5, 15, 30.
    while (m > 1) {
        if (m % 5 == 0) r = 5;
        else if (m % 3 == 0) r = 3;
        else if (m % 2 == 0) r = 2;
        // A remaining factor above 5 cannot be split by these radices: the front ends
        // never let such a size through, and this keeps the pass indices in range.
        if (m % r != 0) return;
        vek_fft::np2_pass(N, m, r, data, twiddles, work);
        m /= r;
    }
}
