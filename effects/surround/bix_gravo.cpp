// Bass enhancement stage: object, state and processing.
//
// Process runs every step of the chain for one sample before it moves to the next: the
// two low-pass stages, the band resonators, the detector, the gain recursion, the
// clarity all-pass and the output mix. Each step's arithmetic is the same as in the
// separate step functions below (which run the steps block by block), so the results are
// the same bit for bit; fusing them lets the filter work overlap with the latency of the
// gain recursion instead of waiting for it pass after pass. Both modes run the SSE form
// of the chain (bix_gravo_simd.cpp); the plain form here is the reference the SSE form is
// tested against.
#include "effects/surround/bix_gravo.h"

#include <cstring>
#include <initializer_list>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/surround/bix_gravo_steps.h"

namespace bix_gravo {
namespace {

// GetObjSize and CreateObj both place memory through this and carve_state, object first, so the
// reported size and the real layout stay in step. A new piece must be added to both.
_BIX_GRAVO_Obj_t* carve_object(vek_carver_t& c) {
    return static_cast<_BIX_GRAVO_Obj_t*>(vek_carve(c, sizeof(_BIX_GRAVO_Obj_t)));
}
_BIX_GRAVO_State_t* carve_state(vek_carver_t& c) {
    return static_cast<_BIX_GRAVO_State_t*>(vek_carve(c, sizeof(_BIX_GRAVO_State_t)));
}

// Feedback values that decay after the sound stops can become denormals, which many CPUs handle
// slowly. Process flushes them once per block, after the kernel has stored its state.
void flush_channel(_BIXGRAVOChannelState_t& s) {
    s.lowpass1 = flush_small(s.lowpass1);
    s.lowpass2 = flush_small(s.lowpass2);
    for (float* p : {s.audioLowBand, s.audioMidBand, s.analysisLowBand, s.analysisMidBand}) {
        p[0] = flush_small(p[0]);
        p[1] = flush_small(p[1]);
    }
    s.envelope = flush_small(s.envelope);
}

void flush_clarity(_BIXGRAVOChannelState_t& s) {
    s.clarity[0] = flush_small(s.clarity[0]);
    s.clarity[1] = flush_small(s.clarity[1]);
}

// ---- the fused chain ------------------------------------------------------------------

// One channel's filters for one sample: the low-pass stage-1 output (which the full-band
// path subtracts), the low-passed signal, the detector band and the audio band.
struct ChannelBands {
    float lp1, low, det, band;
};

// With Split the detector hears the analysis resonators while the audio pair shapes the output.
// Without it the audio pair serves both and is stepped just once, since a second step would
// advance its state twice per sample; the analysis states then stand still.
template <bool Split>
inline ChannelBands channel_filters(const Settings& k, _BIXGRAVOChannelState_t& s, float lpIn) {
    ChannelBands r;
    r.lp1 = lowpass_step(k.lowpass, s.lowpass1, lpIn);
    r.low = lowpass_step(k.lowpass, s.lowpass2, r.lp1);
    if (Split) {
        r.det = resonator_step(k.detLow, s.analysisLowBand, r.low) +
                resonator_step(k.detMid, s.analysisMidBand, r.low);
        r.band = resonator_step(k.audioLow, s.audioLowBand, r.low) +
                 resonator_step(k.audioMid, s.audioMidBand, r.low);
    } else {
        r.det = resonator_step(k.audioLow, s.audioLowBand, r.low) +
                resonator_step(k.audioMid, s.audioMidBand, r.low);
        r.band = r.det;
    }
    return r;
}

// Both gain laws continue the same g, so switching levelIndependent starts from the last gain
// reached. The AGC loop leaves the peak tracker as it was, and the compressor does not use
// referenceLevel.
template <bool LevelIndependent>
inline float gain_step(const Settings& k, _BIXGRAVOPeakTrackerState_t& t, float& g, float env) {
    if (LevelIndependent) return compressor_step(t, g, env, k.maxGain);
    return agc_step(g, env, k.referenceLevel, k.maxGain);
}

// Skipping the all-pass at clarity level 0 matches the mix formula: the factor is then 1 x 0.4 +
// 0.1 = 0.5, which weights the all-pass by 0.5 - 0.5 = 0 and the band by 1. At level 1 the factor
// is 0.1 and the weights are 0.4 and 0.6. While skipped, the all-pass state is not advanced.
template <bool Clarity>
inline float clarity_step(const Settings& k, _BIXGRAVOChannelState_t& s, float band) {
    if (!Clarity) return band;
    return clarity_mix(allpass_step(k.allpass, s.clarity, band), band, k.clarityFactor);
}

// Filters each channel with its own state but drives both with one gain, taken from the larger
// envelope, so the gain does not shift the stereo balance. L and R are overwritten in place.
template <bool LevelIndependent, bool Split, bool Clarity>
void run_stereo(const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R, float* W0,
                float* W1, int n) {
    // Local copies, because the float pointers L, R, W0 and W1 could alias the state and force
    // reloads after each store. They must be written back after the loop, or the next block would
    // start from old state.
    _BIXGRAVOChannelState_t sl = st.left, sr = st.right;
    _BIXGRAVOPeakTrackerState_t t = st.tracker;
    float g = st.agcGain;
    for (int i = 0; i < n; ++i) {
        float xl = L[i] * k.inputGain;
        float xr = R[i] * k.inputGain;
        // The doubling makes the full-band path x - 2 LP(x). If the low-pass has gain 1 at DC, a
        // steady 0.25 becomes 0.25 - 0.5 = -0.25, while high frequencies stay near +x: the level
        // holds and the phase turns.
        const ChannelBands fl = channel_filters<Split>(k, sl, 2.0f * xl);
        const ChannelBands fr = channel_filters<Split>(k, sr, 2.0f * xr);
        xl = xl - fl.lp1;
        xr = xr - fr.lp1;
        const float el = detector_step(sl.envelope, fl.det, k.attack, k.release);
        const float er = detector_step(sr.envelope, fr.det, k.attack, k.release);
        const float gain = gain_step<LevelIndependent>(k, t, g, max_f(el, er));
        const float bl = bass_step(gain, clarity_step<Clarity>(k, sl, fl.band), fl.low, k.level);
        const float br = bass_step(gain, clarity_step<Clarity>(k, sr, fr.band), fr.low, k.level);
        // Bass sent to the workspace does not carry outputGain; only the channels are scaled by it
        // below.
        if (k.toWorkspace) {
            W0[i] = bl;
            W1[i] = br;
        } else {
            xl += bl;
            xr += br;
        }
        L[i] = xl * k.outputGain;
        R[i] = xr * k.outputGain;
    }
    st.left = sl;
    st.right = sr;
    st.tracker = t;
    st.agcGain = g;
}

// Runs one set of filters, with the left channel's state, on the sum of both channels. The same
// low-pass output is subtracted from each channel and the same bass added to each, so one
// workspace block is enough.
template <bool LevelIndependent, bool Split, bool Clarity>
void run_mono(const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R, float* W0, int n) {
    _BIXGRAVOChannelState_t s = st.left;
    _BIXGRAVOPeakTrackerState_t t = st.tracker;
    float g = st.agcGain;
    for (int i = 0; i < n; ++i) {
        float xl = L[i] * k.inputGain;
        float xr = R[i] * k.inputGain;
        // No doubling here: for equal channels the sum is already twice the sample, 0.25 + 0.25 =
        // 0.5, which matches the stereo path's 2 x 0.25.
        const ChannelBands f = channel_filters<Split>(k, s, xl + xr);
        xl = xl - f.lp1;
        xr = xr - f.lp1;
        const float e = detector_step(s.envelope, f.det, k.attack, k.release);
        const float gain = gain_step<LevelIndependent>(k, t, g, e);
        const float b = bass_step(gain, clarity_step<Clarity>(k, s, f.band), f.low, k.level);
        if (k.toWorkspace) {
            W0[i] = b;
        } else {
            xl += b;
            xr += b;
        }
        L[i] = xl * k.outputGain;
        R[i] = xr * k.outputGain;
    }
    st.left = s;
    st.tracker = t;
    st.agcGain = g;
}

using StereoKernel = void (*)(const Settings&, _BIX_GRAVO_State_t&, float*, float*, float*,
                              float*, int);
using MonoKernel = void (*)(const Settings&, _BIX_GRAVO_State_t&, float*, float*, float*, int);

// The index bits are the template flags: 4 LevelIndependent, 2 Split, 1 Clarity. The packing is
// repeated in mono_kernel and kernel_index, and all three must agree.
template <int Index>
constexpr StereoKernel stereo_kernel() {
    return run_stereo<(Index & 4) != 0, (Index & 2) != 0, (Index & 1) != 0>;
}
template <int Index>
constexpr MonoKernel mono_kernel() {
    return run_mono<(Index & 4) != 0, (Index & 2) != 0, (Index & 1) != 0>;
}

constexpr StereoKernel kStereoKernels[8] = {
    stereo_kernel<0>(), stereo_kernel<1>(), stereo_kernel<2>(), stereo_kernel<3>(),
    stereo_kernel<4>(), stereo_kernel<5>(), stereo_kernel<6>(), stereo_kernel<7>()};
constexpr MonoKernel kMonoKernels[8] = {
    mono_kernel<0>(), mono_kernel<1>(), mono_kernel<2>(), mono_kernel<3>(),
    mono_kernel<4>(), mono_kernel<5>(), mono_kernel<6>(), mono_kernel<7>()};

bool rate_installed(const _BIX_GRAVO_Obj_t* o) {
    return o->audioLowpass && o->audioLowBand && o->audioMidBand && o->analysisLowBand &&
           o->analysisMidBand && o->clarityAllpass;
}

// Rounds up to a 16-byte boundary, moving by at most 15 bytes: 0x1004 becomes 0x1010, and 0x1010
// stays. BIX_GRAVO_GetSizeofWs includes 15 bytes for this.
float* workspace_base(void* ws) {
    const auto a = reinterpret_cast<std::uintptr_t>(ws);
    return reinterpret_cast<float*>((a + 15u) & ~static_cast<std::uintptr_t>(15u));
}

}  // namespace

// Process takes this snapshot once per block, so the kernels need not read the object. The
// initializer is positional with long runs of the same type: two swapped entries would still
// compile, so keep the order of Settings. With split off the detector pointers name the audio
// tables.
Settings block_settings(const _BIX_GRAVO_Obj_t* o) {
    const bool split = o->splitAnalysis != 0;
    // Gains of exactly 1.0 multiply every sample by 1.0, which leaves it unchanged.
    return Settings{o->audioLowpass,
                    split ? o->analysisLowBand : o->audioLowBand,
                    split ? o->analysisMidBand : o->audioMidBand,
                    o->audioLowBand,
                    o->audioMidBand,
                    o->clarityAllpass,
                    o->attack,
                    o->release,
                    o->inputGain,
                    o->outputGain,
                    o->level,
                    o->referenceLevel,
                    o->maxAgcGain,
                    o->clarityFactor,
                    o->outputOption != 0};
}

// Compressor on, split on and clarity level 0 give 4 + 2 + 0 = 6, so the kernel without the
// all-pass runs.
int kernel_index(const _BIX_GRAVO_Obj_t* o) {
    return (o->levelIndependent ? 4 : 0) + (o->splitAnalysis ? 2 : 0) + (o->clarityLevel > 0.0f ? 1 : 0);
}

void run_stereo_plain(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                      float* W0, float* W1, int n) {
    kStereoKernels[index & 7](k, st, L, R, W0, W1, n);
}

void run_mono_plain(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                    float* W0, int n) {
    kMonoKernels[index & 7](k, st, L, R, W0, n);
}

}  // namespace bix_gravo

using namespace bix_gravo;

std::uint32_t BIX_GRAVO_GetObjSize(void) {
    return bix_piece_size([](vek_carver_t& c) {
        carve_object(c);
        carve_state(c);
    });
}

std::int32_t BIX_GRAVO_CreateObj(_BIX_GRAVO_Obj_t** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user) {
    if (!obj) return BIX_ERR_OUT_OF_RANGE;
    *obj = nullptr;
    if (BIX_Common_GetLibVersion(0) != 4) return BIX_ERR_LIB_VERSION;
    _BIX_GRAVO_Obj_t* o = nullptr;
    _BIX_GRAVO_State_t* state = nullptr;
    const std::int32_t r = bix_place_two(mem, alloc, user, carve_object, carve_state, o, state);
    if (r != BIX_OK) return r;
    // Every field starts defined: no rate tables (null set pointers, which Process
    // refuses), an all-zero custom set, the suite's split analysis.
    std::memset(o, 0, sizeof *o);
    // SetInitialState does not touch holdLen, so this clear is what defines it, as 0, until a
    // per-rate initializer sets it.
    std::memset(state, 0, sizeof *state);
    // Must come before SetInitialState, which writes through this pointer.
    o->state = state;
    // Set here because SetControlDefaults leaves splitAnalysis as it is.
    o->splitAnalysis = 1;
    BIX_GRAVO_SetControlDefaults(o);
    BIX_GRAVO_SetInitialState(o);
    *obj = o;
    return BIX_OK;
}

// Resets the tracker field by field because holdLen must survive: it belongs to the sample rate,
// 50 ms being 2400 samples at 48 kHz.
void BIX_GRAVO_SetInitialState(_BIX_GRAVO_Obj_t* obj) {
    _BIX_GRAVO_State_t* s = obj->state;
    std::memset(&s->left, 0, sizeof s->left);
    std::memset(&s->right, 0, sizeof s->right);
    _BIXGRAVOPeakTrackerState_t& t = s->tracker;
    t.peakMax = kInvPeakRatio;
    t.peakMin = kPeakFloor;
    t.gainFactor = kPeakRatio;
    t.curPeak = 0.0f;
    t.nextPeak = 0.0f;
    t.holdCount = 0;
    t.rising = 0;
    // At gain 0 the band adds nothing and the bass is just half the low-passed signal times level,
    // until the recursion raises the gain.
    s->agcGain = 0.0f;
}

std::int32_t VEK_GRAVO_CleanInternalBuffers(_BIX_GRAVO_Obj_t* obj) {
    BIX_GRAVO_SetInitialState(obj);
    return BIX_OK;
}

std::int32_t BIX_GRAVO_Process(_BIX_GRAVO_Obj_t* obj, BIXStereoCh* io, int n, void* ws) {
    if (!obj) return BIX_ERR_OUT_OF_RANGE;
    // Tested before the buffers, so an empty block returns 0 even with null pointers or no rate
    // installed.
    if (n < 1) return BIX_OK;
    if (!io || !io->left || !io->right || !ws || !rate_installed(obj)) return BIX_ERR_OUT_OF_RANGE;
    float* L = io->left;
    float* R = io->right;
    float* W0 = workspace_base(ws);
    // W1 is 16-byte aligned only when n is a multiple of 4: with n = 5 it starts 20 bytes after
    // W0.
    float* W1 = W0 + n;

    // Bypass leaves filters, tracker and gain frozen, so enabling again resumes from the old
    // values. The workspace is cleared whatever outputOption says, so a caller that mixes in the
    // bass blocks adds silence.
    if (!obj->enable) {
        std::memset(W0, 0, 2u * static_cast<std::size_t>(n) * sizeof(float));
        if (obj->bypassGain != 1.0f) {
            BIX_ApplyGain(L, n, obj->bypassGain);
            BIX_ApplyGain(R, n, obj->bypassGain);
        }
        return BIX_OK;
    }

    const Settings k = block_settings(obj);
    const int index = kernel_index(obj);
    const bool clarity = (index & 1) != 0;
    _BIX_GRAVO_State_t& st = *obj->state;
    if (obj->mode) {
        run_stereo_sse(index, k, st, L, R, W0, W1, n);
        flush_channel(st.left);
        flush_channel(st.right);
        if (clarity) {
            flush_clarity(st.left);
            flush_clarity(st.right);
        }
    } else {
        run_mono_sse(index, k, st, L, R, W0, n);
        flush_channel(st.left);
        flush_channel(st.right);
        // Mono steps only the left all-pass, so the right one has nothing new to flush.
        if (clarity) flush_clarity(st.left);
    }
    return BIX_OK;
}

// Each env[i] is read as an envelope and then replaced by that sample's gain. Samples must go in
// order, since every step depends on the gain and tracker left by the one before.
void BIX_GRAVO_LevelIndependent_Compressor(_BIXGRAVOPeakTrackerState_t* tracker,
                                           float* agcGain, float* env, int n, float maxGain) {
    float g = *agcGain;
    for (int i = 0; i < n; ++i) env[i] = compressor_step(*tracker, g, env[i], maxGain);
    *agcGain = g;
}

// ---- the steps as separate block functions --------------------------------------------

void BIX_GRAVO_Lowpass(const float lowpass[2], _BIXGRAVOChannelState_t* st, float* in,
                       float* out, int n) {
    // Stage 1 stays in the input block because the full-band path subtracts it later, so out must
    // be a different block. Running the stages one after the other gives the per-sample result, as
    // stage 2 at sample i needs stage 1 only up to i.
    for (int i = 0; i < n; ++i) in[i] = lowpass_step(lowpass, st->lowpass1, in[i]);
    for (int i = 0; i < n; ++i) out[i] = lowpass_step(lowpass, st->lowpass2, in[i]);
    st->lowpass1 = flush_small(st->lowpass1);
    st->lowpass2 = flush_small(st->lowpass2);
}

// Coefficients and state are switched together. Split analysis takes two calls on the same
// low-passed block, one per set; otherwise the audio call serves detector and output alike.
void BIX_GRAVO_Bandpass(const _BIX_GRAVO_Obj_t* settings, _BIXGRAVOChannelState_t* st,
                        int analysis, const float* in, float* out, int n) {
    const float* low = analysis ? settings->analysisLowBand : settings->audioLowBand;
    const float* mid = analysis ? settings->analysisMidBand : settings->audioMidBand;
    float* sLow = analysis ? st->analysisLowBand : st->audioLowBand;
    float* sMid = analysis ? st->analysisMidBand : st->audioMidBand;
    for (int i = 0; i < n; ++i)
        out[i] = resonator_step(low, sLow, in[i]) + resonator_step(mid, sMid, in[i]);
    for (float* p : {sLow, sMid}) {
        p[0] = flush_small(p[0]);
        p[1] = flush_small(p[1]);
    }
}

void BIX_GRAVO_AbsFasdMono(const _BIX_GRAVO_Obj_t* settings, _BIXGRAVOChannelState_t* st,
                           const float* band, float* env, int n) {
    for (int i = 0; i < n; ++i)
        env[i] = detector_step(st->envelope, band[i], settings->attack, settings->release);
    st->envelope = flush_small(st->envelope);
}

// Each envelope runs on its own band, and only the output is merged, so the channel that sets the
// gain can change from sample to sample.
void BIX_GRAVO_AbsFasdStereo(const _BIX_GRAVO_Obj_t* settings, _BIX_GRAVO_State_t* state,
                             const BIXStereoCh* bands, float* env, int n) {
    for (int i = 0; i < n; ++i) {
        const float el =
            detector_step(state->left.envelope, bands->left[i], settings->attack, settings->release);
        const float er =
            detector_step(state->right.envelope, bands->right[i], settings->attack, settings->release);
        env[i] = max_f(el, er);
    }
    state->left.envelope = flush_small(state->left.envelope);
    state->right.envelope = flush_small(state->right.envelope);
}

// Makes the stereo low-pass input, like the factor 2.0f in run_stereo.
void BIX_GRAVO_DoubleVector(const float* in, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = 2.0f * in[i];
}

// Forms the full-band path when a is the channel and b the stage-1 block that BIX_GRAVO_Lowpass
// leaves in its input.
void BIX_GRAVO_SubFromVector(float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) a[i] = a[i] - b[i];
}

void BIX_GRAVO_MixVector(const float* a, const float* b, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = a[i] + b[i];
}

// a is the all-pass output and b the band, which the mix replaces. Clarity level 0.5 gives f =
// 0.25 x 0.4 + 0.1 = 0.2, so the weights are 0.3 and 0.7.
void BIX_GRAVO_DcuMix(const float* a, float* b, int n, float f) {
    for (int i = 0; i < n; ++i) b[i] = clarity_mix(a[i], b[i], f);
}

// a enters as the low-passed signal and leaves as the bass; b is the band and c the gain block.
// With c = 2, b = 0.1, a = 0.4 and g = 0.5 the bass is (0.2 + 0.2) x 0.5 = 0.2.
void BIX_GRAVO_BassOut(float* a, const float* b, const float* c, float g, int n) {
    for (int i = 0; i < n; ++i) a[i] = bass_step(c[i], b[i], a[i], g);
}

// out must already hold the full-band path, since the bass is added to it; a keeps the low-passed
// signal, so a second channel can use it again.
void BIX_GRAVO_FinalMix(const float* a, const float* b, const float* c, float* out, float g,
                        int n) {
    for (int i = 0; i < n; ++i) out[i] += bass_step(c[i], b[i], a[i], g);
}
