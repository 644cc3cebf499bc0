// Double-precision references that tests compare the library against: a naive DFT,
// direct linear convolution, a biquad recursion and a few float comparisons; and the
// plain single-precision section model and noise that the filter tests share.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace vek_test {

using cdouble = std::complex<double>;

// X[k] = sum_n x[n] e^(sign * 2 pi j k n / N), for every k < N.
std::vector<cdouble> naive_dft(std::span<const cdouble> x, int sign = -1);
std::vector<cdouble> naive_dft_real(std::span<const double> x, int sign = -1);

// y[n] = sum_k x[k] h[n - k], of length x.size() + h.size() - 1 (empty if either is).
std::vector<double> direct_convolution(std::span<const double> x, std::span<const double> h);

// A second-order section H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) run in
// double precision, keeping its state between calls.
struct BiquadRef {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x);
    void run(std::span<const float> in, std::span<double> out);
};

// |H(e^jw)| of a biquad at frequency f for sample rate fs.
double biquad_magnitude(const BiquadRef& q, double f, double fs);

// Units in the last place between two floats (0 for equal, huge across signs or NaN).
std::int64_t ulp_distance(float a, float b);

// The bit pattern of a float, for bitwise comparisons that treat -0 and NaNs exactly.
std::uint32_t float_bits(float v);

double db(double linear);

// n samples of uniform noise in [-amp, amp], from a generator seeded with seed.
std::vector<float> noise(std::size_t n, unsigned seed, float amp = 1.0f);

// One transposed-form section in single precision, one sample at a time, in the order
// y = b0 x + s1; s1 = (b1 x - a1 y) + s2; s2 = b2 x - a2 y, with the block-end state
// flush (states below 1e-15 in magnitude become 0): the plain model that the library's
// vector section paths are held to bit for bit.
struct PlainTdf2 {
    float a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0, s1 = 0, s2 = 0;
    PlainTdf2() = default;
    // From the library's coefficient order {a1, a2, b0, b1, b2}.
    explicit PlainTdf2(const float* c) : a1(c[0]), a2(c[1]), b0(c[2]), b1(c[3]), b2(c[4]) {}
    void run(const float* x, float* y, std::size_t n);
};

}  // namespace vek_test
