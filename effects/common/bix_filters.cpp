/*
 * Filters float blocks in place with first- and second-order IIR sections, alone, in cascades with
 * a trailing gain, or for two channels at once. The cascade entry points split the sections into
 * passes, and each pass loads states from the caller's array, runs the whole block and writes them
 * back, so a stream can be cut into blocks of varying length. Long cascades go through SSE lanes
 * driven by bix_wavefront, short ones through scalar loops. The transposed kernels repeat the same
 * arithmetic in the same order, which keeps their results interchangeable.
 */
#include "effects/common/bix_filters.h"

#include <emmintrin.h>

#include "effects/common/bix_math.h"
#include "effects/common/bix_wavefront_simd.h"

// With coefs {1, 0, 0, 0.5, 0}, zero state and input 1, 0, 0 the output is 1, 0.5, 0.25: each y
// leaves half of itself in s1 for the next sample.
void BIX_Iir2ndTdf2(float* buf, int n, const float coefs[5], float state[2]) {
    const float b0 = coefs[0], b1 = coefs[1], b2 = coefs[2], a1 = coefs[3], a2 = coefs[4];
    float s1 = state[0], s2 = state[1];
    // The recursion through s1 is the critical path; the feed-forward products do not
    // depend on it and overlap with it.
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = b0 * x + s1;
        // s1 must be updated before s2, because it takes the s2 left by the previous sample.
        s1 = b1 * x + a1 * y + s2;
        s2 = b2 * x + a2 * y;
        buf[i] = y;
    }
    // Flushing once per call keeps the test out of the recursion, yet a decaying tail cannot carry
    // tiny values from block to block for ever.
    state[0] = bix_flush_state(s1);
    state[1] = bix_flush_state(s2);
}

void BIX_Iir2ndTdf2Stereo(float* left, float* right, int n, const float coefsLeft[5],
                          const float coefsRight[5], float stateLeft[2], float stateRight[2]) {
    const float* c[2] = {coefsLeft, coefsRight};
    __m128 k[5];
    // Lane 0 is left and lane 1 right. The upper two lanes hold zero coefficients, inputs and
    // states, so they stay zero and add no slow denormal arithmetic.
    for (int j = 0; j < 5; ++j) k[j] = _mm_setr_ps(c[0][j], c[1][j], 0.0f, 0.0f);
    __m128 s1 = _mm_setr_ps(stateLeft[0], stateRight[0], 0.0f, 0.0f);
    __m128 s2 = _mm_setr_ps(stateLeft[1], stateRight[1], 0.0f, 0.0f);
    for (int i = 0; i < n; ++i) {
        // Single-float loads need no 16-byte alignment and never read past sample n - 1 of either
        // channel.
        const __m128 x = _mm_unpacklo_ps(_mm_load_ss(left + i), _mm_load_ss(right + i));
        const __m128 y = _mm_add_ps(_mm_mul_ps(k[0], x), s1);
        // The sum is grouped as (b1 * x + a1 * y) + s2, like the scalar expression. Another
        // grouping could round differently and break the bit equality with the one-channel kernel.
        s1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(k[1], x), _mm_mul_ps(k[3], y)), s2);
        s2 = _mm_add_ps(_mm_mul_ps(k[2], x), _mm_mul_ps(k[4], y));
        _mm_store_ss(left + i, y);
        // _mm_store_ss writes lane 0 only, so the right output is first copied there from lane 1.
        _mm_store_ss(right + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    alignas(16) float f1[4], f2[4];
    _mm_store_ps(f1, s1);
    _mm_store_ps(f2, s2);
    stateLeft[0] = bix_flush_state(f1[0]);
    stateLeft[1] = bix_flush_state(f2[0]);
    stateRight[0] = bix_flush_state(f1[1]);
    stateRight[1] = bix_flush_state(f2[1]);
}

// Without a second delay the whole memory is s, which holds what this sample adds to the next
// output.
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

// Second-order sections in SSE lanes, one lane per section (see bix_wavefront_simd.h),
// each with the arithmetic of BIX_Iir2ndTdf2.
template <int V>
struct BiquadLanes {
    static constexpr int kSignals = 1;
    static constexpr int kStates = 2;  // s1, s2
    static constexpr int kSkew = 4;
    // V vectors of four lanes per coefficient; entry i and lane j belong to section 4 * i + j.
    __m128 b0[V], b1[V], b2[V], a1[V], a2[V];

    // Advances every lane by one sample. Lanes do not see each other here: handing one section's
    // output to the next is the job of the bix_wavefront driver, which supplies in and collects
    // out.
    void step(__m128 (&st)[2][V], const __m128 (&in)[1][V], __m128 (&out)[1][V]) const {
#pragma GCC unroll 3
        for (int i = 0; i < V; ++i) {
            const __m128 x = in[0][i];
            const __m128 y = _mm_add_ps(_mm_mul_ps(b0[i], x), st[0][i]);
            st[0][i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b1[i], x), _mm_mul_ps(a1[i], y)), st[1][i]);
            st[1][i] = _mm_add_ps(_mm_mul_ps(b2[i], x), _mm_mul_ps(a2[i], y));
            out[0][i] = y;
        }
    }
};

template <int M>
void sections_lanes(float* buf, int n, const float* coefs, float* state) {
    // Rounds up to whole vectors: 5 sections take 2 vectors and 12 take 3.
    constexpr int V = (M + 3) / 4;
    BiquadLanes<V> s;
    __m128* c[5] = {s.b0, s.b1, s.b2, s.a1, s.a2};
    // The caller's arrays are grouped by section, the lanes by coefficient. Stride 5 picks
    // coefficient f of each section, so section 2 gets its b1 from coefs[11]; the states are
    // regrouped with stride 2.
    for (int f = 0; f < 5; ++f) bix_wavefront::gather<V>(c[f], coefs + f, 5, M);
    __m128 st[2][V];
    bix_wavefront::gather<V>(st[0], state, 2, M);
    bix_wavefront::gather<V>(st[1], state + 1, 2, M);
    const float* src[1] = {buf};
    float* dst[1] = {buf};
    bix_wavefront::run<M, 1u, 1u>(s, st, src, dst, n);
    // States return to the s1, s2 order of the scalar kernel, so a later call may process the same
    // section with either one.
    alignas(16) float out[2 * M];
    bix_wavefront::scatter<V>(st[0], out, 2, M);
    bix_wavefront::scatter<V>(st[1], out + 1, 2, M);
    for (int k = 0; k < 2 * M; ++k) state[k] = bix_flush_state(out[k]);
}

// Two cascades of M sections each (2 <= M <= 4), left in one vector and right in the next,
// in one wavefront pass; every section does the arithmetic of BIX_Iir2ndTdf2.
template <int M>
void sections_lanes_stereo(float* left, float* right, int n, const float* coefsLeft, const float* coefsRight,
                           float* stateLeft, float* stateRight) {
    BiquadLanes<2> s;
    __m128* c[5] = {s.b0, s.b1, s.b2, s.a1, s.a2};
    for (int f = 0; f < 5; ++f) {
        bix_wavefront::gather<1>(c[f], coefsLeft + f, 5, M);
        // c[f] is the left channel's vector and c[f] + 1 the right one's. M is at most 4, so one
        // vector holds a whole cascade.
        bix_wavefront::gather<1>(c[f] + 1, coefsRight + f, 5, M);
    }
    __m128 st[2][2];
    float* state[2] = {stateLeft, stateRight};
    for (int ch = 0; ch < 2; ++ch) {
        bix_wavefront::gather<1>(&st[0][ch], state[ch], 2, M);
        bix_wavefront::gather<1>(&st[1][ch], state[ch] + 1, 2, M);
    }
    const float* src[2] = {left, right};
    float* dst[2] = {left, right};
    bix_wavefront::run_chains<M, 2, 1u, 1u>(s, st, src, dst, n);
    // Each channel is scattered and flushed separately, because the two state arrays are unrelated
    // memory.
    for (int ch = 0; ch < 2; ++ch) {
        alignas(16) float out[2 * M];
        bix_wavefront::scatter<1>(&st[0][ch], out, 2, M);
        bix_wavefront::scatter<1>(&st[1][ch], out + 1, 2, M);
        for (int k = 0; k < 2 * M; ++k) state[ch][k] = bix_flush_state(out[k]);
    }
}

// Two sections sample by sample in one scalar loop, the second on the first one's output
// of the same sample, each with the arithmetic of BIX_Iir2ndTdf2. For a pair this measures
// a little faster than two lanes of a vector.
void section_pair(float* buf, int n, const float* coefs, float* state) {
    const float* c = coefs;
    const float* d = coefs + 5;
    float s1 = state[0], s2 = state[1], t1 = state[2], t2 = state[3];
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = c[0] * x + s1;
        s1 = c[1] * x + c[3] * y + s2;
        s2 = c[2] * x + c[4] * y;
        // z needs the y of this very sample, so the first section's output has to be complete
        // before the second section starts.
        const float z = d[0] * y + t1;
        t1 = d[1] * y + d[3] * z + t2;
        t2 = d[2] * y + d[4] * z;
        buf[i] = z;
    }
    state[0] = bix_flush_state(s1);
    state[1] = bix_flush_state(s2);
    state[2] = bix_flush_state(t1);
    state[3] = bix_flush_state(t2);
}

// m sections (2..kMaxLanes) in one pass over the block.
void sections_pass(float* buf, int n, const float* coefs, float* state, int m) {
    // The lane count is a template argument, hence the switch. The default runs 12 sections
    // whatever m is, so callers must keep m within the stated range.
    switch (m) {
        case 2: section_pair(buf, n, coefs, state); break;
        case 3: sections_lanes<3>(buf, n, coefs, state); break;
        case 4: sections_lanes<4>(buf, n, coefs, state); break;
        case 5: sections_lanes<5>(buf, n, coefs, state); break;
        case 6: sections_lanes<6>(buf, n, coefs, state); break;
        case 7: sections_lanes<7>(buf, n, coefs, state); break;
        case 8: sections_lanes<8>(buf, n, coefs, state); break;
        case 9: sections_lanes<9>(buf, n, coefs, state); break;
        case 10: sections_lanes<10>(buf, n, coefs, state); break;
        case 11: sections_lanes<11>(buf, n, coefs, state); break;
        default: sections_lanes<12>(buf, n, coefs, state); break;
    }
}

}  // namespace

bool BIX_Iir2ndTdf2CascadedStereo(float* left, float* right, int n, const float* coefsLeft, float* stateLeft,
                                  const float* coefsRight, float* stateRight, int nSections) {
    // Tested before anything is written, so after false the caller can still run both channels
    // through BIX_Iir2ndTdf2Cascaded.
    if (n < 1 || nSections < 1 || nSections > 4) return false;
    switch (nSections) {
        case 1: BIX_Iir2ndTdf2Stereo(left, right, n, coefsLeft, coefsRight, stateLeft, stateRight); break;
        case 2: sections_lanes_stereo<2>(left, right, n, coefsLeft, coefsRight, stateLeft, stateRight); break;
        case 3: sections_lanes_stereo<3>(left, right, n, coefsLeft, coefsRight, stateLeft, stateRight); break;
        default: sections_lanes_stereo<4>(left, right, n, coefsLeft, coefsRight, stateLeft, stateRight); break;
    }
    // The gain follows the last section's five coefficients: for 3 sections it is coefs[15].
    BIX_ApplyGain(left, n, coefsLeft[5 * nSections]);
    BIX_ApplyGain(right, n, coefsRight[5 * nSections]);
    return true;
}

void BIX_Iir2ndTdf2Cascaded(float* buf, int n, const float* coefs, float* state,
                            int nSections) {
    if (nSections <= 0) {
        BIX_ApplyGain(buf, n, coefs[0]);
        return;
    }
    // k counts the sections already done and so locates the next coefficients and states.
    int k = 0;
    if (n > 0 && nSections >= 2) {
        // Passes of equal size, as few as the lanes allow.
        constexpr int kLanes = bix_wavefront::kMaxLanes;
        const int passes = (nSections + kLanes - 1) / kLanes;
        for (int p = 0; p < passes; ++p) {
            // Divides what is left among the passes left. If kLanes is 12, 26 sections need 3
            // passes and get 8, 9 and 9, instead of 12, 12 and a short pass of 2.
            const int m = (nSections - k) / (passes - p);
            if (m >= 2) {
                sections_pass(buf, n, coefs + 5 * k, state + 2 * k, m);
                k += m;
            }
        }
    }
    // Takes the sections no pass has handled: a single section, or all of them when n <= 0, where
    // the call merely flushes their states.
    for (; k < nSections; ++k) BIX_Iir2ndTdf2(buf, n, coefs + 5 * k, state + 2 * k);
    BIX_ApplyGain(buf, n, coefs[5 * nSections]);
}

void BIX_Iir2ndDf1(float* buf, int n, const float coefs[5], float state[4]) {
    const float b0 = coefs[0], b1 = coefs[1], b2 = coefs[2], a1 = coefs[3], a2 = coefs[4];
    float x1 = state[0], x2 = state[1], y1 = state[2], y2 = state[3];
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        // The older delay is overwritten first; the other order would put the new sample in both.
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

// With coefs {0.5, 0.5, 0} and zero state the input 2, 4 gives 1, 3: half the current sample plus
// half the previous one.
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
