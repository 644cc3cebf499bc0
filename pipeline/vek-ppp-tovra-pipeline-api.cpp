// The exported pipeline family: the premix and the postmix stage in one object.
#include "pipeline/vek-ppp-tovra-pipeline-api.h"

#include <cstring>

#include "pipeline/pcm-copy.h"
#include "pipeline/vek-ppp-tovra-postmix-api.h"
#include "pipeline/vek-ppp-tovra-premix-api.h"
#include "pipeline/vek-tovra-premix-api.h"

namespace {

// Serves as the byte offset of the postmix part in a whole pipeline record. The header asserts
// that part at 156, so the premix record has to keep that size for the two to agree.
constexpr std::uint32_t kPremixBytes = sizeof(VEK_TovraPremixParams);

VEK_TovraApiSlot* premix_of(VEK_TovraApiObject* a) { return &a->slots[kVekPipelinePremixSlot]; }
VEK_TovraApiSlot* postmix_of(VEK_TovraApiObject* a) { return &a->slots[kVekPipelinePostmixSlot]; }

// The address of the family descriptor tells a pipeline object from a one-slot premix or postmix
// object, which carries the same header type.
bool is_pipeline(const VEK_TovraApiObject* a) { return a && a->family == &kVekPipelineApiFamily; }

// Gives null both for a handle that resolves to no object and for an object of another family, so
// the code that uses the second slot does not run on a one-slot object.
VEK_TovraApiObject* pipeline_of(void* h) {
    VEK_TovraApiObject* a = vek_api_object(h);
    return is_pipeline(a) ? a : nullptr;
}

bool is_premix_bypass(std::uint32_t id) {
    return id == VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32 || id == VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32 ||
           id == VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32 ||
           id == VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
}

bool is_postmix_bypass(std::uint32_t id) {
    return id == VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32 || id == VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32 ||
           id == VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32 ||
           id == VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
}

// Both stages must end at the same rate: when the premix refuses a rate the postmix has
// already taken, the postmix goes back to the rate it had.
std::int32_t set_rate(VEK_TovraApiObject* a, std::uint32_t id, const void* value) {
    VEK_TovraApiSlot* pre = premix_of(a);
    VEK_TovraApiSlot* post = postmix_of(a);
    // The old rate is read before anything changes, because it is what the rollback below writes
    // back.
    std::int32_t before = 0;
    std::int32_t r = vek_api_slot_get_param(post, VEK_PARAM_INPUT_SAMPLERATE_I32, &before);
    if (r < 0) return r;
    // The postmix gets the input-rate id even when the caller used the output-rate id: its own
    // hook answers the output-rate id with a read-only warning and would change nothing.
    if ((r = vek_api_slot_set_param(post, VEK_PARAM_INPUT_SAMPLERATE_I32, value)) < 0) return r;
    // Say both run at 48000 and 96000 is asked: the postmix takes 96000, the premix refuses, the
    // postmix is set to 48000 again and the layouts are matched once more. The caller gets the
    // premix's error, not the result of the rollback.
    if ((r = vek_api_slot_set_param(pre, id, value)) < 0) {
        (void)vek_api_slot_set_param(post, VEK_PARAM_INPUT_SAMPLERATE_I32, &before);
        (void)vek_pipeline_sync_layout(a, false);
        return r;
    }
    return vek_pipeline_sync_layout(a, false);
}

// The ids that both stages take, premix first.
std::int32_t set_both(VEK_TovraApiObject* a, std::uint32_t id, const void* value) {
    // The premix is asked first, and its refusal returns before the postmix is touched.
    std::int32_t r = vek_api_slot_set_param(premix_of(a), id, value);
    if (r < 0) return r;
    r = vek_api_slot_set_param(postmix_of(a), id, value);
    if (r < 0) return r;
    // A channel count given to both may leave the postmix on another mask than the premix puts
    // out; the sync puts it back on the premix output mask.
    const std::int32_t s = vek_pipeline_sync_layout(a, false);
    return s < 0 ? s : r;
}

std::int32_t route_set(VEK_TovraApiObject* a, std::uint32_t id, const void* value) {
    VEK_TovraApiSlot* pre = premix_of(a);
    VEK_TovraApiSlot* post = postmix_of(a);
    std::int32_t r;
    if (id == VEK_PARAM_TOVRA_PIPELINE_ALL) {
        if (!value) return VEK_ERR_INVALID_ARG;
        const auto* rec = static_cast<const std::uint8_t*>(value);
        // Both parts are checked before either is applied: a refused record changes nothing.
        if ((r = vek_api_slot_check_param(pre, VEK_PARAM_TOVRA_PREMIX_ALL, rec)) < 0) return r;
        if ((r = vek_api_slot_check_param(post, VEK_PARAM_TOVRA_POSTMIX_ALL, rec + kPremixBytes)) < 0) return r;
        if ((r = vek_api_slot_set_param(pre, VEK_PARAM_TOVRA_PREMIX_ALL, rec)) < 0) return r;
        // The premix part may have changed its output layout: the postmix takes its part
        // on the layout it will run with.
        if ((r = vek_pipeline_sync_layout(a, false)) < 0) return r;
        r = vek_api_slot_set_param(post, VEK_PARAM_TOVRA_POSTMIX_ALL, rec + kPremixBytes);
        const std::int32_t s = vek_pipeline_sync_layout(a, false);
        return r < 0 ? r : s < 0 ? s : r;
    }
    switch (id) {
        case VEK_PARAM_TOVRA_PIPELINE_STATE:
        case VEK_PARAM_OUTPUT_CHANNELS_I32:
        case VEK_PARAM_OUTPUT_CHANNEL_MASK_I64: return VEK_WARN_READ_ONLY;
        case VEK_PARAM_INPUT_SAMPLERATE_I32:
        case VEK_PARAM_OUTPUT_SAMPLERATE_I32: return set_rate(a, id, value);
        case VEK_PARAM_INPUT_CHANNELS_I32:
        case VEK_PARAM_RESET_DEFAULT_CONFIG_NUL:
        case VEK_PARAM_RESET_INTERNAL_BUFFER_NUL:
        case VEK_PARAM_MIN_FRAME_SAMPLES_I32:
        case VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32:
        case VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32: return set_both(a, id, value);
        case VEK_PARAM_LIBRARY_DESCRIPTION_STRING:
        case VEK_PARAM_LIBRARY_VERSION_STRING:
            if ((r = vek_api_slot_set_param(pre, id, value)) < 0) return r;
            if ((r = vek_api_slot_set_param(post, id, value)) < 0) return r;
            return VEK_WARN_READ_ONLY;
        default: break;
    }
    if (id == VEK_PARAM_INPUT_CHANNEL_MASK_I64 || id == VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32 ||
        is_premix_bypass(id)) {
        if ((r = vek_api_slot_set_param(pre, id, value)) < 0) return r;
        return vek_pipeline_sync_layout(a, false);
    }
    if (is_postmix_bypass(id)) {
        if ((r = vek_api_slot_set_param(post, id, value)) < 0) return r;
        const std::int32_t s = vek_pipeline_sync_layout(a, false);
        return s < 0 ? s : r;
    }
    r = vek_api_slot_set_param(pre, id, value);
    if (r == VEK_WARN_UNKNOWN_PARAM) r = vek_api_slot_set_param(post, id, value);
    // Whatever the id, a change of either stage's layout (a whole block, a release on
    // leaving shadow mode) reaches the other stage and the buffer.
    const std::int32_t s = vek_pipeline_sync_layout(a, false);
    return r < 0 ? r : s < 0 ? s : r;
}

std::int32_t route_get(VEK_TovraApiObject* a, std::uint32_t id, void* value) {
    VEK_TovraApiSlot* pre = premix_of(a);
    VEK_TovraApiSlot* post = postmix_of(a);
    std::int32_t r;
    switch (id) {
        case VEK_PARAM_TOVRA_PIPELINE_ALL: {
            auto* rec = static_cast<std::uint8_t*>(value);
            if ((r = vek_api_slot_get_param(pre, VEK_PARAM_TOVRA_PREMIX_ALL, rec)) < 0) return r;
            return vek_api_slot_get_param(post, VEK_PARAM_TOVRA_POSTMIX_ALL, rec + kPremixBytes);
        }
        case VEK_PARAM_TOVRA_PIPELINE_STATE: {
            // The recorded values, applied or waiting.
            auto* rec = static_cast<std::uint8_t*>(value);
            std::memcpy(rec, pre->params, pre->stage->recordBytes);
            std::memcpy(rec + kPremixBytes, post->params, post->stage->recordBytes);
            return VEK_OK;
        }
        case VEK_PARAM_OUTPUT_SAMPLERATE_I32:
        case VEK_PARAM_OUTPUT_CHANNELS_I32:
        case VEK_PARAM_OUTPUT_CHANNEL_MASK_I64: return vek_api_slot_get_param(post, id, value);
        case VEK_PARAM_INPUT_SAMPLERATE_I32:
        case VEK_PARAM_INPUT_CHANNELS_I32:
        case VEK_PARAM_INPUT_CHANNEL_MASK_I64:
        case VEK_PARAM_RESET_DEFAULT_CONFIG_NUL:
        case VEK_PARAM_RESET_INTERNAL_BUFFER_NUL:
        case VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32:
        case VEK_PARAM_MIN_FRAME_SAMPLES_I32: return vek_api_slot_get_param(pre, id, value);
        case VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32: {
            // The delay of the whole chain in its present configuration: the premix's and
            // the postmix's together.
            const std::int32_t sum = vek_premix_chain_delay(pre->core) + vek_postmix_chain_delay(post->core);
            std::memcpy(value, &sum, sizeof sum);
            return VEK_OK;
        }
        default: break;
    }
    r = vek_api_slot_get_param(pre, id, value);
    if (r == VEK_WARN_UNKNOWN_PARAM) r = vek_api_slot_get_param(post, id, value);
    return r;
}

// Between the stages on every frame: the postmix follows the layout the premix made this
// frame in (a change the premix released at the end of an earlier frame reaches the
// postmix here), then the premix output is quantised to 24-bit resolution in place.
std::int32_t between_stages(VEK_TovraApiObject* a, std::int32_t k, float* const* planes, float* const* scratch,
                            std::int32_t nch) {
    (void)k;
    (void)scratch;
    // This is the last point before the postmix core runs on the planes, so a new premix mask must
    // reach it here. Passing true leaves the plane sets of the running frame alone.
    std::int32_t r = vek_pipeline_sync_layout(a, true);
    if (r < 0) return r;
    return VEKPCMUtilityQuantize24(planes, nch, kVekApiFrame);
}

}  // namespace

// The order of the stages has to match the premix and postmix slot indices. No common-id router is
// set, because the exported SetParam and GetParam do the routing themselves.
const VEK_TovraApiFamily kVekPipelineApiFamily = {
    .slotCount = 2,
    .stages = {&kVekPremixApiStage, &kVekPostmixApiStage},
    .betweenSlots = between_stages,
};

std::int32_t vek_pipeline_sync_layout(VEK_TovraApiObject* a, bool inFrame) {
    if (!is_pipeline(a)) return VEK_ERR_INVALID_ARG;
    VEK_TovraApiSlot* pre = premix_of(a);
    VEK_TovraApiSlot* post = postmix_of(a);
    // The slot's output mask is a stored copy, so it is read again from the core before the
    // comparison.
    vek_api_refresh_layout(pre);
    std::int32_t r = VEK_OK;
    if (post->inMask != pre->outMask) {
        // Inside a frame the plane sets and the buffer's position belong to the frame;
        // the buffer is re-pointed at its end.
        const std::int32_t held = a->holdIo;
        // Outside a frame the hold keeps whatever value it had; the saved value is put back
        // afterwards in both cases.
        a->holdIo = inFrame ? 1 : held;
        // Going through the id also brings in the postmix's own hook, which pushes the
        // listening-mode entries that fit the new mask.
        r = vek_api_slot_set_param(post, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &pre->outMask);
        a->holdIo = held;
    }
    if (!inFrame) {
        const std::int32_t s = vek_api_recount_io(a);
        // An error from the mask change is kept over one from the recount, which runs either way.
        if (r >= 0 && s < 0) r = s;
    }
    return r;
}

namespace {

// Brings the postmix and the re-blocking buffer to the layout in force, whatever route
// changed it; a premix layout released at the end of a frame reaches the postmix here
// (the frames made so far were in the old layout). The frame being collected goes on,
// as it would have inside a call.
std::int32_t follow_layout(VEK_TovraApiObject* a) {
    if (a->io.nin == static_cast<std::uint32_t>(premix_of(a)->inCh) &&
        a->io.nout == static_cast<std::uint32_t>(postmix_of(a)->outCh) && postmix_of(a)->inMask == premix_of(a)->outMask)
        return VEK_OK;
    const std::int32_t r = vek_pipeline_sync_layout(a, true);
    return r < 0 ? r : vek_api_recount_io(a);
}

}  // namespace

extern "C" {

uint32_t VEK_TovraPipeline_API_GetSizeof(void) { return vek_api_get_sizeof(&kVekPipelineApiFamily); }

int32_t VEK_TovraPipeline_API_Initialize(void* mem) {
    std::int32_t r = vek_api_initialize(mem, &kVekPipelineApiFamily);
    if (r < 0) return r;
    VEK_TovraApiObject* a = vek_api_object(mem);
    // Must come before the sync. The slot's extra state starts cleared, and a stereo mode of 0 is
    // a real mode; the init sets it to -1, so the mask change in the sync pushes no per-mode
    // entries.
    if ((r = vek_postmix_api_slot_init(postmix_of(a))) < 0) return r;
    return vek_pipeline_sync_layout(a, false);
}

int32_t VEK_TovraPipeline_API_Create(void** handle) {
    std::int32_t r = vek_api_create(handle, &kVekPipelineApiFamily);
    if (r < 0) return r;
    VEK_TovraApiObject* a = vek_api_object(*handle);
    if ((r = vek_postmix_api_slot_init(postmix_of(a))) >= 0) r = vek_pipeline_sync_layout(a, false);
    // The block already exists when a later step fails, so it is destroyed and the handle cleared.
    // The caller then holds no pointer to a dead object and still gets the first error.
    if (r < 0) {
        (void)vek_api_destroy(*handle);
        *handle = nullptr;
    }
    return r;
}

// The family check refuses the handle of a stand-alone premix or postmix object.
int32_t VEK_TovraPipeline_API_Deinitialize(void* h) {
    if (!pipeline_of(h)) return VEK_ERR_INVALID_ARG;
    return vek_api_deinitialize(h);
}

int32_t VEK_TovraPipeline_API_Destroy(void* h) {
    if (!pipeline_of(h)) return VEK_ERR_INVALID_ARG;
    return vek_api_destroy(h);
}

int32_t VEK_TovraPipeline_API_SetParam(void* h, uint32_t id, const void* value) {
    VEK_TovraApiObject* a = pipeline_of(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    return route_set(a, id, value);
}

int32_t VEK_TovraPipeline_API_GetParam(void* h, uint32_t id, void* value) {
    if (!value) return VEK_ERR_INVALID_ARG;
    // The texts do not depend on an object, so they are answered before the handle is looked at,
    // even for a null one.
    if (id == VEK_PARAM_LIBRARY_DESCRIPTION_STRING || id == VEK_PARAM_LIBRARY_VERSION_STRING)
        return vek_api_get_param(nullptr, id, value);
    VEK_TovraApiObject* a = pipeline_of(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    return route_get(a, id, value);
}

int32_t VEK_TovraPipeline_API_Process(void* h, const void* const* in, int32_t inStride, int32_t inFmt,
                                      void* const* out, int32_t outStride, int32_t outFmt, int32_t n) {
    VEK_TovraApiObject* a = pipeline_of(h);
    if (!a || !in || !out) return VEK_ERR_INVALID_ARG;
    std::int32_t r = follow_layout(a);
    if (r < 0) return r;
    r = vek_api_process(h, in, inStride, inFmt, out, outStride, outFmt, n);
    // A premix layout released at the end of this call's last frame is followed now, so
    // that the counts GetParam reports are those the next call takes.
    const std::int32_t s = follow_layout(a);
    return r < 0 ? r : s < 0 ? s : r;
}

}  // extern "C"
