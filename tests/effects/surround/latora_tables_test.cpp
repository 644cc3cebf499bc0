// The wide-surround stage's per-rate tables: the designed filter spectra against their
// constraints (given values, causality, magnitude profile) and the handset high-pass
// against its stated corner.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "latora_fixture.h"

namespace {

using latora_test::fir_of_table;
using latora_test::tables_for;

struct GivenValue {
    int index;
    float value;
};

struct SpectrumCase {
    int rate;
    GivenValue given[8];
    // Magnitude anchors {frequency, dB} and the bands between consecutive anchors.
    std::vector<std::pair<double, double>> anchors;
};

const SpectrumCase kSpectra[] = {
    {32000,
     {{0, -0.34586915f}, {1, -0.34439006f}, {2, -0.34294608f}, {63, -0.43448043f},
      {64, -0.43568748f}, {65, 0.0035135145f}, {126, -0.0015356998f}, {127, -0.002108318f}},
     {{0.0, -9.2}, {4000.0, -9.7}, {16000.0, -7.2}}},
    {44100,
     {{0, -0.48199806f}, {1, -0.47830716f}, {2, -0.4789026f}, {63, -0.59972864f},
      {64, -0.60130805f}, {65, 0.004277207f}, {126, -0.0016140653f}, {127, -0.0026174497f}},
     {{0.0, -6.3}, {4000.0, -6.8}, {22050.0, -4.4}}},
    {48000,
     {{0, -0.50154954f}, {1, -0.49388832f}, {2, -0.49833664f}, {63, -0.36011666f},
      {64, -0.3560457f}, {65, -0.03688117f}, {126, -0.00371256f}, {127, -0.0031281048f}},
     {{0.0, -6.0}, {4000.0, -6.5}, {8000.0, -6.5}, {24000.0, -9.0}}},
};

// |G| in dB at frequency f of the 64-tap FIR g, by its own transform.
double fir_db(const std::vector<double>& g, double f, double fs) {
    std::complex<double> acc = 0.0;
    for (int n = 0; n < 64; ++n) acc += g[n] * std::polar(1.0, -2.0 * std::numbers::pi * f * n / fs);
    return vek_test::db(std::abs(acc));
}

TEST(LatoraTables, GivenSpectrumValuesHoldExactly) {
    for (const SpectrumCase& c : kSpectra) {
        const float* H = tables_for(c.rate).hrtfa;
        for (const GivenValue& v : c.given)
            EXPECT_EQ(H[v.index], v.value) << c.rate << " H[" << v.index << "]";
    }
}

// The inverse transform of X (H[k] - j H[128 - k]) is a causal FIR of 64 taps: taps 64..127
// vanish to float rounding, so overlap-save with 64 new samples is a linear convolution.
// The filter is negative at DC and concentrated at its first taps (a small delay).
TEST(LatoraTables, SpectrumIsACausalFirOf64Taps) {
    for (const SpectrumCase& c : kSpectra) {
        SCOPED_TRACE(c.rate);
        const std::vector<double> g = fir_of_table(tables_for(c.rate).hrtfa);
        double tail = 0.0, energy = 0.0, head = 0.0;
        for (int n = 0; n < 128; ++n) {
            if (n >= 64) tail = std::max(tail, std::fabs(g[n]));
            energy += g[n] * g[n];
            if (n < 3) head += g[n] * g[n];
        }
        EXPECT_LT(tail, 1e-6);
        EXPECT_LT(g[0], 0.0);
        EXPECT_GT(head / energy, 0.97);
    }
}

// About the stated levels at the anchors (within 0.3 dB), and between two anchors inside
// their range widened by 0.5 dB, at every bin of the table.
TEST(LatoraTables, MagnitudeFollowsTheStatedProfile) {
    for (const SpectrumCase& c : kSpectra) {
        SCOPED_TRACE(c.rate);
        const double fs = c.rate;
        const std::vector<double> g = fir_of_table(tables_for(c.rate).hrtfa);
        for (const auto& [f, level] : c.anchors) EXPECT_NEAR(fir_db(g, f, fs), level, 0.3) << f;
        for (int k = 0; k <= 64; ++k) {
            const double f = k * fs / 128.0;
            std::size_t band = 0;
            while (band + 2 < c.anchors.size() && f > c.anchors[band + 1].first) ++band;
            const double a = c.anchors[band].second, b = c.anchors[band + 1].second;
            const double m = fir_db(g, f, fs);
            EXPECT_GE(m, std::min(a, b) - 0.5) << "bin " << k;
            EXPECT_LE(m, std::max(a, b) + 0.5) << "bin " << k;
        }
    }
}

// The handset high-pass: 3 dB down at 180 Hz, unity in the upper band, zero at DC, stable.
TEST(LatoraTables, HandsetHighPassCorner) {
    for (int rate : latora_test::kRates) {
        SCOPED_TRACE(rate);
        const float* t = tables_for(rate).highPass;
        vek_test::BiquadRef q;
        q.b0 = t[0];
        q.b1 = t[1];
        q.b2 = t[2];
        q.a1 = -double(t[3]);
        q.a2 = -double(t[4]);
        const double gain = t[5];
        EXPECT_NEAR(vek_test::db(gain * vek_test::biquad_magnitude(q, 180.0, rate)), -3.0, 0.1);
        EXPECT_NEAR(vek_test::db(gain * vek_test::biquad_magnitude(q, rate / 4.0, rate)), 0.0, 0.05);
        EXPECT_NEAR(q.b0 + q.b1 + q.b2, 0.0, 1e-7);
        EXPECT_LT(std::fabs(q.a2), 1.0);
    }
}

}  // namespace
