// The active EQ against double-precision references and the cases of its interface.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "effects/common/bix_aeq.h"
#include "piece_alloc.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

// GCC cannot see that the block lengths below are bounded and warns about the guarded
// buffers' fill; the lengths come from the split tables.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace {

using vek_test::BiquadRef;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

// Runs the active EQ over noise, short ramps and impulses and compares the output with values
// worked out independently: scaled or delayed input, a double-precision model, a fresh object, or
// a plain float loop. Most tests go through a fixture that places the object in a guarded block,
// loads coefficients with init and feeds a signal through in blocks of chosen lengths. IIR and FIR
// state lives in the object between blocks, so a test that needs a clean start builds a new
// fixture or calls the clean function. Coefficient arrays end with a gain: a FIR of order N has N
// + 1 taps and then its gain, and an IIR cascade has five values per section and then one gain.
const float kIdentityCascade[6] = {1, 0, 0, 0, 0, 1};

// The object lives inside mem, so obj is valid only while the fixture exists. mem is sized by
// GetObjSize for the same two maximum orders that are later given to CreateObj; sizing and
// creating with different orders would break the carving.
struct Aeq {
    GuardedBlock mem;
    _BIXAEQObj* obj = nullptr;
    explicit Aeq(std::int32_t maxIir = 24, std::int32_t maxFir = 128, std::size_t offset = 4)
        : mem(size_for(maxIir, maxFir), offset, 64, 0x3c) {
        const std::int32_t orders[2] = {maxIir, maxFir};
        // A failed creation is recorded with EXPECT because the ASSERT macros return from the
        // function and cannot be used in a constructor. The test body still runs afterwards.
        EXPECT_EQ(BIX_AEQ_CreateObj(&obj, mem.data(), nullptr, nullptr, orders), 0);
    }
    static std::uint32_t size_for(std::int32_t a, std::int32_t b) {
        const std::int32_t orders[2] = {a, b};
        return BIX_AEQ_GetObjSize(orders);
    }
    // Hands back the result code unchecked, so tests can pass orders that should be refused. The
    // object keeps the coefficient pointers themselves, as InitOrderRulesAndHistory checks, so the
    // arrays must outlive their use by the object.
    std::int32_t init(int iirOrder, const float* iir, int firOrder, const float* fir) {
        const _BIXAEQFilterCfg cfg{iirOrder, firOrder, iir, fir};
        return BIX_AEQ_InitObj(obj, &cfg);
    }
    // Runs x through the EQ in blocks of the split lengths, each block in guarded buffers.
    std::vector<float> run(const std::vector<float>& x, const std::vector<std::size_t>& split) {
        std::vector<float> y;
        // The split list is reused cyclically and must not be empty, since its size is the
        // divisor. The last block is cut to what remains: 1500 samples with {512} give 512, 512
        // and 476.
        for (std::size_t at = 0, s = 0; at < x.size(); ++s) {
            const std::size_t n =
                std::min(split[s % split.size()], x.size() - at);
            // Fresh buffers per block mean that whatever carries over must come from the object.
            // They hold exactly n floats, so a write past either end lands in the guards. The two
            // buffers get different offsets, 4 and 12.
            GuardedBuffer<float> in(n, 4), out(n, 12);
            // The EQ gets a copy because it may scale its input in place by the input gain; x has
            // to stay unchanged for the comparisons and for the next split.
            std::memcpy(in.data(), &x[at], n * sizeof(float));
            EXPECT_EQ(BIX_AEQ_Process(obj, in.data(), out.data(), static_cast<int>(n)), 0);
            EXPECT_TRUE(in.GuardsIntact());
            EXPECT_TRUE(out.GuardsIntact());
            y.insert(y.end(), out.data(), out.data() + n);
            at += n;
        }
        EXPECT_TRUE(mem.GuardsIntact());
        return y;
    }
};

// The generator is taken by reference, so successive calls continue one sequence and give
// different signals, while the fixed seeds in the tests keep a run repeatable.
std::vector<float> noise(std::mt19937& rng, int n) {
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (auto& v : x) v = u(rng);
    return x;
}

// The mixed list adds up to 464 samples, so block boundaries shift against the signal as run
// repeats it. It has blocks shorter than the FIR history, odd lengths, and lengths just past 128
// and 256.
const std::vector<std::vector<std::size_t>> kSplits = {{8}, {64}, {256}, {512}, {1, 3, 130, 7, 64, 2, 257}};

TEST(ActiveEq, SimpleConfigurationsAcrossBlocks) {
    std::mt19937 rng(21);
    const std::vector<float> x = noise(rng, 1500);
    struct Case {
        // -1 means no FIR and allows null coefficients. Order 3 needs five values: four taps and
        // the gain.
        int firOrder;
        std::vector<float> fir;
        int delay;
        float scale;
    };
    const Case cases[] = {
        {-1, {}, 0, 1.0f},                  // no FIR at all
        {0, {1, 1}, 0, 1.0f},               // one tap: no FIR runs, in is copied
        {0, {0.25f, 0.25f}, 0, 1.0f},       // one tap is not used even when it is not unity
        {3, {1, 0, 0, 0, 0.5f}, 0, 0.5f},   // a gain of one half
        {3, {0, 0, 0, 1, 1}, 3, 1.0f},      // three samples of delay
    };
    for (const Case& c : cases) {
        for (const auto& split : kSplits) {
            // A new object per split starts with zero history, which the delay case relies on for
            // its first three samples.
            Aeq eq;
            ASSERT_EQ(eq.init(2, kIdentityCascade, c.firOrder, c.fir.empty() ? nullptr : c.fir.data()), 0);
            const std::vector<float> y = eq.run(x, split);
            for (std::size_t i = 0; i < x.size(); ++i) {
                // With a delay of 3, samples 0 to 2 are zero and y[3] equals x[0]. The test on i
                // comes first because i - c.delay is unsigned and would wrap for smaller i.
                const float want = static_cast<int>(i) < c.delay ? 0.0f : x[i - c.delay] * c.scale;
                // Exact equality is possible because the cases only copy, halve or shift samples,
                // and none of these round in float here. A tolerance would hide a stray
                // multiplication.
                ASSERT_EQ(y[i], want) << "order " << c.firOrder << " sample " << i;
            }
        }
    }
}

TEST(ActiveEq, FullSizeCascadeAndFirMatchDoubleReference) {
    std::mt19937 rng(77);
    // 12 stable sections (order 24) and a random 129-tap FIR with its output gain.
    std::vector<float> iir(61);
    std::vector<BiquadRef> refs(12);
    // The first range is the pole radius; staying below 1 keeps every section stable. The second
    // is the pole angle in radians.
    std::uniform_real_distribution<double> r(0.3, 0.93), th(0.05, 3.0), z(-1.0, 1.0);
    for (int k = 0; k < 12; ++k) {
        const double pr = r(rng), pt = th(rng);
        const double A1 = -2 * pr * std::cos(pt), A2 = pr * pr, b1 = z(rng), b2 = z(rng) * 0.5;
        // 1 + A1 + A2 is the denominator at zero frequency and is positive for poles inside the
        // unit circle, so g stays between 0.5 and about 1.43 and twelve sections in a row keep a
        // usable level. A radius of 0.5 at a right angle gives A1 = 0, A2 = 0.25 and g = 0.8125.
        const double g = (1 + A1 + A2 + 2) / 4;
        float* c = &iir[5 * k];
        c[0] = static_cast<float>(g);
        c[1] = static_cast<float>(g * b1);
        c[2] = static_cast<float>(g * b2);
        // The EQ adds its feedback terms, while A1 and A2 belong to a denominator whose terms are
        // subtracted, hence the sign change. It is undone for the reference.
        c[3] = static_cast<float>(-A1);
        c[4] = static_cast<float>(-A2);
        // The reference is built from the coefficients already rounded to float. Otherwise the
        // measured error would include coefficient rounding as well as the arithmetic of the EQ.
        refs[k] = BiquadRef{c[0], c[1], c[2], -static_cast<double>(c[3]), -static_cast<double>(c[4])};
    }
    iir[60] = 0.8f;
    std::vector<float> fir(130);
    std::uniform_real_distribution<float> tap(-0.1f, 0.1f);
    for (int k = 0; k < 129; ++k) fir[k] = tap(rng);
    fir[129] = 0.9f;

    const std::vector<float> x = noise(rng, 3000);
    std::vector<double> v(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The factor is 1 / 32767 to the digits shown, so 32767 means unity and 16384 gives about
        // 0.500015 rather than exactly one half.
        double s = x[i] * (16384 * 3.0518509e-5);  // input gain 16384
        for (auto& q : refs) s = q.step(s);
        v[i] = s * 0.8;
    }
    // The range stops before fir[129], which is the FIR gain and not a tap; it enters later as
    // 0.9.
    const std::vector<double> h(fir.begin(), fir.begin() + 129);
    const std::vector<double> full = vek_test::direct_convolution(v, h);
    double peak = 0;
    for (std::size_t i = 0; i < x.size(); ++i) peak = std::max(peak, std::fabs(full[i]));

    for (const auto& split : kSplits) {
        Aeq eq;
        ASSERT_EQ(eq.init(24, iir.data(), 128, fir.data()), 0);
        ASSERT_EQ(BIX_AEQ_SetInputGain(eq.obj, 16384), 0);
        ASSERT_EQ(BIX_AEQ_SetOutputGain(eq.obj, 24000), 0);
        const std::vector<float> y = eq.run(x, split);
        double worst = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            // The filters are linear, so the FIR gain and the output gain, 24000 / 32767 or about
            // 0.732, can be applied to the finished convolution.
            const double want = full[i] * 0.9 * (24000 * 3.0518509e-5);
            worst = std::max(worst, std::fabs(y[i] - want));
        }
        // The bound grows with the signal but does not drop below 2e-5: a peak of 3 allows 6e-5, a
        // peak of 0.1 still allows 2e-5.
        EXPECT_LT(worst, 2e-5 * std::max(peak, 1.0)) << "split " << split[0];
    }
}

TEST(ActiveEq, GainSettersAndGetters) {
    Aeq eq;
    struct Case {
        std::int16_t value;
        std::int32_t result;
        std::int16_t readback;
    };
    // Negative values are refused with -1000. For those rows the readback column is not used; the
    // getter must return the value set beforehand.
    const Case cases[] = {{16384, 0, 16384}, {32767, 0, 32767}, {0, 0, 0}, {-1, -1000, 0}, {-32768, -1000, 0}};
    using Set = std::int32_t (*)(_BIXAEQObj*, BIXFxpQ15);
    using Get = BIXFxpQ15 (*)(const _BIXAEQObj*);
    const std::pair<Set, Get> pairs[] = {{BIX_AEQ_SetInputGain, BIX_AEQ_GetInputGain},
                                         {BIX_AEQ_SetOutputGain, BIX_AEQ_GetOutputGain},
                                         {BIX_AEQ_SetBypassGain, BIX_AEQ_GetBypassGain}};
    for (const auto& [set, get] : pairs) {
        for (const Case& c : cases) {
            // Storing 12345 first separates a refused value from an accepted one: after a refusal
            // the getter must still give 12345, and after success the new value.
            EXPECT_EQ(set(eq.obj, 12345), 0);
            EXPECT_EQ(set(eq.obj, c.value), c.result) << c.value;
            EXPECT_EQ(get(eq.obj), c.result == 0 ? c.readback : 12345) << c.value;
        }
    }
    EXPECT_EQ(BIX_AEQ_SetInputGain(eq.obj, 32767), 0);
    // Full scale has to become exactly 1.0f, since an exact comparison with 1 decides in plain_aeq
    // whether a sample is multiplied at all.
    EXPECT_EQ(eq.obj->inputGain, 1.0f);
    EXPECT_EQ(BIX_AEQ_SetEnable(eq.obj, 2), -1000);
    EXPECT_EQ(BIX_AEQ_GetEnable(eq.obj), 1u);
    EXPECT_EQ(BIX_AEQ_SetEnable(eq.obj, 0), 0);
    EXPECT_EQ(BIX_AEQ_GetEnable(eq.obj), 0u);
    // Before this call enable is 0 and the bypass gain is 12345, left by the loop, so both getters
    // below show a real change.
    BIX_AEQ_SetControlDefaults(eq.obj);
    EXPECT_EQ(BIX_AEQ_GetEnable(eq.obj), 1u);
    EXPECT_EQ(BIX_AEQ_GetBypassGain(eq.obj), 32767);
    std::int32_t orders[2] = {0, 0};
    BIX_AEQ_GetMaxFilterOrders(eq.obj, orders);
    EXPECT_EQ(orders[0], 24);
    EXPECT_EQ(orders[1], 128);
}

TEST(ActiveEq, DisabledCopiesWithBypassGainOnly) {
    Aeq eq;
    const float fir[5] = {0, 0, 0, 1, 1};
    ASSERT_EQ(eq.init(2, kIdentityCascade, 3, fir), 0);
    // A tiny input gain makes it obvious if the disabled path applied it to the output or to the
    // caller's input buffer.
    ASSERT_EQ(BIX_AEQ_SetInputGain(eq.obj, 100), 0);
    ASSERT_EQ(BIX_AEQ_SetEnable(eq.obj, 0), 0);
    float in[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8];
    ASSERT_EQ(BIX_AEQ_SetBypassGain(eq.obj, 0), 0);
    BIX_AEQ_Process(eq.obj, in, out, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[i], 0.0f);
        EXPECT_EQ(in[i], static_cast<float>(i + 1));  // not scaled by the input gain
    }
    ASSERT_EQ(BIX_AEQ_SetBypassGain(eq.obj, 16384), 0);
    BIX_AEQ_Process(eq.obj, in, out, 8);
    // The expected value uses the same float product as the gain conversion, which allows exact
    // comparison.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], in[i] * (16384 * 3.0518509e-5f));
    // The FIR history did not move while disabled: enabling delays from zeros.
    ASSERT_EQ(BIX_AEQ_SetEnable(eq.obj, 1), 0);
    ASSERT_EQ(BIX_AEQ_SetInputGain(eq.obj, 32767), 0);
    BIX_AEQ_Process(eq.obj, in, out, 8);
    // Three samples of delay on 1, 2, 3 and so on give out[3] = 1 and out[7] = 5, so i - 2.
    // History gathered while disabled would show in the first three outputs.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], i < 3 ? 0.0f : static_cast<float>(i - 2));
}

TEST(ActiveEq, InitOrderRulesAndHistory) {
    Aeq eq(4, 8);
    const float delay3[5] = {0, 0, 0, 1, 1};
    // Same values as delay3 at another address, so comparing pointers tells which configuration
    // the object holds.
    const float delay3b[5] = {0, 0, 0, 1, 1};
    const float cascade[11] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(eq.init(2, kIdentityCascade, 3, delay3), 0);
    float in[4] = {1, 2, 3, 4}, out[4];
    BIX_AEQ_Process(eq.obj, in, out, 4);  // history now {2, 3, 4}

    // Too large an order changes nothing.
    EXPECT_EQ(eq.init(2, cascade, 9, delay3b), -1000);
    // The maxima given at creation are 4 and 8: order 9 exceeds the FIR limit above and order 5
    // the IIR limit here. Both are refused before either pointer is replaced.
    EXPECT_EQ(eq.init(5, cascade, 3, delay3b), -1000);
    EXPECT_EQ(eq.obj->firCoefs, delay3);
    EXPECT_EQ(eq.obj->iir->coefs, kIdentityCascade);

    // The same tap count keeps the history; the IIR order below 1 is rejected after the FIR
    // part has been stored.
    EXPECT_EQ(eq.init(0, cascade, 3, delay3b), -1000);
    EXPECT_EQ(eq.obj->firCoefs, delay3b);
    EXPECT_EQ(eq.obj->iir->coefs, kIdentityCascade);
    float in2[4] = {5, 6, 7, 8};
    BIX_AEQ_Process(eq.obj, in2, out, 4);
    // With the history {2, 3, 4} kept, a delay of three outputs 2, 3, 4 and then 5, the first new
    // sample.
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[2], 4.0f);

    // A different tap count clears the history.
    const float delay2[4] = {0, 0, 1, 1};
    ASSERT_EQ(eq.init(4, cascade, 2, delay2), 0);
    float in3[4] = {9, 10, 11, 12};
    BIX_AEQ_Process(eq.obj, in3, out, 4);
    // The block before ended in 7, 8, so a kept history would give 7 and 8 here. The cleared one
    // gives two zeros and then 9.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 9.0f);
    EXPECT_TRUE(eq.mem.GuardsIntact());
}

TEST(ActiveEq, CleanClearsEverySectionAndTheHistory) {
    std::mt19937 rng(8);
    std::vector<float> iir(61);
    for (int k = 0; k < 12; ++k) {
        // Feedback terms 0.5 and -0.3 put the poles at a radius of about 0.55, so the sections are
        // stable yet still hold state after the noise.
        const float c[5] = {0.3f, 0.2f, 0.1f, 0.5f, -0.3f};
        std::memcpy(&iir[5 * k], c, sizeof c);
    }
    iir[60] = 1.0f;
    std::vector<float> fir(130);
    for (auto& t : fir) t = 0.05f;
    fir[129] = 1.0f;
    // The fresh object gets a different block offset, so the equality below also covers placement.
    Aeq used, fresh(24, 128, 8);
    ASSERT_EQ(used.init(24, iir.data(), 128, fir.data()), 0);
    ASSERT_EQ(fresh.init(24, iir.data(), 128, fir.data()), 0);
    used.run(noise(rng, 700), {256});
    ASSERT_EQ(VEK_AEQ_CleanInternalBuffers(used.obj), 0);
    std::vector<float> imp(600, 0.0f);
    imp[0] = 1.0f;
    // An impulse makes leftovers visible, since they would be added to its response. 600 samples
    // run well beyond the 129 taps, so any old history would have passed through the output.
    EXPECT_EQ(used.run(imp, {64}), fresh.run(imp, {64}));
}

TEST(ActiveEq, CreateChecksOrdersAndMemory) {
    struct Case {
        std::int32_t iir, fir;
    };
    // A maximum FIR order of -1 is refused here, although a configuration may use -1 for no FIR.
    // The limits are probed on both sides, down to the smallest 32-bit value.
    for (const Case c : {Case{24, -1}, Case{0, 128}, Case{-3, 4}, Case{24, kBixMaxFilterOrder + 1},
                         Case{24, INT32_MIN}}) {
        const std::int32_t orders[2] = {c.iir, c.fir};
        // A non-null start value, not dereferenced by the test, shows that a failed creation
        // really clears the pointer.
        _BIXAEQObj* obj = reinterpret_cast<_BIXAEQObj*>(0x10);
        vek_test::PieceAlloc p;
        EXPECT_EQ(BIX_AEQ_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &p, orders), -1000);
        EXPECT_EQ(obj, nullptr);
        // The orders are checked before any memory is requested, so a refusal leaves nothing to
        // release.
        EXPECT_TRUE(p.sizes.empty());
        EXPECT_EQ(BIX_AEQ_GetObjSize(orders), 0u);
    }
    const std::int32_t orders[2] = {24, 128};
#if UINTPTR_MAX == 0xffffffffu
    EXPECT_GE(BIX_AEQ_GetObjSize(orders), 684u);
#endif
    // Creation requests three pieces, and each request is made to fail in turn. Allocation failure
    // has its own code, -997, distinct from -1000 for bad arguments.
    for (int fail = 0; fail < 3; ++fail) {
        vek_test::PieceAlloc p;
        p.fail_at = fail;
        _BIXAEQObj* obj = reinterpret_cast<_BIXAEQObj*>(0x10);
        EXPECT_EQ(BIX_AEQ_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &p, orders), -997) << fail;
        EXPECT_EQ(obj, nullptr);
    }
    vek_test::PieceAlloc p;
    _BIXAEQObj* obj = nullptr;
    ASSERT_EQ(BIX_AEQ_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &p, orders), 0);
    ASSERT_EQ(p.sizes.size(), 3u);
    // 129 taps need the previous 128 samples, so this piece must hold at least 128 floats.
    EXPECT_GE(p.sizes[1], 4u * 128);
    EXPECT_EQ(VEK_AEQ_CleanInternalBuffers(obj), 0);
    std::vector<float> x(128, 1.0f), y(128);
    // FIR order 0 is accepted with null coefficients because a single tap does not run a FIR. The
    // temporary configuration lives until the end of this statement, which covers the call.
    ASSERT_EQ(BIX_AEQ_InitObj(obj, std::array<_BIXAEQFilterCfg, 1>{{{2, 0, kIdentityCascade, nullptr}}}.data()), 0);
    BIX_AEQ_Process(obj, x.data(), y.data(), 128);
    EXPECT_EQ(x, y);
    // The carving fits every alignment of a caller block.
    for (std::size_t offset : {0, 4, 8, 12}) {
        Aeq eq(24, 128, offset);
        ASSERT_NE(eq.obj, nullptr);
        std::vector<float> fir(130, 0.0f);
        ASSERT_EQ(eq.init(24, std::vector<float>(61, 0.0f).data(), 128, fir.data()), 0);
        ASSERT_EQ(VEK_AEQ_CleanInternalBuffers(eq.obj), 0);
        EXPECT_TRUE(eq.mem.GuardsIntact()) << offset;
    }
}

}  // namespace

namespace {

// The plain per-sample form of an enabled EQ with a one-section cascade and no FIR:
// input gain, the transposed-form biquad, the trailing and output gains.
void plain_aeq(std::vector<float>& x, const float* c, float inGain, float outGain, float s[2]) {
    for (float& v : x) {
        const float in = inGain != 1.0f ? v * inGain : v;
        const float y = c[0] * in + s[0];
        // s[0] has to be updated first because it needs the old s[1]; swapping the two lines would
        // feed the new value back one sample early.
        s[0] = c[1] * in + c[3] * y + s[1];
        s[1] = c[2] * in + c[4] * y;
        v = y;
    }
    // The two gains stay separate passes with separate roundings. Folding them into one factor
    // could change the last bit, which the bitwise comparison would report.
    for (float& v : x) v *= c[5];
    for (float& v : x) v = outGain != 1.0f ? v * outGain : v;
    // Tiny states become zero at the end of a call, not after each sample, so this must be called
    // with the same block lengths as the EQ for the states to agree.
    for (int j = 0; j < 2; ++j) s[j] = std::fabs(static_cast<double>(s[j])) < 1e-15 ? 0.0f : s[j];
}

}  // namespace

TEST(ActiveEq, StereoMatchesTwoOneChannelCallsBitForBit) {
    // {b0, b1, b2, a1, a2} then the gain, with a1 and a2 the terms the recursion adds.
    const float lowShelf[11] = {1.05f, -1.8f, 0.79f, 1.82f, -0.83f, 0.97f, 0, 0, 0, 0, 0};
    const float peak[11] = {0.9f, -1.6f, 0.72f, 1.6f, -0.65f, 1.1f, 0, 0, 0, 0, 0};
    const float twoSections[11] = {1.05f, -1.8f, 0.79f, 1.82f, -0.83f, 0.9f, -1.6f, 0.72f, 1.6f, -0.65f, 0.8f};
    const float fir[4] = {0.5f, 0.3f, 0.2f, 1.0f};
    struct Side {
        int iirOrder;
        const float* iir;
        int firOrder;
        std::int16_t inGain, outGain;
        std::uint32_t enable;
    };
    struct Case {
        const char* name;
        Side l, r;
        // Set for rows where both sides are enabled, have order 2 and use no FIR, which is what
        // plain_aeq models.
        bool plain;  // both sides have the plain form above
    };
    const Case cases[] = {
        {"two biquads", {2, lowShelf, -1, 32767, 32767, 1}, {2, peak, -1, 32767, 32767, 1}, true},
        {"own gains", {2, peak, -1, 20000, 30000, 1}, {2, lowShelf, -1, 32767, 16000, 1}, true},
        {"first order left", {1, lowShelf, -1, 32767, 32767, 1}, {2, peak, -1, 32767, 32767, 1}, false},
        {"fir on the right", {2, lowShelf, -1, 32767, 32767, 1}, {2, peak, 2, 32767, 25000, 1}, false},
        {"two sections right", {2, lowShelf, -1, 32767, 32767, 1}, {4, twoSections, -1, 32767, 32767, 1}, false},
        {"left disabled", {2, lowShelf, -1, 32767, 32767, 0}, {2, peak, -1, 32767, 32767, 1}, false},
    };
    std::mt19937 rng(31);
    for (const Case& c : cases) {
        for (int n : {1, 3, 64, 511, 512}) {
            Aeq sl, sr, ml, mr;
            // Each side is configured twice, once for the stereo call and once for the one-channel
            // call, so both start from equal settings and zero state. The binding copies the pair,
            // but eq still points at the real fixture.
            for (auto [eq, side] : {std::pair{&sl, c.l}, std::pair{&ml, c.l}, std::pair{&sr, c.r}, std::pair{&mr, c.r}}) {
                ASSERT_EQ(eq->init(side.iirOrder, side.iir, side.firOrder, side.firOrder >= 0 ? fir : nullptr), 0);
                ASSERT_EQ(BIX_AEQ_SetInputGain(eq->obj, side.inGain), 0);
                ASSERT_EQ(BIX_AEQ_SetOutputGain(eq->obj, side.outGain), 0);
                ASSERT_EQ(BIX_AEQ_SetEnable(eq->obj, side.enable), 0);
            }
            // Declared outside the block loop because the plain form must carry its state across
            // the three blocks just as the objects do.
            float pl[2] = {0, 0}, pr[2] = {0, 0};
            for (int block = 0; block < 3; ++block) {
                const std::vector<float> xl = noise(rng, n), xr = noise(rng, n);
                GuardedBuffer<float> il(n, 4), ir(n, 4), ol(n, 4), orr(n, 4);
                std::memcpy(il.data(), xl.data(), n * sizeof(float));
                std::memcpy(ir.data(), xr.data(), n * sizeof(float));
                ASSERT_EQ(BIX_AEQ_ProcessStereo(sl.obj, sr.obj, il.data(), ir.data(), ol.data(), orr.data(), n), 0);
                EXPECT_TRUE(il.GuardsIntact() && ir.GuardsIntact() && ol.GuardsIntact() && orr.GuardsIntact());
                // Separate copies are needed because the one-channel call may scale its input. The
                // scaled copies are compared with il and ir below, so both paths must leave the
                // input buffers alike.
                std::vector<float> wl = xl, wr = xr, yl(n), yr(n);
                ASSERT_EQ(BIX_AEQ_Process(ml.obj, wl.data(), yl.data(), n), 0);
                ASSERT_EQ(BIX_AEQ_Process(mr.obj, wr.data(), yr.data(), n), 0);
                // memcmp is stricter than float equality: it tells 0 from -0, so the stereo path
                // must do the same operations in effect, not just come close.
                EXPECT_EQ(std::memcmp(ol.data(), yl.data(), n * sizeof(float)), 0) << c.name << " n " << n;
                EXPECT_EQ(std::memcmp(orr.data(), yr.data(), n * sizeof(float)), 0) << c.name << " n " << n;
                EXPECT_EQ(std::memcmp(il.data(), wl.data(), n * sizeof(float)), 0) << c.name << " n " << n;
                EXPECT_EQ(std::memcmp(ir.data(), wr.data(), n * sizeof(float)), 0) << c.name << " n " << n;
                EXPECT_EQ(std::memcmp(sl.obj->iir->state, ml.obj->iir->state, 4 * sizeof(float)), 0) << c.name;
                EXPECT_EQ(std::memcmp(sr.obj->iir->state, mr.obj->iir->state, 4 * sizeof(float)), 0) << c.name;
                if (c.plain) {
                    std::vector<float> pyl = xl, pyr = xr;
                    // Starts from the untouched noise in xl, since wl may already carry the input
                    // gain, and uses the gains as the object converted them to float.
                    plain_aeq(pyl, c.l.iir, sl.obj->inputGain, sl.obj->outputGain, pl);
                    plain_aeq(pyr, c.r.iir, sr.obj->inputGain, sr.obj->outputGain, pr);
                    EXPECT_EQ(std::memcmp(ol.data(), pyl.data(), n * sizeof(float)), 0) << c.name << " plain " << n;
                    EXPECT_EQ(std::memcmp(orr.data(), pyr.data(), n * sizeof(float)), 0) << c.name << " plain " << n;
                }
            }
        }
    }
}
