// Internal to the bass enhancement stage: the arithmetic of one sample of each processing
// step, shared by the plain and the SSE forms of the fused chain, and the kernels that
// run one block.
#pragma once

#include <cmath>
#include <cstdint>

#include "effects/common/bix_filters.h"
#include "effects/surround/bix_gravo.h"

namespace bix_gravo {

// Tracker and gain constants: the tracked range is about +-30 dB (31.6 and 1 / 31.6).
constexpr float kPeakRatio = 31.6f;
constexpr float kInvPeakRatio = 0.03164557f;
constexpr float kPeakFloor = 1e-8f;
constexpr float kMinPeakMax = 0.33333334f;
constexpr float kGainTarget = 0.71f;
constexpr float kGainStep = 0.02f;
constexpr float kMinGainFactor = 1.0f;
constexpr float kMaxGainFactor = 4096.0f;

inline float flush_small(float s) {
    const double d = static_cast<double>(s);
    return (d > -kBixStateFlush && d < kBixStateFlush) ? 0.0f : s;
}

inline float max_f(float a, float b) { return a > b ? a : b; }
inline float min_f(float a, float b) { return a < b ? a : b; }
inline float abs_f(float a) { return std::fabs(a); }

// ---- one sample of each step ----------------------------------------------------------

// First-order low-pass {b0, a1}: y = b0 x + s, s = a1 y + b0 x.
inline float lowpass_step(const float* c, float& s, float x) {
    const float bx = c[0] * x;
    const float y = bx + s;
    s = c[1] * y + bx;
    return y;
}

// Resonator {g, a1, a2}: y = g x + s1, s1 = a1 y + s2, s2 = a2 y - g x.
inline float resonator_step(const float* c, float* s, float x) {
    const float gx = c[0] * x;
    const float y = gx + s[0];
    s[0] = c[1] * y + s[1];
    s[1] = c[2] * y - gx;
    return y;
}

// Peak detector: a fast attack while the band rises above the envelope, a slow release
// otherwise. a - (a - e) c is the same number as (e - a) c + a, the release form.
inline float detector_step(float& e, float band, float attack, float release) {
    const float a = abs_f(band);
    const float c = a > e ? attack : release;
    e = a - (a - e) * c;
    return e;
}

// The clarity all-pass, a second-order section with its trailing gain.
inline float allpass_step(const float* c, float* s, float x) {
    const float y = c[0] * x + s[0];
    s[0] = c[1] * x + c[3] * y + s[1];
    s[1] = c[2] * x + c[4] * y;
    return y * c[5];
}

inline float clarity_mix(float ap, float band, float f) {
    return ap * (0.5f - f) + band * (0.5f + f);
}

// The bass signal: gain times band plus half the low-passed signal, summed in double.
inline float bass_step(float gain, float band, float low, float level) {
    return static_cast<float>(static_cast<double>(gain * band) + static_cast<double>(low) * 0.5) *
           level;
}

inline __attribute__((always_inline)) float agc_step(float& g, float env, float ref, float maxGain) {
    const float y = g * ref * env;
    g = g + (kGainTarget - y * y * g) * kGainStep;
    g = min_f(g, maxGain);
    return g;
}

// The level-independent compressor for one envelope sample x.
// The common cases (a new peak, or one more sample of hold) are written as selects so
// that they compile without branches; the range updates at a first rise and at the end
// of a hold are rare and branch.
inline __attribute__((always_inline)) float compressor_step(_BIXGRAVOPeakTrackerState_t& t, float& g, float x, float maxGain) {
    const bool peak = x >= t.curPeak;
    const float peakMax = peak ? max_f(t.peakMax, x) : t.peakMax;
    if (peak && t.rising == 0 && x > t.peakMin && peakMax * kInvPeakRatio > x) [[unlikely]] {
        const float floorSq = (peakMax * kInvPeakRatio) * kInvPeakRatio;
        t.peakMin = (max_f(min_f(floorSq, x), kPeakFloor) + t.peakMin) * 0.5f;
    }
    t.peakMax = peakMax;
    const float held = max_f(t.nextPeak, x);
    t.nextPeak = peak ? 0.0f : held;
    const float oldPeak = t.curPeak;
    t.curPeak = peak ? x : oldPeak;
    t.holdCount = peak ? 0 : t.holdCount + 1;
    const std::int32_t wasRising = t.rising;
    t.rising = peak ? 1 : wasRising;
    if (!peak && t.holdCount >= t.holdLen) [[unlikely]] {
        if (wasRising == 1 && t.peakMax > oldPeak && oldPeak > kPeakRatio * t.peakMin)
            t.peakMax = (max_f(kPeakRatio * (kPeakRatio * t.peakMin), oldPeak) + t.peakMax) * 0.5f;
        t.curPeak = t.nextPeak;
        t.holdCount = 0;
        t.nextPeak = 0.0f;
        t.rising = 0;
    }
    float gf = t.gainFactor * (2.0f - t.peakMax * t.gainFactor);
    gf = gf < kMinGainFactor ? kMinGainFactor : gf;
    gf = gf > kMaxGainFactor ? kMaxGainFactor : gf;
    t.gainFactor = gf;
    const bool loud = x * x > t.peakMin * t.peakMax;
    const float u = loud ? max_f(t.peakMax, kMinPeakMax) * x * gf : t.peakMin;
    const float target = loud ? kGainTarget : kGainTarget * x;
    const float ug = u * g;
    g = min_f(g + (target - ug * ug * g) * kGainStep, maxGain);
    return g;
}

// Filter coefficients and settings that one block reads.
struct Settings {
    const float* lowpass;
    const float* detLow;   // resonators feeding the detector
    const float* detMid;
    const float* audioLow;
    const float* audioMid;
    const float* allpass;
    float attack, release;
    float inputGain, outputGain, level, referenceLevel, maxGain, clarityFactor;
    bool toWorkspace;
};

// The settings of one block, read from the object.
Settings block_settings(const _BIX_GRAVO_Obj_t* o);

// Index of the kernel for a configuration: levelIndependent * 4 + splitAnalysis * 2 +
// (clarity level above 0).
int kernel_index(const _BIX_GRAVO_Obj_t* o);

// One block of n samples in stereo mode, the bass of option 1 into W0 and W1: the plain
// form and the SSE form, which give the same bits. States are flushed by the caller.
void run_stereo_plain(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                      float* W0, float* W1, int n);
void run_stereo_sse(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                    float* W0, float* W1, int n);

// The same in mono mode (the sum of the channels through the left channel's filters, one
// bass block W0 for option 1); the right channel's state is left alone.
void run_mono_plain(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                    float* W0, int n);
void run_mono_sse(int index, const Settings& k, _BIX_GRAVO_State_t& st, float* L, float* R,
                  float* W0, int n);

}  // namespace bix_gravo
