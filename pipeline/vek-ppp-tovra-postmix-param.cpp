// Routing of postmix parameter ids to the stage core and its components.
#include "pipeline/vek-ppp-tovra-postmix-param.h"

#include <cstring>

#include "effects/common/bix_aeq.h"
#include "effects/common/bix_geq10b.h"
#include "effects/surround/bix_plena.h"
#include "effects/surround/vek-ppp-bix3d-param.h"
#include "effects/surround/vek-ppp-gravo-param.h"
#include "effects/surround/vek-ppp-latora-param.h"
#include "effects/surround/vek-ppp-plena-param.h"
#include "eqengine/vek-ppp-oriel2-param.h"
#include "headphone/vek-ossia-api.h"
#include "headphone/vek-ppp-ossia-param.h"
#include "pipeline/vek-ppp-tovra-premix-param.h"
#include "pipeline/vek-tovra-custom-sets.h"
#include "pipeline/vek-tovra-postmix-api.h"
#include "vek-tovra.h"

namespace {

// An inclusive id range. last is the block's ALL id, so a whole-block id is held by its own block
// and takes the same route as a single id. For kAeq, 0x10015030 and 0x10015035 are both held,
// while 0x10015036 is not.
struct Block {
    std::uint32_t first, last;
    bool holds(std::uint32_t id) const { return id >= first && id <= last; }
};

// The ranges of this table do not overlap, so an id belongs to at most one block and the order in
// which the blocks are tested does not affect the result. A new range has to keep this true, or
// the earlier test would take the shared ids.
constexpr Block kCore{VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, VEK_PARAM_TOVRA_POSTMIX_ALL};
constexpr Block kPlena{VEK_PARAM_PLENA_ENABLE_I32, VEK_PARAM_PLENA_ALL};
constexpr Block kBix3d{VEK_PARAM_BIX3D_ENABLE_I32, VEK_PARAM_BIX3D_ALL};
constexpr Block kLatora{VEK_PARAM_LATORA_ENABLE_I32, VEK_PARAM_LATORA_ALL};
constexpr Block kGravo{VEK_PARAM_GRAVO_ENABLE_I32, VEK_PARAM_GRAVO_ALL};
constexpr Block kGeq{VEK_PARAM_GEQ10B_ENABLE_I32, VEK_PARAM_GEQ10B_ALL};
constexpr Block kAeq{VEK_PARAM_AEQ_ENABLE_I32, VEK_PARAM_AEQ_ALL};
constexpr Block kOssia{VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, VEK_PARAM_OSSIA_ALL};
constexpr Block kPersonalEq{VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL};
// The postmix copy of the EQ engine's block sits 0x2000 above the engine's own ids.
constexpr std::uint32_t kPersonalEqOffset = 0x2000;

// Routing relies on nothing but these numeric bounds, so the asserts stop the build if an id is
// renumbered or a block grows. When one fires, check the new range against its neighbours before
// changing the number here.
static_assert(kCore.first == 0x10015200u && kCore.last == 0x1001522cu);
static_assert(kPlena.first == 0x100150a0u && kPlena.last == 0x100150adu);
static_assert(kBix3d.first == 0x10015070u && kBix3d.last == 0x10015079u);
static_assert(kLatora.first == 0x10015090u && kLatora.last == 0x10015096u);
static_assert(kGravo.first == 0x10015120u && kGravo.last == 0x1001512fu);
static_assert(kGeq.first == 0x10015040u && kGeq.last == 0x1001504cu);
static_assert(kAeq.first == 0x10015030u && kAeq.last == 0x10015035u);
static_assert(kOssia.first == 0x100150e0u && kOssia.last == 0x100150edu);
static_assert(kPersonalEq.first == 0x100170c0u && kPersonalEq.last == 0x100170ccu);

VEK_TovraPostmix* core_of(void* core) { return static_cast<VEK_TovraPostmix*>(core); }

// Copies the four bytes instead of dereferencing a cast pointer, so value needs no particular
// alignment or type. The caller must provide at least four readable bytes.
std::int32_t read_i32(const void* value) {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// Keeps the bit pattern, so a stored -1 arrives at the unsigned setters and checks as 0xFFFFFFFF,
// not as a negative number.
std::uint32_t read_u32(const void* value) { return static_cast<std::uint32_t>(read_i32(value)); }

// Adapts a typed core getter to the untyped value pointer. The getter fills a local first, so
// value is written through memcpy and may be unaligned.
template <class Getter>
std::int32_t get_i32(Getter getter, void* core, void* value) {
    std::int32_t v = 0;
    const std::int32_t r = getter(core, &v);
    // A negative result leaves the caller's buffer as it was. Zero and positive notices both
    // deliver the value.
    if (r >= 0) std::memcpy(value, &v, sizeof v);
    return r;
}

// One id sets (or checks) both channels' objects: the left first; a negative left result
// stops there, anything else hands the id on to the right one.
template <class Obj, class Adapter>
std::int32_t both_channels(Adapter set, Obj* left, Obj* right, std::uint32_t id, const void* value) {
    // When the left object accepts, the caller sees only the right one's result, so a positive
    // notice from the left is not reported. A left result of -1000 ends the call with -10006 and
    // the right object is never called.
    const std::int32_t l = set(left, id, value);
    if (l < 0) return VEK_TovraPostmix_ResConvert(l);
    return VEK_TovraPostmix_ResConvert(set(right, id, value));
}

// Where an id goes, in the order the blocks are tested.
enum class Route {
    // PlenaXover, PlenaHpf and AeqCustom each stand for a single id lifted out of its block,
    // because these coefficient sets go to vek_postmix functions and not to the component's
    // adapter.
    Core, PlenaXover, PlenaHpf, Plena, Bix3d, Latora, Gravo, Geq, AeqCustom, Aeq, Ossia, PersonalEq, Unknown
};

// Set and check both decide through this function, so they cannot disagree on where an id goes. An
// id in a gap between blocks, such as 0x10015050, ends as Unknown.
Route route(std::uint32_t id) {
    if (kCore.holds(id)) return Route::Core;
    if (kPlena.holds(id)) {
        // The two coefficient ids lie inside the plena range, so they must be picked out before
        // the general return below, which would otherwise send them to the plena adapter.
        if (id == VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS) return Route::PlenaXover;
        if (id == VEK_PARAM_PLENA_HPF_CUSTOM_COEFS) return Route::PlenaHpf;
        return Route::Plena;
    }
    if (kBix3d.holds(id)) return Route::Bix3d;
    if (kLatora.holds(id)) return Route::Latora;
    if (kGravo.holds(id)) return Route::Gravo;
    if (kGeq.holds(id)) return Route::Geq;
    if (kAeq.holds(id)) return id == VEK_PARAM_AEQ_CUSTOM_COEFS ? Route::AeqCustom : Route::Aeq;
    if (kOssia.holds(id)) return Route::Ossia;
    if (kPersonalEq.holds(id)) return Route::PersonalEq;
    return Route::Unknown;
}

// Results of the core's own setters go back as they are, without passing through
// VEK_TovraPostmix_ResConvert.
std::int32_t set_core_block(void* core, std::uint32_t id, const void* value) {
    switch (id) {
        case VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32: return VEK_TovraPostmix_SetOutputDevice(core, read_u32(value));
        case VEK_PARAM_TOVRA_POSTMIX_GAIN_I32: return VEK_TovraPostmix_SetGain(core, read_i32(value));
        case VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32: return VEK_TovraPostmix_SetHPFEnable(core, read_u32(value));
        case VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32: return VEK_TovraPostmix_SetLimiterEnable(core, read_u32(value));
        case VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32: return VEK_TovraPostmix_SetDcCutEnable(core, read_u32(value));
        case VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32:
            return VEK_TovraPostmix_SetLimiterMasterVolume(core, read_i32(value));
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32: return VEK_TovraPostmix_SetBypassGain(core, read_i32(value));
        // Here value points to a coefficient record and is handed on whole, unlike the other ids
        // of this switch, which are read as one 32-bit number.
        case VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS: return vek_postmix_set_hpf_custom(core_of(core), value);
        // The four bypass-mode ids and the block's ALL id end here: the call reports success and
        // the core is left unchanged.
        default: return VEK_OK;
    }
}

// Takes no core pointer, so the answer depends on the id and value alone and not on the stage's
// current state.
std::int32_t check_core_block(std::uint32_t id, const void* value) {
    switch (id) {
        case VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32:
        case VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32:
        case VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32:
        case VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32: return VEK_TovraPostmix_CheckFlag(read_u32(value));
        case VEK_PARAM_TOVRA_POSTMIX_GAIN_I32:
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32: return VEK_TovraPostmix_CheckGain(read_i32(value));
        case VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32:
            return VEK_TovraPostmix_CheckLimiterMasterVolume(read_i32(value));
        case VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS: return vek_postmix_check_hpf_custom(value);
        // The API object applies the bands through the core's setters.
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32:
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32: return VEK_TovraPostmix_CheckBypassMode(read_u32(value));
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32:
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32:
            return VEK_TovraPostmix_CheckBypassMode(read_i32(value));
        // The ALL id is accepted here without a look at its contents, so a 0 for it says nothing
        // about the fields inside the block.
        default: return VEK_OK;
    }
}

// Unlike set_core_block, this switch does serve the four bypass-mode ids, reading what the core
// currently holds.
std::int32_t get_core_block(void* core, std::uint32_t id, void* value) {
    switch (id) {
        case VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32: return get_i32(VEK_TovraPostmix_GetOutputDevice, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_GAIN_I32: return get_i32(VEK_TovraPostmix_GetGain, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32: return get_i32(VEK_TovraPostmix_GetHPFEnable, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32: return get_i32(VEK_TovraPostmix_GetLimiterEnable, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32: return get_i32(VEK_TovraPostmix_GetDcCutEnable, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32: return get_i32(VEK_TovraPostmix_GetBypassMode44kHz, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32: return get_i32(VEK_TovraPostmix_GetBypassMode48kHz, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32:
            return get_i32(VEK_TovraPostmix_GetBypassMode8896kHz, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32:
            return get_i32(VEK_TovraPostmix_GetBypassMode176192kHz, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32:
            return get_i32(VEK_TovraPostmix_GetLimiterMasterVolume, core, value);
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32: return get_i32(VEK_TovraPostmix_GetBypassGain, core, value);
        // The coefficient set cannot be read back. value stays untouched and the caller gets a
        // positive notice, not an error.
        case VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS: return VEK_WARN_WRITE_ONLY;
        // For the ALL id the result is 0 although nothing is written to value, so 0 alone does not
        // prove that the buffer was filled.
        default: return VEK_OK;
    }
}

}  // namespace

std::int32_t VEK_TovraPostmix_ResConvert(std::int32_t r) { return VEK_TovraPremix_ResConvert(r); }

// valueBytes matters only to the Ossia route, and ws only to the AeqCustom and Ossia routes. The
// other routes ignore both.
std::int32_t VEK_TovraPostmix_SetParamSized(void* core, std::uint32_t id, const void* value,
                                            std::uint32_t valueBytes, void* ws) {
    VEK_TovraPostmix* p = core_of(core);
    switch (route(id)) {
        case Route::Core: return set_core_block(core, id, value);
        case Route::PlenaXover: return vek_postmix_set_xover_custom(p, value);
        case Route::PlenaHpf: return vek_postmix_set_plena_hpf_custom(p, value);
        case Route::Plena: return VEK_TovraPostmix_ResConvert(VEK_PLENA_SetParam(p->plena, id, value));
        case Route::Bix3d:
            // The Bix3d, Latora and Gravo objects are reached through the plena object and looked
            // up on each call, so p->plena must exist before any of their ids is applied.
            return VEK_TovraPostmix_ResConvert(VEK_BIX3D_SetParam(BIX_Plena_GetBix3DObj(p->plena), id, value));
        case Route::Latora:
            return VEK_TovraPostmix_ResConvert(VEK_LATORA_SetParam(BIX_Plena_GetLatoraObj(p->plena), id, value));
        case Route::Gravo:
            return VEK_TovraPostmix_ResConvert(VEK_GRAVO_SetParam(BIX_Plena_GetGRAVOObj(p->plena), id, value));
        case Route::Geq: return both_channels(VEK_GEQ10B_SetParam, p->geqLeft, p->geqRight, id, value);
        case Route::AeqCustom: return vek_postmix_set_aeq_custom(p, value, ws);
        case Route::Aeq: return both_channels(VEK_AEQ_SetParam, p->aeqLeft, p->aeqRight, id, value);
        // The virtualizer's result, like that of the EQ engine below, is returned without the
        // result mapping used for the plena, GEQ and AEQ adapters.
        case Route::Ossia: return VEK_OSSIA_SetParamSized(p->ossia, id, value, valueBytes, ws);
        // The engine knows only its own numbering, so the offset comes off first: 0x100170c0
        // reaches it as 0x100150c0. That lower id sent directly to this layer is in no block and
        // counts as unknown.
        case Route::PersonalEq: return VEK_Oriel2_SetParam(p->oriel2, id - kPersonalEqOffset, value);
        case Route::Unknown: break;
    }
    // Only Route::Unknown gets here, as the other cases return. The switch has no default label,
    // which lets a compiler warn when a new Route value lacks a case.
    return VEK_WARN_UNKNOWN_PARAM;
}

// Mirrors the routing of VEK_TovraPostmix_SetParamSized case by case. A route added or changed
// there needs the same change here, or the check would answer for a different target.
std::int32_t VEK_TovraPostmix_CheckParamSized(const void* core, std::uint32_t id, const void* value,
                                              std::uint32_t valueBytes) {
    const auto* p = static_cast<const VEK_TovraPostmix*>(core);
    switch (route(id)) {
        case Route::Core: return check_core_block(id, value);
        case Route::PlenaXover: return vek_postmix_check_xover_custom(value);
        case Route::PlenaHpf: return vek_postmix_check_plena_hpf_custom(value);
        case Route::Plena: return VEK_TovraPostmix_ResConvert(VEK_PLENA_CheckParam(p->plena, id, value));
        case Route::Bix3d:
            return VEK_TovraPostmix_ResConvert(VEK_BIX3D_CheckParam(BIX_Plena_GetBix3DObj(p->plena), id, value));
        case Route::Latora:
            return VEK_TovraPostmix_ResConvert(VEK_LATORA_CheckParam(BIX_Plena_GetLatoraObj(p->plena), id, value));
        case Route::Gravo:
            return VEK_TovraPostmix_ResConvert(VEK_GRAVO_CheckParam(BIX_Plena_GetGRAVOObj(p->plena), id, value));
        case Route::Geq:
            // The casts give the check adapter read-only views of the two channel objects. As with
            // setting, a negative answer for the left one ends the check.
            return both_channels(VEK_GEQ10B_CheckParam, static_cast<const _BIXGEQ10BObj*>(p->geqLeft),
                                 static_cast<const _BIXGEQ10BObj*>(p->geqRight), id, value);
        case Route::AeqCustom: return vek_postmix_check_aeq_custom(value);
        case Route::Aeq:
            return both_channels(VEK_AEQ_CheckParam, static_cast<const _BIXAEQObj*>(p->aeqLeft),
                                 static_cast<const _BIXAEQObj*>(p->aeqRight), id, value);
        case Route::Ossia: return VEK_OSSIA_CheckParamSized(p->ossia, id, value, valueBytes);
        case Route::PersonalEq: return VEK_Oriel2_CheckParam(p->oriel2, id - kPersonalEqOffset, value);
        case Route::Unknown: break;
    }
    // An unknown id passes the check with 0, while setting the same id returns the
    // unknown-parameter notice, so a passed check does not mean that the id exists.
    return VEK_OK;
}

std::int32_t VEK_TovraPostmix_CheckParam(const void* core, std::uint32_t id, const void* value) {
    // The constant takes the place of a byte count for callers that have none. Only the Ossia
    // route looks at it.
    return VEK_TovraPostmix_CheckParamSized(core, id, value, kOssiaRecordUnsized);
}

std::int32_t VEK_TovraPostmix_SetParam(void* core, std::uint32_t id, const void* value, void* ws) {
    return VEK_TovraPostmix_SetParamSized(core, id, value, kOssiaRecordUnsized, ws);
}

// Tests the blocks directly instead of calling route(), so the plena and active-EQ coefficient ids
// are not split off here and go to their component's GetParam with the rest of the block.
std::int32_t VEK_TovraPostmix_GetParam(void* core, std::uint32_t id, void* value) {
    VEK_TovraPostmix* p = core_of(core);
    if (kCore.holds(id)) return get_core_block(core, id, value);
    if (kPlena.holds(id)) return VEK_TovraPostmix_ResConvert(VEK_PLENA_GetParam(p->plena, id, value));
    if (kBix3d.holds(id))
        return VEK_TovraPostmix_ResConvert(VEK_BIX3D_GetParam(BIX_Plena_GetBix3DObj(p->plena), id, value));
    if (kLatora.holds(id))
        return VEK_TovraPostmix_ResConvert(VEK_LATORA_GetParam(BIX_Plena_GetLatoraObj(p->plena), id, value));
    if (kGravo.holds(id))
        return VEK_TovraPostmix_ResConvert(VEK_GRAVO_GetParam(BIX_Plena_GetGRAVOObj(p->plena), id, value));
    // Reads the left object only, since both_channels hands each GEQ id and value to both channels
    // when setting. The active EQ below is read the same way.
    if (kGeq.holds(id)) return VEK_TovraPostmix_ResConvert(VEK_GEQ10B_GetParam(p->geqLeft, id, value));
    if (kAeq.holds(id)) return VEK_TovraPostmix_ResConvert(VEK_AEQ_GetParam(p->aeqLeft, id, value));
    if (kOssia.holds(id)) return VEK_OSSIA_GetParam(p->ossia, id, value);
    if (kPersonalEq.holds(id)) return VEK_Oriel2_GetParam(p->oriel2, id - kPersonalEqOffset, value);
    // Nothing has been written to value at this point, so the caller must not use its buffer after
    // this notice.
    return VEK_WARN_UNKNOWN_PARAM;
}
