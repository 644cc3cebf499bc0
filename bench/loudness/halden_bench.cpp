// Cost of one 256-sample stereo block of the levelling effect (enabled, bypassed, silent)
// and, on the same stream, of libebur128 measuring it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "effects/loudness/bix_halden.h"

#if defined(VEK_HAVE_EBUR128)
#include <ebur128.h>
#endif

namespace {

constexpr int kBlock = 256;
constexpr int kBlocks = 188;  // about one second at 48 kHz

// Noise whose level changes from block to block, between -40 and -6 dBFS.
std::vector<float> stream(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f), db(-40.0f, -6.0f);
    std::vector<float> x(std::size_t(kBlock) * kBlocks);
    for (int b = 0; b < kBlocks; ++b) {
        const float g = std::pow(10.0f, db(gen) / 20.0f);
        for (int i = 0; i < kBlock; ++i) x[std::size_t(b) * kBlock + i] = g * u(gen);
    }
    return x;
}

struct Fixture {
    std::vector<std::uint8_t> mem = std::vector<std::uint8_t>(BIX_Halden_GetObjSize());
    _BIXHaldenObj* obj = nullptr;
    alignas(16) float ws[BIX_HaldenWorkspaceFloats(kBlock) + 4];
    alignas(16) float l[kBlock];
    alignas(16) float r[kBlock];
    std::vector<float> sl = stream(1), sr = stream(2);
    Fixture() {
        BIX_Halden_CreateObj(&obj, mem.data(), nullptr, nullptr);
        BIX_Halden_InitObj48k(obj);
    }
};

void run(benchmark::State& state, std::uint32_t enable, bool silent) {
    Fixture f;
    BIX_Halden_SetEnable(f.obj, enable);
    int b = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            f.l[i] = silent ? 0.0f : f.sl[std::size_t(b) * kBlock + i];
            f.r[i] = silent ? 0.0f : f.sr[std::size_t(b) * kBlock + i];
        }
        BIXStereoCh x{f.l, f.r};
        BIX_Halden_Process(f.obj, &x, &x, kBlock, f.ws);
        benchmark::DoNotOptimize(f.l[0]);
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_HaldenEnabled(benchmark::State& s) { run(s, 1, false); }
void BM_HaldenBypassed(benchmark::State& s) { run(s, 0, false); }
void BM_HaldenSilent(benchmark::State& s) { run(s, 1, true); }
BENCHMARK(BM_HaldenEnabled);
BENCHMARK(BM_HaldenBypassed);
BENCHMARK(BM_HaldenSilent);

#if defined(VEK_HAVE_EBUR128)
// The peer measures the same stream, fed one block at a time: its K-weighting and block
// energies alone, and with a momentary loudness read after every block.
void ebur128_run(benchmark::State& state, bool readMomentary) {
    Fixture f;
    std::vector<float> inter(2 * kBlock);
    ebur128_state* st = ebur128_init(2, 48000, EBUR128_MODE_M);
    int b = 0;
    double out = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            inter[2 * i] = f.sl[std::size_t(b) * kBlock + i];
            inter[2 * i + 1] = f.sr[std::size_t(b) * kBlock + i];
        }
        ebur128_add_frames_float(st, inter.data(), kBlock);
        if (readMomentary) ebur128_loudness_momentary(st, &out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
    }
    ebur128_destroy(&st);
    state.SetItemsProcessed(state.iterations() * kBlock);
}
void BM_Ebur128AddFrames(benchmark::State& s) { ebur128_run(s, false); }
void BM_Ebur128Momentary(benchmark::State& s) { ebur128_run(s, true); }
BENCHMARK(BM_Ebur128AddFrames);
BENCHMARK(BM_Ebur128Momentary);
#endif

}  // namespace
