// Reading the input and writing the output of the file host.
//
// Input: a file, a device or FIFO, or standard input ("-"), in any format libsndfile
// reads. Files are opened as files; pipes and other streams are read forward only, and to
// their end whatever length their header claims.
//
// Output ("-" is standard output):
//   - a regular file or a new path: written to a temporary file beside it and renamed
//     over it only when everything succeeded; an existing file keeps its mode (and its
//     owner, where that can be set);
//   - a symbolic link: written through to its target, which is treated as above;
//   - a device, FIFO or standard output: written straight; a WAV stream to something that
//     cannot seek gets its header first, with the data length when it is known;
//   - SIGINT, SIGTERM and SIGHUP remove a temporary file before the host ends.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vekhost {

struct PipeReader;

struct Input {
    std::string name;  // for messages: the path, or "standard input"
    SNDFILE* file = nullptr;
    SF_INFO info{};
    bool lengthKnown = false;  // info.frames is the file's length
    int fd = -1;
    bool ownsFd = false;
    std::unique_ptr<PipeReader> pipe;  // a FLAC stream, read forward only
    bool streamed = false;             // another stream, read by libsndfile's pipe mode
    int pumpFd = -1;                   // the host's pipe that libsndfile then reads

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
};

// Opens path ("-": standard input); 0, or an exit code after a message.
int open_input(Input* in, const std::string& path);

// Reads up to frames frames, fewer only at the end; -1 after a read error.
std::int64_t read_frames(Input* in, float* buffer, std::int64_t frames);

// Where the output goes, as open_output found it.
enum class OutputKind { NewFile, ReplaceFile, Straight };

struct Output {
    std::string name;    // for messages: the path given, or "standard output"
    std::string target;  // the path written (a symbolic link's target); empty for stdout
    OutputKind kind = OutputKind::NewFile;
    std::uint32_t mode = 0;            // an existing file's mode, owner and group
    std::uint32_t uid = 0, gid = 0;
    SNDFILE* file = nullptr;
    int fd = -1;
    bool ownsFd = false;
    std::string temp;      // the temporary file, while it exists
    bool streamHeader = false;      // a WAV header written by the host, then raw samples
    std::int64_t promisedBytes = -1; // the data length that header gives; -1 for none

    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
};

// Installs the signal handlers that remove a temporary output.
void install_cleanup_handlers();

// Finds out what path is ("-": standard output) without writing anything; 0, or an exit
// code after a message.
int inspect_output(Output* out, const std::string& path);

// Opens the output inspect_output found for info (format, rate, channels); frames is the
// number of frames that will be written, or -1 when it is not known yet.
int open_output(Output* out, SF_INFO* info, std::int64_t frames);

// Writes frames interleaved frames; 0, or an exit code after a message.
int write_frames(Output* out, const float* buffer, std::int64_t frames);

// Closes the output and, for a temporary file, renames it into place.
int finish_output(Output* out);

// The major format that a file name's extension names (SF_FORMAT_WAV, ...), 0 for none,
// -1 for an extension libsndfile does not write.
int format_of_name(const std::string& path);
// The major format named by a word ("wav", "flac", ...), 0 for none.
int format_of_word(const std::string& word);
// "WAV", "FLAC", ...
std::string format_name(int major);

}  // namespace vekhost
