// EQ engine instance: creation, destruction, defaults, rates, clean and every control.
#include "eqengine/vek-oriel2-api.h"

#include <cstring>

#include "flib/vek-flib-memory.h"

using namespace vek_oriel2;

namespace {

// Every piece starts at a 16-byte boundary: sizes are rounded up to 16 and the block's
// start is rounded up to 16 before the first piece is drawn.
constexpr std::uint32_t kPieceAlign = 16;
constexpr std::uint32_t kCoefFloats = 5;
// The kind number is the index used by sections_of, coefBlock and the arrays in Pieces, so all of
// them must keep this order.
constexpr int kKinds = 4;  // DC remover, delay path, low shelf, high shelf

// Rounds in 64 bits and then narrows; the five coefficients, 20 bytes, become a piece of 32.
constexpr std::uint32_t piece(std::uint64_t bytes) {
    return static_cast<std::uint32_t>(vek_round_up(bytes, kPieceAlign));
}

// The section size comes from a library call at run time, so unlike the two sizes below it can't
// be a constant.
std::uint32_t section_bytes() { return piece(vek_flib_iir2_tdf2_f32_t_sizeof()); }
constexpr std::uint32_t kCoefBytes = piece(kCoefFloats * sizeof(float));
constexpr std::uint32_t kObjectBytes = piece(sizeof(VEK_Oriel2_Object));

// Only a cast: a null instance stays null, and each entry point tests for it.
VEK_Oriel2_Object* obj(void* inst) { return static_cast<VEK_Oriel2_Object*>(inst); }

// The product is formed in double precision and stored as f32.
float scaled(std::int32_t v, double unit) { return static_cast<float>(v * unit); }

// Both steps work in place on o->work, so the hearing-test values must be stored there before this
// call. It runs after the defaults, after a complete test array and on a switch to PersonalEQ.
void recompute_fit(VEK_Oriel2_Object* o) {
    VEK_Oriel2_CalcHearingLoss(&o->work);
    VEK_Oriel2_CalcPersonalization(&o->work);
}

bool in_range(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

// The master volume in tenths of a dB.
constexpr std::int32_t kMasterVolumeMin = -600;
constexpr std::int32_t kMasterVolumeMax = 0;

// Source of pieces: the allocator record or a bump record over the caller's block.
struct Source {
    // When alloc is null the pieces come from the bump record, which must then have been pointed
    // at the caller's block.
    const VEK_TovraAllocator* alloc;
    vek_flib_memory_t bump;
    void* draw(std::uint32_t bytes) {
        return alloc ? alloc->alloc(bytes, 0, alloc->user) : vek_flib_memory_allocate(bytes, 0, &bump);
    }
};

// Returns the per-channel pointer array itself, so Create can store sections through it as well as
// read them.
vek_flib_iir2_tdf2_f32_t** sections_of(VEK_Oriel2_Object* o, int kind) {
    switch (kind) {
        case 0: return o->dcRemover;
        case 1: return o->delayPath;
        case 2: return o->lowShelf;
        default: return o->highShelf;
    }
}

// Needs each section pointer in place, so Create calls it after its wiring loop. The first failing
// section ends the pass.
std::int32_t clear_states(VEK_Oriel2_Object* o) {
    for (int c = 0; c < kOriel2Channels; ++c)
        for (int k = 0; k < kKinds; ++k) {
            const std::int32_t r = vek_flib_iir2_tdf2_f32_t_reset_state(sections_of(o, k)[c]);
            if (r != VEK_OK) return r;
        }
    return VEK_OK;
}

// Every piece in the order it is drawn: the object, then per channel its four sections
// and their four coefficient blocks. The size query measures this sequence on a carver;
// Create draws it from the bump record over the caller's block (which then holds every
// piece exactly where the carver put it: pieces are multiples of 16 bytes from a 16-byte
// boundary) or through the allocator record. A draw that fails ends the sequence.
struct Pieces {
    // Indexed by channel and then kind, while the object's own arrays go by kind and then channel;
    // Create swaps the two when it copies the pointers.
    VEK_Oriel2_Object* obj;
    vek_flib_iir2_tdf2_f32_t* section[kOriel2Channels][kKinds];
    float* coef[kOriel2Channels][kKinds];
    bool complete;
};

// The callable takes a byte count and returns a piece or null. Measuring and creating run through
// this one function, so a piece added here is counted and drawn alike.
template <class Draw>
Pieces draw_pieces(Draw&& draw) {
    // Value-initialised, so pieces not yet drawn are null when the function returns early.
    Pieces p{};
    p.complete = false;
    p.obj = static_cast<VEK_Oriel2_Object*>(draw(kObjectBytes));
    if (!p.obj) return p;
    const std::uint32_t sbytes = section_bytes();
    for (int c = 0; c < kOriel2Channels; ++c) {
        for (int k = 0; k < kKinds; ++k)
            if (!(p.section[c][k] = static_cast<vek_flib_iir2_tdf2_f32_t*>(draw(sbytes)))) return p;
        for (int k = 0; k < kKinds; ++k)
            if (!(p.coef[c][k] = static_cast<float*>(draw(kCoefBytes)))) return p;
    }
    // Set after the last draw, so a caller can test this one flag instead of each pointer.
    p.complete = true;
    return p;
}

}  // namespace

// Runs the real draw sequence against a measuring carver. The pointers it yields are dropped
// without being dereferenced, since no memory stands behind them.
std::uint32_t VEK_Oriel2_GetSizeof(void) {
    return static_cast<std::uint32_t>(vek_carve_measure([](vek_carver_t& c) {
        // A measuring carve places nothing; the draw answers with a non-null token so
        // that the whole sequence is measured.
        (void)draw_pieces([&](std::uint32_t bytes) -> void* {
            (void)vek_carve(c, bytes);
            return &c;
        });
    }, /*any_start=*/true));  // a caller block may start at any byte
}

// Places an engine inside a larger carved block. A caller can run the same code to measure and to
// build, because the reservation comes first in both.
std::int32_t VEK_Oriel2_Carve(vek_carver_t& c, void** out) {
    void* block = vek_carve(c, VEK_Oriel2_GetSizeof());
    // A measuring pass yields no block; it still returns VEK_OK and leaves *out as it was.
    if (!block) return VEK_OK;
    return VEK_Oriel2_Create(out, block, nullptr);
}

// Built from constants alone, so the size is the same for each instance and sample rate.
std::uint32_t VEK_Oriel2_GetSizeofWs(void) {
    return kOriel2Channels * kBlockMax * sizeof(float) + 16;
}

// Draws the pieces, wires them into the object, then loads defaults and clears the filter states.
// With an allocator mem is ignored; without one mem must hold VEK_Oriel2_GetSizeof() bytes.
std::int32_t VEK_Oriel2_Create(void** out, void* mem, const VEK_TovraAllocator* alloc) {
    if (!out) return VEK_ERR_INVALID_ARG;
    Source src{alloc, {nullptr, 0}};
    if (!alloc) {
        if (!mem) return VEK_ERR_NO_MEMORY;
        auto* base = static_cast<std::uint8_t*>(mem);
        const std::uint64_t addr = reinterpret_cast<std::uintptr_t>(base);
        // The gap is 0 to 15 bytes: a block at 0x1009 starts its first piece at 0x1010, a gap of
        // 7.
        const std::uint64_t gap = vek_round_up(addr, kPieceAlign) - addr;
        src.bump.next = base + gap;
        // The skipped bytes are taken off the budget, so the last piece can't run past the end of
        // the caller's block.
        src.bump.bytes_left = static_cast<std::int32_t>(VEK_Oriel2_GetSizeof() - gap);
    } else if (!alloc->alloc) {
        return VEK_ERR_NO_MEMORY;
    }
    const Pieces pieces = draw_pieces([&](std::uint32_t bytes) { return src.draw(bytes); });
    if (!pieces.complete) return VEK_ERR_NO_MEMORY;
    VEK_Oriel2_Object* o = pieces.obj;
    // Must come before the wiring loop, which stores the section and coefficient pointers in this
    // same object.
    std::memset(static_cast<void*>(o), 0, sizeof *o);
    for (int c = 0; c < kOriel2Channels; ++c) {
        for (int k = 0; k < kKinds; ++k) sections_of(o, k)[c] = pieces.section[c][k];
        for (int k = 0; k < kKinds; ++k) {
            float* coef = pieces.coef[c][k];
            // Clears the whole 32-byte piece, not just the five coefficients, before the section
            // is given the block.
            std::memset(coef, 0, kCoefBytes);
            o->coefBlock[k][c] = coef;
            const std::int32_t r = vek_flib_iir2_tdf2_f32_t_initialize(sections_of(o, k)[c], coef);
            if (r != VEK_OK) return r;
        }
    }
    *out = o;
    // From here on *out is already set, so an error returned by the remaining steps comes with a
    // non-null instance.
    std::int32_t r = VEK_Oriel2_SetControlDefaults(o);
    if (r != VEK_OK) return r;
    // Defaults come before the clearing because they also load the 48 kHz set-up.
    r = clear_states(o);
    if (r != VEK_OK) return r;
    return VEK_Oriel2_ResetVars(o);
}

// The allocator must be the record given to Create, since each piece goes back through its free.
std::int32_t VEK_Oriel2_Destroy(void* inst, const VEK_TovraAllocator* alloc) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (!alloc || !alloc->free) return VEK_OK;  // the block belongs to the caller
    for (int c = 0; c < kOriel2Channels; ++c) {
        // The piece pointers are read out of the object, so the object itself has to be freed
        // last.
        for (int k = 0; k < kKinds; ++k) alloc->free(o->coefBlock[k][c], alloc->user);
        for (int k = 0; k < kKinds; ++k) alloc->free(sections_of(o, k)[c], alloc->user);
    }
    alloc->free(o, alloc->user);
    return VEK_OK;
}

// Also puts the engine back to 48 kHz, so a caller running at another rate must call
// VEK_Oriel2_SetSamplingRate afterwards.
std::int32_t VEK_Oriel2_SetControlDefaults(void* inst) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    o->sampleRate = 48000;
    const std::int32_t r = VEK_Oriel2_Initialize48k(o);
    if (r != VEK_OK) return r;
    static constexpr VEK_Oriel2_Controls kDefaults = {
        1, 1, -120, 85, 75, -66, 5, 5,
        {-628, -710, -710, -750, -770, -730, -604},
        {172000, 90000, 90000, 50000, 10000, 10000, 86036},
        1, 10};
    // The record is stored directly, without the setters, so each working value below has to be
    // derived here with the same scaling the setters use.
    o->controls = kDefaults;
    VEK_Oriel2_Working& w = o->work;
    w.masterVolumeDb = scaled(kDefaults.masterVolume, 0.1);
    w.targetLevel = static_cast<float>(kDefaults.targetSpl);
    // With the default calibration of -66 this gives 9 + 66 = 75, the same as the default system
    // level.
    w.systemLevel = static_cast<float>(9 - kDefaults.systemCalibLevel);
    w.hfFactor = scaled(kDefaults.hfCompFactor, 0.1);
    w.lfFactor = scaled(kDefaults.lfCompFactor, 0.1);
    for (int i = 0; i < kTestPoints; ++i) {
        // The two tests use different units: -628 becomes -62.8, while 172000 in the reference
        // becomes 17.2.
        w.hearingTestDb[i] = scaled(kDefaults.hearingTest[i], 0.1);
        w.refHearingTestDb[i] = scaled(kDefaults.refHearingTest[i], 0.0001);
    }
    w.maxLfGainDb = static_cast<float>(kDefaults.maxLfGain);
    // Matches the headroom that VEK_Oriel2_SetContentDRType gives type 1, the default; change the
    // two together.
    w.drHeadroomDb = 14.0f;
    // Runs once all working inputs are in place.
    recompute_fit(o);
    return VEK_OK;
}

std::int32_t VEK_Oriel2_SetSamplingRate(void* inst, std::int32_t rate) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    // The switch picks the loader before anything is stored, so an unsupported rate is refused
    // with the instance unchanged.
    std::int32_t (*load)(void*) = nullptr;
    switch (rate) {
        case 32000: load = VEK_Oriel2_Initialize32k; break;
        case 44100: load = VEK_Oriel2_Initialize44k; break;
        case 48000: load = VEK_Oriel2_Initialize48k; break;
        default: return VEK_ERR_BAD_FORMAT;
    }
    // The rate is recorded before the load, so it stays at the new value even if the loader
    // reports an error.
    o->sampleRate = rate;
    return load(o);
}

std::int32_t VEK_Oriel2_GetSamplingRate(void* inst, std::int32_t* rate) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (!rate) return VEK_ERR_INVALID_ARG;
    *rate = o->sampleRate;
    return VEK_OK;
}

// Repeats the last two steps of Create, so the filters start again as in a new instance.
std::int32_t VEK_Oriel2_CleanInternalBuffers(void* inst) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    const std::int32_t r = clear_states(o);
    if (r != VEK_OK) return r;
    return VEK_Oriel2_ResetVars(o);
}

// Needs no instance. The string is a literal with static lifetime, which the caller must not free.
std::int32_t VEK_Oriel2_GetVersion(const char** version) {
    if (!version) return VEK_ERR_INVALID_ARG;
    *version = "2.0.0.0";
    return VEK_OK;
}

// The return value is a status: VEK_OK for a live instance, VEK_ERR_NO_MEMORY for null.
std::int32_t VEK_Oriel2_GetLatency(void* inst) { return inst ? VEK_OK : VEK_ERR_NO_MEMORY; }
std::int32_t VEK_Oriel2_GetBlockSize(void* inst) { return inst ? VEK_OK : VEK_ERR_NO_MEMORY; }

std::int32_t vek_oriel2_delay(const void* inst, const std::int32_t* masterVolume) {
    const auto* o = static_cast<const VEK_Oriel2_Object*>(inst);
    if (!o || o->controls.mode != VolumeAwareEQ) return 0;
    const bool other = masterVolume && in_range(*masterVolume, kMasterVolumeMin, kMasterVolumeMax);
    return vek_oriel2_bass_delay(o->work, other ? scaled(*masterVolume, 0.1) : o->work.masterVolumeDb);
}

// ---- setters ----------------------------------------------------------------------------

namespace {

// The accepted range of each control and the code its setter refuses others with.
struct Limits {
    std::int32_t lo, hi, refusal;
};
constexpr Limits kModeLimits{Bypass, PersonalEQ, VEK_ERR_BAD_FORMAT};
constexpr Limits kMVDownstreamLimits{0, 1, VEK_ERR_BAD_FORMAT};
constexpr Limits kMasterVolumeLimits{kMasterVolumeMin, kMasterVolumeMax, VEK_ERR_INVALID_ARG};
constexpr Limits kSplLimits{40, 100, VEK_ERR_INVALID_ARG};
constexpr Limits kCalibLevelLimits{-91, -31, VEK_ERR_INVALID_ARG};
constexpr Limits kCompFactorLimits{0, 10, VEK_ERR_INVALID_ARG};
constexpr Limits kHTestLimits{-900, 0, VEK_ERR_BAD_FORMAT};
constexpr Limits kRefHTestLimits{-900000, 900000, VEK_ERR_BAD_FORMAT};
constexpr Limits kContentDRTypeLimits{0, 2, VEK_ERR_INVALID_ARG};
constexpr Limits kMaxLFGainLimits{0, 18, VEK_ERR_BAD_FORMAT};

std::int32_t check(std::int32_t v, const Limits& l) { return in_range(v, l.lo, l.hi) ? VEK_OK : l.refusal; }

std::int32_t check_test(const std::int32_t* v, const Limits& l) {
    if (!v) return VEK_ERR_INVALID_ARG;
    for (int i = 0; i < kTestPoints; ++i)
        if (const std::int32_t r = check(v[i], l); r != VEK_OK) return r;
    return VEK_OK;
}

}  // namespace

std::int32_t VEK_Oriel2_CheckMode(std::int32_t v) { return check(v, kModeLimits); }
std::int32_t VEK_Oriel2_CheckMVDownstream(std::int32_t v) { return check(v, kMVDownstreamLimits); }
std::int32_t VEK_Oriel2_CheckMasterVolumeGain(std::int32_t v) { return check(v, kMasterVolumeLimits); }
std::int32_t VEK_Oriel2_CheckTargetSPL(std::int32_t v) { return check(v, kSplLimits); }
std::int32_t VEK_Oriel2_CheckSystemSPL(std::int32_t v) { return check(v, kSplLimits); }
std::int32_t VEK_Oriel2_CheckSystemCalibLevel(std::int32_t v) { return check(v, kCalibLevelLimits); }
std::int32_t VEK_Oriel2_CheckHFCompFactor(std::int32_t v) { return check(v, kCompFactorLimits); }
std::int32_t VEK_Oriel2_CheckLFCompFactor(std::int32_t v) { return check(v, kCompFactorLimits); }
std::int32_t VEK_Oriel2_CheckHTest(const std::int32_t v[kTestPoints]) { return check_test(v, kHTestLimits); }
std::int32_t VEK_Oriel2_CheckRefHTest(const std::int32_t v[kTestPoints]) { return check_test(v, kRefHTestLimits); }
std::int32_t VEK_Oriel2_CheckContentDRType(std::int32_t v) { return check(v, kContentDRTypeLimits); }
std::int32_t VEK_Oriel2_CheckMaxLFGain(std::int32_t v) { return check(v, kMaxLFGainLimits); }

std::int32_t VEK_Oriel2_SetMode(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckMode(v); r != VEK_OK) return r;
    o->controls.mode = v;
    if (v == PersonalEQ) recompute_fit(o);
    return VEK_OK;
}

std::int32_t VEK_Oriel2_SetMVDownstream(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckMVDownstream(v); r != VEK_OK) return r;
    o->controls.mvDownstream = v;
    return VEK_OK;
}

std::int32_t VEK_Oriel2_SetMasterVolumeGain(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckMasterVolumeGain(v); r != VEK_OK) return r;
    o->controls.masterVolume = v;
    o->work.masterVolumeDb = scaled(v, 0.1);
    return VEK_OK;
}

// The target pulls the system level down to it.
std::int32_t VEK_Oriel2_SetTargetSPL(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckTargetSPL(v); r != VEK_OK) return r;
    o->controls.targetSpl = v;
    o->work.targetLevel = static_cast<float>(v);
    if (o->work.systemLevel > o->work.targetLevel) o->work.systemLevel = o->work.targetLevel;
    return VEK_OK;
}

namespace {
// The system level pushes the target up to it.
void set_system_level(VEK_Oriel2_Object* o, float level) {
    // Together with the target setter this keeps systemLevel at or below targetLevel, and the
    // later call wins: at target 60, a level of 75 raises the working target to 75.
    // controls.targetSpl is not touched.
    o->work.systemLevel = level;
    if (o->work.targetLevel < level) o->work.targetLevel = level;
}
}  // namespace

std::int32_t VEK_Oriel2_SetSystemSPL(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckSystemSPL(v); r != VEK_OK) return r;
    o->controls.systemSpl = v;
    set_system_level(o, static_cast<float>(v));
    return VEK_OK;
}

std::int32_t VEK_Oriel2_SetSystemCalibLevel(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckSystemCalibLevel(v); r != VEK_OK) return r;
    o->controls.systemCalibLevel = v;
    set_system_level(o, static_cast<float>(9 - v));
    return VEK_OK;
}

std::int32_t VEK_Oriel2_SetHFCompFactor(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckHFCompFactor(v); r != VEK_OK) return r;
    o->controls.hfCompFactor = v;
    o->work.hfFactor = scaled(v, 0.1);
    return VEK_OK;
}

std::int32_t VEK_Oriel2_SetLFCompFactor(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckLFCompFactor(v); r != VEK_OK) return r;
    o->controls.lfCompFactor = v;
    o->work.lfFactor = scaled(v, 0.1);
    return VEK_OK;
}

namespace {
// Stores the seven test values one at a time; the first bad one ends the call with the
// values before it stored and nothing recomputed.
std::int32_t set_test(VEK_Oriel2_Object* o, const std::int32_t* v, const Limits& l, double unit, std::int32_t* words,
                      float* db) {
    for (int i = 0; i < kTestPoints; ++i) {
        if (const std::int32_t r = check(v[i], l); r != VEK_OK) return r;
        words[i] = v[i];
        db[i] = scaled(v[i], unit);
    }
    recompute_fit(o);
    return VEK_OK;
}
}  // namespace

std::int32_t VEK_Oriel2_SetHTest(void* inst, const std::int32_t v[kTestPoints]) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (!v) return VEK_ERR_INVALID_ARG;
    return set_test(o, v, kHTestLimits, 0.1, o->controls.hearingTest, o->work.hearingTestDb);
}

std::int32_t VEK_Oriel2_SetRefHTest(void* inst, const std::int32_t v[kTestPoints]) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (!v) return VEK_ERR_INVALID_ARG;
    return set_test(o, v, kRefHTestLimits, 0.0001, o->controls.refHearingTest, o->work.refHearingTestDb);
}

std::int32_t VEK_Oriel2_SetContentDRType(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    static constexpr float kHeadroom[3] = {20.0f, 14.0f, 12.0f};
    if (const std::int32_t r = VEK_Oriel2_CheckContentDRType(v); r != VEK_OK) return r;
    o->controls.contentDrType = v;
    o->work.drHeadroomDb = kHeadroom[v];
    return VEK_OK;
}

std::int32_t VEK_Oriel2_SetMaxLFGain(void* inst, std::int32_t v) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (const std::int32_t r = VEK_Oriel2_CheckMaxLFGain(v); r != VEK_OK) return r;
    o->controls.maxLfGain = v;
    o->work.maxLfGainDb = static_cast<float>(v);
    return VEK_OK;
}

namespace {

// The record's fields in the order SetControls applies them, each applied (Apply) or only
// checked; the first refusal stops it.
template <bool Apply>
std::int32_t controls(VEK_Oriel2_Object* o, const VEK_Oriel2_Controls& c) {
    const auto step = [o](auto set, auto check, auto v) { return Apply ? set(o, v) : check(v); };
    std::int32_t r;
    if ((r = step(VEK_Oriel2_SetMode, VEK_Oriel2_CheckMode, c.mode)) != VEK_OK) return r;
    if ((r = step(VEK_Oriel2_SetMasterVolumeGain, VEK_Oriel2_CheckMasterVolumeGain, c.masterVolume)) != VEK_OK)
        return r;
    if ((r = step(VEK_Oriel2_SetTargetSPL, VEK_Oriel2_CheckTargetSPL, c.targetSpl)) != VEK_OK) return r;
    // 0 lies outside both ranges and stands for an absent calibration or system level.
    if (c.systemCalibLevel != 0 &&
        (r = step(VEK_Oriel2_SetSystemCalibLevel, VEK_Oriel2_CheckSystemCalibLevel, c.systemCalibLevel)) != VEK_OK)
        return r;
    if (c.systemSpl != 0 && (r = step(VEK_Oriel2_SetSystemSPL, VEK_Oriel2_CheckSystemSPL, c.systemSpl)) != VEK_OK)
        return r;
    if ((r = step(VEK_Oriel2_SetHFCompFactor, VEK_Oriel2_CheckHFCompFactor, c.hfCompFactor)) != VEK_OK) return r;
    if ((r = step(VEK_Oriel2_SetLFCompFactor, VEK_Oriel2_CheckLFCompFactor, c.lfCompFactor)) != VEK_OK) return r;
    if ((r = step(VEK_Oriel2_SetContentDRType, VEK_Oriel2_CheckContentDRType, c.contentDrType)) != VEK_OK) return r;
    if ((r = step(VEK_Oriel2_SetMaxLFGain, VEK_Oriel2_CheckMaxLFGain, c.maxLfGain)) != VEK_OK) return r;
    if ((r = step(VEK_Oriel2_SetMVDownstream, VEK_Oriel2_CheckMVDownstream, c.mvDownstream)) != VEK_OK) return r;
    if ((r = step(VEK_Oriel2_SetHTest, VEK_Oriel2_CheckHTest, c.hearingTest)) != VEK_OK) return r;
    return step(VEK_Oriel2_SetRefHTest, VEK_Oriel2_CheckRefHTest, c.refHearingTest);
}

}  // namespace

std::int32_t VEK_Oriel2_SetControls(void* inst, const void* rec) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (!rec) return VEK_ERR_INVALID_ARG;
    VEK_Oriel2_Controls c;
    std::memcpy(&c, rec, sizeof c);
    return controls<true>(o, c);
}

std::int32_t VEK_Oriel2_CheckControls(const void* rec) {
    if (!rec) return VEK_ERR_INVALID_ARG;
    VEK_Oriel2_Controls c;
    std::memcpy(&c, rec, sizeof c);
    return controls<false>(nullptr, c);
}

// ---- getters ----------------------------------------------------------------------------

namespace {
// Copies raw control words, not the working values, so a getter returns the number that was set,
// even where the level coupling has moved the working copy.
std::int32_t get_words(void* inst, void* out, std::size_t offset, std::size_t bytes) {
    VEK_Oriel2_Object* o = obj(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (!out) return VEK_ERR_INVALID_ARG;
    std::memcpy(out, reinterpret_cast<const std::uint8_t*>(&o->controls) + offset, bytes);
    return VEK_OK;
}
}  // namespace

// Offset and size both come from the named field, so the same macro serves scalars and arrays.
#define VEK_ORIEL2_GETTER(NAME, FIELD)                                                             \
    std::int32_t VEK_Oriel2_Get##NAME(void* inst, std::int32_t* v) {                               \
        return get_words(inst, v, offsetof(VEK_Oriel2_Controls, FIELD), sizeof(VEK_Oriel2_Controls::FIELD)); \
    }

// The two hearing-test getters copy seven words, so v must have room for seven there and for one
// in the others.
VEK_ORIEL2_GETTER(Mode, mode)
VEK_ORIEL2_GETTER(MVDownstream, mvDownstream)
VEK_ORIEL2_GETTER(MasterVolumeGain, masterVolume)
VEK_ORIEL2_GETTER(TargetSPL, targetSpl)
VEK_ORIEL2_GETTER(SystemSPL, systemSpl)
VEK_ORIEL2_GETTER(SystemCalibLevel, systemCalibLevel)
VEK_ORIEL2_GETTER(HFCompFactor, hfCompFactor)
VEK_ORIEL2_GETTER(LFCompFactor, lfCompFactor)
VEK_ORIEL2_GETTER(HTest, hearingTest)
VEK_ORIEL2_GETTER(RefHTest, refHearingTest)
VEK_ORIEL2_GETTER(ContentDRType, contentDrType)
VEK_ORIEL2_GETTER(MaxLFGain, maxLfGain)

std::int32_t VEK_Oriel2_GetControls(void* inst, void* rec) {
    // Offset 0 and the full size copy the record in the layout VEK_Oriel2_SetControls accepts, so
    // it can be saved and applied again.
    return get_words(inst, rec, 0, sizeof(VEK_Oriel2_Controls));
}
