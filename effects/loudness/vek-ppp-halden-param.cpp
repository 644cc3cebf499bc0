/*
 * Translates parameter ids and untyped value pointers into calls on the typed BIX_Halden setters
 * and getters. Both entry points first test the id against the block, then switch on it; the last
 * id moves a whole _VEK_HALDEN_Params_t record instead of one value. Range checks belong to the
 * setters, whose result is passed back. Nothing is stored here: all state lives in the object.
 */
#include "effects/loudness/vek-ppp-halden-param.h"

#include <cstddef>

#include "effects/common/bix_param.h"
#include "vek-tovra.h"

// These pin the record's layout, since callers hand it over as raw bytes. The last field ends at
// byte 18, so bytes 18 and 19 are tail padding.
static_assert(sizeof(_VEK_HALDEN_Params_t) == 20);
static_assert(offsetof(_VEK_HALDEN_Params_t, enable) == 0);
static_assert(offsetof(_VEK_HALDEN_Params_t, levelIntensity) == 4);
static_assert(offsetof(_VEK_HALDEN_Params_t, volMode) == 8);
static_assert(offsetof(_VEK_HALDEN_Params_t, inputGain) == 12);
static_assert(offsetof(_VEK_HALDEN_Params_t, outputGain) == 14);
static_assert(offsetof(_VEK_HALDEN_Params_t, lkfs) == 16);

namespace {

bool in_halden_block(std::uint32_t id) {
    // Relies on the ids being consecutive from the first to the last. An id added between them
    // without its own case would land in the switches' default branch and be treated as the whole
    // record.
    return id >= VEK_PARAM_HALDEN_ENABLE_I32 && id <= VEK_PARAM_HALDEN_ALL;
}

std::uint32_t read_word(const void* value, std::size_t offset) {
    // The word is read as signed and then converted modulo 2^32, so a stored -1 reaches the setter
    // as 4294967295 and not as a negative number.
    return static_cast<std::uint32_t>(bix_read_value<std::int32_t>(value, offset));
}

// The record's fields in the order they are applied; the first failure stops it.
std::int32_t set_record(_BIXHaldenObj* obj, const void* v) {
    // There is no rollback. If the loudness value at offset 16 is rejected, the enable flag and
    // both gains have already changed, while the level intensity and volume mode keep their old
    // values.
    std::int32_t r = BIX_Halden_SetEnable(obj, read_word(v, offsetof(_VEK_HALDEN_Params_t, enable)));
    if (r < 0) return r;
    r = BIX_Halden_SetInputGain(obj, bix_read_value<std::int16_t>(v, offsetof(_VEK_HALDEN_Params_t, inputGain)));
    if (r < 0) return r;
    r = BIX_Halden_SetOutputGain(obj, bix_read_value<std::int16_t>(v, offsetof(_VEK_HALDEN_Params_t, outputGain)));
    if (r < 0) return r;
    r = BIX_Halden_SetLKFS(obj, bix_read_value<std::int16_t>(v, offsetof(_VEK_HALDEN_Params_t, lkfs)));
    if (r < 0) return r;
    r = BIX_Halden_SetLevelIntensity(
        obj, bix_read_value<std::int32_t>(v, offsetof(_VEK_HALDEN_Params_t, levelIntensity)));
    if (r < 0) return r;
    return BIX_Halden_SetVolMode(obj, read_word(v, offsetof(_VEK_HALDEN_Params_t, volMode)));
}

}  // namespace

std::int32_t VEK_HALDEN_SetParam(_BIXHaldenObj* obj, std::uint32_t id, const void* value) {
    // The id test comes before the null test, so a foreign id succeeds even with a null value,
    // while a known id with a null value is an error.
    if (!in_halden_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    switch (id) {
        case VEK_PARAM_HALDEN_ENABLE_I32:
            return BIX_Halden_SetEnable(obj, read_word(value, 0));
        case VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32:
            return BIX_Halden_SetLevelIntensity(obj, bix_read_value<std::int32_t>(value));
        case VEK_PARAM_HALDEN_VOL_MODE_I32:
            return BIX_Halden_SetVolMode(obj, read_word(value, 0));
        case VEK_PARAM_HALDEN_INPUT_GAIN_I16:
            return BIX_Halden_SetInputGain(obj, bix_read_value<std::int16_t>(value));
        case VEK_PARAM_HALDEN_OUTPUT_GAIN_I16:
            return BIX_Halden_SetOutputGain(obj, bix_read_value<std::int16_t>(value));
        case VEK_PARAM_HALDEN_LKFS_I16:
            return BIX_Halden_SetLKFS(obj, bix_read_value<std::int16_t>(value));
        default:  // VEK_PARAM_HALDEN_ALL
            return set_record(obj, value);
    }
}

std::int32_t VEK_HALDEN_GetParam(_BIXHaldenObj* obj, std::uint32_t id, void* value) {
    // Unlike the setter, a null value is not an error here: nothing is written and the call still
    // reports success.
    if (!in_halden_block(id) || !value) return BIX_OK;
    switch (id) {
        case VEK_PARAM_HALDEN_ENABLE_I32:
            bix_write_value(value, static_cast<std::int32_t>(BIX_Halden_GetEnable(obj)));
            break;
        case VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32:
            bix_write_value(value, BIX_Halden_GetLevelIntensity(obj));
            break;
        case VEK_PARAM_HALDEN_VOL_MODE_I32:
            bix_write_value(value, static_cast<std::int32_t>(BIX_Halden_GetVolMode(obj)));
            break;
        case VEK_PARAM_HALDEN_INPUT_GAIN_I16:
            bix_write_value(value, BIX_Halden_GetInputGain(obj));
            break;
        case VEK_PARAM_HALDEN_OUTPUT_GAIN_I16:
            bix_write_value(value, BIX_Halden_GetOutputGain(obj));
            break;
        case VEK_PARAM_HALDEN_LKFS_I16:
            bix_write_value(value, BIX_Halden_GetLKFS(obj));
            break;
        default:  // VEK_PARAM_HALDEN_ALL; the padding is not written
            // Writing field by field at the record's offsets fills 18 of its 20 bytes; a caller
            // that compares or copies whole records must clear the rest itself.
            bix_write_value(value, static_cast<std::int32_t>(BIX_Halden_GetEnable(obj)),
                            offsetof(_VEK_HALDEN_Params_t, enable));
            bix_write_value(value, BIX_Halden_GetLevelIntensity(obj), offsetof(_VEK_HALDEN_Params_t, levelIntensity));
            bix_write_value(value, static_cast<std::int32_t>(BIX_Halden_GetVolMode(obj)),
                            offsetof(_VEK_HALDEN_Params_t, volMode));
            bix_write_value(value, BIX_Halden_GetInputGain(obj), offsetof(_VEK_HALDEN_Params_t, inputGain));
            bix_write_value(value, BIX_Halden_GetOutputGain(obj), offsetof(_VEK_HALDEN_Params_t, outputGain));
            bix_write_value(value, BIX_Halden_GetLKFS(obj), offsetof(_VEK_HALDEN_Params_t, lkfs));
            break;
    }
    return BIX_OK;
}
