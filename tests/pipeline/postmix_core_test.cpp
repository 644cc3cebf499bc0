// The postmix stage core: creation in its measured size, defaults, controls and their
// linear gains, bands and rates, custom sets, clean and destroy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eqengine/vek-oriel2-api.h"
#include "headphone/vek-ossia-api.h"
#include "pipeline/postmix_fixture.h"
#include "pipeline/vek-tovra-postmix-api.h"
#include "support/guarded_buffer.h"

namespace {

using vek_test::PostmixCore;

// Every setter with a valid value, then one frame per path; each must stay inside the
// block and the workspace.
void exercise(VEK_TovraPostmix* p, void* ws) {
    // The gain setters take thousandths of a decibel, so -600 is -0.6 dB.
    EXPECT_EQ(VEK_TovraPostmix_SetGain(p, -600), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetBypassGain(p, 300), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetLimiterMasterVolume(p, -6000), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetHPFEnable(p, 1), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetLimiterEnable(p, 1), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetDcCutEnable(p, 1), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetEnable(p, 1), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetBypassMode44kHz(p, 3), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetBypassMode8896kHz(p, 2), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetBypassMode176192kHz(p, 4), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetInputChannelMask(p, 0x3f, 0), 0);
    // The list ends on 48000 on purpose: the 48k init calls and the 48 kHz bypass mode set per
    // path below act on the rate then in force.
    for (std::int32_t rate : {32000, 44100, 96000, 192000, 48000}) EXPECT_EQ(VEK_TovraPostmix_SetSampleRate(p, rate), 0);
    // A null set is valid input and selects the built-in table.
    EXPECT_EQ(VEK_TovraPostmix_HpfInitObj48k(p, nullptr), 0);
    EXPECT_EQ(VEK_TovraPostmix_AeqInitObj48k(p, nullptr), 0);
    EXPECT_EQ(VEK_TovraPostmix_CleanInternalBuffers(p), 0);
    // The record starts zeroed because GetControls leaves maxHpfOrder unwritten. What it reads
    // back must be accepted unchanged by SetControls.
    VEK_TovraPostmixControls rec{};
    EXPECT_EQ(VEK_TovraPostmix_GetControls(p, &rec), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetControls(p, &rec), 0);

    vek_test::Planes planes(512);
    // All eight planes get a signal, so the widest path has input on each channel. Each plane has
    // its own frequency: plane 0 advances 0.01 radians per sample, plane 7 advances 0.08.
    for (int c = 0; c < 8; ++c)
        for (std::size_t i = 0; i < 512; ++i) planes.in[c][i] = 0.01f * std::sin(0.01f * static_cast<float>(i * (c + 1)));
    // In each row the mask has as many bits set as nch says: 0x6 has two, 0x3f six and 0x7a7
    // eight.
    struct Path {
        std::uint32_t device, bypass;
        std::int32_t nch;
        std::uint32_t mask;
    };
    // The first three rows run without bypass, on both output devices. The last two take the
    // bypass, once with the two-channel output (0x01) and once keeping the input layout (0x21).
    for (const Path& path : {Path{0, 0, 2, 0x6}, Path{1, 0, 6, 0x3f}, Path{1, 0, 8, 0x7a7},
                             Path{0, 0x01, 6, 0x3f}, Path{0, 0x21, 6, 0x3f}}) {
        EXPECT_EQ(VEK_TovraPostmix_SetOutputDevice(p, path.device), 0);
        // Only the 48 kHz mode matters here, since the rate loop above left the core at 48000.
        EXPECT_EQ(VEK_TovraPostmix_SetBypassMode48kHz(p, path.bypass), 0);
        const std::int32_t r = VEK_TovraPostmix_Process(p, planes.in, planes.out, path.nch, path.mask, 512, ws);
        EXPECT_EQ(r, 0) << path.device << " " << path.bypass;
    }
}

TEST(PostmixCore, CreatesInExactlyItsSizeAtEveryStart) {
    // The size is asked for once, before the start address is known, so it has to include the
    // padding needed to reach a 16-byte boundary from any accepted start.
    const std::uint32_t size = VEK_TovraPostmix_GetSizeof(nullptr);
    const std::uint32_t wsSize = VEK_TovraPostmix_GetSizeofWs(nullptr);
    // The components live in the same block as the struct, so the size must exceed the struct
    // alone.
    ASSERT_GT(size, sizeof(VEK_TovraPostmix));
    // Sixteen consecutive offsets cover each remainder modulo 16. Starts that are a multiple of 4
    // are accepted, so the worst case skips 12 bytes to reach the boundary.
    for (std::size_t offset = 0; offset < 16; ++offset) {
        SCOPED_TRACE(offset);
        vek_test::GuardedBlock block(size, offset);
        // A non-null start value shows that a refused Create really writes null to the handle,
        // rather than leaving it alone.
        void* out = reinterpret_cast<void*>(1);
        const std::int32_t r = VEK_TovraPostmix_Create(&out, block.data(), nullptr, nullptr);
        if (offset % 4 != 0) {
            EXPECT_EQ(r, VEK_ERR_ALIGNMENT);
            EXPECT_EQ(out, nullptr);
            EXPECT_TRUE(block.GuardsIntact());
            continue;
        }
        ASSERT_EQ(r, 0);
        auto* p = static_cast<VEK_TovraPostmix*>(out);
        // The handle is aligned up inside the block, so it can differ from the address passed in.
        // Callers must keep the handle, not the block address, for later calls.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        vek_test::GuardedBlock ws(wsSize, 0);
        // The guards are checked after this run as well as after creation, so a write past the end
        // by a setter or by processing is caught too.
        exercise(p, ws.data());
        EXPECT_TRUE(block.GuardsIntact());
        EXPECT_TRUE(ws.GuardsIntact());
    }
}

TEST(PostmixCore, ComponentsSitInsideTheBlockInOrder) {
    PostmixCore c;
    VEK_TovraPostmix* p = c.p;
    // Addresses are compared as integers because ordering pointers to unrelated objects with < is
    // unspecified in C++.
    const auto at = [](const void* q) { return reinterpret_cast<std::uintptr_t>(q); };
    // The right DC-cut section is left out because it need not sit on a 16-byte boundary; it
    // follows the left one directly and is checked on its own below.
    const std::uintptr_t order[] = {at(p), at(p->geqLeft), at(p->geqRight), at(p->aeqLeft), at(p->aeqRight),
                                    at(p->hpfLeft), at(p->hpfRight), at(p->ossia), at(p->oriel2),
                                    at(p->dcCutLeft)};
    for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    for (std::uintptr_t a : order) EXPECT_EQ(a % 16, 0u);
    // The two DC-cut sections sit sizeof apart, each at its natural alignment.
    EXPECT_EQ(at(p->dcCutRight) - at(p->dcCutLeft), sizeof(vek_flib_iir1_df1_f32_t));
    EXPECT_EQ(at(p->dcCutRight) % alignof(vek_flib_iir1_df1_f32_t), 0u);
    // The right DC-cut section is the last component, so the address just past it bounds the whole
    // layout.
    EXPECT_LE(at(p->dcCutRight + 1), at(c.mem.data()) + VEK_TovraPostmix_GetSizeof(nullptr));
    // Both sections point at one shared coefficient table.
    EXPECT_EQ(p->dcCutLeft->coef, sDcCutHpfCoef);
    EXPECT_EQ(p->dcCutRight->coef, sDcCutHpfCoef);
}

TEST(PostmixCore, DefaultsAfterCreate) {
    PostmixCore c;
    VEK_TovraPostmix* p = c.p;
    VEK_TovraPostmixControls rec;
    // The fill pattern tells a field that was written with 0 from one that was never touched: an
    // untouched 32-bit field still reads 0x5a5a5a5a.
    std::memset(&rec, 0x5a, sizeof rec);
    ASSERT_EQ(VEK_TovraPostmix_GetControls(p, &rec), 0);
    EXPECT_EQ(rec.enable, 1u);
    EXPECT_EQ(rec.outputDevice, 0u);
    EXPECT_EQ(rec.gain, 0);
    EXPECT_EQ(rec.maxHpfOrder, 0x5a5a5a5au);  // not written
    EXPECT_EQ(rec.limiterEnable, 1u);
    EXPECT_EQ(rec.dcCutEnable, 1u);
    EXPECT_EQ(rec.sampleRate, 48000);
    EXPECT_EQ(rec.hpfEnable, 0u);
    EXPECT_EQ(rec.bypass44k, 0u);
    EXPECT_EQ(rec.bypass48k, 0u);
    // The two upper bands start at 1, not 0, because bit 0 is forced there.
    EXPECT_EQ(rec.bypass88k96k, 1u);
    EXPECT_EQ(rec.bypass176k192k, 1u);
    EXPECT_EQ(rec.limiterMasterVolume, 0);
    EXPECT_EQ(rec.bypassGain, 0);
    EXPECT_EQ(p->maxHpfOrder, 6u);
    EXPECT_EQ(p->effectiveBypassMode, 0u);
    EXPECT_EQ(p->outputMask, 0x6u);
    EXPECT_EQ(p->inputMask, 0x6u);
    // A gain of 0 gives 10 to the power 0, which is exactly 1, so these comparisons need no
    // tolerance.
    EXPECT_EQ(p->linearGain, 1.0f);
    EXPECT_EQ(p->linearBypassGain, 1.0f);
    EXPECT_EQ(p->linearLimiterMasterVolume, 1.0f);
    EXPECT_EQ(p->limiter.masterVolume, 1.0f);
    EXPECT_EQ(p->limiter.blockLength, kVekLimiterConstants48k.blockLength);
    // The output high-pass holds the 48 kHz table, three sections, disabled.
    for (_BIXIIRObj* h : {p->hpfLeft, p->hpfRight}) {
        EXPECT_EQ(h->coefs, kVekPostmixHpfCoefs48k);
        // A section covers two orders, so the maximum order of 6 gives three sections.
        EXPECT_EQ(h->nSections, 3);
        EXPECT_EQ(BIX_IIR_GetEnable(h), 0u);
    }
    for (_BIXGEQ10BObj* g : {p->geqLeft, p->geqRight}) {
        EXPECT_EQ(BIX_GEQ10B_GetEnable(g), 0u);
        EXPECT_EQ(g->nBands, 10);
        for (std::uint32_t b = 0; b < 10; ++b) EXPECT_EQ(BIX_GEQ10B_GetBandGain(g, b), 4096);
    }
    for (_BIXAEQObj* a : {p->aeqLeft, p->aeqRight}) {
        EXPECT_EQ(BIX_AEQ_GetEnable(a), 0u);
        EXPECT_EQ(a->bypassGain, 1.0f);
        EXPECT_EQ(a->iir->coefs, kVekPostmixAeqDefault48k.iirCoefs);
        // The tap count is the FIR order plus one, so order 0 still has one tap.
        EXPECT_EQ(a->firTaps, 1);
    }
    // Starting from -1 exposes a getter that reports success without writing its result.
    std::int32_t v = -1;
    EXPECT_EQ(VEK_Oriel2_GetMode(p->oriel2, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(VEK_OSSIA_GetDownmixMode(p->ossia, &v), 0);
    EXPECT_EQ(v, 1);
    // Order 0 marks a custom slot as empty; a rate change then loads the built-in set for that
    // slot.
    EXPECT_EQ(p->customHpf.order, 0);
    EXPECT_EQ(p->customAeq[0].iirOrder, 0);
    EXPECT_EQ(p->customAeq[1].iirOrder, 0);
}

TEST(PostmixCore, GainsAndTheirLinearValues) {
    // Each row pairs a setter with the float field it derives, through a pointer to member, so one
    // loop can check all three gains.
    struct Case {
        std::int32_t (*set)(void*, std::int32_t);
        float VEK_TovraPostmix::*linear;
        std::int32_t value, lo, hi;
    };
    // Each setter is tried at one end of its range and at a value inside it. The limiter's master
    // volume stops at 0, so it can only attenuate.
    const Case cases[] = {
        {VEK_TovraPostmix_SetGain, &VEK_TovraPostmix::linearGain, 18000, -18000, 18000},
        {VEK_TovraPostmix_SetGain, &VEK_TovraPostmix::linearGain, -7250, -18000, 18000},
        {VEK_TovraPostmix_SetBypassGain, &VEK_TovraPostmix::linearBypassGain, -18000, -18000, 18000},
        {VEK_TovraPostmix_SetBypassGain, &VEK_TovraPostmix::linearBypassGain, 6021, -18000, 18000},
        {VEK_TovraPostmix_SetLimiterMasterVolume, &VEK_TovraPostmix::linearLimiterMasterVolume, -144000, -144000, 0},
        {VEK_TovraPostmix_SetLimiterMasterVolume, &VEK_TovraPostmix::linearLimiterMasterVolume, -20000, -144000, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        PostmixCore c;
        ASSERT_EQ(k.set(c.p, k.value), 0);
        // The exponent is a float: its rounding (half an ulp of v/20000) scales the gain
        // by up to ln(10) times that, and the float result rounds once more.
        const double exponent = std::abs(k.value / 20000.0);
        // For 18000 the exponent is 0.9, so the bound is (2.303 * 0.9 + 1) * 2^-24, about 1.8e-7.
        // For -144000 the exponent is 7.2 and the bound grows to about 1.05e-6.
        const double tol = std::log(10.0) * exponent * 0x1p-24 + 0x1p-24;
        // The ratio is compared, not the difference: at -144000 the linear gain is about 6.3e-8,
        // and an absolute tolerance of 1e-6 would accept even a gain of zero.
        EXPECT_NEAR((c.p->*k.linear) / vek_test::millidb(k.value), 1.0, tol);
        const float kept = c.p->*k.linear;
        // One step outside either end is refused, and the linear value must stay bit for bit as it
        // was.
        EXPECT_EQ(k.set(c.p, k.lo - 1), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(k.set(c.p, k.hi + 1), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(c.p->*k.linear, kept);
        EXPECT_EQ(k.set(nullptr, k.value), VEK_ERR_INVALID_ARG);
    }
    PostmixCore c;
    ASSERT_EQ(VEK_TovraPostmix_SetGain(c.p, 18000), 0);
    // 18 dB is 10 to the power 0.9. The literal checks the scale independently of the helper used
    // in the loop.
    EXPECT_NEAR(c.p->linearGain, 7.943282f, 1e-6f);
    // The master volume also reaches the limiter.
    ASSERT_EQ(VEK_TovraPostmix_SetLimiterMasterVolume(c.p, -20000), 0);
    EXPECT_EQ(c.p->limiter.masterVolume, c.p->linearLimiterMasterVolume);
}

TEST(PostmixCore, FlagSettersRefuseValuesAboveOne) {
    struct Case {
        std::int32_t (*set)(void*, std::uint32_t);
        std::int32_t (*get)(void*, std::int32_t*);
    };
    const Case cases[] = {
        {VEK_TovraPostmix_SetOutputDevice, VEK_TovraPostmix_GetOutputDevice},
        {VEK_TovraPostmix_SetHPFEnable, VEK_TovraPostmix_GetHPFEnable},
        {VEK_TovraPostmix_SetLimiterEnable, VEK_TovraPostmix_GetLimiterEnable},
        {VEK_TovraPostmix_SetDcCutEnable, VEK_TovraPostmix_GetDcCutEnable},
        {VEK_TovraPostmix_SetEnable, VEK_TovraPostmix_GetEnable},
    };
    PostmixCore c;
    for (const Case& k : cases) {
        // 1 comes before 0 so that each flag is switched on and off again and ends at 0. The check
        // after the refused values relies on that final 0.
        for (std::uint32_t v : {1u, 0u}) {
            ASSERT_EQ(k.set(c.p, v), 0);
            std::int32_t got = -1;
            ASSERT_EQ(k.get(c.p, &got), 0);
            EXPECT_EQ(got, static_cast<std::int32_t>(v));
        }
        EXPECT_EQ(k.set(c.p, 2), VEK_ERR_INVALID_ARG);
        // This value is -1 when read as signed, so a signed test for "greater than 1" would let it
        // through.
        EXPECT_EQ(k.set(c.p, 0xffffffffu), VEK_ERR_INVALID_ARG);
        std::int32_t got = -1;
        ASSERT_EQ(k.get(c.p, &got), 0);
        EXPECT_EQ(got, 0);
        EXPECT_EQ(k.set(nullptr, 0), VEK_ERR_INVALID_ARG);
    }
    EXPECT_EQ(VEK_TovraPostmix_GetDcCutEnable(c.p, nullptr), VEK_ERR_INVALID_ARG);
    // The high-pass enable is mirrored into both cascades.
    ASSERT_EQ(VEK_TovraPostmix_SetHPFEnable(c.p, 1), 0);
    // The cascades hold their own enable, so the control and both copies have to change together.
    EXPECT_EQ(BIX_IIR_GetEnable(c.p->hpfLeft), 1u);
    EXPECT_EQ(BIX_IIR_GetEnable(c.p->hpfRight), 1u);
}

TEST(PostmixCore, BandsRatesAndTheOutputLayout) {
    // The b fields hold the bypass mode for each rate band. Their types differ because the setters
    // do: unsigned for the two lower bands, signed for the two upper ones.
    struct Case {
        std::int32_t rate;
        std::uint32_t b44, b48;
        std::int32_t b96, b192;
        std::uint32_t mask;
        std::uint32_t mode;
        VEK_TovraChannelMask outMask;
    };
    // The rate picks the band, with 32000 using the 44 kHz mode. In the upper bands bit 0 is then
    // added. If the result has bit 5 (0x20), the output mask is the input mask, otherwise 0x6. For
    // 176400, 0x24 becomes 0x25, which has bit 5, so 0x1f passes through.
    const Case cases[] = {
        {44100, 0x20, 0, 0, 0, 0x3f, 0x20, 0x3f},  // a layout-keeping bypass keeps the input mask
        {32000, 0x21, 0, 0, 0, 0x7a7, 0x21, 0x7a7},
        {44100, 0x01, 0x20, 0, 0, 0x3f, 0x01, 0x6},
        {48000, 0x01, 0x22, 0, 0, 0x3f, 0x22, 0x3f},
        {48000, 0x01, 0, 0, 0, 0x3f, 0, 0x6},
        {96000, 0, 0, 0x20, 0, 0x3f, 0x21, 0x3f},  // bit 0 forced in the upper bands
        {88200, 0, 0, 0, 0x20, 0x3f, 0x01, 0x6},
        {176400, 0, 0, 0, 0x24, 0x1f, 0x25, 0x1f},
        {192000, 0, 0, 0, 0, 0x1f, 0x01, 0x6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rate);
        PostmixCore c;
        // The rate goes in first and the input mask last, so the effective mode must be recomputed
        // when a band's mode changes, and the output mask when the input mask changes. Caching
        // either at the rate change would fail here.
        ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, k.rate), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetBypassMode44kHz(c.p, k.b44), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetBypassMode48kHz(c.p, k.b48), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetBypassMode8896kHz(c.p, k.b96), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetBypassMode176192kHz(c.p, k.b192), 0);
        ASSERT_EQ(VEK_TovraPostmix_SetInputChannelMask(c.p, k.mask, 0), 0);
        std::int32_t mode = -1;
        ASSERT_EQ(VEK_TovraPostmix_GetBypassMode(c.p, &mode), 0);
        EXPECT_EQ(static_cast<std::uint32_t>(mode), k.mode);
        VEK_TovraChannelMask out = 0;
        ASSERT_EQ(VEK_TovraPostmix_GetOutputChannelMask(c.p, &out), 0);
        EXPECT_EQ(out, k.outMask);
    }
    PostmixCore c;
    // The list is 64 bits wide so that one pair of values serves both setter types; -1 becomes
    // 0xffffffff for the unsigned setter.
    for (std::int64_t bad : {-1LL, 64LL}) {
        EXPECT_EQ(VEK_TovraPostmix_SetBypassMode44kHz(c.p, static_cast<std::uint32_t>(bad)), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(VEK_TovraPostmix_SetBypassMode8896kHz(c.p, static_cast<std::int32_t>(bad)), VEK_ERR_INVALID_ARG);
    }
    std::int32_t v = -1;
    // After the refusals the band still holds its default of 1.
    ASSERT_EQ(VEK_TovraPostmix_GetBypassMode8896kHz(c.p, &v), 0);
    EXPECT_EQ(v, 1);
}

// 88.2 to 192 kHz store the rate, load the limiter constants of their band, take the
// bypass path and succeed; the components that know only 32 to 48 kHz keep their rate.
TEST(PostmixCore, UpperRatesStoreTheRateAndSucceed) {
    struct Case {
        std::int32_t rate;
        std::int32_t result;
        const VEK_LimiterConstants* constants;
    };
    // The three lower rates share one set of limiter constants. 22050 is reported as a bad format,
    // yet the rate is still stored, while the limiter and the equaliser stay at their 48 kHz
    // state.
    const Case cases[] = {
        {32000, 0, &kVekLimiterConstants48k},   {44100, 0, &kVekLimiterConstants48k},
        {48000, 0, &kVekLimiterConstants48k},   {88200, 0, &kVekLimiterConstants96k},
        {96000, 0, &kVekLimiterConstants96k},   {176400, 0, &kVekLimiterConstants192k},
        {192000, 0, &kVekLimiterConstants192k}, {22050, VEK_ERR_BAD_FORMAT, &kVekLimiterConstants48k},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rate);
        PostmixCore c;
        EXPECT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, k.rate), k.result);
        std::int32_t rate = 0;
        ASSERT_EQ(VEK_TovraPostmix_GetSampleRate(c.p, &rate), 0);
        EXPECT_EQ(rate, k.rate);
        EXPECT_EQ(c.p->limiter.blockLength, k.constants->blockLength);
        EXPECT_EQ(c.p->limiter.releaseCoef, k.constants->releaseCoef);
        const bool upper = k.rate > 48000;
        // With default modes the lower bands have no bypass, so a nonzero mode here comes from the
        // bit forced in the upper bands.
        EXPECT_EQ(c.p->effectiveBypassMode != 0, upper);
        std::int32_t eqRate = 0;
        ASSERT_EQ(VEK_Oriel2_GetSamplingRate(c.p->oriel2, &eqRate), 0);
        // 48000 is the rate from creation. The equaliser follows a supported lower rate and
        // otherwise keeps that one, so both 96000 and 22050 leave it at 48000.
        EXPECT_EQ(eqRate, upper ? 48000 : (k.result == 0 ? k.rate : 48000));
    }
    // Back from an upper rate, every component runs at the new rate again.
    PostmixCore c;
    // The components are passed over at 96000, so the step down must load them for 44100 and not
    // assume they are already current.
    ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, 96000), 0);
    ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, 44100), 0);
    EXPECT_EQ(c.p->limiter.blockLength, kVekLimiterConstants48k.blockLength);
    EXPECT_EQ(c.p->hpfLeft->coefs, kVekPostmixHpfCoefs44k);
    EXPECT_EQ(c.p->effectiveBypassMode, 0u);
}

// A custom output high-pass lives in the instance's slot: it survives rate changes, and
// order 0 brings back the built-in set of the rate in force.
TEST(PostmixCore, CustomOutputHighPass) {
    PostmixCore c;
    VEK_TovraPostmixHpfSet set{};
    // Order 4 needs two sections, which sets this apart from the built-in three.
    set.order = 4;
    for (int i = 0; i < 11; ++i) set.coefs[i] = 0.01f * static_cast<float>(i + 1);
    // The init call takes the set as 32-bit words, with the order in the first one. Copying with
    // memcpy avoids reading the struct through a pointer of another type.
    std::int32_t words[17];
    std::memcpy(words, &set, sizeof words);
    ASSERT_EQ(VEK_TovraPostmix_HpfInitObj48k(c.p, words), 0);
    std::memset(words, 0, sizeof words);  // the caller's copy may go away
    for (std::int32_t rate : {48000, 44100, 32000, 48000}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, rate), 0);
        for (_BIXIIRObj* h : {c.p->hpfLeft, c.p->hpfRight}) {
            EXPECT_EQ(h->nSections, 2);
            // The cascades point into the instance's slot and hold no copy, so replacing the
            // slot's contents also changes what a running cascade reads.
            EXPECT_EQ(h->coefs, c.p->customHpf.coefs);
        }
        // The caller's words were zeroed above, so this value can only come from the instance's
        // own copy.
        EXPECT_EQ(c.p->customHpf.coefs[10], 0.11f);
    }
    // Orders beyond the cascades' maximum are refused with nothing changed.
    for (std::int32_t bad : {7, -1, 0x7fffffff}) {
        std::int32_t b[17] = {bad};
        EXPECT_EQ(VEK_TovraPostmix_HpfInitObj48k(c.p, b), VEK_ERR_BAD_FORMAT);
        EXPECT_EQ(c.p->customHpf.order, 4);
        EXPECT_EQ(c.p->hpfLeft->nSections, 2);
    }
    // Without a set the built-in table runs; the slot keeps its set for the next rate.
    ASSERT_EQ(VEK_TovraPostmix_HpfInitObj48k(c.p, nullptr), 0);
    EXPECT_EQ(c.p->hpfLeft->coefs, kVekPostmixHpfCoefs48k);
    EXPECT_EQ(c.p->customHpf.order, 4);
    // The next rate change looks at the slot again, finds order 4 and returns to the custom set.
    ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, 44100), 0);
    EXPECT_EQ(c.p->hpfLeft->coefs, c.p->customHpf.coefs);
    // A set of order 0 is not the same as a null set: it empties the slot, so later rate changes
    // stay with the built-in tables.
    std::int32_t none[17] = {0};
    ASSERT_EQ(VEK_TovraPostmix_HpfInitObj44k(c.p, none), 0);
    EXPECT_EQ(c.p->hpfLeft->coefs, kVekPostmixHpfCoefs44k);
    EXPECT_EQ(c.p->hpfRight->nSections, 3);
    // The slot is now empty, so this rate change loads the built-in 32 kHz table.
    ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, 32000), 0);
    EXPECT_EQ(c.p->hpfRight->coefs, kVekPostmixHpfCoefs32k);
}

TEST(PostmixCore, CustomActiveEqSets) {
    PostmixCore c;
    std::vector<VEK_TovraPostmixAeqSet> sets(2);
    std::memset(sets.data(), 0, sizeof(VEK_TovraPostmixAeqSet) * 2);
    sets[0].iirOrder = 2;
    sets[0].firOrder = 3;
    sets[0].iir[0] = 0.5f;
    sets[0].iir[5] = 1.0f;
    sets[0].fir[0] = 1.0f;
    sets[0].fir[4] = 1.0f;
    sets[1].iirOrder = 0;  // the identity
    // The two sets lie back to back in one word buffer, left first and then right.
    std::vector<std::uint32_t> words(2 * sizeof(VEK_TovraPostmixAeqSet) / 4);
    std::memcpy(words.data(), sets.data(), words.size() * 4);
    ASSERT_EQ(VEK_TovraPostmix_AeqInitObj48k(c.p, words.data()), 0);
    EXPECT_EQ(c.p->aeqLeft->iir->coefs, c.p->customAeq[0].iir);
    // FIR order 3 gives four taps.
    EXPECT_EQ(c.p->aeqLeft->firTaps, 4);
    EXPECT_EQ(c.p->aeqLeft->firCoefs, c.p->customAeq[0].fir);
    // A set of order 0 makes the channel use the built-in table of the rate, not the coefficients
    // in its slot.
    EXPECT_EQ(c.p->aeqRight->iir->coefs, kVekPostmixAeqDefault48k.iirCoefs);
    // The left set survives a rate change.
    ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, 44100), 0);
    EXPECT_EQ(c.p->aeqLeft->iir->coefs, c.p->customAeq[0].iir);
    EXPECT_EQ(c.p->aeqRight->iir->coefs, kVekPostmixAeqDefault44k.iirCoefs);
    // Without sets both run the identity.
    ASSERT_EQ(VEK_TovraPostmix_AeqInitObj44k(c.p, nullptr), 0);
    EXPECT_EQ(c.p->aeqLeft->iir->coefs, kVekPostmixAeqDefault44k.iirCoefs);
    ASSERT_EQ(VEK_TovraPostmix_AeqInitObj44k(c.p, words.data()), 0);
    // Orders beyond what a slot holds are refused before anything changes.
    for (auto [iir, fir] : {std::pair{25, 0}, std::pair{2, 257}, std::pair{-1, 0}}) {
        std::vector<std::uint32_t> bad = words;
        // The second set starts at word 321, with its IIR order first and its FIR order next. The
        // left set stays valid, so the refusal must come from checking the right one as well.
        std::memcpy(&bad[321], &iir, 4);
        std::memcpy(&bad[322], &fir, 4);
        EXPECT_EQ(VEK_TovraPostmix_AeqInitObj48k(c.p, bad.data()), VEK_ERR_BAD_FORMAT);
        EXPECT_EQ(c.p->customAeq[1].iirOrder, 0);
    }
}

TEST(PostmixCore, SetControlsAppliesInOrderAndStopsAtTheFirstRefusal) {
    PostmixCore c;
    VEK_TovraPostmixControls rec{};
    // Reading the current values first makes every field valid, so only the changes below are
    // under test.
    ASSERT_EQ(VEK_TovraPostmix_GetControls(c.p, &rec), 0);
    rec.maxHpfOrder = 99;  // not read
    rec.gain = 600;
    rec.sampleRate = 44100;
    rec.bypass44k = 0x21;
    // This is stored with bit 0 added, so it reads back as 0x21 below although 0x20 was written.
    rec.bypass88k96k = 0x20;
    rec.limiterMasterVolume = -3000;
    rec.bypassGain = -600;
    ASSERT_EQ(VEK_TovraPostmix_SetControls(c.p, &rec), 0);
    VEK_TovraPostmixControls back{};
    // The marker shows that the reading side leaves this field alone as well.
    back.maxHpfOrder = 77;
    ASSERT_EQ(VEK_TovraPostmix_GetControls(c.p, &back), 0);
    EXPECT_EQ(back.maxHpfOrder, 77u);
    EXPECT_EQ(back.gain, 600);
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_EQ(back.bypass44k, 0x21u);
    EXPECT_EQ(back.bypass88k96k, 0x21u);
    EXPECT_EQ(back.limiterMasterVolume, -3000);
    EXPECT_EQ(back.bypassGain, -600);
    EXPECT_EQ(c.p->maxHpfOrder, 6u);
    // The new rate is 44100, so the 44 kHz mode from the same record is the one in force.
    EXPECT_EQ(c.p->effectiveBypassMode, 0x21u);

    // A bad field ends the call; the fields before it stay applied, those after do not.
    VEK_TovraPostmixControls bad = back;
    // The gain is applied before hpfEnable and bypassGain after it. The refusal in between leaves
    // gain at -1200 and bypassGain at its earlier -600, so a failed call may leave the core partly
    // updated.
    bad.gain = -1200;
    bad.hpfEnable = 2;
    bad.bypassGain = 0;
    EXPECT_EQ(VEK_TovraPostmix_SetControls(c.p, &bad), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(c.p->gain, -1200);
    EXPECT_EQ(c.p->bypassGain, -600);
    EXPECT_EQ(VEK_TovraPostmix_SetControls(c.p, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPostmix_GetControls(nullptr, &back), VEK_ERR_INVALID_ARG);
}

// Clean clears the limiter's look-ahead too: nothing from before it comes out after it.
TEST(PostmixCore, CleanClearsTheLimiterLookAhead) {
    // The two rates use different limiter constants, so the look-ahead is tested with both.
    for (std::int32_t rate : {48000, 96000}) {
        SCOPED_TRACE(rate);
        PostmixCore c;
        ASSERT_EQ(VEK_TovraPostmix_SetSampleRate(c.p, rate), 0);
        // This puts the 48 kHz run on the bypass path. At 96000 the forced bit 0 already does so,
        // and this setting has no effect.
        ASSERT_EQ(VEK_TovraPostmix_SetBypassMode48kHz(c.p, 0x01), 0);
        vek_test::Planes planes(512);
        // A constant input leaves nonzero samples waiting in the look-ahead when the call returns.
        for (std::size_t i = 0; i < 512; ++i) planes.in[0][i] = planes.in[1][i] = 0.01f;
        ASSERT_EQ(VEK_TovraPostmix_Process(c.p, planes.in, planes.out, 2, 0x6, 512, c.ws()), 0);
        ASSERT_EQ(VEK_TovraPostmix_CleanInternalBuffers(c.p), 0);
        const VEK_LimiterConstants& k = rate > 48000 ? kVekLimiterConstants96k : kVekLimiterConstants48k;
        // Cleaning must keep the constants of the current rate; falling back to the 48 kHz ones
        // would go wrong at 96000.
        EXPECT_EQ(c.p->limiter.blockLength, k.blockLength);
        for (std::size_t i = 0; i < 512; ++i) planes.in[0][i] = planes.in[1][i] = 0.0f;
        ASSERT_EQ(VEK_TovraPostmix_Process(c.p, planes.in, planes.out, 2, 0x6, 512, c.ws()), 0);
        for (std::size_t i = 0; i < 512; ++i) {
            // With silence as input and all state cleared, the output is exactly zero, so a single
            // sample left over from before the clean fails the test.
            ASSERT_EQ(planes.out[0][i], 0.0f) << i;
            ASSERT_EQ(planes.out[1][i], 0.0f) << i;
        }
    }
}

// A heap that records each pointer it hands out and each one it gets back. The callbacks are
// static because the allocator record holds plain function pointers; the user pointer leads them
// back to the instance.
struct CountingHeap {
    std::vector<void*> drawn;
    std::vector<void*> released;
    static void* alloc(std::uint32_t size, std::uint32_t, void* user) {
        void* q = ::operator new(size);
        static_cast<CountingHeap*>(user)->drawn.push_back(q);
        return q;
    }
    static void release(void* q, void* user) {
        static_cast<CountingHeap*>(user)->released.push_back(q);
        ::operator delete(q);
    }
};

// Through an allocator record the whole core is one block; Destroy gives it back, and so
// does a Create that fails.
TEST(PostmixCore, DestroyReleasesWhatCreateDrew) {
    CountingHeap heap;
    const VEK_TovraAllocator alloc{CountingHeap::alloc, CountingHeap::release, &heap};
    void* out = nullptr;
    // With no block passed, Create draws its memory from the allocator. The same allocator has to
    // be given to Destroy.
    ASSERT_EQ(VEK_TovraPostmix_Create(&out, nullptr, &alloc, nullptr), 0);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(heap.drawn.size(), 1u);
    EXPECT_EQ(VEK_TovraPostmix_SetSampleRate(out, 44100), 0);
    EXPECT_EQ(VEK_TovraPostmix_Destroy(out, &alloc), 0);
    // Comparing the lists catches a leak, a double release and the release of another address,
    // such as the aligned handle in place of the pointer that was drawn.
    EXPECT_EQ(heap.released, heap.drawn);

    CountingHeap failing;
    const VEK_TovraAllocator alloc2{CountingHeap::alloc, CountingHeap::release, &failing};
    VEK_TovraPostmixCreateData cd = tovraMaxCreateData;
    cd.aeqMaxOrders[0] = 0;
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(VEK_TovraPostmix_Create(&out, nullptr, &alloc2, &cd), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(out, nullptr);
    // This holds whether the create data is refused before any memory is drawn, leaving both lists
    // empty, or afterwards, when the block has to go back.
    EXPECT_EQ(failing.released, failing.drawn);
    EXPECT_EQ(VEK_TovraPostmix_Destroy(nullptr, &alloc), VEK_ERR_INVALID_ARG);
}

TEST(PostmixCore, CreateDataTheCoreCannotHonourIsRefused) {
    // Each row changes one field of otherwise accepted create data, so a refusal can only come
    // from that field. Lambdas without captures convert to the plain function pointer.
    struct Case {
        const char* what;
        void (*edit)(VEK_TovraPostmixCreateData&);
    };
    const Case cases[] = {
        {"high-pass order 4", [](VEK_TovraPostmixCreateData& d) { d.maxHpfOrder = 4; }},
        {"high-pass order 0", [](VEK_TovraPostmixCreateData& d) { d.maxHpfOrder = 0; }},
        {"no IIR", [](VEK_TovraPostmixCreateData& d) { d.aeqMaxOrders[0] = 0; }},
        {"negative FIR", [](VEK_TovraPostmixCreateData& d) { d.aeqMaxOrders[1] = -1; }},
        {"virtualizer block 100", [](VEK_TovraPostmixCreateData& d) { d.ossia[3] = 100; }},
        {"virtualizer bank of 60", [](VEK_TovraPostmixCreateData& d) { d.ossia[0] = 60; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        VEK_TovraPostmixCreateData cd = tovraMaxCreateData;
        k.edit(cd);
        // A size of 0 is how both size queries report create data they refuse, so a caller must
        // check for it before allocating.
        EXPECT_EQ(VEK_TovraPostmix_GetSizeof(&cd), 0u);
        EXPECT_EQ(VEK_TovraPostmix_GetSizeofWs(&cd), 0u);
        // The block is large enough for the default core plus alignment, so Create cannot be
        // failing for want of memory.
        std::vector<std::uint8_t> mem(VEK_TovraPostmix_GetSizeof(nullptr) + 16);
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(VEK_TovraPostmix_Create(&out, mem.data(), nullptr, &cd), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(out, nullptr);
    }
    // Null create data means the maximum set.
    EXPECT_EQ(VEK_TovraPostmix_GetSizeof(&tovraMaxCreateData), VEK_TovraPostmix_GetSizeof(nullptr));
    void* out = nullptr;
    // Without a block and without an allocator there is nowhere to place the core.
    EXPECT_EQ(VEK_TovraPostmix_Create(&out, nullptr, nullptr, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPostmix_Create(nullptr, nullptr, nullptr, nullptr), VEK_ERR_INVALID_ARG);
}

// Other create data is sized and placed by the same step: a smaller virtualizer and a
// larger active EQ still fit exactly.
TEST(PostmixCore, OtherCreateDataFitsItsOwnSize) {
    VEK_TovraPostmixCreateData cd = tovraMaxCreateData;
    cd.aeqMaxOrders[0] = 12;
    cd.aeqMaxOrders[1] = 256;
    // Three small values are packed into one word, a byte each: 2, 1 and 1 give 0x010102.
    cd.ossia[0] = 2 | (1 << 8) | (1 << 16);
    cd.ossia[1] = 256;
    cd.ossia[2] = 64;
    const std::uint32_t size = VEK_TovraPostmix_GetSizeof(&cd);
    ASSERT_GT(size, 0u);
    EXPECT_LT(size, VEK_TovraPostmix_GetSizeof(nullptr));
    // Starting 4 bytes in makes Create use alignment padding, so the reported size must cover it
    // for this create data too.
    vek_test::GuardedBlock block(size, 4);
    void* out = nullptr;
    ASSERT_EQ(VEK_TovraPostmix_Create(&out, block.data(), nullptr, &cd), 0);
    // The workspace size must come from the same create data as the core, because processing uses
    // both together.
    vek_test::GuardedBlock ws(VEK_TovraPostmix_GetSizeofWs(&cd), 0);
    exercise(static_cast<VEK_TovraPostmix*>(out), ws.data());
    EXPECT_TRUE(block.GuardsIntact());
    EXPECT_TRUE(ws.GuardsIntact());
}

}  // namespace
