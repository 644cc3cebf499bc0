// Output frame i belongs to input frame i: the host takes off the whole delay the pipeline
// reports (re-blocking and the chain's latency, whatever the device, rate and mode) and
// flushes the tail, so clicks come out at the frames they went in, the last ones included,
// and the output holds as many frames as the input.
#include <gtest/gtest.h>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include "host_tool_support.h"

namespace {

using namespace host_test;

constexpr std::int64_t kFrames = 30000;

struct Click {
    std::int64_t frame;
    int channel;  // of a stereo file; the other channel is silent there
};
// The last click sits in the last frame but one: it comes out only when the tail is flushed.
const Click kClicks[] = {{3000, 0}, {12345, 1}, {20000, 0}, {kFrames - 300, 1}, {kFrames - 2, 0}};

struct Config {
    const char* name;
    int rate;
    int channels;  // 1: the clicks on the mono channel; 2: as listed
    std::string args;
};

void write_clicks(const std::string& path, int channels, int rate) {
    std::vector<float> x(std::size_t(kFrames) * std::size_t(channels), 0.0f);
    for (const Click& c : kClicks)
        x[std::size_t(c.frame) * std::size_t(channels) + std::size_t(channels == 1 ? 0 : c.channel)] = 0.5f;
    write_sound(path, channels, rate, x);
}

TEST(HostToolAlignment, ClicksComeOutAtTheFramesTheyWentIn) {
    Scratch s;
    const std::string headphones =
        " --tovra-premix-output-device-mode Headphone --tovra-postmix-output-device-mode Headphone";
    const Config configs[] = {
        {"loudspeakers, 48 kHz", 48000, 2, ""},
        {"loudspeakers, 44.1 kHz, odd calls", 44100, 2, " --frames 333"},
        {"loudspeakers, 32 kHz, one frame a call", 32000, 2, " --frames 1"},
        {"loudspeakers, direct mode", 48000, 2, " --buffer-latency 0 --frames 700"},
        {"loudspeakers, buffer latency 1", 48000, 2, " --buffer-latency 1 --frames 100"},
        {"loudspeakers, buffer latency 1024", 48000, 2, " --buffer-latency 1024"},
        {"loudspeakers, volume-aware EQ", 48000, 2, " --premix-vol-eq-mode VolumeAwareEQ"},
        {"headphones, volume-aware EQ", 48000, 2, headphones + " --premix-vol-eq-mode VolumeAwareEQ"},
        {"loudspeakers, personal EQ", 48000, 2, " --postmix-personal-eq-mode PersonalEQ"},
        {"loudspeakers, levelling and suite", 48000, 2, " --set HALDEN_ENABLE=1 --set PLENA_ENABLE=1"},
        {"loudspeakers, mono", 48000, 1, ""},
        {"headphones, 48 kHz", 48000, 2, headphones},
        {"headphones, direct mode", 48000, 2, headphones + " --buffer-latency 0"},
        {"96 kHz, the bypass path", 96000, 2, ""},
        {"192 kHz, headphones", 192000, 2, headphones},
    };
    for (const Config& c : configs) {
        const std::string input = s.path("clicks.wav"), output = s.path("out.wav");
        write_clicks(input, c.channels, c.rate);
        const Result r = run(s, "--quiet --tovra-postmix-fader-in-length 0" + c.args + " " + input + " " + output);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        const Sound y = read_sound(output);
        ASSERT_TRUE(y.ok) << c.name;
        ASSERT_EQ(y.frames(), kFrames) << c.name;
        for (const Click& k : kClicks) {
            // Mono comes out on both sides; stereo on the click's own side.
            const int side = c.channels == 1 ? 0 : k.channel;
            std::int64_t best = -1;
            float peak = 0;
            for (std::int64_t i = std::max<std::int64_t>(0, k.frame - 140); i < std::min(kFrames, k.frame + 140); ++i)
                if (std::fabs(y.at(i, side)) > peak) {
                    peak = std::fabs(y.at(i, side));
                    best = i;
                }
            EXPECT_GT(peak, 1e-4f) << c.name << ": the click at " << k.frame << " is missing";
            EXPECT_EQ(best, k.frame) << c.name << ": the click at " << k.frame << " came out at " << best;
        }
    }
}

}  // namespace

#endif  // the host program is built
