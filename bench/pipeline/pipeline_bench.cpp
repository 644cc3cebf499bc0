// The whole pipeline per 512-sample frame through the exported family: loudspeaker stereo
// with levelling, the volume-aware EQ, the surround suite, the graphic and active EQs and
// the personal EQ on; headphone 7.1 rendered with a 1024-tap room-response bank (and, for
// comparison, the fallback downmix of the default listening mode); and the identity
// bypass (both stages on their bypass paths) per stereo frame, which is the pipeline's
// own cost: buffering, faders, the 24-bit step and the unmute test. The bound is real
// time: the real-time factor at 48 kHz is a frame's duration (512 / 48000 s) over the
// time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vek-tovra.h"

namespace {

constexpr int kFrame = 512;

struct Pipeline {
    std::vector<std::uint8_t> mem;
    void* h;
    std::vector<float> planes;
    const void* in[8];
    void* out[8];
    bool ok = true;

    Pipeline() : mem(VEK_TovraPipeline_API_GetSizeof() + 16), planes(16 * kFrame) {
        h = mem.data();
        ok = VEK_TovraPipeline_API_Initialize(h) == 0;
        for (int i = 0; i < 8 * kFrame; ++i) planes[i] = 0.3f * std::sin(0.01f * float(i));
        for (int c = 0; c < 8; ++c) {
            in[c] = planes.data() + c * kFrame;
            out[c] = planes.data() + (8 + c) * kFrame;
        }
    }
    ~Pipeline() { VEK_TovraPipeline_API_Deinitialize(h); }
    void set(std::uint32_t id, std::int32_t v) { ok = ok && VEK_TovraPipeline_API_SetParam(h, id, &v) >= 0; }
    void set64(std::uint32_t id, std::uint64_t v) { ok = ok && VEK_TovraPipeline_API_SetParam(h, id, &v) >= 0; }
    void process() { VEK_TovraPipeline_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kFrame); }
};

void report(benchmark::State& state, const Pipeline& p) {
    if (!p.ok) state.SkipWithError("set-up refused");
    state.SetItemsProcessed(state.iterations() * kFrame);
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * kFrame / 48000.0, benchmark::Counter::kIsRate);
}

void run(benchmark::State& state, Pipeline& p) {
    // Past the buffering, the unmute and the fade-in.
    for (int i = 0; i < 8; ++i) p.process();
    for (auto _ : state) {
        p.process();
        benchmark::ClobberMemory();
    }
    report(state, p);
}

void BM_PipelineLoudspeakerStereoFull(benchmark::State& state) {
    Pipeline p;
    p.set(VEK_PARAM_HALDEN_ENABLE_I32, 1);
    p.set(VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, 1);
    p.set(VEK_PARAM_PLENA_ENABLE_I32, 1);
    p.set(VEK_PARAM_GRAVO_ENABLE_I32, 1);
    p.set(VEK_PARAM_BIX3D_ENABLE_I32, 1);
    p.set(VEK_PARAM_PLENA_NITID_ENABLE_I32, 1);
    p.set(VEK_PARAM_PLENA_ACLAR_ENABLE_I32, 1);
    p.set(VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32, 1);
    p.set(VEK_PARAM_GEQ10B_ENABLE_I32, 1);
    p.set(VEK_PARAM_AEQ_ENABLE_I32, 1);
    p.set(VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, 1);
    run(state, p);
}
BENCHMARK(BM_PipelineLoudspeakerStereoFull);

// Headphones, 7.1 input, a room of eight channels of decaying noise with 1024 taps per ear
// in bank 0, in the given listening mode (-1, the default, keeps the fallback downmix).
void headphone71(Pipeline& p, std::int32_t stereoMode) {
    p.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x7a7);
    p.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1);
    p.set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1);
    p.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 0);
    constexpr int kTaps = 1024, kCh = 8;
    VEK_OSSIA_BrirCfg head{};
    head.channelMask = 0x7a7;
    head.numChannels = kCh;
    head.numTaps = kTaps;
    head.sampleRate = 48000;
    std::vector<std::uint8_t> rec(sizeof head + 4 * kCh + 4 * kCh * kTaps);
    std::memcpy(rec.data(), &head, sizeof head);
    std::vector<std::int16_t> exps(2 * kCh, 15), taps(2 * kCh * kTaps);
    std::uint32_t seed = 1;
    for (int r = 0; r < 2 * kCh; ++r)
        for (int i = 0; i < kTaps; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float decay = std::exp(-float(i) / 200.0f);
            taps[r * kTaps + i] = static_cast<std::int16_t>(float(std::int16_t(seed >> 16)) * 0.1f * decay);
        }
    std::memcpy(rec.data() + sizeof head, exps.data(), exps.size() * 2);
    std::memcpy(rec.data() + sizeof head + exps.size() * 2, taps.data(), taps.size() * 2);
    p.ok = p.ok && VEK_TovraPipeline_API_SetParam(p.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, rec.data()) >= 0;
    p.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, stereoMode);
}

// The binaural rendering of the bank: listening mode 0 (bank 0's room; multichannel
// input renders with multiChMode 0). Before timing, the output past the fade-in is checked
// to be the rendering: it must differ clearly from the same pipeline in the default mode,
// which keeps the fallback downmix whatever the bank holds.
void BM_PipelineHeadphone71Bank1024(benchmark::State& state) {
    Pipeline p, downmix;
    headphone71(p, 0);
    headphone71(downmix, -1);
    double diff = 0, ref = 0;
    for (int i = 0; i < 8; ++i) {
        p.process();
        downmix.process();
        if (i < 6) continue;
        for (int e = 0; e < 2; ++e)
            for (int k = 0; k < kFrame; ++k) {
                const double a = static_cast<const float*>(p.out[e])[k], b = static_cast<const float*>(downmix.out[e])[k];
                diff += (a - b) * (a - b);
                ref += b * b;
            }
    }
    const double rel = ref > 0 ? std::sqrt(diff / ref) : 0.0;
    state.counters["rel_diff_vs_downmix"] = rel;
    if (!p.ok || !downmix.ok || !(rel > 0.1)) {
        state.SkipWithError("the output is not the binaural rendering");
        return;
    }
    run(state, p);
}
BENCHMARK(BM_PipelineHeadphone71Bank1024);

// The fallback downmix that the default listening mode keeps on 7.1 input with the same
// bank loaded: the figure the case above reported before it chose a rendering mode.
void BM_PipelineHeadphone71DefaultModeDownmix(benchmark::State& state) {
    Pipeline p;
    headphone71(p, -1);
    run(state, p);
}
BENCHMARK(BM_PipelineHeadphone71DefaultModeDownmix);

// Reported in microseconds per frame: the bound is 2 us.
void BM_PipelineIdentityBypassStereo(benchmark::State& state) {
    Pipeline p;
    p.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x19);
    p.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x17);
    run(state, p);
}
BENCHMARK(BM_PipelineIdentityBypassStereo)->Unit(benchmark::kMicrosecond);

}  // namespace
