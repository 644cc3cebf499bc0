/*
 * Filters one channel in place, either with a single gain or through a chain of warped sections,
 * and fades over one block when the choice between them changes. Band gain and rate calls store
 * values and raise the recompute flag; the next enabled Process then picks the path, rebuilds the
 * section coefficients and clears the flag. The order of calls is create, rate initializer,
 * Process, because the section count stays 0 until a rate is set. The parameter adapter at the end
 * maps ids and a packed record onto the same setters and getters.
 */
#include "effects/common/bix_geq5b.h"

#include <cstdint>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>

#include "effects/common/bix_geq5b_tables.h"
#include "effects/common/bix_geq_section.h"
#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_param.h"
#include "effects/common/bix_version.h"

// The object's fields in their documented order and widths (on 32-bit targets the
// pointers take 4 bytes, which gives the documented header size).
#if UINTPTR_MAX == 0xffffffffu
static_assert(sizeof(_BIXGEQ5BObj) == 92);
#endif

namespace {

// Room for the largest chain, 7 * 6 = 42 floats, whatever the rate, so a rate change needs no new
// memory.
constexpr int kStateFloats = kBixGeq5bMaxSections * kBixGeq5bStatePerSection;
constexpr int kDefaultBlockSize = 256;

_BIXGEQ5BObj* carve_object(vek_carver_t& c) {
    return static_cast<_BIXGEQ5BObj*>(vek_carve(c, sizeof(_BIXGEQ5BObj)));
}
float* carve_state(vek_carver_t& c) { return vek_carve_array<float>(c, kStateFloats); }

float max_f(float a, float b) { return a > b ? a : b; }

// Resets the controls only. Tables, filter state and the flat flag stay, so a reset while the
// chain is running fades into the plain gain at the next Process.
void set_defaults(_BIXGEQ5BObj* o) {
    o->enable = 1;
    o->inputGain = 1.0f;
    for (float& g : o->bandGain) g = 1.0f;
    o->extraBandBehavior = 2;
    o->recompute = 1;
}

// Keeps pointers to the tables rather than copies, so they must outlive the object. The non-zero
// section count is what lets Process run.
std::int32_t init_rate(_BIXGEQ5BObj* o, const float* warp, const float* modifiers, int nSections) {
    o->warpCoefs = warp;
    o->gainModifiers = modifiers;
    o->nSections = nSections;
    // The section coefficients belong to the rate's tables.
    o->recompute = 1;
    return BIX_OK;
}

// The flat state: bands 1..4 (and in mode 1 band 0 too, since the flat path applies band
// 0's gain) within [0.944, 1.059] of the reference.
std::uint32_t flat_state(const _BIXGEQ5BObj* o) {
    const bool unity_ref = o->extraBandBehavior == 1;
    const float ref = unity_ref ? 1.0f : o->bandGain[0];
    for (int b = unity_ref ? 0 : 1; b < kBixGeq5bBands; ++b) {
        const float g = o->bandGain[b];
        // The limits scale with the reference: with band 0 at 2.0 the other bands may lie from
        // 1.888 to 2.118.
        if (!(g >= 0.944f * ref && g <= 1.059f * ref)) return 0;
    }
    return 1;
}

// Inner section s takes band s - 1, so the highest band used is nSections - 3: band 4 with 7
// sections, band 2 with 5. The two end sections have no band of their own and take lower and
// upper. The count must be set first, as the indexes are derived from it.
void recompute_sections(_BIXGEQ5BObj* o) {
    const int last = o->nSections - 1;
    const float* m = o->gainModifiers;
    const float* g = o->bandGain;
    float lower, upper;
    switch (o->extraBandBehavior) {
        case 1:
            lower = 1.0f;
            upper = 1.0f;
            break;
        case 2:
            lower = g[0];
            upper = g[o->nSections - 3];
            break;
        default:
            lower = max_f(g[0], g[1]);
            upper = max_f(g[o->nSections - 4], g[o->nSections - 3]);
            break;
    }
    o->sectionCoef[0] = m[0] * lower;
    for (int s = 1; s < last; ++s) o->sectionCoef[s] = m[s] * g[s - 1];
    o->sectionCoef[last] = m[last] * upper;
}

void run_chain(_BIXGEQ5BObj* o, float* buf, float* W, int n) {
    // The band signal is taken from the first all-pass output.
    bix_geq_chain<BixBandTap::kFirstAllpass, kBixGeq5bMaxSections>(
        buf, W, n, o->nSections, o->warpCoefs, [o](int s) { return o->sectionCoef[s]; }, o->state);
}

// The gain path ignores W and leaves the filter state as the last chain run left it.
void produce(_BIXGEQ5BObj* o, std::uint32_t flat, float* buf, float* W, int n) {
    if (flat)
        BIX_ApplyGain(buf, n, o->bandGain[0]);
    else
        run_chain(o, buf, W, n);
}

// buf[i] = old[i] (1 - t) + buf[i] t with t = i * inv, four samples at a time and then one
// at a time; the sample index converts to float exactly, so each sample has the scalar bits.
void cross_fade(float* buf, const float* old, int n, float inv) {
    // inv must be 1 / n. With n = 4 the new signal has weights 0, 0.25, 0.5 and 0.75, so the first
    // sample is entirely old and the new path reaches full weight only in the next block.
    const __m128 one = _mm_set1_ps(1.0f), invv = _mm_set1_ps(inv);
    __m128i idx = _mm_setr_epi32(0, 1, 2, 3);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(idx), invv);
        const __m128 faded = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(old + i), _mm_sub_ps(one, t)),
                                        _mm_mul_ps(_mm_loadu_ps(buf + i), t));
        _mm_storeu_ps(buf + i, faded);
        idx = _mm_add_epi32(idx, _mm_set1_epi32(4));
    }
    // Takes the 0 to 3 samples left over: with n = 10 the vector loop covers 0..7 and this one 8
    // and 9.
    for (; i < n; ++i) {
        const float t = static_cast<float>(i) * inv;
        buf[i] = old[i] * (1.0f - t) + buf[i] * t;
    }
}

}  // namespace

std::uint32_t BIX_GEQ5B_GetObjSize() {
    return bix_piece_size([](vek_carver_t& c) {
        carve_object(c);
        carve_state(c);
    });
}

std::int32_t BIX_GEQ5B_CreateObj(_BIXGEQ5BObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* allocCtx) {
    *obj = nullptr;
    // Tested before any memory is placed. The caller's pointer is already null and is set only at
    // the end, so an error return leaves it null.
    if (BIX_Common_GetLibVersion(0) != 4) return BIX_ERR_LIB_VERSION;
    _BIXGEQ5BObj* o = nullptr;
    float* state = nullptr;
    const std::int32_t r = bix_place_two(mem, alloc, allocCtx, carve_object, carve_state, o, state);
    if (r != BIX_OK) return r;
    set_defaults(o);
    // No rate yet: Process refuses to run until an initializer has set the tables.
    o->nSections = 0;
    o->warpCoefs = nullptr;
    o->gainModifiers = nullptr;
    for (float& c : o->sectionCoef) c = 0.0f;
    // Matches the unity default gains, so a first Process with untouched controls has no path
    // change to fade.
    o->flat = 1;
    // These two must agree, because Process recomputes the inverse only when the block size
    // differs from the stored one.
    o->lastBlockSize = kDefaultBlockSize;
    o->invBlockSize = 1.0f / kDefaultBlockSize;
    o->state = state;
    std::memset(state, 0, kStateFloats * sizeof(float));
    *obj = o;
    return BIX_OK;
}

using namespace bix_geq5b;

// The count passed must equal the length of the rate's tables, as the chain reads that many
// entries, and may not exceed the 7 sections that the state and sectionCoef hold.
std::int32_t BIX_GEQ5B_InitObj8k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef8k, kGainModifier8k, 5); }
std::int32_t BIX_GEQ5B_InitObj11k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef11k, kGainModifier11k, 5); }
std::int32_t BIX_GEQ5B_InitObj16k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef16k, kGainModifier16k, 6); }
std::int32_t BIX_GEQ5B_InitObj22k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef22k, kGainModifier22k, 6); }
std::int32_t BIX_GEQ5B_InitObj24k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef24k, kGainModifier24k, 6); }
std::int32_t BIX_GEQ5B_InitObj32k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef32k, kGainModifier32k, 7); }
std::int32_t BIX_GEQ5B_InitObj44k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef44k, kGainModifier44k, 7); }
std::int32_t BIX_GEQ5B_InitObj48k(_BIXGEQ5BObj* obj) { return init_rate(obj, kWarpCoef48k, kGainModifier48k, 7); }

void BIX_GEQ5B_SetControlDefaults(_BIXGEQ5BObj* obj) { set_defaults(obj); }
void BIX_GEQ5B_SetEnable(_BIXGEQ5BObj* obj, std::uint32_t enable) { obj->enable = enable; }
std::uint32_t BIX_GEQ5B_GetEnable(const _BIXGEQ5BObj* obj) { return obj->enable; }

std::int32_t BIX_GEQ5B_SetInputGain(_BIXGEQ5BObj* obj, float gain) {
    // Written as a negated range so that NaN is refused too. No recompute is needed, since this
    // gain is applied ahead of both paths and is not part of the section coefficients.
    if (!(gain >= 0.0f && gain <= 1.0f)) return BIX_ERR_OUT_OF_RANGE;
    obj->inputGain = gain;
    return BIX_OK;
}
float BIX_GEQ5B_GetInputGain(const _BIXGEQ5BObj* obj) { return obj->inputGain; }

std::int32_t BIX_GEQ5B_SetBandGain(_BIXGEQ5BObj* obj, std::uint32_t band, float gain) {
    if (band >= kBixGeq5bBands || !(gain >= 0.176f && gain <= 5.631f)) return BIX_ERR_OUT_OF_RANGE;
    obj->bandGain[band] = gain;
    obj->recompute = 1;
    return BIX_OK;
}
float BIX_GEQ5B_GetBandGain(const _BIXGEQ5BObj* obj, std::uint32_t band) {
    // 0 marks a bad band number; SetBandGain accepts nothing below 0.176, so no stored gain can be
    // mistaken for it.
    return band < kBixGeq5bBands ? obj->bandGain[band] : 0.0f;
}

// Stores any value; those other than 1 and 2 reach the default case of recompute_sections. The
// recompute flag is not raised here, so a band gain or rate call has to follow for the mode to
// act.
void BIX_GEQ5B_SetExtraBandBehavior(_BIXGEQ5BObj* obj, std::uint32_t mode) { obj->extraBandBehavior = mode; }
std::uint32_t BIX_GEQ5B_GetExtraBandBehavior(const _BIXGEQ5BObj* obj) { return obj->extraBandBehavior; }

std::int32_t BIX_GEQ5B_Process(_BIXGEQ5BObj* obj, float* buf, int n, void* ws) {
    if (n < 1) return BIX_ERR_OUT_OF_RANGE;
    // Comes before the rate and workspace tests, so a disabled EQ accepts a null workspace and
    // leaves buf untouched.
    if (obj->enable == 0) return BIX_OK;
    if (obj->nSections == 0 || !ws) return BIX_ERR_OUT_OF_RANGE;
    if (n != obj->lastBlockSize) {
        obj->lastBlockSize = n;
        obj->invBlockSize = 1.0f / static_cast<float>(n);
    }
    // Applied before the input is copied below, so both sides of a cross-fade carry it.
    if (obj->inputGain != 1.0f) BIX_ApplyGain(buf, n, obj->inputGain);

    float* W = reinterpret_cast<float*>(vek_round_up(reinterpret_cast<std::uintptr_t>(ws), 8));
    // The second half of the workspace, used only in a block where the path changes.
    float* old = W + n;
    bool changed = false;
    if (obj->recompute) {
        const std::uint32_t flat = flat_state(obj);
        if (flat != obj->flat) {
            // The block the old way, from a copy of the input, for the cross-fade.
            changed = true;
            BIX_CopyVector(buf, old, n);
            // The old and new flags differ here, so just one of the two produce calls runs the
            // chain and the filter state advances once for the block.
            produce(obj, obj->flat, old, W, n);
            obj->flat = flat;
        }
        // Must follow the old-path run, which still needs the previous coefficients when the chain
        // is being left.
        recompute_sections(obj);
        obj->recompute = 0;
    }
    produce(obj, obj->flat, buf, W, n);
    if (changed) cross_fade(buf, old, n, obj->invBlockSize);
    return BIX_OK;
}

// ---------------------------------------------------------------------------------------
// Parameter adapter
// ---------------------------------------------------------------------------------------

static_assert(sizeof(_VEK_GEQ5B_Params_t) == 28);
static_assert(offsetof(_VEK_GEQ5B_Params_t, enable) == 0);
static_assert(offsetof(_VEK_GEQ5B_Params_t, inputGain) == 4);
static_assert(offsetof(_VEK_GEQ5B_Params_t, bandGain) == 8);

namespace {

bool in_geq5b_block(std::uint32_t id) { return id >= VEK_PARAM_GEQ5B_ENABLE_I32 && id <= VEK_PARAM_GEQ5B_ALL; }

// Band gains lie 4 bytes apart from offset 8, so band 4 is at 24 and ends the 28-byte record.
constexpr std::size_t band_offset(int b) {
    return offsetof(_VEK_GEQ5B_Params_t, bandGain) + 4 * static_cast<std::size_t>(b);
}

}  // namespace

std::int32_t VEK_GEQ5B_SetParam(_BIXGEQ5BObj* obj, std::uint32_t id, const void* value) {
    if (!in_geq5b_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    if (id == VEK_PARAM_GEQ5B_ENABLE_I32) {
        BIX_GEQ5B_SetEnable(obj, bix_read_value<std::uint32_t>(value) != 0 ? 1u : 0u);
        return BIX_OK;
    }
    if (id == VEK_PARAM_GEQ5B_INPUT_GAIN_F32) return BIX_GEQ5B_SetInputGain(obj, bix_read_value<float>(value));
    // Relies on the band ids being consecutive from band 0. An id that is not a band gives an
    // index of 5 or more, which SetBandGain refuses.
    if (id != VEK_PARAM_GEQ5B_ALL)
        return BIX_GEQ5B_SetBandGain(obj, id - VEK_PARAM_GEQ5B_BAND0_GAIN_F32, bix_read_value<float>(value));
    const std::uint32_t enable = bix_read_value<std::uint32_t>(value, offsetof(_VEK_GEQ5B_Params_t, enable));
    BIX_GEQ5B_SetEnable(obj, enable != 0 ? 1u : 0u);
    std::int32_t r = BIX_GEQ5B_SetInputGain(obj, bix_read_value<float>(value, offsetof(_VEK_GEQ5B_Params_t, inputGain)));
    if (r < 0) return r;
    // Nothing is rolled back: if band 2 is out of range, enable, input gain and bands 0 and 1 keep
    // their new values.
    for (int b = 0; b < kBixGeq5bBands; ++b) {
        r = BIX_GEQ5B_SetBandGain(obj, b, bix_read_value<float>(value, band_offset(b)));
        if (r < 0) return r;
    }
    return r;
}

std::int32_t VEK_GEQ5B_GetParam(_BIXGEQ5BObj* obj, std::uint32_t id, void* value) {
    if (!in_geq5b_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    if (id == VEK_PARAM_GEQ5B_ENABLE_I32) {
        bix_write_value(value, BIX_GEQ5B_GetEnable(obj));
    } else if (id == VEK_PARAM_GEQ5B_INPUT_GAIN_F32) {
        bix_write_value(value, BIX_GEQ5B_GetInputGain(obj));
    } else if (id != VEK_PARAM_GEQ5B_ALL) {
        bix_write_value(value, BIX_GEQ5B_GetBandGain(obj, id - VEK_PARAM_GEQ5B_BAND0_GAIN_F32));
    } else {
        // Uses the same offsets as SetParam reads, so a record obtained here can be handed back to
        // it.
        bix_write_value(value, BIX_GEQ5B_GetEnable(obj), offsetof(_VEK_GEQ5B_Params_t, enable));
        bix_write_value(value, BIX_GEQ5B_GetInputGain(obj), offsetof(_VEK_GEQ5B_Params_t, inputGain));
        for (int b = 0; b < kBixGeq5bBands; ++b)
            bix_write_value(value, BIX_GEQ5B_GetBandGain(obj, b), band_offset(b));
    }
    return BIX_OK;
}
