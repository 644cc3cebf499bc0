// Latora wide-surround stage: memory layout and creation, per-rate initialization,
// controls, reset and the 64-sample processing.
#include "effects/surround/bix_latora.h"

#include <pmmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "effects/common/bix_geq10b.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_version.h"

// The object's fields in their documented order and widths (on 32-bit targets the
// pointers take 4 bytes).
static_assert(offsetof(_BIX_Latora_Obj_t, enable) == 0);
static_assert(offsetof(_BIX_Latora_Obj_t, delayLen) == 20);
static_assert(offsetof(_BIX_Latora_Obj_t, response) == 24);
#if UINTPTR_MAX == 0xffffffffu
static_assert(sizeof(_BIX_Latora_Obj_t) == 48);
static_assert(sizeof(_BIX_Latora_State_t) == 16 + 4 * kLatoraStateFloats);
#endif
static_assert(kLatoraWorkspaceBytes == 2075);

namespace {

constexpr int kN = kLatoraBlockLen;
constexpr int kHpfOrder = 2;
constexpr float kSideGain = 1.7677669f;  // the float nearest 1.25 x sqrt(2)
constexpr float kCenterScale = -0.85f;

// Creation values of the controls.
constexpr float kDefaultInputGain = 0.9f;
constexpr float kDefaultBypassGain = 1.0f;
constexpr float kDefaultSeparation = 0.272f;
constexpr float kDefaultCenterBoost = 0.625f;

// Offsets of the four state arrays in the storage behind the pointers.
constexpr int kPrevSideLAt = 0;
constexpr int kHistRAt = kPrevSideLAt + kN;
constexpr int kPrevSideRAt = kHistRAt + kLatoraMaxDelay;
constexpr int kHistLAt = kPrevSideRAt + kN;
static_assert(kHistLAt + 12 == kLatoraStateFloats);

// Floats of the workspace block B: time block and real parts, then the imaginary parts,
// then the transform's own workspace.
constexpr int kImAt = kLatoraFftLen;
constexpr int kFftWsAt = 2 * kLatoraFftLen;

// ---- layout ---------------------------------------------------------------------------

// The pieces in placement order; the size query and creation run the same steps.
_BIX_Latora_Obj_t* carve_object(vek_carver_t& c) {
    return static_cast<_BIX_Latora_Obj_t*>(vek_carve(c, sizeof(_BIX_Latora_Obj_t)));
}
_BIX_Latora_State_t* carve_state(vek_carver_t& c) {
    return static_cast<_BIX_Latora_State_t*>(vek_carve(c, sizeof(_BIX_Latora_State_t)));
}
vek_flib_fft_r_n_f32_t* carve_fft(vek_carver_t& c) {
    return static_cast<vek_flib_fft_r_n_f32_t*>(
        vek_carve(c, vek_flib_fft_r_n_f32_t_sizeof_instance(kLatoraFftLen)));
}

struct Pieces {
    _BIX_Latora_Obj_t* obj;
    _BIX_Latora_State_t* state;
    _BIXIIRObj* hpfL;
    _BIXIIRObj* hpfR;
    vek_flib_fft_r_n_f32_t* fft;
};

Pieces carve_all(vek_carver_t& c) {
    Pieces p{};
    p.obj = carve_object(c);
    p.state = carve_state(c);
    p.hpfL = bix_iir_carve(c, kHpfOrder);
    p.hpfR = bix_iir_carve(c, kHpfOrder);
    p.fft = carve_fft(c);
    return p;
}

// One allocator piece holding what a carve step places, or null.
template <class T>
T* alloc_piece(VEK_TovraAllocFn alloc, void* user, T* (*carve)(vek_carver_t&)) {
    void* raw = alloc(bix_piece_size(carve), 0, user);
    if (!bix_block_ok(raw)) return nullptr;
    vek_carver_t c = vek_carver_begin(raw);
    return carve(c);
}

// Draws every piece through alloc; returns the first failure in the documented order.
std::int32_t alloc_all(VEK_TovraAllocFn alloc, void* user, Pieces& p) {
    if (!alloc) return BIX_ERR_NO_MEMORY;
    p.obj = alloc_piece(alloc, user, carve_object);
    if (!p.obj) return BIX_ERR_NO_MEMORY;
    p.state = alloc_piece(alloc, user, carve_state);
    const std::int32_t rl = BIX_IIR_CreateObj(&p.hpfL, nullptr, alloc, user, kHpfOrder);
    const std::int32_t rr = BIX_IIR_CreateObj(&p.hpfR, nullptr, alloc, user, kHpfOrder);
    p.fft = alloc_piece(alloc, user, carve_fft);
    if (!p.state) return BIX_ERR_NO_MEMORY;
    if (rl != BIX_OK) return rl;
    if (rr != BIX_OK) return rr;
    if (!p.fft) return BIX_ERR_NO_MEMORY;
    return BIX_OK;
}

void reset_state(_BIX_Latora_State_t* s) {
    std::memset(s->storage, 0, sizeof s->storage);
    s->prevSideL = s->storage + kPrevSideLAt;
    s->prevSideR = s->storage + kPrevSideRAt;
    s->histL = s->storage + kHistLAt;
    s->histR = s->storage + kHistRAt;
}

// The overlap blocks, the histories and the handset filter states.
void clear_running_state(_BIX_Latora_Obj_t* obj) {
    reset_state(obj->state);
    VEK_IIR_CleanInternalBuffers(obj->handsetHpfL, kHpfOrder);
    VEK_IIR_CleanInternalBuffers(obj->handsetHpfR, kHpfOrder);
}

std::int32_t default_delay(float rateFactor) {
    const auto d = static_cast<std::int32_t>(3.0f * rateFactor);
    return d < kLatoraMaxDelay ? d : kLatoraMaxDelay;
}

// ---- per-rate tables --------------------------------------------------------------------

struct RateTables {
    float rateFactor;
    const float* response;
    const float* highPass;
};

std::int32_t init_rate(_BIX_Latora_Obj_t* obj, const RateTables& t) {
    obj->rateFactor = t.rateFactor;
    obj->response = t.response;
    obj->delayLen = BIX_Latora_CalDelayLen(obj->speakerSeparation, obj->rateFactor);
    BIX_IIR_InitObj(obj->handsetHpfL, kHpfOrder, t.highPass);
    BIX_IIR_InitObj(obj->handsetHpfR, kHpfOrder, t.highPass);
    // A new rate starts from silence, the handset filters included.
    clear_running_state(obj);
    return vek_flib_fft_r_n_f32_t_initialize(obj->fft, kLatoraFftLen);
}

// ---- block helpers ----------------------------------------------------------------------

// The block loops run four floats at a time on unaligned loads and stores (the workspace
// is only 8-byte aligned and the channels need not be 16-byte aligned); each lane does
// the arithmetic of the plain loop, so the results are the same bits.
void scale(float* x, float g) {
    const __m128 vg = _mm_set1_ps(g);
    for (int i = 0; i < kN; i += 4) _mm_storeu_ps(x + i, _mm_mul_ps(_mm_loadu_ps(x + i), vg));
}

// side[i] = self[i] - other[i - d] for i in [d, kN): four at a time from the next
// multiple of 4.
void subtract_delayed(float* side, const float* self, const float* other, int d) {
    int i = d;
    for (; i < kN && (i & 3) != 0; ++i) side[i] = self[i] - other[i - d];
    for (; i < kN; i += 4)
        _mm_storeu_ps(side + i, _mm_sub_ps(_mm_loadu_ps(self + i), _mm_loadu_ps(other + i - d)));
}

// The overlap-save filtering of the block that MarshalFFTBuf built in B: the new half
// B[64..127] ends up holding the difference signal convolved with the rate's FIR.
void filter_block(const _BIX_Latora_Obj_t* obj, float* B) {
    float* re = B;
    float* im = B + kImAt;
    void* ws = B + kFftWsAt;
    const float* H = obj->response;
    vek_flib_fft_r_n_f32_t_forward(obj->fft, B, re, im, ws);
    re[0] *= H[0];
    re[kLatoraFftLen / 2] *= H[kLatoraFftLen / 2];
    // Bins 1..3 one by one, then 4..63 four at a time; H[128 - k] runs backwards.
    for (int k = 1; k < 4; ++k) {
        const float x = re[k], y = im[k];
        const float hr = H[k], hi = H[kLatoraFftLen - k];
        re[k] = hr * x + hi * y;
        im[k] = hr * y - hi * x;
    }
    for (int k = 4; k < kLatoraFftLen / 2; k += 4) {
        const __m128 x = _mm_loadu_ps(re + k), y = _mm_loadu_ps(im + k);
        const __m128 hr = _mm_loadu_ps(H + k);
        const __m128 hd = _mm_loadu_ps(H + kLatoraFftLen - k - 3);
        const __m128 hi = _mm_shuffle_ps(hd, hd, _MM_SHUFFLE(0, 1, 2, 3));
        _mm_storeu_ps(re + k, _mm_add_ps(_mm_mul_ps(hr, x), _mm_mul_ps(hi, y)));
        _mm_storeu_ps(im + k, _mm_sub_ps(_mm_mul_ps(hr, y), _mm_mul_ps(hi, x)));
    }
    vek_flib_fft_r_n_f32_t_inverse(obj->fft, re, im, B, ws);
}

// x[i] = x[i] c + side gain x filtered[i].
void mix_side(float* x, const float* filtered, float c) {
    const __m128 vc = _mm_set1_ps(c), vk = _mm_set1_ps(kSideGain);
    for (int i = 0; i < kN; i += 4) {
        const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(x + i), vc),
                                    _mm_mul_ps(vk, _mm_loadu_ps(filtered + i)));
        _mm_storeu_ps(x + i, v);
    }
}

bool pointers_ok(const _BIX_Latora_Obj_t* obj, const BIXStereoCh* io, const void* ws) {
    return obj && io && io->left && io->right && ws;
}

void* align8(void* p) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    return static_cast<std::uint8_t*>(p) + ((8u - a % 8u) % 8u);
}

std::int32_t set_q15(float& field, BIXFxpQ15 v, std::int32_t (*check)(BIXFxpQ15)) {
    const std::int32_t r = check(v);
    if (r != BIX_OK) return r;
    field = bix_q15_to_float(v);
    return BIX_OK;
}

// A float to int conversion that is defined for every input: NaN gives 0, values beyond
// +-2^30 are held there. Inside that range it truncates toward zero like a plain cast.
std::int32_t to_int_defined(double v) {
    if (!(v == v)) return 0;
    constexpr double kLimit = 1073741824.0;
    if (v > kLimit) v = kLimit;
    if (v < -kLimit) v = -kLimit;
    return static_cast<std::int32_t>(v);
}

constexpr BIXLibInfo kAllLibs[] = {
    {"bix_common", BIX_Common_GetLibVersion},
    {"bix_latora", BIX_Latora_GetLibVersion},
    {nullptr, nullptr},
};

}  // namespace

// ---- object life cycle --------------------------------------------------------------

std::uint32_t BIX_Latora_GetObjSize(void) {
    vek_carver_t c = vek_carver_begin(nullptr);
    carve_all(c);
    return static_cast<std::uint32_t>(vek_carver_size(c));
}

std::int32_t BIX_Latora_CreateObj(_BIX_Latora_Obj_t** out, void* mem, VEK_TovraAllocFn alloc,
                                  void* user) {
    if (!out) return BIX_ERR_OUT_OF_RANGE;
    *out = nullptr;
    if (BIX_Common_GetLibVersion(0) != 4) return BIX_ERR_LIB_VERSION;

    Pieces p{};
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
        vek_carver_t c = vek_carver_begin(mem);
        p = carve_all(c);
    } else {
        const std::int32_t r = alloc_all(alloc, user, p);
        if (r != BIX_OK) return r;
    }

    _BIX_Latora_Obj_t* o = p.obj;
    std::memset(o, 0, sizeof *o);
    o->state = p.state;
    o->handsetHpfL = p.hpfL;
    o->handsetHpfR = p.hpfR;
    o->fft = p.fft;
    clear_running_state(o);
    // The transform is built by the per-rate initializer; until then the instance is
    // all zeros (size 0), like a deinitialized one.
    std::memset(o->fft, 0, vek_flib_fft_r_n_f32_t_sizeof_instance(kLatoraFftLen));
    o->response = nullptr;
    o->rateFactor = 1.0f;
    BIX_Latora_SetControlDefaults(o);
    *out = o;
    return BIX_OK;
}

void BIX_Latora_SetControlDefaults(_BIX_Latora_Obj_t* obj) {
    obj->enable = 1;
    obj->inputGain = kDefaultInputGain;
    obj->bypassGain = kDefaultBypassGain;
    obj->speakerSeparation = kDefaultSeparation;
    obj->centerBoostGain = kDefaultCenterBoost;
    obj->delayLen = default_delay(obj->rateFactor);
    BIX_IIR_SetEnable(obj->handsetHpfL, 0);
    BIX_IIR_SetEnable(obj->handsetHpfR, 0);
}

std::int32_t BIX_Latora_InitObj32k(_BIX_Latora_Obj_t* obj) {
    return init_rate(obj, {1.0f, kHRTFA32k, kHighPass180HzFilter32k});
}
std::int32_t BIX_Latora_InitObj44k(_BIX_Latora_Obj_t* obj) {
    return init_rate(obj, {1.378125f, kHRTFA44k, kHighPass180HzFilter44k});
}
std::int32_t BIX_Latora_InitObj48k(_BIX_Latora_Obj_t* obj) {
    return init_rate(obj, {1.5f, kHRTFA48k, kHighPass180HzFilter48k});
}

std::int32_t VEK_LATORA_CleanInternalBuffers(_BIX_Latora_Obj_t* obj) {
    clear_running_state(obj);
    return vek_flib_fft_r_n_f32_t_initialize(obj->fft, kLatoraFftLen);
}

const BIXLibInfo* BIX_Latora_GetLibsInfo(void) { return kAllLibs; }

// ---- delay ----------------------------------------------------------------------------

std::int32_t BIX_Latora_CalDelayLen(float separation, float rateFactor) {
    const float t = 9.0f * separation + 1.0f;
    const std::int32_t r = to_int_defined(static_cast<double>(t) + 0.5);
    const std::int32_t d = to_int_defined(static_cast<float>(r) * rateFactor);
    return d < kLatoraMaxDelay ? d : kLatoraMaxDelay;
}

// ---- controls -------------------------------------------------------------------------

std::int32_t BIX_Latora_CheckFlag(std::uint32_t enable) { return enable > 1 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_Latora_CheckGain(BIXFxpQ15 gain) { return gain < 0 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_Latora_CheckCenterBoostGain(BIXFxpQ15 gain) { return gain < 8192 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }

std::int32_t BIX_Latora_SetEnable(_BIX_Latora_Obj_t* obj, std::uint32_t enable) {
    const std::int32_t r = BIX_Latora_CheckFlag(enable);
    if (r != BIX_OK) return r;
    obj->enable = enable;
    return BIX_OK;
}
std::uint32_t BIX_Latora_GetEnable(const _BIX_Latora_Obj_t* obj) { return obj->enable; }

std::int32_t BIX_Latora_SetInputGain(_BIX_Latora_Obj_t* obj, BIXFxpQ15 gain) {
    return set_q15(obj->inputGain, gain, BIX_Latora_CheckGain);
}
BIXFxpQ15 BIX_Latora_GetInputGain(const _BIX_Latora_Obj_t* obj) {
    return bix_float_to_q15(obj->inputGain);
}

std::int32_t BIX_Latora_SetBypassGain(_BIX_Latora_Obj_t* obj, BIXFxpQ15 gain) {
    return set_q15(obj->bypassGain, gain, BIX_Latora_CheckGain);
}
BIXFxpQ15 BIX_Latora_GetBypassGain(const _BIX_Latora_Obj_t* obj) {
    return bix_float_to_q15(obj->bypassGain);
}

std::int32_t BIX_Latora_SetCenterBoostGain(_BIX_Latora_Obj_t* obj, BIXFxpQ15 gain) {
    return set_q15(obj->centerBoostGain, gain, BIX_Latora_CheckCenterBoostGain);
}
BIXFxpQ15 BIX_Latora_GetCenterBoostGain(const _BIX_Latora_Obj_t* obj) {
    return bix_float_to_q15(obj->centerBoostGain);
}

std::int32_t BIX_Latora_SetSpeakerSeparationLevel(_BIX_Latora_Obj_t* obj, BIXFxpQ15 level) {
    const std::int32_t r = set_q15(obj->speakerSeparation, level, BIX_Latora_CheckGain);
    if (r == BIX_OK) obj->delayLen = BIX_Latora_CalDelayLen(obj->speakerSeparation, obj->rateFactor);
    return r;
}
BIXFxpQ15 BIX_Latora_GetSpeakerSeparationLevel(const _BIX_Latora_Obj_t* obj) {
    return bix_float_to_q15(obj->speakerSeparation);
}

std::int32_t BIX_Latora_SetHsHPFEnable(_BIX_Latora_Obj_t* obj, std::uint32_t enable) {
    const std::int32_t r = BIX_Latora_CheckFlag(enable);
    if (r != BIX_OK) return r;
    BIX_IIR_SetEnable(obj->handsetHpfL, enable);
    BIX_IIR_SetEnable(obj->handsetHpfR, enable);
    return BIX_OK;
}
std::uint32_t BIX_Latora_GetHsHPFEnable(const _BIX_Latora_Obj_t* obj) {
    return BIX_IIR_GetEnable(obj->handsetHpfL);
}

// ---- processing -----------------------------------------------------------------------

std::int32_t BIX_Latora_MarshalFFTBuf(float* B, const float* self, const float* other,
                                      float* hist, float* prevSide, int d) {
    if (d < 0 || d > kLatoraMaxDelay) return BIX_ERR_OUT_OF_RANGE;
    float* side = B + kN;
    for (int i = 0; i < d; ++i) side[i] = self[i] - hist[i];
    // other may be B itself: only its first 64 floats are read here.
    subtract_delayed(side, self, other, d);
    for (int i = 0; i < d; ++i) hist[i] = other[kN - d + i];
    std::memcpy(B, prevSide, kN * sizeof(float));
    std::memcpy(prevSide, side, kN * sizeof(float));
    return BIX_OK;
}

std::int32_t BIX_Latora_InternalProcess(_BIX_Latora_Obj_t* obj, BIXStereoCh* io, void* ws) {
    if (!pointers_ok(obj, io, ws) || obj->response == nullptr) return BIX_ERR_OUT_OF_RANGE;
    float* B = static_cast<float*>(align8(ws));
    float* left = io->left;
    float* right = io->right;
    _BIX_Latora_State_t* s = obj->state;
    const int d = obj->delayLen;
    const float c = kCenterScale * obj->centerBoostGain;

    BIX_Latora_6dBDown(left);
    BIX_Latora_6dBDown(right);

    BIX_Latora_MarshalFFTBuf(B, left, right, s->histR, s->prevSideL, d);
    filter_block(obj, B);
    std::memcpy(B, left, kN * sizeof(float));  // the halved left input, for the right side
    mix_side(left, B + kN, c);
    BIX_IIR_Process(obj->handsetHpfL, left, kN);

    BIX_Latora_MarshalFFTBuf(B, right, B, s->histL, s->prevSideR, d);
    filter_block(obj, B);
    mix_side(right, B + kN, c);
    BIX_IIR_Process(obj->handsetHpfR, right, kN);

    BIX_Latora_6dBUp(left);
    BIX_Latora_6dBUp(right);
    return BIX_OK;
}

std::int32_t BIX_Latora_Process(_BIX_Latora_Obj_t* obj, BIXStereoCh* io, void* ws) {
    if (!pointers_ok(obj, io, ws)) return BIX_ERR_OUT_OF_RANGE;
    float* left = io->left;
    float* right = io->right;
    // Until a per-rate initializer installs the filter, the stage has nothing to widen
    // with and runs as if disabled.
    if (obj->enable != 0 && obj->response != nullptr) {
        scale(left, obj->inputGain);
        scale(right, obj->inputGain);
        return BIX_Latora_InternalProcess(obj, io, ws);
    }
    const int d = obj->delayLen;
    _BIX_Latora_State_t* s = obj->state;
    for (int i = 0; i < d; ++i) {
        s->histL[i] = left[kN - d + i] * obj->inputGain;
        s->histR[i] = right[kN - d + i] * obj->inputGain;
    }
    scale(left, obj->bypassGain);
    scale(right, obj->bypassGain);
    return BIX_OK;
}

// ---- block routines -------------------------------------------------------------------

void BIX_Latora_FFTMul(float* a, const float* b) {
    constexpr int n = kLatoraFftLen;
    a[0] *= b[0];
    a[n / 2] *= b[n / 2];
    for (int k = 1; k < n / 2; ++k) {
        const float ar = a[k], ai = a[n - k], br = b[k], bi = b[n - k];
        a[k] = ar * br - ai * bi;
        a[n - k] = ar * bi + ai * br;
    }
}

void vek_latora_fftmul(const float* a, const float* b, float* re, float* im) {
    constexpr int n = kLatoraFftLen;
    re[0] = a[0] * b[0];
    im[0] = 0.0f;
    re[n / 2] = a[n / 2] * b[n / 2];
    im[n / 2] = 0.0f;
    for (int k = 1; k < n / 2; ++k) {
        const float ar = a[k], ai = a[n - k], br = b[k], bi = b[n - k];
        re[k] = ar * br - ai * bi;
        im[k] = ar * bi + ai * br;
    }
}

void BIX_Latora_Mix(float* a, const float* b) {
    for (int i = 0; i < kN; ++i) a[i] += b[i];
}
void BIX_Latora_6dBDown(float* a) { scale(a, 0.5f); }
void BIX_Latora_6dBUp(float* a) { scale(a, 2.0f); }
