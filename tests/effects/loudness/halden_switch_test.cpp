// Switching the levelling on or off: the samples that leave the look-ahead lines in the
// blocks after a switch are never louder than the louder of the two steady states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "halden_fixture.h"

namespace {

using halden_test::AlignedFloats;
using halden_test::Halden;

constexpr int kBlock = 256;
constexpr int kSettle = 200;  // blocks (about a second at 48 kHz) to reach a steady state
constexpr int kAfter = 4;     // blocks measured after the switch

enum class Wave { Constant, Sine, Silence };

struct SwitchCase {
    const char* name;
    Wave wave;
    float amplitude;
    BIXFxpQ10 inputGain;
    BIXFxpQ15 outputGain;
    std::uint32_t normalizer;
};

float sample(Wave w, float a, long i) {
    switch (w) {
        case Wave::Constant: return a;
        case Wave::Sine: return a * static_cast<float>(std::sin(2.0 * std::numbers::pi * 997.0 * i / 48000.0));
        case Wave::Silence: return 0.0f;
    }
    return 0.0f;
}

// Runs blocks [from, to) of the stream and returns the largest absolute output sample.
float run_blocks(Halden& h, const SwitchCase& c, long from, long to) {
    AlignedFloats l(kBlock), r(kBlock);
    float peak = 0.0f;
    for (long b = from; b < to; ++b) {
        for (int i = 0; i < kBlock; ++i) l[i] = r[i] = sample(c.wave, c.amplitude, b * kBlock + i);
        EXPECT_EQ(h.run(l.data(), r.data(), kBlock), 0);
        for (int i = 0; i < kBlock; ++i) {
            EXPECT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i]));
            peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
        }
    }
    return peak;
}

void configure(Halden& h, const SwitchCase& c, std::uint32_t enable) {
    // The premix stage's own settings of target and intensity.
    ASSERT_EQ(BIX_Halden_SetLKFS(h.obj, 20644), 0);
    ASSERT_EQ(BIX_Halden_SetLevelIntensity(h.obj, 214748368), 0);
    ASSERT_EQ(BIX_Halden_SetInputGain(h.obj, c.inputGain), 0);
    ASSERT_EQ(BIX_Halden_SetOutputGain(h.obj, c.outputGain), 0);
    BIX_Halden_SetNormalizerEnable(h.obj, c.normalizer);
    ASSERT_EQ(BIX_Halden_SetEnable(h.obj, enable), 0);
}

constexpr SwitchCase kCases[] = {
    // Constant 0.5 at input gain 32 with the premix's output gain of 1/16: the lines hold
    // 16.0 (after the input gain), the disabled path's steady output is 0.5.
    {"constant_gain32_out16th", Wave::Constant, 0.5f, 32767, 2048, 1},
    {"constant_gain32_out1", Wave::Constant, 0.5f, 32767, 32767, 1},
    {"sine_gain1", Wave::Sine, 0.5f, 1024, 32767, 1},
    {"quiet_sine_gain8", Wave::Sine, 0.05f, 8192, 32767, 1},
    {"loud_sine_gain4_no_normalizer", Wave::Sine, 0.9f, 4096, 32767, 0},
    {"sine_gain32_no_normalizer", Wave::Sine, 0.25f, 32767, 4096, 0},
    {"silence_gain32", Wave::Silence, 0.0f, 32767, 32767, 1},
};

class HaldenSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(HaldenSwitch, NoSampleBeyondTheLouderSteadyState) {
    const SwitchCase& c = GetParam();
    // The disabled path's steady output is the delayed input (bypass gain 1.0).
    const float steadyOff = c.wave == Wave::Silence ? 0.0f : c.amplitude;
    for (const std::uint32_t first : {1u, 0u}) {
        SCOPED_TRACE(first ? "levelling switched off" : "levelling switched on");
        // Steady enabled output, from an object that stays on.
        Halden on;
        configure(on, c, 1);
        run_blocks(on, c, 0, kSettle - 20);
        const float steadyOn = run_blocks(on, c, kSettle - 20, kSettle + kAfter);
        // 1 % (0.09 dB) over the louder steady peak: the levelling path may meet its clamp
        // a little sooner after a switch than in its settled state.
        const float bound = 1.01f * std::max(steadyOn, steadyOff);

        Halden h;
        configure(h, c, first);
        run_blocks(h, c, 0, kSettle);
        ASSERT_EQ(BIX_Halden_SetEnable(h.obj, 1u - first), 0);
        const float after = run_blocks(h, c, kSettle, kSettle + kAfter);
        EXPECT_LE(after, bound) << "steady on " << steadyOn << ", steady off " << steadyOff;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HaldenSwitch, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The disabled path after a reset or after disabled blocks still plays the lines out
// unchanged: a switch off and back on between two blocks of the disabled path, with no
// levelled block between them, keeps the delayed input bit for bit.
TEST(HaldenSwitch, DisabledPathKeepsItsOwnLineContentBitForBit) {
    Halden h;
    ASSERT_EQ(BIX_Halden_SetInputGain(h.obj, 32767), 0);
    ASSERT_EQ(BIX_Halden_SetEnable(h.obj, 0), 0);
    std::vector<float> in(3 * kBlock);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0.001f * static_cast<float>(i % 97) - 0.04f;
    AlignedFloats l(kBlock), r(kBlock);
    std::vector<float> out;
    for (int b = 0; b < 3; ++b) {
        if (b == 1) {
            ASSERT_EQ(BIX_Halden_SetEnable(h.obj, 1), 0);
            ASSERT_EQ(BIX_Halden_SetEnable(h.obj, 0), 0);
        }
        for (int i = 0; i < kBlock; ++i) l[i] = r[i] = in[b * kBlock + i];
        ASSERT_EQ(h.run(l.data(), r.data(), kBlock), 0);
        out.insert(out.end(), l.data(), l.data() + kBlock);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float want = i < 40 ? 0.0f : in[i - 40];
        ASSERT_EQ(out[i], want) << "sample " << i;
    }
}

}  // namespace
