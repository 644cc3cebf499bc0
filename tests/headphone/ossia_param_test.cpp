// The headphone virtualizer's parameter adapter: every id of its block, the read-only and
// write-only ids, ids outside the block and null values.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "headphone/vek-ppp-ossia-param.h"
#include "ossia_fixture.h"

namespace {

using namespace vek_test;
using namespace vek_test::ossia;

// Each row pairs a value its id accepts with one it refuses. The refused write comes between
// storing the good value and reading it back, so the read-back also proves that a refusal leaves
// the stored value alone.
struct ScalarCase {
    std::uint32_t id;
    std::int32_t good;
    std::int32_t bad;
};

TEST(OssiaParam, ScalarIdsRoundTripAndRefuseOutOfRange) {
    Instance in(postmix_create_data());
    const ScalarCase cases[] = {
        {VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, 1, 2},       {VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32, 2, 3},
        {VEK_PARAM_OSSIA_INPUT_GAIN_I32, -7000, 5},     {VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 1, -1},
        {VEK_PARAM_OSSIA_BYPASS_CONV_I32, 1, 2},        {VEK_PARAM_OSSIA_BYPASS_HPEQ_I32, 0, 2},
        {VEK_PARAM_OSSIA_DELAYED_MODE_I32, 20, 21},     {VEK_PARAM_OSSIA_BANK_I32, 2, 3},
    };
    for (const ScalarCase& c : cases) {
        EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, c.id, &c.good, in.ws.data()), VEK_OK) << std::hex << c.id;
        EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, c.id, &c.bad, in.ws.data()), VEK_ERR_INVALID_ARG) << std::hex << c.id;
        // Values at odd addresses are read and written bytewise.
        std::uint8_t raw[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        // The four bytes land in raw[1] to raw[4]. raw[0] keeps its 0xAA unless the getter writes
        // ahead of the pointer, and memcpy avoids a misaligned int32 load in the test itself.
        EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, c.id, raw + 1), VEK_OK);
        std::int32_t got;
        std::memcpy(&got, raw + 1, 4);
        EXPECT_EQ(got, c.good) << std::hex << c.id;
        EXPECT_EQ(raw[0], 0xAA);
        EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, c.id, nullptr, in.ws.data()), VEK_ERR_INVALID_ARG);
        const std::int32_t one = c.good;
        // Three bytes is one short of an int32. The value itself is acceptable, so only the size
        // can cause the refusal.
        EXPECT_EQ(VEK_OSSIA_SetParamSized(in.inst, c.id, &one, 3, in.ws.data()), VEK_ERR_INVALID_ARG);
    }
}

TEST(OssiaParam, RecordsArraysAndReadOnlyIds) {
    Instance in(postmix_create_data());
    const std::int32_t coefs[4] = {10, 20, 30, 40};
    // This id is set with a null workspace, as are the whole control block and the UUID ids below;
    // the record loads pass a real one.
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32, coefs, nullptr), VEK_OK);
    std::int32_t got[4] = {};
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32, got), VEK_OK);
    EXPECT_EQ(std::memcmp(got, coefs, sizeof got), 0);
    // 12 bytes hold only three of the four coefficients.
    EXPECT_EQ(VEK_OSSIA_SetParamSized(in.inst, VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32, coefs, 12, nullptr),
              VEK_ERR_INVALID_ARG);

    const VEK_OSSIA_Controls all{1, 1, -2000, 1, 0, 0, {100, 200, 300, 400}};
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_ALL, &all, nullptr), VEK_OK);
    VEK_OSSIA_Controls back{};
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, VEK_PARAM_OSSIA_ALL, &back), VEK_OK);
    // A bytewise compare requires every field to survive the round trip, the four coefficients
    // included.
    EXPECT_EQ(std::memcmp(&all, &back, sizeof all), 0);
    VEK_OSSIA_Controls partial = all;
    partial.bypassHeadphoneEQ = 1;
    partial.inputGain = 9;  // stops here: the fields before it stay set
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_ALL, &partial, nullptr), VEK_ERR_INVALID_ARG);
    // The block is not applied as a unit: after the refusal the new EQ flag is stored beside the
    // old gain of -2000. A caller that gets an error has to read the block back to know its state.
    VEK_OSSIA_GetParam(in.inst, VEK_PARAM_OSSIA_ALL, &back);
    EXPECT_EQ(back.bypassHeadphoneEQ, 1);
    EXPECT_EQ(back.inputGain, -2000);

    BrirRecord room(0x6, 32, 5);
    const auto rb = room.bytes();
    ExactBytes exact(rb);
    // No size is passed here, so the length has to come from the record itself; the sized call
    // below is refused when told two bytes fewer.
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_BRIR_CFG, exact.p.get(), in.ws.data()), VEK_OK);
    EXPECT_EQ(VEK_OSSIA_SetParamSized(in.inst, VEK_PARAM_OSSIA_BRIR_CFG, exact.p.get(),
                                      static_cast<std::uint32_t>(exact.n - 2), in.ws.data()),
              VEK_ERR_INVALID_ARG);
    // Mask 0x1ff has nine bits set, so the room has nine channels. The responses are only 4 taps
    // long, which leaves the channel count as the reason for the capacity error.
    BrirRecord big(0x1ff, 4, 6);
    const auto bb = big.bytes();
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_BRIR_CFG, bb.data(), in.ws.data()), VEK_ERR_CAPACITY);
    HpeqRecord eq(16, 6);
    const auto eb = eq.bytes();
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_HPEQ_CFG, eb.data(), in.ws.data()), VEK_OK);
    EXPECT_EQ(in.o()->hpeqLength, 16);
    // Null is a valid value for this id, unlike the scalar ids: it removes the EQ and the length
    // drops from 16 to 0.
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_HPEQ_CFG, nullptr, in.ws.data()), VEK_OK);
    EXPECT_EQ(in.o()->hpeqLength, 0);

    // The records cannot be read back; the UUIDs cannot be set.
    std::uint8_t buf[64] = {};
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, VEK_PARAM_OSSIA_BRIR_CFG, buf), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, VEK_PARAM_OSSIA_HPEQ_CFG, buf), VEK_ERR_INVALID_ARG);
    // The four writes below all return VEK_OK yet must change no byte of the instance, so success
    // from SetParam does not prove that anything was stored.
    const auto before = in.snapshot();
    std::uint8_t junk[16];
    std::memset(junk, 0x42, sizeof junk);
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_ROOM_UUID, junk, nullptr), VEK_OK);
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, VEK_PARAM_OSSIA_HPEQ_UUID, junk, nullptr), VEK_OK);
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, 0x100150eeu, junk, nullptr), VEK_OK);
    EXPECT_EQ(VEK_OSSIA_SetParam(in.inst, 0x100150dfu, junk, nullptr), VEK_OK);
    EXPECT_EQ(in.snapshot(), before);
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, VEK_PARAM_OSSIA_ROOM_UUID, buf), VEK_OK);
    // The UUID is still that of the two-channel room, so the refused nine-channel record did not
    // replace it.
    EXPECT_EQ(std::memcmp(buf, room.uuid, 16), 0);
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, VEK_PARAM_OSSIA_HPEQ_UUID, buf), VEK_OK);
    // Removing the EQ with null reset its length but not its UUID, which still names the last
    // record loaded.
    EXPECT_EQ(std::memcmp(buf, eq.uuid, 16), 0);
    // An unknown id writes nothing; a null value is refused before the id is looked at.
    std::memset(buf, 0x77, sizeof buf);
    // VEK_OK comes back although buf is not filled, whereas the write-only record ids above return
    // an error.
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, 0x100150eeu, buf), VEK_OK);
    for (std::uint8_t v : buf) ASSERT_EQ(v, 0x77);
    EXPECT_EQ(VEK_OSSIA_GetParam(in.inst, 0x100150eeu, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_OSSIA_GetParam(nullptr, VEK_PARAM_OSSIA_BANK_I32, buf), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_OSSIA_SetParam(nullptr, VEK_PARAM_OSSIA_BANK_I32, buf, nullptr), VEK_ERR_INVALID_ARG);
}

}  // namespace
