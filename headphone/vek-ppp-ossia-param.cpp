// Parameter adapter of the headphone virtualizer.
#include "headphone/vek-ppp-ossia-param.h"

#include <cstring>

#include "effects/common/bix_param.h"
#include "headphone/vek-ossia-api.h"

namespace {

// A value of the given size read through the pointer (any alignment); false when the
// caller's value is missing or, when its size is known, too short.
template <class T>
bool read_value(const void* value, std::uint32_t valueBytes, T& v) {
    if (!value) return false;
    // A known size only has to reach sizeof(T): for a 4-byte word, 3 is refused and 16 passes with
    // the first 4 bytes read. On false, v stays unset, so callers return before using it.
    if (valueBytes != kOssiaRecordUnsized && valueBytes < sizeof(T)) return false;
    std::memcpy(&v, value, sizeof(T));
    return true;
}

// The getter runs as the rc argument, before this body, and v is bound by reference, so the copy
// sees what the getter just filled in. Taking v by value could copy it before the getter ran. An
// array argument keeps its type here, so four 32-bit words copy as 16 bytes. When rc is not VEK_OK
// the caller's memory is left untouched.
template <class T>
std::int32_t write_value(void* value, const T& v, std::int32_t rc) {
    if (rc == VEK_OK) std::memcpy(value, &v, sizeof(T));
    return rc;
}

using I32Getter = std::int32_t (*)(void*, std::int32_t*);

std::int32_t get_i32(void* inst, I32Getter get, void* value) {
    std::int32_t v = 0;
    return write_value(value, v, get(inst, &v));
}

// One id, applied or checked (Op, on inst or a const view of it).
template <BixParamOp Op, class I>
std::int32_t set_or_check(I* inst, std::uint32_t id, const void* value, std::uint32_t valueBytes, void* ws) {
    // Tested before the id, so a null instance is refused even for ids that would otherwise be
    // ignored.
    if (!inst) return VEK_ERR_INVALID_ARG;
    // Shared path of the 32-bit ids: the value is read and size-checked the same way for Apply and
    // Check, then passed on as unsigned. A stored -1 therefore reaches the setter or the check as
    // 4294967295.
    const auto word = [&](auto set, auto check) {
        std::int32_t v;
        if (!read_value(value, valueBytes, v)) return VEK_ERR_INVALID_ARG;
        return bix_param_step<Op>(inst, set, check, static_cast<std::uint32_t>(v));
    };
    switch (id) {
        case VEK_PARAM_OSSIA_DOWNMIX_MODE_I32: return word(VEK_OSSIA_SetDownmixMode, VEK_OSSIA_CheckDownmixMode);
        case VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32:
            return word(VEK_OSSIA_SetSuperStereoMode, VEK_OSSIA_CheckSuperStereoMode);
        case VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32: {
            struct Coefs {
                std::int32_t v[4];
            } c;
            // The four coefficients come as one 16-byte value; a sized 12-byte value is refused
            // whole, so no partial set gets through.
            if (!read_value(value, valueBytes, c)) return VEK_ERR_INVALID_ARG;
            return bix_param_step<Op>(inst, VEK_OSSIA_SetSuperStereoCoef, VEK_OSSIA_CheckSuperStereoCoef,
                                      static_cast<const std::int32_t*>(c.v));
        }
        // Kept apart from word because the gain stays signed: -6 arrives as -6, not as a large
        // unsigned number.
        case VEK_PARAM_OSSIA_INPUT_GAIN_I32: {
            std::int32_t v;
            if (!read_value(value, valueBytes, v)) return VEK_ERR_INVALID_ARG;
            return bix_param_step<Op>(inst, VEK_OSSIA_SetInputGain, VEK_OSSIA_CheckInputGain, v);
        }
        case VEK_PARAM_OSSIA_BYPASS_REVERB_I32: return word(VEK_OSSIA_SetBypassReverb, VEK_OSSIA_CheckFlag);
        case VEK_PARAM_OSSIA_BYPASS_CONV_I32: return word(VEK_OSSIA_SetBypassConv, VEK_OSSIA_CheckFlag);
        case VEK_PARAM_OSSIA_BYPASS_HPEQ_I32: return word(VEK_OSSIA_SetBypassHeadphoneEQ, VEK_OSSIA_CheckFlag);
        case VEK_PARAM_OSSIA_BRIR_CFG: {
            // The record goes on unread, with its size or the unsized marker, so its validation
            // lies with the callee. Only the branch for Op is instantiated, which keeps the const
            // inst of a check away from the setter. The check is made against the current bank.
            if constexpr (Op == BixParamOp::Apply)
                return VEK_OSSIA_SetBrirCfg(inst, value, valueBytes, ws);
            else
                return VEK_OSSIA_CheckBrirCfg(inst, kOssiaCurrentBank, value, valueBytes);
        }
        case VEK_PARAM_OSSIA_HPEQ_CFG:
            if constexpr (Op == BixParamOp::Apply)
                return VEK_OSSIA_SetHpeqCfg(inst, value, valueBytes, ws);
            else
                return VEK_OSSIA_CheckHpeqCfg(inst, value, valueBytes);
        case VEK_PARAM_OSSIA_DELAYED_MODE_I32:
            return word(VEK_OSSIA_SetDelayedModeParam, VEK_OSSIA_CheckDelayedModeParam);
        case VEK_PARAM_OSSIA_BANK_I32: return word(VEK_OSSIA_SetBank, VEK_OSSIA_CheckBank);
        case VEK_PARAM_OSSIA_ALL: {
            VEK_OSSIA_Controls c;
            // Needs the whole controls struct. The check form judges the values alone, without
            // consulting the instance.
            if (!read_value(value, valueBytes, c)) return VEK_ERR_INVALID_ARG;
            if constexpr (Op == BixParamOp::Apply)
                return VEK_OSSIA_SetControls(inst, &c);
            else
                return VEK_OSSIA_CheckControls(&c);
        }
        // VEK_OK here does not mean that anything was applied: value is not even looked at, so a
        // null one passes too.
        default: return VEK_OK;  // the UUID ids are read-only; other ids are not ours
    }
}

}  // namespace

std::int32_t VEK_OSSIA_SetParamSized(void* inst, std::uint32_t id, const void* value, std::uint32_t valueBytes,
                                     void* ws) {
    return set_or_check<BixParamOp::Apply>(inst, id, value, valueBytes, ws);
}

std::int32_t VEK_OSSIA_CheckParamSized(const void* inst, std::uint32_t id, const void* value,
                                       std::uint32_t valueBytes) {
    return set_or_check<BixParamOp::Check>(inst, id, value, valueBytes, nullptr);
}

// With no size given, only a null value can be caught; the caller must supply as many bytes as the
// id reads.
std::int32_t VEK_OSSIA_SetParam(void* inst, std::uint32_t id, const void* value, void* ws) {
    return VEK_OSSIA_SetParamSized(inst, id, value, kOssiaRecordUnsized, ws);
}

// No size is passed, so value must have room for the id's full type: 4 bytes for a word, 16 for
// the coefficients or a UUID, the whole struct for the controls.
std::int32_t VEK_OSSIA_GetParam(void* inst, std::uint32_t id, void* value) {
    if (!inst || !value) return VEK_ERR_INVALID_ARG;
    switch (id) {
        case VEK_PARAM_OSSIA_DOWNMIX_MODE_I32: return get_i32(inst, VEK_OSSIA_GetDownmixMode, value);
        case VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32: return get_i32(inst, VEK_OSSIA_GetSuperStereoMode, value);
        case VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32: {
            std::int32_t c[4];
            return write_value(value, c, VEK_OSSIA_GetSuperStereoCoef(inst, c));
        }
        case VEK_PARAM_OSSIA_INPUT_GAIN_I32: return get_i32(inst, VEK_OSSIA_GetInputGain, value);
        case VEK_PARAM_OSSIA_BYPASS_REVERB_I32: return get_i32(inst, VEK_OSSIA_GetBypassReverb, value);
        case VEK_PARAM_OSSIA_BYPASS_CONV_I32: return get_i32(inst, VEK_OSSIA_GetBypassConv, value);
        case VEK_PARAM_OSSIA_BYPASS_HPEQ_I32: return get_i32(inst, VEK_OSSIA_GetHeadphoneEQ, value);
        case VEK_PARAM_OSSIA_BRIR_CFG:
        case VEK_PARAM_OSSIA_HPEQ_CFG: return VEK_ERR_INVALID_ARG;  // records cannot be read back
        case VEK_PARAM_OSSIA_ROOM_UUID: {
            std::uint8_t u[16];
            return write_value(value, u, VEK_OSSIA_GetRoomUuid(inst, u));
        }
        case VEK_PARAM_OSSIA_HPEQ_UUID: {
            std::uint8_t u[16];
            return write_value(value, u, VEK_OSSIA_GetHpEqUuid(inst, u));
        }
        case VEK_PARAM_OSSIA_DELAYED_MODE_I32: return get_i32(inst, VEK_OSSIA_GetDelayedModeParam, value);
        case VEK_PARAM_OSSIA_BANK_I32: return get_i32(inst, VEK_OSSIA_GetBank, value);
        case VEK_PARAM_OSSIA_ALL: {
            VEK_OSSIA_Controls c;
            return write_value(value, c, VEK_OSSIA_GetControls(inst, &c));
        }
        // An unknown id succeeds without writing value, so a caller that may pass one must not
        // rely on its contents afterwards.
        default: return VEK_OK;
    }
}
