/*
 * Evaluates transforms, convolution and filter recursions straight from their defining sums, at
 * quadratic cost for the DFT. Real input is widened to complex and takes the complex DFT path, and
 * BiquadRef::run feeds its samples through step. Both filter models carry state between calls, so
 * a new signal needs a fresh object. PlainTdf2 also flushes tiny states after each call, so where
 * a signal is split can affect its output.
 */
#include "support/reference.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

namespace vek_test {

std::vector<cdouble> naive_dft(std::span<const cdouble> x, int sign) {
    const std::size_t n = x.size();
    std::vector<cdouble> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        cdouble acc = 0;
        for (std::size_t t = 0; t < n; ++t) {
            // Reduce k*t modulo n first so the angle stays exact for large sizes.
            const double ang = sign * 2.0 * std::numbers::pi * double((k * t) % n) / double(n);
            acc += x[t] * cdouble(std::cos(ang), std::sin(ang));
        }
        out[k] = acc;
    }
    return out;
}

std::vector<cdouble> naive_dft_real(std::span<const double> x, int sign) {
    std::vector<cdouble> c(x.begin(), x.end());
    return naive_dft(c, sign);
}

std::vector<double> direct_convolution(std::span<const double> x, std::span<const double> h) {
    // Without this exit, one empty input would still give a run of zeros, and two would wrap the
    // length.
    if (x.empty() || h.empty()) return {};
    std::vector<double> y(x.size() + h.size() - 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t k = 0; k < h.size(); ++k) y[i + k] += x[i] * h[k];
    return y;
}

double BiquadRef::step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Older values move first; storing x1 before x2 would lose the previous input.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void BiquadRef::run(std::span<const float> in, std::span<double> out) {
    // Stops at the shorter span, leaving any further output untouched.
    for (std::size_t i = 0; i < in.size() && i < out.size(); ++i) out[i] = step(in[i]);
}

double biquad_magnitude(const BiquadRef& q, double f, double fs) {
    const double w = 2.0 * std::numbers::pi * f / fs;
    const cdouble z1 = std::polar(1.0, -w);
    const cdouble z2 = z1 * z1;
    return std::abs((q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2));
}

std::uint32_t float_bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

std::int64_t ulp_distance(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<std::int64_t>::max();
    // Compared through the bit patterns: with denormals-are-zero on, a == b would call
    // every denormal equal to zero.
    // Map the float bit patterns onto a monotonic integer line.
    auto line = [](float v) {
        const std::int64_t u = float_bits(v);
        // Negative floats count down from zero: -0 (0x80000000) maps to 0 and the smallest
        // negative denormal to -1, so neighbours differ by 1 across zero too.
        return (u & 0x80000000) ? -(u & 0x7fffffff) : u;
    };
    const std::int64_t d = line(a) - line(b);
    return d < 0 ? -d : d;
}

double db(double linear) { return 20.0 * std::log10(linear); }

std::vector<float> noise(std::size_t n, unsigned seed, float amp) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-amp, amp);
    std::vector<float> v(n);
    for (float& x : v) x = u(rng);
    return v;
}

void PlainTdf2::run(const float* x, float* y, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const float v = x[i];
        const float o = b0 * v + s1;
        // Needs s2 from the previous sample, so it must precede the s2 update.
        s1 = (b1 * v - a1 * o) + s2;
        s2 = b2 * v - a2 * o;
        y[i] = o;
    }
    // A NaN state fails the comparison and also becomes 0.
    s1 = std::fabs(double(s1)) >= 1e-15 ? s1 : 0.0f;
    s2 = std::fabs(double(s2)) >= 1e-15 ? s2 : 0.0f;
}

}  // namespace vek_test
