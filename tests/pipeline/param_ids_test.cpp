// The parameter ids of the public header: unique, each inside the block of the component
// that answers for it, and the ids that the stage routing depends on at their fixed values.
#include "tests/pipeline/param_id_table.h"
#include "vek-tovra.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using vek_test::kAllParamIds;
using vek_test::NamedId;

// Checks the numbers that the public header gives to parameter ids. A table of component blocks is
// searched in two independent ways, by the prefix of an id's name and by its value. Both searches
// return pointers into that one table, so comparing the pointers tells whether name and number
// agree. Further tests confirm that each block closes with its ALL id and hold selected ids, and
// the offsets between related ones, to literal values. The tests share only constant tables, so
// their order does not matter.
struct Block {
    const char* prefix;  // name prefix of the ids the component answers for
    std::uint32_t first;
    // Both ends belong to the block. When a component gains ids and its ALL id moves, this value
    // has to move with it.
    std::uint32_t last;
};

// The component blocks, by the first and last id of each.
const Block kBlocks[] = {
    {"VEK_PARAM_TOVRA_PREMIX_", 0x100150f0u, 0x10015100u},
    {"VEK_PARAM_TOVRA_POSTMIX_", 0x10015200u, 0x1001522cu},
    {"VEK_PARAM_PREMIX_VOLUME_EQ_", 0x100160c0u, 0x100160ccu},
    {"VEK_PARAM_POSTMIX_PERSONAL_EQ_", 0x100170c0u, 0x100170ccu},
    {"VEK_PARAM_AEQ_", 0x10015030u, 0x10015035u},
    {"VEK_PARAM_GEQ10B_", 0x10015040u, 0x1001504cu},
    {"VEK_PARAM_GEQ5B_", 0x10015060u, 0x10015067u},
    {"VEK_PARAM_BIX3D_", 0x10015070u, 0x10015079u},
    {"VEK_PARAM_LATORA_", 0x10015090u, 0x10015096u},
    {"VEK_PARAM_PLENA_", 0x100150a0u, 0x100150adu},
    {"VEK_PARAM_HALDEN_", 0x100150b0u, 0x100150b6u},
    {"VEK_PARAM_ORIEL2_", 0x100150c0u, 0x100150ccu},
    {"VEK_PARAM_OSSIA_", 0x100150e0u, 0x100150edu},
    {"VEK_PARAM_GRAVO_", 0x10015120u, 0x1001512fu},
};

// A name shorter than the prefix does not match, because strncmp sees its terminator differ from
// the prefix's next character.
bool starts_with(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Matches from the start of the name, so VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32 belongs to
// the postmix block and not to VEK_PARAM_AEQ_. No prefix in the table begins another one, so row
// order does not affect the result; a new row should keep it that way.
const Block* owning_block(const char* name) {
    for (const Block& b : kBlocks)
        if (starts_with(name, b.prefix)) return &b;
    // Null marks a common or pipeline id, for which EveryIdLiesInItsComponentsBlock applies the
    // opposite check.
    return nullptr;
}

// The ranges in kBlocks do not overlap, so at most one row can match. Null means that the id falls
// in a gap: 0x10015301 lies above the postmix block's last id, 0x1001522c, and below the next
// block at 0x100160c0.
const Block* containing_block(std::uint32_t id) {
    for (const Block& b : kBlocks)
        if (id >= b.first && id <= b.last) return &b;
    return nullptr;
}

TEST(ParamIds, NoTwoNamesShareAValue) {
    std::map<std::uint32_t, std::string> seen;
    for (const NamedId& n : kAllParamIds) {
        // On a clash emplace keeps the existing entry and returns it, so the message can name both
        // the first holder of the value and the newcomer.
        auto [it, inserted] = seen.emplace(n.id, n.name);
        EXPECT_TRUE(inserted) << n.name << " and " << it->second << " share 0x" << std::hex << n.id;
    }
}

TEST(ParamIds, EveryIdLiesInItsComponentsBlock) {
    for (const NamedId& n : kAllParamIds) {
        // Only the low 16 bits may vary: 0x10015203 masked this way gives 0x10010000.
        EXPECT_EQ(n.id & 0xffff0000u, 0x10010000u) << n.name;
        const Block* owner = owning_block(n.name);
        const Block* where = containing_block(n.id);
        // In the else branch where->prefix is read only while a failure message is built, and that
        // happens only when where is not null.
        if (owner != nullptr) {
            // An id in a gap gives null and an id in a foreign block gives another row; both
            // differ from owner and fail.
            EXPECT_EQ(where, owner) << n.name << " lies outside its block";
        } else {
            // Common and pipeline ids: outside every component block, so that each stage
            // answers "unknown" for the ones it does not handle itself.
            EXPECT_EQ(where, nullptr) << n.name << " lies inside the block of " << where->prefix;
        }
    }
}

TEST(ParamIds, EveryBlockEndsWithItsWholeRecordId) {
    // The keys must repeat the prefixes of kBlocks letter for letter. The values come from the
    // header while kBlocks holds literals, so a change on one side alone is noticed.
    const std::map<std::string, std::uint32_t> kAllOfBlock = {
        {"VEK_PARAM_TOVRA_PREMIX_", VEK_PARAM_TOVRA_PREMIX_ALL},
        {"VEK_PARAM_TOVRA_POSTMIX_", VEK_PARAM_TOVRA_POSTMIX_ALL},
        {"VEK_PARAM_PREMIX_VOLUME_EQ_", VEK_PARAM_PREMIX_VOLUME_EQ_ALL},
        {"VEK_PARAM_POSTMIX_PERSONAL_EQ_", VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL},
        {"VEK_PARAM_AEQ_", VEK_PARAM_AEQ_ALL},
        {"VEK_PARAM_GEQ10B_", VEK_PARAM_GEQ10B_ALL},
        {"VEK_PARAM_GEQ5B_", VEK_PARAM_GEQ5B_ALL},
        {"VEK_PARAM_BIX3D_", VEK_PARAM_BIX3D_ALL},
        {"VEK_PARAM_LATORA_", VEK_PARAM_LATORA_ALL},
        {"VEK_PARAM_PLENA_", VEK_PARAM_PLENA_ALL},
        {"VEK_PARAM_HALDEN_", VEK_PARAM_HALDEN_ALL},
        {"VEK_PARAM_ORIEL2_", VEK_PARAM_ORIEL2_ALL},
        {"VEK_PARAM_OSSIA_", VEK_PARAM_OSSIA_ALL},
        {"VEK_PARAM_GRAVO_", VEK_PARAM_GRAVO_ALL},
    };
    // at throws for a missing key, so a row added to kBlocks but not to the map fails the test
    // instead of being skipped.
    for (const Block& b : kBlocks) EXPECT_EQ(kAllOfBlock.at(b.prefix), b.last) << b.prefix;
}

// Ids whose values the stage routing and the components depend on.
TEST(ParamIds, FixedValues) {
    // Paired with kHeader by position; the names serve only the failure message. The values are
    // literals, so renumbering the header cannot change both sides at once.
    const NamedId kFixed[] = {
        {"premix device", 0x100150f0u}, {"premix stream gain", 0x100150f1u},
        {"premix bypass 44", 0x100150f9u}, {"premix bypass 48", 0x100150fau},
        {"premix bypass 88/96", 0x100150fbu}, {"premix bypass 176/192", 0x100150fcu},
        {"premix downstream", 0x100150fdu}, {"premix headroom limit", 0x100150feu},
        {"premix headroom ratio", 0x100150ffu},
        {"postmix device", 0x10015200u}, {"postmix gain", 0x10015201u},
        {"postmix hpf", 0x10015202u}, {"postmix limiter", 0x10015203u},
        {"postmix dc cut", 0x10015205u}, {"postmix hpf coefs", 0x1001520cu},
        {"postmix bypass 44", 0x10015225u}, {"postmix bypass 48", 0x10015226u},
        {"postmix bypass 88/96", 0x10015227u}, {"postmix bypass 176/192", 0x10015228u},
        {"postmix limiter volume", 0x10015229u}, {"postmix bypass gain", 0x1001522au},
        {"pipeline all", 0x10015301u},
    };
    const std::uint32_t kHeader[] = {
        VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32,
        VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32,
        VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32,
        VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
        VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32,
        VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32,
        VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32,
        VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32,
        VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32, VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32,
        VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS,
        VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32,
        VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32,
        VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
        VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32,
        VEK_PARAM_TOVRA_PIPELINE_ALL,
    };
    // Stops the build when an entry is added to one list only, which would break the pairing by
    // index. Two swapped entries pass here but fail in the loop, since the literals all differ.
    static_assert(std::size(kFixed) == std::size(kHeader));
    for (std::size_t i = 0; i < std::size(kFixed); ++i)
        EXPECT_EQ(kHeader[i], kFixed[i].id) << kFixed[i].name;

    // The stages expose the EQ engine's block 0x1000 and 0x2000 higher.
    const std::uint32_t kEngine[] = {
        VEK_PARAM_ORIEL2_MODE_I32, VEK_PARAM_ORIEL2_MASTERVOLUME_I32, VEK_PARAM_ORIEL2_HTEST_I32,
        VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32, VEK_PARAM_ORIEL2_ALL};
    // Names the same five parameters in the same order as kEngine, as kPostmix does too, because
    // the loop pairs the three lists by index.
    const std::uint32_t kPremix[] = {
        VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32,
        VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32, VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32,
        VEK_PARAM_PREMIX_VOLUME_EQ_ALL};
    const std::uint32_t kPostmix[] = {
        VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32,
        VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32, VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32,
        VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL};
    // For the ALL ids this gives 0x100150cc, 0x100160cc and 0x100170cc, the last ids of the three
    // blocks in kBlocks.
    for (std::size_t i = 0; i < std::size(kEngine); ++i) {
        EXPECT_EQ(kPremix[i], kEngine[i] + 0x1000u);
        EXPECT_EQ(kPostmix[i], kEngine[i] + 0x2000u);
    }
}

// The eighteen per-mode entries run from 0x10015211 in the order of the postmix record:
// input gains, headphone-EQ bypass flags, active-EQ enables, each in mode order.
TEST(ParamIds, PerModeEntriesFollowTheRecordOrder) {
    // Rows are the kinds of entry and columns the modes. Each row must keep the order STEREO,
    // SS_FRONT, SS_WIDE, BYPASS, MULTI_CH, DOWNMIX, since the column index is part of the expected
    // value.
    const std::uint32_t kEntries[3][6] = {
        {VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32},
        {VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32,
         VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32},
        {VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32,
         VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32,
         VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32,
         VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32},
    };
    // Each table takes six consecutive ids, so table 1 starts at 0x10015217. The last entry, table
    // 2 mode 5, is 0x10015211 + 17 = 0x10015222, still inside the postmix block and below the
    // bypass ids that start at 0x10015225.
    for (std::uint32_t t = 0; t < 3; ++t)
        for (std::uint32_t m = 0; m < 6; ++m)
            EXPECT_EQ(kEntries[t][m], 0x10015211u + 6u * t + m) << "table " << t << " mode " << m;
}

}  // namespace
