// The command-line host vek-tovra-process, run as a user runs it: a real recording end to
// end, every catalogue option with its default value, and the bad inputs that must end
// with a clear message, a non-zero exit and no output file.
#include <gtest/gtest.h>

#if !defined(VEK_HOST_TOOL) || !defined(VEK_HAVE_SNDFILE)
// This build has no host program (the tools are off, or libsndfile is missing).
TEST(HostTool, NotBuilt) { GTEST_SKIP() << "vek-tovra-process not built (needs libsndfile: libsndfile1-dev)"; }
#else
#include "host_tool_support.h"

namespace {

using namespace host_test;

TEST(HostTool, ProcessesARecordingEndToEnd) {
    Scratch s;
    std::string input = "/usr/share/sounds/alsa/Front_Center.wav";
    if (!fs::exists(input)) {
        // Debian's alsa-utils is not installed: a file of the same shape.
        input = s.path("speech.wav");
        write_file(input, 1, 48000, 68545);
    }
    const SF_INFO in = read_info(input);
    ASSERT_GT(in.frames, 0);
    for (const char* frames : {"1024", "333"}) {
        const std::string output = s.path(std::string("out-") + frames + ".wav");
        const Result r = run(s, std::string("--frames ") + frames + " " + input + " " + output);
        ASSERT_EQ(r.code, 0) << r.err;
        const SF_INFO out = read_info(output);
        EXPECT_EQ(out.frames, in.frames);
        EXPECT_EQ(out.samplerate, in.samplerate);
        EXPECT_EQ(out.channels, 2);  // the postmix output is stereo
        EXPECT_EQ(out.format, in.format);
        EXPECT_NE(r.err.find("x real time"), std::string::npos) << r.err;
    }
    // A file of more than a few seconds, with standard error in a file: no progress line
    // (it goes to a terminal only), the summary line alone.
    const std::string longer = s.path("long.wav");
    write_file(longer, 2, 48000, 6 * 48000);
    const Result slow = run(s, longer + " " + s.path("long-out.wav"));
    ASSERT_EQ(slow.code, 0) << slow.err;
    EXPECT_EQ(slow.err.find('%'), std::string::npos) << slow.err;
    EXPECT_EQ(slow.err.find('\r'), std::string::npos) << slow.err;
    EXPECT_EQ(read_info(s.path("long-out.wav")).frames, 6 * 48000);
    // A chosen output format.
    const std::string flac = s.path("out.flac");
    const Result r = run(s, "--quiet --output-format flac --sample-format pcm24 " + input + " " + flac);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const SF_INFO out = read_info(flac);
    EXPECT_EQ(out.frames, in.frames);
    EXPECT_EQ(out.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    for (const std::string& e : s.entries()) EXPECT_NE(e[0], '.') << "left behind: " << e;
}

// In buffered and in direct mode, at call lengths that do not divide the file.
TEST(HostTool, IdentityBypassPassesTheSignalThrough) {
    Scratch s;
    const std::string input = s.path("in.wav"), output = s.path("out.wav");
    write_file(input, 2, 48000, 5000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (const char* mode : {"--frames 333", "--buffer-latency 0 --frames 700"}) {
        const Result r = run(s, std::string("--quiet ") + mode +
                                    " --tovra-premix-bypass-mode-48k 0x19 --tovra-postmix-bypass-mode-48k 0x17 "
                                    "--tovra-postmix-fader-in-length 0 " + input + " " + output);
        ASSERT_EQ(r.code, 0) << mode << ": " << r.err;
        SF_INFO ii{}, oi{};
        SNDFILE* fi = sf_open(input.c_str(), SFM_READ, &ii);
        SNDFILE* fo = sf_open(output.c_str(), SFM_READ, &oi);
        ASSERT_TRUE(fi && fo);
        ASSERT_EQ(oi.frames, 5000) << mode;
        std::vector<float> x(5000 * 2), y(5000 * 2);
        ASSERT_EQ(sf_readf_float(fi, x.data(), 5000), 5000);
        ASSERT_EQ(sf_readf_float(fo, y.data(), 5000), 5000);
        sf_close(fi);
        sf_close(fo);
        // Aligned with the input: the buffering delay is taken off; only the 24-bit step
        // is left.
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(y[i], static_cast<float>(std::trunc(x[i] * 8388607.0f)) * (1.0f / 8388608.0f)) << mode << " " << i;
    }
}

// Room responses from a SOFA file for a 5.1 input on headphones: a front-left signal
// reaches the left ear louder than the right.
TEST(HostTool, LoadsRoomResponsesFromASofaFile) {
    const std::string sofa = kKemar;
    if (!fs::exists(sofa)) GTEST_SKIP() << sofa << " missing (Debian package libmysofa1)";
    Scratch s;
    const std::string input = s.path("in51.wav"), output = s.path("out.wav");
    {
        SF_INFO info{};
        info.channels = 6;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(input.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<float> buf(6 * 24000, 0.0f);
        std::uint32_t seed = 5;
        for (int i = 0; i < 24000; ++i) {  // noise on the front left (first channel of a 5.1 file)
            seed = seed * 1664525u + 1013904223u;
            buf[6 * i] = 0.2f * (float(seed >> 8) / 8388608.0f - 1.0f);
        }
        ASSERT_EQ(sf_writef_float(f, buf.data(), 24000), 24000);
        sf_close(f);
    }
    const Result r = run(s, "--quiet --tovra-premix-output-device-mode Headphone --tovra-postmix-output-device-mode 1 "
                            "--sofa " + sofa + " " + input + " " + output);
    if (r.code == 2 && r.err.find("no SOFA support") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    SF_INFO oi{};
    SNDFILE* fo = sf_open(output.c_str(), SFM_READ, &oi);
    ASSERT_NE(fo, nullptr);
    ASSERT_EQ(oi.channels, 2);
    std::vector<float> y(2 * std::size_t(oi.frames));
    ASSERT_EQ(sf_readf_float(fo, y.data(), oi.frames), oi.frames);
    sf_close(fo);
    double el = 0, er = 0;
    for (sf_count_t i = 4096; i < oi.frames; ++i) {
        el += double(y[2 * i]) * y[2 * i];
        er += double(y[2 * i + 1]) * y[2 * i + 1];
    }
    EXPECT_GT(el, 0.0);
    EXPECT_GT(el, 1.5 * er) << "left " << el << " right " << er;
    // A file that is not a SOFA file is refused before any output is written.
    const Result bad = run(s, "--tovra-premix-output-device-mode Headphone --tovra-postmix-output-device-mode 1 --sofa " +
                                  input + " " + input + " " + s.path("none.wav"));
    EXPECT_EQ(bad.code, 3) << bad.err;
    EXPECT_NE(bad.err.find("SOFA"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(s.path("none.wav")));
}

TEST(HostTool, EveryCatalogueOptionTakesItsDefault) {
    Scratch s;
    const std::string input = s.path("in.wav"), output = s.path("out.wav");
    write_file(input, 2, 48000, 600);
    int tried = 0;
    for (const auto* list : kCatalogueLists)
        for (std::size_t i = 1; list[i]; ++i) {
            const vekPppApiInfoRecord* rec = vekPppApiAsInfo(list[i]);
            if (!rec || rec->option[0] == '\0') continue;
            const std::string value = default_text(rec);
            const bool command = rec->range->kind == VEK_PPP_API_RANGE_NONE;
            if (value.empty() && !command) continue;
            const Result r = run(s, std::string("--quiet ") + rec->option + (command ? "" : " " + value) + " " + input +
                                        " " + output);
            EXPECT_EQ(r.code, 0) << rec->option << " " << value << ": " << r.err;
            ++tried;
        }
    EXPECT_GT(tried, 90);
    // --help lists every option with its range.
    const Result help = run(s, "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--tovra-premix-stream-gain"), std::string::npos);
    EXPECT_NE(help.out.find("-144000..40000"), std::string::npos);
    EXPECT_NE(help.out.find("Headphone"), std::string::npos);
}

TEST(HostTool, BadInputsFailCleanly) {
    Scratch s;
    const std::string good = s.path("in.wav");
    write_file(good, 2, 48000, 1000);
    write_file(s.path("slow.wav"), 2, 22050, 1000);
    std::ofstream(s.path("text.wav")) << "not a sound file\n";
    std::ofstream(s.path("empty.wav")).flush();
    const std::string out = s.path("out.wav");
    struct Case {
        std::string args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {s.path("missing.wav") + " " + out, 3, "cannot read"},
        {s.path("text.wav") + " " + out, 3, "cannot read"},
        {s.path("empty.wav") + " " + out, 3, "is empty"},
        {"--sample-format pcm8 " + good + " " + out, 2, "unsupported sample format"},
        {s.path("slow.wav") + " " + out, 3, "sample rate"},
        {"--tovra-premix-stream-gain 50000 " + good + " " + out, 2, "out of range"},
        {"--tovra-premix-stream-gain loud " + good + " " + out, 2, "not a number"},
        {"--tovra-premix-stream-gain", 2, "needs a value"},
        {"--premix-vol-eq-hearing-test -628 " + good + " " + out, 2, "7 comma-separated values"},
        {"--no-such-option 1 " + good + " " + out, 2, "unknown option"},
        {good, 2, "an input and an output"},
        {"--frames 0 " + good + " " + out, 2, "--frames"},
        {"--output-format mp9 " + good + " " + out, 2, "unsupported output format"},
        {"--tovra-premix-input-channel-mask 0x3f " + good + " " + out, 2, "channels"},
        {good + " " + s.path("no/such/folder/out.wav"), 4, "cannot write"},
    };
    for (const Case& k : cases) {
        std::ofstream(out) << "keep";
        const Result r = run(s, k.args);
        EXPECT_EQ(r.code, k.code) << k.args << ": " << r.err;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.args << ": " << r.err;
        // An existing output stays as it was and nothing else is left behind.
        EXPECT_EQ(slurp(out), "keep") << k.args;
        for (const std::string& e : s.entries()) EXPECT_NE(e[0], '.') << k.args << " left " << e;
    }
}

}  // namespace

#endif  // the host program is built
