// The exported premix family: life cycle, common parameters, the shadow block, the
// automatic trigger and the fader, and the Process loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "pipeline/vek-ppp-tovra-premix-api.h"
#include "pipeline/vek-tovra-premix-api.h"
#include "support/guarded_buffer.h"
#include "vek-tovra.h"

namespace {

constexpr int kN = 512;

struct Api {
    std::vector<std::uint8_t> mem;
    void* h;
    explicit Api(std::size_t offset = 4) : mem(VEK_TovraPremix_API_GetSizeof() + 32) {
        h = mem.data() + offset;
        EXPECT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
    }
    ~Api() { VEK_TovraPremix_API_Deinitialize(h); }
    std::int32_t set(std::uint32_t id, std::int32_t v) { return VEK_TovraPremix_API_SetParam(h, id, &v); }
    std::int32_t get(std::uint32_t id) {
        std::int32_t v = -12345;
        EXPECT_GE(VEK_TovraPremix_API_GetParam(h, id, &v), 0) << std::hex << id;
        return v;
    }
    std::uint64_t get64(std::uint32_t id) {
        std::uint64_t v = 0;
        EXPECT_EQ(VEK_TovraPremix_API_GetParam(h, id, &v), 0);
        return v;
    }
    std::int32_t status() { return get(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32); }
    VEK_TovraPremix* core() { return static_cast<VEK_TovraPremix*>(vek_api_slot(h, 0)->core); }
    // Planar float stereo through Process.
    std::int32_t run(std::vector<float>& l, std::vector<float>& r, std::vector<float>& ol,
                     std::vector<float>& orr, std::int32_t n) {
        const void* in[2] = {l.data(), r.data()};
        void* out[2] = {ol.data(), orr.data()};
        return VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, n);
    }
};

float gain_of(std::int32_t mdb) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(static_cast<float>(mdb) * 5e-5f)));
}

TEST(PremixApi, InitializeChecksItsMemory) {
    std::vector<std::uint8_t> mem(VEK_TovraPremix_API_GetSizeof() + 16);
    EXPECT_EQ(VEK_TovraPremix_API_Initialize(nullptr), VEK_ERR_INVALID_ARG);
    for (std::size_t odd : {1u, 2u, 3u}) EXPECT_EQ(VEK_TovraPremix_API_Initialize(mem.data() + odd), VEK_ERR_ALIGNMENT);
    EXPECT_EQ(VEK_TovraPremix_API_Create(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_Deinitialize(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_Destroy(nullptr), VEK_ERR_INVALID_ARG);
    // Only a block from Create goes back to the heap.
    ASSERT_EQ(VEK_TovraPremix_API_Initialize(mem.data()), 0);
    EXPECT_EQ(VEK_TovraPremix_API_Destroy(mem.data()), VEK_ERR_INVALID_ARG);
    void* h = nullptr;
    ASSERT_EQ(VEK_TovraPremix_API_Create(&h), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(VEK_TovraPremix_API_Destroy(h), 0);
    // A block from Create initialized once more is still given back by Destroy (the
    // sanitizer build reports a leak otherwise).
    ASSERT_EQ(VEK_TovraPremix_API_Create(&h), 0);
    ASSERT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
    EXPECT_EQ(VEK_TovraPremix_API_Destroy(h), 0);
}

TEST(PremixApi, InitializeFitsItsSizeAtEveryAlignment) {
    for (std::size_t offset : {0u, 4u, 8u, 12u}) {
        vek_test::GuardedBuffer<std::uint8_t> buf(VEK_TovraPremix_API_GetSizeof(), offset);
        void* h = buf.data();
        ASSERT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
        std::int32_t one = 1;
        const std::uint64_t masks[] = {0x7a7, 0x3f, 0x1, 0xf};
        for (std::int32_t device : {0, 1}) {
            ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, &device), 0);
            for (std::uint64_t m : masks) {
                ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &m), 0);
                std::vector<float> planes(8 * 700, 0.25f);
                const void* in[8];
                void* out[8];
                for (int c = 0; c < 8; ++c) {
                    in[c] = planes.data() + c * 700;
                    out[c] = planes.data() + c * 700;
                }
                ASSERT_EQ(VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, 700), 0);
            }
        }
        EXPECT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_HALDEN_ENABLE_I32, &one), 0);
        EXPECT_TRUE(buf.GuardsIntact()) << offset;
        EXPECT_EQ(VEK_TovraPremix_API_Deinitialize(h), 0);
    }
}

TEST(PremixApi, DefaultsAfterInitialize) {
    Api a;
    struct Case { std::uint32_t id; std::int32_t v; };
    const Case cases[] = {
        {VEK_PARAM_INPUT_SAMPLERATE_I32, 48000},  {VEK_PARAM_OUTPUT_SAMPLERATE_I32, 48000},
        {VEK_PARAM_INPUT_CHANNELS_I32, 2},        {VEK_PARAM_OUTPUT_CHANNELS_I32, 2},
        {VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 512}, {VEK_PARAM_MIN_FRAME_SAMPLES_I32, 1},
        {VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, 40}, {VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 0},
        {VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 0}, {VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 0},
        {VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32, 4}, {VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, 4},
        {VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, 0}, {VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 0},
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, 0}, {VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32, 1},
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, 32768},
    };
    for (const Case& k : cases) EXPECT_EQ(a.get(k.id), k.v) << std::hex << k.id;
    EXPECT_EQ(a.get64(VEK_PARAM_INPUT_CHANNEL_MASK_I64), 0x6u);
    EXPECT_EQ(a.get64(VEK_PARAM_OUTPUT_CHANNEL_MASK_I64), 0x6u);
    VEK_TovraPremixParams rec;
    std::memset(&rec, 0x7f, sizeof rec);
    ASSERT_EQ(VEK_TovraPremix_API_GetParam(a.h, VEK_PARAM_TOVRA_PREMIX_ALL, &rec), 0);
    EXPECT_EQ(rec.halden.enable, 0);
    EXPECT_EQ(rec.halden.inputGain, 1024);
    EXPECT_EQ(rec.halden.outputGain, 2048);
    EXPECT_EQ(rec.halden.lkfs, 20644);
    EXPECT_EQ(rec.volumeEq.mode, 0);
    EXPECT_EQ(rec.bypassMode176k192k, 1);
    EXPECT_EQ(rec.headroomRatio, 32768);
    EXPECT_EQ(rec.reserved, 0);
    // The shadow block starts as that same record.
    EXPECT_EQ(std::memcmp(&rec, vek_api_slot(a.h, 0)->params, sizeof rec), 0);
    const char* text = nullptr;
    EXPECT_EQ(VEK_TovraPremix_API_GetParam(nullptr, VEK_PARAM_LIBRARY_VERSION_STRING, &text), 0);
    EXPECT_STREQ(text, "1.20.26.0.14816");
    text = nullptr;
    EXPECT_EQ(VEK_TovraPremix_API_GetParam(nullptr, VEK_PARAM_LIBRARY_DESCRIPTION_STRING, &text), 0);
    ASSERT_NE(text, nullptr);
}

TEST(PremixApi, CommonIdsAndTheirNotices) {
    Api a;
    std::int32_t v = 0;
    EXPECT_EQ(VEK_TovraPremix_API_GetParam(a.h, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL, &v), VEK_WARN_WRITE_ONLY);
    EXPECT_EQ(VEK_TovraPremix_API_GetParam(a.h, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, &v), VEK_WARN_WRITE_ONLY);
    for (std::uint32_t id : {VEK_PARAM_OUTPUT_CHANNELS_I32, VEK_PARAM_INPUT_CHANNELS_I32, VEK_PARAM_OUTPUT_CHANNEL_MASK_I64,
                             VEK_PARAM_MIN_FRAME_SAMPLES_I32, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32,
                             VEK_PARAM_LIBRARY_VERSION_STRING})
        EXPECT_EQ(a.set(id, 2), VEK_WARN_READ_ONLY) << std::hex << id;
    EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_GetParam(a.h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_SetParam(nullptr, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &v), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_GetParam(nullptr, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &v), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, nullptr), 0);
    EXPECT_EQ(a.set(0x10015200, 1), VEK_WARN_UNKNOWN_PARAM);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 2), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 2), VEK_ERR_INVALID_ARG);
    // Rates: the list of seven; the upper rates are accepted and run the bypass path.
    EXPECT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 22050), VEK_PPP_ERR_RANGE);
    EXPECT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 96000), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_SAMPLERATE_I32), 96000);
    EXPECT_EQ(a.set(VEK_PARAM_OUTPUT_SAMPLERATE_I32, 44100), 0);
    EXPECT_EQ(a.get(VEK_PARAM_INPUT_SAMPLERATE_I32), 44100);
    // Masks: 1 to 8 channels.
    for (std::uint64_t bad : {0x0ull, 0x1ffull, 0xff00000001ull}) {
        EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &bad), VEK_PPP_ERR_RANGE);
    }
    EXPECT_EQ(a.get(VEK_PARAM_INPUT_CHANNELS_I32), 2);
    // The algorithm latency follows the device: 0 on headphones, the levelling look-ahead
    // again once back on loudspeakers (the chain delays by it again).
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
    EXPECT_EQ(a.get(VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32), 0);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32), 40);
    EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL, nullptr), 0);
    EXPECT_EQ(a.get(VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32), 40);
    EXPECT_EQ(a.get(VEK_PARAM_INPUT_SAMPLERATE_I32), 48000);
}

TEST(PremixApi, HeadphoneLayoutWidensTheOutput) {
    Api a;
    const std::uint64_t m = 0xf;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &m), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 2);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 6);
    EXPECT_EQ(a.get64(VEK_PARAM_OUTPUT_CHANNEL_MASK_I64), 0x3fu);
    EXPECT_EQ(a.get(VEK_PARAM_INPUT_CHANNELS_I32), 4);
}

TEST(PremixApi, ShadowModeHoldsChangesUntilItIsLeft) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -6000), 0);
    ASSERT_EQ(a.set(VEK_PARAM_HALDEN_OUTPUT_GAIN_I16, 0), 0);  // i16 value through an i32 local
    std::int16_t lkfs = 16000;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_HALDEN_LKFS_I16, &lkfs), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), 0);
    // Common ids take effect whatever the shadow mode.
    ASSERT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 44100), 0);
    EXPECT_EQ(a.get(VEK_PARAM_INPUT_SAMPLERATE_I32), 44100);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), -6000);
    EXPECT_EQ(BIX_Halden_GetLKFS(VEK_TovraPremix_GetHaldenObj(a.core())), 16000);
    // Shadow off: applied at once.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -3000), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), -3000);
    // Leaving shadow mode while the fader ramps is refused.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 1), 0);
    std::vector<float> l(kN, 0.5f), r(kN, 0.5f), ol(kN), orr(kN);
    ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    EXPECT_EQ(a.status(), VEK_FLIB_FADER_STATUS_FADING_OUT);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 0), VEK_WARN_FADER_BUSY);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32), 1);
}

TEST(PremixApi, FaderIdsAndTheirStates) {
    Api a;
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32, 5), VEK_PPP_ERR_RANGE);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, -1), VEK_PPP_ERR_RANGE);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, 5), VEK_PPP_ERR_RANGE);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 4), VEK_PPP_ERR_RANGE);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 1), 0);
    EXPECT_EQ(a.status(), VEK_FLIB_FADER_STATUS_FADE_OUT_START);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, 2), VEK_WARN_FADER_BUSY);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 1), VEK_WARN_FADER_BUSY);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, 2), VEK_WARN_FADER_BUSY);
    std::vector<float> l(kN, 0.5f), r(kN, 0.5f), ol(kN), orr(kN);
    ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    EXPECT_EQ(a.status(), VEK_FLIB_FADER_STATUS_HOLD_START);
    ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    EXPECT_EQ(a.status(), VEK_FLIB_FADER_STATUS_FADE_IN_START);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32), 1);
}

// Trigger on: a change starts a v-fade and is applied right after the frame at whose end
// the fader reports its silent bottom, so the first fade-in frame carries it.
TEST(PremixApi, TriggeredChangeLandsOnTheFirstFadeInFrame) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0), 0);  // direct: one frame per call
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, -20000), 0);
    // The limit itself was a recorded change: let its v-fade run out first.
    std::vector<float> l(kN, 0.5f), r(kN, 0.5f), ol(kN), orr(kN);
    for (int f = 0; f < 8; ++f) ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    ASSERT_EQ(a.status(), 0);
    ASSERT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32), -20000);

    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -6000), 0);
    EXPECT_EQ(a.status(), VEK_FLIB_FADER_STATUS_FADE_OUT_START);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32), 1);
    struct Step { std::int32_t status; std::int32_t gain; float linear; };
    const float g0 = 1.0f, g1 = gain_of(-12000);
    const Step steps[] = {
        {5, 0, g0}, {5, 0, g0}, {5, 0, g0}, {2, -6000, g0},   // fade-out, then the bottom
        {1, -6000, g1}, {1, -6000, g1}, {1, -6000, g1}, {0, -6000, g1},  // fade-in
    };
    for (const Step& s : steps) {
        ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
        EXPECT_EQ(a.status(), s.status);
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), s.gain);
        EXPECT_EQ(a.core()->linearStreamGain, s.linear);
    }
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32), 0);
    // Idle again: the output is x / 16 x gain, delayed by the levelling look-ahead.
    ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    EXPECT_EQ(ol[100], (0.5f * 0.0625f) * g1);
}

TEST(PremixApi, TriggeredChangeWithZeroFadeLengthsIsApplied) {
    struct Case { std::int32_t out, hold, in; int frames; };
    // All zero, and no fade-out with no hold: applied at once. No fade-in: after the
    // fade-out, when the fader falls idle.
    for (Case k : {Case{0, 0, 0, 0}, Case{0, 0, 2, 0}, Case{2, 1, 0, 3}}) {
        Api a;
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32, k.out), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, k.hold), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, k.in), 0);
        ASSERT_EQ(a.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -2000), 0);
        std::vector<float> l(kN, 0.5f), r(kN, 0.5f), ol(kN), orr(kN);
        for (int f = 0; f < k.frames; ++f) {
            EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), 0) << k.out << k.hold << k.in;
            ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
        }
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), -2000) << k.out << k.hold << k.in;
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32), 0);
    }
}

TEST(PremixApi, ChangeWhileAVFadeIsArmedWaitsForItsBottom) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -1000), 0);
    ASSERT_EQ(a.status(), VEK_FLIB_FADER_STATUS_FADE_OUT_START);
    // Armed but not yet processed: the second change must not land at full level.
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -2000), VEK_WARN_FADER_BUSY);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), 0);
    std::vector<float> l(kN, 0.5f), r(kN, 0.5f), ol(kN), orr(kN);
    for (int f = 0; f < 4; ++f) ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), -2000);
}

// The trigger step and the header reset as operations of their own.
TEST(PremixApi, TriggerStepAndHeaderResetOnTheirOwn) {
    EXPECT_EQ(UpdatePremixFaderTrigger(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(ResetTovraDefaultConfig(nullptr), VEK_ERR_INVALID_ARG);
    Api a;
    EXPECT_EQ(UpdatePremixFaderTrigger(a.h), 0);  // trigger off: nothing happens
    EXPECT_EQ(a.status(), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
    EXPECT_EQ(UpdatePremixFaderTrigger(a.h), 0);  // idle fader: a v-fade starts, shadow on
    EXPECT_EQ(a.status(), VEK_FLIB_FADER_STATUS_FADE_OUT_START);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32), 1);

    Api b;
    ASSERT_EQ(b.set(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, 1), 0);
    ASSERT_EQ(b.set(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, 3), 0);
    ASSERT_EQ(b.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -3000), 0);
    std::uint64_t mask = 0x3f;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(b.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &mask), 0);
    ASSERT_EQ(ResetTovraDefaultConfig(b.h), 0);
    EXPECT_EQ(b.get64(VEK_PARAM_INPUT_CHANNEL_MASK_I64), 0x6u);
    EXPECT_EQ(b.get(VEK_PARAM_INPUT_CHANNELS_I32), 2);
    EXPECT_EQ(b.get(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32), 4);
    EXPECT_EQ(b.get(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32), 3);  // the hold is kept
    EXPECT_EQ(b.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), -3000);    // the core is untouched
}

TEST(PremixApi, RejectedValueDoesNotBlockLaterReleases) {
    Api a;
    // Shadow off: rejected at once and not recorded.
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, 50000), VEK_ERR_INVALID_ARG);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, -3000), 0);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32), -3000);
    // Shadow on: a value outside the catalogue's range is refused when it is recorded,
    // so it never waits for a release that would fail.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, 50000), VEK_PPP_ERR_RANGE);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 0), 0);
    // A value the catalogue does not cover (the levelling controls) and the component
    // refuses: refused when it is recorded, as the direct path refuses it, and the release
    // succeeds.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
    EXPECT_EQ(a.set(VEK_PARAM_HALDEN_ENABLE_I32, 2), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 0), 0);
    EXPECT_EQ(reinterpret_cast<const VEK_TovraPremixParams*>(vek_api_slot(a.h, 0)->params)->halden.enable, 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, 16384), 0);
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32), 16384);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32), 0);
    EXPECT_EQ(a.get(VEK_PARAM_HALDEN_ENABLE_I32), 0);
}

// Values that would wait (shadow or trigger on) are checked against the catalogue when
// they are recorded: refused with -2, nothing recorded, no v-fade started. Whole records
// are checked field by field.
TEST(PremixApi, OutOfRangeValuesAreRefusedWhenRecorded) {
    struct Case { std::uint32_t id; std::int32_t v; };
    const Case cases[] = {
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, 40001},
        {VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 2},
        {VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 64},
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, 1},
        {VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32, -1},
        {VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, 4},
        {VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32, 101},
    };
    for (const bool trigger : {false, true}) {
        for (const Case& k : cases) {
            Api a;
            ASSERT_EQ(a.set(trigger ? VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32 : VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
            std::vector<std::uint8_t> before(vek_api_slot(a.h, 0)->params, vek_api_slot(a.h, 0)->params + sizeof(VEK_TovraPremixParams));
            EXPECT_EQ(a.set(k.id, k.v), VEK_PPP_ERR_RANGE) << std::hex << k.id;
            EXPECT_EQ(std::memcmp(before.data(), vek_api_slot(a.h, 0)->params, before.size()), 0) << std::hex << k.id;
            EXPECT_EQ(a.status(), VEK_FLIB_FADER_STATUS_IDLE);
        }
        // A hearing test whose seventh value is out of range, and a whole block with one
        // bad field.
        Api a;
        ASSERT_EQ(a.set(trigger ? VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32 : VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, 1), 0);
        std::int32_t htest[7] = {-100, -100, -100, -100, -100, -100, -901};
        EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32, htest), VEK_PPP_ERR_RANGE);
        VEK_TovraPremixParams rec;
        ASSERT_EQ(VEK_TovraPremix_API_GetParam(a.h, VEK_PARAM_TOVRA_PREMIX_ALL, &rec), 0);
        rec.volumeEq.maxLfGain = 19;
        EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_TOVRA_PREMIX_ALL, &rec), VEK_PPP_ERR_RANGE);
        EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_PREMIX_VOLUME_EQ_ALL, &rec.volumeEq), VEK_PPP_ERR_RANGE);
        rec.volumeEq.maxLfGain = 18;
        EXPECT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_TOVRA_PREMIX_ALL, &rec), 0);
    }
    // Shadow off, trigger off: the core decides at once, as before.
    Api a;
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, 50000), VEK_ERR_INVALID_ARG);
}

TEST(PremixApi, BufferedAndDirectProcessing) {
    Api a;
    std::vector<float> l(2048), r(2048), ol(2048, 9.0f), orr(2048, 9.0f);
    for (int i = 0; i < 2048; ++i) {
        l[i] = float((i * 37) % 200 - 100) / 256.0f;
        r[i] = -l[i];
    }
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x19), 0);
    EXPECT_EQ(a.run(l, r, ol, orr, 0), 0);
    EXPECT_EQ(ol[0], 9.0f);
    for (std::int32_t bad : {-1, -512, std::numeric_limits<std::int32_t>::min()})
        EXPECT_EQ(a.run(l, r, ol, orr, bad), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(ol[0], 9.0f);
    // Buffered: any call lengths; the output is the input one frame late.
    int done = 0;
    for (int len : {1, 100, 411, 3, 533, 999}) {
        std::vector<float> cl(l.begin() + done, l.begin() + done + len), cr(r.begin() + done, r.begin() + done + len);
        std::vector<float> col(len), cor(len);
        ASSERT_EQ(a.run(cl, cr, col, cor, len), 0);
        for (int i = 0; i < len; ++i) {
            const int t = done + i;
            ASSERT_EQ(col[i], t < kN ? 0.0f : l[t - kN]) << t;
            ASSERT_EQ(cor[i], t < kN ? 0.0f : r[t - kN]) << t;
        }
        done += len;
    }
    // The same mask again changes nothing, also not a partly collected frame.
    const std::uint64_t m = 0x6;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &m), 0);
    std::vector<float> cl(l.begin(), l.begin() + 1), cr(r.begin(), r.begin() + 1), col(1), cor(1);
    cl[0] = l[done];
    ASSERT_EQ(a.run(cl, cr, col, cor, 1), 0);
    EXPECT_EQ(col[0], l[done - kN]);

    // Direct: whole frames only, no delay.
    ASSERT_EQ(a.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32), 0);
    EXPECT_EQ(a.get(VEK_PARAM_MIN_FRAME_SAMPLES_I32), 512);
    ASSERT_EQ(a.run(l, r, ol, orr, 1024), 0);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(ol[i], l[i]);
    EXPECT_LT(a.run(l, r, ol, orr, 1000), 0);
    // A mask change keeps direct mode.
    const std::uint64_t m51 = 0x3f;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &m51), 0);
    EXPECT_EQ(a.get(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32), 0);
    EXPECT_EQ(a.get(VEK_PARAM_MIN_FRAME_SAMPLES_I32), 512);
}

TEST(PremixApi, CallerArraysAreCheckedBeforeAnythingChanges) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x19), 0);
    std::vector<float> l(kN, 0.25f), r(kN, -0.25f), ol(kN), orr(kN);
    const void* badIn[2] = {l.data(), nullptr};
    void* out[2] = {ol.data(), orr.data()};
    EXPECT_EQ(VEK_TovraPremix_API_Process(a.h, badIn, 1, 0, out, 1, 0, 100), VEK_ERR_INVALID_ARG);
    const void* in[2] = {l.data(), r.data()};
    void* badOut[2] = {nullptr, orr.data()};
    EXPECT_EQ(VEK_TovraPremix_API_Process(a.h, in, 1, 0, badOut, 1, 0, 100), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_Process(a.h, nullptr, 1, 0, out, 1, 0, 100), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_API_Process(nullptr, in, 1, 0, out, 1, 0, 100), VEK_ERR_INVALID_ARG);
    EXPECT_LT(VEK_TovraPremix_API_Process(a.h, in, 1, 7, out, 1, 0, 100), 0);
    // Nothing was taken in: exactly one frame later the input comes out.
    ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    EXPECT_EQ(ol[0], 0.25f);
    EXPECT_EQ(orr[kN - 1], -0.25f);
}

}  // namespace

namespace {

// A waiting change that widens the output mid-call (headphones re-lay four channels into
// six) must not reach beyond the caller's output pointers; the next call passes six.
TEST(PremixApi, OutputWidenedMidCallStaysWithinTheCallersOutputs) {
    Api a;
    const std::uint64_t m = 0xf;
    ASSERT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &m), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 2);
    constexpr int n = 12 * kN;
    std::vector<float> src(4 * n, 0.25f);
    vek_test::GuardedBuffer<float> o0(n), o1(n);
    const void* in[4];
    for (int c = 0; c < 4; ++c) in[c] = src.data() + c * n;
    void* out[2] = {o0.data(), o1.data()};
    ASSERT_EQ(VEK_TovraPremix_API_Process(a.h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, n), 0);
    EXPECT_TRUE(o0.GuardsIntact());
    EXPECT_TRUE(o1.GuardsIntact());
    EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 6);
    std::vector<float> wide(6 * kN);
    void* out6[6];
    for (int c = 0; c < 6; ++c) out6[c] = wide.data() + c * kN;
    ASSERT_EQ(VEK_TovraPremix_API_Process(a.h, in, 1, VEK_PCM_FORMAT_F32, out6, 1, VEK_PCM_FORMAT_F32, kN), 0);
}

}  // namespace

namespace {

// A core that re-lays the plane array it is given (as a core may on an error path or in
// a bypass that keeps its re-layout): the object hands it a copy per frame, so the next
// frame is still routed plane by plane.
std::int32_t relaying_process(void* core, float** in, float** out, std::int32_t nch, std::uint32_t maskLo,
                              std::int32_t n, void* ws) {
    const std::int32_t r = VEK_TovraPremix_Process(core, in, out, nch, maskLo, n, ws);
    float* first = in[0];
    in[0] = in[1];
    in[1] = first;
    return r;
}

std::int32_t failing_create(void**, void*) { return VEK_ERR_NO_MEMORY; }

TEST(PremixApi, CoreGetsAPerFrameCopyOfThePlaneArray) {
    static VEK_TovraApiStage stage = kVekPremixApiStage;
    stage.coreProcess = relaying_process;
    static const VEK_TovraApiFamily family = {.slotCount = 1, .stages = {&stage, nullptr}};
    std::vector<std::uint8_t> mem(vek_api_get_sizeof(&family) + 16);
    void* h = mem.data();
    ASSERT_EQ(vek_api_initialize(h, &family), 0);
    const std::int32_t bypass = 0x19, direct = 0;
    ASSERT_EQ(vek_api_set_param(h, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, &bypass), 0);
    ASSERT_EQ(vek_api_set_param(h, VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, &direct), 0);
    std::vector<float> l(kN, 0.5f), r(kN, -0.25f), ol(kN), orr(kN);
    const void* in[2] = {l.data(), r.data()};
    void* out[2] = {ol.data(), orr.data()};
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(vek_api_process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kN), 0);
        EXPECT_EQ(ol[7], 0.5f) << f;
        EXPECT_EQ(orr[7], -0.25f) << f;
    }
    EXPECT_EQ(vek_api_deinitialize(h), 0);
}

// Create gives its heap block back when Initialize fails (the leak checker of the
// sanitizer build reports it otherwise).
TEST(PremixApi, CreateReleasesItsBlockWhenInitializeFails) {
    static VEK_TovraApiStage stage = kVekPremixApiStage;
    stage.coreCreate = failing_create;
    static const VEK_TovraApiFamily family = {.slotCount = 1, .stages = {&stage, nullptr}};
    void* h = reinterpret_cast<void*>(16);
    EXPECT_EQ(vek_api_create(&h, &family), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(h, nullptr);
}

}  // namespace

namespace {

// A fade-in length set while a v-fade holds (the API allows it while holding) keeps the
// fader at the floor for the rest of the hold and then fades in from the floor: the
// output never rises above its steady level, nor faster than the new fade-in's ramp.
TEST(PremixApi, FadeInLengthSetWhileHoldingFadesInFromTheFloor) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0), 0);
    std::vector<float> l(kN, 0.5f), r(kN, 0.5f), ol(kN), orr(kN);
    // A whole v-fade first, so that the running gain ends just below unity.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 1), 0);
    for (int f = 0; f < 9; ++f) ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    ASSERT_EQ(a.status(), VEK_FLIB_FADER_STATUS_IDLE);
    const float steady = 0.5f * 0.0625f;
    EXPECT_EQ(ol[kN - 1], steady);

    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32, 0), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32, 4), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 1), 0);
    for (int f = 0; f < 2; ++f) ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
    ASSERT_EQ(a.status(), VEK_FLIB_FADER_STATUS_HOLDING);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, 4), 0);

    const double step = std::pow(10.0, 6.0 / (4 * kN));  // the 4-frame fade-in's factor
    std::vector<std::int32_t> statuses;
    float prev = 0.0f;
    for (int f = 0; f < 7; ++f) {
        statuses.push_back(a.status());
        ASSERT_EQ(a.run(l, r, ol, orr, kN), 0);
        for (int i = 0; i < kN; ++i) {
            ASSERT_LE(ol[i], steady) << "frame " << f << " sample " << i;
            if (prev > 0.0f) {
                ASSERT_LE(ol[i] / prev, step * 1.0001) << "frame " << f << " sample " << i;
            }
            prev = ol[i];
        }
    }
    // The two hold frames that were left, the 4-frame fade-in, then idle at the steady level.
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{3, 3, 2, 1, 1, 1, 0}));
    EXPECT_EQ(ol[kN - 1], steady);
}

}  // namespace

namespace {

// A waiting change that narrows the output mid-call (headphones with a 5.0 input give six
// outputs; the triggered change to loudspeakers gives two) leaves no output of the caller
// unwritten: every sample of all six holds the stage's output, and silence beyond the new
// count once the change has landed.
TEST(PremixApi, OutputNarrowedMidCallWritesEveryCallerOutput) {
    for (std::int32_t latency : {512, 0}) {
        Api a;
        ASSERT_EQ(a.set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, latency), 0);
        const std::uint64_t m = 0x1f;
        ASSERT_EQ(VEK_TovraPremix_API_SetParam(a.h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &m), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
        ASSERT_EQ(a.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 6);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 0), 0);  // waits for the fade
        constexpr int n = 8 * kN;
        std::vector<float> src(5 * n, 0.25f);
        std::vector<float> dst(6 * n, 7.0f);  // 7.0 marks a sample never written
        const void* in[5];
        void* out[6];
        for (int c = 0; c < 5; ++c) in[c] = src.data() + c * n;
        for (int c = 0; c < 6; ++c) out[c] = dst.data() + c * n;
        ASSERT_EQ(VEK_TovraPremix_API_Process(a.h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, n), 0);
        EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 2);
        for (int c = 0; c < 6; ++c)
            for (int i = 0; i < n; ++i) ASSERT_LE(std::fabs(dst[c * n + i]), 1.0f) << "latency " << latency << " ch " << c << " at " << i;
        // The last frame comes from the two-channel layout: silence beyond it.
        for (int c = 2; c < 6; ++c)
            for (int i = n - kN; i < n; ++i) ASSERT_EQ(dst[c * n + i], 0.0f) << "ch " << c << " at " << i;
        EXPECT_GT(dst[n - 1], 0.0f);
    }
}

}  // namespace
