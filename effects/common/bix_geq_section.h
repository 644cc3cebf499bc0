// The warped band section shared by the graphic EQs. Per sample, with A the first-order
// all-pass (w + z^-1) / (1 + w z^-1), each step y = (in - y_prev) w + in_prev:
//   x = buf / 2, u = W / 2 (0 for the first section),
//   a = A(x), b = A(a), d = band signal, v = u + d, c = A(v), e = A(c),
//   buf = b + x and W = u - d + e, except the last section, which writes buf = u - d + e.
// The band signal is (b - x) k for the 10-band EQ and k a for the 5-band EQ.
// A section's state holds {x, a, b, v, c, e} of the previous sample.
#pragma once

#include <emmintrin.h>

#include "effects/common/bix_wavefront_simd.h"

enum class BixBandTap { kOuterMinusInput, kFirstAllpass };

struct BixGeqState {
    float x, a, b, v, c, e;

    void load(const float* st) {
        x = st[0];
        a = st[1];
        b = st[2];
        v = st[3];
        c = st[4];
        e = st[5];
    }
    void store(float* st) const {
        st[0] = x;
        st[1] = a;
        st[2] = b;
        st[3] = v;
        st[4] = c;
        st[5] = e;
    }
};

// One sample through one section; buf and W are the sample's two signals.
template <BixBandTap kTap, bool kFirst, bool kLast>
inline void bix_geq_step(float& buf, float& W, float w, float k, BixGeqState& p) {
    const float x = 0.5f * buf;
    const float u = kFirst ? 0.0f : 0.5f * W;
    const float a = (x - p.a) * w + p.x;
    const float b = (a - p.b) * w + p.a;
    const float d = kTap == BixBandTap::kOuterMinusInput ? (b - x) * k : k * a;
    const float v = u + d;
    const float c = (v - p.c) * w + p.v;
    const float e = (c - p.e) * w + p.c;
    if (kLast) {
        buf = u - d + e;
    } else {
        buf = b + x;
        W = u - d + e;
    }
    p = BixGeqState{x, a, b, v, c, e};
}

template <BixBandTap kTap, bool kFirst, bool kLast>
inline void bix_geq_section(float* buf, float* W, int n, float w, float k, float* st) {
    BixGeqState p;
    p.load(st);
    for (int i = 0; i < n; ++i) {
        float wv = kFirst ? 0.0f : W[i];
        bix_geq_step<kTap, kFirst, kLast>(buf[i], wv, w, k, p);
        if (!kLast) W[i] = wv;
    }
    p.store(st);
}

// Runs sections 0..nSections-1 over the block in turn, section s with warp[s], k(s) and
// its six state floats, one section after another.
template <BixBandTap kTap, class K>
inline void bix_geq_chain_sequential(float* buf, float* W, int n, int nSections, const float* warp,
                                     K k, float* state) {
    const int last = nSections - 1;
    for (int s = 0; s <= last; ++s) {
        float* st = state + 6 * s;
        if (s == 0)
            bix_geq_section<kTap, true, false>(buf, W, n, warp[s], k(s), st);
        else if (s < last)
            bix_geq_section<kTap, false, false>(buf, W, n, warp[s], k(s), st);
        else
            bix_geq_section<kTap, false, true>(buf, W, n, warp[s], k(s), st);
    }
}

// Band sections in SSE lanes, one lane per section (see bix_wavefront_simd.h). Signal 0
// is buf and signal 1 is W; the chain's first section gets W = 0, which makes its u exactly
// the 0 of bix_geq_step, and the last section's u - d + e is the chain's output.
template <BixBandTap kTap, int V>
struct BixGeqLanes {
    static constexpr int kSignals = 2;
    static constexpr int kStates = 6;  // x, a, b, v, c, e of the previous sample
    static constexpr int kSkew = 4;
    __m128 w[V], k[V];

    void step(__m128 (&st)[6][V], const __m128 (&in)[2][V], __m128 (&out)[2][V]) const {
        const __m128 half = _mm_set1_ps(0.5f);
#pragma GCC unroll 3
        for (int i = 0; i < V; ++i) {
            const __m128 X = _mm_mul_ps(half, in[0][i]);
            const __m128 U = _mm_mul_ps(half, in[1][i]);
            const __m128 A = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(X, st[1][i]), w[i]), st[0][i]);
            const __m128 B = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(A, st[2][i]), w[i]), st[1][i]);
            const __m128 D = kTap == BixBandTap::kOuterMinusInput ? _mm_mul_ps(_mm_sub_ps(B, X), k[i])
                                                                  : _mm_mul_ps(k[i], A);
            const __m128 Vv = _mm_add_ps(U, D);
            const __m128 C = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(Vv, st[4][i]), w[i]), st[3][i]);
            const __m128 E = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(C, st[5][i]), w[i]), st[4][i]);
            out[0][i] = _mm_add_ps(B, X);
            out[1][i] = _mm_add_ps(_mm_sub_ps(U, D), E);
            st[0][i] = X;
            st[1][i] = A;
            st[2][i] = B;
            st[3][i] = Vv;
            st[4][i] = C;
            st[5][i] = E;
        }
    }
};

// Sections in one pass at most: one vector. Wider passes hold more state than the
// registers do and measured no faster.
inline constexpr int kBixGeqPassLanes = 4;

// Sections first .. first + M - 1 (M <= kBixGeqPassLanes) of a chain in one pass: W comes
// from the previous pass (0 for the chain's first section, kFirst) and goes to the next
// one; the chain's last section (kLast) writes buf.
template <BixBandTap kTap, int M, bool kFirst, bool kLast, class K>
inline void bix_geq_pass(float* buf, float* W, int n, int first, const float* warp, K k,
                         float* state) {
    constexpr int V = (M + 3) / 4;
    BixGeqLanes<kTap, V> s;
    float kv[M];
    for (int g = 0; g < M; ++g) kv[g] = k(first + g);
    bix_wavefront::gather<V>(s.w, warp + first, 1, M);
    bix_wavefront::gather<V>(s.k, kv, 1, M);
    __m128 st[6][V];
    float* sec = state + 6 * first;
    for (int f = 0; f < 6; ++f) bix_wavefront::gather<V>(st[f], sec + f, 6, M);
    const float* src[2] = {buf, W};
    float* dst[2] = {buf, kLast ? buf : W};
    bix_wavefront::run<M, kFirst ? 1u : 3u, kLast ? 2u : 3u>(s, st, src, dst, n);
    for (int f = 0; f < 6; ++f) bix_wavefront::scatter<V>(st[f], sec + f, 6, M);
}

// m sections, 2 <= m <= kMax <= kBixGeqPassLanes.
template <BixBandTap kTap, bool kFirst, bool kLast, int kMax, int M = 2, class K>
inline void bix_geq_pass(float* buf, float* W, int n, int first, int m, const float* warp, K k,
                         float* state) {
    if constexpr (M < kMax) {
        if (m > M) {
            bix_geq_pass<kTap, kFirst, kLast, kMax, M + 1>(buf, W, n, first, m, warp, k, state);
            return;
        }
    }
    bix_geq_pass<kTap, M, kFirst, kLast>(buf, W, n, first, warp, k, state);
}

// Runs sections 0..nSections-1 over the block, section s with warp[s], k(s) and its six
// state floats: every section does the arithmetic of bix_geq_section on every sample, so
// the result has the bits of bix_geq_chain_sequential. The sections run four at a time side
// by side in SSE lanes, in passes of equal size that hand W on through the workspace.
// nSections is at most kMaxSections.
template <BixBandTap kTap, int kMaxSections, class K>
inline void bix_geq_chain(float* buf, float* W, int n, int nSections, const float* warp, K k,
                          float* state) {
    constexpr int kMax = kMaxSections < kBixGeqPassLanes ? kMaxSections : kBixGeqPassLanes;
    if (n < 1 || nSections < 1) return;
    if (nSections < 2) {
        bix_geq_chain_sequential<kTap>(buf, W, n, nSections, warp, k, state);
        return;
    }
    // Passes of 2..kBixGeqPassLanes sections, sizes as equal as they come.
    const int passes = (nSections + kMax - 1) / kMax;
    int first = 0;
    for (int p = 0; p < passes; ++p) {
        const int m = (nSections - first) / (passes - p);
        const bool kFirstPass = p == 0, kLastPass = p == passes - 1;
        if (kFirstPass && kLastPass)
            bix_geq_pass<kTap, true, true, kMax>(buf, W, n, first, m, warp, k, state);
        else if (kFirstPass)
            bix_geq_pass<kTap, true, false, kMax>(buf, W, n, first, m, warp, k, state);
        else if (kLastPass)
            bix_geq_pass<kTap, false, true, kMax>(buf, W, n, first, m, warp, k, state);
        else
            bix_geq_pass<kTap, false, false, kMax>(buf, W, n, first, m, warp, k, state);
        first += m;
    }
}

// Two chains of the same length side by side: chain c (0 or 1) has buf[c], W[c], warp[c],
// k(c, s) and state[c]. Sections first .. first + M - 1 (M = 1 or 2) of both chains run in
// one pass, section first + s of chain c in lane 2s + c; every section of each chain does
// the arithmetic of bix_geq_section on its own samples, as in bix_geq_pass.
template <BixBandTap kTap, int M, bool kFirst, bool kLast, class K>
inline void bix_geq_pass_pair(float* const* buf, float* const* W, int n, int first,
                              const float* const* warp, K k, float* const* state) {
    BixGeqLanes<kTap, 1> s;
    alignas(16) float wv[4] = {}, kv[4] = {}, sv[6][4] = {};
    for (int g = 0; g < M; ++g)
        for (int c = 0; c < 2; ++c) {
            wv[2 * g + c] = warp[c][first + g];
            kv[2 * g + c] = k(c, first + g);
            for (int f = 0; f < 6; ++f) sv[f][2 * g + c] = state[c][6 * (first + g) + f];
        }
    s.w[0] = _mm_load_ps(wv);
    s.k[0] = _mm_load_ps(kv);
    __m128 st[6][1];
    for (int f = 0; f < 6; ++f) st[f][0] = _mm_load_ps(sv[f]);
    const float* src[4] = {buf[0], W[0], buf[1], W[1]};
    float* dst[4] = {buf[0], kLast ? buf[0] : W[0], buf[1], kLast ? buf[1] : W[1]};
    bix_wavefront::run_interleaved<M, kFirst ? 1u : 3u, kLast ? 2u : 3u>(s, st, src, dst, n);
    for (int f = 0; f < 6; ++f) _mm_store_ps(sv[f], st[f][0]);
    for (int g = 0; g < M; ++g)
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 6; ++f) state[c][6 * (first + g) + f] = sv[f][2 * g + c];
}

template <BixBandTap kTap, bool kFirst, bool kLast, class K>
inline void bix_geq_pass_pair(float* const* buf, float* const* W, int n, int first, int m,
                              const float* const* warp, K k, float* const* state) {
    if (m == 2)
        bix_geq_pass_pair<kTap, 2, kFirst, kLast>(buf, W, n, first, warp, k, state);
    else
        bix_geq_pass_pair<kTap, 1, kFirst, kLast>(buf, W, n, first, warp, k, state);
}

// bix_geq_chain for two chains of nSections each (nSections >= 2): both chains' sections
// two at a time in passes that fill every lane, the last pass one section of each when
// nSections is odd. Each chain's outputs and states have the bits of bix_geq_chain run on
// it alone.
template <BixBandTap kTap, class K>
inline void bix_geq_chain_pair(float* const* buf, float* const* W, int n, int nSections,
                               const float* const* warp, K k, float* const* state) {
    if (n < 1 || nSections < 2) return;
    for (int first = 0; first < nSections; first += 2) {
        const int m = nSections - first >= 2 ? 2 : 1;
        const bool kFirstPass = first == 0, kLastPass = first + m == nSections;
        if (kFirstPass && kLastPass)
            bix_geq_pass_pair<kTap, true, true>(buf, W, n, first, m, warp, k, state);
        else if (kFirstPass)
            bix_geq_pass_pair<kTap, true, false>(buf, W, n, first, m, warp, k, state);
        else if (kLastPass)
            bix_geq_pass_pair<kTap, false, true>(buf, W, n, first, m, warp, k, state);
        else
            bix_geq_pass_pair<kTap, false, false>(buf, W, n, first, m, warp, k, state);
    }
}
