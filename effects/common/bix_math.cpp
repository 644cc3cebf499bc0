/*
 * Works on arrays owned by the caller and keeps no state of its own; the phase network's six state
 * floats are passed in. The two ring copies share ring_offset, which turns a position into an
 * index and rejects one outside the ring, and then move the data in contiguous chunks.
 * BIX_PhaseShift90 copies its input with BIX_CopyVector when needed and runs first-order sections
 * from bix_filters on the output.
 */
#include "effects/common/bix_math.h"

#include <cstddef>
#include <cstring>

#include <emmintrin.h>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_math_tables.h"

// Both loops work element by element, four at a time and then one at a time; each element
// gets exactly the scalar expression, so the results do not depend on the grouping.
void BIX_ApplyGain(float* buf, int n, float g) {
    const __m128 gv = _mm_set1_ps(g);
    int i = 0;
    // Unaligned loads and stores, since buf need not start on a 16-byte boundary. With n = 10 this
    // loop covers 0 to 7 and the next one 8 and 9.
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(buf + i, _mm_mul_ps(_mm_loadu_ps(buf + i), gv));
    for (; i < n; ++i) buf[i] *= g;
}

void BIX_MixAndScale(float* a, const float* b, int n, float g) {
    const __m128 gv = _mm_set1_ps(g);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(a + i, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(b + i), _mm_loadu_ps(a + i)), gv));
    for (; i < n; ++i) a[i] = (b[i] + a[i]) * g;
}

void BIX_CopyVector(const float* src, float* dst, int n) {
    if (n <= 0) return;
    std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(float));
}

void BIX_MemSet(void* dst, int nBytes, int value) {
    if (nBytes <= 0) return;
    std::memset(dst, value & 0xff, static_cast<std::size_t>(nBytes));
}

void BIX_ApplyGainWithAnticlip(float* buf, int n, float g) {
    constexpr int kLast = kFourOddHarmonicsZeroGainTableLen - 1;
    const float* t = kFourOddHarmonicsZeroGainTable;
    for (int i = 0; i < n; ++i) {
        const float y = buf[i] * g;
        // Table entries lie 1/32 apart. For y = -0.515625, p is 16.5, so k is 16 and the reduction
        // lies midway between t[16] and t[17].
        const double p = static_cast<double>(y < 0.0f ? -y : y) * 32.0;
        double reduction;
        // Keeps k at 127 or less, so t[k + 1] stays in the table. NaN fails the comparison too and
        // so never reaches the integer cast.
        if (p < static_cast<double>(kLast)) {
            const int k = static_cast<int>(p);
            reduction = static_cast<double>(t[k]) +
                        (p - static_cast<double>(k)) * static_cast<double>(t[k + 1] - t[k]);
        } else {
            // |y| >= 4 (or NaN): the curve's end value.
            reduction = (p == p) ? static_cast<double>(t[kLast]) : p;
        }
        buf[i] = static_cast<float>(static_cast<double>(y) * (1.0 - reduction));
    }
}

namespace {

// Offset of p inside [start, start + len), or -1 when it lies outside.
std::ptrdiff_t ring_offset(const float* p, const float* start, int len) {
    // The end is exclusive: a position equal to start + len is rejected, not wrapped.
    if (len <= 0 || p < start || p >= start + len) return -1;
    return p - start;
}

}  // namespace

const float* BIX_CopyCircularToLinear(const float* readPos, float* dst, int n,
                                      const float* ringStart, int ringLen) {
    std::ptrdiff_t at = ring_offset(readPos, ringStart, ringLen);
    if (at < 0 || n <= 0) return readPos;
    int left = n;
    while (left > 0) {
        // Each chunk stops at the ring's end. With ringLen 8, at 6 and n 5, it copies 2 floats
        // from index 6, then 3 from index 0, and returns ringStart + 3.
        const int chunk = static_cast<int>(
            left < ringLen - at ? left : ringLen - at);
        std::memmove(dst, ringStart + at, static_cast<std::size_t>(chunk) * sizeof(float));
        dst += chunk;
        left -= chunk;
        at += chunk;
        // Wrapping at once keeps the next chunk from being empty and the returned pointer inside
        // the ring.
        if (at == ringLen) at = 0;
    }
    return ringStart + at;
}

void BIX_CopyLinearToCircular(const float* src, float* writePos, int n, float* ringStart,
                              int ringLen) {
    std::ptrdiff_t at = ring_offset(writePos, ringStart, ringLen);
    if (at < 0 || n <= 0) return;
    if (n > ringLen) {
        // Only the last ringLen inputs survive; they land where a full write would put them.
        const int skip = n - ringLen;
        src += skip;
        // With ringLen 4, at 1 and n 10, skip is 6 and at becomes 3, so the last four inputs land
        // at 3, 0, 1, 2.
        at = (at + skip % ringLen) % ringLen;
        n = ringLen;
    }
    int left = n;
    while (left > 0) {
        const int chunk = static_cast<int>(
            left < ringLen - at ? left : ringLen - at);
        std::memmove(ringStart + at, src, static_cast<std::size_t>(chunk) * sizeof(float));
        src += chunk;
        left -= chunk;
        at += chunk;
        if (at == ringLen) at = 0;
    }
}

void BIX_PhaseShift90(const BIXStereoCh* in, BIXStereoCh* out, float state[6], int n) {
    // Compares the records, not the arrays: two records over the same arrays still copy, which
    // memmove permits.
    if (in != out) {
        BIX_CopyVector(in->left, out->left, n);
        BIX_CopyVector(in->right, out->right, n);
    }
    // Each section has its own state float, carried across calls, so consecutive blocks of one
    // signal need the same state array.
    BIX_Iir1stTdf2(out->left, n, ConstPhase200HzFilterCoef, &state[0]);
    BIX_Iir1stTdf2(out->left, n, ConstPhase1675HzFilterCoef, &state[1]);
    BIX_Iir1stTdf2(out->left, n, ConstPhase18kHzFilterCoef, &state[2]);
    BIX_Iir1stTdf2(out->right, n, ConstPhase50HzFilterCoef, &state[3]);
    BIX_Iir1stTdf2(out->right, n, ConstPhase600HzFilterCoef, &state[4]);
    BIX_Iir1stTdf2(out->right, n, ConstPhase4850HzFilterCoef, &state[5]);
}
