// The premix chain on every path of its table, against closed-form gains with the
// components at their defaults (levelling off: a 40-sample delay at unity; the EQ engine
// in bypass mode).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "pipeline/vek-tovra-premix-api.h"

namespace {

constexpr int kN = 512;
constexpr int kDelay = 40;  // the levelling object's look-ahead, loudspeakers only

// A sample of channel c at time t: a multiple of 1/1024, so power-of-two gains are exact.
float sig(int c, long t) {
    if (t < 0) return 0.0f;
    return static_cast<float>(((t * 7 + c * 131 + (t / 3) * c) % 509) - 254) / 1024.0f;
}

struct Chain {
    std::vector<std::uint8_t> mem;
    VEK_TovraPremix* p = nullptr;
    std::vector<float> planes;  // 16 planes: 8 in, 8 out
    std::vector<float> wsMem;
    float* in[8];
    float* out[8];
    void* ws;
    long t0 = 0;

    Chain() : mem(VEK_TovraPremix_GetSizeof() + 16), planes(16 * kN + 4), wsMem(VEK_TovraPremix_GetSizeofWs(kN) / 4 + 4) {
        void* o = nullptr;
        EXPECT_EQ(VEK_TovraPremix_Create(&o, mem.data(), nullptr), 0);
        p = static_cast<VEK_TovraPremix*>(o);
        float* base = planes.data();
        while (reinterpret_cast<std::uintptr_t>(base) % 16) ++base;
        for (int c = 0; c < 8; ++c) {
            in[c] = base + c * kN;
            out[c] = base + (8 + c) * kN;
        }
        float* w = wsMem.data();
        while (reinterpret_cast<std::uintptr_t>(w) % 16) ++w;
        ws = w;
    }

    // One frame of the continuous test signal through the chain.
    std::int32_t frame(int nch, std::uint32_t mask) {
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < kN; ++i) in[c][i] = c < nch ? sig(c, t0 + i) : 99.0f;
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < kN; ++i) out[c][i] = -99.0f;
        float* call[8];
        for (int c = 0; c < 8; ++c) call[c] = in[c];
        const std::int32_t r = VEK_TovraPremix_Process(p, call, out, nch, mask, kN, ws);
        for (int c = 0; c < 8; ++c) EXPECT_EQ(call[c], in[c]) << "entry " << c << " moved";
        t0 += kN;
        return r;
    }
};

// Expected output channel k at time t, given the input channels as functions of time.
using Expect = std::function<double(int k, long t)>;

struct PathCase {
    const char* name;
    std::uint32_t device;
    std::uint32_t bypass;  // the 48 kHz band's mode
    std::uint32_t mask;
    int outCh;
    Expect expect;
};

double x(int c, long t) { return sig(c, t); }

const double kS = 1.0 / 16, kDm = 0.25 * 0.125;

// Downmix references, channels named by their packed index.
double dm51(int k, long t) {  // 0x3f: C L R Ls Rs LFE
    const double f = 0.707 * (x(0, t) + x(5, t));
    return k == 0 ? (x(1, t) + x(3, t)) + f : (x(2, t) + x(4, t)) + f;
}
double dm71(int k, long t) {  // 0x7a7: C L R LFE rL rR sL sR
    const double f = 0.638 * (x(0, t) + x(3, t));
    return k == 0 ? 0.902 * (x(1, t) + x(6, t) + x(4, t)) + f : 0.902 * (x(2, t) + x(7, t) + x(5, t)) + f;
}

const PathCase kPaths[] = {
    {"spk mono", 0, 0, 0x1, 2, [](int, long t) { return kS * x(0, t - kDelay); }},
    {"spk single channel not 0x1", 0, 0, 0x4, 2, [](int, long t) { return kS * x(0, t - kDelay); }},
    {"spk stereo", 0, 0, 0x6, 2, [](int k, long t) { return kS * x(k, t - kDelay); }},
    {"spk 5.1", 0, 0, 0x3f, 2, [](int k, long t) { return kDm * dm51(k, t - kDelay); }},
    {"spk 7.1", 0, 0, 0x7a7, 2, [](int k, long t) { return kDm * dm71(k, t - kDelay); }},
    {"hp mono", 1, 0, 0x1, 2, [](int, long t) { return kS * x(0, t); }},
    {"hp single channel not 0x1", 1, 0, 0x2, 2, [](int, long t) { return kS * x(0, t); }},
    {"hp L R LFE", 1, 0, 0x26, 2,
     [](int k, long t) { return kS * (x(k, t) + 0.707 * x(2, t)); }},
    {"hp 4 channels to 5.1 slots", 1, 0, 0xf, 6,  // C L R Ls -> C L R Ls Rs LFE
     [](int k, long t) { return k < 4 ? kS * x(k, t) : 0.0; }},
    {"hp centre surround to 5.1 slots", 1, 0, 0x67, 6,  // C L R LFE Cs
     [](int k, long t) {
         switch (k) {
             case 0: case 1: case 2: return kS * x(k, t);
             case 3: case 4: return 0.707 * kS * x(4, t);
             default: return kS * x(3, t);
         }
     }},
    {"hp 5.1 as it is", 1, 0, 0x3f, 6, [](int k, long t) { return kS * x(k, t); }},
    {"hp 7.1 as it is", 1, 0, 0x7a7, 8, [](int k, long t) { return kS * x(k, t); }},
    {"bypass mono", 0, 0x01, 0x1, 2, [](int, long t) { return kS * x(0, t); }},
    {"bypass 5.1 downmix", 1, 0x01, 0x3f, 2, [](int k, long t) { return kDm * dm51(k, t); }},
    {"bypass 5.1 without headroom", 0, 0x11, 0x3f, 2, [](int k, long t) { return 0.25 * dm51(k, t); }},
    {"bypass kept 5.1", 0, 0x21, 0x3f, 6, [](int k, long t) { return kS * x(k, t); }},
    {"bypass kept mono", 0, 0x21, 0x1, 1, [](int, long t) { return kS * x(0, t); }},
    {"bypass stereo identity", 0, 0x19, 0x6, 2, [](int k, long t) { return x(k, t); }},
};

TEST(PremixChain, EveryPathAgainstItsClosedForm) {
    for (const PathCase& pc : kPaths) {
        Chain ch;
        const int nch = std::popcount(pc.mask);
        ASSERT_EQ(VEK_TovraPremix_SetOutputDevice(ch.p, pc.device), 0);
        ASSERT_EQ(VEK_TovraPremix_SetBypassMode48kHz(ch.p, pc.bypass), 0);
        ASSERT_EQ(VEK_TovraPremix_SetInputChannelMask(ch.p, pc.mask, 0), 0);
        VEK_TovraChannelMask outMask = 0;
        VEK_TovraPremix_GetOutputChannelMask(ch.p, &outMask);
        EXPECT_EQ(std::popcount(outMask), pc.outCh) << pc.name;
        for (int f = 0; f < 3; ++f) {
            const long start = ch.t0;
            ASSERT_EQ(ch.frame(nch, pc.mask), 0) << pc.name;
            double worst = 0;
            for (int k = 0; k < pc.outCh; ++k)
                for (int i = 0; i < kN; ++i)
                    worst = std::fmax(worst, std::fabs(ch.out[k][i] - pc.expect(k, start + i)));
            EXPECT_LE(worst, 2e-7) << pc.name << " frame " << f;
            // Planes beyond the output stay untouched.
            for (int k = pc.outCh; k < 8; ++k) EXPECT_EQ(ch.out[k][0], -99.0f) << pc.name << " plane " << k;
        }
    }
}

TEST(PremixChain, PowerOfTwoPathsAreBitExactAndCarryTheStreamGain) {
    // Stereo on loudspeakers, then the kept-layout bypass: x/16 times the linear gain.
    for (std::uint32_t bypass : {0u, 0x21u}) {
        Chain ch;
        ASSERT_EQ(VEK_TovraPremix_SetBypassMode48kHz(ch.p, bypass), 0);
        ASSERT_EQ(VEK_TovraPremix_SetStreamGain(ch.p, -6000), 0);
        ASSERT_EQ(VEK_TovraPremix_SetStreamGainHeadroomLimit(ch.p, -20000), 0);
        // ratio 1.0: headroom -6000, so the gain is 10^(-12000/20000)
        const float g = static_cast<float>(std::pow(10.0, static_cast<double>(-12000.0f * 5e-5f)));
        const int delay = bypass == 0 ? kDelay : 0;
        for (int f = 0; f < 2; ++f) {
            const long start = ch.t0;
            ASSERT_EQ(ch.frame(2, 0x6), 0);
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < kN; ++i)
                    ASSERT_EQ(ch.out[k][i], (sig(k, start + i - delay) * 0.0625f) * g) << bypass << " " << i;
        }
        EXPECT_EQ(ch.p->linearStreamGain, g);
    }
    // Bypass 0x19 with a stream gain set: no gain, no headroom, the identity.
    Chain ch;
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode48kHz(ch.p, 0x19), 0);
    ASSERT_EQ(VEK_TovraPremix_SetStreamGain(ch.p, -6000), 0);
    const long start = ch.t0;
    ASSERT_EQ(ch.frame(2, 0x6), 0);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < kN; ++i) ASSERT_EQ(ch.out[k][i], sig(k, start + i));
}

TEST(PremixChain, RejectsBadCountsAndLengthsBeforeTouchingAnything) {
    Chain ch;
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < kN; ++i) ch.in[c][i] = ch.out[c][i] = 0.5f;
    struct Case { std::int32_t nch; std::int32_t n; std::int32_t r; };
    for (Case k : {Case{0, 512, VEK_ERR_INVALID_ARG}, Case{9, 512, VEK_ERR_INVALID_ARG},
                   Case{-1, 512, VEK_ERR_INVALID_ARG}, Case{2, 384, VEK_ERR_BAD_FORMAT},
                   Case{2, 100, VEK_ERR_BAD_FORMAT}, Case{2, -256, VEK_ERR_BAD_FORMAT}}) {
        EXPECT_EQ(VEK_TovraPremix_Process(ch.p, ch.in, ch.out, k.nch, 0x6, k.n, ch.ws), k.r) << k.nch << " " << k.n;
    }
    float* holey[8];
    for (int c = 0; c < 8; ++c) holey[c] = ch.in[c];
    holey[7] = nullptr;  // a spare plane missing
    EXPECT_EQ(VEK_TovraPremix_Process(ch.p, holey, ch.out, 2, 0x6, kN, ch.ws), VEK_ERR_INVALID_ARG);
    float* shortOut[8] = {ch.out[0], nullptr};
    EXPECT_EQ(VEK_TovraPremix_Process(ch.p, ch.in, shortOut, 2, 0x6, kN, ch.ws), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_Process(nullptr, ch.in, ch.out, 2, 0x6, kN, ch.ws), VEK_ERR_INVALID_ARG);
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < kN; ++i) {
            ASSERT_EQ(ch.in[c][i], 0.5f);
            ASSERT_EQ(ch.out[c][i], 0.5f);
        }
    // n = 0 passes the checks and processes nothing.
    EXPECT_EQ(VEK_TovraPremix_Process(ch.p, ch.in, ch.out, 2, 0x6, 0, ch.ws), 0);
    EXPECT_EQ(ch.out[0][0], 0.5f);
}

TEST(PremixChain, HeadphoneCentreSurroundLayoutsWidenToSevenOrEightSlots) {
    struct Case { std::uint32_t mask; int outCh; };
    for (Case k : {Case{0x7f, 8}, Case{0xdf, 7}}) {
        Chain ch;
        ASSERT_EQ(VEK_TovraPremix_SetOutputDevice(ch.p, 1), 0);
        ASSERT_EQ(VEK_TovraPremix_SetInputChannelMask(ch.p, k.mask, 0), 0);
        VEK_TovraChannelMask outMask = 0;
        VEK_TovraPremix_GetOutputChannelMask(ch.p, &outMask);
        EXPECT_EQ(std::popcount(outMask), k.outCh);
        ASSERT_EQ(ch.frame(std::popcount(k.mask), k.mask), 0);
        // The front three keep their slots at 1/16.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(ch.out[c][5], sig(c, 5) * 0.0625f);
        for (int c = 0; c < k.outCh; ++c) EXPECT_NE(ch.out[c][0], -99.0f) << c;
        for (int c = k.outCh; c < 8; ++c) EXPECT_EQ(ch.out[c][0], -99.0f) << c;
    }
}

}  // namespace

namespace {

// A 5.1 stream whose only signal is on L and R enters the levelling object as the quarter
// of that pair; after it the pair is scaled by 1/16 while levelling is on and by 1/8 while
// it is off. A stereo chain fed the quarter directly scales by 1/16 in both cases.
TEST(PremixChain, MultichannelScaleAfterLevellingFollowsItsEnable) {
    for (std::uint32_t levelling : {0u, 1u}) {
        Chain multi, stereo;
        for (Chain* c : {&multi, &stereo}) ASSERT_EQ(BIX_Halden_SetEnable(VEK_TovraPremix_GetHaldenObj(c->p), levelling), 0);
        ASSERT_EQ(VEK_TovraPremix_SetInputChannelMask(multi.p, 0x3f, 0), 0);
        for (int f = 0; f < 4; ++f) {
            for (int c = 0; c < 8; ++c)
                for (int i = 0; i < kN; ++i) {
                    const float v = sig(c, f * kN + i);
                    multi.in[c][i] = (c == 1 || c == 2) ? v : 0.0f;
                    stereo.in[c][i] = (c < 2) ? 0.25f * sig(c + 1, f * kN + i) : 0.0f;
                }
            ASSERT_EQ(VEK_TovraPremix_Process(multi.p, multi.in, multi.out, 6, 0x3f, kN, multi.ws), 0);
            ASSERT_EQ(VEK_TovraPremix_Process(stereo.p, stereo.in, stereo.out, 2, 0x6, kN, stereo.ws), 0);
            const float ratio = levelling ? 1.0f : 2.0f;
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < kN; ++i)
                    ASSERT_EQ(multi.out[k][i], ratio * stereo.out[k][i]) << levelling << " " << f << " " << i;
        }
        float peak = 0.0f;
        for (int i = 0; i < kN; ++i) peak = std::fmax(peak, std::fabs(multi.out[0][i]));
        EXPECT_GT(peak, 0.0f) << levelling;
    }
}

}  // namespace
