// The parameter catalogue: family lists in presentation order, every record's default
// legal under its own range, names and ids consistent with the public header, and the
// texts, labels, units and ranges that are fixed for tools.
#include "pipeline/api-range.h"
#include "tests/pipeline/param_id_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Members of the family lists, in presentation order.
// Both stages: their own copies of the six stream parameters, then the shared records.
const char* const kStageCommon[] = {
    "VEK_PARAM_INPUT_SAMPLERATE_I32",
    "VEK_PARAM_OUTPUT_SAMPLERATE_I32",
    "VEK_PARAM_INPUT_CHANNELS_I32",
    "VEK_PARAM_OUTPUT_CHANNELS_I32",
    "VEK_PARAM_INPUT_CHANNEL_MASK_I64",
    "VEK_PARAM_OUTPUT_CHANNEL_MASK_I64",
    "VEK_PARAM_RESET_DEFAULT_CONFIG_NUL",
    "VEK_PARAM_RESET_INTERNAL_BUFFER_NUL",
    "VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32",
    "VEK_PARAM_LIBRARY_DESCRIPTION_STRING",
};
// Ten members, with no MVDOWNSTREAM or MASTERVOLUME entry. Those two records exist for this family
// but appear in kUnlisted instead, whereas the Oriel2 list below presents its own pair. Adding
// either name here without the catalogue list changing too makes the order test fail.
const char* const kPremixVolEqApiInfo[] = {
    "VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32",
    "VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32",
};
// Order is part of the contract, because the test compares whole vectors. This family and the
// postmix one place FADER_TRIGGER_AUTOMATIC differently: second here, sixth there, so neither
// table can be derived from the other by swapping the stage name.
const char* const kTovraPremixApiInfo[] = {
    "VEK_PARAM_TOVRA_PREMIX_SHADOW_I32",
    "VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32",
    "VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32",
    "VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32",
    "VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32",
    "VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32",
    "VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32",
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32",
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32",
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32",
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32",
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32",
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32",
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32",
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32",
};
// Mirrors the premix volume EQ table entry for entry, and likewise leaves its MVDOWNSTREAM and
// MASTERVOLUME records to kUnlisted.
const char* const kPostmixPersonalEqApiInfo[] = {
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32",
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32",
};
// The longest family, with 37 members. The OSSIA and AEQ settings come in two runs: multi-channel,
// SS front and SS wide first, then stereo, bypass and downmix. A new entry has to go at the same
// position here as in the catalogue list.
const char* const kTovraPostmixApiInfo[] = {
    "VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32",
    "VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32",
    "VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32",
    "VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32",
    "VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_GAIN_I32",
    "VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32",
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32",
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32",
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32",
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32",
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32",
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32",
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32",
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32",
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32",
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32",
    "VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32",
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32",
};
// Twelve members: the ten settings that the two EQ families also list, plus MVDOWNSTREAM and
// MASTERVOLUME directly after the mode.
const char* const kOriel2ApiInfo[] = {
    "VEK_PARAM_ORIEL2_MODE_I32",
    "VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32",
    "VEK_PARAM_ORIEL2_MASTERVOLUME_I32",
    "VEK_PARAM_ORIEL2_TARGET_SPL_I32",
    "VEK_PARAM_ORIEL2_SYSTEM_SPL_I32",
    "VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32",
    "VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32",
    "VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32",
    "VEK_PARAM_ORIEL2_HTEST_I32",
    "VEK_PARAM_ORIEL2_REFHTEST_I32",
    "VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32",
    "VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32",
};

// One expected family next to the live list it describes. The list pointer refers to the
// catalogue's own array: slot 0 is a title record, parameter records follow from slot 1, and a
// null pointer ends it. The members hold parameter names alone, so member k sits at list slot k +
// 1.
struct Family {
    const char* name;
    const vekPppApiRecordHead* const* list;
    std::vector<std::string> members;
    const char* shortTitle;
    const char* title;
    const char* description;
};

// N is deduced from the array itself, so a table can grow without a separate count to maintain.
template <std::size_t N>
std::vector<std::string> names(const char* const (&a)[N]) {
    // Picks the iterator-range constructor of the vector: a and a + N are pointers to string
    // pointers, which cannot convert to std::string, so the braces are not taken as a list of two
    // strings.
    return {a, a + N};
}

// Builds the expectations afresh on each call, and the tests walk them in this order. Both common
// families use the same kStageCommon names, though their lists point to different records for the
// first six. The trailing blank in the title "Tovra Postmix " belongs to the expected text and is
// compared exactly, so trimming it breaks the test.
std::vector<Family> families() {
    return {
        {"premix common", vekPppTovraPremixApiInfoCommon, names(kStageCommon),
         "Common", "Common API", "Common API parameters"},
        {"premix volume EQ", vekPppPremixVolEqApiInfo, names(kPremixVolEqApiInfo),
         "Premix Vol Eq", "Premix Volume Eq", "Premix Volume Eq"},
        {"premix", vekPppTovraPremixApiInfo, names(kTovraPremixApiInfo), "Tovra Premix",
         "Tovra Premix", "VEK Tovra Premix"},
        {"postmix common", vekPppTovraPostmixApiInfoCommon, names(kStageCommon),
         "Common", "Common API", "Common API parameters"},
        {"postmix personal EQ", vekPppPostmixPersonalEqApiInfo, names(kPostmixPersonalEqApiInfo),
         "Postmix Per Eq", "Postmix Personal Eq", "Postmix Personal Eq"},
        {"postmix", vekPppTovraPostmixApiInfo, names(kTovraPostmixApiInfo), "Tovra Postmix",
         "Tovra Postmix ", "VEK Tovra Postmix"},
        {"EQ engine", vekPppOriel2ApiInfo, names(kOriel2ApiInfo), "ORIEL2", "Oriel2", "VEK Oriel2"},
    };
}

// The information records that no family list presents.
const vekPppApiInfoRecord* const kUnlisted[] = {
    &vekPppApiInfo_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32,
    &vekPppApiInfo_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32,
};

// Gathers each record once, in order of first appearance: the family lists first, then the
// unlisted ones. Tests that loop over the whole catalogue start from this, so a record reachable
// from neither source goes unchecked by them.
std::vector<const vekPppApiInfoRecord*> all_records() {
    // Duplicates are recognised by address, not by name. The four records shared by both stages
    // collapse into one each, while the per-stage copies of the stream parameters stay separate
    // although their names match.
    std::set<const vekPppApiInfoRecord*> seen;
    std::vector<const vekPppApiInfoRecord*> all;
    auto add = [&](const vekPppApiInfoRecord* r) {
        // The insert reports whether the pointer was new. The vector is kept beside the set
        // because iterating the set would give address order, which can change between builds.
        if (seen.insert(r).second) all.push_back(r);
    };
    // Starts at 1 because slot 0 holds the title, which is not a parameter record, and relies on
    // the closing null to stop.
    for (const Family& f : families())
        for (std::size_t i = 1; f.list[i] != nullptr; ++i) add(vekPppApiAsInfo(f.list[i]));
    // Records that no list reaches must be added by hand. A new one has to be entered in
    // kUnlisted, and the expected totals below raised to match.
    for (const vekPppApiInfoRecord* r : kUnlisted) add(r);
    return all;
}

// Checks each list's title, then its member names in order, then its terminator. A failed ASSERT
// leaves the whole test, so families after the failing one are not examined in that run.
TEST(Catalogue, FamilyListsHoldTheirMembersInOrder) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        const vekPppApiTitleRecord* title = vekPppApiAsTitle(f.list[0]);
        ASSERT_NE(title, nullptr);
        // Titles carry id 0; the ids of parameters are compared with the public header in the next
        // test.
        EXPECT_EQ(title->head.id, 0u);
        EXPECT_STREQ(title->shortTitle, f.shortTitle);
        EXPECT_STREQ(title->title, f.title);
        EXPECT_STREQ(title->description, f.description);
        std::vector<std::string> got;
        std::size_t i = 1;
        // The bound on i keeps a list that is too long, or has lost its terminator, from being
        // read far past its end. With 10 members the loop visits slots 1 to 10 and leaves with i
        // at 11, where the null is expected.
        for (; f.list[i] != nullptr && i <= f.members.size(); ++i) {
            const vekPppApiInfoRecord* r = vekPppApiAsInfo(f.list[i]);
            // The name is read through r on the next line, so a slot that does not convert to a
            // parameter record has to stop the test here.
            ASSERT_NE(r, nullptr) << "entry " << i;
            got.push_back(r->name);
        }
        // Catches extra entries. A list that is too short also stops on a null and passes this
        // line, and then fails the comparison of names below.
        EXPECT_EQ(f.list[i], nullptr) << "list not terminated after its members";
        EXPECT_EQ(got, f.members);
    }
    // The two stages present their own copies of the stream parameters.
    EXPECT_NE(vekPppTovraPremixApiInfoCommon[1], vekPppTovraPostmixApiInfoCommon[1]);
    // Slot 0 is the title and slots 1 to 6 are the stream parameters, so slot 7 is the first
    // shared record, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL. Equal pointers show that both stages
    // present the same object and not two look-alikes.
    EXPECT_EQ(vekPppTovraPremixApiInfoCommon[7], vekPppTovraPostmixApiInfoCommon[7]);
}

// Ties each record to the id table by name, then checks that ids do not repeat within a family.
TEST(Catalogue, OneHundredSixRecordsWithHeaderIds) {
    const auto all = all_records();
    // The total adds up as 12 per-stage stream records, 4 shared ones, 10 + 15 for premix, 10 + 37
    // for postmix, 12 for Oriel2 and 6 unlisted: 106.
    EXPECT_EQ(all.size(), 106u);
    std::set<std::string> names_seen;
    for (const vekPppApiInfoRecord* r : all) {
        SCOPED_TRACE(r->name);
        EXPECT_EQ(r->head.kind, VEK_PPP_API_RECORD_PARAM);
        bool defined = false;
        // Searches linearly and does not stop at the first hit, so if a name stood in the table
        // twice, both ids would have to agree with the record.
        for (const vek_test::NamedId& n : vek_test::kAllParamIds)
            if (std::strcmp(n.name, r->name) == 0) {
                defined = true;
                EXPECT_EQ(r->head.id, n.id);
            }
        EXPECT_TRUE(defined) << "name not defined in the public header";
        names_seen.insert(r->name);
    }
    // Only the six stream parameters appear twice, once per stage.
    EXPECT_EQ(names_seen.size(), 100u);
    // Uniqueness is required per family and not across the catalogue: the two common lists carry
    // the same names, and therefore the same header ids. The set is created anew for each family
    // for that reason.
    for (const Family& f : families()) {
        std::set<std::uint32_t> ids;
        for (std::size_t i = 1; f.list[i] != nullptr; ++i)
            EXPECT_TRUE(ids.insert(f.list[i]->id).second) << f.name << " repeats an id";
    }
}

// A range's default as a value of count elements.
std::vector<unsigned char> default_value(const vekPppApiRangeRecord& r) {
    std::vector<unsigned char> one;
    auto put = [&](const auto& v) {
        // Sized from the field's own type, so 32-bit and 64-bit defaults need no separate
        // handling.
        one.resize(sizeof v);
        std::memcpy(one.data(), &v, sizeof v);
    };
    // The kind tells which member of u is meaningful, so no other member may be read. A kind
    // without a default, such as VEK_PPP_API_RANGE_NONE, leaves the element empty, and the result
    // is then empty whatever the count.
    switch (r.kind) {
        case VEK_PPP_API_RANGE_F32: put(r.u.f32.def); break;
        case VEK_PPP_API_RANGE_I32: put(r.u.i32.def); break;
        case VEK_PPP_API_LIST_I32: put(r.u.listI32.def); break;
        case VEK_PPP_API_LIST_I64: put(r.u.listI64.def); break;
        default: break;
    }
    std::vector<unsigned char> all;
    for (std::int32_t i = 0; i < r.count; ++i) all.insert(all.end(), one.begin(), one.end());
    return all;
}

TEST(Catalogue, EveryDefaultPassesItsOwnRange) {
    for (const vekPppApiInfoRecord* r : all_records()) {
        SCOPED_TRACE(r->name);
        // The range is dereferenced straight after this, so a missing one has to end the test.
        // Records without limits still need a range record, of kind VEK_PPP_API_RANGE_NONE.
        ASSERT_NE(r->range, nullptr);
        // The live catalogue uses only i32 ranges, value lists and "no check".
        EXPECT_TRUE(r->range->kind == VEK_PPP_API_RANGE_I32 || r->range->kind == VEK_PPP_API_LIST_I32 ||
                    r->range->kind == VEK_PPP_API_LIST_I64 || r->range->kind == VEK_PPP_API_RANGE_NONE);
        const auto value = default_value(*r->range);
        // Zero means accepted. For "no check" records the vector is empty and data() may be null,
        // so the check has to accept them without a value to read.
        EXPECT_EQ(vekPppApiRangeCheck(value.data(), r->range), 0);
        if (r->range->kind == VEK_PPP_API_RANGE_I32) {
            EXPECT_LE(r->range->u.i32.step, 1);
        }
    }
}

// Checks form rather than exact wording, over all the records: units, scales and attributes must
// come from closed sets, and the texts must not be empty. A new unit, scale or attribute value has
// to be added to its set first.
TEST(Catalogue, TextsFollowTheCataloguePattern) {
    const std::set<std::string> units = {"", "Hz", "dB", "Frame", "Sample"};
    // Exact lookup of floats works here because these whole numbers are represented exactly.
    const std::set<float> scales = {0.0f, 10.0f, 1000.0f, 10000.0f, 32768.0f};
    const std::set<std::uint32_t> attributes = {8, 32, 33, 34, 64, 288, 289, 520, 2056, 2080, 8224, 16392, 16416};
    // Pairs of name prefix and required option prefix. No name prefix is the start of another, so
    // a record matches one row at most.
    const char* const families_by_group[][2] = {
        {"VEK_PARAM_PREMIX_VOLUME_EQ_", "--premix-vol-eq-"},
        {"VEK_PARAM_POSTMIX_PERSONAL_EQ_", "--postmix-personal-eq-"},
        {"VEK_PARAM_ORIEL2_", "--oriel2-"},
        {"VEK_PARAM_TOVRA_PREMIX_", "--tovra-premix-"},
        {"VEK_PARAM_TOVRA_POSTMIX_", "--tovra-postmix-"},
    };
    for (const vekPppApiInfoRecord* r : all_records()) {
        SCOPED_TRACE(r->name);
        EXPECT_TRUE(units.count(r->unit));
        EXPECT_TRUE(scales.count(r->scale));
        EXPECT_TRUE(attributes.count(r->attributes));
        EXPECT_GT(std::strlen(r->shortLabel), 0u);
        EXPECT_GT(std::strlen(r->longLabel), 0u);
        EXPECT_GT(std::strlen(r->description), 0u);
        // Options of the family records begin with their family; the common ones do not.
        const std::string option = r->option;
        for (const auto& g : families_by_group)
            if (std::strncmp(r->name, g[0], std::strlen(g[0])) == 0) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // "starts with" test. An empty option fails it, which means that records with a
                // family prefix in their name must have one.
                EXPECT_EQ(option.rfind(g[1], 0), 0u) << option;
            }
        // An empty option is accepted for records outside those families;
        // VEK_PARAM_MIN_FRAME_SAMPLES_I32 has one. Per-stage stream parameters match no prefix
        // either, so their "--tovra-premix-" style options are held only to the leading dashes
        // here.
        if (!option.empty()) {
            EXPECT_EQ(option.rfind("--", 0), 0u);
        }
        // Value lists shown by name carry one label per value; numeric lists carry none.
        const auto& range = *r->range;
        if (range.kind == VEK_PPP_API_LIST_I32 || range.kind == VEK_PPP_API_LIST_I64) {
            const std::int32_t numeric =
                range.kind == VEK_PPP_API_LIST_I32 ? range.u.listI32.numeric : range.u.listI64.numeric;
            // Works in both directions: a numeric list with labels fails, and so does a named list
            // without them. The number of labels is not checked here.
            EXPECT_EQ(r->labels == nullptr, numeric == 1);
        } else {
            // Plain ranges and "no check" records have no list of values to name, so labels on
            // them count as an error.
            EXPECT_EQ(r->labels, nullptr);
        }
    }
}

// The rows of the catalogue whose texts are fixed, exactly as stored.
TEST(Catalogue, FixedRows) {
    // The rows below are filled by position, so the order of these fields must match them.
    struct Row {
        const vekPppApiInfoRecord* r;
        const char* shortLabel;
        const char* longLabel;
        const char* description;
        const char* unit;
        const char* option;
        float scale;
        std::uint32_t attributes;
    };
    const Row rows[] = {
        {&vekPppApiInfo_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, "Delay", "Buffering latency",
         "Buffering latency in samples used by circular buffer to support arbitrary frame size.",
         "Sample", "--buffer-latency", 0, 8224},
        {&vekPppApiInfo_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32, "Min frame", "Minimum frame size",
         "Minimum frame size in sample. Number of input samples must be an integer multiple of this size.",
         "Sample", "", 0, 33},
        {&vekPppApiInfo_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING, "Version", "SDK version description",
         "Displays the versions of SDK and subcomponents", "", "--version", 0, 64},
        {&vekPppApiInfo_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL, "Default", "Default configuration",
         "Reset default configuration", "", "--reset-default-config", 0, 34},
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32, "In SR", "Input sample rate",
         "Tovra Premix input sample rate", "Hz", "--tovra-premix-input-sample-rate", 0, 33},
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, "Ln Strm Gn",
         "Linear Stream Gain", "Stream gain", "dB", "--tovra-premix-stream-gain", 1000, 2080},
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32,
         "Strm gn Head rm limit", "Stream Gain headroom limit",
         "Max amount of attenuation that headroom manager can apply", "dB",
         "--tovra-premix-stream-gain-headroom-limit", 1000, 2080},
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, "Fader State",
         "Fader State", "Tovra Premix Fader State", "", "--tovra-premix-fader-state", 0, 16392},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32,
         "Fade trigger", "Fade trigger mode",
         "Set the shadow variables and trigger v-fade automatically if enabled", "",
         "--tovra-postmix-fader-trigger-mode", 0, 8},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, "OSSIA Stereo",
         "OSSIA stereo mode", "Ossia mode for stereo input", "", "--tovra-postmix-ossia-stereo-mode", 0, 8},
        {&vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32, "Mode", "Oriel2 Mode", "VEK Oriel2 mode", "",
         "--oriel2-mode", 0, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.r->name);
        EXPECT_STREQ(row.r->shortLabel, row.shortLabel);
        EXPECT_STREQ(row.r->longLabel, row.longLabel);
        EXPECT_STREQ(row.r->description, row.description);
        EXPECT_STREQ(row.r->unit, row.unit);
        EXPECT_STREQ(row.r->option, row.option);
        EXPECT_EQ(row.r->scale, row.scale);
        EXPECT_EQ(row.r->attributes, row.attributes);
    }
    // The premix copy of the same parameter has 33 in the table above. The per-stage records may
    // differ in attributes and must not be merged.
    EXPECT_EQ(vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32.attributes, 32u);
}

// Attribute groups: bypass modes 288, channel masks 289, per-mode input gains 2056, fader
// states 16392, fader lengths 16416.
TEST(Catalogue, AttributeGroups) {
    for (const vekPppApiInfoRecord* r : all_records()) {
        const std::string n = r->name;
        auto has = [&](const char* s) { return n.find(s) != std::string::npos; };
        SCOPED_TRACE(n);
        // The trailing "MODE_" matters: it selects the sample-rate bypass modes of both stages and
        // leaves out names such as VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32.
        if (has("_BYPASS_MODE_")) {
            EXPECT_EQ(r->attributes, 288u);
        }
        if (has("_CHANNEL_MASK_")) {
            EXPECT_EQ(r->attributes, 289u);
        }
        // Covers the six OSSIA input gains of postmix. The fragment is narrow because other gains
        // differ: the premix stream gain has 2080.
        if (has("_OSSIA_INPUT_GAIN_")) {
            EXPECT_EQ(r->attributes, 2056u);
        }
        if (has("_FADER_STATE_")) {
            EXPECT_EQ(r->attributes, 16392u);
        }
        // Matches the fade-out, hold and fade-in lengths of both stages, six records in all.
        if (has("_LENGTH_I32")) {
            EXPECT_EQ(r->attributes, 16416u);
        }
    }
}

// Ranges and labels as the catalogue lists them.
TEST(Catalogue, RangesAndLabels) {
    struct I32Row {
        const vekPppApiRangeRecord* range;
        // Rows give these in the order min, max, def, count. For example, -900, 0, -628, 7 is an
        // array of seven values, each from -900 to 0 with -628 as default.
        std::int32_t min, max, def, count;
    };
    const I32Row ranges[] = {
        {&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32, 1, 8, 2, 1},
        {&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32, 2, 8, 2, 1},
        {&vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32, 2, 2, 2, 1},
        {&vekPppApiRange_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0, 1024, 1, 1},
        {&vekPppApiRange_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32, 0, 0, 0, 1},
        {&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, 0, 4, 0, 1},
        {&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -144000, 40000, 0, 1},
        {&vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, -144000, 0, 0, 1},
        {&vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -18000, 18000, 0, 1},
        {&vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32, -18000, 18000, 0, 1},
        {&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, -20000, 0, 0, 1},
        {&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, 0, 4194304, 32768, 1},
        {&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0, 63, 0, 1},
        {&vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32, 0, 63, 1, 1},
        {&vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32, -144000, 0, 0, 1},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32, -600, 0, -120, 1},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32, 40, 100, 85, 1},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32, 40, 100, 75, 1},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32, -91, -31, -66, 1},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32, 0, 10, 5, 1},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32, -900, 0, -628, 7},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32, -900000, 900000, 172000, 7},
        {&vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32, 0, 18, 10, 1},
    };
    for (const I32Row& row : ranges) {
        // Must come before the reads of u.i32, which holds meaningful data only for this kind.
        ASSERT_EQ(row.range->kind, VEK_PPP_API_RANGE_I32);
        EXPECT_EQ(row.range->u.i32.min, row.min);
        EXPECT_EQ(row.range->u.i32.max, row.max);
        EXPECT_EQ(row.range->u.i32.def, row.def);
        EXPECT_EQ(row.range->count, row.count);
    }

    // Values and labels are parallel: label k names value k. Both 32-bit and 64-bit lists are
    // described with 64-bit numbers so that one row type serves for both.
    struct LabelRow {
        const vekPppApiInfoRecord* r;
        std::vector<std::int64_t> values;
        std::vector<std::string> labels;
        std::int64_t def;
    };
    // In the channel masks, the number of set bits agrees with the label: 0x6 has two bits for
    // "2.0", 0x3f has six for "5.1" and 0x7a7 has eight for "7.1". The default is given as a value
    // and not as an index, so 0x6 selects "2.0".
    const LabelRow lists[] = {
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64, {0x1, 0x6, 0x1f, 0x3f, 0x7a7},
         {"1.0", "2.0", "5.0", "5.1", "7.1"}, 0x6},
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64, {0x6, 0x1f, 0x3f, 0x7a7},
         {"2.0", "5.0", "5.1", "7.1"}, 0x6},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64, {0x6}, {"2.0"}, 0x6},
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, {0, 1, 2, 3},
         {"Sleep", "VFade", "FadeIn", "FadeOut"}, 0},
        {&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, {0, 1},
         {"Speaker", "Headphone"}, 0},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, {0, 1}, {"Disabled", "Enabled"}, 0},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32, {0, 1}, {"Off", "On"}, 0},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32, {0, 1}, {"Off", "On"}, 1},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, {0, 1}, {"Off", "On"}, 1},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, {-1, 0, 1, 2, 3},
         {"Disabled", "Multich", "Front", "Wide", "DisableOssia"}, -1},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32, {0, 1},
         {"Disabled", "Enabled"}, 0},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32, {0, 1},
         {"Off", "On"}, 1},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32, {0, 1},
         {"Disabled", "Enabled"}, 1},
        {&vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32, {0, 1},
         {"Disabled", "Enabled"}, 0},
        {&vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, {0, 1, 2, 3},
         {"Bypass", "VolumeAwareEQ", "HearingLossEQ", "PersonalEQ"}, 0},
        {&vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32, {0, 1, 2, 3},
         {"Bypass", "VolumeAwareEQ", "HearingLossEQ", "PersonalEQ"}, 1},
        {&vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32, {0, 1}, {"Off", "On"}, 1},
        {&vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32, {0, 1, 2},
         {"Wide", "Mid", "Narrow"}, 1},
    };
    for (const LabelRow& row : lists) {
        SCOPED_TRACE(row.r->name);
        const vekPppApiRangeRecord& range = *row.r->range;
        std::vector<std::int64_t> values;
        std::int64_t def = 0;
        // Each branch copies the list into 64-bit values. Widening keeps the sign, so the -1 of
        // the OSSIA stereo mode still compares equal.
        if (range.kind == VEK_PPP_API_LIST_I64) {
            values.assign(range.u.listI64.values, range.u.listI64.values + range.u.listI64.n);
            def = range.u.listI64.def;
        } else {
            ASSERT_EQ(range.kind, VEK_PPP_API_LIST_I32);
            values.assign(range.u.listI32.values, range.u.listI32.values + range.u.listI32.n);
            def = range.u.listI32.def;
        }
        EXPECT_EQ(values, row.values);
        EXPECT_EQ(def, row.def);
        // The labels are read on the next line, so a null here must stop the test. Numeric lists
        // have no labels and therefore cannot be rows of this table.
        ASSERT_NE(row.r->labels, nullptr);
        // The label array is read with the length of the value list, so the catalogue must supply
        // at least one label per value. Comparing std::string objects compares text and not
        // pointers.
        const std::vector<std::string> labels(row.r->labels, row.r->labels + values.size());
        EXPECT_EQ(labels, row.labels);
    }
    // Handled apart from the table because it is numeric: the rates are shown as numbers and have
    // no labels.
    const auto& rate = vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32;
    ASSERT_EQ(rate.kind, VEK_PPP_API_LIST_I32);
    // The parentheses around the expected vector keep the commas in its braces from being taken as
    // separators of macro arguments.
    EXPECT_EQ(std::vector<std::int32_t>(rate.u.listI32.values, rate.u.listI32.values + rate.u.listI32.n),
              (std::vector<std::int32_t>{32000, 44100, 48000, 88200, 96000, 176400, 192000}));
    EXPECT_EQ(rate.u.listI32.numeric, 1);
    EXPECT_EQ(rate.u.listI32.def, 48000);
    EXPECT_EQ(vekPppApiRange_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL.kind, VEK_PPP_API_RANGE_NONE);
    EXPECT_EQ(vekPppApiRange_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING.kind, VEK_PPP_API_RANGE_NONE);
}

}  // namespace
