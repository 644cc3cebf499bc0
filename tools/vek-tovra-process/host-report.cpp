/*
 * Writes the host's messages to standard error, with one file-wide progress record shared by every
 * function that prints. progress_begin resets that record, progress_update redraws the line in
 * place with a carriage return, and both report and progress_end go through end_line, which moves
 * the cursor off an unfinished progress line. Nothing here locks the record, so calls are expected
 * from one thread at a time.
 */
#include "tools/vek-tovra-process/host-report.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "vek-tovra.h"

namespace vekhost {

namespace {

struct Progress {
    bool shown = false;      // a progress line is on the screen, the cursor at its end
    bool enabled = false;
    std::string what;
    std::int64_t total = -1;  // frames; -1 when the length is not known
    std::int32_t rate = 48000;
    long long last = -1;     // the last figure shown (percent or seconds)
};
Progress g_progress;

void end_line() {
    if (g_progress.shown) {
        std::fputc('\n', stderr);
        g_progress.shown = false;
        // Forgetting the last figure makes the next update draw the line again below the message,
        // even when the percentage has not moved.
        g_progress.last = -1;
    }
}

}  // namespace

void report(const char* format, ...) {
    end_line();
    std::fputs("vek-tovra-process: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

std::string result_text(std::int32_t result) {
    const char* what = nullptr;
    switch (result) {
        case VEK_ERR_UNSUPPORTED: what = "not supported"; break;
        case VEK_ERR_CAPACITY: what = "more than the instance has room for"; break;
        case VEK_ERR_ALIGNMENT: what = "misaligned memory"; break;
        case VEK_ERR_NO_MEMORY: what = "out of memory"; break;
        case VEK_ERR_LAYOUT: what = "a channel layout it cannot take"; break;
        case VEK_ERR_INVALID_ARG: what = "an invalid argument"; break;
        case VEK_ERR_BAD_FORMAT: what = "a bad format"; break;
        case VEK_ERR_COMPONENT: what = "a component failed"; break;
        case VEK_ERR_VERSION: what = "a component version mismatch"; break;
        case VEK_PPP_ERR_RANGE: what = "a value out of range"; break;
        case VEK_PCM_ERR_FORMAT: what = "an unknown sample format"; break;
        default: break;
    }
    char buf[96];
    if (what)
        std::snprintf(buf, sizeof buf, "%s (result %d)", what, result);
    else
        std::snprintf(buf, sizeof buf, "result %d", result);
    return buf;
}

void progress_begin(bool quiet, const std::string& what, std::int64_t totalFrames, std::int32_t rate) {
    g_progress = Progress{};
    g_progress.enabled = !quiet && ::isatty(STDERR_FILENO) == 1;
    g_progress.what = what;
    g_progress.total = totalFrames;
    // progress_update divides by the rate for streams, so a rate of zero or less is replaced here.
    g_progress.rate = rate > 0 ? rate : 48000;
}

void progress_update(std::int64_t frames) {
    Progress& p = g_progress;
    if (!p.enabled) return;
    // At 48000 Hz this is 240000 frames. A known total must exceed it to get a line, which also
    // keeps a total of 0 away from the division below.
    const std::int64_t fiveSeconds = 5 * std::int64_t{p.rate};
    if (p.total >= 0) {
        // A known length: the percentage, for files of more than a few seconds.
        if (p.total <= fiveSeconds) return;
        const long long percent = static_cast<long long>(100 * frames / p.total);
        // Updates arrive once per processing call; comparing with the last figure limits the
        // output to one redraw per new percentage.
        if (percent == p.last) return;
        p.last = percent;
        std::fprintf(stderr, "\rprocessing %s: %3lld%%", p.what.c_str(), percent);
    } else {
        // A stream: the seconds done, once there are a few.
        if (frames <= fiveSeconds) return;
        const long long seconds = static_cast<long long>(frames / p.rate);
        if (seconds == p.last) return;
        p.last = seconds;
        std::fprintf(stderr, "\rprocessing %s: %lld s", p.what.c_str(), seconds);
    }
    p.shown = true;
    // The text ends without a newline, so it is flushed explicitly.
    std::fflush(stderr);
}

void progress_end() { end_line(); }

}  // namespace vekhost
