// The per-sample limiter against its gain rule and the release figures per rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/common/bix_limiter.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace {

using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

// obj points into mem, so the two share one lifetime and nothing is released separately. Create
// has to run before init, and the 48 kHz init means a test that calls no other init works with the
// 48 kHz releaseStep.
struct Limiter {
    GuardedBlock mem{BIX_Limiter_GetObjSize(), 4};
    _BIXLimiterObj* obj = nullptr;
    Limiter() {
        EXPECT_EQ(BIX_Limiter_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        EXPECT_EQ(BIX_Limiter_InitObj48k(obj), 0);
    }
};

TEST(Limiter, CreateInitAndRates) {
    Limiter l;
    EXPECT_TRUE(l.mem.GuardsIntact());
    EXPECT_EQ(BIX_Limiter_GetEnable(l.obj), 1u);
    EXPECT_EQ(BIX_Limiter_GetMinimalGain(l.obj), 0.25f);
    EXPECT_EQ(l.obj->currentGain, 1.0f);
#if UINTPTR_MAX == 0xffffffffu
    EXPECT_GE(BIX_Limiter_GetObjSize(), 24u);
#endif
    // Each step is about ln(10) / 20 divided by the rate.
    struct Rate {
        std::int32_t (*init)(_BIXLimiterObj*);
        double hz;
    };
    const Rate rates[] = {{BIX_Limiter_InitObj8k, 8000},   {BIX_Limiter_InitObj11k, 11025},
                          {BIX_Limiter_InitObj16k, 16000}, {BIX_Limiter_InitObj22k, 22050},
                          {BIX_Limiter_InitObj24k, 24000}, {BIX_Limiter_InitObj32k, 32000},
                          {BIX_Limiter_InitObj44k, 44100}, {BIX_Limiter_InitObj48k, 48000},
                          {BIX_Limiter_InitObj88k, 88200}, {BIX_Limiter_InitObj96k, 96000}};
    // The gain is moved to 0.3 before each init, so reading 1.0 afterwards shows that the init
    // resets it. At 48000 Hz the step is about 0.11513 / 48000 = 2.4e-6; the tolerance applies to
    // step times rate, not to the step.
    for (const Rate& r : rates) {
        l.obj->currentGain = 0.3f;
        EXPECT_EQ(r.init(l.obj), 0);
        EXPECT_EQ(l.obj->currentGain, 1.0f);
        EXPECT_NEAR(l.obj->releaseStep * r.hz, std::log(10.0) / 20.0, 1e-6) << r.hz;
    }
    // A non-null start value gives the null check its meaning: a failed creation has to overwrite
    // the pointer as well as return -997.
    _BIXLimiterObj* none = reinterpret_cast<_BIXLimiterObj*>(0x10);
    auto null_alloc = [](std::uint32_t, std::uint32_t, void*) -> void* { return nullptr; };
    EXPECT_EQ(BIX_Limiter_CreateObj(&none, nullptr, null_alloc, nullptr), -997);
    EXPECT_EQ(none, nullptr);
}

TEST(Limiter, ConstantHalfSettlesOnThreshold) {
    Limiter l;
    std::vector<float> x(4000, 0.5f);
    ASSERT_EQ(BIX_Limiter_ProcessMono(l.obj, x.data(), 4000), 0);
    // The gain is applied before it is updated, so the first sample passes at 1.0 and the
    // reduction it causes shows from the second.
    EXPECT_EQ(x[0], 0.5f);
    EXPECT_EQ(x[1], 0.5f * (1.05f - 0.2f * 0.5f));  // about 0.475
    // A float recurrence of the rule: output y = 0.5 g, g *= 1.05 - 0.2 y while y > 0.25.
    float g = 1.0f;
    // y = 0.5 gives the factor 0.95 and g = 0.95; then y = 0.475 gives 0.955 and g of about 0.907.
    // At y = 0.25 the factor is 1.05 - 0.05 = 1, which is why the output settles there. The
    // comparison is exact, so the order of the float operations matters.
    for (int i = 0; i < 4000; ++i) {
        const float y = 0.5f * g;
        ASSERT_EQ(x[i], y) << i;
        if (y > 0.25f) {
            g = std::max((1.05f - 0.2f * y) * g, 0.25f);
        } else if (g < 1.0f) {
            g = std::min(g * (1.0f + l.obj->releaseStep), 1.0f);
        }
    }
    EXPECT_NEAR(x[3999], 0.25f, 1e-4f);
}

TEST(Limiter, MinimalGainHoldsAndSetterRange) {
    Limiter l;
    struct Case {
        float g;
        std::int32_t result;
    };
    const Case cases[] = {{0.2f, -1000}, {1.5f, -1000}, {std::nanf(""), -1000}, {0.25f, 0},
                          {1.0f, 0},     {0.5f, 0}};
    // Both ends of the range 0.25 to 1.0 are accepted. The 0.5 entry has to stay last, because the
    // getter check and the run below depend on it.
    for (const Case& c : cases) EXPECT_EQ(BIX_Limiter_SetMinimalGain(l.obj, c.g), c.result) << c.g;
    EXPECT_EQ(BIX_Limiter_GetMinimalGain(l.obj), 0.5f);
    // At gain 0.5 the output 0.5 is still above 0.25, so the rule keeps pulling down (factor 0.95)
    // and only the minimal gain stops it, at exactly 0.5.
    std::vector<float> x(2000, 1.0f);
    BIX_Limiter_ProcessMono(l.obj, x.data(), 2000);
    EXPECT_EQ(l.obj->currentGain, 0.5f);
    EXPECT_EQ(x[1999], 0.5f);
}

TEST(Limiter, SilenceRecoversToExactlyOneAtOneDbPerSecond) {
    Limiter l;
    l.obj->currentGain = 0.5f;  // 6 dB down
    std::vector<float> silence(48000 * 7, 0.0f);
    int reached = -1;
    // Blocks of 480 samples last 10 ms, so reached is known to 0.01 s. At 48 kHz one second of
    // steps multiplies the gain by about 10^(1/20), so a rise from 0.5 takes 20 log10(2) = 6.02 s.
    for (int s = 0; s < 7 * 100; ++s) {
        BIX_Limiter_ProcessMono(l.obj, silence.data() + s * 480, 480);
        if (reached < 0 && l.obj->currentGain == 1.0f) reached = (s + 1) * 480;
        ASSERT_LE(l.obj->currentGain, 1.0f);
    }
    EXPECT_EQ(l.obj->currentGain, 1.0f);
    EXPECT_NEAR(reached / 48000.0, 6.02, 0.12);
}

TEST(Limiter, StereoSharesGainFromLouderChannelAndDisabledIsBitIdentical) {
    Limiter l;
    GuardedBuffer<float> left(5, 4), right(5, 8);
    const float lv[5] = {0.1f, 0.2f, -0.1f, 0.0f, 0.1f};
    const float rv[5] = {-0.5f, 0.1f, 0.6f, 0.1f, 0.1f};
    for (int i = 0; i < 5; ++i) {
        left[i] = lv[i];
        right[i] = rv[i];
    }
    BIXStereoCh io{left.data(), right.data()};
    ASSERT_EQ(BIX_Limiter_ProcessStereo(l.obj, &io, 5), 0);
    float g = 1.0f;
    // Sample 0 peaks at 0.5 on the right and lowers the gain of both channels to 0.95. Sample 2
    // reaches 0.6 x 0.95 = 0.57 and lowers it to about 0.889; the quiet samples recover only by
    // releaseStep, so g ends below 1.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(left[i], lv[i] * g);
        EXPECT_EQ(right[i], rv[i] * g);
        const float p = std::max(std::fabs(lv[i] * g), std::fabs(rv[i] * g));
        g = BIX_LimiterUpdateLevelGain(g, p, l.obj->releaseStep, 0.25f);
    }
    EXPECT_EQ(l.obj->currentGain, g);
    EXPECT_LT(g, 1.0f);
    EXPECT_TRUE(left.GuardsIntact());
    EXPECT_TRUE(right.GuardsIntact());

    // While disabled, samples far over the threshold pass unscaled, and the gain is frozen at g:
    // it neither recovers nor resets.
    BIX_Limiter_SetEnable(l.obj, 0);
    EXPECT_EQ(BIX_Limiter_GetEnable(l.obj), 0u);
    float loud[3] = {0.9f, -0.9f, 3.0f};
    BIX_Limiter_ProcessMono(l.obj, loud, 3);
    BIX_Limiter_ProcessStereo(l.obj, &io, 5);
    EXPECT_EQ(loud[0], 0.9f);
    EXPECT_EQ(loud[2], 3.0f);
    EXPECT_EQ(l.obj->currentGain, g);
    BIX_Limiter_SetControlDefaults(l.obj);
    EXPECT_EQ(BIX_Limiter_GetEnable(l.obj), 1u);
}

TEST(Limiter, UpdateRuleBranches) {
    struct Case {
        float gain, level, want;
    };
    const float step = 1e-3f;
    const Case cases[] = {
        {1.0f, 0.5f, 1.05f - 0.2f * 0.5f},   // over the threshold: about 0.95
        {1.0f, 0.25f, 1.0f},                 // at the threshold: no change at unity
        {0.5f, 0.1f, 0.5f * (1.0f + step)},  // recovering
        {0.9999f, 0.0f, 1.0f},               // recovery stops at exactly 1.0
        {1.0f, 8.0f, 0.25f},                 // negative factor caught by the floor
    };
    // The threshold comparison is strict, so level 0.25 falls to the recovery side and stays
    // capped at 1. In the last two cases 0.9999 x 1.001 is about 1.0009 and is cut to 1.0, and
    // 1.05 - 0.2 x 8 = -0.55 is raised to 0.25.
    for (const Case& c : cases)
        EXPECT_EQ(BIX_LimiterUpdateLevelGain(c.gain, c.level, step, 0.25f), c.want) << c.level;
}

}  // namespace
