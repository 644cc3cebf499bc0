// The shared API core on stages of its own making: a small test stage whose core counts
// and logs every setter call, a pair of them in one two-slot object, and a stage whose
// whole-block record is 64 KB. Also the premix family's record table against the public
// record layout and the conversion layer.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "pipeline/vek-ppp-tovra-api-common.h"
#include "pipeline/vek-ppp-tovra-premix-api.h"
#include "support/guarded_buffer.h"
#include "vek-tovra.h"

namespace {

constexpr int kN = 512;

// A range record 0..100 for the test stages' first scalar.
const vekPppApiRangeRecord kPercent = [] {
    vekPppApiRangeRecord r{};
    r.kind = VEK_PPP_API_RANGE_I32;
    r.count = 1;
    r.u.i32 = {0, 100, 1, 0};
    return r;
}();

// Record of a test stage, Base the first id of its block:
//   a    i32 at 0   id Base+1  unit, applied third
//   b    i32 at 4   id Base+2  unit, applied first
//   rec  3 x i32 at 8 id Base+3 unit, applied second; its parts Base+4, Base+5, Base+6
//   blob Blob bytes at 20  id Base+7 unit, applied last
//   the whole block id Base+15
// Process scales every sample by a (as a percentage) and adds b / 1000; the output
// layout is the input layout.
// With Sized, the blob is a variable-length record whose first four bytes give its length.
template <std::uint32_t Base, std::uint32_t Blob, bool Sized = false>
struct TestStage {
    static constexpr std::uint32_t kA = Base + 1, kB = Base + 2, kRec = Base + 3, kRec0 = Base + 4,
                                   kRec1 = Base + 5, kRec2 = Base + 6, kBlob = Base + 7, kAll = Base + 15;
    static constexpr std::uint32_t kShadow = Base + 8, kTrigger = Base + 9, kOut = Base + 10, kHold = Base + 11,
                                   kIn = Base + 12, kState = Base + 13, kDevice = Base + 14;
    static constexpr std::uint32_t kBytes = 20 + Blob;

    struct Core {
        std::int32_t a, b, rec[3];
        std::uint8_t blob[Blob];
        std::int32_t rate;
        VEK_TovraChannelMask mask;
        std::int32_t calls;          // setter calls of record ids
        std::uint32_t log[64];       // their ids, in call order
        std::int32_t frames;
        std::int32_t narrow;         // the output layout is stereo, whatever the input
    };

    static Core* core(void* c) { return static_cast<Core*>(c); }
    static void note(Core* c, std::uint32_t id) {
        if (c->calls < 64) c->log[c->calls] = id;
        ++c->calls;
    }

    static std::uint32_t size() { return sizeof(Core); }
    static std::uint32_t ws(std::int32_t) { return 64; }
    static std::int32_t create(void** out, void* mem) {
        Core* c = static_cast<Core*>(mem);
        std::memset(c, 0, sizeof *c);
        c->a = 100;
        c->rate = 48000;
        c->mask = 0x6;
        *out = c;
        return 0;
    }
    static std::int32_t destroy(void*) { return 0; }
    static std::int32_t defaults(void* c) {
        core(c)->a = 100;
        core(c)->b = 0;
        return 0;
    }
    static std::int32_t clean(void*) { return 0; }
    static std::int32_t set_rate(void* c, std::int32_t r) {
        core(c)->rate = r;
        return 0;
    }
    static std::int32_t get_rate(void* c, std::int32_t* r) {
        *r = core(c)->rate;
        return 0;
    }
    static std::int32_t set_mask(void* c, std::uint32_t lo, std::uint32_t hi) {
        core(c)->mask = (VEK_TovraChannelMask{hi} << 32) | lo;
        return 0;
    }
    static std::int32_t get_mask(void* c, VEK_TovraChannelMask* m) {
        *m = core(c)->narrow ? 0x6 : core(c)->mask;
        return 0;
    }
    static std::int32_t process(void* cp, float** in, float** out, std::int32_t nch, std::uint32_t, std::int32_t n,
                                void*) {
        Core* c = core(cp);
        ++c->frames;
        VEK_TovraChannelMask m = 0;
        get_mask(cp, &m);
        const std::int32_t nout = std::min<std::int32_t>(std::popcount(m), nch);
        for (std::int32_t ch = 0; ch < nout; ++ch)
            for (std::int32_t i = 0; i < n; ++i)
                out[ch][i] = in[ch][i] * (static_cast<float>(c->a) / 100.0f) + static_cast<float>(c->b) / 1000.0f;
        // The planes beyond its outputs are its scratch.
        for (std::int32_t ch = nout; ch < 8; ++ch) std::fill_n(out[ch], n, 0.5f);
        return 0;
    }
    // Scalars: 999 is refused, as a component refuses a value outside its own range.
    static std::int32_t conv_set(void* cp, std::uint32_t id, const void* v) {
        Core* c = core(cp);
        std::int32_t x = 0;
        switch (id) {
            case kA:
            case kB:
            case kRec0:
            case kRec1:
            case kRec2:
                std::memcpy(&x, v, 4);
                if (x == 999) return VEK_ERR_INVALID_ARG;
                note(c, id);
                (id == kA ? c->a : id == kB ? c->b : c->rec[id - kRec0]) = x;
                return 0;
            case kRec: {
                std::int32_t r[3];
                std::memcpy(r, v, sizeof r);
                if (std::find(r, r + 3, 999) != r + 3) return VEK_ERR_INVALID_ARG;
                note(c, id);
                std::copy_n(r, 3, c->rec);
                return 0;
            }
            case kBlob:
                note(c, id);
                std::memcpy(c->blob, v, Blob);
                return 0;
            case kTrigger: return 0;
            default: return VEK_WARN_UNKNOWN_PARAM;
        }
    }
    static std::int32_t conv_get(void* cp, std::uint32_t id, void* v) {
        const Core* c = core(cp);
        switch (id) {
            case kA: std::memcpy(v, &c->a, 4); return 0;
            case kB: std::memcpy(v, &c->b, 4); return 0;
            case kRec0:
            case kRec1:
            case kRec2: std::memcpy(v, &c->rec[id - kRec0], 4); return 0;
            case kRec: std::memcpy(v, c->rec, 12); return 0;
            case kBlob: std::memcpy(v, c->blob, Blob); return 0;
            case kDevice: std::memset(v, 0, 4); return 0;
            default: return VEK_WARN_UNKNOWN_PARAM;
        }
    }
    // b = 77 narrows the output to stereo, re-deriving the layout as a device change does.
    static bool stage_id(VEK_TovraApiSlot* s, std::uint32_t id, const void* v, std::int32_t* r) {
        if (id != kB) return false;
        *r = conv_set(s->core, id, v);
        std::int32_t x = 0;
        std::memcpy(&x, v, 4);
        core(s->core)->narrow = x == 77;
        vek_api_refresh_layout(s);
        return true;
    }

    static std::int32_t measure_blob(const void* v, std::uint32_t width) {
        std::uint32_t len = 0;
        std::memcpy(&len, v, 4);
        return len < 4 || len > width ? VEK_ERR_INVALID_ARG : static_cast<std::int32_t>(len);
    }

    static constexpr VEK_TovraApiField kFields[] = {
        {.id = kAll, .offset = 0, .width = kBytes, .kind = VEK_TovraApiFieldKind::Block},
        {.id = kA, .offset = 0, .width = 4, .order = 2, .range = &kPercent},
        {.id = kB, .offset = 4, .width = 4, .order = 0},
        {.id = kRec, .offset = 8, .width = 12, .order = 1, .kind = VEK_TovraApiFieldKind::Record},
        {.id = kRec0, .offset = 8, .width = 4},
        {.id = kRec1, .offset = 12, .width = 4},
        {.id = kRec2, .offset = 16, .width = 4},
        {.id = kBlob, .offset = 20, .width = Blob, .order = 3, .kind = VEK_TovraApiFieldKind::Record,
         .measure = Sized ? measure_blob : nullptr},
    };
    static constexpr VEK_TovraApiIdRange kIds[] = {{Base, Base + 0xff}};

    static inline const VEK_TovraApiStage stage = {
        .ids = kIds,
        .shadowId = kShadow,
        .triggerId = kTrigger,
        .fadeOutId = kOut,
        .holdId = kHold,
        .fadeInId = kIn,
        .faderStateId = kState,
        .outputDeviceId = kDevice,
        .allId = kAll,
        .fields = kFields,
        .recordBytes = kBytes,
        .fadeOutRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32,
        .holdRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32,
        .fadeInRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32,
        .faderStateRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32,
        .inRateRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32,
        .outRateRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32,
        .inChannelsRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32,
        .algorithmLatency = static_cast<std::int32_t>(Base & 0xff),
        .headphoneAlgorithmLatency = 0,
        .coreSizeof = size,
        .coreWsSizeof = ws,
        .coreCreate = create,
        .coreDestroy = destroy,
        .coreDefaults = defaults,
        .coreClean = clean,
        .coreSetSampleRate = set_rate,
        .coreGetSampleRate = get_rate,
        .coreSetInputMask = set_mask,
        .coreGetOutputMask = get_mask,
        .coreProcess = process,
        .convSetParam = conv_set,
        .convGetParam = conv_get,
        .applyStageId = stage_id,
    };
    static inline const VEK_TovraApiFamily family = {.slotCount = 1, .stages = {&stage, nullptr}};
};

using Small = TestStage<0x20000010, 8>;
using Other = TestStage<0x20001010, 8>;
using Large = TestStage<0x20002010, 65536 - 20>;
using Sized = TestStage<0x20003010, 64, true>;

struct Obj {
    std::vector<std::uint8_t> mem;
    void* h;
    explicit Obj(const VEK_TovraApiFamily& fam) : mem(vek_api_get_sizeof(&fam) + 16) {
        h = mem.data() + 4;
        EXPECT_EQ(vek_api_initialize(h, &fam), 0);
    }
    ~Obj() { vek_api_deinitialize(h); }
    std::int32_t set(std::uint32_t id, std::int32_t v) { return vek_api_set_param(h, id, &v); }
    std::int32_t get(std::uint32_t id) {
        std::int32_t v = -12345;
        EXPECT_GE(vek_api_get_param(h, id, &v), 0) << std::hex << id;
        return v;
    }
    template <class Stage>
    typename Stage::Core* core(std::int32_t k = 0) {
        return static_cast<typename Stage::Core*>(vek_api_slot(h, k)->core);
    }
};

// A release applies what was recorded since the last apply and nothing else: one scalar
// costs one setter call, a part of a record one call of the part, a record changed as a
// whole one call of the record; values recorded again unchanged cost none.
TEST(ApiCore, ReleaseAppliesOnlyWhatChanged) {
    using S = Small;
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, std::int32_t>> sets;  // recorded in shadow mode
        std::vector<std::uint32_t> calls;                          // setter calls at the release
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one scalar", {{S::kA, 50}}, {S::kA}},
        {"one scalar, the value it has", {{S::kA, 100}}, {}},
        {"one part", {{S::kRec1, 7}}, {S::kRec1}},
        {"two parts, in table order", {{S::kRec2, 5}, {S::kRec0, 6}}, {S::kRec0, S::kRec2}},
        {"scalars in apply order", {{S::kA, 3}, {S::kB, 4}, {S::kRec0, 2}}, {S::kB, S::kRec0, S::kA}},
        {"a scalar set twice", {{S::kB, 4}, {S::kB, 9}}, {S::kB}},
    };
    for (const Case& c : cases) {
        Obj o(S::family);
        ASSERT_EQ(o.set(S::kShadow, 1), 0);
        for (const auto& [id, v] : c.sets) ASSERT_EQ(o.set(id, v), 0) << c.what;
        o.core<S>()->calls = 0;
        ASSERT_EQ(o.set(S::kShadow, 0), 0) << c.what;
        EXPECT_EQ(std::vector<std::uint32_t>(o.core<S>()->log, o.core<S>()->log + o.core<S>()->calls), c.calls) << c.what;
        for (const auto& [id, v] : c.sets) EXPECT_NE(o.get(id), -12345) << c.what;
        // A second release has nothing left to apply.
        ASSERT_EQ(o.set(S::kShadow, 1), 0);
        o.core<S>()->calls = 0;
        ASSERT_EQ(o.set(S::kShadow, 0), 0);
        EXPECT_EQ(o.core<S>()->calls, 0) << c.what;
    }
    // A whole record written in shadow mode: one call of the record unit; a whole block
    // with one changed unit: that unit alone.
    Obj o(S::family);
    ASSERT_EQ(o.set(S::kShadow, 1), 0);
    const std::int32_t rec[3] = {1, 2, 3};
    ASSERT_EQ(vek_api_set_param(o.h, S::kRec, rec), 0);
    o.core<S>()->calls = 0;
    ASSERT_EQ(o.set(S::kShadow, 0), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(o.core<S>()->log, o.core<S>()->log + o.core<S>()->calls),
              std::vector<std::uint32_t>{S::kRec});
    std::vector<std::uint8_t> all(S::kBytes);
    ASSERT_EQ(vek_api_get_param(o.h, S::kAll, all.data()), 0);
    all[20] ^= 0x5a;
    ASSERT_EQ(o.set(S::kShadow, 1), 0);
    ASSERT_EQ(vek_api_set_param(o.h, S::kAll, all.data()), 0);
    o.core<S>()->calls = 0;
    ASSERT_EQ(o.set(S::kShadow, 0), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(o.core<S>()->log, o.core<S>()->log + o.core<S>()->calls),
              std::vector<std::uint32_t>{S::kBlob});
}

// Whole-block Get -> Set -> Get gives equal bytes; a whole-block write applies the units
// in the table's apply order; the shadow block holds the written record.
TEST(ApiCore, WholeBlockRoundTripInApplyOrder) {
    using S = Small;
    Obj o(S::family);
    std::vector<std::uint8_t> rec(S::kBytes);
    const std::int32_t vals[5] = {42, -7, 11, 12, 13};
    std::memcpy(rec.data(), vals, sizeof vals);
    for (std::uint32_t i = 20; i < S::kBytes; ++i) rec[i] = static_cast<std::uint8_t>(i * 7);
    o.core<S>()->calls = 0;
    ASSERT_EQ(vek_api_set_param(o.h, S::kAll, rec.data()), 0);
    // Apply order: b (0), rec (1), a (2), blob (3).
    EXPECT_EQ(std::vector<std::uint32_t>(o.core<S>()->log, o.core<S>()->log + o.core<S>()->calls),
              (std::vector<std::uint32_t>{S::kB, S::kRec, S::kA, S::kBlob}));
    vek_test::GuardedBuffer<std::uint8_t> back(S::kBytes);
    ASSERT_EQ(vek_api_get_param(o.h, S::kAll, back.data()), 0);
    EXPECT_TRUE(back.GuardsIntact());
    EXPECT_EQ(std::memcmp(back.data(), rec.data(), S::kBytes), 0);
    EXPECT_EQ(std::memcmp(vek_api_slot(o.h, 0)->params, rec.data(), S::kBytes), 0);
    ASSERT_EQ(vek_api_set_param(o.h, S::kAll, back.data()), 0);
    std::vector<std::uint8_t> again(S::kBytes);
    ASSERT_EQ(vek_api_get_param(o.h, S::kAll, again.data()), 0);
    EXPECT_EQ(again, rec);
    // Each row found by its id at its width: a read of the id gives the record's bytes.
    for (const VEK_TovraApiField& f : S::kFields) {
        if (f.kind == VEK_TovraApiFieldKind::Block) continue;
        vek_test::GuardedBuffer<std::uint8_t> one(f.width);
        ASSERT_EQ(vek_api_get_param(o.h, f.id, one.data()), 0);
        EXPECT_TRUE(one.GuardsIntact());
        EXPECT_EQ(std::memcmp(one.data(), rec.data() + f.offset, f.width), 0) << std::hex << f.id;
    }
    // A block the core refuses part-way (a stage without checks of its own, so the refusal
    // comes from the apply): the units before the refused one stay applied, the shadow
    // block keeps what was recorded, not the refused record, and a release applies the
    // recorded values again.
    const std::vector<std::uint8_t> recorded(vek_api_slot(o.h, 0)->params, vek_api_slot(o.h, 0)->params + S::kBytes);
    std::int32_t bad[5] = {43, -8, 21, 999, 23};
    std::memcpy(rec.data(), bad, sizeof bad);
    EXPECT_EQ(vek_api_set_param(o.h, S::kAll, rec.data()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(o.get(S::kB), -8);
    EXPECT_EQ(o.get(S::kA), 42);
    EXPECT_EQ(std::memcmp(vek_api_slot(o.h, 0)->params, recorded.data(), S::kBytes), 0);
    ASSERT_EQ(o.set(S::kShadow, 1), 0);
    ASSERT_EQ(o.set(S::kShadow, 0), 0);
    ASSERT_EQ(vek_api_get_param(o.h, S::kAll, again.data()), 0);
    EXPECT_EQ(again, recorded);
}

// Shadow and trigger mode: a value outside its range is refused when it is recorded, and
// leaves the shadow block and the fader as they were; a value the core refuses at the
// release is replaced by the applied state.
TEST(ApiCore, RangeCheckedWhenRecordedAndRefusedValuesNotKept) {
    using S = Small;
    for (std::uint32_t mode : {S::kShadow, S::kTrigger}) {
        Obj o(S::family);
        ASSERT_EQ(o.set(mode, 1), 0);
        const std::vector<std::uint8_t> before(vek_api_slot(o.h, 0)->params, vek_api_slot(o.h, 0)->params + S::kBytes);
        EXPECT_EQ(o.set(S::kA, 101), VEK_PPP_ERR_RANGE);
        EXPECT_EQ(o.set(S::kA, -1), VEK_PPP_ERR_RANGE);
        std::vector<std::uint8_t> all = before;
        all[0] = 200;  // a = 200 inside a whole block
        EXPECT_EQ(vek_api_set_param(o.h, S::kAll, all.data()), VEK_PPP_ERR_RANGE);
        EXPECT_EQ(std::memcmp(before.data(), vek_api_slot(o.h, 0)->params, S::kBytes), 0);
        EXPECT_EQ(o.get(S::kState), VEK_FLIB_FADER_STATUS_IDLE);
        EXPECT_EQ(o.set(S::kA, 100), 0);
    }
    Obj o(S::family);
    ASSERT_EQ(o.set(S::kShadow, 1), 0);
    ASSERT_EQ(o.set(S::kB, 999), 0);   // no range: it waits
    ASSERT_EQ(o.set(S::kA, 60), 0);
    EXPECT_EQ(o.set(S::kShadow, 0), VEK_ERR_INVALID_ARG);  // b comes first and is refused
    std::int32_t recorded = 0;
    std::memcpy(&recorded, vek_api_slot(o.h, 0)->params + 4, 4);
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(o.get(S::kA), 100);
    ASSERT_EQ(o.set(S::kShadow, 1), 0);
    EXPECT_EQ(o.set(S::kShadow, 0), 0);  // what came after the refused value still waited
    EXPECT_EQ(o.get(S::kA), 60);
    // Shadow off: refused at once, and not kept.
    EXPECT_EQ(o.set(S::kRec1, 999), VEK_ERR_INVALID_ARG);
    std::memcpy(&recorded, vek_api_slot(o.h, 0)->params + 12, 4);
    EXPECT_EQ(recorded, 0);
}

// Two slots: ids go to the slot whose ranges hold them, common ids to the family's
// router; every frame runs the first slot, the step between, then the second slot on
// what the first wrote.
struct PairLog {
    std::int32_t between = 0;
    std::int32_t common = 0;
};
PairLog g_pair;

std::int32_t pair_between(VEK_TovraApiObject*, std::int32_t k, float* const* planes, float* const*, std::int32_t nch) {
    EXPECT_EQ(k, 0);
    ++g_pair.between;
    for (std::int32_t c = 0; c < nch; ++c)
        for (int i = 0; i < kN; ++i) planes[c][i] = -planes[c][i];
    return 0;
}

std::int32_t pair_set_common(VEK_TovraApiObject* a, std::uint32_t id, const void* value) {
    ++g_pair.common;
    std::int32_t r = vek_api_slot_set_param(&a->slots[0], id, value);
    if (r < 0) return r;
    return vek_api_slot_set_param(&a->slots[1], id, value);
}

std::int32_t pair_get_common(VEK_TovraApiObject* a, std::uint32_t id, void* value) {
    return vek_api_slot_get_param(&a->slots[id == VEK_PARAM_OUTPUT_CHANNELS_I32 ? 1 : 0], id, value);
}

const VEK_TovraApiFamily kPair = {
    .slotCount = 2,
    .stages = {&Small::stage, &Other::stage},
    .setCommon = pair_set_common,
    .getCommon = pair_get_common,
    .betweenSlots = pair_between,
};

TEST(ApiCore, TwoSlotsRouteIdsAndRunInOrder) {
    g_pair = {};
    Obj o(kPair);
    // Each slot's own ids reach its own core only.
    ASSERT_EQ(o.set(Small::kA, 50), 0);
    ASSERT_EQ(o.set(Other::kB, 250), 0);
    EXPECT_EQ(o.core<Small>(0)->a, 50);
    EXPECT_EQ(o.core<Small>(0)->b, 0);
    EXPECT_EQ(o.core<Other>(1)->a, 100);
    EXPECT_EQ(o.core<Other>(1)->b, 250);
    EXPECT_EQ(o.get(Small::kA), 50);
    EXPECT_EQ(o.get(Other::kB), 250);
    // Shadow mode is per slot.
    ASSERT_EQ(o.set(Other::kShadow, 1), 0);
    ASSERT_EQ(o.set(Other::kA, 20), 0);
    ASSERT_EQ(o.set(Small::kB, 100), 0);
    EXPECT_EQ(o.core<Other>(1)->a, 100);
    EXPECT_EQ(o.core<Small>(0)->b, 100);
    EXPECT_EQ(o.get(Small::kShadow), 0);
    EXPECT_EQ(o.get(Other::kShadow), 1);
    ASSERT_EQ(o.set(Other::kShadow, 0), 0);
    EXPECT_EQ(o.core<Other>(1)->a, 20);
    // A common id goes through the router to both slots.
    ASSERT_EQ(o.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 44100), 0);
    EXPECT_EQ(g_pair.common, 1);
    EXPECT_EQ(o.core<Small>(0)->rate, 44100);
    EXPECT_EQ(o.core<Other>(1)->rate, 44100);
    EXPECT_EQ(o.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 2);
    EXPECT_EQ(o.get(VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32), 0x10);

    // Frames: x -> (x * 0.5 + 0.1) -> negated -> (* 0.2 + 0.25), in direct mode and
    // buffered mode alike.
    for (std::int32_t latency : {0, 512}) {
        ASSERT_EQ(o.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, latency), 0);
        const int frames = 3;
        std::vector<float> l(frames * kN), r(frames * kN), ol(frames * kN, 9.0f), orr(frames * kN, 9.0f);
        for (int i = 0; i < frames * kN; ++i) {
            l[i] = float(i % 97) / 128.0f;
            r[i] = -float(i % 31) / 64.0f;
        }
        const void* in[2] = {l.data(), r.data()};
        void* out[2] = {ol.data(), orr.data()};
        const std::int32_t before = g_pair.between;
        ASSERT_EQ(vek_api_process(o.h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, frames * kN), 0);
        EXPECT_EQ(g_pair.between - before, frames);
        const int lag = latency ? kN : 0;
        for (int i = lag; i < frames * kN; ++i) {
            const auto want = [](float x) {
                const float first = x * 0.5f + 0.1f;
                return -first * 0.2f + 0.25f;
            };
            ASSERT_EQ(ol[i], want(l[i - lag])) << "latency " << latency << " at " << i;
            ASSERT_EQ(orr[i], want(r[i - lag])) << "latency " << latency << " at " << i;
        }
    }
    EXPECT_EQ(o.core<Small>(0)->frames, o.core<Other>(1)->frames);
}

// A 64 KB whole-block record set, read and released on a thread whose stack is smaller
// than the record: nothing on the way copies the record onto the stack.
struct StackRun {
    std::int32_t set = -1, get = -1, shadowSet = -1, release = -1;
    bool equal = false;
};

void* run_large(void* arg) {
    auto* out = static_cast<StackRun*>(arg);
    using L = Large;
    static std::vector<std::uint8_t> mem(vek_api_get_sizeof(&L::family) + 16);
    static std::vector<std::uint8_t> rec(L::kBytes), back(L::kBytes);
    void* h = mem.data();
    if (vek_api_initialize(h, &L::family) != 0) return nullptr;
    for (std::uint32_t i = 0; i < L::kBytes; ++i) rec[i] = static_cast<std::uint8_t>(i * 13 + 1);
    std::int32_t a = 100;
    std::memcpy(rec.data(), &a, 4);
    out->set = vek_api_set_param(h, L::kAll, rec.data());
    out->get = vek_api_get_param(h, L::kAll, back.data());
    out->equal = back == rec;
    const std::int32_t on = 1, off = 0;
    rec[L::kBytes - 1] ^= 0xff;
    (void)vek_api_set_param(h, L::kShadow, &on);
    out->shadowSet = vek_api_set_param(h, L::kAll, rec.data());
    out->release = vek_api_set_param(h, L::kShadow, &off);
    (void)vek_api_deinitialize(h);
    return nullptr;
}

TEST(ApiCore, LargeRecordNeedsNoStackOfItsSize) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    // Smaller than the record, with room for the calls themselves (sanitizer frames are
    // larger).
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 48 * 1024), 0);
    StackRun result;
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, &attr, run_large, &result), 0);
    ASSERT_EQ(pthread_join(t, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(result.set, 0);
    EXPECT_EQ(result.get, 0);
    EXPECT_TRUE(result.equal);
    EXPECT_EQ(result.shadowSet, 0);
    EXPECT_EQ(result.release, 0);
}

// A triggered change that narrows the output mid-call (six channels to two), on a core
// that uses the planes beyond its outputs as scratch: every output the caller passed
// holds defined samples, and silence beyond the new count.
TEST(ApiCore, NarrowedOutputCarriesSilenceBeyondItsCount) {
    using S = Small;
    Obj o(S::family);
    const std::uint64_t m = 0x3f;
    ASSERT_EQ(vek_api_set_param(o.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &m), 0);
    ASSERT_EQ(o.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 6);
    ASSERT_EQ(o.set(S::kTrigger, 1), 0);
    ASSERT_EQ(o.set(S::kB, 77), 0);
    constexpr int n = 10 * kN;
    std::vector<float> src(6 * n, 0.25f), dst(6 * n, 7.0f);
    const void* in[6];
    void* out[6];
    for (int c = 0; c < 6; ++c) {
        in[c] = src.data() + c * n;
        out[c] = dst.data() + c * n;
    }
    ASSERT_EQ(vek_api_process(o.h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, n), 0);
    EXPECT_EQ(o.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 2);
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < n; ++i) ASSERT_NE(dst[c * n + i], 7.0f) << "ch " << c << " at " << i;
    for (int c = 2; c < 6; ++c)
        for (int i = n - kN; i < n; ++i) ASSERT_EQ(dst[c * n + i], 0.0f) << "ch " << c << " at " << i;
    EXPECT_EQ(dst[n - 1], 0.25f + 0.077f);
}

// A variable-length record in a fixed slot: exactly its own length is read from the
// caller and the rest of the slot is cleared; a record longer than its slot is refused
// before anything is recorded.
TEST(ApiCore, VariableLengthRecordTakesItsOwnLength) {
    using S = Sized;
    Obj o(S::family);
    std::vector<std::uint8_t> full(64, 0xab);
    const std::uint32_t len64 = 64;
    std::memcpy(full.data(), &len64, 4);
    ASSERT_EQ(o.set(S::kShadow, 1), 0);
    ASSERT_EQ(vek_api_set_param(o.h, S::kBlob, full.data()), 0);
    vek_test::GuardedBuffer<std::uint8_t> shortRec(12);
    const std::uint32_t len12 = 12;
    std::memcpy(shortRec.data(), &len12, 4);
    std::memset(shortRec.data() + 4, 0x11, 8);
    ASSERT_EQ(vek_api_set_param(o.h, S::kBlob, shortRec.data()), 0);
    const std::uint8_t* slot = vek_api_slot(o.h, 0)->params + 20;
    EXPECT_EQ(std::memcmp(slot, shortRec.data(), 12), 0);
    for (int i = 12; i < 64; ++i) ASSERT_EQ(slot[i], 0) << i;
    const std::uint32_t len100 = 100;
    std::memcpy(full.data(), &len100, 4);
    EXPECT_EQ(vek_api_set_param(o.h, S::kBlob, full.data()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(std::memcmp(slot, shortRec.data(), 12), 0);
    o.core<S>()->calls = 0;
    ASSERT_EQ(o.set(S::kShadow, 0), 0);
    EXPECT_EQ(o.core<S>()->calls, 1);
    EXPECT_EQ(std::memcmp(o.core<S>()->blob, slot, 64), 0);
}

// The premix record table against the public record and the conversion layer: every
// row's id reads, through the object, the bytes of a whole-block read at the row's
// offset and width; the whole block round-trips; a release after a whole-block write in
// shadow mode applies it.
TEST(ApiCore, PremixRecordTableMatchesTheRecord) {
    std::vector<std::uint8_t> mem(VEK_TovraPremix_API_GetSizeof() + 16);
    void* h = mem.data();
    ASSERT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
    VEK_TovraPremixParams rec;
    ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_TOVRA_PREMIX_ALL, &rec), 0);
    rec.streamGain = -4000;
    rec.headroomLimit = -1500;
    rec.volumeEq.targetSpl = 80;
    rec.volumeEq.hearingTest[3] = -300;
    rec.halden.lkfs = 15000;
    rec.bypassMode44k = 0x19;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_ALL, &rec), 0);
    VEK_TovraPremixParams back;
    std::memset(&back, 0x55, sizeof back);
    ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_TOVRA_PREMIX_ALL, &back), 0);
    EXPECT_EQ(std::memcmp(&rec, &back, sizeof rec), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&back);
    std::size_t rows = 0;
    for (const VEK_TovraApiField& f : kVekPremixApiStage.fields) {
        ASSERT_LE(std::uint64_t{f.offset} + f.width, sizeof(VEK_TovraPremixParams)) << std::hex << f.id;
        if (f.kind == VEK_TovraApiFieldKind::Block) {
            EXPECT_EQ(f.width, sizeof(VEK_TovraPremixParams));
            continue;
        }
        vek_test::GuardedBuffer<std::uint8_t> one(f.width);
        ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, f.id, one.data()), 0) << std::hex << f.id;
        EXPECT_TRUE(one.GuardsIntact()) << std::hex << f.id;
        EXPECT_EQ(std::memcmp(one.data(), bytes + f.offset, f.width), 0) << std::hex << f.id;
        ++rows;
    }
    EXPECT_EQ(rows, 29u);  // 9 core controls, 2 records, 12 volume-EQ ids, 6 levelling ids
    // The apply order: device, gain, the bypass modes, downstream, limit, ratio, the
    // volume-EQ record, the levelling record.
    std::vector<std::pair<std::int32_t, std::uint32_t>> units;
    for (const VEK_TovraApiField& f : kVekPremixApiStage.fields)
        if (f.order >= 0) units.emplace_back(f.order, f.id);
    std::sort(units.begin(), units.end());
    std::vector<std::uint32_t> order;
    for (const auto& u : units) order.push_back(u.second);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{
                         VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32,
                         VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32,
                         VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32,
                         VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
                         VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32,
                         VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32,
                         VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, VEK_PARAM_PREMIX_VOLUME_EQ_ALL,
                         VEK_PARAM_HALDEN_ALL}));
    // Shadow mode: a whole block waits, and the release applies it.
    const std::int32_t on = 1, off = 0;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &on), 0);
    rec.streamGain = -9000;
    rec.halden.enable = 1;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_ALL, &rec), 0);
    std::int32_t v = 0;
    ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &v), 0);
    EXPECT_EQ(v, -4000);
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &off), 0);
    ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_TOVRA_PREMIX_ALL, &back), 0);
    EXPECT_EQ(std::memcmp(&rec, &back, sizeof rec), 0);
    EXPECT_EQ(VEK_TovraPremix_API_Deinitialize(h), 0);
}

}  // namespace
