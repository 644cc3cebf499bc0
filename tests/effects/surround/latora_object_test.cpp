// The wide-surround stage's memory layout, creation, per-rate initialization, delay and
// controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "effects/common/bix_geq10b.h"
#include "effects/common/bix_version.h"
#include "latora_fixture.h"

namespace {

using latora_test::kBlock;
using latora_test::Stage;

// The range is half open: a piece whose end falls exactly on the block's end still counts as
// inside, which the last piece of a block with no spare bytes needs.
bool inside(const void* p, std::size_t bytes, const vek_test::GuardedBlock& block) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return b >= block.data() && b + bytes <= block.data() + block.size();
}

bool on16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

// Every piece lies inside a block of exactly the queried size at a 16-byte boundary, from
// any 4-byte-aligned start, and running the stage writes nothing outside the block.
TEST(LatoraObject, PiecesFitTheQueriedSizeFromAnyAlignedStart) {
    const std::uint32_t size = BIX_Latora_GetObjSize();
    // The right side adds up the five pieces with no padding between them, so it is a lower bound
    // only. Each high-pass object counts two floats of state behind it.
    EXPECT_GE(size, sizeof(_BIX_Latora_Obj_t) + sizeof(_BIX_Latora_State_t) +
                        2 * (sizeof(_BIXIIRObj) + 2 * sizeof(float)) +
                        vek_flib_fft_r_n_f32_t_sizeof_instance(kLatoraFftLen));
    // An offset of 4 puts the first 16-byte boundary 12 bytes into the block. The queried size
    // must include that slack, or the last piece would run past the end.
    for (std::size_t off : {0u, 4u, 8u, 12u}) {
        SCOPED_TRACE(off);
        Stage st(48000, off);
        _BIX_Latora_Obj_t* o = st.obj;
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(on16(o) && on16(o->state) && on16(o->handsetHpfL) && on16(o->handsetHpfR) &&
                    on16(o->fft));
        EXPECT_TRUE(inside(o, sizeof *o, st.mem));
        EXPECT_TRUE(inside(o->state, sizeof *o->state, st.mem));
        EXPECT_TRUE(inside(o->handsetHpfL->state, 2 * sizeof(float), st.mem));
        EXPECT_TRUE(inside(o->handsetHpfR->state, 2 * sizeof(float), st.mem));
        EXPECT_TRUE(inside(o->fft, vek_flib_fft_r_n_f32_t_sizeof_instance(kLatoraFftLen), st.mem));
        // With the high-pass on, the runs below also write the two filter states, so their
        // placement is exercised along with the histories.
        ASSERT_EQ(BIX_Latora_SetHsHPFEnable(o, 1), 0);
        float l[kBlock], r[kBlock];
        for (int b = 0; b < 3; ++b) {
            // The sine's phase runs on from block to block, and three blocks let each later one
            // read the history and overlap that the one before it stored.
            for (int i = 0; i < kBlock; ++i) l[i] = r[i] = std::sin(0.1f * float(i + b * kBlock));
            ASSERT_EQ(st.run(l, r), 0);
        }
        // Stage::run checks the object's guards after each block, but the reset writes to the same
        // memory outside of run, so the guards are checked once more.
        EXPECT_EQ(VEK_LATORA_CleanInternalBuffers(o), 0);
        EXPECT_TRUE(st.mem.GuardsIntact());
    }
}

TEST(LatoraObject, RefusedBlocksLeaveNoObject) {
    // The 4 spare bytes leave the full queried size available from data() + 2, so the refusal
    // below comes from the odd alignment and not from a lack of room.
    vek_test::GuardedBlock mem(BIX_Latora_GetObjSize() + 4);
    // The pointer starts at a non-null value that is never dereferenced. Starting from nullptr,
    // the check below would pass even if creation left the output untouched.
    _BIX_Latora_Obj_t* o = reinterpret_cast<_BIX_Latora_Obj_t*>(std::uintptr_t{16});
    EXPECT_EQ(BIX_Latora_CreateObj(&o, mem.data() + 2, nullptr, nullptr), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(BIX_Latora_CreateObj(nullptr, mem.data(), nullptr, nullptr), BIX_ERR_OUT_OF_RANGE);
    o = reinterpret_cast<_BIX_Latora_Obj_t*>(std::uintptr_t{16});
    // With neither a block nor an allocator the result is the memory error, not the range error
    // that a misaligned block or a missing output pointer gives.
    EXPECT_EQ(BIX_Latora_CreateObj(&o, nullptr, nullptr, nullptr), BIX_ERR_NO_MEMORY);
    EXPECT_EQ(o, nullptr);
    EXPECT_TRUE(mem.GuardsIntact());
}

// An allocator that hands out guarded pieces and can refuse its n-th request.
struct CountingAllocator {
    // Each block is held through its own heap pointer, so growth of the vector does not move it.
    // The pieces live until the allocator goes out of scope, which must be after the last use of
    // the object built from them.
    std::vector<std::unique_ptr<vek_test::GuardedBlock>> pieces;
    // Zero-based index of the request to refuse; -1 matches none, because calls counts up from 0.
    int failAt = -1;
    int calls = 0;
    // Being static, it converts to the plain function pointer that creation takes; the instance
    // comes back through user.
    static void* alloc(std::uint32_t size, std::uint32_t flag, void* user) {
        auto* self = static_cast<CountingAllocator*>(user);
        EXPECT_EQ(flag, 0u);
        // The count goes up before the refusal returns, so a refused request is counted too:
        // failAt 0 ends with calls at 1.
        if (self->calls++ == self->failAt) return nullptr;
        // Each piece starts 4 bytes past a 16-byte boundary, so the object has to work from
        // storage that is only 4-byte aligned. That is why the tests on this path do not apply
        // on16.
        self->pieces.push_back(std::make_unique<vek_test::GuardedBlock>(size, 4));
        return self->pieces.back()->data();
    }
    bool guards_intact() const {
        for (const auto& p : pieces)
            if (!p->GuardsIntact()) return false;
        return true;
    }
};

TEST(LatoraObject, AllocatorPathDrawsEachPiece) {
    CountingAllocator a;
    _BIX_Latora_Obj_t* o = nullptr;
    ASSERT_EQ(BIX_Latora_CreateObj(&o, nullptr, CountingAllocator::alloc, &a), 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(a.calls, 5);  // object, state, two high-pass objects, transform
    // The enabled path needs a rate's tables; without this call the blocks below would take the
    // bypass path and leave the transform unused.
    ASSERT_EQ(BIX_Latora_InitObj32k(o), 0);
    ASSERT_EQ(BIX_Latora_SetHsHPFEnable(o, 1), 0);
    float l[kBlock], r[kBlock];
    for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < kBlock; ++i) l[i] = r[i] = 0.5f;
        vek_test::GuardedBlock ws(kLatoraWorkspaceBytes, 4);
        BIXStereoCh io{l, r};
        ASSERT_EQ(BIX_Latora_Process(o, &io, ws.data()), 0);
    }
    EXPECT_TRUE(a.guards_intact());
}

TEST(LatoraObject, AllocatorFailureAtAnyPieceLeavesNoObject) {
    // The five indices match the five requests counted in the test above; a sixth piece would need
    // both numbers raised.
    for (int failAt = 0; failAt < 5; ++failAt) {
        SCOPED_TRACE(failAt);
        CountingAllocator a;
        a.failAt = failAt;
        // Non-null on purpose, so that the check below proves creation cleared it.
        _BIX_Latora_Obj_t* o = reinterpret_cast<_BIX_Latora_Obj_t*>(std::uintptr_t{16});
        EXPECT_EQ(BIX_Latora_CreateObj(&o, nullptr, CountingAllocator::alloc, &a), BIX_ERR_NO_MEMORY);
        EXPECT_EQ(o, nullptr);
        // Without the object nothing else is asked for.
        if (failAt == 0) {
            EXPECT_EQ(a.calls, 1);
        }
    }
}

// Creation leaves every field defined: controls at their creation values, state pointers
// set and zeroed, no rate tables yet, the transform zeroed.
TEST(LatoraObject, CreationValues) {
    // Rate 0 makes the fixture skip the per-rate initializer, so the values below are what
    // creation itself wrote over the NaN fill.
    Stage st(0);
    const _BIX_Latora_Obj_t* o = st.obj;
    EXPECT_EQ(BIX_Latora_GetEnable(o), 1u);
    // The gain is held as the float 0.9: 0.9 x 32768 = 29491.2, truncated on reading to 29491.
    EXPECT_EQ(BIX_Latora_GetInputGain(o), 29491);
    EXPECT_EQ(BIX_Latora_GetBypassGain(o), 32767);
    EXPECT_EQ(BIX_Latora_GetCenterBoostGain(o), 20480);
    EXPECT_EQ(BIX_Latora_GetSpeakerSeparationLevel(o), 8912);
    EXPECT_EQ(BIX_Latora_GetHsHPFEnable(o), 0u);
    EXPECT_EQ(BIX_IIR_GetEnable(o->handsetHpfR), 0u);
    EXPECT_EQ(o->rateFactor, 1.0f);
    // From the stored separation: 9 x 0.272 + 1 = 3.448 rounds to 3, and the rate factor of 1
    // leaves it at 3.
    EXPECT_EQ(o->delayLen, 3);
    EXPECT_EQ(o->response, nullptr);
    EXPECT_EQ(o->fft->fft.N, 0u);
    const float* s = o->state->storage;
    // The storage is 64 + 10 + 64 + 10 floats. The right history follows the left overlap because
    // the left difference subtracts the delayed right channel, and the other way round for the
    // second pair. The 10 floats of each history are what limits the delay to 10.
    EXPECT_EQ(o->state->prevSideL, s);
    EXPECT_EQ(o->state->histR, s + 64);
    EXPECT_EQ(o->state->prevSideR, s + 74);
    EXPECT_EQ(o->state->histL, s + 138);
    for (float v : o->state->storage) ASSERT_EQ(v, 0.0f);
    for (const _BIXIIRObj* f : {o->handsetHpfL, o->handsetHpfR}) {
        EXPECT_EQ(f->state[0], 0.0f);
        EXPECT_EQ(f->state[1], 0.0f);
    }
}

struct RateCase {
    int rate;
    float rateFactor;
    const float* response;
    int delayAtCreationSeparation;
};

// The per-rate initializers install the rate's factor, spectrum and high-pass, derive the
// delay from the stored separation and zero the state.
TEST(LatoraObject, PerRateInitialization) {
    // The creation separation gives 3 before scaling: 3 x 1.378125 = 4.13 and 3 x 1.5 = 4.5 both
    // truncate to 4.
    const RateCase cases[] = {{32000, 1.0f, kHRTFA32k, 3},
                              {44100, 1.378125f, kHRTFA44k, 4},
                              {48000, 1.5f, kHRTFA48k, 4}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.rate);
        Stage st(0);
        // A first initialization at 32000 makes the second one replace tables already in place.
        // The state is dirtied between the two, so the zeros checked below must come from the
        // second call.
        ASSERT_EQ(latora_test::init_for_rate(st.obj, 32000), 0);
        st.obj->state->storage[5] = 1.0f;
        st.obj->handsetHpfL->state[0] = 0.25f;
        st.obj->handsetHpfR->state[1] = 0.25f;
        ASSERT_EQ(latora_test::init_for_rate(st.obj, c.rate), 0);
        EXPECT_EQ(st.obj->handsetHpfL->state[0], 0.0f);
        EXPECT_EQ(st.obj->handsetHpfR->state[1], 0.0f);
        EXPECT_EQ(st.obj->rateFactor, c.rateFactor);
        EXPECT_EQ(st.obj->response, c.response);
        // Pointers are compared, not contents: both filters refer to the shared table itself, so
        // it has to outlive the object.
        EXPECT_EQ(st.obj->handsetHpfL->coefs, latora_test::tables_for(c.rate).highPass);
        EXPECT_EQ(st.obj->handsetHpfR->coefs, latora_test::tables_for(c.rate).highPass);
        EXPECT_EQ(st.obj->delayLen, c.delayAtCreationSeparation);
        EXPECT_EQ(st.obj->fft->fft.N, 128u);
        EXPECT_EQ(st.obj->state->storage[5], 0.0f);
        // The defaults recompute the delay with the rate factor in force.
        BIX_Latora_SetControlDefaults(st.obj);
        // At 44100 and 48000 this is 4. A result of 3 would mean the defaults had also put the
        // rate factor back to 1.
        EXPECT_EQ(st.obj->delayLen, std::min(int(3.0f * c.rateFactor), 10));
    }
}

// The delay at each rate for the separations 0, 8913, 16384 and 32767.
TEST(LatoraObject, DelayFollowsSeparationAndRate) {
    const std::int16_t seps[4] = {0, 8913, 16384, 32767};
    // Before scaling, the four separations round to 1, 3, 6 and 10. At 48000 they become 1.5, 4.5,
    // 9 and 15, truncated to 1, 4 and 9, with the last capped at 10.
    const int expected[3][4] = {{1, 3, 6, 10}, {1, 4, 8, 10}, {1, 4, 9, 10}};
    for (int ri = 0; ri < 3; ++ri) {
        Stage st(latora_test::kRates[ri]);
        for (int si = 0; si < 4; ++si) {
            ASSERT_EQ(BIX_Latora_SetSpeakerSeparationLevel(st.obj, seps[si]), 0);
            EXPECT_EQ(st.obj->delayLen, expected[ri][si])
                << latora_test::kRates[ri] << " separation " << seps[si];
        }
    }
    EXPECT_EQ(BIX_Latora_CalDelayLen(0.272f, 1.378125f), 4);
}

// Inputs outside the separation range still give a defined result: no out-of-range float
// to int conversion (checked under the undefined-behaviour sanitizer), never above 10.
TEST(LatoraObject, DelayOfAnyFloatIsDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only the upper bound is checked over these combinations; the two exact results follow below.
    for (float sep : {nan, inf, -inf, 1e30f, -1e30f, 2.0f})
        for (float rf : {1.0f, 1.5f, nan, inf, 1e30f}) EXPECT_LE(BIX_Latora_CalDelayLen(sep, rf), 10);
    // 9 x 2 + 1 = 19, capped at 10.
    EXPECT_EQ(BIX_Latora_CalDelayLen(2.0f, 1.0f), 10);
    EXPECT_EQ(BIX_Latora_CalDelayLen(nan, 1.0f), 0);
}

// One row per setter call: the result, and what the control reads back afterwards.
struct ControlCase {
    const char* name;
    // All controls share one signature with 32-bit values, so that flags and Q15 gains fit the
    // same table; the lambdas below capture nothing and therefore convert to these pointers.
    std::int32_t (*set)(_BIX_Latora_Obj_t*, std::int32_t);
    std::int32_t (*get)(const _BIX_Latora_Obj_t*);
    std::int32_t value;
    std::int32_t result;
    std::int32_t readBack;
};

// Expands to two lambdas separated by a comma, which fill the set and get fields of a row in that
// order. The cast narrows the row's value to the setter's 16-bit type, so row values must fit in
// it.
#define LATORA_Q15_CONTROL(Name)                                                          \
    [](_BIX_Latora_Obj_t* o, std::int32_t v) {                                            \
        return BIX_Latora_Set##Name(o, static_cast<BIXFxpQ15>(v));                        \
    },                                                                                    \
        [](const _BIX_Latora_Obj_t* o) { return std::int32_t{BIX_Latora_Get##Name(o)}; }
#define LATORA_FLAG_CONTROL(Name)                                                         \
    [](_BIX_Latora_Obj_t* o, std::int32_t v) {                                            \
        return BIX_Latora_Set##Name(o, static_cast<std::uint32_t>(v));                    \
    },                                                                                    \
        [](const _BIX_Latora_Obj_t* o) { return static_cast<std::int32_t>(BIX_Latora_Get##Name(o)); }

TEST(LatoraObject, SettersCheckTheirRanges) {
    // In a refused row the last number is the control's creation value. The centre boost is the
    // one gain here with a lower limit above zero: 8191 is refused and 8192 accepted.
    const ControlCase cases[] = {
        {"enable 0", LATORA_FLAG_CONTROL(Enable), 0, 0, 0},
        {"enable 2", LATORA_FLAG_CONTROL(Enable), 2, BIX_ERR_OUT_OF_RANGE, 1},
        {"handset 1", LATORA_FLAG_CONTROL(HsHPFEnable), 1, 0, 1},
        {"handset 2", LATORA_FLAG_CONTROL(HsHPFEnable), 2, BIX_ERR_OUT_OF_RANGE, 0},
        {"input 0", LATORA_Q15_CONTROL(InputGain), 0, 0, 0},
        {"input -1", LATORA_Q15_CONTROL(InputGain), -1, BIX_ERR_OUT_OF_RANGE, 29491},
        {"bypass 16384", LATORA_Q15_CONTROL(BypassGain), 16384, 0, 16384},
        {"bypass -32768", LATORA_Q15_CONTROL(BypassGain), -32768, BIX_ERR_OUT_OF_RANGE, 32767},
        {"centre 8191", LATORA_Q15_CONTROL(CenterBoostGain), 8191, BIX_ERR_OUT_OF_RANGE, 20480},
        {"centre 8192", LATORA_Q15_CONTROL(CenterBoostGain), 8192, 0, 8192},
        {"centre 32767", LATORA_Q15_CONTROL(CenterBoostGain), 32767, 0, 32767},
        {"separation -5", LATORA_Q15_CONTROL(SpeakerSeparationLevel), -5, BIX_ERR_OUT_OF_RANGE, 8912},
        {"separation 0", LATORA_Q15_CONTROL(SpeakerSeparationLevel), 0, 0, 0},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage for each row keeps an earlier accepted value from showing up as the
        // read-back of a refused one.
        Stage st(48000);
        EXPECT_EQ(c.set(st.obj, c.value), c.result);
        EXPECT_EQ(c.get(st.obj), c.readBack);
    }
}

// A refused separation keeps the delay too; the handset flag reaches both filters.
TEST(LatoraObject, SetterSideEffects) {
    Stage st(48000);
    ASSERT_EQ(BIX_Latora_SetSpeakerSeparationLevel(st.obj, 32767), 0);
    // At 48000 the full separation gives 10 x 1.5 = 15, so this is the cap at work.
    EXPECT_EQ(st.obj->delayLen, 10);
    EXPECT_EQ(BIX_Latora_SetSpeakerSeparationLevel(st.obj, -1), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(st.obj->delayLen, 10);
    ASSERT_EQ(BIX_Latora_SetHsHPFEnable(st.obj, 1), 0);
    EXPECT_EQ(BIX_IIR_GetEnable(st.obj->handsetHpfL), 1u);
    EXPECT_EQ(BIX_IIR_GetEnable(st.obj->handsetHpfR), 1u);
}

// Q15 values are stored as value / 32767 in float and read back as stored x 32768
// truncated: most values round-trip, those from 32736 to 32766 read back one higher.
TEST(LatoraObject, Q15RoundTrips) {
    Stage st(32000);
    // The float factor 1/32767 makes the read-back v + v/32768 before truncation, and floats from
    // 16384 to 32768 step by 1/512. For 32735 the added 0.99899 rounds down to 511/512; for 32736
    // it is 1 - 1/1024, a tie that rounds up to 1 and gives 32737.
    for (std::int32_t v : {0, 1, 8912, 8913, 16384, 20480, 29491, 32735, 32736, 32750, 32766, 32767}) {
        ASSERT_EQ(BIX_Latora_SetInputGain(st.obj, static_cast<BIXFxpQ15>(v)), 0);
        const float stored = float(v) * (1.0f / 32767.0f);
        // 32767 is stored as exactly 1.0, which scales to 32768 and no longer fits in 16 bits,
        // hence the limit.
        const int expected = std::min(32767, int(stored * 32768.0f));
        EXPECT_EQ(BIX_Latora_GetInputGain(st.obj), expected) << v;
        EXPECT_EQ(expected, (v >= 32736 && v <= 32766) ? v + 1 : v) << v;
    }
}

TEST(LatoraObject, VersionsAndLibraryList) {
    const std::uint8_t lib[4] = {2, 0, 1, 0}, tech[4] = {1, 1, 0, 105};
    // The index picks one of the four version bytes, in the order listed above.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BIX_Latora_GetLibVersion(i), lib[i]);
        EXPECT_EQ(BIX_Latora_GetTechVersion(i), tech[i]);
    }
    const BIXLibInfo* libs = BIX_Latora_GetLibsInfo();
    EXPECT_STREQ(libs[0].name, "bix_common");
    EXPECT_EQ(libs[0].getVersion, &BIX_Common_GetLibVersion);
    EXPECT_STREQ(libs[1].name, "bix_latora");
    EXPECT_EQ(libs[1].getVersion, &BIX_Latora_GetLibVersion);
    // An entry with a null name and a null function ends the list, so a caller can walk it without
    // a count.
    EXPECT_EQ(libs[2].name, nullptr);
    EXPECT_EQ(libs[2].getVersion, nullptr);
}

}  // namespace
