// The output's format: the extension of its name chooses it unless --output-format says
// otherwise, and a sample format the chosen format cannot hold is refused in words.
#include <gtest/gtest.h>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include "host_tool_support.h"

namespace {

using namespace host_test;

TEST(HostToolFormat, TheExtensionChoosesTheFormat) {
    Scratch s;
    const std::string wav = s.path("in.wav"), flac = s.path("in.flac");
    write_file(wav, 2, 48000, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    write_file(flac, 2, 44100, 4800, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    const struct {
        std::string input, output, options;
        int format;
    } cases[] = {
        {wav, "out.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {wav, "OUT.FLAC", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {wav, "out.aiff", "", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {flac, "out.wav", "", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {flac, "out.wav", "--sample-format float", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        // --output-format wins over the name; without an extension the input's format.
        {wav, "out.flac", "--output-format wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {flac, "out", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    };
    for (const auto& c : cases) {
        const std::string out = s.path(c.output);
        const Result r = run(s, "--quiet " + c.options + " " + c.input + " " + out);
        ASSERT_EQ(r.code, 0) << c.output << ": " << r.err;
        EXPECT_EQ(read_info(out).format, c.format) << c.output << " " << c.options;
        EXPECT_EQ(read_info(out).frames, 4800) << c.output;
        fs::remove(out);
    }
}

TEST(HostToolFormat, RefusesWhatTheFormatCannotHold) {
    Scratch s;
    const std::string wav = s.path("in.wav"), floats = s.path("float.wav");
    write_file(wav, 2, 48000, 4800);
    write_file(floats, 2, 48000, 4800, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const struct {
        std::string args;
        const char* message;
    } refusals[] = {
        {"--sample-format float " + wav + " " + s.path("out.flac"), "FLAC cannot hold float samples (it holds pcm16, pcm24)"},
        {"--sample-format pcm32 " + wav + " " + s.path("out.flac"), "FLAC cannot hold pcm32 samples"},
        {wav + " " + s.path("out.mp9"), "cannot tell the output format from the name"},
    };
    for (const auto& c : refusals) {
        const Result r = run(s, c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(fs::exists(s.path("out.flac")));
        EXPECT_FALSE(fs::exists(s.path("out.mp9")));
        s.expect_no_partial();
    }
    // A float input into FLAC, no sample format named: the nearest FLAC holds, said.
    const Result r = run(s, "--quiet " + floats + " " + s.path("out.flac"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_info(s.path("out.flac")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    EXPECT_NE(r.err.find("writing pcm24"), std::string::npos) << r.err;
}

}  // namespace

#endif  // the host program is built
