// Helpers shared by the FFT tests: instances in guarded blocks, deterministic signals,
// the error bound against a double-precision reference.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace vek_fft_test {

using vek_test::cdouble;

// Power-of-two sizes and the mixed sizes every transform is checked at.
inline const std::vector<std::uint32_t> kPow2Sizes = {8, 16, 32, 64, 128, 256, 512, 1024, 2048};
inline const std::vector<std::uint32_t> kMixedSizes = {9,  12, 15, 20, 24,  25,  27,
                                                       30, 45, 48, 60, 96, 120, 192};

inline std::vector<std::uint32_t> all_sizes() {
    std::vector<std::uint32_t> v = kPow2Sizes;
    v.insert(v.end(), kMixedSizes.begin(), kMixedSizes.end());
    return v;
}

inline std::vector<float> random_signal(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) v = d(rng);
    return x;
}

inline std::vector<double> to_double(std::span<const float> x) {
    return std::vector<double>(x.begin(), x.end());
}

inline double l2(std::span<const float> x) {
    double s = 0;
    for (float v : x) s += double(v) * v;
    return std::sqrt(s);
}

// Error bound of a float FFT of size n against the exact transform: c log2(n) eps |x|_2.
inline double fft_bound(std::uint32_t n, double norm, double c = 4.0) {
    return c * std::log2(double(n)) * std::numeric_limits<float>::epsilon() * norm;
}

// The naive DFT in double precision, X[k] = sum_t x[t] e^(sign 2 pi j k t / N), with the
// N roots of unity computed once (the exponent k t is reduced modulo N) so that large
// sizes stay fast on every target.
inline std::vector<cdouble> dft(std::span<const cdouble> x, int sign = -1) {
    const std::size_t n = x.size();
    std::vector<cdouble> root(n);
    for (std::size_t j = 0; j < n; ++j)
        root[j] = std::polar(1.0, sign * 2.0 * std::numbers::pi * double(j) / double(n));
    std::vector<cdouble> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        cdouble acc = 0;
        for (std::size_t t = 0; t < n; ++t) acc += x[t] * root[(k * t) % n];
        out[k] = acc;
    }
    return out;
}

// Bins 0 .. N/2 of the exact DFT of a real signal, for comparisons.
inline std::vector<cdouble> half_spectrum(std::span<const float> x) {
    std::vector<cdouble> c(x.begin(), x.end());
    auto full = dft(c);
    full.resize(x.size() / 2 + 1);
    return full;
}

// Largest bin error of an interleaved half spectrum against a reference.
inline double max_error_interleaved(const float* out, std::span<const cdouble> ref) {
    double e = 0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        e = std::max(e, std::abs(cdouble(out[2 * k], out[2 * k + 1]) - ref[k]));
    return e;
}

}  // namespace vek_fft_test
