/*
 * Routes the suite's parameter ids: its own controls go through the kFields table, and ids of the
 * BIX3D, wide-surround and bass stages go to those stages' adapters with the matching sub-object.
 * The whole record nests the three stage records, so applying, checking or reading it handles the
 * suite's controls first and then passes each adapter a pointer into the same buffer. Applying and
 * checking share set_or_check, which keeps their routing and order alike. Small template wrappers
 * give accessors of different types one signature, so that a single table can hold them.
 */
#include "effects/surround/vek-ppp-plena-param.h"

#include <cstddef>

#include "effects/common/bix_param.h"
#include "effects/surround/vek-ppp-bix3d-param.h"
#include "effects/surround/vek-ppp-gravo-param.h"
#include "effects/surround/vek-ppp-latora-param.h"
#include "vek-tovra.h"

// The stage records come first: 28 + 16 + 44 = 88 bytes. Six 32-bit words then reach 112, five
// 16-bit values reach 122, and two padding bytes make 124. A change in the size of a stage record
// moves every offset after it.
static_assert(sizeof(_VEK_PLENA_Params_t) == 124);
static_assert(offsetof(_VEK_PLENA_Params_t, bix3d) == 0);
static_assert(offsetof(_VEK_PLENA_Params_t, latora) == 28);
static_assert(offsetof(_VEK_PLENA_Params_t, gravo) == 44);
static_assert(offsetof(_VEK_PLENA_Params_t, enable) == 88);
static_assert(offsetof(_VEK_PLENA_Params_t, enhanceMode) == 92);
static_assert(offsetof(_VEK_PLENA_Params_t, crossoverEnable) == 96);
static_assert(offsetof(_VEK_PLENA_Params_t, hpfEnable) == 100);
static_assert(offsetof(_VEK_PLENA_Params_t, aclarEnable) == 104);
static_assert(offsetof(_VEK_PLENA_Params_t, nitidEnable) == 108);
static_assert(offsetof(_VEK_PLENA_Params_t, inputGain) == 112);
static_assert(offsetof(_VEK_PLENA_Params_t, outputGain) == 114);
static_assert(offsetof(_VEK_PLENA_Params_t, bypassGain) == 116);
static_assert(offsetof(_VEK_PLENA_Params_t, aclarLevel) == 118);
static_assert(offsetof(_VEK_PLENA_Params_t, nitidLevel) == 120);

namespace {

// One suite control: its id, its place in the whole record, whether it travels as an i16
// (else a u32), and its setter, getter and the setter's check on the widened value.
struct Field {
    std::uint32_t id;
    std::size_t offset;
    // Selects the width in the caller's memory only; the accessors beside it always work on 32-bit
    // values.
    bool i16;
    std::int32_t (*set)(_BIX_Plena_Obj_t*, std::int32_t);
    std::int32_t (*get)(const _BIX_Plena_Obj_t*);
    std::int32_t (*check)(std::int32_t);
};

// The wrapped function is a template argument, so each use is a plain function whose address fits
// the table's pointer type. The cast restores the unsigned value that read_field had turned
// signed.
template <std::int32_t (*F)(_BIX_Plena_Obj_t*, std::uint32_t)>
std::int32_t set_u32(_BIX_Plena_Obj_t* o, std::int32_t v) { return F(o, static_cast<std::uint32_t>(v)); }
// The narrowing loses nothing for values that come through read_field, which widened them from 16
// bits.
template <std::int32_t (*F)(_BIX_Plena_Obj_t*, BIXFxpQ15)>
std::int32_t set_i16(_BIX_Plena_Obj_t* o, std::int32_t v) { return F(o, static_cast<BIXFxpQ15>(v)); }
// Only the unsigned getters need a wrapper; the gain and level getters already return a signed
// 32-bit value and go into the table directly.
template <std::uint32_t (*F)(const _BIX_Plena_Obj_t*)>
std::int32_t get_u32(const _BIX_Plena_Obj_t* o) { return static_cast<std::int32_t>(F(o)); }
template <std::int32_t (*F)(std::uint32_t)>
std::int32_t check_u32(std::int32_t v) { return F(static_cast<std::uint32_t>(v)); }
template <std::int32_t (*F)(BIXFxpQ15)>
std::int32_t check_i16(std::int32_t v) { return F(static_cast<BIXFxpQ15>(v)); }

// In the order the whole record applies them.
constexpr Field kFields[] = {
    {VEK_PARAM_PLENA_ENABLE_I32, offsetof(_VEK_PLENA_Params_t, enable), false,
     set_u32<BIX_Plena_SetEnable>, get_u32<BIX_Plena_GetEnable>, check_u32<BIX_Plena_CheckFlag>},
    {VEK_PARAM_PLENA_INPUT_GAIN_I16, offsetof(_VEK_PLENA_Params_t, inputGain), true,
     set_i16<BIX_Plena_SetInputGain>, BIX_Plena_GetInputGain, check_i16<BIX_Plena_CheckGain>},
    {VEK_PARAM_PLENA_OUTPUT_GAIN_I16, offsetof(_VEK_PLENA_Params_t, outputGain), true,
     set_i16<BIX_Plena_SetOutputGain>, BIX_Plena_GetOutputGain, check_i16<BIX_Plena_CheckGain>},
    {VEK_PARAM_PLENA_BYPASS_GAIN_I16, offsetof(_VEK_PLENA_Params_t, bypassGain), true,
     set_i16<BIX_Plena_SetBypassGain>, BIX_Plena_GetBypassGain, check_i16<BIX_Plena_CheckGain>},
    {VEK_PARAM_PLENA_ENHANCE_MODE_I32, offsetof(_VEK_PLENA_Params_t, enhanceMode), false,
     set_u32<BIX_Plena_SetEnhanceMode>, get_u32<BIX_Plena_GetEnhanceMode>, check_u32<BIX_Plena_CheckEnhanceMode>},
    {VEK_PARAM_PLENA_CROSSOVER_ENABLE_I32, offsetof(_VEK_PLENA_Params_t, crossoverEnable), false,
     set_u32<BIX_Plena_SetCrossoverEnable>, get_u32<BIX_Plena_GetCrossoverEnable>, check_u32<BIX_Plena_CheckFlag>},
    {VEK_PARAM_PLENA_HPF_ENABLE_I32, offsetof(_VEK_PLENA_Params_t, hpfEnable), false,
     set_u32<BIX_Plena_SetHpfEnable>, get_u32<BIX_Plena_GetHpfEnable>, check_u32<BIX_Plena_CheckFlag>},
    {VEK_PARAM_PLENA_ACLAR_ENABLE_I32, offsetof(_VEK_PLENA_Params_t, aclarEnable), false,
     set_u32<BIX_Plena_SetAclarEnable>, get_u32<BIX_Plena_GetAclarEnable>, check_u32<BIX_Plena_CheckFlag>},
    {VEK_PARAM_PLENA_ACLAR_LEVEL_I16, offsetof(_VEK_PLENA_Params_t, aclarLevel), true,
     set_i16<BIX_Plena_SetAclarLevel>, BIX_Plena_GetAclarLevel, check_i16<BIX_Plena_CheckAclarLevel>},
    {VEK_PARAM_PLENA_NITID_ENABLE_I32, offsetof(_VEK_PLENA_Params_t, nitidEnable), false,
     set_u32<BIX_Plena_SetNitidEnable>, get_u32<BIX_Plena_GetNitidEnable>, check_u32<BIX_Plena_CheckFlag>},
    {VEK_PARAM_PLENA_NITID_LEVEL_I16, offsetof(_VEK_PLENA_Params_t, nitidLevel), true,
     set_i16<BIX_Plena_SetNitidLevel>, BIX_Plena_GetNitidLevel, check_i16<BIX_Plena_CheckNitidLevel>},
};

// Null means either the whole-record id or an unknown one; callers tell the two apart by comparing
// with VEK_PARAM_PLENA_ALL.
const Field* find_field(std::uint32_t id) {
    for (const Field& f : kFields)
        if (f.id == id) return &f;
    return nullptr;
}

// A 16-bit value is widened with its sign, so the bytes 0xFFFF give -1. A word of 0xFFFFFFFF also
// becomes -1 here, and the u32 wrappers turn it back into 4294967295.
std::int32_t read_field(const Field& f, const void* value, std::size_t offset) {
    if (f.i16) return bix_read_value<std::int16_t>(value, offset);
    return static_cast<std::int32_t>(bix_read_value<std::uint32_t>(value, offset));
}

// Casts back to the field's own width before writing; four bytes for inputGain at 112 would run
// over outputGain at 114.
void write_field(const Field& f, const _BIX_Plena_Obj_t* obj, void* value, std::size_t offset) {
    const std::int32_t v = f.get(obj);
    if (f.i16)
        bix_write_value(value, static_cast<std::int16_t>(v), offset);
    else
        bix_write_value(value, static_cast<std::uint32_t>(v), offset);
}

bool in_range(std::uint32_t id, std::uint32_t first, std::uint32_t last) {
    return id >= first && id <= last;
}

bool is_custom_set(std::uint32_t id) {
    return id == VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS || id == VEK_PARAM_PLENA_HPF_CUSTOM_COEFS;
}

// Offsets count bytes, hence the cast. The result may point at a nested record or at a single
// value, and the adapters read it as raw bytes.
const void* at(const void* value, std::size_t offset) {
    return static_cast<const std::uint8_t*>(value) + offset;
}
void* at(void* value, std::size_t offset) { return static_cast<std::uint8_t*>(value) + offset; }

// One id, applied or checked (Op): a suite control, the whole record (its fields, then
// the three stages' records; the first refusal stops it), or an id of one of the stages,
// handed to that stage's adapter.
template <BixParamOp Op, class O>
std::int32_t set_or_check(O* obj, std::uint32_t id, const void* value) {
    // Takes a stage's setter and check together and calls the one Op selects. The null test here
    // answers before the stage's adapter is entered.
    const auto stage = [](auto set, auto check, auto* sub, std::uint32_t subId, const void* v) -> std::int32_t {
        if (!v) return BIX_ERR_OUT_OF_RANGE;
        if constexpr (Op == BixParamOp::Apply)
            return set(sub, subId, v);
        else
            return check(sub, subId, v);
    };
    const auto field = [&](const Field& f, std::size_t offset) {
        return bix_param_step<Op>(obj, f.set, f.check, read_field(f, value, offset));
    };
    // Answered before the value is looked at, so even a null pointer gives 0 for these ids.
    if (is_custom_set(id)) return BIX_OK;  // the parameter layer applies these sets itself
    // The range includes the stage's own whole-record id, so one stage can be set in full without
    // touching the suite's controls. The stage ranges are tried before the table, so a suite
    // control's id must lie outside them.
    if (in_range(id, VEK_PARAM_BIX3D_ENABLE_I32, VEK_PARAM_BIX3D_ALL))
        return stage(VEK_BIX3D_SetParam, VEK_BIX3D_CheckParam, obj->bix3d, id, value);
    if (in_range(id, VEK_PARAM_LATORA_ENABLE_I32, VEK_PARAM_LATORA_ALL))
        return stage(VEK_LATORA_SetParam, VEK_LATORA_CheckParam, obj->latora, id, value);
    if (in_range(id, VEK_PARAM_GRAVO_ENABLE_I32, VEK_PARAM_GRAVO_ALL))
        return stage(VEK_GRAVO_SetParam, VEK_GRAVO_CheckParam, obj->bass, id, value);
    const Field* f = find_field(id);
    // An unknown id is a warning when applied but 0 when checked, since the check reports only
    // faults of the value. This comes before the null test, so an unknown id with a null pointer
    // gets the same answer.
    if (!f && id != VEK_PARAM_PLENA_ALL) return Op == BixParamOp::Apply ? VEK_WARN_UNKNOWN_PARAM : BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    if (f) return field(*f, 0);
    // The suite's controls sit from byte 88 on but are applied before the stage records at bytes
    // 0, 28 and 44.
    for (const Field& g : kFields) {
        const std::int32_t rc = field(g, g.offset);
        if (rc < 0) return rc;
    }
    std::int32_t rc = stage(VEK_BIX3D_SetParam, VEK_BIX3D_CheckParam, obj->bix3d, VEK_PARAM_BIX3D_ALL,
                            at(value, offsetof(_VEK_PLENA_Params_t, bix3d)));
    // Nothing is rolled back: if the wide-surround record is refused next, the suite's controls
    // and the BIX3D record are already applied, as are the wide-surround fields before the refused
    // one, and the bass record is not reached.
    if (rc < 0) return rc;
    rc = stage(VEK_LATORA_SetParam, VEK_LATORA_CheckParam, obj->latora, VEK_PARAM_LATORA_ALL,
               at(value, offsetof(_VEK_PLENA_Params_t, latora)));
    if (rc < 0) return rc;
    return stage(VEK_GRAVO_SetParam, VEK_GRAVO_CheckParam, obj->bass, VEK_PARAM_GRAVO_ALL,
                 at(value, offsetof(_VEK_PLENA_Params_t, gravo)));
}

// Each part writes only its own bytes of the 124. The first two stage adapters return 0 on every
// path, so a negative result can come only from the last one, which gives -1000 for a null bass
// object after the rest has been written.
std::int32_t get_record(_BIX_Plena_Obj_t* obj, void* value) {
    for (const Field& f : kFields) write_field(f, obj, value, f.offset);
    std::int32_t rc = VEK_BIX3D_GetParam(obj->bix3d, VEK_PARAM_BIX3D_ALL,
                                         at(value, offsetof(_VEK_PLENA_Params_t, bix3d)));
    if (rc < 0) return rc;
    rc = VEK_LATORA_GetParam(obj->latora, VEK_PARAM_LATORA_ALL,
                             at(value, offsetof(_VEK_PLENA_Params_t, latora)));
    if (rc < 0) return rc;
    return VEK_GRAVO_GetParam(obj->bass, VEK_PARAM_GRAVO_ALL,
                              at(value, offsetof(_VEK_PLENA_Params_t, gravo)));
}

}  // namespace

std::int32_t VEK_PLENA_SetParam(_BIX_Plena_Obj_t* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Apply>(obj, id, value);
}

// Can be called first with the same record to find a refused value before anything is applied,
// since applying stops partway.
std::int32_t VEK_PLENA_CheckParam(const _BIX_Plena_Obj_t* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Check>(obj, id, value);
}

std::int32_t VEK_PLENA_GetParam(_BIX_Plena_Obj_t* obj, std::uint32_t id, void* value) {
    // As in set_or_check, these ids are recognised before the pointer is tested, so the warning
    // comes back even for a null destination.
    if (is_custom_set(id)) return VEK_WARN_WRITE_ONLY;
    // Two of the stage adapters answer a null destination with 0, so it is tested here to give
    // -1000 for all three. For the bass stage's custom speaker id, a null pointer therefore gives
    // -1000 here, while its adapter called directly returns the write-only warning.
    if (in_range(id, VEK_PARAM_BIX3D_ENABLE_I32, VEK_PARAM_BIX3D_ALL))
        return value ? VEK_BIX3D_GetParam(obj->bix3d, id, value) : BIX_ERR_OUT_OF_RANGE;
    if (in_range(id, VEK_PARAM_LATORA_ENABLE_I32, VEK_PARAM_LATORA_ALL))
        return value ? VEK_LATORA_GetParam(obj->latora, id, value) : BIX_ERR_OUT_OF_RANGE;
    if (in_range(id, VEK_PARAM_GRAVO_ENABLE_I32, VEK_PARAM_GRAVO_ALL))
        return value ? VEK_GRAVO_GetParam(obj->bass, id, value) : BIX_ERR_OUT_OF_RANGE;
    const Field* f = find_field(id);
    if (!f && id != VEK_PARAM_PLENA_ALL) return VEK_WARN_UNKNOWN_PARAM;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    // The id was matched above, so a null row can only mean the whole record.
    if (!f) return get_record(obj, value);
    write_field(*f, obj, value, 0);
    return BIX_OK;
}
