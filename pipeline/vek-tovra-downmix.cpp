// Channel layout conversion: slot re-layout with the centre-surround split, and the fixed
// stereo downmix matrix.
#include "pipeline/vek-tovra-downmix.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>

#include "flib/vek-flib-array-f32.h"

namespace {

constexpr float kSurroundSplit = 0.707f;  // Cs into each of the two surround channels
constexpr float kFrontGain = 0.707f;      // centre, LFE and Cs into L and R (up to 6 channels)
constexpr float kWideMainGain = 0.902f;   // L/R, side and rear into L and R (above 6 channels)
constexpr float kWideFrontGain = 0.638f;  // centre, LFE and Cs into L and R (above 6 channels)

constexpr int kSlots = 8;
enum Slot { kC = 0, kL = 1, kR = 2, kLs = 3, kRs = 4, kLfe = 5, kCs = 6, kRearL = 7, kRearR = 8, kSideL = 9,
            kSideR = 10 };

inline std::uint32_t count_of(std::int32_t n) { return n > 0 ? static_cast<std::uint32_t>(n) : 0u; }

}  // namespace

std::int32_t VEK_Tovra_Upmixto6Channel(float* ch[8], std::int32_t nch, std::uint32_t mask, std::int32_t n,
                                       float* ws) {
    if (!ch || !ws) return VEK_ERR_INVALID_ARG;
    for (int e = 0; e < kSlots; ++e)
        if (!ch[e]) return VEK_ERR_INVALID_ARG;
    // The count is checked before anything is written, so that a mismatch cannot clear
    // planes that carry channels.
    if (std::popcount(mask & 0xffu) != nch) return VEK_ERR_BAD_FORMAT;
    const std::uint32_t len = count_of(n);
    vek_flib_array_zero_f32(ws, len);

    // Present channels take the packed planes in order, absent ones the spares from entry
    // 7 down, cleared.
    float* slot[kSlots];
    int k = 0;
    int spare = kSlots - 1;
    for (int b = 0; b < kSlots; ++b) {
        if (mask & (1u << b)) {
            slot[b] = ch[k++];
        } else {
            slot[b] = ch[spare--];
            vek_flib_array_zero_f32(slot[b], len);
        }
    }

    float* out[kSlots];
    for (int b = 0; b < kSlots; ++b) out[b] = slot[b];
    if (mask & (1u << kCs)) {
        if (nch < 6) {
            vek_flib_array_multiply_by_scalar_f32(slot[kCs], slot[kLs], kSurroundSplit, len);
            vek_flib_array_copy_f32(slot[kLs], slot[kRs], len);
        } else {
            // 7.1 slot layout. The rear pair takes the two planes that no other slot
            // keeps: the Cs plane and, with LFE, slot 7's plane, or, without LFE, the
            // (cleared) LFE plane. The scaled Cs goes through ws because the Cs plane is
            // one of the two written.
            vek_flib_array_multiply_by_scalar_f32(slot[kCs], ws, kSurroundSplit, len);
            float* rearL;
            float* rearR;
            if (mask & (1u << kLfe)) {
                rearL = slot[kCs];
                rearR = slot[7];
                out[3] = slot[kLfe];
                out[4] = rearL;
                out[5] = rearR;
                out[6] = slot[kLs];
                out[7] = slot[kRs];
            } else {
                rearL = slot[kCs];
                rearR = slot[kLfe];
                out[3] = rearL;
                out[4] = rearR;
                out[5] = slot[kLs];
                out[6] = slot[kRs];
                out[7] = slot[7];
            }
            vek_flib_array_copy_f32(ws, rearL, len);
            vek_flib_array_copy_f32(ws, rearR, len);
        }
    }
    for (int b = 0; b < kSlots; ++b) ch[b] = out[b];
    return VEK_OK;
}

std::int32_t VEK_Tovra_DownmixtoStereo(float* const in[], float* out[2], std::int32_t nch, std::uint32_t mask,
                                       std::int32_t n, float* ws) {
    if (!in || !out || !out[0] || !out[1] || !ws) return VEK_ERR_INVALID_ARG;
    if (nch > 8 || std::popcount(mask) != nch) return VEK_ERR_BAD_FORMAT;
    for (int k = 0; k < nch; ++k)
        if (!in[k]) return VEK_ERR_INVALID_ARG;
    if (n <= 0) return VEK_OK;
    const std::uint32_t len = count_of(n);

    // Absent channels read one zero plane at ws's first 16-byte boundary.
    const auto wsAddr = reinterpret_cast<std::uintptr_t>(ws);
    float* zero = ws + ((16 - wsAddr % 16) % 16) / sizeof(float);
    vek_flib_array_zero_f32(zero, len);

    const float* slot[32];
    int k = 0;
    for (int b = 0; b < 32; ++b) slot[b] = (mask & (1u << b)) ? in[k++] : zero;
    if ((mask & 0x18u) && !(mask & 0x180u)) {
        slot[kRearL] = slot[kLs];
        slot[kRearR] = slot[kRs];
    }
    const float gMain = k > 6 ? kWideMainGain : 1.0f;
    const float gFront = k > 6 ? kWideFrontGain : kFrontGain;

    const float* c = slot[kC];
    const float* lfe = slot[kLfe];
    const float* cs = slot[kCs];
    const float* l = slot[kL];
    const float* r = slot[kR];
    const float* sl = slot[kSideL];
    const float* sr = slot[kSideR];
    const float* rl = slot[kRearL];
    const float* rr = slot[kRearR];
    float* outL = out[0];
    float* outR = out[1];

    // Four samples per step; every source of a step is read before either output is
    // written, so the outputs may be input planes.
    const __m128 vMain = _mm_set1_ps(gMain);
    const __m128 vFront = _mm_set1_ps(gFront);
    std::uint32_t i = 0;
    for (; i + 4 <= len; i += 4) {
        const __m128 f = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(c + i), _mm_loadu_ps(lfe + i)), _mm_loadu_ps(cs + i));
        const __m128 sumL = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(l + i), _mm_loadu_ps(sl + i)), _mm_loadu_ps(rl + i));
        const __m128 sumR = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(r + i), _mm_loadu_ps(sr + i)), _mm_loadu_ps(rr + i));
        const __m128 front = _mm_mul_ps(f, vFront);
        _mm_storeu_ps(outL + i, _mm_add_ps(_mm_mul_ps(sumL, vMain), front));
        _mm_storeu_ps(outR + i, _mm_add_ps(_mm_mul_ps(sumR, vMain), front));
    }
    for (; i < len; ++i) {
        const float front = ((c[i] + lfe[i]) + cs[i]) * gFront;
        const float vl = ((l[i] + sl[i]) + rl[i]) * gMain + front;
        const float vr = ((r[i] + sr[i]) + rr[i]) * gMain + front;
        outL[i] = vl;
        outR[i] = vr;
    }
    return VEK_OK;
}
