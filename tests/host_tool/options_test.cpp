// The host's parameters: the file decides the sample rate (an option that contradicts it
// is refused; a reset to the default configuration keeps it), and every id of the public
// header can be set by its name or number with --set, through the catalogue's range check
// where the catalogue has the id.
#include <gtest/gtest.h>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include "host_tool_support.h"
#include "vek-tovra.h"

namespace {

using namespace host_test;

bool same_samples(const std::string& a, const std::string& b) {
    const Sound x = read_sound(a), y = read_sound(b);
    return x.ok && y.ok && x.info.channels == y.info.channels && x.x == y.x;
}

TEST(HostToolOptions, TheFileDecidesTheSampleRate) {
    Scratch s;
    const std::string input = s.path("in.wav"), out = s.path("out.wav");
    write_file(input, 2, 48000, 4800);
    const struct {
        std::string option;
        int code;
    } cases[] = {
        {"--tovra-premix-input-sample-rate 96000", 2},
        {"--tovra-postmix-input-sample-rate 44100", 2},
        {"--tovra-premix-output-sample-rate 32000", 2},
        {"--set OUTPUT_SAMPLERATE=96000", 2},
        {"--tovra-premix-input-sample-rate 48000", 0},  // agrees with the file
    };
    for (const auto& c : cases) {
        const Result r = run(s, "--quiet " + c.option + " " + input + " " + out);
        EXPECT_EQ(r.code, c.code) << c.option << ": " << r.err;
        if (c.code != 0) {
            EXPECT_NE(r.err.find("48000 Hz"), std::string::npos) << c.option << ": " << r.err;
            EXPECT_FALSE(fs::exists(out)) << c.option;
        } else {
            EXPECT_EQ(read_info(out).samplerate, 48000);
        }
        fs::remove(out);
    }
}

// A reset to the default configuration is followed by the file's rate and layout: at
// 96 kHz the bypass path stays, a 5.1 file stays 5.1, and the output is what it is
// without the reset.
TEST(HostToolOptions, AResetKeepsTheFilesRateAndLayout) {
    Scratch s;
    write_file(s.path("in96.wav"), 2, 96000, 9600, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    write_file(s.path("in44.wav"), 2, 44100, 9600, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    write_file(s.path("in51.wav"), 6, 48000, 9600, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (const char* name : {"in96.wav", "in44.wav", "in51.wav"}) {
        const std::string input = s.path(name);
        ASSERT_EQ(run(s, "--quiet --sample-format float " + input + " " + s.path("plain.wav")).code, 0);
        const Result r =
            run(s, "--quiet --sample-format float --reset-default-config " + input + " " + s.path("reset.wav"));
        ASSERT_EQ(r.code, 0) << name << ": " << r.err;
        EXPECT_TRUE(same_samples(s.path("plain.wav"), s.path("reset.wav"))) << name;
    }
    // Settings after the reset still apply.
    const std::string input = s.path("in44.wav");
    ASSERT_EQ(run(s, "--quiet --reset-default-config --tovra-premix-stream-gain -6000 " + input + " " + s.path("a.wav")).code, 0);
    ASSERT_EQ(run(s, "--quiet " + input + " " + s.path("b.wav")).code, 0);
    EXPECT_FALSE(same_samples(s.path("a.wav"), s.path("b.wav")));
}

// ---- Every id of the public header ------------------------------------------------------

struct HeaderId {
    std::string name;  // without VEK_PARAM_
    std::uint32_t id;
    std::string note;
};

// The ids as the header defines them ("#define VEK_PARAM_NAME 0x...u /* note */"), read
// from the header itself.
std::vector<HeaderId> header_ids() {
    std::vector<HeaderId> ids;
    std::ifstream f(VEK_PUBLIC_HEADER);
    const std::string define = "#define VEK_PARAM_";
    for (std::string text; std::getline(f, text);) {
        if (text.compare(0, define.size(), define) != 0) continue;
        std::istringstream words(text.substr(define.size()));
        HeaderId p;
        std::string number;
        words >> p.name >> number;
        p.id = static_cast<std::uint32_t>(std::stoul(number, nullptr, 16));
        if (const std::size_t a = text.find("/*"), b = text.rfind("*/"); a != std::string::npos && b > a) {
            p.note = text.substr(a + 2, b - a - 2);
            p.note.erase(0, p.note.find_first_not_of(' '));
            p.note.erase(p.note.find_last_not_of(' ') + 1);
        }
        ids.push_back(p);
    }
    return ids;
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A legal value of a scalar id as text: the catalogue's default where it has one, else
// the value a fresh pipeline holds (as many as the header's comment gives).
std::string legal_value(const HeaderId& p, void* h) {
    if (const vekPppApiInfoRecord* rec = catalogued(p.id); rec && !default_text(rec).empty())
        return default_text(rec);
    std::uint8_t buf[64] = {};
    (void)VEK_TovraPipeline_API_GetParam(h, p.id, buf);
    std::int32_t i32;
    std::int16_t i16;
    std::uint64_t u64;
    float f32;
    std::memcpy(&i32, buf, 4);
    std::memcpy(&i16, buf, 2);
    std::memcpy(&u64, buf, 8);
    std::memcpy(&f32, buf, 4);
    const std::string one = ends_with(p.name, "_I16")   ? std::to_string(i16)
                            : ends_with(p.name, "_I64") ? std::to_string(u64)
                            : ends_with(p.name, "_F32") ? std::to_string(f32)
                                                        : std::to_string(i32);
    int count = 1;
    if (const std::size_t x = p.note.find(" x int32_t"); x != std::string::npos) count = std::stoi(p.note.substr(0, x));
    std::string all = one;
    for (int k = 1; k < count; ++k) all += "," + one;
    return all;
}

TEST(HostToolOptions, EveryHeaderIdIsSetByItsNameOrNumber) {
    Scratch s;
    const std::string input = s.path("in.wav"), out = s.path("out.wav");
    write_file(input, 2, 48000, 1200);
    const std::vector<HeaderId> ids = header_ids();
    ASSERT_GT(ids.size(), 200u);
    void* h = nullptr;
    ASSERT_EQ(VEK_TovraPipeline_API_Create(&h), 0);
    const Result help = run(s, "--help");
    int set = 0, k = 0;
    for (const HeaderId& p : ids) {
        ++k;
        EXPECT_NE(help.out.find("  " + p.name + " "), std::string::npos) << p.name << " is not in --help";
        const bool readOnly = p.note.find("read-only") != std::string::npos || ends_with(p.name, "_STRING");
        const bool command = ends_with(p.name, "_NUL");
        const bool scalar = ends_with(p.name, "_I32") || ends_with(p.name, "_I16") || ends_with(p.name, "_I64") ||
                            ends_with(p.name, "_F32");
        if (!readOnly && !command && !scalar) continue;  // records: below
        // By full name, by the name without its type ending in lower case, or by number.
        char number[16];
        std::snprintf(number, sizeof number, "0x%08x", p.id);
        std::string bare = p.name.substr(0, p.name.rfind('_'));
        for (char& c : bare) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string name = k % 3 == 0 ? "VEK_PARAM_" + p.name : k % 3 == 1 ? bare : std::string(number);
        const std::string arg = command ? name : name + "=" + (readOnly ? "1" : legal_value(p, h));
        const Result r = run(s, "--quiet --set " + arg + " " + input + " " + out);
        if (readOnly) {
            EXPECT_EQ(r.code, 2) << arg << ": " << r.err;
            EXPECT_NE(r.err.find("read-only"), std::string::npos) << arg << ": " << r.err;
        } else {
            EXPECT_EQ(r.code, 0) << arg << ": " << r.err;
            EXPECT_EQ(read_info(out).frames, 1200) << arg;
            ++set;
        }
    }
    EXPECT_GT(set, 150);
    // Records from a file of their bytes: the values a fresh pipeline holds.
    const struct {
        const char* name;
        std::uint32_t id;
        std::size_t bytes;
    } records[] = {
        {"HALDEN_ALL", VEK_PARAM_HALDEN_ALL, sizeof(_VEK_HALDEN_Params_t)},
        {"TOVRA_PREMIX_ALL", VEK_PARAM_TOVRA_PREMIX_ALL, sizeof(VEK_TovraPremixParams)},
        {"TOVRA_PIPELINE_ALL", VEK_PARAM_TOVRA_PIPELINE_ALL, sizeof(VEK_TovraPipelineParams)},
    };
    for (const auto& rec : records) {
        std::vector<char> bytes(rec.bytes);
        ASSERT_EQ(VEK_TovraPipeline_API_GetParam(h, rec.id, bytes.data()), 0) << rec.name;
        std::ofstream(s.path("rec.bin"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        const Result r = run(s, "--quiet --set " + std::string(rec.name) + "=@" + s.path("rec.bin") + " " + input + " " + out);
        EXPECT_EQ(r.code, 0) << rec.name << ": " << r.err;
        // One byte short: refused with the sizes.
        std::ofstream(s.path("short.bin"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() - 1));
        const Result bad = run(s, "--set " + std::string(rec.name) + "=@" + s.path("short.bin") + " " + input + " " + out);
        EXPECT_EQ(bad.code, 2) << rec.name << ": " << bad.err;
        EXPECT_NE(bad.err.find(std::to_string(rec.bytes)), std::string::npos) << bad.err;
    }
    (void)VEK_TovraPipeline_API_Destroy(h);
    // Ids the pipeline does not use are marked.
    for (const char* unused : {"GEQ5B_ENABLE_I32", "ORIEL2_MODE_I32", "PREMIX_VOLUME_EQ_MASTERVOLUME_I32"}) {
        const std::size_t at = help.out.find("  " + std::string(unused) + " ");
        ASSERT_NE(at, std::string::npos) << unused;
        const std::string row = help.out.substr(at, help.out.find('\n', at) - at);
        EXPECT_NE(row.find("not used"), std::string::npos) << row;
    }
}

// What the catalogue leaves out reaches the library: the levelling, the graphic EQ and
// the surround suite change the output; a name and its number set the same.
TEST(HostToolOptions, SetReachesWhatTheCatalogueLeavesOut) {
    Scratch s;
    const std::string input = s.path("in.wav");
    write_file(input, 2, 48000, 24000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    ASSERT_EQ(run(s, "--quiet --sample-format float " + input + " " + s.path("default.wav")).code, 0);
    const char* changes[] = {
        "--set HALDEN_ENABLE=1",
        "--set GEQ10B_ENABLE=1 --set GEQ10B_BAND3_GAIN=16384",
        "--set PLENA_ENABLE=1 --set BIX3D_ENABLE=1",
    };
    for (const char* c : changes) {
        const Result r = run(s, std::string("--quiet --sample-format float ") + c + " " + input + " " + s.path("set.wav"));
        ASSERT_EQ(r.code, 0) << c << ": " << r.err;
        EXPECT_FALSE(same_samples(s.path("default.wav"), s.path("set.wav"))) << c << " changed nothing";
    }
    // The premix's master volume is what the stream gain makes it: a value given changes
    // nothing, and the host says so.
    const std::string eq = "--quiet --sample-format float --premix-vol-eq-mode VolumeAwareEQ ";
    ASSERT_EQ(run(s, eq + input + " " + s.path("eq.wav")).code, 0);
    const Result mv = run(s, eq + "--set PREMIX_VOLUME_EQ_MASTERVOLUME=-600 " + input + " " + s.path("mv.wav"));
    ASSERT_EQ(mv.code, 0) << mv.err;
    EXPECT_NE(mv.err.find("not used"), std::string::npos) << mv.err;
    EXPECT_TRUE(same_samples(s.path("eq.wav"), s.path("mv.wav")));
    ASSERT_EQ(run(s, "--quiet --set halden-enable=1 " + input + " " + s.path("a.wav")).code, 0);
    ASSERT_EQ(run(s, "--quiet --set 0x100150b0=1 " + input + " " + s.path("b.wav")).code, 0);
    EXPECT_TRUE(same_samples(s.path("a.wav"), s.path("b.wav")));
}

TEST(HostToolOptions, BadSetValuesAreRefusedInWords) {
    Scratch s;
    const std::string input = s.path("in.wav"), out = s.path("out.wav");
    write_file(input, 2, 48000, 1200);
    std::ofstream(s.path("three.bin")) << "abc";
    const struct {
        std::string arg;
        const char* message;
    } cases[] = {
        {"NO_SUCH_PARAMETER=1", "no parameter id named"},
        {"0x10019999=1", "no parameter id named"},
        {"HALDEN_ENABLE=yes", "not a 32-bit integer"},
        {"AEQ_INPUT_GAIN=40000", "16-bit"},
        {"OSSIA_SUPER_STEREO_COEF=1,2,3", "4 comma-separated values"},
        {"TOVRA_PREMIX_STREAM_GAIN=50000", "out of range"},
        {"OUTPUT_CHANNELS=2", "read-only"},
        {"LIBRARY_VERSION_STRING=x", "read-only"},
        {"RESET_INTERNAL_BUFFER=1", "takes no value"},
        {"HALDEN_ALL=" + s.path("three.bin"), "@FILE"},
        {"HALDEN_ALL=@" + s.path("three.bin"), "holds 3 bytes"},
        {"HALDEN_ALL=@" + s.path("missing.bin"), "No such file"},
    };
    for (const auto& c : cases) {
        const Result r = run(s, "--set " + c.arg + " " + input + " " + out);
        EXPECT_EQ(r.code, 2) << c.arg << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arg << ": " << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.arg;
    }
}

}  // namespace

#endif  // the host program is built
