// BIX3D parameter adapter: single ids, the whole record with its order and its stop at
// the first bad field, ids outside the block, and Q15 round trips through the record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bix3d_reference.h"
#include "effects/surround/vek-ppp-bix3d-param.h"
#include "support/guarded_buffer.h"
#include "vek-tovra.h"

namespace {

using namespace bix3d_test;
using vek_test::GuardedBlock;

// The record as the caller lays it out: little-endian at fixed offsets.
struct Record {
    std::uint8_t b[28];
    void word(int off, std::int32_t v) { std::memcpy(b + off, &v, 4); }
    void half(int off, std::int16_t v) { std::memcpy(b + off, &v, 2); }
    std::int32_t word(int off) const {
        std::int32_t v;
        std::memcpy(&v, b + off, 4);
        return v;
    }
    std::int16_t half(int off) const {
        std::int16_t v;
        std::memcpy(&v, b + off, 2);
        return v;
    }
};

// Fields of the record in the order a set applies them: offset, width, a valid value
// other than the default, and a value the setter refuses.
struct Field {
    const char* name;
    std::uint32_t id;
    int offset;
    int width;
    std::int32_t good;
    std::int32_t bad;
};
const Field kOrder[] = {
    {"enable", VEK_PARAM_BIX3D_ENABLE_I32, 0, 4, 0, 2},
    {"inputGain", VEK_PARAM_BIX3D_INPUT_GAIN_I16, 16, 2, 20000, -1},
    {"outputGain", VEK_PARAM_BIX3D_OUTPUT_GAIN_I16, 18, 2, 21000, -2},
    {"bypassGain", VEK_PARAM_BIX3D_BYPASS_GAIN_I16, 20, 2, 22000, -3},
    {"spaceLevel", VEK_PARAM_BIX3D_SPACE_LEVEL_I16, 22, 2, 23000, -32768},
    {"centerLevel", VEK_PARAM_BIX3D_CENTER_LEVEL_I16, 24, 2, 24000, -4},
    {"headphoneEnable", VEK_PARAM_BIX3D_HEADPHONE_ENABLE_I32, 8, 4, 1, 2},
    {"highBitRateEnable", VEK_PARAM_BIX3D_HIGH_BITRATE_ENABLE_I32, 12, 4, 0, -1},
    {"mode", VEK_PARAM_BIX3D_MODE_I32, 4, 4, 1, 3},
};

Record read_back(_BIX_BIX3D_Obj_t* o) {
    Record r;
    std::memset(r.b, 0xEE, sizeof r.b);
    EXPECT_EQ(VEK_BIX3D_GetParam(o, VEK_PARAM_BIX3D_ALL, r.b), 0);
    return r;
}

std::int32_t field_value(const Record& r, const Field& f) {
    return f.width == 4 ? r.word(f.offset) : r.half(f.offset);
}

// Q15 values read back by the getter's formula, words as they are.
std::int32_t expected_read(const Field& f, std::int32_t v) {
    if (f.width == 4) return v;
    const float stored = static_cast<float>(v) * 3.051851e-5f;
    const double scaled = static_cast<double>(stored) * 32768.0;
    return scaled >= 32767.0 ? 32767 : static_cast<std::int32_t>(scaled);
}

TEST(Bix3dParam, RecordLayoutIsPinned) {
    EXPECT_EQ(sizeof(_VEK_BIX3D_Params_t), 28u);
    for (const Field& f : kOrder) {
        SCOPED_TRACE(f.name);
        _VEK_BIX3D_Params_t p;
        std::memset(&p, 0, sizeof p);
        Record r;
        std::memset(r.b, 0, sizeof r.b);
        if (f.width == 4) r.word(f.offset, 0x01020304);
        else r.half(f.offset, 0x0506);
        std::memcpy(&p, r.b, sizeof p);
        const std::int32_t seen[9] = {static_cast<std::int32_t>(p.enable), p.inputGain, p.outputGain,
                                      p.bypassGain, p.spaceLevel, p.centerLevel,
                                      static_cast<std::int32_t>(p.headphoneEnable),
                                      static_cast<std::int32_t>(p.highBitRateEnable),
                                      static_cast<std::int32_t>(p.mode)};
        const std::int32_t want = f.width == 4 ? 0x01020304 : 0x0506;
        EXPECT_EQ(seen[&f - kOrder], want);
    }
}

// Each single id reaches its control; a refused value returns -1000 and changes nothing.
TEST(Bix3dParam, SingleIdsSetAndGet) {
    for (const Field& f : kOrder) {
        SCOPED_TRACE(f.name);
        Stage st;
        const Record before = read_back(st.obj);
        std::uint8_t v[4];
        if (f.width == 4) std::memcpy(v, &f.good, 4);
        else {
            const std::int16_t h = static_cast<std::int16_t>(f.good);
            std::memcpy(v, &h, 2);
        }
        ASSERT_EQ(VEK_BIX3D_SetParam(st.obj, f.id, v), 0);
        std::uint8_t got[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        ASSERT_EQ(VEK_BIX3D_GetParam(st.obj, f.id, got), 0);
        std::int32_t value;
        if (f.width == 4) std::memcpy(&value, got, 4);
        else {
            std::int16_t h;
            std::memcpy(&h, got, 2);
            value = h;
            EXPECT_EQ(got[2], 0xEE);  // a Q15 read writes two bytes
            EXPECT_EQ(got[3], 0xEE);
        }
        EXPECT_EQ(value, expected_read(f, f.good));
        // The rest of the record did not change.
        const Record after = read_back(st.obj);
        for (const Field& g : kOrder)
            if (&g != &f) {
                EXPECT_EQ(field_value(after, g), field_value(before, g)) << g.name;
            }
        // A refused value; 16-bit values are read as signed.
        if (f.width == 4) std::memcpy(v, &f.bad, 4);
        else {
            const std::int16_t h = static_cast<std::int16_t>(f.bad);
            std::memcpy(v, &h, 2);
        }
        EXPECT_EQ(VEK_BIX3D_SetParam(st.obj, f.id, v), -1000);
        EXPECT_EQ(field_value(read_back(st.obj), f), expected_read(f, f.good));
    }
}

Record good_record() {
    Record r;
    std::memset(r.b, 0, sizeof r.b);
    for (const Field& f : kOrder) {
        if (f.width == 4) r.word(f.offset, f.good);
        else r.half(f.offset, static_cast<std::int16_t>(f.good));
    }
    return r;
}

// With field k bad, the fields before it in the apply order are taken, k and the ones
// after it are not, and the setter's -1000 comes back.
TEST(Bix3dParam, RecordAppliesInOrderAndStopsAtTheFirstBadField) {
    for (std::size_t k = 0; k < std::size(kOrder); ++k) {
        SCOPED_TRACE(kOrder[k].name);
        Stage st;
        const Record before = read_back(st.obj);
        Record r = good_record();
        const Field& bad = kOrder[k];
        if (bad.width == 4) r.word(bad.offset, bad.bad);
        else r.half(bad.offset, static_cast<std::int16_t>(bad.bad));
        EXPECT_EQ(VEK_BIX3D_SetParam(st.obj, VEK_PARAM_BIX3D_ALL, r.b), -1000);
        const Record after = read_back(st.obj);
        for (std::size_t j = 0; j < std::size(kOrder); ++j) {
            const Field& f = kOrder[j];
            const std::int32_t want = j < k ? expected_read(f, f.good) : field_value(before, f);
            EXPECT_EQ(field_value(after, f), want) << f.name;
        }
    }
}

// A record with mode 3 applies every other field and returns -1000.
TEST(Bix3dParam, RecordWithModeThreeAppliesTheOtherFields) {
    Stage st;
    Record r = good_record();
    r.word(4, 3);
    EXPECT_EQ(VEK_BIX3D_SetParam(st.obj, VEK_PARAM_BIX3D_ALL, r.b), -1000);
    EXPECT_EQ(BIX_BIX3D_GetMode(st.obj), 2u);
    EXPECT_EQ(BIX_BIX3D_GetEnable(st.obj), 0u);
    EXPECT_EQ(BIX_BIX3D_GetHeadphoneEnable(st.obj), 1u);
    EXPECT_EQ(BIX_BIX3D_GetHighBitRateEnable(st.obj), 0u);
    EXPECT_EQ(BIX_BIX3D_GetCenterLevel(st.obj), expected_read(kOrder[5], 24000));
    // The headphone and bit-rate fields re-selected the init filter.
    EXPECT_EQ(st.obj->initFilter, tables_for(48000).hl);
}

// Q15 values survive a record round trip by the getter's formula (identity for 0, 16384
// and 32767; v + 1 for some values just below 32767); the padding is neither read nor
// written.
TEST(Bix3dParam, RecordRoundTripAndPadding) {
    for (std::int16_t q : {std::int16_t{0}, std::int16_t{1}, std::int16_t{16384}, std::int16_t{26214},
                           std::int16_t{32740}, std::int16_t{32767}}) {
        Stage st;
        Record r = good_record();
        for (int off = 16; off <= 24; off += 2) r.half(off, q);
        r.half(26, 0x7F7F);
        ASSERT_EQ(VEK_BIX3D_SetParam(st.obj, VEK_PARAM_BIX3D_ALL, r.b), 0);
        const Record back = read_back(st.obj);
        for (const Field& f : kOrder)
            EXPECT_EQ(field_value(back, f), f.width == 4 ? f.good : expected_read(f, q)) << f.name;
        EXPECT_EQ(back.b[26], 0xEE);
        EXPECT_EQ(back.b[27], 0xEE);
        if (q == 0 || q == 16384 || q == 32767) {
            EXPECT_EQ(back.half(22), q);
        }
        // The record read back sets the same state again.
        Stage twin;
        ASSERT_EQ(VEK_BIX3D_SetParam(twin.obj, VEK_PARAM_BIX3D_ALL, back.b), 0);
        EXPECT_EQ(twin.obj->mode, st.obj->mode);
        if (q <= 16384) {
            EXPECT_EQ(twin.obj->spaceLevel, st.obj->spaceLevel);
        }
    }
}

// Ids outside 0x10015070..0x10015079 return 0 and neither read nor write the value; a
// null value inside the block is refused on a set and ignored on a get.
TEST(Bix3dParam, IdsOutsideTheBlockAndNullValues) {
    Stage st;
    const Record before = read_back(st.obj);
    for (std::uint32_t id : {0x1001506Fu, 0x1001507Au, 0x10015090u, 0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(VEK_BIX3D_SetParam(st.obj, id, nullptr), 0);
        GuardedBlock v(28, 0, 64, 0x11);
        EXPECT_EQ(VEK_BIX3D_GetParam(st.obj, id, v.data()), 0);
        for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], 0x11) << std::hex << id;
        EXPECT_TRUE(v.GuardsIntact());
    }
    EXPECT_EQ(VEK_BIX3D_SetParam(st.obj, VEK_PARAM_BIX3D_MODE_I32, nullptr), -1000);
    EXPECT_EQ(VEK_BIX3D_SetParam(st.obj, VEK_PARAM_BIX3D_ALL, nullptr), -1000);
    EXPECT_EQ(VEK_BIX3D_GetParam(st.obj, VEK_PARAM_BIX3D_ALL, nullptr), 0);
    const Record after = read_back(st.obj);
    EXPECT_EQ(std::memcmp(before.b, after.b, 26), 0);
    // A whole-record read writes 26 bytes and no more.
    GuardedBlock v(26, 0, 64, 0x11);
    EXPECT_EQ(VEK_BIX3D_GetParam(st.obj, VEK_PARAM_BIX3D_ALL, v.data()), 0);
    EXPECT_TRUE(v.GuardsIntact());
}

}  // namespace
