// The stereo chain of the bass stage with SSE: both channels in one register. A vector
// holds {left, right, left, right}; the resonators take {low band left, low band right,
// mid band left, mid band right}, so one set of vector operations runs the four
// resonators of a set, and their sum per channel comes from adding the register to its
// half-swapped self (an exact, commutative add). Every lane does the same single- and
// double-precision operations in the same order as the plain form, so the results are
// the same bits. The gain recursion, which couples the channels, stays scalar.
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
    __m128 inG, outG, two, level;
    __m128d half;
};

// The running filter states of both channels.
struct Filters {
    __m128 lp1, lp2;
    __m128 au1, au2, an1, an2;  // resonators {s1}, {s2}
    __m128 env;
    __m128 cs1, cs2;  // clarity all-pass
};

// How far the filters run ahead of the gain recursion, and the ring that carries each
// sample's full-band pair, low-passed pair, band pair and envelope across that distance.
constexpr int kSkew = 8;
constexpr int kRing = 16;
constexpr int kSlot = 12;

#define BIX_GRAVO_INLINE inline __attribute__((always_inline))

// y = g x + s1, s1 = a1 y + s2, s2 = a2 y - g x, for four resonators at once.
BIX_GRAVO_INLINE __m128 resonators(__m128 g, __m128 a1, __m128 a2, __m128& s1, __m128& s2, __m128 x) {
    const __m128 gx = _mm_mul_ps(g, x);
    const __m128 y = _mm_add_ps(gx, s1);
    s1 = _mm_add_ps(_mm_mul_ps(a1, y), s2);
    s2 = _mm_sub_ps(_mm_mul_ps(a2, y), gx);
    return y;
}

// Everything of sample j that does not depend on the gain, into its ring slot.
template <bool Split, bool Clarity>
BIX_GRAVO_INLINE void filter_step(const Consts& c, Filters& f, const float* L, const float* R, int j,
                                  float* slot) {
    const __m128 in = _mm_unpacklo_ps(_mm_load_ss(L + j), _mm_load_ss(R + j));
    __m128 x = _mm_mul_ps(_mm_movelh_ps(in, in), c.inG);
    // The two low-pass stages; the full-band path keeps x - LP1(2x).
    const __m128 bx = _mm_mul_ps(c.lpB0, _mm_mul_ps(c.two, x));
    const __m128 y1 = _mm_add_ps(bx, f.lp1);
    f.lp1 = _mm_add_ps(_mm_mul_ps(c.lpA1, y1), bx);
    const __m128 by = _mm_mul_ps(c.lpB0, y1);
    const __m128 low = _mm_add_ps(by, f.lp2);
    f.lp2 = _mm_add_ps(_mm_mul_ps(c.lpA1, low), by);
    x = _mm_sub_ps(x, y1);
    // The band signals and the detector.
    const __m128 band = band_sum(resonators(c.auG, c.auA1, c.auA2, f.au1, f.au2, low));
    const __m128 det = Split ? band_sum(resonators(c.anG, c.anA1, c.anA2, f.an1, f.an2, low)) : band;
    const __m128 a = _mm_and_ps(det, c.absMask);
    const __m128 rising = _mm_cmpgt_ps(a, f.env);
    const __m128 k = _mm_or_ps(_mm_and_ps(rising, c.attack), _mm_andnot_ps(rising, c.release));
    f.env = _mm_sub_ps(a, _mm_mul_ps(_mm_sub_ps(a, f.env), k));
    // The clarity all-pass and its mix.
    __m128 b = band;
    if (Clarity) {
        const __m128 y = _mm_add_ps(_mm_mul_ps(c.apB0, band), f.cs1);
        f.cs1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c.apB1, band), _mm_mul_ps(c.apA1, y)), f.cs2);
        f.cs2 = _mm_add_ps(_mm_mul_ps(c.apB2, band), _mm_mul_ps(c.apA2, y));
        b = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(y, c.apGain), c.mixAp), _mm_mul_ps(band, c.mixBand));
    }
    _mm_store_ps(slot, _mm_movelh_ps(x, low));
    _mm_store_ps(slot + 4, b);
    _mm_store_ss(slot + 8, _mm_max_ss(f.env, _mm_shuffle_ps(f.env, f.env, _MM_SHUFFLE(1, 1, 1, 1))));
}

// The tracker in registers: its float fields in lane 0 of a vector each, so that every
// select of the compressor is a mask operation rather than a branch (a mispredicted
// branch would throw away the filter work running ahead of the gain recursion).
struct Tracker {
    __m128 peakMax, peakMin, gainFactor, curPeak, nextPeak;
    std::int32_t holdCount, holdLen, rising;
};

// The scalar constants of the gain recursion, in lane 0.
struct GainConsts {
    __m128 invRatio, ratio, floor, minPeakMax, target, step, two, minFactor, maxFactor, half,
        maxGain, ref;
};

BIX_GRAVO_INLINE __m128 select(__m128 m, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}
BIX_GRAVO_INLINE bool lane0(__m128 m) { return (_mm_movemask_ps(m) & 1) != 0; }

// The same operations as compressor_step, in the same order: max_f(a, b) is maxss a, b and
// min_f(a, b) is minss a, b (both return the second operand unless the comparison holds),
// and the gain factor's clamps keep their NaN behaviour as maxss 1, gf and minss 4096, gf.
BIX_GRAVO_INLINE __m128 compressor_sse(const GainConsts& c, Tracker& t, __m128& g, __m128 x) {
    const __m128 peak = _mm_cmple_ss(t.curPeak, x);
    const bool isPeak = lane0(peak);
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
    t.holdCount = isPeak ? 0 : t.holdCount + 1;
    const std::int32_t wasRising = t.rising;
    t.rising = isPeak ? 1 : wasRising;
    if (!isPeak && t.holdCount >= t.holdLen) [[unlikely]] {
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
    const __m128 loud = _mm_cmplt_ss(_mm_mul_ss(t.peakMin, t.peakMax), _mm_mul_ss(x, x));
    const __m128 u = select(loud, _mm_mul_ss(_mm_mul_ss(_mm_max_ss(t.peakMax, c.minPeakMax), x), gf), t.peakMin);
    const __m128 target = select(loud, c.target, _mm_mul_ss(c.target, x));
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

// The gain recursion and the output of sample i from its ring slot.
template <bool LevelIndependent, bool ToWorkspace>
BIX_GRAVO_INLINE void output_step(const Consts& c, const GainConsts& gc, Tracker& t, __m128& g,
                                  const float* slot, float* L, float* R, float* W0, float* W1, int i) {
    const __m128 env = _mm_load_ss(slot + 8);
    const __m128 gain = LevelIndependent ? compressor_sse(gc, t, g, env) : agc_sse(gc, g, env);
    const __m128 xlow = _mm_load_ps(slot);
    // The bass: gain x band plus half the low-passed signal, summed in double.
    const __m128 gb = _mm_mul_ps(_mm_shuffle_ps(gain, gain, _MM_SHUFFLE(0, 0, 0, 0)), _mm_load_ps(slot + 4));
    const __m128d sum = _mm_add_pd(_mm_cvtps_pd(gb), _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(xlow, xlow)), c.half));
    const __m128 bass = _mm_mul_ps(_mm_cvtpd_ps(sum), c.level);
    __m128 out;
    if (ToWorkspace) {
        _mm_store_ss(W0 + i, bass);
        _mm_store_ss(W1 + i, _mm_shuffle_ps(bass, bass, _MM_SHUFFLE(1, 1, 1, 1)));
        out = _mm_mul_ps(xlow, c.outG);
    } else {
        out = _mm_mul_ps(_mm_add_ps(xlow, bass), c.outG);
    }
    _mm_store_ss(L + i, out);
    _mm_store_ss(R + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
}

GainConsts gain_consts(const Settings& k) {
    return GainConsts{_mm_set_ss(kInvPeakRatio), _mm_set_ss(kPeakRatio), _mm_set_ss(kPeakFloor),
                      _mm_set_ss(kMinPeakMax),   _mm_set_ss(kGainTarget), _mm_set_ss(kGainStep),
                      _mm_set_ss(2.0f),          _mm_set_ss(kMinGainFactor), _mm_set_ss(kMaxGainFactor),
                      _mm_set_ss(0.5f),          _mm_set_ss(k.maxGain), _mm_set_ss(k.referenceLevel)};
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
                  _mm_set1_ps(k.outputGain), _mm_set1_ps(2.0f), _mm_set1_ps(k.level), _mm_set1_pd(0.5)};
}

Filters load_filters(const _BIXGRAVOChannelState_t& l, const _BIXGRAVOChannelState_t& r) {
    return Filters{pair(l.lowpass1, r.lowpass1),
                   pair(l.lowpass2, r.lowpass2),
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

template <bool LevelIndependent, bool Split, bool Clarity, bool ToWorkspace>
void stereo_sse_block(const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R, float* W0,
                float* W1, int n) {
    _BIXGRAVOChannelState_t& sl = st.left;
    _BIXGRAVOChannelState_t& sr = st.right;
    const Consts c = block_consts(k);
    Filters f = load_filters(sl, sr);
    const GainConsts gc = gain_consts(k);
    Tracker t = load_tracker(st.tracker);
    __m128 g = _mm_set_ss(st.agcGain);

    // The filter half of sample i + kSkew runs beside the gain recursion and output of
    // sample i, through a small ring, so that the work of both overlaps instead of one
    // waiting for the other.
    alignas(16) float ring[kRing][kSlot];
    const int ahead = n < kSkew ? n : kSkew;
    for (int j = 0; j < ahead; ++j) filter_step<Split, Clarity>(c, f, L, R, j, ring[j]);
    int i = 0;
    for (; i + kSkew < n; ++i) {
        filter_step<Split, Clarity>(c, f, L, R, i + kSkew, ring[(i + kSkew) & (kRing - 1)]);
        output_step<LevelIndependent, ToWorkspace>(c, gc, t, g, ring[i & (kRing - 1)], L, R, W0, W1, i);
    }
    for (; i < n; ++i) output_step<LevelIndependent, ToWorkspace>(c, gc, t, g, ring[i & (kRing - 1)], L, R, W0, W1, i);

    sl.lowpass1 = lane(f.lp1, 0), sr.lowpass1 = lane(f.lp1, 1);
    sl.lowpass2 = lane(f.lp2, 0), sr.lowpass2 = lane(f.lp2, 1);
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

template <bool LevelIndependent, bool Split, bool Clarity>
void stereo_sse(const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R, float* W0,
                float* W1, int n) {
    if (k.toWorkspace)
        stereo_sse_block<LevelIndependent, Split, Clarity, true>(k, st, L, R, W0, W1, n);
    else
        stereo_sse_block<LevelIndependent, Split, Clarity, false>(k, st, L, R, W0, W1, n);
}

#undef BIX_GRAVO_INLINE

using Kernel = void (*)(const Settings&, _BIX_GRAVO_State_t&, float*, float*, float*, float*, int);

template <int Index>
constexpr Kernel kernel() {
    return stereo_sse<(Index & 4) != 0, (Index & 2) != 0, (Index & 1) != 0>;
}

constexpr Kernel kKernels[8] = {kernel<0>(), kernel<1>(), kernel<2>(), kernel<3>(),
                                kernel<4>(), kernel<5>(), kernel<6>(), kernel<7>()};

}  // namespace

void run_stereo_sse(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                    float* W0, float* W1, int n) {
    kKernels[index & 7](k, st, L, R, W0, W1, n);
}

}  // namespace bix_gravo
