// The 10-band graphic EQ against the closed-form response of its band-section chain and
// the table formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "effects/common/bix_geq10b.h"
#include "effects/common/bix_geq10b_tables.h"
#include "effects/common/bix_geq_section.h"
#include "geq_reference.h"
#include "piece_alloc.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace {

using cd = std::complex<double>;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;
namespace t10 = bix_geq10b;

// Checks the ten-band graphic EQ at eight sample rates against a formula for its frequency
// response, against its coefficient tables, and against a plain sample-by-sample chain. A fixture
// owns the object in guarded memory and processes a signal in place, block by block, with a
// workspace of exact size. An init function for a rate has to run before processing, since it
// selects the tables and the number of bands; gains may be set before or after it. The filter
// state carries over between blocks until a clean or a new init resets it.
struct Rate {
    const char* name;
    std::int32_t (*init)(_BIXGEQ10BObj*);
    double fs;
    // Points at the first band in use, which for the lower rates lies inside a table made for a
    // higher one.
    const float* warp;
    const float* modifiers;
    int nBands;
};

// Halving the sample rate halves the centre frequencies that a warp table stands for, so the low
// rates reuse the high-rate tables from a later entry. At 24 kHz the first band uses entry 1 of
// the 48 kHz table, 60 Hz there and 30 Hz here. Skipping one or two entries leaves nine or eight
// bands, so nBands must match the offset or the reads run past the table. The gain modifiers
// depend on which bands are present and have a table per rate.
const Rate kRates[] = {
    {"48k", BIX_GEQ10B_InitObj48k, 48000, t10::kWarpCoef48k, t10::kGainModifier48k, 10},
    {"44k", BIX_GEQ10B_InitObj44k, 44100, t10::kWarpCoef44k, t10::kGainModifier44k, 10},
    {"32k", BIX_GEQ10B_InitObj32k, 32000, t10::kWarpCoef32k, t10::kGainModifier32k, 10},
    {"24k", BIX_GEQ10B_InitObj24k, 24000, t10::kWarpCoef48k + 1, t10::kGainModifier24k, 9},
    {"22k", BIX_GEQ10B_InitObj22k, 22050, t10::kWarpCoef44k + 1, t10::kGainModifier22k, 9},
    {"16k", BIX_GEQ10B_InitObj16k, 16000, t10::kWarpCoef32k + 1, t10::kGainModifier16k, 9},
    {"11k", BIX_GEQ10B_InitObj11k, 11025, t10::kWarpCoef44k + 2, t10::kGainModifier11k, 8},
    {"8k", BIX_GEQ10B_InitObj8k, 8000, t10::kWarpCoef32k + 2, t10::kGainModifier8k, 8},
};

using vek_test::dft_at;
const auto allpass = vek_test::geq_allpass;
const auto centre_of = vek_test::geq_centre;

// H = sum_b coef_b P_b^2 prod_{j != b} B_j, B = (1 + A^2) / 2, P = (1 - A^2) / 2.
cd closed_form(const Rate& r, const std::vector<double>& gains, double theta) {
    // At the centre of band b the allpass value is -j, so A squared is -1, B_b is 0 and P_b is 1.
    // Each term of another band contains B_b and vanishes, which is why a band gain can be read
    // off exactly at its centre.
    cd h = 0;
    for (int b = 0; b < r.nBands; ++b) {
        const cd ab = allpass(r.warp[b], theta);
        const cd p = 0.5 * (1.0 - ab * ab);
        // Gain and modifier are multiplied in float and then widened, following the
        // single-precision coefficient of the object. The rest stays in double so that the
        // reference adds little error of its own.
        cd term = static_cast<double>(static_cast<float>(r.modifiers[b] * static_cast<float>(gains[b]))) * p * p;
        for (int j = 0; j < r.nBands; ++j)
            if (j != b) {
                // The other bands contribute their B factor, which is near 1 far from their own
                // centres and 0 at them.
                const cd a = allpass(r.warp[j], theta);
                term *= 0.5 * (1.0 + a * a);
            }
        h += term;
    }
    return h;
}

// The object lives in mem and is usable only while the fixture exists. Creation leaves it with no
// bands, so a test must call one of the init functions before run is meaningful.
struct Geq {
    GuardedBlock mem{BIX_GEQ10B_GetObjSize(), 4, 64, 0x6b};
    _BIXGEQ10BObj* obj = nullptr;
    Geq() { EXPECT_EQ(BIX_GEQ10B_CreateObj(&obj, mem.data(), nullptr, nullptr), 0); }
    // Takes the signal by value and works on copies of its blocks, because the EQ overwrites its
    // buffer. State stays in the object, so a second call continues where the first stopped. The
    // split list must not be empty.
    std::vector<float> run(std::vector<float> x, const std::vector<std::size_t>& split) {
        std::vector<float> y;
        for (std::size_t at = 0, s = 0; at < x.size(); ++s) {
            const std::size_t n = std::min(split[s % split.size()], x.size() - at);
            // The workspace gets n + 1 floats, the size these calls are held to; any use beyond
            // that damages the guards and is caught after the block.
            GuardedBuffer<float> buf(n, 4), ws(n + 1, 4);
            std::memcpy(buf.data(), &x[at], n * sizeof(float));
            EXPECT_EQ(BIX_GEQ10B_Process(obj, buf.data(), static_cast<int>(n), ws.data()), 0);
            EXPECT_TRUE(buf.GuardsIntact());
            EXPECT_TRUE(ws.GuardsIntact());
            y.insert(y.end(), buf.data(), buf.data() + n);
            at += n;
        }
        EXPECT_TRUE(mem.GuardsIntact());
        return y;
    }
};

TEST(Geq10b, TablesFollowTheirFormulas) {
    // Warp coefficient k / 1024 with k = round(1024 (t - 1) / (t + 1)), t = tan(pi fc / fs).
    struct Centres {
        const float* warp;
        double fs;
        double hz[10];
    };
    const Centres centres[] = {
        {t10::kWarpCoef48k, 48000, {30, 60, 128, 250, 500, 1000, 2000, 4000, 8000, 16000}},
        {t10::kWarpCoef44k, 44100, {34, 62, 124.5, 251, 497, 997, 2000, 4000, 8000, 16000}},
        {t10::kWarpCoef32k, 32000, {30, 60, 126, 250, 500, 1000, 2000, 4000, 8000, 10660}},
    };
    // The coefficients are whole multiples of 1 / 1024, which float holds exactly, so equality
    // needs no tolerance. For 16000 Hz at 48000 Hz, t is tan(pi / 3), about 1.732, and 1024 *
    // 0.732 / 2.732 is about 274.38, so k is 274.
    for (const Centres& c : centres)
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(c.warp[b] * 1024.0f, std::round(vek_test::geq_warp_numerator(c.hz[b], c.fs)))
                << c.fs << " band " << b;
    for (const Rate& r : kRates)
        for (int b = 0; b < r.nBands; ++b) {
            // Confirms that the centre frequency derived from a coefficient is where the allpass
            // turns by exactly a quarter cycle. The closed form and the gain checks at band
            // centres depend on this.
            EXPECT_NEAR(std::abs(allpass(r.warp[b], centre_of(r.warp[b])) - cd(0, -1)), 0.0, 1e-12);
            const double want = vek_test::geq_modifier(r.warp, r.nBands, b);
            // The tolerance is relative, a little under two float rounding steps, so large and
            // small modifiers are held to the same precision.
            EXPECT_NEAR(r.modifiers[b], want, 2e-7 * std::fabs(want)) << r.name << " band " << b;
        }
}

TEST(Geq10b, CentreGainsAndResponseMatchClosedForm) {
    std::mt19937 rng(10);
    // The accepted range of a band gain, where 4096 is unity: 725 is about -15 dB and 23060 about
    // +15 dB.
    std::uniform_int_distribution<int> q12(725, 23060);
    // The response is measured from a finite piece of the impulse response, so it must be long
    // enough for the narrow low bands to die away; a much shorter length would disturb the
    // low-frequency figures.
    constexpr int kLen = 16384;
    for (const Rate& r : kRates) {
        // Vector 0 has unity gains, vector 1 boosts one band fully, vectors 2 and 3 use random
        // gains, and vector 3 also halves the input.
        for (int v = 0; v < 4; ++v) {
            std::vector<int> q(10, 4096);
            if (v == 1) q[5] = 23060;
            if (v >= 2)
                for (int& g : q) g = q12(rng);
            Geq eq;
            // All ten gains are set before init, even for rates with fewer bands. This also checks
            // that init builds its coefficients from gains already stored.
            for (int b = 0; b < 10; ++b) ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, b, q[b]), 0);
            ASSERT_EQ(BIX_GEQ10B_SetInputGain(eq.obj, v == 3 ? 16384 : 32767), 0);
            ASSERT_EQ(r.init(eq.obj), 0);
            ASSERT_EQ(eq.obj->nBands, r.nBands);
            const double in_gain = v == 3 ? 16384 * 3.0518509e-5 : 1.0;
            std::vector<double> gains(10);
            // Converted in float like the gains of the object and only then widened, so the
            // reference does not use a more exact gain than the EQ has.
            for (int b = 0; b < 10; ++b) gains[b] = static_cast<float>(q[b] * 0.00024414063f);

            std::vector<float> x(kLen, 0.0f);
            x[0] = 1.0f;
            // An impulse through a fresh object gives its impulse response; the transform of h at
            // any angle is then the frequency response there.
            const std::vector<float> h = eq.run(x, {512});
            // At its centre each band has exactly its own gain.
            for (int b = 0; b < r.nBands; ++b) {
                // The centre comes from the rounded table coefficient, not the nominal frequency.
                // The exact-gain property holds at this slightly shifted point.
                const double th = centre_of(r.warp[b]);
                const double got = vek_test::db(std::abs(dft_at(h, th)));
                EXPECT_NEAR(got, vek_test::db(gains[b] * in_gain), 0.01)
                    << r.name << " vector " << v << " band " << b;
            }
            // Everywhere else the measured response follows the closed form (ripple
            // between centres included).
            for (double f = 20; f < 0.45 * r.fs; f *= 1.19) {
                const double th = 2 * std::numbers::pi * f / r.fs;
                const double got = vek_test::db(std::abs(dft_at(h, th)));
                const double want = vek_test::db(in_gain * std::abs(closed_form(r, gains, th)));
                EXPECT_NEAR(got, want, 0.01) << r.name << " vector " << v << " at " << f << " Hz";
            }
        }
    }
    // The documented figures at 48 kHz: +15 dB at 1 kHz for band 5 at 23060, about
    // -3.8 dB at 20 kHz with every gain at 0 dB.
    const std::vector<double> unity(10, 1.0);
    // These two figures are checked on the formula alone. The loop above ties the formula to the
    // EQ, so together they cover the real output.
    std::vector<double> boosted = unity;
    boosted[5] = static_cast<float>(23060 * 0.00024414063f);
    EXPECT_NEAR(vek_test::db(std::abs(closed_form(kRates[0], boosted, 2 * std::numbers::pi * 1000 / 48000))), 15.0, 0.05);
    EXPECT_NEAR(vek_test::db(std::abs(closed_form(kRates[0], unity, 2 * std::numbers::pi * 20000 / 48000))), -3.8, 0.05);
}

TEST(Geq10b, BlockSplitsAndOddLengthsGiveOneResult) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(1500);
    for (auto& v : x) v = u(rng);
    std::vector<float> whole;
    // The first split is one single block and becomes the reference for the others. Odd lengths
    // and single samples shift where later blocks start, so processing in groups of samples must
    // not change a bit.
    for (const auto& split : std::vector<std::vector<std::size_t>>{{1500}, {2}, {1, 3, 255, 7}, {512}, {64, 1}}) {
        Geq eq;
        ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, 2, 12000), 0);
        ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, 8, 1000), 0);
        ASSERT_EQ(BIX_GEQ10B_InitObj44k(eq.obj), 0);
        const std::vector<float> y = eq.run(x, split);
        if (whole.empty())
            whole = y;
        else
            EXPECT_EQ(y, whole) << "split " << split[0];
    }
}

TEST(Geq10b, SeparateBandRoutinesChainToProcess) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(99);
    for (auto& v : x) v = u(rng);
    Geq eq;
    ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, 6, 15000), 0);
    ASSERT_EQ(BIX_GEQ10B_InitObj32k(eq.obj), 0);
    const std::vector<float> want = eq.run(x, {99});

    // The state holds six floats for each of ten bands. W passes intermediate results from one
    // band routine to the next, so all calls must share it.
    std::vector<float> buf = x, W(99), state(60, 0.0f);
    const float* w = t10::kWarpCoef32k;
    // The band routines take half of the stored coefficient; passing bandCoef directly would
    // double the contribution of every band.
    auto k = [&](int b) { return 0.5f * eq.obj->bandCoef[b]; };
    BIX_GEQ10B_1stBand(buf.data(), W.data(), 99, w[0], k(0), &state[0]);
    // The order is fixed: first band, the middle bands rising, then the last, because each step
    // works on what the one before left in buf and W. Band b keeps its state at offset 6 * b, so
    // the last band starts at 54.
    for (int b = 1; b < 9; ++b) BIX_GEQ10B_MiddleBands(buf.data(), W.data(), 99, w[b], k(b), &state[6 * b]);
    BIX_GEQ10B_LastBand(buf.data(), W.data(), 99, w[9], k(9), &state[54]);
    EXPECT_EQ(buf, want);
}

TEST(Geq10b, SetterBoundaries) {
    Geq eq;
    for (int b = 0; b < 10; ++b) EXPECT_EQ(BIX_GEQ10B_GetBandGain(eq.obj, b), 4096);
    // Reading a band that does not exist gives 0, a value the setter refuses, so it cannot be
    // mistaken for a stored gain.
    EXPECT_EQ(BIX_GEQ10B_GetBandGain(eq.obj, 10), 0);
    struct Case {
        std::uint32_t band;
        int value;
        std::int32_t result;
    };
    // Both limits are tried with their neighbours: 724 and 23061 fail while 725 and 23060 pass.
    // The band is unsigned, so 0xffffffff stands for an index of -1 and must fail as too large.
    const Case cases[] = {{3, 724, -1000}, {3, 725, 0},    {3, 23060, 0}, {3, 23061, -1000},
                          {3, -1, -1000},  {3, 32767, -1000}, {10, 4096, -1000}, {0xffffffffu, 4096, -1000},
                          {9, 8192, 0}};
    for (const Case& c : cases) {
        // A known 2000 is stored first so that a refused value can be seen to change nothing. For
        // a band out of range the preset goes to band 0, as the preset itself has to succeed.
        ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, c.band < 10 ? c.band : 0, 2000), 0);
        EXPECT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, c.band, static_cast<std::int16_t>(c.value)), c.result)
            << c.band << " " << c.value;
        if (c.band < 10) {
            EXPECT_EQ(BIX_GEQ10B_GetBandGain(eq.obj, c.band), c.result == 0 ? c.value : 2000);
        }
    }
    EXPECT_EQ(BIX_GEQ10B_SetInputGain(eq.obj, -1), -1000);
    EXPECT_EQ(BIX_GEQ10B_GetInputGain(eq.obj), 32767);
    EXPECT_EQ(BIX_GEQ10B_SetEnable(eq.obj, 2), -1000);
    EXPECT_EQ(BIX_GEQ10B_GetEnable(eq.obj), 1u);

    // Band coefficients follow the gains for the bands of the rate.
    ASSERT_EQ(BIX_GEQ10B_InitObj48k(eq.obj), 0);
    ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, 4, 8192), 0);
    // 8192 is twice the unity value 4096 and converts to exactly 2.0f, so the coefficient is the
    // modifier doubled without rounding. It also shows that a setter call after init takes effect
    // at once.
    EXPECT_EQ(eq.obj->bandCoef[4], t10::kGainModifier48k[4] * 2.0f);
    BIX_GEQ10B_SetControlDefaults(eq.obj);
    EXPECT_EQ(BIX_GEQ10B_GetBandGain(eq.obj, 4), 4096);
    // The defaults must refresh the coefficients as well as the stored gains; otherwise the getter
    // would say unity while the filter still boosted.
    EXPECT_EQ(eq.obj->bandCoef[4], t10::kGainModifier48k[4]);
}

TEST(Geq10b, ProcessEdgeCases) {
    Geq eq;
    ASSERT_EQ(BIX_GEQ10B_InitObj48k(eq.obj), 0);
    float buf[6] = {1, 2, 3, 4, 5, 6}, ws[8];
    EXPECT_EQ(BIX_GEQ10B_Process(eq.obj, buf, 0, ws), -1000);
    EXPECT_EQ(BIX_GEQ10B_Process(eq.obj, buf, 6, nullptr), -1000);
    ASSERT_EQ(BIX_GEQ10B_SetEnable(eq.obj, 0), 0);
    // The length is checked before the enable flag, so a zero length is refused even when the EQ
    // would do nothing.
    EXPECT_EQ(BIX_GEQ10B_Process(eq.obj, buf, 0, ws), -1000);
    EXPECT_EQ(BIX_GEQ10B_Process(eq.obj, buf, 6, ws), 0);
    // Covers the two refused calls as well: neither they nor the disabled call may have touched
    // the samples.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buf[i], i + 1.0f);
    ASSERT_EQ(BIX_GEQ10B_SetEnable(eq.obj, 1), 0);
    ASSERT_EQ(BIX_GEQ10B_SetInputGain(eq.obj, 0), 0);
    EXPECT_EQ(BIX_GEQ10B_Process(eq.obj, buf, 6, ws), 0);
    // Silence is expected because the state is still zero: the earlier calls were refused or
    // disabled. With old state the filters would go on ringing even at zero input gain.
    for (float v : buf) EXPECT_EQ(v, 0.0f);

    // Clean and re-initialisation reset the state but keep the gains.
    ASSERT_EQ(BIX_GEQ10B_SetInputGain(eq.obj, 32767), 0);
    ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, 1, 9000), 0);
    std::vector<float> imp(300, 0.0f);
    imp[0] = 1.0f;
    const std::vector<float> first = eq.run(imp, {300});
    // Leaves a state that is not zero, so the clean that follows has something to clear; without
    // it the comparison could pass by accident.
    eq.run(imp, {300});
    ASSERT_EQ(VEK_GEQ10B_CleanInternalBuffers(eq.obj), 0);
    EXPECT_EQ(eq.run(imp, {300}), first);
    eq.run(imp, {300});
    ASSERT_EQ(BIX_GEQ10B_InitObj48k(eq.obj), 0);
    // Equality with first shows two things: init cleared the state, and the gain of 9000 on band 1
    // survived it.
    EXPECT_EQ(eq.run(imp, {300}), first);
}

TEST(Geq10b, CreateAndCarving) {
#if UINTPTR_MAX == 0xffffffffu
    EXPECT_GE(BIX_GEQ10B_GetObjSize(), 352u);
#endif
    for (std::size_t offset : {0, 4, 8, 12}) {
        GuardedBlock mem(BIX_GEQ10B_GetObjSize(), offset);
        _BIXGEQ10BObj* obj = nullptr;
        ASSERT_EQ(BIX_GEQ10B_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        // No bands are active until a rate is chosen, while enable already starts at 1.
        EXPECT_EQ(obj->nBands, 0);
        EXPECT_EQ(obj->enable, 1u);
        ASSERT_EQ(BIX_GEQ10B_InitObj48k(obj), 0);
        EXPECT_TRUE(mem.GuardsIntact()) << offset;
    }
    // Creation requests two pieces, so failing at 0 and at 1 covers both. The non-null start value
    // below shows that the pointer is cleared on failure.
    for (int fail : {0, 1}) {
        vek_test::PieceAlloc p;
        p.fail_at = fail;
        _BIXGEQ10BObj* obj = reinterpret_cast<_BIXGEQ10BObj*>(0x10);
        EXPECT_EQ(BIX_GEQ10B_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &p), -997);
        EXPECT_EQ(obj, nullptr);
    }
    vek_test::PieceAlloc p;
    _BIXGEQ10BObj* obj = nullptr;
    ASSERT_EQ(BIX_GEQ10B_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &p), 0);
    EXPECT_EQ(p.sizes.size(), 2u);
    ASSERT_EQ(BIX_GEQ10B_InitObj32k(obj), 0);

    const BIXLibInfo* libs = BIX_GEQ_GetLibsInfo();
    EXPECT_STREQ(libs[0].name, "bix_common");
    EXPECT_EQ(libs[0].getVersion(0), 4);
    EXPECT_STREQ(libs[1].name, "bix_geq");
    EXPECT_EQ(libs[1].getVersion(0), 5);
    // The list has no count; an entry with null name and null function marks its end, so code
    // walking it must stop there.
    EXPECT_EQ(libs[2].name, nullptr);
    EXPECT_EQ(libs[2].getVersion, nullptr);
}

}  // namespace

namespace {

// The plain per-sample form: input gain, then the band sections one after another.
void plain_chain(_BIXGEQ10BObj* o, std::vector<float>& x, std::vector<float>& state) {
    // A disabled EQ leaves the samples as they are, and the caller's state is left alone too.
    if (o->enable == 0) return;
    // The multiplication is skipped at exactly 1.
    for (float& v : x) v = o->inputGain != 1.0f ? v * o->inputGain : v;
    std::vector<float> W(x.size() + 1);
    // Runs the bands strictly one after another with state kept by the caller, and takes tables
    // and gains from the object without changing it. The factor of one half matches what the
    // separate band routines are given.
    bix_geq_chain_sequential<BixBandTap::kOuterMinusInput>(
        x.data(), W.data(), static_cast<int>(x.size()), o->nBands, o->warpCoefs,
        [o](int b) { return 0.5f * o->bandCoef[b]; }, state.data());
}

// Compares bytes, so 0 and -0 count as different and equal NaN patterns as the same, unlike a
// comparison with ==.
bool same_bits(const float* a, const float* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(float)) == 0; }

}  // namespace

TEST(Geq10b, StereoMatchesTwoOneChannelCallsBitForBit) {
    struct Setting {
        const char* name;
        std::int32_t (*initL)(_BIXGEQ10BObj*);
        std::int32_t (*initR)(_BIXGEQ10BObj*);
        std::int16_t inputGainL, inputGainR;
        std::uint32_t enableL, enableR;
    };
    // Besides equal setups, the rows cover sides that cannot run in step: ten bands against nine,
    // and one side switched off.
    const Setting settings[] = {
        {"48k both, own gains", BIX_GEQ10B_InitObj48k, BIX_GEQ10B_InitObj48k, 32767, 20000, 1, 1},
        {"44k", BIX_GEQ10B_InitObj44k, BIX_GEQ10B_InitObj44k, 30000, 32767, 1, 1},
        {"24k nine bands", BIX_GEQ10B_InitObj24k, BIX_GEQ10B_InitObj24k, 32767, 32767, 1, 1},
        {"8k eight bands", BIX_GEQ10B_InitObj8k, BIX_GEQ10B_InitObj8k, 32767, 32767, 1, 1},
        {"different band counts", BIX_GEQ10B_InitObj48k, BIX_GEQ10B_InitObj16k, 32767, 32767, 1, 1},
        {"right disabled", BIX_GEQ10B_InitObj48k, BIX_GEQ10B_InitObj48k, 32767, 32767, 1, 0},
        {"left disabled", BIX_GEQ10B_InitObj32k, BIX_GEQ10B_InitObj32k, 32767, 32767, 0, 1},
    };
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> u(-0.7f, 0.7f);
    for (const Setting& s : settings) {
        for (int n : {1, 3, 64, 511, 512}) {
            Geq stereoL, stereoR, monoL, monoR;
            for (Geq* g : {&stereoL, &monoL}) {
                ASSERT_EQ(s.initL(g->obj), 0);
                // Gains rise from 800 to 20600 on the left and fall from 23000 to 4100 on the
                // right, all within the accepted range. The sides differ in every band, so mixing
                // up the channels would show.
                for (int b = 0; b < 10; ++b) ASSERT_EQ(BIX_GEQ10B_SetBandGain(g->obj, b, static_cast<std::int16_t>(800 + 2200 * b)), 0);
                ASSERT_EQ(BIX_GEQ10B_SetInputGain(g->obj, s.inputGainL), 0);
                ASSERT_EQ(BIX_GEQ10B_SetEnable(g->obj, s.enableL), 0);
            }
            for (Geq* g : {&stereoR, &monoR}) {
                ASSERT_EQ(s.initR(g->obj), 0);
                for (int b = 0; b < 10; ++b) ASSERT_EQ(BIX_GEQ10B_SetBandGain(g->obj, b, static_cast<std::int16_t>(23000 - 2100 * b)), 0);
                ASSERT_EQ(BIX_GEQ10B_SetInputGain(g->obj, s.inputGainR), 0);
                ASSERT_EQ(BIX_GEQ10B_SetEnable(g->obj, s.enableR), 0);
            }
            std::vector<float> stL(60, 0.0f), stR(60, 0.0f);
            // Three blocks, so that the states carried from block to block are used.
            for (int block = 0; block < 3; ++block) {
                std::vector<float> xl(n), xr(n);
                for (float& v : xl) v = u(rng);
                for (float& v : xr) v = u(rng);
                // The stereo workspace is twice the n + 1 floats of one channel. wm serves both
                // one-channel calls in turn, because a workspace carries nothing from call to
                // call.
                GuardedBuffer<float> bl(n, 4), br(n, 4), ws(2 * n + 2, 4), wm(n + 1, 4);
                std::memcpy(bl.data(), xl.data(), n * sizeof(float));
                std::memcpy(br.data(), xr.data(), n * sizeof(float));
                ASSERT_EQ(BIX_GEQ10B_ProcessStereo(stereoL.obj, stereoR.obj, bl.data(), br.data(), n, ws.data()), 0);
                EXPECT_TRUE(bl.GuardsIntact() && br.GuardsIntact() && ws.GuardsIntact()) << s.name << " " << n;
                // Three versions of the same input are needed since the stereo call, the
                // one-channel calls and the plain chain all overwrite their buffers.
                std::vector<float> ml = xl, mr = xr;
                ASSERT_EQ(BIX_GEQ10B_Process(monoL.obj, ml.data(), n, wm.data()), 0);
                ASSERT_EQ(BIX_GEQ10B_Process(monoR.obj, mr.data(), n, wm.data()), 0);
                plain_chain(monoL.obj, xl, stL);
                plain_chain(monoR.obj, xr, stR);
                EXPECT_TRUE(same_bits(bl.data(), ml.data(), n)) << s.name << " n " << n << " block " << block;
                EXPECT_TRUE(same_bits(br.data(), mr.data(), n)) << s.name << " n " << n << " block " << block;
                EXPECT_TRUE(same_bits(bl.data(), xl.data(), n)) << s.name << " n " << n << " plain left";
                EXPECT_TRUE(same_bits(br.data(), xr.data(), n)) << s.name << " n " << n << " plain right";
                EXPECT_TRUE(same_bits(stereoL.obj->state, monoL.obj->state, 60)) << s.name << " n " << n;
                EXPECT_TRUE(same_bits(stereoR.obj->state, monoR.obj->state, 60)) << s.name << " n " << n;
                // The plain state is compared only for an enabled side: plain_chain returns early
                // when disabled and leaves its copy at zero, which says nothing about the state of
                // the object.
                if (s.enableL) {
                    EXPECT_TRUE(same_bits(stereoL.obj->state, stL.data(), 60)) << s.name << " n " << n;
                }
                if (s.enableR) {
                    EXPECT_TRUE(same_bits(stereoR.obj->state, stR.data(), 60)) << s.name << " n " << n;
                }
            }
        }
    }
}

TEST(Geq10b, StereoEdgeCases) {
    Geq l, r;
    ASSERT_EQ(BIX_GEQ10B_InitObj48k(l.obj), 0);
    ASSERT_EQ(BIX_GEQ10B_InitObj48k(r.obj), 0);
    float bl[4] = {1, 2, 3, 4}, br[4] = {5, 6, 7, 8}, ws[12];
    EXPECT_EQ(BIX_GEQ10B_ProcessStereo(l.obj, r.obj, bl, br, 0, ws), -1000);
    EXPECT_EQ(BIX_GEQ10B_ProcessStereo(l.obj, r.obj, bl, br, 4, nullptr), -1000);
    // A refused stereo call must leave the samples alone, so the arguments have to be checked
    // before the input gain is applied.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bl[i], i + 1.0f);
    ASSERT_EQ(BIX_GEQ10B_SetEnable(l.obj, 0), 0);
    ASSERT_EQ(BIX_GEQ10B_SetEnable(r.obj, 0), 0);
    // With both sides disabled no workspace is needed, so null is accepted here although the same
    // call failed above while the sides were enabled. A zero length is still refused.
    EXPECT_EQ(BIX_GEQ10B_ProcessStereo(l.obj, r.obj, bl, br, 4, nullptr), 0);
    EXPECT_EQ(BIX_GEQ10B_ProcessStereo(l.obj, r.obj, bl, br, 0, ws), -1000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(br[i], i + 5.0f);
}
