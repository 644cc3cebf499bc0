/*
 * Runs a chain of up to ten band sections over one channel in place, or over two channels in the
 * same passes. Creation lays out the object and its state and leaves the band count at zero; a
 * rate initializer must follow to supply the tables, the band count and cleared state. Band gains
 * and per-rate factors meet in the derived bandCoef array, which is rebuilt whenever either
 * changes, so the processing calls read ready products. The parameter adapter at the end maps ids
 * and a packed record onto the same setters and checks that direct callers use.
 */
#include "effects/common/bix_geq10b.h"

#include <cstdint>
#include <cstddef>
#include <cstring>

#include "effects/common/bix_geq10b_tables.h"
#include "effects/common/bix_geq_section.h"
#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_param.h"
#include "effects/common/bix_version.h"

// The object's fields in their documented order and widths (on 32-bit targets the
// pointers take 4 bytes, which gives the documented header size).
#if UINTPTR_MAX == 0xffffffffu
static_assert(sizeof(_BIXGEQ10BObj) == 104);
#endif

namespace {

// 10 bands of 6 floats, 60 in all. The full amount is reserved and cleared whatever the rate, so
// an object can move from 8 to 10 bands without new memory.
constexpr int kStateFloats = kBixGeq10bMaxBands * kBixGeq10bStatePerBand;

// Measuring, placing in caller memory and allocating in two pieces all go through these two
// helpers, so a change of size made here reaches the three paths together.
_BIXGEQ10BObj* carve_object(vek_carver_t& c) {
    return static_cast<_BIXGEQ10BObj*>(vek_carve(c, sizeof(_BIXGEQ10BObj)));
}
float* carve_state(vek_carver_t& c) { return vek_carve_array<float>(c, kStateFloats); }

// Must run after any change of bandGain, gainModifiers or nBands. Entries from nBands upwards keep
// their old value, and with nBands still 0 nothing is read through the null gainModifiers.
void update_coefs(_BIXGEQ10BObj* o) {
    for (int b = 0; b < o->nBands; ++b) o->bandCoef[b] = o->gainModifiers[b] * o->bandGain[b];
}

// Switches the object to a rate. Enable, input gain and band gains survive, so gains set before
// the first initializer take effect here. The filter memory is dropped because it belongs to the
// previous coefficients.
std::int32_t init_rate(_BIXGEQ10BObj* o, const float* warp, const float* modifiers, int nBands) {
    o->warpCoefs = warp;
    o->gainModifiers = modifiers;
    o->nBands = nBands;
    // The state is not written at creation, so this is its first initialization as well as the
    // reset on a rate change.
    std::memset(o->state, 0, kStateFloats * sizeof(float));
    // Has to come after the assignments above, since it reads both the new factors and the new
    // band count.
    update_coefs(o);
    return BIX_OK;
}

const BIXLibInfo allLibs[] = {
    {"bix_common", BIX_Common_GetLibVersion},
    {"bix_geq", BIX_GEQ_GetLibVersion},
    {nullptr, nullptr},
};

}  // namespace

// The three sections have to run in the order first, middle, last: W holds nothing usable until
// the first band has written it, and buf gets the result from the last.
void BIX_GEQ10B_1stBand(float* buf, float* W, int n, float w, float k, float state[6]) {
    bix_geq_section<BixBandTap::kOuterMinusInput, true, false>(buf, W, n, w, k, state);
}
void BIX_GEQ10B_MiddleBands(float* buf, float* W, int n, float w, float k, float state[6]) {
    bix_geq_section<BixBandTap::kOuterMinusInput, false, false>(buf, W, n, w, k, state);
}
void BIX_GEQ10B_LastBand(float* buf, const float* W, int n, float w, float k, float state[6]) {
    // The last band only reads W.
    bix_geq_section<BixBandTap::kOuterMinusInput, false, true>(buf, const_cast<float*>(W), n, w, k, state);
}

const BIXLibInfo* BIX_GEQ_GetLibsInfo() { return allLibs; }

namespace {

// Unity gains, no rate yet. The state is stored but left uncleared; init_rate does that.
void setup(_BIXGEQ10BObj* o, float* state) {
    o->enable = 1;
    o->nBands = 0;
    o->warpCoefs = nullptr;
    o->gainModifiers = nullptr;
    for (int b = 0; b < kBixGeq10bMaxBands; ++b) {
        o->bandGain[b] = 1.0f;
        o->bandCoef[b] = 0.0f;
    }
    o->inputGain = 1.0f;
    o->state = state;
}

}  // namespace

std::int32_t BIX_GEQ10B_Carve(vek_carver_t& c, _BIXGEQ10BObj** obj) {
    // The version test is skipped while measuring, so a size query gives a size even where
    // creation would be refused.
    if (!vek_carver_measuring(c) && BIX_Common_GetLibVersion(0) != 4) return BIX_ERR_LIB_VERSION;
    _BIXGEQ10BObj* o = carve_object(c);
    float* state = carve_state(c);
    // No object comes back on a measuring pass; both pieces have been counted by then, and *obj
    // stays as it was.
    if (!o) return BIX_OK;
    setup(o, state);
    *obj = o;
    return BIX_OK;
}

std::uint32_t BIX_GEQ10B_GetObjSize() {
    // Running the real carve step to get the size keeps the reported bytes and the actual layout
    // from drifting apart.
    return bix_piece_size([](vek_carver_t& c) {
        _BIXGEQ10BObj* o = nullptr;
        (void)BIX_GEQ10B_Carve(c, &o);
    });
}

std::int32_t BIX_GEQ10B_CreateObj(_BIXGEQ10BObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                  void* allocCtx) {
    *obj = nullptr;
    // Tested ahead of the memory, so a version mismatch is reported even for an unusable block.
    // *obj is already null for every failure return.
    if (BIX_Common_GetLibVersion(0) != 4) return BIX_ERR_LIB_VERSION;
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
        vek_carver_t c = vek_carver_begin(mem);
        return BIX_GEQ10B_Carve(c, obj);
    }
    _BIXGEQ10BObj* o = nullptr;
    float* state = nullptr;
    // mem is null at this point, so the two pieces come from alloc, by way of the same carve
    // helpers.
    const std::int32_t r = bix_place_two(mem, alloc, allocCtx, carve_object, carve_state, o, state);
    if (r != BIX_OK) return r;
    setup(o, state);
    *obj = o;
    return BIX_OK;
}

using namespace bix_geq10b;

// The lower rates borrow the tail of a higher rate's warp table. An all-pass coefficient depends
// on centre frequency over sample rate, and the bands lie an octave apart: band 0 at 8 kHz has the
// same ratio as band 2 at 32 kHz, hence the offset of 2 and 8 bands. Halving the rate once gives
// offset 1 and 9 bands. The gain factors have a table for each rate.
std::int32_t BIX_GEQ10B_InitObj8k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef32k + 2, kGainModifier8k, 8); }
std::int32_t BIX_GEQ10B_InitObj11k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef44k + 2, kGainModifier11k, 8); }
std::int32_t BIX_GEQ10B_InitObj16k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef32k + 1, kGainModifier16k, 9); }
std::int32_t BIX_GEQ10B_InitObj22k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef44k + 1, kGainModifier22k, 9); }
std::int32_t BIX_GEQ10B_InitObj24k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef48k + 1, kGainModifier24k, 9); }
std::int32_t BIX_GEQ10B_InitObj32k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef32k, kGainModifier32k, 10); }
std::int32_t BIX_GEQ10B_InitObj44k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef44k, kGainModifier44k, 10); }
std::int32_t BIX_GEQ10B_InitObj48k(_BIXGEQ10BObj* obj) { return init_rate(obj, kWarpCoef48k, kGainModifier48k, 10); }

void BIX_GEQ10B_SetControlDefaults(_BIXGEQ10BObj* obj) {
    obj->enable = 1;
    obj->inputGain = 1.0f;
    for (float& g : obj->bandGain) g = 1.0f;
    update_coefs(obj);
}

// The argument is unsigned, so a negative value from the adapter is refused too: -1 arrives as
// 4294967295.
std::int32_t BIX_GEQ10B_CheckEnable(std::uint32_t enable) { return enable > 1 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_GEQ10B_CheckInputGain(BIXFxpQ15 gain) { return gain < 0 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_GEQ10B_CheckBandGain(std::uint32_t band, BIXFxpQ12 gain) {
    // 725..23060 is -15.0 to +15.0 dB.
    const auto offset = static_cast<std::uint16_t>(gain - 725);
    // One unsigned comparison covers both ends. 23060 gives offset 22335 and passes, 23061 gives
    // 22336 and fails, and 724 wraps to 65535 and fails.
    return band >= kBixGeq10bMaxBands || offset >= 22336 ? BIX_ERR_OUT_OF_RANGE : BIX_OK;
}

std::int32_t BIX_GEQ10B_SetEnable(_BIXGEQ10BObj* obj, std::uint32_t enable) {
    const std::int32_t r = BIX_GEQ10B_CheckEnable(enable);
    if (r != BIX_OK) return r;
    obj->enable = enable;
    return BIX_OK;
}
std::uint32_t BIX_GEQ10B_GetEnable(const _BIXGEQ10BObj* obj) { return obj->enable; }

std::int32_t BIX_GEQ10B_SetInputGain(_BIXGEQ10BObj* obj, BIXFxpQ15 gain) {
    const std::int32_t r = BIX_GEQ10B_CheckInputGain(gain);
    if (r != BIX_OK) return r;
    obj->inputGain = bix_q15_to_float(gain);
    return BIX_OK;
}
BIXFxpQ15 BIX_GEQ10B_GetInputGain(const _BIXGEQ10BObj* obj) { return bix_float_to_q15(obj->inputGain); }

std::int32_t BIX_GEQ10B_SetBandGain(_BIXGEQ10BObj* obj, std::uint32_t band, BIXFxpQ12 gain) {
    const std::int32_t r = BIX_GEQ10B_CheckBandGain(band, gain);
    if (r != BIX_OK) return r;
    // A band at or above nBands is accepted and stored without effect on the sound; it comes into
    // use once a rate with more bands is initialized.
    obj->bandGain[band] = bix_q12_to_float(gain);
    update_coefs(obj);
    return BIX_OK;
}

BIXFxpQ12 BIX_GEQ10B_GetBandGain(const _BIXGEQ10BObj* obj, std::uint32_t band) {
    // 0 lies below the smallest gain the setter takes, 725, so it stands apart from a stored gain.
    if (band >= kBixGeq10bMaxBands) return 0;
    return bix_float_to_q12(obj->bandGain[band]);
}

std::int32_t BIX_GEQ10B_Process(_BIXGEQ10BObj* obj, float* buf, int n, void* ws) {
    if (n < 1) return BIX_ERR_OUT_OF_RANGE;
    // While disabled, buf passes through untouched, without the input gain, and the filter state
    // stays frozen. No workspace is needed, which is why its test comes later.
    if (obj->enable == 0) return BIX_OK;
    if (!ws) return BIX_ERR_OUT_OF_RANGE;
    if (obj->inputGain != 1.0f) BIX_ApplyGain(buf, n, obj->inputGain);
    float* W = reinterpret_cast<float*>(vek_round_up(reinterpret_cast<std::uintptr_t>(ws), 8));
    // The chain takes half of each band coefficient, the k of the band sections.
    bix_geq_chain<BixBandTap::kOuterMinusInput, kBixGeq10bMaxBands>(
        buf, W, n, obj->nBands, obj->warpCoefs, [obj](int b) { return 0.5f * obj->bandCoef[b]; },
        obj->state);
    return BIX_OK;
}

std::int32_t BIX_GEQ10B_ProcessStereo(_BIXGEQ10BObj* left, _BIXGEQ10BObj* right, float* bufLeft,
                                      float* bufRight, int n, void* ws) {
    if (n < 1) return BIX_ERR_OUT_OF_RANGE;
    // The paired chain needs equal band counts of at least 2; other cases go channel by channel.
    // Both calls can share ws because the left one has finished with it before the right one
    // starts. A left failure leaves the right channel unprocessed.
    if (left->enable == 0 || right->enable == 0 || left->nBands != right->nBands || left->nBands < 2) {
        const std::int32_t r = BIX_GEQ10B_Process(left, bufLeft, n, ws);
        if (r < 0) return r;
        return BIX_GEQ10B_Process(right, bufRight, n, ws);
    }
    // Comes before the gains, so a refusal leaves both buffers unscaled.
    if (!ws) return BIX_ERR_OUT_OF_RANGE;
    if (left->inputGain != 1.0f) BIX_ApplyGain(bufLeft, n, left->inputGain);
    if (right->inputGain != 1.0f) BIX_ApplyGain(bufRight, n, right->inputGain);
    float* W0 = reinterpret_cast<float*>(vek_round_up(reinterpret_cast<std::uintptr_t>(ws), 8));
    // Rounding W1 up costs at most one float. With n = 5, W0 covers bytes 0 to 19, W1 starts at 24
    // and ends at 44, which is 11 floats and fits the 2n + 2 = 12 asked of the caller.
    float* W1 = reinterpret_cast<float*>(vek_round_up(reinterpret_cast<std::uintptr_t>(W0 + n), 8));
    float* const buf[2] = {bufLeft, bufRight};
    float* const W[2] = {W0, W1};
    // Tables are passed per channel because equal band counts do not mean equal rates: 44 and 48
    // kHz both have 10 bands.
    const float* const warp[2] = {left->warpCoefs, right->warpCoefs};
    float* const state[2] = {left->state, right->state};
    const _BIXGEQ10BObj* const obj[2] = {left, right};
    bix_geq_chain_pair<BixBandTap::kOuterMinusInput>(
        buf, W, n, left->nBands, warp, [obj](int c, int b) { return 0.5f * obj[c]->bandCoef[b]; }, state);
    return BIX_OK;
}

std::int32_t VEK_GEQ10B_CleanInternalBuffers(_BIXGEQ10BObj* obj) {
    // Clears all 60 floats, including bands the current rate leaves idle; gains and rate tables
    // stay.
    std::memset(obj->state, 0, kStateFloats * sizeof(float));
    return BIX_OK;
}

// ---------------------------------------------------------------------------------------
// Parameter adapter
// ---------------------------------------------------------------------------------------

static_assert(sizeof(_VEK_GEQ10B_Params_t) == 28);
// The adapter reads and writes the record by byte offset, so its layout is pinned: 4 bytes of
// enable, 2 of input gain and 20 of band gains make 26, padded to 28.
static_assert(offsetof(_VEK_GEQ10B_Params_t, enable) == 0);
static_assert(offsetof(_VEK_GEQ10B_Params_t, inputGain) == 4);
static_assert(offsetof(_VEK_GEQ10B_Params_t, bandGain) == 6);

namespace {

bool in_geq10b_block(std::uint32_t id) {
    return id >= VEK_PARAM_GEQ10B_ENABLE_I32 && id <= VEK_PARAM_GEQ10B_ALL;
}

constexpr std::size_t band_offset(int b) {
    return offsetof(_VEK_GEQ10B_Params_t, bandGain) + 2 * static_cast<std::size_t>(b);
}

}  // namespace

namespace {

// One id, applied or checked (Op); the record applies enable, input gain and bands 0..9
// in this order, the first refusal stopping it.
template <BixParamOp Op, class O>
std::int32_t geq10b_set_or_check(O* obj, std::uint32_t id, const void* value) {
    // Foreign ids succeed before value is looked at, so a null value with such an id still returns
    // 0.
    if (!in_geq10b_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    const auto enable = [&](std::size_t at) {
        return bix_param_step<Op>(obj, BIX_GEQ10B_SetEnable, BIX_GEQ10B_CheckEnable,
                                  static_cast<std::uint32_t>(bix_read_value<std::int32_t>(value, at)));
    };
    const auto input = [&](std::size_t at) {
        return bix_param_step<Op>(obj, BIX_GEQ10B_SetInputGain, BIX_GEQ10B_CheckInputGain,
                                  bix_read_value<std::int16_t>(value, at));
    };
    const auto band = [&](std::uint32_t b, std::size_t at) {
        const BIXFxpQ12 g = bix_read_value<std::int16_t>(value, at);
        // The branch is chosen at compile time, so the check variant can be built with a const
        // object that the setter would not accept.
        if constexpr (Op == BixParamOp::Apply)
            return BIX_GEQ10B_SetBandGain(obj, b, g);
        else
            return BIX_GEQ10B_CheckBandGain(b, g);
    };
    if (id == VEK_PARAM_GEQ10B_ENABLE_I32) return enable(0);
    if (id == VEK_PARAM_GEQ10B_INPUT_GAIN_I16) return input(0);
    // What is left in the block counts as a band, numbered by its distance from the band 0 id;
    // this needs the band ids to be consecutive.
    if (id != VEK_PARAM_GEQ10B_ALL) return band(id - VEK_PARAM_GEQ10B_BAND0_GAIN_I16, 0);
    std::int32_t r = enable(offsetof(_VEK_GEQ10B_Params_t, enable));
    if (r < 0) return r;
    r = input(offsetof(_VEK_GEQ10B_Params_t, inputGain));
    if (r < 0) return r;
    for (int b = 0; b < kBixGeq10bMaxBands; ++b) {
        r = band(static_cast<std::uint32_t>(b), band_offset(b));
        // Fields applied before the refusal stay applied: if band 3 fails, enable, input gain and
        // bands 0 to 2 already hold the new values. Running the check variant first avoids a
        // half-applied record.
        if (r < 0) return r;
    }
    return r;
}

}  // namespace

std::int32_t VEK_GEQ10B_SetParam(_BIXGEQ10BObj* obj, std::uint32_t id, const void* value) {
    return geq10b_set_or_check<BixParamOp::Apply>(obj, id, value);
}

std::int32_t VEK_GEQ10B_CheckParam(const _BIXGEQ10BObj* obj, std::uint32_t id, const void* value) {
    return geq10b_set_or_check<BixParamOp::Check>(obj, id, value);
}

std::int32_t VEK_GEQ10B_GetParam(_BIXGEQ10BObj* obj, std::uint32_t id, void* value) {
    if (!in_geq10b_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    if (id == VEK_PARAM_GEQ10B_ENABLE_I32) {
        bix_write_value(value, static_cast<std::int32_t>(BIX_GEQ10B_GetEnable(obj)));
    } else if (id == VEK_PARAM_GEQ10B_INPUT_GAIN_I16) {
        bix_write_value(value, BIX_GEQ10B_GetInputGain(obj));
    } else if (id != VEK_PARAM_GEQ10B_ALL) {
        bix_write_value(value, BIX_GEQ10B_GetBandGain(obj, id - VEK_PARAM_GEQ10B_BAND0_GAIN_I16));
    } else {  // the padding is not written
        // Each field is written at its own offset, with the width taken from the type passed in,
        // hence the cast of enable to a 32-bit integer.
        bix_write_value(value, static_cast<std::int32_t>(BIX_GEQ10B_GetEnable(obj)),
                        offsetof(_VEK_GEQ10B_Params_t, enable));
        bix_write_value(value, BIX_GEQ10B_GetInputGain(obj), offsetof(_VEK_GEQ10B_Params_t, inputGain));
        for (int b = 0; b < kBixGeq10bMaxBands; ++b)
            bix_write_value(value, BIX_GEQ10B_GetBandGain(obj, b), band_offset(b));
    }
    return BIX_OK;
}
