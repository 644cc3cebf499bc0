// vek-tovra-process: runs an audio file through the pipeline family (premix, the 24-bit
// step and postmix) and writes the result.
//
//   vek-tovra-process [options] INPUT OUTPUT
//
// The file is read with libsndfile (WAV, FLAC and whatever else it reads), converted to
// interleaved float and passed to VEK_TovraPipeline_API_Process in calls of --frames
// samples. Every catalogued parameter is set with its catalogue option text; the host
// looks the option up in the catalogue the library carries (compiled into this program),
// checks the value against the parameter's range record and hands it to SetParam.
//
// The output is aligned with the input: the re-blocking delay the pipeline reports is
// taken off the front, and as many zeros are fed at the end, so the output holds exactly
// as many frames as the input. It is written to a temporary file in the output's folder
// and renamed over OUTPUT only when everything succeeded.
//
// Exit codes: 0 success, 1 the library refused a call, 2 a bad command line, 3 an input
// file that cannot be read, 4 an output that cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef VEK_HAVE_MYSOFA
#include <mysofa.h>
#endif

#include "pipeline/api-range.h"
#include "vek-tovra.h"

namespace {

enum ExitCode : int { kOk = 0, kLibrary = 1, kUsage = 2, kInput = 3, kOutput = 4 };

// ---- The catalogue -----------------------------------------------------------------------

// The family lists, and the catalogue records that no family list presents.
const vekPppApiRecordHead* const* const kLists[] = {
    vekPppTovraPremixApiInfoCommon, vekPppPremixVolEqApiInfo,       vekPppTovraPremixApiInfo,
    vekPppTovraPostmixApiInfoCommon, vekPppPostmixPersonalEqApiInfo, vekPppTovraPostmixApiInfo,
    vekPppOriel2ApiInfo,
};
const vekPppApiInfoRecord* const kUnlisted[] = {
    &vekPppApiInfo_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32,
    &vekPppApiInfo_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32,
};

// Calls f(title, record) list by list. Entry 0 of a list is read as its title, so the walk starts
// at 1 and stops at the null pointer that ends the list; entries that are not info records are
// skipped. The unlisted records come last with a null title. A record held by two lists is visited
// twice and f cannot stop the walk, so callers must handle both.
template <typename F>
void for_each_record(F&& f) {
    for (const vekPppApiRecordHead* const* list : kLists) {
        const vekPppApiTitleRecord* title = vekPppApiAsTitle(list[0]);
        for (std::size_t i = 1; list[i]; ++i)
            if (const vekPppApiInfoRecord* rec = vekPppApiAsInfo(list[i])) f(title, rec);
    }
    for (const vekPppApiInfoRecord* rec : kUnlisted) f(nullptr, rec);
}

// Compares the whole option text including its leading dashes, because parse_args passes the
// argument unstripped. The walk runs on after a hit, so the test on found keeps the first match.
// Records with an empty option cannot be reached from the command line. Returns null for an
// unknown option.
const vekPppApiInfoRecord* find_option(std::string_view option) {
    const vekPppApiInfoRecord* found = nullptr;
    for_each_record([&](const vekPppApiTitleRecord*, const vekPppApiInfoRecord* rec) {
        if (!found && rec->option[0] != '\0' && option == rec->option) found = rec;
    });
    return found;
}

// False marks a command: parse_args then stores no bytes, and run hands SetParam a null value.
bool takes_value(const vekPppApiInfoRecord* rec) { return rec->range->kind != VEK_PPP_API_RANGE_NONE; }

// Returns an empty string when the record has no label for position i, which must not be negative.
// The label array is taken to end at a null pointer, so each entry from 0 to i is tested before
// labels[i] is used; with two labels and i = 3 the loop stops at entry 2 and does not read beyond
// it.
std::string label_of(const vekPppApiInfoRecord* rec, std::int32_t i) {
    if (rec->labels == nullptr) return {};
    for (std::int32_t k = 0; k <= i; ++k)
        if (rec->labels[k] == nullptr) return {};
    return rec->labels[i];
}

// The legal values of a record as one line of help text.
std::string describe_range(const vekPppApiInfoRecord* rec) {
    const vekPppApiRangeRecord& r = *rec->range;
    // Holds one formatted number or phrase at a time. Labels and units have no fixed length, so
    // they are appended to the string directly instead of passing through this buffer.
    char buf[96];
    std::string s;
    switch (r.kind) {
        case VEK_PPP_API_RANGE_I32:
            std::snprintf(buf, sizeof buf, "%d..%d, default %d", r.u.i32.min, r.u.i32.max, r.u.i32.def);
            s = buf;
            break;
        case VEK_PPP_API_RANGE_I64:
            std::snprintf(buf, sizeof buf, "%lld..%lld", static_cast<long long>(r.u.i64.min),
                          static_cast<long long>(r.u.i64.max));
            s = buf;
            break;
        case VEK_PPP_API_RANGE_F32:
            std::snprintf(buf, sizeof buf, "%g..%g, default %g", double(r.u.f32.min), double(r.u.f32.max),
                          double(r.u.f32.def));
            s = buf;
            break;
        case VEK_PPP_API_LIST_I32:
            // Values labelled off and on, for example, give "one of 0 (off) 1 (on), default 0".
            // Lists flagged numeric show the bare numbers even if labels exist.
            s = "one of";
            for (std::int32_t i = 0; i < r.u.listI32.n; ++i) {
                std::snprintf(buf, sizeof buf, " %d", r.u.listI32.values[i]);
                s += buf;
                if (const std::string l = label_of(rec, i); !r.u.listI32.numeric && !l.empty()) s += " (" + l + ")";
            }
            std::snprintf(buf, sizeof buf, ", default %d", r.u.listI32.def);
            s += buf;
            break;
        case VEK_PPP_API_LIST_I64:
            s = "one of";
            for (std::int32_t i = 0; i < r.u.listI64.n; ++i) {
                // 64-bit list values are shown in hex with a 0x prefix, a form that parse_int
                // reads back, so a value can be copied from the help text.
                std::snprintf(buf, sizeof buf, " 0x%llx", static_cast<unsigned long long>(r.u.listI64.values[i]));
                s += buf;
                if (const std::string l = label_of(rec, i); !r.u.listI64.numeric && !l.empty()) s += " (" + l + ")";
            }
            std::snprintf(buf, sizeof buf, ", default 0x%llx", static_cast<unsigned long long>(r.u.listI64.def));
            s += buf;
            break;
        case VEK_PPP_API_RANGE_NONE: s = "no value"; break;
        case VEK_PPP_API_RANGE_STRING:
            std::snprintf(buf, sizeof buf, "text of up to %d characters", r.u.string.maxLength);
            s = buf;
            break;
        default: s = "not settable"; break;
    }
    if (r.count > 1) {
        std::snprintf(buf, sizeof buf, "; %d comma-separated values", r.count);
        s += buf;
    }
    if (rec->unit[0] != '\0') {
        s += "; unit ";
        s += rec->unit;
        // A scale of 0 is treated like 1: neither adds a factor to the unit.
        if (rec->scale != 0.0f && rec->scale != 1.0f) {
            std::snprintf(buf, sizeof buf, " x %g", double(rec->scale));
            s += buf;
        }
    }
    return s;
}

void print_help(std::FILE* f) {
    std::fprintf(f,
                 "usage: vek-tovra-process [options] INPUT OUTPUT\n"
                 "\n"
                 "Runs INPUT (WAV, FLAC, ...) through the pipeline (premix, 24-bit step, postmix)\n"
                 "and writes OUTPUT with as many frames as INPUT.\n"
                 "\n"
                 "Host options:\n"
                 "  --help                 this text\n"
                 "  --frames N             samples per Process call (1..65536, default 1024)\n"
                 "  --output-format F      wav or flac (default: the input's container)\n"
                 "  --sample-format S      pcm16, pcm24, pcm32 or float (default: the input's)\n"
                 "  --sofa FILE            load room responses for the input's channel positions\n"
                 "                         from a SOFA file into room-response bank 0\n"
                 "  --quiet                no progress line and no timing\n"
                 "\n"
                 "Library parameters (values are the stored integers; masks may be hex;\n"
                 "list values may also be given by their label):\n");
    const vekPppApiTitleRecord* last = nullptr;
    bool unlistedShown = false;
    // Holds the records already printed, in order; a linear search in it suppresses the second
    // visit of a shared record.
    std::vector<const vekPppApiInfoRecord*> shown;  // the shared records are in two lists
    for_each_record([&](const vekPppApiTitleRecord* title, const vekPppApiInfoRecord* rec) {
        if (rec->option[0] == '\0' || std::find(shown.begin(), shown.end(), rec) != shown.end()) return;
        shown.push_back(rec);
        // The heading is printed when the first record that survives the filter above arrives, so
        // a list whose records were all shown before, or have no option, leaves no empty heading.
        if (title && title != last) {
            std::fprintf(f, "\n %s:\n", title->title);
            last = title;
        } else if (!title && !unlistedShown) {
            std::fprintf(f, "\n Other:\n");
            unlistedShown = true;
        }
        std::fprintf(f, "  %-48s %s\n      %s\n", rec->option, rec->longLabel, describe_range(rec).c_str());
    });
}

// ---- Values --------------------------------------------------------------------------------

bool parse_int(std::string_view text, long long* out) {
    // The view may be one piece of a comma-separated text and so has no terminator of its own;
    // strtoll needs the copy.
    const std::string s(text);
    if (s.empty()) return false;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: 0x1e is 30, 30 is 30, and 010 is octal 8.
    const long long v = std::strtoll(s.c_str(), &end, 0);
    // The whole text must be used up, so "12a" is refused. On failure *out keeps its old value.
    if (errno != 0 || end == s.c_str() || *end != '\0') return false;
    *out = v;
    return true;
}

// A list value given by its label.
bool parse_label(const vekPppApiInfoRecord* rec, std::string_view text, std::int32_t* index) {
    const vekPppApiRangeRecord& r = *rec->range;
    // Kinds that are not lists get n = 0, so the loop is skipped and the caller goes on to parse a
    // number. The index returned is a position in the record's values array, not the value itself,
    // and the comparison is exact, including case.
    const std::int32_t n = r.kind == VEK_PPP_API_LIST_I32 ? r.u.listI32.n : r.kind == VEK_PPP_API_LIST_I64 ? r.u.listI64.n : 0;
    for (std::int32_t i = 0; i < n; ++i)
        if (const std::string l = label_of(rec, i); !l.empty() && text == l) {
            *index = i;
            return true;
        }
    return false;
}

// The value bytes of one option, checked against the catalogue's range record.
struct Value {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

// Splits the text at commas, turns each piece into an integer by label or by number, and packs the
// integers without gaps in native byte order, 4 or 8 bytes each according to the kind. The range
// check then runs over the packed array, in the same form that run later passes to SetParam.
Value parse_value(const vekPppApiInfoRecord* rec, std::string_view text) {
    const vekPppApiRangeRecord& r = *rec->range;
    Value v;
    // A record count of 0 is treated as a single value.
    const std::int32_t count = std::max<std::int32_t>(1, r.count);
    const bool wide = r.kind == VEK_PPP_API_RANGE_I64 || r.kind == VEK_PPP_API_LIST_I64;
    // Just the four integer kinds can be packed below. Float, string and other kinds are refused
    // here, before any union member of the wrong type is read.
    if (r.kind != VEK_PPP_API_RANGE_I32 && r.kind != VEK_PPP_API_RANGE_I64 && r.kind != VEK_PPP_API_LIST_I32 &&
        r.kind != VEK_PPP_API_LIST_I64) {
        v.error = "this parameter takes no value from the command line";
        return v;
    }
    std::vector<std::string_view> parts;
    // Every comma ends a piece, so "1,2," gives three pieces, the last one empty, and an empty
    // text gives one empty piece. The count test below then catches a stray comma, and parse_int
    // refuses an empty piece.
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (static_cast<std::int32_t>(parts.size()) != count) {
        v.error = "expects " + std::to_string(count) + (count == 1 ? " value" : " comma-separated values");
        return v;
    }
    for (std::string_view p : parts) {
        long long x = 0;
        std::int32_t index = 0;
        // Labels are tried before numbers, so a label that is spelled like a number wins over that
        // number.
        if (parse_label(rec, p, &index)) {
            x = r.kind == VEK_PPP_API_LIST_I32 ? r.u.listI32.values[index] : r.u.listI64.values[index];
        } else if (!parse_int(p, &x)) {
            v.error = "'" + std::string(p) + "' is not a number";
            return v;
        }
        if (wide) {
            const std::int64_t w = x;
            const auto* b = reinterpret_cast<const std::uint8_t*>(&w);
            v.bytes.insert(v.bytes.end(), b, b + sizeof w);
        } else {
            // Tested before the cast: 4294967297 would otherwise be narrowed to 1 and could pass
            // the catalogue's range check.
            if (x < INT32_MIN || x > INT32_MAX) {
                v.error = "'" + std::string(p) + "' is out of range (" + describe_range(rec) + ")";
                return v;
            }
            const std::int32_t w = static_cast<std::int32_t>(x);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&w);
            v.bytes.insert(v.bytes.end(), b, b + sizeof w);
        }
    }
    // One call checks all elements, so the message quotes the whole option text and not the single
    // piece that failed.
    if (vekPppApiRangeCheck(v.bytes.data(), rec->range) != 0)
        v.error = "'" + std::string(text) + "' is out of range (" + describe_range(rec) + ")";
    return v;
}

// ---- Command line ------------------------------------------------------------------------

struct Setting {
    const vekPppApiInfoRecord* rec;
    std::vector<std::uint8_t> bytes;  // empty for a command
};

// Filled by parse_args and read by main and run. The settings keep the order of the command line,
// repeats included, and run applies them in that order, so a later setting reaches the library
// after an earlier one.
struct Options {
    std::string input, output, sofa;
    std::int32_t frames = 1024;
    int container = 0;  // SF_FORMAT_WAV, SF_FORMAT_FLAC or 0: the input's
    int subtype = 0;    // SF_FORMAT_PCM_16 ... or 0: the input's
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<Setting> settings;
};

// Returns the exit code so that a caller can report and leave in one statement.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "vek-tovra-process: %s (see --help)\n", message.c_str());
    return kUsage;
}

// Sorts the arguments into files, host options and catalogue options. Host options are tested
// first, so they win over a catalogue option with the same spelling. Values are checked here
// against the catalogue records, so most mistakes are reported before a file is opened or a
// pipeline created.
int parse_args(int argc, char** argv, Options* o) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Anything that does not start with two dashes is a file name, including "-" and "-x.wav".
        // A lone "--" makes all later arguments file names, which is how a name that begins with
        // two dashes can be given.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
            if (arg == "--") {
                for (++i; i < argc; ++i) files.emplace_back(argv[i]);
                break;
            }
            files.push_back(arg);
            continue;
        }
        std::string value;
        bool hasValue = false;
        // Cuts at the first equals sign, so "--sofa=a=b.sofa" yields the value "a=b.sofa".
        // "--sofa=" counts as having a value, an empty one. File names do not get this far and
        // keep their equals signs.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        // Gives the text after the equals sign if there was one, else consumes the next argument
        // by advancing the loop's own i. That argument is taken whatever it looks like, so
        // negative numbers work.
        auto next = [&](std::string* out) {
            if (hasValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        if (arg == "--help") {
            o->help = true;
            continue;
        }
        if (arg == "--quiet") {
            o->quiet = true;
            continue;
        }
        if (arg == "--frames" || arg == "--output-format" || arg == "--sample-format" || arg == "--sofa") {
            std::string v;
            if (!next(&v)) return usage_error(arg + " needs a value");
            if (arg == "--frames") {
                long long n = 0;
                if (!parse_int(v, &n) || n < 1 || n > 65536) return usage_error("--frames takes 1..65536, not '" + v + "'");
                o->frames = static_cast<std::int32_t>(n);
            } else if (arg == "--output-format") {
                if (v == "wav") o->container = SF_FORMAT_WAV;
                else if (v == "flac") o->container = SF_FORMAT_FLAC;
                else return usage_error("unsupported output format '" + v + "' (wav or flac)");
            } else if (arg == "--sample-format") {
                if (v == "pcm16") o->subtype = SF_FORMAT_PCM_16;
                else if (v == "pcm24") o->subtype = SF_FORMAT_PCM_24;
                else if (v == "pcm32") o->subtype = SF_FORMAT_PCM_32;
                else if (v == "float") o->subtype = SF_FORMAT_FLOAT;
                else return usage_error("unsupported sample format '" + v + "' (pcm16, pcm24, pcm32 or float)");
            } else {
                o->sofa = v;
            }
            continue;
        }
        const vekPppApiInfoRecord* rec = find_option(arg);
        if (!rec) return usage_error("unknown option " + arg);
        // The description is a text to read, not a value to set, so it becomes a flag that main
        // answers and does not enter the settings.
        if (rec->head.id == VEK_PARAM_LIBRARY_DESCRIPTION_STRING) {
            o->version = true;
            continue;
        }
        Setting s{rec, {}};
        if (takes_value(rec)) {
            std::string v;
            if (!next(&v)) return usage_error(arg + " needs a value (" + describe_range(rec) + ")");
            Value parsed = parse_value(rec, v);
            if (!parsed.error.empty()) return usage_error(arg + ": " + parsed.error);
            s.bytes = std::move(parsed.bytes);
        } else if (hasValue) {
            return usage_error(arg + " takes no value");
        }
        o->settings.push_back(std::move(s));
    }
    // These two need no files. The check comes after the loop, so a bad option elsewhere on the
    // line is still reported as an error.
    if (o->help || o->version) return kOk;
    if (files.size() != 2) return usage_error("expects an input and an output file");
    o->input = files[0];
    o->output = files[1];
    return kOk;
}

// ---- Files -----------------------------------------------------------------------------------

// A channel mask for a file's channel count: the catalogue's layouts, and for the other
// counts the front channels first.
VEK_TovraChannelMask mask_for_channels(int n) {
    // Each mask has as many bits set as the file has channels, with the bits numbered as in
    // kAzimuth. Two channels give 0x6, bits 1 and 2, L and R; seven give 0x787, bits 0 to 2 and 7
    // to 10. The result 0 stands for an unsupported count, which run refuses.
    switch (n) {
        case 1: return 0x1;
        case 2: return 0x6;
        case 3: return 0x7;
        case 4: return 0x1e;
        case 5: return 0x1f;
        case 6: return 0x3f;
        case 7: return 0x787;
        case 8: return 0x7a7;
        default: return 0;
    }
}

// The output in the output's folder under a temporary name, renamed into place at the end.
struct TempOutput {
    std::string path, temp;
    SNDFILE* file = nullptr;
    bool committed = false;

    ~TempOutput() {
        if (file) sf_close(file);
        // temp stays empty until mkstemp has succeeded, so nothing is unlinked when no file was
        // made.
        if (!committed && !temp.empty()) ::unlink(temp.c_str());
    }
};

int open_output(TempOutput* t, const std::string& path, SF_INFO* info) {
    t->path = path;
    const std::size_t slash = path.rfind('/');
    // "a/b.wav" gives the folder "a", "b.wav" gives ".", and "/b.wav" keeps the slash and gives
    // "/". The temporary file has to share the output's folder because rename does not work across
    // file systems.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = dir + "/." + base + ".partial-XXXXXX";
    // mkstemp overwrites the X characters in place, so it needs a writable, terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        std::fprintf(stderr, "vek-tovra-process: cannot write in %s: %s\n", dir.c_str(), std::strerror(errno));
        return kOutput;
    }
    // Recorded before anything else can fail, so the destructor removes the file if a later step
    // returns early.
    t->temp = name.data();
    // mkstemp makes the file private; the output gets the permissions of a plain create.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    // SF_TRUE hands the descriptor to libsndfile, so sf_close closes it and the code here must
    // not.
    t->file = sf_open_fd(fd, SFM_WRITE, info, SF_TRUE);
    if (!t->file) {
        std::fprintf(stderr, "vek-tovra-process: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return kOutput;
    }
    // Without clipping, float samples beyond full scale can wrap around when they are converted to
    // an integer format.
    sf_command(t->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return kOk;
}

// Closing comes first because libsndfile finishes the file at that point and can still report an
// error. The pointer is cleared before the result is looked at, so the destructor does not close
// the file twice. If the close or the rename fails, committed stays false and the destructor
// removes the temporary file.
int commit_output(TempOutput* t) {
    const int closed = sf_close(t->file);
    t->file = nullptr;
    if (closed != 0) {
        std::fprintf(stderr, "vek-tovra-process: cannot finish %s\n", t->path.c_str());
        return kOutput;
    }
    if (std::rename(t->temp.c_str(), t->path.c_str()) != 0) {
        std::fprintf(stderr, "vek-tovra-process: cannot rename to %s: %s\n", t->path.c_str(), std::strerror(errno));
        return kOutput;
    }
    t->committed = true;
    return kOk;
}

// ---- Room responses from a SOFA file -------------------------------------------------------

// Azimuths (degrees, counter-clockwise from the front) of the loudspeaker bits 0..10: C,
// L, R, Ls, Rs, LFE (front), Cs, rear L, rear R, side L, side R.
constexpr double kAzimuth[11] = {0, 30, -30, 110, -110, 0, 180, 150, -150, 90, -90};
// Longer responses are refused, not cut.
constexpr std::int32_t kBank0MaxTaps = 1024;

// Builds one binary record for the library: the head, then one 16-bit exponent per channel and
// ear, then the 16-bit taps per channel and ear. Channels follow the set bits of the mask in
// ascending order, with ear 0 before ear 1.
int load_sofa(void* h, const std::string& path, VEK_TovraChannelMask mask, int rate) {
#ifndef VEK_HAVE_MYSOFA
    (void)h;
    (void)mask;
    (void)rate;
    std::fprintf(stderr, "vek-tovra-process: %s: this build has no SOFA support (libmysofa)\n", path.c_str());
    return kUsage;
#else
    // kAzimuth covers bits 0 to 10; a higher bit has no position to look up.
    if (mask >> 11) {
        std::fprintf(stderr, "vek-tovra-process: %s: no positions for channel mask 0x%llx\n", path.c_str(),
                     static_cast<unsigned long long>(mask));
        return kInput;
    }
    int len = 0, err = 0;
    // libmysofa resamples the set to the given rate, so len is the response length at the file's
    // own rate, and the limit below applies to that length.
    MYSOFA_EASY* sofa = mysofa_open(path.c_str(), static_cast<float>(rate), &len, &err);
    if (!sofa) {
        std::fprintf(stderr, "vek-tovra-process: cannot read SOFA file %s (libmysofa error %d)\n", path.c_str(), err);
        return kInput;
    }
    if (len < 1 || len > kBank0MaxTaps) {
        mysofa_close(sofa);
        std::fprintf(stderr, "vek-tovra-process: %s: responses of %d taps (at most %d fit)\n", path.c_str(), len,
                     kBank0MaxTaps);
        return kInput;
    }
    const int nch = std::popcount(mask);
    VEK_OSSIA_BrirCfg head{};
    head.channelMask = static_cast<std::uint32_t>(mask);
    head.numChannels = nch;
    head.numTaps = len;
    head.sampleRate = static_cast<std::uint32_t>(rate);
    std::vector<std::int16_t> exps(2 * std::size_t(nch));
    std::vector<std::int16_t> taps(2 * std::size_t(nch) * len);
    std::vector<float> ear[2] = {std::vector<float>(len), std::vector<float>(len)};
    int c = 0;
    // bit picks the position, while c counts just the bits that are set and indexes the record.
    // With mask 0x6, bit 1 fills channel 0 and bit 2 fills channel 1.
    for (int bit = 0; bit < 11; ++bit) {
        if (!((mask >> bit) & 1)) continue;
        // The angle becomes a point on the unit circle with x to the front and y to the left: 30
        // degrees gives about (0.866, 0.5, 0).
        const double a = kAzimuth[bit] * 3.14159265358979323846 / 180.0;
        float delay[2] = {0, 0};
        mysofa_getfilter_float(sofa, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f,
                               ear[0].data(), ear[1].data(), &delay[0], &delay[1]);
        for (int e = 0; e < 2; ++e) {
            // The set's delay as whole samples in front of the response.
            const int shift = std::clamp(static_cast<int>(std::lround(delay[e] * rate)), 0, len);
            // The response starts shift samples late and the taps pushed past len are lost. The
            // delay is in seconds, so 0.0005 s at 48000 Hz is a shift of 24; a shift equal to len
            // leaves silence.
            std::vector<float> resp(len, 0.0f);
            for (int i = shift; i < len; ++i) resp[i] = ear[e][i - shift];
            // The exponent is the largest x up to 30 for which peak times 2^x stays within 32767.
            // A peak of 0.5 gives x = 15 and a stored peak of 16384, since x = 16 would need
            // 32768. A silent response ends at 30. A peak already above 32767 keeps x = 0 and is
            // limited by the clamp below.
            double peak = 0;
            for (float v : resp) peak = std::max(peak, std::fabs(double(v)));
            std::int16_t x = 0;  // the block exponent that fits the peak into 16 bits
            while (x < 30 && peak * std::ldexp(1.0, x + 1) <= 32767.0) ++x;
            exps[2 * c + e] = x;
            for (int i = 0; i < len; ++i) {
                const double q = std::nearbyint(std::ldexp(double(resp[i]), x));
                taps[(2 * std::size_t(c) + e) * len + i] = static_cast<std::int16_t>(std::clamp(q, -32768.0, 32767.0));
            }
        }
        ++c;
    }
    mysofa_close(sofa);
    std::vector<std::uint8_t> rec(sizeof head + exps.size() * 2 + taps.size() * 2);
    std::memcpy(rec.data(), &head, sizeof head);
    std::memcpy(rec.data() + sizeof head, exps.data(), exps.size() * 2);
    std::memcpy(rec.data() + sizeof head + exps.size() * 2, taps.data(), taps.size() * 2);
    const std::int32_t r = VEK_TovraPipeline_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, rec.data());
    if (r < 0) {
        std::fprintf(stderr, "vek-tovra-process: the library refused the room responses of %s (%d)\n", path.c_str(), r);
        return kLibrary;
    }
    return kOk;
#endif
}

// ---- Processing ----------------------------------------------------------------------------

struct Instance {
    void* h = nullptr;
    ~Instance() {
        if (h) (void)VEK_TovraPipeline_API_Destroy(h);
    }
};

// The result code is dropped, and a call that writes nothing reads as 0. run allows for this: it
// refuses an output channel count below 1 and raises the minimum frame to 1.
std::int32_t get_i32(void* h, std::uint32_t id) {
    std::int32_t v = 0;
    (void)VEK_TovraPipeline_API_GetParam(h, id, &v);
    return v;
}

// Splits library results three ways: negative ends the run with kLibrary, positive prints a note
// and counts as success, and 0 is silent. The notes appear even with --quiet.
int set_param(void* h, std::uint32_t id, const void* value, const char* what) {
    const std::int32_t r = VEK_TovraPipeline_API_SetParam(h, id, value);
    if (r < 0) {
        std::fprintf(stderr, "vek-tovra-process: the library refused %s (result %d)\n", what, r);
        return kLibrary;
    }
    if (r > 0)
        std::fprintf(stderr, "vek-tovra-process: note: %s: %s\n", what,
                     r == VEK_WARN_UNKNOWN_PARAM ? "not used by the pipeline"
                     : r == VEK_WARN_READ_ONLY   ? "read-only, left as it is"
                                                 : "not applied now");
    return kOk;
}

// Order matters here: open and check the input, create the pipeline, set parameters, read back
// what they lead to, open the output, then stream and commit. The local guards release the input,
// the pipeline and the temporary file on each early return.
int run(const Options& o) {
    SF_INFO inInfo{};
    SNDFILE* in = sf_open(o.input.c_str(), SFM_READ, &inInfo);
    if (!in) {
        std::fprintf(stderr, "vek-tovra-process: cannot read %s: %s\n", o.input.c_str(), sf_strerror(nullptr));
        return kInput;
    }
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closeIn{in};
    const int nin = inInfo.channels;
    const VEK_TovraChannelMask inMask = mask_for_channels(nin);
    if (inMask == 0) {
        std::fprintf(stderr, "vek-tovra-process: %s has %d channels (1 to 8 are supported)\n", o.input.c_str(), nin);
        return kInput;
    }
    const std::int32_t rate = inInfo.samplerate;
    if (vekPppApiRangeCheck(&rate, &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32) != 0) {
        std::fprintf(stderr, "vek-tovra-process: %s has a sample rate of %d Hz (%s)\n", o.input.c_str(), rate,
                     describe_range(&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32).c_str());
        return kInput;
    }

    Instance inst;
    std::int32_t r = VEK_TovraPipeline_API_Create(&inst.h);
    if (r < 0) {
        std::fprintf(stderr, "vek-tovra-process: cannot create the pipeline (result %d)\n", r);
        return kLibrary;
    }
    void* h = inst.h;
    int rc;
    // The file's rate and mask are set first, so the user's settings come after them and can
    // replace the assumed channel mask with another layout.
    if ((rc = set_param(h, VEK_PARAM_INPUT_SAMPLERATE_I32, &rate, "the input's sample rate")) != kOk) return rc;
    if ((rc = set_param(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &inMask, "the input's channel mask")) != kOk) return rc;
    for (const Setting& s : o.settings)
        if ((rc = set_param(h, s.rec->head.id, s.bytes.empty() ? nullptr : s.bytes.data(), s.rec->option)) != kOk)
            return rc;
    // A mask given by option must still have as many channels as the file, because the input
    // buffer and its pointers are laid out for nin.
    if (get_i32(h, VEK_PARAM_INPUT_CHANNELS_I32) != nin) {
        std::fprintf(stderr, "vek-tovra-process: the input channel mask set has %d channels, %s has %d\n",
                     get_i32(h, VEK_PARAM_INPUT_CHANNELS_I32), o.input.c_str(), nin);
        return kUsage;
    }
    if (!o.sofa.empty()) {
        // Read back from the library instead of reusing inMask, since an option may have changed
        // the layout.
        VEK_TovraChannelMask mask = 0;
        (void)VEK_TovraPipeline_API_GetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &mask);
        if ((rc = load_sofa(h, o.sofa, mask, rate)) != kOk) return rc;
    }
    const std::int32_t nout = get_i32(h, VEK_PARAM_OUTPUT_CHANNELS_I32);
    const std::int32_t delay = get_i32(h, VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32);
    // At least 1, because it is a divisor in the rounding below. With a minimum of 256, --frames
    // 1000 becomes (1000 + 255) / 256 * 256 = 1024.
    const std::int32_t minFrame = std::max<std::int32_t>(1, get_i32(h, VEK_PARAM_MIN_FRAME_SAMPLES_I32));
    if (nout < 1 || nout > 8) {
        std::fprintf(stderr, "vek-tovra-process: the pipeline reports %d output channels\n", nout);
        return kLibrary;
    }
    // Direct mode takes whole frames only: calls are rounded up, the tail padded.
    const std::int32_t call = (o.frames + minFrame - 1) / minFrame * minFrame;

    SF_INFO outInfo{};
    outInfo.samplerate = rate;
    outInfo.channels = nout;
    // Container and sample format fall back to the input's separately. The two masks also drop the
    // input's byte-order flag, so the output uses the container's default.
    outInfo.format = (o.container ? o.container : (inInfo.format & SF_FORMAT_TYPEMASK)) |
                     (o.subtype ? o.subtype : (inInfo.format & SF_FORMAT_SUBMASK));
    if (!sf_format_check(&outInfo)) {
        // The input's sample format may not exist in the chosen container.
        outInfo.format = (outInfo.format & SF_FORMAT_TYPEMASK) | SF_FORMAT_PCM_16;
        // The 16-bit fallback is for an inherited sample format, such as a float WAV written to
        // FLAC. A format the user asked for is not replaced but reported.
        if (o.subtype || !sf_format_check(&outInfo)) {
            std::fprintf(stderr, "vek-tovra-process: unsupported output format for %s\n", o.output.c_str());
            return kUsage;
        }
    }
    // Created after the parameter and format checks, so a refused setting leaves no temporary file
    // behind even for a moment.
    TempOutput out;
    if ((rc = open_output(&out, o.output, &outInfo)) != kOk) return rc;

    const std::int64_t total = inInfo.frames;
    // Both buffers are interleaved. Each channel pointer below starts at that channel's first
    // sample, so the second of two channels lies at positions 1, 3, 5 and so on. The pointer
    // arrays hold 8 entries, the most that mask_for_channels and the check on nout let through.
    std::vector<float> inBuf(std::size_t(call) * nin), outBuf(std::size_t(call) * nout);
    const void* inPtr[8];
    void* outPtr[8];
    for (int c = 0; c < nin; ++c) inPtr[c] = inBuf.data() + c;
    for (int c = 0; c < nout; ++c) outPtr[c] = outBuf.data() + c;

    const bool progress = !o.quiet && total > 5 * std::int64_t(rate);
    // All four count frames: read from the file, fed to the pipeline with zeros included, written
    // to the output, and skip, the leading output frames still to be dropped.
    std::int64_t read = 0, fed = 0, written = 0, skip = delay;
    int lastPercent = -1;
    double busy = 0;
    const auto start = std::chrono::steady_clock::now();
    // Runs until the output is complete, not until the input ends, because the last input frames
    // come out late by the delay. An empty input skips the loop and still commits a file without
    // frames.
    while (written < total) {
        sf_count_t got = 0;
        if (read < total) {
            got = sf_readf_float(in, inBuf.data(), std::min<std::int64_t>(call, total - read));
            // The header promised more frames, so an early end is an error and not a shorter
            // output.
            if (got <= 0) {
                std::fprintf(stderr, "vek-tovra-process: cannot read %s after %lld frames\n", o.input.c_str(),
                             static_cast<long long>(read));
                return kInput;
            }
            read += got;
        }
        std::int32_t n = static_cast<std::int32_t>(got);
        if (n < call) {
            // Past the end: zeros push the delayed tail out.
            std::fill(inBuf.begin() + std::size_t(n) * nin, inBuf.end(), 0.0f);
            // Frames still to feed so that the delayed tail comes out. With total 1000, delay 256,
            // calls of 512 and a minimum of 1, the calls take 512, 512 and then 1256 - 1024 = 232
            // frames, and write 256, 512 and 232, which makes 1000.
            const std::int64_t need = total + delay - fed;
            n = static_cast<std::int32_t>(std::min<std::int64_t>(call, std::max<std::int64_t>(need, n)));
            // Rounding up cannot exceed the buffers, since call is itself a multiple of minFrame.
            n = (n + minFrame - 1) / minFrame * minFrame;
        }
        if (n <= 0) {  // the pipeline reported a delay it does not apply
            std::fprintf(stderr, "vek-tovra-process: the output ended %lld frames early\n",
                         static_cast<long long>(total - written));
            return kLibrary;
        }
        // Tested before every call because outBuf and outPtr were sized for nout channels.
        if (get_i32(h, VEK_PARAM_OUTPUT_CHANNELS_I32) != nout) {
            std::fprintf(stderr, "vek-tovra-process: the output channel count changed while processing\n");
            return kLibrary;
        }
        const auto t0 = std::chrono::steady_clock::now();
        r = VEK_TovraPipeline_API_Process(h, inPtr, nin, VEK_PCM_FORMAT_F32, outPtr, nout, VEK_PCM_FORMAT_F32, n);
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r < 0) {
            std::fprintf(stderr, "vek-tovra-process: processing failed (result %d)\n", r);
            return kLibrary;
        }
        fed += n;
        // Drops the delay from the front, over several calls if it is longer than one. A delay of
        // 1500 with calls of 1024 drops 1024 frames, then 476.
        std::int64_t from = std::min<std::int64_t>(skip, n);
        skip -= from;
        // The limit total - written cuts off the surplus that rounding to whole minimum frames
        // adds at the end.
        const std::int64_t keep = std::min<std::int64_t>(n - from, total - written);
        if (keep > 0 && sf_writef_float(out.file, outBuf.data() + from * nout, keep) != keep) {
            std::fprintf(stderr, "vek-tovra-process: cannot write %s: %s\n", o.output.c_str(), sf_strerror(out.file));
            return kOutput;
        }
        written += std::max<std::int64_t>(keep, 0);
        if (progress) {
            const int percent = static_cast<int>(100 * written / total);
            // Prints on a change of the whole percentage, not on each call; the carriage return
            // overwrites the line.
            if (percent != lastPercent) {
                std::fprintf(stderr, "\rprocessing %s: %3d%%", o.input.c_str(), percent);
                lastPercent = percent;
            }
        }
    }
    if (progress) std::fprintf(stderr, "\n");
    // Committed before the summary, so a failure to finish the file is not followed by a success
    // line.
    if ((rc = commit_output(&out)) != kOk) return rc;
    // Covers reading, writing and the final close and rename, while busy adds up just the Process
    // calls; the real-time factor is taken from busy.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double seconds = double(total) / rate;
    if (!o.quiet)
        std::fprintf(stderr, "%lld frames (%.2f s of audio) in %.3f s, of which %.3f s in the pipeline: %.1fx real time\n",
                     static_cast<long long>(total), seconds, wall, busy, busy > 0 ? seconds / busy : 0.0);
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int rc = parse_args(argc, argv, &o);
    if (rc != kOk) return rc;
    if (o.help) {
        print_help(stdout);
        return kOk;
    }
    if (o.version) {
        const char* text = nullptr;
        // The description is asked for with a null handle, so no pipeline is created; the library
        // fills in a pointer to the text.
        if (VEK_TovraPipeline_API_GetParam(nullptr, VEK_PARAM_LIBRARY_DESCRIPTION_STRING, &text) < 0 || !text)
            return kLibrary;
        std::fputs(text, stdout);
        return kOk;
    }
    return run(o);
}
