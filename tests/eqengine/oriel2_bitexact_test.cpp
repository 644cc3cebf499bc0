// The EQ engine's output bit for bit against a plain single-precision model written here:
// each channel's sections run one after another, sample by sample, with the same
// coefficient normalisation, state flush and cross-fade, over block sequences that change
// sets (and cross-fade) often, in every mode, for several channel counts and lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "eqengine/vek-oriel2-iir.h"
#include "oriel2_test_util.h"
#include "support/reference.h"

using namespace vek_oriel2;
using oriel2_test::Instance;

namespace {

using vek_test::float_bits;

using oriel2_test::Section;

// Three numerator terms, then three denominator terms: 0, 0, 1 over 1, 0, 0 gives y[n] = x[n-2], a
// pure two-sample delay.
const float kDelaySet[6] = {0, 0, 1, 1, 0, 0};

// The outgoing signal in out is blended with the incoming one. The window is read from both ends,
// so n may be at most 256; a block of 8 uses only entries 0..7 and 255..248.
void fade(float* out, const float* in, int n) {
    for (int i = 0; i < n; ++i) out[i] = out[i] * xFadeWin[255 - i] + in[i] * xFadeWin[i];
}

// Model of one channel. The sections keep their state from block to block, so the sets loaded here
// must match those a new engine starts with, or the first block already differs.
struct Channel {
    Section dc, delay, low, high;
    Channel() {
        dc.load(removeDCTab48k);
        delay.load(kDelaySet);
        low.load(lowShelfCoef48k[kLowShelfFlat]);
        high.load(highShelfCoef48k[0][0]);
    }
    // Mode 1 from entry prev to entry next; x is the plane (used as scratch, as the engine does).
    void bass(float* x, float* y, int n, int prev, int next) {
        // The DC-removed signal needs its own buffer because the delay then overwrites x in place;
        // both have to start from the same input.
        std::vector<float> d(n);
        dc.run(x, d.data(), n);
        delay.run(x, x, n);
        // Entries up to 12 filter the DC-removed signal, higher ones the delayed signal.
        const float* src_prev = prev <= 12 ? d.data() : x;
        low.run(src_prev, y, n);
        if (next == prev) return;
        // The old set has already filled y, so the section can be reused. The reset keeps the
        // incoming set from continuing on the outgoing set's state.
        low.load(lowShelfCoef48k[next]);
        low.reset();
        // The source is chosen afresh for the new entry: going from 10 to 15, the old output comes
        // from d and the new one from x.
        const float* src_next = next <= 12 ? d.data() : x;
        low.run(src_next, x, n);
        fade(y, x, n);
    }
    // A null b means the set is unchanged, leaving x untouched. Otherwise the old set must run
    // into y first, since the new set's run overwrites x.
    void shelf(float* x, float* y, int n, const float* b, const float* a) {
        high.run(x, y, n);
        if (!b) return;
        high.reset();
        high.load(b, a);
        high.run(x, x, n);
        fade(y, x, n);
    }
};

void noise(float* x, int n, unsigned seed, float scale) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < n; ++i) x[i] = scale * u(rng);
}

// Comparing all three values catches a new set even when the key alone stays the same.
struct HighState {
    std::int32_t key, mode;
    std::uint32_t gen;
    bool operator==(const HighState&) const = default;
};
HighState high_state(const VEK_Oriel2_Object* o) {
    return {o->highShelfKey, o->highShelfKeyMode, o->highShelfFitGeneration};
}

}  // namespace

TEST(Oriel2BitExact, EveryModeAndChangeEqualsThePlainSectionLoop) {
    const int lengths[] = {8, 40, 240, 256, 128};
    // Tenths of a decibel. Seven volumes against five lengths keep the pairings shifting from
    // block to block.
    const std::int32_t volumes[] = {-120, 0, -300, -120, -600, -120, -60};
    const std::int32_t tests[2][7] = {{-628, -710, -710, -750, -770, -730, -604},
                                      {-628, -710, -710, -750, -700, -700, -624}};
    for (int nch : {2, 3, 6, 8}) {
        SCOPED_TRACE(testing::Message() << nch << " channels");
        Instance e;
        // With this control at 0 the engine has to apply the master volume itself, which the model
        // mirrors by scaling its input by g.
        ASSERT_EQ(VEK_Oriel2_SetMVDownstream(e.h, 0), VEK_OK);
        std::vector<Channel> ref(nch);
        std::vector<std::vector<float>> in(nch, std::vector<float>(256)), out(nch, std::vector<float>(256));
        std::vector<std::vector<float>> want_out(nch, std::vector<float>(256));
        float* inp[8];
        float* outp[8];
        for (int c = 0; c < nch; ++c) {
            inp[c] = in[c].data();
            outp[c] = out[c].data();
        }
        std::vector<float> ws(VEK_Oriel2_GetSizeofWs() / sizeof(float) + 4);
        int changes = 0;
        for (int b = 0; b < 60; ++b) {
            const int n = lengths[b % 5];
            // Blocks 0..29 volume-aware, 30..44 the hearing-loss shelf, 45.. the personal one.
            const std::int32_t mode = b < 30 ? 1 : (b < 45 ? 2 : 3);
            VEK_Oriel2_SetMode(e.h, mode);
            VEK_Oriel2_SetMasterVolumeGain(e.h, volumes[b % 7]);
            VEK_Oriel2_SetLFCompFactor(e.h, (b / 3) % 2 ? 10 : 5);
            VEK_Oriel2_SetHFCompFactor(e.h, (b / 4) % 11);
            if (b % 6 == 0) VEK_Oriel2_SetHTest(e.h, tests[(b / 6) % 2]);
            const VEK_Oriel2_Object* o = e.o();
            // The product is formed in float, the power in double, and the result rounded once;
            // another order could change the last bit. At -12 dB, g is about 0.251.
            const float g = static_cast<float>(std::pow(10.0, static_cast<double>(0.05f * o->work.masterVolumeDb)));
            // Taken after the setters but before processing, so a later difference is one that
            // Process itself made.
            const int prev = o->lowShelfIndex;
            const HighState hs = high_state(o);
            int row, col;
            vek_oriel2_select_high_shelf(o->work, mode, &row, &col);
            std::vector<std::vector<float>> x(nch);
            for (int c = 0; c < nch; ++c) {
                // Every third block is very quiet. The model's copy must be taken before Process,
                // which overwrites the input planes.
                noise(inp[c], n, 1000u * unsigned(c) + unsigned(b), (b % 3) ? 0.5f : 1e-3f);
                x[c].assign(inp[c], inp[c] + n);
                for (float& v : x[c]) v *= g;
            }
            ASSERT_EQ(VEK_Oriel2_Process(e.h, inp, outp, nch, n, ws.data()), VEK_OK);
            const int next = o->lowShelfIndex;
            const bool high_change = !(high_state(o) == hs);
            changes += (mode == 1 && next != prev) || (mode != 1 && high_change);
            for (int c = 0; c < nch; ++c) {
                float* y = want_out[c].data();
                if (mode == 1) {
                    ref[c].bass(x[c].data(), y, n, prev, next);
                } else if (!high_change) {
                    ref[c].shelf(x[c].data(), y, n, nullptr, nullptr);
                } else if (mode == 2) {
                    const float* set = o->work.highShelfTable[row][col];
                    ref[c].shelf(x[c].data(), y, n, set, set + 3);
                } else {
                    ref[c].shelf(x[c].data(), y, n, o->work.fittedB[col], o->work.fittedA[col]);
                }
                for (int i = 0; i < n; ++i) {
                    // Comparing bits also tells +0 from -0, which a float comparison would not.
                    ASSERT_EQ(float_bits(outp[c][i]), float_bits(y[i])) << "block " << b << " ch " << c << " at " << i;
                    ASSERT_EQ(float_bits(inp[c][i]), float_bits(x[c][i])) << "in plane, block " << b << " ch " << c;
                }
            }
            for (int c = 0; c < nch; ++c) {
                // One state word per section is compared after every block, including sections the
                // current mode does not run.
                EXPECT_EQ(float_bits(o->dcRemover[c]->s1), float_bits(ref[c].dc.s1));
                EXPECT_EQ(float_bits(o->delayPath[c]->s2), float_bits(ref[c].delay.s2));
                EXPECT_EQ(float_bits(o->lowShelf[c]->s1), float_bits(ref[c].low.s1));
                EXPECT_EQ(float_bits(o->highShelf[c]->s2), float_bits(ref[c].high.s2));
            }
        }
        // The sequence exercised the cross-fades in both shelf families.
        EXPECT_GE(changes, 10);
    }
}
