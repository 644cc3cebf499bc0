// EQ engine: time per 256-sample block in the volume-aware mode, steady (the same set every
// block) and changing (a new set, a second section run and the cross-fade every block),
// for 2 and 8 channels.
//
// Bound: a second-order section's recursion is a chain of dependent operations from one
// output to the next (y = b0 x + s1; s1 = (b1 x - a1 y) + s2), so no block can beat one
// 256-sample run of that recursion, BM_SectionRecursion, a plain scalar loop. The engine
// runs two channels' DC removers and delay paths in one vector and their shelves a few
// samples behind in another, so that their chains overlap: the steady 2-channel block (6
// sections) comes within a small factor of that one run. From three channels on each
// section kind of four channels shares a vector and every kind and group runs in one loop
// over the samples; the 8-channel block (24 sections, 6 vectors) is then bound by the
// number of vector instructions per sample, not by the chains.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "eqengine/vek-oriel2-api.h"

namespace {

constexpr int kN = 256;

struct Bench {
    std::vector<std::uint8_t> mem;
    void* h = nullptr;
    float* planes[16] = {};
    float* in[8] = {};
    float* out[8] = {};
    void* ws = nullptr;
    explicit Bench(int nch) : mem(VEK_Oriel2_GetSizeof()) {
        VEK_Oriel2_Create(&h, mem.data(), nullptr);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        for (int c = 0; c < 2 * nch; ++c) {
            planes[c] = static_cast<float*>(std::aligned_alloc(16, kN * sizeof(float)));
            for (int i = 0; i < kN; ++i) planes[c][i] = u(rng);
        }
        for (int c = 0; c < nch; ++c) {
            in[c] = planes[c];
            out[c] = planes[nch + c];
        }
        ws = std::aligned_alloc(16, (VEK_Oriel2_GetSizeofWs() + 15) / 16 * 16);
    }
    ~Bench() {
        for (float* p : planes) std::free(p);
        std::free(ws);
    }
};

void BM_Oriel2VolumeAwareSteady(benchmark::State& state) {
    const int nch = static_cast<int>(state.range(0));
    Bench b(nch);
    VEK_Oriel2_Process(b.h, b.in, b.out, nch, kN, b.ws);  // the first block selects the set
    for (auto _ : state) {
        VEK_Oriel2_Process(b.h, b.in, b.out, nch, kN, b.ws);
        benchmark::DoNotOptimize(b.out[0][kN - 1]);
    }
}

void BM_Oriel2VolumeAwareChanging(benchmark::State& state) {
    const int nch = static_cast<int>(state.range(0));
    Bench b(nch);
    std::int32_t volume = 0;
    for (auto _ : state) {
        // Alternates between entries 12 and 16: every block loads a set and cross-fades.
        volume = volume == 0 ? -120 : 0;
        VEK_Oriel2_SetMasterVolumeGain(b.h, volume);
        VEK_Oriel2_Process(b.h, b.in, b.out, nch, kN, b.ws);
        benchmark::DoNotOptimize(b.out[0][kN - 1]);
    }
}

// One 256-sample run of the second-order recursion, sample by sample.
void BM_SectionRecursion(benchmark::State& state) {
    std::vector<float> x(kN), y(kN);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (float& v : x) v = u(rng);
    const float b0 = 1.0028f, b1 = -1.9880f, b2 = 0.9852f, a1 = -1.9880f, a2 = 0.9880f;
    float s1 = 0, s2 = 0;
    for (auto _ : state) {
        for (int i = 0; i < kN; ++i) {
            const float v = x[i];
            const float out = b0 * v + s1;
            s1 = (b1 * v - a1 * out) + s2;
            s2 = b2 * v - a2 * out;
            y[i] = out;
        }
        if (!(s1 < 1e-15f && s1 > -1e-15f)) benchmark::DoNotOptimize(s1);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_Oriel2VolumeAwareSteady)->Arg(2)->Arg(8);
BENCHMARK(BM_Oriel2VolumeAwareChanging)->Arg(2)->Arg(8);
BENCHMARK(BM_SectionRecursion);
