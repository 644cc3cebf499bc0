// The volume-aware mode's sections in channel lanes.
//
// Lane j of group g is channel 4 g + j. Per sample the DC remover, the delay path and the
// bass shelf (and, on a change, the fresh shelf) of a group each take one vector step,
// formed from exactly the single-precision operations of the sections' own sample loop
// (y = b0 x + s1; s1 = (b1 x - a1 y) + s2; s2 = b2 x - a2 y), so that every lane equals its
// channel's section bit for bit. The shelves take their input straight from the vector the
// DC remover or the delay path has just formed. With two groups the recursions of both
// run in the same loop, so that their latencies overlap and the mul and add pipes stay
// busy; at 8 channels the loop is bound by the count of vector instructions per sample,
// so where the DC remover's or the delay path's coefficients coincide bit for bit (as the
// engine's sets do) a product that two terms share is formed once, which leaves every
// value the same. Samples go in spans of up to 16: the span of every channel plane is
// loaded and transposed, four planes at a time, so that one vector holds one sample of
// four channels; the recursions run over the span with their states in registers; the
// outputs are transposed back and stored. A span is read before any of its outputs is
// stored, which is what lets the delay path (or the fresh shelf) write in place.
#include "eqengine/vek-oriel2-bass-simd.h"

#include <emmintrin.h>

#include <cstring>

#include "eqengine/vek-oriel2-tables.h"
#include "flib/vek-flib-iir-flush.h"
#include "flib/vek-flib-iir2-tdf2-step-simd.h"

namespace {

using Section = vek_flib_iir2_tdf2_f32_t;

enum Kind { kDc = 0, kDelay = 1, kShelf = 2, kFresh = 3 };

[[gnu::always_inline]] inline void transpose(__m128 (&r)[4]) { _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]); }

// One sample of a section whose coefficients c hold a1, a2, b0, b1, b2 as vectors; the
// operand order is that of the sample loop.
[[gnu::always_inline]] inline __m128 step(const float (*c)[4], __m128& s1, __m128& s2, __m128 x) {
    return vek_flib_iir2_tdf2_step4(c[0], c[1], c[2], c[3], c[4], s1, s2, x);
}

// The same sample when b2 equals b0 bit for bit (the DC remover): x b2 is then the very
// product x b0, formed once.
[[gnu::always_inline]] inline __m128 step_b2_is_b0(const float (*c)[4], __m128& s1, __m128& s2, __m128 x) {
    const __m128 z = _mm_mul_ps(x, _mm_load_ps(c[2]));
    const __m128 y = _mm_add_ps(z, s1);
    s1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(x, _mm_load_ps(c[3])), _mm_mul_ps(_mm_load_ps(c[0]), y)), s2);
    s2 = _mm_sub_ps(z, _mm_mul_ps(_mm_load_ps(c[1]), y));
    return y;
}

// The same sample when b1 equals b0 and a2 equals a1 bit for bit (the delay path): x b1
// is the product x b0 and a2 y the product a1 y.
[[gnu::always_inline]] inline __m128 step_b1_is_b0_a2_is_a1(const float (*c)[4], __m128& s1, __m128& s2, __m128 x) {
    const __m128 z = _mm_mul_ps(x, _mm_load_ps(c[2]));
    const __m128 y = _mm_add_ps(z, s1);
    const __m128 w = _mm_mul_ps(_mm_load_ps(c[0]), y);
    s1 = _mm_add_ps(_mm_sub_ps(z, w), s2);
    s2 = _mm_sub_ps(_mm_mul_ps(x, _mm_load_ps(c[4])), w);
    return y;
}

// Samples are taken in spans of up to this many, transposed into the pass's buffers.
constexpr int kSpan = 16;

// G groups of four channels and K section kinds (3, or 4 with the fresh shelf): the
// coefficients, start and end states, planes and transposed buffers of one pass.
template <int G, int K>
struct BassPass {
    static constexpr bool kFade = K == 4;
    // Per group and kind: a1, a2, b0, b1, b2, one vector each, lane j of channel 4 g + j.
    alignas(16) float coef[G][K][5][4];
    alignas(16) float s1[G][K][4], s2[G][K][4];
    const float* src[G][4];
    float* dstIn[G][4];  // null for lanes past nch
    float* dstOut[G][4];
    // X the input, A the delay path's output (or the fresh shelf's), B the shelf's; entry
    // [g][t] holds sample t of a span for group g's four channels.
    alignas(16) float X[G][kSpan][4], A[G][kSpan][4], B[G][kSpan][4];

    void load(const VEK_Oriel2_BassSections& s, float* const* in, float* const* out, int nch) {
        Section* const* kinds[4] = {s.dc, s.delay, s.shelf, s.fresh};
        for (int g = 0; g < G; ++g) {
            for (int j = 0; j < 4; ++j) {
                const int c = 4 * g + j;
                const bool live = c < nch;
                // Lanes past nch repeat the group's first channel and are never stored.
                const int q = live ? c : 4 * g;
                src[g][j] = in[q];
                dstIn[g][j] = live ? in[c] : nullptr;
                dstOut[g][j] = live ? out[c] : nullptr;
                for (int k = 0; k < K; ++k) {
                    const Section* sec = kinds[k][q];
                    for (int v = 0; v < 5; ++v) coef[g][k][v][j] = sec->coef[v];
                    s1[g][k][j] = live ? sec->s1 : 0.0f;
                    s2[g][k][j] = live ? sec->s2 : 0.0f;
                }
            }
        }
    }

    // The end states, flushed, back into the sections.
    void store(const VEK_Oriel2_BassSections& s, int nch) const {
        Section* const* kinds[4] = {s.dc, s.delay, s.shelf, s.fresh};
        for (int c = 0; c < nch; ++c)
            for (int k = 0; k < K; ++k) {
                Section* sec = kinds[k][c];
                sec->s1 = vek_flib_flush_state(s1[c / 4][k][c % 4]);
                sec->s2 = vek_flib_flush_state(s2[c / 4][k][c % 4]);
            }
    }

    // Samples i .. i + len - 1 of every plane into X, times the gain if there is one; len
    // a multiple of 4 up to kSpan.
    [[gnu::noinline]] void gather(std::int32_t i, int len, const float* gain) {
        const __m128 gv = _mm_set1_ps(gain ? *gain : 1.0f);
        for (int t = 0; t < len; t += 4) {
#pragma GCC unroll 2
            for (int g = 0; g < G; ++g) {
                __m128 r[4];
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j) r[j] = _mm_loadu_ps(src[g][j] + i + t);
                if (gain)
#pragma GCC unroll 4
                    for (int j = 0; j < 4; ++j) r[j] = _mm_mul_ps(r[j], gv);
                transpose(r);
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j) _mm_store_ps(X[g][t + j], r[j]);
            }
        }
    }

    // A and B back into the planes at i .. i + len - 1: in gets A; out gets B, or on a
    // change the cross-fade out = B x (falling window) + A x (rising window), the window's
    // falling half read backwards and reversed.
    [[gnu::noinline]] void scatter(std::int32_t i, int len) const {
        for (int t = 0; t < len; t += 4) {
#pragma GCC unroll 2
            for (int g = 0; g < G; ++g) {
                __m128 a[4], b[4];
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j) {
                    a[j] = _mm_load_ps(A[g][t + j]);
                    b[j] = _mm_load_ps(B[g][t + j]);
                }
                transpose(a);
                transpose(b);
                const std::int32_t at = i + t;
                if constexpr (kFade) {
                    const float* w = vek_oriel2::xFadeWin.data();
                    const __m128 r = _mm_loadu_ps(w + 252 - at);
                    const __m128 down = _mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 1, 2, 3));
                    const __m128 up = _mm_loadu_ps(w + at);
#pragma GCC unroll 4
                    for (int j = 0; j < 4; ++j) {
                        if (!dstIn[g][j]) continue;
                        _mm_storeu_ps(dstIn[g][j] + at, a[j]);
                        _mm_storeu_ps(dstOut[g][j] + at, _mm_add_ps(_mm_mul_ps(b[j], down), _mm_mul_ps(a[j], up)));
                    }
                } else {
#pragma GCC unroll 4
                    for (int j = 0; j < 4; ++j) {
                        if (!dstIn[g][j]) continue;
                        _mm_storeu_ps(dstIn[g][j] + at, a[j]);
                        _mm_storeu_ps(dstOut[g][j] + at, b[j]);
                    }
                }
            }
        }
    }
};

// ShelfDc and FreshDc say which output the shelves read. The states live in local vectors
// over the whole block; the recursion loop touches memory only for the coefficients, X, A
// and B.
template <int G, int K, bool ShelfDc, bool FreshDc, bool Shared>
void run(const VEK_Oriel2_BassSections& s, float* const* in, float* const* out, int nch, std::int32_t n,
         const float* gain) {
    BassPass<G, K> p;
    p.load(s, in, out, nch);
    __m128 S1[G][K], S2[G][K];
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k) {
            S1[g][k] = _mm_load_ps(p.s1[g][k]);
            S2[g][k] = _mm_load_ps(p.s2[g][k]);
        }
    for (std::int32_t i = 0; i < n; i += kSpan) {
        const int len = n - i < kSpan ? static_cast<int>(n - i) : kSpan;
        p.gather(i, len, gain);
        for (int t = 0; t < len; ++t) {
#pragma GCC unroll 2
            for (int g = 0; g < G; ++g) {
                const __m128 x = _mm_load_ps(p.X[g][t]);
                __m128 d, q;
                if constexpr (Shared) {
                    d = step_b2_is_b0(p.coef[g][kDc], S1[g][kDc], S2[g][kDc], x);
                    q = step_b1_is_b0_a2_is_a1(p.coef[g][kDelay], S1[g][kDelay], S2[g][kDelay], x);
                } else {
                    d = step(p.coef[g][kDc], S1[g][kDc], S2[g][kDc], x);
                    q = step(p.coef[g][kDelay], S1[g][kDelay], S2[g][kDelay], x);
                }
                _mm_store_ps(p.B[g][t], step(p.coef[g][kShelf], S1[g][kShelf], S2[g][kShelf], ShelfDc ? d : q));
                if constexpr (K == 4) {
                    _mm_store_ps(p.A[g][t], step(p.coef[g][kFresh], S1[g][kFresh], S2[g][kFresh], FreshDc ? d : q));
                } else {
                    _mm_store_ps(p.A[g][t], q);
                }
            }
        }
        p.scatter(i, len);
    }
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k) {
            _mm_store_ps(p.s1[g][k], S1[g][k]);
            _mm_store_ps(p.s2[g][k], S2[g][k]);
        }
    p.store(s, nch);
}

template <int G, bool Shared>
void run_kinds(const VEK_Oriel2_BassSections& s, float* const* in, float* const* out, int nch, std::int32_t n,
               const float* gain) {
    if (!s.fresh[0]) {
        if (s.shelfFromDc) run<G, 3, true, false, Shared>(s, in, out, nch, n, gain);
        else run<G, 3, false, false, Shared>(s, in, out, nch, n, gain);
        return;
    }
    if (s.shelfFromDc) {
        if (s.freshFromDc) run<G, 4, true, true, Shared>(s, in, out, nch, n, gain);
        else run<G, 4, true, false, Shared>(s, in, out, nch, n, gain);
    } else {
        if (s.freshFromDc) run<G, 4, false, true, Shared>(s, in, out, nch, n, gain);
        else run<G, 4, false, false, Shared>(s, in, out, nch, n, gain);
    }
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether every DC remover has b2 = b0 and every delay path b1 = b0 and a2 = a1, bit for
// bit, so that the shorter steps form the same values.
bool shared_products(const VEK_Oriel2_BassSections& s, int nch) {
    for (int c = 0; c < nch; ++c) {
        const float* dc = s.dc[c]->coef;
        const float* dl = s.delay[c]->coef;
        if (!same_bits(dc[4], dc[2]) || !same_bits(dl[3], dl[2]) || !same_bits(dl[1], dl[0])) return false;
    }
    return true;
}

}  // namespace

void vek_oriel2_bass_lanes(const VEK_Oriel2_BassSections& s, float* const* in, float* const* out, std::int32_t nch,
                           std::int32_t n, const float* gain) {
    const bool shared = shared_products(s, nch);
    if (nch > 4) {
        if (shared) run_kinds<2, true>(s, in, out, nch, n, gain);
        else run_kinds<2, false>(s, in, out, nch, n, gain);
    } else {
        if (shared) run_kinds<1, true>(s, in, out, nch, n, gain);
        else run_kinds<1, false>(s, in, out, nch, n, gain);
    }
}
