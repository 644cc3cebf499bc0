// The built-in speaker sets of the bass stage against the analogue characteristics they
// realise: low-pass cut-off, resonator centre frequency, bandwidth and peak gain, the
// all-pass's centre and bandwidth and its flat magnitude, at every size and rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "effects/surround/bix_gravo_tables.h"

namespace {

using cd = std::complex<double>;

// The characteristics of each size as designed (measured at 48 kHz): low-pass fc; low
// band f0, -3 dB bandwidth and peak gain; mid band the same; all-pass f0 and bandwidth.
struct Design {
    double fc, lowF0, lowBw, lowPeak, midF0, midBw, midPeak, apF0, apBw;
};
constexpr Design kDesign[kBixGravoBuiltinSizes] = {
    {40.0, 39.2, 19.2, 0.752, 65.1, 52.2, 2.015, 97.9, 113.0},
    {60.0, 58.8, 28.9, 0.752, 97.7, 78.3, 2.015, 147.2, 170.0},
    {100.0, 98.0, 48.1, 0.752, 162.8, 130.6, 2.015, 245.1, 283.0},
    {120.3, 117.7, 57.7, 0.750, 194.8, 156.7, 2.018, 294.5, 339.9},
    {150.0, 146.9, 72.2, 0.752, 244.3, 195.9, 2.015, 368.2, 424.9},
    {200.0, 195.9, 96.2, 0.752, 325.7, 261.2, 2.015, 491.3, 566.7},
    {250.0, 244.9, 120.2, 0.751, 407.1, 326.5, 2.015, 613.6, 707.5},
    {300.0, 301.4, 180.0, 1.013, 440.7, 277.7, 1.907, 687.4, 792.3},
    {400.0, 403.1, 237.1, 1.182, 546.0, 312.1, 1.868, 835.1, 961.7},
};

struct Pole {
    double f0, bw;
};

// Pole frequency and bandwidth of a1 = 2 r cos(2 pi f0 / fs), a2 = -r^2.
Pole pole_of(double a1, double a2, double fs) {
    const double r = std::sqrt(-a2);
    return {std::acos(a1 / (2 * r)) * fs / (2 * M_PI), -std::log(r) * fs / M_PI};
}

// Largest magnitude of the resonator g (1 - z^-2) / (1 - a1 z^-1 - a2 z^-2) below fs / 10.
double resonator_peak(const float* c) {
    double peak = 0;
    for (int k = 1; k <= 40000; ++k) {
        const cd z1 = std::polar(1.0, -M_PI * 0.1 * k / 40000.0);
        const cd h = double(c[0]) * (1.0 - z1 * z1) / (1.0 - double(c[1]) * z1 - double(c[2]) * z1 * z1);
        peak = std::max(peak, std::abs(h));
    }
    return peak;
}

struct Rate {
    const BixGravoSpeakerCoefs* sets;
    double fs;
};
const Rate kRates[] = {{kBixGravoSizes32k, 32000.0}, {kBixGravoSizes44k, 44100.0}, {kBixGravoSizes48k, 48000.0}};

// The design values are quoted to 0.1 Hz and three decimals of gain; the 48 kHz set is
// where they were measured, the other rates realise them to within a quarter per cent.
void expect_close(double got, double want, double fs, const char* what, int size) {
    const double tol = fs == 48000.0 ? 0.05 : std::max(0.05, 0.0025 * want);
    EXPECT_NEAR(got, want, tol) << what << " of size " << size << " at " << fs;
}

TEST(GravoTables, LowpassCutoffsAndUnityDcGain) {
    for (const Rate& r : kRates)
        for (int s = 0; s < kBixGravoBuiltinSizes; ++s) {
            const float* lp = r.sets[s].lowpass;
            const double a1 = lp[1];
            // Bilinear first-order low-pass: a1 = (1 - t) / (1 + t), t = tan(pi fc / fs).
            expect_close(std::atan((1 - a1) / (1 + a1)) * r.fs / M_PI, kDesign[s].fc, r.fs, "cut-off", s);
            EXPECT_NEAR(lp[0], (1 - a1) / 2, 2e-8) << "b0 of size " << s;
        }
}

TEST(GravoTables, ResonatorCentresBandwidthsAndPeaks) {
    for (const Rate& r : kRates)
        for (int s = 0; s < kBixGravoBuiltinSizes; ++s) {
            const BixGravoSpeakerCoefs& c = r.sets[s];
            const Pole low = pole_of(c.lowBand[1], c.lowBand[2], r.fs);
            const Pole mid = pole_of(c.midBand[1], c.midBand[2], r.fs);
            expect_close(low.f0, kDesign[s].lowF0, r.fs, "low-band centre", s);
            expect_close(low.bw, kDesign[s].lowBw, r.fs, "low-band bandwidth", s);
            expect_close(mid.f0, kDesign[s].midF0, r.fs, "mid-band centre", s);
            expect_close(mid.bw, kDesign[s].midBw, r.fs, "mid-band bandwidth", s);
            EXPECT_NEAR(resonator_peak(c.lowBand), kDesign[s].lowPeak, 0.001) << "size " << s << " at " << r.fs;
            EXPECT_NEAR(resonator_peak(c.midBand), kDesign[s].midPeak, 0.001) << "size " << s << " at " << r.fs;
            // Stored with a negative g.
            EXPECT_LT(c.lowBand[0], 0.0f);
            EXPECT_LT(c.midBand[0], 0.0f);
        }
}

TEST(GravoTables, AllpassesAreFlatWithTheirDesignedPoles) {
    for (const Rate& r : kRates)
        for (int s = 0; s < kBixGravoBuiltinSizes; ++s) {
            const float* ap = r.sets[s].allpass;
            const Pole p = pole_of(ap[3], ap[4], r.fs);
            expect_close(p.f0, kDesign[s].apF0, r.fs, "all-pass centre", s);
            expect_close(p.bw, kDesign[s].apBw, r.fs, "all-pass bandwidth", s);
            EXPECT_EQ(ap[5], 1.0f);
            for (double f : {10.0, 100.0, 1000.0, 5000.0, 15000.0}) {
                const cd z1 = std::polar(1.0, -2 * M_PI * f / r.fs);
                const cd num = double(ap[0]) + double(ap[1]) * z1 + double(ap[2]) * z1 * z1;
                const cd den = 1.0 - double(ap[3]) * z1 - double(ap[4]) * z1 * z1;
                EXPECT_NEAR(std::abs(num / den), 1.0, 1e-6) << "size " << s << " at " << f << " Hz";
            }
        }
}

// Every filter of every set is stable: resonator and all-pass poles inside the unit
// circle, the low-pass pole between 0 and 1.
TEST(GravoTables, EveryFilterIsStable) {
    for (const Rate& r : kRates)
        for (int s = 0; s < kBixGravoBuiltinSizes; ++s) {
            const BixGravoSpeakerCoefs& c = r.sets[s];
            EXPECT_GT(c.lowpass[1], 0.0f);
            EXPECT_LT(c.lowpass[1], 1.0f);
            for (const float* p : {c.lowBand + 1, c.midBand + 1, c.allpass + 3}) {
                EXPECT_LT(-p[1], 1.0f);
                EXPECT_GT(-p[1], 0.0f);
                EXPECT_LT(std::fabs(p[0]), 1.0f - p[1]);
            }
        }
}

}  // namespace
