// Halden building blocks: per-sample routines, the block analysis (peaks, thresholds,
// K-weighted loudness), the two stages' targets, the gain ramp and the end-of-block check.
#include "effects/loudness/bix_halden_misc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <pmmintrin.h>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_math.h"

namespace {

constexpr float kQuietPeak = 7e-5f;
constexpr float kLoudnessOffset = 0.92352784f;  // 10^(-0.691 / 20)
constexpr float kTargetRef = 0.707f;
constexpr float kMaxLevelTarget = 8.0f;
constexpr int kHoldSamples = 19;
constexpr float kPeakMemDecay = 0.9995f;

float larger(float a, float b) { return a > b ? a : b; }

}  // namespace

// ---- per-sample routines --------------------------------------------------------------

int BIX_Halden_SilenceDetect(const BIXStereoCh* x, int n) {
    for (int i = 0; i < n; ++i)
        if (x->left[i] > 0.0f || x->left[i] < 0.0f || x->right[i] > 0.0f || x->right[i] < 0.0f) return 0;
    return 1;
}

void BIX_Halden_MixDither(BIXStereoCh* x, int n) {
    for (int i = 0; i < n; ++i) {
        const float d = BIX_Halden_DitherTbl[i % 256];
        x->left[i] = d;
        x->right[i] = d;
    }
}

void BIX_Halden_MuteOutput(BIXStereoCh* x, int n) {
    if (n <= 0) return;
    std::memset(x->left, 0, std::size_t(n) * sizeof(float));
    std::memset(x->right, 0, std::size_t(n) * sizeof(float));
}

namespace {
const __m128 kAbsMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
__m128 vabs(__m128 v) { return _mm_and_ps(v, kAbsMask); }
}  // namespace

// The vector forms below take the same maxima, products and clamps as the sample loops:
// _mm_max_ps(a, b) is a > b ? a : b, the comparison `larger` makes, and
// std::max(v, -1) and std::min(v, 1) are _mm_max_ps(-1, v) and _mm_min_ps(1, v), NaN
// included.

float BIX_HaldenGetMaxVal(const float* x, int n) {
    // Lane j keeps the maximum over i = j mod 4; the last 0 to 3 samples go to lane 0.
    __m128 m = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4) m = _mm_max_ps(m, vabs(_mm_loadu_ps(x + i)));
    alignas(16) float v[4];
    _mm_store_ps(v, m);
    for (; i < n; ++i) v[0] = larger(v[0], std::fabs(x[i]));
    return larger(larger(v[0], v[1]), larger(v[2], v[3]));
}

void BIX_HaldenMaxChan(const float* l, const float* r, float* env, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(env + i, _mm_max_ps(vabs(_mm_loadu_ps(l + i)), vabs(_mm_loadu_ps(r + i))));
    for (; i < n; ++i) env[i] = larger(std::fabs(l[i]), std::fabs(r[i]));
}

namespace {
void gain_and_clamp(float* __restrict x, const float* __restrict gains, int n) {
    const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_mul_ps(_mm_loadu_ps(x + i), _mm_loadu_ps(gains + i));
        _mm_storeu_ps(x + i, _mm_min_ps(hi, _mm_max_ps(lo, v)));
    }
    for (; i < n; ++i) {
        const float v = x[i] * gains[i];
        x[i] = std::min(std::max(v, -1.0f), 1.0f);
    }
}
}  // namespace

void BIX_HaldenApplyGainArray(BIXStereoCh* x, const float* gains, int n) {
    gain_and_clamp(x->left, gains, n);
    gain_and_clamp(x->right, gains, n);
}

void BIX_HaldenScalePair(BIXStereoCh* x, int n, float g) {
    BIX_ApplyGain(x->left, n, g);
    BIX_ApplyGain(x->right, n, g);
}

// ---- sums -----------------------------------------------------------------------------

namespace {
// Sum of f(x[i]) in four interleaved partial sums, combined as (s0 + s1) + (s2 + s3).
template <class F>
float lane_sum(const float* x, int n, F f) {
    float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int j = 0; j < 4; ++j) s[j] += f(x[i + j]);
    for (int j = 0; i < n; ++i, ++j) s[j] += f(x[i]);
    return (s[0] + s[1]) + (s[2] + s[3]);
}
}  // namespace

std::int32_t BIX_HaldenCalPeak(const float* x, int n, float threshold) {
    // Branch-free count, so that noisy material costs no mispredictions; four candidates
    // per vector, each compared with its two neighbours and the threshold.
    std::int32_t count = 0;
    int i = 1;
    if (n >= 6) {
        const __m128 t = _mm_set1_ps(threshold);
        __m128i c = _mm_setzero_si128();
        for (; i + 4 <= n - 1; i += 4) {
            const __m128 a = vabs(_mm_loadu_ps(x + i));
            const __m128 m = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(a, vabs(_mm_loadu_ps(x + i - 1))),
                                                   _mm_cmpgt_ps(a, vabs(_mm_loadu_ps(x + i + 1)))),
                                        _mm_cmpgt_ps(a, t));
            c = _mm_sub_epi32(c, _mm_castps_si128(m));
        }
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), c);
        count = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    }
    for (; i < n - 1; ++i) {
        const float a = std::fabs(x[i]);
        count += std::int32_t(a > std::fabs(x[i - 1])) & std::int32_t(a > std::fabs(x[i + 1])) &
                 std::int32_t(a > threshold);
    }
    return count;
}

float BIX_HaldenCalcAvgPwr(const float* x, int n, float factor) {
    // lane_sum of the squares with the four partial sums in one vector.
    __m128 a = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        a = _mm_add_ps(a, _mm_mul_ps(v, v));
    }
    alignas(16) float s[4];
    _mm_store_ps(s, a);
    for (int j = 0; i < n; ++i, ++j) s[j] += x[i] * x[i];
    return ((s[0] + s[1]) + (s[2] + s[3])) * factor;
}

float BIX_HaldenGetAvgVal(const float* ring, int len, float invLen) {
    return lane_sum(ring, len, [](float v) { return v; }) * invLen;
}

std::int32_t BIX_HaldenCount(const std::int32_t* ring, int len) {
    std::int32_t s = 0;
    for (int i = 0; i < len; ++i) s += ring[i];
    return s;
}

namespace {
// The decay factors in the order the history is scaled: entry j of the shifted history
// takes factor 299 - j.
constexpr std::array<float, kHaldenHistoryLen> kDecayByEntry = [] {
    std::array<float, kHaldenHistoryLen> t{};
    for (int j = 0; j < kHaldenHistoryLen; ++j) t[j] = BIX_HaldenHistoryDecay[kHaldenHistoryLen - 1 - j];
    return t;
}();
}  // namespace

float BIX_HaldenLongAvrSM(float* history, float v) {
    // The shift and the scaling in one forward pass: entry j becomes old entry j + 1
    // times its factor (each vector is loaded before the store below it), the same
    // products the shift-then-scale loop forms. The maximum is order-free: lane by lane
    // e > m ? e : m, which is _mm_max_ps(e, m) and skips NaN as the sample loop does.
    constexpr int last = kHaldenHistoryLen - 1;
    __m128 mv = _mm_setzero_ps();
    int j = 0;
    for (; j + 4 <= last; j += 4) {
        const __m128 e = _mm_mul_ps(_mm_loadu_ps(history + j + 1), _mm_loadu_ps(kDecayByEntry.data() + j));
        _mm_storeu_ps(history + j, e);
        mv = _mm_max_ps(e, mv);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, mv);
    float m = v > 0.0f ? v : 0.0f;
    for (int k = 0; k < 4; ++k)
        if (lanes[k] > m) m = lanes[k];
    for (; j < last; ++j) {
        const float e = history[j + 1] * kDecayByEntry[j];
        history[j] = e;
        if (e > m) m = e;
    }
    history[last] = v;
    return m;
}

// ---- block analysis -------------------------------------------------------------------

void BIX_HaldenCalPeakOverThresh(_BIXHaldenChannel* ch, const float* x, int n, std::uint32_t volMode,
                                 float threshold) {
    float t = threshold;
    if (volMode == 0) {
        // Three level bands; 25 blocks in a row in one band set its threshold, louder
        // material getting the lower one.
        std::int32_t* counters[3] = {&ch->loudBlocks, &ch->midBlocks, &ch->quietBlocks};
        constexpr float kBandThreshold[3] = {0.01f, 0.0316227f, 0.1f};
        const int band = ch->level > 0.1f ? 0 : (ch->level > 0.01f ? 1 : 2);
        for (int b = 0; b < 3; ++b)
            if (b != band) *counters[b] = 0;
        std::int32_t& c = *counters[band];
        c += 1;
        if (c > 24) {
            c = 25;
            ch->adaptiveThreshold = kBandThreshold[band];
        }
        t = ch->adaptiveThreshold;
    }
    ch->peakCount = BIX_HaldenCalPeak(x, n, t);
}

void BIX_HaldenChannelStats(const _BIXHaldenObj* obj, _BIXHaldenChannel* ch, const float* x, int n) {
    ch->blockPeak = BIX_HaldenGetMaxVal(x, n);
    if (obj->volMode == 0) {
        const float ms = BIX_HaldenCalcAvgPwr(x, n, obj->invBlockSize);
        ch->level = 0.1f * std::sqrt(ms) + 0.9f * ch->level;
    }
    ch->quietCount = ch->blockPeak < kQuietPeak ? ch->quietCount + 1 : 0;
    BIX_HaldenCalPeakOverThresh(ch, x, n, obj->volMode, obj->normThreshold);
}

void BIX_HaldenNormTargetUpdate(_BIXHaldenObj* obj) {
    _BIXHaldenState* s = obj->state;
    const float peakL = s->ch[0].blockPeak;
    const float peakR = s->ch[1].blockPeak;

    s->normPeakRing[s->normPeakIndex] = larger(peakL, peakR);
    s->normPeakIndex = (s->normPeakIndex + 1) % kHaldenNormPeakRingLen;
    const float avg20 = BIX_HaldenGetAvgVal(s->normPeakRing, kHaldenNormPeakRingLen, 0.05f);

    s->leftPeakRing[s->chanPeakIndex] = peakL;
    s->rightPeakRing[s->chanPeakIndex] = peakR;
    s->chanPeakIndex = (s->chanPeakIndex + 1) % kHaldenChanPeakRingLen;
    const float m = larger(BIX_HaldenGetAvgVal(s->leftPeakRing, kHaldenChanPeakRingLen, 0.1f),
                            BIX_HaldenGetAvgVal(s->rightPeakRing, kHaldenChanPeakRingLen, 0.1f));

    const float u = m == 0.0f ? 0.02f : 0.02f * larger(m, 0.01f);
    s->normPeakSmooth = 0.98f * s->normPeakSmooth + u;

    const float peakMax = BIX_HaldenLongAvrSM(s->peakHistory, s->normPeakSmooth);
    const float cap = peakMax == 0.0f ? s->normTarget : 1.0f / peakMax;

    s->peakCountRing[s->peakCountIndex] =
        s->ch[0].peakCount > s->ch[1].peakCount ? s->ch[0].peakCount : s->ch[1].peakCount;
    s->peakCountIndex = (s->peakCountIndex + 1) % kHaldenPeakCountRingLen;
    const std::int32_t peaks = BIX_HaldenCount(s->peakCountRing, kHaldenPeakCountRingLen);

    if (peaks > 1000 || avg20 <= 1e-6f) {
        s->normTarget = larger(s->normTarget * 0.999f, 1.0f);
    } else {
        float lim = (obj->levelIntensity * 0.36f + 0.1f) * 31.0f + 1.0f;
        const float inv = 1.0f / avg20;
        if (inv < lim) lim = inv;
        const float up = s->normTarget * 1.005f;
        s->normTarget = up < lim ? up : lim;
    }
    if (s->normTarget > cap) s->normTarget = cap * 0.9999f;
}

void BIX_HaldenLevelTargetUpdate(_BIXHaldenObj* obj) {
    _BIXHaldenState* s = obj->state;
    const float l = obj->smoothEnable != 0 ? s->smoothedLoudness : s->loudness;
    float t;
    if (l == 1.0f)
        t = 1.0f;
    else if (obj->smoothEnable != 0 && l == 0.0f)
        t = s->levelTarget;
    else
        t = kTargetRef / l;
    const float g = kHaldenInvTargetRef * obj->lkfs;
    if (g > 1.0f) t = t * g;
    if (t > kMaxLevelTarget) t = kMaxLevelTarget;

    s->levelPeakRing[s->levelPeakIndex] = larger(s->ch[0].blockPeak, s->ch[1].blockPeak);
    s->levelPeakIndex = (s->levelPeakIndex + 1) % kHaldenLevelPeakRingLen;
    const float x = 1.0f - 0.022f * BIX_HaldenGetAvgVal(s->levelPeakRing, kHaldenLevelPeakRingLen, 1.0f);

    const float e0 = s->exponent;
    float e;
    if (x < 0.0f) {
        e = 0.999f;
    } else if (x > 1.001f * e0) {
        e = larger(1.001f * e0, 0.4f);
    } else {
        e = larger(larger(0.999f * e0, 0.4f), x);
    }
    s->exponent = e;
    s->levelTarget = static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(e)));
}

namespace {

// Both channels through the pre-filter and then the RLB filter, the four passes fused
// into one loop. Lanes: pre-filter left, right, RLB left, right; at step t the pre-filter
// lanes take sample t and the RLB lanes the pre-filter's output of sample t - 1, which
// the previous step left in lanes 0 and 1. Every lane forms exactly the operations of
// BIX_Iir2ndTdf2 on its own section, so outputs and states equal the four passes run one
// after another. The RLB outputs land interleaved (left, right) in z, 2n floats.
// Requires n >= 1.
void kweight_pair(const float* l, const float* r, int n, const float* pre, const float* rlb,
                  _BIXHaldenChannel* chl, _BIXHaldenChannel* chr, float* z) {
    // One scalar step of a section {b0, b1, b2, a1, a2} in the kernel's own order.
    auto scalar = [](const float* c, float* s, float x) {
        const float y = c[0] * x + s[0];
        s[0] = c[1] * x + c[3] * y + s[1];
        s[1] = c[2] * x + c[4] * y;
        return y;
    };
    float sp[2][2] = {{chl->preFilterState[0], chl->preFilterState[1]},
                      {chr->preFilterState[0], chr->preFilterState[1]}};
    // Sample 0 through the pre-filters alone.
    const float y0l = scalar(pre, sp[0], l[0]);
    const float y0r = scalar(pre, sp[1], r[0]);
    auto pair = [](float p, float q) { return _mm_setr_ps(p, p, q, q); };
    const __m128 b0 = pair(pre[0], rlb[0]), b1 = pair(pre[1], rlb[1]), b2 = pair(pre[2], rlb[2]);
    const __m128 a1 = pair(pre[3], rlb[3]), a2 = pair(pre[4], rlb[4]);
    __m128 s1 = _mm_setr_ps(sp[0][0], sp[1][0], chl->rlbFilterState[0], chr->rlbFilterState[0]);
    __m128 s2 = _mm_setr_ps(sp[0][1], sp[1][1], chl->rlbFilterState[1], chr->rlbFilterState[1]);
    __m128 y = _mm_setr_ps(y0l, y0r, 0.0f, 0.0f);
    for (int t = 1; t < n; ++t) {
        const __m128 in = _mm_unpacklo_ps(_mm_load_ss(l + t), _mm_load_ss(r + t));
        const __m128 x = _mm_movelh_ps(in, y);
        y = _mm_add_ps(_mm_mul_ps(b0, x), s1);
        s1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), s2);
        s2 = _mm_add_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y));
        _mm_storeh_pi(reinterpret_cast<__m64*>(z + 2 * (t - 1)), y);
    }
    alignas(16) float v1[4], v2[4], last[4];
    _mm_store_ps(v1, s1);
    _mm_store_ps(v2, s2);
    _mm_store_ps(last, y);
    // The pre-filter's output of the last sample through the RLB filters alone.
    float sr[2][2] = {{v1[2], v2[2]}, {v1[3], v2[3]}};
    z[2 * (n - 1)] = scalar(rlb, sr[0], last[0]);
    z[2 * (n - 1) + 1] = scalar(rlb, sr[1], last[1]);
    chl->preFilterState[0] = bix_flush_state(v1[0]);
    chl->preFilterState[1] = bix_flush_state(v2[0]);
    chr->preFilterState[0] = bix_flush_state(v1[1]);
    chr->preFilterState[1] = bix_flush_state(v2[1]);
    chl->rlbFilterState[0] = bix_flush_state(sr[0][0]);
    chl->rlbFilterState[1] = bix_flush_state(sr[0][1]);
    chr->rlbFilterState[0] = bix_flush_state(sr[1][0]);
    chr->rlbFilterState[1] = bix_flush_state(sr[1][1]);
}

// BIX_HaldenCalcAvgPwr of both channels of an interleaved pair z (n frames): lane j of
// a channel's four partial sums takes the frames i = j mod 4, as in the plain sum, so
// the result is the same bit for bit. Vector a holds left and right partial sums 0 and
// 1, vector b sums 2 and 3; the last 1 to 3 frames are padded with zeros, which leave a
// sum of squares unchanged.
void avg_pwr_pair(const float* z, int n, float factor, float ms[2]) {
    __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 p = _mm_loadu_ps(z + 2 * i), q = _mm_loadu_ps(z + 2 * i + 4);
        a = _mm_add_ps(a, _mm_mul_ps(p, p));
        b = _mm_add_ps(b, _mm_mul_ps(q, q));
    }
    if (i < n) {
        alignas(16) float t[8] = {};
        for (int k = 0; k < 2 * (n - i); ++k) t[k] = z[2 * i + k];
        const __m128 p = _mm_load_ps(t), q = _mm_load_ps(t + 4);
        a = _mm_add_ps(a, _mm_mul_ps(p, p));
        b = _mm_add_ps(b, _mm_mul_ps(q, q));
    }
    // (s0 + s1) + (s2 + s3) per channel.
    const __m128 s01 = _mm_add_ps(a, _mm_movehl_ps(a, a));
    const __m128 s23 = _mm_add_ps(b, _mm_movehl_ps(b, b));
    alignas(16) float s[4];
    _mm_store_ps(s, _mm_mul_ps(_mm_add_ps(s01, s23), _mm_set1_ps(factor)));
    ms[0] = s[0];
    ms[1] = s[1];
}

}  // namespace

void BIX_HaldenLoudAnalysis(_BIXHaldenObj* obj, const BIXStereoCh* out, int n, void* work) {
    _BIXHaldenState* s = obj->state;
    float ms[2] = {0.0f, 0.0f};
    if (n >= 1) {
        auto* z = static_cast<float*>(work);
        kweight_pair(out->left, out->right, n, obj->preFilter, obj->rlbFilter, &s->ch[0], &s->ch[1], z);
        avg_pwr_pair(z, n, obj->invBlockSize, ms);
    } else {
        // Nothing to filter: the kernels only flush their states.
        for (int c = 0; c < 2; ++c) {
            BIX_Iir2ndTdf2(nullptr, 0, obj->preFilter, s->ch[c].preFilterState);
            BIX_Iir2ndTdf2(nullptr, 0, obj->rlbFilter, s->ch[c].rlbFilterState);
        }
    }
    if (ms[0] == 0.0f && ms[1] == 0.0f) {
        s->loudness = 1.0f;
        return;
    }
    const float a = static_cast<float>(std::sqrt(static_cast<double>(ms[1] + ms[0]))) * kLoudnessOffset;
    const float p = obj->levelIntensity * 0.36f + 0.1f;
    s->loudness = static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(p)));
    if (s->loudness != 1.0f) s->smoothedLoudness = 0.8f * s->loudness + 0.2f * s->smoothedLoudness;
}

// ---- gain ramp ------------------------------------------------------------------------

int BIX_HaldenGainRamp(BIXHaldenRamp ramp, float target, float k, const float* env, float* gains,
                       std::int32_t* indices, int n) {
    float g = *ramp.gain;
    float m = *ramp.peakMem;
    std::int32_t h = *ramp.hold;
    const float step = (target - g) * k;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // Branch-free: whether the envelope rises above the held peak follows the
        // material, not a pattern the predictor could learn.
        const float p = env[i + kHoldSamples];
        const bool rise = p > m;
        const float decayed = m * kPeakMemDecay;
        m = rise ? p : decayed;
        h = rise ? kHoldSamples : (h > 0 ? h - 1 : h);
        if ((static_cast<float>(h) * step + g) * m > 1.0f) {
            indices[count++] = i;
            g = g - std::fabs(1.0f - g) / static_cast<float>(h + 1);
        } else {
            g = g + step;
        }
        gains[i] = g;
    }
    *ramp.peakMem = m;
    *ramp.hold = h;
    BIX_HaldenDecaySmooth(gains, n, count, indices);
    *ramp.gain = gains[n - 1];
    return count;
}

void BIX_HaldenDecaySmooth(float* gains, int n, int count, const std::int32_t* indices) {
    (void)n;
    std::int32_t s = 0;
    for (int c = 0; c < count; ++c) {
        const std::int32_t r = indices[c];
        if (r - s > 1) {
            const float slope = (gains[r] - gains[s]) / static_cast<float>(r - s);
            float v = gains[s];
            for (std::int32_t j = s + 1; j <= r; ++j) {
                v = v + slope;
                gains[j] = v;
            }
        }
        s = r;
    }
}

// ---- end-of-block check ---------------------------------------------------------------

void BIX_HaldenGainCheck(_BIXHaldenObj* obj, BIXStereoCh* out, int n) {
    _BIXHaldenState* s = obj->state;
    if (s->ch[0].quietCount > 10 && s->ch[1].quietCount > 10) {
        s->ch[0].quietCount = 10;
        s->ch[1].quietCount = 10;
        s->levelGain = larger(0.95f * s->levelGain, 1.0f);
    }
    const float g = kHaldenInvTargetRef * obj->lkfs;
    if (g <= 1.0f && s->loudness != 1.0f) BIX_HaldenScalePair(out, n, g);
}
