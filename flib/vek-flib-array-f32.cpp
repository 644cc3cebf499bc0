#include "flib/vek-flib-array-f32.h"

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Below this many elements a loop runs scalar from start to end: the lead-in and the
// vector set-up would cost more than they save.
constexpr std::size_t kScalarBelow = 8;

// The loop scheme every vector member follows. Elements are E bytes wide and one SSE step
// covers 16 bytes (16 / E elements).
//   1. Lead-in: elements one at a time until `anchor` (the array the member brings to
//      alignment, usually the destination) reaches a 16-byte boundary.
//   2. Body: steps of 16 bytes; the first step, then (steps - 1) mod 8 further ones, then
//      rounds of eight steps.
//   3. Tail: the remaining elements one at a time.
// scalar(i) handles element i, vector(i) the step starting at element i. Both must give
// the same bits for the same element, which makes the result independent of where the
// three parts begin and end. Loads and stores in vector() are unaligned instructions:
// on the aligned anchor they cost the same as aligned ones, and an anchor that can never
// be aligned (outside the contract) is still processed correctly.
template <std::size_t E, class Scalar, class Vector>
inline void run_loop(std::size_t n, const void* anchor, Scalar scalar, Vector vector) {
    constexpr std::size_t kStep = 16 / E;
    std::size_t i = 0;
    if (n >= kScalarBelow) {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(anchor);
        const std::size_t lead = a % E == 0 ? ((16 - a % 16) % 16) / E : 0;
        for (; i < lead; ++i) scalar(i);
        std::size_t steps = (n - i) / kStep;
        if (steps > 0) {
            vector(i);
            i += kStep;
            --steps;
            for (std::size_t r = steps % 8; r > 0; --r, i += kStep) vector(i);
            for (std::size_t r = steps / 8; r > 0; --r, i += 8 * kStep) {
                vector(i);
                vector(i + kStep);
                vector(i + 2 * kStep);
                vector(i + 3 * kStep);
                vector(i + 4 * kStep);
                vector(i + 5 * kStep);
                vector(i + 6 * kStep);
                vector(i + 7 * kStep);
            }
        }
    }
    for (; i < n; ++i) scalar(i);
}

inline __m128 ld(const float* p) { return _mm_loadu_ps(p); }
inline void st(float* p, __m128 v) { _mm_storeu_ps(p, v); }

// out[i] = op(in[i]) over floats.
template <class Op>
inline void map1(const float* in, float* out, std::size_t n, const Op& op) {
    run_loop<4>(
        n, out, [&](std::size_t i) { out[i] = op.s(in[i]); },
        [&](std::size_t i) { st(out + i, op.v(ld(in + i))); });
}

// out[i] = op(a[i], b[i]) over floats.
template <class Op>
inline void map2(const float* a, const float* b, float* out, std::size_t n, const Op& op) {
    run_loop<4>(
        n, out, [&](std::size_t i) { out[i] = op.s(a[i], b[i]); },
        [&](std::size_t i) { st(out + i, op.v(ld(a + i), ld(b + i))); });
}

// The same over the floats of complex arrays: complex elements are the anchor's unit, so
// every vector step covers two whole elements.
template <class Op>
inline void map1_fc32(const fc32* in, fc32* out, std::size_t n, const Op& op) {
    const float* x = &in->re;
    float* y = &out->re;
    run_loop<8>(
        n, out,
        [&](std::size_t i) {
            y[2 * i] = op.s(x[2 * i]);
            y[2 * i + 1] = op.s(x[2 * i + 1]);
        },
        [&](std::size_t i) { st(y + 2 * i, op.v(ld(x + 2 * i))); });
}

template <class Op>
inline void map2_fc32(const fc32* a, const fc32* b, fc32* out, std::size_t n, const Op& op) {
    const float* x = &a->re;
    const float* z = &b->re;
    float* y = &out->re;
    run_loop<8>(
        n, out,
        [&](std::size_t i) {
            y[2 * i] = op.s(x[2 * i], z[2 * i]);
            y[2 * i + 1] = op.s(x[2 * i + 1], z[2 * i + 1]);
        },
        [&](std::size_t i) { st(y + 2 * i, op.v(ld(x + 2 * i), ld(z + 2 * i))); });
}

struct Scale {
    float g;
    __m128 gv;
    explicit Scale(float gain) : g(gain), gv(_mm_set1_ps(gain)) {}
    float s(float x) const { return x * g; }
    __m128 v(__m128 x) const { return _mm_mul_ps(x, gv); }
};

struct ScaleAdd {  // a*g + b
    float g;
    __m128 gv;
    explicit ScaleAdd(float gain) : g(gain), gv(_mm_set1_ps(gain)) {}
    float s(float a, float b) const { return a * g + b; }
    __m128 v(__m128 a, __m128 b) const { return _mm_add_ps(_mm_mul_ps(a, gv), b); }
};

struct Add {
    float s(float a, float b) const { return a + b; }
    __m128 v(__m128 a, __m128 b) const { return _mm_add_ps(a, b); }
};

struct Mul {
    float s(float a, float b) const { return a * b; }
    __m128 v(__m128 a, __m128 b) const { return _mm_mul_ps(a, b); }
};

// minps and maxps return their second operand unless the first compares less (greater),
// exactly as these conditional expressions do, NaNs and signed zeros included.
struct Min {
    float s(float a, float b) const { return a < b ? a : b; }
    __m128 v(__m128 a, __m128 b) const { return _mm_min_ps(a, b); }
};

struct Max {
    float s(float a, float b) const { return a > b ? a : b; }
    __m128 v(__m128 a, __m128 b) const { return _mm_max_ps(a, b); }
};

struct Sign {
    float s(float x) const { return x >= 0.0f ? 1.0f : -1.0f; }
    __m128 v(__m128 x) const {
        const __m128 ge = _mm_cmpge_ps(x, _mm_setzero_ps());
        return _mm_or_ps(_mm_and_ps(ge, _mm_set1_ps(1.0f)), _mm_andnot_ps(ge, _mm_set1_ps(-1.0f)));
    }
};

// Complex product of two vectors of two complex elements each, in the same operations as
// the scalar form: re = ar*br - ai*bi, im = ar*bi + ai*br.
inline __m128 cmul2(__m128 a, __m128 b) {
    const __m128 br = _mm_moveldup_ps(b);                        // br0 br0 br1 br1
    const __m128 bi = _mm_movehdup_ps(b);                        // bi0 bi0 bi1 bi1
    const __m128 as = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));  // ai0 ar0 ai1 ar1
    // addsub: lane 0 ar*br - ai*bi, lane 1 ai*br + ar*bi.
    return _mm_addsub_ps(_mm_mul_ps(a, br), _mm_mul_ps(as, bi));
}

inline fc32 cmul(fc32 a, fc32 b) { return fc32{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

inline std::int16_t saturate_i16(double v) {
    if (!(v == v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32767.0) return -32767;
    return static_cast<std::int16_t>(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------------------

std::int32_t vek_flib_array_check_nonzero_f32(const float* x, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i)
        if (x[i] > 0.0f || x[i] < 0.0f) return 1;
    return 0;
}

std::int32_t vek_flib_array_check_nonzero_i16(const std::int16_t* x, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i)
        if (x[i] != 0) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------------------

std::int32_t vek_flib_array_zero_f32(float* x, std::uint32_t n) {
    if (n) std::memset(x, 0, std::size_t(n) * sizeof(float));
    return 0;
}

std::int32_t vek_flib_array_zero_f64(double* x, std::uint32_t n) {
    if (n) std::memset(x, 0, std::size_t(n) * sizeof(double));
    return 0;
}

std::int32_t vek_flib_array_zero_fc32(fc32* x, std::uint32_t n) {
    if (n) std::memset(x, 0, std::size_t(n) * sizeof(fc32));
    return 0;
}

std::int32_t vek_flib_array_zero_i16(std::int16_t* x, std::uint32_t n) {
    if (n) std::memset(x, 0, std::size_t(n) * sizeof(std::int16_t));
    return 0;
}

std::int32_t vek_flib_array_fill_f32(float* x, float v, std::uint32_t n) {
    const __m128 vv = _mm_set1_ps(v);
    run_loop<4>(
        n, x, [&](std::size_t i) { x[i] = v; }, [&](std::size_t i) { st(x + i, vv); });
    return 0;
}

std::int32_t vek_flib_array_fill_fc32(fc32* x, float re, float im, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) x[i] = fc32{re, im};
    return 0;
}

// ---------------------------------------------------------------------------------------
// Copies and layout changes
// ---------------------------------------------------------------------------------------

namespace {
template <class T>
inline void copy_elements(const T* src, T* dst, std::uint32_t n) {
    // A copy onto itself is allowed and leaves the array as it is.
    if (n && src != dst) std::memcpy(dst, src, std::size_t(n) * sizeof(T));
}
}  // namespace

std::int32_t vek_flib_array_copy_f32(const float* src, float* dst, std::uint32_t n) {
    copy_elements(src, dst, n);
    return 0;
}

std::int32_t vek_flib_array_copy_fc32(const fc32* src, fc32* dst, std::uint32_t n) {
    copy_elements(src, dst, n);
    return 0;
}

std::int32_t vek_flib_array_copy_i16(const std::int16_t* src, std::int16_t* dst, std::uint32_t n) {
    copy_elements(src, dst, n);
    return 0;
}

std::int32_t vek_flib_array_copy_f32_to_fc32(const float* in, fc32* out, std::uint32_t n) {
    // Downward: element i is read before floats 2i and 2i+1 are written, and every float
    // above index i has been read already, so the widening may run in place.
    float* o = &out->re;
    for (std::size_t i = n; i > 0; --i) {
        const float v = in[i - 1];
        o[2 * (i - 1)] = v;
        o[2 * (i - 1) + 1] = 0.0f;
    }
    return 0;
}

std::int32_t vek_flib_array_copy_fc32_to_f32(const fc32* in, float* out, std::uint32_t n) {
    // Upward: float i is written only after float 2i (at or above it) has been read.
    const float* x = &in->re;
    for (std::size_t i = 0; i < n; ++i) out[i] = x[2 * i];
    return 0;
}

std::int32_t vek_flib_array_interleave_f32(const float* const* planes, float* out, std::uint32_t n,
                                           std::uint32_t nch) {
    for (std::uint32_t c = 0; c < nch; ++c) {
        const float* p = planes[c];
        float* o = out + c;
        for (std::uint32_t i = 0; i < n; ++i, o += nch) *o = p[i];
    }
    return 0;
}

std::int32_t vek_flib_array_deinterleave_f32(const float* in, float* const* planes, std::uint32_t n,
                                             std::uint32_t nch) {
    for (std::uint32_t c = 0; c < nch; ++c) {
        float* p = planes[c];
        const float* x = in + c;
        for (std::uint32_t i = 0; i < n; ++i, x += nch) p[i] = *x;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------------------

std::int32_t vek_flib_array_multiply_by_scalar_f32(const float* in, float* out, float g, std::uint32_t n) {
    map1(in, out, n, Scale(g));
    return 0;
}

std::int32_t vek_flib_array_multiply_by_scalar_f32_inplace(float* x, float g, std::uint32_t n) {
    map1(x, x, n, Scale(g));
    return 0;
}

std::int32_t vek_flib_array_multiply_by_scalar_and_add_to_output_f32(const float* in, float* out, float g,
                                                                     std::uint32_t n) {
    map2(in, out, out, n, ScaleAdd(g));
    return 0;
}

std::int32_t vek_flib_array_multiply_by_scalar_fc32(const fc32* in, fc32* out, float g, std::uint32_t n) {
    map1_fc32(in, out, n, Scale(g));
    return 0;
}

std::int32_t vek_flib_array_divide_by_scalar_f32(const float* in, float* out, float d, std::uint32_t n) {
    map1(in, out, n, Scale(1.0f / d));
    return 0;
}

std::int32_t vek_flib_array_divide_by_scalar_fc32(const fc32* in, fc32* out, float d, std::uint32_t n) {
    map1_fc32(in, out, n, Scale(1.0f / d));
    return 0;
}

std::int32_t vek_flib_array_add2_f32(const float* a, const float* b, float* out, std::uint32_t n) {
    map2(a, b, out, n, Add{});
    return 0;
}

std::int32_t vek_flib_array_add2_fc32(const fc32* a, const fc32* b, fc32* out, std::uint32_t n) {
    map2_fc32(a, b, out, n, Add{});
    return 0;
}

std::int32_t vek_flib_array_acc_f32(float* acc, const float* in, std::uint32_t n) {
    map2(acc, in, acc, n, Add{});
    return 0;
}

std::int32_t vek_flib_array_mul2_f32(const float* a, const float* b, float* out, std::uint32_t n) {
    map2(a, b, out, n, Mul{});
    return 0;
}

std::int32_t vek_flib_array_mul2_acc_f32(float* acc, const float* in, std::uint32_t n) {
    map2(acc, in, acc, n, Mul{});
    return 0;
}

std::int32_t vek_flib_array_mul2_fc32(const fc32* a, const fc32* b, fc32* out, std::uint32_t n) {
    const float* x = &a->re;
    const float* z = &b->re;
    float* y = &out->re;
    run_loop<8>(
        n, out, [&](std::size_t i) { out[i] = cmul(a[i], b[i]); },
        [&](std::size_t i) { st(y + 2 * i, cmul2(ld(x + 2 * i), ld(z + 2 * i))); });
    return 0;
}

namespace {

// acc[0..3] += a[0..3] * b[0..3] for four complex elements: the real parts by a horizontal
// subtract of the products (ar*br, ai*bi), the imaginary parts by a horizontal add of the
// cross products (ar*bi, ai*br), interleaved again and added to acc.
inline void cmac4(const float* a, const float* b, float* acc) {
    const __m128 a01 = _mm_loadu_ps(a), a23 = _mm_loadu_ps(a + 4);
    const __m128 b01 = _mm_loadu_ps(b), b23 = _mm_loadu_ps(b + 4);
    const __m128 b01s = _mm_shuffle_ps(b01, b01, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 b23s = _mm_shuffle_ps(b23, b23, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 re = _mm_hsub_ps(_mm_mul_ps(a01, b01), _mm_mul_ps(a23, b23));
    const __m128 im = _mm_hadd_ps(_mm_mul_ps(a01, b01s), _mm_mul_ps(a23, b23s));
    _mm_storeu_ps(acc, _mm_add_ps(_mm_loadu_ps(acc), _mm_unpacklo_ps(re, im)));
    _mm_storeu_ps(acc + 4, _mm_add_ps(_mm_loadu_ps(acc + 4), _mm_unpackhi_ps(re, im)));
}

}  // namespace

std::int32_t vek_flib_array_mul2_acc_fc32(const fc32* a, const fc32* b, fc32* acc, std::uint32_t n) {
    const float* x = &a->re;
    const float* z = &b->re;
    float* y = &acc->re;
    std::size_t i = 0;
    // Blocks of 32 elements. The loads are unaligned instructions: on the 16-byte aligned
    // spectra of the convolution they run at full speed, and misaligned arrays cannot fault.
    for (; n - i >= 32; i += 32)
        for (std::size_t k = 0; k < 32; k += 4) cmac4(x + 2 * (i + k), z + 2 * (i + k), y + 2 * (i + k));
    for (; n - i >= 4; i += 4) cmac4(x + 2 * i, z + 2 * i, y + 2 * i);
    for (; i < n; ++i) {
        acc[i].re = acc[i].re + a[i].re * b[i].re - a[i].im * b[i].im;
        acc[i].im = acc[i].im + a[i].re * b[i].im + a[i].im * b[i].re;
    }
    return 0;
}

std::int32_t vek_flib_array_mul2_acc_stereo_fc32(const fc32* a0, const fc32* a1, const fc32* b0,
                                                 const fc32* b1, fc32* acc0, fc32* acc1, std::uint32_t n) {
    const float *x0 = &a0->re, *x1 = &a1->re, *z0 = &b0->re, *z1 = &b1->re;
    float *y0 = &acc0->re, *y1 = &acc1->re;
    run_loop<8>(
        n, acc0,
        [&](std::size_t i) {
            const fc32 p0 = cmul(a0[i], b0[i]);
            const fc32 p1 = cmul(a1[i], b1[i]);
            acc0[i] = fc32{acc0[i].re + p0.re, acc0[i].im + p0.im};
            acc1[i] = fc32{acc1[i].re + p1.re, acc1[i].im + p1.im};
        },
        [&](std::size_t i) {
            const std::size_t f = 2 * i;
            st(y0 + f, _mm_add_ps(ld(y0 + f), cmul2(ld(x0 + f), ld(z0 + f))));
            st(y1 + f, _mm_add_ps(ld(y1 + f), cmul2(ld(x1 + f), ld(z1 + f))));
        });
    return 0;
}

std::int32_t vek_flib_array_conjugate_fc32(const fc32* in, fc32* out, std::uint32_t n) {
    const float* x = &in->re;
    float* y = &out->re;
    const __m128 flip = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0));
    run_loop<8>(
        n, out,
        [&](std::size_t i) {
            const float re = in[i].re;
            const float im = in[i].im;
            out[i].re = re;
            out[i].im = -im;  // negation flips the sign bit only, NaNs included
        },
        [&](std::size_t i) { st(y + 2 * i, _mm_xor_ps(ld(x + 2 * i), flip)); });
    return 0;
}

// ---------------------------------------------------------------------------------------
// Reorder and compare
// ---------------------------------------------------------------------------------------

namespace {
template <class T>
inline void reverse_elements(T* x, std::uint32_t n) {
    if (n < 2) return;
    for (std::size_t i = 0, j = n - 1; i < j; ++i, --j) {
        const T t = x[i];
        x[i] = x[j];
        x[j] = t;
    }
}
}  // namespace

std::int32_t vek_flib_array_reverse_f32(float* x, std::uint32_t n) {
    reverse_elements(x, n);
    return 0;
}

std::int32_t vek_flib_array_reverse_fc32(fc32* x, std::uint32_t n) {
    reverse_elements(x, n);
    return 0;
}

std::int32_t vek_flib_array_min_f32(const float* a, const float* b, float* out, std::uint32_t n) {
    map2(a, b, out, n, Min{});
    return 0;
}

std::int32_t vek_flib_array_max_f32(const float* a, const float* b, float* out, std::uint32_t n) {
    map2(a, b, out, n, Max{});
    return 0;
}

std::int32_t vek_flib_array_clamp_f32(const float* x, const float* lo, const float* hi, float* out,
                                      std::uint32_t n) {
    const Min mn;
    const Max mx;
    run_loop<4>(
        n, out, [&](std::size_t i) { out[i] = mn.s(mx.s(x[i], lo[i]), hi[i]); },
        [&](std::size_t i) { st(out + i, mn.v(mx.v(ld(x + i), ld(lo + i)), ld(hi + i))); });
    return 0;
}

std::int32_t vek_flib_array_select_greater_zero_f32(const float* c, const float* a, const float* b, float* out,
                                                    std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) out[i] = c[i] > 0.0f ? a[i] : b[i];
    return 0;
}

std::int32_t vek_flib_array_sign_f32(const float* in, float* out, std::uint32_t n) {
    map1(in, out, n, Sign{});
    return 0;
}

std::int32_t vek_flib_array_sign_zero_f32(const float* in, float* out, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        const float x = in[i];
        out[i] = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------------------

std::int32_t vek_flib_array_radians_to_degrees_f32(const float* in, float* out, std::uint32_t n) {
    map1(in, out, n, Scale(57.29578f));
    return 0;
}

std::int32_t vek_flib_array_degrees_to_radians_f32(const float* in, float* out, std::uint32_t n) {
    map1(in, out, n, Scale(0.017453292f));
    return 0;
}

// ---------------------------------------------------------------------------------------
// Reductions
// ---------------------------------------------------------------------------------------

std::int32_t vek_flib_array_sum_f32(const float* x, std::uint32_t n, float* result) {
    float lead = 0.0f;
    float tail_start = 0.0f;
    std::size_t i = 0;
    if (n >= kScalarBelow) {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(x);
        const std::size_t k = a % 4 == 0 ? ((16 - a % 16) % 16) / 4 : 0;
        for (; i < k; ++i) lead += x[i];
        __m128 lanes = _mm_setzero_ps();
        for (; n - i >= 4; i += 4) lanes = _mm_add_ps(lanes, ld(x + i));
        alignas(16) float l[4];
        _mm_store_ps(l, lanes);
        tail_start = lead + ((l[0] + l[1]) + (l[2] + l[3]));
    }
    float s = tail_start;
    for (; i < n; ++i) s += x[i];
    *result = s;
    return 0;
}

std::int32_t vek_flib_array_average_f32(const float* x, std::uint32_t n, float* result) {
    float s;
    vek_flib_array_sum_f32(x, n, &s);
    // For n = 0 this is 0/0: an average of nothing is not a number.
    *result = s / static_cast<float>(n);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Block-exponent conversions
// ---------------------------------------------------------------------------------------

std::int32_t vek_flib_array_normalize_f32_i16(const float* in, std::int16_t* out, std::int32_t* exp,
                                              std::uint32_t n) {
    float peak = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        const float m = std::fabs(in[i]);
        if (m > peak) peak = m;
    }
    // No signal, or a peak with no finite exponent: exponent 0 and silence.
    if (!(peak > 0.0f) || !std::isfinite(peak)) {
        *exp = 0;
        if (n) std::memset(out, 0, std::size_t(n) * sizeof(std::int16_t));
        return 0;
    }
    const int e = static_cast<int>(std::ceil(std::log(peak) * 1.442695f));
    const std::int32_t x = 15 - e;
    *exp = x;
    constexpr float kFullScale = 0.999969482421875f;  // 32767 / 32768
    // Peaks below 2^-112 need a scale beyond the float range. Scaling by a power of two
    // commutes with rounding, so those elements are first raised by 2^64 (exactly) and
    // then take the single-precision product with a scale 2^64 smaller: the same product.
    const bool wide = x > 126;
    const float pre = wide ? 18446744073709551616.0f : 1.0f;  // 2^64
    const float scale = std::pow(2.0f, static_cast<float>(wide ? x - 64 : x)) * kFullScale;
    for (std::uint32_t i = 0; i < n; ++i) {
        const float v = in[i] * pre;
        // The product in single precision, the rounding half away from zero in double; the
        // result is saturated to +-32767 (the exponent estimate may fall short by one) and
        // a NaN element becomes 0.
        if (v >= 0.0f)
            out[i] = saturate_i16(std::trunc(static_cast<double>(v * scale) + 0.5));
        else if (v < 0.0f)
            out[i] = saturate_i16(-std::trunc(static_cast<double>(-v * scale) + 0.5));
        else
            out[i] = 0;
    }
    return 0;
}

namespace {

// out[i] = in[i] * 2^-exp for any exponent. While 2^-exp is a normal float it is formed
// once and every element is one exact multiplication (for |exp| <= 30 the very product a
// 32-bit integer power would give). Otherwise each element is scaled on its own: a
// denormal scale would read as zero with denormals-are-zero on, and beyond the float
// range zeros stay zero and the rest saturate to infinity or vanish.
template <class I>
inline void denormalize(const I* in, float* out, std::int32_t exp, std::uint32_t n) {
    const std::int64_t e = exp;
    if (e >= -127 && e <= 126) {
        const float s = std::ldexp(1.0f, static_cast<int>(-e));
        for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]) * s;
        return;
    }
    // Clamped far beyond any float exponent, so the shift itself cannot overflow.
    const int shift = static_cast<int>(std::clamp<std::int64_t>(-e, -400, 400));
    for (std::uint32_t i = 0; i < n; ++i) out[i] = std::ldexp(static_cast<float>(in[i]), shift);
}

}  // namespace

std::int32_t vek_flib_array_denormalize_i16_f32(const std::int16_t* in, float* out, std::int32_t exp,
                                                std::uint32_t n) {
    denormalize(in, out, exp, n);
    return 0;
}

std::int32_t vek_flib_array_denormalize_i32_f32(const std::int32_t* in, float* out, std::int32_t exp,
                                                std::uint32_t n) {
    denormalize(in, out, exp, n);
    return 0;
}
