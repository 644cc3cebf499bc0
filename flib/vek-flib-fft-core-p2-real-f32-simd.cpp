// The power-of-two real cores with SSE: the bit-reversal permutation without branches
// (or, out of place, folded into the first pass), the first four (or five) radix-2 stages
// fused into one pass over blocks of four 16-sample groups side by side (one per lane), and
// the later stages vectorised along the butterfly index, two stages per pass. Every
// butterfly performs the same float operations as the scalar form (merge_group on
// floats), so the two give the same bits.
#include <pmmintrin.h>

#include <type_traits>

#include "flib/vek-flib-fft-generic-real-f32.h"

namespace vek_fft {

namespace {

using V = __m128;

// The small vector helpers below must melt into their loops so that their values stay
// in registers.
#define VEK_FFT_INLINE inline __attribute__((always_inline))
#define VEK_FFT_LAMBDA_INLINE __attribute__((always_inline))
// The passes start on a cache-line boundary: at the small sizes their speed was seen to
// shift with where they happened to be placed.
#define VEK_FFT_PASS __attribute__((aligned(64)))

VEK_FFT_INLINE V splat(float v) { return _mm_set1_ps(v); }
VEK_FFT_INLINE V reverse(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

// d[i] <-> d[bitrev[i]] for every pair, with the swap partner chosen by a select so that
// the unpredictable test costs no branch; a pair met a second time swaps back to itself
// only when j < i, which is then a swap of each position with itself.
void permute(std::uint32_t N, float* d, const std::uint32_t* bitrev) {
    for (std::uint32_t i = 0; i < N; ++i) {
        const std::uint32_t j = bitrev[i];
        const std::uint32_t p = j > i ? j : i;
        const float a = d[i];
        d[i] = d[p];
        d[p] = a;
    }
}

// The permutation of a block whose upper half is zero, without reading that half: even
// positions take the lower-half samples, odd positions the zeros.
void permute_half_zero(std::uint32_t N, float* d, const std::uint32_t* bitrev) {
    for (std::uint32_t i = 0; i < N / 2; i += 2) {
        const std::uint32_t j = bitrev[i];
        const std::uint32_t p = j > i ? j : i;
        const float a = d[i];
        d[i] = d[p];
        d[p] = a;
    }
    for (std::uint32_t i = N / 2; i < N; i += 2) d[i] = d[bitrev[i]];
    for (std::uint32_t i = 1; i < N; i += 2) d[i] = 0.0f;
}

// The twiddles of the first pass's stages 8, 16 and 32 (table entries 0 .. 10), their
// real and imaginary parts each splatted across a vector: from the table at each use, or
// once per pass into an array when the pass has blocks enough to repay it (count
// entries; the others are not read).
struct TableTwiddles {
    const fc32* w;
    VEK_FFT_INLINE V re(int i) const { return splat(w[i].re); }
    VEK_FFT_INLINE V im(int i) const { return splat(w[i].im); }
};

struct SplatTwiddles {
    V re_[11];
    V im_[11];
    VEK_FFT_INLINE SplatTwiddles(const fc32* w, int count) {
        for (int i = 0; i < count; ++i) {
            re_[i] = splat(w[i].re);
            im_[i] = splat(w[i].im);
        }
    }
    VEK_FFT_INLINE V re(int i) const { return re_[i]; }
    VEK_FFT_INLINE V im(int i) const { return im_[i]; }
};

// merge_group on vectors with the stage's twiddles w(s,k) at tw.re(at + k - 1) and
// tw.im(at + k - 1): the same operations, so the same bits.
template <class Tw>
VEK_FFT_INLINE void merge_vec(V* g, std::uint32_t s, const Tw& tw, int at) {
    const std::uint32_t h = s / 2;
    const std::uint32_t q = s / 4;
    const V e0 = g[0];
    const V o0 = g[h];
    g[0] = e0 + o0;
    g[h] = e0 - o0;
    g[h + q] = -g[h + q];
#pragma GCC unroll 16
    for (std::uint32_t k = 1; k < q; ++k) {
        const V wr = tw.re(at + static_cast<int>(k) - 1);
        const V wi = tw.im(at + static_cast<int>(k) - 1);
        const V er = g[k];
        const V ei = g[h - k];
        const V orr = g[h + k];
        const V oi = g[s - k];
        const V tr = wr * orr - wi * oi;
        const V ti = wr * oi + wi * orr;
        g[k] = er + tr;
        g[h - k] = er - tr;
        g[h + k] = ti - ei;
        g[s - k] = ei + ti;
    }
}

// The size from which the first pass splats its twiddles once rather than at each use
// (below it the pass has too few blocks to repay the setup).
constexpr std::uint32_t kSplatOnceFrom = 512;
// The same for the half-zero first pass, whose zero half leaves it less to do per block.
constexpr std::uint32_t kHalfSplatOnceFrom = 1024;

// Stages 2 and 4 of four adjacent positions.
VEK_FFT_INLINE void first_four(V* v) {
    const V a0 = v[0] + v[1];
    const V a1 = v[0] - v[1];
    const V b0 = v[2] + v[3];
    const V b1 = v[2] - v[3];
    v[0] = a0 + b0;
    v[1] = a1;
    v[2] = a0 - b0;
    v[3] = -b1;
}

// Stages 2, 4, 8 and 16 of a 16-sample group on vectors: v[e] holds position e of four
// groups side by side. Each half runs to the end of stage 8 before the other starts, so
// that fewer values are live at once.
template <class Tw>
VEK_FFT_INLINE void first_stages_block(V* v, const Tw& tw) {
#pragma GCC unroll 2
    for (int half = 0; half < 16; half += 8) {
        first_four(v + half);
        first_four(v + half + 4);
        merge_vec(v + half, 8, tw, 0);
    }
    merge_vec(v, 16, tw, 1);
}

// Transposes v[4c .. 4c + 3] for c = 0 .. 3 and stores lane l's 16 values at group[l].
VEK_FFT_INLINE void store_groups(V* v, float* const group[4]) {
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
        V r0 = v[4 * c];
        V r1 = v[4 * c + 1];
        V r2 = v[4 * c + 2];
        V r3 = v[4 * c + 3];
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(group[0] + 4 * c, r0);
        _mm_storeu_ps(group[1] + 4 * c, r1);
        _mm_storeu_ps(group[2] + 4 * c, r2);
        _mm_storeu_ps(group[3] + 4 * c, r3);
    }
}

// Stages 2 .. 16 of a permuted sequence in place, on blocks of four adjacent groups.
template <class Tw>
void first_stages_x4_with(std::uint32_t N, float* d, const Tw& ft) {
    for (std::uint32_t b = 0; b < N; b += 64) {
        float* p = d + b;
        V v[16];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) {
            V r0 = _mm_loadu_ps(p + 4 * c);
            V r1 = _mm_loadu_ps(p + 16 + 4 * c);
            V r2 = _mm_loadu_ps(p + 32 + 4 * c);
            V r3 = _mm_loadu_ps(p + 48 + 4 * c);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            v[4 * c] = r0;
            v[4 * c + 1] = r1;
            v[4 * c + 2] = r2;
            v[4 * c + 3] = r3;
        }
        first_stages_block(v, ft);
        float* const group[4] = {p, p + 16, p + 32, p + 48};
        store_groups(v, group);
    }
}

void first_stages_x4(std::uint32_t N, float* d, const fc32* tw) {
    if (N >= kSplatOnceFrom) {
        first_stages_x4_with(N, d, SplatTwiddles(tw, 4));
    } else {
        first_stages_x4_with(N, d, TableTwiddles{tw});
    }
}

// The bit-reversal permutation and the first stages in one pass from a source sequence
// x into d, without reading d; returns the length of the first stage left to do. After
// the permutation, position e of group g holds x[rev4(e) M + rev(g)] (M = N/16 groups,
// rev over log2 M bits). The four groups whose rev(g) are 4t .. 4t + 3 therefore load
// each position as four adjacent samples; they are the groups G, G + M/2, G + M/4 and
// G + 3M/4 with G = rev(4t). load(row, m) returns x[m .. m + 3] for m = row M + 4t', a
// multiple of 4 (t' the block); m < N/2 exactly when row < 8. N >= 64.
//
// With wide (and N >= 128) the blocks t and t + M/8 (t < M/8) go together: G is even and
// the second block holds the groups G + 1, ..., the odd halves of the 32-value groups
// that the first block's groups begin, so stage 32 runs on them in registers as well.
template <class Load, class Tw>
std::uint32_t first_stages_with(std::uint32_t N, float* d, const Tw& ft,
                                const std::uint32_t* bitrev, Load load, bool wide) {
    static constexpr std::uint32_t kRev4[16] = {0, 8, 4, 12, 2, 10, 6, 14,
                                                1, 9, 5, 13, 3, 11, 7, 15};
    const std::uint32_t M = N / 16;
    if (wide && N >= 128) {
        for (std::uint32_t t = 0; t < M / 8; ++t) {
            V v[32];
#pragma GCC unroll 16
            for (int e = 0; e < 16; ++e) v[e] = load(kRev4[e], kRev4[e] * M + 4 * t);
#pragma GCC unroll 16
            for (int e = 0; e < 16; ++e)
                v[16 + e] = load(kRev4[e], kRev4[e] * M + 4 * t + M / 2);
            first_stages_block(v, ft);
            first_stages_block(v + 16, ft);
            merge_vec(v, 32, ft, 4);
            const std::uint32_t G = bitrev[t] >> 6;
            float* const group[4] = {d + 16 * G, d + 16 * (G + M / 2), d + 16 * (G + M / 4),
                                     d + 16 * (G + 3 * M / 4)};
            store_groups(v, group);
            float* const odd[4] = {group[0] + 16, group[1] + 16, group[2] + 16, group[3] + 16};
            store_groups(v + 16, odd);
        }
        return 64;
    }
    for (std::uint32_t t = 0; t < M / 4; ++t) {
        V v[16];
#pragma GCC unroll 16
        for (int e = 0; e < 16; ++e) v[e] = load(kRev4[e], kRev4[e] * M + 4 * t);
        first_stages_block(v, ft);
        const std::uint32_t G = bitrev[t] >> 6;  // rev(4t) over log2 M bits
        float* const group[4] = {d + 16 * G, d + 16 * (G + M / 2), d + 16 * (G + M / 4),
                                 d + 16 * (G + 3 * M / 4)};
        store_groups(v, group);
    }
    return 32;
}

template <class Load>
VEK_FFT_PASS std::uint32_t first_stages_from(std::uint32_t N, float* d, const fc32* tw,
                                             const std::uint32_t* bitrev, Load load, bool wide,
                                             std::uint32_t splat_from = kSplatOnceFrom) {
    if (N >= splat_from)
        return first_stages_with(N, d, SplatTwiddles(tw, 11), bitrev, load, wide);
    return first_stages_with(N, d, TableTwiddles{tw}, bitrev, load, wide);
}

// The first passes with plain loads always take stage 32 as well. Those with the
// Hartley loads, whose extra values crowd the registers, take it only for odd powers of
// two, where it leaves an even number of stages and so a pair pass as the last one.
inline bool wide_hartley(std::uint32_t N) { return (N & 0xAAAAAAAAu) != 0; }

// Deinterleaves four twiddles w[0 .. 3] into their real and imaginary parts.
VEK_FFT_INLINE void load_twiddles(const fc32* w, V& re, V& im) {
    const V w01 = _mm_loadu_ps(&w[0].re);
    const V w23 = _mm_loadu_ps(&w[2].re);
    re = _mm_shuffle_ps(w01, w23, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(w01, w23, _MM_SHUFFLE(3, 1, 3, 1));
}

// The same four twiddles in descending order, w[3] .. w[0].
VEK_FFT_INLINE void load_twiddles_reversed(const fc32* w, V& re, V& im) {
    const V w01 = _mm_loadu_ps(&w[0].re);
    const V w23 = _mm_loadu_ps(&w[2].re);
    re = _mm_shuffle_ps(w23, w01, _MM_SHUFFLE(0, 2, 0, 2));
    im = _mm_shuffle_ps(w23, w01, _MM_SHUFFLE(1, 3, 1, 3));
}

// Twiddles of stage s for the in-place passes' last block k = q - 3 .. q (q = s/4): the
// fourth lane is the edge term k = q, which the pass recomputes afterwards, so it takes
// a dummy entry and nothing past the stage's q - 1 entries is read.
VEK_FFT_INLINE void load_last_twiddles(const fc32* w, std::uint32_t q, V& re, V& im) {
    load_twiddles(w + q - 5, re, im);  // entries q-5 .. q-2: twiddles of k = q-4 .. q-1
    re = _mm_shuffle_ps(re, re, _MM_SHUFFLE(0, 3, 2, 1));
    im = _mm_shuffle_ps(im, im, _MM_SHUFFLE(0, 3, 2, 1));
}

// The results of four butterflies of one stage: er, ei, orr, oi as in merge_group.
struct Four {
    V a, b, c, e;  // new values at k, h - k, h + k, s - k
};

VEK_FFT_INLINE Four butterfly4(V er, V ei, V orr, V oi, V wr, V wi) {
    const V tr = wr * orr - wi * oi;
    const V ti = wr * oi + wi * orr;
    return Four{er + tr, er - tr, ti - ei, ei + ti};
}

// Butterflies k .. k + 3 of stage s on the group g, and their store in place.
VEK_FFT_INLINE Four single_core(const float* g, std::uint32_t s, std::uint32_t k, V wr, V wi) {
    const std::uint32_t h = s / 2;
    return butterfly4(_mm_loadu_ps(g + k), reverse(_mm_loadu_ps(g + h - k - 3)),
                      _mm_loadu_ps(g + h + k), reverse(_mm_loadu_ps(g + s - k - 3)), wr, wi);
}

VEK_FFT_INLINE void store_four(float* g, std::uint32_t s, std::uint32_t k, const Four& f) {
    const std::uint32_t h = s / 2;
    _mm_storeu_ps(g + k, f.a);
    _mm_storeu_ps(g + h - k - 3, reverse(f.b));
    _mm_storeu_ps(g + h + k, f.c);
    _mm_storeu_ps(g + s - k - 3, reverse(f.e));
}

// One stage s >= 32 in place. The butterflies k = 1 .. q - 1 (q = s/4) go four at a
// time; the last block also covers k = q, whose lane writes only the edge positions q
// and h + q. It runs first, and the edge terms, computed from the values read before
// it, then replace what that lane wrote; no other block touches the edge positions.
void stage_x4(std::uint32_t N, float* d, std::uint32_t s, const fc32* w) {
    const std::uint32_t h = s / 2;
    const std::uint32_t q = s / 4;
    for (std::uint32_t i = 0; i < N; i += s) {
        float* g = d + i;
        const float e0 = g[0];
        const float o0 = g[h];
        const float eq = g[q];
        const float oq = g[h + q];
        V wr, wi;
        load_last_twiddles(w, q, wr, wi);
        store_four(g, s, q - 3, single_core(g, s, q - 3, wr, wi));
        g[0] = e0 + o0;
        g[h] = e0 - o0;
        g[q] = eq;
        g[h + q] = -oq;
        for (std::uint32_t k = 1; k < q - 3; k += 4) {
            load_twiddles(w + k - 1, wr, wi);
            store_four(g, s, k, single_core(g, s, k, wr, wi));
        }
    }
}

// Stages s and 2s (s >= 32) in one pass. In a group P of 2s values made of the halves
// G0 and G1, the butterfly k of stage s in G0 and in G1 and the butterflies k and
// h - k of stage 2s (h = s/2) together read and write the same eight positions
// k, h - k, h + k, s - k of G0 and G1; so do the edge terms 0, q, h, h + q (q = s/4).
//
// PairAt runs the butterflies k .. k + 3 of both halves at stage s and the butterflies k .. k + 3
// and h - k - 3 .. h - k at stage 2s (h = s/2), from the block whose ascending and
// descending quadruples in the first half start at a = P + k and b = P + h - k - 3 (the
// others lie h, s and s + h past them). wr and wi are the stage-s twiddles; u and v point
// at the stage-2s twiddles for k and for h - k - 3.
struct PairAt {
    std::ptrdiff_t h, s, sh;
    VEK_FFT_INLINE void run(const float* a, const float* b, V wr, V wi, const fc32* u,
                            const fc32* v, Four& up, Four& dn) const {
        const Four f0 = butterfly4(_mm_loadu_ps(a), reverse(_mm_loadu_ps(b)), _mm_loadu_ps(a + h),
                                   reverse(_mm_loadu_ps(b + h)), wr, wi);
        const Four f1 = butterfly4(_mm_loadu_ps(a + s), reverse(_mm_loadu_ps(b + s)),
                                   _mm_loadu_ps(a + sh), reverse(_mm_loadu_ps(b + sh)), wr, wi);
        V ur, ui;
        load_twiddles(u, ur, ui);
        up = butterfly4(f0.a, f0.e, f1.a, f1.e, ur, ui);  // stage 2s, butterfly k
        V vr, vi;
        load_twiddles_reversed(v, vr, vi);
        dn = butterfly4(f0.b, f0.c, f1.b, f1.c, vr, vi);  // h - k
    }
    // The same with the stage-2s twiddles already loaded (ur, ui for k; vr, vi for h - k).
    VEK_FFT_INLINE void run(const float* a, const float* b, V wr, V wi, V ur, V ui, V vr, V vi,
                            Four& up, Four& dn) const {
        const Four f0 = butterfly4(_mm_loadu_ps(a), reverse(_mm_loadu_ps(b)), _mm_loadu_ps(a + h),
                                   reverse(_mm_loadu_ps(b + h)), wr, wi);
        const Four f1 = butterfly4(_mm_loadu_ps(a + s), reverse(_mm_loadu_ps(b + s)),
                                   _mm_loadu_ps(a + sh), reverse(_mm_loadu_ps(b + sh)), wr, wi);
        up = butterfly4(f0.a, f0.e, f1.a, f1.e, ur, ui);
        dn = butterfly4(f0.b, f0.c, f1.b, f1.c, vr, vi);
    }
    VEK_FFT_INLINE void store(float* a, float* b, const Four& up, const Four& dn) const {
        _mm_storeu_ps(a, up.a);
        _mm_storeu_ps(b, reverse(dn.a));
        _mm_storeu_ps(a + h, dn.b);
        _mm_storeu_ps(b + h, reverse(up.b));
        _mm_storeu_ps(a + s, up.c);
        _mm_storeu_ps(b + s, reverse(dn.c));
        _mm_storeu_ps(a + sh, dn.e);
        _mm_storeu_ps(b + sh, reverse(up.e));
    }
};

VEK_FFT_INLINE PairAt pair_at(std::uint32_t s) {
    const auto h = static_cast<std::ptrdiff_t>(s / 2);
    return PairAt{h, 2 * h, 3 * h};
}

// The edge terms of a pair pass from the group's values before the pass: stage s at
// 0, q, h, h + q of both halves, then stage 2s at 0, s/2 and its ordinary butterfly q.
struct PairEdges {
    float bin0, bin_s, re_h, im_h, re_q, im_q, re_sq, im_sq;
};

VEK_FFT_INLINE PairEdges pair_edges(const float* P, std::uint32_t s, fc32 w) {
    const std::uint32_t h = s / 2;
    const std::uint32_t q = s / 4;
    const float a0 = P[0] + P[h];
    const float b0 = P[0] - P[h];
    const float a1 = P[s] + P[s + h];
    const float b1 = P[s] - P[s + h];
    const float er = P[q];
    const float ei = -P[h + q];
    const float orr = P[s + q];
    const float oi = -P[s + h + q];
    const float tr = w.re * orr - w.im * oi;
    const float ti = w.re * oi + w.im * orr;
    return PairEdges{a0 + a1, a0 - a1, b0, -b1, er + tr, ei + ti, er - tr, ti - ei};
}

// Floats of a stretch of groups that the in-place pair pass finishes before the next
// (16 KB, so that a stretch stays in the first-level cache).
constexpr std::uint32_t kPairStretch = 4096;

// The in-place pair pass. Each group's edge terms and last block (which covers k = q and
// so writes the edge positions, replaced afterwards) come first, then the ordinary
// blocks, block k of every group of a stretch in turn so that its twiddles are loaded
// once for all of them. Apart from the edge positions (written by a group's last block,
// then replaced by its edge terms), no two of these touch the same position.
VEK_FFT_PASS void stage_pair_x4(std::uint32_t N, float* d, std::uint32_t s, const fc32* ws,
                                const fc32* w2) {
    const std::uint32_t h = s / 2;
    const std::uint32_t q = s / 4;
    const PairAt at = pair_at(s);
    const std::uint32_t stretch = 2 * s >= kPairStretch ? 2 * s : kPairStretch;
    for (std::uint32_t i0 = 0; i0 < N; i0 += stretch) {
        float* const begin = d + i0;
        float* const end = d + (N - i0 < stretch ? N : i0 + stretch);
        {
            const fc32 wq = w2[q - 1];
            V wr, wi, ur, ui, vr, vi;
            load_last_twiddles(ws, q, wr, wi);
            load_twiddles(w2 + q - 4, ur, ui);
            load_twiddles_reversed(w2 + h - q - 1, vr, vi);
            for (float* P = begin; P < end; P += 2 * s) {
                const PairEdges e = pair_edges(P, s, wq);
                Four up, dn;
                at.run(P + q - 3, P + h - q, wr, wi, ur, ui, vr, vi, up, dn);
                at.store(P + q - 3, P + h - q, up, dn);
                P[0] = e.bin0;
                P[s] = e.bin_s;
                P[h] = e.re_h;
                P[s + h] = e.im_h;
                P[q] = e.re_q;
                P[2 * s - q] = e.im_q;
                P[s - q] = e.re_sq;
                P[s + q] = e.im_sq;
            }
        }
        for (std::uint32_t k = 1; k < q - 3; k += 4) {
            V wr, wi, ur, ui, vr, vi;
            load_twiddles(ws + k - 1, wr, wi);
            load_twiddles(w2 + k - 1, ur, ui);
            load_twiddles_reversed(w2 + h - k - 4, vr, vi);
            for (float* P = begin; P < end; P += 2 * s) {
                Four up, dn;
                at.run(P + k, P + h - k - 3, wr, wi, ur, ui, vr, vi, up, dn);
                at.store(P + k, P + h - k - 3, up, dn);
            }
        }
    }
}

// The last pass can hand its finished bins to a sink instead of storing them back:
// two(k, reA, imA, reB, imB) takes bins k .. k + 3 (A, ascending lanes) and bins
// N/2 - k, N/2 - k - 1, ... (B, descending lanes); one(k, re, im) takes a single bin.
// The last four butterflies of a pass overlap the ones before, so a sink may receive a
// bin twice, with the same values; the sinks below only write. They travel by value, so
// that their pointers stay in registers across the stores.

// Stage s = N as the last pass: the butterfly k gives the bins k and N/2 - k.
template <class Sink>
void final_single(std::uint32_t N, const float* g, const fc32* w, Sink sink) {
    const std::uint32_t h = N / 2;
    const std::uint32_t q = N / 4;
    const float e0 = g[0];
    const float o0 = g[h];
    sink.one(0, e0 + o0, 0.0f);
    sink.one(h, e0 - o0, 0.0f);
    sink.one(q, g[q], -g[h + q]);
    // a = g + k, b = g + h - k - 3 and t = w + k - 1 walk along with k.
    const std::ptrdiff_t hh = h;
    auto four = [&](std::uint32_t k, const float* a, const float* b,
                    const fc32* t) VEK_FFT_LAMBDA_INLINE {
        V wr, wi;
        load_twiddles(t, wr, wi);
        const Four f = butterfly4(_mm_loadu_ps(a), reverse(_mm_loadu_ps(b)), _mm_loadu_ps(a + hh),
                                  reverse(_mm_loadu_ps(b + hh)), wr, wi);
        sink.two(k, f.a, f.e, f.b, f.c);
    };
    const float* a = g + 1;
    const float* b = g + h - 4;
    const fc32* t = w;
    for (std::uint32_t k = 1; k < q - 4; k += 4, a += 4, b -= 4, t += 4) four(k, a, b, t);
    four(q - 4, g + q - 4, g + h - q + 1, w + q - 5);
}

// Stages N/2 and N as the last pass (s = N/2): the butterfly sets k and h - k give the
// bins k, N/2 - k, h + k and h - k.
template <class Sink>
void final_pair(std::uint32_t N, const float* P, const fc32* ws, const fc32* w2, Sink sink) {
    const std::uint32_t s = N / 2;
    const std::uint32_t h = s / 2;
    const std::uint32_t q = s / 4;
    const PairEdges e = pair_edges(P, s, w2[q - 1]);
    sink.one(0, e.bin0, 0.0f);
    sink.one(s, e.bin_s, 0.0f);
    sink.one(h, e.re_h, e.im_h);
    sink.one(q, e.re_q, e.im_q);
    sink.one(s - q, e.re_sq, e.im_sq);
    const PairAt at = pair_at(s);
    auto four = [&](std::uint32_t k) VEK_FFT_LAMBDA_INLINE {
        V wr, wi;
        load_twiddles(ws + k - 1, wr, wi);
        Four up, dn;
        at.run(P + k, P + h - k - 3, wr, wi, w2 + k - 1, w2 + h - k - 4, up, dn);
        sink.two(k, up.a, up.e, up.b, up.c);
        sink.two(h + k, dn.b, dn.c, dn.a, dn.e);
    };
    for (std::uint32_t k = 1; k < q - 4; k += 4) four(k);
    four(q - 4);
}

struct InPlace {};

struct InterleavedSink {
    float* o;
    std::uint32_t N;
    VEK_FFT_INLINE void one(std::uint32_t k, float re, float im) const {
        o[2 * k] = re;
        o[2 * k + 1] = im;
    }
    VEK_FFT_INLINE void two(std::uint32_t k, V re_a, V im_a, V re_b, V im_b) const {
        _mm_storeu_ps(o + 2 * k, _mm_unpacklo_ps(re_a, im_a));
        _mm_storeu_ps(o + 2 * k + 4, _mm_unpackhi_ps(re_a, im_a));
        const V rb = reverse(re_b);
        const V ib = reverse(im_b);
        float* ob = o + 2 * (N / 2 - k - 3);
        _mm_storeu_ps(ob, _mm_unpacklo_ps(rb, ib));
        _mm_storeu_ps(ob + 4, _mm_unpackhi_ps(rb, ib));
    }
};

struct SplitSink {
    float* re;
    float* im;
    std::uint32_t N;
    VEK_FFT_INLINE void one(std::uint32_t k, float r, float i) const {
        re[k] = r;
        im[k] = i;
    }
    VEK_FFT_INLINE void two(std::uint32_t k, V re_a, V im_a, V re_b, V im_b) const {
        _mm_storeu_ps(re + k, re_a);
        _mm_storeu_ps(im + k, im_a);
        _mm_storeu_ps(re + N / 2 - k - 3, reverse(re_b));
        _mm_storeu_ps(im + N / 2 - k - 3, reverse(im_b));
    }
};

// The transform of a Hartley sequence folded into the signal and scaled, as
// fold_scale_to: out[n] = (Re F[n] - Im F[n]) scale, out[N - n] = (Re F[n] + Im F[n]) scale.
struct FoldSink {
    float* out;
    std::uint32_t N;
    float scale;
    VEK_FFT_INLINE void one(std::uint32_t k, float re, float im) const {
        if (k == 0 || k == N / 2) {
            out[k] = re * scale;
            return;
        }
        out[k] = (re - im) * scale;
        out[N - k] = (re + im) * scale;
    }
    VEK_FFT_INLINE void two(std::uint32_t k, V re_a, V im_a, V re_b, V im_b) const {
        const V sc = _mm_set1_ps(scale);
        _mm_storeu_ps(out + k, (re_a - im_a) * sc);
        _mm_storeu_ps(out + N - k - 3, reverse((re_a + im_a) * sc));
        _mm_storeu_ps(out + N / 2 - k - 3, reverse((re_b - im_b) * sc));
        _mm_storeu_ps(out + N / 2 + k, (re_b + im_b) * sc);
    }
};

// Stages s0 .. N (s0 = 32 or 64), two at a time while two remain; the last pass stores
// in place or hands its bins to the sink.
template <class Sink>
VEK_FFT_PASS void later_stages(std::uint32_t N, float* d, const fc32* tw, Sink sink,
                               std::uint32_t s0 = 32) {
    constexpr bool kInPlace = std::is_same_v<Sink, InPlace>;
    std::uint32_t off = s0 == 32 ? 1 + 3 : 1 + 3 + 7;  // past stages 8 .. s0/2
    std::uint32_t s = s0;
    for (; 2 * s <= N; s *= 4) {
        const std::uint32_t off2 = off + s / 4 - 1;
        if (!kInPlace && 2 * s == N) {
            if constexpr (!kInPlace) final_pair(N, d, tw + off, tw + off2, sink);
            return;
        }
        stage_pair_x4(N, d, s, tw + off, tw + off2);
        off = off2 + s / 2 - 1;
    }
    if (s > N) return;
    if constexpr (kInPlace) {
        stage_x4(N, d, s, tw + off);
    } else {
        final_single(N, d, tw + off, sink);
    }
}

// All stages of a permuted sequence.
void stages(std::uint32_t N, float* d, const fc32* tw) {
    if (N < 64) {
        scalar_stages(N, d, tw);
        return;
    }
    first_stages_x4(N, d, tw);
    later_stages(N, d, tw, InPlace{});
}

// The Hartley sequence of a half spectrum, four values h[m .. m + 3] at a time (m a
// multiple of 4), with the operations of build_hartley.
template <class Spectrum>
VEK_FFT_INLINE V hartley4(std::uint32_t N, Spectrum in, std::uint32_t row, std::uint32_t m) {
    if (row < 8) {  // m < N/2
        V v = in.diff4(m);
        if (row == 0 && m == 0) v = _mm_move_ss(v, _mm_set_ss(in.re(0)));
        return v;
    }
    V v = reverse(in.sum4(N - m - 3));
    if (row == 8 && m == N / 2) v = _mm_move_ss(v, _mm_set_ss(in.re(N / 2)));
    return v;
}

// Re - Im and Re + Im of bins k .. k + 3 of a half spectrum. Interleaved bins are split
// into their real and imaginary parts by two shuffles (cheaper here than the horizontal
// subtract and add, which form the same differences and sums).
struct InterleavedLoad {
    InterleavedSpectrumIn in;
    static VEK_FFT_INLINE V re4(V a, V b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }
    static VEK_FFT_INLINE V im4(V a, V b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }
    float re(std::uint32_t k) const { return in.re(k); }
    VEK_FFT_INLINE V diff4(std::uint32_t k) const {
        const V a = _mm_loadu_ps(in.p + 2 * k);
        const V b = _mm_loadu_ps(in.p + 2 * k + 4);
        return re4(a, b) - im4(a, b);
    }
    VEK_FFT_INLINE V sum4(std::uint32_t k) const {
        const V a = _mm_loadu_ps(in.p + 2 * k);
        const V b = _mm_loadu_ps(in.p + 2 * k + 4);
        return re4(a, b) + im4(a, b);
    }
};

struct SplitLoad {
    SplitSpectrumIn in;
    float re(std::uint32_t k) const { return in.re(k); }
    VEK_FFT_INLINE V diff4(std::uint32_t k) const {
        return _mm_loadu_ps(in.re_ + k) - _mm_loadu_ps(in.im_ + k);
    }
    VEK_FFT_INLINE V sum4(std::uint32_t k) const {
        return _mm_loadu_ps(in.re_ + k) + _mm_loadu_ps(in.im_ + k);
    }
};

template <class Spectrum, class Load>
void inverse_from(std::uint32_t N, Spectrum in, Load load, float* data, const fc32* twiddles,
                  const std::uint32_t* bitrev) {
    if (N < 64) {
        build_hartley(N, in, data);
        real_core_standard(N, data, twiddles, bitrev);
        return;
    }
    const std::uint32_t s0 = first_stages_from(N, data, twiddles, bitrev,
                      [&](std::uint32_t row, std::uint32_t m) { return hartley4(N, load, row, m); },
                      wide_hartley(N));
    later_stages(N, data, twiddles, InPlace{}, s0);
}

}  // namespace

void real_core_standard(std::uint32_t N, float* data, const fc32* twiddles,
                        const std::uint32_t* bitrev) {
    if (N < 2) return;
    permute(N, data, bitrev);
    stages(N, data, twiddles);
}

void real_forward_from(std::uint32_t N, const float* in, float* data, const fc32* twiddles,
                       const std::uint32_t* bitrev) {
    if (N < 64) {
        for (std::uint32_t i = 0; i < N; ++i) data[i] = in[bitrev[i]];
        stages(N, data, twiddles);
        return;
    }
    const std::uint32_t s0 = first_stages_from(N, data, twiddles, bitrev,
                      [in](std::uint32_t, std::uint32_t m) { return _mm_loadu_ps(in + m); }, true);
    later_stages(N, data, twiddles, InPlace{}, s0);
}

void real_forward_half_zero_from(std::uint32_t N, const float* in, float* data,
                                 const fc32* twiddles, const std::uint32_t* bitrev) {
    if (N < 64) {
        for (std::uint32_t i = 0; i < N; i += 2) {
            data[i] = in[bitrev[i]];
            data[i + 1] = 0.0f;
        }
        stages(N, data, twiddles);
        return;
    }
    const auto half = [in](std::uint32_t row, std::uint32_t m) {
        return row < 8 ? _mm_loadu_ps(in + m) : _mm_setzero_ps();
    };
    const std::uint32_t s0 =
        first_stages_from(N, data, twiddles, bitrev, half, true, kHalfSplatOnceFrom);
    later_stages(N, data, twiddles, InPlace{}, s0);
}

void real_inverse_from(std::uint32_t N, InterleavedSpectrumIn in, float* data,
                       const fc32* twiddles, const std::uint32_t* bitrev) {
    inverse_from(N, in, InterleavedLoad{in}, data, twiddles, bitrev);
}

void real_inverse_from(std::uint32_t N, SplitSpectrumIn in, float* data, const fc32* twiddles,
                       const std::uint32_t* bitrev) {
    inverse_from(N, in, SplitLoad{in}, data, twiddles, bitrev);
}

void real_forward_to(std::uint32_t N, const float* in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, InterleavedSpectrum out) {
    if (N < 64) {
        real_forward_from(N, in, W, twiddles, bitrev);
        unpack_halfcomplex(N, W, out);
        return;
    }
    const std::uint32_t s0 = first_stages_from(N, W, twiddles, bitrev,
                      [in](std::uint32_t, std::uint32_t m) { return _mm_loadu_ps(in + m); }, true);
    later_stages(N, W, twiddles, InterleavedSink{out.p, N}, s0);
}

void real_forward_to(std::uint32_t N, const float* in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, SplitSpectrum out) {
    if (N < 64) {
        real_forward_from(N, in, W, twiddles, bitrev);
        unpack_halfcomplex(N, W, out);
        return;
    }
    const std::uint32_t s0 = first_stages_from(N, W, twiddles, bitrev,
                      [in](std::uint32_t, std::uint32_t m) { return _mm_loadu_ps(in + m); }, true);
    later_stages(N, W, twiddles, SplitSink{out.re_, out.im_, N}, s0);
}

void real_forward_half_zero_to(std::uint32_t N, const float* in, float* W, const fc32* twiddles,
                               const std::uint32_t* bitrev, InterleavedSpectrum out) {
    if (N < 64) {
        real_forward_half_zero_from(N, in, W, twiddles, bitrev);
        unpack_halfcomplex(N, W, out);
        return;
    }
    const auto half = [in](std::uint32_t row, std::uint32_t m) {
        return row < 8 ? _mm_loadu_ps(in + m) : _mm_setzero_ps();
    };
    const std::uint32_t s0 =
        first_stages_from(N, W, twiddles, bitrev, half, true, kHalfSplatOnceFrom);
    later_stages(N, W, twiddles, InterleavedSink{out.p, N}, s0);
}

template <class Spectrum, class Load>
void inverse_to(std::uint32_t N, Spectrum in, Load load, float* W, const fc32* twiddles,
                const std::uint32_t* bitrev, float* out, float scale) {
    if (N < 64) {
        real_inverse_from(N, in, W, twiddles, bitrev);
        fold_scale_to(N, W, out, scale);
        return;
    }
    const std::uint32_t s0 = first_stages_from(N, W, twiddles, bitrev,
                      [&](std::uint32_t row, std::uint32_t m) { return hartley4(N, load, row, m); },
                      wide_hartley(N));
    later_stages(N, W, twiddles, FoldSink{out, N, scale}, s0);
}

void real_inverse_to(std::uint32_t N, InterleavedSpectrumIn in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, float* out, float scale) {
    inverse_to(N, in, InterleavedLoad{in}, W, twiddles, bitrev, out, scale);
}

void real_inverse_to(std::uint32_t N, SplitSpectrumIn in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, float* out, float scale) {
    inverse_to(N, in, SplitLoad{in}, W, twiddles, bitrev, out, scale);
}

// The loops below over bins (or samples) 1 .. N/2 - 1 take 1 .. 3 one at a time and the
// rest, a multiple of four from 4 on, four at a time.
template <class One, class Four>
inline void over_bins(std::uint32_t N, One one, Four four) {
    for (std::uint32_t k = 1; k < 4; ++k) one(k);
    for (std::uint32_t k = 4; k + 4 <= N / 2; k += 4) four(k);
}

void unpack_halfcomplex(std::uint32_t N, const float* h, InterleavedSpectrum out) {
    float* o = out.p;
    over_bins(
        N,
        [&](std::uint32_t k) {
            o[2 * k] = h[k];
            o[2 * k + 1] = h[N - k];
        },
        [&](std::uint32_t k) {
            const V re = _mm_loadu_ps(h + k);
            const V im = reverse(_mm_loadu_ps(h + N - k - 3));
            _mm_storeu_ps(o + 2 * k, _mm_unpacklo_ps(re, im));
            _mm_storeu_ps(o + 2 * k + 4, _mm_unpackhi_ps(re, im));
        });
    o[0] = h[0];
    o[1] = 0.0f;
    o[N] = h[N / 2];
    o[N + 1] = 0.0f;
}

void unpack_halfcomplex(std::uint32_t N, const float* h, SplitSpectrum out) {
    over_bins(
        N,
        [&](std::uint32_t k) {
            out.re_[k] = h[k];
            out.im_[k] = h[N - k];
        },
        [&](std::uint32_t k) {
            _mm_storeu_ps(out.re_ + k, _mm_loadu_ps(h + k));
            _mm_storeu_ps(out.im_ + k, reverse(_mm_loadu_ps(h + N - k - 3)));
        });
    out.re_[0] = h[0];
    out.im_[0] = 0.0f;
    out.re_[N / 2] = h[N / 2];
    out.im_[N / 2] = 0.0f;
}

void build_hartley(std::uint32_t N, InterleavedSpectrumIn in, float* h) {
    over_bins(
        N,
        [&](std::uint32_t k) {
            const float re = in.p[2 * k];
            const float im = in.p[2 * k + 1];
            h[k] = re - im;
            h[N - k] = re + im;
        },
        [&](std::uint32_t k) {
            const V a = _mm_loadu_ps(in.p + 2 * k);
            const V b = _mm_loadu_ps(in.p + 2 * k + 4);
            const V re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
            const V im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(h + k, re - im);
            _mm_storeu_ps(h + N - k - 3, reverse(re + im));
        });
    h[0] = in.p[0];
    h[N / 2] = in.p[N];
}

void build_hartley(std::uint32_t N, SplitSpectrumIn in, float* h) {
    over_bins(
        N,
        [&](std::uint32_t k) {
            const float re = in.re_[k];
            const float im = in.im_[k];
            h[k] = re - im;
            h[N - k] = re + im;
        },
        [&](std::uint32_t k) {
            const V re = _mm_loadu_ps(in.re_ + k);
            const V im = _mm_loadu_ps(in.im_ + k);
            _mm_storeu_ps(h + k, re - im);
            _mm_storeu_ps(h + N - k - 3, reverse(re + im));
        });
    h[0] = in.re_[0];
    h[N / 2] = in.re_[N / 2];
}

void fold_scale_to(std::uint32_t N, const float* h, float* out, float scale) {
    const V sc = splat(scale);
    over_bins(
        N,
        [&](std::uint32_t n) {
            const float a = h[n];
            const float b = h[N - n];
            out[n] = (a - b) * scale;
            out[N - n] = (a + b) * scale;
        },
        [&](std::uint32_t n) {
            const V a = _mm_loadu_ps(h + n);
            const V b = reverse(_mm_loadu_ps(h + N - n - 3));
            _mm_storeu_ps(out + n, (a - b) * sc);
            _mm_storeu_ps(out + N - n - 3, reverse((a + b) * sc));
        });
    out[0] = h[0] * scale;
    out[N / 2] = h[N / 2] * scale;
}

void ola_scale_to(std::uint32_t N, const float* h, float* out, float* ola, float scale) {
    // y[n] = h[n] - h[N - n] for 0 < n < N/2, y[0] = h[0], and the new tail
    // y[N/2 + m] = h[N/2 - m] + h[N/2 + m] for 0 < m < N/2, y[N/2] = h[N/2].
    const std::uint32_t H = N / 2;
    const V sc = splat(scale);
    over_bins(
        N,
        [&](std::uint32_t n) {
            out[n] = ((h[n] - h[N - n]) + ola[n]) * scale;
            ola[n] = h[H - n] + h[H + n];
        },
        [&](std::uint32_t n) {
            const V a = _mm_loadu_ps(h + n);
            const V b = reverse(_mm_loadu_ps(h + N - n - 3));
            const V prev = _mm_loadu_ps(ola + n);
            _mm_storeu_ps(out + n, ((a - b) + prev) * sc);
            const V c = reverse(_mm_loadu_ps(h + H - n - 3));
            const V e = _mm_loadu_ps(h + H + n);
            _mm_storeu_ps(ola + n, c + e);
        });
    out[0] = (h[0] + ola[0]) * scale;
    ola[0] = h[H];
}

}  // namespace vek_fft

void vek_flib_fft_f32_real_core(std::uint32_t N, float* data, const fc32* twiddles,
                                const std::uint32_t* bitrev) {
    vek_fft::real_core_standard(N, data, twiddles, bitrev);
    for (std::uint32_t k = N / 2 + 1; k < N; ++k) data[k] = -data[k];
}

void vek_flib_fft_f32_real_core_half_zero(std::uint32_t N, float* data, const fc32* twiddles,
                                          const std::uint32_t* bitrev) {
    if (N < 2) return;
    vek_fft::permute_half_zero(N, data, bitrev);
    vek_fft::stages(N, data, twiddles);
}

void vek_flib_fft_f32_real_core_ola(std::uint32_t N, float* data, const fc32* twiddles,
                                    const std::uint32_t* bitrev, float* ola) {
    vek_fft::real_core_standard(N, data, twiddles, bitrev);
    vek_fft::fold_hartley(N, data);
    for (std::uint32_t n = 0; n < N / 2; ++n) {
        data[n] += ola[n];
        ola[n] = data[N / 2 + n];
    }
}
