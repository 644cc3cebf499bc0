/*
 * Carries the wide-surround stage's settings between untyped caller memory and its object.
 * Applying and checking share one template, set_or_check, so a value is read and routed the same
 * way whether it goes to a setter or only to its check. Single ids use offset 0 and the
 * whole-record id uses the field offsets pinned by the assertions below. Reading is a separate
 * switch that writes what the getters return.
 */
#include "effects/surround/vek-ppp-latora-param.h"

#include <cstddef>

#include "effects/common/bix_param.h"
#include "vek-tovra.h"

// Two 32-bit flags take bytes 0 to 7 and four 16-bit values take 8 to 15, so the record has no
// padding.
static_assert(sizeof(_VEK_LATORA_Params_t) == 16);
static_assert(offsetof(_VEK_LATORA_Params_t, enable) == 0);
static_assert(offsetof(_VEK_LATORA_Params_t, handsetHpfEnable) == 4);
static_assert(offsetof(_VEK_LATORA_Params_t, inputGain) == 8);
static_assert(offsetof(_VEK_LATORA_Params_t, bypassGain) == 10);
static_assert(offsetof(_VEK_LATORA_Params_t, centerBoostGain) == 12);
static_assert(offsetof(_VEK_LATORA_Params_t, speakerSeparationLevel) == 14);

namespace {

// Both ends count, so the whole-record id passes and is left to the default case of each switch.
bool in_latora_block(std::uint32_t id) {
    return id >= VEK_PARAM_LATORA_ENABLE_I32 && id <= VEK_PARAM_LATORA_ALL;
}

std::uint32_t read_u32(const void* value, std::size_t offset) {
    return bix_read_value<std::uint32_t>(value, offset);
}
// The value is a 16-bit fraction of 32768: 16384 stands for 0.5.
BIXFxpQ15 read_q15(const void* value, std::size_t offset) {
    return bix_read_value<BIXFxpQ15>(value, offset);
}

// One id, applied or checked (Op); the record's fields in the order they are applied, the
// first refusal stopping it.
template <BixParamOp Op, class O>
std::int32_t set_or_check(O* obj, std::uint32_t id, const void* v) {
    if (!in_latora_block(id)) return BIX_OK;
    // Comes after the block test, so a null pointer with a foreign id still gives 0.
    if (!v) return BIX_ERR_OUT_OF_RANGE;
    const auto flag = [&](auto set, std::size_t at) {
        return bix_param_step<Op>(obj, set, BIX_Latora_CheckFlag, read_u32(v, at));
    };
    // The check is an argument here, unlike in flag, because the centre boost is judged by its own
    // function and the other three values by BIX_Latora_CheckGain.
    const auto gain = [&](auto set, auto check, std::size_t at) {
        return bix_param_step<Op>(obj, set, check, read_q15(v, at));
    };
    using R = _VEK_LATORA_Params_t;
    switch (id) {
        case VEK_PARAM_LATORA_ENABLE_I32: return flag(BIX_Latora_SetEnable, 0);
        case VEK_PARAM_LATORA_HANDSET_HPF_ENABLE_I32: return flag(BIX_Latora_SetHsHPFEnable, 0);
        case VEK_PARAM_LATORA_INPUT_GAIN_I16: return gain(BIX_Latora_SetInputGain, BIX_Latora_CheckGain, 0);
        case VEK_PARAM_LATORA_BYPASS_GAIN_I16: return gain(BIX_Latora_SetBypassGain, BIX_Latora_CheckGain, 0);
        case VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16:
            return gain(BIX_Latora_SetCenterBoostGain, BIX_Latora_CheckCenterBoostGain, 0);
        case VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16:
            return gain(BIX_Latora_SetSpeakerSeparationLevel, BIX_Latora_CheckGain, 0);
        // Reached by any block id without a case above, so a new single value needs its own case
        // or its pointer would be read as a 16-byte record.
        default: {  // VEK_PARAM_LATORA_ALL
            std::int32_t r;
            // Fields applied before a refusal stay applied: a refused centre boost leaves enable
            // and both gains already set, with the separation level and the handset flag not yet
            // reached.
            if ((r = flag(BIX_Latora_SetEnable, offsetof(R, enable))) < 0) return r;
            if ((r = gain(BIX_Latora_SetInputGain, BIX_Latora_CheckGain, offsetof(R, inputGain))) < 0) return r;
            if ((r = gain(BIX_Latora_SetBypassGain, BIX_Latora_CheckGain, offsetof(R, bypassGain))) < 0) return r;
            if ((r = gain(BIX_Latora_SetCenterBoostGain, BIX_Latora_CheckCenterBoostGain,
                          offsetof(R, centerBoostGain))) < 0)
                return r;
            if ((r = gain(BIX_Latora_SetSpeakerSeparationLevel, BIX_Latora_CheckGain,
                          offsetof(R, speakerSeparationLevel))) < 0)
                return r;
            // The handset flag is second in the record but applied last. Its result is returned as
            // it stands, so a positive code would reach the caller, while one from an earlier
            // field is dropped.
            return flag(BIX_Latora_SetHsHPFEnable, offsetof(R, handsetHpfEnable));
        }
    }
}

}  // namespace

std::int32_t VEK_LATORA_SetParam(_BIX_Latora_Obj_t* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Apply>(obj, id, value);
}

std::int32_t VEK_LATORA_CheckParam(const _BIX_Latora_Obj_t* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Check>(obj, id, value);
}

std::int32_t VEK_LATORA_GetParam(_BIX_Latora_Obj_t* obj, std::uint32_t id, void* value) {
    // A null destination is reported as 0, not as an error; the suite's adapter tests the pointer
    // before calling here.
    if (!in_latora_block(id) || !value) return BIX_OK;
    switch (id) {
        case VEK_PARAM_LATORA_ENABLE_I32:
            // The destination has no type, so the getter's return type decides how many bytes are
            // written and must match the field: four for the flags, two for the gains and levels.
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
            // Each value lands at its own offset, so these writes can go in any order, unlike the
            // setters above.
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
