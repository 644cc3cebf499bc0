// The suite's 64-sample chain against the stages chained by hand, the disabled path, the
// workspace bounds, the any-length form and the reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_nitid.h"
#include "plena_fixture.h"
#include "support/reference.h"

namespace {

using namespace plena_test;

// The chain written out step by step on a suite's own sub-objects: input gain, crossover
// and bass stage, spatial stage, high-frequency stages on copies, bass band, output
// high-pass, output gain. Scratch is a 16-byte-aligned array of 1024 floats.
void hand_chain(_BIX_Plena_Obj_t* s, float* L, float* R, float* scratch) {
    auto gain = [](float* x, float g) {
        if (g != 1.0f)
            for (int i = 0; i < kN; ++i) x[i] *= g;
    };
    if (!s->enable) {
        gain(L, s->bypassGain);
        gain(R, s->bypassGain);
        return;
    }
    gain(L, s->inputGain);
    gain(R, s->inputGain);
    float* bass = scratch;            // 128 floats
    float* stage = scratch + 128;     // the stages' workspace
    std::vector<float> bassL(kN), bassR(kN);
    BIXStereoCh io{L, R};
    if (s->crossoverEnable) {
        std::memcpy(bass, L, kN * 4);
        std::memcpy(bass + kN, R, kN * 4);
        BIX_IIR_Process(s->xoverLpfL, bass, kN);
        BIX_IIR_Process(s->xoverLpfR, bass + kN, kN);
        BIXStereoCh band{bass, bass + kN};
        BIX_GRAVO_Process(s->bass, &band, kN, stage);
        BIX_IIR_Process(s->xoverHpfL, L, kN);
        BIX_IIR_Process(s->xoverHpfR, R, kN);
        std::memcpy(bassL.data(), bass, kN * 4);
        std::memcpy(bassR.data(), bass + kN, kN * 4);
    } else {
        BIX_GRAVO_Process(s->bass, &io, kN, bass);
        std::memcpy(bassL.data(), bass, kN * 4);
        std::memcpy(bassR.data(), BIX_GRAVO_GetMode(s->bass) ? bass + kN : bass, kN * 4);
    }
    if (s->enhanceMode == 1) BIX_BIX3D_Process(s->bix3d, &io, &io, kN, stage);
    if (s->enhanceMode == 2) BIX_Latora_Process(s->latora, &io, stage);
    float* F = scratch + 512;  // away from the stage region on purpose
    float* D = scratch + 576;
    for (int ch = 0; ch < 2; ++ch) {
        float* x = ch == 0 ? L : R;
        std::fill(F, F + kN, 0.0f);
        std::fill(D, D + kN, 0.0f);
        if (s->nitidEnable) {
            std::memcpy(F, x, kN * 4);
            BIX_Nitid_FilterProcess(ch == 0 ? s->nitidL : s->nitidR, F, kN);
        }
        if (s->aclarEnable) {
            std::memcpy(D, x, kN * 4);
            BIX_Aclar_FilterProcess(ch == 0 ? s->aclarL : s->aclarR, D, kN);
        }
        for (int i = 0; i < kN; ++i) x[i] = (x[i] + F[i]) + D[i];
    }
    for (int i = 0; i < kN; ++i) {
        L[i] += bassL[i];
        R[i] += bassR[i];
    }
    BIX_IIR_Process(s->hpfL, L, kN);
    BIX_IIR_Process(s->hpfR, R, kN);
    gain(L, s->outputGain);
    gain(R, s->outputGain);
}

// Runs the signal through suite a by Process and through its twin b by hand, expects the
// same bits and returns a's left output.
std::vector<float> expect_process_equals_hand_chain(_BIX_Plena_Obj_t* a, _BIX_Plena_Obj_t* b,
                                                    const Signal& sig) {
    std::vector<float> la = sig.left, ra = sig.right, lb = sig.left, rb = sig.right;
    Workspace ws;
    run_blocks(a, la, ra, ws.data());
    alignas(16) static float scratch[1024];
    for (std::size_t at = 0; at < lb.size(); at += kN) hand_chain(b, &lb[at], &rb[at], scratch);
    expect_bits_equal(la, lb);
    expect_bits_equal(ra, rb);
    return la;
}

struct ChainCase {
    std::uint32_t crossover;
    std::uint32_t enhance;
    std::uint32_t bassMode;  // 0 mono sum, 1 stereo
    std::uint32_t highFreq;  // Nitid and Aclar both on or both off
};

TEST(PlenaProcess, EqualsTheStagesChainedByHand) {
    std::vector<ChainCase> cases;
    for (std::uint32_t x : {0u, 1u})
        for (std::uint32_t e : {0u, 1u, 2u})
            for (std::uint32_t m : {0u, 1u})
                for (std::uint32_t h : {0u, 1u}) cases.push_back({x, e, m, h});
    int index = 0;
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "crossover " << c.crossover << " enhance " << c.enhance
                                          << " bass mode " << c.bassMode << " hf " << c.highFreq);
        const Rate rate = static_cast<Rate>(index % 3);
        Suite a, b;
        for (_BIX_Plena_Obj_t* s : {a.obj, b.obj}) {
            ASSERT_EQ(init_rate(s, rate), 0);
            ASSERT_EQ(BIX_Plena_SetCrossoverEnable(s, c.crossover), 0);
            ASSERT_EQ(BIX_Plena_SetEnhanceMode(s, c.enhance), 0);
            ASSERT_EQ(BIX_Plena_SetGRAVOMode(s, c.bassMode), 0);
            ASSERT_EQ(BIX_Plena_SetNitidEnable(s, c.highFreq), 0);
            ASSERT_EQ(BIX_Plena_SetAclarEnable(s, c.highFreq), 0);
            // Half the cases with gains away from 1.0 at both ends of the chain.
            if (index % 2) {
                ASSERT_EQ(BIX_Plena_SetInputGain(s, 30000), 0);
                ASSERT_EQ(BIX_Plena_SetOutputGain(s, 20000), 0);
            }
        }
        Signal sig(8 * kN, 100 + index, rate_hz(rate));
        const std::vector<float> out = expect_process_equals_hand_chain(a.obj, b.obj, sig);
        // The chain did something: the output differs from the input.
        EXPECT_NE(out, sig.left);
        ++index;
    }
}

// The filters the suite runs side by side: custom crossover and high-pass sets of other
// orders, and filters switched off one at a time, still give the chain by hand exactly.
TEST(PlenaProcess, EqualsTheChainByHandWithOtherFilterSetsAndSwitches) {
    // A second-order crossover pair (one section and a gain each), an order-8 and an
    // order-2 high-pass.
    static const float lp2[6] = {0.0016f, 0.0032f, 0.0016f, 1.8816f, -0.8880f, 1.01f};
    static const float hp2[6] = {0.9424f, -1.8848f, 0.9424f, 1.8816f, -0.8880f, 0.99f};
    static float hp8[21];
    for (int k = 0; k < 4; ++k) {
        const float c[5] = {0.9f, -1.8f, 0.9f, 1.9f - 0.01f * k, -0.905f + 0.01f * k};
        std::memcpy(hp8 + 5 * k, c, sizeof c);
    }
    hp8[20] = 1.02f;
    static const float hpO2[6] = {0.97f, -1.94f, 0.97f, 1.93f, -0.935f, 1.0f};
    struct Case {
        const char* what;
        void (*setup)(_BIX_Plena_Obj_t*);
        bool impulse = false;  // an impulse and a long silence instead of the test signal
    };
    const Case cases[] = {
        {"built-in sets", [](_BIX_Plena_Obj_t*) {}},
        // Only the crossover and the output high-pass: their states decay through the
        // flush threshold and must reach zero exactly when the kernels' states do.
        {"filters only, decaying", [](_BIX_Plena_Obj_t* s) {
             ASSERT_EQ(BIX_Plena_SetGRAVOEnable(s, 0), 0);
             ASSERT_EQ(BIX_Plena_SetEnhanceMode(s, 0), 0);
             ASSERT_EQ(BIX_Plena_SetNitidEnable(s, 0), 0);
             ASSERT_EQ(BIX_Plena_SetAclarEnable(s, 0), 0);
         }, true},
        {"crossover of order 2", [](_BIX_Plena_Obj_t* s) {
             const _BIX_Plena_FiltersConfig_t c{lp2, hp2, 2, nullptr};
             ASSERT_EQ(BIX_Plena_XoverInitObj48k(s, &c), 0);
         }},
        {"high-pass of order 8", [](_BIX_Plena_Obj_t* s) {
             const _BIX_Plena_FiltersConfig_t c{nullptr, nullptr, 8, hp8};
             ASSERT_EQ(BIX_Plena_HpfInitObj48k(s, &c), 0);
         }},
        {"high-pass of order 2", [](_BIX_Plena_Obj_t* s) {
             const _BIX_Plena_FiltersConfig_t c{nullptr, nullptr, 2, hpO2};
             ASSERT_EQ(BIX_Plena_HpfInitObj48k(s, &c), 0);
         }},
        {"output high-pass off", [](_BIX_Plena_Obj_t* s) { ASSERT_EQ(BIX_Plena_SetHpfEnable(s, 0), 0); }},
        {"right output high-pass off", [](_BIX_Plena_Obj_t* s) { BIX_IIR_SetEnable(s->hpfR, 0); }},
        {"left crossover high-pass off", [](_BIX_Plena_Obj_t* s) { BIX_IIR_SetEnable(s->xoverHpfL, 0); }},
        {"right crossover low-pass off", [](_BIX_Plena_Obj_t* s) { BIX_IIR_SetEnable(s->xoverLpfR, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t order = 8;
        Suite a(order), b(order);
        for (_BIX_Plena_Obj_t* s : {a.obj, b.obj}) {
            ASSERT_EQ(BIX_Plena_InitObj48k(s, nullptr), 0);
            c.setup(s);
        }
        // Signal, then a long silence in which every filter state decays through the
        // flush threshold.
        Signal sig(6 * kN, 77);
        sig.left.resize(60 * kN, 0.0f);
        sig.right.resize(60 * kN, 0.0f);
        if (c.impulse) {
            sig.left.assign(120 * kN, 0.0f);
            sig.right.assign(120 * kN, 0.0f);
            sig.left[0] = 1.0f;
            sig.right[3] = -0.5f;
        }
        expect_process_equals_hand_chain(a.obj, b.obj, sig);
    }
}

TEST(PlenaProcess, DisabledAppliesOnlyTheBypassGainAndKeepsTheState) {
    Suite a, twin;
    ASSERT_EQ(BIX_Plena_InitObj44k(a.obj, nullptr), 0);
    ASSERT_EQ(BIX_Plena_InitObj44k(twin.obj, nullptr), 0);
    Workspace ws;
    Signal sig(4 * kN, 7, 44100.0);

    ASSERT_EQ(BIX_Plena_SetEnable(a.obj, 0), 0);
    std::vector<float> l = sig.left, r = sig.right;
    run_blocks(a.obj, l, r, ws.data());
    expect_bits_equal(l, sig.left);
    expect_bits_equal(r, sig.right);

    ASSERT_EQ(BIX_Plena_SetBypassGain(a.obj, 16384), 0);
    l = sig.left;
    r = sig.right;
    run_blocks(a.obj, l, r, ws.data());
    const float g = 16384.0f * (1.0f / 32767.0f);
    for (std::size_t i = 0; i < l.size(); ++i) {
        ASSERT_EQ(l[i], sig.left[i] * g);
        ASSERT_EQ(r[i], sig.right[i] * g);
    }

    // Enabled again, the suite continues as a twin that never saw the disabled blocks.
    ASSERT_EQ(BIX_Plena_SetEnable(a.obj, 1), 0);
    std::vector<float> la = sig.left, ra = sig.right, lt = sig.left, rt = sig.right;
    run_blocks(a.obj, la, ra, ws.data());
    run_blocks(twin.obj, lt, rt, ws.data());
    expect_bits_equal(la, lt);
    expect_bits_equal(ra, rt);
}

// A workspace of exactly the stated size, at each 4-byte start modulo 16, filled with NaN
// before every call: same output as with a roomy clean workspace and no byte outside it
// touched, in every enhance mode with the crossover on and off.
TEST(PlenaProcess, WorkspaceOfTheStatedSizeIsEnoughAndHoldsNothing) {
    for (std::uint32_t crossover : {0u, 1u}) {
        for (std::uint32_t enhance : {0u, 1u, 2u}) {
            for (std::size_t offset = 0; offset < 16; offset += 4) {
                SCOPED_TRACE(::testing::Message() << "crossover " << crossover << " enhance "
                                                  << enhance << " offset " << offset);
                Suite a, b;
                for (_BIX_Plena_Obj_t* s : {a.obj, b.obj}) {
                    ASSERT_EQ(BIX_Plena_InitObj48k(s, nullptr), 0);
                    ASSERT_EQ(BIX_Plena_SetCrossoverEnable(s, crossover), 0);
                    ASSERT_EQ(BIX_Plena_SetEnhanceMode(s, enhance), 0);
                }
                Signal sig(4 * kN, 11);
                std::vector<float> la = sig.left, ra = sig.right, lb = sig.left, rb = sig.right;
                Workspace tight(offset);
                std::vector<float> roomy(4096, 0.0f);
                for (std::size_t at = 0; at < la.size(); at += kN) {
                    std::fill(reinterpret_cast<float*>(tight.data()),
                              reinterpret_cast<float*>(tight.data()) + kPlenaWorkspaceBytes / 4,
                              std::numeric_limits<float>::quiet_NaN());
                    BIXStereoCh ioA{&la[at], &ra[at]}, ioB{&lb[at], &rb[at]};
                    BIX_Plena_Process(a.obj, &ioA, tight.data());
                    BIX_Plena_Process(b.obj, &ioB, roomy.data());
                }
                EXPECT_TRUE(tight.buf.GuardsIntact());
                expect_bits_equal(la, lb);
                expect_bits_equal(ra, rb);
            }
        }
    }
}

TEST(PlenaProcess, AnyLengthFormIsProcessDelayedBy64) {
    const int total = 9 * kN;
    Signal sig(total, 21);
    // Reference: Process on whole blocks, output shifted by one block.
    Suite ref;
    ASSERT_EQ(BIX_Plena_InitObj48k(ref.obj, nullptr), 0);
    Workspace ws;
    std::vector<float> lr = sig.left, rr = sig.right;
    run_blocks(ref.obj, lr, rr, ws.data());

    for (int len : {1, 63, 64, 65, 130}) {
        SCOPED_TRACE(len);
        Suite s;
        ASSERT_EQ(BIX_Plena_InitObj48k(s.obj, nullptr), 0);
        std::vector<float> l = sig.left, r = sig.right;
        int at = 0;
        // A zero-length call in between changes nothing.
        BIXStereoCh none{l.data(), r.data()};
        EXPECT_EQ(BIX_Plena_FlexBlkSize_Process(s.obj, &none, ws.data(), 0), 0);
        while (at < total) {
            const int n = std::min(len, total - at);
            BIXStereoCh io{&l[at], &r[at]};
            EXPECT_EQ(BIX_Plena_FlexBlkSize_Process(s.obj, &io, ws.data(), n), 0);
            at += n;
        }
        for (int i = 0; i < total; ++i) {
            const float wantL = i < kN ? 0.0f : lr[i - kN];
            const float wantR = i < kN ? 0.0f : rr[i - kN];
            ASSERT_EQ(vek_test::float_bits(l[i]), vek_test::float_bits(wantL)) << "sample " << i;
            ASSERT_EQ(vek_test::float_bits(r[i]), vek_test::float_bits(wantR)) << "sample " << i;
        }
    }
}

// After the reset the suite runs as a fresh twin, whatever it processed before, and the
// any-length form starts again from an empty buffer.
TEST(PlenaProcess, CleanReturnsEveryStateToZero) {
    for (std::uint32_t enhance : {1u, 2u}) {
        SCOPED_TRACE(enhance);
        Suite used, fresh;
        for (_BIX_Plena_Obj_t* s : {used.obj, fresh.obj}) {
            ASSERT_EQ(BIX_Plena_InitObj32k(s, nullptr), 0);
            ASSERT_EQ(BIX_Plena_SetEnhanceMode(s, enhance), 0);
        }
        Workspace ws;
        Signal noise(6 * kN, 3, 32000.0);
        std::vector<float> l = noise.left, r = noise.right;
        BIXStereoCh part{l.data(), r.data()};
        BIX_Plena_FlexBlkSize_Process(used.obj, &part, ws.data(), 100);
        EXPECT_EQ(VEK_PLENA_CleanInternalBuffers(used.obj), 0);

        Signal sig(6 * kN, 4, 32000.0);
        std::vector<float> la = sig.left, ra = sig.right, lb = sig.left, rb = sig.right;
        BIXStereoCh ioA{la.data(), ra.data()}, ioB{lb.data(), rb.data()};
        BIX_Plena_FlexBlkSize_Process(used.obj, &ioA, ws.data(), 6 * kN);
        BIX_Plena_FlexBlkSize_Process(fresh.obj, &ioB, ws.data(), 6 * kN);
        expect_bits_equal(la, lb);
        expect_bits_equal(ra, rb);
    }
}

}  // namespace
