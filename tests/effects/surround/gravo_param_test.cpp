// Bass stage parameter adapter: every id with its width, notices, the custom speaker
// record and the whole record's order with its stop at the first refused field.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "effects/surround/vek-ppp-gravo-param.h"
#include "gravo_fixture.h"
#include "support/param_value.h"
#include "vek-tovra.h"

namespace {

using gravo_test::Stage;

// Passes values to the adapter's set and get calls through a byte buffer and checks both the
// result codes and the stage behind them. A test puts a value at its byte offset, hands over the
// pointer, reads back into a fresh buffer and uses untouched_from to see that nothing was written
// past the value's width. Cases that must not influence each other build their own Stage. The
// whole-record tests share kOrder, which fixes the order in which fields are expected to take
// effect.
struct Value : vek_test::Value {
    Value() : vek_test::Value(119) {}
};

TEST(GravoAdapter, IdsOutsideTheBlockAreIgnored) {
    Stage s;
    const _BIX_GRAVO_Obj_t before = *s.obj;
    // The null pointer is accepted here although ids inside the block refuse it, so the id has to
    // be judged before the value pointer.
    for (std::uint32_t id : {0x1001511Fu, 0x10015130u, 0u, 0x10015070u}) {
        EXPECT_EQ(VEK_GRAVO_SetParam(s.obj, id, nullptr), 0);
        Value v;
        EXPECT_EQ(VEK_GRAVO_GetParam(s.obj, id, v.p()), 0);
        EXPECT_TRUE(v.untouched_from(0));
    }
    // Compares the bytes of the object itself, not what its pointers lead to.
    EXPECT_EQ(std::memcmp(&before, s.obj, sizeof before), 0);
}

// One set followed by one read of the same id on a new stage. A refused set expects -1000, and its
// readBack then also pins the value the stage starts with, such as 16384 for the input gain.
struct SingleCase {
    std::uint32_t id;
    bool wide;  // i32, else i16
    std::int32_t value;
    std::int32_t result;
    std::int32_t readBack;  // after the set (the old value when refused)
};

TEST(GravoAdapter, SingleIdsWithTheirWidthsAndRanges) {
    // The rows sit on the edges of the accepted ranges: switches refuse 2, 3 and -1, the audio
    // size takes 9 but not 10, and 16-bit values take 32767 but no negative number. The output
    // option answers with a notice and keeps its 0.
    const SingleCase cases[] = {
        {VEK_PARAM_GRAVO_ENABLE_I32, true, 0, 0, 0},
        {VEK_PARAM_GRAVO_ENABLE_I32, true, 2, -1000, 1},
        {VEK_PARAM_GRAVO_MODE_I32, true, 0, 0, 0},
        {VEK_PARAM_GRAVO_MODE_I32, true, -1, -1000, 1},
        {VEK_PARAM_GRAVO_LEVEL_INDEPENDENT_ENABLE_I32, true, 0, 0, 0},
        {VEK_PARAM_GRAVO_LEVEL_INDEPENDENT_ENABLE_I32, true, 3, -1000, 1},
        {VEK_PARAM_GRAVO_SPLIT_ANALYSIS_ENABLE_I32, true, 0, 0, 0},
        {VEK_PARAM_GRAVO_SPLIT_ANALYSIS_ENABLE_I32, true, 2, -1000, 1},
        {VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, true, 9, 0, 9},
        {VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, true, 10, -1000, 0},
        {VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, true, -1, -1000, 0},
        {VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32, true, 8, 0, 8},
        {VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32, true, 11, -1000, 0},
        {VEK_PARAM_GRAVO_OUTPUT_OPTION_I32, true, 1, VEK_WARN_READ_ONLY, 0},
        {VEK_PARAM_GRAVO_INPUT_GAIN_I16, false, 32767, 0, 32767},
        {VEK_PARAM_GRAVO_INPUT_GAIN_I16, false, -1, -1000, 16384},
        {VEK_PARAM_GRAVO_OUTPUT_GAIN_I16, false, 16384, 0, 16384},
        {VEK_PARAM_GRAVO_OUTPUT_GAIN_I16, false, -32768, -1000, 32767},
        {VEK_PARAM_GRAVO_BYPASS_GAIN_I16, false, 0, 0, 0},
        {VEK_PARAM_GRAVO_LEVEL_I16, false, 8192, 0, 8192},
        {VEK_PARAM_GRAVO_LEVEL_I16, false, -2, -1000, 19660},
        {VEK_PARAM_GRAVO_COMPRESSOR_LEVEL_I16, false, 32767, 0, 32767},
        {VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16, false, 4096, 0, 4096},
        {VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16, false, 32767, 0, 32767},
        {VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16, false, -4096, -1000, 4096},
        {VEK_PARAM_GRAVO_BASS_CLARITY_LEVEL_I16, false, 0, 0, 0},
        {VEK_PARAM_GRAVO_BASS_CLARITY_LEVEL_I16, false, -1, -1000, 16383},
    };
    for (const SingleCase& c : cases) {
        // A new stage for each row, because refused rows expect the starting value and an earlier
        // row for the same id may have changed it.
        Stage s;
        Value v;
        // A 16-bit value is followed by bytes that would make it negative if read as 32 bits.
        if (c.wide)
            v.put(c.value);
        else
            v.put(static_cast<std::int16_t>(c.value));
        EXPECT_EQ(VEK_GRAVO_SetParam(s.obj, c.id, v.p()), c.result) << std::hex << c.id;
        Value back;
        // Stops the test if the read fails, since the comparisons below would then look at a
        // buffer that was never filled.
        ASSERT_EQ(VEK_GRAVO_GetParam(s.obj, c.id, back.p()), 0);
        if (c.wide) {
            EXPECT_EQ(back.get<std::int32_t>(), c.readBack) << std::hex << c.id;
            EXPECT_TRUE(back.untouched_from(4));
        } else {
            EXPECT_EQ(back.get<std::int16_t>(), c.readBack) << std::hex << c.id;
            EXPECT_TRUE(back.untouched_from(2));
        }
    }
}

// The size ids keep the other size; a size of 9 after a custom record selects the custom
// audio set with its all-pass.
TEST(GravoAdapter, CustomRecordAndCustomSize) {
    Stage s;
    // Two different sizes other than the starting 0, so that a reset or a mix-up of audio and
    // analysis would show below.
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 4, 3), 0);
    Value rec;
    std::vector<std::int32_t> words(kBixGravoCustomWords, 0);
    // This word is scaled by 2^31: 2^29 / 2^31 is 0.25.
    words[0] = 1 << 29;   // audio low-pass b0 0.25
    // This word is scaled by 2^30 instead: -2^20 / 2^30 is -2^-10, the value expected in
    // customSet[2] and later at the start of the low band.
    words[2] = -(1 << 20);
    words[16] = 16;
    words[17] = 65535;    // all-pass b0 1.0
    words[22] = 31;
    words[23] = 1;        // all-pass gain 1.0
    // The words start at byte 8 of the record, four bytes each, so word 22 lies at byte 8 + 4 * 22
    // = 96.
    for (int i = 0; i < kBixGravoCustomWords; ++i) rec.put(words[i], 8 + 4 * i);
    EXPECT_EQ(VEK_GRAVO_SetParam(s.obj, VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, rec.p()), 0);
    EXPECT_EQ(s.obj->customSet[0], 0.25f);
    EXPECT_EQ(s.obj->customSet[2], -0x1p-10f);
    EXPECT_EQ(s.obj->audioLowpass, s.obj->speakerSets[4].lowpass);  // sizes unchanged

    Value nine;
    nine.put(std::int32_t{9});
    // Loading the record only filled customSet; choosing size 9 is what points the audio filters
    // at it. The analysis side has to stay on set 3.
    ASSERT_EQ(VEK_GRAVO_SetParam(s.obj, VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, nine.p()), 0);
    EXPECT_EQ(s.obj->audioLowpass[0], 0.25f);
    EXPECT_EQ(s.obj->audioLowBand[0], -0x1p-10f);
    EXPECT_EQ(s.obj->clarityAllpass[0], 1.0f);
    EXPECT_EQ(s.obj->clarityAllpass[5], 1.0f);
    EXPECT_EQ(s.obj->analysisLowBand, s.obj->speakerSets[3].lowBand);
    EXPECT_EQ(s.obj->analysisSize, 3u);

    // Write-only: a read is a notice and writes nothing.
    Value out;
    EXPECT_EQ(VEK_GRAVO_GetParam(s.obj, VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, out.p()), VEK_WARN_WRITE_ONLY);
    EXPECT_TRUE(out.untouched_from(0));

    // A record with a bad bit count is refused whole.
    float before[kBixGravoCustomSetFloats];
    std::memcpy(before, s.obj->customSet, sizeof before);
    Value bad = rec;
    // Word 22, 31 in the accepted record, becomes the refused bit count.
    bad.put(std::int32_t{0}, 8 + 4 * 22);
    // The first word changes as well, to a value that would convert to 0.5. If words were stored
    // before the whole record had been checked, customSet[0] would no longer be 0.25 and the
    // comparison would fail.
    bad.put(std::int32_t{1 << 30}, 8);
    EXPECT_EQ(VEK_GRAVO_SetParam(s.obj, VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, bad.p()), -1000);
    EXPECT_EQ(std::memcmp(before, s.obj->customSet, sizeof before), 0);
}

// Each size id keeps the other size.
TEST(GravoAdapter, SizeIdsKeepTheOtherSize) {
    Stage s;
    // Starts from unequal sizes, so that each single-size set below can be seen to leave the other
    // one alone, first with the analysis id and then with the audio id.
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 4, 3), 0);
    Value v;
    v.put(std::int32_t{6});
    ASSERT_EQ(VEK_GRAVO_SetParam(s.obj, VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32, v.p()), 0);
    EXPECT_EQ(s.obj->audioSize, 4u);
    EXPECT_EQ(s.obj->analysisSize, 6u);
    v.put(std::int32_t{8});
    ASSERT_EQ(VEK_GRAVO_SetParam(s.obj, VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, v.p()), 0);
    EXPECT_EQ(s.obj->audioSize, 8u);
    EXPECT_EQ(s.obj->analysisSize, 6u);
    // The filter pointers must follow the stored sizes, as the processing reads its coefficients
    // through them.
    EXPECT_EQ(s.obj->audioLowpass, s.obj->speakerSets[8].lowpass);
    EXPECT_EQ(s.obj->analysisMidBand, s.obj->speakerSets[6].midBand);
}

// The whole record's fields in their application order, each with a value that is
// refused.
struct Field {
    std::size_t offset;
    bool wide;
    std::int32_t newValue, badValue;
};
// The order of the rows is part of the test: with row k refused, rows before k must show newValue
// and the others their old value. The audio size comes last and takes the analysis size with it,
// which is why the latter has no row.
const Field kOrder[] = {
    {offsetof(_VEK_GRAVO_Params_t, enable), true, 0, 2},
    {offsetof(_VEK_GRAVO_Params_t, inputGain), false, 8192, -1},
    {offsetof(_VEK_GRAVO_Params_t, outputGain), false, 16384, -1},
    {offsetof(_VEK_GRAVO_Params_t, bypassGain), false, 32767, -1},
    {offsetof(_VEK_GRAVO_Params_t, levelIndependent), true, 0, 2},
    {offsetof(_VEK_GRAVO_Params_t, splitAnalysis), true, 0, 2},
    {offsetof(_VEK_GRAVO_Params_t, level), false, 0, -1},
    {offsetof(_VEK_GRAVO_Params_t, compressorLevel), false, 16384, -1},
    {offsetof(_VEK_GRAVO_Params_t, referenceLevel), false, 8192, -1},
    {offsetof(_VEK_GRAVO_Params_t, mode), true, 0, 2},
    {offsetof(_VEK_GRAVO_Params_t, bassClarityLevel), false, 0, -1},
    {offsetof(_VEK_GRAVO_Params_t, audioSize), true, 7, 10},
};

// The 16-bit read is widened with its sign, so both widths compare directly with the 32-bit values
// in the table.
std::int32_t field_of(const Value& v, const Field& f) {
    return f.wide ? v.get<std::int32_t>(f.offset) : v.get<std::int16_t>(f.offset);
}

// Builds a full record of new values with at most one refused field. The field is recognized by
// its address, so bad must point into kOrder itself, not at a copy; null makes every field good.
Value record_with(const Field* bad) {
    Value v;
    v.put(std::uint32_t{5}, offsetof(_VEK_GRAVO_Params_t, analysisSize));
    // Asks for a change of the output option, which the adapter is expected to pass over without a
    // notice.
    v.put(std::uint32_t{1}, offsetof(_VEK_GRAVO_Params_t, outputOption));
    for (const Field& f : kOrder) {
        const std::int32_t x = &f == bad ? f.badValue : f.newValue;
        if (f.wide)
            v.put(x, f.offset);
        else
            v.put(static_cast<std::int16_t>(x), f.offset);
    }
    return v;
}

TEST(GravoAdapter, WholeRecordAppliesInOrderAndStopsAtTheFirstRefusedField) {
    // All fields good: every field but the output option is applied.
    {
        Stage s;
        Value v = record_with(nullptr);
        ASSERT_EQ(VEK_GRAVO_SetParam(s.obj, VEK_PARAM_GRAVO_ALL, v.p()), 0);
        Value back;
        ASSERT_EQ(VEK_GRAVO_GetParam(s.obj, VEK_PARAM_GRAVO_ALL, back.p()), 0);
        for (const Field& f : kOrder) EXPECT_EQ(field_of(back, f), f.newValue) << f.offset;
        EXPECT_EQ(back.get<std::uint32_t>(offsetof(_VEK_GRAVO_Params_t, analysisSize)), 5u);
        // Still 0 although the record carried 1, while the set as a whole returned 0.
        EXPECT_EQ(back.get<std::uint32_t>(offsetof(_VEK_GRAVO_Params_t, outputOption)), 0u);
        EXPECT_TRUE(back.untouched_from(42));  // the padding
    }
    // A refused field k: the fields before it applied, it and those after it unchanged.
    for (std::size_t k = 0; k < std::size(kOrder); ++k) {
        Stage s;
        Value old;
        // The old values are read from the same stage before the set, so the expectation needs no
        // table of starting values.
        ASSERT_EQ(VEK_GRAVO_GetParam(s.obj, VEK_PARAM_GRAVO_ALL, old.p()), 0);
        Value v = record_with(&kOrder[k]);
        EXPECT_EQ(VEK_GRAVO_SetParam(s.obj, VEK_PARAM_GRAVO_ALL, v.p()), -1000) << "field " << k;
        Value back;
        ASSERT_EQ(VEK_GRAVO_GetParam(s.obj, VEK_PARAM_GRAVO_ALL, back.p()), 0);
        // With k = 2, for example, enable and inputGain must be new, while outputGain and
        // everything after it must be old.
        for (std::size_t j = 0; j < std::size(kOrder); ++j)
            EXPECT_EQ(field_of(back, kOrder[j]), j < k ? kOrder[j].newValue : field_of(old, kOrder[j]))
                << "bad field " << k << ", field " << j;
        // Both sizes go in one call: a bad audio size keeps the analysis size too.
        EXPECT_EQ(back.get<std::uint32_t>(offsetof(_VEK_GRAVO_Params_t, analysisSize)), 0u);
    }
}

// A read of the whole record fills every field with the values the single ids give.
TEST(GravoAdapter, WholeRecordReadMatchesTheSingleIds) {
    Stage s;
    // Set directly on the stage, because the adapter treats this id as read-only; 1 differs from
    // the starting 0, so a field that was not filled in would show.
    ASSERT_EQ(BIX_GRAVO_SetOutputOption(s.obj, 1), 0);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 6, 2), 0);
    Value rec;
    ASSERT_EQ(VEK_GRAVO_GetParam(s.obj, VEK_PARAM_GRAVO_ALL, rec.p()), 0);
    // The offsets are written as numbers rather than with offsetof, so the record's layout is
    // checked too: seven 32-bit fields from 0 to 24, then seven 16-bit fields from 28 to 40.
    const struct {
        std::uint32_t id;
        std::size_t offset;
        bool wide;
    } map[] = {{VEK_PARAM_GRAVO_ENABLE_I32, 0, true},
               {VEK_PARAM_GRAVO_MODE_I32, 4, true},
               {VEK_PARAM_GRAVO_LEVEL_INDEPENDENT_ENABLE_I32, 8, true},
               {VEK_PARAM_GRAVO_SPLIT_ANALYSIS_ENABLE_I32, 12, true},
               {VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, 16, true},
               {VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32, 20, true},
               {VEK_PARAM_GRAVO_OUTPUT_OPTION_I32, 24, true},
               {VEK_PARAM_GRAVO_INPUT_GAIN_I16, 28, false},
               {VEK_PARAM_GRAVO_OUTPUT_GAIN_I16, 30, false},
               {VEK_PARAM_GRAVO_BYPASS_GAIN_I16, 32, false},
               {VEK_PARAM_GRAVO_LEVEL_I16, 34, false},
               {VEK_PARAM_GRAVO_COMPRESSOR_LEVEL_I16, 36, false},
               {VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16, 38, false},
               {VEK_PARAM_GRAVO_BASS_CLARITY_LEVEL_I16, 40, false}};
    for (const auto& m : map) {
        Value one;
        ASSERT_EQ(VEK_GRAVO_GetParam(s.obj, m.id, one.p()), 0);
        if (m.wide)
            EXPECT_EQ(rec.get<std::int32_t>(m.offset), one.get<std::int32_t>()) << std::hex << m.id;
        else
            EXPECT_EQ(rec.get<std::int16_t>(m.offset), one.get<std::int16_t>()) << std::hex << m.id;
    }
    // Fixed values as well, since the comparison above would also pass if both ways of reading
    // gave the same wrong result.
    EXPECT_EQ(rec.get<std::uint32_t>(24), 1u);
    EXPECT_EQ(rec.get<std::uint32_t>(16), 6u);
    EXPECT_EQ(rec.get<std::int16_t>(38), 4096);  // reference level 1.0 in Q12
}

TEST(GravoAdapter, NullValuesAreRefused) {
    Stage s;
    // Relies on the ids being consecutive numbers from the first to the whole-record id.
    for (std::uint32_t id = VEK_PARAM_GRAVO_ENABLE_I32; id <= VEK_PARAM_GRAVO_ALL; ++id) {
        EXPECT_EQ(VEK_GRAVO_SetParam(s.obj, id, nullptr), -1000);
        // The custom record is left out of the reads because it is write-only and answers them
        // with a notice instead.
        if (id != VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS) {
            EXPECT_EQ(VEK_GRAVO_GetParam(s.obj, id, nullptr), -1000);
        }
    }
}

}  // namespace
