/*
 * Turns the text given for a parameter into the bytes the library takes, and prints the help for
 * those parameters. Two sources describe a parameter: the header table, which gives an id its name
 * and note, and the catalogue records, which add ranges, labels and option names.
 * parse_param_value picks a parser by the kind that value_kind reads from the header name and
 * note; parse_option_value is the path for an id or option with a catalogue record. Both return a
 * Value, whose error has to be tested before its bytes are used. The tables are constant, and
 * nothing here keeps state between calls.
 */
#include "tools/vek-tovra-process/host-params.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "vek-tovra.h"

namespace vekhost {

namespace {

// The ids of the public header, written by the build from include/vek-tovra.h.
constexpr HeaderParam kHeaderParams[] = {
#include "vek-tovra-process-ids.inc"
};

// Each name in kHeaderParams has to start with this prefix: short_name cuts its ten characters
// without comparing them, and substr throws on a name shorter than that.
constexpr std::string_view kPrefix = "VEK_PARAM_";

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

// Calls f(title, record) for the list records first, in list order, and then for the unlisted ones
// with a null title. There is no early exit, so a search has to keep its first hit itself, and a
// record that two lists share is passed twice.
template <typename F>
void for_each_record(F&& f) {
    for (const vekPppApiRecordHead* const* list : kLists) {
        // Entry 0 of a list is its title and a null pointer ends the list, so the walk starts at
        // 1. An entry that vekPppApiAsInfo does not give back as an info record is skipped.
        const vekPppApiTitleRecord* title = vekPppApiAsTitle(list[0]);
        for (std::size_t i = 1; list[i]; ++i)
            if (const vekPppApiInfoRecord* rec = vekPppApiAsInfo(list[i])) f(title, rec);
    }
    for (const vekPppApiInfoRecord* rec : kUnlisted) f(nullptr, rec);
}

bool ends_with(std::string_view s, std::string_view end) {
    // The size test has to come first: with a shorter s the subtraction would wrap round and
    // substr would throw.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The header name without the prefix, and without the type ending as well.
std::string_view short_name(const HeaderParam& p) { return std::string_view(p.name).substr(kPrefix.size()); }
// Cuts at most one type ending, so a user can leave it out: PREMIX_VOLUME_EQ_MASTERVOLUME_I32
// becomes PREMIX_VOLUME_EQ_MASTERVOLUME. A name without one of these endings, such as AEQ_ALL,
// comes back whole. The view points into the table's name and needs no storage of its own.
std::string_view bare_name(const HeaderParam& p) {
    std::string_view s = short_name(p);
    for (std::string_view end : {"_I32", "_I16", "_I64", "_F32", "_NUL", "_STRING"})
        if (ends_with(s, end)) return s.substr(0, s.size() - end.size());
    return s;
}

// Finds the words anywhere in the note, with case significant, so a longer note that merely
// contains them counts too.
bool note_says(const HeaderParam& p, std::string_view words) {
    return std::string_view(p.note).find(words) != std::string_view::npos;
}

// An integer in decimal or, after 0x, in hex (a leading zero is not octal).
bool parse_int(std::string_view text, long long* out) {
    // strtoull needs a terminated string, which a string_view does not promise, hence the copy.
    std::string s(text);
    std::size_t at = 0;
    bool negative = false;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
    int base = 10;
    // More than two characters must remain, so a bare "0x" stays decimal and fails below, where
    // the parse stops at the x.
    if (s.size() - at > 2 && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    // strtoull itself would skip leading spaces and take a sign of its own; asking for a digit
    // here rejects " 5" and "--5". A hex letter in decimal text gets past this test, but then
    // strtoull converts nothing and end still points at the letter.
    if (at >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[at]))) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long u = std::strtoull(s.c_str() + at, &end, base);
    if (errno != 0 || *end != '\0') return false;
    // The magnitude is parsed unsigned and the sign applied last, because the negative range
    // reaches one further: 9223372036854775808 is refused, while -9223372036854775808 is taken.
    // Negating in unsigned arithmetic (0 - u) avoids the signed overflow that this last value
    // would cause.
    if (!negative && u > static_cast<unsigned long long>(INT64_MAX)) return false;
    if (negative && u > static_cast<unsigned long long>(INT64_MAX) + 1) return false;
    *out = negative ? static_cast<long long>(0 - u) : static_cast<long long>(u);
    return true;
}

// Takes the full unsigned range, so a mask may have bit 63 set, which parse_int would refuse. The
// leading digit is required because strtoull would accept "-1" and wrap it to all ones.
bool parse_u64(std::string_view text, std::uint64_t* out) {
    std::string s(text);
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    const int base = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') ? 16 : 10;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, base);
    if (errno != 0 || end == s.c_str() || *end != '\0') return false;
    *out = v;
    return true;
}

// Keeps empty parts: "1,,2" gives three parts and an empty text gives one, so the callers' count
// check sees what was typed and the empty part then fails as a number. The parts are views into
// text and live only as long as it does.
std::vector<std::string_view> split_commas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

std::string quoted(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s.push_back('\'');
    s.append(text);
    s.push_back('\'');
    return s;
}

// Adds v in the machine's own byte order and without padding, so repeated calls build the plain
// array that the library reads. T has to be trivially copyable for the memcpy.
template <typename T>
void append_bytes(std::vector<std::uint8_t>* bytes, T v) {
    std::uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    bytes->insert(bytes->end(), b, b + sizeof v);
}

// Gives an empty string when there is no label for i. The labels are walked from 0 because a null
// pointer may end them before the list of values does, and entries past that null must not be
// read.
std::string label_of(const vekPppApiInfoRecord* rec, std::int32_t i) {
    if (rec->labels == nullptr) return {};
    for (std::int32_t k = 0; k <= i; ++k)
        if (rec->labels[k] == nullptr) return {};
    return rec->labels[i];
}

// A list value given by its label.
bool parse_label(const vekPppApiInfoRecord* rec, std::string_view text, std::int32_t* index) {
    const vekPppApiRangeRecord& r = *rec->range;
    // For a range kind that is not a list n stays 0, so the caller may try a label on any record.
    // Empty labels are passed over, which keeps an empty text from matching one.
    const std::int32_t n = r.kind == VEK_PPP_API_LIST_I32 ? r.u.listI32.n : r.kind == VEK_PPP_API_LIST_I64 ? r.u.listI64.n : 0;
    for (std::int32_t i = 0; i < n; ++i)
        if (const std::string l = label_of(rec, i); !l.empty() && text == l) {
            *index = i;
            return true;
        }
    return false;
}

// ---- Records -------------------------------------------------------------------------------

// How the bytes of a record id are checked: the exact size, at most the size (the rest
// is zero: the custom coefficient sets, whose order word says how much is read), or the
// length the record's own head gives (room responses, headphone EQ).
enum class RecordRule { Exact, AtMost, Brir, Hpeq };
// For the Brir and Hpeq rules bytes is only the size of the head, and so the least a file may
// hold; for the other two it is the full size of the record.
struct RecordSize {
    std::uint32_t id;
    std::size_t bytes;
    RecordRule rule;
};

// The sizes come from the library's own structs, so they follow a change of the header.
// VEK_PARAM_TOVRA_POSTMIX_PARAMS covers only the part of VEK_TovraPostmixParams that lies before
// brir0, hence the offsetof, while VEK_PARAM_TOVRA_POSTMIX_ALL takes the whole struct. A new
// record id needs a row here, or parse_record refuses it.
constexpr RecordSize kRecords[] = {
    {VEK_PARAM_AEQ_CUSTOM_COEFS, sizeof(VEK_TovraPostmixParams::aeqCustomCoefs), RecordRule::Exact},
    {VEK_PARAM_AEQ_ALL, sizeof(_VEK_AEQ_Params_t), RecordRule::Exact},
    {VEK_PARAM_GEQ10B_ALL, sizeof(_VEK_GEQ10B_Params_t), RecordRule::Exact},
    {VEK_PARAM_GEQ5B_ALL, sizeof(_VEK_GEQ5B_Params_t), RecordRule::Exact},
    {VEK_PARAM_BIX3D_ALL, sizeof(_VEK_BIX3D_Params_t), RecordRule::Exact},
    {VEK_PARAM_LATORA_ALL, sizeof(_VEK_LATORA_Params_t), RecordRule::Exact},
    {VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, sizeof(VEK_TovraPostmixParams::plenaXoverCustomCoefs), RecordRule::AtMost},
    {VEK_PARAM_PLENA_HPF_CUSTOM_COEFS, sizeof(VEK_TovraPostmixParams::plenaHpfCustomCoefs), RecordRule::AtMost},
    {VEK_PARAM_PLENA_ALL, sizeof(_VEK_PLENA_Params_t), RecordRule::Exact},
    {VEK_PARAM_HALDEN_ALL, sizeof(_VEK_HALDEN_Params_t), RecordRule::Exact},
    {VEK_PARAM_ORIEL2_ALL, sizeof(VEK_Oriel2_Controls), RecordRule::Exact},
    {VEK_PARAM_OSSIA_BRIR_CFG, sizeof(VEK_OSSIA_BrirCfg), RecordRule::Brir},
    {VEK_PARAM_OSSIA_HPEQ_CFG, sizeof(VEK_OSSIA_HpeqCfg), RecordRule::Hpeq},
    {VEK_PARAM_OSSIA_ALL, sizeof(VEK_OSSIA_Controls), RecordRule::Exact},
    {VEK_PARAM_TOVRA_PREMIX_ALL, sizeof(VEK_TovraPremixParams), RecordRule::Exact},
    {VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, sizeof(_VEK_GRAVO_CustomSpeakerCoefs_t), RecordRule::Exact},
    {VEK_PARAM_GRAVO_ALL, sizeof(_VEK_GRAVO_Params_t), RecordRule::Exact},
    {VEK_PARAM_PREMIX_VOLUME_EQ_ALL, sizeof(VEK_Oriel2_Controls), RecordRule::Exact},
    {VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL, sizeof(VEK_Oriel2_Controls), RecordRule::Exact},
    {VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, sizeof(VEK_TovraPostmixParams::hpfCustomCoefs), RecordRule::AtMost},
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, sizeof(VEK_OSSIA_BrirCfg), RecordRule::Brir},
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, sizeof(VEK_OSSIA_BrirCfg), RecordRule::Brir},
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, sizeof(VEK_OSSIA_BrirCfg), RecordRule::Brir},
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ, sizeof(VEK_OSSIA_HpeqCfg), RecordRule::Hpeq},
    {VEK_PARAM_TOVRA_POSTMIX_PARAMS, offsetof(VEK_TovraPostmixParams, brir0), RecordRule::Exact},
    {VEK_PARAM_TOVRA_POSTMIX_ALL, sizeof(VEK_TovraPostmixParams), RecordRule::Exact},
    {VEK_PARAM_TOVRA_PIPELINE_ALL, sizeof(VEK_TovraPipelineParams), RecordRule::Exact},
};

const RecordSize* record_size(std::uint32_t id) {
    for (const RecordSize& r : kRecords)
        if (r.id == id) return &r;
    return nullptr;
}

// Files larger than this are no record of this library.
constexpr std::size_t kMaxRecordFile = std::size_t{64} << 20;

// Reads the file named after the @ and checks its length by the rule of the id. Only the length is
// checked, not the contents. The bytes are handed over only when no error was set, so a failed
// record comes back empty.
Value parse_record(const HeaderParam& p, std::string_view text) {
    Value v;
    const RecordSize* size = record_size(p.id);
    if (!size) {
        v.error = "takes a record whose size the host does not know";
        return v;
    }
    if (text.size() < 2 || text[0] != '@') {
        v.error = "takes a record: give the file that holds its bytes as @FILE";
        return v;
    }
    const std::string path(text.substr(1));
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        v.error = "cannot read " + path + ": " + std::strerror(errno);
        return v;
    }
    std::vector<std::uint8_t> bytes;
    char chunk[65536];
    // The last, short read puts the stream in a failed state but still delivers bytes, which
    // gcount reports; the next read then delivers none and ends the loop. Testing the limit for
    // each chunk stops a huge file early instead of loading it whole.
    while (f.read(chunk, sizeof chunk) || f.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + f.gcount());
        if (bytes.size() > kMaxRecordFile) {
            v.error = path + " is far larger than any record";
            return v;
        }
    }
    const std::size_t got = bytes.size();
    auto wrong = [&](const char* rule, std::size_t want) {
        v.error = path + " holds " + std::to_string(got) + " bytes; the record takes " + rule + std::to_string(want);
    };
    switch (size->rule) {
        case RecordRule::Exact:
            if (got != size->bytes) wrong("", size->bytes);
            break;
        case RecordRule::AtMost:
            if (got > size->bytes) wrong("at most ", size->bytes);
            // A shorter set is filled up with zeros to the full size. For a set that is too long
            // this cuts the bytes, but the error is already set and they are dropped at the end.
            bytes.resize(size->bytes, 0);  // the set's order word says how much is read
            break;
        case RecordRule::Brir:
        case RecordRule::Hpeq: {
            // The head can be copied out only once the file is known to hold all of it.
            if (got < size->bytes) {
                wrong("at least ", size->bytes);
                break;
            }
            // The length the record's head gives: 40 + 4N + 4NT for room responses,
            // 28 + 4P for a headphone EQ.
            std::uint64_t want = 0;
            if (size->rule == RecordRule::Brir) {
                VEK_OSSIA_BrirCfg head;
                std::memcpy(&head, bytes.data(), sizeof head);
                // A negative count is taken as 0 so that it cannot turn into a huge unsigned
                // number. The counts are widened to 64 bits before they are multiplied, as the
                // product of two large ones would not fit in 32. With 2 channels and 1000 taps the
                // record takes 40 + 8 + 8000 = 8048 bytes.
                const std::uint64_t n = head.numChannels > 0 ? std::uint64_t(head.numChannels) : 0;
                const std::uint64_t t = head.numTaps > 0 ? std::uint64_t(head.numTaps) : 0;
                want = sizeof head + 4 * n + 4 * n * t;
            } else {
                VEK_OSSIA_HpeqCfg head;
                std::memcpy(&head, bytes.data(), sizeof head);
                const std::uint64_t t = head.numTaps > 0 ? std::uint64_t(head.numTaps) : 0;
                want = sizeof head + 4 * t;
            }
            // Only a file that is too short is refused; bytes beyond the length the head gives are
            // accepted and stay in the value.
            if (got < want) wrong("the length its head gives, ", static_cast<std::size_t>(want));
            break;
        }
    }
    if (v.error.empty()) v.bytes = std::move(bytes);
    return v;
}

// ---- Values of ids the catalogue does not have -----------------------------------------------

Value parse_typed(const HeaderParam& p, std::string_view text) {
    // Works from the header name and note alone, so the only limits are those of the type. On an
    // error the bytes of the parts before the bad one may remain in the value.
    Value v;
    const ValueKind kind = value_kind(p);
    const std::int32_t count = value_count(p);
    const std::vector<std::string_view> parts = split_commas(text);
    // Only the I32 kind can be an array; for the other kinds value_count is ignored and exactly
    // one part is expected.
    if (kind == ValueKind::I32 ? static_cast<std::int32_t>(parts.size()) != count : parts.size() != 1) {
        const std::int32_t want = kind == ValueKind::I32 ? count : 1;
        v.error = "expects " + std::to_string(want) + (want == 1 ? " value" : " comma-separated values");
        return v;
    }
    for (std::string_view part : parts) {
        long long x = 0;
        switch (kind) {
            case ValueKind::I32:
                if (!parse_int(part, &x) || x < INT32_MIN || x > INT32_MAX) {
                    v.error = quoted(part) + " is not a 32-bit integer";
                    return v;
                }
                append_bytes(&v.bytes, static_cast<std::int32_t>(x));
                break;
            case ValueKind::I16:
                if (!parse_int(part, &x) || x < INT16_MIN || x > INT16_MAX) {
                    v.error = quoted(part) + " is not a 16-bit integer (-32768..32767)";
                    return v;
                }
                append_bytes(&v.bytes, static_cast<std::int16_t>(x));
                break;
            case ValueKind::I64: {
                std::uint64_t u = 0;
                if (!parse_u64(part, &u)) {
                    v.error = quoted(part) + " is not a mask (a number, hex after 0x)";
                    return v;
                }
                append_bytes(&v.bytes, u);
                break;
            }
            case ValueKind::F32: {
                const std::string s(part);
                char* end = nullptr;
                errno = 0;
                const float f = std::strtof(s.c_str(), &end);
                // Text after the number leaves *end non-zero, errno reports a value outside what a
                // float can hold, and isfinite turns away "inf" and "nan", which strtof accepts.
                if (s.empty() || *end != '\0' || errno != 0 || !std::isfinite(f)) {
                    v.error = quoted(part) + " is not a number";
                    return v;
                }
                append_bytes(&v.bytes, f);
                break;
            }
            default: v.error = "takes no value"; return v;
        }
    }
    return v;
}

}  // namespace

std::span<const HeaderParam> header_params() { return kHeaderParams; }

// The read-only test comes first, so a note wins over the type ending: an _I32 id whose note says
// read-only cannot be set. A name with no known ending counts as a record and needs a row in
// kRecords to be settable.
ValueKind value_kind(const HeaderParam& p) {
    const std::string_view name(p.name);
    if (note_says(p, "read-only") || ends_with(name, "_STRING")) return ValueKind::ReadOnly;
    if (ends_with(name, "_NUL")) return ValueKind::Command;
    if (ends_with(name, "_I32")) return ValueKind::I32;
    if (ends_with(name, "_I16")) return ValueKind::I16;
    if (ends_with(name, "_I64")) return ValueKind::I64;
    if (ends_with(name, "_F32")) return ValueKind::F32;
    return ValueKind::Record;
}

// Gives 1 when the note has no such phrase or no digits in front of it. The digits are collected
// backwards from the phrase, so they may stand anywhere in the note: in "7 x int32_t" the phrase
// is found at 1, start moves back to 0 and the text parsed is "7".
std::int32_t value_count(const HeaderParam& p) {
    // "7 x int32_t" in the header's comment: an array of that many values.
    const std::string_view note(p.note);
    const std::size_t x = note.find(" x int32_t");
    if (x == std::string_view::npos) return 1;
    std::size_t start = x;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(note[start - 1]))) --start;
    long long n = 0;
    return start < x && parse_int(note.substr(start, x - start), &n) && n > 0 ? static_cast<std::int32_t>(n) : 1;
}

const HeaderParam* find_param(std::uint32_t id) {
    for (const HeaderParam& p : kHeaderParams)
        if (p.id == id) return &p;
    return nullptr;
}

// Accepts an id or a name. Text that starts with a digit and parses as a whole number is looked up
// only as an id, so "0x10" means id 16 and gives null if no parameter has it. Otherwise the name
// is matched without regard to case, with - for _, and with or without the prefix and the type
// ending.
const HeaderParam* find_param(std::string_view text) {
    long long number = 0;
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && parse_int(text, &number))
        return number >= 0 && number <= UINT32_MAX ? find_param(static_cast<std::uint32_t>(number)) : nullptr;
    std::string name;
    for (char c : text) name.push_back(c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    std::string_view n(name);
    if (n.substr(0, kPrefix.size()) == kPrefix) n.remove_prefix(kPrefix.size());
    // The first match in table order wins, which matters for two names that differ only in their
    // type ending and are asked for without it.
    for (const HeaderParam& p : kHeaderParams)
        if (n == short_name(p) || n == bare_name(p)) return &p;
    return nullptr;
}

// Returns the first record with the id, so a list record is preferred to an unlisted one, or null
// when the catalogue does not have it.
const vekPppApiInfoRecord* catalogue_record(std::uint32_t id) {
    const vekPppApiInfoRecord* found = nullptr;
    for_each_record([&](const vekPppApiTitleRecord*, const vekPppApiInfoRecord* rec) {
        if (!found && rec->head.id == id) found = rec;
    });
    return found;
}

// A record with an empty option name has no option on the command line and is never matched. The
// comparison is exact, unlike the one for names in find_param.
const vekPppApiInfoRecord* find_option(std::string_view option) {
    const vekPppApiInfoRecord* found = nullptr;
    for_each_record([&](const vekPppApiTitleRecord*, const vekPppApiInfoRecord* rec) {
        if (!found && rec->option[0] != '\0' && option == rec->option) found = rec;
    });
    return found;
}

// Used both for the help and inside the out-of-range messages, so a change of wording shows in
// both.
std::string describe_range(const vekPppApiInfoRecord* rec) {
    const vekPppApiRangeRecord& r = *rec->range;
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
            s = "one of";
            // Each value is formatted into buf by itself and then appended, so the length of the
            // list is not bound by the size of buf. Labels are left out for a list marked numeric.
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
        // A scale of 0 or 1 is not shown. With unit dB and scale 0.25 the text ends in "; unit dB
        // x 0.25".
        if (rec->scale != 0.0f && rec->scale != 1.0f) {
            std::snprintf(buf, sizeof buf, " x %g", double(rec->scale));
            s += buf;
        }
    }
    return s;
}

// Handles integer ranges and lists only; the other kinds are refused before the text is looked at.
// After a range error the bytes are still filled, so the error text is what tells success from
// failure.
Value parse_option_value(const vekPppApiInfoRecord* rec, std::string_view text) {
    const vekPppApiRangeRecord& r = *rec->range;
    Value v;
    // A count of 0 in the record is treated as a single value.
    const std::int32_t count = std::max<std::int32_t>(1, r.count);
    const bool wide = r.kind == VEK_PPP_API_RANGE_I64 || r.kind == VEK_PPP_API_LIST_I64;
    if (r.kind != VEK_PPP_API_RANGE_I32 && r.kind != VEK_PPP_API_RANGE_I64 && r.kind != VEK_PPP_API_LIST_I32 &&
        r.kind != VEK_PPP_API_LIST_I64) {
        v.error = "this parameter takes no value from the command line";
        return v;
    }
    const std::vector<std::string_view> parts = split_commas(text);
    if (static_cast<std::int32_t>(parts.size()) != count) {
        v.error = "expects " + std::to_string(count) + (count == 1 ? " value" : " comma-separated values");
        return v;
    }
    for (std::string_view p : parts) {
        long long x = 0;
        std::int32_t index = 0;
        // Labels are tried before numbers, so a label that itself reads as a number selects its
        // own list value: with the label "2" on the value 5, the text "2" gives 5.
        if (parse_label(rec, p, &index)) {
            x = r.kind == VEK_PPP_API_LIST_I32 ? r.u.listI32.values[index] : r.u.listI64.values[index];
        } else if (!parse_int(p, &x)) {
            v.error = quoted(p) + " is not a number";
            return v;
        }
        if (wide) {
            append_bytes(&v.bytes, static_cast<std::int64_t>(x));
        } else {
            // The 32-bit limits have to be tested before the cast, which would otherwise cut
            // 4294967297 down to 1 and let it pass the range check.
            if (x < INT32_MIN || x > INT32_MAX) {
                v.error = quoted(p) + " is out of range (" + describe_range(rec) + ")";
                return v;
            }
            append_bytes(&v.bytes, static_cast<std::int32_t>(x));
        }
    }
    // The check reads the packed values, so it runs once after the loop, when all count of them
    // are in place and in the width the range kind calls for.
    if (vekPppApiRangeCheck(v.bytes.data(), rec->range) != 0)
        v.error = quoted(text) + " is out of range (" + describe_range(rec) + ")";
    return v;
}

// The order of the tests matters: a command succeeds with no bytes and no error when its text is
// empty, so it has to be settled before the test that demands a value. Records go by the size
// table and never consult the catalogue. An id whose catalogue range is VEK_PPP_API_RANGE_NONE is
// parsed by its header type instead.
Value parse_param_value(const HeaderParam& p, std::string_view text) {
    const ValueKind kind = value_kind(p);
    Value v;
    if (kind == ValueKind::ReadOnly) {
        v.error = "is read-only";
        return v;
    }
    if (kind == ValueKind::Command) {
        if (!text.empty()) v.error = "is a command and takes no value";
        return v;
    }
    if (text.empty()) {
        v.error = "needs a value";
        return v;
    }
    if (kind == ValueKind::Record) return parse_record(p, text);
    // The catalogue's range, counts and labels where it has the id.
    if (const vekPppApiInfoRecord* rec = catalogue_record(p.id); rec && rec->range->kind != VEK_PPP_API_RANGE_NONE)
        return parse_option_value(rec, text);
    return parse_typed(p, text);
}

void print_option_help(std::FILE* f) {
    const vekPppApiTitleRecord* last = nullptr;
    bool unlistedShown = false;
    std::vector<const vekPppApiInfoRecord*> shown;  // the shared records are in two lists
    for_each_record([&](const vekPppApiTitleRecord* title, const vekPppApiInfoRecord* rec) {
        // --version is the host's own option (the host's and the library's versions).
        if (rec->option[0] == '\0' || rec->head.id == VEK_PARAM_LIBRARY_DESCRIPTION_STRING ||
            std::find(shown.begin(), shown.end(), rec) != shown.end())
            return;
        shown.push_back(rec);
        // The heading is printed only with the first record shown under it, so a list whose
        // records were all shown before, or have no option, leaves no empty heading.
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

// Prints a line for each header id. probe is a pipeline to ask which ids it knows, and may be
// null, in which case that remark is left out.
void print_id_help(std::FILE* f, void* probe) {
    // GetParam writes its answer here whatever the id is, so the buffer is sized by the whole
    // pipeline parameter struct with some room to spare.
    std::vector<std::uint8_t> scratch(sizeof(VEK_TovraPipelineParams) + 64);
    for (const HeaderParam& p : kHeaderParams) {
        const ValueKind kind = value_kind(p);
        std::string what;
        switch (kind) {
            case ValueKind::I32:
                what = value_count(p) > 1 ? std::to_string(value_count(p)) + " x int32" : "int32";
                break;
            case ValueKind::I16: what = "int16"; break;
            case ValueKind::I64: what = "mask"; break;
            case ValueKind::F32: what = "float"; break;
            case ValueKind::Command: what = "command"; break;
            case ValueKind::Record: what = "@FILE"; break;
            case ValueKind::ReadOnly: what = "read-only"; break;
        }
        std::string remark;
        const vekPppApiInfoRecord* rec = catalogue_record(p.id);
        // The option name is preferred to the header's note as the remark, and a note that says
        // only "read-only" is dropped because the type column shows that already. The tests on the
        // pipeline's answer come afterwards and replace either one.
        if (rec && rec->option[0] != '\0' && rec->head.id != VEK_PARAM_LIBRARY_DESCRIPTION_STRING)
            remark = std::string("as ") + rec->option;
        else if (p.note[0] != '\0' && std::string_view(p.note) != "read-only")
            remark = p.note;
        // The pipeline answers that it does not know the id: the standalone EQ engine's own
        // block and the 5-band EQ, which no stage of this chain runs.
        std::fill(scratch.begin(), scratch.end(), 0);
        if (probe && VEK_TovraPipeline_API_GetParam(probe, p.id, scratch.data()) == VEK_WARN_UNKNOWN_PARAM)
            remark = "not used by the pipeline";
        else if (p.id == VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32)
            remark = "not used: the premix sets it from the stream gain";
        // The name is a string_view, so its length is passed as the precision; the width of 46
        // keeps the columns in line for names up to that length.
        std::fprintf(f, "  %-46.*s 0x%08x  %-10s %s\n", static_cast<int>(short_name(p).size()), short_name(p).data(),
                     p.id, what.c_str(), remark.c_str());
    }
}

}  // namespace vekhost
