// Block analysis of the levelling effect: peak thresholds and counts, the normalizer's
// peak history and target, the level target and its exponent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "halden_fixture.h"

namespace {

using halden_test::Halden;

TEST(HaldenPeaks, StrictLocalMaximaAboveTheThreshold) {
    const struct {
        const char* what;
        std::vector<float> x;
        float threshold;
        std::int32_t count;
    } cases[] = {
        {"constant block", std::vector<float>(64, 0.7f), 0.1f, 0},
        {"equal neighbours are no maximum", {0.5f, 0.9f, 0.9f, 0.5f}, 0.1f, 0},
        {"a maximum equal to the threshold does not count", {0.1f, 0.5f, 0.1f}, 0.5f, 0},
        {"absolute values: a negative peak counts", {0.1f, -0.6f, 0.1f, 0.7f, 0.2f}, 0.5f, 2},
        {"the end samples are never maxima", {0.9f, 0.1f, 0.9f}, 0.0f, 0},
        {"two samples", {0.1f, 0.9f}, 0.0f, 0},
        {"empty", {}, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BIX_HaldenCalPeak(c.x.data(), int(c.x.size()), c.threshold), c.count);
    }
}

// A block with 8 strict maxima of height 0.05: above the loud band's threshold 0.01,
// below the starting threshold 0.25118864.
std::vector<float> small_peaks() {
    std::vector<float> x(64, 0.0f);
    for (int i = 4; i < 64; i += 8) x[i] = 0.05f;
    return x;
}

TEST(HaldenPeaks, AdaptiveThresholdAfterTwentyFiveBlocksInABand) {
    Halden h;
    _BIXHaldenChannel& ch = h.st()->ch[0];
    const std::vector<float> x = small_peaks();
    ch.level = 0.2f;  // loud band
    for (int b = 1; b <= 24; ++b) {
        BIX_HaldenCalPeakOverThresh(&ch, x.data(), int(x.size()), 0, 0.25118864f);
        ASSERT_EQ(ch.loudBlocks, b);
        ASSERT_EQ(ch.adaptiveThreshold, 0.25118864f);
        ASSERT_EQ(ch.peakCount, 0);
    }
    BIX_HaldenCalPeakOverThresh(&ch, x.data(), int(x.size()), 0, 0.25118864f);
    EXPECT_EQ(ch.loudBlocks, 25);
    EXPECT_EQ(ch.adaptiveThreshold, 0.01f);
    EXPECT_EQ(ch.peakCount, 8);
    BIX_HaldenCalPeakOverThresh(&ch, x.data(), int(x.size()), 0, 0.25118864f);
    EXPECT_EQ(ch.loudBlocks, 25);

    ch.level = 0.05f;  // one block in the middle band
    BIX_HaldenCalPeakOverThresh(&ch, x.data(), int(x.size()), 0, 0.25118864f);
    EXPECT_EQ(ch.loudBlocks, 0);
    EXPECT_EQ(ch.midBlocks, 1);
    EXPECT_EQ(ch.adaptiveThreshold, 0.01f);

    ch.level = 0.001f;  // quiet band, 25 blocks
    for (int b = 0; b < 25; ++b) BIX_HaldenCalPeakOverThresh(&ch, x.data(), int(x.size()), 0, 0.25118864f);
    EXPECT_EQ(ch.midBlocks, 0);
    EXPECT_EQ(ch.quietBlocks, 25);
    EXPECT_EQ(ch.adaptiveThreshold, 0.1f);
    EXPECT_EQ(ch.peakCount, 0);
}

TEST(HaldenPeaks, ChannelStatisticsInBothModes) {
    Halden h;
    std::vector<float> x(256, 0.5f);
    x[10] = -0.75f;
    for (std::uint32_t mode : {1u, 0u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(BIX_Halden_SetVolMode(h.obj, mode), 0);
        _BIXHaldenChannel& ch = h.st()->ch[mode];
        for (int b = 0; b < 30; ++b) BIX_HaldenChannelStats(h.obj, &ch, x.data(), 256);
        EXPECT_EQ(ch.blockPeak, 0.75f);
        EXPECT_EQ(ch.quietCount, 0);
        EXPECT_EQ(ch.peakCount, 1);  // the -0.75 stands out, above either threshold
        if (mode == 1) {
            // The fixed threshold leaves the level and the band machine alone.
            EXPECT_EQ(ch.level, 0.0f);
            EXPECT_EQ(ch.loudBlocks + ch.midBlocks + ch.quietBlocks, 0);
            EXPECT_EQ(ch.adaptiveThreshold, 0.25118864f);
        } else {
            const double rms = std::sqrt((255 * 0.25 + 0.5625) / 256.0);
            EXPECT_NEAR(ch.level, rms * (1.0 - std::pow(0.9, 30)), 1e-6);
            EXPECT_EQ(ch.loudBlocks, 25);
            EXPECT_EQ(ch.adaptiveThreshold, 0.01f);
        }
    }
    // Quiet blocks are counted.
    std::vector<float> q(256, 6e-5f);
    _BIXHaldenChannel& ch = h.st()->ch[1];
    for (int b = 0; b < 3; ++b) BIX_HaldenChannelStats(h.obj, &ch, q.data(), 256);
    EXPECT_EQ(ch.quietCount, 3);
}

TEST(HaldenHistory, DecayFactorsAndStoredProducts) {
    const double b = 1.0000200271606445;
    for (int k = 0; k < kHaldenHistoryLen; ++k)
        ASSERT_EQ(BIX_HaldenHistoryDecay[k], float(std::pow(b, -double(k)))) << k;

    // One entry of 1.0 followed by zeros: j blocks later it carries b^-(j(j+1)/2).
    std::vector<float> hist(kHaldenHistoryLen, 0.0f);
    EXPECT_EQ(BIX_HaldenLongAvrSM(hist.data(), 1.0f), 1.0f);
    for (int j = 1; j < kHaldenHistoryLen; ++j) {
        const float m = BIX_HaldenLongAvrSM(hist.data(), 0.0f);
        const double want = std::pow(b, -double(j) * (j + 1) / 2.0);
        ASSERT_NEAR(hist[kHaldenHistoryLen - 1 - j], want, want * 2e-5) << j;
        ASSERT_EQ(m, hist[kHaldenHistoryLen - 1 - j]);
    }
    EXPECT_NEAR(hist[0], 0.407, 0.001);
    // The oldest is dropped next.
    EXPECT_EQ(BIX_HaldenLongAvrSM(hist.data(), 0.0f), 0.0f);
}

// Prepares the block's first-stage results and runs the normalizer target update.
void norm_step(Halden& h, float peak, std::int32_t peakCount) {
    for (auto& ch : h.st()->ch) {
        ch.blockPeak = peak;
        ch.peakCount = peakCount;
    }
    BIX_HaldenNormTargetUpdate(h.obj);
}

TEST(HaldenNormalizer, ManyPeaksLowerTheTargetTowardsOne) {
    Halden h;
    h.st()->normTarget = 2.0f;
    float prev = 2.0f;
    for (int b = 0; b < 1000; ++b) {
        norm_step(h, 0.05f, 30);  // 40 x 30 counted peaks > 1000 once the ring is full
        const float want = b < 34 ? h.st()->normTarget : std::max(prev * 0.999f, 1.0f);
        ASSERT_EQ(h.st()->normTarget, want) << b;
        prev = h.st()->normTarget;
    }
    EXPECT_EQ(h.st()->normTarget, 1.0f);
}

TEST(HaldenNormalizer, RisingTargetStopsAtTheIntensityCeiling) {
    const struct {
        std::int32_t q31;
        double ceiling;
    } cases[] = {{0, 4.1}, {0x20000000, 6.89}, {0x7fffffff, 15.26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ceiling);
        Halden h;
        ASSERT_EQ(BIX_Halden_SetLevelIntensity(h.obj, c.q31), 0);
        ASSERT_EQ(BIX_Halden_SetLKFS(h.obj, 33), 0);  // a low start for the peak history
        float highest = 0.0f;
        for (int b = 0; b < 400; ++b) {
            norm_step(h, 0.01f, 0);
            if (b > 0) highest = std::max(highest, h.st()->normTarget);
        }
        EXPECT_NEAR(h.st()->normTarget, c.ceiling, 1e-5);
        EXPECT_LE(highest, float(c.ceiling) * 1.000001f);
    }
}

TEST(HaldenNormalizer, TargetHeldBelowTheInversePeakHistory) {
    Halden h;
    ASSERT_EQ(BIX_Halden_SetLevelIntensity(h.obj, 0x7fffffff), 0);
    for (int b = 0; b < 600; ++b) norm_step(h, 0.2f, 0);
    // The smoothed peak settles at 0.2 and the history forgets the start: cap 1 / 0.2.
    EXPECT_LE(h.st()->normTarget, 5.0f);
    EXPECT_GT(h.st()->normTarget, 4.9f);
}

TEST(HaldenLevelTarget, FirstBlockAfterResetAndTheExponent) {
    Halden h;
    for (auto& ch : h.st()->ch) ch.blockPeak = 0.3f;
    BIX_HaldenLevelTargetUpdate(h.obj);
    EXPECT_EQ(h.st()->levelTarget, 1.0f);  // nothing measured yet, and 1.4144272 x lkfs <= 1
    EXPECT_EQ(h.st()->levelPeakIndex, 1);

    // Peaks near full scale leave no headroom: the exponent jumps to 0.999.
    for (int i = 0; i < 50; ++i) h.st()->levelPeakRing[i] = 1.0f;
    h.st()->exponent = 0.5f;
    for (auto& ch : h.st()->ch) ch.blockPeak = 1.0f;
    BIX_HaldenLevelTargetUpdate(h.obj);
    EXPECT_EQ(h.st()->exponent, 0.999f);

    // Low peaks: the exponent rises by at most 0.1 % per block, and never above 1.
    for (int i = 0; i < 50; ++i) h.st()->levelPeakRing[i] = 0.0f;
    h.st()->exponent = 0.5f;
    for (auto& ch : h.st()->ch) ch.blockPeak = 0.0f;
    BIX_HaldenLevelTargetUpdate(h.obj);
    EXPECT_EQ(h.st()->exponent, 0.5005f);
    for (int b = 0; b < 2000; ++b) {
        BIX_HaldenLevelTargetUpdate(h.obj);
        ASSERT_LE(h.st()->exponent, 1.0f);
        ASSERT_GE(h.st()->exponent, 0.4f);
    }

    // A measured loudness sets the target 0.707 / L raised to the exponent; with a target
    // above 0.707 the factor 1.4144272 x lkfs joins it; the target stops at 8.
    BIX_Halden_SetSmoothEnable(h.obj, 0);
    h.st()->loudness = 0.5f;
    h.st()->exponent = 1.0f;
    BIX_HaldenLevelTargetUpdate(h.obj);
    EXPECT_NEAR(h.st()->levelTarget, 1.414, 1e-5);
    h.obj->processed = 1;  // keep the rings: no refill with the new target
    ASSERT_EQ(BIX_Halden_SetLKFS(h.obj, 32767), 0);
    h.st()->exponent = 1.0f;
    BIX_HaldenLevelTargetUpdate(h.obj);
    EXPECT_NEAR(h.st()->levelTarget, 1.414 * 1.4144272, 1e-5);
    h.st()->loudness = 0.01f;
    h.st()->exponent = 1.0f;
    BIX_HaldenLevelTargetUpdate(h.obj);
    EXPECT_EQ(h.st()->levelTarget, 8.0f);
}

}  // namespace
