// The EQ engine's channel-lane processing bit for bit against the plain per-sample scalar
// recursion written here, for every channel count 2..8, every block length the engine
// takes (0 and the multiples of 8 up to 256), with and without a change of set (and so
// with and without the cross-fade), shelves fed from either the DC remover or the delay
// path, the master volume applied or not, planes of any alignment, and coefficient sets
// for which the DC remover and the delay path run the general step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "eqengine/vek-oriel2-iir.h"
#include "oriel2_test_util.h"
#include "support/reference.h"

using namespace vek_oriel2;
using oriel2_test::Instance;
using vek_test::float_bits;

namespace {

using oriel2_test::Section;

constexpr int kLastDcFed = 12;

// One channel of the volume-aware path: x is the (scaled) input, which ends up holding
// what the engine leaves in its in plane; y the output.
struct Channel {
    Section dc, delay, low, high;
    void bass(std::vector<float>& x, float* y, int n, int prev, int next, const float (*table)[kSetSize]) {
        std::vector<float> d(n + 1), p(n + 1);
        dc.run(x.data(), d.data(), n);
        delay.run(x.data(), p.data(), n);
        low.run(prev <= kLastDcFed ? d.data() : p.data(), y, n);
        if (next == prev) {
            std::copy(p.begin(), p.begin() + n, x.begin());
            return;
        }
        low.load(table[next]);
        low.reset();
        low.run(next <= kLastDcFed ? d.data() : p.data(), x.data(), n);
        for (int i = 0; i < n; ++i) y[i] = y[i] * xFadeWin[255 - i] + x[i] * xFadeWin[i];
    }
    void shelf(std::vector<float>& x, float* y, int n, const float* b, const float* a) {
        high.run(x.data(), y, n);
        if (!b) return;
        high.reset();
        high.load(b, a);
        high.run(x.data(), x.data(), n);
        for (int i = 0; i < n; ++i) y[i] = y[i] * xFadeWin[255 - i] + x[i] * xFadeWin[i];
    }
};

// Input of a block: mostly noise, some blocks tiny (denormal states), some exact signed
// zeros and a few large values.
void fill(float* x, int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const int kind = seed % 7;
    for (int i = 0; i < n; ++i) {
        float v = u(rng);
        if (kind == 1) v *= 1e-36f;
        if (kind == 2) v = (i % 3 == 0) ? -0.0f : (i % 3 == 1 ? 0.0f : v);
        if (kind == 3 && i % 17 == 5) v *= 3e4f;
        x[i] = v;
    }
}

// Planes with room for an offset, so that some runs see planes off the 16-byte grid.
struct Planes {
    std::vector<std::vector<float>> mem;
    float* p[8] = {};
    Planes(int nch, int offset) : mem(nch, std::vector<float>(256 + 8)) {
        for (int c = 0; c < nch; ++c) p[c] = mem[c].data() + (offset + c) % 4;
    }
};

struct Run {
    int nch;
    int offset;         // plane misalignment in floats
    bool mvDownstream;  // 1: the master volume is left to a later stage
    bool customSets;    // DC remover and delay path sets without the coinciding coefficients
};

// Blocks over every length, in modes 1 to 3; the volume and factor sequence makes the bass
// shelf change between entries fed from the DC remover and from the delay path.
void check_run(const Run& r) {
    SCOPED_TRACE(testing::Message() << r.nch << " channels, offset " << r.offset << ", mvDownstream " << r.mvDownstream
                                    << ", custom sets " << r.customSets);
    Instance e;
    VEK_Oriel2_Object* o = e.o();
    ASSERT_EQ(VEK_Oriel2_SetMVDownstream(e.h, r.mvDownstream ? 1 : 0), VEK_OK);
    std::vector<Channel> ref(r.nch);
    for (int c = 0; c < r.nch; ++c) {
        ref[c].dc.load(o->removeDCTab);
        ref[c].delay.load(Bap, Aap);
        ref[c].low.load(o->lowShelfTable[kLowShelfFlat]);
        ref[c].high.load(o->work.highShelfTable[0][0]);
    }
    if (r.customSets) {
        // Per channel different sets: b2 != b0 for the DC remover, b1 != b0 and a2 != a1 for
        // the delay path in some channels only.
        for (int c = 0; c < r.nch; ++c) {
            const float k = 0.01f * float(c);
            const float dcB[3] = {0.99f, -1.98f + k, c % 2 ? 0.99f : 0.97f};
            const float dcA[3] = {1.0f, -1.96f, 0.961f};
            const float dlB[3] = {0.1f * k, c % 3 ? 0.05f : 0.1f * k, 1.0f};
            const float dlA[3] = {1.0f, 0.02f * k, c % 2 ? 0.03f : 0.02f * k};
            ASSERT_EQ(VEK_ORIEL2_IIR_SetCoef(o->dcRemover[c], dcB, dcA), VEK_OK);
            ASSERT_EQ(VEK_ORIEL2_IIR_SetCoef(o->delayPath[c], dlB, dlA), VEK_OK);
            ref[c].dc.load(dcB, dcA);
            ref[c].delay.load(dlB, dlA);
        }
    }
    Planes in(r.nch, r.offset), out(r.nch, r.offset + 1);
    std::vector<float> ws(VEK_Oriel2_GetSizeofWs() / sizeof(float) + 4);
    const std::int32_t volumes[] = {-120, -120, 0, 0, -300, -600, -600, -120, -60, -200, 0, -450};
    const std::int32_t tests[2][7] = {{-628, -710, -710, -750, -770, -730, -604},
                                      {-628, -710, -710, -750, -700, -700, -624}};
    bool seen[2][2] = {};  // changes by (old entry fed from DC, new entry fed from DC)
    bool steady[2] = {};
    int block = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n <= 256; n += 8, ++block) {
            // Pass 0: the volume-aware mode over every length; pass 1 alternates it with the
            // two high-shelf modes.
            const std::int32_t mode = pass == 0 ? 1 : 1 + block % 3;
            VEK_Oriel2_SetMode(e.h, mode);
            VEK_Oriel2_SetMasterVolumeGain(e.h, volumes[block % 12]);
            VEK_Oriel2_SetLFCompFactor(e.h, (block / 5) % 2 ? 10 : 5);
            VEK_Oriel2_SetHFCompFactor(e.h, (block / 4) % 11);
            if (block % 6 == 0) VEK_Oriel2_SetHTest(e.h, tests[(block / 6) % 2]);
            const float g = r.mvDownstream
                                ? 1.0f
                                : static_cast<float>(std::pow(10.0, static_cast<double>(0.05f * o->work.masterVolumeDb)));
            const int prev = o->lowShelfIndex;
            const std::int32_t key = o->highShelfKey, keyMode = o->highShelfKeyMode;
            const std::uint32_t gen = o->highShelfFitGeneration;
            int row, col;
            vek_oriel2_select_high_shelf(o->work, mode, &row, &col);
            std::vector<std::vector<float>> x(r.nch, std::vector<float>(256));
            for (int c = 0; c < r.nch; ++c) {
                fill(in.p[c], n, 7919u * unsigned(block) + 31u * unsigned(c) + unsigned(r.nch));
                for (int i = 0; i < n; ++i) x[c][i] = r.mvDownstream ? in.p[c][i] : in.p[c][i] * g;
                for (int i = 0; i < 256; ++i) out.p[c][i] = 12345.0f;
            }
            ASSERT_EQ(VEK_Oriel2_Process(e.h, in.p, out.p, r.nch, n, ws.data()), VEK_OK);
            const int next = o->lowShelfIndex;
            const bool highChange = o->highShelfKey != key || o->highShelfKeyMode != keyMode ||
                                    o->highShelfFitGeneration != gen;
            if (mode == 1 && n > 0) {
                if (next != prev) seen[prev <= kLastDcFed][next <= kLastDcFed] = true;
                else steady[prev <= kLastDcFed] = true;
            }
            for (int c = 0; c < r.nch; ++c) {
                std::vector<float> want(256, 12345.0f);
                if (mode == 1) {
                    ref[c].bass(x[c], want.data(), n, prev, next, o->lowShelfTable);
                } else if (!highChange) {
                    ref[c].shelf(x[c], want.data(), n, nullptr, nullptr);
                } else if (mode == 2) {
                    const float* set = o->work.highShelfTable[row][col];
                    ref[c].shelf(x[c], want.data(), n, set, set + 3);
                } else {
                    ref[c].shelf(x[c], want.data(), n, o->work.fittedB[col], o->work.fittedA[col]);
                }
                for (int i = 0; i < 256; ++i) {
                    ASSERT_EQ(float_bits(out.p[c][i]), float_bits(want[i]))
                        << "out, block " << block << " (mode " << mode << ", n " << n << ") ch " << c << " at " << i;
                }
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(float_bits(in.p[c][i]), float_bits(x[c][i]))
                        << "in, block " << block << " (mode " << mode << ", n " << n << ") ch " << c << " at " << i;
                }
                ASSERT_EQ(float_bits(o->dcRemover[c]->s1), float_bits(ref[c].dc.s1)) << "block " << block << " ch " << c;
                ASSERT_EQ(float_bits(o->dcRemover[c]->s2), float_bits(ref[c].dc.s2)) << "block " << block << " ch " << c;
                ASSERT_EQ(float_bits(o->delayPath[c]->s1), float_bits(ref[c].delay.s1)) << "block " << block << " ch " << c;
                ASSERT_EQ(float_bits(o->delayPath[c]->s2), float_bits(ref[c].delay.s2)) << "block " << block << " ch " << c;
                ASSERT_EQ(float_bits(o->lowShelf[c]->s1), float_bits(ref[c].low.s1)) << "block " << block << " ch " << c;
                ASSERT_EQ(float_bits(o->lowShelf[c]->s2), float_bits(ref[c].low.s2)) << "block " << block << " ch " << c;
                ASSERT_EQ(float_bits(o->highShelf[c]->s1), float_bits(ref[c].high.s1)) << "block " << block << " ch " << c;
                ASSERT_EQ(float_bits(o->highShelf[c]->s2), float_bits(ref[c].high.s2)) << "block " << block << " ch " << c;
            }
        }
    }
    // The sequence ran the shelf steady from both feeds and changed across all four pairs.
    EXPECT_TRUE(steady[0] && steady[1]);
    EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]);
}

}  // namespace

TEST(Oriel2Lanes, EveryChannelCountAndLengthEqualsThePlainRecursion) {
    for (int nch = 2; nch <= 8; ++nch) check_run({nch, nch % 4, false, false});
}

TEST(Oriel2Lanes, MasterVolumeLeftDownstreamAndUnalignedPlanes) {
    for (int nch : {2, 3, 5, 8}) check_run({nch, 1 + nch % 3, true, false});
}

TEST(Oriel2Lanes, GeneralStepForOtherDcAndDelaySets) {
    for (int nch : {2, 4, 6, 7, 8}) check_run({nch, 3, nch % 2 == 0, true});
}
