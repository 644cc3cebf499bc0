// Messages of the file host on standard error: errors and notes, each on a line of its own
// even while the progress line is shown, and the progress line itself (on a terminal only).
#pragma once

#include <cstdint>
#include <string>

namespace vekhost {

// Exit codes of the host.
enum ExitCode : int { kOk = 0, kLibrary = 1, kUsage = 2, kInput = 3, kOutput = 4 };

// "vek-tovra-process: " and the formatted text on a line of its own.
[[gnu::format(printf, 1, 2)]] void report(const char* format, ...);

// Text for a library result code: "invalid argument (result -10006)".
std::string result_text(std::int32_t result);

// The progress line: shown only when standard error is a terminal and quiet is off.
void progress_begin(bool quiet, const std::string& what, std::int64_t totalFrames, std::int32_t rate);
void progress_update(std::int64_t frames);
void progress_end();

}  // namespace vekhost
