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

std::int32_t read_i32(const void* value) {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

void write_i32(void* value, std::int32_t v) { std::memcpy(value, &v, sizeof v); }

bool is_reset(std::uint32_t id) {
    return id == VEK_PARAM_RESET_DEFAULT_CONFIG_NUL || id == VEK_PARAM_RESET_INTERNAL_BUFFER_NUL;
}

bool is_unit(const VEK_TovraApiField& f) { return f.order >= 0; }

bool overlaps(const VEK_TovraApiField& u, std::uint64_t offset, std::uint64_t width) {
    return u.offset < offset + width && offset < std::uint64_t{u.offset} + u.width;
}

bool covers(std::uint64_t offset, std::uint64_t width, const VEK_TovraApiField& u) {
    return offset <= u.offset && std::uint64_t{u.offset} + u.width <= offset + width;
}

const VEK_TovraApiField* find_field(const VEK_TovraApiStage* st, std::uint32_t id) {
    for (const VEK_TovraApiField& f : st->fields)
        if (f.id == id) return &f;
    return nullptr;
}

std::size_t row_of(const VEK_TovraApiStage* st, const VEK_TovraApiField& f) {
    return static_cast<std::size_t>(&f - st->fields.data());
}

bool holds(const VEK_TovraApiStage* st, std::uint32_t id) {
    for (const VEK_TovraApiIdRange& r : st->ids)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

std::int32_t fader_status(const VEK_TovraApiSlot* s, std::int32_t* status) {
    return vek_flib_fader_f32_get_status(s->fader, status);
}

// A change must not land at full level while a ramp runs or is about to start.
bool fader_busy(std::int32_t status) {
    return status == VEK_FLIB_FADER_STATUS_FADING_IN || status == VEK_FLIB_FADER_STATUS_FADING_OUT ||
           status == VEK_FLIB_FADER_STATUS_FADE_OUT_START;
}

std::uint32_t unit_count(const VEK_TovraApiStage* st) {
    std::uint32_t n = 0;
    for (const VEK_TovraApiField& f : st->fields) n += is_unit(f) ? 1u : 0u;
    return n;
}

// The one layout of an API block. Measures when block is null.
struct SlotLayout {
    void* core;
    std::uint8_t* params;
    std::uint8_t* dirty;
    std::uint16_t* order;
    std::uint16_t* unitOf;
    void* extra;
    vek_flib_fader_f32_t* fader;
};

struct Layout {
    VEK_TovraApiObject* header;
    float* planes;
    SlotLayout slots[kVekApiMaxSlots];
    void* workspace;
    std::uint64_t bytes;
};

Layout carve_api(void* block, const VEK_TovraApiFamily* fam) {
    vek_carver_t c = vek_carver_begin(block);
    Layout l{};
    l.header = static_cast<VEK_TovraApiObject*>(vek_carve(c, sizeof(VEK_TovraApiObject)));
    l.planes = vek_carve_array<float>(c, std::uint64_t{kVekApiPlanes} * kVekApiFrame);
    std::uint64_t ws = 0;
    for (std::int32_t k = 0; k < fam->slotCount; ++k) {
        const VEK_TovraApiStage* st = fam->stages[k];
        SlotLayout& s = l.slots[k];
        s.core = vek_carve(c, st->coreSizeof());
        s.params = static_cast<std::uint8_t*>(vek_carve(c, st->recordBytes));
        s.dirty = static_cast<std::uint8_t*>(vek_carve(c, st->fields.size()));
        s.order = vek_carve_array<std::uint16_t>(c, st->fields.size());
        s.unitOf = vek_carve_array<std::uint16_t>(c, st->fields.size());
        s.extra = vek_carve(c, st->extraBytes);
        s.fader = static_cast<vek_flib_fader_f32_t*>(vek_carve(c, vek_flib_fader_f32_sizeof()));
        ws = std::max<std::uint64_t>(ws, st->coreWsSizeof(kVekApiFrame));
    }
    l.workspace = vek_carve(c, ws);
    l.bytes = vek_carver_size(c);
    return l;
}

VEK_TovraApiSlot& first_slot(VEK_TovraApiObject* a) { return a->slots[0]; }
VEK_TovraApiSlot& last_slot(VEK_TovraApiObject* a) { return a->slots[a->slotCount - 1]; }

void slot_defaults(VEK_TovraApiSlot* s) {
    s->inCh = s->outCh = 2;
    s->inRate = s->outRate = 48000;
    s->inMask = s->outMask = 0x6;
    s->algorithmLatency = s->stage->algorithmLatency;
    s->shadow = 0;
    s->trigger = 0;
    s->triggerPending = 0;
}

void header_defaults(VEK_TovraApiSlot* s) {
    slot_defaults(s);
    s->owner->bufferLatency = kVekApiFrame;
    s->owner->minFrame = 1;
}

std::int32_t default_fade_lengths(VEK_TovraApiSlot* s) {
    std::int32_t r = vek_flib_fader_f32_set_fade_in_length(s->fader, kDefaultFadeFrames, kVekApiFrame);
    if (r < 0) return r;
    return vek_flib_fader_f32_set_fade_out_length(s->fader, kDefaultFadeFrames, kVekApiFrame);
}

// Every plane of workOut carries silence (the frame handed out next is silent).
void silence_out(VEK_TovraApiObject* a) {
    for (float* plane : a->workOut) std::fill_n(plane, kVekApiFrame, 0.0f);
    a->outDefined = 8;
}

// The first nout planes of workOut hold the frame handed out next or silence: those the
// frame was not made with are cleared, once (they stay so until the next frame).
void define_out(VEK_TovraApiObject* a, std::int32_t nout) {
    for (std::int32_t c = std::max(a->outDefined, 0); c < std::min(nout, 8); ++c)
        std::fill_n(a->workOut[c], kVekApiFrame, 0.0f);
    a->outDefined = std::max(a->outDefined, nout);
}

// Points the re-blocking buffer at nin input and nout output planes of the current plane
// sets, keeping its position. An output plane it hands out carries silence where the
// frame in it was made with fewer channels.
std::int32_t point_io(VEK_TovraApiObject* a, std::int32_t nin, std::int32_t nout) {
    define_out(a, nout);
    return VEKIOBufferCfgParamsReset(&a->io, nin, nout, a->workIn, a->workOut);
}

// Sets the re-blocking buffer up afresh (empty, buffered) for the current counts. The
// plane sets keep their roles: the frame processed last lies in workOut (in the pipeline
// that is either plane set, by the parity of the frames so far) and is the next one
// handed out; with silence set, those planes are cleared and a frame of silence comes
// out first, as after Initialize.
std::int32_t reset_io(VEK_TovraApiObject* a, bool silence) {
    if (silence) silence_out(a);
    std::int32_t r = VEKIOBufferInitialize(&a->io, a->ioInCur, a->ioOutCur, a->ioInBase, a->ioOutBase, kVekApiFrame);
    if (r < 0) return r;
    return vek_api_recount_io(a);
}

// ---- The record table ------------------------------------------------------------------
//
// Every row is one of: a unit (order >= 0), applied on its own with its id; a part of one
// unit (inside it), applicable on its own with its id too; an alias of a unit (the same
// bytes under another id); or a group of whole units (the whole block). dirty[] marks
// what was recorded since it was last applied: a unit row carries kWhole when the unit
// is to be applied as a whole, kParts when only some of its parts are; a part row
// carries kWhole when that part is to be applied. A release applies, unit by unit in
// apply order, the whole unit or else its marked parts in table order: a change of one
// scalar costs one setter call, as setting it directly does.

constexpr std::uint16_t kNoUnit = 0xffff;
enum : std::uint8_t { kWhole = 1, kParts = 2 };

const VEK_TovraApiField& row(const VEK_TovraApiSlot* s, std::size_t i) { return s->stage->fields[i]; }

bool same_extent(const VEK_TovraApiField& x, const VEK_TovraApiField& y) {
    return x.offset == y.offset && x.width == y.width;
}

// A part of unit u (not u itself, nor an alias of it).
bool is_part_of(const VEK_TovraApiSlot* s, std::size_t p, std::uint16_t u) {
    return p != u && s->unitOf[p] == u && !same_extent(row(s, p), row(s, u));
}

void clear_unit(VEK_TovraApiSlot* s, std::uint16_t u) {
    if (s->dirty[u] & kParts)
        for (std::size_t p = 0; p < s->stage->fields.size(); ++p)
            if (is_part_of(s, p, u)) s->dirty[p] = 0;
    s->dirty[u] = 0;
}

void mark_all_dirty(VEK_TovraApiSlot* s) {
    for (std::uint32_t u = 0; u < s->unitCount; ++u) s->dirty[s->applyOrder[u]] |= kWhole;
}

// Reads the applied state of a row into dst.
std::int32_t read_row(VEK_TovraApiSlot* s, const VEK_TovraApiField& f, void* dst) {
    if (s->stage->readUnit) return s->stage->readUnit(s, f, dst);
    return s->stage->convGetParam(s->core, f.id, dst);
}

// A value the core refused is not left recorded: its bytes become the applied state.
void restore_row(VEK_TovraApiSlot* s, const VEK_TovraApiField& f) {
    (void)read_row(s, f, s->params + f.offset);
}

// Checks every ranged row that lies inside [offset, offset + width) of the record, whose
// bytes are at value (the record's bytes from offset on).
std::int32_t check_ranges(const VEK_TovraApiStage* st, std::uint32_t offset, std::uint32_t width,
                          const std::uint8_t* value) {
    for (const VEK_TovraApiField& f : st->fields) {
        if (!f.range || !covers(offset, width, f)) continue;
        const std::int32_t r = vekPppApiRangeCheck(value + (f.offset - offset), f.range);
        if (r < 0) return r;
    }
    return VEK_OK;
}

// Whether writing row f (caller bytes src, take of them, the rest cleared) changes the
// shadow block inside [lo, hi).
bool changes(const VEK_TovraApiSlot* s, const VEK_TovraApiField& f, const std::uint8_t* src, std::uint32_t take,
             std::uint32_t lo, std::uint32_t hi) {
    const std::uint32_t split = std::clamp(f.offset + take, lo, hi);
    if (std::memcmp(s->params + lo, src + (lo - f.offset), split - lo) != 0) return true;
    for (std::uint32_t b = split; b < hi; ++b)
        if (s->params[b] != 0) return true;
    return false;
}

// The checks of the caller's value of row f, before anything changes: the bytes its
// measure takes (*take), the catalogue's ranges for a value that is to wait, and the
// stage's own checks (for a group of units, those of every unit in apply order).
std::int32_t check_row(VEK_TovraApiSlot* s, const VEK_TovraApiField& f, const void* value, bool waits,
                       std::uint32_t* take) {
    const VEK_TovraApiStage* st = s->stage;
    const auto* src = static_cast<const std::uint8_t*>(value);
    *take = f.width;
    if (f.measure) {
        const std::int32_t m = f.measure(value, f.width);
        if (m < 0) return m;
        *take = std::min<std::uint32_t>(static_cast<std::uint32_t>(m), f.width);
    }
    std::int32_t r;
    if (waits) {
        // A value of its own has only its own range; a record has those of its rows.
        const bool single = f.kind != VEK_TovraApiFieldKind::Record && f.kind != VEK_TovraApiFieldKind::Block;
        r = single ? (f.range ? vekPppApiRangeCheck(src, f.range) : VEK_OK) : check_ranges(st, f.offset, *take, src);
        if (r < 0) return r;
    }
    if (!st->checkParam) return VEK_OK;
    if (s->unitOf[row_of(st, f)] != kNoUnit) return st->checkParam(s, f.id, value);
    for (std::uint32_t k = 0; k < s->unitCount; ++k) {
        const VEK_TovraApiField& unit = row(s, s->applyOrder[k]);
        if (!covers(f.offset, f.width, unit)) continue;
        if ((r = st->checkParam(s, unit.id, src + (unit.offset - f.offset))) < 0) return r;
    }
    return VEK_OK;
}

// Records the caller's value of row f (take bytes of it, the rest of the row cleared) in
// the shadow block, and marks what it changes.
void record(VEK_TovraApiSlot* s, const VEK_TovraApiField& f, const void* value, std::uint32_t take) {
    const VEK_TovraApiStage* st = s->stage;
    const auto* src = static_cast<const std::uint8_t*>(value);
    const std::size_t i = row_of(st, f);
    const std::uint16_t u = s->unitOf[i];
    if (u == kNoUnit) {
        for (std::uint32_t k = 0; k < s->unitCount; ++k) {
            const VEK_TovraApiField& unit = row(s, s->applyOrder[k]);
            if (!overlaps(unit, f.offset, f.width)) continue;
            const std::uint32_t lo = std::max(unit.offset, f.offset);
            const std::uint32_t hi = std::min(unit.offset + unit.width, f.offset + f.width);
            if (changes(s, f, src, take, lo, hi)) s->dirty[s->applyOrder[k]] |= kWhole;
        }
    } else if (changes(s, f, src, take, f.offset, f.offset + f.width)) {
        if (is_part_of(s, i, u)) {
            s->dirty[i] = kWhole;
            s->dirty[u] |= kParts;
        } else {
            s->dirty[u] |= kWhole;
        }
    }
    std::memmove(s->params + f.offset, src, take);
    if (take < f.width) std::memset(s->params + f.offset + take, 0, f.width - take);
}

// Applies the units of a whole record from the caller (rec, recordBytes) in their order
// and stops at the first negative result. The shadow block is left as it is; the units
// applied from rec are marked, so that a release applies what is recorded for them again.
std::int32_t apply_units(VEK_TovraApiSlot* s, const std::uint8_t* rec) {
    std::int32_t r = VEK_OK;
    for (std::uint32_t k = 0; k < s->unitCount; ++k) {
        const std::uint16_t u = s->applyOrder[k];
        r = vek_api_set_param_core(s, row(s, u).id, rec + row(s, u).offset);
        s->dirty[u] |= kWhole;
        if (r < 0) return r;
    }
    return r;
}

// Applies what waits in the shadow block: each marked unit as a whole, or its marked
// parts. Stops at the first negative result; the refused value takes the applied state
// again, and what comes after it keeps waiting.
std::int32_t apply_shadow_block(VEK_TovraApiSlot* s) {
    std::int32_t r = VEK_OK;
    for (std::uint32_t k = 0; k < s->unitCount; ++k) {
        const std::uint16_t u = s->applyOrder[k];
        const std::uint8_t d = s->dirty[u];
        if (!d) continue;
        if (d & kWhole) {
            r = vek_api_set_param_core(s, row(s, u).id, s->params + row(s, u).offset);
            if (r < 0) restore_row(s, row(s, u));
            clear_unit(s, u);
            if (r < 0) return r;
            continue;
        }
        for (std::size_t p = 0; p < s->stage->fields.size(); ++p) {
            if (!s->dirty[p] || !is_part_of(s, p, u)) continue;
            s->dirty[p] = 0;
            r = vek_api_set_param_core(s, row(s, p).id, s->params + row(s, p).offset);
            if (r < 0) {
                restore_row(s, row(s, p));
                return r;
            }
        }
        s->dirty[u] = 0;
    }
    return r;
}

// Reads the applied state of the whole record into out, unit by unit.
std::int32_t read_record(VEK_TovraApiSlot* s, void* out) {
    auto* dst = static_cast<std::uint8_t*>(out);
    std::memset(dst, 0, s->stage->recordBytes);
    for (std::uint32_t k = 0; k < s->unitCount; ++k) {
        const VEK_TovraApiField& unit = row(s, s->applyOrder[k]);
        const std::int32_t r = read_row(s, unit, dst + unit.offset);
        if (r < 0) return r;
    }
    return VEK_OK;
}

// What row f covers has been applied: it no longer waits.
void settle(VEK_TovraApiSlot* s, const VEK_TovraApiField& f) {
    const std::size_t i = row_of(s->stage, f);
    const std::uint16_t u = s->unitOf[i];
    if (u == kNoUnit) {
        for (std::uint32_t k = 0; k < s->unitCount; ++k)
            if (covers(f.offset, f.width, row(s, s->applyOrder[k]))) clear_unit(s, s->applyOrder[k]);
    } else if (is_part_of(s, i, u)) {
        s->dirty[i] = 0;
    } else {
        clear_unit(s, u);
    }
}

// What row f covers may differ from what is recorded for it: a release applies it again.
void unsettle(VEK_TovraApiSlot* s, const VEK_TovraApiField& f) {
    const std::size_t i = row_of(s->stage, f);
    const std::uint16_t u = s->unitOf[i];
    if (u == kNoUnit) {
        for (std::uint32_t k = 0; k < s->unitCount; ++k)
            if (covers(f.offset, f.width, row(s, s->applyOrder[k]))) s->dirty[s->applyOrder[k]] |= kWhole;
    } else {
        s->dirty[u] |= kWhole;
    }
}

// A checked row applied at once (shadow mode off), and recorded once it has been applied
// (unless it already was). Should the apply still refuse it, nothing is recorded, and
// what the row covers is applied from the shadow block again at the next release.
std::int32_t apply_row_now(VEK_TovraApiSlot* s, const VEK_TovraApiField& f, const void* value, std::uint32_t take,
                           bool recorded) {
    const std::int32_t r = vek_api_set_param_core(s, f.id, value);
    if (r < 0) {
        unsettle(s, f);
        return r;
    }
    if (!recorded) record(s, f, value, take);
    settle(s, f);
    return r;
}

// ---- Shadow mode and the automatic trigger -----------------------------------------------

std::int32_t set_shadow_mode(VEK_TovraApiSlot* s, std::int32_t v) {
    return vek_api_slot_set_param(s, s->stage->shadowId, &v);
}

// Applies a triggered change that is waiting in the shadow block.
void release_waiting(VEK_TovraApiSlot* s) {
    s->triggerPending = 0;
    (void)set_shadow_mode(s, 0);
    (void)vek_api_slot_set_param(s, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, nullptr);
}

// The automatic trigger after a recorded change. *blockApplied tells whether it left
// shadow mode (so the waiting changes have been applied, or refused as busy).
std::int32_t run_trigger(VEK_TovraApiSlot* s, bool* blockApplied) {
    if (s->trigger > 1 || s->trigger < 0) return VEK_ERR_INVALID_ARG;
    if (s->trigger == 0) return VEK_OK;
    std::int32_t status = 0;
    std::int32_t r = fader_status(s, &status);
    if (r < 0) return r;
    if (status != VEK_FLIB_FADER_STATUS_IDLE) {
        // A v-fade already runs: the change joins it, or lands now while the output sits
        // at the floor.
        *blockApplied = s->shadow == 1;
        return set_shadow_mode(s, 0);
    }
    r = set_shadow_mode(s, 1);
    if (r < 0) return r;
    const std::int32_t vfade = 1;
    r = vek_api_slot_set_param(s, s->stage->faderStateId, &vfade);
    if (r != VEK_OK) return r;
    s->triggerPending = 1;
    // With no fade-out and no hold the bottom is reached at once (status 2), and with all
    // lengths 0 the fader never leaves idle: the change is applied now in both cases.
    if ((r = fader_status(s, &status)) < 0) return r;
    if (status == VEK_FLIB_FADER_STATUS_FADE_IN_START || status == VEK_FLIB_FADER_STATUS_IDLE) {
        s->triggerPending = 0;
        *blockApplied = true;
        return set_shadow_mode(s, 0);
    }
    return VEK_OK;
}

// ---- Process -----------------------------------------------------------------------------

// One slot's share of a frame: its core from in to out, its fader, and the release of a
// triggered change at the bottom of a v-fade.
std::int32_t slot_frame(VEK_TovraApiSlot* s, float* const* in, float* const* out) {
    const VEK_TovraApiStage* st = s->stage;
    VEK_TovraApiObject* a = s->owner;
    std::int32_t r;
    if (st->frameInput && (r = st->frameInput(s, in, s->inCh)) < 0) return r;
    // The core gets its own copy of the plane arrays: a core that re-lays them cannot
    // misroute the next frame.
    float* frameIn[8];
    float* frameOut[8];
    for (int c = 0; c < 8; ++c) {
        frameIn[c] = in[c];
        frameOut[c] = out[c];
    }
    r = st->coreProcess(s->core, frameIn, frameOut, s->inCh, static_cast<std::uint32_t>(s->inMask), kVekApiFrame,
                        a->workspace);
    if (r < 0) return r;
    if (st->frameOutput && (r = st->frameOutput(s, out, s->outCh)) < 0) return r;
    if ((r = vek_flib_fader_f32_process(s->fader, out, s->outCh, kVekApiFrame)) < 0) return r;
    return VEK_OK;
}

std::int32_t slot_release(VEK_TovraApiSlot* s) {
    std::int32_t status = 0;
    const std::int32_t r = fader_status(s, &status);
    if (r < 0) return r;
    if (status == VEK_FLIB_FADER_STATUS_FADE_IN_START || (status == VEK_FLIB_FADER_STATUS_IDLE && s->triggerPending))
        release_waiting(s);
    return VEK_OK;
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------

VEK_TovraApiObject* vek_api_object(void* h) {
    if (!h) return nullptr;
    const std::uint64_t addr = reinterpret_cast<std::uintptr_t>(h);
    return reinterpret_cast<VEK_TovraApiObject*>(static_cast<std::uint8_t*>(h) +
                                                 (vek_round_up(addr, kVekObjAlign) - addr));
}

VEK_TovraApiSlot* vek_api_slot(void* h, std::int32_t k) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a || k < 0 || k >= a->slotCount) return nullptr;
    return &a->slots[k];
}

std::int32_t vek_api_recount_io(VEK_TovraApiObject* a) {
    return point_io(a, first_slot(a).inCh, last_slot(a).outCh);
}

void vek_api_refresh_layout(VEK_TovraApiSlot* s) {
    VEK_TovraChannelMask mask = 0;
    if (s->stage->coreGetOutputMask(s->core, &mask) < 0 || mask == s->outMask) return;
    s->outMask = mask;
    s->outCh = std::popcount(mask);
    if (s->stage->coreClean(s->core) < 0) return;
    (void)vek_api_recount_io(s->owner);
}

std::uint32_t vek_api_get_sizeof(const VEK_TovraApiFamily* fam) {
    if (!fam || fam->slotCount < 1 || fam->slotCount > kVekApiMaxSlots) return 0;
    return static_cast<std::uint32_t>(carve_api(nullptr, fam).bytes);
}

std::int32_t vek_api_initialize(void* mem, const VEK_TovraApiFamily* fam) {
    if (!mem || !fam || fam->slotCount < 1 || fam->slotCount > kVekApiMaxSlots) return VEK_ERR_INVALID_ARG;
    for (std::int32_t k = 0; k < fam->slotCount; ++k)  // rows are indexed in 16 bits
        if (!fam->stages[k] || fam->stages[k]->fields.size() >= kNoUnit) return VEK_ERR_INVALID_ARG;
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
    std::memset(mem, 0, vek_api_get_sizeof(fam));
    const Layout l = carve_api(mem, fam);
    VEK_TovraApiObject* a = l.header;
    if (keepHeap) {
        a->fromHeap = 1;
        a->heapSelf = a;
    }
    a->family = fam;
    a->slotCount = fam->slotCount;
    a->workspace = l.workspace;
    for (int i = 0; i < 8; ++i) {
        a->inPlanes[i] = l.planes + std::size_t(i) * kVekApiFrame;
        a->outPlanes[i] = l.planes + std::size_t(8 + i) * kVekApiFrame;
        a->ioInBase[i] = a->inPlanes[i];
        a->ioOutBase[i] = a->outPlanes[i];
        a->workIn[i] = a->inPlanes[i];
        a->workOut[i] = a->outPlanes[i];
    }
    std::int32_t r;
    for (std::int32_t k = 0; k < fam->slotCount; ++k) {
        VEK_TovraApiSlot* s = &a->slots[k];
        const VEK_TovraApiStage* st = fam->stages[k];
        s->stage = st;
        s->owner = a;
        s->index = k;
        s->params = l.slots[k].params;
        s->dirty = l.slots[k].dirty;
        s->applyOrder = l.slots[k].order;
        s->unitOf = l.slots[k].unitOf;
        s->extra = l.slots[k].extra;
        s->fader = l.slots[k].fader;
        // The units in apply order (a stable sort of the row indices by order).
        s->unitCount = unit_count(st);
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < st->fields.size(); ++i)
            if (is_unit(st->fields[i])) s->applyOrder[n++] = static_cast<std::uint16_t>(i);
        std::stable_sort(s->applyOrder, s->applyOrder + n, [st](std::uint16_t x, std::uint16_t y) {
            return st->fields[x].order < st->fields[y].order;
        });
        // Each row's unit: itself, the unit that holds it, or none (a group of units).
        for (std::size_t i = 0; i < st->fields.size(); ++i) {
            s->unitOf[i] = kNoUnit;
            for (std::uint32_t u = 0; u < n && s->unitOf[i] == kNoUnit; ++u)
                if (covers(st->fields[s->applyOrder[u]].offset, st->fields[s->applyOrder[u]].width, st->fields[i]))
                    s->unitOf[i] = s->applyOrder[u];
            if (is_unit(st->fields[i])) s->unitOf[i] = static_cast<std::uint16_t>(i);
        }
        if ((r = st->coreCreate(&s->core, l.slots[k].core)) < 0) return r;
        if ((r = vek_flib_fader_f32_initialize(s->fader)) < 0) return r;
        header_defaults(s);
        if ((r = default_fade_lengths(s)) < 0) return r;
        // The shadow block starts as the applied state.
        if ((r = read_record(s, s->params)) < 0) return r;
    }
    if ((r = reset_io(a, true)) < 0) return r;
    (void)VEK_Tovra_UpdateDescriptionString();
    return VEK_OK;
}

std::int32_t vek_api_create(void** handle, const VEK_TovraApiFamily* fam) {
    if (!handle) return VEK_ERR_INVALID_ARG;
    *handle = nullptr;
    const std::uint32_t bytes = vek_api_get_sizeof(fam);
    if (bytes == 0) return VEK_ERR_INVALID_ARG;
    void* block = std::malloc(bytes);
    if (!block) return VEK_ERR_NO_MEMORY;
    const std::int32_t r = vek_api_initialize(block, fam);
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
    for (std::int32_t k = 0; k < a->slotCount; ++k) {
        const std::int32_t r = a->slots[k].stage->coreDestroy(a->slots[k].core);
        if (r < 0) return r;
    }
    return VEK_OK;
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

std::int32_t vek_api_update_fader_trigger(void* h) {
    VEK_TovraApiSlot* s = vek_api_slot(h, 0);
    if (!s) return VEK_ERR_INVALID_ARG;
    bool blockApplied = false;
    return run_trigger(s, &blockApplied);
}

std::int32_t vek_api_reset_default_config(void* h) {
    VEK_TovraApiSlot* s = vek_api_slot(h, 0);
    if (!s) return VEK_ERR_INVALID_ARG;
    header_defaults(s);
    return default_fade_lengths(s);
}

// ---- Parameters ----------------------------------------------------------------------------

namespace {

// The slot whose id ranges hold id; a single slot holds every id. Null: a common id of
// an object of several slots.
VEK_TovraApiSlot* slot_for(VEK_TovraApiObject* a, std::uint32_t id) {
    if (a->slotCount == 1) return &a->slots[0];
    for (std::int32_t k = 0; k < a->slotCount; ++k)
        if (holds(a->slots[k].stage, id)) return &a->slots[k];
    return nullptr;
}

}  // namespace

std::int32_t vek_api_set_param(void* h, std::uint32_t id, const void* value) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return VEK_ERR_INVALID_ARG;
    VEK_TovraApiSlot* s = slot_for(a, id);
    if (!s && a->family->setCommon) return a->family->setCommon(a, id, value);
    return vek_api_slot_set_param(s ? s : &a->slots[0], id, value);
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
    VEK_TovraApiSlot* s = slot_for(a, id);
    if (!s && a->family->getCommon) return a->family->getCommon(a, id, value);
    return vek_api_slot_get_param(s ? s : &a->slots[0], id, value);
}

std::int32_t vek_api_slot_set_param(VEK_TovraApiSlot* s, std::uint32_t id, const void* value) {
    if (!s) return VEK_ERR_INVALID_ARG;
    const VEK_TovraApiStage* st = s->stage;
    const std::int32_t s0 = s->shadow;
    std::int32_t status = 0;
    std::int32_t r = fader_status(s, &status);
    if (r < 0) return r;
    if (!value && !is_reset(id)) return VEK_ERR_INVALID_ARG;

    if (id == st->shadowId) {
        const std::int32_t v = read_i32(value);
        if (static_cast<std::uint32_t>(v) > 1) return VEK_ERR_INVALID_ARG;
        if (s0 == 1 && v == 0) {
            if (fader_busy(status)) return VEK_WARN_FADER_BUSY;
            s->shadow = 0;
            s->triggerPending = 0;
            return apply_shadow_block(s);
        }
        s->shadow = v;
        return VEK_OK;
    }
    if (id == st->fadeOutId || id == st->fadeInId) {
        if ((r = vekPppApiRangeCheck(value, id == st->fadeOutId ? st->fadeOutRange : st->fadeInRange)) < 0) return r;
        if (status != VEK_FLIB_FADER_STATUS_IDLE && status != VEK_FLIB_FADER_STATUS_HOLDING) return VEK_WARN_FADER_BUSY;
        return id == st->fadeOutId ? vek_flib_fader_f32_set_fade_out_length(s->fader, read_i32(value), kVekApiFrame)
                                   : vek_flib_fader_f32_set_fade_in_length(s->fader, read_i32(value), kVekApiFrame);
    }
    if (id == st->holdId) {
        if ((r = vekPppApiRangeCheck(value, st->holdRange)) < 0) return r;
        if (status != VEK_FLIB_FADER_STATUS_IDLE) return VEK_WARN_FADER_BUSY;
        return vek_flib_fader_f32_set_hold_length(s->fader, read_i32(value));
    }
    if (id == st->faderStateId) {
        if ((r = vekPppApiRangeCheck(value, st->faderStateRange)) < 0) return r;
        const std::int32_t mode = read_i32(value);
        if (mode == 1 && status != VEK_FLIB_FADER_STATUS_IDLE) return VEK_WARN_FADER_BUSY;
        return vek_flib_fader_f32_activate_counter(s->fader, mode);
    }

    const VEK_TovraApiField* f = find_field(st, id);
    if (!f) return vek_api_set_param_core(s, id, value);  // applied whatever the shadow mode
    // Every check runs before anything changes, so a refused value leaves the object as
    // it was (no v-fade, nothing recorded, shadow mode as it was). A value that is to wait
    // (shadow or trigger on) is checked against the catalogue too: it cannot be refused
    // later, when its release runs inside Process.
    const bool waits = s0 == 1 || s->trigger == 1;
    std::uint32_t take = 0;
    if ((r = check_row(s, *f, value, waits, &take)) < 0) return r;
    const bool triggers = s->trigger == 1 && !(f->flags & VEK_API_FIELD_QUIET);
    if (s0 == 0 && !triggers) return apply_row_now(s, *f, value, take, false);
    record(s, *f, value, take);
    bool blockApplied = false;
    if (triggers && (r = run_trigger(s, &blockApplied)) < 0) return r;
    // Shadow mode on: the value waits. Left by the trigger: the waiting changes were
    // applied there. Else a v-fade runs with shadow mode off: applied now.
    if (s->shadow == 1 || blockApplied) return r;
    return apply_row_now(s, *f, value, take, true);
}

std::int32_t vek_api_slot_check_param(VEK_TovraApiSlot* s, std::uint32_t id, const void* value) {
    if (!s) return VEK_ERR_INVALID_ARG;
    if (!value && !is_reset(id)) return VEK_ERR_INVALID_ARG;
    const VEK_TovraApiField* f = find_field(s->stage, id);
    if (!f) return s->stage->checkParam && value ? s->stage->checkParam(s, id, value) : VEK_OK;
    std::uint32_t take = 0;
    return check_row(s, *f, value, s->shadow == 1 || s->trigger == 1, &take);
}

std::int32_t vek_api_set_param_core(VEK_TovraApiSlot* s, std::uint32_t id, const void* value) {
    const VEK_TovraApiStage* st = s->stage;
    VEK_TovraApiObject* a = s->owner;
    if (!value && !is_reset(id)) return VEK_ERR_INVALID_ARG;
    std::int32_t r = VEK_OK;
    if (st->applyStageId(s, id, value, &r)) return r;
    if (id == st->allId) return apply_units(s, static_cast<const std::uint8_t*>(value));
    if (id == st->triggerId) {
        const std::int32_t v = read_i32(value);
        if (static_cast<std::uint32_t>(v) > 1) return VEK_ERR_INVALID_ARG;
        s->trigger = v;
        return st->convSetParam(s->core, id, value);
    }
    switch (id) {
        case VEK_PARAM_INPUT_SAMPLERATE_I32:
        case VEK_PARAM_OUTPUT_SAMPLERATE_I32: {
            if ((r = vekPppApiRangeCheck(value, id == VEK_PARAM_INPUT_SAMPLERATE_I32 ? st->inRateRange
                                                                                   : st->outRateRange)) < 0)
                return r;
            const std::int32_t rate = read_i32(value);
            if ((r = st->coreSetSampleRate(s->core, rate)) < 0) return r;
            (void)vek_api_set_param_core(s, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, nullptr);
            s->inRate = s->outRate = rate;
            vek_api_refresh_layout(s);
            return VEK_OK;
        }
        case VEK_PARAM_INPUT_CHANNEL_MASK_I64: {
            VEK_TovraChannelMask mask;
            std::memcpy(&mask, value, sizeof mask);
            if (mask == s->inMask) return VEK_OK;
            const std::int32_t count = std::popcount(mask);
            if ((r = vekPppApiRangeCheck(&count, st->inChannelsRange)) < 0) return r;
            s->inCh = count;
            s->inMask = mask;
            r = st->coreSetInputMask(s->core, static_cast<std::uint32_t>(mask), static_cast<std::uint32_t>(mask >> 32));
            if (r < 0) return r;
            vek_api_refresh_layout(s);
            if (a->holdIo) return r;
            // A partly collected frame is dropped; the frame processed last is still handed
            // out; the buffering mode in force stays.
            (void)reset_io(a, false);
            (void)VEKIOBufferUpdateandConfigure(&a->io, a->bufferLatency != 0, &a->bufferLatency, &a->minFrame);
            return r;
        }
        case VEK_PARAM_RESET_DEFAULT_CONFIG_NUL:
            header_defaults(s);
            // The buffer is empty again: what it held is not handed out after the reset.
            (void)reset_io(a, true);
            (void)default_fade_lengths(s);
            // The shadow block keeps its recorded values; the next release applies them
            // all again over the defaults.
            mark_all_dirty(s);
            return st->coreDefaults(s->core);
        case VEK_PARAM_RESET_INTERNAL_BUFFER_NUL: return st->coreClean(s->core);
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
        default: return st->convSetParam(s->core, id, value);
    }
}

std::int32_t vek_api_slot_get_param(VEK_TovraApiSlot* s, std::uint32_t id, void* value) {
    if (!s || !value) return VEK_ERR_INVALID_ARG;
    if (id == VEK_PARAM_LIBRARY_DESCRIPTION_STRING || id == VEK_PARAM_LIBRARY_VERSION_STRING)
        return vek_api_get_param(nullptr, id, value);
    const VEK_TovraApiStage* st = s->stage;
    const VEK_TovraApiObject* a = s->owner;
    std::int32_t frames = 0, len = 0, r = VEK_OK;
    if (id == st->shadowId) {
        write_i32(value, s->shadow);
    } else if (id == st->triggerId) {
        write_i32(value, s->trigger);
    } else if (id == st->fadeOutId || id == st->fadeInId) {
        r = id == st->fadeOutId ? vek_flib_fader_f32_get_fade_out_length(s->fader, &frames, &len)
                                : vek_flib_fader_f32_get_fade_in_length(s->fader, &frames, &len);
        if (r >= 0) write_i32(value, frames);
    } else if (id == st->holdId) {
        r = vek_flib_fader_f32_get_hold_length(s->fader, &frames);
        if (r >= 0) write_i32(value, frames);
    } else if (id == st->faderStateId) {
        r = fader_status(s, &frames);
        if (r >= 0) write_i32(value, frames);
    } else if (id == st->allId) {
        return read_record(s, value);
    } else if (st->readStageId && st->readStageId(s, id, value, &r)) {
        return r;
    } else {
        switch (id) {
            case VEK_PARAM_INPUT_SAMPLERATE_I32:
            case VEK_PARAM_OUTPUT_SAMPLERATE_I32:
                r = st->coreGetSampleRate(s->core, &frames);
                if (r >= 0) write_i32(value, frames);
                break;
            case VEK_PARAM_INPUT_CHANNELS_I32: write_i32(value, s->inCh); break;
            case VEK_PARAM_OUTPUT_CHANNELS_I32: write_i32(value, s->outCh); break;
            case VEK_PARAM_INPUT_CHANNEL_MASK_I64: std::memcpy(value, &s->inMask, sizeof s->inMask); break;
            case VEK_PARAM_OUTPUT_CHANNEL_MASK_I64: {
                VEK_TovraChannelMask mask = 0;
                r = st->coreGetOutputMask(s->core, &mask);
                if (r >= 0) std::memcpy(value, &mask, sizeof mask);
                break;
            }
            case VEK_PARAM_RESET_DEFAULT_CONFIG_NUL:
            case VEK_PARAM_RESET_INTERNAL_BUFFER_NUL: return VEK_WARN_WRITE_ONLY;
            case VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32: write_i32(value, a->bufferLatency); break;
            case VEK_PARAM_MIN_FRAME_SAMPLES_I32: write_i32(value, a->minFrame); break;
            case VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32: {
                if (st->chainDelay) {
                    s->algorithmLatency = st->chainDelay(s->core);
                } else {
                    std::int32_t device = 0;
                    if ((r = st->convGetParam(s->core, st->outputDeviceId, &device)) < 0) return r;
                    if (device == 1) s->algorithmLatency = st->headphoneAlgorithmLatency;
                }
                write_i32(value, s->algorithmLatency);
                break;
            }
            default: return st->convGetParam(s->core, id, value);
        }
    }
    return r;
}

// ---- Process -------------------------------------------------------------------------------

std::int32_t vek_api_process(void* h, const void* const* in, std::int32_t inStride, std::int32_t inFmt,
                             void* const* out, std::int32_t outStride, std::int32_t outFmt,
                             std::int32_t n) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a || !in || !out) return VEK_ERR_INVALID_ARG;
    if (n < 0) return VEK_PCM_ERR_ARGUMENT;
    for (std::int32_t k = 0; k < a->slotCount; ++k) {
        const VEK_TovraApiSlot& s = a->slots[k];
        if (s.inCh > 8 || s.inCh < 0 || s.outCh > 8 || s.outCh < 0) return VEK_ERR_INVALID_ARG;
    }
    const std::int32_t nin = first_slot(a).inCh;
    const std::int32_t c0 = last_slot(a).outCh;
    // Every caller entry that the call will use is checked before anything changes.
    void* ins[8] = {};
    void* outs[8] = {};
    for (std::int32_t c = 0; c < nin; ++c) {
        if (!in[c]) return VEK_ERR_INVALID_ARG;
        ins[c] = const_cast<void*>(in[c]);
    }
    for (std::int32_t c = 0; c < c0; ++c) {
        if (!out[c]) return VEK_ERR_INVALID_ARG;
        outs[c] = out[c];
    }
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
            // While the frame runs its planes belong to the chain: a layout that changes
            // inside it re-points the buffer and clears nothing (what the buffer hands out
            // is settled when the frame is done).
            a->outDefined = 8;
            // Slot k reads src and writes dst; the next slot reads what it wrote.
            float** src = a->workIn;
            float** dst = a->workOut;
            std::int32_t made = 0;  // the channels the last slot made the frame with
            for (std::int32_t k = 0; k < a->slotCount; ++k) {
                VEK_TovraApiSlot* s = &a->slots[k];
                if ((r = slot_frame(s, src, dst)) < 0) break;
                if (k == a->slotCount - 1) made = s->outCh;
                // The step to the next slot runs on the frame as this slot made it, in the
                // layout it made it in; a change that this slot releases at the bottom of
                // its v-fade reaches the next slot with the next frame, as if it had been
                // made between two calls at this frame boundary.
                if (k + 1 < a->slotCount && a->family->betweenSlots &&
                    (r = a->family->betweenSlots(a, k, dst, src, s->outCh)) < 0)
                    break;
                if ((r = slot_release(s)) < 0) break;
                if (k + 1 < a->slotCount) std::swap(src, dst);
            }
            if (r < 0) {
                // A frame that failed part-way is not handed out: the calls that follow
                // hand out silence in its place.
                silence_out(a);
                break;
            }
            // The frame's planes beyond its channel count hold what the chain did not write
            // (in the pipeline, the premix input). They are cleared only when the buffer is
            // to hand one out: below, or when a layout widens before the next frame.
            a->outDefined = made;
            if (dst != a->workOut) {
                // An odd number of swaps: the next frame is collected into the set just
                // read, and the processed frame is handed out from the set just written.
                float* tmp[8];
                std::copy_n(src, 8, tmp);
                std::copy_n(dst, 8, a->workOut);
                std::copy_n(tmp, 8, a->workIn);
                (void)vek_api_recount_io(a);
            }
            if (last_slot(a).outCh != c0 || first_slot(a).inCh != nin) {
                // A waiting change altered the channel counts: for the rest of this call the
                // buffer still takes the caller's nin inputs and hands out its c0 outputs, no
                // more (the caller gave only those pointers) and no fewer (each output gets
                // defined samples).
                (void)point_io(a, nin, c0);
                recounted = true;
            }
            // Outputs handed out beyond the frame's count (the caller's, after a narrowing
            // within this call) carry silence.
            define_out(a, static_cast<std::int32_t>(a->io.nout));
        }
        if ((r = VEKIOBufferCopyOutSamples(&a->io, outs, outStride, outFmt, kPlaneFmt)) < 0) break;
        if (remaining >= before) {  // no progress: stop rather than spin
            r = VEK_PCM_ERR_ARGUMENT;
            break;
        }
    }
    if (recounted) (void)vek_api_recount_io(a);
    return r;
}
