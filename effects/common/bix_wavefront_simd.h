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
// V = (M + 3) / 4 vectors. S::kSignals signals pass from section to section and
// S::kStates state vectors belong to each lane; s.step(st, in, out) runs one step of all
// lanes; S::kSkew is the hand-over distance D in steps (a power of two), long enough to
// cover one section's latency from input to output. Lane 0 takes signal k from src[k][t]
// when bit k of kSrc is set (0 otherwise); signal k of the last section goes to dst[k]
// when bit k of kDst is set. src and dst may be the same arrays: sample t is read before
// sample t - (M - 1) D is written. st holds the states before and after the block of
// n >= 1 samples. The outputs of the last D steps wait in a ring until the next lane
// takes them.
template <int M, unsigned kSrc, unsigned kDst, class S>
inline void run(const S& s, __m128 (&st)[S::kStates][(M + 3) / 4], const float* const* src,
                float* const* dst, int n) {
    constexpr int V = (M + 3) / 4;
    constexpr int kSkew = S::kSkew;
    constexpr int K = S::kSignals;
    constexpr int Q = S::kStates;
    constexpr int kLastV = (M - 1) / 4, kLastJ = (M - 1) % 4;
    constexpr int kFill = (M - 1) * kSkew;  // steps until the last lane starts
    alignas(16) __m128 ring[kSkew][K][V];
    for (auto& slot : ring)
        for (auto& sig : slot)
            for (__m128& r : sig) r = _mm_setzero_ps();
    __m128 now[Q][V], done[Q][V];
    for (int q = 0; q < Q; ++q)
        for (int v = 0; v < V; ++v) now[q][v] = done[q][v] = st[q][v];
    __m128 mask[V];

    // One step; kChecked for the steps where some lane starts or finishes or where t lies
    // outside the block.
    auto one = [&](int t, __m128 (&slot)[K][V], auto checked) __attribute__((always_inline)) {
        constexpr bool kChecked = decltype(checked)::value;
        __m128 in[K][V];
#pragma GCC unroll 2
        for (int k = 0; k < K; ++k) {
            __m128 x = _mm_setzero_ps();
            if ((kSrc >> k) & 1u) {
                if (!kChecked || t < n) x = _mm_load_ss(src[k] + t);
            }
            in[k][0] = shift_in<0>(slot[k][0], x);
#pragma GCC unroll 3
            for (int v = 1; v < V; ++v) in[k][v] = shift_in<3>(slot[k][v], slot[k][v - 1]);
        }
        if (kChecked && (t & (kSkew - 1)) == 0 && t > 0 && t <= kFill) {
            // Lane t / kSkew starts on its sample 0.
            lane_mask<V>(mask, t / kSkew);
            take_lanes(now, st, mask);
        }
        s.step(now, in, slot);
        if (kChecked) {
            const int d = t - (n - 1);
            if (d >= 0 && (d & (kSkew - 1)) == 0) {
                // Lane d / kSkew has finished its sample n - 1.
                lane_mask<V>(mask, d / kSkew);
                take_lanes(done, now, mask);
            }
        }
        const int i = t - kFill;
        if (!kChecked || i >= 0) {
#pragma GCC unroll 2
            for (int k = 0; k < K; ++k)
                if ((kDst >> k) & 1u)
                    _mm_store_ss(dst[k] + i, _mm_shuffle_ps(slot[k][kLastV], slot[k][kLastV],
                                                            _MM_SHUFFLE(kLastJ, kLastJ, kLastJ, kLastJ)));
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
        for (int v = 0; v < V; ++v) st[q][v] = done[q][v];
}

}  // namespace bix_wavefront
