// The exported premix family.
#include "pipeline/vek-ppp-tovra-premix-api.h"

#include <cstring>

#include "eqengine/vek-oriel2-api.h"
#include "pipeline/vek-ppp-tovra-premix-param.h"
#include "pipeline/vek-tovra-premix-api.h"

namespace {

using Kind = VEK_TovraApiFieldKind;

// Record-table rows of the premix block. A unit is applied on its own with its id, in
// apply order; a part (one control of a component record) is recorded, range-checked and
// applied on its own too, or with its record as a whole.
#define VEK_RANGE(name) (&vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_##name)
#define VEK_EQ_RANGE(name) (&vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_##name)
// The kind follows from the member's size alone: a 4-byte member such as streamGain becomes I32,
// anything else becomes Record. A record of exactly 4 bytes would therefore be taken for an I32
// and would need a row written out by hand.
#define VEK_UNIT(id_, member, ord, range_)                                                         \
    VEK_TovraApiField {                                                                        \
        .id = id_, .offset = offsetof(VEK_TovraPremixParams, member),                           \
        .width = sizeof(VEK_TovraPremixParams::member), .order = ord,                          \
        .kind = sizeof(VEK_TovraPremixParams::member) == 4 ? Kind::I32 : Kind::Record, .range = range_ \
    }
// The offset adds the record's place in the block to the member's place in the record, so it
// counts from the start of the block as a unit's does: a member 8 bytes into volumeEq gets 20 + 8
// = 28. The kind has to be given, because the width alone cannot tell an array of I32 values from
// a record. No order is named, because only units are numbered.
#define VEK_PART(id_, rec, member, kind_, range_)                                                  \
    VEK_TovraApiField {                                                                        \
        .id = id_,                                                                             \
        .offset = static_cast<std::uint32_t>(offsetof(VEK_TovraPremixParams, rec) +            \
                                             offsetof(decltype(VEK_TovraPremixParams::rec), member)), \
        .width = sizeof(decltype(VEK_TovraPremixParams::rec)::member), .kind = kind_, .range = range_ \
    }

// Apply order of a whole block and of a release: device (with the layout refresh),
// stream gain, the four bypass modes, downstream flag, headroom limit and ratio, the
// volume-EQ record, the levelling record. Recording a bypass mode runs no trigger.
constexpr VEK_TovraApiField kFields[] = {
    {.id = VEK_PARAM_TOVRA_PREMIX_ALL, .offset = 0, .width = sizeof(VEK_TovraPremixParams), .kind = Kind::Block},
    VEK_UNIT(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, outputDevice, 0, VEK_RANGE(OUTPUT_DEVICE_MODE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, streamGain, 1, VEK_RANGE(STREAM_GAIN_I32)),
    {.id = VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32, .offset = offsetof(VEK_TovraPremixParams, bypassMode44k),
     .width = 4, .order = 2, .flags = VEK_API_FIELD_QUIET, .range = VEK_RANGE(BYPASS_MODE_44KHZ_I32)},
    {.id = VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, .offset = offsetof(VEK_TovraPremixParams, bypassMode48k),
     .width = 4, .order = 3, .flags = VEK_API_FIELD_QUIET, .range = VEK_RANGE(BYPASS_MODE_48KHZ_I32)},
    {.id = VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32, .offset = offsetof(VEK_TovraPremixParams, bypassMode88k96k),
     .width = 4, .order = 4, .flags = VEK_API_FIELD_QUIET, .range = VEK_RANGE(BYPASS_MODE_88KHZ_96KHZ_I32)},
    {.id = VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
     .offset = offsetof(VEK_TovraPremixParams, bypassMode176k192k), .width = 4, .order = 5,
     .flags = VEK_API_FIELD_QUIET, .range = VEK_RANGE(BYPASS_MODE_176KHZ_192KHZ_I32)},
    VEK_UNIT(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32, streamGainDownstream, 6, VEK_RANGE(STREAM_GAIN_DOWNSTREAM_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, headroomLimit, 7, VEK_RANGE(STREAM_GAIN_HEADROOM_LIMIT_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, headroomRatio, 8, VEK_RANGE(STREAM_GAIN_HEADROOM_RATIO_I32)),
    VEK_UNIT(VEK_PARAM_PREMIX_VOLUME_EQ_ALL, volumeEq, 9, nullptr),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, volumeEq, mode, Kind::I32, VEK_EQ_RANGE(MODE_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32, volumeEq, mvDownstream, Kind::I32, VEK_EQ_RANGE(MVDOWNSTREAM_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32, volumeEq, masterVolume, Kind::I32, VEK_EQ_RANGE(MASTERVOLUME_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32, volumeEq, targetSpl, Kind::I32, VEK_EQ_RANGE(TARGET_SPL_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32, volumeEq, systemSpl, Kind::I32, VEK_EQ_RANGE(SYSTEM_SPL_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32, volumeEq, systemCalibLevel, Kind::I32,
             VEK_EQ_RANGE(SYSTEM_CALIBLEVEL_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32, volumeEq, hfCompFactor, Kind::I32, VEK_EQ_RANGE(HFCOMPFACTOR_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32, volumeEq, lfCompFactor, Kind::I32, VEK_EQ_RANGE(LFCOMPFACTOR_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32, volumeEq, hearingTest, Kind::I32s, VEK_EQ_RANGE(HTEST_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32, volumeEq, refHearingTest, Kind::I32s, VEK_EQ_RANGE(REFHTEST_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32, volumeEq, contentDrType, Kind::I32, VEK_EQ_RANGE(CONTENTDRTYPE_I32)),
    VEK_PART(VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32, volumeEq, maxLfGain, Kind::I32, VEK_EQ_RANGE(MAXLFBOOSTDB_I32)),
    VEK_UNIT(VEK_PARAM_HALDEN_ALL, halden, 10, nullptr),
    VEK_PART(VEK_PARAM_HALDEN_ENABLE_I32, halden, enable, Kind::I32, nullptr),
    VEK_PART(VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32, halden, levelIntensity, Kind::I32, nullptr),
    VEK_PART(VEK_PARAM_HALDEN_VOL_MODE_I32, halden, volMode, Kind::I32, nullptr),
    VEK_PART(VEK_PARAM_HALDEN_INPUT_GAIN_I16, halden, inputGain, Kind::I16, nullptr),
    VEK_PART(VEK_PARAM_HALDEN_OUTPUT_GAIN_I16, halden, outputGain, Kind::I16, nullptr),
    VEK_PART(VEK_PARAM_HALDEN_LKFS_I16, halden, lkfs, Kind::I16, nullptr),
};
#undef VEK_RANGE
#undef VEK_EQ_RANGE
#undef VEK_UNIT
#undef VEK_PART

// The premix core's block, the levelling block and the premix copy of the EQ engine's
// block.
constexpr VEK_TovraApiIdRange kIds[] = {
    {VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, VEK_PARAM_TOVRA_PREMIX_ALL},
    {VEK_PARAM_HALDEN_ENABLE_I32, VEK_PARAM_HALDEN_ALL},
    {VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, VEK_PARAM_PREMIX_VOLUME_EQ_ALL},
};

// Copies the bytes, so value needs no alignment; it must point at four readable bytes, since null
// is not caught here.
std::int32_t read_i32(const void* value) {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// Picks the core setter of one rate band. The 176/192 kHz band is the default case, so the caller
// must pass one of the four bypass ids: any other id would land in that band too.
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

// The device and the bypass modes re-derive the output layout.
bool apply_stage_id(VEK_TovraApiSlot* s, std::uint32_t id, const void* value, std::int32_t* result) {
    // The return value says whether the id belongs here, not whether its value was accepted: a
    // refused device mode still returns true, with the refusal in *result. On false *result stays
    // untouched, so a caller may read it only after true.
    switch (id) {
        case VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32: {
            const std::int32_t r = VEK_TovraPremix_SetOutputDevice(s->core, static_cast<std::uint32_t>(read_i32(value)));
            // Zero and positive notices both count as applied and refresh the layout; a negative
            // answer skips the refresh.
            if (r >= 0) vek_api_refresh_layout(s);
            *result = r;
            return true;
        }
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32:
            *result = set_bypass_band(s->core, id, read_i32(value));
            // Runs after the setter, so that the layout is derived with the new mode in place, and
            // runs whatever the setter answered.
            vek_api_refresh_layout(s);
            return true;
        // VEK_TovraPremix_SetParam has the setters for the gain ids and routes the component ids.
        // The device and bypass ids must be claimed above, because SetParam answers them with
        // VEK_OK and changes nothing.
        default: return false;
    }
}

// Fits the core's create call to the two-argument form the stage table holds; the core's third
// argument is null for an object made this way.
std::int32_t core_create(void** out, void* mem) { return VEK_TovraPremix_Create(out, mem, nullptr); }
std::int32_t core_destroy(void* core) { return VEK_TovraPremix_Destroy(core, nullptr); }
std::int32_t core_process(void* core, float** in, float** out, std::int32_t nch, std::uint32_t maskLo,
                          std::int32_t n, void* ws) {
    return VEK_TovraPremix_Process(core, in, out, nch, maskLo, n, ws);
}

}  // namespace

// The full path delays by the levelling's look-ahead (loudspeakers) and by the EQ engine
// in the mode in force, at the master volume the headroom manager gives it on the next
// frame; the bypass path by nothing.
std::int32_t vek_premix_chain_delay(void* core) {
    std::int32_t device = 0, bypass = 0;
    // Either getter failing gives 0, the same answer as the bypass path, so no error code leaves
    // this function.
    if (VEK_TovraPremix_GetOutputDevice(core, &device) < 0 || VEK_TovraPremix_GetBypassMode(core, &bypass) < 0)
        return 0;
    // Tested before the EQ engine is asked: in bypass neither term counts, whatever the device.
    if (bypass != 0) return 0;
    std::int32_t volume = 0;
    // volume is passed on only when a new master volume is waiting; otherwise the EQ engine gets
    // null, so the 0 that volume starts with is not mistaken for a real setting.
    const bool pending = vek_premix_pending_master_volume(static_cast<const VEK_TovraPremix*>(core), &volume);
    const std::int32_t eq = vek_oriel2_delay(VEK_TovraPremix_GetOriel2Obj(core), pending ? &volume : nullptr);
    // Device mode 0 adds the look-ahead of 40 from the table below: with an EQ delay of 100 the
    // result is 140, while device mode 1 gives 100. Taking the figure from the table keeps it
    // equal to the one the shared code sees.
    return (device == 0 ? kVekPremixApiStage.algorithmLatency : 0) + eq;
}

// Two members take parameters to the core: applyStageId has the device and bypass ids,
// convSetParam the gain and component ids. recordBytes has to stay the size of the struct that the
// kFields offsets are measured in. A const object at namespace scope is local to its file by
// default; the extern declaration in the included header is what lets other files link to this
// one.
const VEK_TovraApiStage kVekPremixApiStage = {
    .ids = kIds,
    .shadowId = VEK_PARAM_TOVRA_PREMIX_SHADOW_I32,
    .triggerId = VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32,
    .fadeOutId = VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32,
    .holdId = VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32,
    .fadeInId = VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32,
    .faderStateId = VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32,
    .outputDeviceId = VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32,
    .allId = VEK_PARAM_TOVRA_PREMIX_ALL,
    .fields = kFields,
    .recordBytes = sizeof(VEK_TovraPremixParams),
    .fadeOutRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32,
    .holdRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32,
    .fadeInRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32,
    .faderStateRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32,
    .inRateRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32,
    .outRateRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32,
    .inChannelsRange = &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32,
    .algorithmLatency = 40,
    .headphoneAlgorithmLatency = 0,
    .coreSizeof = VEK_TovraPremix_GetSizeof,
    .coreWsSizeof = VEK_TovraPremix_GetSizeofWs,
    .coreCreate = core_create,
    .coreDestroy = core_destroy,
    .coreDefaults = VEK_TovraPremix_SetControlDefaults,
    .coreClean = VEK_TovraPremix_CleanInternalBuffers,
    .coreSetSampleRate = VEK_TovraPremix_SetSampleRate,
    .coreGetSampleRate = VEK_TovraPremix_GetSampleRate,
    .coreSetInputMask = VEK_TovraPremix_SetInputChannelMask,
    .coreGetOutputMask = VEK_TovraPremix_GetOutputChannelMask,
    .coreProcess = core_process,
    .convSetParam = VEK_TovraPremix_SetParam,
    .convGetParam = VEK_TovraPremix_GetParam,
    .applyStageId = apply_stage_id,
    .chainDelay = vek_premix_chain_delay,
};

// The null entry leaves the second stage place empty, so slotCount and the filled entries have to
// be changed together.
const VEK_TovraApiFamily kVekPremixApiFamily = {
    .slotCount = 1,
    .stages = {&kVekPremixApiStage, nullptr},
};

extern "C" {

uint32_t VEK_TovraPremix_API_GetSizeof(void) { return vek_api_get_sizeof(&kVekPremixApiFamily); }

// Create and Initialize are given the family; the calls that work on an existing object pass on
// the handle alone.
int32_t VEK_TovraPremix_API_Create(void** handle) {
    return vek_api_create(handle, &kVekPremixApiFamily);
}

int32_t VEK_TovraPremix_API_Initialize(void* mem) {
    return vek_api_initialize(mem, &kVekPremixApiFamily);
}

int32_t VEK_TovraPremix_API_Deinitialize(void* h) { return vek_api_deinitialize(h); }

int32_t VEK_TovraPremix_API_Destroy(void* h) { return vek_api_destroy(h); }

// How many bytes value must hold depends on the id: the kFields row gives 4 for a single I32
// control and 156 for the whole premix block.
int32_t VEK_TovraPremix_API_SetParam(void* h, uint32_t id, const void* value) {
    return vek_api_set_param(h, id, value);
}

int32_t VEK_TovraPremix_API_GetParam(void* h, uint32_t id, void* value) {
    return vek_api_get_param(h, id, value);
}

// The strides, the formats and n are all int32_t, so two of them swapped in this call would still
// compile; their order has to be kept by hand.
int32_t VEK_TovraPremix_API_Process(void* h, const void* const* in, int32_t inStride, int32_t inFmt,
                                    void* const* out, int32_t outStride, int32_t outFmt, int32_t n) {
    return vek_api_process(h, in, inStride, inFmt, out, outStride, outFmt, n);
}

}  // extern "C"

// Defined after the extern "C" block has closed, so this function and the next have C++ linkage,
// as their declarations in the header do.
std::int32_t UpdatePremixFaderTrigger(void* h) { return vek_api_update_fader_trigger(h); }

std::int32_t ResetTovraDefaultConfig(void* h) { return vek_api_reset_default_config(h); }
