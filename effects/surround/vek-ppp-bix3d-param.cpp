/*
 * Moves BIX3D settings between a caller's untyped bytes and the object through one table, kFields,
 * whose rows pair an id and a record offset with typed accessors and a check. The three entry
 * points take the same path: an id outside the block is let go, a single id is looked up and
 * handled at offset 0, and the whole-record id walks the table using each row's own offset.
 * Because setting, checking and reading share the rows, they agree on layout and width.
 */
#include "effects/surround/vek-ppp-bix3d-param.h"

#include <cstddef>

#include "effects/common/bix_param.h"
#include "vek-tovra.h"

// The record travels as raw bytes, so its layout is pinned at build time: four 32-bit words fill
// bytes 0 to 15, five 16-bit values fill 16 to 25, and two bytes of tail padding round 26 up to
// 28.
static_assert(sizeof(_VEK_BIX3D_Params_t) == 28);
static_assert(offsetof(_VEK_BIX3D_Params_t, enable) == 0);
static_assert(offsetof(_VEK_BIX3D_Params_t, mode) == 4);
static_assert(offsetof(_VEK_BIX3D_Params_t, headphoneEnable) == 8);
static_assert(offsetof(_VEK_BIX3D_Params_t, highBitRateEnable) == 12);
static_assert(offsetof(_VEK_BIX3D_Params_t, inputGain) == 16);
static_assert(offsetof(_VEK_BIX3D_Params_t, outputGain) == 18);
static_assert(offsetof(_VEK_BIX3D_Params_t, bypassGain) == 20);
static_assert(offsetof(_VEK_BIX3D_Params_t, spaceLevel) == 22);
static_assert(offsetof(_VEK_BIX3D_Params_t, centerLevel) == 24);

namespace {

using Obj = _BIX_BIX3D_Obj_t;

// One value of the block: its id, where it sits in the whole record, and its setter,
// getter and the setter's check. A field is a 32-bit word or a 16-bit Q15 value.
struct Field {
    std::uint32_t id;
    std::size_t offset;
    // A row fills either the three word pointers or the three Q15 pointers and leaves the others
    // null. The helpers choose the width by testing the word pointer, so a row must be complete
    // for its kind.
    std::int32_t (*setWord)(Obj*, std::uint32_t);
    std::uint32_t (*getWord)(const Obj*);
    std::int32_t (*setQ15)(Obj*, BIXFxpQ15);
    BIXFxpQ15 (*getQ15)(const Obj*);
    std::int32_t (*checkWord)(std::uint32_t);
    std::int32_t (*checkQ15)(BIXFxpQ15);
};

// In the order a whole record applies them.
constexpr Field kFields[] = {
    {VEK_PARAM_BIX3D_ENABLE_I32, offsetof(_VEK_BIX3D_Params_t, enable), BIX_BIX3D_SetEnable,
     BIX_BIX3D_GetEnable, nullptr, nullptr, BIX_BIX3D_CheckFlag, nullptr},
    {VEK_PARAM_BIX3D_INPUT_GAIN_I16, offsetof(_VEK_BIX3D_Params_t, inputGain), nullptr, nullptr,
     BIX_BIX3D_SetInputGain, BIX_BIX3D_GetInputGain, nullptr, BIX_BIX3D_CheckLevel},
    {VEK_PARAM_BIX3D_OUTPUT_GAIN_I16, offsetof(_VEK_BIX3D_Params_t, outputGain), nullptr, nullptr,
     BIX_BIX3D_SetOutputGain, BIX_BIX3D_GetOutputGain, nullptr, BIX_BIX3D_CheckLevel},
    {VEK_PARAM_BIX3D_BYPASS_GAIN_I16, offsetof(_VEK_BIX3D_Params_t, bypassGain), nullptr, nullptr,
     BIX_BIX3D_SetBypassGain, BIX_BIX3D_GetBypassGain, nullptr, BIX_BIX3D_CheckLevel},
    {VEK_PARAM_BIX3D_SPACE_LEVEL_I16, offsetof(_VEK_BIX3D_Params_t, spaceLevel), nullptr, nullptr,
     BIX_BIX3D_SetSpaceLevel, BIX_BIX3D_GetSpaceLevel, nullptr, BIX_BIX3D_CheckLevel},
    {VEK_PARAM_BIX3D_CENTER_LEVEL_I16, offsetof(_VEK_BIX3D_Params_t, centerLevel), nullptr,
     nullptr, BIX_BIX3D_SetCenterLevel, BIX_BIX3D_GetCenterLevel, nullptr, BIX_BIX3D_CheckLevel},
    {VEK_PARAM_BIX3D_HEADPHONE_ENABLE_I32, offsetof(_VEK_BIX3D_Params_t, headphoneEnable),
     BIX_BIX3D_SetHeadphoneEnable, BIX_BIX3D_GetHeadphoneEnable, nullptr, nullptr, BIX_BIX3D_CheckFlag, nullptr},
    {VEK_PARAM_BIX3D_HIGH_BITRATE_ENABLE_I32, offsetof(_VEK_BIX3D_Params_t, highBitRateEnable),
     BIX_BIX3D_SetHighBitRateEnable, BIX_BIX3D_GetHighBitRateEnable, nullptr, nullptr, BIX_BIX3D_CheckFlag, nullptr},
    {VEK_PARAM_BIX3D_MODE_I32, offsetof(_VEK_BIX3D_Params_t, mode), BIX_BIX3D_SetMode,
     BIX_BIX3D_GetMode, nullptr, nullptr, BIX_BIX3D_CheckMode, nullptr},
};

bool in_block(std::uint32_t id) { return id >= VEK_PARAM_BIX3D_ENABLE_I32 && id <= VEK_PARAM_BIX3D_ALL; }

// The whole-record id has no row and gives null. The entry points dereference the result for the
// other ids, so each id between the block's bounds needs a row in kFields.
const Field* find(std::uint32_t id) {
    for (const Field& f : kFields)
        if (f.id == id) return &f;
    return nullptr;
}

// Words travel as signed 32-bit values; a negative one reaches the setter as a large
// unsigned value and is refused there.
std::int32_t set_field(Obj* obj, const Field& f, const void* value, std::size_t offset) {
    if (f.setWord)
        return f.setWord(obj, static_cast<std::uint32_t>(bix_read_value<std::int32_t>(value, offset)));
    return f.setQ15(obj, bix_read_value<std::int16_t>(value, offset));
}

// Reads with the same width and conversion as set_field, so the check judges the very number the
// setter would get.
std::int32_t check_field(const Field& f, const void* value, std::size_t offset) {
    if (f.checkWord)
        return f.checkWord(static_cast<std::uint32_t>(bix_read_value<std::int32_t>(value, offset)));
    return f.checkQ15(bix_read_value<std::int16_t>(value, offset));
}

// The destination is untyped, so the width written follows the type of the argument; the cast
// keeps a word at four bytes.
void get_field(const Obj* obj, const Field& f, void* value, std::size_t offset) {
    if (f.getWord)
        bix_write_value(value, static_cast<std::int32_t>(f.getWord(obj)), offset);
    else
        bix_write_value(value, f.getQ15(obj), offset);
}

}  // namespace

std::int32_t VEK_BIX3D_SetParam(_BIX_BIX3D_Obj_t* obj, std::uint32_t id, const void* value) {
    if (!in_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    if (id != VEK_PARAM_BIX3D_ALL) return set_field(obj, *find(id), value, 0);
    for (const Field& f : kFields) {
        const std::int32_t r = set_field(obj, f, value, f.offset);
        // Nothing is undone on a refusal: if spaceLevel, the fifth row, is refused, enable and the
        // three gains have already been applied. A positive result does not stop the loop.
        if (r < 0) return r;
    }
    return BIX_OK;
}

// The object is not used: the checks judge the value alone.
std::int32_t VEK_BIX3D_CheckParam(const _BIX_BIX3D_Obj_t*, std::uint32_t id, const void* value) {
    if (!in_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    if (id != VEK_PARAM_BIX3D_ALL) return check_field(*find(id), value, 0);
    for (const Field& f : kFields) {
        const std::int32_t r = check_field(f, value, f.offset);
        if (r < 0) return r;
    }
    return BIX_OK;
}

std::int32_t VEK_BIX3D_GetParam(_BIX_BIX3D_Obj_t* obj, std::uint32_t id, void* value) {
    // A null destination is answered with 0, so a caller that wants an error has to test the
    // pointer itself.
    if (!in_block(id) || !value) return BIX_OK;
    if (id != VEK_PARAM_BIX3D_ALL) {
        get_field(obj, *find(id), value, 0);
        return BIX_OK;
    }
    for (const Field& f : kFields) get_field(obj, f, value, f.offset);  // padding untouched
    return BIX_OK;
}
