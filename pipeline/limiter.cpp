// Output look-ahead limiter.
//
// The delay region of channel c holds N1 look-ahead samples followed by the frame being
// processed, so region[c][i] is the input delayed by N1. peakHistory[b + 1] is the larger
// of the peaks of input blocks b - 1 and b, which for the delayed sample i (k = i/N1 + 1)
// covers the block the sample came from and the block after it.
#include "pipeline/limiter.h"

#include <emmintrin.h>
#include <xmmintrin.h>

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

// e truncated toward zero to a multiple of 2^-23, as trunc(e 2^23) 2^-23. Below 2^23 in
// magnitude the integer conversions truncate exactly (they stay in the vector registers,
// which keeps them short on the envelope's recursion) and the sign goes back on, so -0.4
// gives -0 as trunc does; from 2^23 up, and for NaN, the value is already integral and
// passes unchanged (a 32-bit conversion would overflow there).
inline __m128 quantise(__m128 e) {
    const __m128 v = _mm_mul_ss(e, _mm_set_ss(kQuantScale));
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(static_cast<std::int32_t>(0x80000000u)));
    const __m128 small = _mm_cmplt_ss(_mm_andnot_ps(sign, v), _mm_set_ss(kQuantScale));
    const __m128 t = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(v)), _mm_and_ps(sign, v));
    const __m128 q = _mm_or_ps(_mm_and_ps(small, t), _mm_andnot_ps(small, v));
    return _mm_mul_ss(q, _mm_set_ss(kQuantStep));
}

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

    // 2. Block peaks, with the input copied behind the look-ahead. The peak is the largest
    //    |x| of the block (NaNs never win a comparison, as in a > peak), four lanes at a
    //    time: maxps a, peak keeps peak unless a > peak. A maximum does not depend on the
    //    order it is taken in. N1 is a multiple of 4 and the regions are 16-byte aligned.
    const std::int32_t blocks = n / n1;
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    float prevPeak = s->peakHistory[0];
    for (std::int32_t b = 0; b < blocks; ++b) {
        __m128 peak4 = _mm_setzero_ps();
        for (std::int32_t c = 0; c < nch; ++c) {
            const float* x = ch[c] + b * n1;
            float* r = region[c] + n1 + b * n1;
            for (std::int32_t j = 0; j < n1; j += 4) {
                const __m128 v = _mm_loadu_ps(x + j);
                _mm_store_ps(r + j, v);
                peak4 = _mm_max_ps(_mm_and_ps(v, absMask), peak4);
            }
        }
        peak4 = _mm_max_ps(peak4, _mm_movehl_ps(peak4, peak4));
        peak4 = _mm_max_ss(peak4, _mm_shuffle_ps(peak4, peak4, _MM_SHUFFLE(1, 1, 1, 1)));
        const float peak = _mm_cvtss_f32(peak4);
        s->peakHistory[b + 1] = peak > prevPeak ? peak : prevPeak;
        prevPeak = peak;
    }
    if (blocks > 0) s->peakHistory[0] = prevPeak;

    // 3. Envelope on the delayed samples, block by block: sample i = b x N1 + r uses the
    //    peak pair of its block and ring slot r. The envelope a step reads is the one the
    //    step before wrote (slot r - 1, or slot N1 - 1 of the block before), so it stays
    //    in a register. Only the envelope and the ring sum recurse; the running sums go
    //    to sums[] for the gain.
    const float c0 = s->attackCoef;
    const float c1 = s->midCoef;
    const float c2 = s->releaseCoef;
    const float invN2 = 1.0f / static_cast<float>(s->averageLength);
    float* ring = s->envelopeRing;
    float sum = s->envelopeSum;
    float env = ring[n1 - 1];
    alignas(16) float sums[kVekLimiterMaxFrame];
    // 1 - a of each coefficient, the same number whenever it is formed.
    const float d0 = 1.0f - c0, d1 = 1.0f - c1, d2 = 1.0f - c2;
    for (std::int32_t b = 0; b < blocks; ++b) {
        const float p = s->peakHistory[b + 1];
        for (std::int32_t slot = 0; slot < n1; ++slot) {
            float a, d;
            if (p > 2.0f * env || p > (kneeLow > env ? kneeLow : env)) a = c0, d = d0;
            else if (p > kMidFactor * env) a = c1, d = d1;
            else a = c2, d = d2;
            const float e = _mm_cvtss_f32(quantise(_mm_set_ss(d * env + a * p)));
            sum = sum - ring[slot] + e;
            ring[slot] = e;
            env = e;
            sums[b * n1 + slot] = sum;
        }
    }
    s->envelopeSum = sum;

    //    The gain of every delayed sample from its average, four samples at a time with
    //    the knee's conditions as masks: above the knee, t = (kneeLow + avg) / 2, halved
    //    again toward kneeHigh above it, and where avg > t the channels take
    //    min(t, limit) / avg. Samples the knee leaves alone are not multiplied at all.
    const __m128 vInvN2 = _mm_set1_ps(invN2), vMin = _mm_set1_ps(kMinAverage);
    const __m128 vLow = _mm_set1_ps(kneeLow), vHigh = _mm_set1_ps(kneeHigh);
    const __m128 vLimit = _mm_set1_ps(limit), vNegLimit = _mm_set1_ps(-limit), vHalf = _mm_set1_ps(0.5f);
    for (std::int32_t i = 0; i < n; i += 4) {
        // At least kMinAverage, and kMinAverage for NaN (maxps then takes its second operand).
        const __m128 avg = _mm_max_ps(_mm_mul_ps(_mm_load_ps(sums + i), vInvN2), vMin);
        __m128 t = _mm_mul_ps(_mm_add_ps(vLow, avg), vHalf);
        const __m128 aboveHigh = _mm_cmpgt_ps(t, vHigh);
        t = _mm_or_ps(_mm_and_ps(aboveHigh, _mm_mul_ps(_mm_add_ps(t, vHigh), vHalf)), _mm_andnot_ps(aboveHigh, t));
        const __m128 reduce = _mm_and_ps(_mm_cmpgt_ps(avg, vLow), _mm_cmpgt_ps(avg, t));
        // 4. Output, clamped to the ceiling as SaturateOutput does (maxps and minps take
        //    their second operand for NaN, so NaN gives -limit).
        if (_mm_movemask_ps(reduce) == 0) {
            for (std::int32_t c = 0; c < nch; ++c)
                _mm_storeu_ps(ch[c] + i, _mm_min_ps(_mm_max_ps(_mm_load_ps(region[c] + i), vNegLimit), vLimit));
            continue;
        }
        const __m128 g = _mm_div_ps(_mm_min_ps(t, vLimit), avg);
        for (std::int32_t c = 0; c < nch; ++c) {
            const __m128 x = _mm_load_ps(region[c] + i);
            const __m128 y = _mm_or_ps(_mm_and_ps(reduce, _mm_mul_ps(x, g)), _mm_andnot_ps(reduce, x));
            _mm_storeu_ps(ch[c] + i, _mm_min_ps(_mm_max_ps(y, vNegLimit), vLimit));
        }
    }

    // 5. The last N1 inputs become the look-ahead.
    for (std::int32_t c = 0; c < nch; ++c)
        std::memmove(region[c], region[c] + n, static_cast<std::size_t>(n1) * sizeof(float));
}

void SaturateOutput(const float* in, float* out, std::int32_t n, float limit) {
    if (!in || !out) return;
    for (std::int32_t i = 0; i < n; ++i) {
        const float lo = in[i] > -limit ? in[i] : -limit;
        out[i] = lo < limit ? lo : limit;
    }
}
