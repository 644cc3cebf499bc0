// The postmix chain: the bypass path's gains and layouts, the headphone path at its
// defaults, the limiter and the hard clip, the lengths each path takes, and the caller's
// plane entries on every way out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/surround/bix_plena.h"
#include "pipeline/postmix_fixture.h"
#include "pipeline/vek-tovra-postmix-api.h"

namespace {

using vek_test::Planes;
using vek_test::PostmixCore;

// A different signal on every channel and frame.
void fill_inputs(Planes& pl, int channels, int frame, float amplitude = 0.05f) {
    for (int c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < pl.n; ++i)
            pl.in[c][i] = amplitude * std::sin(0.013f * static_cast<float>((i + 1) * (c + 1)) +
                                               0.7f * static_cast<float>(frame));
}

// The re-layout ahead of the virtualizer and of the loudspeaker downmix, in double: a
// centre surround split into the surround pair (0.707 each) below six channels, into the
// rear pair (0.707 each) with the surround pair moved to the sides from six on; three to
// five channels read as 5.1. v holds the channels by mask bit (C, L, R, Ls, Rs, LFE, Cs,
// rear pair, side pair); returns the layout they are then read as.
std::uint32_t upmixed(double v[11], std::uint32_t mask) {
    const int nch = __builtin_popcount(mask);
    if (mask & 0x40) {
        if (nch < 6) {
            v[3] = v[4] = 0.707 * v[6];
            return 0x3f;
        }
        v[9] = v[3];
        v[10] = v[4];
        v[7] = v[8] = 0.707 * v[6];
        return (mask & 0x20) ? 0x7a7 : 0x787;
    }
    return nch >= 3 && nch <= 5 ? 0x3f : mask;
}

void set_bypass(VEK_TovraPostmix* p, std::uint32_t mode) {
    ASSERT_EQ(VEK_TovraPostmix_SetBypassMode48kHz(p, mode), 0);
    ASSERT_EQ(p->effectiveBypassMode, mode);
}

// Bypass with no limiter, no bypass gain and no headroom is the identity, at any length.
TEST(PostmixChain, Bypass17IsTheIdentityForAnyLength) {
    for (std::int32_t n : {1, 3, 100, 511, 512, 777, 4096}) {
        SCOPED_TRACE(n);
        PostmixCore c;
        set_bypass(c.p, 0x17);
        Planes pl(static_cast<std::size_t>(n));
        fill_inputs(pl, 2, 0);
        const std::vector<float> left(pl.in[0], pl.in[0] + n), right(pl.in[1], pl.in[1] + n);
        ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, n, c.ws()), 0);
        EXPECT_EQ(std::memcmp(pl.out[0], left.data(), 4 * left.size()), 0);
        EXPECT_EQ(std::memcmp(pl.out[1], right.data(), 4 * right.size()), 0);
    }
}

TEST(PostmixChain, Bypass27KeepsSixChannelsEachTimesSixteen) {
    PostmixCore c;
    set_bypass(c.p, 0x27);
    Planes pl(512);
    fill_inputs(pl, 6, 0);
    std::vector<std::vector<float>> ref(6);
    for (int ch = 0; ch < 6; ++ch) ref[ch].assign(pl.in[ch], pl.in[ch] + 512);
    ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 6, 0x3f, 512, c.ws()), 0);
    for (int ch = 0; ch < 6; ++ch)
        for (std::size_t i = 0; i < 512; ++i) ASSERT_EQ(pl.out[ch][i], ref[ch][i] * 16.0f) << ch << " " << i;
}

// The gains of the bypass path, flag by flag: the bypass gain unless 0x04, x16 unless
// 0x10, the limiter (a delay of one limiter block below its knee) unless 0x02.
TEST(PostmixChain, BypassGainsFlagByFlag) {
    struct Case {
        std::uint32_t mode;
        bool bypassGain, headroom, limiter;
    };
    const Case cases[] = {
        {0x03, true, true, false},  {0x07, false, true, false}, {0x13, true, false, false},
        {0x01, true, true, true},   {0x15, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetBypassGain(c.p, -600), 0);
        const float g = c.p->linearBypassGain;
        EXPECT_NEAR(g, vek_test::millidb(-600), 1e-7);
        set_bypass(c.p, k.mode);
        Planes pl(512);
        fill_inputs(pl, 2, 0, 0.02f);
        const std::vector<float> left(pl.in[0], pl.in[0] + 512);
        ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, c.ws()), 0);
        const std::size_t delay = k.limiter ? static_cast<std::size_t>(kVekLimiterConstants48k.blockLength) : 0;
        for (std::size_t i = 0; i < 512; ++i) {
            float want = 0.0f;
            if (i >= delay) {
                want = left[i - delay];
                if (k.bypassGain) want *= g;
                if (k.headroom) want *= 16.0f;
            }
            ASSERT_EQ(pl.out[0][i], want) << i;
        }
    }
}

// C, L, R and LFE in a bypass that mixes down: frame after frame the LFE is read from its
// own plane, because every call leaves the caller's plane entries in their order.
TEST(PostmixChain, LfeStaysInItsPlaneOverSeveralBypassFrames) {
    PostmixCore c;
    ASSERT_EQ(VEK_TovraPostmix_SetInputChannelMask(c.p, 0x27, 0), 0);
    set_bypass(c.p, 0x07);  // on, no limiter, no bypass gain
    Planes pl(512);
    float* const entries[8] = {pl.in[0], pl.in[1], pl.in[2], pl.in[3], pl.in[4], pl.in[5], pl.in[6], pl.in[7]};
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // C, L, R, LFE packed in mask-bit order; a stale value in the spare planes.
        fill_inputs(pl, 4, frame);
        for (int s = 4; s < 8; ++s)
            for (std::size_t i = 0; i < 512; ++i) pl.in[s][i] = 9.0f;
        std::vector<double> wantL(512), wantR(512);
        for (std::size_t i = 0; i < 512; ++i) {
            const double front = 0.707 * (double{pl.in[0][i]} + pl.in[3][i]);
            wantL[i] = 16.0 * (pl.in[1][i] + front);
            wantR[i] = 16.0 * (pl.in[2][i] + front);
        }
        ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 4, 0x27, 512, c.ws()), 0);
        for (int e = 0; e < 8; ++e) ASSERT_EQ(pl.in[e], entries[e]) << e;
        for (std::size_t i = 0; i < 512; ++i) {
            ASSERT_NEAR(pl.out[0][i], wantL[i], 2e-6) << i;
            ASSERT_NEAR(pl.out[1][i], wantR[i], 2e-6) << i;
        }
    }
}

// A single channel is a mono signal for both sides whatever its mask bit.
TEST(PostmixChain, SingleChannelFeedsBothSides) {
    for (std::uint32_t mask : {0x1u, 0x2u, 0x4u}) {
        SCOPED_TRACE(mask);
        PostmixCore c;
        set_bypass(c.p, 0x07);
        Planes pl(256);
        fill_inputs(pl, 1, 0);
        for (std::size_t i = 0; i < 256; ++i) pl.in[1][i] = 5.0f;  // stale
        const std::vector<float> mono(pl.in[0], pl.in[0] + 256);
        ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 1, mask, 256, c.ws()), 0);
        for (std::size_t i = 0; i < 256; ++i) {
            ASSERT_EQ(pl.out[0][i], mono[i] * 16.0f);
            ASSERT_EQ(pl.out[1][i], mono[i] * 16.0f);
        }
    }
}

// The headphone path at its defaults: x16, the virtualizer's stereo downmix (unity for a
// stereo pair), the EQ engine in bypass, unity gain, flat graphic and active EQs, then
// the DC cut and the limiter, a delay of one limiter block below its knee.
TEST(PostmixChain, HeadphonePathAtDefaults) {
    for (bool dcCut : {false, true}) {
        SCOPED_TRACE(dcCut);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetOutputDevice(c.p, 1), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetDcCutEnable(c.p, dcCut ? 1 : 0), 0);
        const std::size_t delay = static_cast<std::size_t>(kVekLimiterConstants48k.blockLength);
        const double a1 = sDcCutHpfCoef[0], b0 = sDcCutHpfCoef[1], b1 = sDcCutHpfCoef[2];
        double x1 = 0.0, y1 = 0.0;
        std::vector<double> want;  // the whole stream, before the limiter's delay
        std::vector<float> got;
        Planes pl(512);
        for (int frame = 0; frame < 3; ++frame) {
            fill_inputs(pl, 2, frame, 0.04f);
            for (std::size_t i = 0; i < 512; ++i) {
                const double x = 16.0 * pl.in[0][i];
                const double y = dcCut ? b0 * x + b1 * x1 - a1 * y1 : x;
                x1 = x;
                y1 = y;
                want.push_back(y);
            }
            ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, c.ws()), 0);
            got.insert(got.end(), pl.out[0], pl.out[0] + 512);
        }
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double w = i < delay ? 0.0 : want[i - delay];
            if (dcCut)
                ASSERT_NEAR(got[i], w, 2e-6) << i;
            else
                ASSERT_EQ(got[i], static_cast<float>(w)) << i;
        }
    }
}

// Layouts on headphones reach the virtualizer re-laid (three to five channels into the
// 5.1 slots, six or more with a centre surround into the 7.1 slots). At the defaults the
// virtualizer's fallback downmix follows (C 0.7071, L or R 1, a surround, rear or side
// channel 0.7071 on its side, the LFE dropped), x16, then a delay of one limiter block.
TEST(PostmixChain, HeadphoneLayoutsAreUpMixedThenMixedDown) {
    const std::uint32_t masks[] = {0x46, 0x47, 0x4f, 0x67, 0x37, 0x1f, 0x5f, 0x7f, 0x3f, 0x7a7};
    for (std::uint32_t mask : masks) {
        SCOPED_TRACE(mask);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetOutputDevice(c.p, 1), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetDcCutEnable(c.p, 0), 0);
        const int nch = __builtin_popcount(mask);
        const std::size_t delay = static_cast<std::size_t>(kVekLimiterConstants48k.blockLength);
        std::vector<double> want[2];
        std::vector<float> got[2];
        Planes pl(512);
        for (int frame = 0; frame < 2; ++frame) {
            fill_inputs(pl, nch, frame, 0.01f);
            for (std::size_t i = 0; i < 512; ++i) {
                // Slots by mask bit: C, L, R, Ls, Rs, LFE, Cs, rear pair, side pair.
                double v[11] = {};
                int e = 0;
                for (int b = 0; b < 11; ++b)
                    if (mask >> b & 1u) v[b] = pl.in[e++][i];
                const std::uint32_t laid = upmixed(v, mask);
                const double h = 0.70710677;
                const double left[11] = {h, 1, 0, h, 0, 0, h, h, 0, h, 0};
                const double right[11] = {h, 0, 1, 0, h, 0, h, 0, h, 0, h};
                double l = 0, r = 0;
                for (int b = 0; b < 11; ++b)
                    if (laid >> b & 1u) {
                        l += left[b] * v[b];
                        r += right[b] * v[b];
                    }
                want[0].push_back(16.0 * l);
                want[1].push_back(16.0 * r);
            }
            ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, nch, mask, 512, c.ws()), 0);
            for (int s = 0; s < 2; ++s) got[s].insert(got[s].end(), pl.out[s], pl.out[s] + 512);
        }
        for (int s = 0; s < 2; ++s)
            for (std::size_t i = 0; i < got[s].size(); ++i)
                ASSERT_NEAR(got[s][i], i < delay ? 0.0 : want[s][i - delay], 1e-6) << s << " " << i;
    }
}

// The gain reaches both sides, and each side runs its own active EQ: the left one here
// at input gain 1/2, the right one at 1/4 (identity filters, so each is a pure scale).
TEST(PostmixChain, GainAndEachSidesOwnActiveEq) {
    PostmixCore c;
    ASSERT_EQ(VEK_TovraPostmix_SetOutputDevice(c.p, 1), 0);
    ASSERT_EQ(VEK_TovraPostmix_SetLimiterEnable(c.p, 0), 0);
    ASSERT_EQ(VEK_TovraPostmix_SetDcCutEnable(c.p, 0), 0);
    ASSERT_EQ(VEK_TovraPostmix_SetGain(c.p, 6000), 0);
    ASSERT_EQ(BIX_AEQ_SetEnable(c.p->aeqLeft, 1), 0);
    ASSERT_EQ(BIX_AEQ_SetInputGain(c.p->aeqLeft, 16384), 0);
    ASSERT_EQ(BIX_AEQ_SetEnable(c.p->aeqRight, 1), 0);
    ASSERT_EQ(BIX_AEQ_SetInputGain(c.p->aeqRight, 8192), 0);
    Planes pl(512);
    fill_inputs(pl, 2, 0, 0.01f);
    const std::vector<float> left(pl.in[0], pl.in[0] + 512), right(pl.in[1], pl.in[1] + 512);
    ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, c.ws()), 0);
    const double g = vek_test::millidb(6000);
    for (std::size_t i = 0; i < 512; ++i) {
        ASSERT_NEAR(pl.out[0][i], 16.0 * g * (16384.0 / 32767.0) * left[i], 1e-6) << i;
        ASSERT_NEAR(pl.out[1][i], 16.0 * g * (8192.0 / 32767.0) * right[i], 1e-6) << i;
    }
}

// The loudspeaker path at its defaults: to stereo, the disabled suite's bypass gain
// (8192 in Q15), x16, the high-pass off, then the common tail: a delay of one limiter
// block below the knee. Layouts of one to eight channels against a double-precision
// downmix.
TEST(PostmixChain, LoudspeakerPathAtDefaults) {
    struct Case {
        std::int32_t nch;
        std::uint32_t mask;
    };
    // With a centre surround: 4 and 5 channels into the 5.1 slots, 6 (no LFE) and 7 into
    // the 7.1 slots.
    const Case cases[] = {{2, 0x6},  {1, 0x1},  {6, 0x3f}, {8, 0x7a7}, {5, 0x1f},
                          {4, 0x47}, {5, 0x67}, {6, 0x5f}, {7, 0x7f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetDcCutEnable(c.p, 0), 0);
        const double suiteGain = 8192.0 / 32767.0;
        const std::size_t delay = static_cast<std::size_t>(kVekLimiterConstants48k.blockLength);
        std::vector<double> wantL, wantR;
        std::vector<float> gotL, gotR;
        Planes pl(512);
        for (int frame = 0; frame < 2; ++frame) {
            fill_inputs(pl, k.nch, frame, 0.02f);
            // Slots: C, L, R, Ls, Rs, LFE, rear L, rear R, side L, side R by mask bit.
            double slot[11];
            for (std::size_t i = 0; i < 512; ++i) {
                int e = 0;
                for (int b = 0; b < 11; ++b) slot[b] = (k.mask >> b & 1u) ? pl.in[e++][i] : 0.0;
                double l, r;
                if (k.nch == 1) {
                    l = r = slot[0];
                } else if (k.nch == 2) {
                    l = slot[1];
                    r = slot[2];
                } else {
                    const std::uint32_t laid = upmixed(slot, k.mask);
                    const double f = slot[0] + slot[5];
                    if (__builtin_popcount(laid) > 6) {  // C L R (LFE), rear pair, side pair
                        l = 0.902 * (slot[1] + slot[7] + slot[9]) + 0.638 * f;
                        r = 0.902 * (slot[2] + slot[8] + slot[10]) + 0.638 * f;
                    } else {  // 5.0 and 5.1: the surrounds stand in for the rear pair
                        l = slot[1] + slot[3] + 0.707 * f;
                        r = slot[2] + slot[4] + 0.707 * f;
                    }
                }
                wantL.push_back(16.0 * suiteGain * l);
                wantR.push_back(16.0 * suiteGain * r);
            }
            ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, k.nch, k.mask, 512, c.ws()), 0);
            gotL.insert(gotL.end(), pl.out[0], pl.out[0] + 512);
            gotR.insert(gotR.end(), pl.out[1], pl.out[1] + 512);
        }
        for (std::size_t i = 0; i < gotL.size(); ++i) {
            ASSERT_NEAR(gotL[i], i < delay ? 0.0 : wantL[i - delay], 1e-6) << i;
            ASSERT_NEAR(gotR[i], i < delay ? 0.0 : wantR[i - delay], 1e-6) << i;
        }
    }
}

// With the suite on, the loudspeaker path is the suite run on 64-sample blocks in place,
// then x16: checked against a second suite in the same state driven by hand.
TEST(PostmixChain, LoudspeakerPathRunsTheSuitePerBlock) {
    PostmixCore c, ref;
    for (VEK_TovraPostmix* p : {c.p, ref.p}) {
        ASSERT_EQ(BIX_Plena_SetEnable(p->plena, 1), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetDcCutEnable(p, 0), 0);
    }
    const std::size_t delay = static_cast<std::size_t>(kVekLimiterConstants48k.blockLength);
    std::vector<float> want, got;
    Planes pl(512), rp(512);
    for (int frame = 0; frame < 3; ++frame) {
        fill_inputs(pl, 2, frame, 0.01f);
        fill_inputs(rp, 2, frame, 0.01f);
        for (int b = 0; b < 8; ++b) {
            BIXStereoCh pair{rp.in[0] + 64 * b, rp.in[1] + 64 * b};
            ASSERT_EQ(BIX_Plena_Process(ref.p->plena, &pair, ref.ws()), 0);
        }
        for (std::size_t i = 0; i < 512; ++i) want.push_back(rp.in[0][i] * 16.0f);
        ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, c.ws()), 0);
        got.insert(got.end(), pl.out[0], pl.out[0] + 512);
    }
    double energy = 0.0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], i < delay ? 0.0f : want[i - delay]) << i;
        energy += double{got[i]} * got[i];
    }
    EXPECT_GT(energy, 0.0);
}

// With the limiter and the DC cut off the full path ends in a hard clip to +-1.
TEST(PostmixChain, HardClipWhenTheLimiterIsOff) {
    PostmixCore c;
    ASSERT_EQ(VEK_TovraPostmix_SetOutputDevice(c.p, 1), 0);
    ASSERT_EQ(VEK_TovraPostmix_SetLimiterEnable(c.p, 0), 0);
    ASSERT_EQ(VEK_TovraPostmix_SetDcCutEnable(c.p, 0), 0);
    const float levels[][2] = {{2.0f, 1.0f}, {-3.0f, -1.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {-0.25f, -0.25f},
                               {1e6f, 1.0f}, {-1.0000001f, -1.0f}, {0.999f, 0.999f}};
    Planes pl(512);
    for (std::size_t i = 0; i < 512; ++i) {
        const float v = levels[i % std::size(levels)][0];
        pl.in[0][i] = v / 16.0f;  // the active EQ then holds exactly v
        pl.in[1][i] = -v / 16.0f;
    }
    ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, c.ws()), 0);
    for (std::size_t i = 0; i < 512; ++i) {
        const float* level = levels[i % std::size(levels)];
        ASSERT_EQ(pl.out[0][i], level[1]) << i;
        ASSERT_EQ(pl.out[1][i], -level[1]) << i;
    }
}

// A sine 20 dB above full scale stays within the limiter's ceiling.
TEST(PostmixChain, LimiterHoldsALoudSineUnderTheCeiling) {
    for (std::int32_t masterVolume : {0, -6000}) {
        SCOPED_TRACE(masterVolume);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetOutputDevice(c.p, 1), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetLimiterMasterVolume(c.p, masterVolume), 0);
        const double ceiling = 1.0 / vek_test::millidb(masterVolume);
        Planes pl(512);
        double peak = 0.0;
        for (int frame = 0; frame < 8; ++frame) {
            for (std::size_t i = 0; i < 512; ++i) {
                const double t = static_cast<double>(frame * 512 + i);
                pl.in[0][i] = static_cast<float>(10.0 / 16.0 * std::sin(2.0 * M_PI * 997.0 * t / 48000.0));
                pl.in[1][i] = pl.in[0][i];
            }
            ASSERT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, c.ws()), 0);
            for (std::size_t i = 0; i < 512; ++i) {
                ASSERT_LE(std::abs(pl.out[0][i]), ceiling * (1.0 + 1e-6)) << frame << " " << i;
                peak = std::max(peak, double{std::abs(pl.out[1][i])});
            }
        }
        EXPECT_GT(peak, 0.8 * ceiling);  // limited, not muted
    }
}

// Lengths a component of the path cannot take are refused before anything runs.
TEST(PostmixChain, LengthsTheComponentsCannotTakeAreRefused) {
    struct Case {
        std::uint32_t device, bypass;
        std::int32_t nch;
        std::uint32_t mask;
        std::int32_t n;
        std::int32_t result;
    };
    const Case cases[] = {
        {0, 0, 2, 0x6, -256, VEK_ERR_BAD_FORMAT}, {0, 0, 2, 0x6, 320, VEK_ERR_BAD_FORMAT},
        {0, 0, 2, 0x6, 768, VEK_ERR_BAD_FORMAT},  {1, 0, 2, 0x6, 1024, VEK_ERR_BAD_FORMAT},
        {1, 0, 2, 0x6, 256, VEK_ERR_BAD_FORMAT},  {1, 0, 2, 0x6, 100, VEK_ERR_BAD_FORMAT},
        {0, 0x01, 2, 0x6, 100, VEK_ERR_BAD_FORMAT}, {0, 0x01, 2, 0x6, 1024, VEK_ERR_BAD_FORMAT},
        {0, 0x03, 6, 0x3f, 1024, VEK_ERR_BAD_FORMAT}, {0, 0x23, 6, 0x3f, 1024, 0},
        {0, 0x03, 2, 0x6, 1000, 0},                 {1, 0, 2, 0x6, 0, 0},
        {0, 0x01, 2, 0x6, 96, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.device << " " << k.bypass << " " << k.n);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetOutputDevice(c.p, k.device), 0);
        set_bypass(c.p, k.bypass);
        Planes pl(k.n > 0 ? static_cast<std::size_t>(k.n) : 1);
        fill_inputs(pl, k.nch, 0);
        for (int ch = 0; ch < 8; ++ch)
            for (std::size_t i = 0; i < pl.n; ++i) pl.out[ch][i] = 7.0f;
        const std::vector<float> in0(pl.in[0], pl.in[0] + pl.n);
        const std::int32_t r = VEK_TovraPostmix_Process(c.p, pl.in, pl.out, k.nch, k.mask, k.n, c.ws());
        EXPECT_EQ(r, k.result);
        if (r != 0 || k.n == 0) {
            for (std::size_t i = 0; i < pl.n; ++i) ASSERT_EQ(pl.out[0][i], 7.0f) << i;
            EXPECT_EQ(std::memcmp(pl.in[0], in0.data(), 4 * in0.size()), 0);
        }
    }
}

TEST(PostmixChain, BadArgumentsAreRefused) {
    PostmixCore c;
    Planes pl(512);
    EXPECT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 0, 0x6, 512, c.ws()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 9, 0x6, 512, c.ws()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPostmix_Process(nullptr, pl.in, pl.out, 2, 0x6, 512, c.ws()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPostmix_Process(c.p, nullptr, pl.out, 2, 0x6, 512, c.ws()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, nullptr, 2, 0x6, 512, c.ws()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, nullptr), VEK_ERR_INVALID_ARG);
    pl.in[7] = nullptr;
    EXPECT_EQ(VEK_TovraPostmix_Process(c.p, pl.in, pl.out, 2, 0x6, 512, c.ws()), VEK_ERR_INVALID_ARG);
}

// Every way out of Process, successes and refusals alike, leaves the caller's eight
// plane entries in their order.
TEST(PostmixChain, PlaneEntriesKeepTheirOrderOnEveryExit) {
    struct Case {
        std::uint32_t device, bypass;
        std::int32_t nch;
        std::uint32_t mask;
        std::int32_t n;
    };
    const Case cases[] = {
        {1, 0, 5, 0x1f, 512},    // up-mixed to the 5.1 slots for the virtualizer
        {1, 0, 7, 0x7f, 512},    // the 7.1 slots
        {1, 0, 3, 0x3f, 512},    // a count the mask does not match
        {0, 0x01, 5, 0x1f, 512}, // bypass through the up-mix and the downmix
        {0, 0x01, 8, 0x7e7, 512},
        {0, 0, 5, 0x1f, 512},    // loudspeakers
        {0, 0, 5, 0x1f, 320},    // a length the chain refuses
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.device << " " << k.bypass << " " << k.mask);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetOutputDevice(c.p, k.device), 0);
        set_bypass(c.p, k.bypass);
        Planes pl(512);
        fill_inputs(pl, k.nch, 0);
        float* const entries[8] = {pl.in[0], pl.in[1], pl.in[2], pl.in[3], pl.in[4], pl.in[5], pl.in[6], pl.in[7]};
        (void)VEK_TovraPostmix_Process(c.p, pl.in, pl.out, k.nch, k.mask, k.n, c.ws());
        for (int e = 0; e < 8; ++e) EXPECT_EQ(pl.in[e], entries[e]) << e;
    }
}

}  // namespace
