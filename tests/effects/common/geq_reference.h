// Closed forms shared by the graphic-EQ tests: the band all-pass, its centre, the
// table formulas and a direct DFT of an impulse response at one frequency.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace vek_test {

// (w + z^-1) / (1 + w z^-1) at digital frequency theta.
inline std::complex<double> geq_allpass(double w, double theta) {
    const std::complex<double> zi = std::polar(1.0, -theta);
    return (w + zi) / (1.0 + w * zi);
}

// Digital frequency where that all-pass passes -90 degrees.
inline double geq_centre(double w) { return 2.0 * std::atan((1.0 + w) / (1.0 - w)); }

// 1024 (t - 1) / (t + 1), t = tan(pi fc / fs): the warp numerator before rounding.
inline double geq_warp_numerator(double fc, double fs) {
    const double t = std::tan(std::numbers::pi * fc / fs);
    return 1024 * (t - 1) / (t + 1);
}

// The modifier that gives section s exactly its gain at its centre:
// +-1 / |prod_{j != s} (1 + A_j^2) / 2|, signs alternating from + at section 0.
inline double geq_modifier(const float* warp, int n, int s) {
    const double th = geq_centre(warp[s]);
    std::complex<double> prod = 1;
    for (int j = 0; j < n; ++j)
        if (j != s) {
            const auto a = geq_allpass(warp[j], th);
            prod *= 0.5 * (1.0 + a * a);
        }
    return ((s % 2) ? -1.0 : 1.0) / std::abs(prod);
}

inline std::complex<double> dft_at(const std::vector<float>& h, double theta) {
    std::complex<double> acc = 0, ph = 1;
    const std::complex<double> step = std::polar(1.0, -theta);
    for (float v : h) {
        acc += static_cast<double>(v) * ph;
        ph *= step;
    }
    return acc;
}

}  // namespace vek_test
