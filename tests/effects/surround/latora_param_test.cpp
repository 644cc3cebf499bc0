// The wide-surround stage's parameter adapter: single ids, the whole record with its
// order and its stop at the first refused field, ids outside the block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "effects/surround/vek-ppp-latora-param.h"
#include "latora_fixture.h"
#include "vek-tovra.h"

namespace {

using latora_test::Stage;

// The 16-byte record as caller bytes, little-endian at the record's offsets.
struct Record {
    std::uint8_t bytes[16] = {};
    Record(std::uint32_t enable, std::uint32_t handset, std::int16_t input, std::int16_t bypass,
           std::int16_t centre, std::int16_t sep) {
        std::memcpy(bytes + 0, &enable, 4);
        std::memcpy(bytes + 4, &handset, 4);
        std::memcpy(bytes + 8, &input, 2);
        std::memcpy(bytes + 10, &bypass, 2);
        std::memcpy(bytes + 12, &centre, 2);
        std::memcpy(bytes + 14, &sep, 2);
    }
};

struct Readback {
    std::uint32_t enable, handset;
    std::int16_t input, bypass, centre, sep;
};

Readback read_all(_BIX_Latora_Obj_t* o) {
    return {BIX_Latora_GetEnable(o), BIX_Latora_GetHsHPFEnable(o), BIX_Latora_GetInputGain(o),
            BIX_Latora_GetBypassGain(o), BIX_Latora_GetCenterBoostGain(o),
            BIX_Latora_GetSpeakerSeparationLevel(o)};
}

void expect_readback(const Readback& a, const Readback& b) {
    EXPECT_EQ(a.enable, b.enable);
    EXPECT_EQ(a.handset, b.handset);
    EXPECT_EQ(a.input, b.input);
    EXPECT_EQ(a.bypass, b.bypass);
    EXPECT_EQ(a.centre, b.centre);
    EXPECT_EQ(a.sep, b.sep);
}

// Single ids: i16 values are the first two bytes of the value, u32 values the first four.
TEST(LatoraParam, SingleIdsReachTheirControls) {
    struct Case {
        std::uint32_t id;
        std::uint32_t value;  // low bytes used; the high half of i16 values holds junk
        std::int32_t result;
        std::uint32_t readBack;  // as read through GetParam (i16 ids: two bytes)
    };
    const Case cases[] = {
        {VEK_PARAM_LATORA_ENABLE_I32, 0, 0, 0},
        {VEK_PARAM_LATORA_ENABLE_I32, 0x10001, BIX_ERR_OUT_OF_RANGE, 1},
        {VEK_PARAM_LATORA_HANDSET_HPF_ENABLE_I32, 1, 0, 1},
        {VEK_PARAM_LATORA_INPUT_GAIN_I16, 0xABCD4000, 0, 0x4000},
        {VEK_PARAM_LATORA_INPUT_GAIN_I16, 0x0000FFFF, BIX_ERR_OUT_OF_RANGE, 29491},
        {VEK_PARAM_LATORA_BYPASS_GAIN_I16, 0x77770000, 0, 0},
        {VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16, 8191, BIX_ERR_OUT_OF_RANGE, 20480},
        {VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16, 0xFFFF2000, 0, 8192},
        {VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16, 32767, 0, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.value);
        Stage st(48000);
        std::uint8_t v[4];
        std::memcpy(v, &c.value, 4);
        EXPECT_EQ(VEK_LATORA_SetParam(st.obj, c.id, v), c.result);
        const bool wide = c.id <= VEK_PARAM_LATORA_HANDSET_HPF_ENABLE_I32;
        std::uint8_t out[4];
        std::memset(out, 0x5A, 4);
        EXPECT_EQ(VEK_LATORA_GetParam(st.obj, c.id, out), 0);
        std::uint32_t got = 0;
        std::memcpy(&got, out, wide ? 4 : 2);
        if (!wide) {
            EXPECT_EQ(out[2], 0x5A);  // an i16 read writes two bytes
            EXPECT_EQ(out[3], 0x5A);
            got = static_cast<std::uint16_t>(got);
        }
        EXPECT_EQ(got, c.readBack);
    }
    // The separation id also moves the delay.
    Stage st(48000);
    const std::int16_t zero = 0;
    ASSERT_EQ(VEK_LATORA_SetParam(st.obj, VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16, &zero), 0);
    EXPECT_EQ(st.obj->delayLen, 1);
}

// The record applies enable, input, bypass, centre boost, separation and handset in that
// order and stops at the first refused field; the fields before it stay applied.
TEST(LatoraParam, RecordAppliesInOrderAndStopsAtTheFirstRefusal) {
    const Readback created{1, 0, 29491, 32767, 20480, 8912};
    struct Case {
        const char* name;
        Record rec;
        std::int32_t result;
        Readback after;
    };
    const Case cases[] = {
        {"all valid", Record(0, 1, 16384, 8192, 32767, 0), 0, {0, 1, 16384, 8192, 32767, 0}},
        {"bad enable", Record(2, 1, 16384, 8192, 32767, 0), BIX_ERR_OUT_OF_RANGE, created},
        {"bad input", Record(0, 1, -1, 8192, 32767, 0), BIX_ERR_OUT_OF_RANGE,
         {0, 0, 29491, 32767, 20480, 8912}},
        {"bad bypass", Record(0, 1, 16384, -2, 32767, 0), BIX_ERR_OUT_OF_RANGE,
         {0, 0, 16384, 32767, 20480, 8912}},
        {"centre 100", Record(0, 1, 16384, 8192, 100, 0), BIX_ERR_OUT_OF_RANGE,
         {0, 0, 16384, 8192, 20480, 8912}},
        {"bad separation", Record(0, 1, 16384, 8192, 32767, -7), BIX_ERR_OUT_OF_RANGE,
         {0, 0, 16384, 8192, 32767, 8912}},
        {"bad handset", Record(0, 3, 16384, 8192, 32767, 0), BIX_ERR_OUT_OF_RANGE,
         {0, 0, 16384, 8192, 32767, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage st(32000);
        EXPECT_EQ(VEK_LATORA_SetParam(st.obj, VEK_PARAM_LATORA_ALL, c.rec.bytes), c.result);
        expect_readback(read_all(st.obj), c.after);
    }
}

TEST(LatoraParam, RecordReadsBackAtItsOffsets) {
    Stage st(44100);
    const Record rec(0, 1, 12345, 32767, 8192, 20000);
    ASSERT_EQ(VEK_LATORA_SetParam(st.obj, VEK_PARAM_LATORA_ALL, rec.bytes), 0);
    std::uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(VEK_LATORA_GetParam(st.obj, VEK_PARAM_LATORA_ALL, out), 0);
    EXPECT_EQ(std::memcmp(out, rec.bytes, sizeof out), 0);
    // The record through the public type has the same bytes.
    _VEK_LATORA_Params_t p;
    std::memcpy(&p, out, sizeof p);
    EXPECT_EQ(p.enable, 0u);
    EXPECT_EQ(p.handsetHpfEnable, 1u);
    EXPECT_EQ(p.inputGain, 12345);
    EXPECT_EQ(p.speakerSeparationLevel, 20000);
}

// Ids outside the block change nothing and return 0; reads leave the value untouched. A
// missing value in the block is refused when set and ignored when read.
TEST(LatoraParam, IdsOutsideTheBlockAndMissingValues) {
    Stage st(48000);
    const Readback before = read_all(st.obj);
    const Record rec(0, 1, 0, 0, 8192, 0);
    for (std::uint32_t id : {0x1001508Fu, 0x10015097u, VEK_PARAM_PLENA_ALL, 0u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(VEK_LATORA_SetParam(st.obj, id, rec.bytes), 0);
        std::uint8_t out[16];
        std::memset(out, 0x3C, sizeof out);
        EXPECT_EQ(VEK_LATORA_GetParam(st.obj, id, out), 0);
        for (std::uint8_t b : out) ASSERT_EQ(b, 0x3C);
    }
    expect_readback(read_all(st.obj), before);
    EXPECT_EQ(VEK_LATORA_SetParam(st.obj, VEK_PARAM_LATORA_ENABLE_I32, nullptr), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(VEK_LATORA_GetParam(st.obj, VEK_PARAM_LATORA_ALL, nullptr), 0);
    expect_readback(read_all(st.obj), before);
}

}  // namespace
