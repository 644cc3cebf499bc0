// The parameter catalogue and the range check.
//
// Every public parameter has an information record (id, name, labels, description, unit,
// command-line option, display scale, attribute bits, value labels) and a range record
// that says which values are legal. The information records are constant data for tools
// that present the parameters; nothing in the library reads them. The range records are
// live: the API objects and the EQ engine's adapter check values against them with
// vekPppApiRangeCheck before they accept them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vek-tovra.h"

// Kinds of range record; the fields that follow kind and count depend on the kind.
enum : std::uint32_t {
    // Being 0, this is also the kind of a zero-filled record. Such a record has a count of 0 as
    // well, so the check accepts every value against it instead of comparing with limits of 0.
    VEK_PPP_API_RANGE_F32 = 0,       // f32 min, max, step (0 = none), default
    // The check reads four bytes per element for this kind and for the 32-bit list, and eight for
    // the 64-bit kinds. The value pointer carries no type, so the caller's data must have the
    // width that the record's kind implies.
    VEK_PPP_API_RANGE_I32 = 1,       // i32 min, max, step, default
    VEK_PPP_API_RANGE_UNUSED2 = 2,   // every check fails
    // A 32-bit variable must be widened before it is checked against a record of this kind;
    // passing its address directly would make the check read four bytes beyond it.
    VEK_PPP_API_RANGE_I64 = 3,       // i64 min, max, step
    // Lists suit legal values that do not lie on an even grid. They are searched from front to
    // back and need no sorting; a duplicate is harmless to the check, but it takes up a position
    // and so needs its own label.
    VEK_PPP_API_LIST_I32 = 4,        // n i32 values
    VEK_PPP_API_RANGE_UNUSED5 = 5,   // every check fails
    VEK_PPP_API_LIST_I64 = 6,        // n i64 values
    // The check returns for this kind before it looks at the value pointer, so a command that
    // carries no data may pass null. The range pointer itself must still not be null.
    VEK_PPP_API_RANGE_NONE = 7,      // commands and read-only texts: always accepted
    // The check rejects any kind above this one and treats whatever reaches the default case of
    // its switch as text. A new kind numbered 9 or more therefore needs both a wider upper bound
    // and its own case; with only the bound raised, its value would be measured as a string.
    VEK_PPP_API_RANGE_STRING = 8,    // zero-terminated text of at most maxLength characters
};

// Limits for 32-bit floats. Both ends are legal values, and NaN is never legal. If min is greater
// than max, no value can pass while the count is positive.
struct vekPppApiRangeF32 {
    float min;
    float max;
    // Steps are counted from min, unlike those of the integer records, which are counted from
    // zero. With min 1 and step 2, the values 1, 3 and 5 are on the grid and 2 is not. A small
    // tolerance, measured in steps, absorbs rounding in the division.
    float step;
    // The range check does not read the default, so a default outside the limits or off the grid
    // is not noticed there. Whoever edits a range has to keep the two in agreement. The same holds
    // for the default in the other record types.
    float def;
};

// Limits for 32-bit integers, both inclusive. The member order here is min, max, step, default,
// while the builder vek_range_i32 takes the default before the step.
struct vekPppApiRangeI32 {
    std::int32_t min;
    std::int32_t max;
    // A legal value is a multiple of step, whatever min is. With min -20, max 20 and step 10, the
    // legal values are -20, -10, 0, 10 and 20. If min were -15, it would not be legal itself,
    // because -15 % 10 is -5. A step of 1 or less switches the grid off.
    std::int32_t step;
    std::int32_t def;
};

// The 64-bit counterpart follows the same inclusive limits and the same zero-based grid. It
// carries no default, so code that wants a default for such a parameter has to get it from
// somewhere other than this record.
struct vekPppApiRangeI64 {
    std::int64_t min;
    std::int64_t max;
    std::int64_t step;
};

// numeric 1: the values are shown as numbers; 0: the information record's labels name
// them in list order.
struct vekPppApiListI32 {
    // Length of values. When elements are to be checked, an n of 0 or less rejects them all: an
    // empty list means that nothing is legal, not that everything is.
    std::int32_t n;
    // Borrowed, not owned: the array has to outlive the record. A null pointer rejects every
    // element, whatever n says.
    const std::int32_t* values;
    // Only affects how the values are presented. The check compares against the list in the same
    // way for 0 and 1.
    std::int32_t numeric;
    std::int32_t def;
};

// The same layout with 64-bit values and a 64-bit default; numeric has the same meaning as in the
// 32-bit list. Elements are compared for exact equality, so a bit mask is legal only when the
// complete mask is listed; a subset of a listed mask does not pass.
struct vekPppApiListI64 {
    std::int32_t n;
    const std::int64_t* values;
    std::int32_t numeric;
    std::int64_t def;
};

struct vekPppApiRangeString {
    // The terminator is not counted, so a buffer for the longest legal text needs maxLength + 1
    // bytes. Length is measured in char units, so a character encoded in several bytes uses up
    // several of them. A limit of 0 admits only the empty text, and a negative limit rejects every
    // text.
    std::int32_t maxLength;
};

// One rule for one parameter. The kind and count stand outside the union so that they can be read
// before it is known which member is in use. The record holds no link to its parameter; the
// information record points here instead.
struct vekPppApiRangeRecord {
    // Tells which member of u is valid. It has to be set together with that member, which is what
    // the builders below take care of; a mismatch would make the check interpret one layout as
    // another.
    std::uint32_t kind;
    // The elements must follow one another without gaps, and each is held to the same limits. With
    // a count of 7 and a 32-bit kind the check reads 28 bytes, so a caller that supplies a single
    // integer would be read past its end. Text and kind 7 do not use the count.
    std::int32_t count;  // elements the value holds: 1 for a scalar, 7 for a hearing test
    // The members overlap, so only the one that matches kind may be read. The list members hold
    // just a pointer to their values, which keeps every record the same size however long its list
    // is.
    union {
        vekPppApiRangeF32 f32;
        vekPppApiRangeI32 i32;
        vekPppApiRangeI64 i64;
        vekPppApiListI32 listI32;
        vekPppApiListI64 listI64;
        vekPppApiRangeString string;
    } u;
};

// Checks the value that value points to against range: 0 when legal, VEK_PPP_ERR_RANGE
// (-2) otherwise. Range records with a count of 0 or less accept every value; kind 7
// accepts everything without reading the value. A null value or range is rejected.
std::int32_t vekPppApiRangeCheck(const void* value, const vekPppApiRangeRecord* range);

// Builders for range records.
constexpr vekPppApiRangeRecord vek_range_f32(float min, float max, float step, float def,
                                             std::int32_t count = 1) {
    // The empty braces initialise the union through its first member, f32, so nothing is left
    // indeterminate before the assignment below. The other builders start in the same way and then
    // switch to a different member.
    vekPppApiRangeRecord r{VEK_PPP_API_RANGE_F32, count, {}};
    r.u.f32 = {min, max, step, def};
    return r;
}
// The default comes before the step here, the reverse of vek_range_f32, and a swap compiles
// without complaint. vek_range_i32(0, 100, 50, 10) means default 50 and step 10, so 50 passes and
// 55 fails. Leaving out step gives 1, which admits every integer from min to max.
constexpr vekPppApiRangeRecord vek_range_i32(std::int32_t min, std::int32_t max, std::int32_t def,
                                             std::int32_t step = 1, std::int32_t count = 1) {
    vekPppApiRangeRecord r{VEK_PPP_API_RANGE_I32, count, {}};
    // This assignment makes i32 the active member in place of f32. Doing that during constant
    // evaluation is allowed from C++20 on, so records built at compile time with this builder, or
    // with the others that switch members, depend on that language level.
    r.u.i32 = {min, max, step, def};
    return r;
}
// There is no default argument to pass, because the 64-bit range record has no place for one. The
// third argument is therefore the step, where vek_range_i32 expects the default.
constexpr vekPppApiRangeRecord vek_range_i64(std::int64_t min, std::int64_t max,
                                             std::int64_t step = 1, std::int32_t count = 1) {
    vekPppApiRangeRecord r{VEK_PPP_API_RANGE_I64, count, {}};
    r.u.i64 = {min, max, step};
    return r;
}
// N is deduced from the array, so the stored length cannot drift from the real one and is never 0.
// Only the address of the array is kept: pass a named array with static storage, because a braced
// list written in the call would be a temporary that is gone when the record is used.
template <std::size_t N>
constexpr vekPppApiRangeRecord vek_list_i32(const std::int32_t (&values)[N], std::int32_t numeric,
                                            std::int32_t def, std::int32_t count = 1) {
    vekPppApiRangeRecord r{VEK_PPP_API_LIST_I32, count, {}};
    // The assignment follows the member order of vekPppApiListI32: length, pointer, numeric,
    // default. The last two are both 32-bit integers, so exchanging them would compile and would
    // turn the default into the display flag.
    r.u.listI32 = {static_cast<std::int32_t>(N), values, numeric, def};
    return r;
}
// The array must really have 64-bit elements; an array of 32-bit integers does not match the
// parameter and fails to compile, so a list cannot be given the wrong element width by accident.
// The lifetime rule of vek_list_i32 applies here too.
template <std::size_t N>
constexpr vekPppApiRangeRecord vek_list_i64(const std::int64_t (&values)[N], std::int32_t numeric,
                                            std::int64_t def, std::int32_t count = 1) {
    vekPppApiRangeRecord r{VEK_PPP_API_LIST_I64, count, {}};
    r.u.listI64 = {static_cast<std::int32_t>(N), values, numeric, def};
    return r;
}
// The count is kept for readers of the record but has no influence on the check, which accepts
// kind 7 before it looks at the count.
constexpr vekPppApiRangeRecord vek_range_none(std::int32_t count = 0) {
    vekPppApiRangeRecord r{VEK_PPP_API_RANGE_NONE, count, {}};
    // No member of the union has a meaning for this kind; clearing one gives the record defined
    // contents.
    r.u.i32 = {};
    return r;
}
// The count is fixed at 1 for one text. The length limit is the whole rule, and no default text
// can be stored.
constexpr vekPppApiRangeRecord vek_range_string(std::int32_t maxLength) {
    vekPppApiRangeRecord r{VEK_PPP_API_RANGE_STRING, 1, {}};
    r.u.string = {maxLength};
    return r;
}

// ---- The catalogue ------------------------------------------------------------------------

// Kinds of catalogue record.
enum : std::uint32_t {
    // Titles and parameters share one list, and this number is what tells them apart, so it has to
    // agree with the type of the record that holds it. A wrong kind would make the casts below
    // read one record type as the other.
    VEK_PPP_API_RECORD_TITLE = 0,
    VEK_PPP_API_RECORD_PARAM = 1,
};

// The start of every catalogue record; family lists refer to records through it.
struct vekPppApiRecordHead {
    std::uint32_t kind;  // VEK_PPP_API_RECORD_TITLE or VEK_PPP_API_RECORD_PARAM
    std::uint32_t id;    // the parameter id; 0 for a title
};

// Everything a tool needs to present one parameter. The head has to stay the first member, and the
// type has to stay plain: a virtual function or a base class with data could move the head away
// from the start of the record, and the cast in vekPppApiAsInfo would then give a wrong address.
struct vekPppApiInfoRecord {
    vekPppApiRecordHead head;
    // A pointer rather than a copy of the limits, so that a tool can show the very record that
    // values are checked against. A change to a limit then has to be made in one place only.
    const vekPppApiRangeRecord* range;
    const char* name;         // the id's name, e.g. "VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32"
    const char* shortLabel;
    const char* longLabel;
    const char* description;
    const char* unit;         // "", "Hz", "dB", "Frame" or "Sample"
    const char* option;       // command-line option, "" when none
    // Divide the stored integer by the scale to get the number to show: with a scale of 10, a
    // stored 125 is shown as 12.5. The value 0 marks a parameter without scaling, so test for it
    // before dividing.
    float scale;              // stored integer per unit shown; 0 when none
    std::uint32_t attributes;
    // The number of texts is not stored here; it is n in the list member of the range record. Text
    // k names values[k], so inserting or reordering list values without doing the same to the
    // labels puts wrong names on them, and nothing in the check would notice.
    const char* const* labels;  // one text per value of a list range, or null
};

// A heading for a family list. It has no range and no labels, and shares only its head with the
// parameter record, so code has to look at the kind before it touches anything beyond the head.
struct vekPppApiTitleRecord {
    vekPppApiRecordHead head;
    const char* shortTitle;
    const char* title;
    const char* description;
};

// A record of a family list as its full type; null when the kind does not match. Both
// record types begin with their head, so the head's address is the record's.
inline const vekPppApiInfoRecord* vekPppApiAsInfo(const vekPppApiRecordHead* head) {
    // The null test comes first because family lists end with a null entry, which may therefore be
    // passed in. A null result has two meanings, the end of the list or a record of the other
    // kind, so a loop should test the list entry itself. One that stopped at the first null result
    // would end at entry 0, the title.
    return head != nullptr && head->kind == VEK_PPP_API_RECORD_PARAM
               ? reinterpret_cast<const vekPppApiInfoRecord*>(head)
               : nullptr;
}
inline const vekPppApiTitleRecord* vekPppApiAsTitle(const vekPppApiRecordHead* head) {
    // The mirror image of vekPppApiAsInfo: for a head with kind 0 or 1 exactly one of the two
    // functions returns a record. For any other kind both return null, so an unknown record is
    // skipped rather than misread.
    return head != nullptr && head->kind == VEK_PPP_API_RECORD_TITLE
               ? reinterpret_cast<const vekPppApiTitleRecord*>(head)
               : nullptr;
}

// Range records, vekPppApiRange_<GROUP>_<parameter name>.
extern const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL;
// The word extern matters here: a const object at namespace scope is otherwise private to its
// source file. The file that defines these records has to see this declaration, or repeat extern,
// for other files to be able to link to them.
extern const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL;
extern const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32;
extern const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING;
extern const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32;
extern const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32;
// The premix and postmix groups each have their own records for the sample rates, channel counts
// and channel masks, although the parameter names are the same. Limits may differ between the two,
// so pick the record by group and not by parameter name alone.
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64;
// The postmix counterparts of the six records above, in the same order.
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64;
// Fifteen records for the premix group's own parameters start here. Their names contain the group
// twice, once as the group prefix and once as part of the parameter name.
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32;
// Twelve records for the premix volume EQ. The personal EQ and ORIEL2 groups further down have
// twelve with matching name endings, but as separate objects: changing a limit in one group leaves
// the other two as they were.
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32;
// A hearing test is an array parameter. The count in the record decides how many consecutive
// elements the check reads, so the buffer passed for this parameter and for the reference test
// below has to hold that many.
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32;
extern const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32;
// The largest group, with 37 records. Do not match it with the premix group by position: the
// automatic fader trigger stands second there, but comes after the fader state here.
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32;
// The input gain, headphone EQ bypass and AEQ switches have one record per signal layout. The
// multi-channel, front and wide variants come first; the stereo, bypass and downmix variants
// follow as a second block from the stereo input gain on.
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32;
extern const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32;
// The personal EQ of the postmix side, in the same order as the premix volume EQ records.
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32;
extern const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32;
// The order differs from that of the two EQ groups: the downstream switch and the master volume
// come directly after the mode here, while the EQ groups have them at the end.
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32;
extern const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32;

// Label lists, vekPppApiInfoLabeled_<GROUP>_<parameter name>.
extern const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64[5];
// The bounds are part of the array types, so a definition with another length does not compile. A
// definition with fewer texts than the bound does compile and leaves null pointers at the end, so
// adding a value to a list range means changing the bound, the texts and the list together.
extern const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64[4];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64[5];
// A single text, against four for the premix output mask. The two groups therefore cannot share
// label arrays even where the parameter name is the same, and index 0 is the only valid one here.
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64[1];
// Label arrays exist only for some of the parameters. The premix group has five for its own
// fifteen parameters; lengths, gains and bypass modes have none, so a tool must be ready for a
// null labels pointer.
extern const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32[4];
extern const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32[2];
// Four modes, three content types and two downstream states. The personal EQ and ORIEL2 arrays
// have the same lengths, but each group has its own texts.
extern const char* const vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32[4];
extern const char* const vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32[3];
extern const char* const vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32[2];
// As with the range records, the fader state comes before the automatic trigger in this group, the
// reverse of the premix order. The state has four texts and the trigger two, so mixing them up
// could lead to reading past the shorter array.
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32[4];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32[2];
// Five texts for the stereo mode, but only two for the multi-channel mode that follows. An index
// that is valid for one is not necessarily valid for the other.
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32[5];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32[2];
extern const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32[2];
// Separate arrays for the personal EQ, with lengths 4, 3 and 2 as in the premix volume EQ.
extern const char* const vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32[4];
extern const char* const vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32[3];
extern const char* const vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32[2];
extern const char* const vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32[4];
extern const char* const vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32[2];
extern const char* const vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32[3];

// Information records, vekPppApiInfo_<GROUP>_<parameter name>.
extern const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL;
// There is one information record for each range record above, with the same name ending and in
// the same order, 106 of each. A new parameter needs both, and a place in a family list if tools
// are to find it by walking the lists.
extern const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL;
extern const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING;
extern const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32;
// These six describe parameters that also exist in the postmix group. The id in the head may not
// be enough to tell the two apart for a tool that merges several lists, so keep track of which
// list a record came from.
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64;
// The premix group's own fifteen records, all of which fit into the 17 entries of
// vekPppTovraPremixApiInfo together with the title and the closing null.
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32;
// Twelve records, two more than the premix volume EQ list has places for between its title and its
// null. Walking that list therefore cannot reach all of them; the others have to be addressed by
// name.
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32;
// The postmix group's own 37 records. A record enters a family list through the address of its
// head, which is why the lists can hold titles and parameters side by side.
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32;
// The bypass modes are split by sample rate, and 88 and 96 kHz share a record, as do 176 and 192
// kHz. None of the four has a label array above.
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32;
// As with the premix volume EQ, twelve records face a list with ten places between title and null.
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32;
// All twelve ORIEL2 records fit into their list, whose 14 entries leave exactly that many places
// between title and null.
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32;
extern const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32;

// Family lists: a title record, the information records, then null.
extern const vekPppApiRecordHead* const vekPppTovraPremixApiInfoCommon[12];
// Walk a list until the null entry instead of counting to a fixed length; the declared size
// includes the title and the null, so 12 entries mean ten parameters. Both the entries and the
// records they point to are const, so a list cannot be filtered or sorted in place; a tool has to
// copy the pointers.
extern const vekPppApiRecordHead* const vekPppPremixVolEqApiInfo[12];
// Title, fifteen parameters and null. A sixteenth parameter needs a size of 18 here and in the
// definition; without it there would be no room for the null that ends a walk.
extern const vekPppApiRecordHead* const vekPppTovraPremixApiInfo[17];
// Has the same size as the common premix list but is a separate array, so a parameter added to one
// does not appear in the other.
extern const vekPppApiRecordHead* const vekPppTovraPostmixApiInfoCommon[12];
extern const vekPppApiRecordHead* const vekPppPostmixPersonalEqApiInfo[12];
// Title, 37 parameters and null, matching the number of information records declared for the
// postmix group's own parameters.
extern const vekPppApiRecordHead* const vekPppTovraPostmixApiInfo[39];
// Title, twelve parameters and null. Unlike the two EQ lists, this one has a place for every
// information record of its group.
extern const vekPppApiRecordHead* const vekPppOriel2ApiInfo[14];
