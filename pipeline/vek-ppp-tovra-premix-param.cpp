// Routing of premix parameter ids to the stage core and its components.
#include "pipeline/vek-ppp-tovra-premix-param.h"

#include <cstring>

#include "effects/common/bix_types.h"
#include "effects/loudness/vek-ppp-halden-param.h"
#include "eqengine/vek-ppp-oriel2-param.h"
#include "pipeline/vek-tovra-premix-api.h"
#include "vek-tovra.h"

namespace {

// The bounds of the three id blocks routed here, with each block's ALL id as its last member. The
// blocks do not overlap, so the order in which they are tested below is free.
constexpr std::uint32_t kCoreFirst = VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32;  // 0x100150f0
constexpr std::uint32_t kCoreLast = VEK_PARAM_TOVRA_PREMIX_ALL;                      // 0x10015100
constexpr std::uint32_t kHaldenFirst = VEK_PARAM_HALDEN_ENABLE_I32;
constexpr std::uint32_t kHaldenLast = VEK_PARAM_HALDEN_ALL;
constexpr std::uint32_t kVolumeEqFirst = VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32;
constexpr std::uint32_t kVolumeEqLast = VEK_PARAM_PREMIX_VOLUME_EQ_ALL;
// The premix copy of the EQ engine's block sits 0x1000 above the engine's own ids.
constexpr std::uint32_t kVolumeEqOffset = 0x1000;

// Pins the public id values: renumbering them stops the build here, before an id could fall into
// the wrong block or be shifted onto the wrong engine id.
static_assert(kCoreFirst == 0x100150f0u && kCoreLast == 0x10015100u);
static_assert(kHaldenFirst == 0x100150b0u && kHaldenLast == 0x100150b6u);
static_assert(kVolumeEqFirst == 0x100160c0u && kVolumeEqLast == 0x100160ccu);

// Both ends belong to the block: 0x100150b6, the halden ALL id, is inside its block and 0x100150b7
// is not.
bool in_block(std::uint32_t id, std::uint32_t first, std::uint32_t last) {
    return id >= first && id <= last;
}

std::int32_t read_i32(const void* value) {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// A core getter writes through an aligned local, then into the caller's bytes.
template <class Getter>
std::int32_t get_i32(Getter getter, void* core, void* value) {
    // On a negative answer the caller's bytes stay as they were; on 0 or a positive notice all
    // four are written.
    std::int32_t v = 0;
    const std::int32_t r = getter(core, &v);
    if (r >= 0) std::memcpy(value, &v, sizeof v);
    return r;
}

}  // namespace

// Used below for the halden adapter's answers; those of the core and of the EQ engine's adapter
// are returned as they come.
std::int32_t VEK_TovraPremix_ResConvert(std::int32_t r) {
    if (r >= 0) return r;
    switch (r) {
        case BIX_ERR_OUT_OF_RANGE: return VEK_ERR_INVALID_ARG;
        case -999: return VEK_ERR_UNSUPPORTED;
        case BIX_ERR_LIB_VERSION: return VEK_ERR_VERSION;
        case BIX_ERR_NO_MEMORY: return VEK_ERR_NO_MEMORY;
        default: return VEK_ERR_COMPONENT;
    }
}

std::int32_t VEK_TovraPremix_SetParam(void* core, std::uint32_t id, const void* value) {
    if (in_block(id, kCoreFirst, kCoreLast)) {
        // Within this block value is read only once the id has found its case, so an id without
        // one never touches it; the other cases need four readable bytes there.
        switch (id) {
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32:
                return VEK_TovraPremix_SetStreamGain(core, read_i32(value));
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32:
                return VEK_TovraPremix_SetStreamGainDownstream(
                    core, static_cast<std::uint32_t>(read_i32(value)));
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32:
                return VEK_TovraPremix_SetStreamGainHeadroomLimit(core, read_i32(value));
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32:
                return VEK_TovraPremix_SetStreamGainHeadroomRatio(
                    core, static_cast<std::uint32_t>(read_i32(value)));
            // Reached by the device, bypass and ALL ids. VEK_OK means here that nothing was
            // applied, so apply_stage_id has to take the device and bypass ids first.
            default: return VEK_OK;
        }
    }
    if (in_block(id, kHaldenFirst, kHaldenLast))
        return VEK_TovraPremix_ResConvert(
            VEK_HALDEN_SetParam(VEK_TovraPremix_GetHaldenObj(core), id, value));
    // The engine knows these controls by its own ids, 0x1000 lower: 0x100160c0 arrives there as
    // 0x100150c0. The shifted id lies in none of the three blocks, so passing it through this
    // function again would only give the unknown-id answer.
    if (in_block(id, kVolumeEqFirst, kVolumeEqLast))
        return VEK_Oriel2_SetParam(VEK_TovraPremix_GetOriel2Obj(core), id - kVolumeEqOffset, value);
    // A positive code, so a caller that tests for a negative result does not see an unknown id as
    // a failure.
    return VEK_WARN_UNKNOWN_PARAM;
}

// Nothing is changed, so core is const and the components are reached through the struct's members
// instead of the getters SetParam uses.
std::int32_t VEK_TovraPremix_CheckParam(const void* core, std::uint32_t id, const void* value) {
    const auto* p = static_cast<const VEK_TovraPremix*>(core);
    if (in_block(id, kCoreFirst, kCoreLast)) {
        switch (id) {
            case VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32:
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32:
                return VEK_TovraPremix_CheckFlag(static_cast<std::uint32_t>(read_i32(value)));
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32: return VEK_TovraPremix_CheckStreamGain(read_i32(value));
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32:
                return VEK_TovraPremix_CheckStreamGainHeadroomLimit(read_i32(value));
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32:
                return VEK_TovraPremix_CheckStreamGainHeadroomRatio(static_cast<std::uint32_t>(read_i32(value)));
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32:
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32:
                return VEK_TovraPremix_CheckBypassMode(static_cast<std::uint32_t>(read_i32(value)));
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32:
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32:
                return VEK_TovraPremix_CheckBypassMode(read_i32(value));
            default: return VEK_OK;
        }
    }
    if (in_block(id, kHaldenFirst, kHaldenLast))
        return VEK_TovraPremix_ResConvert(VEK_HALDEN_CheckParam(p->halden, id, value));
    if (in_block(id, kVolumeEqFirst, kVolumeEqLast))
        return VEK_Oriel2_CheckParam(p->oriel2, id - kVolumeEqOffset, value);
    // Unlike SetParam, this answers VEK_OK for an id outside the three blocks: it judges values,
    // and reporting an unknown id is left to SetParam.
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_GetParam(void* core, std::uint32_t id, void* value) {
    if (in_block(id, kCoreFirst, kCoreLast)) {
        switch (id) {
            // The device and bypass modes can be read here although SetParam does not apply them,
            // because reading needs no layout refresh.
            case VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32:
                return get_i32(VEK_TovraPremix_GetOutputDevice, core, value);
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32:
                return get_i32(VEK_TovraPremix_GetStreamGain, core, value);
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32:
                return get_i32(VEK_TovraPremix_GetBypassMode44kHz, core, value);
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32:
                return get_i32(VEK_TovraPremix_GetBypassMode48kHz, core, value);
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32:
                return get_i32(VEK_TovraPremix_GetBypassMode8896kHz, core, value);
            case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32:
                return get_i32(VEK_TovraPremix_GetBypassMode176192kHz, core, value);
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32:
                return get_i32(VEK_TovraPremix_GetStreamGainDownstream, core, value);
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32:
                return get_i32(VEK_TovraPremix_GetStreamGainHeadroomLimit, core, value);
            case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32:
                return get_i32(VEK_TovraPremix_GetStreamGainHeadroomRatio, core, value);
            // Nothing is written to value for such an id, VEK_PARAM_TOVRA_PREMIX_ALL included, so
            // VEK_OK alone does not show that the buffer was filled.
            default: return VEK_OK;
        }
    }
    if (in_block(id, kHaldenFirst, kHaldenLast))
        return VEK_TovraPremix_ResConvert(
            VEK_HALDEN_GetParam(VEK_TovraPremix_GetHaldenObj(core), id, value));
    if (in_block(id, kVolumeEqFirst, kVolumeEqLast))
        return VEK_Oriel2_GetParam(VEK_TovraPremix_GetOriel2Obj(core), id - kVolumeEqOffset, value);
    return VEK_WARN_UNKNOWN_PARAM;
}
