// The postmix family's mute and its automatic v-fade meeting: the first signal arriving
// while a fade that a recorded change started is running. The unmute starts a fade-in
// only on an idle fader, so the running fade goes on: the output follows it frame by
// frame, neither restarting from silence nor skipping the frames it spent muted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "vek-tovra.h"

namespace {

constexpr int kN = 512;

TEST(PostmixFade, FirstSignalDuringATriggeredFadeKeepsItsProfile) {
    std::vector<std::uint8_t> mem(VEK_TovraPostmix_API_GetSizeof() + 16);
    void* h = mem.data();
    ASSERT_EQ(VEK_TovraPostmix_API_Initialize(h), 0);
    auto set = [&](std::uint32_t id, std::int32_t v) { return VEK_TovraPostmix_API_SetParam(h, id, &v); };
    auto process = [&](std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out) {
        const void* ip[2] = {in[0].data(), in[1].data()};
        void* op[2] = {out[0].data(), out[1].data()};
        return VEK_TovraPostmix_API_Process(h, ip, 1, VEK_PCM_FORMAT_F32, op, 1, VEK_PCM_FORMAT_F32,
                                            static_cast<std::int32_t>(in[0].size()));
    };
    // The identity bypass: the output is the input times the fader's gain.
    ASSERT_EQ(set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x17), 0);
    std::vector<std::vector<float>> quiet(2, std::vector<float>(2 * kN, 0.0f)), sink(2, std::vector<float>(2 * kN));
    ASSERT_EQ(process(quiet, sink), 0);

    // A recorded change with the trigger on starts a v-fade: 4 frames out, no hold, 4 in.
    ASSERT_EQ(set(VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
    ASSERT_EQ(set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -2000), 0);
    std::int32_t state = -1;
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32, &state), 0);
    ASSERT_EQ(state, 6);  // about to start the fade-out

    // Frames 0 and 1 of the fade are silent (still muted); the signal starts at frame 2.
    const int frames = 11, firstSignal = 2;
    std::vector<std::vector<float>> in(2, std::vector<float>(std::size_t(frames) * kN, 0.0f)),
        out(2, std::vector<float>(std::size_t(frames) * kN, 9.0f));
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    for (auto& ch : in)
        for (std::size_t i = std::size_t(firstSignal) * kN; i < ch.size(); ++i) ch[i] = d(rng);
    ASSERT_EQ(process(in, out), 0);

    // Gain of sample i of fade frame f: frames 0..3 the fade-out c^(k+2) (k counted over
    // the whole ramp), 4..7 the fade-in 1e-6 C^k, then unity; zero while muted.
    const double c = std::pow(10.0f, -6.0f / 2048.0f), C = std::pow(10.0f, 6.0f / 2048.0f);
    auto gain = [&](int f, int i) -> double {
        if (f < firstSignal) return 0.0;
        if (f < 4) return std::pow(c, f * kN + i + 2);
        if (f < 8) return 1e-6 * std::pow(C, (f - 4) * kN + i);
        return 1.0;
    };
    // Output frame m carries fade frame m - 1 (one frame of buffering); frame 0 is the
    // last silent frame before the change.
    for (int m = 0; m < frames; ++m) {
        for (int i = 0; i < kN; ++i) {
            const std::size_t at = std::size_t(m) * kN + std::size_t(i);
            for (int ch = 0; ch < 2; ++ch) {
                if (m == 0) {
                    ASSERT_EQ(out[ch][at], 0.0f) << i;
                    continue;
                }
                const int f = m - 1;
                const float x = in[ch][at - kN];
                const double want = gain(f, i) * x;
                if (f < firstSignal || f >= 8)
                    ASSERT_EQ(out[ch][at], static_cast<float>(want)) << "fade frame " << f << " sample " << i;
                else
                    ASSERT_NEAR(out[ch][at], want, 5e-4 * std::fabs(want) + 1e-12)
                        << "fade frame " << f << " sample " << i;
            }
        }
    }
    // The change landed at the bottom of the fade.
    std::int32_t g = 0;
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &g), 0);
    EXPECT_EQ(g, -2000);
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(VEK_TovraPostmix_API_Deinitialize(h), 0);
}

}  // namespace
