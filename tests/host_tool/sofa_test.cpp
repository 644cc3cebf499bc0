// Headphone rendering with --sofa: the host loads the measured responses of every channel's
// position into room-response bank 0 and picks the listening mode that renders it, so the
// output is each channel convolved with its own position's ear responses (the LFE, which a
// measured set has no response for, is dropped), not the fixed downmix.
#include <gtest/gtest.h>

#include <algorithm>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include "host_tool_support.h"
#include "support/reference.h"

#ifdef VEK_HAVE_MYSOFA
#include <mysofa.h>
#endif

namespace {

using namespace host_test;

const std::string kHeadphones =
    "--tovra-premix-output-device-mode Headphone --tovra-postmix-output-device-mode Headphone ";
// The chain around the virtualizer left plain: no DC cut, no fade-in; the level stays
// well under the limiter's threshold.
const std::string kPlain = "--tovra-postmix-dc-cut-enable 0 --tovra-postmix-fader-in-length 0 ";

constexpr int kRate = 48000;
constexpr int kSegment = 8192;
constexpr int kBurst = 3000;

struct Speaker {
    int map;         // libsndfile's name of the position
    double azimuth;  // degrees counter-clockwise from the front; NAN for the LFE
};

struct Case {
    const char* name;
    std::vector<Speaker> speakers;  // in file order
    double gain;                    // the listening mode's input gain
};

#ifdef VEK_HAVE_MYSOFA
// ITU placements: front pair at 30 degrees, 5.1 surrounds at 110, 7.1 backs at 150 and
// sides at 90.
const Case kCases[] = {
    {"5.1",
     {{SF_CHANNEL_MAP_LEFT, 30}, {SF_CHANNEL_MAP_RIGHT, -30}, {SF_CHANNEL_MAP_CENTER, 0}, {SF_CHANNEL_MAP_LFE, NAN},
      {SF_CHANNEL_MAP_REAR_LEFT, 110}, {SF_CHANNEL_MAP_REAR_RIGHT, -110}},
     1.0},
    {"7.1",
     {{SF_CHANNEL_MAP_LEFT, 30}, {SF_CHANNEL_MAP_RIGHT, -30}, {SF_CHANNEL_MAP_CENTER, 0}, {SF_CHANNEL_MAP_LFE, NAN},
      {SF_CHANNEL_MAP_REAR_LEFT, 150}, {SF_CHANNEL_MAP_REAR_RIGHT, -150}, {SF_CHANNEL_MAP_SIDE_LEFT, 90},
      {SF_CHANNEL_MAP_SIDE_RIGHT, -90}},
     1.0},
    {"5.0", {{SF_CHANNEL_MAP_LEFT, 30}, {SF_CHANNEL_MAP_RIGHT, -30}, {SF_CHANNEL_MAP_CENTER, 0},
             {SF_CHANNEL_MAP_REAR_LEFT, 110}, {SF_CHANNEL_MAP_REAR_RIGHT, -110}},
     1.0},
    // Stereo takes the stereo room mode, whose input gain is -3.98 dB.
    {"stereo", {{SF_CHANNEL_MAP_LEFT, 30}, {SF_CHANNEL_MAP_RIGHT, -30}}, 0.6324},
};

// The responses of one position as libmysofa gives them, the set's delay in front.
struct EarPair {
    std::vector<double> ear[2];
};

EarPair responses(MYSOFA_EASY* sofa, int len, double azimuth) {
    const double a = azimuth * M_PI / 180.0;
    std::vector<float> l(static_cast<std::size_t>(len)), r(static_cast<std::size_t>(len));
    float dl = 0, dr = 0;
    mysofa_getfilter_float(sofa, float(std::cos(a)), float(std::sin(a)), 0.0f, l.data(), r.data(), &dl, &dr);
    EarPair p;
    const float* src[2] = {l.data(), r.data()};
    const float delay[2] = {dl, dr};
    for (int e = 0; e < 2; ++e) {
        const auto shift = std::size_t(std::lround(double(delay[e]) * kRate));
        p.ear[e].assign(shift, 0.0);
        p.ear[e].insert(p.ear[e].end(), src[e], src[e] + len);
    }
    return p;
}
#endif

TEST(HostToolSofa, HeadphonesRenderEveryChannelThroughItsOwnPosition) {
#ifndef VEK_HAVE_MYSOFA
    GTEST_SKIP() << "libmysofa is not installed (libmysofa-dev): no reference";
#else
    if (!fs::exists(kKemar)) GTEST_SKIP() << kKemar << " missing (Debian package libmysofa-data)";
    int len = 0, err = 0;
    MYSOFA_EASY* sofa = mysofa_open(kKemar, float(kRate), &len, &err);
    ASSERT_NE(sofa, nullptr) << err;
    Scratch s;
    for (const Case& c : kCases) {
        const int n = static_cast<int>(c.speakers.size());
        const std::size_t frames = std::size_t(n) * kSegment;
        // Channel k sounds alone in segment k.
        std::vector<float> x(frames * std::size_t(n), 0.0f);
        std::vector<int> map;
        for (int k = 0; k < n; ++k) {
            const std::vector<float> burst = vek_test::noise(kBurst, 7 + unsigned(k), 0.1f);
            for (int i = 0; i < kBurst; ++i)
                x[(std::size_t(k) * kSegment + std::size_t(i)) * std::size_t(n) + std::size_t(k)] = burst[std::size_t(i)];
            map.push_back(c.speakers[std::size_t(k)].map);
        }
        const std::string input = s.path("in.wav");
        write_sound(input, n, kRate, x, n > 2 ? SF_FORMAT_WAVEX | SF_FORMAT_FLOAT : SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                    n > 2 ? map : std::vector<int>{});

        const Result rendered = run(s, "--quiet " + kHeadphones + kPlain + "--sofa " + kKemar + " " + input + " " +
                                           s.path("sofa.wav"));
        ASSERT_EQ(rendered.code, 0) << c.name << ": " << rendered.err;
        const Result downmix = run(s, "--quiet " + kHeadphones + kPlain + input + " " + s.path("downmix.wav"));
        ASSERT_EQ(downmix.code, 0) << c.name << ": " << downmix.err;
        const Sound y = read_sound(s.path("sofa.wav")), d = read_sound(s.path("downmix.wav"));
        ASSERT_EQ(y.frames(), std::int64_t(frames)) << c.name;
        ASSERT_EQ(d.frames(), std::int64_t(frames)) << c.name;

        // The reference: every channel with a position through that position's ears, in
        // double precision, aligned with the input.
        std::vector<double> ref[2] = {std::vector<double>(frames, 0.0), std::vector<double>(frames, 0.0)};
        for (int k = 0; k < n; ++k) {
            const double az = c.speakers[std::size_t(k)].azimuth;
            if (std::isnan(az)) continue;  // the LFE: no response in a measured set
            const EarPair h = responses(sofa, len, az);
            for (std::size_t i = 0; i < frames; ++i) {
                const double v = x[i * std::size_t(n) + std::size_t(k)];
                if (v == 0.0) continue;
                for (int e = 0; e < 2; ++e)
                    for (std::size_t t = 0; t < h.ear[e].size() && i + t < frames; ++t)
                        ref[e][i + t] += c.gain * v * h.ear[e][t];
            }
        }
        double peak = 0, worst = 0, apart = 0;
        for (std::size_t i = 0; i < frames; ++i)
            for (int e = 0; e < 2; ++e) {
                peak = std::max(peak, std::fabs(ref[e][i]));
                worst = std::max(worst, std::fabs(double(y.at(std::int64_t(i), e)) - ref[e][i]));
                apart = std::max(apart, std::fabs(double(y.at(std::int64_t(i), e)) - d.at(std::int64_t(i), e)));
            }
        ASSERT_GT(peak, 0.02) << c.name;
        // 16-bit responses and the 24-bit step between the stages: -60 dB at most.
        EXPECT_LT(worst, 1e-3 * peak) << c.name << ": the output is not the rendering of the measured set";
        EXPECT_GT(apart, 0.3 * peak) << c.name << ": the output is the fallback downmix";
    }
    mysofa_close(sofa);
#endif
}

TEST(HostToolSofa, RefusedWhereItCannotRender) {
    Scratch s;
    const std::string input = s.path("in.wav"), out = s.path("out.wav");
    write_file(input, 2, kRate, 4800);
    write_file(s.path("in96.wav"), 2, 96000, 4800);
    struct Refusal {
        std::string args;
        int code;
        const char* message;
    };
    const Refusal cases[] = {
        // On loudspeakers nothing renders room responses.
        {"--sofa " + std::string(kKemar) + " " + input + " " + out, 2, "headphones"},
        // At 96 kHz the postmix takes its bypass path.
        {kHeadphones + "--sofa " + kKemar + " " + s.path("in96.wav") + " " + out, 2, "bypass"},
        // A listening mode that renders bank 0 without responses: said in words, before
        // processing.
        {kHeadphones + "--tovra-postmix-ossia-stereo-mode Multich " + input + " " + out, 2, "--sofa"},
        {kHeadphones + "--tovra-postmix-ossia-stereo-mode Front " + input + " " + out, 2, "bank 1"},
        // Files libmysofa cannot read.
        {kHeadphones + "--sofa " + s.path("missing.sofa") + " " + input + " " + out, 3, "No such file"},
        {kHeadphones + "--sofa " + input + " " + input + " " + out, 3, "not a SOFA file"},
    };
    for (const Refusal& r : cases) {
        const Result got = run(s, "--quiet " + r.args);
        if (got.err.find("no SOFA support") != std::string::npos) continue;  // built without libmysofa
        EXPECT_EQ(got.code, r.code) << r.args << ": " << got.err;
        EXPECT_NE(got.err.find(r.message), std::string::npos) << r.args << ": " << got.err;
        EXPECT_EQ(got.err.find("-10006"), std::string::npos) << r.args << ": " << got.err;
        EXPECT_FALSE(fs::exists(out)) << r.args;
        s.expect_no_partial();
    }
    // --help says which listening mode --sofa selects.
    const Result help = run(s, "--help");
    EXPECT_NE(help.out.find("listening mode 0"), std::string::npos);
}

}  // namespace

#endif  // the host program is built
