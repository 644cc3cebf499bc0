/*
 * Equalizes one audio channel per object: an enabled block gets the input gain, an IIR cascade, an
 * FIR and the output gain, while a disabled block is copied with the bypass gain. Storage is laid
 * out once, either in one caller block or in pieces from an allocator, and the maximum orders
 * given then bound every later filter setup. A new object has no FIR until BIX_AEQ_InitObj
 * supplies the coefficients; from then on the FIR history and the IIR state carry the signal from
 * one block to the next. The parameter functions at the end reach the same setters and checks by
 * id.
 */
#include "effects/common/bix_aeq.h"

#include <cstdint>
#include <pmmintrin.h>

#include <cstddef>
#include <cstring>

#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_param.h"
#include "effects/common/bix_version.h"

// The object's fields in their documented order and widths (on 32-bit targets the
// pointers take 4 bytes, which gives the documented header size).
#if UINTPTR_MAX == 0xffffffffu
static_assert(sizeof(_BIXAEQObj) == 40);
#endif

namespace {

// Index 0 is the IIR maximum, which must be at least 1; index 1 is the FIR maximum, where 0 is
// allowed. It runs before any carving because a negative FIR order would turn into a huge count in
// the unsigned cast.
bool orders_ok(const std::int32_t maxOrders[2]) {
    return maxOrders[0] >= 1 && maxOrders[0] <= kBixMaxFilterOrder && maxOrders[1] >= 0 &&
           maxOrders[1] <= kBixMaxFilterOrder;
}

// Used for sizing as well as for placement, so the measured size and the real layout cannot drift
// apart.
_BIXAEQObj* aeq_carve_object(vek_carver_t& c) {
    return static_cast<_BIXAEQObj*>(vek_carve(c, sizeof(_BIXAEQObj)));
}

// An FIR of order N has N + 1 taps and looks back N samples, so the maximum order is also the
// largest history needed.
float* aeq_carve_history(vek_carver_t& c, std::int32_t maxFirOrder) {
    return vek_carve_array<float>(c, static_cast<std::uint64_t>(maxFirOrder));
}

// The guard matters: an object not yet initialized has firTaps 0, so a caller passing firTaps - 1
// asks for -1 floats, which would become an enormous size in the cast.
void zero_floats(float* p, std::int32_t count) {
    if (count > 0) std::memset(p, 0, static_cast<std::size_t>(count) * sizeof(float));
}

// On refusal the stored gain keeps its previous value.
std::int32_t set_q15_gain(float& gain, BIXFxpQ15 value) {
    const std::int32_t r = BIX_AEQ_CheckGain(value);
    if (r != BIX_OK) return r;
    gain = bix_q15_to_float(value);
    return BIX_OK;
}

}  // namespace

namespace {

// The history is not cleared here. Setting firTaps to 0 makes the first BIX_AEQ_InitObj see a
// changed tap count and clear what it will use.
void setup(_BIXAEQObj* o, std::int32_t maxIir, std::int32_t maxFir, float* history, _BIXIIRObj* iir) {
    o->enable = 1;
    o->inputGain = 1.0f;
    o->outputGain = 1.0f;
    o->bypassGain = 1.0f;
    o->firCoefs = nullptr;
    o->firTaps = 0;
    o->maxIirOrder = maxIir;
    o->maxFirOrder = maxFir;
    o->firHistory = history;
    o->iir = iir;
}

bool version_ok() { return BIX_Common_GetLibVersion(0) == 4 && BIX_Common_GetLibVersion(1) != 0; }

}  // namespace

// Places the object, the FIR history and the IIR object in that order. The tests come before the
// first carve, so a refusal leaves the carver where it was.
std::int32_t BIX_AEQ_Carve(vek_carver_t& c, const std::int32_t maxOrders[2], _BIXAEQObj** obj) {
    // A measuring pass skips the version test, so a size can be had even where a real carve would
    // be refused.
    if (!vek_carver_measuring(c) && !version_ok()) return BIX_ERR_LIB_VERSION;
    if (!orders_ok(maxOrders)) return BIX_ERR_OUT_OF_RANGE;
    const std::int32_t maxIir = maxOrders[0], maxFir = maxOrders[1];
    _BIXAEQObj* o = aeq_carve_object(c);
    float* history = aeq_carve_history(c, maxFir);
    _BIXIIRObj* iir = bix_iir_carve(c, maxIir);
    // Measuring yields no object; the carver has counted the bytes and obj stays untouched.
    if (!o) return BIX_OK;
    setup(o, maxIir, maxFir, history, iir);
    *obj = o;
    return BIX_OK;
}

// Returns 0 for refused orders; otherwise it measures by running the same carve that later places
// the pieces.
std::uint32_t BIX_AEQ_GetObjSize(const std::int32_t maxOrders[2]) {
    if (!orders_ok(maxOrders)) return 0;
    return bix_piece_size([&](vek_carver_t& c) {
        _BIXAEQObj* o = nullptr;
        (void)BIX_AEQ_Carve(c, maxOrders, &o);
    });
}

// The caller's pointer is cleared first and set only after everything has succeeded, so it is null
// after any failure. A given block takes precedence over the allocator; without one, the object,
// the history and the IIR object are separate allocations.
std::int32_t BIX_AEQ_CreateObj(_BIXAEQObj** obj, void* mem, VEK_TovraAllocFn alloc,
                               void* allocCtx, const std::int32_t maxOrders[2]) {
    *obj = nullptr;
    if (!version_ok()) return BIX_ERR_LIB_VERSION;
    if (!orders_ok(maxOrders)) return BIX_ERR_OUT_OF_RANGE;
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
        vek_carver_t c = vek_carver_begin(mem);
        return BIX_AEQ_Carve(c, maxOrders, obj);
    }
    const std::int32_t maxIir = maxOrders[0], maxFir = maxOrders[1];
    if (!alloc) return BIX_ERR_NO_MEMORY;
    void* piece = alloc(bix_piece_size(aeq_carve_object), 0, allocCtx);
    if (!bix_block_ok(piece)) return BIX_ERR_NO_MEMORY;
    vek_carver_t c = vek_carver_begin(piece);
    _BIXAEQObj* o = aeq_carve_object(c);
    piece = alloc(bix_piece_size([&](vek_carver_t& h) { aeq_carve_history(h, maxFir); }), 0, allocCtx);
    if (!bix_block_ok(piece)) return BIX_ERR_NO_MEMORY;
    c = vek_carver_begin(piece);
    float* history = aeq_carve_history(c, maxFir);
    _BIXIIRObj* iir = nullptr;
    const std::int32_t r = BIX_IIR_CreateObj(&iir, nullptr, alloc, allocCtx, maxIir);
    if (r != BIX_OK) return r;
    setup(o, maxIir, maxFir, history, iir);
    *obj = o;
    return BIX_OK;
}

namespace {
bool orders_ok(const _BIXAEQObj* obj, const _BIXAEQFilterCfg* cfg) {
    return cfg->firOrder <= obj->maxFirOrder && cfg->iirOrder <= obj->maxIirOrder;
}
}  // namespace

// InitObj's two checks: the orders against the maxima, then the IIR object's own.
std::int32_t BIX_AEQ_CheckFilterCfg(const _BIXAEQObj* obj, const _BIXAEQFilterCfg* cfg) {
    if (!orders_ok(obj, cfg)) return BIX_ERR_OUT_OF_RANGE;
    return BIX_IIR_CheckOrder(obj->iir, cfg->iirOrder);
}

// The FIR coefficient pointer is kept, not copied, so the array must stay valid while the filter
// runs. It holds one value more than the taps: order 4 means 5 taps, a gain at index 5 and 4
// samples of history.
std::int32_t BIX_AEQ_InitObj(_BIXAEQObj* obj, const _BIXAEQFilterCfg* cfg) {
    if (!orders_ok(obj, cfg)) return BIX_ERR_OUT_OF_RANGE;
    // firOrder < maxFirOrder <= kBixMaxFilterOrder, so the tap count cannot overflow.
    const std::int32_t taps = cfg->firOrder + 1;
    const bool changed = taps != obj->firTaps;
    obj->firTaps = taps;
    obj->firCoefs = cfg->firCoefs;
    // With an unchanged tap count the history is kept, so new coefficients continue on the running
    // signal. With a changed count the old samples would sit at the wrong delays: going from 5
    // taps to 3 moves the end of the history from offset 4 to offset 2.
    if (changed) zero_floats(obj->firHistory, cfg->firOrder);
    return BIX_IIR_InitObj(obj->iir, cfg->iirOrder, cfg->iirCoefs);
}

namespace {

// The enabled path after the IIR part: the FIR from in into out (a copy below two taps),
// then the output gain.
void fir_and_output(_BIXAEQObj* obj, float* in, float* out, int n) {
    // Null coefficients are the state before the first setup; the signal then passes through
    // unfiltered.
    if (obj->firTaps >= 2 && obj->firCoefs != nullptr)
        BIX_FirFiltering(in, n, obj->firCoefs, obj->firTaps, out, obj->firHistory);
    else
        BIX_CopyVector(in, out, n);
    if (obj->outputGain != 1.0f) BIX_ApplyGain(out, n, obj->outputGain);
}

}  // namespace

// The enabled path applies the input gain and the IIR in place, so the input buffer must be
// writable and does not hold the original signal afterwards.
std::int32_t BIX_AEQ_Process(_BIXAEQObj* obj, float* in, float* out, int n) {
    if (obj->enable != 0) {
        if (obj->inputGain != 1.0f) BIX_ApplyGain(in, n, obj->inputGain);
        BIX_IIR_Process(obj->iir, in, n);
        fir_and_output(obj, in, out, n);
        return BIX_OK;
    }
    // Neither filter runs here, so their states stay as the last enabled block left them.
    BIX_CopyVector(in, out, n);
    if (obj->bypassGain != 1.0f) BIX_ApplyGain(out, n, obj->bypassGain);
    return BIX_OK;
}

// The joint IIR call needs both channels enabled; otherwise each channel takes its own mono path,
// and an error on the left returns before the right is processed. In the joint path each stage
// finishes for both channels before the next begins, with each object's own gains and FIR.
std::int32_t BIX_AEQ_ProcessStereo(_BIXAEQObj* left, _BIXAEQObj* right, float* inLeft, float* inRight,
                                   float* outLeft, float* outRight, int n) {
    if (left->enable == 0 || right->enable == 0) {
        const std::int32_t r = BIX_AEQ_Process(left, inLeft, outLeft, n);
        if (r < 0) return r;
        return BIX_AEQ_Process(right, inRight, outRight, n);
    }
    _BIXAEQObj* obj[2] = {left, right};
    float* in[2] = {inLeft, inRight};
    float* out[2] = {outLeft, outRight};
    for (int c = 0; c < 2; ++c)
        if (obj[c]->inputGain != 1.0f) BIX_ApplyGain(in[c], n, obj[c]->inputGain);
    BIX_IIR_ProcessStereo(left->iir, right->iir, inLeft, inRight, n);
    for (int c = 0; c < 2; ++c) fir_and_output(obj[c], in[c], out[c], n);
    return BIX_OK;
}

std::int32_t BIX_AEQ_CheckEnable(std::uint32_t enable) { return enable > 1 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_AEQ_CheckGain(BIXFxpQ15 gain) {
    const float g = bix_q15_to_float(gain);
    return g >= 0.0f && g <= 1.0f ? BIX_OK : BIX_ERR_OUT_OF_RANGE;
}

// Switching does not clear the filters: re-enabling resumes from the old state unless
// VEK_AEQ_CleanInternalBuffers is called.
std::int32_t BIX_AEQ_SetEnable(_BIXAEQObj* obj, std::uint32_t enable) {
    const std::int32_t r = BIX_AEQ_CheckEnable(enable);
    if (r != BIX_OK) return r;
    obj->enable = enable;
    return BIX_OK;
}

std::int32_t BIX_AEQ_SetInputGain(_BIXAEQObj* obj, BIXFxpQ15 gain) {
    return set_q15_gain(obj->inputGain, gain);
}
std::int32_t BIX_AEQ_SetOutputGain(_BIXAEQObj* obj, BIXFxpQ15 gain) {
    return set_q15_gain(obj->outputGain, gain);
}
std::int32_t BIX_AEQ_SetBypassGain(_BIXAEQObj* obj, BIXFxpQ15 gain) {
    return set_q15_gain(obj->bypassGain, gain);
}
std::uint32_t BIX_AEQ_GetEnable(const _BIXAEQObj* obj) { return obj->enable; }
// Gains are held only as floats, so the getters convert back to Q15.
BIXFxpQ15 BIX_AEQ_GetInputGain(const _BIXAEQObj* obj) { return bix_float_to_q15(obj->inputGain); }
BIXFxpQ15 BIX_AEQ_GetOutputGain(const _BIXAEQObj* obj) { return bix_float_to_q15(obj->outputGain); }
BIXFxpQ15 BIX_AEQ_GetBypassGain(const _BIXAEQObj* obj) { return bix_float_to_q15(obj->bypassGain); }

// Resets the switch and gains to their values at creation; coefficients, orders and filter state
// are kept.
void BIX_AEQ_SetControlDefaults(_BIXAEQObj* obj) {
    obj->enable = 1;
    obj->inputGain = 1.0f;
    obj->outputGain = 1.0f;
    obj->bypassGain = 1.0f;
}

void BIX_AEQ_GetMaxFilterOrders(const _BIXAEQObj* obj, std::int32_t maxOrders[2]) {
    maxOrders[0] = obj->maxIirOrder;
    maxOrders[1] = obj->maxFirOrder;
}

std::int32_t VEK_AEQ_CleanInternalBuffers(_BIXAEQObj* obj) {
    // Clearing the part in use is enough, since a later change of tap count makes BIX_AEQ_InitObj
    // clear the new length.
    zero_floats(obj->firHistory, obj->firTaps - 1);
    // Every section the cascade can hold, not just the first: a custom cascade may use
    // all of them.
    VEK_IIR_CleanInternalBuffers(obj->iir, obj->maxIirOrder);
    return BIX_OK;
}

namespace {

// The FIR input at index m of the block: in[m] for m >= 0, history for m < 0.
struct FirInput {
    const float* in;
    const float* history_end;  // history + taps - 1, so that history_end[m] = x[m] for m < 0

    float at(int m) const { return m >= 0 ? in[m] : history_end[m]; }
    // Loads x[m] to x[m + 3]. The history and the block are separate arrays, so a group across the
    // border is gathered singly: m = -2 takes the last two history samples, then in[0] and in[1].
    // At m = -4 all four still come from history.
    __m128 four(int m) const {
        if (m >= 0) return _mm_loadu_ps(in + m);
        if (m + 3 < 0) return _mm_loadu_ps(history_end + m);
        return _mm_setr_ps(at(m), at(m + 1), at(m + 2), at(m + 3));
    }
};

// Outputs i .. i + 4 * G - 1, each summed over k = 0 .. taps-1 in order (so every output
// has the bits of the plain loop), G groups of four at once to hide the add latency.
template <int G>
void fir_groups(const FirInput& x, const float* c, int taps, int i, float* out) {
    __m128 acc[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) acc[g] = _mm_setzero_ps();
    // Taps whose inputs all lie inside the block come first; the rest reach into history.
    const int inside = i + 1 < taps ? i + 1 : taps;
    // With i = 4 and 8 taps, inside is 5: taps 0 to 4 load from in + 4 down to in + 0, and taps 5
    // to 7 start at -1 to -3 and need the split load.
    int k = 0;
    for (; k < inside; ++k) {
        const __m128 ck = _mm_set1_ps(c[k]);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g)
            acc[g] = _mm_add_ps(acc[g], _mm_mul_ps(ck, _mm_loadu_ps(x.in + i + 4 * g - k)));
    }
    for (; k < taps; ++k) {
        const __m128 ck = _mm_set1_ps(c[k]);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g)
            acc[g] = _mm_add_ps(acc[g], _mm_mul_ps(ck, x.four(i + 4 * g - k)));
    }
    // The value after the last tap is an overall gain, applied once to the finished sum.
    const __m128 gain = _mm_set1_ps(c[taps]);
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) _mm_storeu_ps(out + i + 4 * g, _mm_mul_ps(acc[g], gain));
}

}  // namespace

// Expects taps + 1 coefficients and taps - 1 history samples, oldest first. The output must not
// overlap the input, because later outputs and the history update still read earlier input
// samples.
void BIX_FirFiltering(const float* in, int n, const float* coefs, int taps, float* out,
                      float* history) {
    if (n <= 0 || taps < 1) return;
    const int hist = taps - 1;
    const FirInput x{in, history + hist};
    int i = 0;
    // A block of 23 samples takes one pass of 16, one of 4 and three single samples.
    for (; i + 16 <= n; i += 16) fir_groups<4>(x, coefs, taps, i, out);
    for (; i + 4 <= n; i += 4) fir_groups<1>(x, coefs, taps, i, out);
    for (; i < n; ++i) {
        float acc = 0.0f;
        for (int k = 0; k < taps; ++k) acc += coefs[k] * x.at(i - k);
        out[i] = acc * coefs[taps];
    }
    if (hist == 0) return;
    // The history is updated only after all outputs, which need the old samples. A long enough
    // block replaces it with its own tail. A shorter one shifts it first: with 4 samples of
    // history and n = 1, entries 1 to 3 move to 0 to 2 and in[0] becomes entry 3. The ranges can
    // overlap, hence memmove.
    if (n >= hist) {
        std::memcpy(history, in + (n - hist), static_cast<std::size_t>(hist) * sizeof(float));
    } else {
        std::memmove(history, history + n, static_cast<std::size_t>(hist - n) * sizeof(float));
        std::memcpy(history + (hist - n), in, static_cast<std::size_t>(n) * sizeof(float));
    }
}

// ---------------------------------------------------------------------------------------
// Parameter adapter
// ---------------------------------------------------------------------------------------

static_assert(sizeof(_VEK_AEQ_Params_t) == 12);
// The adapter addresses the caller's raw record by these offsets, so a moved field would change
// the layout callers rely on. The last gain ends at byte 10, leaving two bytes of padding.
static_assert(offsetof(_VEK_AEQ_Params_t, enable) == 0);
static_assert(offsetof(_VEK_AEQ_Params_t, inputGain) == 4);
static_assert(offsetof(_VEK_AEQ_Params_t, outputGain) == 6);
static_assert(offsetof(_VEK_AEQ_Params_t, bypassGain) == 8);

namespace {

// Relies on the ids forming one contiguous range. The switches below treat an unlisted id in it as
// the whole record, so a new id needs its own case in both.
bool in_aeq_block(std::uint32_t id) { return id >= VEK_PARAM_AEQ_ENABLE_I32 && id <= VEK_PARAM_AEQ_ALL; }

}  // namespace

namespace {

// One id, applied or checked (Op); the record applies enable, input, output and bypass
// gain in this order, the first refusal stopping it.
template <BixParamOp Op, class O>
std::int32_t aeq_set_or_check(O* obj, std::uint32_t id, const void* value) {
    // An id outside the range is accepted and ignored, even with a null value.
    if (!in_aeq_block(id)) return BIX_OK;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    const auto enable = [&](std::size_t at) {
        // A negative value is refused too: -1 becomes 4294967295 as unsigned, which is above 1.
        return bix_param_step<Op>(obj, BIX_AEQ_SetEnable, BIX_AEQ_CheckEnable,
                                  static_cast<std::uint32_t>(bix_read_value<std::int32_t>(value, at)));
    };
    const auto gain = [&](auto set, std::size_t at) {
        return bix_param_step<Op>(obj, set, BIX_AEQ_CheckGain, bix_read_value<std::int16_t>(value, at));
    };
    switch (id) {
        case VEK_PARAM_AEQ_ENABLE_I32: return enable(0);
        case VEK_PARAM_AEQ_INPUT_GAIN_I16: return gain(BIX_AEQ_SetInputGain, 0);
        case VEK_PARAM_AEQ_OUTPUT_GAIN_I16: return gain(BIX_AEQ_SetOutputGain, 0);
        case VEK_PARAM_AEQ_BYPASS_GAIN_I16: return gain(BIX_AEQ_SetBypassGain, 0);
        case VEK_PARAM_AEQ_CUSTOM_COEFS: {
            // The configuration is copied, but its coefficient pointers still refer to the
            // caller's arrays, which must outlive this call.
            const auto cfg = bix_read_value<_BIXAEQFilterCfg>(value);
            // The choice must be made at compile time: when checking, obj is const and could not
            // be passed to BIX_AEQ_InitObj.
            if constexpr (Op == BixParamOp::Apply)
                return BIX_AEQ_InitObj(obj, &cfg);
            else
                return BIX_AEQ_CheckFilterCfg(obj, &cfg);
        }
        default: {  // VEK_PARAM_AEQ_ALL
            // When applying, fields before a refused one stay set: a refused output gain leaves
            // the new enable and input gain in place. Checking the record first avoids a partial
            // change.
            std::int32_t r = enable(offsetof(_VEK_AEQ_Params_t, enable));
            if (r < 0) return r;
            if ((r = gain(BIX_AEQ_SetInputGain, offsetof(_VEK_AEQ_Params_t, inputGain))) < 0) return r;
            if ((r = gain(BIX_AEQ_SetOutputGain, offsetof(_VEK_AEQ_Params_t, outputGain))) < 0) return r;
            return gain(BIX_AEQ_SetBypassGain, offsetof(_VEK_AEQ_Params_t, bypassGain));
        }
    }
}

}  // namespace

std::int32_t VEK_AEQ_SetParam(_BIXAEQObj* obj, std::uint32_t id, const void* value) {
    return aeq_set_or_check<BixParamOp::Apply>(obj, id, value);
}

// Takes the same route as VEK_AEQ_SetParam with the checks in place of the setters, so the object
// is not changed.
std::int32_t VEK_AEQ_CheckParam(const _BIXAEQObj* obj, std::uint32_t id, const void* value) {
    return aeq_set_or_check<BixParamOp::Check>(obj, id, value);
}

std::int32_t VEK_AEQ_GetParam(_BIXAEQObj* obj, std::uint32_t id, void* value) {
    if (!in_aeq_block(id)) return BIX_OK;
    // Tested before the null check, so asking for the coefficients gives this warning even without
    // a buffer.
    if (id == VEK_PARAM_AEQ_CUSTOM_COEFS) return VEK_WARN_WRITE_ONLY;
    if (!value) return BIX_ERR_OUT_OF_RANGE;
    switch (id) {
        case VEK_PARAM_AEQ_ENABLE_I32:
            bix_write_value(value, static_cast<std::int32_t>(BIX_AEQ_GetEnable(obj)));
            break;
        case VEK_PARAM_AEQ_INPUT_GAIN_I16:
            bix_write_value(value, BIX_AEQ_GetInputGain(obj));
            break;
        case VEK_PARAM_AEQ_OUTPUT_GAIN_I16:
            bix_write_value(value, BIX_AEQ_GetOutputGain(obj));
            break;
        case VEK_PARAM_AEQ_BYPASS_GAIN_I16:
            bix_write_value(value, BIX_AEQ_GetBypassGain(obj));
            break;
        default:  // VEK_PARAM_AEQ_ALL; the padding is not written
            bix_write_value(value, static_cast<std::int32_t>(BIX_AEQ_GetEnable(obj)), offsetof(_VEK_AEQ_Params_t, enable));
            bix_write_value(value, BIX_AEQ_GetInputGain(obj), offsetof(_VEK_AEQ_Params_t, inputGain));
            bix_write_value(value, BIX_AEQ_GetOutputGain(obj), offsetof(_VEK_AEQ_Params_t, outputGain));
            bix_write_value(value, BIX_AEQ_GetBypassGain(obj), offsetof(_VEK_AEQ_Params_t, bypassGain));
            break;
    }
    return BIX_OK;
}
