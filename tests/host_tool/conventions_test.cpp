// The host's conventions: short options, --version, the exit codes in --help, a progress
// line on a terminal only (an error after it starts on a new line), a summary that says
// what its timing covers; and vek-make-example --help.
#include <gtest/gtest.h>

#if defined(VEK_HOST_TOOL) && defined(VEK_HAVE_SNDFILE)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>

#include "host_tool_support.h"
#include "vek-tovra.h"

namespace {

using namespace host_test;

TEST(HostToolConventions, ShortOptionsVersionAndExitCodes) {
    Scratch s;
    const Result h = run(s, "-h"), help = run(s, "--help");
    EXPECT_EQ(h.code, 0);
    EXPECT_EQ(h.out, help.out);
    for (const char* words : {"Exit codes: 0 success", "1 the library refused", "2 a bad command line",
                              "3 an input", "4 an output", "-q, --quiet", "-h, --help"})
        EXPECT_NE(help.out.find(words), std::string::npos) << words;

    const Result v = run(s, "--version");
    EXPECT_EQ(v.code, 0);
    const char* library = nullptr;
    ASSERT_EQ(VEK_TovraPipeline_API_GetParam(nullptr, VEK_PARAM_LIBRARY_VERSION_STRING, &library), 0);
    EXPECT_EQ(v.out, std::string("vek-tovra-process ") + VEK_HOST_VERSION_TEXT + " (library " + library + ")\n");

    const std::string input = s.path("in.wav");
    write_file(input, 2, 48000, 4800);
    const Result loud = run(s, input + " " + s.path("a.wav"));
    ASSERT_EQ(loud.code, 0);
    // The summary says what its real-time factor covers.
    EXPECT_NE(loud.err.find("with reading and writing"), std::string::npos) << loud.err;
    EXPECT_NE(loud.err.find("the pipeline alone"), std::string::npos) << loud.err;
    const Result quiet = run(s, "-q " + input + " " + s.path("b.wav"));
    ASSERT_EQ(quiet.code, 0);
    EXPECT_TRUE(quiet.err.empty()) << quiet.err;
}

// Runs the host with standard error (and output) on a pseudo-terminal; what it printed.
// limit: a file size limit in bytes for the host, 0 for none.
Result run_on_terminal(const std::vector<std::string>& args, rlim_t limit = 0) {
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return {-1, "forkpty failed", ""};
    if (pid == 0) {
        if (limit) {
            // Writes past the limit fail (EFBIG) instead of ending the program.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kTool));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kTool, argv.data());
        ::_exit(127);
    }
    std::string text;
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0) break;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the program has ended
        text.append(buf, std::size_t(n));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {exit_code(status), text, ""};
}

TEST(HostToolConventions, TheProgressLineGoesToATerminalOnly) {
    Scratch s;
    const std::string input = s.path("long.wav");
    write_file(input, 2, 48000, 8 * 48000);
    // On a terminal: the percentage, ended by a new line before the summary.
    const Result t = run_on_terminal({input, s.path("out.wav")});
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_NE(t.err.find("100%"), std::string::npos) << t.err;
    EXPECT_NE(t.err.find("100%\r\n"), std::string::npos) << t.err;  // the terminal turns \n into \r\n
    // --quiet: none.
    const Result q = run_on_terminal({"--quiet", input, s.path("out2.wav")});
    ASSERT_EQ(q.code, 0) << q.err;
    EXPECT_EQ(q.err.find('%'), std::string::npos) << q.err;
    // Not a terminal: none (the summary only).
    const Result f = run(s, input + " " + s.path("out3.wav"));
    ASSERT_EQ(f.code, 0) << f.err;
    EXPECT_EQ(f.err.find('%'), std::string::npos) << f.err;
    EXPECT_EQ(f.err.find('\r'), std::string::npos) << f.err;
}

// A write that fails half way (a file size limit): the error starts on a line of its own
// after the progress line, and the temporary output is removed.
TEST(HostToolConventions, AnErrorAfterTheProgressLineStartsOnANewLine) {
    Scratch s;
    const std::string input = s.path("long.wav");
    write_file(input, 2, 48000, 10 * 48000);  // 1.9 MB of output
    std::ofstream(s.path("out.wav")) << "keep";
    const Result t = run_on_terminal({input, s.path("out.wav")}, 600000);
    EXPECT_EQ(t.code, 4) << t.err;
    const std::size_t at = t.err.find("vek-tovra-process: cannot write");
    ASSERT_NE(at, std::string::npos) << t.err;
    EXPECT_NE(t.err.find("File too large"), std::string::npos) << t.err;
    EXPECT_NE(t.err.find('%'), std::string::npos) << "no progress line before the error: " << t.err;
    ASSERT_GT(at, 0u);
    EXPECT_EQ(t.err[at - 1], '\n') << t.err;
    EXPECT_EQ(slurp(s.path("out.wav")), "keep");
    s.expect_no_partial();
}

TEST(HostToolConventions, MakeExampleHelpPrintsItsUsage) {
    Scratch s;
    for (const char* option : {"--help", "-h"}) {
        const Result r = shell(s, "cd " + s.dir.string() + " && " + VEK_MAKE_EXAMPLE + " " + option);
        EXPECT_EQ(r.code, 0) << option;
        EXPECT_NE(r.out.find("usage: vek-make-example OUTPUT [SECONDS]"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(s.dir / option)) << "wrote a file named " << option;
    }
    // Other options are refused; a name is written.
    const Result bad = shell(s, "cd " + s.dir.string() + " && " + VEK_MAKE_EXAMPLE + " --loud");
    EXPECT_EQ(bad.code, 2);
    EXPECT_FALSE(fs::exists(s.dir / "--loud"));
    const Result ok = shell(s, std::string(VEK_MAKE_EXAMPLE) + " " + s.path("ex.wav") + " 1");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(read_info(s.path("ex.wav")).frames, 48000);
}

}  // namespace

#endif  // the host program is built
