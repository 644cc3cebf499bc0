// Output look-ahead limiter.
//
// The delay region of channel c holds N1 look-ahead samples followed by the frame being
// processed, so region[c][i] is the input delayed by N1. peakHistory[b + 1] is the larger
// of the peaks of input blocks b - 1 and b, which for the delayed sample i (k = i/N1 + 1)
// covers the block the sample came from and the block after it.
#include "pipeline/limiter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr float kKneeLowFactor = 0.85f;
constexpr float kKneeHighFactor = 0.95f;
constexpr float kMidFactor = 1.414f;
constexpr float kQuantScale = 8388608.0f;        // 2^23
constexpr float kQuantStep = 1.1920928955078125e-07f;  // 2^-23
constexpr float kMinAverage = 1e-10f;
constexpr std::int32_t kMaxPeakBlocks =
    static_cast<std::int32_t>(sizeof(VEK_LimiterState::peakHistory) / sizeof(float)) - 1;

float* aligned_region(float* region) {
    const auto a = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t pad = (16 - a % 16) % 16;
    return reinterpret_cast<float*>(reinterpret_cast<std::uint8_t*>(region) + pad);
}

std::int32_t load_constants(VEK_LimiterState* s, const VEK_LimiterConstants& k) {
    if (!s) return VEK_ERR_NO_MEMORY;
    s->blockLength = k.blockLength;
    s->averageLength = k.averageLength;
    s->attackCoef = k.attackCoef;
    s->midCoef = k.midCoef;
    s->releaseCoef = k.releaseCoef;
    return VEK_OK;
}

// e truncated toward zero to a multiple of 2^-23. truncf keeps this defined and exact for
// every level (a 32-bit integer conversion would overflow from e = 256 on).
float quantise(float e) { return std::trunc(e * kQuantScale) * kQuantStep; }

void update_thresholds(VEK_LimiterState* s) {
    if (s->masterVolume == s->cachedMasterVolume) return;
    const float mv = s->masterVolume;
    if (mv == 0.0f) {
        s->invMasterVolume = 1.0f;
        s->kneeLow = kKneeLowFactor;
        s->kneeHigh = kKneeHighFactor;
        s->cachedMasterVolume = 1.0f;
    } else {
        s->invMasterVolume = 1.0f / mv;
        s->kneeLow = kKneeLowFactor / mv;
        s->kneeHigh = kKneeHighFactor / mv;
        s->cachedMasterVolume = mv;
    }
}

}  // namespace

void InitializeVEKLimiter(VEK_LimiterState* s) {
    if (!s) return;
    std::memset(s->delay, 0, sizeof(s->delay));
    std::memset(s->peakHistory, 0, sizeof(s->peakHistory));
    std::memset(s->envelopeRing, 0, sizeof(s->envelopeRing));
    s->envelopeSum = 0.0f;
    if (s->masterVolume == 0.0f) {
        s->masterVolume = 1.0f;
        s->invMasterVolume = 1.0f;
        s->kneeLow = kKneeLowFactor;
        s->kneeHigh = kKneeHighFactor;
    } else {
        s->invMasterVolume = 1.0f / s->masterVolume;
        s->kneeLow = kKneeLowFactor * s->invMasterVolume;
        s->kneeHigh = kKneeHighFactor * s->invMasterVolume;
    }
    for (std::int32_t c = 0; c < kVekLimiterMaxChannels; ++c) s->delayStart[c] = aligned_region(s->delay[c]);
    load_constants(s, kVekLimiterConstants48k);
}

std::int32_t VEK_Limiter_InitConstants48k(VEK_LimiterState* s) {
    return load_constants(s, kVekLimiterConstants48k);
}
std::int32_t VEK_Limiter_InitConstants96k(VEK_LimiterState* s) {
    return load_constants(s, kVekLimiterConstants96k);
}
std::int32_t VEK_Limiter_InitConstants192k(VEK_LimiterState* s) {
    return load_constants(s, kVekLimiterConstants192k);
}

void VEKLimiter(float* const ch[], std::int32_t nch, std::int32_t n, VEK_LimiterState* s) {
    if (!s || !ch || nch < 1 || nch > kVekLimiterMaxChannels) return;
    const std::int32_t n1 = s->blockLength;
    if (n1 < 1 || n1 > kVekLimiterMaxBlock || s->averageLength < 1) return;
    if (n < 0 || n > kVekLimiterMaxFrame || n % n1 != 0 || n / n1 > kMaxPeakBlocks) return;
    for (std::int32_t c = 0; c < nch; ++c) {
        const float* start = s->delayStart[c];
        if (!ch[c] || start < s->delay[c] || start + n1 + n > s->delay[c] + kVekLimiterRegion) return;
    }
    float* region[kVekLimiterMaxChannels];
    for (std::int32_t c = 0; c < nch; ++c) region[c] = s->delayStart[c];

    // 1. Thresholds follow the master volume.
    update_thresholds(s);
    const float limit = s->invMasterVolume;
    const float kneeLow = s->kneeLow;
    const float kneeHigh = s->kneeHigh;

    // 2. Block peaks, with the input copied behind the look-ahead.
    const std::int32_t blocks = n / n1;
    float prevPeak = s->peakHistory[0];
    for (std::int32_t b = 0; b < blocks; ++b) {
        float peak = 0.0f;
        for (std::int32_t c = 0; c < nch; ++c) {
            const float* x = ch[c] + b * n1;
            float* r = region[c] + n1 + b * n1;
            for (std::int32_t j = 0; j < n1; ++j) {
                r[j] = x[j];
                const float a = std::fabs(x[j]);
                if (a > peak) peak = a;
            }
        }
        s->peakHistory[b + 1] = peak > prevPeak ? peak : prevPeak;
        prevPeak = peak;
    }
    if (blocks > 0) s->peakHistory[0] = prevPeak;

    // 3. Envelope and gain on the delayed samples, block by block: sample i = b x N1 + r
    //    uses the peak pair of its block and ring slot r.
    const float c0 = s->attackCoef;
    const float c1 = s->midCoef;
    const float c2 = s->releaseCoef;
    const float invN2 = 1.0f / static_cast<float>(s->averageLength);
    float* ring = s->envelopeRing;
    float sum = s->envelopeSum;
    for (std::int32_t b = 0; b < blocks; ++b) {
        const float p = s->peakHistory[b + 1];
        for (std::int32_t slot = 0; slot < n1; ++slot) {
            const std::int32_t i = b * n1 + slot;
            const float env = ring[slot == 0 ? n1 - 1 : slot - 1];
            float a;
            if (p > 2.0f * env || p > (kneeLow > env ? kneeLow : env)) a = c0;
            else if (p > kMidFactor * env) a = c1;
            else a = c2;
            const float e = quantise((1.0f - a) * env + a * p);
            sum = sum - ring[slot] + e;
            ring[slot] = e;
            float avg = sum * invN2;
            if (!(avg >= kMinAverage)) avg = kMinAverage;
            if (avg > kneeLow) {
                float t = (kneeLow + avg) * 0.5f;
                if (t > kneeHigh) t = (t + kneeHigh) * 0.5f;
                if (avg > t) {
                    const float g = (t < limit ? t : limit) / avg;
                    for (std::int32_t c = 0; c < nch; ++c) region[c][i] *= g;
                }
            }
        }
    }
    s->envelopeSum = sum;

    // 4. Output, clamped to the ceiling; 5. the last N1 inputs become the look-ahead.
    for (std::int32_t c = 0; c < nch; ++c) {
        SaturateOutput(region[c], ch[c], n, limit);
        std::memmove(region[c], region[c] + n, static_cast<std::size_t>(n1) * sizeof(float));
    }
}

void SaturateOutput(const float* in, float* out, std::int32_t n, float limit) {
    if (!in || !out) return;
    for (std::int32_t i = 0; i < n; ++i) {
        const float lo = in[i] > -limit ? in[i] : -limit;
        out[i] = lo < limit ? lo : limit;
    }
}
