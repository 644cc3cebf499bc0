// Halden object: memory layout and creation, defaults, state reset, controls and the
// block processing chain (bypass path, input and output gains, silent blocks, the two
// look-ahead stages and the end-of-block check).
#include "effects/loudness/bix_halden.h"

#include <cstring>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_math.h"
#include "effects/common/bix_version.h"
#include "effects/loudness/bix_halden_misc.h"
#include "effects/loudness/bix_halden_ver.h"

namespace {

constexpr float kDefaultThreshold = 0.25118864f;  // -12 dB
constexpr float kDefaultLkfs = 0.15848932f;       // -16 dB
constexpr std::int32_t kDefaultLevelIntensityQ31 = 536870912;  // 0.25

// The six pieces of an object, in placement order.
struct HaldenPieces {
    void* obj;
    void* state;
    void* peakCountRing;
    void* levelPeakRing;
    void* normPeakArray;
    void* history;
};

constexpr std::uint64_t kPieceBytes[6] = {
    sizeof(_BIXHaldenObj),
    sizeof(_BIXHaldenState),
    kHaldenPeakCountRingLen * sizeof(std::int32_t),
    kHaldenLevelPeakRingLen * sizeof(float),
    kHaldenNormPeakArrayLen * sizeof(float),
    kHaldenHistoryLen * sizeof(float),
};

// One layout for the size query and the creation. A block may start at any byte; the
// measuring carver assumes the worst start.
HaldenPieces carve_pieces(vek_carver_t& c) {
    HaldenPieces p{};
    void** slot[6] = {&p.obj, &p.state, &p.peakCountRing, &p.levelPeakRing, &p.normPeakArray,
                      &p.history};
    for (int i = 0; i < 6; ++i) *slot[i] = vek_carve(c, kPieceBytes[i]);
    return p;
}

void* align8(void* p) {
    if (!p) return nullptr;
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    return static_cast<std::uint8_t*>(p) + ((8u - a % 8u) % 8u);
}

void reset_channel(_BIXHaldenChannel& ch) {
    std::memset(ch.delay1, 0, sizeof ch.delay1);
    std::memset(ch.delay2, 0, sizeof ch.delay2);
    ch.blockPeak = 0.0f;
    ch.peakCount = 0;
    ch.quietCount = 0;
    ch.level = 0.0f;
    ch.loudBlocks = 0;
    ch.midBlocks = 0;
    ch.quietBlocks = 0;
    ch.preFilterState[0] = ch.preFilterState[1] = 0.0f;
    ch.rlbFilterState[0] = ch.rlbFilterState[1] = 0.0f;
    ch.adaptiveThreshold = kDefaultThreshold;
}

void fill(float* p, int n, float v) {
    for (int i = 0; i < n; ++i) p[i] = v;
}

}  // namespace

// ---- object life cycle ----------------------------------------------------------------

std::uint32_t BIX_Halden_GetObjSize(void) {
    return static_cast<std::uint32_t>(vek_carve_measure(carve_pieces, true));
}

std::int32_t BIX_HaldenCreateObjWithVersion(_BIXHaldenObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                            void* allocCtx, std::uint8_t (*commonVersion)(int)) {
    if (commonVersion(0) != 4) return BIX_ERR_LIB_VERSION;
    (void)commonVersion(1);
    if (!obj) return BIX_ERR_OUT_OF_RANGE;

    HaldenPieces p{};
    if (mem) {
        vek_carver_t c = vek_carver_begin_any(mem);
        p = carve_pieces(c);
    } else {
        // Without caller memory every piece comes from the allocator; with neither there
        // is nothing to create the object in.
        if (!alloc) return BIX_ERR_NO_MEMORY;
        void* raw[6];
        for (int i = 0; i < 6; ++i)
            raw[i] = alloc(static_cast<std::uint32_t>(kPieceBytes[i] + 8u), 0u, allocCtx);
        p = HaldenPieces{align8(raw[0]), align8(raw[1]), align8(raw[2]),
                         align8(raw[3]), align8(raw[4]), align8(raw[5])};
    }
    if (!p.obj) return BIX_ERR_NO_MEMORY;

    auto* o = static_cast<_BIXHaldenObj*>(p.obj);
    std::memset(o, 0, sizeof *o);
    std::int32_t result = BIX_OK;
    o->state = static_cast<_BIXHaldenState*>(p.state);
    if (o->state) {
        std::memset(o->state, 0, sizeof *o->state);
        _BIXHaldenState* s = o->state;
        auto* norm = static_cast<float*>(p.normPeakArray);
        s->peakCountRing = static_cast<std::int32_t*>(p.peakCountRing);
        s->levelPeakRing = static_cast<float*>(p.levelPeakRing);
        s->normPeakRing = norm;
        s->leftPeakRing = norm ? norm + kHaldenNormPeakRingLen : nullptr;
        s->rightPeakRing = norm ? norm + kHaldenNormPeakRingLen + kHaldenChanPeakRingLen : nullptr;
        s->peakHistory = static_cast<float*>(p.history);
    }
    if (!p.state || !p.peakCountRing || !p.levelPeakRing || !p.normPeakArray || !p.history)
        result = BIX_ERR_NO_MEMORY;

    *obj = o;
    o->levelIntensityQ31 = kDefaultLevelIntensityQ31;
    BIX_Halden_SetControlDefaults(o);
    return result;
}

std::int32_t BIX_Halden_CreateObj(_BIXHaldenObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                  void* allocCtx) {
    return BIX_HaldenCreateObjWithVersion(obj, mem, alloc, allocCtx, BIX_Common_GetLibVersion);
}

std::int32_t BIX_Halden_Carve(vek_carver_t& c, _BIXHaldenObj** obj) {
    if (vek_carver_measuring(c)) {
        carve_pieces(c);
        return BIX_OK;
    }
    // The pieces start where the carver stands; creation carves them in the same order.
    void* at = c.base + (c.cursor - c.start);
    carve_pieces(c);
    return BIX_Halden_CreateObj(obj, at, nullptr, nullptr);
}

void BIX_Halden_SetControlDefaults(_BIXHaldenObj* obj) {
    obj->enable = 1;
    obj->inputGain = 1.0f;
    obj->outputGain = 1.0f;
    obj->bypassGain = 1.0f;
    obj->volMode = 1;
    obj->levelIntensity = 0.25f;
    obj->normalizerEnable = 1;
    obj->normThreshold = kDefaultThreshold;
    obj->smoothEnable = 1;
    obj->lkfs = kDefaultLkfs;
    obj->blockSize = 256;
    obj->invBlockSize = 0.00390625f;
    obj->processed = 0;
}

void BIX_HaldenInitState(_BIXHaldenObj* obj) {
    _BIXHaldenState* s = obj->state;
    reset_channel(s->ch[0]);
    reset_channel(s->ch[1]);
    fill(s->levelPeakRing, kHaldenLevelPeakRingLen, obj->lkfs);
    fill(s->normPeakRing, kHaldenNormPeakRingLen, obj->lkfs);
    fill(s->leftPeakRing, kHaldenChanPeakRingLen, obj->lkfs);
    fill(s->rightPeakRing, kHaldenChanPeakRingLen, obj->lkfs);
    fill(s->peakHistory, kHaldenHistoryLen, obj->lkfs);
    for (int i = 0; i < kHaldenPeakCountRingLen; ++i) s->peakCountRing[i] = 0;
    s->normTarget = 8.0f;
    s->levelTarget = 1.0f;
    s->normGain = 1.0f;
    s->levelGain = 1.0f;
    s->normPeakMem = 0.0f;
    s->normHold = 0;
    s->levelPeakMem = 0.0f;
    s->levelHold = 0;
    s->loudness = 1.0f;
    s->smoothedLoudness = 1.0f;
    s->exponent = 1.0f;
    s->normPeakSmooth = 0.0f;
    s->peakCountIndex = 0;
    s->normPeakIndex = 0;
    s->chanPeakIndex = 0;
    s->levelPeakIndex = 0;
    s->lineContent = kHaldenLinesInput;
    obj->processed = 0;
}

std::int32_t BIX_HaldenInitRate(_BIXHaldenObj* obj, const float* pre, const float* rlb) {
    obj->preFilter = pre;
    obj->rlbFilter = rlb;
    BIX_HaldenInitState(obj);
    return 0;
}

std::int32_t VEK_Halden_CleanInternalBuffers(_BIXHaldenObj* obj) {
    BIX_HaldenInitState(obj);
    return 0;
}

void BIX_HaldenSetBlockSizeDepPara(_BIXHaldenObj* obj, int n) {
    obj->blockSize = n;
    obj->invBlockSize = 1.0f / static_cast<float>(n);
}

// ---- controls -------------------------------------------------------------------------

namespace {
// 0 when lo <= v <= hi (so NaN is refused), else -1000.
std::int32_t check_range(float v, float lo, float hi) { return v >= lo && v <= hi ? BIX_OK : BIX_ERR_OUT_OF_RANGE; }
// Stores v when lo <= v <= hi.
std::int32_t store_in_range(float& field, float v, float lo, float hi) {
    const std::int32_t r = check_range(v, lo, hi);
    if (r != BIX_OK) return r;
    field = v;
    return BIX_OK;
}
// Stores v when check(raw) takes the raw value.
template <class Raw, class T>
std::int32_t store_checked(T& field, T v, Raw raw, std::int32_t (*check)(Raw)) {
    const std::int32_t r = check(raw);
    if (r != BIX_OK) return r;
    field = v;
    return BIX_OK;
}
}  // namespace

std::int32_t BIX_Halden_CheckFlag(std::uint32_t v) { return v > 1u ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_Halden_CheckInputGain(BIXFxpQ10 v) { return check_range(bix_q10_to_float(v), 0.0f, 32.0f); }
std::int32_t BIX_Halden_CheckOutputGain(BIXFxpQ15 v) { return check_range(bix_q15_to_float(v), 0.0f, 1.0f); }
std::int32_t BIX_Halden_CheckLevelIntensity(BIXFxpQ31 v) { return check_range(bix_q31_to_float(v), 0.0f, 1.0f); }
std::int32_t BIX_Halden_CheckLKFS(BIXFxpQ15 v) { return check_range(bix_q15_to_float(v), 0.001f, 1.0f); }

std::int32_t BIX_Halden_SetEnable(_BIXHaldenObj* obj, std::uint32_t v) {
    return store_checked(obj->enable, v, v, BIX_Halden_CheckFlag);
}
std::uint32_t BIX_Halden_GetEnable(const _BIXHaldenObj* obj) { return obj->enable; }

std::int32_t BIX_Halden_SetInputGain(_BIXHaldenObj* obj, BIXFxpQ10 v) {
    return store_checked(obj->inputGain, bix_q10_to_float(v), v, BIX_Halden_CheckInputGain);
}
BIXFxpQ10 BIX_Halden_GetInputGain(const _BIXHaldenObj* obj) { return bix_float_to_q10(obj->inputGain); }

std::int32_t BIX_Halden_SetOutputGain(_BIXHaldenObj* obj, BIXFxpQ15 v) {
    return store_checked(obj->outputGain, bix_q15_to_float(v), v, BIX_Halden_CheckOutputGain);
}
BIXFxpQ15 BIX_Halden_GetOutputGain(const _BIXHaldenObj* obj) { return bix_float_to_q15(obj->outputGain); }

std::int32_t BIX_Halden_SetBypassGain(_BIXHaldenObj* obj, float v) {
    return store_in_range(obj->bypassGain, v, 0.0f, 1.0f);
}
float BIX_Halden_GetBypassGain(const _BIXHaldenObj* obj) { return obj->bypassGain; }

std::int32_t BIX_Halden_SetLevelIntensity(_BIXHaldenObj* obj, BIXFxpQ31 v) {
    const std::int32_t r = store_checked(obj->levelIntensity, bix_q31_to_float(v), v, BIX_Halden_CheckLevelIntensity);
    if (r == BIX_OK) obj->levelIntensityQ31 = v;
    return r;
}
BIXFxpQ31 BIX_Halden_GetLevelIntensity(const _BIXHaldenObj* obj) { return obj->levelIntensityQ31; }

std::int32_t BIX_Halden_SetVolMode(_BIXHaldenObj* obj, std::uint32_t v) {
    return store_checked(obj->volMode, v, v, BIX_Halden_CheckFlag);
}
std::uint32_t BIX_Halden_GetVolMode(const _BIXHaldenObj* obj) { return obj->volMode; }

void BIX_Halden_SetNormalizerEnable(_BIXHaldenObj* obj, std::uint32_t v) { obj->normalizerEnable = v; }
std::uint32_t BIX_Halden_GetNormalizerEnable(const _BIXHaldenObj* obj) { return obj->normalizerEnable; }

std::int32_t BIX_Halden_SetNormThreshold(_BIXHaldenObj* obj, float v) {
    return store_in_range(obj->normThreshold, v, 0.0001f, 0.5f);
}
float BIX_Halden_GetNormThreshold(const _BIXHaldenObj* obj) { return obj->normThreshold; }

void BIX_Halden_SetSmoothEnable(_BIXHaldenObj* obj, std::uint32_t v) { obj->smoothEnable = v; }
std::uint32_t BIX_Halden_GetSmoothEnable(const _BIXHaldenObj* obj) { return obj->smoothEnable; }

std::int32_t BIX_Halden_SetLKFS(_BIXHaldenObj* obj, BIXFxpQ15 v) {
    const std::int32_t r = store_checked(obj->lkfs, bix_q15_to_float(v), v, BIX_Halden_CheckLKFS);
    // Until the first block the rings still hold the old target: refill them with the new.
    if (r == BIX_OK && obj->processed == 0) BIX_HaldenInitState(obj);
    return r;
}
BIXFxpQ15 BIX_Halden_GetLKFS(const _BIXHaldenObj* obj) { return bix_float_to_q15(obj->lkfs); }

// ---- library list ---------------------------------------------------------------------

namespace {
constexpr BIXLibInfo kAllLibs[] = {
    {"bix_common", BIX_Common_GetLibVersion},
    {"bix_halden", BIX_Halden_GetLibVersion},
    {nullptr, nullptr},
};
}  // namespace

const BIXLibInfo* BIX_Halden_GetLibsInfo(void) { return kAllLibs; }

// ---- processing chain -----------------------------------------------------------------

namespace {

float clamp_unit(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }

// The first disabled block after levelled ones: delay1 holds input samples after the
// input gain (up to x32) and delay2 the first stage's output. Playing them out raw would
// click up to +30 dB over both steady states, so they leave the way the levelling path
// would have let them out: each stage's current gain with its clamp, the end-of-block
// scaling and the output gain. After a silent levelled block they hold dither, and the
// levelling path outputs silence there: so does this. saved: delay1 then delay2 samples.
void finish_levelled_lines(const _BIXHaldenObj* obj, float* saved) {
    const _BIXHaldenState* s = obj->state;
    if (s->lineContent == kHaldenLinesDither) {
        std::memset(saved, 0, kHaldenLatency * sizeof(float));
        return;
    }
    const float g = kHaldenInvTargetRef * obj->lkfs;
    const bool scaled = g <= 1.0f && s->loudness != 1.0f;
    for (int i = 0; i < kHaldenLatency; ++i) {
        float v = saved[i];
        if (i < kHaldenStageDelay && obj->normalizerEnable != 0) v = clamp_unit(v * s->normGain);
        v = clamp_unit(v * s->levelGain);
        if (scaled) v *= g;
        if (obj->outputGain != 1.0f) v *= obj->outputGain;
        saved[i] = v;
    }
}

// The disabled path: a 40-sample delay through the two lines, the older 20 samples in
// delay1 and the newer 20 in delay2. Uses ws[0 .. 80).
void BIX_HaldenBypass(_BIXHaldenObj* obj, const BIXStereoCh* in, BIXStereoCh* out, int n, float* ws) {
    const float* src[2] = {in->left, in->right};
    float* dst[2] = {out->left, out->right};
    for (int c = 0; c < 2; ++c) {
        _BIXHaldenChannel& ch = obj->state->ch[c];
        float* saved = ws + c * kHaldenLatency;
        std::memcpy(saved, ch.delay1, sizeof ch.delay1);
        std::memcpy(saved + kHaldenStageDelay, ch.delay2, sizeof ch.delay2);
        if (obj->state->lineContent != kHaldenLinesInput) finish_levelled_lines(obj, saved);
        std::memcpy(ch.delay1, src[c] + (n - kHaldenLatency), sizeof ch.delay1);
        std::memcpy(ch.delay2, src[c] + (n - kHaldenStageDelay), sizeof ch.delay2);
        BIX_CopyVector(src[c], dst[c] + kHaldenLatency, n - kHaldenLatency);
        std::memcpy(dst[c], saved, kHaldenLatency * sizeof(float));
    }
    obj->state->lineContent = kHaldenLinesInput;
}

// Delays x by 20 samples through line into y: y[0..20) = line, y[20..n) = x[0..n-20),
// line = x[n-20..n). x and y must not overlap.
void look_ahead(const float* x, float* y, float* line, int n) {
    std::memcpy(y, line, kHaldenStageDelay * sizeof(float));
    std::memcpy(y + kHaldenStageDelay, x, (n - kHaldenStageDelay) * sizeof(float));
    std::memcpy(line, x + (n - kHaldenStageDelay), kHaldenStageDelay * sizeof(float));
}

// Envelope of a block and of the 20 samples the lines hold for the next one.
void build_envelope(const BIXStereoCh* x, const float* lineL, const float* lineR, float* env, int n) {
    BIX_HaldenMaxChan(x->left, x->right, env, n);
    BIX_HaldenMaxChan(lineL, lineR, env + n, kHaldenStageDelay);
}

struct HaldenWork {
    float* env;             // n + 20
    float* gains;           // n
    std::int32_t* indices;  // n
};

HaldenWork work_areas(float* ws, int n) {
    return HaldenWork{ws + 2 * n, ws + 3 * n + 20, reinterpret_cast<std::int32_t*>(ws + 4 * n + 20)};
}

// First stage, in to mid: look-ahead, statistics, envelope, target, peak-limiting gain.
void BIX_HaldenNormalizer(_BIXHaldenObj* obj, const BIXStereoCh* in, BIXStereoCh* mid, int n, float* ws) {
    _BIXHaldenState* s = obj->state;
    const HaldenWork w = work_areas(ws, n);
    // Look-ahead, statistics and envelope.
    look_ahead(in->left, mid->left, s->ch[0].delay1, n);
    look_ahead(in->right, mid->right, s->ch[1].delay1, n);
    BIX_HaldenChannelStats(obj, &s->ch[0], mid->left, n);
    BIX_HaldenChannelStats(obj, &s->ch[1], mid->right, n);
    build_envelope(mid, s->ch[0].delay1, s->ch[1].delay1, w.env, n);

    BIX_HaldenNormTargetUpdate(obj);
    if (obj->normalizerEnable == 0) return;
    BIX_HaldenGainRamp(BIXHaldenRamp{&s->normGain, &s->normPeakMem, &s->normHold}, s->normTarget, 4e-5f,
                       w.env, w.gains, w.indices, n);
    BIX_HaldenApplyGainArray(mid, w.gains, n);
}

// Second stage, mid to out: look-ahead, block peaks, envelope, level target and gain.
void BIX_HaldenProcCore(_BIXHaldenObj* obj, const BIXStereoCh* mid, BIXStereoCh* out, int n, float* ws) {
    _BIXHaldenState* s = obj->state;
    const HaldenWork w = work_areas(ws, n);
    look_ahead(mid->left, out->left, s->ch[0].delay2, n);
    look_ahead(mid->right, out->right, s->ch[1].delay2, n);
    s->ch[0].blockPeak = BIX_HaldenGetMaxVal(out->left, n);
    s->ch[1].blockPeak = BIX_HaldenGetMaxVal(out->right, n);
    build_envelope(out, s->ch[0].delay2, s->ch[1].delay2, w.env, n);

    BIX_HaldenLevelTargetUpdate(obj);
    BIX_HaldenGainRamp(BIXHaldenRamp{&s->levelGain, &s->levelPeakMem, &s->levelHold}, s->levelTarget, 7e-5f,
                       w.env, w.gains, w.indices, n);
    BIX_HaldenApplyGainArray(out, w.gains, n);
}

// The enabled path on out in place.
void BIX_HaldenInternalProcess(_BIXHaldenObj* obj, BIXStereoCh* out, int n, float* ws) {
    if (obj->blockSize != n) BIX_HaldenSetBlockSizeDepPara(obj, n);
    BIXStereoCh mid{ws, ws + n};
    BIX_HaldenNormalizer(obj, out, &mid, n, ws);
    BIX_HaldenProcCore(obj, &mid, out, n, ws);
    BIX_HaldenLoudAnalysis(obj, out, n, ws + 2 * n);
    BIX_HaldenGainCheck(obj, out, n);
}

}  // namespace

std::int32_t BIX_Halden_Process(_BIXHaldenObj* obj, const BIXStereoCh* in, BIXStereoCh* out, int n, void* ws) {
    if (n < 1) return BIX_OK;
    if (!obj || !in || !out || !ws || !in->left || !in->right || !out->left || !out->right)
        return BIX_ERR_OUT_OF_RANGE;
    // The look-ahead lines need 40 samples per block, and the K-weighting runs on groups
    // of 8 samples; refuse other lengths before anything changes.
    if (n < kHaldenLatency) return BIX_ERR_OUT_OF_RANGE;
    if (obj->enable != 0 && n % 8 != 0) return BIX_ERR_OUT_OF_RANGE;

    auto* w = static_cast<float*>(ws);
    obj->processed = 1;
    if (obj->enable == 0) {
        BIX_HaldenBypass(obj, in, out, n, w);
        BIX_HaldenScalePair(out, n, obj->bypassGain);
        return BIX_OK;
    }

    if (out->left != in->left) BIX_CopyVector(in->left, out->left, n);
    if (out->right != in->right) BIX_CopyVector(in->right, out->right, n);
    if (obj->inputGain != 1.0f) BIX_HaldenScalePair(out, n, obj->inputGain);

    if (BIX_Halden_SilenceDetect(out, n)) {
        // Digital silence: run the state on the dither waveform and output zeros.
        BIX_Halden_MixDither(out, n);
        BIX_HaldenInternalProcess(obj, out, n, w);
        BIX_Halden_MuteOutput(out, n);
        obj->state->lineContent = kHaldenLinesDither;
    } else {
        BIX_HaldenInternalProcess(obj, out, n, w);
        obj->state->lineContent = kHaldenLinesLevelled;
    }

    if (obj->outputGain != 1.0f) BIX_HaldenScalePair(out, n, obj->outputGain);
    return BIX_OK;
}
