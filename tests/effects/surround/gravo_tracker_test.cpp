// The level-independent compressor's peak tracker: every branch of one step against its
// closed form, and long envelope sequences against the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/surround/bix_gravo.h"
#include "gravo_fixture.h"
#include "support/reference.h"

namespace {

using gravo_test::GravoModel;
using vek_test::float_bits;

constexpr float r = 0.03164557f;  // 1 / 31.6
constexpr float k = 31.6f;

struct StepCase {
    const char* name;
    _BIXGRAVOPeakTrackerState_t before;
    float x, g, maxGain;
    _BIXGRAVOPeakTrackerState_t after;  // gainFactor is checked separately
    bool loud;                          // the gain law's loud branch
};

// The gain update of one sample with the tracker's fields after the step.
float expected_gain(const _BIXGRAVOPeakTrackerState_t& t, float gf, float x, float g, float maxGain, bool loud) {
    const float u = loud ? std::max(t.peakMax, 0.33333334f) * x * gf : t.peakMin;
    const float target = loud ? 0.71f : 0.71f * x;
    const float ug = u * g;
    return std::min(g + (target - ug * ug * g) * 0.02f, maxGain);
}

TEST(GravoTracker, EveryBranchOfOneStep) {
    const float firstRiseMin = (std::max(std::min((1.0f * r) * r, 0.01f), 1e-8f) + 1e-8f) * 0.5f;
    const StepCase cases[] = {
        // A new peak on the first rise, 30 dB under peakMax: peakMin moves toward it.
        {"first_rise", {1.0f, 1e-8f, 1.0f, 0.0f, 0.5f, 7, 100, 0}, 0.01f, 0.5f, 8.0f,
         {1.0f, firstRiseMin, 0, 0.01f, 0.0f, 0, 100, 1}, false},
        // Already rising: peakMin stays.
        {"still_rising", {1.0f, 1e-8f, 1.0f, 0.0f, 0.5f, 7, 100, 1}, 0.01f, 0.5f, 8.0f,
         {1.0f, 1e-8f, 0, 0.01f, 0.0f, 0, 100, 1}, true},
        // A first rise less than 30 dB under peakMax: peakMin stays.
        {"near_peak", {1.0f, 1e-8f, 1.0f, 0.0f, 0.5f, 7, 100, 0}, 0.2f, 0.5f, 8.0f,
         {1.0f, 1e-8f, 0, 0.2f, 0.0f, 0, 100, 1}, true},
        // A first rise below peakMin: peakMin stays, and the quiet gain law applies.
        {"below_floor", {1.0f, 1e-3f, 1.0f, 0.0f, 0.5f, 7, 100, 0}, 5e-4f, 0.5f, 8.0f,
         {1.0f, 1e-3f, 0, 5e-4f, 0.0f, 0, 100, 1}, false},
        // A peak above peakMax raises it.
        {"new_max", {0.5f, 1e-8f, 2.0f, 0.3f, 0.1f, 3, 100, 1}, 0.9f, 1.0f, 8.0f,
         {0.9f, 1e-8f, 0, 0.9f, 0.0f, 0, 100, 1}, true},
        // Below the current peak: hold one more sample, remember the largest.
        {"hold", {1.0f, 1e-8f, 1.0f, 0.5f, 0.2f, 10, 100, 1}, 0.3f, 0.5f, 8.0f,
         {1.0f, 1e-8f, 0, 0.5f, 0.3f, 11, 100, 1}, true},
        // End of a hold after a rise, with the 31.6^2 x peakMin floor above the peak.
        {"hold_end_floor", {1.0f, 1e-3f, 1.0f, 0.1f, 0.05f, 99, 100, 1}, 0.02f, 0.5f, 8.0f,
         {(std::max(k * (k * 1e-3f), 0.1f) + 1.0f) * 0.5f, 1e-3f, 0, 0.05f, 0.0f, 0, 100, 0}, false},
        // End of a hold after a rise, with the peak above the floor.
        {"hold_end_peak", {1.0f, 1e-5f, 1.0f, 0.1f, 0.05f, 99, 100, 1}, 0.02f, 0.5f, 8.0f,
         {(0.1f + 1.0f) * 0.5f, 1e-5f, 0, 0.05f, 0.0f, 0, 100, 0}, true},
        // End of a hold without a rise: peakMax stays.
        {"hold_end_no_rise", {1.0f, 1e-5f, 1.0f, 0.1f, 0.05f, 99, 100, 0}, 0.02f, 0.5f, 8.0f,
         {1.0f, 1e-5f, 0, 0.05f, 0.0f, 0, 100, 0}, true},
        // End of a hold whose peak is within 30 dB of peakMin: peakMax stays.
        {"hold_end_quiet_peak", {1.0f, 1e-2f, 1.0f, 0.1f, 0.05f, 99, 100, 1}, 0.02f, 0.5f, 8.0f,
         {1.0f, 1e-2f, 0, 0.05f, 0.0f, 0, 100, 0}, false},
        // The gain is held at its ceiling.
        {"ceiling", {0.05f, 1e-8f, 20.0f, 0.5f, 0.0f, 0, 100, 1}, 0.001f, 7.99f, 8.0f,
         {0.05f, 1e-8f, 0, 0.5f, 0.001f, 1, 100, 1}, true},
    };
    for (const StepCase& c : cases) {
        _BIXGRAVOPeakTrackerState_t t = c.before;
        float g = c.g;
        float env = c.x;
        BIX_GRAVO_LevelIndependent_Compressor(&t, &g, &env, 1, c.maxGain);
        EXPECT_EQ(t.peakMax, c.after.peakMax) << c.name;
        EXPECT_EQ(t.peakMin, c.after.peakMin) << c.name;
        EXPECT_EQ(t.curPeak, c.after.curPeak) << c.name;
        EXPECT_EQ(t.nextPeak, c.after.nextPeak) << c.name;
        EXPECT_EQ(t.holdCount, c.after.holdCount) << c.name;
        EXPECT_EQ(t.holdLen, c.after.holdLen) << c.name;
        EXPECT_EQ(t.rising, c.after.rising) << c.name;
        // The reciprocal iteration uses the updated peakMax.
        float gf = c.before.gainFactor * (2.0f - t.peakMax * c.before.gainFactor);
        gf = std::clamp(gf, 1.0f, 4096.0f);
        EXPECT_EQ(t.gainFactor, gf) << c.name;
        const float want = expected_gain(t, gf, c.x, c.g, c.maxGain, c.loud);
        EXPECT_EQ(float_bits(g), float_bits(want)) << c.name;
        EXPECT_EQ(float_bits(env), float_bits(want)) << c.name;
        EXPECT_EQ(c.loud, c.x * c.x > t.peakMin * t.peakMax) << c.name;
    }
}

// The reciprocal iteration converges to 1 / peakMax and is clamped to [1, 4096].
TEST(GravoTracker, GainFactorTendsToTheReciprocalWithinItsClamp) {
    const struct {
        float peakMax, start, want;
    } cases[] = {{0.25f, 3.0f, 4.0f}, {0.05f, 18.0f, 20.0f}, {2.0f, 1.0f, 1.0f}, {1e-4f, 4000.0f, 4096.0f}};
    for (const auto& c : cases) {
        _BIXGRAVOPeakTrackerState_t t{c.peakMax, 1e-8f, c.start, 10.0f, 0.0f, 0, 1000000, 1};
        std::vector<float> env(200, 0.0f);
        float g = 0.0f;
        BIX_GRAVO_LevelIndependent_Compressor(&t, &g, env.data(), static_cast<int>(env.size()), 8.0f);
        EXPECT_NEAR(t.gainFactor, c.want, c.want * 1e-6) << c.peakMax;
    }
}

// Long envelope sequences with short holds, through every branch many times, against the
// model's compressor.
TEST(GravoTracker, SequencesMatchTheModel) {
    for (int holdLen : {1, 5, 37, 2400}) {
        std::vector<float> env(64 * 312);
        std::uint32_t seed = 7u + holdLen;
        for (std::size_t i = 0; i < env.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double burst = ((i / 700) % 4 == 0) ? 1.0 : ((i / 700) % 4 == 1 ? 1e-3 : 0.05);
            env[i] = static_cast<float>(burst * (0.5 + 0.5 * std::sin(i * 0.01)) * (1.0 + (seed >> 24) / 512.0));
        }
        GravoModel<float> m;
        m.tracker.holdLen = holdLen;
        m.maxGain = 8.0f;
        _BIXGRAVOPeakTrackerState_t t{0.03164557f, 1e-8f, 31.6f, 0.0f, 0.0f, 0, holdLen, 0};
        float g = 0.0f;
        std::vector<float> got = env;
        std::vector<float> want = env;
        for (std::size_t pos = 0; pos < env.size(); pos += 64) {
            BIX_GRAVO_LevelIndependent_Compressor(&t, &g, got.data() + pos, 64, 8.0f);
            std::vector<float> blk(want.begin() + pos, want.begin() + pos + 64);
            m.compressor(blk);
            std::copy(blk.begin(), blk.end(), want.begin() + pos);
        }
        for (std::size_t i = 0; i < env.size(); ++i)
            ASSERT_EQ(float_bits(got[i]), float_bits(want[i])) << "hold " << holdLen << " sample " << i;
        EXPECT_EQ(t.peakMax, m.tracker.peakMax);
        EXPECT_EQ(t.peakMin, m.tracker.peakMin);
        if (holdLen < 700) {
            EXPECT_GT(t.peakMin, 1e-8f);  // the range did move
        }
    }
}

}  // namespace
