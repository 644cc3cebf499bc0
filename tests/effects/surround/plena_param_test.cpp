// The suite's parameter adapter: single ids, the whole record (its order and its stop at
// the first refused field), forwarding to the stage adapters, and notices.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_nitid.h"
#include "effects/surround/vek-ppp-plena-param.h"
#include "plena_fixture.h"
#include "vek-tovra.h"

namespace {

using namespace plena_test;

// Drives a suite object through VEK_PLENA_SetParam and VEK_PLENA_GetParam and compares what comes
// back with the suite's named getters and with the stage objects inside it. The helpers pass a
// value of the right width in and read into a marked buffer. kSingles pairs the suite's own ids
// with an accepted value, a refused value and a getter, and feeds both the single-id test and the
// record round trip. Settings stay in the object, so the table-driven tests build a fresh Suite
// per case. The later tests leave the ids and call the BIX_Plena control, forwarding and block
// functions directly.
std::int32_t set_u32(_BIX_Plena_Obj_t* o, std::uint32_t id, std::uint32_t v) {
    return VEK_PLENA_SetParam(o, id, &v);
}
std::int32_t set_i16(_BIX_Plena_Obj_t* o, std::uint32_t id, std::int16_t v) {
    return VEK_PLENA_SetParam(o, id, &v);
}
// Reads a value into a buffer pre-filled with 0xCD, so that a write of the wrong width shows.
struct Read {
    std::int32_t rc;
    // Twice the width of the widest value read here, so the bytes after a 2-byte or 4-byte write
    // still hold the fill.
    std::uint8_t bytes[8];
};
// Use it for ids of at most eight bytes: a whole record would run past the buffer, which is why
// records go through read_record or a variable of their own type.
Read get(_BIX_Plena_Obj_t* o, std::uint32_t id) {
    Read r;
    std::memset(r.bytes, 0xCD, sizeof r.bytes);
    r.rc = VEK_PLENA_GetParam(o, id, r.bytes);
    return r;
}
// Copies the bytes because the array has no 4-byte alignment guarantee. The result means something
// only if the read wrote four bytes; an untouched buffer gives 0xCDCDCDCD.
std::uint32_t as_u32(const Read& r) {
    std::uint32_t v;
    std::memcpy(&v, r.bytes, 4);
    return v;
}
std::int16_t as_i16(const Read& r) {
    std::int16_t v;
    std::memcpy(&v, r.bytes, 2);
    return v;
}

// The Q15 read-back of a stored value v / 32767, computed in float as the encoding says.
std::int16_t q15_roundtrip(std::int16_t v) {
    // The two scales differ by one part in 32767, so the read-back is v plus almost v / 32767. For
    // 30000 that is about 30000.92, which the cast truncates to 30000; near the top, float
    // rounding can reach the next integer, as with 32750, which becomes 32751.
    const float stored = static_cast<float>(v) * (1.0f / 32767.0f);
    const float x = stored * 32768.0f;
    // Full scale needs the clamp: 32767 is stored as 1.0 and scales to 32768, which does not fit
    // in 16 bits.
    return x >= 32767.0f ? 32767 : static_cast<std::int16_t>(static_cast<std::int32_t>(x));
}

// One row per suite id. The values are 64 bits wide so that negative 16-bit inputs and 0x80000000
// fit in the same columns; the test narrows them to the width that i16 selects.
struct Single {
    std::uint32_t id;
    bool i16;
    std::int64_t good;  // accepted and read back through the id
    std::int64_t bad;   // refused with -1000
    std::int32_t (*getter)(const _BIX_Plena_Obj_t*);
};

// These wrappers convert the switch and mode getters to the one signature the table's function
// pointer accepts. The gain and level getters already have it and are listed directly.
std::int32_t enable(const _BIX_Plena_Obj_t* o) { return BIX_Plena_GetEnable(o); }
std::int32_t enhance(const _BIX_Plena_Obj_t* o) { return BIX_Plena_GetEnhanceMode(o); }
std::int32_t crossover(const _BIX_Plena_Obj_t* o) { return BIX_Plena_GetCrossoverEnable(o); }
std::int32_t hpf(const _BIX_Plena_Obj_t* o) { return BIX_Plena_GetHpfEnable(o); }
std::int32_t aclar(const _BIX_Plena_Obj_t* o) { return BIX_Plena_GetAclarEnable(o); }
std::int32_t nitid(const _BIX_Plena_Obj_t* o) { return BIX_Plena_GetNitidEnable(o); }

// Row order matters: WholeRecordRoundTrip uses a row's index to look up the field's byte offset,
// so adding or moving a row means changing that list too. The value 0x80000000 would be negative
// if compared as signed, so a signed "greater than 1" check would let it through.
const Single kSingles[] = {
    {VEK_PARAM_PLENA_ENABLE_I32, false, 0, 2, enable},
    {VEK_PARAM_PLENA_ENHANCE_MODE_I32, false, 1, 3, enhance},
    {VEK_PARAM_PLENA_CROSSOVER_ENABLE_I32, false, 0, 2, crossover},
    {VEK_PARAM_PLENA_HPF_ENABLE_I32, false, 0, 5, hpf},
    {VEK_PARAM_PLENA_ACLAR_ENABLE_I32, false, 0, 2, aclar},
    {VEK_PARAM_PLENA_NITID_ENABLE_I32, false, 0, 0x80000000, nitid},
    {VEK_PARAM_PLENA_INPUT_GAIN_I16, true, 32767, -1, BIX_Plena_GetInputGain},
    {VEK_PARAM_PLENA_OUTPUT_GAIN_I16, true, 32750, -32768, BIX_Plena_GetOutputGain},
    {VEK_PARAM_PLENA_BYPASS_GAIN_I16, true, 100, -5, BIX_Plena_GetBypassGain},
    {VEK_PARAM_PLENA_ACLAR_LEVEL_I16, true, 20000, -1, BIX_Plena_GetAclarLevel},
    {VEK_PARAM_PLENA_NITID_LEVEL_I16, true, 0, -2, BIX_Plena_GetNitidLevel},
};

TEST(PlenaParam, SingleIdsSetReadBackAndRefuse) {
    for (const Single& c : kSingles) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.id);
        Suite s;
        // The refused value goes in first, while the default still stands, so the getter can show
        // that a refusal leaves the old setting in place.
        const std::int32_t before = c.getter(s.obj);
        const std::int32_t refused = c.i16 ? set_i16(s.obj, c.id, static_cast<std::int16_t>(c.bad))
                                           : set_u32(s.obj, c.id, static_cast<std::uint32_t>(c.bad));
        EXPECT_EQ(refused, BIX_ERR_OUT_OF_RANGE);
        EXPECT_EQ(c.getter(s.obj), before);
        const std::int32_t rc = c.i16 ? set_i16(s.obj, c.id, static_cast<std::int16_t>(c.good))
                                      : set_u32(s.obj, c.id, static_cast<std::uint32_t>(c.good));
        EXPECT_EQ(rc, 0);
        const Read r = get(s.obj, c.id);
        EXPECT_EQ(r.rc, 0);
        if (c.i16) {
            // The expectation is the round trip and not the value written: 32750 comes back as
            // 32751, while 100 comes back as 100.
            const std::int16_t want = q15_roundtrip(static_cast<std::int16_t>(c.good));
            EXPECT_EQ(as_i16(r), want);
            EXPECT_EQ(c.getter(s.obj), want);
            EXPECT_EQ(r.bytes[2], 0xCD);  // two bytes written, no more
        } else {
            EXPECT_EQ(as_u32(r), static_cast<std::uint32_t>(c.good));
            EXPECT_EQ(r.bytes[4], 0xCD);
        }
    }
}

TEST(PlenaParam, QuirksOfTheEncodingAndTheCoupledControls) {
    Suite s;
    // Q15: 16384 reads back as itself; 32740 as 32741 (v / 32767 x 32768 in float).
    EXPECT_EQ(as_i16(get(s.obj, VEK_PARAM_PLENA_INPUT_GAIN_I16)), 16384);
    // Near full scale the gap between neighbouring floats is about 0.002, and 32740.9991 lies
    // closer to 32741 than to the float below it. The truncation then finds a whole number and
    // yields 32741.
    ASSERT_EQ(set_i16(s.obj, VEK_PARAM_PLENA_INPUT_GAIN_I16, 32740), 0);
    EXPECT_EQ(as_i16(get(s.obj, VEK_PARAM_PLENA_INPUT_GAIN_I16)), q15_roundtrip(32740));
    EXPECT_EQ(q15_roundtrip(32740), 32741);
    // The crossover switch sets the bass stage's output option, read through its record.
    for (std::uint32_t x : {0u, 1u, 0u}) {
        ASSERT_EQ(set_u32(s.obj, VEK_PARAM_PLENA_CROSSOVER_ENABLE_I32, x), 0);
        _VEK_GRAVO_Params_t g;
        ASSERT_EQ(VEK_PLENA_GetParam(s.obj, VEK_PARAM_GRAVO_ALL, &g), 0);
        EXPECT_EQ(g.outputOption, 1u - x);
        EXPECT_EQ(BIX_GRAVO_GetOutputOption(s->bass), 1u - x);
    }
    // The high-pass switch drives both objects; the level ids drive both channels.
    ASSERT_EQ(set_u32(s.obj, VEK_PARAM_PLENA_HPF_ENABLE_I32, 0), 0);
    EXPECT_EQ(s->hpfL->enable, 0u);
    EXPECT_EQ(s->hpfR->enable, 0u);
    // 16384 and the 8192 below survive the encoding unchanged (16384.5 and 8192.25 before
    // truncation), so they can be compared as literals.
    ASSERT_EQ(set_i16(s.obj, VEK_PARAM_PLENA_NITID_LEVEL_I16, 16384), 0);
    EXPECT_EQ(BIX_Nitid_GetLevel(s->nitidL), 16384);
    EXPECT_EQ(BIX_Nitid_GetLevel(s->nitidR), 16384);
    ASSERT_EQ(set_i16(s.obj, VEK_PARAM_PLENA_ACLAR_LEVEL_I16, 8192), 0);
    EXPECT_EQ(BIX_Aclar_GetLevel(s->aclarL), 8192);
    EXPECT_EQ(BIX_Aclar_GetLevel(s->aclarR), 8192);
}

TEST(PlenaParam, NoticesForUnknownAndWriteOnlyIds) {
    Suite s;
    const std::uint32_t v = 1;
    // An unknown id answers with a notice in both directions. The untouched first byte shows that
    // the read wrote nothing, so a caller must check the return code before using its buffer.
    for (std::uint32_t id : {0x100150AEu, 0x10015097u, 0x1001506Fu, 0x1001511Fu, 0x10015130u,
                             0x1001507Au, 0x100150A0u - 1}) {
        SCOPED_TRACE(::testing::Message() << std::hex << id);
        EXPECT_EQ(VEK_PLENA_SetParam(s.obj, id, &v), VEK_WARN_UNKNOWN_PARAM);
        const Read r = get(s.obj, id);
        EXPECT_EQ(r.rc, VEK_WARN_UNKNOWN_PARAM);
        EXPECT_EQ(r.bytes[0], 0xCD);
    }
    for (std::uint32_t id : {VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, VEK_PARAM_PLENA_HPF_CUSTOM_COEFS}) {
        SCOPED_TRACE(::testing::Message() << std::hex << id);
        const Read r = get(s.obj, id);
        EXPECT_EQ(r.rc, VEK_WARN_WRITE_ONLY);
        EXPECT_EQ(r.bytes[0], 0xCD);
        // Writing reads nothing (a null value is fine) and changes nothing.
        EXPECT_EQ(VEK_PLENA_SetParam(s.obj, id, nullptr), 0);
        EXPECT_EQ(s->xoverLpfL->coefs, nullptr);
        EXPECT_EQ(s->hpfL->coefs, nullptr);
    }
    // The bass stage's own notices pass through unchanged.
    EXPECT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_GRAVO_OUTPUT_OPTION_I32, &v), VEK_WARN_READ_ONLY);
    EXPECT_EQ(get(s.obj, VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS).rc, VEK_WARN_WRITE_ONLY);
    // A missing value is refused.
    EXPECT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_PLENA_ENABLE_I32, nullptr), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(VEK_PLENA_GetParam(s.obj, VEK_PARAM_PLENA_ALL, nullptr), BIX_ERR_OUT_OF_RANGE);
}

// Stage ids reach the stage objects: a value written through the suite reads back through
// the stage's getter, and the other way round.
TEST(PlenaParam, StageIdsAreForwarded) {
    Suite s;
    std::int16_t space = 1234;
    ASSERT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_BIX3D_SPACE_LEVEL_I16, &space), 0);
    EXPECT_EQ(BIX_BIX3D_GetSpaceLevel(s->bix3d), 1234);
    std::uint32_t mode = 3;
    // The stage's own range check decides here, and its error code comes back through the suite.
    EXPECT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_BIX3D_MODE_I32, &mode), BIX_ERR_OUT_OF_RANGE);

    // This gain has a lower limit above zero: 8191 is refused here, and 9000 is accepted in the
    // record test.
    std::int16_t boost = 8191;
    EXPECT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16, &boost), BIX_ERR_OUT_OF_RANGE);
    boost = 16384;
    ASSERT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16, &boost), 0);
    EXPECT_EQ(BIX_Latora_GetCenterBoostGain(s->latora), 16384);

    std::uint32_t bassMode = 0;
    ASSERT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_GRAVO_MODE_I32, &bassMode), 0);
    EXPECT_EQ(BIX_GRAVO_GetMode(s->bass), 0u);

    // From here the direction is reversed: the suite's named setter writes and the stage id reads.
    // Where the expectation is the stage's getter, the check does not depend on how the value was
    // encoded.
    ASSERT_EQ(BIX_Plena_SetBIX3DCenterLevel(s.obj, 777), 0);
    Read r = get(s.obj, VEK_PARAM_BIX3D_CENTER_LEVEL_I16);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(as_i16(r), BIX_BIX3D_GetCenterLevel(s->bix3d));
    ASSERT_EQ(BIX_Plena_SetLatoraSpeakerSeparationLevel(s.obj, 16384), 0);
    r = get(s.obj, VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16);
    EXPECT_EQ(as_i16(r), 16384);
    ASSERT_EQ(BIX_Plena_SetGRAVOLevel(s.obj, 20000), 0);
    r = get(s.obj, VEK_PARAM_GRAVO_LEVEL_I16);
    EXPECT_EQ(as_i16(r), BIX_GRAVO_GetLevel(s->bass));
}

_VEK_PLENA_Params_t read_record(_BIX_Plena_Obj_t* o) {
    _VEK_PLENA_Params_t p;
    // The fill gives bytes that the read does not write a known value, which makes the padding
    // check and the memcmp of two records meaningful.
    std::memset(&p, 0xCD, sizeof p);
    // A non-fatal check, because gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(VEK_PLENA_GetParam(o, VEK_PARAM_PLENA_ALL, &p), 0);
    return p;
}

// A record of non-default values applied to one suite reads back from it, equals what a
// second suite shows after the same values went in id by id, and leaves the padding alone.
TEST(PlenaParam, WholeRecordRoundTrip) {
    Suite s, byId;
    _VEK_PLENA_Params_t p = read_record(s.obj);
    EXPECT_EQ(p.padding, std::int16_t(0xCDCD));
    // Pins a sample of the defaults. The output option is 0 because the crossover starts switched
    // on.
    EXPECT_EQ(p.enable, 1u);
    EXPECT_EQ(p.enhanceMode, 2u);
    EXPECT_EQ(p.inputGain, 16384);
    EXPECT_EQ(p.nitidLevel, 9830);
    EXPECT_EQ(p.gravo.outputOption, 0u);
    EXPECT_EQ(p.latora.speakerSeparationLevel, 8913);
    EXPECT_EQ(p.bix3d.spaceLevel, 26214);

    // Enable is the first field applied, so this also shows that a disabled suite still accepts
    // the remaining settings.
    p.enable = 0;
    p.enhanceMode = 1;
    // p.gravo.outputOption keeps the 0 read earlier, yet the suite reports 1 afterwards: the
    // option follows the crossover switch, and the record's copy of it does not override that.
    p.crossoverEnable = 0;
    p.hpfEnable = 0;
    p.aclarEnable = 0;
    p.nitidEnable = 0;
    p.inputGain = 30000;
    p.outputGain = 20000;
    p.bypassGain = 10000;
    p.aclarLevel = 5000;
    p.nitidLevel = 6000;
    p.bix3d.mode = 1;
    p.bix3d.spaceLevel = 12000;
    p.latora.centerBoostGain = 9000;
    p.gravo.mode = 0;
    p.gravo.level = 7000;
    ASSERT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_PLENA_ALL, &p), 0);

    for (const Single& c : kSingles) {
        // Byte offsets of the suite fields in the record, in kSingles order: six 32-bit fields
        // from 88, then five 16-bit ones from 112. Input gain is row 6 and so sits at 112. A
        // change to the record's layout must be repeated here.
        const std::size_t off[] = {88, 92, 96, 100, 104, 108, 112, 114, 116, 118, 120};
        // The index comes from pointer subtraction, so c has to be a reference into kSingles; a
        // copy would give a meaningless index.
        const std::size_t at = off[&c - kSingles];
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
        if (c.i16) {
            std::int16_t v;
            std::memcpy(&v, bytes + at, 2);
            ASSERT_EQ(set_i16(byId.obj, c.id, v), 0);
        } else {
            std::uint32_t v;
            std::memcpy(&v, bytes + at, 4);
            ASSERT_EQ(set_u32(byId.obj, c.id, v), 0);
        }
    }
    ASSERT_EQ(VEK_PLENA_SetParam(byId.obj, VEK_PARAM_BIX3D_ALL, &p.bix3d), 0);
    ASSERT_EQ(VEK_PLENA_SetParam(byId.obj, VEK_PARAM_LATORA_ALL, &p.latora), 0);
    ASSERT_EQ(VEK_PLENA_SetParam(byId.obj, VEK_PARAM_GRAVO_ALL, &p.gravo), 0);

    const _VEK_PLENA_Params_t a = read_record(s.obj), b = read_record(byId.obj);
    // Compares padding as well, which works because both records were filled with the same byte
    // before reading.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.enable, 0u);
    EXPECT_EQ(a.enhanceMode, 1u);
    EXPECT_EQ(a.gravo.outputOption, 1u);  // crossover off
    EXPECT_EQ(a.inputGain, q15_roundtrip(30000));
    EXPECT_EQ(a.nitidLevel, q15_roundtrip(6000));
    EXPECT_EQ(a.bix3d.spaceLevel, q15_roundtrip(12000));
    EXPECT_EQ(a.latora.centerBoostGain, q15_roundtrip(9000));
    EXPECT_EQ(a.gravo.mode, 0u);
    EXPECT_EQ(a.padding, std::int16_t(0xCDCD));
}

// The record applies its fields in a fixed order and stops at the first refused one: the
// fields before it stay applied, the later ones (the stage records too) are untouched.
TEST(PlenaParam, WholeRecordStopsAtTheFirstRefusedField) {
    // A case spoils one field of an otherwise valid record. For a suite field, applied equals its
    // index in order: enhance mode is at index 4, so four fields went in before it. A refused
    // stage record comes after all 11.
    struct Case {
        const char* what;
        void (*spoil)(_VEK_PLENA_Params_t&);
        int applied;  // suite fields applied, in record order, before the refused one
        bool bix3d, latora;  // stage records applied
    };
    const Case cases[] = {
        {"input gain", [](_VEK_PLENA_Params_t& p) { p.inputGain = -1; }, 1, false, false},
        {"enhance mode", [](_VEK_PLENA_Params_t& p) { p.enhanceMode = 3; }, 4, false, false},
        {"hpf enable", [](_VEK_PLENA_Params_t& p) { p.hpfEnable = 2; }, 6, false, false},
        {"nitid level", [](_VEK_PLENA_Params_t& p) { p.nitidLevel = -7; }, 10, false, false},
        {"bix3d record", [](_VEK_PLENA_Params_t& p) { p.bix3d.enable = 9; }, 11, false, false},
        {"latora record", [](_VEK_PLENA_Params_t& p) { p.latora.centerBoostGain = 100; }, 11, true, false},
        {"bass record", [](_VEK_PLENA_Params_t& p) { p.gravo.enable = 4; }, 11, true, true},
    };
    // Application order and the id of each suite field.
    const std::uint32_t order[] = {
        VEK_PARAM_PLENA_ENABLE_I32, VEK_PARAM_PLENA_INPUT_GAIN_I16, VEK_PARAM_PLENA_OUTPUT_GAIN_I16,
        VEK_PARAM_PLENA_BYPASS_GAIN_I16, VEK_PARAM_PLENA_ENHANCE_MODE_I32,
        VEK_PARAM_PLENA_CROSSOVER_ENABLE_I32, VEK_PARAM_PLENA_HPF_ENABLE_I32,
        VEK_PARAM_PLENA_ACLAR_ENABLE_I32, VEK_PARAM_PLENA_ACLAR_LEVEL_I16,
        VEK_PARAM_PLENA_NITID_ENABLE_I32, VEK_PARAM_PLENA_NITID_LEVEL_I16,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Suite s;
        const _VEK_PLENA_Params_t before = read_record(s.obj);
        // Every field changed from its default, then one spoiled.
        _VEK_PLENA_Params_t p = before;
        // These values must differ from the defaults, because the loop below recognises an applied
        // field by its changed read-back.
        p.enable = 0;
        p.inputGain = 1000;
        p.outputGain = 2000;
        p.bypassGain = 3000;
        p.enhanceMode = 0;
        p.crossoverEnable = 0;
        p.hpfEnable = 0;
        p.aclarEnable = 0;
        p.aclarLevel = 4000;
        p.nitidEnable = 0;
        p.nitidLevel = 5000;
        p.bix3d.spaceLevel = 6000;
        p.latora.speakerSeparationLevel = 7000;
        p.gravo.level = 8000;
        // Has to run after the assignments above, or they would overwrite the spoiled field.
        c.spoil(p);
        EXPECT_EQ(VEK_PLENA_SetParam(s.obj, VEK_PARAM_PLENA_ALL, &p), BIX_ERR_OUT_OF_RANGE);
        const _VEK_PLENA_Params_t after = read_record(s.obj);
        for (int i = 0; i < 11; ++i) {
            SCOPED_TRACE(i);
            const Read now = get(s.obj, order[i]);
            // An untouched suite supplies the default for comparison, read through the same id and
            // thus in the same encoding.
            Suite fresh;
            const Read was = get(fresh.obj, order[i]);
            // Positions of the 16-bit ids in order; keep the two in step.
            const bool i16 = i == 1 || i == 2 || i == 3 || i == 8 || i == 10;
            const int width = i16 ? 2 : 4;
            const bool changed = std::memcmp(now.bytes, was.bytes, width) != 0;
            // With the high-pass switch refused, applied is 6: fields 0 to 5 show new values,
            // while 6 to 10, the refused one included, still show defaults.
            EXPECT_EQ(changed, i < c.applied);
        }
        EXPECT_EQ(after.bix3d.spaceLevel != before.bix3d.spaceLevel, c.bix3d);
        EXPECT_EQ(after.latora.speakerSeparationLevel != before.latora.speakerSeparationLevel, c.latora);
        // Holds even when the bass record is the one refused, since its enable is checked before
        // its level is applied.
        EXPECT_EQ(after.gravo.level, before.gravo.level);
    }
}

TEST(PlenaParam, GravoAndBix3dControlRecords) {
    Suite s;
    _BIX_Plena_GRAVOControls_t c;
    BIX_Plena_GetGRAVOControls(s.obj, &c);
    EXPECT_EQ(c.enable, 1u);
    EXPECT_EQ(c.audioSpeakerSize, 4u);
    EXPECT_EQ(c.analysisSpeakerSize, 3u);
    // The bass controls are floats in natural units: the level is a fraction of full scale, and a
    // reference level of 1.0 corresponds to 4096 in the 16-bit form.
    EXPECT_EQ(c.level, 13106.0f * (1.0f / 32767.0f));
    EXPECT_EQ(c.referenceLevel, 2.0f);
    c.level = 0.25f;
    c.referenceLevel = 1.5f;
    c.mode = 0;
    c.compressorLevel = -0.5f;  // refused: level and mode stay applied, sizes too
    c.audioSpeakerSize = 2;
    EXPECT_EQ(BIX_Plena_SetGRAVOControls(s.obj, &c), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(BIX_Plena_GetGRAVOLevel(s.obj), 8192);
    EXPECT_EQ(BIX_Plena_GetGRAVOMode(s.obj), 0u);
    std::uint32_t sizes[2];
    // The output array comes first and the object second, the reverse of the other getters here.
    BIX_Plena_GetGRAVOSpeakerSize(sizes, s.obj);
    EXPECT_EQ(sizes[0], 2u);
    EXPECT_EQ(BIX_Plena_GetGRAVOCompressorLevel(s.obj), 8191);
    // Still the default 2.0 x 4096 = 8192: the reference level is applied after the compressor
    // level, so the refusal kept 1.5 from going in.
    EXPECT_EQ(BIX_Plena_GetGRAVOReferenceLevel(s.obj), 8192);
    // With the bad field corrected, the same record passes as a whole and the reference level
    // becomes 1.5 x 4096 = 6144.
    c.compressorLevel = 0.5f;
    EXPECT_EQ(BIX_Plena_SetGRAVOControls(s.obj, &c), 0);
    EXPECT_EQ(BIX_Plena_GetGRAVOReferenceLevel(s.obj), 6144);

    _BIX_Plena_BIX3DControls_t d;
    BIX_Plena_GetBIX3DControls(s.obj, &d);
    // Here the levels are the 16-bit numbers written as floats, not fractions as in the bass
    // controls.
    EXPECT_EQ(d.spaceLevel, 26214.0f);
    EXPECT_EQ(d.centerLevel, 16384.0f);
    EXPECT_EQ(d.headphoneEnable, 0u);
    EXPECT_EQ(d.highBitRateEnable, 1u);
    EXPECT_EQ(d.mode, 2u);
}

}  // namespace

namespace {

// Each forwarding row reaches its stage: the value set through the suite reads back
// through the suite's getter row and the stage's own getter, and a refused value returns
// the stage's -1000.
TEST(PlenaForwarding, RowsReachTheirStages) {
    // The casts inside the lambdas bring 16-bit and unsigned functions to one signature, so a
    // single loop can run all the rows.
    struct Row {
        const char* what;
        std::int32_t (*set)(_BIX_Plena_Obj_t*, std::int32_t);
        std::int32_t (*get)(const _BIX_Plena_Obj_t*);
        std::int32_t (*stageGet)(const _BIX_Plena_Obj_t*);
        std::int32_t value, refused;
    };
// The name is pasted into both the setter and the getter, and obj is the suite member that holds
// the stage object.
#define U32_ROW(name, stageGetter, obj, v, bad)                                                   \
    Row {                                                                                          \
        #name, [](_BIX_Plena_Obj_t* o, std::int32_t x) { return BIX_Plena_Set##name(o, std::uint32_t(x)); }, \
            [](const _BIX_Plena_Obj_t* o) { return std::int32_t(BIX_Plena_Get##name(o)); },      \
            [](const _BIX_Plena_Obj_t* o) { return std::int32_t(stageGetter(o->obj)); }, v, bad  \
    }
// Takes the getter's name separately because the speaker separation setter ends in Level and its
// getter does not.
#define I16_ROW(name, getName, stageGetter, obj, v, bad)                                          \
    Row {                                                                                          \
        #name, [](_BIX_Plena_Obj_t* o, std::int32_t x) { return BIX_Plena_Set##name(o, std::int16_t(x)); }, \
            [](const _BIX_Plena_Obj_t* o) { return std::int32_t(BIX_Plena_Get##getName(o)); },   \
            [](const _BIX_Plena_Obj_t* o) { return std::int32_t(stageGetter(o->obj)); }, v, bad  \
    }
    const Row rows[] = {
        U32_ROW(GRAVOEnable, BIX_GRAVO_GetEnable, bass, 0, 2),
        U32_ROW(GRAVOSplitAnalysisEnable, BIX_GRAVO_GetSplitAnalysisEnable, bass, 0, 2),
        U32_ROW(GRAVOLevelIndependentEnable, BIX_GRAVO_GetLevelIndependentEnable, bass, 0, 2),
        I16_ROW(GRAVOLevel, GRAVOLevel, BIX_GRAVO_GetLevel, bass, 16384, -1),
        U32_ROW(GRAVOMode, BIX_GRAVO_GetMode, bass, 0, 2),
        I16_ROW(GRAVOCompressorLevel, GRAVOCompressorLevel, BIX_GRAVO_GetCompressorLevel, bass, 4096, -1),
        I16_ROW(GRAVOReferenceLevel, GRAVOReferenceLevel, BIX_GRAVO_GetReferenceLevel, bass, 4096, -1),
        I16_ROW(GRAVOBassClarityLevel, GRAVOBassClarityLevel, BIX_GRAVO_GetBassClarityLevel, bass, 0, -1),
        U32_ROW(BIX3DMode, BIX_BIX3D_GetMode, bix3d, 1, 3),
        I16_ROW(BIX3DSpaceLevel, BIX3DSpaceLevel, BIX_BIX3D_GetSpaceLevel, bix3d, 16384, -1),
        I16_ROW(BIX3DCenterLevel, BIX3DCenterLevel, BIX_BIX3D_GetCenterLevel, bix3d, 8192, -1),
        U32_ROW(BIX3DHeadphoneEnable, BIX_BIX3D_GetHeadphoneEnable, bix3d, 1, 2),
        U32_ROW(BIX3DHighBitRateEnable, BIX_BIX3D_GetHighBitRateEnable, bix3d, 0, 2),
        I16_ROW(LatoraCenterBoostGain, LatoraCenterBoostGain, BIX_Latora_GetCenterBoostGain, latora, 16384, 8191),
        I16_ROW(LatoraSpeakerSeparationLevel, LatoraSpeakerSeparation, BIX_Latora_GetSpeakerSeparationLevel,
                latora, 32767, -1),
        U32_ROW(LatoraHandsetHPFEnable, BIX_Latora_GetHsHPFEnable, latora, 1, 2),
    };
#undef U32_ROW
#undef I16_ROW
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Suite s;
        const std::int32_t before = r.get(s.obj);
        EXPECT_EQ(r.set(s.obj, r.refused), BIX_ERR_OUT_OF_RANGE);
        EXPECT_EQ(r.get(s.obj), before);
        ASSERT_EQ(r.set(s.obj, r.value), 0);
        // Two separate checks: the suite and the stage agree, and what they agree on is the value
        // written. The 16-bit values in the table are ones that the encoding returns unchanged.
        EXPECT_EQ(r.get(s.obj), r.stageGet(s.obj));
        EXPECT_EQ(r.get(s.obj), r.value);
    }
    Suite s;
    // The second size alone can cause the refusal: 3 is paired with 10 here, and the accepted pair
    // below reads back in argument order.
    EXPECT_EQ(BIX_Plena_SetGRAVOSpeakerSize(s.obj, 3, 10), BIX_ERR_OUT_OF_RANGE);
    ASSERT_EQ(BIX_Plena_SetGRAVOSpeakerSize(s.obj, 7, 2), 0);
    std::uint32_t sizes[2];
    BIX_Plena_GetGRAVOSpeakerSize(sizes, s.obj);
    EXPECT_EQ(sizes[0], 7u);
    EXPECT_EQ(sizes[1], 2u);
    // A custom speaker record the bass stage refuses still answers 0 through the suite.
    std::int32_t words[24] = {};
    EXPECT_EQ(BIX_Plena_SetGRAVOCustomSpeakerCoefs(s.obj, words), 0);
    // The accessors hand out the suite's own sub-objects, so a change made through one of these
    // pointers affects the suite.
    EXPECT_EQ(BIX_Plena_GetGRAVOObj(s.obj), s->bass);
    EXPECT_EQ(BIX_Plena_GetBix3DObj(s.obj), s->bix3d);
    EXPECT_EQ(BIX_Plena_GetLatoraObj(s.obj), s->latora);
    EXPECT_EQ(BIX_Plena_GetCrossoverLpfLeftObj(s.obj), s->xoverLpfL);
    EXPECT_EQ(BIX_Plena_GetCrossoverLpfRightObj(s.obj), s->xoverLpfR);
    EXPECT_EQ(BIX_Plena_GetCrossoverHpfLeftObj(s.obj), s->xoverHpfL);
    EXPECT_EQ(BIX_Plena_GetCrossoverHpfRightObj(s.obj), s->xoverHpfR);
    EXPECT_EQ(BIX_Plena_GetHpfLeftObj(s.obj), s->hpfL);
    EXPECT_EQ(BIX_Plena_GetHpfRightObj(s.obj), s->hpfR);
}

// The block routines over 64 samples, against their closed forms.
TEST(PlenaForwarding, BlockRoutines) {
    std::vector<float> a(kN), b(kN), c(kN);
    for (int i = 0; i < kN; ++i) {
        a[i] = 0.5f * i - 3.0f;
        b[i] = 1.0f / (i + 1);
        c[i] = -0.25f * i;
    }
    std::vector<float> x = a;
    BIX_PlenaTriMix(x.data(), b.data(), c.data());
    // The grouping is part of the expectation: float addition is not associative, and (a + b) + c
    // could differ in the last bit.
    for (int i = 0; i < kN; ++i) EXPECT_EQ(x[i], a[i] + (b[i] + c[i]));
    x = a;
    BIX_PlenaMix(x.data(), b.data());
    for (int i = 0; i < kN; ++i) EXPECT_EQ(x[i], a[i] + b[i]);
    x = a;
    BIX_Plena_12dBDown(x.data());
    // Scaling by a quarter and then by four changes just the exponent for these values, so the way
    // back up restores the input exactly.
    for (int i = 0; i < kN; ++i) EXPECT_EQ(x[i], a[i] * 0.25f);
    BIX_Plena_12dBUp(x.data());
    for (int i = 0; i < kN; ++i) EXPECT_EQ(x[i], a[i]);
    // Swap 5 samples from offset 2 of one pair with offset 10 of the other; n < 1 nothing.
    std::vector<float> l1 = a, r1 = b, l2 = c, r2 = a;
    // The pairs hold pointers into the four vectors, so the swap is visible in them directly; the
    // vectors must not be resized while the pairs are in use.
    BIXStereoCh p{l1.data(), r1.data()}, q{l2.data(), r2.data()};
    BIX_SwapStereoVector(&p, 2, &q, 10, 0);
    BIX_SwapStereoVector(&p, 2, &q, 10, -3);
    EXPECT_EQ(l1, a);
    BIX_SwapStereoVector(&p, 2, &q, 10, 5);
    for (int i = 0; i < kN; ++i) {
        // The windows are 2 to 6 in the first pair and 10 to 14 in the second, 8 apart. Sample 2
        // of l1 therefore receives c[10], and sample 10 of l2 receives a[2]; samples outside the
        // windows keep their values.
        const bool inP = i >= 2 && i < 7, inQ = i >= 10 && i < 15;
        EXPECT_EQ(l1[i], inP ? c[i + 8] : a[i]);
        EXPECT_EQ(r1[i], inP ? a[i + 8] : b[i]);
        EXPECT_EQ(l2[i], inQ ? a[i - 8] : c[i]);
        EXPECT_EQ(r2[i], inQ ? b[i - 8] : a[i]);
    }
}

}  // namespace
