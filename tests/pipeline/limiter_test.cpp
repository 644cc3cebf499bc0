// Output look-ahead limiter: exact delay below the knee, the ceiling for any level, the
// closed-form steady state of the soft knee for DC inputs, and independence from how a
// frame is split into calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "pipeline/limiter.h"
#include "support/reference.h"

namespace {

using Signal = std::vector<std::vector<float>>;  // [channel][sample]

std::unique_ptr<VEK_LimiterState> make_limiter(float mv, int set = 48) {
    auto s = std::make_unique<VEK_LimiterState>();
    s->masterVolume = mv;
    InitializeVEKLimiter(s.get());
    if (set == 96) { EXPECT_EQ(VEK_Limiter_InitConstants96k(s.get()), 0); }
    if (set == 192) { EXPECT_EQ(VEK_Limiter_InitConstants192k(s.get()), 0); }
    return s;
}

// Runs the limiter over the whole signal in calls of the given lengths (cycled).
Signal run(VEK_LimiterState* s, const Signal& in, const std::vector<std::int32_t>& calls) {
    Signal out = in;
    const std::size_t n = in[0].size();
    std::size_t pos = 0;
    for (std::size_t k = 0; pos < n; ++k) {
        const std::int32_t len = calls[k % calls.size()];
        float* ch[8];
        for (std::size_t c = 0; c < out.size(); ++c) ch[c] = out[c].data() + pos;
        VEKLimiter(ch, static_cast<std::int32_t>(out.size()), len, s);
        pos += static_cast<std::size_t>(len);
    }
    return out;
}

Signal noise(int nch, std::size_t n, float amp, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-amp, amp);
    Signal x(nch, std::vector<float>(n));
    for (auto& ch : x)
        for (auto& v : ch) v = u(rng);
    return x;
}

// Below the knee the output is the input delayed by the block length, bit for bit; with
// MV = 0.5 a peak of 1.6 is still below the knee of 1.7.
TEST(Limiter, BelowTheKneeOutputIsTheDelayedInput) {
    struct Case {
        float mv;
        float amp;
        int set;
        std::int32_t delay;
    };
    for (const Case& c : {Case{1.0f, 0.84f, 48, 32}, Case{0.5f, 1.6f, 48, 32}, Case{1.0f, 0.8f, 96, 64},
                          Case{1.0f, 0.8f, 192, 128}}) {
        auto s = make_limiter(c.mv, c.set);
        const Signal in = noise(3, 512 * 6, c.amp, 11);
        const Signal out = run(s.get(), in, {512});
        for (int ch = 0; ch < 3; ++ch)
            for (std::size_t i = 0; i < in[ch].size(); ++i) {
                const float want = i < static_cast<std::size_t>(c.delay) ? 0.0f : in[ch][i - c.delay];
                ASSERT_EQ(vek_test::float_bits(out[ch][i]), vek_test::float_bits(want))
                    << "MV " << c.mv << " set " << c.set << " channel " << ch << " sample " << i;
            }
    }
}

// The output never exceeds 1/MV, for levels up to +60 dB over full scale, and hot signals
// are limited by the gain (the output keeps the waveform's shape), not only clipped.
TEST(Limiter, OutputStaysWithinTheCeilingAndHotSignalsAreLimited) {
    for (float mv : {1.0f, 0.5f, 0.01f}) {
        for (float amp : {1.0f, 10.0f, 100.0f, 1000.0f}) {
            auto s = make_limiter(mv);
            const std::size_t n = 512 * 56;
            Signal in(2, std::vector<float>(n));
            for (std::size_t i = 0; i < n; ++i) {
                // A 1.2 kHz tone at the level under test, with clicks at four times it in the
                // first frames.
                const float tone = amp * static_cast<float>(std::sin(2.0 * M_PI * 1200.0 * i / 48000.0));
                in[0][i] = tone;
                in[1][i] = (i % 301 == 0 && i < 2048) ? -4.0f * amp : 0.5f * tone;
            }
            const Signal out = run(s.get(), in, {512});
            const float ceiling = 1.0f / mv;
            for (int c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_LE(std::fabs(out[c][i]), ceiling) << "MV " << mv << " level " << amp << " at " << i;
            // Long after the clicks the gain has settled near ceiling/level: channel 0 then
            // follows the delayed tone scaled by that gain, within a few percent of the
            // ceiling, where a clipped square wave would be off by most of it.
            if (amp * mv >= 10.0f) {
                for (std::size_t i = 512 * 52; i < 512 * 56; ++i) {
                    const float want = in[0][i - 32] * (ceiling / amp);
                    ASSERT_NEAR(out[0][i], want, 0.06f * ceiling) << "MV " << mv << " level " << amp << " at " << i;
                }
            }
        }
    }
}

// One 512-sample call equals the same frames split into smaller calls, bit for bit.
TEST(Limiter, SplittingAFrameIntoCallsChangesNothing) {
    Signal in = noise(3, 512 * 8, 3.0f, 5);
    for (std::size_t i = 0; i < in[0].size(); ++i) in[1][i] *= (i / 700 % 2) ? 0.1f : 1.5f;
    auto whole = make_limiter(0.5f);
    const Signal ref = run(whole.get(), in, {512});
    for (const std::vector<std::int32_t>& calls :
         {std::vector<std::int32_t>{256}, {32}, {64, 128, 32, 288}, {480, 32}}) {
        auto s = make_limiter(0.5f);
        const Signal out = run(s.get(), in, calls);
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(std::memcmp(out[c].data(), ref[c].data(), ref[c].size() * sizeof(float)), 0)
                << "split starting " << calls[0] << " channel " << c;
    }
}

// A DC input A settles where the soft knee maps its level: with kL = 0.85/MV and
// kH = 0.95/MV, t = (kL + A)/2, folded to (t + kH)/2 above kH, at most 1/MV.
TEST(Limiter, SteadyStateLevelsForDcInputs) {
    struct Case {
        float mv, level;
        double expected;
    };
    for (const Case& c : {Case{1.0f, 0.9f, 0.875}, Case{1.0f, 1.2f, 0.9875}, Case{1.0f, 3.0f, 1.0},
                          Case{1.0f, -1.2f, -0.9875}, Case{0.5f, 1.6f, 1.6}, Case{0.5f, 2.4f, 1.975},
                          Case{1.0f, 500.0f, 1.0}}) {
        auto s = make_limiter(c.mv);
        Signal in(2, std::vector<float>(512 * 60, c.level));
        const Signal out = run(s.get(), in, {512});
        EXPECT_NEAR(out[0].back(), c.expected, 2e-5) << "MV " << c.mv << " level " << c.level;
        EXPECT_EQ(out[0].back(), out[1].back());
    }
}

TEST(Limiter, ConstantSetsAreOnePoleSmoothingConstants) {
    struct Case {
        const VEK_LimiterConstants* k;
        double rate;
        std::int32_t (*load)(VEK_LimiterState*);
    };
    for (const Case& c : {Case{&kVekLimiterConstants48k, 48000, VEK_Limiter_InitConstants48k},
                          Case{&kVekLimiterConstants96k, 96000, VEK_Limiter_InitConstants96k},
                          Case{&kVekLimiterConstants192k, 192000, VEK_Limiter_InitConstants192k}}) {
        EXPECT_EQ(c.k->blockLength, static_cast<std::int32_t>(c.rate / 1500));
        EXPECT_EQ(c.k->averageLength, c.k->blockLength);
        const double taus[3] = {0.1e-3, 50e-3, 100e-3};
        const float coefs[3] = {c.k->attackCoef, c.k->midCoef, c.k->releaseCoef};
        for (int j = 0; j < 3; ++j) {
            const double onePole = 1.0 - std::exp(-1.0 / (taus[j] * c.rate));
            EXPECT_NEAR(coefs[j] / onePole, 1.0, 1e-3) << c.rate << " coefficient " << j;
        }
        VEK_LimiterState s{};
        s.kneeLow = 0.25f;
        EXPECT_EQ(c.load(&s), 0);
        EXPECT_EQ(s.blockLength, c.k->blockLength);
        EXPECT_EQ(s.releaseCoef, c.k->releaseCoef);
        EXPECT_EQ(s.kneeLow, 0.25f);  // nothing but the constants
        EXPECT_EQ(c.load(nullptr), VEK_ERR_NO_MEMORY);
    }
}

TEST(Limiter, InitializeAndThresholds) {
    auto s = make_limiter(0.0f, 96);
    EXPECT_EQ(s->masterVolume, 1.0f);
    EXPECT_EQ(s->invMasterVolume, 1.0f);
    EXPECT_EQ(s->kneeLow, 0.85f);
    EXPECT_EQ(s->kneeHigh, 0.95f);
    InitializeVEKLimiter(s.get());
    EXPECT_EQ(s->blockLength, 32);  // every initialisation loads the 48k set
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s->delayStart[c]) % 16, 0u);
        EXPECT_GE(s->delayStart[c], s->delay[c]);
        EXPECT_LE(s->delayStart[c], s->delay[c] + 3);
    }
    s->masterVolume = 0.5f;
    InitializeVEKLimiter(s.get());
    EXPECT_EQ(s->invMasterVolume, 2.0f);
    EXPECT_EQ(s->kneeLow, 0.85f * 2.0f);
    // The thresholds are recomputed only when the master volume changes.
    Signal x = noise(1, 512, 0.1f, 3);
    run(s.get(), x, {512});
    EXPECT_EQ(s->cachedMasterVolume, 0.5f);
    s->kneeLow = 123.0f;
    s->masterVolume = 0.5f;
    run(s.get(), x, {512});
    EXPECT_EQ(s->kneeLow, 123.0f);
    s->masterVolume = 0.25f;
    run(s.get(), x, {512});
    EXPECT_EQ(s->invMasterVolume, 4.0f);
    EXPECT_EQ(s->kneeLow, 0.85f / 0.25f);
    EXPECT_EQ(s->kneeHigh, 0.95f / 0.25f);
}

// Calls outside the contract (channel count, length) leave planes and state untouched.
TEST(Limiter, CallsOutsideTheContractDoNothing) {
    auto s = make_limiter(1.0f);
    Signal x = noise(1, 1024, 2.0f, 9);
    const Signal orig = x;
    float* ch[9] = {x[0].data(), x[0].data(), x[0].data(), x[0].data(), x[0].data(),
                    x[0].data(), x[0].data(), x[0].data(), x[0].data()};
    VEKLimiter(ch, 9, 512, s.get());
    VEKLimiter(ch, 0, 512, s.get());
    VEKLimiter(ch, 1, 100, s.get());
    VEKLimiter(ch, 1, 1024, s.get());
    VEKLimiter(ch, 1, -32, s.get());
    EXPECT_EQ(x, orig);
    EXPECT_EQ(s->envelopeSum, 0.0f);
}

TEST(Limiter, SaturateOutput) {
    const float in[4] = {1.5f, -3.0f, 0.3f, -1.0f};
    float out[4] = {};
    SaturateOutput(in, out, 4, 1.0f);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 0.3f);
    EXPECT_EQ(out[3], -1.0f);
}

}  // namespace
