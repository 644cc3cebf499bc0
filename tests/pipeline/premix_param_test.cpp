// The premix conversion layer: result mapping and the routing of ids by block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "eqengine/vek-oriel2-api.h"
#include "pipeline/vek-ppp-tovra-premix-param.h"
#include "pipeline/vek-tovra-premix-api.h"

namespace {

// Sends parameter ids through SetParam and GetParam and checks where they land by reading the
// target directly. Values travel by pointer, and the id alone picks the receiver: the premix core,
// the EQ engine or the levelling adapter, with a warning code for ids outside their blocks. Core
// supplies a premix object inside its own memory, as an untyped handle that has to stay in place
// while it is used.
struct Core {
    std::vector<std::uint8_t> mem;
    void* p = nullptr;
    Core() : mem(VEK_TovraPremix_GetSizeof() + 16) {
        EXPECT_EQ(VEK_TovraPremix_Create(&p, mem.data(), nullptr), 0);
    }
};

// Zero and the listed positive codes pass unchanged, four negative codes have their own target,
// and the other negative ones tried fall to -10019. The mapping must be applied once only: -1000
// becomes -10006, and a second pass would turn that into -10019.
TEST(PremixParam, ResultMapping) {
    struct Case { std::int32_t in, out; };
    const Case cases[] = {
        {0, 0},         {10003, 10003}, {10004, 10004}, {10005, 10005},
        {-1000, -10006}, {-999, -10001}, {-998, -10022}, {-997, -10004},
        {-5, -10019},    {-1001, -10019}, {-10006, -10019},
    };
    for (const Case& k : cases) EXPECT_EQ(VEK_TovraPremix_ResConvert(k.in), k.out) << k.in;
}

TEST(PremixParam, CoreBlockRouting) {
    Core c;
    const std::int32_t one = 1;
    // The device, bypass and API ids of the block are left to the API object.
    for (std::uint32_t id = 0x100150f0; id <= 0x10015100; ++id) {
        // The four ids skipped here are not part of this sweep. The remaining thirteen must take a
        // 1 and return 0, even where the core does nothing with it.
        if (id == 0x100150f1 || (id >= 0x100150fd && id <= 0x100150ff)) continue;
        EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, id, &one), 0) << std::hex << id;
    }
    std::int32_t v = -1;
    // The sweep returned 0 throughout, yet the device still reads 0: a success code for an id of
    // this block does not prove that a value was stored.
    EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, &v), 0);
    EXPECT_EQ(v, 0);
    VEK_TovraChannelMask out = 0;
    VEK_TovraPremix_GetOutputChannelMask(c.p, &out);
    EXPECT_EQ(out, 0x6u);

    // Here the ids do reach the core. After the legal value is written the illegal one must fail
    // and leave it in place, which the read afterwards confirms.
    struct Case { std::uint32_t id; std::int32_t value; std::int32_t bad; };
    const Case cases[] = {
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -12000, 40001},
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32, 1, 2},
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, -3000, 1},
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, 65536, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, k.id, &k.value), 0) << std::hex << k.id;
        EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, k.id, &k.bad), VEK_ERR_INVALID_ARG) << std::hex << k.id;
        std::int32_t got = 0;
        EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, k.id, &got), 0);
        EXPECT_EQ(got, k.value) << std::hex << k.id;
    }
    // The bypass bands are written with the direct setters, since their ids are readable here but
    // not settable. The top band reads back as 0x21 because bit 0 is forced on.
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode44kHz(c.p, 7), 0);
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode176192kHz(c.p, 0x20), 0);
    struct Read { std::uint32_t id; std::int32_t value; };
    for (Read r : {Read{VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32, 7},
                   Read{VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0},
                   Read{VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32, 1},
                   Read{VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32, 0x21}}) {
        // -1 differs from each expected value, including the 48 kHz band's 0, so a read that
        // writes nothing cannot pass.
        std::int32_t got = -1;
        EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, r.id, &got), 0);
        EXPECT_EQ(got, r.value) << std::hex << r.id;
    }
    // Ids of the block without a getter here write nothing.
    std::int32_t untouched = 77;
    // The call still returns 0, so callers cannot tell from the result whether their variable was
    // filled and should give it a sensible value first.
    EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &untouched), 0);
    EXPECT_EQ(untouched, 77);
}

TEST(PremixParam, ComponentBlocks) {
    Core c;
    // The premix copy of the EQ engine's block reaches the engine 0x1000 lower.
    const std::int32_t mv = -250;
    EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32, &mv), 0);
    std::int32_t got = 0;
    VEK_Oriel2_GetMasterVolumeGain(VEK_TovraPremix_GetOriel2Obj(c.p), &got);
    EXPECT_EQ(got, -250);
    // Cleared so that the value read straight from the engine cannot pass for the one that
    // GetParam has to deliver.
    got = 0;
    EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32, &got), 0);
    EXPECT_EQ(got, -250);
    // The engine's own ids are no premix ids.
    EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, 0x100150c2, &mv), VEK_WARN_UNKNOWN_PARAM);
    EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, 0x100150c2, &got), VEK_WARN_UNKNOWN_PARAM);
    // The engine's codes are already API codes and pass unmapped (its range check's -2).
    const std::int32_t loud = 10;
    EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32, &loud),
              VEK_PPP_ERR_RANGE);

    // Levelling ids reach the levelling adapter; its -1000 becomes -10006.
    const std::int32_t on = 1, bad = 2;
    EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, VEK_PARAM_HALDEN_ENABLE_I32, &on), 0);
    // Read from the levelling object itself, whose enable flag starts at 0, so the 1 can only have
    // come through the routed write.
    EXPECT_EQ(BIX_Halden_GetEnable(VEK_TovraPremix_GetHaldenObj(c.p)), 1u);
    EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, VEK_PARAM_HALDEN_ENABLE_I32, &bad), VEK_ERR_INVALID_ARG);
    std::int32_t en = 0;
    // The refused 2 lies between the write and this read, so the 1 also shows that a failed write
    // keeps the old value.
    EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, VEK_PARAM_HALDEN_ENABLE_I32, &en), 0);
    EXPECT_EQ(en, 1);

    // These ids lie outside the routed blocks; 0x10015101, for instance, is one past the last id
    // of the core sweep. The value sent is a legal 1, so the warning depends on the id, and
    // reading and writing must agree on it.
    for (std::uint32_t id : {0x100150afu, 0x100150b7u, 0x100160bfu, 0x100160cdu, 0x10015101u,
                             0x10015000u, 0x10015200u}) {
        EXPECT_EQ(VEK_TovraPremix_SetParam(c.p, id, &on), VEK_WARN_UNKNOWN_PARAM) << std::hex << id;
        EXPECT_EQ(VEK_TovraPremix_GetParam(c.p, id, &en), VEK_WARN_UNKNOWN_PARAM) << std::hex << id;
    }
}

}  // namespace
