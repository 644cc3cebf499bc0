// Real transforms over the FFT engine: the power-of-two real cores and the real wrapper,
// and the size-generic forward and inverse steps that both real front ends share (they
// differ only in how the half spectrum is stored).
//
// Halfcomplex order of N reals: data[0] = X[0], data[k] = Re X[k] for 1 <= k <= N/2,
// data[N - k] = Im X[k] for 1 <= k < N/2.
#pragma once

#include <cstdint>

#include "flib/vek-flib-fft-generic-f32.h"

// In-place real FFT of N samples (N a power of two >= 8) into halfcomplex order.
void vek_flib_fft_f32_real_generic(const vek_flib_fft_f32_t* inst, float* data);

// Power-of-two real core: halfcomplex order of the conjugate transform (the stored
// imaginary parts negated).
void vek_flib_fft_f32_real_core(std::uint32_t N, float* data, const fc32* twiddles,
                                const std::uint32_t* bitrev);

// Real FFT of data[0 .. N/2 - 1] followed by N/2 zeros (the upper half of data is not
// read), into standard-sign halfcomplex order. N a power of two >= 16.
void vek_flib_fft_f32_real_core_half_zero(std::uint32_t N, float* data, const fc32* twiddles,
                                          const std::uint32_t* bitrev);

// Transforms the Hartley sequence in data, folds the result into the unscaled signal y
// (y[n] = Re F[n] - Im F[n]), then sets data[n] = y[n] + ola[n] and ola[n] = y[N/2 + n]
// for n < N/2. The upper half of data is left with intermediate values.
void vek_flib_fft_f32_real_core_ola(std::uint32_t N, float* data, const fc32* twiddles,
                                    const std::uint32_t* bitrev, float* ola);

namespace vek_fft {

// Plain scalar forms of the power-of-two real cores, kept beside the vectorised ones as
// their reference. Standard-sign halfcomplex output; with half_zero the upper half of
// data is taken as zero and not read.
void real_core_scalar(std::uint32_t N, float* data, const fc32* twiddles,
                      const std::uint32_t* bitrev, bool half_zero);
void real_core_ola_scalar(std::uint32_t N, float* data, const fc32* twiddles,
                          const std::uint32_t* bitrev, float* ola);

// All stages 2 .. N of a permuted sequence, one butterfly at a time.
void scalar_stages(std::uint32_t N, float* data, const fc32* twiddles);

// The fastest form of the power-of-two real core, with standard-sign halfcomplex output
// (the real core without its final negation).
void real_core_standard(std::uint32_t N, float* data, const fc32* twiddles,
                        const std::uint32_t* bitrev);

// One radix-2 decimation-in-time merge of a halfcomplex group g of s values (s >= 4).
// The group holds the halfcomplex transforms of its even (first half) and odd (second
// half) subsequences, E and O of length h = s/2; with t = w(s,k) O[k]:
//   X[0] = E0 + O0 and X[h] = E0 - O0 (both real);
//   X[h/2] = E[h/2] - j O[h/2];
//   X[k] = E[k] + t and X[h - k] = conj(E[k] - t) for 1 <= k < h/2,
// so the four positions k, h - k, h + k, s - k of each butterfly map onto themselves.
// w points at the stage's twiddles w(s,1) .. w(s,s/4 - 1). T is float, or a vector type
// holding the same position of several groups side by side; splat makes a T of a float.
template <class T, class Splat>
inline __attribute__((always_inline)) void merge_group(T* g, std::uint32_t s, const fc32* w,
                                                      Splat splat) {
    const std::uint32_t h = s / 2;
    const std::uint32_t q = s / 4;
    const T e0 = g[0];
    const T o0 = g[h];
    g[0] = e0 + o0;
    g[h] = e0 - o0;
    g[h + q] = -g[h + q];
#pragma GCC unroll 4
    for (std::uint32_t k = 1; k < q; ++k) {
        const T wr = splat(w[k - 1].re);
        const T wi = splat(w[k - 1].im);
        const T er = g[k];
        const T ei = g[h - k];
        const T orr = g[h + k];
        const T oi = g[s - k];
        const T tr = wr * orr - wi * oi;
        const T ti = wr * oi + wi * orr;
        g[k] = er + tr;
        g[h - k] = er - tr;
        g[h + k] = ti - ei;
        g[s - k] = ei + ti;
    }
}

// Folds the standard-sign halfcomplex transform F of a Hartley sequence in place into
// the unscaled signal: data[n] = Re F[n] - Im F[n].
void fold_hartley(std::uint32_t N, float* data);

// The workspace start for a transform that uses need bytes of a workspace of have bytes:
// the next 16-byte boundary when the queried size leaves room for it, else the next
// 4-byte boundary (which always fits). Nothing beyond ws + have is ever used.
void* workspace_start(void* ws, std::uint64_t need, std::uint64_t have);

// Bytes a transform of size N uses from the workspace start: N floats for a power of
// two, else N complex values and the N-value work buffer.
constexpr std::uint64_t workspace_use(std::uint32_t N) {
    return is_pow2(N) ? 4 * std::uint64_t{N} : 16 * std::uint64_t{N};
}

// Front-end initialize (on a front-end instance, whose engine header sits at offset 0,
// checked before it is touched) and deinitialize.
std::int32_t frontend_initialize(void* inst, std::uint32_t N);
void frontend_deinitialize(vek_flib_fft_f32_t* fft);

// A half spectrum, read or written bin by bin. Interleaved: N + 2 floats; split: two
// arrays of N/2 + 1 floats.
struct InterleavedSpectrum {
    float* p;
    void put(std::uint32_t k, float re, float im) const {
        p[2 * k] = re;
        p[2 * k + 1] = im;
    }
};
struct InterleavedSpectrumIn {
    const float* p;
    float re(std::uint32_t k) const { return p[2 * k]; }
    float im(std::uint32_t k) const { return p[2 * k + 1]; }
};
struct SplitSpectrum {
    float* re_;
    float* im_;
    void put(std::uint32_t k, float re, float im) const {
        re_[k] = re;
        im_[k] = im;
    }
};
struct SplitSpectrumIn {
    const float* re_;
    const float* im_;
    float re(std::uint32_t k) const { return re_[k]; }
    float im(std::uint32_t k) const { return im_[k]; }
};

// Writes the half spectrum of the halfcomplex sequence h (bins 0 .. N/2; the imaginary
// parts of bins 0 and N/2 are 0). N a power of two >= 8.
void unpack_halfcomplex(std::uint32_t N, const float* h, InterleavedSpectrum out);
void unpack_halfcomplex(std::uint32_t N, const float* h, SplitSpectrum out);

// Builds in h the Hartley sequence of a half spectrum: h[0] = Re X[0], h[N/2] = Re X[N/2],
// h[k] = Re X[k] - Im X[k] and h[N - k] = Re X[k] + Im X[k]. The imaginary parts of bins
// 0 and N/2 are not read. N a power of two >= 8.
void build_hartley(std::uint32_t N, InterleavedSpectrumIn in, float* h);
void build_hartley(std::uint32_t N, SplitSpectrumIn in, float* h);

// The real transform of in into data (N floats, not overlapping in) without the
// in-place permutation: data takes in in bit-reversed order. The half-zero form reads
// in[0 .. N/2 - 1] only.
void real_forward_from(std::uint32_t N, const float* in, float* data, const fc32* twiddles,
                       const std::uint32_t* bitrev);
void real_forward_half_zero_from(std::uint32_t N, const float* in, float* data,
                                 const fc32* twiddles, const std::uint32_t* bitrev);

// The transform of the Hartley sequence of a half spectrum (see build_hartley) into
// data, which the spectrum must not overlap.
void real_inverse_from(std::uint32_t N, InterleavedSpectrumIn in, float* data,
                       const fc32* twiddles, const std::uint32_t* bitrev);
void real_inverse_from(std::uint32_t N, SplitSpectrumIn in, float* data, const fc32* twiddles,
                       const std::uint32_t* bitrev);

// The forward transform of in straight into a half spectrum, and the inverse of a half
// spectrum straight into out scaled; W (N floats) is scratch that overlaps nothing else.
// Same results as real_forward_from with unpack_halfcomplex, and real_inverse_from with
// fold_scale_to.
void real_forward_to(std::uint32_t N, const float* in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, InterleavedSpectrum out);
void real_forward_to(std::uint32_t N, const float* in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, SplitSpectrum out);
void real_forward_half_zero_to(std::uint32_t N, const float* in, float* W, const fc32* twiddles,
                               const std::uint32_t* bitrev, InterleavedSpectrum out);
void real_inverse_to(std::uint32_t N, InterleavedSpectrumIn in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, float* out, float scale);
void real_inverse_to(std::uint32_t N, SplitSpectrumIn in, float* W, const fc32* twiddles,
                     const std::uint32_t* bitrev, float* out, float scale);

// out[n] = y[n] * scale for the signal y folded from the transform h of a Hartley
// sequence (see fold_hartley); h is only read.
void fold_scale_to(std::uint32_t N, const float* h, float* out, float scale);
// out[n] = (y[n] + ola[n]) * scale, then ola[n] = y[N/2 + n], for n < N/2; h is only read.
void ola_scale_to(std::uint32_t N, const float* h, float* out, float* ola, float scale);

// Forward transform of N real samples into a half spectrum, through the workspace W
// (already aligned). The input is read completely before the output is written.
template <class Out>
void forward(const vek_flib_fft_f32_t* fft, const float* in, Out out, void* W) {
    const std::uint32_t N = fft->N;
    if (is_pow2(N)) {
        float* h = static_cast<float*>(W);
        real_forward_to(N, in, h, fft->twiddles, fft->bitrev, out);
        return;
    }
    fc32* x = static_cast<fc32*>(W);
    for (std::uint32_t n = 0; n < N; ++n) x[n] = fc32{in[n], 0.0f};
    vek_flib_fft_f32_complex_generic(fft, x, x + N);
    for (std::uint32_t k = 0; k <= N / 2; ++k) out.put(k, x[k].re, x[k].im);
}

// Inverse transform of a half spectrum into N real samples scaled by 1/N.
template <class In>
void inverse(const vek_flib_fft_f32_t* fft, In in, float* out, void* W) {
    const std::uint32_t N = fft->N;
    const float scale = 1.0f / static_cast<float>(N);
    if (is_pow2(N)) {
        float* h = static_cast<float*>(W);
        real_inverse_to(N, in, h, fft->twiddles, fft->bitrev, out, scale);
        return;
    }
    // The forward transform of the conjugate spectrum is N times the conjugate signal.
    // Bins 0 and (for even N) N/2 of a real signal are real: their imaginary parts are
    // not read.
    fc32* x = static_cast<fc32*>(W);
    for (std::uint32_t k = 0; k <= N / 2; ++k) x[k] = fc32{in.re(k), -in.im(k)};
    for (std::uint32_t k = N / 2 + 1; k < N; ++k) x[k] = fc32{in.re(N - k), in.im(N - k)};
    x[0].im = 0.0f;
    if (N % 2 == 0) x[N / 2].im = 0.0f;
    vek_flib_fft_f32_complex_generic(fft, x, x + N);
    for (std::uint32_t n = 0; n < N; ++n) out[n] = x[n].re * scale;
}

}  // namespace vek_fft
