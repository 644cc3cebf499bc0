// The exported pipeline family: life cycle, routing of parameters to the two stages, the
// layout kept equal between them, the 24-bit step, unmute and the re-blocking buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "pipeline/pcm-copy.h"
#include "pipeline/vek-ppp-tovra-pipeline-api.h"
#include "support/guarded_buffer.h"
#include "vek-tovra.h"

namespace {

constexpr int kN = 512;

struct Pipe {
    std::vector<std::uint8_t> mem;
    void* h;
    explicit Pipe(std::size_t offset = 4) : mem(VEK_TovraPipeline_API_GetSizeof() + 32) {
        h = mem.data() + offset;
        EXPECT_EQ(VEK_TovraPipeline_API_Initialize(h), 0);
    }
    ~Pipe() { VEK_TovraPipeline_API_Deinitialize(h); }
    std::int32_t set(std::uint32_t id, std::int32_t v) { return VEK_TovraPipeline_API_SetParam(h, id, &v); }
    std::int32_t set64(std::uint32_t id, std::uint64_t v) { return VEK_TovraPipeline_API_SetParam(h, id, &v); }
    std::int32_t get(std::uint32_t id) {
        std::int32_t v = -12345;
        EXPECT_GE(VEK_TovraPipeline_API_GetParam(h, id, &v), 0) << std::hex << id;
        return v;
    }
    std::uint64_t get64(std::uint32_t id) {
        std::uint64_t v = 0;
        EXPECT_EQ(VEK_TovraPipeline_API_GetParam(h, id, &v), 0) << std::hex << id;
        return v;
    }
    VEK_TovraApiSlot* slot(int k) { return vek_api_slot(h, k); }
    VEK_TovraApiObject* obj() { return vek_api_object(h); }
    // Planar float through Process: nin input planes, nout output planes of n samples.
    std::int32_t run(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, std::int32_t n,
                     std::int32_t from = 0) {
        const void* ip[8];
        void* op[8];
        for (std::size_t c = 0; c < in.size(); ++c) ip[c] = in[c].data() + from;
        for (std::size_t c = 0; c < out.size(); ++c) op[c] = out[c].data() + from;
        return VEK_TovraPipeline_API_Process(h, ip, 1, VEK_PCM_FORMAT_F32, op, 1, VEK_PCM_FORMAT_F32, n);
    }
    // The identity set-up: both stages on their bypass paths with nothing but the 24-bit
    // step between them, and no fade-in after the first signal.
    void identity() {
        ASSERT_EQ(set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x19), 0);
        ASSERT_EQ(set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x17), 0);
        ASSERT_EQ(set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
    }
};

// The 24-bit step as a closed form: the float product with 8388607 truncated toward zero,
// times 2^-23.
float quantised(float x) { return static_cast<float>(std::trunc(x * 8388607.0f)) * (1.0f / 8388608.0f); }

std::vector<std::vector<float>> noise(int nch, std::size_t n, std::uint32_t seed, float amp = 0.5f) {
    std::vector<std::vector<float>> x(nch, std::vector<float>(n));
    for (auto& p : x)
        for (float& v : p) {
            seed = seed * 1664525u + 1013904223u;
            v = amp * (static_cast<float>(seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
        }
    return x;
}

std::vector<std::vector<float>> zeros(int nch, std::size_t n) {
    return std::vector<std::vector<float>>(nch, std::vector<float>(n, 0.0f));
}

float peak(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float m = 0;
    for (std::size_t i = from; i < to; ++i) m = std::max(m, std::fabs(x[i]));
    return m;
}

TEST(PipelineApi, LifeCycleChecksItsArguments) {
    std::vector<std::uint8_t> mem(VEK_TovraPipeline_API_GetSizeof() + 16);
    EXPECT_EQ(VEK_TovraPipeline_API_Initialize(nullptr), VEK_ERR_INVALID_ARG);
    for (std::size_t odd : {1u, 2u, 3u}) EXPECT_EQ(VEK_TovraPipeline_API_Initialize(mem.data() + odd), VEK_ERR_ALIGNMENT);
    EXPECT_EQ(VEK_TovraPipeline_API_Create(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPipeline_API_Deinitialize(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPipeline_API_Destroy(nullptr), VEK_ERR_INVALID_ARG);
    std::int32_t v = 0;
    EXPECT_EQ(VEK_TovraPipeline_API_SetParam(nullptr, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &v), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPipeline_API_GetParam(nullptr, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &v), VEK_ERR_INVALID_ARG);
    // The texts answer without an instance.
    const char* text = nullptr;
    EXPECT_EQ(VEK_TovraPipeline_API_GetParam(nullptr, VEK_PARAM_LIBRARY_VERSION_STRING, &text), 0);
    EXPECT_NE(text, nullptr);
    void* h = nullptr;
    ASSERT_EQ(VEK_TovraPipeline_API_Create(&h), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(VEK_TovraPipeline_API_GetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, nullptr), VEK_ERR_INVALID_ARG);
    const void* in[2] = {&v, &v};
    EXPECT_EQ(VEK_TovraPipeline_API_Process(h, nullptr, 1, 0, nullptr, 1, 0, 1), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPipeline_API_Process(h, in, 1, 0, nullptr, 1, 0, 1), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPipeline_API_Destroy(h), 0);
    // A block of another family is not a pipeline.
    std::vector<std::uint8_t> premix(VEK_TovraPremix_API_GetSizeof() + 16);
    ASSERT_EQ(VEK_TovraPremix_API_Initialize(premix.data()), 0);
    EXPECT_EQ(VEK_TovraPipeline_API_SetParam(premix.data(), VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &v),
              VEK_ERR_INVALID_ARG);
}

TEST(PipelineApi, InitializeFitsItsSizeAtEveryAlignment) {
    for (std::size_t offset : {0u, 4u, 8u, 12u}) {
        vek_test::GuardedBuffer<std::uint8_t> buf(VEK_TovraPipeline_API_GetSizeof(), offset);
        ASSERT_EQ(VEK_TovraPipeline_API_Initialize(buf.data()), 0);
        auto x = noise(2, 3000, 7);
        std::vector<float> y0(3000), y1(3000);
        const void* in[2] = {x[0].data(), x[1].data()};
        void* out[2] = {y0.data(), y1.data()};
        ASSERT_EQ(VEK_TovraPipeline_API_Process(buf.data(), in, 1, 0, out, 1, 0, 3000), 0);
        EXPECT_TRUE(buf.GuardsIntact()) << "offset " << offset;
        EXPECT_EQ(VEK_TovraPipeline_API_Deinitialize(buf.data()), 0);
    }
}

// Both stages on their bypass paths: the pipeline is the 24-bit step delayed by the
// re-blocking frame, in any call lengths.
TEST(PipelineApi, BypassIsTheQuantiserDelayedByOneFrame) {
    Pipe p;
    p.identity();
    const std::size_t total = 9 * kN;
    auto x = noise(2, total, 99, 0.9f);
    x[0][600] = 1.0f;
    x[1][601] = -1.0f;
    x[0][700] = 1.0f / 8388607.0f * 0.999f;  // below one step: truncated to zero
    auto y = zeros(2, total);
    std::size_t at = 0;
    for (std::int32_t n : {1, 300, 211, 512, 1024, 7, 1500, 1}) {
        ASSERT_EQ(p.run(x, y, n, static_cast<std::int32_t>(at)), 0);
        at += n;
    }
    for (int c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < kN; ++i) ASSERT_EQ(y[c][i], 0.0f) << i;
        for (std::size_t i = kN; i < at; ++i) ASSERT_EQ(y[c][i], quantised(x[c][i - kN])) << c << " " << i;
    }
    EXPECT_EQ(y[0][600 + kN], 8388607.0f / 8388608.0f);
    EXPECT_EQ(y[1][601 + kN], -8388607.0f / 8388608.0f);
    EXPECT_EQ(y[0][700 + kN], 0.0f);
}

// Direct mode: whole frames only, each handed out in its own call.
TEST(PipelineApi, DirectModeHandsOutEachFrameAtOnce) {
    Pipe p;
    p.identity();
    ASSERT_GE(p.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0), 0);
    EXPECT_EQ(p.get(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32), 0);
    EXPECT_EQ(p.get(VEK_PARAM_MIN_FRAME_SAMPLES_I32), kN);
    auto x = noise(2, 3 * kN, 5);
    auto y = zeros(2, 3 * kN);
    EXPECT_LT(p.run(x, y, 100), 0);
    for (int f = 0; f < 3; ++f) ASSERT_EQ(p.run(x, y, kN, f * kN), 0);
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 3 * kN; ++i) ASSERT_EQ(y[c][i], quantised(x[c][i])) << i;
    // Back to buffered mode with the default configuration.
    ASSERT_GE(VEK_TovraPipeline_API_SetParam(p.h, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL, nullptr), 0);
    EXPECT_EQ(p.get(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32), kN);
    EXPECT_EQ(p.get(VEK_PARAM_MIN_FRAME_SAMPLES_I32), 1);
}

// At the defaults the first frame out is the buffer's silence, and the postmix fades in
// from the first frame that carries signal.
TEST(PipelineApi, FirstFrameIsSilentThenTheOutputFadesIn) {
    Pipe p;
    const std::size_t total = 8 * kN;
    auto x = noise(2, total, 3, 0.25f);
    auto y = zeros(2, total);
    ASSERT_EQ(p.run(x, y, kN), 0);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(peak(y[c], 0, kN), 0.0f);
    for (int f = 1; f < 8; ++f) ASSERT_EQ(p.run(x, y, kN, f * kN), 0);
    const float rise = peak(y[0], kN, kN + 64);
    const float full = peak(y[0], 6 * kN, 7 * kN);
    EXPECT_GT(full, 0.0f);
    EXPECT_LT(rise, 0.25f * full);
}

// The frame that unmutes the postmix is found on whichever plane set the postmix reads:
// the first frame with signal is an odd or an even one.
TEST(PipelineApi, UnmuteIsFoundOnThePlanesThePostmixReads) {
    for (int first : {1, 2, 3}) {
        Pipe p;
        p.identity();
        const std::size_t total = 6 * kN;
        auto x = zeros(2, total);
        auto sig = noise(2, total, 11, 0.5f);
        for (int c = 0; c < 2; ++c)
            std::copy(sig[c].begin() + first * kN, sig[c].end(), x[c].begin() + first * kN);
        auto y = zeros(2, total);
        for (int f = 0; f < 6; ++f) ASSERT_EQ(p.run(x, y, kN, f * kN), 0);
        // The frame of the first signal comes out one frame later, unmuted and whole.
        for (std::size_t i = (first + 1) * kN; i < total; ++i)
            ASSERT_EQ(y[0][i], quantised(x[0][i - kN])) << "first signal in frame " << first << ", sample " << i;
        EXPECT_EQ(peak(y[0], 0, (first + 1) * kN), 0.0f);
    }
}

TEST(PipelineApi, UnknownAndReadOnlyIds) {
    Pipe p;
    std::int32_t v = 0;
    EXPECT_EQ(VEK_TovraPipeline_API_SetParam(p.h, 0x10019999u, &v), VEK_WARN_UNKNOWN_PARAM);
    EXPECT_EQ(VEK_TovraPipeline_API_GetParam(p.h, 0x10019999u, &v), VEK_WARN_UNKNOWN_PARAM);
    std::vector<std::uint8_t> rec(sizeof(VEK_TovraPipelineParams));
    EXPECT_EQ(VEK_TovraPipeline_API_SetParam(p.h, VEK_PARAM_TOVRA_PIPELINE_STATE, rec.data()), VEK_WARN_READ_ONLY);
    EXPECT_EQ(p.set(VEK_PARAM_OUTPUT_CHANNELS_I32, 2), VEK_WARN_READ_ONLY);
    EXPECT_EQ(p.set64(VEK_PARAM_OUTPUT_CHANNEL_MASK_I64, 0x6), VEK_WARN_READ_ONLY);
    const char* text = "x";
    EXPECT_EQ(VEK_TovraPipeline_API_SetParam(p.h, VEK_PARAM_LIBRARY_VERSION_STRING, &text), VEK_WARN_READ_ONLY);
    EXPECT_EQ(VEK_TovraPipeline_API_GetParam(p.h, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, &v), VEK_WARN_WRITE_ONLY);
}

// Headphones with a 5.1 input: the pipeline's output is the postmix's stereo, while the
// postmix takes the premix's 5.1 output.
TEST(PipelineApi, HeadphoneFivePointOneKeepsTheLayoutsInStep) {
    Pipe p;
    ASSERT_EQ(p.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
    ASSERT_EQ(p.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
    EXPECT_EQ(p.get64(VEK_PARAM_OUTPUT_CHANNEL_MASK_I64), 0x6u);
    EXPECT_EQ(p.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 2);
    EXPECT_EQ(p.get64(VEK_PARAM_INPUT_CHANNEL_MASK_I64), 0x3fu);
    EXPECT_EQ(p.slot(kVekPipelinePremixSlot)->outMask, 0x3fu);
    EXPECT_EQ(p.slot(kVekPipelinePostmixSlot)->inMask, 0x3fu);
    EXPECT_EQ(p.slot(kVekPipelinePostmixSlot)->inCh, 6);
    EXPECT_EQ(p.obj()->io.nin, 6u);
    EXPECT_EQ(p.obj()->io.nout, 2u);
}

// A rate set through either rate id reaches both stages; a refused rate reaches neither.
TEST(PipelineApi, RatesReachBothStages) {
    Pipe p;
    struct Case {
        std::uint32_t id;
        std::int32_t rate;
        bool ok;
    };
    const Case cases[] = {
        {VEK_PARAM_OUTPUT_SAMPLERATE_I32, 44100, true}, {VEK_PARAM_INPUT_SAMPLERATE_I32, 32000, true},
        {VEK_PARAM_INPUT_SAMPLERATE_I32, 44000, false}, {VEK_PARAM_OUTPUT_SAMPLERATE_I32, 96000, true},
        {VEK_PARAM_INPUT_SAMPLERATE_I32, 0, false},     {VEK_PARAM_INPUT_SAMPLERATE_I32, 48000, true},
    };
    std::int32_t expect = 48000;
    for (const Case& k : cases) {
        const std::int32_t r = p.set(k.id, k.rate);
        if (k.ok) {
            EXPECT_GE(r, 0) << k.rate;
            expect = k.rate;
        } else {
            EXPECT_LT(r, 0) << k.rate;
        }
        EXPECT_EQ(p.get(VEK_PARAM_INPUT_SAMPLERATE_I32), expect) << k.rate;
        EXPECT_EQ(p.get(VEK_PARAM_OUTPUT_SAMPLERATE_I32), expect) << k.rate;
        for (int s = 0; s < 2; ++s) {
            std::int32_t rate = 0;
            ASSERT_GE(vek_api_slot_get_param(p.slot(s), VEK_PARAM_INPUT_SAMPLERATE_I32, &rate), 0);
            EXPECT_EQ(rate, expect) << "stage " << s << " after " << k.rate;
        }
    }
}

// A whole pipeline record is the premix record followed by the postmix record, read and
// written as such; the state record holds both shadow blocks.
TEST(PipelineApi, WholeRecordSplitsIntoTheTwoStages) {
    Pipe p;
    std::vector<std::uint8_t> rec(sizeof(VEK_TovraPipelineParams));
    ASSERT_EQ(VEK_TovraPipeline_API_GetParam(p.h, VEK_PARAM_TOVRA_PIPELINE_ALL, rec.data()), 0);
    VEK_TovraPremixParams pre;
    std::memcpy(&pre, rec.data(), sizeof pre);
    pre.streamGain = -6000;
    std::memcpy(rec.data(), &pre, sizeof pre);
    VEK_TovraPostmixParams* post = reinterpret_cast<VEK_TovraPostmixParams*>(new std::uint8_t[sizeof(VEK_TovraPostmixParams)]);
    std::unique_ptr<std::uint8_t[]> own(reinterpret_cast<std::uint8_t*>(post));
    std::memcpy(post, rec.data() + 156, sizeof *post);
    post->gain = 3000;
    std::memcpy(rec.data() + 156, post, sizeof *post);
    ASSERT_GE(VEK_TovraPipeline_API_SetParam(p.h, VEK_PARAM_TOVRA_PIPELINE_ALL, rec.data()), 0);
    EXPECT_EQ(p.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), -6000);
    EXPECT_EQ(p.get(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32), 3000);
    std::vector<std::uint8_t> state(sizeof(VEK_TovraPipelineParams));
    ASSERT_EQ(VEK_TovraPipeline_API_GetParam(p.h, VEK_PARAM_TOVRA_PIPELINE_STATE, state.data()), 0);
    std::int32_t g = 0;
    std::memcpy(&g, state.data() + offsetof(VEK_TovraPremixParams, streamGain), 4);
    EXPECT_EQ(g, -6000);
    std::memcpy(&g, state.data() + 156 + offsetof(VEK_TovraPostmixParams, gain), 4);
    EXPECT_EQ(g, 3000);
}

// The counts the buffer converts follow every route: layout-keeping bypasses on a 5.1
// stream give six outputs; a whole record that ends the bypasses gives two, and Process
// then writes only the two outputs the caller passes.
TEST(PipelineApi, WholeRecordRouteRecountsTheBuffer) {
    Pipe p;
    ASSERT_EQ(p.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
    ASSERT_EQ(p.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
    ASSERT_GE(p.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
    ASSERT_EQ(p.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 6);
    auto x = noise(6, 2000, 4);
    auto y6 = zeros(6, 2000);
    ASSERT_EQ(p.run(x, y6, 700), 0);

    std::vector<std::uint8_t> rec(sizeof(VEK_TovraPipelineParams));
    ASSERT_EQ(VEK_TovraPipeline_API_GetParam(p.h, VEK_PARAM_TOVRA_PIPELINE_ALL, rec.data()), 0);
    const std::int32_t zero = 0;
    std::memcpy(rec.data() + offsetof(VEK_TovraPremixParams, bypassMode48k), &zero, 4);
    std::memcpy(rec.data() + 156 + offsetof(VEK_TovraPostmixParams, bypassMode48k), &zero, 4);
    ASSERT_GE(VEK_TovraPipeline_API_SetParam(p.h, VEK_PARAM_TOVRA_PIPELINE_ALL, rec.data()), 0);
    EXPECT_EQ(p.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 2);
    EXPECT_EQ(p.obj()->io.nout, 2u);
    EXPECT_EQ(p.slot(kVekPipelinePostmixSlot)->inMask, p.slot(kVekPipelinePremixSlot)->outMask);

    std::vector<std::unique_ptr<vek_test::GuardedBuffer<float>>> out;
    void* op[2];
    for (int c = 0; c < 2; ++c) {
        out.push_back(std::make_unique<vek_test::GuardedBuffer<float>>(1300));
        op[c] = out.back()->data();
    }
    const void* ip[6];
    for (int c = 0; c < 6; ++c) ip[c] = x[c].data();
    ASSERT_EQ(VEK_TovraPipeline_API_Process(p.h, ip, 1, 0, op, 1, 0, 1300), 0);
    for (auto& b : out) EXPECT_TRUE(b->GuardsIntact());
}

// A change between two layouts of the same channel count still reaches the postmix.
TEST(PipelineApi, SevenChannelMaskChangeReachesThePostmix) {
    Pipe p;
    ASSERT_EQ(p.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
    ASSERT_GE(p.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
    auto x = noise(7, 3000, 8);
    auto y = zeros(7, 3000);
    for (std::uint64_t mask : {0x787ull, 0x7full, 0x787ull}) {
        ASSERT_EQ(p.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, mask), 0);
        EXPECT_EQ(p.slot(kVekPipelinePremixSlot)->outMask, mask);
        EXPECT_EQ(p.slot(kVekPipelinePostmixSlot)->inMask, mask);
        EXPECT_EQ(p.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 7);
        ASSERT_EQ(p.run(x, y, 1500), 0);
        ASSERT_EQ(p.run(x, y, 1500, 1500), 0);
    }
}

// The 24-bit step leaves the frame's plane arrays pointing at plane starts.
TEST(PipelineApi, PlaneArraysStayOnPlaneStarts) {
    Pipe p;
    auto x = noise(2, 5 * kN, 21);
    auto y = zeros(2, 5 * kN);
    for (int f = 0; f < 5; ++f) {
        ASSERT_EQ(p.run(x, y, kN, f * kN), 0);
        VEK_TovraApiObject* a = p.obj();
        for (int c = 0; c < 8; ++c) {
            const bool inA = a->workIn[c] == a->inPlanes[c] && a->workOut[c] == a->outPlanes[c];
            const bool inB = a->workIn[c] == a->outPlanes[c] && a->workOut[c] == a->inPlanes[c];
            EXPECT_TRUE(inA || inB) << "frame " << f << " plane " << c;
        }
    }
}

}  // namespace

namespace {

// A premix device change that waits for the bottom of its v-fade is applied inside
// Process; the postmix follows the new premix layout on that very frame, and the caller
// still gets its two outputs.
TEST(PipelineApi, ReleasedPremixLayoutReachesThePostmixInsideProcess) {
    Pipe p;
    ASSERT_EQ(p.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
    ASSERT_EQ(p.slot(kVekPipelinePremixSlot)->outMask, 0x6u);
    ASSERT_EQ(p.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
    ASSERT_GE(p.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
    // The change waits: neither stage has moved yet.
    EXPECT_EQ(p.slot(kVekPipelinePremixSlot)->outMask, 0x6u);
    EXPECT_EQ(p.slot(kVekPipelinePostmixSlot)->inMask, 0x6u);
    auto x = noise(6, 16 * kN, 31);
    std::vector<std::unique_ptr<vek_test::GuardedBuffer<float>>> out;
    void* op[2];
    for (int c = 0; c < 2; ++c) {
        out.push_back(std::make_unique<vek_test::GuardedBuffer<float>>(16 * kN));
        op[c] = out.back()->data();
    }
    const void* ip[6];
    for (int c = 0; c < 6; ++c) ip[c] = x[c].data();
    ASSERT_EQ(VEK_TovraPipeline_API_Process(p.h, ip, 1, 0, op, 1, 0, 16 * kN), 0);
    EXPECT_EQ(p.slot(kVekPipelinePremixSlot)->outMask, 0x3fu);
    EXPECT_EQ(p.slot(kVekPipelinePostmixSlot)->inMask, 0x3fu);
    EXPECT_EQ(p.slot(kVekPipelinePostmixSlot)->inCh, 6);
    EXPECT_EQ(p.obj()->io.nin, 6u);
    EXPECT_EQ(p.obj()->io.nout, 2u);
    for (auto& b : out) EXPECT_TRUE(b->GuardsIntact());
    // Every plane array still points at plane starts, and processing goes on.
    ASSERT_EQ(VEK_TovraPipeline_API_Process(p.h, ip, 1, 0, op, 1, 0, 3 * kN), 0);
}

}  // namespace

namespace {

// The 24-bit step four samples at a time and in its tail: every sample as the closed
// form, with the int32 saturation and NaN to 0, at every length and start modulo 4.
TEST(PipelineApi, QuantiserMatchesItsClosedFormEverywhere) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> src;
    std::uint32_t seed = 77;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float u = static_cast<float>(seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
        src.push_back(i % 5 == 0 ? u * 300.0f : u);
    }
    for (float v : {1.0f, -1.0f, 256.0f, -256.0f, 256.00003f, -256.00003f, 1e30f, -1e30f, nan, inf, -inf, 0.0f, -0.0f,
                    1.0f / 8388607.0f, -1.0f / 8388607.0f, 0.99999994f})
        src.push_back(v);
    auto closed = [](float x) -> float {
        const double p = double(x * 8388607.0f);
        if (std::isnan(p)) return 0.0f;
        const double t = std::trunc(std::clamp(p, -2147483648.0, 2147483647.0));
        return static_cast<float>(static_cast<std::int32_t>(t)) * (1.0f / 8388608.0f);
    };
    for (std::size_t start = 0; start < 4; ++start)
        for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 411u}) {
            // One sample past the n given, which must stay as it was.
            std::vector<float> buf(src.begin() + start, src.begin() + start + std::min(n, src.size() - start));
            buf.push_back(0.3f);
            float* planes[1] = {buf.data()};
            ASSERT_EQ(VEKPCMUtilityQuantize24(planes, 1, static_cast<std::int32_t>(buf.size() - 1)), 0);
            ASSERT_EQ(buf.back(), 0.3f);
            buf.pop_back();
            for (std::size_t i = 0; i < buf.size(); ++i)
                ASSERT_EQ(buf[i], closed(src[start + i])) << "start " << start << " n " << n << " at " << i;
        }
}

}  // namespace
