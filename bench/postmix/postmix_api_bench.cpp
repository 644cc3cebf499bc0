// The postmix family's parameter path and its own per-frame cost.
//
// Shadow releases: a change recorded in shadow mode and released (shadow on, the change,
// shadow off) against the same change set directly. A release applies only the slots
// recorded since the last one, so a released scalar costs about what setting it directly
// does, and a released room-response record costs one load of one bank (its responses
// transformed), not a replay of the whole block. The whole-block write, which replays
// every slot (three banks of room responses among them), is measured beside them.
//
// API cost per frame: one 512-sample stereo frame through Process in the identity bypass
// of each family (postmix 0x17, premix 0x19), so that the stage cores do next to nothing
// and what is measured is the re-blocking, conversion, fader and bookkeeping of the API.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vek-tovra.h"

namespace {

constexpr int kFrame = 512;

std::vector<std::uint8_t> room(std::uint32_t mask, std::int32_t taps, std::uint8_t id) {
    const std::int32_t n = std::popcount(mask);
    std::vector<std::uint8_t> b(40 + 4 * std::size_t(n) + 4 * std::size_t(n) * std::size_t(taps), 0);
    std::memset(b.data(), id, 16);
    const std::uint32_t rate = 48000;
    std::memcpy(b.data() + 16, &mask, 4);
    std::memcpy(b.data() + 20, &n, 4);
    std::memcpy(b.data() + 24, &taps, 4);
    std::memcpy(b.data() + 28, &rate, 4);
    for (int k = 0; k < 2 * n; ++k) b[40 + 2 * std::size_t(k)] = 15;
    for (std::size_t at = 40 + 4 * std::size_t(n); at + 1 < b.size(); at += 2)
        b[at + 1] = static_cast<std::uint8_t>((at * 37u) & 0x3f);
    return b;
}

struct Postmix {
    std::vector<std::uint8_t> mem;
    void* h;
    std::vector<float> planes;
    const void* in[8];
    void* out[8];
    explicit Postmix(std::int32_t bypass) : mem(VEK_TovraPostmix_API_GetSizeof() + 16), planes(16 * kFrame) {
        h = mem.data();
        VEK_TovraPostmix_API_Initialize(h);
        VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, &bypass);
        for (int i = 0; i < 16 * kFrame; ++i) planes[i] = 0.3f * std::sin(0.01f * float(i));
        for (int c = 0; c < 8; ++c) {
            in[c] = planes.data() + c * kFrame;
            out[c] = planes.data() + (8 + c) * kFrame;
        }
        // Past the first signal and its fade-in.
        for (int f = 0; f < 8; ++f) process();
    }
    ~Postmix() { VEK_TovraPostmix_API_Deinitialize(h); }
    void process() { VEK_TovraPostmix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kFrame); }
    std::int32_t set(std::uint32_t id, const void* v) { return VEK_TovraPostmix_API_SetParam(h, id, v); }
};

void BM_PostmixApi_SetScalarDirectly(benchmark::State& state) {
    Postmix p(0);
    std::int32_t gain = -1000;
    for (auto _ : state) {
        gain = gain == -1000 ? -2000 : -1000;
        benchmark::DoNotOptimize(p.set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &gain));
    }
}

void BM_PostmixApi_ShadowReleaseOfOneScalar(benchmark::State& state) {
    Postmix p(0);
    std::int32_t gain = -1000;
    const std::int32_t on = 1, off = 0;
    for (auto _ : state) {
        gain = gain == -1000 ? -2000 : -1000;
        p.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &on);
        p.set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &gain);
        benchmark::DoNotOptimize(p.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &off));
    }
}

// Shadow mode entered and left with nothing recorded: the fixed cost of the two calls,
// which the release of one scalar less this compares with the direct set.
void BM_PostmixApi_ShadowOnOffNothingRecorded(benchmark::State& state) {
    Postmix p(0);
    const std::int32_t on = 1, off = 0;
    for (auto _ : state) {
        p.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &on);
        benchmark::DoNotOptimize(p.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &off));
    }
}

// Recording alone, shadow mode staying on: with the two above, the release's own share is
// the release sequence less this and the fixed cost of the mode calls.
void BM_PostmixApi_RecordScalarWhileShadowed(benchmark::State& state) {
    Postmix p(0);
    std::int32_t gain = -1000;
    const std::int32_t on = 1;
    p.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &on);
    for (auto _ : state) {
        gain = gain == -1000 ? -2000 : -1000;
        benchmark::DoNotOptimize(p.set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &gain));
    }
}

// A full bank-0 record: 8 channels of 1024 taps (16 responses).
void BM_PostmixApi_SetRoomDirectly(benchmark::State& state) {
    Postmix p(0);
    const std::vector<std::uint8_t> rooms[2] = {room(0x7a7, 1024, 1), room(0x7a7, 1024, 2)};
    int k = 0;
    for (auto _ : state) {
        k ^= 1;
        benchmark::DoNotOptimize(p.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, rooms[k].data()));
    }
}

void BM_PostmixApi_ShadowReleaseOfOneRoom(benchmark::State& state) {
    Postmix p(0);
    const std::vector<std::uint8_t> rooms[2] = {room(0x7a7, 1024, 1), room(0x7a7, 1024, 2)};
    const std::int32_t on = 1, off = 0;
    int k = 0;
    for (auto _ : state) {
        k ^= 1;
        p.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &on);
        p.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, rooms[k].data());
        benchmark::DoNotOptimize(p.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &off));
    }
}

// The whole block written directly with all three banks full: every slot replayed.
void BM_PostmixApi_WholeBlockWrite(benchmark::State& state) {
    Postmix p(0);
    const auto r0 = room(0x7a7, 1024, 1), r1 = room(0x7, 1024, 2);
    p.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, r0.data());
    p.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, r1.data());
    p.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, r1.data());
    std::vector<std::uint8_t> block(sizeof(VEK_TovraPostmixParams));
    VEK_TovraPostmix_API_GetParam(p.h, VEK_PARAM_TOVRA_POSTMIX_ALL, block.data());
    for (auto _ : state) benchmark::DoNotOptimize(p.set(VEK_PARAM_TOVRA_POSTMIX_ALL, block.data()));
}

void report_frames(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kFrame);
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * kFrame / 48000.0, benchmark::Counter::kIsRate);
}

void BM_PostmixApi_Bypass17_Frame(benchmark::State& state) {
    Postmix p(0x17);
    for (auto _ : state) {
        p.process();
        benchmark::ClobberMemory();
    }
    report_frames(state);
}

// The premix family's identity bypass, the peer of the line above.
void BM_PremixApi_Bypass19_Frame(benchmark::State& state) {
    std::vector<std::uint8_t> mem(VEK_TovraPremix_API_GetSizeof() + 16);
    void* h = mem.data();
    VEK_TovraPremix_API_Initialize(h);
    const std::int32_t bypass = 0x19;
    VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, &bypass);
    std::vector<float> planes(16 * kFrame);
    for (int i = 0; i < 16 * kFrame; ++i) planes[i] = 0.3f * std::sin(0.01f * float(i));
    const void* in[8];
    void* out[8];
    for (int c = 0; c < 8; ++c) {
        in[c] = planes.data() + c * kFrame;
        out[c] = planes.data() + (8 + c) * kFrame;
    }
    for (auto _ : state) {
        VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kFrame);
        benchmark::ClobberMemory();
    }
    report_frames(state);
    VEK_TovraPremix_API_Deinitialize(h);
}

BENCHMARK(BM_PostmixApi_SetScalarDirectly);
BENCHMARK(BM_PostmixApi_ShadowReleaseOfOneScalar);
BENCHMARK(BM_PostmixApi_ShadowOnOffNothingRecorded);
BENCHMARK(BM_PostmixApi_RecordScalarWhileShadowed);
BENCHMARK(BM_PostmixApi_SetRoomDirectly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostmixApi_ShadowReleaseOfOneRoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostmixApi_WholeBlockWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostmixApi_Bypass17_Frame);
BENCHMARK(BM_PremixApi_Bypass19_Frame);

}  // namespace
