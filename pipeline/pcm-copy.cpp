// Sample format conversion: one scalar rule per format pair, a strided loop that applies
// it, and planar loops (stride 1 on both sides, no overlap) that give identical results,
// with 4-wide SSE bodies for the pairs between float and the integer formats.
//
// Conversion rules, x being one source sample (trunc rounds toward zero, shifts are
// arithmetic, products are single precision unless stated):
//   F32 -> I32        trunc(double(x) x 2147483647.0)
//   F32 -> I24        trunc(x x 8388607)
//   F32 -> I16_IN_I32 trunc(x x 32767)
//   F32 -> I16        trunc(double(x x 32767) + 0.5)   (so -1.0 gives -32766)
//     each saturated to the destination's nominal range, NaN giving 0;
//   I32, I24, I16_IN_I32, I16 -> F32: float(x) x 2^-31, 2^-23, 2^-15, 2^-15;
//   narrowing integer pairs round half up, ((x >> 7) + 1) >> 1 for 8 bits and
//     ((x >> 15) + 1) >> 1 for 16 bits, and clamp to the destination's range; the shift
//     comes first so that no 32-bit value overflows;
//   widening integer pairs clamp the source to its nominal range and shift left;
//   I16_IN_I32 -> I16 keeps the low 16 bits without clamping.
#include "pipeline/pcm-copy.h"

#include <emmintrin.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr int kF32 = VEK_PCM_FORMAT_F32;
constexpr int kI32 = VEK_PCM_FORMAT_I32;
constexpr int kI24 = VEK_PCM_FORMAT_I24_IN_I32;
constexpr int kI16In32 = VEK_PCM_FORMAT_I16_IN_I32;
constexpr int kI16 = VEK_PCM_FORMAT_I16;
constexpr int kFormatCount = 5;

constexpr float kScale31 = 4.656612873077392578125e-10f;  // 2^-31
constexpr float kScale23 = 1.1920928955078125e-07f;       // 2^-23
constexpr float kScale15 = 3.0517578125e-05f;             // 2^-15

constexpr std::int32_t kI24Max = 8388607;
constexpr std::int32_t kI24Min = -8388608;
constexpr std::int32_t kI16Max = 32767;
constexpr std::int32_t kI16Min = -32768;

// Container type of each format.
template <int F>
struct Container {
    using type = std::int32_t;
};
template <>
struct Container<kF32> {
    using type = float;
};
template <>
struct Container<kI16> {
    using type = std::int16_t;
};
template <int F>
using container_t = typename Container<F>::type;

constexpr std::size_t container_bytes(int fmt) { return fmt == kI16 ? 2u : 4u; }

inline bool valid_format(std::int32_t fmt) {
    return static_cast<std::uint32_t>(fmt) < static_cast<std::uint32_t>(kFormatCount);
}

inline std::int32_t clamp_i32(std::int32_t x, std::int32_t lo, std::int32_t hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

// ((x >> 7) + 1) >> 1 and ((x >> 15) + 1) >> 1: a shift right by 8 or 16, rounded half up.
inline std::int32_t round_shift8(std::int32_t x) { return ((x >> 7) + 1) >> 1; }
inline std::int32_t round_shift16(std::int32_t x) { return ((x >> 15) + 1) >> 1; }

// Low 16 bits of a 32-bit word.
inline std::int16_t low16(std::int32_t x) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(x)));
}

// A float product truncated toward zero and saturated to [lo, hi]; NaN gives 0.
inline std::int32_t trunc_saturate(float p, float lo, float hi) {
    if (!(p == p)) return 0;
    if (p >= hi) return static_cast<std::int32_t>(hi);
    if (p <= lo) return static_cast<std::int32_t>(lo);
    return static_cast<std::int32_t>(p);
}

inline std::int32_t trunc_saturate(double p, double lo, double hi) {
    if (!(p == p)) return 0;
    if (p >= hi) return static_cast<std::int32_t>(hi);
    if (p <= lo) return static_cast<std::int32_t>(lo);
    return static_cast<std::int32_t>(p);
}

// One sample from format S to format D.
template <int S, int D>
inline container_t<D> convert_sample(container_t<S> x) {
    if constexpr (S == D) {
        return x;
    } else if constexpr (S == kF32) {
        if constexpr (D == kI32)
            return trunc_saturate(static_cast<double>(x) * 2147483647.0, -2147483648.0, 2147483647.0);
        else if constexpr (D == kI24)
            return trunc_saturate(x * 8388607.0f, -8388608.0f, 8388607.0f);
        else if constexpr (D == kI16In32)
            return trunc_saturate(x * 32767.0f, -32768.0f, 32767.0f);
        else
            return static_cast<std::int16_t>(
                trunc_saturate(static_cast<double>(x * 32767.0f) + 0.5, -32768.0, 32767.0));
    } else if constexpr (D == kF32) {
        constexpr float scale = S == kI32 ? kScale31 : (S == kI24 ? kScale23 : kScale15);
        return static_cast<float>(x) * scale;
    } else if constexpr (S == kI32) {
        if constexpr (D == kI24) return clamp_i32(round_shift8(x), kI24Min, kI24Max);
        else if constexpr (D == kI16In32) return clamp_i32(round_shift16(x), kI16Min, kI16Max);
        else return low16(clamp_i32(round_shift16(x), kI16Min, kI16Max));
    } else if constexpr (S == kI24) {
        if constexpr (D == kI32) return clamp_i32(x, kI24Min, kI24Max) * 256;
        else if constexpr (D == kI16In32) return clamp_i32(round_shift8(x), kI16Min, kI16Max);
        else return low16(clamp_i32(round_shift8(x), kI16Min, kI16Max));
    } else if constexpr (S == kI16In32) {
        if constexpr (D == kI32) return clamp_i32(x, kI16Min, kI16Max) * 65536;
        else if constexpr (D == kI24) return clamp_i32(x, kI16Min, kI16Max) * 256;
        else return low16(x);
    } else {  // S == kI16
        const std::int32_t v = x;
        if constexpr (D == kI32) return v * 65536;
        else if constexpr (D == kI24) return v * 256;
        else return v;
    }
}

// Plain loop over n samples: source sample i at src[i x ss], destination at dst[i x ds].
template <int S, int D>
void convert_strided(const container_t<S>* src, std::ptrdiff_t ss, container_t<D>* dst,
                     std::ptrdiff_t ds, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) dst[i * ds] = convert_sample<S, D>(src[i * ss]);
}

// ---------------------------------------------------------------------------------------
// Planar SSE bodies. Each handles the largest multiple of its group size and returns how
// many samples it converted; the scalar rule finishes the rest.
// ---------------------------------------------------------------------------------------

// Float lanes with NaN replaced by +0.
inline __m128 drop_nan(__m128 v) { return _mm_and_ps(v, _mm_cmpord_ps(v, v)); }
inline __m128d drop_nan(__m128d v) { return _mm_and_pd(v, _mm_cmpord_pd(v, v)); }

// trunc of 4 doubles (two halves) saturated to [lo, hi], as 4 int32 lanes.
inline __m128i trunc_saturate_pd(__m128d a, __m128d b, __m128d lo, __m128d hi) {
    a = _mm_min_pd(_mm_max_pd(drop_nan(a), lo), hi);
    b = _mm_min_pd(_mm_max_pd(drop_nan(b), lo), hi);
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b));
}

std::int32_t planar_f32_to_i32(const float* s, std::int32_t* d, std::int32_t n) {
    const __m128d k = _mm_set1_pd(2147483647.0);
    const __m128d lo = _mm_set1_pd(-2147483648.0);
    const __m128d hi = _mm_set1_pd(2147483647.0);
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 x = _mm_loadu_ps(s + i);
        const __m128d a = _mm_mul_pd(_mm_cvtps_pd(x), k);
        const __m128d b = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), trunc_saturate_pd(a, b, lo, hi));
    }
    return i;
}

// trunc(x x k) saturated to [lo, hi] where both bounds are integers (so clamping before
// the truncation gives the same result as after it).
std::int32_t planar_f32_to_i32_scaled(const float* s, std::int32_t* d, std::int32_t n, float k,
                                      float lo, float hi) {
    const __m128 vk = _mm_set1_ps(k);
    const __m128 vlo = _mm_set1_ps(lo);
    const __m128 vhi = _mm_set1_ps(hi);
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 p = drop_nan(_mm_mul_ps(_mm_loadu_ps(s + i), vk));
        p = _mm_min_ps(_mm_max_ps(p, vlo), vhi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_cvttps_epi32(p));
    }
    return i;
}

// trunc(double(x x 32767) + 0.5) without leaving single precision: with p = x x 32767
// (clamped well outside the 16-bit range first) split exactly into t = trunc(p) and
// f = p - t, the sum p + 0.5 truncates to t + 1 when p >= 0 and f >= 0.5, or when p <= -1
// and f > -0.5, and to t otherwise. The 16-bit pack saturates the rest.
std::int32_t planar_f32_to_i16(const float* s, std::int16_t* d, std::int32_t n) {
    const __m128 k = _mm_set1_ps(32767.0f);
    const __m128 lo = _mm_set1_ps(-40000.0f);
    const __m128 hi = _mm_set1_ps(40000.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 minusHalf = _mm_set1_ps(-0.5f);
    const __m128 minusOne = _mm_set1_ps(-1.0f);
    auto four = [&](const float* at) {
        __m128 p = drop_nan(_mm_mul_ps(_mm_loadu_ps(at), k));
        p = _mm_min_ps(_mm_max_ps(p, lo), hi);
        const __m128i t = _mm_cvttps_epi32(p);
        const __m128 f = _mm_sub_ps(p, _mm_cvtepi32_ps(t));
        const __m128 nonNegative = _mm_cmpge_ps(p, zero);
        const __m128 upPos = _mm_and_ps(nonNegative, _mm_cmpge_ps(f, half));
        const __m128 upNeg = _mm_andnot_ps(nonNegative, _mm_and_ps(_mm_cmple_ps(p, minusOne), _mm_cmpgt_ps(f, minusHalf)));
        return _mm_sub_epi32(t, _mm_castps_si128(_mm_or_ps(upPos, upNeg)));
    };
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_packs_epi32(four(s + i), four(s + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
    }
    return i;
}

std::int32_t planar_i32_to_f32(const std::int32_t* s, float* d, std::int32_t n, float scale) {
    const __m128 k = _mm_set1_ps(scale);
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_ps(d + i, _mm_mul_ps(_mm_cvtepi32_ps(x), k));
    }
    return i;
}

std::int32_t planar_i16_to_f32(const std::int16_t* s, float* d, std::int32_t n) {
    const __m128 k = _mm_set1_ps(kScale15);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16);
        _mm_storeu_ps(d + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), k));
        _mm_storeu_ps(d + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), k));
    }
    return i;
}

// Planar loop: the vector body where one exists, then the scalar rule for the rest.
template <int S, int D>
void convert_planar(const container_t<S>* src, container_t<D>* dst, std::int32_t n) {
    std::int32_t done = 0;
    if constexpr (S == D) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(container_t<S>));
        return;
    } else if constexpr (S == kF32 && D == kI32) {
        done = planar_f32_to_i32(src, dst, n);
    } else if constexpr (S == kF32 && D == kI24) {
        done = planar_f32_to_i32_scaled(src, dst, n, 8388607.0f, -8388608.0f, 8388607.0f);
    } else if constexpr (S == kF32 && D == kI16In32) {
        done = planar_f32_to_i32_scaled(src, dst, n, 32767.0f, -32768.0f, 32767.0f);
    } else if constexpr (S == kF32 && D == kI16) {
        done = planar_f32_to_i16(src, dst, n);
    } else if constexpr (S == kI32 && D == kF32) {
        done = planar_i32_to_f32(src, dst, n, kScale31);
    } else if constexpr (S == kI24 && D == kF32) {
        done = planar_i32_to_f32(src, dst, n, kScale23);
    } else if constexpr (S == kI16In32 && D == kF32) {
        done = planar_i32_to_f32(src, dst, n, kScale15);
    } else if constexpr (S == kI16 && D == kF32) {
        done = planar_i16_to_f32(src, dst, n);
    }
    for (std::int32_t i = done; i < n; ++i) dst[i] = convert_sample<S, D>(src[i]);
}

// True when the byte ranges [a, a + na) and [b, b + nb) share a byte.
inline bool ranges_overlap(const void* a, std::size_t na, const void* b, std::size_t nb) {
    const auto pa = reinterpret_cast<std::uintptr_t>(a);
    const auto pb = reinterpret_cast<std::uintptr_t>(b);
    return pa < pb + nb && pb < pa + na;
}

using ChannelKernel = void (*)(const void* src, std::ptrdiff_t ss, void* dst, std::ptrdiff_t ds,
                               std::int32_t n);

// One channel of format pair (S, D): the planar loop for stride 1 on both sides unless
// the two runs overlap (then the plain loop, element by element in order).
template <int S, int D>
void convert_channel(const void* src, std::ptrdiff_t ss, void* dst, std::ptrdiff_t ds,
                     std::int32_t n) {
    const auto* s = static_cast<const container_t<S>*>(src);
    auto* d = static_cast<container_t<D>*>(dst);
    if (ss == 1 && ds == 1) {
        const std::size_t sb = static_cast<std::size_t>(n) * sizeof(container_t<S>);
        const std::size_t db = static_cast<std::size_t>(n) * sizeof(container_t<D>);
        const bool same_elements = sizeof(container_t<S>) == sizeof(container_t<D>) &&
                                   static_cast<const void*>(s) == static_cast<void*>(d);
        if (same_elements && S == D) return;  // copying a run onto itself
        if (same_elements || !ranges_overlap(s, sb, d, db)) {
            convert_planar<S, D>(s, d, n);
            return;
        }
    }
    convert_strided<S, D>(s, ss, d, ds, n);
}

template <std::size_t... I>
constexpr std::array<ChannelKernel, sizeof...(I)> make_kernels(std::index_sequence<I...>) {
    return {&convert_channel<static_cast<int>(I / kFormatCount), static_cast<int>(I % kFormatCount)>...};
}

constexpr auto kKernels = make_kernels(std::make_index_sequence<kFormatCount * kFormatCount>{});

inline void* advance(void* p, std::int64_t containers, std::size_t bytes) {
    // Unsigned arithmetic: a negative stride moves the pointer back by wrapping around.
    const auto delta = static_cast<std::uintptr_t>(static_cast<std::uint64_t>(containers) * bytes);
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) + delta);
}

// Runs one conversion over every channel in order, as the public entries describe:
// nch < 1 does nothing; a null entry stops with -2 after the channels before it.
template <class Run>
std::int32_t for_each_channel(void** src, std::int32_t ss, std::size_t sbytes, void** dst,
                              std::int32_t ds, std::size_t dbytes, std::int32_t nch, std::int32_t n,
                              Run run) {
    if (nch < 1) return VEK_OK;
    if (n < 0 || !src || !dst) return VEK_PCM_ERR_ARGUMENT;
    for (std::int32_t c = 0; c < nch; ++c) {
        if (!src[c] || !dst[c]) return VEK_PCM_ERR_ARGUMENT;
        run(src[c], dst[c]);
        src[c] = advance(src[c], static_cast<std::int64_t>(n) * ss, sbytes);
        dst[c] = advance(dst[c], static_cast<std::int64_t>(n) * ds, dbytes);
    }
    return VEK_OK;
}

}  // namespace

std::int32_t VEKPCMUtilityCopy_I32_I32(void** src, std::int32_t srcStride, void** dst,
                                       std::int32_t dstStride, std::int32_t nch, std::int32_t n) {
    return for_each_channel(src, srcStride, 4, dst, dstStride, 4, nch, n, [&](void* s, void* d) {
        convert_channel<kI32, kI32>(s, srcStride, d, dstStride, n);
    });
}

std::int32_t VEKPCMUtilityCopy_I32_I32_ASR8(void** src, std::int32_t srcStride, void** dst,
                                            std::int32_t dstStride, std::int32_t nch, std::int32_t n,
                                            std::int32_t max, std::int32_t min) {
    return for_each_channel(src, srcStride, 4, dst, dstStride, 4, nch, n, [&](void* s, void* d) {
        const auto* ps = static_cast<const std::int32_t*>(s);
        auto* pd = static_cast<std::int32_t*>(d);
        const std::ptrdiff_t ss = srcStride;
        const std::ptrdiff_t ds = dstStride;
        for (std::int32_t i = 0; i < n; ++i) pd[i * ds] = clamp_i32(round_shift8(ps[i * ss]), min, max);
    });
}

std::int32_t VEKPCMUtilityCopy(void** src, std::int32_t srcStride, std::int32_t srcFmt, void** dst,
                               std::int32_t dstStride, std::int32_t dstFmt, std::int32_t nch,
                               std::int32_t n) {
    if (!valid_format(srcFmt)) return VEK_PCM_ERR_FORMAT;
    if (!valid_format(dstFmt)) return VEK_PCM_ERR_FORMAT;
    if (srcFmt == dstFmt && srcFmt != kF32 && srcFmt != kI16)
        return VEKPCMUtilityCopy_I32_I32(src, srcStride, dst, dstStride, nch, n);
    if (srcFmt == kI32 && dstFmt == kI24)
        return VEKPCMUtilityCopy_I32_I32_ASR8(src, srcStride, dst, dstStride, nch, n, kI24Max, kI24Min);
    if (srcFmt == kI24 && dstFmt == kI16In32)
        return VEKPCMUtilityCopy_I32_I32_ASR8(src, srcStride, dst, dstStride, nch, n, kI16Max, kI16Min);
    const ChannelKernel kernel = kKernels[static_cast<std::size_t>(srcFmt * kFormatCount + dstFmt)];
    return for_each_channel(src, srcStride, container_bytes(srcFmt), dst, dstStride,
                            container_bytes(dstFmt), nch, n,
                            [&](void* s, void* d) { kernel(s, srcStride, d, dstStride, n); });
}

std::int32_t VEKPCMUtilityQuantize24(float* const* planes, std::int32_t nch, std::int32_t n) {
    if (nch < 1) return VEK_OK;
    if (n < 0 || !planes) return VEK_PCM_ERR_ARGUMENT;
    for (std::int32_t c = 0; c < nch; ++c)
        if (!planes[c]) return VEK_PCM_ERR_ARGUMENT;
    const __m128 k = _mm_set1_ps(8388607.0f);
    const __m128 top = _mm_set1_ps(2147483648.0f);
    const __m128 scale = _mm_set1_ps(kScale23);
    for (std::int32_t c = 0; c < nch; ++c) {
        float* x = planes[c];
        std::int32_t i = 0;
        // Four at a time, the same arithmetic: the truncating conversion gives 0x80000000
        // for NaN and for products outside the int32 range; products at or above 2^31 then
        // become 0x7fffffff (xor with all ones) and NaN becomes 0.
        for (; i + 4 <= n; i += 4) {
            const __m128 p = _mm_mul_ps(_mm_loadu_ps(x + i), k);
            __m128i q = _mm_cvttps_epi32(p);
            q = _mm_xor_si128(q, _mm_castps_si128(_mm_cmpge_ps(p, top)));
            q = _mm_and_si128(q, _mm_castps_si128(_mm_cmpord_ps(p, p)));
            _mm_storeu_ps(x + i, _mm_mul_ps(_mm_cvtepi32_ps(q), scale));
        }
        for (; i < n; ++i) {
            const float p = x[i] * 8388607.0f;
            std::int32_t q = 0;
            if (p >= 2147483648.0f) q = 2147483647;
            else if (p <= -2147483648.0f) q = -2147483647 - 1;
            else if (p == p) q = static_cast<std::int32_t>(p);
            x[i] = static_cast<float>(q) * kScale23;
        }
    }
    return VEK_OK;
}
