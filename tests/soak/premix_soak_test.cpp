// Soak: stereo at 48 kHz through the exported premix family, 512-sample frames, with a
// random parameter change every 1 to 8 frames (levelling on and off and its gains and
// target, stream gain, device, bypass modes, the automatic v-fade and its lengths, buffer
// resets). Every output sample must be finite and within the bound of the paths in force
// around it: a switch between two settings gives nothing beyond the louder of their
// steady states.
//
// The normal run soaks a few thousand frames; VEK_SOAK_FRAMES=1000000 runs the long soak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

#include "soak_signal.h"
#include "vek-tovra.h"

namespace {

constexpr int kFrame = 512;
constexpr float kPeakIn = 0.5f;

long soak_frames() {
    if (const char* v = std::getenv("VEK_SOAK_FRAMES")) return std::max(1L, std::strtol(v, nullptr, 10));
    return 6000;
}

// The settings that decide the bound of the output.
struct Setting {
    std::int32_t levelling = 0;      // premix default: off
    std::int32_t outputGain = 2048;  // Q15, the premix default 1/16
    std::int32_t device = 0;
    std::int32_t bypass = 0;  // 48 kHz band
};

// Largest output of a path for an input of peak kPeakIn, the stream gain being at most
// 0 dB: the levelled output is clamped to full scale times its output gain; both then
// get the 1/16 headroom, which the bypass path skips with its no-headroom bit.
float path_bound(const Setting& s) {
    if (s.bypass != 0) return (s.bypass & VEK_TOVRA_BYPASS_MODE_NO_HEADROOM) ? kPeakIn : kPeakIn / 16.0f;
    if (s.device == 0 && s.levelling) return (static_cast<float>(s.outputGain) / 32767.0f) / 16.0f;
    return kPeakIn / 16.0f;
}

struct Soak {
    std::vector<std::uint8_t> mem;
    void* h;
    std::mt19937 rng{20261226};
    Setting setting;

    Soak() : mem(VEK_TovraPremix_API_GetSizeof()) {
        h = mem.data();
        EXPECT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
    }
    ~Soak() { VEK_TovraPremix_API_Deinitialize(h); }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::int32_t set(std::uint32_t id, std::int32_t v) {
        const std::int16_t s = static_cast<std::int16_t>(v);
        const bool narrow = id == VEK_PARAM_HALDEN_INPUT_GAIN_I16 || id == VEK_PARAM_HALDEN_OUTPUT_GAIN_I16 ||
                            id == VEK_PARAM_HALDEN_LKFS_I16;
        return narrow ? VEK_TovraPremix_API_SetParam(h, id, &s) : VEK_TovraPremix_API_SetParam(h, id, &v);
    }

    // One random change; the setting records what was asked for (a notice such as "fader
    // busy" still records the value, which is applied at the bottom of the running fade).
    void change() {
        static constexpr std::int32_t kBypass[] = {0, 0, 0, 0x01, 0x09, 0x11, 0x19, 0x21, 0x31};
        switch (uniform(0, 11)) {
            case 0:
            case 1:
            case 2: {
                const std::int32_t v = uniform(0, 1);
                if (set(VEK_PARAM_HALDEN_ENABLE_I32, v) >= 0) setting.levelling = v;
                break;
            }
            case 3: set(VEK_PARAM_HALDEN_INPUT_GAIN_I16, uniform(0, 4) == 0 ? 32767 : uniform(0, 32767)); break;
            case 4: {
                const std::int32_t v = uniform(0, 32767);
                if (set(VEK_PARAM_HALDEN_OUTPUT_GAIN_I16, v) >= 0) setting.outputGain = v;
                break;
            }
            case 5: set(VEK_PARAM_HALDEN_LKFS_I16, uniform(33, 32767)); break;
            case 6: set(VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32, uniform(0, 0x7fffffff)); break;
            case 7: set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, uniform(-60000, 0)); break;
            case 8: {
                const std::int32_t v = kBypass[uniform(0, 8)];
                if (set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, v) >= 0) setting.bypass = v;
                break;
            }
            case 9: {
                const std::int32_t v = uniform(0, 1);
                if (set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, v) >= 0) setting.device = v;
                break;
            }
            case 10: set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, uniform(0, 1)); break;
            default:
                if (uniform(0, 1) == 0) {
                    set(uniform(0, 1) ? VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32
                                      : VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32,
                        uniform(0, 4));
                } else {
                    VEK_TovraPremix_API_SetParam(h, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, nullptr);
                }
                break;
        }
    }
};

TEST(PremixSoak, RandomChangesStayFiniteAndWithinTheBoundOfThePaths) {
    const long frames = soak_frames();
    Soak s;
    std::vector<float> l(kFrame), r(kFrame), ol(kFrame), orr(kFrame);
    // Levels, sine frequencies and noise change now and then; the peak stays kPeakIn.
    vek_soak::SoakSignal signal(kPeakIn);
    // Changes reach the output late: through a v-fade (up to 4 + 4 frames) and the one
    // frame of buffering. The bound of a frame is that of every setting asked for during
    // the frames before it.
    std::deque<float> recent;
    long nextChange = 1;
    float worstRatio = 0.0f;
    for (long f = 0; f < frames; ++f) {
        if (f == nextChange) {
            s.change();
            nextChange = f + s.uniform(1, 8);
            signal.maybe_vary([&](int lo, int hi) { return s.uniform(lo, hi); });
        }
        recent.push_back(path_bound(s.setting));
        if (recent.size() > 12) recent.pop_front();
        signal.fill(s.rng, f, l.data(), r.data(), kFrame);
        const void* in[2] = {l.data(), r.data()};
        void* out[2] = {ol.data(), orr.data()};
        ASSERT_EQ(VEK_TovraPremix_API_Process(s.h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kFrame), 0)
            << "frame " << f;
        const float bound = *std::max_element(recent.begin(), recent.end()) * (1.0f + 1e-4f) + 1e-6f;
        for (int i = 0; i < kFrame; ++i) {
            const float y = std::max(std::fabs(ol[i]), std::fabs(orr[i]));
            ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i])) << "frame " << f << " sample " << i;
            ASSERT_LE(y, bound) << "frame " << f << " sample " << i << ", levelling " << s.setting.levelling
                                << ", bypass " << s.setting.bypass << ", device " << s.setting.device;
            worstRatio = std::max(worstRatio, y / bound);
        }
    }
    RecordProperty("frames", static_cast<int>(std::min<long>(frames, 0x7fffffff)));
    std::printf("soaked %ld frames; largest output %.3f of its bound\n", frames, static_cast<double>(worstRatio));
}

}  // namespace
