// The levelling effect's parameter adapter: single ids, the whole record and its order,
// ids outside the block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/loudness/vek-ppp-halden-param.h"
#include "halden_fixture.h"
#include "vek-tovra.h"

namespace {

using halden_test::Halden;

// Caller bytes off any alignment, filled with a poison pattern.
struct Bytes {
    // Vector storage is aligned for every fundamental type, so starting one byte in puts a 16-bit
    // or 32-bit value on an odd address. Byte 0 stays poisoned as a guard in front of the value.
    std::vector<std::uint8_t> raw = std::vector<std::uint8_t>(64, 0xee);
    std::uint8_t* at() { return raw.data() + 1; }
};

// T has to match the width the id writes. The bytes behind the value must still hold the poison,
// so a 16-bit id answered with 32 bits fails here: for int16_t the check starts at raw[3].
template <class T>
T get(_BIXHaldenObj* o, std::uint32_t id) {
    Bytes b;
    EXPECT_EQ(VEK_HALDEN_GetParam(o, id, b.at()), 0);
    T v;
    std::memcpy(&v, b.at(), sizeof v);
    for (std::size_t i = 1 + sizeof v; i < b.raw.size(); ++i) EXPECT_EQ(b.raw[i], 0xee);
    return v;
}

// Only sizeof v bytes are replaced and the poison stays behind them, so an adapter reading too
// wide would pick up 0xee bytes. Callers name T for the single ids because a plain literal would
// deduce int, even for a 16-bit parameter.
template <class T>
std::int32_t set(_BIXHaldenObj* o, std::uint32_t id, T v) {
    Bytes b;
    std::memcpy(b.at(), &v, sizeof v);
    return VEK_HALDEN_SetParam(o, id, b.at());
}

TEST(HaldenParam, SingleIdsRoundTrip) {
    Halden h;
    EXPECT_EQ(set<std::int32_t>(h.obj, VEK_PARAM_HALDEN_ENABLE_I32, 0), 0);
    EXPECT_EQ(get<std::int32_t>(h.obj, VEK_PARAM_HALDEN_ENABLE_I32), 0);
    EXPECT_EQ(set<std::int32_t>(h.obj, VEK_PARAM_HALDEN_ENABLE_I32, -1), BIX_ERR_OUT_OF_RANGE);
    // The exact value must come back, so the intensity may not be rounded on its way through the
    // object.
    EXPECT_EQ(set<std::int32_t>(h.obj, VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32, 214748368), 0);
    EXPECT_EQ(get<std::int32_t>(h.obj, VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32), 214748368);
    EXPECT_EQ(set<std::int32_t>(h.obj, VEK_PARAM_HALDEN_VOL_MODE_I32, 0), 0);
    EXPECT_EQ(get<std::int32_t>(h.obj, VEK_PARAM_HALDEN_VOL_MODE_I32), 0);
    EXPECT_EQ(set<std::int16_t>(h.obj, VEK_PARAM_HALDEN_INPUT_GAIN_I16, 1024), 0);
    EXPECT_EQ(get<std::int16_t>(h.obj, VEK_PARAM_HALDEN_INPUT_GAIN_I16), 1024);
    EXPECT_EQ(set<std::int16_t>(h.obj, VEK_PARAM_HALDEN_INPUT_GAIN_I16, -1), BIX_ERR_OUT_OF_RANGE);
    EXPECT_EQ(set<std::int16_t>(h.obj, VEK_PARAM_HALDEN_OUTPUT_GAIN_I16, 2048), 0);
    EXPECT_EQ(get<std::int16_t>(h.obj, VEK_PARAM_HALDEN_OUTPUT_GAIN_I16), 2048);
    EXPECT_EQ(set<std::int16_t>(h.obj, VEK_PARAM_HALDEN_LKFS_I16, 20644), 0);
    EXPECT_EQ(get<std::int16_t>(h.obj, VEK_PARAM_HALDEN_LKFS_I16), 20644);
    EXPECT_EQ(set<std::int16_t>(h.obj, VEK_PARAM_HALDEN_LKFS_I16, 32), BIX_ERR_OUT_OF_RANGE);
    // The refused 32 must leave the earlier 20644 in place.
    EXPECT_EQ(get<std::int16_t>(h.obj, VEK_PARAM_HALDEN_LKFS_I16), 20644);
}

// The memset gives the padding defined bytes, because set() copies the whole object including any
// padding.
_VEK_HALDEN_Params_t record(std::int32_t enable, std::int32_t intensity, std::int32_t volMode, std::int16_t in,
                            std::int16_t out, std::int16_t lkfs) {
    _VEK_HALDEN_Params_t p;
    std::memset(&p, 0, sizeof p);
    p.enable = enable;
    p.levelIntensity = intensity;
    p.volMode = volMode;
    p.inputGain = in;
    p.outputGain = out;
    p.lkfs = lkfs;
    return p;
}

TEST(HaldenParam, RecordAppliesInOrderAndStopsAtTheFirstBadField) {
    {
        Halden h;
        // Every field differs from what a fresh object holds, as the later cases show for most of
        // them, so a skipped field would be noticed.
        EXPECT_EQ(set(h.obj, VEK_PARAM_HALDEN_ALL, record(0, 0x7fffffff, 0, 2048, 4096, 20644)), 0);
        Bytes b;
        // ASSERT rather than EXPECT, since after a failed read the comparisons below would only
        // look at poison.
        ASSERT_EQ(VEK_HALDEN_GetParam(h.obj, VEK_PARAM_HALDEN_ALL, b.at()), 0);
        _VEK_HALDEN_Params_t r;
        std::memcpy(&r, b.at(), sizeof r);
        EXPECT_EQ(r.enable, 0);
        EXPECT_EQ(r.levelIntensity, 0x7fffffff);
        EXPECT_EQ(r.volMode, 0);
        EXPECT_EQ(r.inputGain, 2048);
        EXPECT_EQ(r.outputGain, 4096);
        EXPECT_EQ(r.lkfs, 20644);
        // Padding and everything behind the record stay untouched.
        for (std::size_t i = 1 + 18; i < b.raw.size(); ++i) EXPECT_EQ(b.raw[i], 0xee) << i;
        EXPECT_EQ(b.raw[0], 0xee);
    }
    {
        // LKFS 0: enable, input and output gain applied; intensity and vol mode kept.
        Halden h;
        // The out-of-range return does not mean that nothing changed: fields ahead of the bad one
        // stay applied and there is no rollback. The values expected below for LKFS, intensity and
        // vol mode are those the object had before the call.
        EXPECT_EQ(set(h.obj, VEK_PARAM_HALDEN_ALL, record(0, 0x7fffffff, 0, 2048, 4096, 0)), BIX_ERR_OUT_OF_RANGE);
        EXPECT_EQ(BIX_Halden_GetEnable(h.obj), 0u);
        EXPECT_EQ(BIX_Halden_GetInputGain(h.obj), 2048);
        EXPECT_EQ(BIX_Halden_GetOutputGain(h.obj), 4096);
        EXPECT_EQ(BIX_Halden_GetLKFS(h.obj), 5193);
        EXPECT_EQ(BIX_Halden_GetLevelIntensity(h.obj), 0x20000000);
        EXPECT_EQ(BIX_Halden_GetVolMode(h.obj), 1u);
    }
    {
        // A bad enable stops before anything is applied; a bad vol mode after the rest.
        Halden h;
        // Input gain still reads 1024 and not the record's 2048, which shows that enable is
        // checked first.
        EXPECT_EQ(set(h.obj, VEK_PARAM_HALDEN_ALL, record(2, 0, 0, 2048, 4096, 20644)), BIX_ERR_OUT_OF_RANGE);
        EXPECT_EQ(BIX_Halden_GetInputGain(h.obj), 1024);
        // Same object as before, now with a valid enable. Intensity 0 arrives although the call
        // fails, so vol mode is the last field handled.
        EXPECT_EQ(set(h.obj, VEK_PARAM_HALDEN_ALL, record(1, 0, 5, 2048, 4096, 20644)), BIX_ERR_OUT_OF_RANGE);
        EXPECT_EQ(BIX_Halden_GetLevelIntensity(h.obj), 0);
        EXPECT_EQ(BIX_Halden_GetVolMode(h.obj), 1u);
    }
}

TEST(HaldenParam, IdsOutsideTheBlockDoNothing) {
    Halden h;
    // Comparing the fixture's whole memory byte for byte catches a stray write to any field,
    // including those without a getter.
    const std::vector<std::uint8_t> before = h.mem;
    // Foreign ids return 0 in both directions, so a caller cannot tell from the result whether a
    // parameter exists.
    for (std::uint32_t id : {0x100150afu, 0x100150b7u, 0u}) {
        SCOPED_TRACE(id);
        Bytes b;
        EXPECT_EQ(VEK_HALDEN_GetParam(h.obj, id, b.at()), 0);
        for (std::uint8_t v : b.raw) EXPECT_EQ(v, 0xee);
        EXPECT_EQ(VEK_HALDEN_SetParam(h.obj, id, nullptr), 0);  // nothing is read
        EXPECT_EQ(VEK_HALDEN_SetParam(h.obj, id, b.at()), 0);
    }
    EXPECT_EQ(h.mem, before);
    // A missing value inside the block is refused, and nothing is written for a read.
    EXPECT_EQ(VEK_HALDEN_SetParam(h.obj, VEK_PARAM_HALDEN_ALL, nullptr), BIX_ERR_OUT_OF_RANGE);
    // The directions differ for a null pointer: the write reports a range error, the read reports
    // 0.
    EXPECT_EQ(VEK_HALDEN_GetParam(h.obj, VEK_PARAM_HALDEN_ALL, nullptr), 0);
}

}  // namespace
