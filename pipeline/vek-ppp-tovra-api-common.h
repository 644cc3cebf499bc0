// The machinery that every exported stage object shares: one block of caller memory
// holding the header, sixteen 512-sample float planes, the stage core, its workspace and
// a block fader; a shadow block in which parameter changes can wait; the automatic
// v-fade that hides a change behind a fade to silence; the common parameters (rates,
// channel masks, buffering, latencies, reset commands, texts); and the Process loop that
// re-blocks any call length into 512-sample frames.
//
// A stage (premix, postmix) describes itself with a VEK_TovraApiStage: its own ids, the
// layout of its shadow block, its range records and the hooks into its core and its
// conversion layer. Nothing here knows which stage it serves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "flib/vek-flib-fader-f32.h"
#include "pipeline/api-range.h"
#include "pipeline/io-buffer.h"
#include "vek-tovra.h"

inline constexpr std::int32_t kVekApiFrame = 512;
inline constexpr std::int32_t kVekApiPlanes = 16;

struct VEK_TovraApiObject;

// One value that the shadow block records: the id, where it sits and how wide it is.
struct VEK_TovraApiField {
    std::uint32_t id;
    std::uint32_t offset;
    std::uint32_t width;
};

struct VEK_TovraApiStage {
    // The stage's own ids.
    std::uint32_t shadowId, triggerId, fadeOutId, holdId, fadeInId, faderStateId;
    std::uint32_t outputDeviceId;
    std::uint32_t allId;  // the whole block
    // Recorded ids after which the automatic trigger does not run (the bypass modes).
    const std::uint32_t* quietIds;
    std::size_t quietCount;
    // The shadow block.
    const VEK_TovraApiField* fields;
    std::size_t fieldCount;
    std::uint32_t recordBytes;
    // Range records of the fader ids and the common parameters.
    const vekPppApiRangeRecord* fadeOutRange;
    const vekPppApiRangeRecord* holdRange;
    const vekPppApiRangeRecord* fadeInRange;
    const vekPppApiRangeRecord* faderStateRange;
    const vekPppApiRangeRecord* inRateRange;
    const vekPppApiRangeRecord* outRateRange;
    const vekPppApiRangeRecord* inChannelsRange;
    // Algorithm latency, and what a read of it while on headphones turns it into.
    std::int32_t algorithmLatency;
    std::int32_t headphoneAlgorithmLatency;

    // The core.
    std::uint32_t (*coreSizeof)(void);
    std::uint32_t (*coreWsSizeof)(std::int32_t n);
    std::int32_t (*coreCreate)(void** out, void* mem);
    std::int32_t (*coreDestroy)(void* core);
    std::int32_t (*coreDefaults)(void* core);
    std::int32_t (*coreClean)(void* core);
    std::int32_t (*coreSetSampleRate)(void* core, std::int32_t rate);
    std::int32_t (*coreGetSampleRate)(void* core, std::int32_t* rate);
    std::int32_t (*coreSetInputMask)(void* core, std::uint32_t lo, std::uint32_t hi);
    std::int32_t (*coreGetOutputMask)(void* core, VEK_TovraChannelMask* mask);
    std::int32_t (*coreProcess)(void* core, float** in, float** out, std::int32_t nch,
                                std::uint32_t maskLo, std::int32_t n, void* ws);
    // The conversion layer.
    std::int32_t (*convSetParam)(void* core, std::uint32_t id, const void* value);
    std::int32_t (*convGetParam)(void* core, std::uint32_t id, void* value);
    // Stage ids that the object applies itself (device, bypass modes, whole block): sets
    // *result and returns true when id is one of them.
    bool (*applyStageId)(VEK_TovraApiObject* a, std::uint32_t id, const void* value,
                         std::int32_t* result);
    // Applies the whole shadow block in the stage's order; stops at the first negative
    // result and returns it together with the id of the failing step.
    std::int32_t (*applyShadowBlock)(VEK_TovraApiObject* a, std::uint32_t* failedId);
    // Reads the applied state of the whole block into rec (recordBytes).
    std::int32_t (*readRecord)(VEK_TovraApiObject* a, void* rec);
};

// The instance header, at the first 16-byte boundary of the block.
struct VEK_TovraApiObject {
    std::int32_t shadow;
    std::int32_t trigger;
    std::int32_t inRate;
    std::int32_t inCh;
    VEK_TovraChannelMask inMask;
    std::int32_t outRate;
    std::int32_t outCh;
    VEK_TovraChannelMask outMask;
    std::int32_t bufferLatency;
    std::int32_t minFrame;
    std::int32_t algorithmLatency;
    std::int32_t triggerPending;  // a triggered change waits for the bottom of its v-fade
    std::int32_t fromHeap;        // the block came from Create
    const void* heapSelf;         // the header's own address while fromHeap is set
    const VEK_TovraApiStage* stage;
    std::uint8_t* params;         // the shadow block (recordBytes)
    void* core;
    void* workspace;
    vek_flib_fader_f32_t* fader;
    float* inPlanes[8];
    float* outPlanes[8];
    float* workIn[8];
    float* workOut[8];
    float* ioInCur[8];
    float* ioOutCur[8];
    float* ioInBase[8];
    float* ioOutBase[8];
    VEKIOBuffer io;
};

// The header of the handle (the caller's block), or null.
VEK_TovraApiObject* vek_api_object(void* h);

// Block size for a stage whose header (common part, shadow block included) takes
// headerBytes.
std::uint32_t vek_api_get_sizeof(const VEK_TovraApiStage* st, std::uint32_t headerBytes);
// Initializes the block mem for the stage; the shadow block sits at paramsOffset bytes
// into the header.
std::int32_t vek_api_initialize(void* mem, const VEK_TovraApiStage* st, std::uint32_t headerBytes,
                                std::uint32_t paramsOffset);
std::int32_t vek_api_create(void** handle, const VEK_TovraApiStage* st, std::uint32_t headerBytes,
                            std::uint32_t paramsOffset);
std::int32_t vek_api_deinitialize(void* h);
std::int32_t vek_api_destroy(void* h);
std::int32_t vek_api_set_param(void* h, std::uint32_t id, const void* value);
std::int32_t vek_api_get_param(void* h, std::uint32_t id, void* value);
std::int32_t vek_api_process(void* h, const void* const* in, std::int32_t inStride, std::int32_t inFmt,
                             void* const* out, std::int32_t outStride, std::int32_t outFmt,
                             std::int32_t n);

// Applies one id to the core side (the common parameters, the stage's own ids, then the
// conversion layer).
std::int32_t vek_api_set_param_core(VEK_TovraApiObject* a, std::uint32_t id, const void* value);
// The automatic trigger step on its own, as it runs after a recorded change: with the
// trigger on, an idle fader starts a v-fade that holds the shadow block until its bottom.
std::int32_t vek_api_update_fader_trigger(void* h);
// The header defaults with the default fade lengths; the core and the re-blocking buffer
// are left as they are.
std::int32_t vek_api_reset_default_config(void* h);
// Re-reads the core's output layout; on a change cleans the core and re-points the
// re-blocking buffer at the new channel count.
void vek_api_refresh_layout(VEK_TovraApiObject* a);
