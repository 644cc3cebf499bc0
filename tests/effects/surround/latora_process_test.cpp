// Processing of the wide-surround stage against a double-precision model that filters by
// direct convolution, and the closed-form cases: constant input, impulse, bypass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "latora_fixture.h"

namespace {

using latora_test::BlockControls;
using latora_test::kBlock;
using latora_test::Model;
using latora_test::Noise;
using latora_test::Stage;

// A run of blocks: from which block on each set of controls holds.
struct Phase {
    int fromBlock;
    BlockControls c;
};

struct ScenarioCase {
    const char* name;
    std::vector<Phase> phases;
};

BlockControls with(std::uint32_t enable, std::int16_t input, std::int16_t bypass,
                   std::int16_t centre, std::int16_t sep, std::uint32_t handset) {
    return BlockControls{enable, input, bypass, centre, sep, handset};
}

const ScenarioCase kScenarios[] = {
    // Separation changes in both directions: the first samples after a change read the
    // histories stored with the old delay.
    {"separation_changes",
     {{0, with(1, 32767, 32767, 20480, 8913, 0)},
      {5, with(1, 32767, 32767, 20480, 32767, 0)},
      {9, with(1, 32767, 32767, 20480, 0, 0)},
      {13, with(1, 32767, 32767, 20480, 16384, 0)}}},
    // The handset high-pass on, with the centre boost and input gain changing.
    {"handset_and_gains",
     {{0, with(1, 29491, 32767, 8192, 8913, 1)},
      {6, with(1, 20000, 32767, 32767, 24000, 1)},
      {11, with(1, 20000, 32767, 32767, 24000, 0)}}},
    // A disabled stretch: the histories advance (scaled by the input gain only) and the
    // first enabled block overlaps with the last enabled one.
    {"disabled_stretch",
     {{0, with(1, 29491, 16384, 20480, 8913, 0)},
      {4, with(0, 29491, 16384, 20480, 8913, 0)},
      {7, with(1, 29491, 16384, 20480, 20000, 0)},
      {10, with(0, 29491, 16384, 20480, 0, 0)},
      {11, with(1, 29491, 16384, 20480, 0, 0)}}},
};

const BlockControls& controls_at(const ScenarioCase& s, int block) {
    const BlockControls* c = &s.phases.front().c;
    for (const Phase& p : s.phases)
        if (block >= p.fromBlock) c = &p.c;
    return *c;
}

TEST(LatoraProcess, MatchesDirectConvolutionModel) {
    constexpr int kBlocks = 16;
    for (int rate : latora_test::kRates) {
        for (const ScenarioCase& sc : kScenarios) {
            SCOPED_TRACE(testing::Message() << sc.name << " at " << rate);
            Stage st(rate);
            Model model(rate);
            Noise noise(rate + 7);
            double worst = 0.0;
            for (int b = 0; b < kBlocks; ++b) {
                const BlockControls& c = controls_at(sc, b);
                latora_test::apply(st.obj, c);
                float l[kBlock], r[kBlock];
                for (int i = 0; i < kBlock; ++i) {
                    l[i] = noise.next();
                    r[i] = 0.5f * noise.next();
                }
                double el[kBlock], er[kBlock];
                model.block(c, l, r, el, er);
                ASSERT_EQ(st.run(l, r, std::size_t(b) % 16), 0);
                for (int i = 0; i < kBlock; ++i) {
                    worst = std::max(worst, std::fabs(l[i] - el[i]));
                    worst = std::max(worst, std::fabs(r[i] - er[i]));
                }
            }
            EXPECT_LT(worst, 2e-5);
        }
    }
}

// Equal constant channels held from a reset: from the third block on both difference
// signals vanish and each sample is exactly input x input gain x (-0.85 x centre boost).
TEST(LatoraProcess, ConstantInputGivesTheCentreGainExactly) {
    for (int rate : latora_test::kRates) {
        SCOPED_TRACE(rate);
        Stage st(rate);
        latora_test::apply(st.obj, with(1, 29491, 32767, 20480, 8913, 0));
        const float x = 0.3f;
        const float c = -0.85f * st.obj->centerBoostGain;
        const float expected = (x * st.obj->inputGain) * c;
        for (int b = 0; b < 5; ++b) {
            float l[kBlock], r[kBlock];
            for (int i = 0; i < kBlock; ++i) l[i] = r[i] = x;
            ASSERT_EQ(st.run(l, r), 0);
            if (b < 2) continue;
            for (int i = 0; i < kBlock; ++i) {
                ASSERT_EQ(l[i], expected) << "block " << b << " sample " << i;
                ASSERT_EQ(r[i], expected) << "block " << b << " sample " << i;
            }
        }
    }
}

// After a reset, a unit impulse on the left channel at the first sample of a block, the
// right channel silent: left[n] = g (c d[n] + 1.7677669 h[n]) and right[n] =
// -g 1.7677669 h[n - d], with h the table's FIR, over this block and the next.
TEST(LatoraProcess, ImpulseGivesTheTableFir) {
    for (int rate : latora_test::kRates) {
        SCOPED_TRACE(rate);
        Stage st(rate);
        ASSERT_EQ(BIX_Latora_SetInputGain(st.obj, 29491), 0);
        ASSERT_EQ(VEK_LATORA_CleanInternalBuffers(st.obj), 0);
        const std::vector<double> h = latora_test::fir_of_table(latora_test::tables_for(rate).hrtfa);
        const double g = st.obj->inputGain;
        const double c = -0.85 * st.obj->centerBoostGain;
        const int d = st.obj->delayLen;
        const double k = 1.7677669f;
        for (int b = 0; b < 2; ++b) {
            float l[kBlock] = {}, r[kBlock] = {};
            if (b == 0) l[0] = 1.0f;
            ASSERT_EQ(st.run(l, r), 0);
            for (int i = 0; i < kBlock; ++i) {
                const int n = b * kBlock + i;
                const double el = g * ((n == 0 ? c : 0.0) + k * h[n]);
                const double er = n >= d ? -g * k * h[n - d] : 0.0;
                ASSERT_NEAR(l[i], el, 1e-6) << "n = " << n;
                ASSERT_NEAR(r[i], er, 1e-6) << "n = " << n;
            }
        }
    }
}

// Disabled with bypass gain 32767 (exactly 1.0f): the channels come out unchanged.
TEST(LatoraProcess, DisabledUnityBypassIsTheIdentity) {
    Stage st(44100);
    ASSERT_EQ(BIX_Latora_SetEnable(st.obj, 0), 0);
    ASSERT_EQ(BIX_Latora_SetBypassGain(st.obj, 32767), 0);
    Noise noise(3);
    float l[kBlock], r[kBlock], l0[kBlock], r0[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        l0[i] = l[i] = noise.next();
        r0[i] = r[i] = noise.next();
    }
    ASSERT_EQ(st.run(l, r), 0);
    EXPECT_EQ(std::memcmp(l, l0, sizeof l), 0);
    EXPECT_EQ(std::memcmp(r, r0, sizeof r), 0);
}

// The workspace may start at any byte: the output is the same for every start, the stage
// writes nothing outside the stated size, and reads nothing it did not write (the
// workspace is filled with NaN bytes).
TEST(LatoraProcess, WorkspaceOfTheStatedSizeFromAnyStart) {
    float ref[2][kBlock];
    for (std::size_t off = 0; off < 16; ++off) {
        SCOPED_TRACE(off);
        Stage st(48000);
        ASSERT_EQ(BIX_Latora_SetHsHPFEnable(st.obj, 1), 0);
        Noise noise(11);
        float l[kBlock], r[kBlock];
        for (int b = 0; b < 3; ++b) {
            for (int i = 0; i < kBlock; ++i) {
                l[i] = noise.next();
                r[i] = noise.next();
            }
            vek_test::GuardedBlock ws(kLatoraWorkspaceBytes, off, 64, 0xFF);
            BIXStereoCh io{l, r};
            ASSERT_EQ(BIX_Latora_Process(st.obj, &io, ws.data()), 0);
            ASSERT_TRUE(ws.GuardsIntact());
        }
        for (int i = 0; i < kBlock; ++i) {
            ASSERT_FALSE(std::isnan(l[i]) || std::isnan(r[i]));
            if (off == 0) {
                ref[0][i] = l[i];
                ref[1][i] = r[i];
            } else {
                ASSERT_EQ(l[i], ref[0][i]);
                ASSERT_EQ(r[i], ref[1][i]);
            }
        }
    }
}

// Missing pointers are refused before anything changes.
TEST(LatoraProcess, MissingPointersAreRefused) {
    Stage st(32000);
    float l[kBlock] = {1.0f}, r[kBlock] = {};
    std::vector<std::uint8_t> ws(kLatoraWorkspaceBytes);
    BIXStereoCh io{l, r}, noLeft{nullptr, r}, noRight{l, nullptr};
    EXPECT_EQ(BIX_Latora_Process(nullptr, &io, ws.data()), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(BIX_Latora_Process(st.obj, nullptr, ws.data()), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(BIX_Latora_Process(st.obj, &noLeft, ws.data()), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(BIX_Latora_Process(st.obj, &noRight, ws.data()), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(BIX_Latora_Process(st.obj, &io, nullptr), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(l[0], 1.0f);
    for (float v : st.obj->state->storage) ASSERT_EQ(v, 0.0f);
}

// Before any per-rate initializer the stage has no filter: it takes the disabled path
// (histories stored, bypass gain applied) instead of reading a missing table.
TEST(LatoraProcess, BeforeInitializationRunsTheBypassPath) {
    Stage st(0);
    ASSERT_EQ(st.obj->response, nullptr);
    float l[kBlock], r[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        l[i] = float(i);
        r[i] = -float(i);
    }
    ASSERT_EQ(st.run(l, r), 0);
    const int d = st.obj->delayLen;
    ASSERT_EQ(d, 3);
    for (int i = 0; i < kBlock; ++i) {
        EXPECT_EQ(l[i], float(i));
        EXPECT_EQ(r[i], -float(i));
    }
    for (int i = 0; i < d; ++i) {
        EXPECT_EQ(st.obj->state->histL[i], float(kBlock - d + i) * 0.9f);
        EXPECT_EQ(st.obj->state->histR[i], -float(kBlock - d + i) * 0.9f);
    }
    // The enabled path called directly refuses instead of reading the missing table.
    float l2[kBlock] = {1.0f}, r2[kBlock] = {};
    std::vector<std::uint8_t> ws(kLatoraWorkspaceBytes);
    BIXStereoCh io{l2, r2};
    EXPECT_EQ(BIX_Latora_InternalProcess(st.obj, &io, ws.data()), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(l2[0], 1.0f);
}

// The reset returns the running state to that of a fresh stage at the same rate.
TEST(LatoraProcess, ResetMatchesAFreshStage) {
    Stage used(44100), fresh(44100);
    for (Stage* s : {&used, &fresh}) ASSERT_EQ(BIX_Latora_SetHsHPFEnable(s->obj, 1), 0);
    Noise noise(5);
    for (int b = 0; b < 3; ++b) {
        float l[kBlock], r[kBlock];
        for (int i = 0; i < kBlock; ++i) l[i] = r[i] = noise.next();
        ASSERT_EQ(used.run(l, r), 0);
    }
    ASSERT_EQ(VEK_LATORA_CleanInternalBuffers(used.obj), 0);
    for (int b = 0; b < 3; ++b) {
        float l1[kBlock], r1[kBlock], l2[kBlock], r2[kBlock];
        for (int i = 0; i < kBlock; ++i) {
            l1[i] = l2[i] = noise.next();
            r1[i] = r2[i] = noise.next();
        }
        ASSERT_EQ(used.run(l1, r1), 0);
        ASSERT_EQ(fresh.run(l2, r2), 0);
        ASSERT_EQ(std::memcmp(l1, l2, sizeof l1), 0);
        ASSERT_EQ(std::memcmp(r1, r2, sizeof r1), 0);
    }
}

// The difference-block routine on its own: the layout of both halves, the history and
// overlap updates, the right channel's form that reads the left copy in B itself, and a
// delay beyond the histories refused before anything is touched.
TEST(LatoraProcess, DifferenceBlockRoutine) {
    Noise noise(13);
    float self[kBlock], other[kBlock], hist[12], prev[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        self[i] = noise.next();
        other[i] = noise.next();
        prev[i] = noise.next();
    }
    for (float& h : hist) h = noise.next();
    for (int d : {0, 1, 3, 10}) {
        SCOPED_TRACE(d);
        float B[2 * kBlock], B2[2 * kBlock];
        float h1[12], p1[kBlock], h2[12], p2[kBlock];
        std::memcpy(h1, hist, sizeof h1);
        std::memcpy(p1, prev, sizeof p1);
        std::memcpy(h2, hist, sizeof h2);
        std::memcpy(p2, prev, sizeof p2);
        ASSERT_EQ(BIX_Latora_MarshalFFTBuf(B, self, other, h1, p1, d), 0);
        std::memcpy(B2, other, sizeof other);
        ASSERT_EQ(BIX_Latora_MarshalFFTBuf(B2, self, B2, h2, p2, d), 0);
        for (int i = 0; i < kBlock; ++i) {
            const float side = self[i] - (i < d ? hist[i] : other[i - d]);
            ASSERT_EQ(B[kBlock + i], side);
            ASSERT_EQ(B2[kBlock + i], side);
            ASSERT_EQ(B[i], prev[i]);
            ASSERT_EQ(B2[i], prev[i]);
            ASSERT_EQ(p1[i], side);
            ASSERT_EQ(p2[i], side);
        }
        for (int i = 0; i < 12; ++i) {
            const float h = i < d ? other[kBlock - d + i] : hist[i];
            ASSERT_EQ(h1[i], h);
            ASSERT_EQ(h2[i], h);
        }
    }
    float B[2 * kBlock] = {};
    for (int d : {-1, 11, 1000}) {
        EXPECT_EQ(BIX_Latora_MarshalFFTBuf(B, self, other, hist, prev, d), BIX_ERR_OUT_OF_RANGE);
        EXPECT_EQ(B[kBlock], 0.0f);
    }
}

// The unused block routines against plain complex arithmetic.
TEST(LatoraProcess, HalfcomplexProductsAndBlockRoutines) {
    constexpr int n = kLatoraFftLen;
    Noise noise(9);
    float a[n], b[n];
    for (int i = 0; i < n; ++i) {
        a[i] = noise.next();
        b[i] = noise.next();
    }
    float re[n / 2 + 1], im[n / 2 + 1];
    vek_latora_fftmul(a, b, re, im);
    float p[n];
    std::memcpy(p, a, sizeof p);
    BIX_Latora_FFTMul(p, b);
    for (int k = 0; k <= n / 2; ++k) {
        const bool edge = k == 0 || k == n / 2;
        const vek_test::cdouble x(a[k], edge ? 0.0 : a[n - k]), y(b[k], edge ? 0.0 : b[n - k]);
        const vek_test::cdouble z = x * y;
        EXPECT_NEAR(re[k], z.real(), 1e-6);
        EXPECT_NEAR(im[k], z.imag(), 1e-6);
        EXPECT_NEAR(p[k], z.real(), 1e-6);
        if (!edge) {
            EXPECT_NEAR(p[n - k], z.imag(), 1e-6);
        }
    }
    float m[kBlock], m0[kBlock];
    for (int i = 0; i < kBlock; ++i) m0[i] = m[i] = noise.next();
    BIX_Latora_Mix(m, b);
    for (int i = 0; i < kBlock; ++i) EXPECT_EQ(m[i], m0[i] + b[i]);
    BIX_Latora_6dBDown(m);
    BIX_Latora_6dBUp(m);
    for (int i = 0; i < kBlock; ++i) EXPECT_EQ(m[i], m0[i] + b[i]);
    BIX_Latora_6dBUp(m);
    for (int i = 0; i < kBlock; ++i) EXPECT_EQ(m[i], 2.0f * (m0[i] + b[i]));
}

}  // namespace
