// The algorithm latency the pipeline reports is the delay its whole chain applies beyond
// the re-blocking frame: an impulse is measured through the pipeline on each device, rate
// and path, and its lag is compared with the figure read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "vek-tovra.h"

namespace {

// The re-blocking frame in samples. The reported figure leaves the buffering out, so a measured
// lag has this subtracted once before the two are compared.
constexpr int kN = 512;

// A zero in either bypass field leaves the band's own mode as it is, because the test writes only
// nonzero values there.
struct Config {
    const char* name;
    std::int32_t device, rate;
    std::uint64_t mask;
    std::int32_t premixBypass, postmixBypass, levelling, limiter;
};

// The lag of the first output sample that carries the impulse, beyond the buffering.
int measured_lag(void* h, int nch) {
    // The impulse sits at sample 3072 of 6144, on a frame boundary. The frames after it bound the
    // largest lag that can be found to 6143 - 3072 - 512 = 2559 samples.
    const int total = 12 * kN, at = 6 * kN;
    std::vector<std::vector<float>> x(nch, std::vector<float>(total, 0.0f)), y(2, std::vector<float>(total, 0.0f));
    for (auto& p : x) {
        p[10] = 1e-6f;  // unmutes the postmix well before the impulse
        p[at] = 0.5f;
    }
    // Room for eight input pointers, so nch must not exceed 8; the widest mask used here, 0x3f,
    // needs six. The output is taken as stereo whatever the input.
    const void* in[8];
    void* out[2] = {y[0].data(), y[1].data()};
    for (int c = 0; c < nch; ++c) in[c] = x[c].data();
    EXPECT_EQ(VEK_TovraPipeline_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, total), 0);
    // The first hit in either channel ends the scan. An impulse that comes out at sample 3584
    // gives 3584 - 3072 - 512 = 0, a chain with no delay beyond the buffering.
    for (int i = at; i < total; ++i)
        if (std::fabs(y[0][i]) > 1e-3f || std::fabs(y[1][i]) > 1e-3f) return i - at - kN;
    // Nothing crossed the threshold. The caller's comparison then fails against any figure of zero
    // or more.
    return -1;
}

TEST(PipelineLatency, ReportedLatencyIsTheChainsDelay) {
    // Levelling is on only in the 44.1k speaker row and the limiter is off only in the 32k one.
    // Mask 0x6 has two bits set and 0x3f has six, which decides how many input channels are fed.
    const Config configs[] = {
        {"speaker 48k", 0, 48000, 0x6, 0, 0, 0, 1},
        {"speaker 44.1k levelling", 0, 44100, 0x6, 0, 0, 1, 1},
        {"speaker 32k no limiter", 0, 32000, 0x6, 0, 0, 0, 0},
        {"speaker 5.1", 0, 48000, 0x3f, 0, 0, 0, 1},
        {"headphone 48k", 1, 48000, 0x6, 0, 0, 0, 1},
        {"headphone 5.1 44.1k", 1, 44100, 0x3f, 0, 0, 0, 1},
        {"both bypassed", 0, 48000, 0x6, 0x19, 0x17, 0, 1},
        {"premix bypassed", 0, 48000, 0x6, 0x19, 0, 0, 1},
        {"postmix bypassed", 0, 48000, 0x6, 0, 0x17, 0, 1},
        {"96k", 0, 96000, 0x6, 0, 0, 0, 1},
    };
    // One block serves all the rows in turn, so each pass has to initialize it afresh and
    // deinitialize it before the next.
    std::vector<std::uint8_t> mem(VEK_TovraPipeline_API_GetSizeof() + 16);
    for (const Config& k : configs) {
        void* h = mem.data();
        ASSERT_EQ(VEK_TovraPipeline_API_Initialize(h), 0);
        // Errors are negative, so a positive return code still counts as accepted here. The row
        // name and the id in hex are printed on failure because many calls share this one check.
        auto set = [&](std::uint32_t id, std::int32_t v) {
            EXPECT_GE(VEK_TovraPipeline_API_SetParam(h, id, &v), 0) << k.name << " " << std::hex << id;
        };
        set(VEK_PARAM_INPUT_SAMPLERATE_I32, k.rate);
        // The mask is a 64-bit value and set() passes the address of a 32-bit one, so it goes in
        // directly.
        ASSERT_EQ(VEK_TovraPipeline_API_SetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &k.mask), 0);
        set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, k.device);
        set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, k.device);
        // Bypass modes are kept per rate band and must be written to the band in use. 32000 and
        // 44100 both take the 44 kHz id, 96000 takes the 88/96 kHz one.
        const std::uint32_t band = k.rate == 48000 ? VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32
                                   : k.rate > 48000 ? VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32
                                                    : VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32;
        const std::uint32_t postBand = k.rate == 48000 ? VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32
                                       : k.rate > 48000 ? VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32
                                                        : VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32;
        if (k.premixBypass) set(band, k.premixBypass);
        if (k.postmixBypass) set(postBand, k.postmixBypass);
        set(VEK_PARAM_HALDEN_ENABLE_I32, k.levelling);
        set(VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32, k.limiter);
        set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0);
        // Read before any audio is processed, so the figure has to follow from the parameters
        // alone.
        std::int32_t reported = -1;
        ASSERT_EQ(VEK_TovraPipeline_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &reported), 0);
        const int nch = __builtin_popcountll(k.mask);
        EXPECT_EQ(reported, measured_lag(h, nch)) << k.name;
        // Reading it changes nothing: a second read gives the same figure.
        std::int32_t again = -1;
        // This read also comes after twelve frames of audio, so it shows that processing leaves
        // the figure alone too.
        ASSERT_EQ(VEK_TovraPipeline_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &again), 0);
        EXPECT_EQ(again, reported) << k.name;
        ASSERT_EQ(VEK_TovraPipeline_API_Deinitialize(h), 0);
    }
}

// After a round trip to headphones and back the figure is the loudspeaker chain's again.
TEST(PipelineLatency, FollowsTheDeviceBothWays) {
    std::vector<std::uint8_t> mem(VEK_TovraPipeline_API_GetSizeof() + 16);
    void* h = mem.data();
    ASSERT_EQ(VEK_TovraPipeline_API_Initialize(h), 0);
    std::int32_t speaker = -1, headphone = -1, back = -1;
    ASSERT_EQ(VEK_TovraPipeline_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &speaker), 0);
    // Headphones first, then loudspeakers, so the pass with d = 1 fills headphone and the pass
    // with d = 0 fills back. Both stages are switched before the read, since the figure covers the
    // whole chain.
    for (std::int32_t d : {1, 0}) {
        ASSERT_GE(VEK_TovraPipeline_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, &d), 0);
        ASSERT_GE(VEK_TovraPipeline_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, &d), 0);
        ASSERT_EQ(VEK_TovraPipeline_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, d ? &headphone : &back), 0);
    }
    // Without this difference the next check would also pass for a figure that never moves with
    // the device.
    EXPECT_NE(speaker, headphone);
    EXPECT_EQ(back, speaker);
    const std::int32_t zero = 0;
    ASSERT_GE(VEK_TovraPipeline_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, &zero), 0);
    // The input mask was left at its default, hence two channels. The measurement confirms that
    // the chain itself went back, not just the number.
    EXPECT_EQ(measured_lag(h, 2), back);
    ASSERT_EQ(VEK_TovraPipeline_API_Deinitialize(h), 0);
}

}  // namespace

namespace {

// The premix family on its own: the figure it reports is the lag of an impulse through its
// chain (the levelling look-ahead where it runs), on each device, rate and path.
int premix_lag(void* h, int nch, int nout) {
    // There is no early unmuting sample as in measured_lag: the impulse is the first signal this
    // stage sees.
    const int total = 12 * kN, at = 6 * kN;
    std::vector<std::vector<float>> x(nch, std::vector<float>(total, 0.0f)), y(nout, std::vector<float>(total, 0.0f));
    for (auto& p : x) p[at] = 0.5f;
    // Both pointer arrays hold eight entries, so neither nch nor nout may be larger than 8.
    const void* in[8];
    void* out[8];
    for (int c = 0; c < nch; ++c) in[c] = x[c].data();
    for (int c = 0; c < nout; ++c) out[c] = y[c].data();
    EXPECT_EQ(VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, total), 0);
    // Samples are the outer loop, so the result is the earliest arrival over all output channels
    // and not the arrival in channel 0.
    for (int i = at; i < total; ++i)
        for (int c = 0; c < nout; ++c)
            if (std::fabs(y[c][i]) > 1e-6f) return i - at - kN;
    return -1;
}

TEST(PremixLatency, ReportedLatencyIsTheChainsDelay) {
    struct Case {
        const char* name;
        std::int32_t device, rate, bypass, levelling;
    };
    // The first two rows differ only in levelling, which isolates what the look-ahead adds; the
    // second is the only row that runs without it.
    const Case cases[] = {
        {"speaker 48k levelling", 0, 48000, 0, 1},
        {"speaker 48k", 0, 48000, 0, 0},
        {"speaker 44.1k levelling", 0, 44100, 0, 1},
        {"speaker 32k levelling", 0, 32000, 0, 1},
        {"headphone 48k", 1, 48000, 0, 1},
        {"bypass 0x19", 0, 48000, 0x19, 1},
        {"96k", 0, 96000, 0, 1},
    };
    std::vector<std::uint8_t> mem(VEK_TovraPremix_API_GetSizeof() + 16);
    for (const Case& k : cases) {
        void* h = mem.data();
        ASSERT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
        auto set = [&](std::uint32_t id, std::int32_t v) {
            EXPECT_GE(VEK_TovraPremix_API_SetParam(h, id, &v), 0) << k.name << " " << std::hex << id;
        };
        set(VEK_PARAM_INPUT_SAMPLERATE_I32, k.rate);
        set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, k.device);
        const std::uint32_t band = k.rate == 48000 ? VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32
                                   : k.rate > 48000 ? VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32
                                                    : VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32;
        if (k.bypass) set(band, k.bypass);
        set(VEK_PARAM_HALDEN_ENABLE_I32, k.levelling);
        set(VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32, 0);
        // The output channel count is asked of the handle after the configuration is complete,
        // because premix_lag must supply a buffer for each output.
        std::int32_t reported = -1, nout = 0;
        ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &reported), 0);
        ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_OUTPUT_CHANNELS_I32, &nout), 0);
        ASSERT_GE(nout, 2);
        EXPECT_EQ(reported, premix_lag(h, 2, nout)) << k.name;
        ASSERT_EQ(VEK_TovraPremix_API_Deinitialize(h), 0);
    }
}

}  // namespace

namespace {

// The EQ engine of either stage in each of its modes, on each device: the volume-aware
// mode runs its flatter bass shelves on the input through a two-sample delay line and its
// stronger ones on the DC-removed input, which is not delayed; the listening level (here
// the stream gain, from which the headroom manager sets the premix engine's master
// volume, and the postmix engine's own master volume) picks the shelf. The figure read is
// the lag an impulse then shows, through the pipeline and through each stage's family.
TEST(PipelineLatency, EveryEqModeOfBothStages) {
    struct Case {
        std::int32_t device, premixMode, postmixMode, streamGain, postmixVolume;
    };
    std::vector<Case> cases;
    for (std::int32_t device : {0, 1})
        for (std::int32_t mode = 0; mode < 4; ++mode) {
            // For each device and mode, the first pair sweeps the premix engine at two stream
            // gains and the second pair sweeps the postmix engine at two volumes. The last case
            // runs both engines in the same mode, where their delays have to add up. That makes 2
            // x 4 x 5 = 40 cases.
            cases.push_back({device, mode, 0, 0, -120});
            cases.push_back({device, mode, 0, -20000, -120});
            cases.push_back({device, 0, mode, 0, -120});
            cases.push_back({device, 0, mode, 0, 0});
            cases.push_back({device, mode, mode, 0, 0});
        }
    std::vector<std::uint8_t> mem(VEK_TovraPipeline_API_GetSizeof() + 16);
    for (const Case& k : cases) {
        void* h = mem.data();
        ASSERT_EQ(VEK_TovraPipeline_API_Initialize(h), 0);
        auto set = [&](std::uint32_t id, std::int32_t v) {
            EXPECT_GE(VEK_TovraPipeline_API_SetParam(h, id, &v), 0) << std::hex << id;
        };
        set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, k.device);
        set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, k.device);
        set(VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, k.premixMode);
        set(VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, k.postmixMode);
        set(VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32, k.postmixVolume);
        set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, k.streamGain);
        set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0);
        std::int32_t reported = -1;
        ASSERT_EQ(VEK_TovraPipeline_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &reported), 0);
        EXPECT_EQ(reported, measured_lag(h, 2))
            << "device " << k.device << ", premix EQ mode " << k.premixMode << ", postmix EQ mode " << k.postmixMode
            << ", stream gain " << k.streamGain << ", postmix EQ master volume " << k.postmixVolume;
        ASSERT_EQ(VEK_TovraPipeline_API_Deinitialize(h), 0);
    }
}

// The premix and the postmix family on their own, in each EQ mode.
TEST(PipelineLatency, EveryEqModeOfEachStageFamily) {
    const int total = 12 * kN, at = 6 * kN;
    std::vector<std::vector<float>> x(2, std::vector<float>(total, 0.0f)), y(8, std::vector<float>(total, 0.0f));
    for (auto& p : x) p[at] = 0.25f;
    const void* in[2] = {x[0].data(), x[1].data()};
    void* out[8];
    // Eight outputs are wired up because the premix stage may deliver more than two; the lag is
    // judged on the first two alone.
    for (int c = 0; c < 8; ++c) out[c] = y[c].data();
    // Captures y by reference and reads whatever the latest Process call left there, so it must be
    // called after that call and before the buffers are cleared again.
    auto lag = [&]() {
        for (int i = at; i < total; ++i)
            if (std::fabs(y[0][i]) > 1e-4f || std::fabs(y[1][i]) > 1e-4f) return i - at - kN;
        return -1;
    };
    for (std::int32_t device : {0, 1})
        for (std::int32_t mode = 0; mode < 4; ++mode)
            for (std::int32_t level : {0, -200}) {
                std::vector<std::uint8_t> pre(VEK_TovraPremix_API_GetSizeof() + 16);
                void* h = pre.data();
                ASSERT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
                // Level -200 becomes -20000 milli-dB, that is -20 dB, the same stream gain as in
                // the pipeline test above.
                const std::int32_t gain = level * 100;  // milli-dB: the headroom manager's master volume
                ASSERT_GE(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, &device), 0);
                ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, &mode), 0);
                ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &gain), 0);
                std::int32_t reported = -1;
                ASSERT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &reported), 0);
                // Clears what the previous run left, so that a stale impulse in a channel this run
                // does not write cannot pass for a result.
                for (auto& p : y) std::fill(p.begin(), p.end(), 0.0f);
                ASSERT_EQ(VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, total), 0);
                EXPECT_EQ(reported, lag()) << "premix, device " << device << ", EQ mode " << mode << ", level " << level;
                ASSERT_EQ(VEK_TovraPremix_API_Deinitialize(h), 0);

                // The postmix stage gets memory of its own and h is pointed at it; the premix
                // handle has been deinitialized by then.
                std::vector<std::uint8_t> post(VEK_TovraPostmix_API_GetSizeof() + 16);
                h = post.data();
                ASSERT_EQ(VEK_TovraPostmix_API_Initialize(h), 0);
                // The impulse is also the signal that unmutes this stage. With the default fade-in
                // it would meet a gain of about 1e-6 and come out near 2.5e-7, far under the 1e-4
                // threshold.
                const std::int32_t zero = 0;
                ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, &zero), 0);
                ASSERT_GE(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, &device), 0);
                ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, &mode), 0);
                ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32, &level), 0);
                ASSERT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &reported), 0);
                for (auto& p : y) std::fill(p.begin(), p.end(), 0.0f);
                ASSERT_EQ(VEK_TovraPostmix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, total), 0);
                EXPECT_EQ(reported, lag()) << "postmix, device " << device << ", EQ mode " << mode << ", level " << level;
                ASSERT_EQ(VEK_TovraPostmix_API_Deinitialize(h), 0);
            }
}

}  // namespace
