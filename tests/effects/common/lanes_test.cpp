// The recursions that run side by side in SSE lanes (second-order cascades, the graphic-EQ
// band chains) and the element-wise loops, bit for bit against plain per-sample loops
// written here: every output sample and every state value must have the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "effects/common/bix_aeq.h"
#include "effects/common/bix_filters.h"
#include "effects/common/bix_geq10b.h"
#include "effects/common/bix_geq5b.h"
#include "effects/common/bix_math.h"
#include "support/reference.h"

namespace {

using vek_test::float_bits;

// Lengths 1 and 3 are shorter than a group of four samples, and 511 leaves a remainder. The
// workspaces handed to the band EQs below are sized from 512, so a longer entry needs larger ones
// there.
constexpr int kLengths[] = {1, 3, 64, 511, 512};

// Draws come from the caller's generator, so adding or reordering a call changes the data of
// everything that follows in that test.
std::vector<float> noise(std::mt19937& rng, int n, float amp = 0.9f) {
    std::uniform_real_distribution<float> u(-amp, amp);
    std::vector<float> x(n);
    for (float& v : x) v = u(rng);
    return x;
}

// Comparing bit patterns tells 0.0f from -0.0f, which == would treat as equal. A failed ASSERT_EQ
// leaves only this helper; the calling test carries on.
void expect_same_bits(const float* got, const float* want, int n, const char* what) {
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(float_bits(got[i]), float_bits(want[i])) << what << " at " << i << ": " << got[i] << " vs " << want[i];
}

// ---------------------------------------------------------------------------------------
// Second-order cascades
// ---------------------------------------------------------------------------------------

// Audio-EQ-cookbook sections in double, stored {b0, b1, b2, -A1, -A2} as floats.
void design(float* c, int kind, double f0, double q, double gainDb, double fs = 48000.0) {
    // f0 has to stay below fs / 2 so that sin(w0), and with it al, is positive. At f0 = 12000 and
    // fs = 48000, w0 is pi / 2, cw is about 0 and al is 1 / (2 * q).
    const double w0 = 2 * std::numbers::pi * f0 / fs, cw = std::cos(w0), al = std::sin(w0) / (2 * q);
    // A is the square root of the linear gain, because the peaking case applies it once in the
    // numerator and once inverted in the denominator: 12 dB gives A of about 2 and a peak of about
    // 4. The other two kinds ignore it.
    const double A = std::pow(10.0, gainDb / 40);
    double b0, b1, b2, a0, a1, a2;
    switch (kind % 3) {
        case 0:  // peaking
            b0 = 1 + al * A, b1 = -2 * cw, b2 = 1 - al * A;
            a0 = 1 + al / A, a1 = -2 * cw, a2 = 1 - al / A;
            break;
        case 1:  // low-pass
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + al, a1 = -2 * cw, a2 = 1 - al;
            break;
        default:  // high-pass
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + al, a1 = -2 * cw, a2 = 1 - al;
            break;
    }
    // Dividing by a0 removes the sixth coefficient, and negating a1 and a2 lets the recursion add
    // its feedback terms instead of subtracting them.
    const double v[5] = {b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0};
    for (int i = 0; i < 5; ++i) c[i] = static_cast<float>(v[i]);
}

// The result holds five coefficients per section and then one overall gain. With 3 sections the
// coefficients fill 0 to 14 and the gain sits at 15, where plain_cascade looks for it.
std::vector<float> cascade_set(std::mt19937& rng, int nSections, float gain) {
    std::uniform_real_distribution<double> f(30.0, 18000.0), q(0.4, 4.0), g(-12.0, 12.0);
    std::vector<float> c(5 * nSections + 1);
    for (int k = 0; k < nSections; ++k) design(&c[5 * k], static_cast<int>(rng() % 3), f(rng), q(rng), g(rng));
    c[5 * nSections] = gain;
    return c;
}

// Both bounds are strict, and a float widens to double exactly. -0.0f falls inside the range and
// comes back as +0.0f, which matters to a bitwise comparison; a NaN fails both tests and passes
// through.
float flush(float s) {
    const double d = s;
    return (d > -1e-15 && d < 1e-15) ? 0.0f : s;
}

// Sample by sample through every section, then the flush and the trailing gain.
void plain_cascade(float* buf, int n, const float* coefs, float* state, int nSections) {
    // Transposed direct form II with two state values per section. From zero state with c = {0.5,
    // 0.25, 0, 0.5, 0} and an input of 1, y is 0.5, s1 becomes 0.25 + 0.25 = 0.5 and s2 stays 0.
    for (int i = 0; i < n; ++i) {
        float v = buf[i];
        for (int k = 0; k < nSections; ++k) {
            const float* c = coefs + 5 * k;
            float& s1 = state[2 * k];
            float& s2 = state[2 * k + 1];
            const float y = c[0] * v + s1;
            // s1 needs the s2 of the previous sample, so it must be updated before s2 is
            // overwritten.
            s1 = c[1] * v + c[3] * y + s2;
            s2 = c[2] * v + c[4] * y;
            v = y;
        }
        buf[i] = v;
    }
    // The flush runs once per block and not per sample, so where a signal is split into blocks can
    // affect the bits. Both sides of a comparison must therefore use the same block lengths.
    for (int k = 0; k < 2 * nSections; ++k) state[k] = flush(state[k]);
    // A count of zero or less makes the gain the very first coefficient. The gain scales the
    // output only and never enters the state.
    const float g = coefs[5 * (nSections > 0 ? nSections : 0)];
    for (int i = 0; i < n; ++i) buf[i] *= g;
}

TEST(SideBySideCascade, BitsOfPlainRecursionForEverySectionCount) {
    std::mt19937 rng(2026);
    // Counts 1 to 13 give every remainder modulo 4 and modulo 8, so each way of grouping sections
    // into lanes of those widths leaves its leftovers at least once.
    for (int nSections : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 24, 25, 31}) {
        // Two designs that alternate between blocks, as a caller swapping coefficient sets.
        const std::vector<float> sets[2] = {cascade_set(rng, nSections, 0.75f), cascade_set(rng, nSections, 1.0f)};
        std::vector<float> got(2 * nSections), want(2 * nSections);
        const std::vector<float> start = noise(rng, 2 * nSections, 0.05f);
        // Both sides start from the same non-zero state, so even the first one-sample block
        // depends on state being read correctly.
        got = want = start;
        int block = 0;
        for (int round = 0; round < 2; ++round)
            for (int n : kLengths) {
                // Five lengths per round is an odd number, so each length meets the other set in
                // the second round: length 1 is block 0 with set 0, then block 5 with set 1.
                const float* c = sets[block++ % 2].data();
                std::vector<float> a = noise(rng, n), b = a;
                BIX_Iir2ndTdf2Cascaded(a.data(), n, c, got.data(), nSections);
                plain_cascade(b.data(), n, c, want.data(), nSections);
                SCOPED_TRACE(testing::Message() << nSections << " sections, n " << n);
                expect_same_bits(a.data(), b.data(), n, "output");
                expect_same_bits(got.data(), want.data(), 2 * nSections, "state");
            }
    }
}

// A cascade through the object, in place, from an odd offset into the buffer, leaves the
// samples around the block alone.
TEST(SideBySideCascade, ObjectFiltersExactlyItsBlock) {
    std::mt19937 rng(7);
    const int order = 21;  // 11 sections
    const std::vector<float> c = cascade_set(rng, 11, 0.5f);
    std::vector<std::uint8_t> mem(BIX_IIR_GetObjSize(order));
    _BIXIIRObj* obj = nullptr;
    ASSERT_EQ(BIX_IIR_CreateObj(&obj, mem.data(), nullptr, nullptr, order), 0);
    ASSERT_EQ(BIX_IIR_InitObj(obj, order, c.data()), 0);
    // The reference state starts at zero, so the object's state has to be cleared before the first
    // block for the two to agree.
    VEK_IIR_CleanInternalBuffers(obj, order);
    std::vector<float> want(22, 0.0f);
    for (int n : kLengths) {
        // Eight extra samples leave three before the block and five after it. Comparing all n + 8
        // shows up a write on either side.
        std::vector<float> a = noise(rng, n + 8);
        std::vector<float> b = a;
        BIX_IIR_Process(obj, a.data() + 3, n);
        plain_cascade(b.data() + 3, n, c.data(), want.data(), 11);
        expect_same_bits(a.data(), b.data(), n + 8, "buffer");
        expect_same_bits(obj->state, want.data(), 22, "state");
    }
}

// The active EQ: input gain, the cascade, the FIR in tap order and the output gain.
TEST(SideBySideCascade, ActiveEqBitsOfPlainChain) {
    std::mt19937 rng(11);
    // Order 24 means 12 second-order sections with 24 state values. Order 32 means 33 taps, so the
    // FIR set has 34 entries: taps at 0 to 32 and a scale at 33.
    const std::int32_t orders[2] = {24, 32};
    std::vector<std::uint8_t> mem(BIX_AEQ_GetObjSize(orders));
    _BIXAEQObj* obj = nullptr;
    ASSERT_EQ(BIX_AEQ_CreateObj(&obj, mem.data(), nullptr, nullptr, orders), 0);
    const std::vector<float> iir = cascade_set(rng, 12, 0.875f);
    std::vector<float> fir = noise(rng, 34, 0.3f);
    fir[33] = 0.5f;
    const _BIXAEQFilterCfg cfg{24, 32, iir.data(), fir.data()};
    ASSERT_EQ(BIX_AEQ_InitObj(obj, &cfg), 0);
    ASSERT_EQ(VEK_AEQ_CleanInternalBuffers(obj), 0);
    ASSERT_EQ(BIX_AEQ_SetInputGain(obj, 24576), 0);
    ASSERT_EQ(BIX_AEQ_SetOutputGain(obj, 16384), 0);
    // The float gains are read back from the object, so this test covers how they are applied and
    // not how the integer settings are converted.
    const float gin = obj->inputGain, gout = obj->outputGain;
    std::vector<float> st(24, 0.0f), history(32, 0.0f);
    for (int n : kLengths) {
        std::vector<float> in = noise(rng, n), ref = in, out(n), want(n);
        ASSERT_EQ(BIX_AEQ_Process(obj, in.data(), out.data(), n), 0);
        for (float& v : ref) v *= gin;
        plain_cascade(ref.data(), n, iir.data(), st.data(), 12);
        for (int i = 0; i < n; ++i) {
            float acc = 0.0f;
            // history holds its oldest sample first: for i = 0, k = 1 reads history[31] and k = 32
            // reads history[0]. Float addition is not associative, so summing from k = 0 upwards
            // is part of the expected result.
            for (int k = 0; k < 33; ++k) acc += fir[k] * (i - k >= 0 ? ref[i - k] : history[32 + (i - k)]);
            // The scale and the output gain are multiplied in one after the other; folding them
            // into one factor first could round differently.
            want[i] = acc * fir[33] * gout;
        }
        // The last 32 inputs of the FIR stay as its history.
        std::vector<float> all(history);
        // Joining the old history and the new block handles blocks shorter than 32 too: after n =
        // 1, 31 old samples and one new one remain. This must follow the FIR loop, which still
        // reads the old history.
        all.insert(all.end(), ref.begin(), ref.end());
        history.assign(all.end() - 32, all.end());
        expect_same_bits(out.data(), want.data(), n, "output");
        expect_same_bits(obj->iir->state, st.data(), 24, "state");
    }
}

// ---------------------------------------------------------------------------------------
// Graphic-EQ band chains
// ---------------------------------------------------------------------------------------

// One sample through every band section in turn: x = buf / 2, u = W / 2 (0 for the first),
// four all-passes (w + z^-1) / (1 + w z^-1), the band signal d, and buf = b + x, W =
// u - d + e, or the chain's output u - d + e at the last section.
void plain_band_chain(bool outerMinusInput, float* buf, int n, int nSections, const float* warp,
                      const float* k, float* state) {
    // Each section keeps six values: the previous x, a, b, v, c and e. For a first section with
    // zero state, w = 0.5, k = 0.5, outerMinusInput set and an input of 1: x = 0.5, a = 0.25, b =
    // 0.125, d = v = -0.1875, c = -0.09375, e = -0.046875. It passes on sig = 0.625 and W =
    // 0.140625.
    for (int i = 0; i < n; ++i) {
        float sig = buf[i], W = 0.0f;
        for (int s = 0; s < nSections; ++s) {
            float* p = state + 6 * s;
            const float w = warp[s];
            const float x = 0.5f * sig;
            const float u = s == 0 ? 0.0f : 0.5f * W;
            const float a = (x - p[1]) * w + p[0];
            const float b = (a - p[2]) * w + p[1];
            // The two equalizers differ only here: the 10-band tests take the second all-pass
            // output minus the input, the 5-band tests the first all-pass output alone.
            const float d = outerMinusInput ? (b - x) * k[s] : k[s] * a;
            const float v = u + d;
            const float c = (v - p[4]) * w + p[3];
            const float e = (c - p[5]) * w + p[4];
            if (s == nSections - 1) {
                sig = u - d + e;
            } else {
                sig = b + x;
                W = u - d + e;
            }
            // The old values feed all four all-passes, so the state is replaced only once the
            // whole section has been computed.
            const float next[6] = {x, a, b, v, c, e};
            std::memcpy(p, next, sizeof next);
        }
        buf[i] = sig;
    }
}

struct Geq10Rate {
    std::int32_t (*init)(_BIXGEQ10BObj*);
    int nBands;
};
const Geq10Rate kGeq10Rates[] = {
    {BIX_GEQ10B_InitObj8k, 8},   {BIX_GEQ10B_InitObj11k, 8}, {BIX_GEQ10B_InitObj16k, 9},
    {BIX_GEQ10B_InitObj22k, 9},  {BIX_GEQ10B_InitObj24k, 9}, {BIX_GEQ10B_InitObj32k, 10},
    {BIX_GEQ10B_InitObj44k, 10}, {BIX_GEQ10B_InitObj48k, 10},
};

// Sixty values are ten sections of six. At rates with 8 or 9 bands the tail of want stays zero,
// and the full comparison then expects the object's unused state to be zero as well.
struct Geq10 {
    std::vector<std::uint8_t> mem = std::vector<std::uint8_t>(BIX_GEQ10B_GetObjSize());
    _BIXGEQ10BObj* obj = nullptr;
    std::vector<float> want = std::vector<float>(60, 0.0f);
};

TEST(SideBySideGeq10b, BitsOfPlainRecursionAtEveryRateForOneToThreeChannels) {
    std::mt19937 rng(10);
    std::uniform_int_distribution<int> bandGain(725, 23060), inputGain(8192, 32767);
    for (const Geq10Rate& rate : kGeq10Rates)
        for (int channels : {1, 2, 3}) {
            Geq10 ch[3];
            for (int c = 0; c < channels; ++c) {
                ASSERT_EQ(BIX_GEQ10B_CreateObj(&ch[c].obj, ch[c].mem.data(), nullptr, nullptr), 0);
                ASSERT_EQ(rate.init(ch[c].obj), 0);
                ASSERT_EQ(ch[c].obj->nBands, rate.nBands);
            }
            std::vector<float> ws(512 + 2);
            for (int round = 0; round < 2; ++round)
                for (int n : kLengths) {
                    for (int c = 0; c < channels; ++c) {
                        _BIXGEQ10BObj* o = ch[c].obj;
                        // All ten gains are set even where the rate has fewer bands. They change
                        // before every block while the state carries over.
                        for (int b = 0; b < 10; ++b) BIX_GEQ10B_SetBandGain(o, b, static_cast<std::int16_t>(bandGain(rng)));
                        // Unity input gain in the first round, a reduction in the second.
                        BIX_GEQ10B_SetInputGain(o, round == 0 ? 32767 : static_cast<std::int16_t>(inputGain(rng)));
                    }
                    std::vector<float> got[3], ref[3];
                    for (int c = 0; c < channels; ++c) {
                        got[c] = noise(rng, n);
                        ref[c] = got[c];
                    }
                    // All channels through one workspace, the way the post-mix runs them.
                    for (int c = 0; c < channels; ++c)
                        ASSERT_EQ(BIX_GEQ10B_Process(ch[c].obj, got[c].data(), n, ws.data()), 0);
                    // Checking starts only after every channel has run, so a channel that disturbs
                    // another one's samples or state through the shared workspace is noticed.
                    for (int c = 0; c < channels; ++c) {
                        const _BIXGEQ10BObj* o = ch[c].obj;
                        if (o->inputGain != 1.0f)
                            for (float& v : ref[c]) v *= o->inputGain;
                        float k[10];
                        // plain_band_chain uses k as the complete multiplier of the band signal,
                        // so the factor of one half is folded in here.
                        for (int b = 0; b < o->nBands; ++b) k[b] = 0.5f * o->bandCoef[b];
                        plain_band_chain(true, ref[c].data(), n, o->nBands, o->warpCoefs, k, ch[c].want.data());
                        SCOPED_TRACE(testing::Message() << rate.nBands << " bands, channel " << c << ", n " << n);
                        expect_same_bits(got[c].data(), ref[c].data(), n, "output");
                        expect_same_bits(o->state, ch[c].want.data(), 60, "state");
                    }
                }
        }
}

// Five user gains drive five to seven sections depending on the rate, so the section count is kept
// apart from the band count.
struct Geq5Rate {
    std::int32_t (*init)(_BIXGEQ5BObj*);
    int nSections;
};
const Geq5Rate kGeq5Rates[] = {
    {BIX_GEQ5B_InitObj8k, 5},  {BIX_GEQ5B_InitObj11k, 5}, {BIX_GEQ5B_InitObj16k, 6}, {BIX_GEQ5B_InitObj22k, 6},
    {BIX_GEQ5B_InitObj24k, 6}, {BIX_GEQ5B_InitObj32k, 7}, {BIX_GEQ5B_InitObj44k, 7}, {BIX_GEQ5B_InitObj48k, 7},
};

// The 5-band EQ in every edge mode, with gains that move it in and out of the flat state
// so that blocks cross-fade between the chain and the plain gain.
TEST(SideBySideGeq5b, BitsOfPlainRecursionAtEveryRateModeAndCrossFade) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> varied(0.2f, 5.5f), near(0.97f, 1.03f);
    int fades = 0;
    for (const Geq5Rate& rate : kGeq5Rates)
        for (std::uint32_t mode : {0u, 1u, 2u}) {
            std::vector<std::uint8_t> mem(BIX_GEQ5B_GetObjSize());
            _BIXGEQ5BObj* o = nullptr;
            ASSERT_EQ(BIX_GEQ5B_CreateObj(&o, mem.data(), nullptr, nullptr), 0);
            ASSERT_EQ(rate.init(o), 0);
            BIX_GEQ5B_SetExtraBandBehavior(o, mode);
            std::vector<float> want(42, 0.0f), ws(2 * 512 + 2);
            int block = 0;
            for (int round = 0; round < 3; ++round)
                for (int n : kLengths) {
                    // Every third block is near flat. Over the 15 blocks these are numbers 2, 5,
                    // 8, 11 and 14, which are lengths 64, 1, 511, 3 and 512, so each length gets
                    // one.
                    const bool flatBlock = block++ % 3 == 2;
                    for (int b = 0; b < 5; ++b) BIX_GEQ5B_SetBandGain(o, b, flatBlock ? near(rng) : varied(rng));
                    BIX_GEQ5B_SetInputGain(o, round == 1 ? 0.8125f : 1.0f);
                    // These are copied before processing because the reference needs the old flat
                    // flag and old coefficients to rebuild the outgoing side of a fade.
                    const std::uint32_t flatBefore = o->flat, recompute = o->recompute;
                    float coefBefore[7];
                    std::memcpy(coefBefore, o->sectionCoef, sizeof coefBefore);
                    std::vector<float> got = noise(rng, n), ref = got;
                    ASSERT_EQ(BIX_GEQ5B_Process(o, got.data(), n, ws.data()), 0);

                    if (o->inputGain != 1.0f)
                        for (float& v : ref) v *= o->inputGain;
                    // The flat path leaves want untouched, so the expected state stands still
                    // during flat blocks. When a fade pairs a flat side with a filtered one, the
                    // chain runs once and the state advances by exactly one block.
                    auto produce = [&](std::uint32_t flat, const float* k, std::vector<float>& x) {
                        if (flat)
                            for (float& v : x) v *= o->bandGain[0];
                        else
                            plain_band_chain(false, x.data(), n, o->nSections, o->warpCoefs, k, want.data());
                    };
                    const bool changed = recompute && o->flat != flatBefore;
                    std::vector<float> old = ref;
                    if (changed) produce(flatBefore, coefBefore, old);
                    produce(o->flat, o->sectionCoef, ref);
                    if (changed) {
                        ++fades;
                        const float inv = 1.0f / static_cast<float>(n);
                        for (int i = 0; i < n; ++i) {
                            // t runs from 0 to (n - 1) / n and never reaches 1. At n = 64, sample
                            // 16 is 0.75 old plus 0.25 new; at n = 1 the single sample comes
                            // wholly from the old path.
                            const float t = static_cast<float>(i) * inv;
                            ref[i] = old[i] * (1.0f - t) + ref[i] * t;
                        }
                    }
                    SCOPED_TRACE(testing::Message() << rate.nSections << " sections, mode " << mode << ", n " << n);
                    expect_same_bits(got.data(), ref.data(), n, "output");
                    expect_same_bits(o->state, want.data(), 42, "state");
                }
        }
    // Guards against the test passing without exercising the fade branch, for example if the gain
    // ranges stopped toggling the flat state.
    EXPECT_GT(fades, 20);
}

// ---------------------------------------------------------------------------------------
// Element-wise loops
// ---------------------------------------------------------------------------------------

TEST(ElementLoops, GainAndMixMatchScalarAtEveryLengthAndOffset) {
    std::mt19937 rng(3);
    // Offsets 0 to 3 start the block at each position within a group of four floats. The buffers
    // carry eight spare samples, so writes outside the block show up, and n = 0 must change
    // nothing.
    for (int offset = 0; offset < 4; ++offset)
        for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 64, 511, 512}) {
            const std::vector<float> x = noise(rng, n + 8), y = noise(rng, n + 8);
            const float g = 0.7071f;
            std::vector<float> a = x, b = x;
            BIX_ApplyGain(a.data() + offset, n, g);
            for (int i = 0; i < n; ++i) b[offset + i] = x[offset + i] * g;
            expect_same_bits(a.data(), b.data(), n + 8, "gain");

            a = x;
            b = x;
            // The second input starts at index 1 whatever the offset, so the two arrays are
            // usually aligned differently from each other.
            BIX_MixAndScale(a.data() + offset, y.data() + 1, n, g);
            // The sum is formed before the gain is applied; scaling each input separately could
            // round to other bits.
            for (int i = 0; i < n; ++i) b[offset + i] = (y[1 + i] + x[offset + i]) * g;
            expect_same_bits(a.data(), b.data(), n + 8, "mix");

            // The same array as both inputs.
            a = x;
            b = x;
            // With both inputs aliased, each element must be read from both before it is written.
            // The reference reads the untouched x, so an early overwrite would differ.
            BIX_MixAndScale(a.data() + offset, a.data() + offset, n, g);
            for (int i = 0; i < n; ++i) b[offset + i] = (x[offset + i] + x[offset + i]) * g;
            expect_same_bits(a.data(), b.data(), n + 8, "mix in place");
        }
}

}  // namespace
