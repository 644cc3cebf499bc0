// The range check: every kind of range record against legal and illegal values.
#include "pipeline/api-range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds raw value bytes and a range record to vekPppApiRangeCheck, which answers 0 for a legal
// value and -2 for an illegal one. Small builders turn typed numbers and texts into bytes, because
// the check sees only an untyped pointer and takes the element type and count from the record. One
// table holds the ordinary cases. Separate tests cover what a table of owned bytes cannot show:
// misaligned input, null pointers and reads beyond the end of a text.
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kBad = -2;

template <typename T>
std::vector<unsigned char> bytes_of(std::initializer_list<T> values) {
    // Packs the elements without gaps, as the check reads them: {11, 3} as 32-bit values makes 8
    // bytes. Callers name the type explicitly so that the width matches the kind of the record.
    std::vector<unsigned char> b(values.size() * sizeof(T));
    std::size_t at = 0;
    for (T v : values) {
        std::memcpy(b.data() + at, &v, sizeof(T));
        at += sizeof(T);
    }
    return b;
}

std::vector<unsigned char> text(const char* s) {
    // The + 1 takes the terminator along, so "abc" yields four bytes and an empty text still
    // yields one.
    return std::vector<unsigned char>(s, s + std::strlen(s) + 1);
}

// Holds one element because an array cannot be empty; empty_list sets the count to 0 afterwards.
constexpr std::int32_t kEmptyList[] = {7};
// Deliberately usable as unsorted input: a search that stopped at the first larger entry would
// miss -5 after 3.
constexpr std::int32_t kSmallList[] = {3, -5, 11};
// The first entry needs more than 32 bits, so a comparison cut to the low word would not do.
constexpr std::int64_t kWideList[] = {-(std::int64_t{1} << 40), 0x7a7};

// Changes the kind of a valid 0 to 100 record and nothing else. The value 5 would be legal there,
// so a refusal comes from the kind alone, and kind 7 passes -99999 although it is far outside.
vekPppApiRangeRecord with_kind(std::uint32_t kind) {
    vekPppApiRangeRecord r = vek_range_i32(0, 100, 0);
    r.kind = kind;
    return r;
}

vekPppApiRangeRecord empty_list() {
    vekPppApiRangeRecord r = vek_list_i32(kEmptyList, 1, 7);
    // The 7 is still in the array but no longer counted. The table looks for exactly 7, so a check
    // that ignored the count would find it and wrongly accept.
    r.u.listI32.n = 0;
    return r;
}

struct Case {
    const char* what;
    vekPppApiRangeRecord range;
    std::vector<unsigned char> value;
    std::int32_t expected;
};

const std::int32_t kSeven[7] = {-628, -710, -710, -750, -770, -730, -604};
// The two bad arrays differ from the good one at the last and at the first position, so a loop
// that leaves out either end is noticed.
const std::int32_t kSevenBadLast[7] = {-628, -710, -710, -750, -770, -730, -901};
const std::int32_t kSevenBadFirst[7] = {1, -710, -710, -750, -770, -730, -604};

// Taking the array by reference keeps its length in the type, so sizeof yields all 28 bytes; a
// pointer parameter would give the size of a pointer.
std::vector<unsigned char> array_bytes(const std::int32_t (&a)[7]) {
    std::vector<unsigned char> b(sizeof a);
    std::memcpy(b.data(), a, sizeof a);
    return b;
}

// Each Case holds its own copy of the record and owns its value bytes, so the table can be
// returned by value and read after the locals here are gone.
std::vector<Case> cases() {
    const auto& fader = vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32;
    const auto& rate = vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32;
    const auto& htest = vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32;
    const auto& mask = vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64;
    const auto& state = vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32;
    // Steps count from zero, not from the minimum: with minimum 1 and step 3, 3 is legal but 4 is
    // not. The float grid needs a tolerance, as neither 0.3 nor 0.1 is exact in binary, yet 0.35
    // must still fail. NaN has to be refused although it is neither below the minimum nor above
    // the maximum. A maximum length does not count the terminator, and a negative one refuses even
    // the empty text.
    return {
        {"fader length 4", fader, bytes_of<std::int32_t>({4}), kOk},
        {"fader length 0", fader, bytes_of<std::int32_t>({0}), kOk},
        {"fader length 5", fader, bytes_of<std::int32_t>({5}), kBad},
        {"fader length -1", fader, bytes_of<std::int32_t>({-1}), kBad},
        {"rate 44100", rate, bytes_of<std::int32_t>({44100}), kOk},
        {"rate 192000", rate, bytes_of<std::int32_t>({192000}), kOk},
        {"rate 44000", rate, bytes_of<std::int32_t>({44000}), kBad},
        {"fader state 3", state, bytes_of<std::int32_t>({3}), kOk},
        {"fader state 4", state, bytes_of<std::int32_t>({4}), kBad},
        {"hearing test in range", htest, array_bytes(kSeven), kOk},
        {"hearing test, seventh value -901", htest, array_bytes(kSevenBadLast), kBad},
        {"hearing test, first value 1", htest, array_bytes(kSevenBadFirst), kBad},
        {"mask 7.1", mask, bytes_of<std::int64_t>({0x7a7}), kOk},
        {"mask 0x7 not listed", mask, bytes_of<std::int64_t>({0x7}), kBad},
        {"mask 0x6 in the high word only", mask, bytes_of<std::int64_t>({std::int64_t{6} << 32}), kBad},
        {"kind 7 accepts anything", with_kind(7), bytes_of<std::int32_t>({-99999}), kOk},
        {"kind 2 rejects", with_kind(2), bytes_of<std::int32_t>({5}), kBad},
        {"kind 5 rejects", with_kind(5), bytes_of<std::int32_t>({5}), kBad},
        {"kind 9 rejects", with_kind(9), bytes_of<std::int32_t>({5}), kBad},
        {"kind 0xffffffff rejects", with_kind(0xffffffffu), bytes_of<std::int32_t>({5}), kBad},
        {"empty i32 list", empty_list(), bytes_of<std::int32_t>({7}), kBad},
        {"i32 list member", vek_list_i32(kSmallList, 1, 3), bytes_of<std::int32_t>({-5}), kOk},
        {"i32 list non-member", vek_list_i32(kSmallList, 1, 3), bytes_of<std::int32_t>({5}), kBad},
        {"i32 list, two elements", vek_list_i32(kSmallList, 1, 3, 2), bytes_of<std::int32_t>({11, 3}), kOk},
        {"i32 list, second element bad", vek_list_i32(kSmallList, 1, 3, 2), bytes_of<std::int32_t>({11, 4}), kBad},
        {"i64 list member", vek_list_i64(kWideList, 1, 0x7a7), bytes_of<std::int64_t>({-(std::int64_t{1} << 40)}), kOk},
        {"i32 step 3, -6", vek_range_i32(-10, 10, 0, 3), bytes_of<std::int32_t>({-6}), kOk},
        {"i32 step 3, -7", vek_range_i32(-10, 10, 0, 3), bytes_of<std::int32_t>({-7}), kBad},
        {"i32 step from zero, not from min", vek_range_i32(1, 10, 0, 3), bytes_of<std::int32_t>({3}), kOk},
        {"i32 step from zero, 4", vek_range_i32(1, 10, 0, 3), bytes_of<std::int32_t>({4}), kBad},
        {"i32 step 0 means no grid", vek_range_i32(0, 0, 0, 0), bytes_of<std::int32_t>({0}), kOk},
        {"i32 step 0 still checks bounds", vek_range_i32(0, 0, 0, 0), bytes_of<std::int32_t>({1}), kBad},
        {"i64 top", vek_range_i64(-(std::int64_t{1} << 40), std::int64_t{1} << 40), bytes_of<std::int64_t>({std::int64_t{1} << 40}), kOk},
        {"i64 above top", vek_range_i64(-(std::int64_t{1} << 40), std::int64_t{1} << 40), bytes_of<std::int64_t>({(std::int64_t{1} << 40) + 1}), kBad},
        {"i64 step 1000", vek_range_i64(0, std::int64_t{1} << 50, 1000), bytes_of<std::int64_t>({std::int64_t{5000000000000}}), kOk},
        {"i64 step 1000, off grid", vek_range_i64(0, std::int64_t{1} << 50, 1000), bytes_of<std::int64_t>({std::int64_t{5000000000001}}), kBad},
        {"f32 on a 0.1 grid", vek_range_f32(-1.0f, 1.0f, 0.1f, 0.0f), bytes_of<float>({0.3f}), kOk},
        {"f32 off a 0.1 grid", vek_range_f32(-1.0f, 1.0f, 0.1f, 0.0f), bytes_of<float>({0.35f}), kBad},
        {"f32 at max", vek_range_f32(-1.0f, 1.0f, 0.1f, 0.0f), bytes_of<float>({1.0f}), kOk},
        {"f32 above max", vek_range_f32(-1.0f, 1.0f, 0.0f, 0.0f), bytes_of<float>({1.0001f}), kBad},
        {"f32 without a step", vek_range_f32(-1.0f, 1.0f, 0.0f, 0.0f), bytes_of<float>({0.123456f}), kOk},
        {"f32 NaN", vek_range_f32(-1.0f, 1.0f, 0.0f, 0.0f), bytes_of<float>({std::numeric_limits<float>::quiet_NaN()}), kBad},
        {"f32 step 0.25", vek_range_f32(0.0f, 100.0f, 0.25f, 0.0f), bytes_of<float>({37.75f}), kOk},
        {"f32 step 0.25, off grid", vek_range_f32(0.0f, 100.0f, 0.25f, 0.0f), bytes_of<float>({37.8f}), kBad},
        {"string of 3 under maxLength 3", vek_range_string(3), text("abc"), kOk},
        {"empty string", vek_range_string(3), text(""), kOk},
        {"string of 4 over maxLength 3", vek_range_string(3), text("abcd"), kBad},
        {"string under maxLength -1", vek_range_string(-1), text(""), kBad},
    };
}

TEST(RangeCheck, TableOfCases) {
    for (const Case& c : cases())
        EXPECT_EQ(vekPppApiRangeCheck(c.value.data(), &c.range), c.expected) << c.what;
}

// A value need not be aligned: the elements are copied out, never dereferenced in place.
TEST(RangeCheck, ReadsUnalignedArrays) {
    alignas(8) unsigned char raw[sizeof kSevenBadLast + 1];
    std::memcpy(raw + 1, kSeven, sizeof kSeven);
    // One byte into an 8-aligned array no 32-bit element is aligned, so reading through a cast
    // pointer would be undefined and can trap on some processors.
    EXPECT_EQ(vekPppApiRangeCheck(raw + 1, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32), kOk);
    // Only the seventh element changes, so a refusal shows that the last one is also read from its
    // shifted place, bytes 25 to 28 of raw.
    std::memcpy(raw + 1, kSevenBadLast, sizeof kSevenBadLast);
    EXPECT_EQ(vekPppApiRangeCheck(raw + 1, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32), kBad);
}

// Nothing to check: count 0 passes for every kind that counts elements, without reading
// the value, and kind 7 never reads it (commands pass no value).
TEST(RangeCheck, NothingToCheckReadsNothing) {
    // The last argument of these builders is the element count. A count of -3 is treated like 0,
    // so the loop must compare signed; as an unsigned number it would run on through memory.
    const vekPppApiRangeRecord counted[] = {
        vek_range_f32(0.0f, 1.0f, 0.0f, 0.0f, 0), vek_range_i32(0, 1, 0, 1, 0),
        vek_range_i64(0, 1, 1, 0),               vek_list_i32(kSmallList, 1, 3, 0),
        vek_list_i64(kWideList, 1, 0x7a7, 0),    vek_range_i32(0, 1, 0, 1, -3),
    };
    // The value pointer is null, so any attempt to read an element would crash rather than quietly
    // pass.
    for (const auto& r : counted) EXPECT_EQ(vekPppApiRangeCheck(nullptr, &r), kOk) << r.kind;
    EXPECT_EQ(vekPppApiRangeCheck(nullptr, &vekPppApiRange_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL), kOk);
    // Here the record does expect an element, so a null value is an error that gets reported, not
    // dereferenced.
    EXPECT_EQ(vekPppApiRangeCheck(nullptr, &vekPppApiRange_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32), kBad);
    const std::int32_t one = 1;
    // A null record is refused even with a readable value, since there is no rule to judge it by.
    EXPECT_EQ(vekPppApiRangeCheck(&one, nullptr), kBad);
}

// An unterminated text is read up to maxLength + 1 characters and no further; the
// allocation below ends right after the text, so a longer read is an overflow (ASan).
TEST(RangeCheck, StringReadStopsAtTheBound) {
    const auto range = vek_range_string(3);
    // Four characters without a terminator: for a maximum of 3 the fourth already proves the text
    // too long, so the check has to decide without looking at a fifth.
    auto four = std::make_unique<char[]>(4);
    std::memcpy(four.get(), "abcd", 4);
    EXPECT_EQ(vekPppApiRangeCheck(four.get(), &range), kBad);
    // With the largest 32-bit maximum, maxLength + 1 would overflow a signed 32-bit number, so the
    // bound must be formed in a wider type or compared differently. The scan must also end at the
    // terminator, because the allocation is just two bytes long.
    const auto wide = vek_range_string(0x7fffffff);
    auto two = std::make_unique<char[]>(2);
    std::memcpy(two.get(), "x", 2);
    EXPECT_EQ(vekPppApiRangeCheck(two.get(), &wide), kOk);
}

}  // namespace
