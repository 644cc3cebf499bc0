// Nitid and Aclar tables checked against what they describe: the Nitid shelf is a
// first-order high-pass reaching 1.995 with its 3 dB point near 723 Hz, the Aclar filter a
// stable second-order high-pass with unity gain at high frequencies and its 3 dB point
// near 2.9 kHz, at every rate.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "hf_reference.h"

namespace {

using namespace hf_test;
using cd = std::complex<double>;

double magnitude(const float* c, int taps, double f, double fs) {
    const cd z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    if (taps == 3) return std::abs((double(c[0]) + double(c[1]) * z1) / (1.0 - double(c[2]) * z1));
    return std::abs((double(c[0]) + double(c[1]) * z1 + double(c[2]) * z1 * z1) /
                    (1.0 - double(c[3]) * z1 - double(c[4]) * z1 * z1));
}

// The lowest frequency at which the magnitude reaches top / sqrt(2).
double corner(const float* c, int taps, double fs, double top) {
    for (double f = 1.0; f < fs / 2.0; f += 0.5)
        if (magnitude(c, taps, f, fs) >= top / std::sqrt(2.0)) return f;
    return 0.0;
}

TEST(HfTables, NitidShelf) {
    for (const StageOps* ops : {&kNitidOps}) {
        for (int rate : kRates) {
            const float* c = ops->table(rate);
            EXPECT_EQ(c[1], -c[0]) << rate;  // a zero at DC
            EXPECT_LT(std::fabs(c[2]), 1.0f);
            const double top = magnitude(c, 3, rate / 2.0, rate);
            EXPECT_NEAR(top, 1.995, 0.001) << rate;
            EXPECT_LT(magnitude(c, 3, 0.0, rate), 1e-9);
            EXPECT_NEAR(corner(c, 3, rate, top), 723.0, 7.0) << rate;
        }
    }
}

TEST(HfTables, AclarHighPass) {
    const double top[3] = {0.994, 1.000, 1.000};
    const double cut[3] = {2920.0, 2970.0, 2970.0};
    for (int k = 0; k < 3; ++k) {
        const int rate = kRates[k];
        const float* c = kAclarOps.table(rate);
        EXPECT_EQ(c[2], c[0]) << rate;  // a double zero at DC: b = b0 (1 - z^-1)^2
        EXPECT_NEAR(c[1], -2.0 * c[0], 1e-6) << rate;
        const double a1 = c[3], a2 = c[4];
        EXPECT_LT(std::abs((a1 + std::sqrt(cd(a1 * a1 + 4 * a2))) / 2.0), 1.0);
        EXPECT_LT(std::abs((a1 - std::sqrt(cd(a1 * a1 + 4 * a2))) / 2.0), 1.0);
        const double nyq = magnitude(c, 5, rate / 2.0, rate);
        EXPECT_NEAR(nyq, top[k], 0.002) << rate;
        EXPECT_NEAR(corner(c, 5, rate, nyq), cut[k], 0.01 * cut[k]) << rate;
        // No resonance: the magnitude never rises above its high-frequency value by more
        // than a few percent.
        for (double f = 100.0; f < rate / 2.0; f += 100.0) EXPECT_LT(magnitude(c, 5, f, rate), 1.05);
    }
}

}  // namespace
