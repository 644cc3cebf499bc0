#include "effects/common/bix_filters.h"

#include "effects/common/bix_math.h"

void BIX_Iir2ndTdf2(float* buf, int n, const float coefs[5], float state[2]) {
    const float b0 = coefs[0], b1 = coefs[1], b2 = coefs[2], a1 = coefs[3], a2 = coefs[4];
    float s1 = state[0], s2 = state[1];
    // The recursion through s1 is the critical path; the feed-forward products do not
    // depend on it and overlap with it.
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = b0 * x + s1;
        s1 = b1 * x + a1 * y + s2;
        s2 = b2 * x + a2 * y;
        buf[i] = y;
    }
    state[0] = bix_flush_state(s1);
    state[1] = bix_flush_state(s2);
}

void BIX_Iir1stTdf2(float* buf, int n, const float coefs[3], float state[1]) {
    const float b0 = coefs[0], b1 = coefs[1], a1 = coefs[2];
    float s = state[0];
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = b0 * x + s;
        s = b1 * x + a1 * y;
        buf[i] = y;
    }
    state[0] = bix_flush_state(s);
}

namespace {

// S consecutive sections run sample by sample in one pass: section k works on sample i
// while section k + 1 is still on sample i - 1, so the recursions of the S sections
// overlap instead of each waiting for its own latency chain. Every section does exactly
// the arithmetic of BIX_Iir2ndTdf2, so the result is bit for bit the same as running the
// sections one after another.
template <int S>
void sections_interleaved(float* buf, int n, const float* coefs, float* state) {
    float s1[S], s2[S];
#pragma GCC unroll 4
    for (int k = 0; k < S; ++k) {
        s1[k] = state[2 * k];
        s2[k] = state[2 * k + 1];
    }
    for (int i = 0; i < n; ++i) {
        float v = buf[i];
#pragma GCC unroll 4
        for (int k = 0; k < S; ++k) {
            const float* c = coefs + 5 * k;
            const float y = c[0] * v + s1[k];
            s1[k] = c[1] * v + c[3] * y + s2[k];
            s2[k] = c[2] * v + c[4] * y;
            v = y;
        }
        buf[i] = v;
    }
#pragma GCC unroll 4
    for (int k = 0; k < S; ++k) {
        state[2 * k] = bix_flush_state(s1[k]);
        state[2 * k + 1] = bix_flush_state(s2[k]);
    }
}

}  // namespace

void BIX_Iir2ndTdf2Cascaded(float* buf, int n, const float* coefs, float* state,
                            int nSections) {
    if (nSections <= 0) {
        BIX_ApplyGain(buf, n, coefs[0]);
        return;
    }
    int k = 0;
    if (n > 0) {
        for (; k + 4 <= nSections; k += 4) sections_interleaved<4>(buf, n, coefs + 5 * k, state + 2 * k);
        for (; k + 2 <= nSections; k += 2) sections_interleaved<2>(buf, n, coefs + 5 * k, state + 2 * k);
    }
    for (; k < nSections; ++k) BIX_Iir2ndTdf2(buf, n, coefs + 5 * k, state + 2 * k);
    BIX_ApplyGain(buf, n, coefs[5 * nSections]);
}

void BIX_Iir2ndDf1(float* buf, int n, const float coefs[5], float state[4]) {
    const float b0 = coefs[0], b1 = coefs[1], b2 = coefs[2], a1 = coefs[3], a2 = coefs[4];
    float x1 = state[0], x2 = state[1], y1 = state[2], y2 = state[3];
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        buf[i] = y;
    }
    state[0] = x1;
    state[1] = x2;
    state[2] = bix_flush_state(y1);
    state[3] = y2;
}

void BIX_Iir1stDf1(float* buf, int n, const float coefs[3], float state[2]) {
    const float b0 = coefs[0], b1 = coefs[1], a1 = coefs[2];
    float x1 = state[0], y1 = state[1];
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = b0 * x + b1 * x1 + a1 * y1;
        x1 = x;
        y1 = y;
        buf[i] = y;
    }
    state[0] = x1;
    state[1] = bix_flush_state(y1);
}
