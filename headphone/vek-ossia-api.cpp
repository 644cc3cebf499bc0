// Headphone virtualizer instance: size queries, creation, destruction, controls, the
// room-response and headphone-EQ records and the banks.
#include "headphone/vek-ossia-api.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "effects/common/bix_object.h"
#include "effects/common/bix_param.h"
#include "flib/vek-flib-array-f32.h"
#include "headphone/vek-ossia-layout.h"

using vek_ossia::Geometry;

// Sizes, builds, configures and tears down one virtualizer instance. The create data is checked
// and turned into a Geometry, and a single list of carving steps then serves the size query,
// placement in a caller block and drawing through an allocator. After creation the setters
// validate a value or record first and then update the object, keeping derived values such as
// linear gains beside the raw ones. Room responses are loaded through the active table, which
// holds copies of the current bank's pointers; switching banks saves the active state and copies
// in the other bank's. Loading a record needs a workspace of the queried size, carved afresh by
// each load.
const char vek_ossia_lib_version_string[] = "1.4.6.0";

namespace {

using IrObj = vek_flib_pfftfilter_ir_f32_t;
using Ring = vek_flib_pfftfilter_f32_t;
using Fft = vek_flib_fft_r_i_f32_t;

// Byte offset of the exponents in a room-response record; a shorter buffer is refused before its
// head is read.
constexpr std::uint32_t kBrirHead = 40;
constexpr std::uint32_t kHpeqHead = 28;
constexpr std::int32_t kMaxExponent = 30;  // tap scales 2^-30 .. 2^30
// Coefficients are scaled by 5e-5 when applied, so this maximum becomes a gain of 0.5.
constexpr std::int32_t kCoefMax = 10000;
// Thousandths of a decibel: the lowest input gain accepted is -144 dB.
constexpr std::int32_t kGainMin = -144000;

VEK_OSSIA_Object* obj(void* inst) { return static_cast<VEK_OSSIA_Object*>(inst); }

// The lower bound also rejects 0, 1, 2 and 4: 8 and 512 pass, 12 does not.
bool pow2_at_least_8(std::uint32_t v) { return v >= 8 && std::has_single_bit(v); }

// Where each piece of an instance lands once carved.
struct Layout {
    // The pointers are filled in by the steps of for_each_piece. They mean nothing after a
    // size-only pass, which runs the same steps without memory behind them.
    VEK_OSSIA_Object* object;
    IrObj** active;
    IrObj** table[kOssiaBanks];
    Ring** ringPair;
    Ring* ring[2];
    IrObj* hpIr[2];
    Ring* hpRing;
    Fft* fft;
    float* overlap[2];
    Fft* hpFft;
    float* hpOverlap[2];
    void* reverb;
};

// Calls piece(step) for every piece of the instance in drawing order; each step carves
// what that piece holds. The size query, the placement in one block and the drawing
// through an allocator all run through here.
template <class Piece>
void for_each_piece(const Geometry& g, Layout& lay, Piece&& piece) {
    // The object has to stay the first piece: Destroy releases in reverse order and counts on the
    // object going last.
    piece([&](vek_carver_t& c) {
        lay.object = static_cast<VEK_OSSIA_Object*>(vek_carve(c, sizeof(VEK_OSSIA_Object)));
    });
    // Two pointers per channel, one for each ear. It is sized for the largest bank, so a switch to
    // another bank never needs a bigger table.
    piece([&](vek_carver_t& c) { lay.active = vek_carve_array<IrObj*>(c, 2ull * g.maxCount); });
    for (int b = 0; b < kOssiaBanks; ++b)
        piece([&, b](vek_carver_t& c) {
            // A bank of 16 channels holds 32 response objects. The table and its objects form one
            // piece, so a bank costs a single allocation however many channels it has.
            const std::uint32_t n = 2 * g.c[b];
            lay.table[b] = vek_carve_array<IrObj*>(c, n);
            for (std::uint32_t k = 0; k < n; ++k) {
                auto* ir = static_cast<IrObj*>(vek_carve(c, g.irObj));
                // In a size-only pass there is no table to write to, but the carve above must
                // still run so that the object's bytes are counted.
                if (lay.table[b]) lay.table[b][k] = ir;
            }
        });
    piece([&](vek_carver_t& c) {
        lay.ringPair = vek_carve_array<Ring*>(c, 2);
        for (Ring*& r : lay.ring) r = static_cast<Ring*>(vek_carve(c, g.ring));
    });
    piece([&](vek_carver_t& c) {
        for (IrObj*& ir : lay.hpIr) ir = static_cast<IrObj*>(vek_carve(c, g.hpIr));
        lay.hpRing = static_cast<Ring*>(vek_carve(c, g.hpRing));
    });
    piece([&](vek_carver_t& c) { lay.fft = static_cast<Fft*>(vek_carve(c, g.fft)); });
    piece([&](vek_carver_t& c) {
        for (float*& p : lay.overlap) p = vek_carve_array<float>(c, 2ull * g.B);
    });
    piece([&](vek_carver_t& c) { lay.hpFft = static_cast<Fft*>(vek_carve(c, g.hpFft)); });
    piece([&](vek_carver_t& c) {
        for (float*& p : lay.hpOverlap) p = vek_carve_array<float>(c, 2ull * g.hmin);
    });
    piece([&](vek_carver_t& c) { lay.reverb = vek_carve(c, VEK_OSSIA_Reverb_GetSizeof()); });
}
// Object, active table, one piece per bank, then seven more: room rings, EQ responses with their
// ring, FFT, overlap, EQ FFT, EQ overlap and reverb. Drawn::piece is sized by this count and
// filled without a bounds check, so a new step in for_each_piece must raise kOssiaPieces as well.
static_assert(kOssiaPieces == 1 + 1 + kOssiaBanks + 7);

// Bytes of one caller block that holds every piece.
std::uint64_t block_bytes(const Geometry& g) {
    vek_carver_t c = vek_carver_begin(nullptr);
    Layout lay{};
    // One carver runs through all the steps, just as Create does with a caller block, so both
    // arrive at the same layout. Measuring the pieces separately and adding them up could miss
    // padding between them.
    for_each_piece(g, lay, [&](auto step) { step(c); });
    return vek_carver_size(c);
}

// Pieces drawn through an allocator record, released again if Create fails.
struct Drawn {
    // Holds ownership of the drawn memory during Create, until the pointers are handed to the
    // object.
    const VEK_TovraAllocator* alloc;
    void* piece[kOssiaPieces];
    int count;
    // Frees the newest piece first and counts down to zero, so a second call does nothing.
    void release() {
        while (count > 0) alloc->free(piece[--count], alloc->user);
    }
};

// Takes the largest need, not the sum: processing, the EQ transform, the two kinds of load and the
// reverb share one workspace in turn. Nothing may therefore be kept in it from one use to the
// next, and two of these uses must not overlap in time on the same memory.
std::uint64_t workspace_bytes(const Geometry& g) {
    auto measure = [](auto step) {
        vek_carver_t c = vek_carver_begin(nullptr);
        step(c);
        return vek_carver_size(c);
    };
    vek_ossia::ProcessWs pw;
    vek_ossia::TransformWs tw;
    vek_ossia::LoadWs lw;
    const std::uint64_t process = measure([&](vek_carver_t& c) { vek_ossia::carve_process_ws(c, g, pw); });
    const std::uint64_t hpeq = measure([&](vek_carver_t& c) { vek_ossia::carve_transform_ws(c, g.hmin, g.hpWs, tw); });
    const std::uint64_t load = measure([&](vek_carver_t& c) { vek_ossia::carve_load_ws(c, g.L, g.convWs, lw); });
    const std::uint64_t hpLoad = measure([&](vek_carver_t& c) { vek_ossia::carve_load_ws(c, g.hmin, g.hpWs, lw); });
    const std::uint64_t reverb = measure([&](vek_carver_t& c) { vek_carve_array<float>(c, 2ull * g.B); });
    return std::max({process, hpeq, load, hpLoad, reverb});
}

// Copies the bytes because records may sit at any alignment; the value is read in the machine's
// own byte order.
std::int16_t read_i16(const std::uint8_t* p) {
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The limit keeps the scale and the scaled taps well inside the normal float range, which
// convert_taps needs to be exact.
bool exponent_ok(std::int32_t e) { return e >= -kMaxExponent && e <= kMaxExponent; }

// out[0 .. n) = i16 taps at p (any alignment) x 2^-exponent, exactly.
void convert_taps(const std::uint8_t* p, std::int32_t exponent, float* out, std::uint32_t n) {
    // A positive exponent scales down: with exponent 15 a tap of 16384 becomes 0.5, with exponent
    // -2 a tap of 3 becomes 12. A 16-bit integer fits the float mantissa and the scale is a power
    // of two, so no rounding occurs.
    const float scale = std::ldexp(1.0f, -exponent);
    for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<float>(read_i16(p + 2 * std::size_t{i})) * scale;
}

// Sets the raw and the linear gain together so that they cannot drift apart. The factor 5e-5 is
// 1/20000, thousandths of a decibel over 20: 0 gives 1.0 and -20000 gives 10^-1 = 0.1. The range
// is checked by the callers.
void apply_gain(VEK_OSSIA_Object* o, std::int32_t milliDb) {
    o->controls.inputGain = milliDb;
    o->inputGainLinear = static_cast<float>(std::pow(10.0, static_cast<float>(milliDb) * 5e-5));
}

// The unsigned cast lets one comparison cover both ends: -1 turns into 4294967295 and is refused
// like 10001.
bool coefs_ok(const std::int32_t coef[4]) {
    for (int i = 0; i < 4; ++i)
        if (static_cast<std::uint32_t>(coef[i]) > static_cast<std::uint32_t>(kCoefMax)) return false;
    return true;
}

// Keeps the integers for the getters and the scaled floats beside them: 3000 is stored as 0.15 and
// 10000 as 0.5. The callers have already checked the range.
void apply_coefs(VEK_OSSIA_Object* o, const std::int32_t coef[4]) {
    for (int i = 0; i < 4; ++i) {
        o->controls.superStereoCoef[i] = coef[i];
        o->superStereoGain[i] = static_cast<float>(coef[i]) * 5e-5f;
    }
}

void retune_reverb(VEK_OSSIA_Object* o, std::int32_t cutoff, std::int32_t preGain) {
    // A cut-off the low-pass cannot take (only possible with the reverb off) keeps the old
    // design.
    VEK_OSSIA_Reverb_SetReverbLpfC(o->reverb, cutoff, o->sampleRate);
    // Passed on whatever the low-pass call above answered, so a pre-gain of 0 still arrives
    // together with a cut-off that was refused.
    VEK_OSSIA_Reverb_SetReverbPreGain(o->reverb, preGain);
}

}  // namespace

namespace vek_ossia {

// Both the validator and the source of the sizes used by the queries and by Create, so the three
// cannot disagree. On false, g may be half filled and must not be used. Plain limits are tested
// first, so the library size functions see only lengths and block sizes already in range.
bool make_geometry(const VEK_OSSIA_CreateData* cd, Geometry& g) {
    if (!cd) return false;
    VEK_OSSIA_CreateData d;
    // Works on a copy, so the caller's record may have any alignment.
    std::memcpy(&d, cd, sizeof d);
    for (int b = 0; b < kOssiaBanks; ++b) {
        g.c[b] = d.bankChannels[b];
        if (g.c[b] > kOssiaMaxBankChannels) return false;
    }
    // The active table holds the pointers of bank 0's size.
    if (g.c[1] > g.c[0] || g.c[2] > g.c[0]) return false;
    g.maxCount = g.c[0];
    g.L = d.irLength;
    g.H = d.hpeqLength;
    g.B = d.blockSize;
    if (g.L < 1 || g.L > kOssiaMaxTaps || g.H < 1 || g.H > kOssiaMaxTaps) return false;
    if (!pow2_at_least_8(g.B)) return false;
    // The EQ runs on the smaller of its length and the block size. Only this minimum must be a
    // power of two: length 300 with block 256 gives 256 and passes, while length 300 with block
    // 1024 gives 300 and is refused.
    g.hmin = std::min(g.H, g.B);
    if (!pow2_at_least_8(g.hmin)) return false;
    g.irObj = vek_flib_pfftfilter_ir_f32_t_sizeof(g.L, g.B, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
    g.ring = vek_flib_pfftfilter_f32_t_sizeof(g.L, g.B);
    g.hpIr = vek_flib_pfftfilter_ir_f32_t_sizeof(g.hmin, g.hmin, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
    g.hpRing = vek_flib_pfftfilter_f32_t_sizeof(g.hmin, g.hmin);
    g.fft = vek_flib_fft_r_i_f32_t_sizeof_instance(2 * g.B);
    g.hpFft = vek_flib_fft_r_i_f32_t_sizeof_instance(2 * g.hmin);
    g.convWs = vek_flib_pfftfilter_f32_t_sizeof_workspace(g.B, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
    g.hpWs = vek_flib_pfftfilter_f32_t_sizeof_workspace(g.hmin, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
    // A size of 0 is taken as the library's refusal; carving it would place a piece with no room.
    for (std::uint32_t s : {g.irObj, g.ring, g.hpIr, g.hpRing, g.fft, g.hpFft, g.convWs, g.hpWs})
        if (s == 0) return false;
    // The caller's block and workspace sizes are 32-bit; the bump record counts in i32.
    return block_bytes(g) <= INT32_MAX && workspace_bytes(g) <= INT32_MAX;
}

// Rebuilds a partial Geometry from a live instance. The object sizes such as irObj and ring stay
// 0, so the result must not go to for_each_piece or block_bytes. It reads createData and hmin,
// which Create has to have stored before.
Geometry instance_geometry(const VEK_OSSIA_Object* o) {
    // The create data was checked at Create; only what the workspace carving needs.
    Geometry g{};
    for (int b = 0; b < kOssiaBanks; ++b) g.c[b] = o->createData.bankChannels[b];
    g.maxCount = static_cast<std::uint32_t>(o->maxCount);
    g.L = o->createData.irLength;
    g.H = o->createData.hpeqLength;
    g.B = o->createData.blockSize;
    g.hmin = o->hmin;
    g.convWs = vek_flib_pfftfilter_f32_t_sizeof_workspace(g.B, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
    g.hpWs = vek_flib_pfftfilter_f32_t_sizeof_workspace(g.hmin, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
    return g;
}

}  // namespace vek_ossia

std::int32_t vekOssiaCheckCreateDataRange(const VEK_OSSIA_CreateData* cd) {
    Geometry g;
    return vek_ossia::make_geometry(cd, g) ? VEK_OK : VEK_ERR_INVALID_ARG;
}

std::uint32_t VEK_OSSIA_GetSizeof(const VEK_OSSIA_CreateData* cd) {
    Geometry g;
    if (!vek_ossia::make_geometry(cd, g)) return 0;
    // The narrowing loses nothing, because make_geometry has already refused totals above
    // INT32_MAX.
    return static_cast<std::uint32_t>(block_bytes(g));
}

std::uint32_t VEK_OSSIA_GetSizeofWs(const VEK_OSSIA_CreateData* cd) {
    Geometry g;
    if (!vek_ossia::make_geometry(cd, g)) return 0;
    return static_cast<std::uint32_t>(workspace_bytes(g));
}

// Runs in stages: check the arguments, place the pieces, initialize them, then set the defaults.
// The output pointer is cleared before the other checks and set only at the very end, so a caller
// sees either null or a finished instance. Bad create data is reported ahead of missing or
// misaligned memory.
std::int32_t VEK_OSSIA_Create(void** out, void* mem, const VEK_TovraAllocator* alloc,
                              const VEK_OSSIA_CreateData* cd) {
    if (!out) return VEK_ERR_INVALID_ARG;
    *out = nullptr;
    Geometry g;
    if (!vek_ossia::make_geometry(cd, g)) return VEK_ERR_INVALID_ARG;
    // An allocator record takes precedence and needs both callbacks, since a failed Create must be
    // able to free; mem counts only without one.
    if (alloc ? (!alloc->alloc || !alloc->free) : !mem) return VEK_ERR_NO_MEMORY;
    if (!alloc && !vek_is_aligned(mem, kVekBlockAlign)) return VEK_ERR_ALIGNMENT;

    // Place every piece: in the caller's block, or each in its own allocation.
    Layout lay{};
    Drawn drawn{alloc, {}, 0};
    std::int32_t rc = VEK_OK;
    vek_carver_t block = vek_carver_begin(mem);
    for_each_piece(g, lay, [&](auto step) {
        // for_each_piece cannot be stopped early, so after the first error the remaining pieces
        // are skipped here and that error is kept.
        if (rc != VEK_OK) return;
        if (!alloc) {
            step(block);
            return;
        }
        // The step serves twice: here to learn the piece's size, and below to place it in the
        // memory obtained. Steps must therefore be repeatable, and the pointers in lay are valid
        // only after the second run.
        void* raw = alloc->alloc(bix_piece_size(step), 0, alloc->user);
        if (!raw) {
            rc = VEK_ERR_NO_MEMORY;
            return;
        }
        // Recorded before the alignment test, so that a misaligned piece is released with the
        // others.
        drawn.piece[drawn.count++] = raw;
        if (!vek_is_aligned(raw, kVekBlockAlign)) {
            rc = VEK_ERR_ALIGNMENT;
            return;
        }
        vek_carver_t c = vek_carver_begin(raw);
        step(c);
    });
    // Gives back what was drawn through the allocator; a caller's block stays with the caller.
    auto fail = [&](std::int32_t r) {
        if (alloc) drawn.release();
        return r;
    };
    if (rc != VEK_OK) return fail(rc);

    // Starts from a value-initialized object. Destroy relies on this for the pieces array: with a
    // caller block nothing is recorded there, and null entries are skipped.
    VEK_OSSIA_Object* o = new (lay.object) VEK_OSSIA_Object{};
    o->maxCount = static_cast<std::int32_t>(g.maxCount);
    for (int b = 0; b < kOssiaBanks; ++b) {
        for (std::uint32_t k = 0; k < 2 * g.c[b]; ++k) {
            // Objects in every bank get the full irLength, whatever length is loaded later; this
            // is why SetBrirCfg pads shorter responses with zeros.
            rc = vek_flib_pfftfilter_ir_f32_t_initialize(lay.table[b][k], g.L, g.B, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
            if (rc < 0) return fail(rc);
        }
        o->bank[b].table = lay.table[b];
    }
    o->activeTable = lay.active;
    o->rings = lay.ringPair;
    for (int e = 0; e < 2; ++e) o->rings[e] = lay.ring[e];
    o->hpeqRing = lay.hpRing;
    o->fft = lay.fft;
    o->hpeqFft = lay.hpFft;
    for (int e = 0; e < 2; ++e) {
        o->hpeqIr[e] = lay.hpIr[e];
        o->overlap[e] = lay.overlap[e];
        o->hpeqOverlap[e] = lay.hpOverlap[e];
    }
    // All of these run, in this order, before any result is looked at; the loop below then returns
    // the first negative one. The pointers must already be in the object, as the calls take them
    // from there.
    const std::int32_t steps[] = {
        vek_flib_pfftfilter_f32_t_initialize(o->rings[0], g.L, g.B),
        vek_flib_pfftfilter_f32_t_initialize(o->rings[1], g.L, g.B),
        vek_flib_pfftfilter_f32_t_initialize(o->hpeqRing, g.hmin, g.hmin),
        vek_flib_pfftfilter_ir_f32_t_initialize(o->hpeqIr[0], g.hmin, g.hmin, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32),
        vek_flib_pfftfilter_ir_f32_t_initialize(o->hpeqIr[1], g.hmin, g.hmin, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32),
        vek_flib_fft_r_i_f32_t_initialize(o->fft, 2 * g.B),
        vek_flib_fft_r_i_f32_t_initialize(o->hpeqFft, 2 * g.hmin),
    };
    for (std::int32_t r : steps)
        if (r < 0) return fail(r);
    // The create data, hmin and the reverb pointer must be in place before CleanInternalBuffers,
    // which takes its lengths and the reverb from the object.
    std::memcpy(&o->createData, cd, sizeof o->createData);
    o->hmin = g.hmin;
    void* reverb = nullptr;
    rc = VEK_OSSIA_Reverb_Create(&reverb, lay.reverb);
    if (rc < 0) return fail(rc);
    o->reverb = static_cast<VEK_OSSIA_Reverb_Object*>(reverb);
    // From here the object owns the pieces. No failure exit follows, so they cannot be released
    // twice.
    for (int i = 0; i < drawn.count; ++i) o->pieces[i] = drawn.piece[i];

    VEK_OSSIA_SetControlDefaults(o);
    VEK_OSSIA_CleanInternalBuffers(o);
    o->currentBank = 0;
    // Copies pointers, not responses: the active table and bank 0 refer to the same objects. Bank
    // 0 has the largest count, so this fills the whole active table.
    std::copy_n(o->bank[0].table, 2 * g.c[0], o->activeTable);
    o->DelayedModeParam = 0;
    *out = o;
    return VEK_OK;
}

// Deinitializes everything even after an error and reports the first one. Memory goes back only if
// there was no error and a free callback is given, so pass the record used at Create; for an
// instance in a caller block pass null.
std::int32_t VEK_OSSIA_Destroy(void* inst, const VEK_TovraAllocator* alloc) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o) return VEK_ERR_INVALID_ARG;
    const Geometry g = vek_ossia::instance_geometry(o);
    std::int32_t first = VEK_OK;
    auto keep = [&](std::int32_t r) {
        if (r < 0 && first == VEK_OK) first = r;
    };
    keep(vek_flib_pfftfilter_f32_t_deinitialize(o->rings[0]));
    keep(vek_flib_pfftfilter_f32_t_deinitialize(o->rings[1]));
    keep(vek_flib_pfftfilter_f32_t_deinitialize(o->hpeqRing));
    keep(vek_flib_fft_r_i_f32_t_deinitialize(o->fft));
    keep(vek_flib_fft_r_i_f32_t_deinitialize(o->hpeqFft));
    // Goes through the bank tables alone. The active table holds copies of the same pointers, and
    // walking it too would deinitialize objects twice.
    for (int b = 0; b < kOssiaBanks; ++b)
        for (std::uint32_t k = 0; k < 2 * g.c[b]; ++k) keep(vek_flib_pfftfilter_ir_f32_t_deinitialize(o->bank[b].table[k]));
    for (IrObj* ir : o->hpeqIr) keep(vek_flib_pfftfilter_ir_f32_t_deinitialize(ir));
    if (first != VEK_OK || !alloc || !alloc->free) return first;
    // Release in reverse drawing order; the object itself (the first piece) goes last.
    Drawn drawn{alloc, {}, 0};
    // Collected in a local record first, because the pieces array lies in the object, which is
    // itself one of the pieces being freed.
    for (void* p : o->pieces)
        if (p) drawn.piece[drawn.count++] = p;
    drawn.release();
    return VEK_OK;
}

std::int32_t VEK_OSSIA_SetControlDefaults(void* inst) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o) return VEK_ERR_INVALID_ARG;
    // Scaled by apply_coefs to 0.15, 0.477, 0.25 and 0.25.
    static constexpr std::int32_t kCoefs[4] = {3000, 9540, 5000, 5000};
    o->controls.downmixMode = 0;
    o->controls.superStereoMode = 0;
    apply_gain(o, 0);
    o->controls.bypassReverb = 0;
    o->controls.bypassConv = 0;
    // The EQ starts bypassed, so loading an EQ record is not enough on its own; the flag has to be
    // cleared as well.
    o->controls.bypassHeadphoneEQ = 1;
    apply_coefs(o, kCoefs);
    o->sampleRate = 48000;
    return VEK_OK;
}

// Clears the signal history of both convolutions and the reverb, but leaves controls and loaded
// responses alone. The result is that of the reverb.
std::int32_t VEK_OSSIA_CleanInternalBuffers(void* inst) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o) return VEK_ERR_INVALID_ARG;
    const std::uint32_t B = o->createData.blockSize;
    for (int e = 0; e < 2; ++e) {
        vek_flib_array_zero_f32(o->overlap[e], 2 * B);
        vek_flib_array_zero_f32(o->hpeqOverlap[e], 2 * o->hmin);
        vek_flib_pfftfilter_f32_t_reset(o->rings[e]);
    }
    // The headphone-EQ ring is cleared whether or not an EQ is loaded, so that one loaded
    // after the clean starts from silence.
    vek_flib_pfftfilter_f32_t_reset(o->hpeqRing);
    return VEK_OSSIA_Reverb_CleanInternalBuffers(o->reverb);
}

namespace {

// Values arrive unsigned, so a negative number cast by a caller becomes huge and is refused
// without a separate test.
std::int32_t check_max(std::uint32_t v, std::uint32_t max) { return v > max ? VEK_ERR_INVALID_ARG : VEK_OK; }

// Stores a checked value in the control named by the template argument. It serves the modes as
// well as the flags: the check passed in sets the range, so superStereoMode can take 2.
template <std::int32_t VEK_OSSIA_Controls::*Field>
std::int32_t set_flag(void* inst, std::uint32_t v, std::int32_t (*check)(std::uint32_t)) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || check(v) != VEK_OK) return VEK_ERR_INVALID_ARG;
    o->controls.*Field = static_cast<std::int32_t>(v);
    return VEK_OK;
}

template <std::int32_t VEK_OSSIA_Controls::*Field>
std::int32_t get_control(void* inst, std::int32_t* v) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || !v) return VEK_ERR_INVALID_ARG;
    *v = o->controls.*Field;
    return VEK_OK;
}

}  // namespace

std::int32_t VEK_OSSIA_CheckDownmixMode(std::uint32_t v) { return check_max(v, 1); }
std::int32_t VEK_OSSIA_CheckSuperStereoMode(std::uint32_t v) { return check_max(v, 2); }
std::int32_t VEK_OSSIA_CheckFlag(std::uint32_t v) { return check_max(v, 1); }
std::int32_t VEK_OSSIA_CheckBank(std::uint32_t bank) { return check_max(bank, kOssiaBanks - 1); }
std::int32_t VEK_OSSIA_CheckDelayedModeParam(std::uint32_t v) { return check_max(v, 20); }

std::int32_t VEK_OSSIA_CheckSuperStereoCoef(const std::int32_t coef[4]) {
    if (!coef) return VEK_ERR_INVALID_ARG;
    std::int32_t c[4];
    std::memcpy(c, coef, sizeof c);
    return coefs_ok(c) ? VEK_OK : VEK_ERR_INVALID_ARG;
}

// Both ends are accepted. Positive values are refused, so the input gain can only attenuate and
// its linear form never exceeds 1.
std::int32_t VEK_OSSIA_CheckInputGain(std::int32_t milliDb) {
    return milliDb < kGainMin || milliDb > 0 ? VEK_ERR_INVALID_ARG : VEK_OK;
}

std::int32_t VEK_OSSIA_SetDownmixMode(void* inst, std::uint32_t v) {
    return set_flag<&VEK_OSSIA_Controls::downmixMode>(inst, v, VEK_OSSIA_CheckDownmixMode);
}
std::int32_t VEK_OSSIA_SetSuperStereoMode(void* inst, std::uint32_t v) {
    return set_flag<&VEK_OSSIA_Controls::superStereoMode>(inst, v, VEK_OSSIA_CheckSuperStereoMode);
}
std::int32_t VEK_OSSIA_SetBypassReverb(void* inst, std::uint32_t v) {
    return set_flag<&VEK_OSSIA_Controls::bypassReverb>(inst, v, VEK_OSSIA_CheckFlag);
}
std::int32_t VEK_OSSIA_SetBypassConv(void* inst, std::uint32_t v) {
    return set_flag<&VEK_OSSIA_Controls::bypassConv>(inst, v, VEK_OSSIA_CheckFlag);
}
std::int32_t VEK_OSSIA_SetBypassHeadphoneEQ(void* inst, std::uint32_t v) {
    return set_flag<&VEK_OSSIA_Controls::bypassHeadphoneEQ>(inst, v, VEK_OSSIA_CheckFlag);
}

// All four coefficients are checked before the first is stored, so a bad one leaves the whole set
// as it was.
std::int32_t VEK_OSSIA_SetSuperStereoCoef(void* inst, const std::int32_t coef[4]) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || VEK_OSSIA_CheckSuperStereoCoef(coef) != VEK_OK) return VEK_ERR_INVALID_ARG;
    std::int32_t c[4];
    std::memcpy(c, coef, sizeof c);
    apply_coefs(o, c);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_SetInputGain(void* inst, std::int32_t milliDb) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || VEK_OSSIA_CheckInputGain(milliDb) != VEK_OK) return VEK_ERR_INVALID_ARG;
    apply_gain(o, milliDb);
    return VEK_OK;
}

namespace {

// The fields in the order SetControls applies them, each applied or checked (Op); the
// first refusal stops it.
template <BixParamOp Op>
std::int32_t controls(VEK_OSSIA_Object* o, const VEK_OSSIA_Controls& c) {
    // A negative field turns into a large unsigned value and fails its range check.
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    std::int32_t rc =
        bix_param_step<Op>(o, VEK_OSSIA_SetBypassHeadphoneEQ, VEK_OSSIA_CheckFlag, u(c.bypassHeadphoneEQ));
    if (rc == VEK_OK)
        rc = bix_param_step<Op>(o, VEK_OSSIA_SetSuperStereoMode, VEK_OSSIA_CheckSuperStereoMode, u(c.superStereoMode));
    if (rc == VEK_OK)
        rc = bix_param_step<Op>(o, VEK_OSSIA_SetSuperStereoCoef, VEK_OSSIA_CheckSuperStereoCoef, c.superStereoCoef);
    if (rc == VEK_OK)
        rc = bix_param_step<Op>(o, VEK_OSSIA_SetDownmixMode, VEK_OSSIA_CheckDownmixMode, u(c.downmixMode));
    if (rc == VEK_OK) rc = bix_param_step<Op>(o, VEK_OSSIA_SetInputGain, VEK_OSSIA_CheckInputGain, c.inputGain);
    if (rc == VEK_OK) rc = bix_param_step<Op>(o, VEK_OSSIA_SetBypassConv, VEK_OSSIA_CheckFlag, u(c.bypassConv));
    if (rc == VEK_OK) rc = bix_param_step<Op>(o, VEK_OSSIA_SetBypassReverb, VEK_OSSIA_CheckFlag, u(c.bypassReverb));
    return rc;
}

}  // namespace

// Fields taken before a refusal stay applied. With a downmixMode of 2, the EQ bypass, stereo mode
// and coefficients have already changed, while the gain and the other two flags have not. Call
// CheckControls first where all or nothing is wanted.
std::int32_t VEK_OSSIA_SetControls(void* inst, const VEK_OSSIA_Controls* rec) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || !rec) return VEK_ERR_INVALID_ARG;
    VEK_OSSIA_Controls c;
    std::memcpy(&c, rec, sizeof c);
    return controls<BixParamOp::Apply>(o, c);
}

std::int32_t VEK_OSSIA_CheckControls(const VEK_OSSIA_Controls* rec) {
    if (!rec) return VEK_ERR_INVALID_ARG;
    VEK_OSSIA_Controls c;
    std::memcpy(&c, rec, sizeof c);
    // No instance is needed, as this mode runs the range checks and not the setters.
    return controls<BixParamOp::Check>(nullptr, c);
}

// The stored rate also bounds later records: at 44100, CheckBrirCfg refuses a cut-off of 22050 or
// more when the reverb pre-gain is not 0. Set the rate before loading.
std::int32_t VEK_OSSIA_SetSampleRate(void* inst, std::int32_t rate) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || rate < 1 || rate > 48000) return VEK_ERR_INVALID_ARG;
    o->sampleRate = rate;
    VEK_OSSIA_Reverb_SetSampleRate(o->reverb, rate);  // untuned rates keep the old all-passes
    return VEK_OK;
}

std::int32_t VEK_OSSIA_CheckBrirCfg(const void* inst, std::int32_t b, const void* rec, std::uint32_t recBytes) {
    const auto* o = static_cast<const VEK_OSSIA_Object*>(inst);
    // The marker is -1, so it must be replaced before the range test, which refuses negative
    // banks.
    if (o && b == kOssiaCurrentBank) b = o->currentBank;
    if (!o || !rec || recBytes < kBrirHead || b < 0 || b >= kOssiaBanks) return VEK_ERR_INVALID_ARG;
    const auto* bytes = static_cast<const std::uint8_t*>(rec);
    VEK_OSSIA_BrirCfg head;
    std::memcpy(&head, bytes, sizeof head);
    // Without taps the rest of the head is not examined, so such a record passes whatever its
    // channel fields hold.
    if (head.numTaps < 1) return VEK_OK;
    const std::int32_t N = head.numChannels;
    // Tested before the mask, so a record too big for its bank gets the capacity error and not the
    // general one.
    if (N > o->maxCount || N > o->createData.bankChannels[b]) return VEK_ERR_CAPACITY;
    // The mask must have one bit per channel: a mask of 0x3 goes with 2 channels and no other
    // count.
    if (N < 1 || std::popcount(head.channelMask) != N) return VEK_ERR_INVALID_ARG;
    const auto T = static_cast<std::uint32_t>(head.numTaps);
    if (T > o->createData.irLength) return VEK_ERR_INVALID_ARG;
    // Two responses per channel, each with a 16-bit exponent and 16-bit taps. For 2 channels of
    // 1000 taps that is 40 + 8 + 8000 = 8048 bytes. The sum is done in 64 bits so it cannot wrap
    // and slip under recBytes.
    const std::uint64_t whole = kBrirHead + 4ull * N + 4ull * N * T;
    if (recBytes != kOssiaRecordUnsized && whole > recBytes) return VEK_ERR_INVALID_ARG;
    // Read only after the size test, which guarantees that a sized buffer reaches this far.
    const std::uint8_t* exps = bytes + kBrirHead;
    for (std::int32_t k = 0; k < 2 * N; ++k)
        if (!exponent_ok(read_i16(exps + 2 * k))) return VEK_ERR_INVALID_ARG;
    // The reverb's low-pass must be stable at the rate it is designed for.
    if (head.reverbPreGain != 0 &&
        (head.reverbCutoff < 1 || 2 * std::int64_t{head.reverbCutoff} >= o->sampleRate))
        return VEK_ERR_INVALID_ARG;
    return VEK_OK;
}

// Loads a room-response record into the current bank through the active table. The record is
// checked in full first, so a refused one changes nothing. An error from the library during the
// loop is different: the head is stored by then and earlier responses are already replaced.
std::int32_t VEK_OSSIA_SetBrirCfg(void* inst, const void* rec, std::uint32_t recBytes, void* ws) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || !ws) return VEK_ERR_INVALID_ARG;
    const std::int32_t rc = VEK_OSSIA_CheckBrirCfg(o, o->currentBank, rec, recBytes);
    if (rc != VEK_OK) return rc;
    const auto* bytes = static_cast<const std::uint8_t*>(rec);
    VEK_OSSIA_BrirCfg head;
    std::memcpy(&head, bytes, sizeof head);

    if (head.numTaps < 1) {
        o->active.irLength = 0;  // the responses loaded before stay in use
        return VEK_OK;
    }
    const std::int32_t N = head.numChannels;
    VEK_OSSIA_BrirBank& bank = o->bank[o->currentBank];
    const auto T = static_cast<std::uint32_t>(head.numTaps);
    const std::uint32_t L = o->createData.irLength;
    const std::uint8_t* exps = bytes + kBrirHead;

    // The UUID goes to the active state only; SetBank carries it into the bank when it saves that
    // state.
    std::memcpy(o->active.roomUuid, head.roomUuid, sizeof head.roomUuid);
    o->active.numChannels = N;
    o->active.irLength = head.numTaps;
    o->active.channelMask = head.channelMask;
    o->active.sampleRate = head.sampleRate;
    bank.set.numChannels = N;
    bank.set.irLength = head.numTaps;
    bank.set.channelMask = head.channelMask;
    bank.set.sampleRate = head.sampleRate;
    // Kept in the bank and not in the active state, because SetBank needs them to retune the
    // reverb on return to this bank.
    bank.reverbPreGain = head.reverbPreGain;
    bank.reverbCutoff = head.reverbCutoff;
    retune_reverb(o, head.reverbCutoff, head.reverbPreGain);

    vek_carver_t c = vek_carver_begin(ws);
    vek_ossia::LoadWs w;
    vek_ossia::carve_load_ws(c, L, vek_ossia::instance_geometry(o).convWs, w);
    // A nonzero DelayedModeParam withholds the FFT from set_ir, which is how the load takes part
    // in delayed preparation.
    const Fft* fft = o->DelayedModeParam == 0 ? o->fft : nullptr;
    // Skips the 2N exponents of two bytes each. With 2 channels the taps begin at byte 40 + 8 =
    // 48; with 100 taps each, response 3 begins at 48 + 600 = 648.
    const std::uint8_t* taps = exps + 4 * std::size_t(N);
    for (std::int32_t k = 0; k < 2 * N; ++k) {
        convert_taps(taps + 2 * std::size_t{T} * k, read_i16(exps + 2 * k), w.taps, T);
        // The response object expects irLength taps, and the workspace may hold old data, so the
        // tail must be cleared. At full length this clears nothing.
        vek_flib_array_zero_f32(w.taps + T, L - T);
        const std::int32_t rc = vek_flib_pfftfilter_ir_f32_t_set_ir(o->activeTable[k], w.taps, 0, fft, w.scratch);
        if (rc < 0) return rc;
    }
    return VEK_OK;
}

std::int32_t VEK_OSSIA_CheckHpeqCfg(const void* inst, const void* rec, std::uint32_t recBytes) {
    const auto* o = static_cast<const VEK_OSSIA_Object*>(inst);
    if (!o) return VEK_ERR_INVALID_ARG;
    if (!rec) return VEK_OK;  // the EQ off
    if (recBytes < kHpeqHead) return VEK_ERR_INVALID_ARG;
    VEK_OSSIA_HpeqCfg head;
    std::memcpy(&head, rec, sizeof head);
    // The limit is hmin, not the hpeqLength given at creation: with length 4096 and block 512, at
    // most 512 taps are accepted. Zero taps are allowed.
    if (head.numTaps < 0 || static_cast<std::uint32_t>(head.numTaps) > o->hmin) return VEK_ERR_INVALID_ARG;
    const auto P = static_cast<std::uint32_t>(head.numTaps);
    // Two ears of 16-bit taps: 256 taps need 28 + 1024 = 1052 bytes.
    if (recBytes != kOssiaRecordUnsized && kHpeqHead + 4ull * P > recBytes) return VEK_ERR_INVALID_ARG;
    if (P > 0 && !(exponent_ok(head.leftExponent) && exponent_ok(head.rightExponent))) return VEK_ERR_INVALID_ARG;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_SetHpeqCfg(void* inst, const void* rec, std::uint32_t recBytes, void* ws) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o) return VEK_ERR_INVALID_ARG;
    // Turning the EQ off needs no workspace. The loaded responses and the UUID stay as they are;
    // only the length is set to 0.
    if (!rec) {
        o->hpeqLength = 0;
        return VEK_OK;
    }
    if (!ws) return VEK_ERR_INVALID_ARG;
    const std::int32_t rc = VEK_OSSIA_CheckHpeqCfg(o, rec, recBytes);
    if (rc != VEK_OK) return rc;
    const auto* bytes = static_cast<const std::uint8_t*>(rec);
    VEK_OSSIA_HpeqCfg head;
    std::memcpy(&head, bytes, sizeof head);
    const auto P = static_cast<std::uint32_t>(head.numTaps);
    const std::int32_t exps[2] = {head.leftExponent, head.rightExponent};

    std::memcpy(o->hpeqUuid, head.uuid, sizeof head.uuid);
    o->hpeqLength = head.numTaps;
    o->hpeqSampleRate = head.sampleRate;
    vek_carver_t c = vek_carver_begin(ws);
    vek_ossia::LoadWs w;
    vek_ossia::carve_load_ws(c, o->hmin, vek_ossia::instance_geometry(o).hpWs, w);
    for (int e = 0; e < 2; ++e) {
        // The right ear's taps follow the left's: with 256 taps they start at byte 28 + 512 = 540.
        // With no taps the check skipped the exponents, so 0 stands in for an unchecked value, and
        // the padding below then loads an all-zero response.
        convert_taps(bytes + kHpeqHead + 2 * std::size_t{P} * e, P > 0 ? exps[e] : 0, w.taps, P);
        vek_flib_array_zero_f32(w.taps + P, o->hmin - P);
        // The FFT is passed in every case here; DelayedModeParam affects only room responses.
        const std::int32_t rc = vek_flib_pfftfilter_ir_f32_t_set_ir(o->hpeqIr[e], w.taps, 0, o->hpeqFft, w.scratch);
        if (rc < 0) return rc;
    }
    return VEK_OK;
}

// Switches rooms by exchanging pointers, without reloading or copying taps. The current state must
// be saved before it is overwritten. The convolution history is not cleared here.
std::int32_t VEK_OSSIA_SetBank(void* inst, std::uint32_t b) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || VEK_OSSIA_CheckBank(b) != VEK_OK) return VEK_ERR_INVALID_ARG;
    const auto cur = static_cast<std::uint32_t>(o->currentBank);
    if (b == cur) return VEK_OK;
    VEK_OSSIA_BrirBank& from = o->bank[cur];
    // Also saves what only the active state knows, such as the UUID or a length set to 0 by a
    // record without taps.
    from.set = o->active;
    std::copy_n(o->activeTable, 2 * std::size_t{o->createData.bankChannels[cur]}, from.table);
    const VEK_OSSIA_BrirBank& to = o->bank[b];
    o->active = to.set;
    // The reverb has a single set of parameters, so the target bank's saved values are applied
    // again, at the present sample rate.
    retune_reverb(o, to.reverbCutoff, to.reverbPreGain);
    // Only the target bank's entries are replaced. Going from 16 channels to 4 rewrites the first
    // 8 pointers; the rest still point to the old bank's objects and must not be used.
    std::copy_n(to.table, 2 * std::size_t{o->createData.bankChannels[b]}, o->activeTable);
    o->currentBank = static_cast<std::int32_t>(b);
    return VEK_OK;
}

// Read by SetBrirCfg at the next load; responses already loaded are not touched here.
std::int32_t VEK_OSSIA_SetDelayedModeParam(void* inst, std::uint32_t v) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || VEK_OSSIA_CheckDelayedModeParam(v) != VEK_OK) return VEK_ERR_INVALID_ARG;
    o->DelayedModeParam = static_cast<std::int32_t>(v);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_GetControls(void* inst, VEK_OSSIA_Controls* c) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || !c) return VEK_ERR_INVALID_ARG;
    std::memcpy(c, &o->controls, sizeof o->controls);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_GetDownmixMode(void* inst, std::int32_t* v) {
    return get_control<&VEK_OSSIA_Controls::downmixMode>(inst, v);
}
std::int32_t VEK_OSSIA_GetSuperStereoMode(void* inst, std::int32_t* v) {
    return get_control<&VEK_OSSIA_Controls::superStereoMode>(inst, v);
}
std::int32_t VEK_OSSIA_GetInputGain(void* inst, std::int32_t* v) {
    return get_control<&VEK_OSSIA_Controls::inputGain>(inst, v);
}
std::int32_t VEK_OSSIA_GetBypassReverb(void* inst, std::int32_t* v) {
    return get_control<&VEK_OSSIA_Controls::bypassReverb>(inst, v);
}
std::int32_t VEK_OSSIA_GetBypassConv(void* inst, std::int32_t* v) {
    return get_control<&VEK_OSSIA_Controls::bypassConv>(inst, v);
}
std::int32_t VEK_OSSIA_GetHeadphoneEQ(void* inst, std::int32_t* v) {
    return get_control<&VEK_OSSIA_Controls::bypassHeadphoneEQ>(inst, v);
}

std::int32_t VEK_OSSIA_GetSampleRate(void* inst, std::int32_t* v) {
    if (!inst || !v) return VEK_ERR_INVALID_ARG;
    *v = obj(inst)->sampleRate;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_GetBank(void* inst, std::int32_t* v) {
    if (!inst || !v) return VEK_ERR_INVALID_ARG;
    *v = obj(inst)->currentBank;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_GetSuperStereoCoef(void* inst, std::int32_t coef[4]) {
    if (!inst || !coef) return VEK_ERR_INVALID_ARG;
    std::memcpy(coef, obj(inst)->controls.superStereoCoef, 4 * sizeof(std::int32_t));
    return VEK_OK;
}

// Gives the UUID of the active room, so the answer changes with SetBank.
std::int32_t VEK_OSSIA_GetRoomUuid(void* inst, std::uint8_t uuid[16]) {
    if (!inst || !uuid) return VEK_ERR_INVALID_ARG;
    std::memcpy(uuid, obj(inst)->active.roomUuid, 16);
    return VEK_OK;
}

// Still returns the last loaded UUID after the EQ has been turned off with a null record.
std::int32_t VEK_OSSIA_GetHpEqUuid(void* inst, std::uint8_t uuid[16]) {
    if (!inst || !uuid) return VEK_ERR_INVALID_ARG;
    std::memcpy(uuid, obj(inst)->hpeqUuid, 16);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_GetDelayedModeParam(void* inst, std::int32_t* v) {
    if (!inst || !v) return VEK_ERR_INVALID_ARG;
    *v = obj(inst)->DelayedModeParam;
    return VEK_OK;
}

// The latency is one block, in samples, and is fixed at creation; the bypass controls do not
// change the answer.
std::int32_t VEK_OSSIA_GetLatency(void* inst, std::int32_t* v) {
    if (!inst || !v) return VEK_ERR_INVALID_ARG;
    *v = static_cast<std::int32_t>(obj(inst)->createData.blockSize);
    return VEK_OK;
}

// Hands out a pointer to a constant string in static storage, which the caller must not free.
std::int32_t VEK_OSSIA_GetVersion(const char** version) {
    if (!version) return VEK_ERR_INVALID_ARG;
    *version = vek_ossia_lib_version_string;
    return VEK_OK;
}
