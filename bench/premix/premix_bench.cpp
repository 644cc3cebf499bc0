// The premix family per call: one 512-sample frame at the defaults, with levelling and
// the volume-aware EQ on, with 7.1 input, and the API's own cost in bypass 0x19 per frame
// and per 1-sample call. The real-time factor at 48 kHz is a frame's duration (512 / 48000
// s) over the time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "vek-tovra.h"

namespace {

constexpr int kFrame = 512;

struct Setup {
    std::uint64_t mask;
    std::int32_t device, bypass, levelling, eqMode, direct;
};

struct Instance {
    std::vector<std::uint8_t> mem;
    void* h;
    std::vector<float> planes;
    const void* in[8];
    void* out[8];
    explicit Instance(const Setup& s) : mem(VEK_TovraPremix_API_GetSizeof() + 16), planes(16 * kFrame) {
        h = mem.data();
        VEK_TovraPremix_API_Initialize(h);
        const std::int32_t latency = s.direct ? 0 : kFrame;
        VEK_TovraPremix_API_SetParam(h, VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, &latency);
        VEK_TovraPremix_API_SetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &s.mask);
        VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, &s.device);
        VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, &s.bypass);
        VEK_TovraPremix_API_SetParam(h, VEK_PARAM_HALDEN_ENABLE_I32, &s.levelling);
        VEK_TovraPremix_API_SetParam(h, VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, &s.eqMode);
        const std::int32_t gain = -6000;
        VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &gain);
        for (int i = 0; i < 16 * kFrame; ++i) planes[i] = 0.3f * std::sin(0.01f * float(i));
        for (int c = 0; c < 8; ++c) {
            in[c] = planes.data() + c * kFrame;
            out[c] = planes.data() + (8 + c) * kFrame;
        }
    }
    ~Instance() { VEK_TovraPremix_API_Deinitialize(h); }
    void process(std::int32_t n) {
        VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, n);
    }
};

// Samples per second of audio processed; against 48000 this is the real-time factor.
void report_frames(benchmark::State& state, std::int64_t samples_per_iteration) {
    state.SetItemsProcessed(state.iterations() * samples_per_iteration);
    state.counters["realtime_x"] = benchmark::Counter(
        double(state.iterations()) * double(samples_per_iteration) / 48000.0, benchmark::Counter::kIsRate);
}

void run_frames(benchmark::State& state, const Setup& s) {
    Instance inst(s);
    for (auto _ : state) {
        inst.process(kFrame);
        benchmark::ClobberMemory();
    }
    report_frames(state, kFrame);
}

void BM_Premix_Stereo_Defaults(benchmark::State& state) { run_frames(state, {0x6, 0, 0, 0, 0, 1}); }
void BM_Premix_Stereo_LevellingAndVolumeEq(benchmark::State& state) { run_frames(state, {0x6, 0, 0, 1, 1, 1}); }
void BM_Premix_71_Speaker_LevellingAndVolumeEq(benchmark::State& state) { run_frames(state, {0x7a7, 0, 0, 1, 1, 1}); }
void BM_Premix_71_Headphone_VolumeEq(benchmark::State& state) { run_frames(state, {0x7a7, 1, 0, 0, 1, 1}); }
void BM_Premix_ApiOverhead_Bypass19_Frame(benchmark::State& state) { run_frames(state, {0x6, 0, 0x19, 0, 0, 1}); }

void BM_Premix_ApiOverhead_Bypass19_OneSampleCalls(benchmark::State& state) {
    Instance inst({0x6, 0, 0x19, 0, 0, 0});
    for (auto _ : state) {
        inst.process(1);
        benchmark::ClobberMemory();
    }
    report_frames(state, 1);
}

// A parameter change through the API, at the defaults: the stream gain set directly
// (shadow off), against the same change recorded in shadow mode and released (shadow on,
// the gain, shadow off). The release applies only what was recorded since the last one.
void BM_Premix_SetScalarDirectly(benchmark::State& state) {
    Instance inst({0x6, 0, 0, 0, 0, 1});
    std::int32_t gain = -1000;
    for (auto _ : state) {
        gain = gain == -1000 ? -2000 : -1000;
        benchmark::DoNotOptimize(VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &gain));
    }
}

void BM_Premix_ShadowReleaseOfOneScalar(benchmark::State& state) {
    Instance inst({0x6, 0, 0, 0, 0, 1});
    std::int32_t gain = -1000;
    const std::int32_t on = 1, off = 0;
    for (auto _ : state) {
        gain = gain == -1000 ? -2000 : -1000;
        VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &on);
        VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &gain);
        benchmark::DoNotOptimize(VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &off));
    }
}

// Shadow mode entered and left with nothing recorded: the fixed cost of the two calls.
void BM_Premix_ShadowOnOffNothingRecorded(benchmark::State& state) {
    Instance inst({0x6, 0, 0, 0, 0, 1});
    const std::int32_t on = 1, off = 0;
    for (auto _ : state) {
        VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &on);
        benchmark::DoNotOptimize(VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &off));
    }
}

// Recording alone: shadow mode stays on, nothing is applied. With the two above, the
// release's own share is the sequence less this and the fixed cost of the mode calls.
void BM_Premix_RecordScalarWhileShadowed(benchmark::State& state) {
    Instance inst({0x6, 0, 0, 0, 0, 1});
    std::int32_t gain = -1000;
    const std::int32_t on = 1;
    VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, &on);
    for (auto _ : state) {
        gain = gain == -1000 ? -2000 : -1000;
        benchmark::DoNotOptimize(VEK_TovraPremix_API_SetParam(inst.h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &gain));
    }
}

BENCHMARK(BM_Premix_SetScalarDirectly);
BENCHMARK(BM_Premix_RecordScalarWhileShadowed);
BENCHMARK(BM_Premix_ShadowReleaseOfOneScalar);
BENCHMARK(BM_Premix_ShadowOnOffNothingRecorded);
BENCHMARK(BM_Premix_Stereo_Defaults);
BENCHMARK(BM_Premix_Stereo_LevellingAndVolumeEq);
BENCHMARK(BM_Premix_71_Speaker_LevellingAndVolumeEq);
BENCHMARK(BM_Premix_71_Headphone_VolumeEq);
BENCHMARK(BM_Premix_ApiOverhead_Bypass19_Frame);
BENCHMARK(BM_Premix_ApiOverhead_Bypass19_OneSampleCalls);

}  // namespace
