// What the tests of the command-line host share: a scratch folder, running the program as
// a user would (through the shell, with redirections and pipes), and sound files written
// and read with libsndfile.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline/api-range.h"

namespace host_test {

namespace fs = std::filesystem;

inline constexpr const char* kTool = VEK_HOST_TOOL;
inline constexpr const char* kKemar = "/usr/share/libmysofa/MIT_KEMAR_normal_pinna.sofa";

struct Result {
    int code;  // the exit code, or 128 + the signal that ended the program
    std::string err, out;
};

// A scratch folder of the test's own, removed at the end.
struct Scratch {
    fs::path dir;
    Scratch() {
        dir = fs::temp_directory_path() / ("vek-host-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Every entry of the folder, hidden temporaries included.
    std::vector<std::string> entries() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
        return v;
    }
    // No temporary output (".NAME.partial-...") left in the folder.
    void expect_no_partial() const {
        for (const std::string& e : entries()) EXPECT_EQ(e.find(".partial-"), std::string::npos) << "left behind: " << e;
    }
};

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Runs a shell command line; its standard output and error are collected unless the
// command redirects them itself.
inline Result shell(const Scratch& s, const std::string& command) {
    const std::string err = s.path("stderr.txt"), out = s.path("stdout.txt");
    const std::string cmd = "( " + command + " ) >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    Result r{exit_code(status), slurp(err), slurp(out)};
    fs::remove(err);
    fs::remove(out);
    return r;
}

// Runs the host with these arguments (standard input empty unless they redirect it).
inline Result run(const Scratch& s, const std::string& args) {
    return shell(s, std::string(kTool) + " " + args + " </dev/null");
}

// A sound file: the interleaved frames x (channels per frame), written with libsndfile;
// a WAVE_FORMAT_EXTENSIBLE file carries map as its channel mask.
inline void write_sound(const std::string& path, int channels, int rate, const std::vector<float>& x,
                        int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT, const std::vector<int>& map = {}) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
    if (!map.empty()) {
        ASSERT_EQ(sf_command(f, SFC_SET_CHANNEL_MAP_INFO, const_cast<int*>(map.data()),
                             static_cast<int>(map.size() * sizeof(int))),
                  SF_TRUE);
    }
    const sf_count_t frames = static_cast<sf_count_t>(x.size() / std::size_t(channels));
    ASSERT_EQ(sf_writef_float(f, x.data(), frames), frames);
    sf_close(f);
}

// A test signal: a few tones, 16-bit WAV unless told otherwise.
inline void write_file(const std::string& path, int channels, int rate, std::int64_t frames,
                       int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    std::vector<float> buf(std::size_t(frames) * std::size_t(channels));
    for (std::int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buf[std::size_t(i) * std::size_t(channels) + std::size_t(c)] =
                0.3f * std::sin(0.01f * float(i) * float(c + 1));
    write_sound(path, channels, rate, buf, format);
}

struct Sound {
    SF_INFO info{};
    std::vector<float> x;  // interleaved
    bool ok = false;
    std::int64_t frames() const { return info.channels ? std::int64_t(x.size()) / info.channels : 0; }
    float at(std::int64_t i, int c) const { return x[std::size_t(i) * std::size_t(info.channels) + std::size_t(c)]; }
};

// Reads a whole sound file (or whatever libsndfile makes of the bytes).
inline Sound read_sound(const std::string& path) {
    Sound s;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &s.info);
    if (!f) return s;
    std::vector<float> block(4096 * std::size_t(s.info.channels));
    sf_count_t got;
    while ((got = sf_readf_float(f, block.data(), 4096)) > 0)
        s.x.insert(s.x.end(), block.begin(), block.begin() + got * s.info.channels);
    sf_close(f);
    s.ok = true;
    return s;
}

inline SF_INFO read_info(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f)
        sf_close(f);
    else
        info.frames = -1;
    return info;
}

// The catalogue's family lists.
inline constexpr const vekPppApiRecordHead* const* kCatalogueLists[] = {
    vekPppTovraPremixApiInfoCommon, vekPppPremixVolEqApiInfo,       vekPppTovraPremixApiInfo,
    vekPppTovraPostmixApiInfoCommon, vekPppPostmixPersonalEqApiInfo, vekPppTovraPostmixApiInfo,
    vekPppOriel2ApiInfo,
};

// The first record of an id in the family lists, or null.
inline const vekPppApiInfoRecord* catalogued(std::uint32_t id) {
    for (const auto* list : kCatalogueLists)
        for (std::size_t i = 1; list[i]; ++i)
            if (const vekPppApiInfoRecord* rec = vekPppApiAsInfo(list[i]); rec && rec->head.id == id) return rec;
    return nullptr;
}

// A command-line value that the catalogue gives as a record's default; empty when it has
// none (commands, texts).
inline std::string default_text(const vekPppApiInfoRecord* rec) {
    const vekPppApiRangeRecord& r = *rec->range;
    std::string one;
    switch (r.kind) {
        case VEK_PPP_API_RANGE_I32: one = std::to_string(r.u.i32.def); break;
        case VEK_PPP_API_LIST_I32: one = std::to_string(r.u.listI32.def); break;
        case VEK_PPP_API_LIST_I64: one = std::to_string(r.u.listI64.def); break;
        default: return {};
    }
    std::string all = one;
    for (int k = 1; k < r.count; ++k) all += "," + one;
    return all;
}

inline bool have_program(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace host_test
