/*
 * Turns a parameter id plus an untyped value pointer into calls on the loudness effect's typed
 * setters, checks and getters. Setting and checking share one template, with the operation fixed
 * at compile time, so both accept the same ids and read the same offsets. A single value sits at
 * offset 0 of the pointer, while the whole record is handled field by field at its struct offsets.
 * No state is kept here; it all lives in the object.
 */
#include "effects/loudness/vek-ppp-halden-param.h"

#include <cstddef>

#include "effects/common/bix_param.h"
#include "vek-tovra.h"

// The record crosses an untyped pointer, so its layout is pinned: three 32-bit words, three 16-bit
// values ending at byte 18, then two bytes of padding to reach 20.
static_assert(sizeof(_VEK_HALDEN_Params_t) == 20);
static_assert(offsetof(_VEK_HALDEN_Params_t, enable) == 0);
static_assert(offsetof(_VEK_HALDEN_Params_t, levelIntensity) == 4);
static_assert(offsetof(_VEK_HALDEN_Params_t, volMode) == 8);
static_assert(offsetof(_VEK_HALDEN_Params_t, inputGain) == 12);
static_assert(offsetof(_VEK_HALDEN_Params_t, outputGain) == 14);
static_assert(offsetof(_VEK_HALDEN_Params_t, lkfs) == 16);

namespace {

// Relies on the ids being contiguous with ENABLE lowest and ALL highest. An id added inside the
// range needs a case in both switches, because their default branches treat whatever is left as
// ALL.
bool in_halden_block(std::uint32_t id) {
    return id >= VEK_PARAM_HALDEN_ENABLE_I32 && id <= VEK_PARAM_HALDEN_ALL;
}

// The word is read signed and then converted, so a flag of -1 reaches its check as 4294967295.
std::uint32_t read_word(const void* value, std::size_t offset) {
    return static_cast<std::uint32_t>(bix_read_value<std::int32_t>(value, offset));
}

// One id, applied or checked (Op); the record's fields in the order they are applied,
// the first refusal stopping it.
template <BixParamOp Op, class O>
std::int32_t set_or_check(O* obj, std::uint32_t id, const void* v) {
    // The id test comes first, so a foreign id returns 0 even with a null pointer; only an id of
    // this block turns null into an error.
    if (!in_halden_block(id)) return BIX_OK;
    if (!v) return BIX_ERR_OUT_OF_RANGE;
    using R = _VEK_HALDEN_Params_t;
    const auto flag = [&](auto set, std::size_t at) {
        return bix_param_step<Op>(obj, set, BIX_Halden_CheckFlag, read_word(v, at));
    };
    const auto i16 = [&](auto set, auto check, std::size_t at) {
        return bix_param_step<Op>(obj, set, check, bix_read_value<std::int16_t>(v, at));
    };
    const auto intensity = [&](std::size_t at) {
        return bix_param_step<Op>(obj, BIX_Halden_SetLevelIntensity, BIX_Halden_CheckLevelIntensity,
                                  bix_read_value<std::int32_t>(v, at));
    };
    switch (id) {
        case VEK_PARAM_HALDEN_ENABLE_I32: return flag(BIX_Halden_SetEnable, 0);
        case VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32: return intensity(0);
        case VEK_PARAM_HALDEN_VOL_MODE_I32: return flag(BIX_Halden_SetVolMode, 0);
        case VEK_PARAM_HALDEN_INPUT_GAIN_I16: return i16(BIX_Halden_SetInputGain, BIX_Halden_CheckInputGain, 0);
        case VEK_PARAM_HALDEN_OUTPUT_GAIN_I16: return i16(BIX_Halden_SetOutputGain, BIX_Halden_CheckOutputGain, 0);
        case VEK_PARAM_HALDEN_LKFS_I16: return i16(BIX_Halden_SetLKFS, BIX_Halden_CheckLKFS, 0);
        default: {  // VEK_PARAM_HALDEN_ALL
            // When applying, fields accepted before a refusal stay applied: a refused lkfs returns
            // with enable and both gains already set, and with levelIntensity and volMode
            // untouched.
            std::int32_t r;
            if ((r = flag(BIX_Halden_SetEnable, offsetof(R, enable))) < 0) return r;
            if ((r = i16(BIX_Halden_SetInputGain, BIX_Halden_CheckInputGain, offsetof(R, inputGain))) < 0) return r;
            if ((r = i16(BIX_Halden_SetOutputGain, BIX_Halden_CheckOutputGain, offsetof(R, outputGain))) < 0) return r;
            if ((r = i16(BIX_Halden_SetLKFS, BIX_Halden_CheckLKFS, offsetof(R, lkfs))) < 0) return r;
            // These two sit early in the record but are handled last, so if both inputGain and
            // levelIntensity are bad, the caller gets inputGain's result.
            if ((r = intensity(offsetof(R, levelIntensity))) < 0) return r;
            return flag(BIX_Halden_SetVolMode, offsetof(R, volMode));
        }
    }
}

}  // namespace

std::int32_t VEK_HALDEN_SetParam(_BIXHaldenObj* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Apply>(obj, id, value);
}

std::int32_t VEK_HALDEN_CheckParam(const _BIXHaldenObj* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Check>(obj, id, value);
}

std::int32_t VEK_HALDEN_GetParam(_BIXHaldenObj* obj, std::uint32_t id, void* value) {
    // Unlike the set path, a null pointer is no error here, so a return of 0 does not prove that a
    // value was written.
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
            // Writing each field at its own offset, not copying a struct, leaves bytes 18 and 19
            // of the caller's buffer as they were.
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
