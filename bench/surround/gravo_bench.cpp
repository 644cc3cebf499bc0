// Cost of the bass enhancement stage: ns per 64-sample stereo call, against the latency
// bound of its longest recursion.
//
// Latency bound: every step of the stage is a recursion over the samples (low-pass and
// resonator states, the detector envelope, the all-pass, the compressor's peak tracker),
// but the longest one per sample is the compressor's gain update
// g = min(g + (t - (u g)^2 g) x 0.02, maxGain): three multiplies, a subtract, a multiply,
// an add and a minimum in series. u and t come from the tracker, which never reads g, so
// they can be ready before g is. Stereo mode has one gain for both channels (the detector
// takes the larger envelope), so the bound is one chain's latency in both modes.
// BM_GainRecursionBound runs exactly that recursion over 64 samples with u and t given, so
// no call of the stage can take less; the ratio of BM_GravoProcess to it is the figure to
// report (target 1.5 or below). The AGC loop's update, y = g ref env and
// g = min(g + (0.71 - y^2 g) x 0.02, maxGain), has one multiply more in series (g ref and
// then env, an order the bits depend on): BM_AgcRecursionBound is its bound, the one for
// BM_GravoProcessAgc. BM_FilterRecursionBound is the chain of the first-order low-pass
// (add, multiply, add), for comparison.
//
// Besides the chain, a stereo call issues about a hundred vector operations per sample
// (two low-pass stages, eight resonators, two detectors and all-passes, the tracker, the
// mixes), so the stage is as much bound by the processor's floating-point issue rate as by
// the chain's latency: on a core that issues four such operations per cycle, that work
// alone needs about as many cycles per sample as the gain chain's latency, or more.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_gravo_steps.h"

namespace {

constexpr int kBlock = 64;

std::vector<float> bass_noise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.2f, 0.2f);
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.6 * std::sin(2 * M_PI * 80.0 * i / 48000.0)) + u(rng);
    return x;
}

struct Stage {
    std::vector<std::uint8_t> mem = std::vector<std::uint8_t>(BIX_GRAVO_GetObjSize());
    std::vector<std::uint8_t> ws = std::vector<std::uint8_t>(BIX_GRAVO_GetSizeofWs(kBlock));
    _BIX_GRAVO_Obj_t* obj = nullptr;
    Stage() {
        BIX_GRAVO_CreateObj(&obj, mem.data(), nullptr, nullptr);
        BIX_GRAVO_InitObj48k(obj);
    }
};

// One call per iteration on a fresh copy of a block of a longer signal (the copy of
// 2 x 64 floats is included: a few ns).
void run_calls(benchmark::State& state, Stage& s) {
    const int blocks = 256;
    const auto srcL = bass_noise(blocks * kBlock, 1), srcR = bass_noise(blocks * kBlock, 2);
    alignas(16) float L[kBlock], R[kBlock];
    int b = 0;
    for (auto _ : state) {
        std::memcpy(L, &srcL[b * kBlock], sizeof L);
        std::memcpy(R, &srcR[b * kBlock], sizeof R);
        BIXStereoCh io{L, R};
        BIX_GRAVO_Process(s.obj, &io, kBlock, s.ws.data());
        benchmark::DoNotOptimize(L);
        benchmark::DoNotOptimize(R);
        b = (b + 1) % blocks;
    }
}

// The stage's own defaults: stereo, compressor, clarity on, split analysis.
void BM_GravoProcess(benchmark::State& state) {
    Stage s;
    run_calls(state, s);
}
BENCHMARK(BM_GravoProcess);

// The suite's settings (sizes 4 and 3, unit gains, levels of the suite).
void BM_GravoProcessSuite(benchmark::State& state) {
    Stage s;
    BIX_GRAVO_SetReferenceLevel(s.obj, 8192);
    BIX_GRAVO_SetLevel(s.obj, 13106);
    BIX_GRAVO_SetCompressorLevel(s.obj, 8191);
    BIX_GRAVO_SetSpeakerSize(s.obj, 4, 3);
    BIX_GRAVO_SetInputGain(s.obj, 32767);
    run_calls(state, s);
}
BENCHMARK(BM_GravoProcessSuite);

void BM_GravoProcessMono(benchmark::State& state) {
    Stage s;
    BIX_GRAVO_SetMode(s.obj, 0);
    run_calls(state, s);
}
BENCHMARK(BM_GravoProcessMono);

void BM_GravoProcessAgc(benchmark::State& state) {
    Stage s;
    BIX_GRAVO_SetLevelIndependentEnable(s.obj, 0);
    run_calls(state, s);
}
BENCHMARK(BM_GravoProcessAgc);

// The plain form of the stereo chain (which Process does not use), for the gain of the
// SSE form over it.
void BM_GravoPlainStereoChain(benchmark::State& state) {
    Stage s;
    const bix_gravo::Settings k = bix_gravo::block_settings(s.obj);
    const int index = bix_gravo::kernel_index(s.obj);
    const int blocks = 256;
    const auto srcL = bass_noise(blocks * kBlock, 1), srcR = bass_noise(blocks * kBlock, 2);
    alignas(16) float L[kBlock], R[kBlock], W[2 * kBlock];
    int b = 0;
    for (auto _ : state) {
        std::memcpy(L, &srcL[b * kBlock], sizeof L);
        std::memcpy(R, &srcR[b * kBlock], sizeof R);
        bix_gravo::run_stereo_plain(index, k, *s.obj->state, L, R, W, W + kBlock, kBlock);
        benchmark::DoNotOptimize(L);
        benchmark::DoNotOptimize(R);
        b = (b + 1) % blocks;
    }
}
BENCHMARK(BM_GravoPlainStereoChain);

// The gain recursion alone over 64 samples.
void BM_GainRecursionBound(benchmark::State& state) {
    std::vector<float> u(kBlock), t(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        u[i] = 0.5f + 0.001f * static_cast<float>(i);
        t[i] = 0.71f;
    }
    float g = 0.0f, maxGain = 8.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g);
        for (int i = 0; i < kBlock; ++i) {
            const float ug = u[i] * g;
            const float next = g + (t[i] - ug * ug * g) * 0.02f;
            g = next < maxGain ? next : maxGain;
        }
        benchmark::DoNotOptimize(g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GainRecursionBound);

// The AGC loop's gain recursion alone over 64 samples.
void BM_AgcRecursionBound(benchmark::State& state) {
    std::vector<float> env(kBlock);
    for (int i = 0; i < kBlock; ++i) env[i] = 0.5f + 0.001f * static_cast<float>(i);
    float g = 0.0f;
    const float ref = 2.0f, maxGain = 8.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g);
        for (int i = 0; i < kBlock; ++i) {
            const float y = g * ref * env[i];
            const float next = g + (0.71f - y * y * g) * 0.02f;
            g = next < maxGain ? next : maxGain;
        }
        benchmark::DoNotOptimize(g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AgcRecursionBound);

// The first-order low-pass recursion alone over 64 samples.
void BM_FilterRecursionBound(benchmark::State& state) {
    std::vector<float> x(kBlock, 0.25f);
    float s = 0.0f;
    const float b0 = 0.0097f, a1 = 0.98f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s);
        for (int i = 0; i < kBlock; ++i) {
            const float bx = b0 * x[i];
            const float y = bx + s;
            s = a1 * y + bx;
        }
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FilterRecursionBound);

}  // namespace
