// Building blocks of the Halden chain: per-sample routines, the block analysis, the two
// stages' target updates and the gain ramp. Internal to the component (and its tests).
#pragma once

#include <array>
#include <cstdint>

#include "effects/common/bix_types.h"
#include "effects/loudness/bix_halden.h"

// Built-in tables (their own source files).
extern const float BIX_Halden_DitherTbl[256];
extern const float BIX_Halden_PreFilterCoef32k[5];
extern const float BIX_Halden_RLBFilterCoef32k[5];
extern const float BIX_Halden_PreFilterCoef44k[5];
extern const float BIX_Halden_RLBFilterCoef44k[5];
extern const float BIX_Halden_PreFilterCoef48k[5];
extern const float BIX_Halden_RLBFilterCoef48k[5];

// Selects a rate's K-weighting tables and resets the running state.
std::int32_t BIX_HaldenInitRate(_BIXHaldenObj* obj, const float* pre, const float* rlb);

// Creation with the common library's version getter passed in, so that the version check
// can be exercised; BIX_Halden_CreateObj passes BIX_Common_GetLibVersion.
std::int32_t BIX_HaldenCreateObjWithVersion(_BIXHaldenObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                            void* allocCtx, std::uint8_t (*commonVersion)(int));

// ---- per-sample routines (n >= 0 samples of both channels) ----------------------------

// 1 when no sample of either channel is greater or less than 0, else 0.
int BIX_Halden_SilenceDetect(const BIXStereoCh* x, int n);
// Both channels: x[i] = dither[i mod 256].
void BIX_Halden_MixDither(BIXStereoCh* x, int n);
void BIX_Halden_MuteOutput(BIXStereoCh* x, int n);
// Largest absolute sample, 0 for an empty block.
float BIX_HaldenGetMaxVal(const float* x, int n);
// env[i] = max(|l[i]|, |r[i]|).
void BIX_HaldenMaxChan(const float* l, const float* r, float* env, int n);
// Both channels: x[i] = clamp(x[i] * gains[i], -1, 1).
void BIX_HaldenApplyGainArray(BIXStereoCh* x, const float* gains, int n);

// ---- sums, in four interleaved partial sums combined as (s0 + s1) + (s2 + s3) ----------

// Number of i in 1..n-2 with |x[i]| strictly above both neighbours and the threshold.
std::int32_t BIX_HaldenCalPeak(const float* x, int n, float threshold);
// (sum of x[i]^2) * factor.
float BIX_HaldenCalcAvgPwr(const float* x, int n, float factor);
// (sum of the ring) * invLen.
float BIX_HaldenGetAvgVal(const float* ring, int len, float invLen);
std::int32_t BIX_HaldenCount(const std::int32_t* ring, int len);
// Shifts the 300-entry history by one towards entry 0, appends v, scales the older
// entries by the growing decay factors and returns the largest of v, 0 and the scaled
// entries.
float BIX_HaldenLongAvrSM(float* history, float v);
// 1 / 0.707: the end-of-block check scales by this times the loudness target.
inline constexpr float kHaldenInvTargetRef = 1.4144272f;

// The decay factors of the history: entry k is b^-k in double, rounded to single, for
// b = 1.0000200271606445, k = 0..299 (b^k by repeated squaring in double, then inverted).
constexpr std::array<float, kHaldenHistoryLen> BIX_HaldenMakeHistoryDecay() {
    std::array<float, kHaldenHistoryLen> t{};
    const double b = 1.0000200271606445;
    for (int k = 0; k < kHaldenHistoryLen; ++k) {
        double r = 1.0, base = b;
        for (int e = k; e > 0; e >>= 1) {
            if (e & 1) r *= base;
            base *= base;
        }
        t[k] = static_cast<float>(1.0 / r);
    }
    return t;
}
inline constexpr std::array<float, kHaldenHistoryLen> BIX_HaldenHistoryDecay = BIX_HaldenMakeHistoryDecay();

// ---- block analysis and targets -------------------------------------------------------

// Chooses the channel's peak threshold (fixed, or the adaptive band machine for volMode
// 0) and stores its peak count.
void BIX_HaldenCalPeakOverThresh(_BIXHaldenChannel* ch, const float* x, int n, std::uint32_t volMode,
                                 float threshold);
// First-stage statistics of one channel of the delayed pair.
void BIX_HaldenChannelStats(const _BIXHaldenObj* obj, _BIXHaldenChannel* ch, const float* x, int n);
// Normalizer target update from the first stage's block peaks and peak counts.
void BIX_HaldenNormTargetUpdate(_BIXHaldenObj* obj);
// Level target update from the (smoothed) loudness and the second stage's peaks.
void BIX_HaldenLevelTargetUpdate(_BIXHaldenObj* obj);
// K-weighted loudness of the output block. work: 2n + 8 floats, 4-byte aligned.
void BIX_HaldenLoudAnalysis(_BIXHaldenObj* obj, const BIXStereoCh* out, int n, void* work);

// ---- gain ramp ------------------------------------------------------------------------

struct BIXHaldenRamp {
    float* gain;      // current per-sample gain
    float* peakMem;   // held, decaying envelope peak
    std::int32_t* hold;
};

// Ramps the gain from *ramp.gain towards target with step factor k over n samples,
// pulling it down where the held envelope 19 samples ahead would take the signal over
// 1.0. env holds n + 20 entries; gains receives n values; indices receives the samples at
// which the gain was pulled down (up to n). Returns how many were recorded. The state's
// gain takes gains[n-1] after the decay smoothing.
int BIX_HaldenGainRamp(BIXHaldenRamp ramp, float target, float k, const float* env, float* gains,
                       std::int32_t* indices, int n);
// Spreads each recorded reduction as a straight line back to the previous one (or to the
// block start).
void BIX_HaldenDecaySmooth(float* gains, int n, int count, const std::int32_t* indices);

// End-of-block check on the output pair.
void BIX_HaldenGainCheck(_BIXHaldenObj* obj, BIXStereoCh* out, int n);
