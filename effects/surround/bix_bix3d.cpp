/*
 * Runs a stereo pair through one of three filter paths, chosen by the mode and the headphone flag,
 * and mixes the filtered signal back in at the space level. The object holds the controls, the
 * current rate's table pointers and a pointer to a separate block of filter state that the paths
 * share. Creation comes first, then a rate initializer, then processing block by block, with the
 * state carrying the filters across block boundaries. The init filter in use is a cached choice
 * among four tables, so it must be chosen again whenever the tables or either of its two flags
 * change.
 */
#include "effects/surround/bix_bix3d.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_version.h"
#include "effects/surround/bix_section_step.h"
#include "effects/surround/bix_silent_section.h"

// The paths address the state by float index through the kBix3dState offsets, so the struct must
// be exactly that many floats with no padding.
static_assert(sizeof(_BIX_BIX3D_State_t) == 4 * kBix3dStateFloats);
static_assert(offsetof(_BIX_BIX3D_Obj_t, mode) == 32);
// The mono path hands the slots from kBix3dStateBand1 onwards to the phase network, and the
// single-speaker path keeps its first band-pass at the same offset.
static_assert(kBix3dStateBand1 + 6 == kBix3dStateFloats, "the phase network's six floats end the state");

namespace {

// The nine tables of one rate, in the object's field order.
struct RateTables {
    const float* initHH;
    const float* initHL;
    const float* initNH;
    const float* initNL;
    const float* final;
    // The single-speaker path reads three coefficients {b0, b1, a1} from this table and five {b0,
    // b1, b2, a1, a2} from each of the next three.
    const float* singleAllPass;
    const float* singleFirst;
    const float* singleSecond;
    const float* singleThird;
};

// The initializers are positional and all of one pointer type, so two swapped entries would still
// compile; keep them in the struct's field order.
constexpr RateTables kTables32k = {InitHHFilterCoef32k,        InitHLFilterCoef32k,
                                   InitNHFilterCoef32k,        InitNLFilterCoef32k,
                                   FinalFilterCoef32k,         SingleAllPassFilterCoef32k,
                                   SingleFirstFilterCoef32k,   SingleSecondFilterCoef32k,
                                   SingleThirdFilterCoef32k};
constexpr RateTables kTables44k = {InitHHFilterCoef44k,        InitHLFilterCoef44k,
                                   InitNHFilterCoef44k,        InitNLFilterCoef44k,
                                   FinalFilterCoef44k,         SingleAllPassFilterCoef44k,
                                   SingleFirstFilterCoef44k,   SingleSecondFilterCoef44k,
                                   SingleThirdFilterCoef44k};
constexpr RateTables kTables48k = {InitHHFilterCoef48k,        InitHLFilterCoef48k,
                                   InitNHFilterCoef48k,        InitNLFilterCoef48k,
                                   FinalFilterCoef48k,         SingleAllPassFilterCoef48k,
                                   SingleFirstFilterCoef48k,   SingleSecondFilterCoef48k,
                                   SingleThirdFilterCoef48k};
// Gives every table pointer a target between creation and the first rate initializer.
constexpr RateTables kSilentTables = {kBixSilentSection, kBixSilentSection, kBixSilentSection,
                                      kBixSilentSection, kBixSilentSection, kBixSilentSection,
                                      kBixSilentSection, kBixSilentSection, kBixSilentSection};

// Leaves initFilter alone. BIX_BIX3D_SetCtrlDependCoef must follow, or initFilter would go on
// pointing into the previous set of tables.
void install(_BIX_BIX3D_Obj_t* o, const RateTables& t) {
    o->initHH = t.initHH;
    o->initHL = t.initHL;
    o->initNH = t.initNH;
    o->initNL = t.initNL;
    o->final = t.final;
    o->singleAllPass = t.singleAllPass;
    o->singleFirst = t.singleFirst;
    o->singleSecond = t.singleSecond;
    o->singleThird = t.singleThird;
}

// The state is cleared because its values were produced with the old coefficients. The tables go
// in before the selection, which picks from the four init pointers just installed. The controls
// keep their values.
std::int32_t init_rate(_BIX_BIX3D_Obj_t* o, const RateTables& t) {
    BIX_BIX3D_InitState(o);
    install(o, t);
    BIX_BIX3D_SetCtrlDependCoef(o);
    return BIX_OK;
}

// The carve helpers serve both the size query and the placement at creation, so the reported size
// follows any change to the structs.
_BIX_BIX3D_Obj_t* carve_obj(vek_carver_t& c) {
    return static_cast<_BIX_BIX3D_Obj_t*>(vek_carve(c, sizeof(_BIX_BIX3D_Obj_t)));
}
_BIX_BIX3D_State_t* carve_state(vek_carver_t& c) {
    return static_cast<_BIX_BIX3D_State_t*>(vek_carve(c, sizeof(_BIX_BIX3D_State_t)));
}

// The check runs before the store, so a refused value leaves the old one in place. Taking the
// check as an argument lets the flags and the mode share this code despite their different limits.
std::int32_t set_flag(std::uint32_t& field, std::uint32_t v, std::int32_t (*check)(std::uint32_t)) {
    const std::int32_t r = check(v);
    if (r != BIX_OK) return r;
    field = v;
    return BIX_OK;
}

std::int32_t set_q15(float& field, BIXFxpQ15 v) {
    const std::int32_t r = BIX_BIX3D_CheckLevel(v);
    if (r != BIX_OK) return r;
    field = bix_q15_to_float(v);
    return BIX_OK;
}

// Stereo path: W = L - R through the init biquad and the final section, then
// S = (L + R) x centre, L = S + space x W, R = S - space x W.
void stereo_path(const _BIX_BIX3D_Obj_t* o, float* l, float* r, int n) {
    // The object is const, but the state behind its pointer is not. The step objects work on their
    // own copy of the filter memory, so the store calls at the end are needed for the next block
    // to continue where this one stopped.
    float* st = o->state->s;
    BixBiquadStep init(o->initFilter, st + kBix3dStateInit);
    BixFirstOrderStep fin(o->final, st + kBix3dStateFinal);
    const float space = o->spaceLevel, centre = o->centerLevel;
    for (int i = 0; i < n; ++i) {
        // Both w and s are computed before l[i] is overwritten. With centre 0.5, space 0.8, l =
        // 0.6, r = 0.2 and w = 0.4, s is 0.4 and the outputs are 0.72 and 0.08. They add up to 2 x
        // s, so the filtered part cancels when the channels are summed.
        const float w = fin.step(init.step(l[i] - r[i]));
        const float s = (l[i] + r[i]) * centre;
        l[i] = s + space * w;
        r[i] = s - space * w;
    }
    init.store(st + kBix3dStateInit);
    fin.store(st + kBix3dStateFinal);
}

// Single-speaker path: the sum L + R through the all-pass and the difference L - R
// through the three band-passes, L = R = space x (W1 + W2 + W3) + W0. The four filters run
// side by side in the lanes of one vector: lane 0 is the first-order all-pass written as a
// biquad with b2 = a2 = 0, whose s2 stays a signed zero, so that lane computes exactly the
// first-order recursion.
void single_speaker_path(const _BIX_BIX3D_Obj_t* o, float* l, float* r, int n) {
    float* st = o->state->s;
    const float* ap = o->singleAllPass;
    const float* f1 = o->singleFirst;
    const float* f2 = o->singleSecond;
    const float* f3 = o->singleThird;
    // _mm_setr_ps fills lane 0 from its first argument, so lane 0 belongs to the all-pass and
    // lanes 1 to 3 to the band-passes in all the coefficient, input and state vectors.
    const __m128 b0 = _mm_setr_ps(ap[0], f1[0], f2[0], f3[0]);
    const __m128 b1 = _mm_setr_ps(ap[1], f1[1], f2[1], f3[1]);
    const __m128 b2 = _mm_setr_ps(0.0f, f1[2], f2[2], f3[2]);
    const __m128 a1 = _mm_setr_ps(ap[2], f1[3], f2[3], f3[3]);
    const __m128 a2 = _mm_setr_ps(0.0f, f1[4], f2[4], f3[4]);
    __m128 s1 = _mm_setr_ps(st[kBix3dStateAllPass], st[kBix3dStateBand1], st[kBix3dStateBand2],
                            st[kBix3dStateBand3]);
    // The all-pass has no second state slot: lane 0 starts from zero here, and t2[0] is not
    // written back at the end.
    __m128 s2 = _mm_setr_ps(0.0f, st[kBix3dStateBand1 + 1], st[kBix3dStateBand2 + 1],
                            st[kBix3dStateBand3 + 1]);
    const float space = o->spaceLevel;
    for (int i = 0; i < n; ++i) {
        const float sum = l[i] + r[i];
        const float diff = l[i] - r[i];
        const __m128 x = _mm_setr_ps(sum, diff, diff, diff);
        // Transposed direct form II with the feedback terms added, so the tables carry a1 and a2
        // with that sign. s1 has to be updated before s2, because it needs the previous sample's
        // s2.
        const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), s1);
        s1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), s2);
        s2 = _mm_add_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y));
        alignas(16) float v[4];
        _mm_store_ps(v, y);
        // The brackets fix the order of the float additions; regrouping them could change the
        // lowest bits of the result.
        const float out = space * ((v[1] + v[2]) + v[3]) + v[0];
        l[i] = out;
        r[i] = out;
    }
    alignas(16) float t1[4], t2[4];
    _mm_store_ps(t1, s1);
    _mm_store_ps(t2, s2);
    st[kBix3dStateAllPass] = bix_flush_state(t1[0]);
    const int band[3] = {kBix3dStateBand1, kBix3dStateBand2, kBix3dStateBand3};
    for (int k = 0; k < 3; ++k) {
        st[band[k]] = bix_flush_state(t1[k + 1]);
        st[band[k] + 1] = bix_flush_state(t2[k + 1]);
    }
}

// Mono path: the 90-degree network gives Lp and Rp; W = -Rp through the init biquad and
// the final section; L = Lp - Rp + space x W, R = Lp + Rp - space x W.
void mono_path(const _BIX_BIX3D_Obj_t* o, BIXStereoCh* io, int n) {
    float* st = o->state->s;
    // Shifts the whole block in place before the loop, so from here on l and r hold Lp and Rp, not
    // the input samples.
    BIX_PhaseShift90(io, io, st + kBix3dStateBand1, n);
    float* l = io->left;
    float* r = io->right;
    BixBiquadStep init(o->initFilter, st + kBix3dStateInit);
    BixFirstOrderStep fin(o->final, st + kBix3dStateFinal);
    const float space = o->spaceLevel;
    for (int i = 0; i < n; ++i) {
        // Both samples are copied first because l[i] is overwritten before r[i] is computed. With
        // lp = 0.5, rp = 0.1 and w = 0.2 the outputs are 0.6 and 0.4; their sum is 2 x lp, as rp
        // and w cancel. The centre level plays no part in this path.
        const float lp = l[i], rp = r[i];
        const float w = space * fin.step(init.step(-rp));
        l[i] = (lp - rp) + w;
        r[i] = (lp + rp) - w;
    }
    init.store(st + kBix3dStateInit);
    fin.store(st + kBix3dStateFinal);
}

}  // namespace

// Runs the carve steps from a null base to measure the space without touching memory. The order,
// object then state, matches the one given to bix_place_two.
std::uint32_t BIX_BIX3D_GetObjSize(void) {
    vek_carver_t c = vek_carver_begin(nullptr);
    carve_obj(c);
    carve_state(c);
    return static_cast<std::uint32_t>(vek_carver_size(c));
}

std::int32_t BIX_BIX3D_CreateObjWithVersion(_BIX_BIX3D_Obj_t** obj, void* mem,
                                            VEK_TovraAllocFn alloc, void* user,
                                            std::uint8_t (*commonVersion)(int)) {
    if (!obj) return BIX_ERR_OUT_OF_RANGE;
    *obj = nullptr;
    // Tested before any memory is drawn, so a version mismatch allocates nothing, and *obj is
    // already null by then.
    if (commonVersion(0) != 4) return BIX_ERR_LIB_VERSION;
    _BIX_BIX3D_Obj_t* o = nullptr;
    _BIX_BIX3D_State_t* st = nullptr;
    const std::int32_t r = bix_place_two(mem, alloc, user, carve_obj, carve_state, o, st);
    if (r != BIX_OK) return r;
    // The order matters: zeroing would wipe anything set earlier, the defaults select from the
    // init pointers that install fills, and clearing the state needs o->state. The caller's
    // pointer is set last, once the object is complete.
    std::memset(o, 0, sizeof *o);
    o->state = st;
    install(o, kSilentTables);
    BIX_BIX3D_SetControlDefaults(o);
    BIX_BIX3D_InitState(o);
    *obj = o;
    return BIX_OK;
}

std::int32_t BIX_BIX3D_CreateObj(_BIX_BIX3D_Obj_t** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user) {
    return BIX_BIX3D_CreateObjWithVersion(obj, mem, alloc, user, BIX_Common_GetLibVersion);
}

// Needs the table pointers to be installed already, as the last call selects among them. The
// filter state is not touched.
void BIX_BIX3D_SetControlDefaults(_BIX_BIX3D_Obj_t* obj) {
    obj->enable = 1;
    obj->inputGain = 1.0f;
    obj->outputGain = 1.0f;
    obj->bypassGain = 1.0f;
    obj->highBitRateEnable = 1;
    obj->spaceLevel = 0.8f;
    obj->centerLevel = 0.5f;
    obj->headphoneEnable = 0;
    obj->mode = kBix3dModeStereo;
    BIX_BIX3D_SetCtrlDependCoef(obj);  // the two flags above may have changed
}

std::int32_t BIX_BIX3D_InitObj32k(_BIX_BIX3D_Obj_t* obj) { return init_rate(obj, kTables32k); }
std::int32_t BIX_BIX3D_InitObj44k(_BIX_BIX3D_Obj_t* obj) { return init_rate(obj, kTables44k); }
std::int32_t BIX_BIX3D_InitObj48k(_BIX_BIX3D_Obj_t* obj) { return init_rate(obj, kTables48k); }

void BIX_BIX3D_InitState(_BIX_BIX3D_Obj_t* obj) {
    for (float& s : obj->state->s) s = 0.0f;
}

void BIX_BIX3D_SetCtrlDependCoef(_BIX_BIX3D_Obj_t* obj) {
    // The headphone flag gives bit 1 of the index and the high-bit-rate flag bit 0. The defaults,
    // 0 and 1, give index 1 and so initNH; headphone 1 with high bit rate 0 gives index 2, initHL.
    // The masks keep the index within the four entries.
    const float* const byIndex[4] = {obj->initNL, obj->initNH, obj->initHL, obj->initHH};
    obj->initFilter = byIndex[(obj->headphoneEnable & 1u) * 2u + (obj->highBitRateEnable & 1u)];
}

std::int32_t VEK_BIX3D_CleanInternalBuffers(_BIX_BIX3D_Obj_t* obj) {
    BIX_BIX3D_InitState(obj);
    return BIX_OK;
}

std::int32_t BIX_BIX3D_Process(_BIX_BIX3D_Obj_t* obj, const BIXStereoCh* in, BIXStereoCh* out,
                               int n, void* ws) {
    (void)ws;  // every path keeps its temporaries in registers
    if (n < 0) return BIX_ERR_OUT_OF_RANGE;
    // Each channel is compared on its own, so one may be in place while the other is copied. All
    // later work is done on the output buffers.
    if (in->left != out->left) BIX_CopyVector(in->left, out->left, n);
    if (in->right != out->right) BIX_CopyVector(in->right, out->right, n);
    float* l = out->left;
    float* r = out->right;
    // Bypass applies only its own gain and returns before any filter runs, so the filter state
    // stays frozen until the effect is enabled again.
    if (obj->enable == 0) {
        BIX_ApplyGain(l, n, obj->bypassGain);
        BIX_ApplyGain(r, n, obj->bypassGain);
        return BIX_OK;
    }
    if (obj->inputGain != 1.0f) {
        BIX_ApplyGain(l, n, obj->inputGain);
        BIX_ApplyGain(r, n, obj->inputGain);
    }
    // Mono mode wins whatever the headphone flag says, though that flag still decides which init
    // filter it uses. Single-speaker mode with headphones on falls through to the stereo path.
    if (obj->mode == kBix3dModeMono) {
        mono_path(obj, out, n);
    } else if (obj->mode == kBix3dModeSingleSpeaker && obj->headphoneEnable == 0) {
        single_speaker_path(obj, l, r, n);
    } else {
        stereo_path(obj, l, r, n);
    }
    if (obj->outputGain != 1.0f) {
        BIX_ApplyGain(l, n, obj->outputGain);
        BIX_ApplyGain(r, n, obj->outputGain);
    }
    return BIX_OK;
}

std::int32_t BIX_BIX3D_CheckFlag(std::uint32_t enable) { return enable > 1 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
// Uses kBix3dModeStereo as the highest accepted mode, so a mode with a larger number would be
// refused until this limit moves.
std::int32_t BIX_BIX3D_CheckMode(std::uint32_t mode) {
    return mode > kBix3dModeStereo ? BIX_ERR_OUT_OF_RANGE : BIX_OK;
}
// Tests the converted value, using the same conversion as set_q15, so what is checked is what gets
// stored.
std::int32_t BIX_BIX3D_CheckLevel(BIXFxpQ15 level) {
    const float f = bix_q15_to_float(level);
    return f >= 0.0f && f <= 1.0f ? BIX_OK : BIX_ERR_OUT_OF_RANGE;
}

std::int32_t BIX_BIX3D_SetEnable(_BIX_BIX3D_Obj_t* obj, std::uint32_t enable) {
    return set_flag(obj->enable, enable, BIX_BIX3D_CheckFlag);
}
std::uint32_t BIX_BIX3D_GetEnable(const _BIX_BIX3D_Obj_t* obj) { return obj->enable; }

std::int32_t BIX_BIX3D_SetHeadphoneEnable(_BIX_BIX3D_Obj_t* obj, std::uint32_t enable) {
    const std::int32_t r = set_flag(obj->headphoneEnable, enable, BIX_BIX3D_CheckFlag);
    // The stereo and mono paths read only the cached initFilter, so without this call a new flag
    // value would read back correctly while the old filter kept running. A refused value skips it,
    // as nothing changed.
    if (r == BIX_OK) BIX_BIX3D_SetCtrlDependCoef(obj);
    return r;
}
std::uint32_t BIX_BIX3D_GetHeadphoneEnable(const _BIX_BIX3D_Obj_t* obj) { return obj->headphoneEnable; }

std::int32_t BIX_BIX3D_SetHighBitRateEnable(_BIX_BIX3D_Obj_t* obj, std::uint32_t enable) {
    const std::int32_t r = set_flag(obj->highBitRateEnable, enable, BIX_BIX3D_CheckFlag);
    if (r == BIX_OK) BIX_BIX3D_SetCtrlDependCoef(obj);
    return r;
}
std::uint32_t BIX_BIX3D_GetHighBitRateEnable(const _BIX_BIX3D_Obj_t* obj) { return obj->highBitRateEnable; }

// Only the field changes. The filter state is kept, and the next process call takes the new path.
std::int32_t BIX_BIX3D_SetMode(_BIX_BIX3D_Obj_t* obj, std::uint32_t mode) {
    return set_flag(obj->mode, mode, BIX_BIX3D_CheckMode);
}
std::uint32_t BIX_BIX3D_GetMode(const _BIX_BIX3D_Obj_t* obj) { return obj->mode; }

std::int32_t BIX_BIX3D_SetInputGain(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 gain) { return set_q15(obj->inputGain, gain); }
BIXFxpQ15 BIX_BIX3D_GetInputGain(const _BIX_BIX3D_Obj_t* obj) { return bix_float_to_q15(obj->inputGain); }
std::int32_t BIX_BIX3D_SetOutputGain(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 gain) { return set_q15(obj->outputGain, gain); }
BIXFxpQ15 BIX_BIX3D_GetOutputGain(const _BIX_BIX3D_Obj_t* obj) { return bix_float_to_q15(obj->outputGain); }
std::int32_t BIX_BIX3D_SetBypassGain(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 gain) { return set_q15(obj->bypassGain, gain); }
BIXFxpQ15 BIX_BIX3D_GetBypassGain(const _BIX_BIX3D_Obj_t* obj) { return bix_float_to_q15(obj->bypassGain); }
std::int32_t BIX_BIX3D_SetSpaceLevel(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 level) { return set_q15(obj->spaceLevel, level); }
BIXFxpQ15 BIX_BIX3D_GetSpaceLevel(const _BIX_BIX3D_Obj_t* obj) { return bix_float_to_q15(obj->spaceLevel); }
std::int32_t BIX_BIX3D_SetCenterLevel(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 level) { return set_q15(obj->centerLevel, level); }
BIXFxpQ15 BIX_BIX3D_GetCenterLevel(const _BIX_BIX3D_Obj_t* obj) { return bix_float_to_q15(obj->centerLevel); }
