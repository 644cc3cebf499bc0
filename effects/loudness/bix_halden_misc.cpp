// Halden building blocks: per-sample routines, the block analysis (peaks, thresholds,
// K-weighted loudness), the two stages' targets, the gain ramp and the end-of-block check.
#include "effects/loudness/bix_halden_misc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

float BIX_HaldenGetMaxVal(const float* x, int n) {
    float m[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int j = 0; j < 4; ++j) m[j] = larger(m[j], std::fabs(x[i + j]));
    for (; i < n; ++i) m[0] = larger(m[0], std::fabs(x[i]));
    return larger(larger(m[0], m[1]), larger(m[2], m[3]));
}

void BIX_HaldenMaxChan(const float* l, const float* r, float* env, int n) {
    for (int i = 0; i < n; ++i) env[i] = larger(std::fabs(l[i]), std::fabs(r[i]));
}

namespace {
void gain_and_clamp(float* __restrict x, const float* __restrict gains, int n) {
    for (int i = 0; i < n; ++i) {
        const float v = x[i] * gains[i];
        x[i] = std::min(std::max(v, -1.0f), 1.0f);
    }
}
}  // namespace

void BIX_HaldenApplyGainArray(BIXStereoCh* x, const float* gains, int n) {
    gain_and_clamp(x->left, gains, n);
    gain_and_clamp(x->right, gains, n);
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
    // Branch-free count, so that noisy material costs no mispredictions.
    std::int32_t count = 0;
    for (int i = 1; i < n - 1; ++i) {
        const float a = std::fabs(x[i]);
        count += std::int32_t(a > std::fabs(x[i - 1])) & std::int32_t(a > std::fabs(x[i + 1])) &
                 std::int32_t(a > threshold);
    }
    return count;
}

float BIX_HaldenCalcAvgPwr(const float* x, int n, float factor) {
    return lane_sum(x, n, [](float v) { return v * v; }) * factor;
}

float BIX_HaldenGetAvgVal(const float* ring, int len, float invLen) {
    return lane_sum(ring, len, [](float v) { return v; }) * invLen;
}

std::int32_t BIX_HaldenCount(const std::int32_t* ring, int len) {
    std::int32_t s = 0;
    for (int i = 0; i < len; ++i) s += ring[i];
    return s;
}

float BIX_HaldenLongAvrSM(float* history, float v) {
    constexpr int last = kHaldenHistoryLen - 1;
    std::memmove(history, history + 1, last * sizeof(float));
    history[last] = v;
    float m = v > 0.0f ? v : 0.0f;
    for (int k = 1; k <= last; ++k) {
        const float e = history[last - k] * BIX_HaldenHistoryDecay[k];
        history[last - k] = e;
        if (e > m) m = e;
    }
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

void BIX_HaldenLoudAnalysis(_BIXHaldenObj* obj, const BIXStereoCh* out, int n, void* work) {
    _BIXHaldenState* s = obj->state;
    // Two copies on 16-byte boundaries, as the K-weighting kernel needs.
    auto* base = static_cast<float*>(work);
    auto align16 = [](float* p) {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        return p + ((16u - a % 16u) % 16u) / sizeof(float);
    };
    float* y[2];
    y[0] = align16(base);
    y[1] = align16(y[0] + n);
    const float* x[2] = {out->left, out->right};
    float ms[2];
    for (int c = 0; c < 2; ++c) {
        std::memcpy(y[c], x[c], std::size_t(n) * sizeof(float));
        BIX_Iir2ndTdf2(y[c], n, obj->preFilter, s->ch[c].preFilterState);
        BIX_Iir2ndTdf2(y[c], n, obj->rlbFilter, s->ch[c].rlbFilterState);
        ms[c] = BIX_HaldenCalcAvgPwr(y[c], n, obj->invBlockSize);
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
        const float p = env[i + kHoldSamples];
        if (p > m) {
            m = p;
            h = kHoldSamples;
        } else {
            m = m * kPeakMemDecay;
            if (h > 0) h -= 1;
        }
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
    if (g <= 1.0f && s->loudness != 1.0f) {
        BIX_ApplyGain(out->left, n, g);
        BIX_ApplyGain(out->right, n, g);
    }
}
