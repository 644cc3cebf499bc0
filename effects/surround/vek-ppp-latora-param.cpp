/*
 * Turns a parameter id and an untyped pointer into calls on the stage's setters and getters. Both
 * entry points test the id against the same block and then switch on it: a single id moves one
 * value at the start of the pointer, and the whole-record id moves each field at its offset in the
 * record. The adapter keeps no state and checks no field value itself, so a refusal comes from the
 * setter. A null value is an error on set but counts as success on get.
 */
#include "effects/surround/vek-ppp-latora-param.h"

#include <cstddef>

#include "effects/common/bix_param.h"
#include "vek-tovra.h"

// The offsets pin the layout callers rely on: two 4-byte flags, then four 2-byte values from 8 to
// 14, which fill 16 bytes without padding.
static_assert(sizeof(_VEK_LATORA_Params_t) == 16);
static_assert(offsetof(_VEK_LATORA_Params_t, enable) == 0);
static_assert(offsetof(_VEK_LATORA_Params_t, handsetHpfEnable) == 4);
static_assert(offsetof(_VEK_LATORA_Params_t, inputGain) == 8);
static_assert(offsetof(_VEK_LATORA_Params_t, bypassGain) == 10);
static_assert(offsetof(_VEK_LATORA_Params_t, centerBoostGain) == 12);
static_assert(offsetof(_VEK_LATORA_Params_t, speakerSeparationLevel) == 14);

namespace {

// Both ends are inclusive. The switches below send each id they don't list to the whole-record
// case, so a new id placed inside the block needs its own case.
bool in_latora_block(std::uint32_t id) {
    return id >= VEK_PARAM_LATORA_ENABLE_I32 && id <= VEK_PARAM_LATORA_ALL;
}

std::uint32_t read_u32(const void* value, std::size_t offset) {
    return bix_read_value<std::uint32_t>(value, offset);
}
BIXFxpQ15 read_q15(const void* value, std::size_t offset) {
    return bix_read_value<BIXFxpQ15>(value, offset);
}

// The record's fields in the order they are applied; the first failure stops it.
std::int32_t set_record(_BIX_Latora_Obj_t* obj, const void* v) {
    // Fields applied before a refusal stay applied; nothing is rolled back.
    std::int32_t r = BIX_Latora_SetEnable(obj, read_u32(v, offsetof(_VEK_LATORA_Params_t, enable)));
    // Only negative results stop the record. A positive result lets the next setter run and is
    // then overwritten.
    if (r < 0) return r;
    r = BIX_Latora_SetInputGain(obj, read_q15(v, offsetof(_VEK_LATORA_Params_t, inputGain)));
    if (r < 0) return r;
    r = BIX_Latora_SetBypassGain(obj, read_q15(v, offsetof(_VEK_LATORA_Params_t, bypassGain)));
    if (r < 0) return r;
    r = BIX_Latora_SetCenterBoostGain(obj, read_q15(v, offsetof(_VEK_LATORA_Params_t, centerBoostGain)));
    if (r < 0) return r;
    r = BIX_Latora_SetSpeakerSeparationLevel(
        obj, read_q15(v, offsetof(_VEK_LATORA_Params_t, speakerSeparationLevel)));
    if (r < 0) return r;
    return BIX_Latora_SetHsHPFEnable(obj, read_u32(v, offsetof(_VEK_LATORA_Params_t, handsetHpfEnable)));
}

}  // namespace

std::int32_t VEK_LATORA_SetParam(_BIX_Latora_Obj_t* obj, std::uint32_t id, const void* value) {
    // The block test comes before the null test, so a foreign id returns BIX_OK even with a null
    // pointer.
    if (!in_latora_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    switch (id) {
        case VEK_PARAM_LATORA_ENABLE_I32:
            // A single value sits at the start of the pointer, hence offset 0 rather than the
            // field's place in the record.
            return BIX_Latora_SetEnable(obj, read_u32(value, 0));
        case VEK_PARAM_LATORA_HANDSET_HPF_ENABLE_I32:
            return BIX_Latora_SetHsHPFEnable(obj, read_u32(value, 0));
        case VEK_PARAM_LATORA_INPUT_GAIN_I16:
            return BIX_Latora_SetInputGain(obj, read_q15(value, 0));
        case VEK_PARAM_LATORA_BYPASS_GAIN_I16:
            return BIX_Latora_SetBypassGain(obj, read_q15(value, 0));
        case VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16:
            return BIX_Latora_SetCenterBoostGain(obj, read_q15(value, 0));
        case VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16:
            return BIX_Latora_SetSpeakerSeparationLevel(obj, read_q15(value, 0));
        default:  // VEK_PARAM_LATORA_ALL
            return set_record(obj, value);
    }
}

std::int32_t VEK_LATORA_GetParam(_BIX_Latora_Obj_t* obj, std::uint32_t id, void* value) {
    if (!in_latora_block(id) || !value) return BIX_OK;
    switch (id) {
        case VEK_PARAM_LATORA_ENABLE_I32:
            // No type is named in the write, so the getter's return type sets how many bytes the
            // caller's buffer receives.
            bix_write_value(value, BIX_Latora_GetEnable(obj));
            break;
        case VEK_PARAM_LATORA_HANDSET_HPF_ENABLE_I32:
            bix_write_value(value, BIX_Latora_GetHsHPFEnable(obj));
            break;
        case VEK_PARAM_LATORA_INPUT_GAIN_I16:
            bix_write_value(value, BIX_Latora_GetInputGain(obj));
            break;
        case VEK_PARAM_LATORA_BYPASS_GAIN_I16:
            bix_write_value(value, BIX_Latora_GetBypassGain(obj));
            break;
        case VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16:
            bix_write_value(value, BIX_Latora_GetCenterBoostGain(obj));
            break;
        case VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16:
            bix_write_value(value, BIX_Latora_GetSpeakerSeparationLevel(obj));
            break;
        default:  // VEK_PARAM_LATORA_ALL
            // Both flags and all four 16-bit values are written, so the caller's record needs no
            // clearing beforehand.
            bix_write_value(value, BIX_Latora_GetEnable(obj), offsetof(_VEK_LATORA_Params_t, enable));
            bix_write_value(value, BIX_Latora_GetHsHPFEnable(obj),
                            offsetof(_VEK_LATORA_Params_t, handsetHpfEnable));
            bix_write_value(value, BIX_Latora_GetInputGain(obj), offsetof(_VEK_LATORA_Params_t, inputGain));
            bix_write_value(value, BIX_Latora_GetBypassGain(obj), offsetof(_VEK_LATORA_Params_t, bypassGain));
            bix_write_value(value, BIX_Latora_GetCenterBoostGain(obj),
                            offsetof(_VEK_LATORA_Params_t, centerBoostGain));
            bix_write_value(value, BIX_Latora_GetSpeakerSeparationLevel(obj),
                            offsetof(_VEK_LATORA_Params_t, speakerSeparationLevel));
            break;
    }
    return BIX_OK;
}
