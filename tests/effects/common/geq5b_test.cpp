// The 5-band graphic EQ: tables against their formulas, centre gains against the closed
// form of its section chain, the flat state and its cross-fade, setters and adapter.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "effects/common/bix_geq5b.h"
#include "effects/common/bix_geq5b_tables.h"
#include "geq_reference.h"
#include "piece_alloc.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace {

using cd = std::complex<double>;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;
namespace t5 = bix_geq5b;

struct Rate {
    const char* name;
    std::int32_t (*init)(_BIXGEQ5BObj*);
    double fs;
    const float* warp;
    const float* modifiers;
    // Both edge sections are counted, so a rate uses nSections - 2 of the five bands: seven
    // sections use bands 0 to 4, six use 0 to 3 and five use 0 to 2.
    int nSections;
    std::vector<double> hz;  // section centres
};

// The 48k row has to stay first: the +6.02 dB check takes kRates[0] and passes seven gains, one
// per section.
const Rate kRates[] = {
    {"48k", BIX_GEQ5B_InitObj48k, 48000, t5::kWarpCoef48k, t5::kGainModifier48k, 7, {30, 98, 297, 1000, 3000, 10000, 18000}},
    {"44k", BIX_GEQ5B_InitObj44k, 44100, t5::kWarpCoef44k, t5::kGainModifier44k, 7, {30, 100, 300, 1000, 3000, 10000, 18000}},
    {"32k", BIX_GEQ5B_InitObj32k, 32000, t5::kWarpCoef32k, t5::kGainModifier32k, 7, {30, 100, 300, 1000, 3000, 10000, 12000}},
    {"24k", BIX_GEQ5B_InitObj24k, 24000, t5::kWarpCoef24k, t5::kGainModifier24k, 6, {30, 100, 300, 1000, 3000, 10000}},
    {"22k", BIX_GEQ5B_InitObj22k, 22050, t5::kWarpCoef22k, t5::kGainModifier22k, 6, {30, 100, 300, 1000, 3000, 10000}},
    {"16k", BIX_GEQ5B_InitObj16k, 16000, t5::kWarpCoef16k, t5::kGainModifier16k, 6, {30, 100, 300, 1000, 3000, 6000}},
    {"11k", BIX_GEQ5B_InitObj11k, 11025, t5::kWarpCoef11k, t5::kGainModifier11k, 5, {30, 100, 300, 1000, 3000}},
    {"8k", BIX_GEQ5B_InitObj8k, 8000, t5::kWarpCoef8k, t5::kGainModifier8k, 5, {30, 100, 300, 1000, 3000}},
};

using vek_test::dft_at;
const auto allpass = vek_test::geq_allpass;
const auto centre_of = vek_test::geq_centre;

// Linear gain of each section in mode 2: lower edge band 0, bands, upper edge the highest
// band in use.
std::vector<double> section_gains(const Rate& r, const std::vector<float>& band) {
    // Seven sections give {b0, b0, b1, b2, b3, b4, b4}; five give {b0, b0, b1, b2, b2}, where b3
    // and b4 have no effect. Fewer than three sections would index below band 0.
    std::vector<double> g(r.nSections);
    g[0] = band[0];
    for (int s = 1; s < r.nSections - 1; ++s) g[s] = band[s - 1];
    g[r.nSections - 1] = band[r.nSections - 3];
    return g;
}

// H = sum_s -coef_s A_s P_s prod_{j != s} B_j, B = (1 + A^2) / 2, P = (1 - A^2) / 2.
cd closed_form(const Rate& r, const std::vector<double>& g, double theta) {
    // At the centre of section s its all-pass passes -90 degrees, so A^2 = -1, B_s = 0 and P_s =
    // 1. Every other term contains B_s and vanishes. The one left has magnitude |coef_s| times the
    // product of the other B_j, and since the modifier is the reciprocal of that product, the
    // magnitude is g[s].
    cd h = 0;
    for (int s = 0; s < r.nSections; ++s) {
        const cd as = allpass(r.warp[s], theta);
        cd term = -static_cast<double>(static_cast<float>(r.modifiers[s] * static_cast<float>(g[s]))) * as *
                  (0.5 * (1.0 - as * as));
        for (int j = 0; j < r.nSections; ++j)
            if (j != s) {
                const cd a = allpass(r.warp[j], theta);
                term *= 0.5 * (1.0 + a * a);
            }
        h += term;
    }
    return h;
}

// An equaliser object in a guarded block supplied by the test, so no allocator is passed. obj
// points into mem, so mem has to be built first. An initializer has to run before run(), because
// Process refuses without one.
struct Geq {
    GuardedBlock mem{BIX_GEQ5B_GetObjSize(), 4, 64, 0x4d};
    _BIXGEQ5BObj* obj = nullptr;
    Geq() { EXPECT_EQ(BIX_GEQ5B_CreateObj(&obj, mem.data(), nullptr, nullptr), 0); }
    // Feeds x in blocks and joins the outputs; the last block takes what is left. Filter and fade
    // state stay in obj, so successive calls act as one stream.
    std::vector<float> run(std::vector<float> x, std::size_t block) {
        std::vector<float> y;
        for (std::size_t at = 0; at < x.size(); at += block) {
            const std::size_t n = std::min(block, x.size() - at);
            GuardedBuffer<float> buf(n, 4), ws(2 * n + 1, 4);
            std::memcpy(buf.data(), &x[at], n * sizeof(float));
            EXPECT_EQ(BIX_GEQ5B_Process(obj, buf.data(), static_cast<int>(n), ws.data()), 0);
            EXPECT_TRUE(buf.GuardsIntact());
            EXPECT_TRUE(ws.GuardsIntact());
            y.insert(y.end(), buf.data(), buf.data() + n);
        }
        EXPECT_TRUE(mem.GuardsIntact());
        return y;
    }
};

TEST(Geq5b, TablesFollowTheirFormulas) {
    for (const Rate& r : kRates) {
        for (int s = 0; s < r.nSections; ++s) {
            // 1000 Hz at 48 kHz: t = tan(pi / 48) = 0.06554 and 1024 (t - 1) / (t + 1) = -898.02,
            // so the table holds -898 / 1024. Scaling by a power of two is exact in float, which
            // permits EXPECT_EQ.
            EXPECT_EQ(r.warp[s] * 1024.0f, std::round(vek_test::geq_warp_numerator(r.hz[s], r.fs)))
                << r.name << " " << s;
            // The modifier is derived from the rounded warp values, not from the hz centres, so
            // after changing one warp entry all modifiers of that rate have to be computed again.
            const double want = vek_test::geq_modifier(r.warp, r.nSections, s);
            EXPECT_NEAR(r.modifiers[s], want, 2e-7 * std::fabs(want)) << r.name << " " << s;
        }
    }
}

TEST(Geq5b, CentreGainsMatchClosedFormAtEveryRate) {
    std::mt19937 rng(55);
    std::uniform_real_distribution<float> gain(0.2f, 5.6f);
    // The slowest pole belongs to the 30 Hz section at 48 kHz, where warp is -1020 / 1024. Its
    // response falls as 0.99609^n, a factor of about e^-64 after 16384 samples, so cutting it
    // there does not disturb the DFT.
    constexpr int kLen = 16384;
    for (const Rate& r : kRates) {
        for (int v = 0; v < 3; ++v) {
            std::vector<float> band(5);
            for (float& g : band) g = gain(rng);
            if (v == 0) band = {1.0f, 1.0f, 2.0f, 1.0f, 1.0f};
            Geq eq;
            // Run at another rate first: the initializer of the new rate must bring its own
            // section coefficients.
            ASSERT_EQ(BIX_GEQ5B_InitObj48k(eq.obj), 0);
            for (int b = 0; b < 5; ++b) ASSERT_EQ(BIX_GEQ5B_SetBandGain(eq.obj, b, band[b]), 0);
            eq.run(std::vector<float>(256, 0.0f), 256);
            ASSERT_EQ(r.init(eq.obj), 0);
            // Silence uses up any cross-fade left after the switch. A fade would scale the first
            // samples of the response, and sample 0 would come wholly from the plain gain.
            eq.run(std::vector<float>(256, 0.0f), 256);
            ASSERT_EQ(eq.obj->flat, 0u);
            std::vector<float> x(kLen, 0.0f);
            x[0] = 1.0f;
            const std::vector<float> h = eq.run(x, 512);
            const std::vector<double> g = section_gains(r, band);
            for (int s = 0; s < r.nSections; ++s) {
                const double got = vek_test::db(std::abs(dft_at(h, centre_of(r.warp[s]))));
                EXPECT_NEAR(got, vek_test::db(g[s]), 0.01) << r.name << " section " << s;
            }
            // Between the centres several sections contribute at once, so this sweep checks the
            // signs and the summing, which the centre readings cannot show.
            for (double f = 20; f < 0.45 * r.fs; f *= 1.3) {
                const double th = 2 * std::numbers::pi * f / r.fs;
                EXPECT_NEAR(vek_test::db(std::abs(dft_at(h, th))), vek_test::db(std::abs(closed_form(r, g, th))), 0.01)
                    << r.name << " at " << f << " Hz";
            }
        }
    }
    // One band at 2.0: section 3 (band 2) reads +6.02 dB at its centre.
    EXPECT_NEAR(vek_test::db(std::abs(closed_form(kRates[0], {1, 1, 1, 2, 1, 1, 1}, centre_of(kRates[0].warp[3])))),
                6.02, 0.01);
}

TEST(Geq5b, FlatStateAndCrossFade) {
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(3 * 200);
    for (float& v : x) v = u(rng);

    // Equal gains in mode 2: a plain gain of band 0.
    Geq flat;
    ASSERT_EQ(BIX_GEQ5B_InitObj48k(flat.obj), 0);
    for (int b = 0; b < 5; ++b) ASSERT_EQ(BIX_GEQ5B_SetBandGain(flat.obj, b, 1.5f), 0);
    const std::vector<float> y = flat.run(x, 200);
    // Equal bands make the edge gains equal too, so each sample gets one float multiply and exact
    // equality holds.
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], x[i] * 1.5f);
    EXPECT_EQ(flat.obj->flat, 1u);

    // One band at 2.0: the first block fades from the plain gain to the chain, whose output
    // the second object, switched on silence beforehand, gives directly.
    Geq fading, chain;
    for (Geq* g : {&fading, &chain}) {
        ASSERT_EQ(BIX_GEQ5B_InitObj48k(g->obj), 0);
        ASSERT_EQ(BIX_GEQ5B_SetBandGain(g->obj, 2, 2.0f), 0);
    }
    // The chain object spends its cross-fade on silence, which leaves its filter state at zero, so
    // both objects enter x with equal state.
    chain.run(std::vector<float>(200, 0.0f), 200);
    const std::vector<float> faded = fading.run(x, 200);
    const std::vector<float> direct = chain.run(x, 200);
    EXPECT_EQ(fading.obj->flat, 0u);
    for (int i = 0; i < 200; ++i) {
        const double t = i / 200.0;
        EXPECT_NEAR(faded[i], x[i] * (1 - t) + direct[i] * t, 1e-6) << i;
    }
    // Exact equality from the second block on needs the fading object to have run the chain on the
    // real input during the fade; otherwise its filter state would differ here.
    for (std::size_t i = 200; i < x.size(); ++i) ASSERT_EQ(faded[i], direct[i]) << i;

    // Back to equal gains: the block fades from the chain to the plain gain.
    Geq back;
    ASSERT_EQ(BIX_GEQ5B_InitObj48k(back.obj), 0);
    ASSERT_EQ(BIX_GEQ5B_SetBandGain(back.obj, 2, 2.0f), 0);
    const std::vector<float> warm = back.run(x, 200);
    ASSERT_EQ(BIX_GEQ5B_SetBandGain(back.obj, 2, 1.0f), 0);
    const std::vector<float> out = back.run(std::vector<float>(x.begin(), x.begin() + 200), 200);
    EXPECT_EQ(back.obj->flat, 1u);
    EXPECT_NE(out[0], x[0]);
    // The weights at the last sample are 1/200 for the chain and 199/200 for the plain gain.
    // x[199] is used for the chain output too, so 0.02 lets that output be off by up to 4.
    EXPECT_NEAR(out[199], x[199] * (1 - 199 / 200.0) + x[199] * 199 / 200.0, 0.02);
}

TEST(Geq5b, ModeOneWithLoudBandZeroRunsTheChain) {
    // Band 0 at +14 dB with the edges at unity: only its own section rises; the flat path
    // (a gain of band 0 on everything) would raise every band.
    Geq eq;
    ASSERT_EQ(BIX_GEQ5B_InitObj48k(eq.obj), 0);
    BIX_GEQ5B_SetExtraBandBehavior(eq.obj, 1);
    ASSERT_EQ(BIX_GEQ5B_SetBandGain(eq.obj, 0, 5.0f), 0);
    eq.run(std::vector<float>(256, 0.0f), 256);
    EXPECT_EQ(eq.obj->flat, 0u);
    std::vector<float> x(16384, 0.0f);
    x[0] = 1.0f;
    const std::vector<float> h = eq.run(x, 512);
    // Section 1 belongs to band 0, section 4 to band 3, and section 0 is the lower edge, which
    // would follow band 0 to 5.0 in mode 2 but stays at unity here.
    EXPECT_NEAR(vek_test::db(std::abs(dft_at(h, centre_of(t5::kWarpCoef48k[1])))), vek_test::db(5.0), 0.01);
    EXPECT_NEAR(vek_test::db(std::abs(dft_at(h, centre_of(t5::kWarpCoef48k[4])))), 0.0, 0.01);
    EXPECT_NEAR(vek_test::db(std::abs(dft_at(h, centre_of(t5::kWarpCoef48k[0])))), 0.0, 0.01);
}

TEST(Geq5b, SettersProcessGuardsAndCreate) {
    Geq eq;
    struct Case {
        std::uint32_t band;
        float g;
        std::int32_t result;
    };
    // Values around the limits: 0.175 is refused and 0.176 taken, 5.631 taken and 6.0 refused, and
    // the band index ends at 4. NaN needs its own case because it compares false against both
    // limits.
    const Case cases[] = {{5, 1.0f, -1000}, {0, 6.0f, -1000}, {0, 0.175f, -1000}, {0, std::nanf(""), -1000},
                          {0, 0.176f, 0},   {4, 5.631f, 0},   {3, 2.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(BIX_GEQ5B_SetBandGain(eq.obj, c.band, c.g), c.result) << c.band << " " << c.g;
    EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, 0), 0.176f);
    EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, 5), 0.0f);
    EXPECT_EQ(BIX_GEQ5B_SetInputGain(eq.obj, 1.5f), -1000);
    EXPECT_EQ(BIX_GEQ5B_SetInputGain(eq.obj, std::nanf("")), -1000);
    EXPECT_EQ(BIX_GEQ5B_SetInputGain(eq.obj, 0.5f), 0);
    EXPECT_EQ(BIX_GEQ5B_GetInputGain(eq.obj), 0.5f);
    EXPECT_EQ(BIX_GEQ5B_GetExtraBandBehavior(eq.obj), 2u);
    BIX_GEQ5B_SetControlDefaults(eq.obj);
    EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, 3), 1.0f);
    EXPECT_EQ(BIX_GEQ5B_GetInputGain(eq.obj), 1.0f);

    // Before any initializer Process refuses and leaves the buffer alone.
    float buf[7] = {1, 2, 3, 4, 5, 6, 7}, ws[16];
    EXPECT_EQ(BIX_GEQ5B_Process(eq.obj, buf, 7, ws), -1000);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(buf[i], i + 1.0f);
    ASSERT_EQ(BIX_GEQ5B_InitObj16k(eq.obj), 0);
    EXPECT_EQ(BIX_GEQ5B_Process(eq.obj, buf, 0, ws), -1000);
    EXPECT_EQ(BIX_GEQ5B_Process(eq.obj, buf, 7, nullptr), -1000);
    BIX_GEQ5B_SetEnable(eq.obj, 0);
    // Arguments are checked before the enable flag: a length of 0 fails even when disabled, while
    // a valid call succeeds and leaves the samples alone.
    EXPECT_EQ(BIX_GEQ5B_Process(eq.obj, buf, 0, ws), -1000);
    EXPECT_EQ(BIX_GEQ5B_Process(eq.obj, buf, 7, ws), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(buf[i], i + 1.0f);
    // Odd lengths with the chain running stay inside buffer and workspace.
    BIX_GEQ5B_SetEnable(eq.obj, 1);
    ASSERT_EQ(BIX_GEQ5B_SetBandGain(eq.obj, 1, 3.0f), 0);
    eq.run(std::vector<float>(301, 0.25f), 7);

#if UINTPTR_MAX == 0xffffffffu
    EXPECT_GE(BIX_GEQ5B_GetObjSize(), 268u);
#endif
    // Creation makes two allocations, so each is made to fail in turn. obj starts as a non-null
    // dummy that is not dereferenced, to prove that failure overwrites it with null.
    for (int fail : {0, 1}) {
        vek_test::PieceAlloc p;
        p.fail_at = fail;
        _BIXGEQ5BObj* obj = reinterpret_cast<_BIXGEQ5BObj*>(0x10);
        EXPECT_EQ(BIX_GEQ5B_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &p), -997);
        EXPECT_EQ(obj, nullptr);
    }
    vek_test::PieceAlloc p;
    _BIXGEQ5BObj* obj = nullptr;
    ASSERT_EQ(BIX_GEQ5B_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &p), 0);
    EXPECT_EQ(p.sizes.size(), 2u);
    for (std::size_t offset : {0, 4, 8, 12}) {
        // The reported size has to include alignment slack for a block at each of these 4-byte
        // steps. obj dangles once mem leaves scope.
        GuardedBlock mem(BIX_GEQ5B_GetObjSize(), offset);
        ASSERT_EQ(BIX_GEQ5B_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        EXPECT_TRUE(mem.GuardsIntact()) << offset;
    }
}

TEST(Geq5b, AdapterRecordStopsAtFirstBadField) {
    Geq eq;
    ASSERT_EQ(BIX_GEQ5B_InitObj48k(eq.obj), 0);
    std::vector<std::uint8_t> raw(40, 0xee);
    void* v = raw.data() + 1;
    // The record is 28 bytes: enable at 0, input gain at 4, bands at 8 to 24. It starts one byte
    // into raw and is unaligned, so values go in through memcpy.
    auto put = [&](auto x, std::size_t off) { std::memcpy(raw.data() + 1 + off, &x, sizeof x); };
    put(std::uint32_t{7}, 0);
    put(0.5f, 4);
    const float bands[5] = {2.0f, 9.0f, 3.0f, 3.0f, 3.0f};  // band 1 out of range
    for (int b = 0; b < 5; ++b) put(bands[b], 8 + 4 * b);
    EXPECT_EQ(VEK_GEQ5B_SetParam(eq.obj, VEK_PARAM_GEQ5B_ALL, v), -1000);
    EXPECT_EQ(BIX_GEQ5B_GetEnable(eq.obj), 1u);  // non-zero means 1
    EXPECT_EQ(BIX_GEQ5B_GetInputGain(eq.obj), 0.5f);
    EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, 0), 2.0f);
    // Fields are applied in order without rollback: what precedes the bad band 1 is kept, and the
    // valid 3.0 of bands 2 to 4 is not reached.
    for (int b = 1; b < 5; ++b) EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, b), 1.0f) << b;

    put(1.5f, 4);  // a bad input gain stops before the bands
    put(1.0f, 8 + 4);
    EXPECT_EQ(VEK_GEQ5B_SetParam(eq.obj, VEK_PARAM_GEQ5B_ALL, v), -1000);
    EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, 1), 1.0f);
    put(0.25f, 4);
    EXPECT_EQ(VEK_GEQ5B_SetParam(eq.obj, VEK_PARAM_GEQ5B_ALL, v), 0);
    EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, 4), 3.0f);

    std::vector<std::uint8_t> out(40, 0xee);
    ASSERT_EQ(VEK_GEQ5B_GetParam(eq.obj, VEK_PARAM_GEQ5B_ALL, out.data() + 1), 0);
    // Enable is left out of the comparison because 7 went in and 1 comes back.
    EXPECT_EQ(std::memcmp(out.data() + 1 + 4, raw.data() + 1 + 4, 24), 0);
    std::uint32_t en;
    std::memcpy(&en, out.data() + 1, 4);
    EXPECT_EQ(en, 1u);
    // The record fills bytes 1 to 28, so byte 29 is the first past its end.
    EXPECT_EQ(out[29], 0xee);

    // Single ids.
    put(0.75f, 0);
    EXPECT_EQ(VEK_GEQ5B_SetParam(eq.obj, VEK_PARAM_GEQ5B_BAND0_GAIN_F32 + 2, v), 0);
    EXPECT_EQ(BIX_GEQ5B_GetBandGain(eq.obj, 2), 0.75f);
    EXPECT_EQ(VEK_GEQ5B_SetParam(eq.obj, VEK_PARAM_GEQ5B_INPUT_GAIN_F32, v), 0);
    put(std::uint32_t{0}, 0);
    EXPECT_EQ(VEK_GEQ5B_SetParam(eq.obj, VEK_PARAM_GEQ5B_ENABLE_I32, v), 0);
    EXPECT_EQ(BIX_GEQ5B_GetEnable(eq.obj), 0u);
    float f = 0;
    EXPECT_EQ(VEK_GEQ5B_GetParam(eq.obj, VEK_PARAM_GEQ5B_INPUT_GAIN_F32, &f), 0);
    EXPECT_EQ(f, 0.75f);
    // Ids just outside the range return 0 and leave the buffer untouched, so a result of 0 does
    // not mean that a value was moved.
    for (std::uint32_t id : {VEK_PARAM_GEQ5B_ENABLE_I32 - 1, VEK_PARAM_GEQ5B_ALL + 1}) {
        std::vector<std::uint8_t> z(8, 0xee);
        EXPECT_EQ(VEK_GEQ5B_SetParam(eq.obj, id, z.data()), 0);
        EXPECT_EQ(VEK_GEQ5B_GetParam(eq.obj, id, z.data()), 0);
        EXPECT_EQ(z, std::vector<std::uint8_t>(8, 0xee));
    }
}

}  // namespace
