// The suite's built-in filter sets, checked against their design figures by evaluating
// each cascade's frequency response in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "effects/surround/bix_plena.h"
#include "support/reference.h"

namespace {

// |H| of a cascade set ({b0, b1, b2, a1, a2} per section with the feedback terms added,
// then the gain) at f Hz.
double cascade_magnitude(const float* set, int sections, double f, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    std::complex<double> h = set[5 * sections];
    for (int s = 0; s < sections; ++s) {
        const float* c = set + 5 * s;
        const std::complex<double> num = double(c[0]) + double(c[1]) * z1 + double(c[2]) * z1 * z1;
        const std::complex<double> den = 1.0 - double(c[3]) * z1 - double(c[4]) * z1 * z1;
        h *= num / den;
    }
    return std::abs(h);
}

// The frequency below fHigh where the response first rises through level (bisection on a
// monotonic stretch).
double crossing(const float* set, int sections, double level, double fLow, double fHigh, double fs) {
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (fLow + fHigh);
        if (cascade_magnitude(set, sections, mid, fs) < level) fLow = mid; else fHigh = mid;
    }
    return 0.5 * (fLow + fHigh);
}

struct RateSets {
    const char* name;
    double fs;
    const float* lpf;
    const float* hpf;
    const float* outHpf;
    double outCorner;  // -3 dB point of the output high-pass
};

const RateSets kRates[] = {
    {"32k", 32000.0, BIX_Plena_XoverLpf32k, BIX_Plena_XoverHpf32k, BIX_Plena_Hpf32k, 201.0},
    {"44k", 44100.0, BIX_Plena_XoverLpf44k, BIX_Plena_XoverHpf44k, BIX_Plena_Hpf44k, 201.0},
    {"48k", 48000.0, BIX_Plena_XoverLpf48k, BIX_Plena_XoverHpf48k, BIX_Plena_Hpf48k, 219.0},
};

TEST(PlenaTables, CrossoverPairCrossesNear640HzAndPassesItsBands) {
    for (const RateSets& r : kRates) {
        SCOPED_TRACE(r.name);
        // Each filter of the pair is about 6 dB down at the crossover frequency.
        const double lp = vek_test::db(cascade_magnitude(r.lpf, 2, 640.0, r.fs));
        const double hp = vek_test::db(cascade_magnitude(r.hpf, 2, 640.0, r.fs));
        EXPECT_NEAR(lp, -6.3, 0.35);
        EXPECT_NEAR(hp, -6.3, 0.35);
        // Unity in the pass bands, and the stop bands well down.
        EXPECT_NEAR(vek_test::db(cascade_magnitude(r.lpf, 2, 1.0, r.fs)), 0.0, 0.15);
        EXPECT_NEAR(vek_test::db(cascade_magnitude(r.hpf, 2, r.fs / 2 - 1.0, r.fs)), 0.0, 0.1);
        EXPECT_LT(vek_test::db(cascade_magnitude(r.lpf, 2, 6400.0, r.fs)), -60.0);
        EXPECT_LT(vek_test::db(cascade_magnitude(r.hpf, 2, 64.0, r.fs)), -60.0);
    }
}

TEST(PlenaTables, OutputHighPassCornerAndPassBand) {
    for (const RateSets& r : kRates) {
        SCOPED_TRACE(r.name);
        const double fc = crossing(r.outHpf, 3, std::pow(10.0, -3.0 / 20.0), 20.0, 2000.0, r.fs);
        EXPECT_NEAR(fc, r.outCorner, 4.0);
        EXPECT_NEAR(vek_test::db(cascade_magnitude(r.outHpf, 3, 5000.0, r.fs)), 0.0, 0.1);
        // Sixth order: an octave under the corner the response is already far down.
        EXPECT_LT(vek_test::db(cascade_magnitude(r.outHpf, 3, r.outCorner / 2, r.fs)), -33.0);
        EXPECT_LT(vek_test::db(cascade_magnitude(r.outHpf, 3, 50.0, r.fs)), -60.0);
    }
}

// Every section of every built-in set is stable: both poles inside the unit circle.
TEST(PlenaTables, AllSectionsAreStable) {
    for (const RateSets& r : kRates) {
        for (const auto& [set, sections] : {std::pair{r.lpf, 2}, {r.hpf, 2}, {r.outHpf, 3}}) {
            for (int s = 0; s < sections; ++s) {
                const double a1 = set[5 * s + 3], a2 = set[5 * s + 4];
                // z^2 - a1 z - a2: stable when |a2| < 1 and |a1| < 1 - a2.
                EXPECT_LT(std::fabs(a2), 1.0) << r.name << " section " << s;
                EXPECT_LT(std::fabs(a1), 1.0 - a2) << r.name << " section " << s;
            }
        }
    }
}

}  // namespace
