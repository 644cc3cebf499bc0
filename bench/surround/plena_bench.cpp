// Cost of one 64-sample stereo call of the surround suite: disabled, and in each enhance
// mode with the crossover on (the postmix defaults otherwise: bass stage in stereo with
// its level-independent compressor, split analysis and clarity, both high-frequency
// stages and the output high-pass).
//
// Bound: the suite's time is ruled by its recursions, each a chain of dependent
// operations per sample. A second-order step (y = b0 x + s1, s1 = (b1 x + a1 y) + s2)
// runs through one multiply and three adds in series; a first-order step (and the bass
// stage's detector and gain) through one multiply and two adds. BM_Plena_* measure both
// chains on this machine and report bound_us, the sum over the recursions the mode runs of
// 64 x its step latency, and ratio, the measured time over that sum. Recursions counted
// per call (left and right together):
//   crossover low-pass and high-pass, 2 sections x 2 filters x 2 channels: 8 second-order
//   bass stage, per channel: 2 low-passes and the detector (first-order), low and mid band
//     resonators for the analysis and again for the audio set and the clarity all-pass
//     (second-order), plus one gain recursion: 10 second-order, 7 first-order
//   Nitid 2 first-order, Aclar 2 second-order, output high-pass 3 sections x 2: 6
//   BIX3D (mode 1): its init section and its first-order final section
//   Latora (mode 2): transforms only, no recursion
// so 26 second-order and 9 first-order chains in modes 0 and 2, 27 and 10 in mode 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_plena.h"

namespace {

constexpr int kN = kPlenaBlock;
constexpr int kBlocks = 64;

// ns per step of a chain of one multiply and `adds` dependent adds: the fastest of many
// short runs, so that a busy machine does not inflate the bound.
double chain_ns(int adds) {
    volatile float seed = 0.5f;
    const float c = seed, d = 0.25f * seed, e = -0.125f * seed, f = 0.0625f * seed;
    float y = 0.1f;
    constexpr int kSteps = 100'000;
    double best = 1e30;
    for (int run = 0; run < 40; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        if (adds == 3) {
            for (int i = 0; i < kSteps; ++i) y = ((y * c + d) + e) + f;
        } else {
            for (int i = 0; i < kSteps; ++i) y = (y * c + d) + e;
        }
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(y);
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / kSteps);
    }
    return best;
}

struct Fixture {
    std::vector<std::uint8_t> mem = std::vector<std::uint8_t>(BIX_Plena_GetObjSize(nullptr));
    _BIX_Plena_Obj_t* obj = nullptr;
    alignas(16) std::uint8_t ws[kPlenaWorkspaceBytes + 16];
    alignas(16) float l[kN];
    alignas(16) float r[kN];
    std::vector<float> sl, sr;
    Fixture() : sl(kN * kBlocks), sr(kN * kBlocks) {
        BIX_Plena_CreateObj(&obj, mem.data(), nullptr, nullptr, nullptr);
        BIX_Plena_InitObj48k(obj, nullptr);
        std::mt19937 g(7);
        std::uniform_real_distribution<float> u(-0.3f, 0.3f);
        for (std::size_t i = 0; i < sl.size(); ++i) {
            const float bass = 0.3f * std::sin(0.012f * static_cast<float>(i));
            sl[i] = u(g) + bass;
            sr[i] = u(g) - bass;
        }
    }
};

void run(benchmark::State& state, Fixture& fx, int second, int first) {
    int b = 0;
    for (auto _ : state) {
        const float* xl = &fx.sl[std::size_t(b) * kN];
        const float* xr = &fx.sr[std::size_t(b) * kN];
        for (int i = 0; i < kN; ++i) {
            fx.l[i] = xl[i];
            fx.r[i] = xr[i];
        }
        BIXStereoCh io{fx.l, fx.r};
        BIX_Plena_Process(fx.obj, &io, fx.ws + 4);
        benchmark::DoNotOptimize(fx.l);
        benchmark::DoNotOptimize(fx.r);
        b = (b + 1) % kBlocks;
    }
    static const double l2 = chain_ns(3), l1 = chain_ns(2);
    const double bound = kN * (second * l2 + first * l1);
    if (bound == 0.0) return;
    state.counters["bound_us"] = bound * 1e-3;
    // Time per call over the bound (the counter's rate mode divides by the elapsed time).
    state.counters["ratio"] = benchmark::Counter(
        bound * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlenaDisabled(benchmark::State& state) {
    Fixture fx;
    BIX_Plena_SetEnable(fx.obj, 0);
    run(state, fx, 0, 0);
}

void BM_PlenaEnhance(benchmark::State& state) {
    Fixture fx;
    const auto mode = static_cast<std::uint32_t>(state.range(0));
    BIX_Plena_SetEnhanceMode(fx.obj, mode);
    BIX_Plena_SetCrossoverEnable(fx.obj, 1);
    run(state, fx, mode == 1 ? 27 : 26, mode == 1 ? 10 : 9);
}

BENCHMARK(BM_PlenaDisabled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlenaEnhance)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
