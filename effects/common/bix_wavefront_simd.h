// Cascades of recursive sections run side by side in SSE lanes by a wavefront.
//
// A cascade of m sections is laid out over 4V lanes (V vectors, lane g = 4v + j holds
// section g; lanes from m on are idle). Lane g works on sample t - gD at step t, so the
// sample that section g finished at step t reaches section g + 1 at step t + D. Each step
// therefore holds m independent recursions, one per section, and the hand-over between
// sections has D steps to complete instead of stalling the next step. Every section still
// does exactly its own arithmetic, in its own order, on its own samples, so each output
// and each state value has the bits of running the sections one after another.
//
// In the first (m - 1) D steps lane g only starts at step gD, and in the last ones it
// finishes at step n - 1 + gD. Outside that a lane computes on values that are never
// used: its state is set from the saved one when it starts and saved when it finishes.
#pragma once

#include <emmintrin.h>

#include <type_traits>

namespace bix_wavefront {

// Lanes at most in one pass.
inline constexpr int kMaxVectors = 3;
inline constexpr int kMaxLanes = 4 * kMaxVectors;

// [src[J], cur[0], cur[1], cur[2]]: cur moved up one lane, src's lane J entering lane 0.
template <int J>
inline __m128 shift_in(__m128 cur, __m128 src) {
    const __m128 t = _mm_shuffle_ps(src, cur, _MM_SHUFFLE(0, 0, J, J));
    return _mm_shuffle_ps(t, cur, _MM_SHUFFLE(2, 1, 2, 0));
}

inline __m128 select(__m128 mask, __m128 now, __m128 before) {
    return _mm_or_ps(_mm_and_ps(mask, now), _mm_andnot_ps(mask, before));
}

// All ones in lane g of V vectors, zero elsewhere.
template <int V>
inline void lane_mask(__m128* mask, int g) {
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
#pragma GCC unroll 3
    for (int v = 0; v < V; ++v)
        mask[v] = _mm_castsi128_ps(_mm_cmpeq_epi32(lanes, _mm_set1_epi32(g - 4 * v)));
}

// to[q][v] takes from[q][v] in the lanes of mask.
template <int Q, int V>
inline void take_lanes(__m128 (&to)[Q][V], const __m128 (&from)[Q][V], const __m128* mask) {
#pragma GCC unroll 6
    for (int q = 0; q < Q; ++q)
#pragma GCC unroll 3
        for (int v = 0; v < V; ++v) to[q][v] = select(mask[v], from[q][v], to[q][v]);
}

// Lanes of V vectors from a per-section array: dst[v] lane j = src[stride * (4v + j)],
// 0 for idle lanes.
template <int V>
inline void gather(__m128* dst, const float* src, int stride, int m) {
    for (int v = 0; v < V; ++v) {
        alignas(16) float f[4];
        for (int j = 0; j < 4; ++j) {
            const int g = 4 * v + j;
            f[j] = g < m ? src[stride * g] : 0.0f;
        }
        dst[v] = _mm_load_ps(f);
    }
}

template <int V>
inline void scatter(const __m128* src, float* dst, int stride, int m) {
    for (int v = 0; v < V; ++v) {
        alignas(16) float f[4];
        _mm_store_ps(f, src[v]);
        for (int j = 0; j < 4; ++j) {
            const int g = 4 * v + j;
            if (g < m) dst[stride * g] = f[j];
        }
    }
}

// The step loop shared by the cascades, for M sections (1 <= M <= 4 * kMaxVectors) in
// V = (M + 3) / 4 vectors per chain, C independent chains side by side (chain c in
// vectors cV .. cV + V - 1, all with the same number of sections and the same n).
// S::kSignals signals pass from section to section and S::kStates state vectors belong
// to each lane; s.step(st, in, out) runs one step of all lanes of all chains; S::kSkew is
// the hand-over distance D in steps (a power of two), long enough to cover one section's
// latency from input to output. Chain c's lane 0 takes signal k from src[K c + k][t] when
// bit k of kSrc is set (0 otherwise); signal k of its last section goes to dst[K c + k]
// when bit k of kDst is set. src and dst may be the same arrays: sample t is read before
// sample t - (M - 1) D is written. st holds the states before and after the block of
// n >= 1 samples. The outputs of the last D steps wait in a ring until the next lane
// takes them.
template <int M, int C, unsigned kSrc, unsigned kDst, class S>
inline void run_chains(const S& s, __m128 (&st)[S::kStates][C * ((M + 3) / 4)],
                       const float* const* src, float* const* dst, int n) {
    constexpr int V = (M + 3) / 4;
    constexpr int CV = C * V;
    constexpr int kSkew = S::kSkew;
    constexpr int K = S::kSignals;
    constexpr int Q = S::kStates;
    constexpr int kLastV = (M - 1) / 4, kLastJ = (M - 1) % 4;
    constexpr int kFill = (M - 1) * kSkew;  // steps until the last lane starts
    alignas(16) __m128 ring[kSkew][K][CV];
    for (auto& slot : ring)
        for (auto& sig : slot)
            for (__m128& r : sig) r = _mm_setzero_ps();
    __m128 now[Q][CV], done[Q][CV];
    for (int q = 0; q < Q; ++q)
        for (int v = 0; v < CV; ++v) now[q][v] = done[q][v] = st[q][v];
    __m128 mask[CV];

    // One step; kChecked for the steps where some lane starts or finishes or where t lies
    // outside the block.
    auto one = [&](int t, __m128 (&slot)[K][CV], auto checked) __attribute__((always_inline)) {
        constexpr bool kChecked = decltype(checked)::value;
        __m128 in[K][CV];
#pragma GCC unroll 2
        for (int k = 0; k < K; ++k) {
#pragma GCC unroll 2
            for (int c = 0; c < C; ++c) {
                __m128 x = _mm_setzero_ps();
                if ((kSrc >> k) & 1u) {
                    if (!kChecked || t < n) x = _mm_load_ss(src[K * c + k] + t);
                }
                in[k][c * V] = shift_in<0>(slot[k][c * V], x);
#pragma GCC unroll 3
                for (int v = 1; v < V; ++v) in[k][c * V + v] = shift_in<3>(slot[k][c * V + v], slot[k][c * V + v - 1]);
            }
        }
        if (kChecked && (t & (kSkew - 1)) == 0 && t > 0 && t <= kFill) {
            // Lane t / kSkew of every chain starts on its sample 0.
            lane_mask<V>(mask, t / kSkew);
            for (int c = 1; c < C; ++c)
                for (int v = 0; v < V; ++v) mask[c * V + v] = mask[v];
            take_lanes(now, st, mask);
        }
        s.step(now, in, slot);
        if (kChecked) {
            const int d = t - (n - 1);
            if (d >= 0 && (d & (kSkew - 1)) == 0) {
                // Lane d / kSkew of every chain has finished its sample n - 1.
                lane_mask<V>(mask, d / kSkew);
                for (int c = 1; c < C; ++c)
                    for (int v = 0; v < V; ++v) mask[c * V + v] = mask[v];
                take_lanes(done, now, mask);
            }
        }
        const int i = t - kFill;
        if (!kChecked || i >= 0) {
#pragma GCC unroll 2
            for (int k = 0; k < K; ++k)
                if ((kDst >> k) & 1u) {
#pragma GCC unroll 2
                    for (int c = 0; c < C; ++c) {
                        const __m128 last = slot[k][c * V + kLastV];
                        _mm_store_ss(dst[K * c + k] + i,
                                     _mm_shuffle_ps(last, last, _MM_SHUFFLE(kLastJ, kLastJ, kLastJ, kLastJ)));
                    }
                }
        }
    };
    using Checked = std::true_type;
    using Plain = std::false_type;

    const int steps = n + kFill;
    int t = 0;
    // Steps after kFill and before n - 1 have every lane inside its samples and none
    // starting or finishing; they run unchecked in groups of kSkew.
    for (; t < steps && (t <= kFill || (t & (kSkew - 1)) != 0); ++t)
        one(t, ring[t & (kSkew - 1)], Checked{});
    for (; t + kSkew < n; t += kSkew) {
#pragma GCC unroll 16
        for (int r = 0; r < kSkew; ++r) one(t + r, ring[r], Plain{});
    }
    for (; t < steps; ++t) one(t, ring[t & (kSkew - 1)], Checked{});
    for (int q = 0; q < Q; ++q)
        for (int v = 0; v < CV; ++v) st[q][v] = done[q][v];
}

// One chain: lane 0 takes signal k from src[k], the last section's signal k goes to dst[k].
template <int M, unsigned kSrc, unsigned kDst, class S>
inline void run(const S& s, __m128 (&st)[S::kStates][(M + 3) / 4], const float* const* src,
                float* const* dst, int n) {
    run_chains<M, 1, kSrc, kDst>(s, st, src, dst, n);
}

// Two chains of M sections (M = 1 or 2) interleaved in the lanes of one vector: lane
// 2s + c holds section s of chain c, so both chains fill every lane of a step. Lane
// 2s + c works on sample t - sD at step t; the hand-over and the saved states are as in
// run_chains. Chain c's section 0 takes signal k from src[K c + k][t] when bit k of kSrc
// is set; signal k of its last section goes to dst[K c + k] when bit k of kDst is set.
// st[q] holds the states of the four lanes before and after the n >= 1 samples.
template <int M, unsigned kSrc, unsigned kDst, class S>
inline void run_interleaved(const S& s, __m128 (&st)[S::kStates][1], const float* const* src,
                            float* const* dst, int n) {
    static_assert(M == 1 || M == 2);
    constexpr int kSkew = M == 2 ? S::kSkew : 1;
    constexpr int K = S::kSignals;
    constexpr int Q = S::kStates;
    constexpr int kFill = (M - 1) * kSkew;
    alignas(16) __m128 ring[kSkew][K][1];
    for (auto& slot : ring)
        for (auto& sig : slot) sig[0] = _mm_setzero_ps();
    __m128 now[Q][1], done[Q][1];
    for (int q = 0; q < Q; ++q) now[q][0] = done[q][0] = st[q][0];
    const __m128 low = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
    const __m128 high = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, -1));

    auto one = [&](int t, __m128 (&slot)[K][1], auto checked) __attribute__((always_inline)) {
        constexpr bool kChecked = decltype(checked)::value;
        __m128 in[K][1];
#pragma GCC unroll 2
        for (int k = 0; k < K; ++k) {
            __m128 x = _mm_setzero_ps();
            if ((kSrc >> k) & 1u) {
                if (!kChecked || t < n)
                    x = _mm_unpacklo_ps(_mm_load_ss(src[k] + t), _mm_load_ss(src[K + k] + t));
            }
            // [x0, x1, lane 0, lane 1]: the second sections take the first ones' outputs.
            in[k][0] = _mm_movelh_ps(x, slot[k][0]);
        }
        if (M == 2 && kChecked && t == kFill) {
            // Lanes 2 and 3 start on their sample 0.
            for (int q = 0; q < Q; ++q) now[q][0] = select(high, st[q][0], now[q][0]);
        }
        s.step(now, in, slot);
        if (kChecked) {
            const int d = t - (n - 1);
            if (M == 1 && d == 0) {
                for (int q = 0; q < Q; ++q) done[q][0] = now[q][0];
            } else if (M == 2 && d == 0) {
                for (int q = 0; q < Q; ++q) done[q][0] = select(low, now[q][0], done[q][0]);
            } else if (M == 2 && d == kSkew) {
                for (int q = 0; q < Q; ++q) done[q][0] = select(high, now[q][0], done[q][0]);
            }
        }
        const int i = t - kFill;
        if (!kChecked || i >= 0) {
#pragma GCC unroll 2
            for (int k = 0; k < K; ++k)
                if ((kDst >> k) & 1u) {
                    const __m128 y = slot[k][0];
                    constexpr int kL = 2 * (M - 1), kR = 2 * (M - 1) + 1;
                    _mm_store_ss(dst[k] + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(kL, kL, kL, kL)));
                    _mm_store_ss(dst[K + k] + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(kR, kR, kR, kR)));
                }
        }
    };
    // Four unchecked steps with vector loads and stores: samples t .. t + 3 of both chains
    // are read before samples t - kFill .. t - kFill + 3 are written.
    auto four = [&](int t) __attribute__((always_inline)) {
        __m128 x[K][4];
#pragma GCC unroll 2
        for (int k = 0; k < K; ++k) {
            if ((kSrc >> k) & 1u) {
                const __m128 a = _mm_loadu_ps(src[k] + t), b = _mm_loadu_ps(src[K + k] + t);
                const __m128 lo = _mm_unpacklo_ps(a, b), hi = _mm_unpackhi_ps(a, b);
                x[k][0] = lo;
                x[k][1] = _mm_movehl_ps(lo, lo);
                x[k][2] = hi;
                x[k][3] = _mm_movehl_ps(hi, hi);
            } else {
                for (int r = 0; r < 4; ++r) x[k][r] = _mm_setzero_ps();
            }
        }
        __m128 y[K][4];
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r) {
            __m128 (&slot)[K][1] = ring[r & (kSkew - 1)];
            __m128 in[K][1];
#pragma GCC unroll 2
            for (int k = 0; k < K; ++k) in[k][0] = _mm_movelh_ps(x[k][r], slot[k][0]);
            s.step(now, in, slot);
#pragma GCC unroll 2
            for (int k = 0; k < K; ++k) y[k][r] = slot[k][0];
        }
        const int i = t - kFill;
#pragma GCC unroll 2
        for (int k = 0; k < K; ++k)
            if ((kDst >> k) & 1u) {
                constexpr int kSel = M == 2 ? _MM_SHUFFLE(3, 2, 3, 2) : _MM_SHUFFLE(1, 0, 1, 0);
                const __m128 p = _mm_shuffle_ps(y[k][0], y[k][1], kSel);  // [l0, r0, l1, r1]
                const __m128 q = _mm_shuffle_ps(y[k][2], y[k][3], kSel);
                _mm_storeu_ps(dst[k] + i, _mm_shuffle_ps(p, q, _MM_SHUFFLE(2, 0, 2, 0)));
                _mm_storeu_ps(dst[K + k] + i, _mm_shuffle_ps(p, q, _MM_SHUFFLE(3, 1, 3, 1)));
            }
    };
    using Checked = std::true_type;

    const int steps = n + kFill;
    int t = 0;
    for (; t < steps && (t <= kFill || (t & (kSkew - 1)) != 0); ++t)
        one(t, ring[t & (kSkew - 1)], Checked{});
    for (; t + 4 < n; t += 4) four(t);
    for (; t < steps; ++t) one(t, ring[t & (kSkew - 1)], Checked{});
    for (int q = 0; q < Q; ++q) st[q][0] = done[q][0];
}

}  // namespace bix_wavefront
