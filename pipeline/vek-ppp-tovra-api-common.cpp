// Shared machinery of the exported stage objects.
#include "pipeline/vek-ppp-tovra-api-common.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "flib/vek-flib-common.h"
#include "pipeline/vek-tovra-version.h"

namespace {

constexpr std::int32_t kDefaultFadeFrames = 4;
constexpr std::int32_t kPlaneFmt = VEK_PCM_FORMAT_F32;
// Widest recorded value whose previous bytes are kept for a rejected change.
constexpr std::size_t kMaxRestoreBytes = 1024;

std::int32_t read_i32(const void* value) {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

void write_i32(void* value, std::int32_t v) { std::memcpy(value, &v, sizeof v); }

bool is_reset(std::uint32_t id) {
    return id == VEK_PARAM_RESET_DEFAULT_CONFIG_NUL || id == VEK_PARAM_RESET_INTERNAL_BUFFER_NUL;
}

const VEK_TovraApiField* find_field(const VEK_TovraApiStage* st, std::uint32_t id) {
    for (std::size_t i = 0; i < st->fieldCount; ++i)
        if (st->fields[i].id == id) return &st->fields[i];
    return nullptr;
}

bool is_quiet(const VEK_TovraApiStage* st, std::uint32_t id) {
    for (std::size_t i = 0; i < st->quietCount; ++i)
        if (st->quietIds[i] == id) return true;
    return false;
}

std::int32_t fader_status(const VEK_TovraApiObject* a, std::int32_t* status) {
    return vek_flib_fader_f32_get_status(a->fader, status);
}

// A change must not land at full level while a ramp runs or is about to start.
bool fader_busy(std::int32_t status) {
    return status == VEK_FLIB_FADER_STATUS_FADING_IN || status == VEK_FLIB_FADER_STATUS_FADING_OUT ||
           status == VEK_FLIB_FADER_STATUS_FADE_OUT_START;
}

// The one layout of an API block. Measures when block is null.
struct Layout {
    std::uint8_t* header;
    float* planes;
    void* core;
    void* workspace;
    vek_flib_fader_f32_t* fader;
    std::uint64_t bytes;
};

Layout carve_api(void* block, const VEK_TovraApiStage* st, std::uint32_t headerBytes) {
    vek_carver_t c = vek_carver_begin(block);
    Layout l{};
    l.header = static_cast<std::uint8_t*>(vek_carve(c, headerBytes));
    l.planes = vek_carve_array<float>(c, std::uint64_t{kVekApiPlanes} * kVekApiFrame);
    l.core = vek_carve(c, st->coreSizeof());
    l.workspace = vek_carve(c, st->coreWsSizeof(kVekApiFrame));
    l.fader = static_cast<vek_flib_fader_f32_t*>(vek_carve(c, vek_flib_fader_f32_sizeof()));
    l.bytes = vek_carver_size(c);
    return l;
}

void header_defaults(VEK_TovraApiObject* a) {
    a->inCh = a->outCh = 2;
    a->inRate = a->outRate = 48000;
    a->inMask = a->outMask = 0x6;
    a->bufferLatency = kVekApiFrame;
    a->minFrame = 1;
    a->algorithmLatency = a->stage->algorithmLatency;
    a->shadow = 0;
    a->trigger = 0;
    a->triggerPending = 0;
}

std::int32_t default_fade_lengths(VEK_TovraApiObject* a) {
    std::int32_t r = vek_flib_fader_f32_set_fade_in_length(a->fader, kDefaultFadeFrames, kVekApiFrame);
    if (r < 0) return r;
    return vek_flib_fader_f32_set_fade_out_length(a->fader, kDefaultFadeFrames, kVekApiFrame);
}

// Sets the re-blocking buffer up afresh (empty, buffered) for the current counts.
std::int32_t reset_io(VEK_TovraApiObject* a) {
    for (int c = 0; c < 8; ++c) {
        a->workIn[c] = a->inPlanes[c];
        a->workOut[c] = a->outPlanes[c];
    }
    std::int32_t r = VEKIOBufferInitialize(&a->io, a->ioInCur, a->ioOutCur, a->ioInBase, a->ioOutBase, kVekApiFrame);
    if (r < 0) return r;
    return VEKIOBufferCfgParamsReset(&a->io, a->inCh, a->outCh, a->workIn, a->workOut);
}

// Applies the whole shadow block. A step the core rejects ends the apply; its field is
// then refreshed from the applied state so that the rejected value cannot stop every
// later apply as well.
std::int32_t apply_shadow_block(VEK_TovraApiObject* a) {
    std::uint32_t failed = 0;
    const std::int32_t r = a->stage->applyShadowBlock(a, &failed);
    if (r < 0 && failed != 0) {
        const VEK_TovraApiField* f = find_field(a->stage, failed);
        if (f) {
            std::uint8_t current[kMaxRestoreBytes];
            if (f->width <= sizeof current && a->stage->convGetParam(a->core, failed, current) >= 0)
                std::memcpy(a->params + f->offset, current, f->width);
        }
    }
    return r;
}

std::int32_t set_shadow_mode(VEK_TovraApiObject* a, std::int32_t v) {
    return vek_api_set_param(a, a->stage->shadowId, &v);
}

// Applies a triggered change that is waiting in the shadow block.
void release_waiting(void* h, VEK_TovraApiObject* a) {
    a->triggerPending = 0;
    (void)set_shadow_mode(a, 0);
    (void)vek_api_set_param(h, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, nullptr);
}

// The automatic trigger after a recorded change. *blockApplied tells whether it left
// shadow mode (so the whole block has been applied, or refused as busy).
std::int32_t run_trigger(VEK_TovraApiObject* a, bool* blockApplied) {
    if (a->trigger > 1 || a->trigger < 0) return VEK_ERR_INVALID_ARG;
    if (a->trigger == 0) return VEK_OK;
    std::int32_t status = 0;
    std::int32_t r = fader_status(a, &status);
    if (r < 0) return r;
    if (status != VEK_FLIB_FADER_STATUS_IDLE) {
        // A v-fade already runs: the change joins it, or lands now while the output sits
        // at the floor.
        *blockApplied = a->shadow == 1;
        return set_shadow_mode(a, 0);
    }
    r = set_shadow_mode(a, 1);
    if (r < 0) return r;
    const std::int32_t vfade = 1;
    r = vek_api_set_param(a, a->stage->faderStateId, &vfade);
    if (r != VEK_OK) return r;
    a->triggerPending = 1;
    // With no fade-out and no hold the bottom is reached at once (status 2), and with all
    // lengths 0 the fader never leaves idle: the change is applied now in both cases.
    if ((r = fader_status(a, &status)) < 0) return r;
    if (status == VEK_FLIB_FADER_STATUS_FADE_IN_START || status == VEK_FLIB_FADER_STATUS_IDLE) {
        a->triggerPending = 0;
        *blockApplied = true;
        return set_shadow_mode(a, 0);
    }
    return VEK_OK;
}

// Records a value in the shadow block (or applies an id that the block does not record).
std::int32_t set_shadow_controls(VEK_TovraApiObject* a, std::uint32_t id, const void* value,
                                 bool* blockApplied) {
    const VEK_TovraApiStage* st = a->stage;
    const VEK_TovraApiField* f = find_field(st, id);
    if (!f) return vek_api_set_param_core(a, id, value);
    std::memcpy(a->params + f->offset, value, f->width);
    if (is_quiet(st, id)) return VEK_OK;
    return run_trigger(a, blockApplied);
}

}  // namespace

std::int32_t vek_api_update_fader_trigger(void* h) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    bool blockApplied = false;
    return run_trigger(a, &blockApplied);
}

std::int32_t vek_api_reset_default_config(void* h) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    header_defaults(a);
    return default_fade_lengths(a);
}

VEK_TovraApiObject* vek_api_object(void* h) {
    if (!h) return nullptr;
    const std::uint64_t addr = reinterpret_cast<std::uintptr_t>(h);
    return reinterpret_cast<VEK_TovraApiObject*>(static_cast<std::uint8_t*>(h) +
                                                 (vek_round_up(addr, kVekObjAlign) - addr));
}

void vek_api_refresh_layout(VEK_TovraApiObject* a) {
    VEK_TovraChannelMask mask = 0;
    if (a->stage->coreGetOutputMask(a->core, &mask) < 0 || mask == a->outMask) return;
    a->outMask = mask;
    a->outCh = std::popcount(mask);
    if (a->stage->coreClean(a->core) < 0) return;
    (void)VEKIOBufferCfgParamsReset(&a->io, a->inCh, a->outCh, a->workIn, a->workOut);
}

std::uint32_t vek_api_get_sizeof(const VEK_TovraApiStage* st, std::uint32_t headerBytes) {
    return static_cast<std::uint32_t>(carve_api(nullptr, st, headerBytes).bytes);
}

std::int32_t vek_api_initialize(void* mem, const VEK_TovraApiStage* st, std::uint32_t headerBytes,
                                std::uint32_t paramsOffset) {
    if (!mem) return VEK_ERR_INVALID_ARG;
    if (!vek_is_aligned(mem, kVekBlockAlign)) return VEK_ERR_ALIGNMENT;
    // A block that Create drew from the heap stays marked as such when it is initialized
    // again, so that Destroy can still give it back. The mark is read as plain bytes.
    VEK_TovraApiObject* const at = vek_api_object(mem);
    std::int32_t wasHeap = 0;
    const void* self = nullptr;
    std::memcpy(&wasHeap, reinterpret_cast<const std::uint8_t*>(at) + offsetof(VEK_TovraApiObject, fromHeap),
                sizeof wasHeap);
    std::memcpy(&self, reinterpret_cast<const std::uint8_t*>(at) + offsetof(VEK_TovraApiObject, heapSelf),
                sizeof self);
    const bool keepHeap = wasHeap == 1 && self == at;
    std::memset(mem, 0, vek_api_get_sizeof(st, headerBytes));
    const Layout l = carve_api(mem, st, headerBytes);
    auto* a = reinterpret_cast<VEK_TovraApiObject*>(l.header);
    if (keepHeap) {
        a->fromHeap = 1;
        a->heapSelf = a;
    }
    a->stage = st;
    a->params = l.header + paramsOffset;
    for (int i = 0; i < 8; ++i) {
        a->inPlanes[i] = l.planes + std::size_t(i) * kVekApiFrame;
        a->outPlanes[i] = l.planes + std::size_t(8 + i) * kVekApiFrame;
        a->ioInBase[i] = a->inPlanes[i];
        a->ioOutBase[i] = a->outPlanes[i];
    }
    std::int32_t r = st->coreCreate(&a->core, l.core);
    if (r < 0) return r;
    a->workspace = l.workspace;
    a->fader = l.fader;
    if ((r = vek_flib_fader_f32_initialize(a->fader)) < 0) return r;
    header_defaults(a);
    if ((r = default_fade_lengths(a)) < 0) return r;
    if ((r = st->readRecord(a, a->params)) < 0) return r;
    if ((r = reset_io(a)) < 0) return r;
    (void)VEK_Tovra_UpdateDescriptionString();
    return VEK_OK;
}

std::int32_t vek_api_create(void** handle, const VEK_TovraApiStage* st, std::uint32_t headerBytes,
                            std::uint32_t paramsOffset) {
    if (!handle) return VEK_ERR_INVALID_ARG;
    *handle = nullptr;
    void* block = std::malloc(vek_api_get_sizeof(st, headerBytes));
    if (!block) return VEK_ERR_NO_MEMORY;
    const std::int32_t r = vek_api_initialize(block, st, headerBytes, paramsOffset);
    if (r < 0) {
        std::free(block);
        return r;
    }
    VEK_TovraApiObject* a = vek_api_object(block);
    a->fromHeap = 1;
    a->heapSelf = a;
    *handle = block;
    return r;
}

std::int32_t vek_api_deinitialize(void* h) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    return a->stage->coreDestroy(a->core);
}

std::int32_t vek_api_destroy(void* h) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    // Only a block that Create drew from the heap goes back to it.
    if (!a->fromHeap) return VEK_ERR_INVALID_ARG;
    const std::int32_t r = vek_api_deinitialize(h);
    if (r < 0) return r;
    a->fromHeap = 0;
    a->heapSelf = nullptr;
    std::free(h);
    return VEK_OK;
}

std::int32_t vek_api_set_param(void* h, std::uint32_t id, const void* value) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    const VEK_TovraApiStage* st = a->stage;
    const std::int32_t s0 = a->shadow;
    std::int32_t status = 0;
    std::int32_t r = fader_status(a, &status);
    if (r < 0) return r;
    if (!value && !is_reset(id)) return VEK_ERR_INVALID_ARG;

    bool applied = true;  // handled here; not to be applied again below
    r = VEK_OK;
    if (id == st->shadowId) {
        const std::int32_t v = read_i32(value);
        if (static_cast<std::uint32_t>(v) > 1) return VEK_ERR_INVALID_ARG;
        if (s0 == 1 && v == 0) {
            if (fader_busy(status)) return VEK_WARN_FADER_BUSY;
            a->shadow = 0;
            a->triggerPending = 0;
            return apply_shadow_block(a);
        }
        a->shadow = v;
    } else if (id == st->fadeOutId || id == st->fadeInId) {
        if ((r = vekPppApiRangeCheck(value, id == st->fadeOutId ? st->fadeOutRange : st->fadeInRange)) < 0)
            return r;
        if (status != VEK_FLIB_FADER_STATUS_IDLE && status != VEK_FLIB_FADER_STATUS_HOLDING)
            return VEK_WARN_FADER_BUSY;
        r = id == st->fadeOutId ? vek_flib_fader_f32_set_fade_out_length(a->fader, read_i32(value), kVekApiFrame)
                                : vek_flib_fader_f32_set_fade_in_length(a->fader, read_i32(value), kVekApiFrame);
        if (r < 0) return r;
    } else if (id == st->holdId) {
        if ((r = vekPppApiRangeCheck(value, st->holdRange)) < 0) return r;
        if (status != VEK_FLIB_FADER_STATUS_IDLE) return VEK_WARN_FADER_BUSY;
        if ((r = vek_flib_fader_f32_set_hold_length(a->fader, read_i32(value))) < 0) return r;
    } else if (id == st->faderStateId) {
        if ((r = vekPppApiRangeCheck(value, st->faderStateRange)) < 0) return r;
        const std::int32_t mode = read_i32(value);
        if (mode == 1 && status != VEK_FLIB_FADER_STATUS_IDLE) return VEK_WARN_FADER_BUSY;
        if ((r = vek_flib_fader_f32_activate_counter(a->fader, mode)) < 0) return r;
    } else {
        const VEK_TovraApiField* f = find_field(st, id);
        std::uint8_t old[kMaxRestoreBytes];
        const bool keep_old = f && f->width <= sizeof old;
        if (keep_old) std::memcpy(old, a->params + f->offset, f->width);
        bool blockApplied = false;
        r = set_shadow_controls(a, id, value, &blockApplied);
        if (r < 0) {
            if (keep_old) std::memcpy(a->params + f->offset, old, f->width);
            return r;
        }
        applied = !f;
        if (a->shadow == 0 && s0 == 0 && !applied && !blockApplied) {
            // Shadow mode off: the recorded value is applied at once; a value the core
            // rejects is not kept in the shadow block.
            const std::int32_t rc = vek_api_set_param_core(a, id, value);
            if (rc < 0 && keep_old) std::memcpy(a->params + f->offset, old, f->width);
            return rc;
        }
    }
    // Shadow mode on: the value waits. Left by the trigger: the block was applied there.
    return r;
}

std::int32_t vek_api_set_param_core(VEK_TovraApiObject* a, std::uint32_t id, const void* value) {
    const VEK_TovraApiStage* st = a->stage;
    if (!value && !is_reset(id)) return VEK_ERR_INVALID_ARG;
    std::int32_t r = VEK_OK;
    if (st->applyStageId(a, id, value, &r)) return r;
    if (id == st->triggerId) {
        const std::int32_t v = read_i32(value);
        if (static_cast<std::uint32_t>(v) > 1) return VEK_ERR_INVALID_ARG;
        a->trigger = v;
        return st->convSetParam(a->core, id, value);
    }
    switch (id) {
        case VEK_PARAM_INPUT_SAMPLERATE_I32:
        case VEK_PARAM_OUTPUT_SAMPLERATE_I32: {
            if ((r = vekPppApiRangeCheck(value, id == VEK_PARAM_INPUT_SAMPLERATE_I32 ? st->inRateRange
                                                                                   : st->outRateRange)) < 0)
                return r;
            const std::int32_t rate = read_i32(value);
            if ((r = st->coreSetSampleRate(a->core, rate)) < 0) return r;
            (void)vek_api_set_param_core(a, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, nullptr);
            a->inRate = a->outRate = rate;
            vek_api_refresh_layout(a);
            return VEK_OK;
        }
        case VEK_PARAM_INPUT_CHANNEL_MASK_I64: {
            VEK_TovraChannelMask mask;
            std::memcpy(&mask, value, sizeof mask);
            if (mask == a->inMask) return VEK_OK;
            const std::int32_t count = std::popcount(mask);
            if ((r = vekPppApiRangeCheck(&count, st->inChannelsRange)) < 0) return r;
            a->inCh = count;
            a->inMask = mask;
            r = st->coreSetInputMask(a->core, static_cast<std::uint32_t>(mask), static_cast<std::uint32_t>(mask >> 32));
            if (r < 0) return r;
            vek_api_refresh_layout(a);
            // A partly collected frame is dropped; the buffering mode in force stays.
            (void)reset_io(a);
            (void)VEKIOBufferUpdateandConfigure(&a->io, a->bufferLatency != 0, &a->bufferLatency, &a->minFrame);
            return r;
        }
        case VEK_PARAM_RESET_DEFAULT_CONFIG_NUL:
            header_defaults(a);
            (void)reset_io(a);
            (void)default_fade_lengths(a);
            return st->coreDefaults(a->core);
        case VEK_PARAM_RESET_INTERNAL_BUFFER_NUL: return st->coreClean(a->core);
        case VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32:
            (void)VEKIOBufferUpdateandConfigure(&a->io, read_i32(value), &a->bufferLatency, &a->minFrame);
            return VEK_OK;
        case VEK_PARAM_INPUT_CHANNELS_I32:
        case VEK_PARAM_OUTPUT_CHANNELS_I32:
        case VEK_PARAM_OUTPUT_CHANNEL_MASK_I64:
        case VEK_PARAM_MIN_FRAME_SAMPLES_I32:
        case VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32:
        case VEK_PARAM_LIBRARY_DESCRIPTION_STRING:
        case VEK_PARAM_LIBRARY_VERSION_STRING: return VEK_WARN_READ_ONLY;
        default: return st->convSetParam(a->core, id, value);
    }
}

std::int32_t vek_api_get_param(void* h, std::uint32_t id, void* value) {
    if (!value) return VEK_ERR_INVALID_ARG;
    if (id == VEK_PARAM_LIBRARY_DESCRIPTION_STRING || id == VEK_PARAM_LIBRARY_VERSION_STRING) {
        const char* text = id == VEK_PARAM_LIBRARY_DESCRIPTION_STRING ? VEK_Tovra_UpdateDescriptionString()
                                                                       : vek_tovra_pkg_version_string;
        std::memcpy(value, &text, sizeof text);
        return VEK_OK;
    }
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    const VEK_TovraApiStage* st = a->stage;
    std::int32_t frames = 0, len = 0, r = VEK_OK;
    if (id == st->shadowId) {
        write_i32(value, a->shadow);
    } else if (id == st->triggerId) {
        write_i32(value, a->trigger);
    } else if (id == st->fadeOutId || id == st->fadeInId) {
        r = id == st->fadeOutId ? vek_flib_fader_f32_get_fade_out_length(a->fader, &frames, &len)
                                : vek_flib_fader_f32_get_fade_in_length(a->fader, &frames, &len);
        if (r >= 0) write_i32(value, frames);
    } else if (id == st->holdId) {
        r = vek_flib_fader_f32_get_hold_length(a->fader, &frames);
        if (r >= 0) write_i32(value, frames);
    } else if (id == st->faderStateId) {
        r = fader_status(a, &frames);
        if (r >= 0) write_i32(value, frames);
    } else {
        switch (id) {
            case VEK_PARAM_INPUT_SAMPLERATE_I32:
            case VEK_PARAM_OUTPUT_SAMPLERATE_I32:
                r = st->coreGetSampleRate(a->core, &frames);
                if (r >= 0) write_i32(value, frames);
                break;
            case VEK_PARAM_INPUT_CHANNELS_I32: write_i32(value, a->inCh); break;
            case VEK_PARAM_OUTPUT_CHANNELS_I32: write_i32(value, a->outCh); break;
            case VEK_PARAM_INPUT_CHANNEL_MASK_I64: std::memcpy(value, &a->inMask, sizeof a->inMask); break;
            case VEK_PARAM_OUTPUT_CHANNEL_MASK_I64: {
                VEK_TovraChannelMask mask = 0;
                r = st->coreGetOutputMask(a->core, &mask);
                if (r >= 0) std::memcpy(value, &mask, sizeof mask);
                break;
            }
            case VEK_PARAM_RESET_DEFAULT_CONFIG_NUL:
            case VEK_PARAM_RESET_INTERNAL_BUFFER_NUL: return VEK_WARN_WRITE_ONLY;
            case VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32: write_i32(value, a->bufferLatency); break;
            case VEK_PARAM_MIN_FRAME_SAMPLES_I32: write_i32(value, a->minFrame); break;
            case VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32: {
                std::int32_t device = 0;
                if ((r = st->convGetParam(a->core, st->outputDeviceId, &device)) < 0) return r;
                if (device == 1) a->algorithmLatency = st->headphoneAlgorithmLatency;
                write_i32(value, a->algorithmLatency);
                break;
            }
            default:
                if (id == st->allId) return st->readRecord(a, value);
                return st->convGetParam(a->core, id, value);
        }
    }
    return r;
}

std::int32_t vek_api_process(void* h, const void* const* in, std::int32_t inStride, std::int32_t inFmt,
                             void* const* out, std::int32_t outStride, std::int32_t outFmt,
                             std::int32_t n) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a || !in || !out) return VEK_ERR_INVALID_ARG;
    if (n < 0) return VEK_PCM_ERR_ARGUMENT;
    if (a->inCh > 8 || a->inCh < 0 || a->outCh > 8 || a->outCh < 0) return VEK_ERR_INVALID_ARG;
    const std::int32_t c0 = a->outCh;
    // Every caller entry that the call will use is checked before anything changes.
    void* ins[8] = {};
    void* outs[8] = {};
    for (std::int32_t c = 0; c < a->inCh; ++c) {
        if (!in[c]) return VEK_ERR_INVALID_ARG;
        ins[c] = const_cast<void*>(in[c]);
    }
    for (std::int32_t c = 0; c < c0; ++c) {
        if (!out[c]) return VEK_ERR_INVALID_ARG;
        outs[c] = out[c];
    }
    const VEK_TovraApiStage* st = a->stage;
    std::int32_t remaining = n;
    std::int32_t r = VEK_OK;
    bool recounted = false;
    while (remaining > 0) {
        const std::int32_t before = remaining;
        r = VEKIOBufferCopyInOutSamples(&a->io, ins, inStride, inFmt, outs, outStride, outFmt, &remaining,
                                        kPlaneFmt, kPlaneFmt);
        if (r < 0) break;
        if (VEKIOBufferCheckValidFrame(&a->io)) {
            VEKIOBufferReset(&a->io);
            // The core gets its own copy of the plane arrays: a core that re-lays them
            // cannot misroute the next frame.
            float* frameIn[8];
            float* frameOut[8];
            for (int c = 0; c < 8; ++c) {
                frameIn[c] = a->workIn[c];
                frameOut[c] = a->workOut[c];
            }
            r = st->coreProcess(a->core, frameIn, frameOut, a->inCh, static_cast<std::uint32_t>(a->inMask),
                                kVekApiFrame, a->workspace);
            if (r < 0) break;
            if ((r = vek_flib_fader_f32_process(a->fader, a->workOut, a->outCh, kVekApiFrame)) < 0) break;
            // Outputs the caller passed beyond the stage's count carry silence.
            for (std::int32_t c = a->outCh; c < c0; ++c) std::fill_n(a->workOut[c], kVekApiFrame, 0.0f);
            std::int32_t status = 0;
            if ((r = fader_status(a, &status)) < 0) break;
            if (status == VEK_FLIB_FADER_STATUS_FADE_IN_START ||
                (status == VEK_FLIB_FADER_STATUS_IDLE && a->triggerPending)) {
                release_waiting(h, a);
            }
            if (a->outCh != c0) {
                // A waiting change altered the output count: for the rest of this call the
                // buffer still hands out the caller's c0 outputs, no more (the caller gave
                // only c0 pointers) and no fewer (each of them gets defined samples).
                (void)VEKIOBufferCfgParamsReset(&a->io, a->inCh, c0, a->workIn, a->workOut);
                recounted = true;
            }
        }
        if ((r = VEKIOBufferCopyOutSamples(&a->io, outs, outStride, outFmt, kPlaneFmt)) < 0) break;
        if (remaining >= before) {  // no progress: stop rather than spin
            r = VEK_PCM_ERR_ARGUMENT;
            break;
        }
    }
    if (recounted) (void)VEKIOBufferCfgParamsReset(&a->io, a->inCh, a->outCh, a->workIn, a->workOut);
    return r;
}
