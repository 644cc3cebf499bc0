// Real FFTs of 64 .. 16384 points: the interleaved front end (forward, inverse, half-zero
// forward, overlap-add inverse) beside FFTW (single precision, FFTW_MEASURE) and KissFFT
// (kiss_fftr) on the same data.
//
// Every inverse, ours and the peers', starts from the same spectrum: the input is copied
// back before each transform (FFTW's c2r destroys its input), so each side pays the same
// copy and transforms the same data every time. The forward transforms leave their input
// as it was and copy nothing. Before timing, each peer's output is checked against ours
// (counter max_err, relative to the largest output value); a peer whose error exceeds
// kMaxPeerError is reported as failed, not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "flib/vek-flib-fft-r-i-f32.h"
#include "peer_check.h"

#if VEK_HAVE_FFTW
#include <fftw3.h>
#endif
#if VEK_HAVE_KISSFFT
#include <kissfft/kiss_fftr.h>
#endif

namespace {

// Largest relative difference from our output that a peer may show (they agree to about
// 2.5e-7).
constexpr double kMaxPeerError = 1e-5;

std::vector<float> signal(std::size_t n) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) v = d(rng);
    return x;
}

struct Vek {
    explicit Vek(std::uint32_t n)
        : inst(vek_flib_fft_r_i_f32_t_sizeof_instance(n) / sizeof(double) + 2),
          ws(vek_flib_fft_r_i_f32_t_sizeof_workspace(n) / sizeof(double) + 2),
          x(signal(n + 2)), x0(x), y(n + 2), ola(n / 2) {
        vek_flib_fft_r_i_f32_t_initialize(get(), n);
    }
    vek_flib_fft_r_i_f32_t* get() { return reinterpret_cast<vek_flib_fft_r_i_f32_t*>(inst.data()); }
    std::vector<double> inst, ws;
    std::vector<float> x, x0, y, ola;
};

// Our output for the same input and transform as a peer's check: the forward spectrum
// (interleaved, N + 2 floats) or the unscaled inverse (N floats).
std::vector<float> reference(std::uint32_t n, bool inverse) {
    Vek v(n);
    if (inverse) {
        vek_flib_fft_r_i_f32_t_inverse(v.get(), v.x.data(), v.y.data(), v.ws.data());
        v.y.resize(n);
        for (float& s : v.y) s *= static_cast<float>(n);
    } else {
        vek_flib_fft_r_i_f32_t_forward(v.get(), v.x.data(), v.y.data(), v.ws.data());
    }
    return v.y;
}

// Largest difference between a peer's output and ours, relative to our largest value.
double relative_error(const std::vector<float>& ours, const float* peer) {
    double err = 0, top = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        err = std::max(err, std::abs(double(peer[i]) - double(ours[i])));
        top = std::max(top, std::abs(double(ours[i])));
    }
    return top > 0 ? err / top : err;
}

enum class Op { Forward, Inverse, HalfZero, Ola };

template <Op op>
void BM_vek(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    Vek v(n);
    for (auto _ : state) {
        if constexpr (op == Op::Inverse || op == Op::Ola)
            std::memcpy(v.x.data(), v.x0.data(), sizeof(float) * v.x.size());
        if constexpr (op == Op::Forward) vek_flib_fft_r_i_f32_t_forward(v.get(), v.x.data(), v.y.data(), v.ws.data());
        if constexpr (op == Op::Inverse) vek_flib_fft_r_i_f32_t_inverse(v.get(), v.x.data(), v.y.data(), v.ws.data());
        if constexpr (op == Op::HalfZero)
            vek_flib_fft_r_i_f32_t_forward_half_zero(v.get(), v.x.data(), v.y.data(), v.ws.data());
        if constexpr (op == Op::Ola)
            vek_flib_fft_r_i_f32_t_inverse_ola(v.get(), v.x.data(), v.y.data(), v.ola.data(), v.ws.data());
        benchmark::DoNotOptimize(v.y.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_vek<Op::Forward>)->Name("vek/forward")->RangeMultiplier(2)->Range(64, 16384);
BENCHMARK(BM_vek<Op::Inverse>)->Name("vek/inverse")->RangeMultiplier(2)->Range(64, 16384);
BENCHMARK(BM_vek<Op::HalfZero>)->Name("vek/forward_half_zero")->RangeMultiplier(2)->Range(64, 16384);
BENCHMARK(BM_vek<Op::Ola>)->Name("vek/inverse_ola")->RangeMultiplier(2)->Range(64, 16384);

#if VEK_HAVE_FFTW
// FFTW as its users run it at its best: a plan made with FFTW_MEASURE on arrays from
// fftwf_alloc_* (SIMD-aligned), executed on those same arrays.
template <bool inverse>
void BM_fftw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    float* real = fftwf_alloc_real(n);
    fftwf_complex* cpx = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = inverse ? fftwf_plan_dft_c2r_1d(n, cpx, real, FFTW_MEASURE)
                              : fftwf_plan_dft_r2c_1d(n, real, cpx, FFTW_MEASURE);
    // The same data as ours: n real samples, or the interleaved half spectrum, whose
    // layout is FFTW's fftwf_complex array.
    const auto x = signal(n + 2);
    auto restore = [&] {
        if (inverse) std::memcpy(cpx, x.data(), sizeof(fftwf_complex) * (n / 2 + 1));
        else std::memcpy(real, x.data(), sizeof(float) * n);
    };
    restore();
    fftwf_execute(plan);
    peer_agrees(state, "max_err", relative_error(reference(static_cast<std::uint32_t>(n), inverse), inverse ? real : &cpx[0][0]),
                kMaxPeerError);
    for (auto _ : state) {
        if (inverse) restore();
        fftwf_execute(plan);
        benchmark::DoNotOptimize(real);
        benchmark::DoNotOptimize(cpx);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(cpx);
    fftwf_free(real);
}
BENCHMARK(BM_fftw<false>)->Name("fftw/forward")->RangeMultiplier(2)->Range(64, 16384);
BENCHMARK(BM_fftw<true>)->Name("fftw/inverse")->RangeMultiplier(2)->Range(64, 16384);
#endif

#if VEK_HAVE_KISSFFT
template <bool inverse>
void BM_kiss(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, inverse ? 1 : 0, nullptr, nullptr);
    const auto x = signal(n + 2);
    std::vector<kiss_fft_cpx> cpx(n / 2 + 1);
    std::vector<float> y(n);
    auto run = [&] {
        if (inverse) {
            for (int k = 0; k <= n / 2; ++k) cpx[k] = kiss_fft_cpx{x[2 * k], x[2 * k + 1]};
            kiss_fftri(cfg, cpx.data(), y.data());
        } else {
            kiss_fftr(cfg, x.data(), cpx.data());
        }
    };
    run();
    peer_agrees(state, "max_err", relative_error(reference(static_cast<std::uint32_t>(n), inverse), inverse ? y.data() : &cpx[0].r),
                kMaxPeerError);
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(cpx.data());
        benchmark::ClobberMemory();
    }
    kiss_fftr_free(cfg);
}
BENCHMARK(BM_kiss<false>)->Name("kissfft/forward")->RangeMultiplier(2)->Range(64, 16384);
BENCHMARK(BM_kiss<true>)->Name("kissfft/inverse")->RangeMultiplier(2)->Range(64, 16384);
#endif

}  // namespace
