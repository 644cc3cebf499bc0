// The suite object: size query and placement, creation failures, defaults and the
// crossover and high-pass initializers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/common/bix_version.h"
#include "effects/common/piece_alloc.h"
#include "effects/surround/bix_bix3d_ver.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_gravo_ver.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_latora_ver.h"
#include "plena_fixture.h"
#include "support/reference.h"

namespace {

using namespace plena_test;

// Lists the object itself and its fourteen separately placed parts, so placement checks can walk
// them with one loop. A stage added to the object has to be added here too, or its alignment and
// position go unchecked.
std::vector<const void*> pieces(const _BIX_Plena_Obj_t* o) {
    return {o,         o->xoverLpfL, o->xoverLpfR, o->xoverHpfL, o->xoverHpfR,
            o->bass,   o->hpfL,      o->hpfR,      o->bix3d,     o->nitidL,
            o->nitidR, o->aclarL,    o->aclarR,    o->latora,    o->fifo};
}

// Creation in a block of exactly the queried size at every start offset modulo 16: a
// 4-byte-aligned start succeeds with every piece on a 16-byte boundary inside the block,
// and a full run (initialization, processing, reset) writes nothing outside it; any other
// start is refused.
TEST(PlenaCreate, FitsABlockOfTheQueriedSizeAtEveryOffset) {
    // Orders below, at and above the default of 6, since the queried size has to follow the room
    // the high-pass sections take.
    for (std::uint32_t order : {1u, 6u, 12u}) {
        const std::uint32_t size = BIX_Plena_GetObjSize(&order);
        ASSERT_GT(size, 0u);
        for (std::size_t offset = 0; offset < 16; ++offset) {
            SCOPED_TRACE(::testing::Message() << "order " << order << " offset " << offset);
            vek_test::GuardedBlock block(size, offset, 64, 0xEE);
            // Starts from a bogus non-null pointer, so the null check below shows that a refused
            // creation wrote null to the output.
            _BIX_Plena_Obj_t* o = reinterpret_cast<_BIX_Plena_Obj_t*>(1);
            const std::int32_t rc = BIX_Plena_CreateObj(&o, block.data(), nullptr, nullptr, &order);
            // Offsets 0, 4, 8 and 12 must work, the other twelve are refused. At offset 4 the
            // first 16-byte boundary lies 12 bytes in, so the queried size has to include that
            // slack.
            if (offset % 4 != 0) {
                EXPECT_EQ(rc, BIX_ERR_OUT_OF_RANGE);
                EXPECT_EQ(o, nullptr);
                continue;
            }
            ASSERT_EQ(rc, 0);
            const auto* lo = block.data();
            // This checks where each piece starts, not where it ends. A piece running past the end
            // of the block shows up through the guard regions once the run below has written to
            // it.
            for (const void* p : pieces(o)) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
                EXPECT_GE(static_cast<const std::uint8_t*>(p), lo);
                EXPECT_LT(static_cast<const std::uint8_t*>(p), lo + size);
            }
            EXPECT_EQ(BIX_Plena_InitObj48k(o, nullptr), 0);
            Workspace ws;
            Signal sig(3 * kN, 5);
            run_blocks(o, sig.left, sig.right, ws.data());
            VEK_PLENA_CleanInternalBuffers(o);
            EXPECT_TRUE(block.GuardsIntact());
        }
    }
}

// Order 0 and orders above the maximum give size 0, which callers must treat as a refusal. The two
// huge values are there for wraparound: 0xffffffff plus one is 0 in 32 bits, so rounding it up to
// whole sections without a range check would yield a small, plausible size.
TEST(PlenaCreate, SizeQueryRefusesOrdersItCannotHoldInsteadOfOverflowing) {
    const std::uint32_t six = 6;
    EXPECT_EQ(BIX_Plena_GetObjSize(nullptr), BIX_Plena_GetObjSize(&six));
    for (std::uint32_t bad : {0u, kPlenaMaxHpfOrder + 1, 0x7fffffffu, 0xffffffffu}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(BIX_Plena_GetObjSize(&bad), 0u);
        // Real memory is supplied so that the error comes from the order; a null block without an
        // allocator gives BIX_ERR_NO_MEMORY instead.
        std::vector<std::uint8_t> mem(64 * 1024);
        _BIX_Plena_Obj_t* o = reinterpret_cast<_BIX_Plena_Obj_t*>(1);
        EXPECT_EQ(BIX_Plena_CreateObj(&o, mem.data(), nullptr, nullptr, &bad), BIX_ERR_OUT_OF_RANGE);
        EXPECT_EQ(o, nullptr);
    }
    // The largest order still has a size that covers its two high-pass objects.
    const std::uint32_t big = kPlenaMaxHpfOrder;
    // Both sides are widened to 64 bits, so doubling the filter size cannot wrap and make the
    // comparison pass by accident.
    EXPECT_GE(std::uint64_t{BIX_Plena_GetObjSize(&big)},
              2ull * BIX_IIR_GetObjSize(static_cast<int>(big)));
}

// Builds a fake version getter's answer: index 0 is the major number, index 1 gives 4 and the rest
// 0, so major(3, i) reads as 3.4.0. The nonzero minor leaves the major number as the reason for a
// refusal.
std::uint8_t major(int v, int i) { return i == 0 ? std::uint8_t(v) : std::uint8_t(i == 1 ? 4 : 0); }
// The _ok getters forward to the linked libraries, so the compatible row of the table tests the
// real versions rather than copied numbers.
std::uint8_t common_ok(int i) { return BIX_Common_GetLibVersion(i); }
std::uint8_t common_3(int i) { return major(3, i); }
std::uint8_t gravo_ok(int i) { return BIX_GRAVO_GetLibVersion(i); }
std::uint8_t gravo_2(int i) { return major(2, i); }
// Reads as 1.0.0: the major number is the accepted one, so a refusal can come only from the minor
// number. The bass stage therefore needs a minor above 0.
std::uint8_t gravo_minor0(int i) { return i == 0 ? 1 : 0; }
std::uint8_t bix3d_ok(int i) { return BIX_BIX3D_GetLibVersion(i); }
std::uint8_t bix3d_7(int i) { return major(7, i); }
std::uint8_t latora_ok(int i) { return BIX_Latora_GetLibVersion(i); }
std::uint8_t latora_3(int i) { return major(3, i); }

// Each failing row replaces a single getter and keeps the other three compatible, which ties the
// refusal to that one library.
TEST(PlenaCreate, RefusesIncompatibleStageLibraries) {
    const struct {
        const char* what;
        BIXPlenaLibVersions v;
        std::int32_t rc;
    } cases[] = {
        {"all compatible", {common_ok, gravo_ok, bix3d_ok, latora_ok}, 0},
        {"common 3", {common_3, gravo_ok, bix3d_ok, latora_ok}, BIX_ERR_LIB_VERSION},
        {"bass 2", {common_ok, gravo_2, bix3d_ok, latora_ok}, BIX_ERR_LIB_VERSION},
        {"bass minor 0", {common_ok, gravo_minor0, bix3d_ok, latora_ok}, BIX_ERR_LIB_VERSION},
        {"bix3d 7", {common_ok, gravo_ok, bix3d_7, latora_ok}, BIX_ERR_LIB_VERSION},
        {"latora 3", {common_ok, gravo_ok, bix3d_ok, latora_3}, BIX_ERR_LIB_VERSION},
    };
    // The version check comes before the order check.
    const std::uint32_t zero = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> mem(BIX_Plena_GetObjSize(nullptr) + 16);
        _BIX_Plena_Obj_t* o = reinterpret_cast<_BIX_Plena_Obj_t*>(1);
        EXPECT_EQ(BIX_PlenaCreateObjWithVersions(&o, mem.data(), nullptr, nullptr, nullptr, c.v), c.rc);
        EXPECT_EQ(o == nullptr, c.rc != 0);
        if (c.rc != 0) {
            // Order 0 alone would give BIX_ERR_OUT_OF_RANGE, so still getting the version error
            // here proves which check runs first.
            EXPECT_EQ(BIX_PlenaCreateObjWithVersions(&o, mem.data(), nullptr, nullptr, &zero, c.v), c.rc);
        }
    }
    // The installed libraries are compatible.
    EXPECT_EQ(BIX_Common_GetLibVersion(0), 4);
    EXPECT_EQ(BIX_GRAVO_GetLibVersion(0), 1);
    EXPECT_NE(BIX_GRAVO_GetLibVersion(1), 0);
    EXPECT_EQ(BIX_BIX3D_GetLibVersion(0), 8);
    EXPECT_EQ(BIX_Latora_GetLibVersion(0), 2);
}

// Through the allocator: every piece drawn from it, the result runs exactly as a suite in
// one block, and a failed draw anywhere gives -997 with *out null.
TEST(PlenaCreate, AllocatorPathMatchesTheBlockPathAndReportsFailures) {
    vek_test::PieceAlloc pa;
    _BIX_Plena_Obj_t* o = nullptr;
    // A null block together with an allocator selects piecewise creation. The null order means 6,
    // the same as the default Suite it is compared with.
    ASSERT_EQ(BIX_Plena_CreateObj(&o, nullptr, vek_test::PieceAlloc::alloc, &pa, nullptr), 0);
    const std::size_t draws = pa.sizes.size();
    // Fifteen is the number of pointers in pieces(). The bound is a minimum, so a stage may draw
    // more than once.
    EXPECT_GE(draws, 15u);
    Suite ref;
    ASSERT_EQ(BIX_Plena_InitObj44k(o, nullptr), 0);
    ASSERT_EQ(BIX_Plena_InitObj44k(ref.obj, nullptr), 0);
    Workspace ws;
    Signal sig(4 * kN, 9, 44100.0);
    // Processing overwrites its input, so each suite gets its own copy of the same signal.
    std::vector<float> la = sig.left, ra = sig.right, lb = sig.left, rb = sig.right;
    run_blocks(o, la, ra, ws.data());
    // The workspace still holds what the first run left in it. Bit-equal output therefore also
    // requires that no result depends on the workspace's earlier contents.
    run_blocks(ref.obj, lb, rb, ws.data());
    expect_bits_equal(la, lb);
    expect_bits_equal(ra, rb);

    // Repeats creation with a different draw failing each time, from the first to the last of the
    // count measured above, so each early exit has to report the error and null the output.
    for (std::size_t fail = 0; fail < draws; ++fail) {
        SCOPED_TRACE(fail);
        vek_test::PieceAlloc failing;
        failing.fail_at = static_cast<int>(fail);
        _BIX_Plena_Obj_t* f = reinterpret_cast<_BIX_Plena_Obj_t*>(1);
        EXPECT_EQ(BIX_Plena_CreateObj(&f, nullptr, vek_test::PieceAlloc::alloc, &failing, nullptr),
                  BIX_ERR_NO_MEMORY);
        EXPECT_EQ(f, nullptr);
    }
    std::vector<std::uint8_t> mem(BIX_Plena_GetObjSize(nullptr) + 16);
    // With no place to return the object, creation is refused even though the memory is good. With
    // a valid output but neither block nor allocator, the error is the memory one.
    EXPECT_EQ(BIX_Plena_CreateObj(nullptr, mem.data(), nullptr, nullptr, nullptr), BIX_ERR_OUT_OF_RANGE);
    _BIX_Plena_Obj_t* none = reinterpret_cast<_BIX_Plena_Obj_t*>(1);
    EXPECT_EQ(BIX_Plena_CreateObj(&none, nullptr, nullptr, nullptr, nullptr), BIX_ERR_NO_MEMORY);
    EXPECT_EQ(none, nullptr);
}

// No rate initializer is called, so these values must come from creation itself. The block was
// prefilled with 0xEE bytes, so a setting that creation skips would not read back as a convenient
// zero.
TEST(PlenaCreate, DefaultsReadBack) {
    Suite s;
    EXPECT_EQ(BIX_Plena_GetEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetInputGain(s.obj), 16384);
    EXPECT_EQ(BIX_Plena_GetOutputGain(s.obj), 32767);
    EXPECT_EQ(BIX_Plena_GetBypassGain(s.obj), 32767);
    EXPECT_EQ(BIX_Plena_GetEnhanceMode(s.obj), 2u);
    EXPECT_EQ(BIX_Plena_GetCrossoverEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetHpfEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetNitidEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetAclarEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetNitidLevel(s.obj), 9830);
    EXPECT_EQ(BIX_Plena_GetAclarLevel(s.obj), 3277);
    // The getter returns an integer while the object stores a float: 16384 / 32768 = 0.5.
    EXPECT_EQ(s->inputGain, 0.5f);
    EXPECT_EQ(BIX_GRAVO_GetOutputOption(s->bass), 0u);
    EXPECT_EQ(BIX_Plena_GetGRAVOEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetGRAVOLevelIndependentEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetGRAVOSplitAnalysisEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetGRAVOReferenceLevel(s.obj), 8192);
    EXPECT_EQ(BIX_Plena_GetGRAVOLevel(s.obj), 13106);
    EXPECT_EQ(BIX_Plena_GetGRAVOCompressorLevel(s.obj), 8191);
    std::uint32_t sizes[2] = {};
    // The output array comes first and the object second, unlike the other getters here. Two
    // entries are written, and both expected values differ from the zeros put in beforehand.
    BIX_Plena_GetGRAVOSpeakerSize(sizes, s.obj);
    EXPECT_EQ(sizes[0], 4u);
    EXPECT_EQ(sizes[1], 3u);
    EXPECT_EQ(BIX_Plena_GetGRAVOMode(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetGRAVOBassClarityLevel(s.obj), 16383);
    EXPECT_EQ(BIX_Plena_GetBIX3DMode(s.obj), 2u);
    EXPECT_EQ(BIX_Plena_GetBIX3DSpaceLevel(s.obj), 26214);
    EXPECT_EQ(BIX_Plena_GetBIX3DCenterLevel(s.obj), 16384);
    EXPECT_EQ(BIX_Plena_GetBIX3DHeadphoneEnable(s.obj), 0u);
    EXPECT_EQ(BIX_Plena_GetBIX3DHighBitRateEnable(s.obj), 1u);
    EXPECT_EQ(BIX_Plena_GetLatoraCenterBoostGain(s.obj), 20480);
    EXPECT_EQ(BIX_Plena_GetLatoraSpeakerSeparation(s.obj), 8913);
    EXPECT_EQ(BIX_Plena_GetLatoraHandsetHPFEnable(s.obj), 0u);
    EXPECT_EQ(s->fifo->count, 0);
}

// ---- initializers ---------------------------------------------------------------------

struct RateInit {
    // Ties one rate to its two partial initializers and to the built-in sets they must install:
    // lpfSet and hpfSet for the crossover, outSet for the output high-pass.
    Rate rate;
    std::int32_t (*xover)(_BIX_Plena_Obj_t*, const _BIX_Plena_FiltersConfig_t*);
    std::int32_t (*hpf)(_BIX_Plena_Obj_t*, const _BIX_Plena_FiltersConfig_t*);
    const float* lpfSet;
    const float* hpfSet;
    const float* outSet;
};

const RateInit kRates[] = {
    {Rate::k32, BIX_Plena_XoverInitObj32k, BIX_Plena_HpfInitObj32k, BIX_Plena_XoverLpf32k,
     BIX_Plena_XoverHpf32k, BIX_Plena_Hpf32k},
    {Rate::k44, BIX_Plena_XoverInitObj44k, BIX_Plena_HpfInitObj44k, BIX_Plena_XoverLpf44k,
     BIX_Plena_XoverHpf44k, BIX_Plena_Hpf44k},
    {Rate::k48, BIX_Plena_XoverInitObj48k, BIX_Plena_HpfInitObj48k, BIX_Plena_XoverLpf48k,
     BIX_Plena_XoverHpf48k, BIX_Plena_Hpf48k},
};

// Compares the coefficient address, not the values: a filter keeps the pointer it was given. A
// caller's array must therefore outlive the filter's use of it, which is why several tests declare
// theirs static.
void expect_filter(const _BIXIIRObj* f, int sections, const float* set) {
    EXPECT_EQ(f->nSections, sections);
    EXPECT_EQ(f->coefs, set);
}

// Walks one suite through built-in sets, a custom record, order 0 and a refused order. Because the
// same object is reused, each step also has to replace, or leave alone, what the step before
// installed.
TEST(PlenaInit, PerRateInitializersInstallTheRateSets) {
    for (const RateInit& r : kRates) {
        Suite s;
        ASSERT_EQ(init_rate(s.obj, r.rate), 0);
        for (const _BIXIIRObj* f : {s->xoverLpfL, s->xoverLpfR}) expect_filter(f, 2, r.lpfSet);
        for (const _BIXIIRObj* f : {s->xoverHpfL, s->xoverHpfR}) expect_filter(f, 2, r.hpfSet);
        for (const _BIXIIRObj* f : {s->hpfL, s->hpfR}) expect_filter(f, 3, r.outSet);
        // A record with sets: the crossover at order 4 and the high-pass at its order.
        static const float lp[11] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // A set holds five coefficients per second-order section followed by one gain: two
        // sections take 11 floats, one section takes 6.
        static const float hp[11] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        static const float out[6] = {1, 0, 0, 0, 0, 2};
        // In a full initialization the record's order applies to the output high-pass. With order
        // 2 that filter drops to one section, while the crossover keeps two.
        const _BIX_Plena_FiltersConfig_t cfg{lp, hp, 2, out};
        ASSERT_EQ(init_rate(s.obj, r.rate, &cfg), 0);
        expect_filter(s->xoverLpfL, 2, lp);
        expect_filter(s->xoverHpfR, 2, hp);
        expect_filter(s->hpfL, 1, out);
        // Order 0 in the record means "no sets": the built-ins return.
        const _BIX_Plena_FiltersConfig_t none{lp, hp, 0, out};
        ASSERT_EQ(init_rate(s.obj, r.rate, &none), 0);
        expect_filter(s->xoverLpfR, 2, r.lpfSet);
        expect_filter(s->hpfR, 3, r.outSet);
        // An order the objects cannot hold is refused before anything changes.
        const _BIX_Plena_FiltersConfig_t big{lp, hp, 7, out};
        // Order 7 would need four sections, but the suite was created for order 6, which has
        // three. The crossover is checked too, since a refusal must leave both filter groups as
        // they were.
        EXPECT_EQ(init_rate(s.obj, r.rate, &big), BIX_ERR_OUT_OF_RANGE);
        expect_filter(s->xoverLpfL, 2, r.lpfSet);
        expect_filter(s->hpfL, 3, r.outSet);
    }
}

TEST(PlenaInit, HighPassReinitializer) {
    for (const RateInit& r : kRates) {
        Suite s;
        ASSERT_EQ(init_rate(s.obj, r.rate), 0);
        static const float two[6] = {0.5f, -1.0f, 0.5f, 0.9f, 0, 1};
        // The crossover pointers may be null here because this initializer works on the two output
        // high-pass filters alone.
        const _BIX_Plena_FiltersConfig_t cfg{nullptr, nullptr, 2, two};
        ASSERT_EQ(r.hpf(s.obj, &cfg), 0);
        expect_filter(s->hpfL, 1, two);
        expect_filter(s->hpfR, 1, two);
        // Null, or an order of 0: order 6 and the built-in set.
        ASSERT_EQ(r.hpf(s.obj, nullptr), 0);
        expect_filter(s->hpfL, 3, r.outSet);
        // Puts the custom set back first; otherwise the order-0 call would find the built-in set
        // already there and prove nothing.
        ASSERT_EQ(r.hpf(s.obj, &cfg), 0);
        const _BIX_Plena_FiltersConfig_t zero{nullptr, nullptr, 0, two};
        ASSERT_EQ(r.hpf(s.obj, &zero), 0);
        expect_filter(s->hpfR, 3, r.outSet);
        // Above the creation maximum: -1000 and both objects as they were.
        const _BIX_Plena_FiltersConfig_t big{nullptr, nullptr, 7, two};
        EXPECT_EQ(r.hpf(s.obj, &big), BIX_ERR_OUT_OF_RANGE);
        expect_filter(s->hpfL, 3, r.outSet);
        expect_filter(s->hpfR, 3, r.outSet);
    }
}

TEST(PlenaInit, CrossoverReinitializerTakesTheBuiltInsForOrderZero) {
    for (const RateInit& r : kRates) {
        Suite s;
        ASSERT_EQ(init_rate(s.obj, r.rate), 0);
        static const float junk[11] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        const _BIX_Plena_FiltersConfig_t zero{junk, junk, 0, junk};
        ASSERT_EQ(r.xover(s.obj, &zero), 0);
        expect_filter(s->xoverLpfL, 2, r.lpfSet);
        expect_filter(s->xoverHpfR, 2, r.hpfSet);
        ASSERT_EQ(r.xover(s.obj, nullptr), 0);
        expect_filter(s->xoverLpfR, 2, r.lpfSet);
        // Order 5 is within the suite's high-pass order of 6, but the crossover has its own limit
        // of 4, so it is refused and the built-in sets stay.
        const _BIX_Plena_FiltersConfig_t five{junk, junk, 5, junk};
        EXPECT_EQ(r.xover(s.obj, &five), BIX_ERR_OUT_OF_RANGE);
        expect_filter(s->xoverLpfL, 2, r.lpfSet);
        expect_filter(s->xoverHpfL, 2, r.hpfSet);
    }
}

// A custom crossover of order 1 or 2 has one section and its gain. It runs at its own
// order: the floats after its gain (NaN here) are never read, and the crossover filters
// equal that one section run in double precision.
TEST(PlenaInit, CustomCrossoverOfOrderOneOrTwoRunsAtItsOrder) {
    // NaN spreads through arithmetic, so a stray read of a second section or of a gain at index 10
    // would spoil the output instead of going unnoticed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Second-order Butterworth pair near 640 Hz at 48 kHz, and a first-order-like section.
    const float lp2[11] = {0.0016f, 0.0032f, 0.0016f, 1.8816f, -0.8880f, 1.0f, nan, nan, nan, nan, nan};
    const float hp2[11] = {0.9424f, -1.8848f, 0.9424f, 1.8816f, -0.8880f, 1.0f, nan, nan, nan, nan, nan};
    // Feedback terms are stored with the sign they are added with. At DC this low-pass gives (0.04
    // + 0.04) / (1 - 0.92) = 1, while the high-pass numerators sum to 0.
    const float lp1[11] = {0.04f, 0.04f, 0.0f, 0.92f, 0.0f, 1.0f, nan, nan, nan, nan, nan};
    const float hp1[11] = {0.96f, -0.96f, 0.0f, 0.92f, 0.0f, 1.0f, nan, nan, nan, nan, nan};
    for (std::uint32_t order : {1u, 2u}) {
        SCOPED_TRACE(order);
        const float* lp = order == 1 ? lp1 : lp2;
        const float* hp = order == 1 ? hp1 : hp2;
        Suite s;
        // The full initialization first installs the two-section crossover, so the single section
        // seen afterwards is the work of the partial initializer.
        ASSERT_EQ(BIX_Plena_InitObj48k(s.obj, nullptr), 0);
        const _BIX_Plena_FiltersConfig_t cfg{lp, hp, order, nullptr};
        ASSERT_EQ(BIX_Plena_XoverInitObj48k(s.obj, &cfg), 0);
        for (_BIXIIRObj* f : {s->xoverLpfL, s->xoverLpfR, s->xoverHpfL, s->xoverHpfR})
            EXPECT_EQ(f->nSections, 1);

        Signal sig(4 * kN, 31);
        std::vector<float> l = sig.left;
        // The reference uses the opposite feedback sign, so the stored 1.8816 becomes -1.8816. The
        // set's gain is 1.0 and can be left out.
        vek_test::BiquadRef ref{lp[0], lp[1], lp[2], -lp[3], -lp[4]};
        std::vector<double> want(l.size());
        ref.run(l, want);
        // The filter runs in place in 64-sample blocks while the reference takes the signal in one
        // pass, so they agree only if the filter's history carries over between calls.
        for (std::size_t at = 0; at < l.size(); at += kN) BIX_IIR_Process(s->xoverLpfL, &l[at], kN);
        for (std::size_t i = 0; i < l.size(); ++i) ASSERT_NEAR(l[i], want[i], 1e-5) << i;

        // Through the whole suite: finite output.
        Workspace ws;
        // The left low-pass still holds history from the run above. That does no harm here, since
        // this part checks for finite output and not for exact values.
        std::vector<float> a = sig.left, b = sig.right;
        run_blocks(s.obj, a, b, ws.data());
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(std::isfinite(a[i]) && std::isfinite(b[i])) << i;
    }
}

// A suite created for a high-pass order other than 6 still takes the built-in order-6
// set at every rate, initializes every stage and runs exactly as a default suite; one
// created for order 8 runs an order-8 set, and its reset clears all of it.
TEST(PlenaInit, HighPassOrderAtCreationDoesNotStopTheInitialization) {
    // Creation orders 1, 2 and 5 differ from the built-in order 6, and yet its three sections must
    // fit. The filter objects therefore need room for order 6 even when less was asked for.
    for (const RateInit& r : kRates) {
        for (std::uint32_t order : {1u, 2u, 5u, 8u}) {
            SCOPED_TRACE(::testing::Message() << "order " << order);
            Suite s(order), ref;
            ASSERT_EQ(init_rate(s.obj, r.rate), 0);
            ASSERT_EQ(init_rate(ref.obj, r.rate), 0);
            EXPECT_NE(s->latora->response, nullptr);
            // Reinstalling the built-in high-pass is done on this suite and not on the reference,
            // so the bit comparison also shows that the extra call changes nothing.
            ASSERT_EQ(r.hpf(s.obj, nullptr), 0);
            Workspace ws;
            Signal sig(3 * kN, 41, rate_hz(r.rate));
            std::vector<float> la = sig.left, ra = sig.right, lb = sig.left, rb = sig.right;
            run_blocks(s.obj, la, ra, ws.data());
            run_blocks(ref.obj, lb, rb, ws.data());
            expect_bits_equal(la, lb);
            expect_bits_equal(ra, rb);
        }
    }
    // Order 8: four sections; after the reset the output equals a fresh twin's.
    std::vector<float> eight(21, 0.0f);
    // Gives each section slightly different feedback, from 1.9 and -0.905 at k = 0 to 1.87 and
    // -0.875 at k = 3. The poles stay inside the unit circle, and the numerator 0.9 - 1.8 + 0.9
    // blocks DC.
    for (int k = 0; k < 4; ++k) {
        eight[5 * k + 0] = 0.9f;
        eight[5 * k + 1] = -1.8f;
        eight[5 * k + 2] = 0.9f;
        eight[5 * k + 3] = 1.9f - 0.01f * k;
        eight[5 * k + 4] = -0.905f + 0.01f * k;
    }
    // The gain follows the last section, at index 5 * 4 = 20.
    eight[20] = 1.0f;
    const std::uint32_t order = 8;
    Suite used(order), fresh(order);
    const _BIX_Plena_FiltersConfig_t cfg{nullptr, nullptr, order, eight.data()};
    // The full initialization comes first because the high-pass call sets up just that filter; run
    // afterwards, it replaces the order-6 set with the order-8 one.
    for (_BIX_Plena_Obj_t* s : {used.obj, fresh.obj}) {
        ASSERT_EQ(BIX_Plena_InitObj48k(s, nullptr), 0);
        ASSERT_EQ(BIX_Plena_HpfInitObj48k(s, &cfg), 0);
        EXPECT_EQ(s->hpfL->nSections, 4);
    }
    Workspace ws;
    Signal noise(2 * kN, 43), sig(2 * kN, 44);
    // Only one twin hears the noise, which fills the history of all its stages. After the reset it
    // must match the untouched twin bit for bit, so the reset has to clear the fourth section as
    // well and yet keep the installed coefficients.
    run_blocks(used.obj, noise.left, noise.right, ws.data());
    VEK_PLENA_CleanInternalBuffers(used.obj);
    std::vector<float> la = sig.left, ra = sig.right, lb = sig.left, rb = sig.right;
    run_blocks(used.obj, la, ra, ws.data());
    run_blocks(fresh.obj, lb, rb, ws.data());
    expect_bits_equal(la, lb);
    expect_bits_equal(ra, rb);
}

// The null pair lets a caller walk the list without a count. The order of entries is fixed as
// well, with the suite itself last, reporting version 4.2.
TEST(PlenaCreate, LibraryListEndsWithANullPair) {
    const BIXLibInfo* libs = BIX_Plena_GetLibsInfo();
    const char* names[] = {"bix_common", "bix_latora", "bix_bix3d", "bix_gravo", "bix_plena"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(libs[i].name, names[i]);
        ASSERT_NE(libs[i].getVersion, nullptr);
    }
    EXPECT_EQ(libs[4].getVersion(0), 4);
    EXPECT_EQ(libs[4].getVersion(1), 2);
    EXPECT_EQ(libs[5].name, nullptr);
    EXPECT_EQ(libs[5].getVersion, nullptr);
}

}  // namespace
