#include "tools/vek-tovra-process/host-io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/vek-tovra-process/host-report.h"

namespace vekhost {

// ---- Reading a stream ------------------------------------------------------------------------

// A forward-only stream seen by libsndfile as a file of unknown length. The first bytes
// are kept, so that the format probes can seek back within them; past them the stream is
// read once and seeks go forward only (by reading).
struct PipeReader {
    static constexpr std::int64_t kHeadBytes = std::int64_t{1} << 20;
    int fd = -1;
    std::vector<std::uint8_t> head;  // bytes 0 .. head.size() of the stream
    std::int64_t pos = 0;            // where libsndfile reads next
    std::int64_t consumed = 0;       // bytes taken from fd
    bool eof = false;
    int error = 0;  // errno of a failed read

    // Reads up to n bytes from fd into dst; 0 at the end.
    std::int64_t pull(void* dst, std::int64_t n) {
        if (eof || n <= 0) return 0;
        for (;;) {
            const ssize_t r = ::read(fd, dst, static_cast<std::size_t>(n));
            if (r > 0) {
                consumed += r;
                return r;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) error = errno;
            eof = true;
            return 0;
        }
    }
    // Extends the kept head by up to n bytes.
    std::int64_t pull_head(std::int64_t n) {
        const std::size_t at = head.size();
        head.resize(at + static_cast<std::size_t>(n));
        const std::int64_t r = pull(head.data() + at, n);
        head.resize(at + static_cast<std::size_t>(r));
        return r;
    }

    std::int64_t read(void* buffer, std::int64_t n) {
        auto* b = static_cast<std::uint8_t*>(buffer);
        std::int64_t done = 0;
        while (done < n) {
            const auto kept = static_cast<std::int64_t>(head.size());
            if (pos < kept) {
                const std::int64_t k = std::min(n - done, kept - pos);
                std::memcpy(b + done, head.data() + pos, static_cast<std::size_t>(k));
                done += k;
                pos += k;
                continue;
            }
            if (pos != consumed) break;  // bytes that were not kept (seeks prevent this)
            if (consumed < kHeadBytes) {
                if (pull_head(std::min(n - done, kHeadBytes - consumed)) == 0) break;
                continue;
            }
            const std::int64_t r = pull(b + done, n - done);
            if (r == 0) break;
            done += r;
            pos += r;
        }
        return done;
    }

    std::int64_t seek(std::int64_t offset, int whence) {
        std::int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? pos + offset : -1;
        if (target < 0) return -1;  // the end of a stream is not known
        if (target <= consumed) {
            if (target < static_cast<std::int64_t>(head.size()) || target == consumed) return pos = target;
            return -1;
        }
        std::uint8_t scratch[65536];
        while (consumed < target && !eof) {
            if (consumed < kHeadBytes)
                pull_head(std::min(target, kHeadBytes) - consumed);
            else
                pull(scratch, std::min<std::int64_t>(target - consumed, sizeof scratch));
        }
        return pos = std::min(target, consumed);
    }
};

namespace {

bool write_all(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

sf_count_t pipe_length(void*) { return SF_COUNT_MAX; }  // unknown: read to the end
sf_count_t pipe_seek(sf_count_t offset, int whence, void* user) {
    return static_cast<PipeReader*>(user)->seek(offset, whence);
}
sf_count_t pipe_read(void* buffer, sf_count_t n, void* user) { return static_cast<PipeReader*>(user)->read(buffer, n); }
sf_count_t pipe_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t pipe_tell(void* user) { return static_cast<PipeReader*>(user)->pos; }

SF_VIRTUAL_IO g_pipeIo = {pipe_length, pipe_seek, pipe_read, pipe_write, pipe_tell};

}  // namespace

// A stream that libsndfile reads in its own pipe mode gets its first bytes back through a
// pipe of the host's: a thread hands them over, then copies the rest of the stream.
struct StreamPump {
    int source = -1;
    int sink = -1;  // the write end; the thread closes it at the stream's end
    std::vector<std::uint8_t> head;

    void run() {
        // A reader that stopped early makes writes fail with EPIPE, not a signal.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        bool ok = write_all(sink, head.data(), head.size());
        std::vector<std::uint8_t> buf(65536);
        while (ok) {
            const ssize_t r = ::read(source, buf.data(), buf.size());
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            ok = write_all(sink, buf.data(), static_cast<std::size_t>(r));
        }
        ::close(sink);
    }
};

Input::Input() = default;

Input::~Input() {
    if (file) sf_close(file);
    if (ownsFd && fd >= 0) ::close(fd);
    if (pumpFd >= 0) ::close(pumpFd);  // a pump still copying ends at its next write
}

namespace {

// Reads up to n bytes, fewer only at the end of the stream; -1 after an error.
ssize_t read_up_to(int fd, std::uint8_t* dst, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, dst + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Opens a stream (a pipe, FIFO, terminal or socket). libsndfile reads most formats from
// a pipe in a mode of its own that never seeks; FLAC and CAF it cannot, so those streams
// are read through the forward-only reader above, which keeps the stream's head for the
// probes that seek back. (The reader is no good for WAV: libsndfile, taking it for a
// file, would look for chunks after the data, at the end of a stream that has none.)
SNDFILE* open_stream(Input* in) {
    std::uint8_t magic[4];
    const ssize_t n = read_up_to(in->fd, magic, sizeof magic);
    if (n < 0) {
        report("cannot read %s: %s", in->name.c_str(), std::strerror(errno));
        return nullptr;
    }
    if (n == 0) {
        report("cannot read %s: it is empty", in->name.c_str());
        return nullptr;
    }
    if (n == 4 && (std::memcmp(magic, "fLaC", 4) == 0 || std::memcmp(magic, "caff", 4) == 0)) {
        in->pipe = std::make_unique<PipeReader>();
        in->pipe->fd = in->fd;
        in->pipe->head.assign(magic, magic + n);
        in->pipe->consumed = n;
        return sf_open_virtual(&g_pipeIo, SFM_READ, &in->info, in->pipe.get());
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        report("cannot read %s: %s", in->name.c_str(), std::strerror(errno));
        return nullptr;
    }
    auto pump = std::make_shared<StreamPump>();
    pump->source = in->fd;
    pump->sink = ends[1];
    pump->head.assign(magic, magic + n);
    std::thread([pump] { pump->run(); }).detach();
    in->pumpFd = ends[0];
    in->streamed = true;
    return sf_open_fd(ends[0], SFM_READ, &in->info, SF_FALSE);
}

}  // namespace

int open_input(Input* in, const std::string& path) {
    const bool stdinput = path == "-";
    in->name = stdinput ? "standard input" : path;
    if (stdinput) {
        in->fd = STDIN_FILENO;
    } else {
        in->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in->fd < 0) {
            report("cannot read %s: %s", path.c_str(), std::strerror(errno));
            return kInput;
        }
        in->ownsFd = true;
    }
    struct stat st {};
    if (::fstat(in->fd, &st) != 0) {
        report("cannot read %s: %s", in->name.c_str(), std::strerror(errno));
        return kInput;
    }
    if (S_ISDIR(st.st_mode)) {
        report("cannot read %s: it is a directory", in->name.c_str());
        return kInput;
    }
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        report("cannot read %s: it is empty", in->name.c_str());
        return kInput;
    }
    if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) {
        in->file = sf_open_fd(in->fd, SFM_READ, &in->info, SF_FALSE);
    } else {
        in->file = open_stream(in);
        if (!in->file && !in->pipe && !in->streamed) return kInput;  // said already
    }
    if (!in->file) {
        if (in->pipe && in->pipe->error != 0)
            report("cannot read %s: %s", in->name.c_str(), std::strerror(in->pipe->error));
        else
            report("cannot read %s: %s", in->name.c_str(), sf_strerror(nullptr));
        return kInput;
    }
    in->lengthKnown = !in->pipe && !in->streamed && in->info.frames >= 0 && in->info.frames != SF_COUNT_MAX;
    return kOk;
}

std::int64_t read_frames(Input* in, float* buffer, std::int64_t frames) {
    std::int64_t done = 0;
    while (done < frames) {
        const sf_count_t got = sf_readf_float(in->file, buffer + done * in->info.channels, frames - done);
        if (got <= 0) break;
        done += got;
    }
    if (done < frames && (sf_error(in->file) != SF_ERR_NO_ERROR || (in->pipe && in->pipe->error != 0))) return -1;
    return done;
}

// ---- Removing a temporary output on a signal ------------------------------------------------------

namespace {

char g_cleanupPath[PATH_MAX + 64];
volatile sig_atomic_t g_cleanupArmed = 0;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void on_signal(int sig) {
    if (g_cleanupArmed) ::unlink(g_cleanupPath);
    // The handler was reset on entry: the signal ends the host as it would have.
    ::raise(sig);
}

// Signals blocked while the temporary file comes and goes, so that the handler never sees
// half a path or removes a file that has just been renamed into place.
struct SignalBlock {
    sigset_t old;
    SignalBlock() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kCleanupSignals) sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &old);
    }
    ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &old, nullptr); }
};

void arm_cleanup(const std::string& path) {
    if (path.size() >= sizeof g_cleanupPath) return;
    std::memcpy(g_cleanupPath, path.c_str(), path.size() + 1);
    g_cleanupArmed = 1;
}
void disarm_cleanup() { g_cleanupArmed = 0; }

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}


void put_u16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put_u32(std::uint8_t* p, std::uint32_t v) {
    put_u16(p, v & 0xffff);
    put_u16(p + 2, v >> 16);
}

// The header of a WAV stream: RIFF, a 16-byte fmt chunk and the head of the data chunk,
// with the data length when it is known and 0xffffffff (unknown) when not. Returns the
// sample bytes the header promises (-1: none), or -2 for a sample format a plain WAV
// stream cannot carry.
std::int64_t write_wav_stream_header(int fd, const SF_INFO& info, std::int64_t frames, bool* written) {
    *written = false;
    int tag = 1, bits = 0;
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8: bits = 8; break;
        case SF_FORMAT_PCM_16: bits = 16; break;
        case SF_FORMAT_PCM_24: bits = 24; break;
        case SF_FORMAT_PCM_32: bits = 32; break;
        case SF_FORMAT_FLOAT: tag = 3, bits = 32; break;
        case SF_FORMAT_DOUBLE: tag = 3, bits = 64; break;
        default: return -2;
    }
    const std::uint32_t align = static_cast<std::uint32_t>(info.channels) * static_cast<std::uint32_t>(bits / 8);
    std::int64_t data = frames >= 0 ? frames * align : -1;
    if (data > std::int64_t{0xffffffff} - 64) data = -1;  // too long for RIFF sizes: unknown
    const std::uint32_t dataField = data >= 0 ? static_cast<std::uint32_t>(data) : 0xffffffffu;
    const std::uint32_t riffField = data >= 0 ? static_cast<std::uint32_t>(36 + data + (data & 1)) : 0xffffffffu;
    std::uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, riffField);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, static_cast<std::uint32_t>(tag));
    put_u16(h + 22, static_cast<std::uint32_t>(info.channels));
    put_u32(h + 24, static_cast<std::uint32_t>(info.samplerate));
    put_u32(h + 28, static_cast<std::uint32_t>(info.samplerate) * align);
    put_u16(h + 32, align);
    put_u16(h + 34, static_cast<std::uint32_t>(bits));
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, dataField);
    *written = write_all(fd, h, sizeof h);
    return data;
}

void report_write_error(const Output* out, int err) {
    if (err != 0)
        report("cannot write %s: %s", out->name.c_str(), std::strerror(err));
    else
        report("cannot write %s: %s", out->name.c_str(), sf_strerror(out->file));
}

}  // namespace

void install_cleanup_handlers() {
    for (int s : kCleanupSignals) {
        struct sigaction old {};
        ::sigaction(s, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // keep what the caller chose (nohup)
        struct sigaction act {};
        act.sa_handler = on_signal;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESETHAND;
        ::sigaction(s, &act, nullptr);
    }
}

// ---- Writing the output ---------------------------------------------------------------------------

Output::~Output() {
    if (file) sf_close(file);
    if (ownsFd && fd >= 0) ::close(fd);
    if (!temp.empty()) {
        SignalBlock block;
        ::unlink(temp.c_str());
        disarm_cleanup();
    }
}

int inspect_output(Output* out, const std::string& path) {
    if (path == "-") {
        out->name = "standard output";
        out->kind = OutputKind::Straight;
        return kOk;
    }
    out->name = path;
    // Follow symbolic links to the file they name: the output is written there.
    std::string p = path;
    struct stat st {};
    for (int hops = 0;; ++hops) {
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                report("cannot write %s: %s", path.c_str(), std::strerror(errno));
                return kOutput;
            }
            out->target = p;
            out->kind = OutputKind::NewFile;
            return kOk;
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (hops >= 40) {
            report("cannot write %s: %s", path.c_str(), std::strerror(ELOOP));
            return kOutput;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size() - 1);
        if (n < 0) {
            report("cannot write %s: %s", path.c_str(), std::strerror(errno));
            return kOutput;
        }
        const std::string to(link.data(), static_cast<std::size_t>(n));
        p = to[0] == '/' ? to : directory_of(p) + "/" + to;
    }
    out->target = p;
    if (S_ISDIR(st.st_mode)) {
        report("cannot write %s: it is a directory", path.c_str());
        return kOutput;
    }
    if (S_ISREG(st.st_mode)) {
        // Replaced only where it may be written, as a plain write would be.
        if (::access(p.c_str(), W_OK) != 0) {
            report("cannot write %s: %s", path.c_str(), std::strerror(errno));
            return kOutput;
        }
        out->kind = OutputKind::ReplaceFile;
        out->mode = st.st_mode & 07777;
        out->uid = st.st_uid;
        out->gid = st.st_gid;
        return kOk;
    }
    out->kind = OutputKind::Straight;  // a device, FIFO or socket
    return kOk;
}

int open_output(Output* out, SF_INFO* info, std::int64_t frames) {
    if (out->kind != OutputKind::Straight) {
        const std::string dir = directory_of(out->target);
        // The temporary name stays within a file name's length whatever the output's.
        std::string pattern = dir + "/." + base_of(out->target).substr(0, 200) + ".partial-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd;
        {
            SignalBlock block;
            fd = ::mkstemp(name.data());
            if (fd >= 0) {
                out->temp = name.data();
                arm_cleanup(out->temp);
            }
        }
        if (fd < 0) {
            report("cannot write in %s: %s", dir.c_str(), std::strerror(errno));
            return kOutput;
        }
        out->fd = fd;
        out->ownsFd = true;
        if (out->kind == OutputKind::ReplaceFile) {
            // The file keeps its owner where that can be set, then its mode.
            (void)::fchown(fd, out->uid, out->gid);
            (void)::fchmod(fd, out->mode);
        } else {
            // mkstemp makes the file private; a new output gets the mode of a plain create.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            (void)::fchmod(fd, 0666 & ~mask);
        }
    } else if (out->target.empty()) {
        out->fd = STDOUT_FILENO;
    } else {
        out->fd = ::open(out->target.c_str(), O_WRONLY | O_CLOEXEC);
        if (out->fd < 0) {
            report("cannot write %s: %s", out->name.c_str(), std::strerror(errno));
            return kOutput;
        }
        out->ownsFd = true;
    }

    struct stat st {};
    (void)::fstat(out->fd, &st);
    const bool seekable = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) ||
                          (S_ISCHR(st.st_mode) && ::lseek(out->fd, 0, SEEK_CUR) >= 0);
    const int major = info->format & SF_FORMAT_TYPEMASK;
    if (!seekable && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX)) {
        // libsndfile writes WAV only where it can seek back to its header: the header (a
        // plain one: the output is stereo) goes first, the samples follow as raw
        // little-endian data.
        bool written = false;
        const std::int64_t promised = write_wav_stream_header(out->fd, *info, frames, &written);
        if (promised == -2) {
            report("cannot write %s: a WAV stream carries 8-, 16-, 24- or 32-bit or float samples (--sample-format)",
                   out->name.c_str());
            return kUsage;
        }
        if (!written) {
            report_write_error(out, errno);
            return kOutput;
        }
        out->streamHeader = true;
        out->promisedBytes = promised;
        SF_INFO raw = *info;
        raw.format = SF_FORMAT_RAW | (info->format & SF_FORMAT_SUBMASK) | SF_ENDIAN_LITTLE;
        out->file = sf_open_fd(out->fd, SFM_WRITE, &raw, SF_FALSE);
    } else {
        out->file = sf_open_fd(out->fd, SFM_WRITE, info, SF_FALSE);
    }
    if (!out->file) {
        report("cannot write %s: %s", out->name.c_str(), sf_strerror(nullptr));
        return kOutput;
    }
    sf_command(out->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return kOk;
}

int write_frames(Output* out, const float* buffer, std::int64_t frames) {
    if (frames <= 0) return kOk;
    errno = 0;
    const sf_count_t done = sf_writef_float(out->file, buffer, frames);
    if (done != frames) {
        report_write_error(out, errno);
        return kOutput;
    }
    return kOk;
}

int finish_output(Output* out) {
    errno = 0;
    const int closed = sf_close(out->file);
    out->file = nullptr;
    if (closed != 0) {
        report_write_error(out, errno);
        return kOutput;
    }
    if (out->streamHeader && out->promisedBytes >= 0 && (out->promisedBytes & 1)) {
        const std::uint8_t pad = 0;  // RIFF chunks are padded to an even length
        if (!write_all(out->fd, &pad, 1)) {
            report_write_error(out, errno);
            return kOutput;
        }
    }
    if (!out->temp.empty() && ::fsync(out->fd) != 0) {
        report_write_error(out, errno);
        return kOutput;
    }
    if (out->ownsFd) {
        const int fd = out->fd;
        out->fd = -1;
        out->ownsFd = false;
        if (::close(fd) != 0) {
            report_write_error(out, errno);
            return kOutput;
        }
    }
    if (!out->temp.empty()) {
        SignalBlock block;
        if (std::rename(out->temp.c_str(), out->target.c_str()) != 0) {
            report("cannot write %s: %s", out->name.c_str(), std::strerror(errno));
            return kOutput;  // the destructor removes the temporary file
        }
        out->temp.clear();
        disarm_cleanup();
    }
    return kOk;
}

// ---- Formats -------------------------------------------------------------------------------------

int format_of_word(const std::string& word) {
    std::string w;
    for (char c : word) w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    static const struct {
        const char* word;
        int major;
    } kAliases[] = {{"wav", SF_FORMAT_WAV}, {"wave", SF_FORMAT_WAV}, {"flac", SF_FORMAT_FLAC},
                    {"aif", SF_FORMAT_AIFF}, {"aiff", SF_FORMAT_AIFF}, {"ogg", SF_FORMAT_OGG},
                    {"mp3", SF_FORMAT_MPEG}};
    for (const auto& a : kAliases)
        if (w == a.word) return a.major;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO f{};
        f.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &f, sizeof f) == 0 && f.extension && w == f.extension)
            return f.format & SF_FORMAT_TYPEMASK;
    }
    return 0;
}

int format_of_name(const std::string& path) {
    const std::string base = base_of(path);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == base.size()) return 0;
    const int major = format_of_word(base.substr(dot + 1));
    return major != 0 ? major : -1;
}

std::string format_name(int major) {
    switch (major) {
        case SF_FORMAT_WAV: return "WAV";
        case SF_FORMAT_FLAC: return "FLAC";
        default: break;
    }
    SF_FORMAT_INFO f{};
    f.format = major;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &f, sizeof f) == 0 && f.name) return f.name;
    return "this format";
}

}  // namespace vekhost
