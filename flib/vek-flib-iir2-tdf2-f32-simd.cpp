#include "flib/vek-flib-iir2-tdf2-f32-simd.h"

#include <xmmintrin.h>

#include "flib/vek-flib-common.h"
#include "flib/vek-flib-iir-flush.h"
#include "flib/vek-flib-iir2-tdf2-step-simd.h"

std::uint32_t vek_flib_iir2_tdf2_f32_t_sizeof(void) { return sizeof(vek_flib_iir2_tdf2_f32_t); }

std::int32_t vek_flib_iir2_tdf2_f32_t_initialize(vek_flib_iir2_tdf2_f32_t* obj, const float* coef) {
    if (!obj) return VEK_ERR_NO_MEMORY;
    if (!vek_is_aligned(obj, kVekFlibIirAlign)) return VEK_ERR_ALIGNMENT;
    obj->s1 = 0.0f;
    obj->s2 = 0.0f;
    obj->coef = coef;
    return VEK_OK;
}

std::int32_t vek_flib_iir2_tdf2_f32_t_deinitialize(vek_flib_iir2_tdf2_f32_t* obj) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->coef = nullptr;
    return VEK_OK;
}

std::int32_t vek_flib_iir2_tdf2_f32_t_set_coef(vek_flib_iir2_tdf2_f32_t* obj, const float* coef) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->coef = coef;
    return VEK_OK;
}

std::int32_t vek_flib_iir2_tdf2_f32_t_reset_state(vek_flib_iir2_tdf2_f32_t* obj) {
    if (!obj) return VEK_ERR_INVALID_ARG;
    obj->s1 = 0.0f;
    obj->s2 = 0.0f;
    return VEK_OK;
}

namespace {

struct Tdf2 {
    float a1, a2, s1, s2;

    // One sample of the recurrence from the precomputed feed-forward products.
    float step(float b0x, float b1x, float b2x) {
        const float y = b0x + s1;
        s1 = (b1x - a1 * y) + s2;
        s2 = b2x - a2 * y;
        return y;
    }
};

}  // namespace

std::int32_t vek_flib_iir2_tdf2_f32_t_filter(vek_flib_iir2_tdf2_f32_t* obj, const float* in, float* out,
                                             std::uint32_t n) {
    if (!obj || !in || !out || !obj->coef) return VEK_ERR_INVALID_ARG;
    const float* c = obj->coef;
    const float b0 = c[2], b1 = c[3], b2 = c[4];
    Tdf2 f{c[0], c[1], obj->s1, obj->s2};

    // Steps of 8 samples: the inputs are loaded and scaled by b0, b1 and b2 as vectors
    // (all 8 inputs are read before any output of the step is stored, so in-place use is
    // safe), the outputs are formed one after another and stored as two vectors. The
    // products are the same single-precision products a sample loop forms, so the result
    // equals it bit for bit. Loads and stores are unaligned: on aligned buffers they cost
    // nothing extra, and any other buffer is still processed correctly.
    const __m128 vb0 = _mm_set1_ps(b0), vb1 = _mm_set1_ps(b1), vb2 = _mm_set1_ps(b2);
    std::uint32_t i = 0;
    for (; n - i >= 8; i += 8) {
        const __m128 x0 = _mm_loadu_ps(in + i);
        const __m128 x1 = _mm_loadu_ps(in + i + 4);
        alignas(16) float p0[8], p1[8], p2[8], y[8];
        _mm_store_ps(p0, _mm_mul_ps(x0, vb0));
        _mm_store_ps(p0 + 4, _mm_mul_ps(x1, vb0));
        _mm_store_ps(p1, _mm_mul_ps(x0, vb1));
        _mm_store_ps(p1 + 4, _mm_mul_ps(x1, vb1));
        _mm_store_ps(p2, _mm_mul_ps(x0, vb2));
        _mm_store_ps(p2 + 4, _mm_mul_ps(x1, vb2));
        for (int k = 0; k < 8; ++k) y[k] = f.step(p0[k], p1[k], p2[k]);
        _mm_storeu_ps(out + i, _mm_load_ps(y));
        _mm_storeu_ps(out + i + 4, _mm_load_ps(y + 4));
    }
    // The last 0 to 7 samples one at a time: the block ends exactly at n.
    for (; i < n; ++i) {
        const float x = in[i];
        out[i] = f.step(b0 * x, b1 * x, b2 * x);
    }
    obj->s1 = vek_flib_flush_state(f.s1);
    obj->s2 = vek_flib_flush_state(f.s2);
    return VEK_OK;
}

namespace {

// G groups of four sections, lane j of group g being section 4 g + j (lanes past m are
// padding: they read plane 0 and are never stored). Each vector step forms exactly the
// single-precision operations of Tdf2::step on every lane, so each lane equals the
// section's own sample loop. Steps of 4 samples: the four planes of a group are loaded,
// transposed so that one vector holds one sample of the four sections, run through the
// recurrence, transposed back and stored. All loads of a step come before its stores,
// which is what makes shared and in-place planes safe.
template <int G>
struct LanePass {
    static constexpr int L = 4 * G;
    vek_flib_iir2_tdf2_f32_t* const* sec;
    int m;
    const float* src[L];
    float* dst[L];
    alignas(16) float a1[L], a2[L], b0[L], b1[L], b2[L], s1[L], s2[L];
    __m128 S1[G], S2[G];

    LanePass(vek_flib_iir2_tdf2_f32_t* const* sections, const float* const* in, float* const* out, int count)
        : sec(sections), m(count) {
        for (int k = 0; k < L; ++k) {
            const int q = k < m ? k : 0;
            const float* c = sec[q]->coef;
            src[k] = in[q];
            dst[k] = k < m ? out[k] : nullptr;
            a1[k] = c[0];
            a2[k] = c[1];
            b0[k] = c[2];
            b1[k] = c[3];
            b2[k] = c[4];
            s1[k] = k < m ? sec[k]->s1 : 0.0f;
            s2[k] = k < m ? sec[k]->s2 : 0.0f;
        }
        for (int g = 0; g < G; ++g) {
            S1[g] = _mm_load_ps(s1 + 4 * g);
            S2[g] = _mm_load_ps(s2 + 4 * g);
        }
    }

    [[gnu::always_inline]] __m128 step(int g, __m128 x) {
        return vek_flib_iir2_tdf2_step4(a1 + 4 * g, a2 + 4 * g, b0 + 4 * g, b1 + 4 * g, b2 + 4 * g, S1[g], S2[g], x);
    }

    // Samples i .. i + 3 of every lane. The loops are unrolled so that the vectors stay
    // in registers.
    [[gnu::always_inline]] void chunk(std::uint32_t i) {
        __m128 v[G][4];
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) v[g][j] = _mm_loadu_ps(src[4 * g + j] + i);
            _MM_TRANSPOSE4_PS(v[g][0], v[g][1], v[g][2], v[g][3]);
        }
#pragma GCC unroll 4
        for (int t = 0; t < 4; ++t)
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) v[g][t] = step(g, v[g][t]);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            _MM_TRANSPOSE4_PS(v[g][0], v[g][1], v[g][2], v[g][3]);
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
                if (dst[4 * g + j]) _mm_storeu_ps(dst[4 * g + j] + i, v[g][j]);
        }
    }

    // The last r (1 to 3) samples from i: all of them gathered first, then one vector
    // step each.
    void tail(std::uint32_t i, std::uint32_t r) {
        alignas(16) float t[G][4][4];
        for (int g = 0; g < G; ++g)
            for (std::uint32_t s = 0; s < 4; ++s)
                for (int j = 0; j < 4; ++j) t[g][s][j] = s < r ? src[4 * g + j][i + s] : 0.0f;
        for (std::uint32_t s = 0; s < r; ++s)
            for (int g = 0; g < G; ++g) _mm_store_ps(t[g][s], step(g, _mm_load_ps(t[g][s])));
        for (int g = 0; g < G; ++g)
            for (int j = 0; j < 4; ++j)
                if (float* d = dst[4 * g + j])
                    for (std::uint32_t s = 0; s < r; ++s) d[i + s] = t[g][s][j];
    }

    // The end states, flushed, back into the sections.
    void finish() {
        for (int g = 0; g < G; ++g) {
            _mm_store_ps(s1 + 4 * g, S1[g]);
            _mm_store_ps(s2 + 4 * g, S2[g]);
        }
        for (int k = 0; k < m; ++k) {
            sec[k]->s1 = vek_flib_flush_state(s1[k]);
            sec[k]->s2 = vek_flib_flush_state(s2[k]);
        }
    }
};

struct LaneSet {
    vek_flib_iir2_tdf2_f32_t* const* sec;
    const float* const* in;
    float* const* out;
    int m;
};

template <int G>
void run_one(const LaneSet& a, std::uint32_t n) {
    LanePass<G> p(a.sec, a.in, a.out, a.m);
    std::uint32_t i = 0;
    for (; n - i >= 4; i += 4) p.chunk(i);
    if (n > i) p.tail(i, n - i);
    p.finish();
}

// Two passes, the second one step of 4 samples behind the first: at every sample index
// the first pass has read and written before the second reads and writes, exactly as if
// the first had run over the whole block before the second started. The two recursions
// are independent within a step, so their latencies overlap.
template <int G1, int G2>
void run_two(const LaneSet& a, const LaneSet& b, std::uint32_t n) {
    LanePass<G1> p(a.sec, a.in, a.out, a.m);
    LanePass<G2> q(b.sec, b.in, b.out, b.m);
    std::uint32_t i = 0;
    if (n >= 4) {
        p.chunk(0);
        for (i = 4; n - i >= 4; i += 4) {
            p.chunk(i);
            q.chunk(i - 4);
        }
        q.chunk(i - 4);
    }
    if (n > i) {
        p.tail(i, n - i);
        q.tail(i, n - i);
    }
    p.finish();
    q.finish();
}

int groups_of(int m) { return (m + 3) / 4; }

template <int G1>
void run_two_second(const LaneSet& a, const LaneSet& b, std::uint32_t n) {
    switch (groups_of(b.m)) {
        case 1: run_two<G1, 1>(a, b, n); break;
        case 2: run_two<G1, 2>(a, b, n); break;
        case 3: run_two<G1, 3>(a, b, n); break;
        default: run_two<G1, 4>(a, b, n); break;
    }
}

bool valid(const LaneSet& a) {
    if (a.m < 0 || a.m > kVekFlibIir2LanesMax) return false;
    if (a.m == 0) return true;
    if (!a.sec || !a.in || !a.out) return false;
    for (int k = 0; k < a.m; ++k)
        if (!a.sec[k] || !a.sec[k]->coef || !a.in[k] || !a.out[k]) return false;
    return true;
}

void run_lanes(const LaneSet& a, std::uint32_t n) {
    switch (groups_of(a.m)) {
        case 0: break;
        case 1: run_one<1>(a, n); break;
        case 2: run_one<2>(a, n); break;
        case 3: run_one<3>(a, n); break;
        default: run_one<4>(a, n); break;
    }
}

}  // namespace

std::int32_t vek_flib_iir2_tdf2_f32_filter_lanes2(vek_flib_iir2_tdf2_f32_t* const* sec1, const float* const* in1,
                                                  float* const* out1, int m1,
                                                  vek_flib_iir2_tdf2_f32_t* const* sec2, const float* const* in2,
                                                  float* const* out2, int m2, std::uint32_t n) {
    const LaneSet a{sec1, in1, out1, m1}, b{sec2, in2, out2, m2};
    if (!valid(a) || !valid(b)) return VEK_ERR_INVALID_ARG;
    if (m1 == 0 || m2 == 0) {
        run_lanes(a, n);
        run_lanes(b, n);
        return VEK_OK;
    }
    switch (groups_of(m1)) {
        case 1: run_two_second<1>(a, b, n); break;
        case 2: run_two_second<2>(a, b, n); break;
        case 3: run_two_second<3>(a, b, n); break;
        default: run_two_second<4>(a, b, n); break;
    }
    return VEK_OK;
}

std::int32_t vek_flib_iir2_tdf2_f32_filter_lanes(vek_flib_iir2_tdf2_f32_t* const* sec, const float* const* in,
                                                 float* const* out, int m, std::uint32_t n) {
    const LaneSet a{sec, in, out, m};
    if (!valid(a)) return VEK_ERR_INVALID_ARG;
    run_lanes(a, n);
    return VEK_OK;
}
