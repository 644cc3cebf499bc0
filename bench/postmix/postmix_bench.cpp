// The postmix stage core per 512-sample frame: the loudspeaker path with the surround suite
// on, and the headphone path rendering 7.1 input through a 1024-tap room-response bank.
// The real-time factor at 48 kHz is a frame's duration (512 / 48000 s) over the time per
// frame.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "effects/surround/bix_plena.h"
#include "headphone/vek-ossia-api.h"
#include "pipeline/vek-tovra-postmix-api.h"

namespace {

constexpr int kFrame = 512;

struct Core {
    std::vector<std::uint8_t> mem;
    std::vector<float> wsMem;
    VEK_TovraPostmix* p = nullptr;
    std::vector<float> planes;
    float* in[8];
    float* out[8];
    Core() : mem(VEK_TovraPostmix_GetSizeof(nullptr) + 16), wsMem(VEK_TovraPostmix_GetSizeofWs(nullptr) / 4 + 8),
             planes(16 * kFrame + 4) {
        void* h = nullptr;
        VEK_TovraPostmix_Create(&h, mem.data(), nullptr, nullptr);
        p = static_cast<VEK_TovraPostmix*>(h);
        float* base = align(planes.data());
        for (int c = 0; c < 8; ++c) {
            in[c] = base + c * kFrame;
            out[c] = base + (8 + c) * kFrame;
        }
    }
    static float* align(float* q) {
        return reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(q) + 15) & ~std::uintptr_t{15});
    }
    void* ws() { return align(wsMem.data()); }
    // Eight frames of input, computed once; every call overwrites its input planes, so
    // each call copies one frame in first (a few hundred nanoseconds of the time).
    std::vector<float> source = make_source();
    static std::vector<float> make_source() {
        std::vector<float> s(8 * 8 * kFrame);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.02f * std::sin(0.011f * float(i % 4099) * float(1 + i / 4099));
        return s;
    }
    std::int32_t run(int channels, std::uint32_t mask, int frame) {
        const float* src = source.data() + std::size_t(frame % 8) * 8 * kFrame;
        for (int c = 0; c < channels; ++c) std::memcpy(in[c], src + c * kFrame, kFrame * sizeof(float));
        return VEK_TovraPostmix_Process(p, in, out, channels, mask, kFrame, ws());
    }
};

void report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kFrame);
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * kFrame / 48000.0, benchmark::Counter::kIsRate);
}

// Loudspeakers, stereo: the suite on in each spatial mode with its crossover, bass and
// high-frequency stages, then the common tail (the output high-pass at its default, off;
// range(1) 1 turns it on).
void BM_PostmixLoudspeaker(benchmark::State& state) {
    Core core;
    BIX_Plena_SetEnable(core.p->plena, 1);
    BIX_Plena_SetEnhanceMode(core.p->plena, static_cast<std::uint32_t>(state.range(0)));
    VEK_TovraPostmix_SetHPFEnable(core.p, static_cast<std::uint32_t>(state.range(1)));
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core.run(2, 0x6, frame++));
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(BM_PostmixLoudspeaker)->Args({1, 0})->Args({2, 0})->Args({1, 1})->ArgNames({"enhance", "hpf"});

// The two largest shares of the loudspeaker path on their own, on the same data: the
// suite's eight 64-sample calls and the limiter over the stereo frame.
void BM_PostmixPartSuite(benchmark::State& state) {
    Core core;
    BIX_Plena_SetEnable(core.p->plena, 1);
    BIX_Plena_SetEnhanceMode(core.p->plena, static_cast<std::uint32_t>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        const float* src = core.source.data() + std::size_t(frame++ % 8) * 8 * kFrame;
        for (int c = 0; c < 2; ++c) std::memcpy(core.in[c], src + c * kFrame, kFrame * sizeof(float));
        for (int b = 0; b < kFrame / kPlenaBlock; ++b) {
            BIXStereoCh pair{core.in[0] + b * kPlenaBlock, core.in[1] + b * kPlenaBlock};
            benchmark::DoNotOptimize(BIX_Plena_Process(core.p->plena, &pair, core.ws()));
        }
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(BM_PostmixPartSuite)->Arg(1)->Arg(2)->ArgName("enhance");

void BM_PostmixPartLimiter(benchmark::State& state) {
    Core core;
    int frame = 0;
    for (auto _ : state) {
        const float* src = core.source.data() + std::size_t(frame++ % 8) * 8 * kFrame;
        for (int c = 0; c < 2; ++c) std::memcpy(core.out[c], src + c * kFrame, kFrame * sizeof(float));
        VEKLimiter(core.out, 2, kFrame, &core.p->limiter);
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(BM_PostmixPartLimiter);

// A room-response record for the 7.1 positions: 2 x 8 responses of taps random 16-bit taps.
std::vector<std::uint8_t> room_record(std::uint32_t mask, std::int32_t taps) {
    const std::int32_t n = std::popcount(mask);
    std::vector<std::uint8_t> b(40 + 4 * std::size_t(n) + 4 * std::size_t(n) * std::size_t(taps));
    auto put = [&](std::size_t at, auto v) { std::memcpy(b.data() + at, &v, sizeof v); };
    put(16, mask);
    put(20, n);
    put(24, taps);
    put(28, std::uint32_t{48000});
    put(32, std::int32_t{0});
    put(36, std::int32_t{230});
    for (std::int32_t k = 0; k < 2 * n; ++k) put(40 + 2 * std::size_t(k), std::int16_t{18});
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(-32768, 32767);
    const std::size_t at = 40 + 4 * std::size_t(n);
    for (std::size_t i = 0; i < 2 * std::size_t(n) * std::size_t(taps); ++i)
        put(at + 2 * i, static_cast<std::int16_t>(d(rng)));
    return b;
}

void BM_PostmixHeadphone71(benchmark::State& state) {
    Core core;
    VEK_TovraPostmix_SetOutputDevice(core.p, 1);
    const std::uint32_t mask = 0x7a7;
    const std::vector<std::uint8_t> rec = room_record(mask, 1024);
    if (VEK_OSSIA_SetBrirCfg(core.p->ossia, rec.data(), static_cast<std::uint32_t>(rec.size()), core.ws()) != 0 ||
        VEK_OSSIA_SetDownmixMode(core.p->ossia, 0) != 0) {
        state.SkipWithError("the room responses were refused");
        return;
    }
    // Let a delayed preparation of the responses finish before timing.
    for (int f = 0; f < 256; ++f)
        if (core.run(8, mask, f) != 0) {
            state.SkipWithError("Process failed");
            return;
        }
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core.run(8, mask, frame++));
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(BM_PostmixHeadphone71);

}  // namespace
