// The postmix core's built-in tables against their design: the sixth-order Butterworth
// output high-pass at each rate, the DC cut's pole and corner, the active EQ's identity.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "pipeline/postmix_fixture.h"
#include "pipeline/vek-tovra-postmix-api.h"

namespace {

using cd = std::complex<double>;

// The response of a cascade set {b0, b1, b2, a1, a2}... then gain, feedback added.
double cascade_magnitude(const float* set, int sections, double f, double fs) {
    const cd z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    cd h = set[5 * sections];
    for (int s = 0; s < sections; ++s) {
        const float* q = set + 5 * s;
        h *= (double{q[0]} + double{q[1]} * z1 + double{q[2]} * z1 * z1) /
             (1.0 - double{q[3]} * z1 - double{q[4]} * z1 * z1);
    }
    return std::abs(h);
}

// A digital Butterworth high-pass of order 6 designed by the bilinear transform, corner fc.
double butterworth_hp(double f, double fc, double fs) {
    const double r = std::tan(M_PI * fc / fs) / std::tan(M_PI * f / fs);
    return 1.0 / std::sqrt(1.0 + std::pow(r, 12));
}

double db(double v) { return 20.0 * std::log10(v); }

struct RateCase {
    std::int32_t rate;
    const float* table;
};
const RateCase kRates[] = {
    {32000, kVekPostmixHpfCoefs32k}, {44100, kVekPostmixHpfCoefs44k}, {48000, kVekPostmixHpfCoefs48k}};

TEST(PostmixTables, OutputHighPassIsASixthOrderButterworthAt60Hz) {
    for (const RateCase& k : kRates) {
        SCOPED_TRACE(k.rate);
        for (double f : {10.0, 20.0, 30.0, 45.0, 60.0, 80.0, 120.0, 250.0, 1000.0, 8000.0}) {
            const double got = db(cascade_magnitude(k.table, 3, f, k.rate));
            EXPECT_NEAR(got, db(butterworth_hp(f, 60.0, k.rate)), 0.05) << f;
        }
        EXPECT_NEAR(db(cascade_magnitude(k.table, 3, 60.0, k.rate)), -3.0103, 0.02);
    }
}

// The core's own cascades, run in float on a sine, give the closed-form gain.
TEST(PostmixTables, OutputHighPassCascadesFilterAsDesigned) {
    for (const RateCase& k : kRates) {
        SCOPED_TRACE(k.rate);
        vek_test::PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, k.rate), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetHPFEnable(c.p, 1), 0);
        for (double f : {40.0, 60.0, 200.0}) {
            ASSERT_EQ(VEK_TovraPostmix_CleanInternalBuffers(c.p), 0);
            const int settle = k.rate, measure = k.rate / 2;
            std::vector<float> x(static_cast<std::size_t>(settle + measure));
            for (std::size_t i = 0; i < x.size(); ++i)
                x[i] = static_cast<float>(std::sin(2.0 * M_PI * f * static_cast<double>(i) / k.rate));
            std::vector<float> y = x;
            for (std::size_t at = 0; at < y.size(); at += 512) {
                const int len = static_cast<int>(std::min<std::size_t>(512, y.size() - at));
                BIX_IIR_Process(c.p->hpfLeft, y.data() + at, len);
            }
            double px = 0, py = 0;
            for (std::size_t i = static_cast<std::size_t>(settle); i < y.size(); ++i) {
                px += double{x[i]} * x[i];
                py += double{y[i]} * y[i];
            }
            EXPECT_NEAR(db(std::sqrt(py / px)), db(butterworth_hp(f, 60.0, k.rate)), 0.05) << f;
        }
    }
}

TEST(PostmixTables, DcCutPoleAndCorner) {
    const double a1 = sDcCutHpfCoef[0], b0 = sDcCutHpfCoef[1], b1 = sDcCutHpfCoef[2];
    EXPECT_NEAR(-a1, 0.999667, 1e-6);  // the pole
    EXPECT_EQ(b1, -b0);                 // a zero at DC
    // Unity at half the sample rate: b0 (1 + 1) / (1 - a1) = 1.
    EXPECT_NEAR(2.0 * b0 / (1.0 - a1), 1.0, 1e-6);
    // -3 dB where |1 - z^-1| b0 / |1 + a1 z^-1| = 1/sqrt(2): the corner of the pole p is
    // cos(w) = 1 - (1 - p)^2 / (2 p) for this pair, 2.54 Hz at 48 kHz, 1.70 Hz at 32 kHz.
    const double p = -a1;
    for (auto [fs, corner] : {std::pair{48000.0, 2.54}, std::pair{32000.0, 1.70}}) {
        const double w = std::acos(1.0 - (1.0 - p) * (1.0 - p) / (2.0 * p));
        const double f3 = w * fs / (2.0 * M_PI);
        EXPECT_NEAR(f3, corner, 0.01);
        const cd z1 = std::polar(1.0, -w);
        EXPECT_NEAR(db(std::abs((b0 + b1 * z1) / (1.0 + a1 * z1))), -3.0103, 0.01);
    }
}

// The core's DC-cut section on a unit step: y[n] = b0 p^n.
TEST(PostmixTables, DcCutStepResponse) {
    vek_test::PostmixCore c;
    std::vector<float> x(4096, 1.0f);
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter(c.p->dcCutLeft, x.data(), x.data(), 4096), 0);
    const double p = -double{sDcCutHpfCoef[0]};
    // Float rounding of the recursion near its pole drifts by a few parts in 1e5.
    for (std::size_t i = 0; i < x.size(); i += 97) {
        const double want = sDcCutHpfCoef[1] * std::pow(p, static_cast<double>(i));
        EXPECT_NEAR(x[i] / want, 1.0, 1e-4) << i;
    }
    // After 1/(1 - p) samples the step has decayed to about 1/e.
    EXPECT_NEAR(x[3003], std::exp(-1.0), 2e-3);
}

TEST(PostmixTables, ActiveEqIdentityPassesEverything) {
    for (const _BIXAEQFilterCfg* cfg : {&kVekPostmixAeqDefault32k, &kVekPostmixAeqDefault44k, &kVekPostmixAeqDefault48k}) {
        EXPECT_EQ(cfg->iirOrder, 2);
        EXPECT_EQ(cfg->firOrder, 0);
        EXPECT_EQ(cfg->firCoefs, nullptr);
        for (double f : {0.0, 1000.0, 23999.0}) EXPECT_EQ(cascade_magnitude(cfg->iirCoefs, 1, f, 48000.0), 1.0);
    }
}

}  // namespace
