// BIX3D tables checked against what they are: the sum all-pass has unit magnitude, the
// four init filters of a rate share their poles, every section is stable, the band-passes
// have their zeros at DC and Nyquist and the same peak gain and centre at every rate, and
// each filter has the same response at the three rates below the band where the bilinear
// warping differs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "bix3d_reference.h"

namespace {

using namespace bix3d_test;
using cd = std::complex<double>;

// H(e^jw) of a section stored with its feedback terms added.
cd response(const float* c, int taps, double f, double fs) {
    const cd z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    if (taps == 3) return (double(c[0]) + double(c[1]) * z1) / (1.0 - double(c[2]) * z1);
    return (double(c[0]) + double(c[1]) * z1 + double(c[2]) * z1 * z1) /
           (1.0 - double(c[3]) * z1 - double(c[4]) * z1 * z1);
}

double mag_db(const float* c, int taps, double f, double fs) {
    return 20.0 * std::log10(std::abs(response(c, taps, f, fs)));
}

// Largest pole radius of 1 - a1 z^-1 - a2 z^-2.
double pole_radius(double a1, double a2) {
    const cd disc = std::sqrt(cd(a1 * a1 + 4.0 * a2, 0.0));
    return std::max(std::abs((a1 + disc) / 2.0), std::abs((a1 - disc) / 2.0));
}

TEST(Bix3dTables, SumAllPassHasUnitMagnitude) {
    for (int rate : kRates) {
        const float* ap = tables_for(rate).allPass;
        for (double f = 0.0; f <= rate / 2.0; f += rate / 400.0)
            EXPECT_NEAR(std::abs(response(ap, 3, f, rate)), 1.0, 1e-6) << rate << " " << f;
        EXPECT_LT(std::fabs(ap[2]), 1.0f);
    }
}

TEST(Bix3dTables, InitFiltersOfARateShareStablePoles) {
    for (int rate : kRates) {
        const Tables t = tables_for(rate);
        for (const float* c : {t.nh, t.hl, t.hh}) {
            EXPECT_EQ(c[3], t.nl[3]) << rate;
            EXPECT_EQ(c[4], t.nl[4]) << rate;
        }
        for (const float* c : {t.nl, t.band1, t.band2, t.band3})
            EXPECT_LT(pole_radius(c[3], c[4]), 0.99) << rate;
        EXPECT_LT(std::fabs(t.fin[2]), 1.0f);
    }
}

// The init and final filters have the same magnitude at 32, 44.1 and 48 kHz up to 6 kHz,
// within 0.8 dB (the band-passes are checked by their peaks below).
TEST(Bix3dTables, ResponsesAgreeAcrossRates) {
    struct Pick {
        const char* name;
        const float* Tables::*table;
        int taps;
    };
    const Pick picks[] = {{"NL", &Tables::nl, 5},           {"NH", &Tables::nh, 5},
                          {"HL", &Tables::hl, 5},           {"HH", &Tables::hh, 5},
                          {"final", &Tables::fin, 3}};
    for (const Pick& p : picks)
        for (double f : {20.0, 100.0, 300.0, 1000.0, 2000.0, 3500.0, 6000.0}) {
            const double ref = mag_db(tables_for(48000).*p.table, p.taps, f, 48000);
            for (int rate : {32000, 44100})
                EXPECT_NEAR(mag_db(tables_for(rate).*p.table, p.taps, f, rate), ref, 0.8)
                    << p.name << " " << rate << " " << f;
        }
}

// The band-passes b0 (1 - z^-2) / (...): zeros at DC and Nyquist, one peak of the same
// gain for all nine tables, at the same frequency at every rate, near 3.55, 5.0 and
// 7.6 kHz.
TEST(Bix3dTables, BandPassesPeakAtTheirCentres) {
    const double centre[3] = {3555.0, 5025.0, 7603.0};
    for (int rate : kRates) {
        const Tables t = tables_for(rate);
        const float* bands[3] = {t.band1, t.band2, t.band3};
        for (int k = 0; k < 3; ++k) {
            const float* c = bands[k];
            EXPECT_EQ(c[1], 0.0f);
            EXPECT_EQ(c[2], -c[0]);
            double best = 0.0, bestF = 0.0;
            for (double f = 10.0; f < rate / 2.0; f += 1.0) {
                const double m = std::abs(response(c, 5, f, rate));
                if (m > best) {
                    best = m;
                    bestF = f;
                }
            }
            EXPECT_NEAR(best, 2.162, 0.005) << rate << " band " << k;
            EXPECT_NEAR(bestF, centre[k], 0.01 * centre[k]) << rate << " band " << k;
            EXPECT_LT(std::abs(response(c, 5, 0.0, rate)), 1e-6);
            EXPECT_LT(std::abs(response(c, 5, rate / 2.0, rate)), 1e-6);
        }
    }
}

// The final section is a first-order high-pass with a gain of about 1.003 at high
// frequencies, 3 dB down near 48 Hz at every rate.
TEST(Bix3dTables, FinalSectionCornerNear48Hz) {
    for (int rate : kRates) {
        const float* c = tables_for(rate).fin;
        const double top = std::abs(response(c, 3, rate / 2.0, rate));
        EXPECT_NEAR(top, 1.003, 0.002) << rate;
        double corner = 0.0;
        for (double f = 1.0; f < 1000.0; f += 0.05)
            if (std::abs(response(c, 3, f, rate)) >= top / std::sqrt(2.0)) {
                corner = f;
                break;
            }
        EXPECT_NEAR(corner, 47.8, 1.0) << rate;
    }
}

}  // namespace
