// The host places a file's channels on the loudspeakers the file names: WAV and FLAC store
// front left, front right, centre, LFE, back left, back right, side left, side right (or
// what the file's channel mask says), the library takes its own mask-bit order (centre
// first). A file with one channel sounding at a time must come out on the side that
// channel belongs to, on loudspeakers and on headphones.
#include <gtest/gtest.h>

#include <algorithm>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include "host_tool_support.h"
#include "support/reference.h"

namespace {

using namespace host_test;

enum Side { kLeft, kRight, kBoth, kSilent };

struct Channel {
    int map;    // libsndfile's name of the position
    Side side;  // where it belongs on loudspeakers
};

struct LayoutCase {
    const char* name;
    int format;                    // SF_FORMAT_WAVEX writes the map as the file's channel mask
    bool writeMap;                 // false: the file has no map; the convention's default applies
    std::vector<Channel> channels;  // in file order
};

constexpr int kSegment = 8192;  // channel k sounds in frames [k kSegment, k kSegment + kBurst)
constexpr int kBurst = 4096;

const Channel kFL{SF_CHANNEL_MAP_LEFT, kLeft}, kFR{SF_CHANNEL_MAP_RIGHT, kRight}, kFC{SF_CHANNEL_MAP_CENTER, kBoth},
    kLFE{SF_CHANNEL_MAP_LFE, kBoth}, kBL{SF_CHANNEL_MAP_REAR_LEFT, kLeft}, kBR{SF_CHANNEL_MAP_REAR_RIGHT, kRight},
    kSL{SF_CHANNEL_MAP_SIDE_LEFT, kLeft}, kSR{SF_CHANNEL_MAP_SIDE_RIGHT, kRight},
    kBC{SF_CHANNEL_MAP_REAR_CENTER, kBoth};

const LayoutCase kLayouts[] = {
    {"5.1 with a channel mask", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, true, {kFL, kFR, kFC, kLFE, kBL, kBR}},
    {"5.1 without a mask", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false, {kFL, kFR, kFC, kLFE, kBL, kBR}},
    {"5.1(side) with a channel mask", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, true, {kFL, kFR, kFC, kLFE, kSL, kSR}},
    {"7.1 with a channel mask", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, true, {kFL, kFR, kFC, kLFE, kBL, kBR, kSL, kSR}},
    {"7.1 FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false, {kFL, kFR, kFC, kLFE, kBL, kBR, kSL, kSR}},
    // The file convention's other layouts, by channel count.
    {"3.0 without a mask", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false, {kFL, kFR, kFC}},
    {"quad without a mask", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false, {kFL, kFR, kBL, kBR}},
    {"6.1 without a mask", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false, {kFL, kFR, kFC, kLFE, kBC, kSL, kSR}},
    {"6.1 with a channel mask", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, true, {kFL, kFR, kFC, kLFE, kBC, kSL, kSR}},
};

// The file of a layout: channel k carries noise in its own segment and is silent elsewhere.
std::string write_layout(const Scratch& s, const LayoutCase& l, const std::string& name) {
    const int n = static_cast<int>(l.channels.size());
    const std::size_t frames = std::size_t(n) * kSegment;
    std::vector<float> x(frames * std::size_t(n), 0.0f);
    for (int k = 0; k < n; ++k) {
        const std::vector<float> burst = vek_test::noise(kBurst, 100 + unsigned(k), 0.25f);
        for (int i = 0; i < kBurst; ++i) x[(std::size_t(k) * kSegment + std::size_t(i)) * std::size_t(n) + std::size_t(k)] = burst[std::size_t(i)];
    }
    std::vector<int> map;
    if (l.writeMap)
        for (const Channel& c : l.channels) map.push_back(c.map);
    const std::string path = s.path(name);
    write_sound(path, n, 48000, x, l.format, map);
    return path;
}

// Energy of each output channel over the segment of file channel k (its burst and the
// tail of the chain).
void segment_energy(const Sound& y, int k, double* left, double* right) {
    *left = *right = 0;
    for (std::int64_t i = std::int64_t(k) * kSegment; i < std::int64_t(k + 1) * kSegment && i < y.frames(); ++i) {
        *left += double(y.at(i, 0)) * y.at(i, 0);
        *right += double(y.at(i, 1)) * y.at(i, 1);
    }
}

void expect_sides(const Sound& y, const LayoutCase& l, bool headphones) {
    ASSERT_TRUE(y.ok);
    ASSERT_EQ(y.info.channels, 2);
    ASSERT_EQ(y.frames(), std::int64_t(l.channels.size()) * kSegment);
    double loudest = 0;
    for (std::size_t k = 0; k < l.channels.size(); ++k) {
        double el, er;
        segment_energy(y, int(k), &el, &er);
        loudest = std::max({loudest, el, er});
    }
    for (std::size_t k = 0; k < l.channels.size(); ++k) {
        Side side = l.channels[k].side;
        // The headphone downmix leaves the LFE out.
        if (headphones && l.channels[k].map == SF_CHANNEL_MAP_LFE) side = kSilent;
        // What stays on the other side is 60 dB down at most; a silent
        // channel's segment holds the decay of the one before.
        double el, er;
        segment_energy(y, int(k), &el, &er);
        const std::string where = std::string(l.name) + (headphones ? " on headphones" : " on loudspeakers") +
                                  ", file channel " + std::to_string(k + 1);
        switch (side) {
            case kLeft:
                EXPECT_GT(el, 0.01) << where;
                EXPECT_LT(er, 1e-4 * el) << where << ": belongs on the left";
                break;
            case kRight:
                EXPECT_GT(er, 0.01) << where;
                EXPECT_LT(el, 1e-4 * er) << where << ": belongs on the right";
                break;
            case kBoth:
                EXPECT_GT(el, 0.01) << where;
                EXPECT_NEAR(el / er, 1.0, 1e-3) << where << ": belongs on both sides alike";
                break;
            case kSilent: EXPECT_LT(el + er, 1e-4 * loudest) << where << ": belongs nowhere"; break;
        }
    }
}

TEST(HostToolChannels, EachChannelLandsOnItsOwnSide) {
    Scratch s;
    const std::string headphones = "--tovra-premix-output-device-mode Headphone --tovra-postmix-output-device-mode Headphone";
    for (const LayoutCase& l : kLayouts) {
        const std::string input = write_layout(s, l, l.format & SF_FORMAT_FLAC ? "in.flac" : "in.wav");
        for (bool hp : {false, true}) {
            const std::string output = s.path("out.wav");
            const Result r = run(s, "--quiet --tovra-postmix-fader-in-length 0 " + (hp ? headphones : std::string()) +
                                        " " + input + " " + output);
            ASSERT_EQ(r.code, 0) << l.name << ": " << r.err;
            expect_sides(read_sound(output), l, hp);
        }
    }
}

// A channel mask given on the command line names the file's loudspeakers in the file
// convention: a 6-channel file without a mask, said to be 5.1.
TEST(HostToolChannels, AChannelMaskOptionNamesTheFilesLoudspeakers) {
    Scratch s;
    const LayoutCase& l = kLayouts[1];
    const std::string input = write_layout(s, l, "in.wav");
    const Result r = run(s, "--quiet --tovra-premix-input-channel-mask 5.1 " + input + " " + s.path("out.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    expect_sides(read_sound(s.path("out.wav")), l, false);
}

// Positions the library has no channel for are refused in words, before anything is
// written.
TEST(HostToolChannels, RefusesLayoutsTheLibraryCannotTake) {
    Scratch s;
    struct Case {
        std::vector<int> map;
        const char* message;
    };
    const Case cases[] = {
        {{SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER}, "front left of centre"},
        {{SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_TOP_CENTER}, "top centre"},
    };
    for (const Case& c : cases) {
        const std::string input = s.path("odd.wav");
        const std::string out = s.path("out.wav");
        // libsndfile writes only masks in WAVE order; build the file with one and patch it.
        write_sound(input, 3, 48000, std::vector<float>(3 * 100, 0.1f), SF_FORMAT_WAVEX | SF_FORMAT_PCM_16,
                    {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER});
        std::string bytes = slurp(input);
        const std::size_t fmt = bytes.find("fmt ");
        ASSERT_NE(fmt, std::string::npos);
        const std::uint32_t mask = c.map[2] == SF_CHANNEL_MAP_TOP_CENTER ? 0x803u : 0x43u;  // FL FR + FLC or TC
        std::memcpy(&bytes[fmt + 8 + 20], &mask, 4);  // dwChannelMask of WAVE_FORMAT_EXTENSIBLE
        std::ofstream(input, std::ios::binary) << bytes;
        const Result r = run(s, input + " " + out);
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        s.expect_no_partial();
    }
    // Nine channels: more than the library takes.
    write_file(s.path("nine.wav"), 9, 48000, 100);
    const Result r = run(s, s.path("nine.wav") + " " + s.path("out.wav"));
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find("1 to 8"), std::string::npos) << r.err;
}

}  // namespace

#endif  // the host program is built
