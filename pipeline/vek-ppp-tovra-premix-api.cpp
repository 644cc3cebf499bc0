// The exported premix family.
#include "pipeline/vek-ppp-tovra-premix-api.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "pipeline/vek-ppp-tovra-premix-param.h"
#include "pipeline/vek-tovra-premix-api.h"

namespace {

#define VEK_FIELD(id, member) \
    VEK_TovraApiField { id, offsetof(VEK_TovraPremixParams, member), sizeof(VEK_TovraPremixParams::member) }
#define VEK_SUBFIELD(id, rec, member)                                                                 \
    VEK_TovraApiField {                                                                               \
        id, static_cast<std::uint32_t>(offsetof(VEK_TovraPremixParams, rec) + offsetof(decltype(VEK_TovraPremixParams::rec), member)), \
            sizeof(decltype(VEK_TovraPremixParams::rec)::member)                                      \
    }

// Every id that the shadow block records, with its place in the block.
constexpr VEK_TovraApiField kFields[] = {
    {VEK_PARAM_TOVRA_PREMIX_ALL, 0, sizeof(VEK_TovraPremixParams)},
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, outputDevice),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, streamGain),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32, bypassMode44k),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, bypassMode48k),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32, bypassMode88k96k),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32, bypassMode176k192k),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32, streamGainDownstream),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, headroomLimit),
    VEK_FIELD(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, headroomRatio),
    VEK_FIELD(VEK_PARAM_HALDEN_ALL, halden),
    VEK_SUBFIELD(VEK_PARAM_HALDEN_ENABLE_I32, halden, enable),
    VEK_SUBFIELD(VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32, halden, levelIntensity),
    VEK_SUBFIELD(VEK_PARAM_HALDEN_VOL_MODE_I32, halden, volMode),
    VEK_SUBFIELD(VEK_PARAM_HALDEN_INPUT_GAIN_I16, halden, inputGain),
    VEK_SUBFIELD(VEK_PARAM_HALDEN_OUTPUT_GAIN_I16, halden, outputGain),
    VEK_SUBFIELD(VEK_PARAM_HALDEN_LKFS_I16, halden, lkfs),
    VEK_FIELD(VEK_PARAM_PREMIX_VOLUME_EQ_ALL, volumeEq),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, volumeEq, mode),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32, volumeEq, mvDownstream),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32, volumeEq, masterVolume),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32, volumeEq, targetSpl),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32, volumeEq, systemSpl),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32, volumeEq, systemCalibLevel),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32, volumeEq, hfCompFactor),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32, volumeEq, lfCompFactor),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32, volumeEq, hearingTest),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32, volumeEq, refHearingTest),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32, volumeEq, contentDrType),
    VEK_SUBFIELD(VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32, volumeEq, maxLfGain),
};
#undef VEK_FIELD
#undef VEK_SUBFIELD

constexpr std::uint32_t kBypassIds[] = {
    VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32,
    VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32,
    VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32,
    VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
};

std::int32_t read_i32(const void* value) {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

std::int32_t set_bypass_band(void* core, std::uint32_t id, std::int32_t v) {
    switch (id) {
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32:
            return VEK_TovraPremix_SetBypassMode44kHz(core, static_cast<std::uint32_t>(v));
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32:
            return VEK_TovraPremix_SetBypassMode48kHz(core, static_cast<std::uint32_t>(v));
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32: return VEK_TovraPremix_SetBypassMode8896kHz(core, v);
        default: return VEK_TovraPremix_SetBypassMode176192kHz(core, v);
    }
}

std::int32_t apply_device(VEK_TovraApiObject* a, std::int32_t v) {
    const std::int32_t r = VEK_TovraPremix_SetOutputDevice(a->core, static_cast<std::uint32_t>(v));
    if (r < 0) return r;
    vek_api_refresh_layout(a);
    return r;
}

std::int32_t apply_band(VEK_TovraApiObject* a, std::uint32_t id, std::int32_t v) {
    const std::int32_t r = set_bypass_band(a->core, id, v);
    vek_api_refresh_layout(a);
    return r;
}

// Applies a whole premix record in the fixed order: device (with the layout refresh),
// stream gain, the four bypass modes, downstream flag, headroom limit and ratio, the
// volume-EQ record, the levelling record. Stops at the first negative result.
std::int32_t apply_record(VEK_TovraApiObject* a, const std::uint8_t* rec, std::uint32_t* failed) {
    const auto at = [rec](std::uint32_t id) -> const void* {
        for (const VEK_TovraApiField& f : kFields)
            if (f.id == id) return rec + f.offset;
        return rec;
    };
    std::uint32_t id = VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32;
    std::int32_t r = apply_device(a, read_i32(at(id)));
    if (r < 0) {
        *failed = id;
        return r;
    }
    id = VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32;
    if ((r = vek_api_set_param_core(a, id, at(id))) < 0) {
        *failed = id;
        return r;
    }
    for (std::uint32_t band : kBypassIds) {
        if ((r = apply_band(a, band, read_i32(at(band)))) < 0) {
            *failed = band;
            return r;
        }
    }
    for (std::uint32_t conv : {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32,
                               VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32,
                               VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32,
                               VEK_PARAM_PREMIX_VOLUME_EQ_ALL, VEK_PARAM_HALDEN_ALL}) {
        if ((r = VEK_TovraPremix_SetParam(a->core, conv, at(conv))) < 0) {
            *failed = conv;
            return r;
        }
    }
    return r;
}

bool apply_stage_id(VEK_TovraApiObject* a, std::uint32_t id, const void* value, std::int32_t* result) {
    switch (id) {
        case VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32: *result = apply_device(a, read_i32(value)); return true;
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32:
            *result = apply_band(a, id, read_i32(value));
            return true;
        case VEK_PARAM_TOVRA_PREMIX_ALL: {
            std::uint8_t rec[sizeof(VEK_TovraPremixParams)];
            std::memcpy(rec, value, sizeof rec);
            std::uint32_t failed = 0;
            *result = apply_record(a, rec, &failed);
            return true;
        }
        default: return false;
    }
}

std::int32_t apply_shadow_block(VEK_TovraApiObject* a, std::uint32_t* failed) {
    return apply_record(a, a->params, failed);
}

// The applied state as a premix record, read through the conversion layer.
std::int32_t read_record(VEK_TovraApiObject* a, void* out) {
    std::uint8_t rec[sizeof(VEK_TovraPremixParams)] = {};
    static constexpr std::uint32_t kOrder[] = {
        VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32,
        VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32,
        VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32,
        VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32,
        VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32,
        VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
        VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32,
        VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32,
        VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32,
        VEK_PARAM_PREMIX_VOLUME_EQ_ALL,
        VEK_PARAM_HALDEN_ALL,
    };
    for (std::uint32_t id : kOrder) {
        for (const VEK_TovraApiField& f : kFields) {
            if (f.id != id) continue;
            const std::int32_t r = VEK_TovraPremix_GetParam(a->core, id, rec + f.offset);
            if (r < 0) return r;
        }
    }
    std::memcpy(out, rec, sizeof rec);
    return VEK_OK;
}

std::int32_t core_create(void** out, void* mem) { return VEK_TovraPremix_Create(out, mem, nullptr); }
std::int32_t core_destroy(void* core) { return VEK_TovraPremix_Destroy(core, nullptr); }
std::int32_t core_process(void* core, float** in, float** out, std::int32_t nch, std::uint32_t maskLo,
                          std::int32_t n, void* ws) {
    return VEK_TovraPremix_Process(core, in, out, nch, maskLo, n, ws);
}

constexpr std::uint32_t kHeaderBytes = sizeof(VEK_TovraPremixApi);
constexpr std::uint32_t kParamsOffset = offsetof(VEK_TovraPremixApi, params);

}  // namespace

const VEK_TovraApiStage kVekPremixApiStage = {
    VEK_PARAM_TOVRA_PREMIX_SHADOW_I32,
    VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32,
    VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32,
    VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32,
    VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32,
    VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32,
    VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32,
    VEK_PARAM_TOVRA_PREMIX_ALL,
    kBypassIds,
    std::size(kBypassIds),
    kFields,
    std::size(kFields),
    sizeof(VEK_TovraPremixParams),
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32,
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32,
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32,
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32,
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32,
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32,
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32,
    40,
    0,
    VEK_TovraPremix_GetSizeof,
    VEK_TovraPremix_GetSizeofWs,
    core_create,
    core_destroy,
    VEK_TovraPremix_SetControlDefaults,
    VEK_TovraPremix_CleanInternalBuffers,
    VEK_TovraPremix_SetSampleRate,
    VEK_TovraPremix_GetSampleRate,
    VEK_TovraPremix_SetInputChannelMask,
    VEK_TovraPremix_GetOutputChannelMask,
    core_process,
    VEK_TovraPremix_SetParam,
    VEK_TovraPremix_GetParam,
    apply_stage_id,
    apply_shadow_block,
    read_record,
};

extern "C" {

uint32_t VEK_TovraPremix_API_GetSizeof(void) { return vek_api_get_sizeof(&kVekPremixApiStage, kHeaderBytes); }

int32_t VEK_TovraPremix_API_Create(void** handle) {
    return vek_api_create(handle, &kVekPremixApiStage, kHeaderBytes, kParamsOffset);
}

int32_t VEK_TovraPremix_API_Initialize(void* mem) {
    return vek_api_initialize(mem, &kVekPremixApiStage, kHeaderBytes, kParamsOffset);
}

int32_t VEK_TovraPremix_API_Deinitialize(void* h) { return vek_api_deinitialize(h); }

int32_t VEK_TovraPremix_API_Destroy(void* h) { return vek_api_destroy(h); }

int32_t VEK_TovraPremix_API_SetParam(void* h, uint32_t id, const void* value) {
    return vek_api_set_param(h, id, value);
}

int32_t VEK_TovraPremix_API_GetParam(void* h, uint32_t id, void* value) {
    return vek_api_get_param(h, id, value);
}

int32_t VEK_TovraPremix_API_Process(void* h, const void* const* in, int32_t inStride, int32_t inFmt,
                                    void* const* out, int32_t outStride, int32_t outFmt, int32_t n) {
    return vek_api_process(h, in, inStride, inFmt, out, outStride, outFmt, n);
}

}  // extern "C"

std::int32_t UpdatePremixFaderTrigger(void* h) { return vek_api_update_fader_trigger(h); }

std::int32_t ResetTovraDefaultConfig(void* h) { return vek_api_reset_default_config(h); }
