// Parameter adapters of the active EQ and the graphic EQs: ids, record order and the stop
// at the first bad field, write-only ids, ids outside the blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/common/bix_aeq.h"
#include "effects/common/bix_geq10b.h"
#include "support/guarded_buffer.h"
#include "support/param_value.h"

namespace {

using vek_test::GuardedBlock;
using vek_test::Value;

// The tests write raw bytes through the SetParam adapters and check the outcome both through
// GetParam and through the effects' own getters, so a fault shared by the two adapters still
// shows. Each test builds a fresh object in a guarded block, and its later steps rely on the
// values that earlier steps left behind. A rejected value gives -1000, while an id outside the
// block gives 0 and changes nothing.
struct Aeq {
    // Declared before mem because members are initialised in declaration order and the size of mem
    // is computed from these values.
    std::int32_t orders[2] = {24, 128};
    GuardedBlock mem{BIX_AEQ_GetObjSize(orders), 4};
    _BIXAEQObj* obj = nullptr;
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. A failed creation is therefore reported, but the test body still runs.
    Aeq() { EXPECT_EQ(BIX_AEQ_CreateObj(&obj, mem.data(), nullptr, nullptr, orders), 0); }
};

TEST(AeqAdapter, SingleIdsRoundTrip) {
    Aeq eq;
    struct Case {
        std::uint32_t id;
        int value;
        std::int32_t result;
        bool wide;  // i32 value, else i16
    };
    // The order matters, since one object serves all cases: enable is set to 0 first, so the
    // rejected 2 and -1 must leave 0, and the rejected input gain of -1 must leave 16384.
    const Case cases[] = {
        {VEK_PARAM_AEQ_ENABLE_I32, 0, 0, true},          {VEK_PARAM_AEQ_ENABLE_I32, 2, -1000, true},
        {VEK_PARAM_AEQ_ENABLE_I32, -1, -1000, true},     {VEK_PARAM_AEQ_INPUT_GAIN_I16, 16384, 0, false},
        {VEK_PARAM_AEQ_INPUT_GAIN_I16, -1, -1000, false}, {VEK_PARAM_AEQ_OUTPUT_GAIN_I16, 32767, 0, false},
        {VEK_PARAM_AEQ_BYPASS_GAIN_I16, 123, 0, false},  {VEK_PARAM_AEQ_BYPASS_GAIN_I16, -32768, -1000, false},
    };
    for (const Case& c : cases) {
        Value before;
        // Read before the write, so that a rejected case can be compared with the value really in
        // force.
        ASSERT_EQ(VEK_AEQ_GetParam(eq.obj, c.id, before.p()), 0);
        Value v;
        if (c.wide)
            v.put<std::int32_t>(c.value);
        else
            v.put<std::int16_t>(static_cast<std::int16_t>(c.value));
        EXPECT_EQ(VEK_AEQ_SetParam(eq.obj, c.id, v.p()), c.result) << std::hex << c.id;
        Value after;
        ASSERT_EQ(VEK_AEQ_GetParam(eq.obj, c.id, after.p()), 0);
        if (c.wide) {
            EXPECT_EQ(after.get<std::int32_t>(), c.result == 0 ? c.value : before.get<std::int32_t>());
            // The getter may write no more than the width of the parameter, since a caller may
            // supply just four bytes here, or two for the 16-bit ids.
            EXPECT_TRUE(after.untouched_from(4));
        } else {
            EXPECT_EQ(after.get<std::int16_t>(), c.result == 0 ? c.value : before.get<std::int16_t>());
            EXPECT_TRUE(after.untouched_from(2));
        }
    }
    EXPECT_EQ(VEK_AEQ_SetParam(eq.obj, VEK_PARAM_AEQ_ENABLE_I32, nullptr), -1000);
}

TEST(AeqAdapter, RecordStopsAtFirstBadField) {
    Aeq eq;
    // Distinct values are stored first, so that fields after the stop can be told apart from both
    // the starting values and those in the record.
    ASSERT_EQ(BIX_AEQ_SetOutputGain(eq.obj, 1000), 0);
    ASSERT_EQ(BIX_AEQ_SetBypassGain(eq.obj, 2000), 0);
    Value rec;
    rec.put<std::int32_t>(0, 0);
    rec.put<std::int16_t>(-5, 4);
    rec.put<std::int16_t>(3000, 6);
    rec.put<std::int16_t>(4000, 8);
    EXPECT_EQ(VEK_AEQ_SetParam(eq.obj, VEK_PARAM_AEQ_ALL, rec.p()), -1000);
    // Fields before the bad one stay applied; there is no rollback. The object starts enabled, so
    // 0 shows that the first field was taken.
    EXPECT_EQ(BIX_AEQ_GetEnable(eq.obj), 0u);
    // The rejected -5 leaves the starting gain of 32767, and the two gains behind it keep 1000 and
    // 2000 although the record's 3000 and 4000 are valid.
    EXPECT_EQ(BIX_AEQ_GetInputGain(eq.obj), 32767);
    EXPECT_EQ(BIX_AEQ_GetOutputGain(eq.obj), 1000);
    EXPECT_EQ(BIX_AEQ_GetBypassGain(eq.obj), 2000);

    // Just the first two fields are rewritten; 3000 and 4000 are still in the record and now get
    // through.
    rec.put<std::int32_t>(1, 0);
    rec.put<std::int16_t>(100, 4);
    EXPECT_EQ(VEK_AEQ_SetParam(eq.obj, VEK_PARAM_AEQ_ALL, rec.p()), 0);
    Value out;
    ASSERT_EQ(VEK_AEQ_GetParam(eq.obj, VEK_PARAM_AEQ_ALL, out.p()), 0);
    EXPECT_EQ(out.get<std::int32_t>(0), 1);
    EXPECT_EQ(out.get<std::int16_t>(4), 100);
    EXPECT_EQ(out.get<std::int16_t>(6), 3000);
    EXPECT_EQ(out.get<std::int16_t>(8), 4000);
    EXPECT_TRUE(out.untouched_from(10));  // the padding is not written
}

TEST(AeqAdapter, CoefficientIdAndIdsOutsideTheBlock) {
    Aeq eq;
    Value v;
    EXPECT_EQ(VEK_AEQ_GetParam(eq.obj, VEK_PARAM_AEQ_CUSTOM_COEFS, v.p()), VEK_WARN_WRITE_ONLY);
    // A write-only id answers with a warning code and leaves the caller's memory as it was.
    EXPECT_TRUE(v.untouched_from(0));

    const float iir[6] = {1, 0, 0, 0, 0, 0.5f};
    const float fir[3] = {0, 1, 1};
    _BIXAEQFilterCfg cfg{2, 1, iir, fir};
    // One extra byte lets the configuration sit at an odd address, so the adapter has to accept a
    // record without alignment.
    std::vector<std::uint8_t> bytes(sizeof cfg + 1);
    std::memcpy(bytes.data() + 1, &cfg, sizeof cfg);
    EXPECT_EQ(VEK_AEQ_SetParam(eq.obj, VEK_PARAM_AEQ_CUSTOM_COEFS, bytes.data() + 1), 0);
    float in[4] = {1, 2, 3, 4}, out[4];
    BIX_AEQ_Process(eq.obj, in, out, 4);
    EXPECT_EQ(out[0], 0.0f);
    // The filter delays by one sample and halves: 0.5 * 1 here and 0.5 * 3 = 1.5 at out[3]. The
    // third fir entry does not act as a tap, or out[3] would be 0.5 * (3 + 2) = 2.5.
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(out[3], 1.5f);
    // One above the 128 that the fixture passed at creation.
    cfg.firOrder = 129;
    std::memcpy(bytes.data() + 1, &cfg, sizeof cfg);
    EXPECT_EQ(VEK_AEQ_SetParam(eq.obj, VEK_PARAM_AEQ_CUSTOM_COEFS, bytes.data() + 1), -1000);

    // The ids just below and just above the block catch an off-by-one in the range check; 0 and
    // the largest id cover the extremes.
    for (std::uint32_t id : {VEK_PARAM_AEQ_ENABLE_I32 - 1, VEK_PARAM_AEQ_ALL + 1, 0u, 0xffffffffu}) {
        Value x;
        // 7 is no valid enable value, so an id wrongly routed to enable would return -1000 instead
        // of 0.
        x.put<std::int32_t>(7);
        EXPECT_EQ(VEK_AEQ_SetParam(eq.obj, id, x.p()), 0);
        Value y;
        EXPECT_EQ(VEK_AEQ_GetParam(eq.obj, id, y.p()), 0);
        EXPECT_TRUE(y.untouched_from(0));
    }
    EXPECT_EQ(BIX_AEQ_GetEnable(eq.obj), 1u);
}

struct Geq10 {
    GuardedBlock mem{BIX_GEQ10B_GetObjSize(), 4};
    _BIXGEQ10BObj* obj = nullptr;
    Geq10() {
        EXPECT_EQ(BIX_GEQ10B_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        // Runs after creation, because it needs the object pointer that CreateObj delivers.
        EXPECT_EQ(BIX_GEQ10B_InitObj48k(obj), 0);
    }
};

TEST(Geq10bAdapter, SingleIdsAndBands) {
    Geq10 eq;
    // Band ids are consecutive, so band b is addressed as the first band's id plus b. A different
    // gain per band, 1000 to 1900, exposes a mix-up between bands.
    for (int b = 0; b < 10; ++b) {
        Value v;
        v.put<std::int16_t>(static_cast<std::int16_t>(1000 + 100 * b));
        EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_BAND0_GAIN_I16 + b, v.p()), 0);
        EXPECT_EQ(BIX_GEQ10B_GetBandGain(eq.obj, b), 1000 + 100 * b);
        Value r;
        EXPECT_EQ(VEK_GEQ10B_GetParam(eq.obj, VEK_PARAM_GEQ10B_BAND0_GAIN_I16 + b, r.p()), 0);
        EXPECT_EQ(r.get<std::int16_t>(), 1000 + 100 * b);
        EXPECT_TRUE(r.untouched_from(2));
    }
    Value v;
    v.put<std::int16_t>(724);
    // 724 lies below the accepted range, while the loop has shown that 1000 lies inside it.
    EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_BAND3_GAIN_I16, v.p()), -1000);
    v.put<std::int32_t>(0);
    EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_ENABLE_I32, v.p()), 0);
    EXPECT_EQ(BIX_GEQ10B_GetEnable(eq.obj), 0u);
    v.put<std::int16_t>(-1);
    EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_INPUT_GAIN_I16, v.p()), -1000);
    v.put<std::int16_t>(16384);
    EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_INPUT_GAIN_I16, v.p()), 0);
    Value r;
    EXPECT_EQ(VEK_GEQ10B_GetParam(eq.obj, VEK_PARAM_GEQ10B_INPUT_GAIN_I16, r.p()), 0);
    EXPECT_EQ(r.get<std::int16_t>(), 16384);
    for (std::uint32_t id : {VEK_PARAM_GEQ10B_ENABLE_I32 - 1, VEK_PARAM_GEQ10B_ALL + 1}) {
        Value x;
        x.put<std::int32_t>(1);
        EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, id, x.p()), 0);
        Value y;
        EXPECT_EQ(VEK_GEQ10B_GetParam(eq.obj, id, y.p()), 0);
        EXPECT_TRUE(y.untouched_from(0));
    }
    // Still 0 from the earlier write. The loop offered 1, a valid enable value, so a misrouted id
    // would have switched the equaliser on.
    EXPECT_EQ(BIX_GEQ10B_GetEnable(eq.obj), 0u);
}

TEST(Geq10bAdapter, RecordOrderStopAndReadBack) {
    Geq10 eq;
    Value rec;
    rec.put<std::int32_t>(0, 0);
    rec.put<std::int16_t>(20000, 4);
    for (int b = 0; b < 10; ++b) rec.put<std::int16_t>(static_cast<std::int16_t>(2000 + b), 6 + 2 * b);
    rec.put<std::int16_t>(23061, 6 + 2 * 4);  // band 4 out of range
    EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_ALL, rec.p()), -1000);
    EXPECT_EQ(BIX_GEQ10B_GetEnable(eq.obj), 0u);
    EXPECT_EQ(BIX_GEQ10B_GetInputGain(eq.obj), 20000);
    // Bands 0 to 3 took 2000 to 2003 before the stop. Band 4 and the valid bands behind it keep
    // the starting gain of 4096.
    for (int b = 0; b < 10; ++b) EXPECT_EQ(BIX_GEQ10B_GetBandGain(eq.obj, b), b < 4 ? 2000 + b : 4096) << b;

    ASSERT_EQ(BIX_GEQ10B_SetBandGain(eq.obj, 3, 8192), 0);
    Value out;
    ASSERT_EQ(VEK_GEQ10B_GetParam(eq.obj, VEK_PARAM_GEQ10B_ALL, out.p()), 0);
    EXPECT_EQ(out.get<std::int32_t>(0), 0);
    EXPECT_EQ(out.get<std::int16_t>(4), 20000);
    // Band 3 lies at 6 + 2 * 3 = 12, so changing that band alone checks the position of a single
    // element in the record.
    EXPECT_EQ(out.get<std::int16_t>(12), 8192);
    EXPECT_EQ(out.get<std::int16_t>(6 + 2 * 9), 4096);
    // The last gain ends at 26, and the record's two trailing bytes are left unwritten.
    EXPECT_TRUE(out.untouched_from(26));

    rec.put<std::int16_t>(3000, 6 + 2 * 4);
    rec.put<std::int32_t>(1, 0);
    EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_ALL, rec.p()), 0);
    // With band 4 repaired the whole record is applied, which also takes band 3 from 8192 back to
    // 2003.
    for (int b = 0; b < 10; ++b) EXPECT_EQ(BIX_GEQ10B_GetBandGain(eq.obj, b), b == 4 ? 3000 : 2000 + b);
    EXPECT_EQ(VEK_GEQ10B_SetParam(eq.obj, VEK_PARAM_GEQ10B_ALL, nullptr), -1000);
}

}  // namespace
