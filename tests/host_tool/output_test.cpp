// How the host writes its output: a regular file (or a new path) through a temporary file
// that is renamed into place, keeping an existing file's mode; a symbolic link through to
// its target; a device or FIFO straight; and an interrupted run leaves nothing behind.
#include <gtest/gtest.h>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <thread>

#include "host_tool_support.h"

namespace {

using namespace host_test;

constexpr std::int64_t kFrames = 4800;

struct stat stat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A valid output of kFrames stereo frames.
void expect_output(const std::string& path) {
    const SF_INFO info = read_info(path);
    EXPECT_EQ(info.frames, kFrames) << path;
    EXPECT_EQ(info.channels, 2) << path;
}

TEST(HostToolOutput, ReplacesARegularFileKeepingItsMode) {
    Scratch s;
    const std::string input = s.path("in.wav"), out = s.path("out.wav");
    write_file(input, 2, 48000, kFrames);
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
        std::ofstream(out) << "old";
        ASSERT_EQ(::chmod(out.c_str(), mode), 0);
        const Result r = shell(s, "umask 022; " + std::string(kTool) + " --quiet " + input + " " + out);
        ASSERT_EQ(r.code, 0) << r.err;
        expect_output(out);
        EXPECT_EQ(stat_of(out).st_mode & 07777, mode);
        s.expect_no_partial();
    }
    // As root, an existing file also keeps its owner and group.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(out.c_str(), 4321, 4322), 0);
        ASSERT_EQ(run(s, "--quiet " + input + " " + out).code, 0);
        EXPECT_EQ(stat_of(out).st_uid, uid_t{4321});
        EXPECT_EQ(stat_of(out).st_gid, gid_t{4322});
    }
    // A new file gets the mode of a plain create under the caller's umask.
    fs::remove(out);
    const Result r = shell(s, "umask 027; " + std::string(kTool) + " --quiet " + input + " " + out);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(stat_of(out).st_mode & 07777, mode_t{0640});
}

TEST(HostToolOutput, WritesThroughASymbolicLink) {
    Scratch s;
    const std::string input = s.path("in.wav");
    write_file(input, 2, 48000, kFrames);
    fs::create_directories(s.dir / "a");
    fs::create_directories(s.dir / "b");
    const std::string target = s.path("b/target.wav");
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // A relative link in another folder, and a link to that link.
    fs::create_symlink("../b/target.wav", s.dir / "a" / "link.wav");
    fs::create_symlink("a/link.wav", s.dir / "link2.wav");
    for (const char* link : {"a/link.wav", "link2.wav"}) {
        const Result r = run(s, "--quiet " + input + " " + s.path(link));
        ASSERT_EQ(r.code, 0) << link << ": " << r.err;
        EXPECT_TRUE(fs::is_symlink(s.dir / link)) << link << " was replaced";
        expect_output(target);
        EXPECT_EQ(stat_of(target).st_mode & 07777, mode_t{0600});
    }
    // A dangling link: its target is created, as a plain write through it would.
    fs::create_symlink("b/new.wav", s.dir / "dangling.wav");
    const Result r = run(s, "--quiet " + input + " " + s.path("dangling.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(s.dir / "dangling.wav"));
    expect_output(s.path("b/new.wav"));
    for (const auto& e : fs::recursive_directory_iterator(s.dir))
        EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos) << e.path();
}

// A FIFO is written straight, as a stream with a WAV header that gives the data length.
TEST(HostToolOutput, WritesAFifoStraight) {
    Scratch s;
    const std::string input = s.path("in.wav"), fifo = s.path("pipe");
    write_file(input, 2, 48000, kFrames);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that gives up after a while, should the FIFO have been replaced.
    const Result r = shell(s, "timeout 10 cat " + fifo + " > " + s.path("got.wav") + " & timeout 20 " +
                                  std::string(kTool) + " --quiet " + input + " " + fifo + "; status=$?; wait; exit $status");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(S_ISFIFO(stat_of(fifo).st_mode));
    expect_output(s.path("got.wav"));
    // The header's sizes are the real ones: RIFF size + 8 is the stream's length.
    const std::string bytes = slurp(s.path("got.wav"));
    ASSERT_GE(bytes.size(), 44u);
    std::uint32_t riff = 0;
    std::memcpy(&riff, bytes.data() + 4, 4);
    EXPECT_EQ(std::size_t(riff) + 8, bytes.size());
    s.expect_no_partial();
}

// Character devices made in the scratch folder: /dev/null's numbers (1, 3) take the
// output and stay a device; /dev/full's (1, 7) refuse it with the system's words.
TEST(HostToolOutput, WritesADeviceStraight) {
    if (::geteuid() != 0) GTEST_SKIP() << "making device files needs root";
    Scratch s;
    const std::string input = s.path("in.wav"), null = s.path("null"), full = s.path("full");
    write_file(input, 2, 48000, kFrames);
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod: " << std::strerror(errno);
    for (const char* name : {"null", "full"}) {
        const std::string dev = s.path(name);
        const bool isFull = std::string(name) == "full";
        // With a WAV name too: the extension chooses the format, the path stays a device.
        const Result r = run(s, "--quiet " + input + " " + dev);
        if (isFull) {
            EXPECT_EQ(r.code, 4) << r.err;
            EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.code, 0) << r.err;
        }
        const struct stat st = stat_of(dev);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << name << " is no longer a device";
        EXPECT_EQ(st.st_rdev, makedev(1, isFull ? 7 : 3));
    }
    s.expect_no_partial();
}

TEST(HostToolOutput, RefusesWhatCannotBeWritten) {
    Scratch s;
    const std::string input = s.path("in.wav");
    write_file(input, 2, 48000, kFrames);
    fs::create_directories(s.dir / "folder");
    Result r = run(s, input + " " + s.path("folder"));
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("directory"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(s.dir / "folder"));
    if (::geteuid() != 0) {
        // A file its owner may not write stays as it is.
        const std::string locked = s.path("locked.wav");
        std::ofstream(locked) << "keep";
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
        r = run(s, input + " " + locked);
        EXPECT_EQ(r.code, 4) << r.err;
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        EXPECT_EQ(slurp(locked), "keep");
    }
    s.expect_no_partial();
}

// SIGINT, SIGTERM and SIGHUP while the output is being written: the temporary file is
// removed, an existing output stays as it was, and the host ends by the signal.
TEST(HostToolOutput, AnInterruptedRunLeavesNothingBehind) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        Scratch s;
        const std::string out = s.path("out.wav");
        std::ofstream(out) << "keep";
        int feed[2];
        ASSERT_EQ(::pipe(feed), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(feed[0], STDIN_FILENO);
            ::close(feed[0]);
            ::close(feed[1]);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDERR_FILENO);
            for (int k : {SIGINT, SIGTERM, SIGHUP}) ::signal(k, SIG_DFL);
            ::execl(kTool, kTool, "--quiet", "-", out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(feed[0]);
        // A WAV stream of unknown length: the host reads it until its end, which never comes.
        std::string header(44, '\0');
        const std::uint32_t words[] = {0xffffffffu, 16, 0x00020001u, 48000, 48000 * 4, 0x00100004u};
        std::memcpy(&header[0], "RIFF", 4);
        std::memcpy(&header[4], &words[0], 4);
        std::memcpy(&header[8], "WAVEfmt ", 8);
        std::memcpy(&header[16], &words[1], 20);
        std::memcpy(&header[36], "data", 4);
        std::memcpy(&header[40], &words[0], 4);
        std::string audio(48000 * 4, '\x10');  // a second of stereo 16-bit frames
        ASSERT_EQ(::write(feed[1], header.data(), header.size()), ssize_t(header.size()));
        ASSERT_EQ(::write(feed[1], audio.data(), audio.size()), ssize_t(audio.size()));
        bool partial = false;
        for (int tries = 0; tries < 500 && !partial; ++tries) {
            for (const std::string& e : s.entries()) partial = partial || e.find(".partial-") != std::string::npos;
            if (!partial) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(partial) << "no temporary output appeared";
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(feed[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ", status " << status;
        s.expect_no_partial();
        EXPECT_EQ(slurp(out), "keep");
    }
}

}  // namespace

#endif  // the host program is built
