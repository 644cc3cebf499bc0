// "-" reads standard input and writes standard output, for every format the host takes,
// and a stream of unknown length (a WAV header that gives no sizes, as ffmpeg writes to a
// pipe) is read to its end as it comes.
#include <gtest/gtest.h>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include "host_tool_support.h"

namespace {

using namespace host_test;

constexpr std::int64_t kFrames = 24000;

// The same samples, frame for frame.
void expect_same(const Sound& a, const Sound& b, const std::string& what) {
    ASSERT_TRUE(a.ok && b.ok) << what;
    ASSERT_EQ(a.info.channels, b.info.channels) << what;
    ASSERT_EQ(a.frames(), b.frames()) << what;
    for (std::size_t i = 0; i < a.x.size(); ++i) ASSERT_EQ(a.x[i], b.x[i]) << what << ", sample " << i;
}

TEST(HostToolStreams, StandardInputTakesEveryFormat) {
    Scratch s;
    const struct {
        const char* name;
        int format;
    } files[] = {
        {"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},     {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},   {"in.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
        {"in.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_32},     {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const auto& f : files) {
        const std::string input = s.path(f.name);
        write_file(input, 2, 48000, kFrames, f.format);
        const Result byPath = run(s, "--quiet --sample-format float " + input + " " + s.path("path.wav"));
        ASSERT_EQ(byPath.code, 0) << f.name << ": " << byPath.err;
        const Result byPipe =
            shell(s, "cat " + input + " | " + kTool + " --quiet --sample-format float - " + s.path("pipe.wav"));
        ASSERT_EQ(byPipe.code, 0) << f.name << ": " << byPipe.err;
        const Result redirected =
            shell(s, std::string(kTool) + " --quiet --sample-format float - " + s.path("redirect.wav") + " < " + input);
        ASSERT_EQ(redirected.code, 0) << f.name << ": " << redirected.err;
        const Sound a = read_sound(s.path("path.wav"));
        EXPECT_EQ(a.frames(), kFrames) << f.name;
        expect_same(a, read_sound(s.path("pipe.wav")), std::string(f.name) + " through a pipe");
        expect_same(a, read_sound(s.path("redirect.wav")), std::string(f.name) + " redirected");
    }
}

// A WAV stream whose header gives no sizes (0xffffffff), as ffmpeg and others write to a
// pipe, is read to its end and processed whole.
TEST(HostToolStreams, AStreamOfUnknownLengthIsReadToItsEnd) {
    Scratch s;
    const std::string input = s.path("in.wav"), stream = s.path("stream.wav");
    write_file(input, 2, 48000, kFrames);
    std::string bytes = slurp(input);
    ASSERT_EQ(bytes.compare(36, 4, "data"), 0);
    std::memset(&bytes[4], 0xff, 4);   // RIFF size
    std::memset(&bytes[40], 0xff, 4);  // data size
    std::ofstream(stream, std::ios::binary) << bytes;
    ASSERT_EQ(run(s, "--quiet " + input + " " + s.path("whole.wav")).code, 0);
    const Result r = shell(s, "cat " + stream + " | " + kTool + " --quiet - " + s.path("streamed.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    expect_same(read_sound(s.path("whole.wav")), read_sound(s.path("streamed.wav")), "the stream");
}

TEST(HostToolStreams, StandardOutputTakesTheOutput) {
    Scratch s;
    const std::string input = s.path("in.wav");
    write_file(input, 2, 48000, kFrames);
    ASSERT_EQ(run(s, "--quiet " + input + " " + s.path("file.wav")).code, 0);
    const Sound want = read_sound(s.path("file.wav"));
    const std::string tool = std::string("cd ") + s.dir.string() + " && " + kTool + " --quiet ";
    // Into a file by redirection, into a pipe, and through a chain of two hosts in bypass.
    Result r = shell(s, tool + input + " - > " + s.path("redirected.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    expect_same(want, read_sound(s.path("redirected.wav")), "redirected");
    r = shell(s, tool + input + " - | cat > " + s.path("piped.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    expect_same(want, read_sound(s.path("piped.wav")), "piped");
    r = shell(s, tool + input + " --output-format flac - | cat > " + s.path("piped.flac"));
    ASSERT_EQ(r.code, 0) << r.err;
    const Sound flac = read_sound(s.path("piped.flac"));
    EXPECT_EQ(flac.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
    EXPECT_EQ(flac.frames(), kFrames);
    const std::string bypass = " --tovra-premix-bypass-mode-48k 0x19 --tovra-postmix-bypass-mode-48k 0x17 "
                               "--tovra-postmix-fader-in-length 0 --sample-format float ";
    r = shell(s, tool + bypass + input + " - | " + kTool + " --quiet" + bypass + "- " + s.path("chain.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_sound(s.path("chain.wav")).frames(), kFrames);
    // A 5.1 file with a channel mask (WAVE_FORMAT_EXTENSIBLE) into a pipe.
    std::vector<float> x(6 * 4800, 0.1f);
    write_sound(s.path("in51.wav"), 6, 48000, x, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24,
                {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER, SF_CHANNEL_MAP_LFE,
                 SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT});
    r = shell(s, tool + s.path("in51.wav") + " - | cat > " + s.path("piped51.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_sound(s.path("piped51.wav")).frames(), 4800);
    // No file named "-" anywhere.
    EXPECT_FALSE(fs::exists(s.dir / "-"));
    s.expect_no_partial();
}

// As users pipe: ffmpeg and sox write WAV streams of unknown length.
TEST(HostToolStreams, TakesFfmpegAndSoxPipes) {
    Scratch s;
    bool ran = false;
    if (have_program("ffmpeg")) {
        const Result r = shell(s, "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=f=440:r=48000:d=10 "
                                  "-ac 2 -f wav - | " + std::string(kTool) + " --quiet - " + s.path("ffmpeg.wav"));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(read_info(s.path("ffmpeg.wav")).frames, 480000);
        const Result flac = shell(s, "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=f=440:r=44100:d=3 "
                                     "-ac 2 -f flac - | " + std::string(kTool) + " --quiet - " + s.path("ffmpeg.flac"));
        ASSERT_EQ(flac.code, 0) << flac.err;
        EXPECT_EQ(read_info(s.path("ffmpeg.flac")).frames, 3 * 44100);
        ran = true;
    }
    if (have_program("sox")) {
        const Result r = shell(s, "sox -n -r 48000 -c 2 -t wav - synth 4 sine 440 | " + std::string(kTool) +
                                      " --quiet - " + s.path("sox.wav"));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(read_info(s.path("sox.wav")).frames, 4 * 48000);
        ran = true;
    }
    if (!ran) GTEST_SKIP() << "neither ffmpeg nor sox is installed";
}

}  // namespace

#endif  // the host program is built
