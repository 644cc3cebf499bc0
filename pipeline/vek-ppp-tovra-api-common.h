// The machinery that every exported stage object shares.
//
// An object is one block of caller memory: the object header, sixteen 512-sample float
// planes, the re-blocking buffer that turns any call length into 512-sample frames, one
// workspace shared by the stage cores, and one stage slot per stage it runs (one for the
// premix and the postmix objects, two for the pipeline, premix first). A slot holds what
// belongs to one stage: its descriptor, its core, its shadow block (the recorded value of
// every recordable parameter), the shadow and trigger modes, its block fader, and the
// stage's layout figures. Nothing here knows which stage or family it serves.
//
// How a family describes itself
// -----------------------------
// A stage is a VEK_TovraApiStage, written with designated initialisers:
//   - ids: the id ranges the stage answers. In an object of several slots an id goes to
//     the first slot whose ranges hold it; ids that no range holds (the common
//     parameters: rates, masks, buffering, latencies, resets, texts) go to the family's
//     router, or to the first slot when the family has none.
//   - its own ids (shadow, trigger, the four fader ids, output device, whole block).
//   - fields: the record table of its whole-block record, one row per id that records a
//     value: id, offset, width, apply order and kind. Rows with an order >= 0 are apply
//     units: a whole-block write and a shadow release apply them one by one in ascending
//     order, each with the unit's own id, and a whole-block read reads them in the same
//     order. Rows with order kVekApiPartOfUnit record part of a unit (one control of a
//     component record) or all of the record (the whole-block id); recording one marks
//     every unit whose bytes it changed. Variable-length records (room responses) give
//     a measure function: the bytes of the caller's record that the slot takes.
//     A value is checked before anything changes: its measure, its row's range record
//     (from the catalogue) when it is recorded to wait (shadow or trigger on), and the
//     stage's own checks (checkParam: the checks its apply would run, with nothing
//     applied; for a record of several units, those of every unit). A refused call thus
//     leaves the object as it was, and a value that waits cannot be refused when it is
//     released. A value applied at once is recorded only once it has been applied.
//   - the range records of its fader ids and of the common parameters, its algorithm
//     latencies, and the hooks into its core and conversion layer. applyStageId takes
//     the stage ids that need more than the conversion layer (device, bypass modes).
//   - optional hooks: readUnit (read-back of a unit the conversion layer cannot read),
//     frameInput and frameOutput (run on the slot's planes before and after its core
//     on every frame), and extraBytes carved for the family's own per-slot state.
// A family is a VEK_TovraApiFamily: its slots' stages in processing order, and for
// several slots a router for the common ids and a step between two slots on each frame
// (the pipeline's 24-bit step). Between slots the plane sets trade roles: slot k + 1
// reads the planes slot k wrote.
//
// No function here copies a whole record onto the stack: records move between the
// caller's bytes and the shadow block a unit at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "flib/vek-flib-fader-f32.h"
#include "pipeline/api-range.h"
#include "pipeline/io-buffer.h"
#include "vek-tovra.h"

inline constexpr std::int32_t kVekApiFrame = 512;
inline constexpr std::int32_t kVekApiPlanes = 16;
inline constexpr std::int32_t kVekApiMaxSlots = 2;
// Apply order of a record-table row that is not applied on its own.
inline constexpr std::int32_t kVekApiPartOfUnit = -1;

struct VEK_TovraApiObject;
struct VEK_TovraApiSlot;

// What a record-table row holds (for read-back and for the tests; the core moves bytes).
enum class VEK_TovraApiFieldKind : std::uint8_t {
    I32,     // one 32-bit value
    I16,     // one 16-bit value
    I32s,    // several 32-bit values (a hearing test)
    Record,  // a component's record, or a configuration record in a slot of its own
    Block,   // the whole-block record
};

enum : std::uint8_t {
    VEK_API_FIELD_QUIET = 1,  // recording it does not run the automatic trigger
};

// One row of a stage's record table.
struct VEK_TovraApiField {
    std::uint32_t id;
    std::uint32_t offset;
    std::uint32_t width;
    std::int32_t order = kVekApiPartOfUnit;
    VEK_TovraApiFieldKind kind = VEK_TovraApiFieldKind::I32;
    std::uint8_t flags = 0;
    // Checked when the value is recorded to wait; null: none.
    const vekPppApiRangeRecord* range = nullptr;
    // Bytes of the caller's record to take into the row's width (the rest is cleared),
    // or a negative result that refuses it; null: the whole width.
    std::int32_t (*measure)(const void* value, std::uint32_t width) = nullptr;
};

struct VEK_TovraApiIdRange {
    std::uint32_t first, last;
};

struct VEK_TovraApiStage {
    std::span<const VEK_TovraApiIdRange> ids;
    // The stage's own ids.
    std::uint32_t shadowId, triggerId, fadeOutId, holdId, fadeInId, faderStateId;
    std::uint32_t outputDeviceId;
    std::uint32_t allId;  // the whole block
    // The record table and the size of the whole-block record (the shadow block).
    std::span<const VEK_TovraApiField> fields;
    std::uint32_t recordBytes;
    // Range records of the fader ids and the common parameters.
    const vekPppApiRangeRecord* fadeOutRange;
    const vekPppApiRangeRecord* holdRange;
    const vekPppApiRangeRecord* fadeInRange;
    const vekPppApiRangeRecord* faderStateRange;
    const vekPppApiRangeRecord* inRateRange;
    const vekPppApiRangeRecord* outRateRange;
    const vekPppApiRangeRecord* inChannelsRange;
    // Algorithm latency, and what a read of it while on headphones turns it into (for a
    // stage without chainDelay).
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
    // Stage ids that the object applies itself (device, bypass modes): sets *result and
    // returns true when id is one of them. value may point into caller memory or into
    // the shadow block, at any alignment.
    bool (*applyStageId)(VEK_TovraApiSlot* s, std::uint32_t id, const void* value, std::int32_t* result);

    // Optional. Whether applying id with value would be refused for the value itself, with
    // nothing applied: 0, or the negative result the apply would give (the checks of the
    // stage ids applyStageId takes, of the conversion layer and of the components). Null:
    // only the rows' measures and ranges are checked.
    std::int32_t (*checkParam)(VEK_TovraApiSlot* s, std::uint32_t id, const void* value) = nullptr;
    // Optional. Reads the applied state of one unit into dst; null: the conversion
    // layer's getter with the unit's id.
    std::int32_t (*readUnit)(VEK_TovraApiSlot* s, const VEK_TovraApiField& unit, void* dst) = nullptr;
    // Optional. Reads the ids the family answers itself (state kept beside the core):
    // sets *result and returns true when id is one of them. Asked before the common ids
    // and the conversion layer, after the shadow, trigger, fader and whole-block ids.
    bool (*readStageId)(VEK_TovraApiSlot* s, std::uint32_t id, void* value, std::int32_t* result) = nullptr;
    // Optional. The delay of the core's path in force, in samples: what a read of the
    // algorithm latency answers. Null: the fixed figures above.
    std::int32_t (*chainDelay)(void* core) = nullptr;
    // Optional. Run on every frame on the slot's input planes before its core, and on
    // its output planes after the core and before the fader; a negative result ends
    // the Process call.
    std::int32_t (*frameInput)(VEK_TovraApiSlot* s, float* const* in, std::int32_t nch) = nullptr;
    std::int32_t (*frameOutput)(VEK_TovraApiSlot* s, float* const* out, std::int32_t nch) = nullptr;
    // Bytes of per-slot state of the family's own (VEK_TovraApiSlot::extra), cleared at
    // Initialize.
    std::uint32_t extraBytes = 0;
};

struct VEK_TovraApiFamily {
    std::int32_t slotCount;
    const VEK_TovraApiStage* stages[kVekApiMaxSlots];
    // Several slots: SetParam and GetParam of an id that no slot's ranges hold. Null: the
    // first slot answers it.
    std::int32_t (*setCommon)(VEK_TovraApiObject* a, std::uint32_t id, const void* value) = nullptr;
    std::int32_t (*getCommon)(VEK_TovraApiObject* a, std::uint32_t id, void* value) = nullptr;
    // Several slots: run on every frame between slot k and slot k + 1 on the nch planes
    // that slot k wrote; scratch is the other plane set. Null: nothing between them.
    std::int32_t (*betweenSlots)(VEK_TovraApiObject* a, std::int32_t k, float* const* planes,
                                 float* const* scratch, std::int32_t nch) = nullptr;
};

// One stage of an object.
struct VEK_TovraApiSlot {
    const VEK_TovraApiStage* stage;
    VEK_TovraApiObject* owner;
    std::int32_t index;
    std::int32_t shadow;          // shadow mode, 0 or 1
    std::int32_t trigger;         // automatic v-fade trigger, 0 or 1
    std::int32_t triggerPending;  // a triggered change waits for the bottom of its v-fade
    std::int32_t inRate;
    std::int32_t inCh;
    VEK_TovraChannelMask inMask;
    std::int32_t outRate;
    std::int32_t outCh;
    VEK_TovraChannelMask outMask;
    std::int32_t algorithmLatency;
    std::uint32_t unitCount;
    std::uint8_t* params;         // the shadow block (recordBytes)
    std::uint8_t* dirty;          // per record-table row: recorded since its last apply
    std::uint16_t* applyOrder;    // row indices of the units, in apply order
    std::uint16_t* unitOf;        // per row: the unit that holds it (0xffff: a group of units)
    void* core;
    vek_flib_fader_f32_t* fader;
    void* extra;                  // extraBytes of the family's own
};

// The object header, at the first 16-byte boundary of the block.
struct VEK_TovraApiObject {
    const VEK_TovraApiFamily* family;
    std::int32_t slotCount;
    std::int32_t bufferLatency;
    std::int32_t minFrame;
    std::int32_t fromHeap;        // the block came from Create
    const void* heapSelf;         // the header's own address while fromHeap is set
    void* workspace;              // shared by the slots' cores
    // Set while a frame runs between two slots: an input-mask change then leaves the
    // re-blocking buffer and the plane sets to the frame, which re-points them at its end.
    std::int32_t holdIo;
    // The planes of workOut, from the first, that hold the frame handed out next as the
    // chain made it, or silence; those beyond may hold anything (in the pipeline, the
    // premix input). The buffer is never pointed at more output planes than these: a wider
    // count first clears the planes it adds. While a frame runs it is 8, so that a layout
    // changed inside the frame clears none of the planes the chain is working on.
    std::int32_t outDefined;
    VEK_TovraApiSlot slots[kVekApiMaxSlots];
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
// Slot k of the handle's object, or null.
VEK_TovraApiSlot* vek_api_slot(void* h, std::int32_t k);

std::uint32_t vek_api_get_sizeof(const VEK_TovraApiFamily* fam);
std::int32_t vek_api_initialize(void* mem, const VEK_TovraApiFamily* fam);
std::int32_t vek_api_create(void** handle, const VEK_TovraApiFamily* fam);
std::int32_t vek_api_deinitialize(void* h);
std::int32_t vek_api_destroy(void* h);
// Routes the id to its slot (or the family's router) and sets or reads it there.
std::int32_t vek_api_set_param(void* h, std::uint32_t id, const void* value);
std::int32_t vek_api_get_param(void* h, std::uint32_t id, void* value);
std::int32_t vek_api_process(void* h, const void* const* in, std::int32_t inStride, std::int32_t inFmt,
                             void* const* out, std::int32_t outStride, std::int32_t outFmt,
                             std::int32_t n);

// SetParam and GetParam of one slot, whatever the id's range (the routers use them).
std::int32_t vek_api_slot_set_param(VEK_TovraApiSlot* s, std::uint32_t id, const void* value);
// The checks SetParam of one slot runs before anything changes (a row's measure, its
// ranges when the value would wait, the stage's checkParam), on their own: 0, or the
// refusal SetParam would return. A router that applies one value to several slots checks
// every part first.
std::int32_t vek_api_slot_check_param(VEK_TovraApiSlot* s, std::uint32_t id, const void* value);
std::int32_t vek_api_slot_get_param(VEK_TovraApiSlot* s, std::uint32_t id, void* value);
// Applies one id to the core side (the common parameters, the stage's own ids, the
// whole block unit by unit, then the conversion layer); records nothing.
std::int32_t vek_api_set_param_core(VEK_TovraApiSlot* s, std::uint32_t id, const void* value);
// The automatic trigger step of the first slot on its own, as it runs after a recorded
// change: with the trigger on, an idle fader starts a v-fade that holds the shadow block
// until its bottom.
std::int32_t vek_api_update_fader_trigger(void* h);
// The first slot's header defaults with the default fade lengths; the core and the
// re-blocking buffer are left as they are.
std::int32_t vek_api_reset_default_config(void* h);
// Re-reads the slot core's output layout; on a change cleans the core and re-points the
// re-blocking buffer at the object's channel counts.
void vek_api_refresh_layout(VEK_TovraApiSlot* s);
// Points the re-blocking buffer at the first slot's input count and the last slot's
// output count over the current plane sets, keeping its position. Between frames, the
// output planes it now hands out beyond the count the frame in them was made with are
// cleared first (see outDefined).
std::int32_t vek_api_recount_io(VEK_TovraApiObject* a);
