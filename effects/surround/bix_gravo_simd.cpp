// The stereo chain of the bass stage with SSE: both channels in one register. A vector
// holds {left, right, left, right}; the resonators take {low band left, low band right,
// mid band left, mid band right}, so one set of vector operations runs the four
// resonators of a set, and their sum per channel comes from adding the register to its
// half-swapped self (an exact, commutative add); the two low-pass stages share one
// register as a wavefront. Every lane does the same single- and double-precision
// operations in the same order as the plain form, so the results are the same bits. The
// gain recursion, which couples the channels, stays scalar; everything else is arranged
// around it as a software pipeline (see StereoPipeline).
#include <emmintrin.h>
#include <xmmintrin.h>

#include "effects/surround/bix_gravo_steps.h"

namespace bix_gravo {
namespace {

inline __m128 pair(float l, float r) { return _mm_setr_ps(l, r, l, r); }
inline __m128 bands(float lowL, float lowR, float midL, float midR) {
    return _mm_setr_ps(lowL, lowR, midL, midR);
}
inline float lane(__m128 v, int i) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return f[i];
}

// Low band plus mid band, per channel, in every lane.
inline __m128 band_sum(__m128 r) {
    return _mm_add_ps(r, _mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 0, 3, 2)));
}

// Broadcast coefficients and settings of one block. The resonator vectors hold {low band,
// low band, mid band, mid band}.
struct Consts {
    __m128 lpB0, lpA1;
    __m128 auG, auA1, auA2, anG, anA1, anA2;
    __m128 attack, release, absMask;
    __m128 apB0, apB1, apB2, apA1, apA2, apGain, mixAp, mixBand;
    __m128 inG, outG, level;
    __m128d half;
};

// The running filter states of both channels.
struct Filters {
    __m128 lp;  // the low-pass wavefront {stage 1 left, stage 1 right, stage 2 left, stage 2 right}
    __m128 y;   // its last output
    __m128 au1, au2, an1, an2;  // resonators {s1}, {s2}
    __m128 env;
    __m128 cs1, cs2;  // clarity all-pass
};

#define BIX_GRAVO_INLINE inline __attribute__((always_inline))

// y = g x + s1, s1 = a1 y + s2, s2 = a2 y - g x, for four resonators at once.
BIX_GRAVO_INLINE __m128 resonators(__m128 g, __m128 a1, __m128 a2, __m128& s1, __m128& s2, __m128 x) {
    const __m128 gx = _mm_mul_ps(g, x);
    const __m128 y = _mm_add_ps(gx, s1);
    s1 = _mm_add_ps(_mm_mul_ps(a1, y), s2);
    s2 = _mm_sub_ps(_mm_mul_ps(a2, y), gx);
    return y;
}

// The tracker in registers: its float fields in lane 0 of a vector each, so that every
// select of the compressor is a mask operation rather than a branch (a mispredicted
// branch would throw away the filter work running ahead of the gain recursion).
struct Tracker {
    __m128 peakMax, peakMin, gainFactor, curPeak, nextPeak;
    std::int32_t holdCount, holdLen, rising;
};

// The constants of the tracker and the gain recursion, in every lane.
struct GainConsts {
    __m128 invRatio, floor, minPeakMax, target, step, two, minFactor, maxFactor, half,
        maxGain, ref;
};

BIX_GRAVO_INLINE __m128 select(__m128 m, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}
BIX_GRAVO_INLINE bool lane0(__m128 m) { return (_mm_movemask_ps(m) & 1) != 0; }

// The tracker half of compressor_step for one envelope sample x (lane 0): the same
// operations in the same order. max_f(a, b) is maxss a, b and min_f(a, b) is minss a, b
// (both return the second operand unless the comparison holds), and the gain factor's
// clamps keep their NaN behaviour as maxss 1, gf and minss 4096, gf. None of it reads
// the gain, so it runs ahead of the gain recursion.
BIX_GRAVO_INLINE void tracker_sse(const GainConsts& c, Tracker& t, __m128 x) {
    const __m128 peak = _mm_cmple_ss(t.curPeak, x);
    // All ones on a new peak: the hold count restarts and the tracker is rising.
    const std::int32_t peakBits = -(_mm_movemask_ps(peak) & 1);
    const __m128 peakMax = select(peak, _mm_max_ss(t.peakMax, x), t.peakMax);
    const __m128 scaled = _mm_mul_ss(peakMax, c.invRatio);
    const __m128 firstRise = _mm_and_ps(_mm_and_ps(peak, _mm_cmplt_ss(t.peakMin, x)), _mm_cmplt_ss(x, scaled));
    if (t.rising == 0 && lane0(firstRise)) [[unlikely]] {
        const __m128 floorSq = _mm_mul_ss(scaled, c.invRatio);
        t.peakMin = _mm_mul_ss(_mm_add_ss(_mm_max_ss(_mm_min_ss(floorSq, x), c.floor), t.peakMin), c.half);
    }
    t.peakMax = peakMax;
    t.nextPeak = _mm_andnot_ps(peak, _mm_max_ss(t.nextPeak, x));
    const __m128 oldPeak = t.curPeak;
    t.curPeak = select(peak, x, oldPeak);
    t.holdCount = (t.holdCount + 1) & ~peakBits;
    const std::int32_t wasRising = t.rising;
    t.rising = wasRising | (peakBits & 1);
    if (t.holdCount >= t.holdLen && peakBits == 0) [[unlikely]] {
        const float pMax = _mm_cvtss_f32(t.peakMax), pMin = _mm_cvtss_f32(t.peakMin);
        const float old = _mm_cvtss_f32(oldPeak);
        if (wasRising == 1 && pMax > old && old > kPeakRatio * pMin)
            t.peakMax = _mm_set_ss((max_f(kPeakRatio * (kPeakRatio * pMin), old) + pMax) * 0.5f);
        t.curPeak = t.nextPeak;
        t.holdCount = 0;
        t.nextPeak = _mm_setzero_ps();
        t.rising = 0;
    }
    __m128 gf = _mm_mul_ss(t.gainFactor, _mm_sub_ss(c.two, _mm_mul_ss(t.peakMax, t.gainFactor)));
    gf = _mm_min_ss(c.maxFactor, _mm_max_ss(c.minFactor, gf));
    t.gainFactor = gf;
}

// The gain law's u and target from the tracker's fields after the step, in every lane (so
// that it serves one sample or four): a loud sample drives the gain toward 0.71 / u with
// u from the peak range, a quiet one toward 0.71 x / peakMin.
BIX_GRAVO_INLINE void gain_law_sse(const GainConsts& c, __m128 x, __m128 peakMax, __m128 peakMin,
                                   __m128 gf, __m128& u, __m128& target) {
    const __m128 loud = _mm_cmplt_ps(_mm_mul_ps(peakMin, peakMax), _mm_mul_ps(x, x));
    u = select(loud, _mm_mul_ps(_mm_mul_ps(_mm_max_ps(peakMax, c.minPeakMax), x), gf), peakMin);
    target = select(loud, c.target, _mm_mul_ps(c.target, x));
}

// The gain half of compressor_step: the one recursion that remains serial.
BIX_GRAVO_INLINE __m128 compressor_gain_sse(const GainConsts& c, __m128& g, __m128 u, __m128 target) {
    const __m128 ug = _mm_mul_ss(u, g);
    g = _mm_min_ss(_mm_add_ss(g, _mm_mul_ss(_mm_sub_ss(target, _mm_mul_ss(_mm_mul_ss(ug, ug), g)), c.step)), c.maxGain);
    return g;
}

// agc_step in lane 0.
BIX_GRAVO_INLINE __m128 agc_sse(const GainConsts& c, __m128& g, __m128 env) {
    const __m128 y = _mm_mul_ss(_mm_mul_ss(g, c.ref), env);
    g = _mm_min_ss(_mm_add_ss(g, _mm_mul_ss(_mm_sub_ss(c.target, _mm_mul_ss(_mm_mul_ss(y, y), g)), c.step)), c.maxGain);
    return g;
}

GainConsts gain_consts(const Settings& k) {
    return GainConsts{_mm_set1_ps(kInvPeakRatio), _mm_set1_ps(kPeakFloor),
                      _mm_set1_ps(kMinPeakMax),   _mm_set1_ps(kGainTarget), _mm_set1_ps(kGainStep),
                      _mm_set1_ps(2.0f),          _mm_set1_ps(kMinGainFactor), _mm_set1_ps(kMaxGainFactor),
                      _mm_set1_ps(0.5f),          _mm_set1_ps(k.maxGain), _mm_set1_ps(k.referenceLevel)};
}

Tracker load_tracker(const _BIXGRAVOPeakTrackerState_t& t) {
    return Tracker{_mm_set_ss(t.peakMax), _mm_set_ss(t.peakMin), _mm_set_ss(t.gainFactor),
                   _mm_set_ss(t.curPeak), _mm_set_ss(t.nextPeak), t.holdCount, t.holdLen, t.rising};
}

void store_tracker(const Tracker& r, _BIXGRAVOPeakTrackerState_t& t) {
    t.peakMax = _mm_cvtss_f32(r.peakMax);
    t.peakMin = _mm_cvtss_f32(r.peakMin);
    t.gainFactor = _mm_cvtss_f32(r.gainFactor);
    t.curPeak = _mm_cvtss_f32(r.curPeak);
    t.nextPeak = _mm_cvtss_f32(r.nextPeak);
    t.holdCount = r.holdCount;
    t.holdLen = r.holdLen;
    t.rising = r.rising;
}

Consts block_consts(const Settings& k) {
    const float* lo = k.audioLow;
    const float* mi = k.audioMid;
    const float* dl = k.detLow;
    const float* dm = k.detMid;
    const float* ap = k.allpass;
    return Consts{_mm_set1_ps(k.lowpass[0]), _mm_set1_ps(k.lowpass[1]),
                  bands(lo[0], lo[0], mi[0], mi[0]), bands(lo[1], lo[1], mi[1], mi[1]),
                  bands(lo[2], lo[2], mi[2], mi[2]), bands(dl[0], dl[0], dm[0], dm[0]),
                  bands(dl[1], dl[1], dm[1], dm[1]), bands(dl[2], dl[2], dm[2], dm[2]),
                  _mm_set1_ps(k.attack), _mm_set1_ps(k.release),
                  _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)),
                  _mm_set1_ps(ap[0]), _mm_set1_ps(ap[1]), _mm_set1_ps(ap[2]), _mm_set1_ps(ap[3]),
                  _mm_set1_ps(ap[4]), _mm_set1_ps(ap[5]), _mm_set1_ps(0.5f - k.clarityFactor),
                  _mm_set1_ps(0.5f + k.clarityFactor), _mm_set1_ps(k.inputGain),
                  _mm_set1_ps(k.outputGain), _mm_set1_ps(k.level), _mm_set1_pd(0.5)};
}

Filters load_filters(const _BIXGRAVOChannelState_t& l, const _BIXGRAVOChannelState_t& r) {
    return Filters{_mm_setr_ps(l.lowpass1, r.lowpass1, l.lowpass2, r.lowpass2),
                   _mm_setzero_ps(),
                   bands(l.audioLowBand[0], r.audioLowBand[0], l.audioMidBand[0], r.audioMidBand[0]),
                   bands(l.audioLowBand[1], r.audioLowBand[1], l.audioMidBand[1], r.audioMidBand[1]),
                   bands(l.analysisLowBand[0], r.analysisLowBand[0], l.analysisMidBand[0], r.analysisMidBand[0]),
                   bands(l.analysisLowBand[1], r.analysisLowBand[1], l.analysisMidBand[1], r.analysisMidBand[1]),
                   pair(l.envelope, r.envelope),
                   pair(l.clarity[0], r.clarity[0]),
                   pair(l.clarity[1], r.clarity[1])};
}

void store_bands(__m128 s1, __m128 s2, float* lowL, float* lowR, float* midL, float* midR) {
    lowL[0] = lane(s1, 0), lowR[0] = lane(s1, 1), midL[0] = lane(s1, 2), midR[0] = lane(s1, 3);
    lowL[1] = lane(s2, 0), lowR[1] = lane(s2, 1), midL[1] = lane(s2, 2), midR[1] = lane(s2, 3);
}

// The stereo chain as a software pipeline over chunks of up to 64 samples. Iteration i
// runs
//   1. column i + 8 of the low-pass wavefront: stage 1 of sample i + 8 in lanes 0 and 1
//      and stage 2 of sample i + 7 in lanes 2 and 3 (both stages have the same
//      coefficients, so one set of operations serves both);
//   2. the resonators of sample i + 6;
//   3. the detector and the clarity all-pass recursion of sample i + 4;
//   4. the compressor's tracker and gain law of sample i + 2;
//   5. the gain recursion of sample i.
// Each stage reads what an earlier iteration left in the chunk's buffers, so the work of
// one iteration waits only on its own recursions, never on the whole cascade of one
// sample: the operations of an iteration are ready soon after they issue and do not
// crowd the processor's scheduler, which then keeps running them beside the gain
// recursion. What recurses on nothing (the clarity mix, the bass mix and the full-band
// path) runs in vector form over four samples at a time, after each group of four
// iterations. Every value sees the same operations in the same order as in the plain
// form, only at a different time. The first and last iterations of a chunk (the
// pipeline's fill and drain) run only the stages whose samples exist, and the output of
// each of their samples on its own.
constexpr int kChunk = 64;
constexpr int kLead = 8;     // the low-pass column runs this far ahead of the gain
constexpr int kResLead = 6;  // the resonators
constexpr int kDetLead = 4;  // the detector and all-pass
constexpr int kTrkLead = 2;  // the tracker and gain law

// The values of one chunk, by sample (the low-pass wavefront by column).
struct ChunkBuffers {
    alignas(16) float wave[kChunk + kLead + 1][4];  // {LP1 left, LP1 right, LP2 left, LP2 right} of column k
    alignas(16) float bands[kChunk + kLead][4];     // {audio band left, right, detector band left, right}
    alignas(16) float allpass[kChunk + kLead][4];   // clarity all-pass output {left, right, -, -}
    alignas(16) float env[kChunk + kLead];
    alignas(16) float u[kChunk + kLead];
    alignas(16) float target[kChunk + kLead];
};

// Column k of the low-pass wavefront. First: column 0, whose stage-2 lanes have no input
// yet; Last: column n, whose stage-1 lanes have none. Mono: both lanes of a stage run the
// one channel on the sum of the inputs (the pair holds the same values twice).
template <bool First, bool Last, bool Mono>
BIX_GRAVO_INLINE void lowpass_column(const Consts& c, Filters& f, const float* L, const float* R, int k,
                                     ChunkBuffers& b) {
    __m128 x = _mm_setzero_ps();
    if (!Last) x = _mm_mul_ps(_mm_unpacklo_ps(_mm_load_ss(L + k), _mm_load_ss(R + k)), c.inG);
    // 2x is exact, as in the plain form's 2 x; the mono sum is xl + xr in both lanes.
    const __m128 in = Mono ? _mm_add_ps(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 0, 1))) : _mm_add_ps(x, x);
    const __m128 bx = _mm_mul_ps(c.lpB0, _mm_movelh_ps(in, f.y));
    const __m128 y = _mm_add_ps(bx, f.lp);
    const __m128 lp = _mm_add_ps(_mm_mul_ps(c.lpA1, y), bx);
    if (First)
        f.lp = _mm_shuffle_ps(lp, f.lp, _MM_SHUFFLE(3, 2, 1, 0));
    else if (Last)
        f.lp = _mm_shuffle_ps(f.lp, lp, _MM_SHUFFLE(3, 2, 1, 0));
    else
        f.lp = lp;
    f.y = y;
    _mm_store_ps(b.wave[k], y);
}

// The resonators of sample s, from the low-passed pair that column s + 1 left.
template <bool Split>
BIX_GRAVO_INLINE void resonator_stage(const Consts& c, Filters& f, int s, ChunkBuffers& b) {
    const __m128 w = _mm_load_ps(b.wave[s + 1]);
    const __m128 low = _mm_movehl_ps(w, w);
    const __m128 band = band_sum(resonators(c.auG, c.auA1, c.auA2, f.au1, f.au2, low));
    const __m128 det = Split ? band_sum(resonators(c.anG, c.anA1, c.anA2, f.an1, f.an2, low)) : band;
    _mm_store_ps(b.bands[s], _mm_movelh_ps(band, det));
}

// The detector and the clarity all-pass recursion of sample d.
template <bool Clarity>
BIX_GRAVO_INLINE void detector_stage(const Consts& c, Filters& f, int d, ChunkBuffers& b) {
    const __m128 bd = _mm_load_ps(b.bands[d]);
    const __m128 det = _mm_movehl_ps(bd, bd);
    const __m128 a = _mm_and_ps(det, c.absMask);
    const __m128 rising = _mm_cmpgt_ps(a, f.env);
    const __m128 k = _mm_or_ps(_mm_and_ps(rising, c.attack), _mm_andnot_ps(rising, c.release));
    f.env = _mm_sub_ps(a, _mm_mul_ps(_mm_sub_ps(a, f.env), k));
    if (Clarity) {
        const __m128 y = _mm_add_ps(_mm_mul_ps(c.apB0, bd), f.cs1);
        f.cs1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c.apB1, bd), _mm_mul_ps(c.apA1, y)), f.cs2);
        f.cs2 = _mm_add_ps(_mm_mul_ps(c.apB2, bd), _mm_mul_ps(c.apA2, y));
        _mm_store_ps(b.allpass[d], y);
    }
    // The larger envelope of the two channels: maxss keeps its second operand on ties.
    _mm_store_ss(b.env + d, _mm_max_ss(f.env, _mm_shuffle_ps(f.env, f.env, _MM_SHUFFLE(1, 1, 1, 1))));
}

// The tracker of sample q and the gain law's u and target from it.
BIX_GRAVO_INLINE void tracker_stage(const GainConsts& gc, Tracker& t, int q, ChunkBuffers& b) {
    const __m128 x = _mm_load_ss(b.env + q);
    tracker_sse(gc, t, x);
    __m128 u, target;
    gain_law_sse(gc, x, t.peakMax, t.peakMin, t.gainFactor, u, target);
    _mm_store_ss(b.u + q, u);
    _mm_store_ss(b.target + q, target);
}

template <bool LevelIndependent>
BIX_GRAVO_INLINE __m128 gain_stage(const GainConsts& gc, __m128& g, int i, const ChunkBuffers& b) {
    const __m128 gain = LevelIndependent ? compressor_gain_sse(gc, g, _mm_load_ss(b.u + i), _mm_load_ss(b.target + i))
                                         : agc_sse(gc, g, _mm_load_ss(b.env + i));
    return gain;
}

// The output of two samples j and j + 1 as {left j, right j, left j + 1, right j + 1}:
// the band after the clarity mix, times the gain, plus half the low-passed signal (summed
// in double), and the full-band path x - LP1(2x). gains holds {g j, g j, g j+1, g j+1}
// and x the scaled inputs in the same order.
template <bool Clarity>
BIX_GRAVO_INLINE void output_pairs(const Consts& c, const ChunkBuffers& b, int j, __m128 gains, __m128 x,
                                   __m128& bass, __m128& full) {
    const __m128 band = _mm_movelh_ps(_mm_load_ps(b.bands[j]), _mm_load_ps(b.bands[j + 1]));
    __m128 mixed = band;
    if (Clarity) {
        const __m128 ap = _mm_movelh_ps(_mm_load_ps(b.allpass[j]), _mm_load_ps(b.allpass[j + 1]));
        mixed = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(ap, c.apGain), c.mixAp), _mm_mul_ps(band, c.mixBand));
    }
    const __m128 w1 = _mm_load_ps(b.wave[j + 1]);
    const __m128 low = _mm_movehl_ps(_mm_load_ps(b.wave[j + 2]), w1);
    const __m128 gb = _mm_mul_ps(gains, mixed);
    const __m128d lo = _mm_add_pd(_mm_cvtps_pd(gb), _mm_mul_pd(_mm_cvtps_pd(low), c.half));
    const __m128d hi = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(gb, gb)), _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(low, low)), c.half));
    bass = _mm_mul_ps(_mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)), c.level);
    full = _mm_sub_ps(x, _mm_movelh_ps(_mm_load_ps(b.wave[j]), w1));
}

// The output of samples j..j+3, with their gains in g.
template <bool Clarity, bool ToWorkspace, bool Mono>
BIX_GRAVO_INLINE void output_group(const Consts& c, const ChunkBuffers& b, int j, __m128 g, float* L,
                                   float* R, float* W0, float* W1) {
    const __m128 l = _mm_loadu_ps(L + j), r = _mm_loadu_ps(R + j);
    __m128 bass0, full0, bass1, full1;
    output_pairs<Clarity>(c, b, j, _mm_unpacklo_ps(g, g), _mm_mul_ps(_mm_unpacklo_ps(l, r), c.inG), bass0, full0);
    output_pairs<Clarity>(c, b, j + 2, _mm_unpackhi_ps(g, g), _mm_mul_ps(_mm_unpackhi_ps(l, r), c.inG), bass1, full1);
    __m128 out0, out1;
    if (ToWorkspace) {
        _mm_storeu_ps(W0 + j, _mm_shuffle_ps(bass0, bass1, _MM_SHUFFLE(2, 0, 2, 0)));
        if (!Mono) _mm_storeu_ps(W1 + j, _mm_shuffle_ps(bass0, bass1, _MM_SHUFFLE(3, 1, 3, 1)));
        out0 = _mm_mul_ps(full0, c.outG);
        out1 = _mm_mul_ps(full1, c.outG);
    } else {
        out0 = _mm_mul_ps(_mm_add_ps(full0, bass0), c.outG);
        out1 = _mm_mul_ps(_mm_add_ps(full1, bass1), c.outG);
    }
    _mm_storeu_ps(L + j, _mm_shuffle_ps(out0, out1, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(R + j, _mm_shuffle_ps(out0, out1, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The output of sample j alone (the lanes of sample j + 1 are discarded).
template <bool Clarity, bool ToWorkspace, bool Mono>
BIX_GRAVO_INLINE void output_one(const Consts& c, const ChunkBuffers& b, int j, __m128 g, float* L,
                                 float* R, float* W0, float* W1) {
    const __m128 x = _mm_mul_ps(_mm_unpacklo_ps(_mm_load_ss(L + j), _mm_load_ss(R + j)), c.inG);
    __m128 bass, full;
    output_pairs<Clarity>(c, b, j, _mm_unpacklo_ps(g, g), x, bass, full);
    __m128 out;
    if (ToWorkspace) {
        _mm_store_ss(W0 + j, bass);
        if (!Mono) _mm_store_ss(W1 + j, _mm_shuffle_ps(bass, bass, _MM_SHUFFLE(1, 1, 1, 1)));
        out = _mm_mul_ps(full, c.outG);
    } else {
        out = _mm_mul_ps(_mm_add_ps(full, bass), c.outG);
    }
    _mm_store_ss(L + j, out);
    _mm_store_ss(R + j, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
}

template <bool LevelIndependent, bool Split, bool Clarity, bool ToWorkspace, bool Mono>
struct StereoPipeline {
    const Consts& c;
    const GainConsts& gc;
    Filters& f;
    Tracker& t;
    __m128& g;
    ChunkBuffers& b;

    // One iteration of the fill or the drain of a chunk of n samples: only the stages
    // whose samples lie in 0..n-1, with the vector parts done for the one sample.
    BIX_GRAVO_INLINE void edge_iteration(int i, float* L, float* R, float* W0, float* W1, int n) const {
        const int k = i + kLead;
        if (k == 0)
            lowpass_column<true, false, Mono>(c, f, L, R, k, b);
        else if (k == n)
            lowpass_column<false, true, Mono>(c, f, L, R, k, b);
        else if (k > 0 && k < n)
            lowpass_column<false, false, Mono>(c, f, L, R, k, b);
        const int s = i + kResLead;
        if (s >= 0 && s < n) resonator_stage<Split>(c, f, s, b);
        const int d = i + kDetLead;
        if (d >= 0 && d < n) detector_stage<Clarity>(c, f, d, b);
        const int q = i + kTrkLead;
        if (LevelIndependent && q >= 0 && q < n) tracker_stage(gc, t, q, b);
        if (i >= 0) output_one<Clarity, ToWorkspace, Mono>(c, b, i, gain_stage<LevelIndependent>(gc, g, i, b), L, R, W0, W1);
    }

    BIX_GRAVO_INLINE __m128 inner_iteration(int i, const float* L, const float* R) const {
        lowpass_column<false, false, Mono>(c, f, L, R, i + kLead, b);
        resonator_stage<Split>(c, f, i + kResLead, b);
        detector_stage<Clarity>(c, f, i + kDetLead, b);
        if (LevelIndependent) tracker_stage(gc, t, i + kTrkLead, b);
        return gain_stage<LevelIndependent>(gc, g, i, b);
    }

    void run(float* L, float* R, float* W0, float* W1, int n) const {
        int i = -kLead;
        for (; i < 0; ++i) edge_iteration(i, L, R, W0, W1, n);
        // Groups of four whose columns all lie inside the chunk.
        for (; i + 3 + kLead < n; i += 4) {
            const __m128 g0 = inner_iteration(i, L, R);
            const __m128 g1 = inner_iteration(i + 1, L, R);
            const __m128 g2 = inner_iteration(i + 2, L, R);
            const __m128 g3 = inner_iteration(i + 3, L, R);
            const __m128 gains = _mm_movelh_ps(_mm_unpacklo_ps(g0, g1), _mm_unpacklo_ps(g2, g3));
            output_group<Clarity, ToWorkspace, Mono>(c, b, i, gains, L, R, W0, W1);
        }
        for (; i < n; ++i) edge_iteration(i, L, R, W0, W1, n);
    }
};

// Mono mode runs the same chain with the left channel's state in both lanes of each
// stage (the lanes compute the same numbers) and keeps only the left lanes' state.
template <bool LevelIndependent, bool Split, bool Clarity, bool ToWorkspace, bool Mono>
void stereo_sse_block(const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R, float* W0,
                      float* W1, int n) {
    _BIXGRAVOChannelState_t& sl = st.left;
    _BIXGRAVOChannelState_t spare;
    _BIXGRAVOChannelState_t& sr = Mono ? spare : st.right;
    if (Mono) spare = st.left;
    const Consts c = block_consts(k);
    Filters f = load_filters(sl, sr);
    const GainConsts gc = gain_consts(k);
    Tracker t = load_tracker(st.tracker);
    __m128 g = _mm_set_ss(st.agcGain);

    ChunkBuffers b;
    const StereoPipeline<LevelIndependent, Split, Clarity, ToWorkspace, Mono> p{c, gc, f, t, g, b};
    for (int pos = 0; pos < n; pos += kChunk) {
        const int len = n - pos < kChunk ? n - pos : kChunk;
        p.run(L + pos, R + pos, W0 + pos, W1 + pos, len);
    }

    sl.lowpass1 = lane(f.lp, 0), sr.lowpass1 = lane(f.lp, 1);
    sl.lowpass2 = lane(f.lp, 2), sr.lowpass2 = lane(f.lp, 3);
    store_bands(f.au1, f.au2, sl.audioLowBand, sr.audioLowBand, sl.audioMidBand, sr.audioMidBand);
    if (Split) store_bands(f.an1, f.an2, sl.analysisLowBand, sr.analysisLowBand, sl.analysisMidBand, sr.analysisMidBand);
    sl.envelope = lane(f.env, 0), sr.envelope = lane(f.env, 1);
    if (Clarity) {
        sl.clarity[0] = lane(f.cs1, 0), sr.clarity[0] = lane(f.cs1, 1);
        sl.clarity[1] = lane(f.cs2, 0), sr.clarity[1] = lane(f.cs2, 1);
    }
    store_tracker(t, st.tracker);
    st.agcGain = _mm_cvtss_f32(g);
}

template <bool LevelIndependent, bool Split, bool Clarity, bool Mono>
void stereo_sse(const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R, float* W0,
                float* W1, int n) {
    if (k.toWorkspace)
        stereo_sse_block<LevelIndependent, Split, Clarity, true, Mono>(k, st, L, R, W0, W1, n);
    else
        stereo_sse_block<LevelIndependent, Split, Clarity, false, Mono>(k, st, L, R, W0, W1, n);
}

#undef BIX_GRAVO_INLINE

using Kernel = void (*)(const Settings&, _BIX_GRAVO_State_t&, float*, float*, float*, float*, int);

template <int Index, bool Mono>
constexpr Kernel kernel() {
    return stereo_sse<(Index & 4) != 0, (Index & 2) != 0, (Index & 1) != 0, Mono>;
}

constexpr Kernel kKernels[8] = {kernel<0, false>(), kernel<1, false>(), kernel<2, false>(), kernel<3, false>(),
                                kernel<4, false>(), kernel<5, false>(), kernel<6, false>(), kernel<7, false>()};
constexpr Kernel kMonoKernels[8] = {kernel<0, true>(), kernel<1, true>(), kernel<2, true>(), kernel<3, true>(),
                                    kernel<4, true>(), kernel<5, true>(), kernel<6, true>(), kernel<7, true>()};

}  // namespace

void run_stereo_sse(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                    float* W0, float* W1, int n) {
    kKernels[index & 7](k, st, L, R, W0, W1, n);
}

void run_mono_sse(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                  float* W0, int n) {
    kMonoKernels[index & 7](k, st, L, R, W0, W0, n);  // mono writes no second bass block
}

}  // namespace bix_gravo
