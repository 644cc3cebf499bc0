// Cost of one 240-sample stereo block of the levelling effect (enabled, bypassed, silent),
// of its K-weighted measure alone, and, on the same stream, of libebur128 doing that
// measure. 240 samples are 5 ms at 48 kHz: libebur128 reads a mean-square over a window
// of whole milliseconds, so at this block it does exactly the measure's work (K-weighting
// of both channels, then the mean-square of the block).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "effects/loudness/bix_halden.h"
#include "effects/loudness/bix_halden_misc.h"
#include "peer_check.h"

#if defined(VEK_HAVE_EBUR128)
#include <ebur128.h>
#endif

namespace {

constexpr int kBlock = 240;
constexpr int kBlockMs = 5;
constexpr int kBlocks = 200;  // one second at 48 kHz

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
        BIX_HaldenSetBlockSizeDepPara(obj, kBlock);
    }
    void load(int b, bool silent) {
        for (int i = 0; i < kBlock; ++i) {
            l[i] = silent ? 0.0f : sl[std::size_t(b) * kBlock + i];
            r[i] = silent ? 0.0f : sr[std::size_t(b) * kBlock + i];
        }
    }
    // K-weighting and mean-square of block b; the measured loudness lands in the state.
    void measure(int b) {
        load(b, false);
        const BIXStereoCh x{l, r};
        BIX_HaldenLoudAnalysis(obj, &x, kBlock, ws);
    }
    // The last measure in LUFS: the state holds (sqrt(ms) 10^(-0.691/20))^p.
    double lufs() const {
        const double p = double(obj->levelIntensity) * 0.36 + 0.1;
        return 20.0 * std::log10(double(obj->state->loudness)) / p;
    }
};

void run(benchmark::State& state, std::uint32_t enable, bool silent) {
    Fixture f;
    BIX_Halden_SetEnable(f.obj, enable);
    int b = 0;
    for (auto _ : state) {
        f.load(b, silent);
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

// The levelling's K-weighted measure alone: both channels through the two K-weighting
// sections, mean-square of the block, loudness.
void BM_HaldenMeasure(benchmark::State& state) {
    Fixture f;
    int b = 0;
    for (auto _ : state) {
        f.measure(b);
        benchmark::DoNotOptimize(f.obj->state->loudness);
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_HaldenMeasure);

#if defined(VEK_HAVE_EBUR128)
// libebur128 as its users run it: one state in EBUR128_MODE_M (the K-weighting only, no
// gating histories), the block fed interleaved with ebur128_add_frames_float, then the
// loudness of the window that is this block read with ebur128_loudness_window. Before
// timing, its loudness of the first blocks is checked against our measure of the same
// blocks (counter max_err_db, in LU).
void BM_Ebur128Measure(benchmark::State& state) {
    Fixture f;
    std::vector<float> inter(2 * kBlock);
    ebur128_state* st = ebur128_init(2, 48000, EBUR128_MODE_M);
    if (st == nullptr) {
        state.SkipWithError("ebur128_init failed");
        return;
    }
    double out = 0.0;
    auto step = [&](int b) {
        for (int i = 0; i < kBlock; ++i) {
            inter[2 * i] = f.sl[std::size_t(b) * kBlock + i];
            inter[2 * i + 1] = f.sr[std::size_t(b) * kBlock + i];
        }
        ebur128_add_frames_float(st, inter.data(), kBlock);
        return ebur128_loudness_window(st, kBlockMs, &out);
    };
    constexpr int kCheckBlocks = 20;
    double err = 0;
    int rc = 0;
    for (int b = 0; b < kCheckBlocks; ++b) {
        rc |= step(b);
        f.measure(b);
        err = std::max(err, std::abs(out - f.lufs()));
    }
    // The two measures agree to about 1e-4 dB.
    peer_agrees(state, "max_err_db", err, 0.01);
    int b = kCheckBlocks;
    for (auto _ : state) {
        rc |= step(b);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
    }
    ebur128_destroy(&st);
    if (rc != EBUR128_SUCCESS) state.SkipWithError("libebur128 call failed");
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Ebur128Measure);
#endif

}  // namespace
