// The real FFT front ends (interleaved and split half spectra, forward and inverse, the
// half-zero forward and the overlap-add inverse) against a naive DFT in double, for every
// supported size up to 1000 and inputs from the fuzzer, each buffer an exact-size block.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "flib/vek-flib-fft-generic-f32.h"
#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-fft-r-n-f32.h"
#include "fuzz_support.h"

namespace {

using vek_fuzz::ExactBlock;

float* floats(ExactBlock& b) { return reinterpret_cast<float*>(b.data()); }

// X[k] of a real x, k = 0 .. N/2, in double.
std::vector<double> dft(const std::vector<double>& x) {
    const std::size_t N = x.size();
    // A real input of even length N has N/2 + 1 distinct bins, stored here as re, im pairs, so N +
    // 2 doubles: N = 8 gives bins 0 to 4 in 10 values. This is the layout the interleaved half
    // spectrum is compared with, index by index.
    std::vector<double> X(N + 2), c(N), s(N);
    for (std::size_t m = 0; m < N; ++m) {
        const double w = -2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(N);
        c[m] = std::cos(w);
        s[m] = std::sin(w);
    }
    for (std::size_t k = 0; k <= N / 2; ++k) {
        double re = 0, im = 0;
        for (std::size_t n = 0; n < N; ++n) {
            // The twiddle factors repeat with period N, so the angle of k * n is looked up modulo
            // N. For N = 8, k = 3, n = 5 the product 15 takes entry 7. This keeps the cosine and
            // sine arguments within one turn.
            const std::size_t m = (k * n) % N;
            re += x[n] * c[m];
            im += x[n] * s[m];
        }
        X[2 * k] = re;
        X[2 * k + 1] = im;
    }
    return X;
}

double norm(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v * v;
    return std::sqrt(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    std::vector<std::uint32_t> sizes;
    // Odd sizes are left out because the half spectrum layout relies on N / 2 being exact. At
    // least one size must remain, or sizes.size() - 1 below would wrap.
    for (std::uint32_t n = 8; n <= 1000; ++n)
        if (vek_fft::size_supported(n) && n % 2 == 0) sizes.push_back(n);
    const std::uint32_t N = sizes[fdp.ConsumeIntegralInRange<std::size_t>(0, sizes.size() - 1)];
    const bool pow2 = (N & (N - 1)) == 0;

    ExactBlock instI(vek_flib_fft_r_i_f32_t_sizeof_instance(N));
    ExactBlock instN(vek_flib_fft_r_n_f32_t_sizeof_instance(N));
    auto* fi = reinterpret_cast<vek_flib_fft_r_i_f32_t*>(instI.data());
    auto* fn = reinterpret_cast<vek_flib_fft_r_n_f32_t*>(instN.data());
    VEK_FUZZ_CHECK(vek_flib_fft_r_i_f32_t_initialize(fi, N) == 0);
    VEK_FUZZ_CHECK(vek_flib_fft_r_n_f32_t_initialize(fn, N) == 0);
    ExactBlock wsI(vek_flib_fft_r_i_f32_t_sizeof_workspace(N)), wsN(vek_flib_fft_r_n_f32_t_sizeof_workspace(N));

    // Sizes are in bytes, 4 to a float. The split form holds the same N + 2 values as the
    // interleaved one, as two arrays of N / 2 + 1.
    ExactBlock in(4 * N), halfSpectrum(4 * (N + 2)), re(4 * (N / 2 + 1)), im(4 * (N / 2 + 1)), back(4 * N);
    std::vector<double> x(N);
    const float amp = static_cast<float>(fdp.ConsumeIntegralInRange(0, 20));
    for (std::uint32_t n = 0; n < N; ++n) {
        // amp is an exponent from 0 to 20, giving scales from 2^-10 to 2^10. A raw 16384 with amp
        // 13 becomes 0.5 * 8 = 4. The steps are exact in float, so the double reference starts
        // from identical samples.
        const float v = std::ldexp(static_cast<float>(fdp.ConsumeIntegral<std::int16_t>()), -15) * std::ldexp(1.0f, static_cast<int>(amp) - 10);
        floats(in)[n] = v;
        x[n] = v;
    }
    const std::vector<float> keep(floats(in), floats(in) + N);
    const std::vector<double> X = dft(x);
    // No bin can exceed norm(x) * sqrt(N), so the error is judged against that ceiling and grows
    // with log2(N). For N = 16 and a norm of 1 it is 1e-5 * 4 * 4 = 1.6e-4. The last term keeps
    // the tolerance above zero for silent input.
    const double tol = 1e-5 * std::log2(static_cast<double>(N)) * norm(x) * std::sqrt(static_cast<double>(N)) + 1e-30;

    // Interleaved forward.
    VEK_FUZZ_CHECK(vek_flib_fft_r_i_f32_t_forward(fi, floats(in), floats(halfSpectrum), wsI.data()) == 0);
    VEK_FUZZ_CHECK(std::memcmp(keep.data(), floats(in), 4 * N) == 0);
    for (std::uint32_t k = 0; k < N + 2; ++k) VEK_FUZZ_CHECK(std::fabs(floats(halfSpectrum)[k] - X[k]) <= tol);
    // Interleaved inverse: back to x within the rounding of two transforms.
    VEK_FUZZ_CHECK(vek_flib_fft_r_i_f32_t_inverse(fi, floats(halfSpectrum), floats(back), wsI.data()) == 0);
    const double tolBack = 2.0 * tol / static_cast<double>(N) + 1e-30;
    for (std::uint32_t n = 0; n < N; ++n) VEK_FUZZ_CHECK(std::fabs(floats(back)[n] - x[n]) <= tolBack);

    // Split forward and inverse.
    VEK_FUZZ_CHECK(vek_flib_fft_r_n_f32_t_forward(fn, floats(in), floats(re), floats(im), wsN.data()) == 0);
    for (std::uint32_t k = 0; k <= N / 2; ++k) {
        VEK_FUZZ_CHECK(std::fabs(floats(re)[k] - X[2 * k]) <= tol);
        VEK_FUZZ_CHECK(std::fabs(floats(im)[k] - X[2 * k + 1]) <= tol);
    }
    VEK_FUZZ_CHECK(vek_flib_fft_r_n_f32_t_inverse(fn, floats(re), floats(im), floats(back), wsN.data()) == 0);
    for (std::uint32_t n = 0; n < N; ++n) VEK_FUZZ_CHECK(std::fabs(floats(back)[n] - x[n]) <= tolBack);

    // Half-zero forward and overlap-add inverse (powers of two from 16).
    if (pow2 && N >= 16) {
        // Only the reference has its second half cleared. The buffer passed to the transform still
        // holds all of x, so the half-zero forward passes only if the upper half has no influence
        // on its result.
        std::vector<double> xh(x.begin(), x.end());
        for (std::uint32_t n = N / 2; n < N; ++n) xh[n] = 0.0;
        const std::vector<double> Xh = dft(xh);
        VEK_FUZZ_CHECK(vek_flib_fft_r_i_f32_t_forward_half_zero(fi, floats(in), floats(halfSpectrum), wsI.data()) == 0);
        for (std::uint32_t k = 0; k < N + 2; ++k) VEK_FUZZ_CHECK(std::fabs(floats(halfSpectrum)[k] - Xh[k]) <= tol);
        ExactBlock ola(4 * (N / 2)), out(4 * (N / 2));
        std::vector<double> olaRef(N / 2);
        // Scaling by 0.25 is exact, so the float tail and its double reference hold the same
        // value.
        for (std::uint32_t n = 0; n < N / 2; ++n) floats(ola)[n] = olaRef[n] = 0.25 * x[n];
        VEK_FUZZ_CHECK(vek_flib_fft_r_i_f32_t_inverse_ola(fi, floats(halfSpectrum), floats(out), floats(ola), wsI.data()) == 0);
        // y = N xh: out = xh + olaRef / N on the first half; the new tail is N xh[N/2 + n] = 0.
        for (std::uint32_t n = 0; n < N / 2; ++n) {
            // With N = 16 and x[0] = 8 the old tail is 2, and the expected output is 8 + 2 / 16 =
            // 8.125.
            VEK_FUZZ_CHECK(std::fabs(floats(out)[n] - (xh[n] + olaRef[n] / N)) <= tolBack + 1e-6 * std::fabs(olaRef[n]));
            // The tail is not divided by N, so it is held to the spectrum tolerance and not to
            // tolBack.
            VEK_FUZZ_CHECK(std::fabs(floats(ola)[n]) <= tol);
        }
    }
    return 0;
}
