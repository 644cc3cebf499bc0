// vek-tovra-process: runs an audio file through the pipeline family (premix, the 24-bit
// step and postmix) and writes the result.
//
//   vek-tovra-process [options] INPUT OUTPUT
//
// The input is read with libsndfile (a file, a pipe or standard input), its channels are
// placed on the loudspeakers its channel map names (or the file convention's defaults)
// and handed to VEK_TovraPipeline_API_Process in the library's channel order, in calls of
// --frames samples. Parameters are set by the catalogue's option texts (checked against
// the catalogue's range records) or, for every id of the public header, with --set.
//
// Output frame i belongs to input frame i: the whole delay the pipeline reports
// (re-blocking and algorithm latency) is taken off the front and the tail is flushed with
// zeros, so the output holds exactly as many frames as the input. How the output is
// written (temporary file and rename, or straight to a device, FIFO or standard output):
// host-io.h.
//
// Exit codes: 0 success, 1 the library refused a call, 2 a bad command line, 3 an input
// that cannot be read or is not supported, 4 an output that cannot be written.
#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/api-range.h"
#include "tools/vek-tovra-process/host-io.h"
#include "tools/vek-tovra-process/host-layout.h"
#include "tools/vek-tovra-process/host-params.h"
#include "tools/vek-tovra-process/host-report.h"
#include "tools/vek-tovra-process/host-sofa.h"
#include "vek-tovra.h"

#ifndef VEK_HOST_VERSION
#define VEK_HOST_VERSION "0"
#endif

namespace {

using namespace vekhost;

// ---- Command line ------------------------------------------------------------------------

// One parameter to set, in command-line order.
struct Setting {
    std::uint32_t id;
    std::string what;                 // how the command line named it
    std::vector<std::uint8_t> bytes;  // empty for a command
};

struct Options {
    std::string input, output, sofa;
    std::int32_t frames = 1024;
    int container = 0;  // from --output-format; 0: OUTPUT's extension, else INPUT's format
    int subtype = 0;    // SF_FORMAT_PCM_16 ... or 0: the input's
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<Setting> settings;
};

struct SampleFormat {
    const char* word;
    int subtype;
};
constexpr SampleFormat kSampleFormats[] = {
    {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24}, {"pcm32", SF_FORMAT_PCM_32}, {"float", SF_FORMAT_FLOAT}};

const char* sample_format_word(int subtype) {
    for (const SampleFormat& s : kSampleFormats)
        if (s.subtype == subtype) return s.word;
    return "the input's";
}

int usage_error(const std::string& message) {
    report("%s (see --help)", message.c_str());
    return kUsage;
}

void print_help(std::FILE* f) {
    std::fprintf(
        f,
        "usage: vek-tovra-process [options] INPUT OUTPUT\n"
        "\n"
        "Runs INPUT through the pipeline (premix, 24-bit step, postmix) and writes OUTPUT:\n"
        "stereo, at INPUT's sample rate, with as many frames as INPUT, output frame i\n"
        "belonging to input frame i (the pipeline's whole delay is taken off and its tail\n"
        "flushed). INPUT is anything libsndfile reads (WAV, FLAC, AIFF, ...); its channels go\n"
        "to the loudspeakers its channel map names (a WAV file's channel mask), else to\n"
        "the file convention's layout for its channel count (1 mono, 2 stereo, 3 L R C,\n"
        "4 quad, 5 5.0, 6 5.1, 7 6.1, 8 7.1). \"-\" as INPUT reads standard input, as OUTPUT\n"
        "writes standard output, whatever the format; a stream of unknown length is read to\n"
        "its end.\n"
        "\n"
        "OUTPUT: a regular file is written under a temporary name beside it and renamed\n"
        "into place when everything succeeded (an existing file keeps its mode); a\n"
        "symbolic link is written through to its target; a device or FIFO is written\n"
        "straight. SIGINT, SIGTERM and SIGHUP remove the temporary file.\n"
        "\n"
        "Host options:\n"
        "  -h, --help             this text\n"
        "  --version              the host's and the library's version numbers\n"
        "  -q, --quiet            no progress line and no timing\n"
        "  --frames N             samples per Process call (1..65536, default 1024)\n"
        "  --output-format F      wav, flac or another format libsndfile writes (aiff, caf,\n"
        "                         w64, ...); default: OUTPUT's extension, else INPUT's format\n"
        "  --sample-format S      pcm16, pcm24, pcm32 or float (default: INPUT's, where the\n"
        "                         output format holds it)\n"
        "  --sofa FILE            headphones: load room responses for the channel positions\n"
        "                         from a SOFA file into room-response bank 0; unless a\n"
        "                         listening mode is given, this selects listening mode 0\n"
        "                         (--tovra-postmix-ossia-stereo-mode Multich), which renders\n"
        "                         bank 0 (for multichannel input, multichannel mode 0)\n"
        "  --set NAME=VALUE       set any parameter id of the public header (list below);\n"
        "                         a command takes no value: --set NAME\n"
        "\n"
        "Headphone output: --tovra-premix-output-device-mode Headphone\n"
        "--tovra-postmix-output-device-mode Headphone; without --sofa (or a listening mode)\n"
        "the virtualizer renders its fixed downmix.\n"
        "\n"
        "Exit codes: 0 success; 1 the library refused a call; 2 a bad command line, or an\n"
        "option that contradicts the input (the file decides the sample rate and the\n"
        "channel count); 3 an input that cannot be read or is not supported; 4 an output\n"
        "that cannot be written. SIGINT, SIGTERM and SIGHUP end the host by that signal.\n"
        "\n"
        "Library parameters by the catalogue's options (values are the stored integers;\n"
        "masks may be hex; list values may also be given by their label):\n");
    print_option_help(f);
    std::fprintf(
        f,
        "\n"
        "Every parameter id of the public header, for --set NAME=VALUE: NAME is the id's\n"
        "name with or without VEK_PARAM_ and its type ending (HALDEN_ENABLE), in any case,\n"
        "or its number (0x100150b0). Where the catalogue has the id (\"as --option\"), its\n"
        "range and labels apply; int16 values are the raw Q15/Q12/Q10 words; a record is\n"
        "read from a file of its bytes (@FILE).\n");
    void* probe = nullptr;
    if (VEK_TovraPipeline_API_Create(&probe) < 0) probe = nullptr;
    print_id_help(f, probe);
    if (probe) (void)VEK_TovraPipeline_API_Destroy(probe);
}

int parse_args(int argc, char** argv, Options* o) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i) files.emplace_back(argv[i]);
            break;
        }
        if (arg == "-" || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "-h") arg = "--help";
        if (arg == "-q") arg = "--quiet";
        if (arg.compare(0, 2, "--") != 0) return usage_error("unknown option " + arg);
        std::string value;
        bool hasValue = false;
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        auto next = [&](std::string* out) {
            if (hasValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "--quiet" || arg == "--version") {
            if (hasValue) return usage_error(arg + " takes no value");
            (arg == "--help" ? o->help : arg == "--quiet" ? o->quiet : o->version) = true;
            continue;
        }
        if (arg == "--frames" || arg == "--output-format" || arg == "--sample-format" || arg == "--sofa" ||
            arg == "--set") {
            std::string v;
            if (!next(&v)) return usage_error(arg + " needs a value");
            if (arg == "--frames") {
                char* end = nullptr;
                const long n = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end != '\0' || n < 1 || n > 65536)
                    return usage_error("--frames takes 1..65536, not '" + v + "'");
                o->frames = static_cast<std::int32_t>(n);
            } else if (arg == "--output-format") {
                o->container = format_of_word(v);
                if (o->container == 0) return usage_error("unsupported output format '" + v + "' (wav, flac, aiff, ...)");
            } else if (arg == "--sample-format") {
                o->subtype = 0;
                for (const SampleFormat& s : kSampleFormats)
                    if (v == s.word) o->subtype = s.subtype;
                if (o->subtype == 0)
                    return usage_error("unsupported sample format '" + v + "' (pcm16, pcm24, pcm32 or float)");
            } else if (arg == "--sofa") {
                o->sofa = v;
            } else {
                const std::size_t eq = v.find('=');
                const std::string name = v.substr(0, eq);
                const std::string text = eq == std::string::npos ? std::string() : v.substr(eq + 1);
                const HeaderParam* p = find_param(name);
                if (!p) return usage_error("--set: no parameter id named '" + name + "'");
                Value parsed = parse_param_value(*p, text);
                if (!parsed.error.empty()) return usage_error("--set " + name + ": " + parsed.error);
                o->settings.push_back({p->id, name, std::move(parsed.bytes)});
            }
            continue;
        }
        const vekPppApiInfoRecord* rec = find_option(arg);
        if (!rec) return usage_error("unknown option " + arg);
        Setting s{rec->head.id, arg, {}};
        if (rec->range->kind != VEK_PPP_API_RANGE_NONE) {
            std::string v;
            if (!next(&v)) return usage_error(arg + " needs a value (" + describe_range(rec) + ")");
            Value parsed = parse_option_value(rec, v);
            if (!parsed.error.empty()) return usage_error(arg + ": " + parsed.error);
            s.bytes = std::move(parsed.bytes);
        } else if (hasValue) {
            return usage_error(arg + " takes no value");
        }
        o->settings.push_back(std::move(s));
    }
    if (o->help || o->version) return kOk;
    if (files.size() != 2) return usage_error("expects an input and an output file");
    o->input = files[0];
    o->output = files[1];
    return kOk;
}

// ---- Parameters ------------------------------------------------------------------------------

using SetParamFn = std::int32_t (*)(void*, std::uint32_t, const void*);

// The result code is dropped, and a call that writes nothing reads as 0. run allows for this: it
// refuses an output channel count below 1 and raises the minimum frame to 1.
std::int32_t get_i32(void* h, std::uint32_t id) {
    std::int32_t v = 0;
    (void)VEK_TovraPipeline_API_GetParam(h, id, &v);
    return v;
}

// One SetParam on the pipeline; a refusal is an error, a notice is said.
int set_param(void* h, std::uint32_t id, const void* value, const std::string& what) {
    const std::int32_t r = VEK_TovraPipeline_API_SetParam(h, id, value);
    if (r < 0) {
        report("the library refused %s: %s", what.c_str(), result_text(r).c_str());
        return kLibrary;
    }
    if (r > 0)
        report("note: %s: %s", what.c_str(),
               r == VEK_WARN_UNKNOWN_PARAM ? "not used by the pipeline"
               : r == VEK_WARN_READ_ONLY   ? "read-only, left as it is"
                                           : "not applied now");
    else if (id == VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32)
        report("note: %s: not used: the premix sets it from the stream gain", what.c_str());
    return kOk;
}

bool is_rate(std::uint32_t id) { return id == VEK_PARAM_INPUT_SAMPLERATE_I32 || id == VEK_PARAM_OUTPUT_SAMPLERATE_I32; }

template <typename T>
T value_of(const Setting& s) {
    T v{};
    std::memcpy(&v, s.bytes.data(), std::min(sizeof v, s.bytes.size()));
    return v;
}

// The settings in command-line order on an instance. Every reset to the default
// configuration is followed by the file's rate and the layout in force, which the file
// decides. strict: the pipeline, whose refusals end the run; otherwise a mirror whose
// results do not matter.
int apply_settings(void* h, SetParamFn set, bool strict, std::int32_t rate, VEK_TovraChannelMask mask,
                   const std::vector<Setting>& settings) {
    auto base = [&]() -> int {
        if (!strict) {
            (void)set(h, VEK_PARAM_INPUT_SAMPLERATE_I32, &rate);
            (void)set(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &mask);
            return kOk;
        }
        int rc = set_param(h, VEK_PARAM_INPUT_SAMPLERATE_I32, &rate, "the input's sample rate");
        if (rc == kOk) rc = set_param(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &mask, "the input's channel mask");
        return rc;
    };
    int rc = base();
    for (const Setting& s : settings) {
        if (rc != kOk) return rc;
        const void* value = s.bytes.empty() ? nullptr : s.bytes.data();
        if (s.id == VEK_PARAM_INPUT_CHANNEL_MASK_I64) mask = value_of<VEK_TovraChannelMask>(s);
        if (strict) {
            rc = set_param(h, s.id, value, s.what);
        } else if (s.id == VEK_PARAM_TOVRA_PIPELINE_ALL) {
            (void)set(h, VEK_PARAM_TOVRA_PREMIX_ALL, value);  // the premix part of the record
        } else {
            (void)set(h, s.id, value);
        }
        if (rc == kOk && s.id == VEK_PARAM_RESET_DEFAULT_CONFIG_NUL) rc = base();
    }
    return rc;
}

// The layout the premix hands to the postmix (and so the positions the headphone
// virtualizer renders): a premix instance of its own, set up as the pipeline's premix.
VEK_TovraChannelMask premix_output_mask(std::int32_t rate, VEK_TovraChannelMask mask,
                                         const std::vector<Setting>& settings) {
    void* p = nullptr;
    if (VEK_TovraPremix_API_Create(&p) < 0) return 0;
    (void)apply_settings(p, VEK_TovraPremix_API_SetParam, false, rate, mask, settings);
    VEK_TovraChannelMask out = 0;
    if (VEK_TovraPremix_API_GetParam(p, VEK_PARAM_OUTPUT_CHANNEL_MASK_I64, &out) < 0) out = 0;
    (void)VEK_TovraPremix_API_Destroy(p);
    return out;
}

// The postmix bypass mode of the rate band in force is not 0 (the upper bands always are).
bool postmix_bypassed(void* h, std::int32_t rate) {
    if (rate >= 88200) return true;
    return get_i32(h, rate == 48000 ? VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32
                                    : VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32) != 0;
}

bool names_listening_mode(std::uint32_t id) {
    return id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32 || id == VEK_PARAM_TOVRA_POSTMIX_PARAMS ||
           id == VEK_PARAM_TOVRA_POSTMIX_ALL || id == VEK_PARAM_TOVRA_PIPELINE_ALL;
}

bool loads_room_responses(std::uint32_t id) {
    return id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0 || id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1 ||
           id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2 || id == VEK_PARAM_OSSIA_BRIR_CFG ||
           id == VEK_PARAM_TOVRA_POSTMIX_ALL || id == VEK_PARAM_TOVRA_PIPELINE_ALL;
}

// Headphones: --sofa and the listening mode. With --sofa (and no listening mode named) the
// mode that renders bank 0 is chosen and bank 0 is loaded; a mode that renders room
// responses nobody loaded is refused in words, before any audio is processed.
int set_up_headphones(void* h, const Options& o, std::int32_t rate, VEK_TovraChannelMask postmixInput) {
    const bool headphones = get_i32(h, VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32) == 1;
    const bool bypassed = postmix_bypassed(h, rate);
    int rc;
    if (!o.sofa.empty()) {
        if (!headphones)
            return usage_error("--sofa renders room responses on headphones only: add "
                               "--tovra-premix-output-device-mode Headphone --tovra-postmix-output-device-mode Headphone");
        if (bypassed)
            return usage_error("--sofa: at " + std::to_string(rate) +
                               " Hz with this bypass mode the postmix takes its bypass path and renders no room responses");
        if (std::none_of(o.settings.begin(), o.settings.end(), [](const Setting& s) { return names_listening_mode(s.id); })) {
            const std::int32_t mode = 0;
            if ((rc = set_param(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, &mode, "listening mode 0")) != kOk)
                return rc;
        }
        if ((rc = load_sofa(h, o.sofa, postmixInput, rate)) != kOk) return rc;
    }
    if (!headphones || bypassed) return kOk;
    // What the virtualizer now does: the downmix, a copy, or the convolution with a bank.
    if (get_i32(h, VEK_PARAM_OSSIA_DOWNMIX_MODE_I32) == 1 || get_i32(h, VEK_PARAM_OSSIA_BYPASS_CONV_I32) == 1)
        return kOk;
    const std::int32_t bank = get_i32(h, VEK_PARAM_OSSIA_BANK_I32);
    const bool loaded = (!o.sofa.empty() && bank == 0) ||
                        std::any_of(o.settings.begin(), o.settings.end(),
                                    [](const Setting& s) { return loads_room_responses(s.id); });
    if (!loaded) {
        const std::int32_t mode = get_i32(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32);
        return usage_error("listening mode " + std::to_string(mode) + " renders the room responses of bank " +
                           std::to_string(bank) + ", and none are loaded: give --sofa FILE (bank 0) or --set "
                           "TOVRA_POSTMIX_OSSIA_BRIR_" + std::to_string(bank) + "=@FILE");
    }
    if (!o.sofa.empty() && bank != 0)
        report("note: --sofa: listening mode %d renders bank %d, not the responses loaded into bank 0",
               get_i32(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32), bank);
    return kOk;
}

// ---- Output format ------------------------------------------------------------------------------

// The output's format: --output-format, else the output name's extension, else the
// input's format; the sample format: --sample-format, else the input's where the output
// format holds it (else the nearest it holds, said in a note).
int choose_format(const Options& o, const Input& in, std::int32_t nout, SF_INFO* info) {
    int major = o.container;
    if (major == 0) {
        major = format_of_name(o.output);
        if (major < 0)
            return usage_error("cannot tell the output format from the name " + o.output +
                               " (name it .wav or .flac, or give --output-format)");
    }
    if (major == 0) major = in.info.format & SF_FORMAT_TYPEMASK;
    info->samplerate = in.info.samplerate;
    info->channels = nout;
    const int subtype = o.subtype ? o.subtype : in.info.format & SF_FORMAT_SUBMASK;
    info->format = major | subtype;
    if (sf_format_check(info)) return kOk;
    if (o.subtype) {
        std::string holds;
        for (const SampleFormat& s : kSampleFormats) {
            info->format = major | s.subtype;
            if (sf_format_check(info)) holds += std::string(holds.empty() ? "" : ", ") + s.word;
        }
        return usage_error(format_name(major) + " cannot hold " + sample_format_word(o.subtype) + " samples" +
                           (holds.empty() ? std::string() : " (it holds " + holds + ")"));
    }
    for (int s : {SF_FORMAT_PCM_24, SF_FORMAT_PCM_16, SF_FORMAT_FLOAT, SF_FORMAT_VORBIS, SF_FORMAT_OPUS,
                  SF_FORMAT_MPEG_LAYER_III}) {
        info->format = major | s;
        if (sf_format_check(info)) {
            report("note: %s cannot hold the input's sample format; writing %s", format_name(major).c_str(),
                   sample_format_word(s));
            return kOk;
        }
    }
    report("cannot write %s as %s with %d channels at %d Hz", o.output.c_str(), format_name(major).c_str(), nout,
           info->samplerate);
    return kOutput;
}

// ---- Processing ----------------------------------------------------------------------------

struct Instance {
    void* h = nullptr;
    ~Instance() {
        if (h) (void)VEK_TovraPipeline_API_Destroy(h);
    }
};

int run(const Options& o) {
    const auto start = std::chrono::steady_clock::now();
    install_cleanup_handlers();

    Input in;
    int rc;
    if ((rc = open_input(&in, o.input)) != kOk) return rc;
    const std::int32_t nin = in.info.channels;
    const std::int32_t rate = in.info.samplerate;
    Layout layout = layout_of_file(in.file, nin);
    if (!layout.error.empty()) {
        report("%s: %s", in.name.c_str(), layout.error.c_str());
        return kInput;
    }
    if (vekPppApiRangeCheck(&rate, &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32) != 0) {
        report("%s has a sample rate of %d Hz (%s)", in.name.c_str(), rate,
               describe_range(&vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32).c_str());
        return kInput;
    }
    // The file decides the rate and the channel count; a channel mask given on the command
    // line says which loudspeakers the file's channels feed, in the file convention.
    for (const Setting& s : o.settings) {
        if (is_rate(s.id) && value_of<std::int32_t>(s) != rate)
            return usage_error(s.what + " " + std::to_string(value_of<std::int32_t>(s)) + " contradicts " + in.name +
                               ", whose sample rate is " + std::to_string(rate) + " Hz (the file decides the rate)");
        if (s.id == VEK_PARAM_INPUT_CHANNEL_MASK_I64) {
            const auto mask = value_of<VEK_TovraChannelMask>(s);
            if (std::popcount(mask) != nin)
                return usage_error(s.what + ": the input channel mask has " + std::to_string(std::popcount(mask)) +
                                   " channels, " + in.name + " has " + std::to_string(nin));
            layout = layout_of_mask(mask);
            if (!layout.error.empty()) return usage_error(s.what + ": " + layout.error);
        }
    }
    Output out;
    if ((rc = inspect_output(&out, o.output)) != kOk) return rc;

    Instance inst;
    std::int32_t r = VEK_TovraPipeline_API_Create(&inst.h);
    if (r < 0) {
        report("cannot create the pipeline: %s", result_text(r).c_str());
        return kLibrary;
    }
    void* h = inst.h;
    const VEK_TovraChannelMask fileMask = layout_of_file(in.file, nin).mask;
    if ((rc = apply_settings(h, VEK_TovraPipeline_API_SetParam, true, rate, fileMask, o.settings)) != kOk) return rc;
    if (get_i32(h, VEK_PARAM_INPUT_CHANNELS_I32) != nin) {
        report("the pipeline takes %d channels, %s has %d", get_i32(h, VEK_PARAM_INPUT_CHANNELS_I32), in.name.c_str(),
               nin);
        return kUsage;
    }
    if ((rc = set_up_headphones(h, o, rate, premix_output_mask(rate, fileMask, o.settings))) != kOk) return rc;

    const std::int32_t nout = get_i32(h, VEK_PARAM_OUTPUT_CHANNELS_I32);
    // The whole delay from input to output: the re-blocking and the chain's latency.
    const std::int64_t delay =
        std::int64_t{get_i32(h, VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32)} + get_i32(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32);
    const std::int32_t minFrame = std::max<std::int32_t>(1, get_i32(h, VEK_PARAM_MIN_FRAME_SAMPLES_I32));
    if (nout < 1 || nout > 8 || delay < 0) {
        report("the pipeline reports %d output channels and a delay of %lld frames", nout,
               static_cast<long long>(delay));
        return kLibrary;
    }
    // Direct mode takes whole frames only: calls are rounded up, the tail padded.
    const std::int32_t call = (o.frames + minFrame - 1) / minFrame * minFrame;

    SF_INFO outInfo{};
    if ((rc = choose_format(o, in, nout, &outInfo)) != kOk) return rc;
    if ((rc = open_output(&out, &outInfo, in.lengthKnown ? in.info.frames : -1)) != kOk) return rc;

    // The file's channels stay interleaved; each library channel points at its file
    // channel with the file's stride.
    std::vector<float> inBuf(std::size_t(call) * std::size_t(nin)), outBuf(std::size_t(call) * std::size_t(nout));
    const void* inPtr[8];
    void* outPtr[8];
    for (std::int32_t k = 0; k < nin; ++k) inPtr[k] = inBuf.data() + layout.fileChannel[std::size_t(k)];
    for (std::int32_t c = 0; c < nout; ++c) outPtr[c] = outBuf.data() + c;

    progress_begin(o.quiet, in.name, in.lengthKnown ? in.info.frames : -1, rate);
    std::int64_t total = 0, fed = 0, written = 0, skip = delay;
    bool ended = false;
    double busy = 0;
    for (;;) {
        std::int64_t got = 0;
        if (!ended) {
            got = read_frames(&in, inBuf.data(), call);
            if (got < 0) {
                report("cannot read %s after %lld frames: %s", in.name.c_str(), static_cast<long long>(total),
                       sf_strerror(in.file));
                return kInput;
            }
            ended = got < call;
            total += got;
        }
        if (ended && got == 0 && written >= total) break;
        std::int64_t n = got;
        if (ended) {
            // Past the end: zeros push the delayed tail out.
            std::fill(inBuf.begin() + got * nin, inBuf.end(), 0.0f);
            n = std::clamp<std::int64_t>(total + delay - fed, got, call);
            n = (n + minFrame - 1) / minFrame * minFrame;
        }
        if (n <= 0) {  // the pipeline reported a delay it does not apply
            report("the output ended %lld frames early", static_cast<long long>(total - written));
            return kLibrary;
        }
        if (get_i32(h, VEK_PARAM_OUTPUT_CHANNELS_I32) != nout) {
            report("the output channel count changed while processing");
            return kLibrary;
        }
        const auto t0 = std::chrono::steady_clock::now();
        r = VEK_TovraPipeline_API_Process(h, inPtr, nin, VEK_PCM_FORMAT_F32, outPtr, nout, VEK_PCM_FORMAT_F32,
                                          static_cast<std::int32_t>(n));
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r < 0) {
            report("processing failed after %lld frames: the library reports %s", static_cast<long long>(fed),
                   result_text(r).c_str());
            return kLibrary;
        }
        fed += n;
        const std::int64_t from = std::min(skip, n);
        skip -= from;
        const std::int64_t keep = std::min(n - from, total - written);
        if (keep > 0) {
            if ((rc = write_frames(&out, outBuf.data() + from * nout, keep)) != kOk) return rc;
            written += keep;
        }
        progress_update(written);
        if (ended && written >= total) break;
    }
    progress_end();
    if (in.lengthKnown && total < in.info.frames)
        report("note: %s ended after %lld of the %lld frames its header gives", in.name.c_str(),
               static_cast<long long>(total), static_cast<long long>(in.info.frames));
    if ((rc = finish_output(&out)) != kOk) return rc;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double seconds = double(total) / rate;
    if (!o.quiet)
        std::fprintf(stderr,
                     "%lld frames (%.2f s of audio) in %.3f s with reading and writing: %.1fx real time "
                     "(the pipeline alone: %.3f s, %.1fx)\n",
                     static_cast<long long>(total), seconds, wall, wall > 0 ? seconds / wall : 0.0, busy,
                     busy > 0 ? seconds / busy : 0.0);
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const int rc = parse_args(argc, argv, &o);
    if (rc != kOk) return rc;
    if (o.help) {
        print_help(stdout);
        return kOk;
    }
    if (o.version) {
        const char* text = nullptr;
        if (VEK_TovraPipeline_API_GetParam(nullptr, VEK_PARAM_LIBRARY_VERSION_STRING, &text) < 0 || !text)
            text = "unknown";
        std::printf("vek-tovra-process %s (library %s)\n", VEK_HOST_VERSION, text);
        return kOk;
    }
    return run(o);
}
