// The parameters a user sets on the host's command line: every id of the public header by
// its name or number (--set), and the catalogue's options by their option texts. Where
// the catalogue has an id, its range record, counts and labels check the value.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/api-range.h"

namespace vekhost {

// One parameter id of the public header.
struct HeaderParam {
    const char* name;   // "VEK_PARAM_HALDEN_ENABLE_I32"
    std::uint32_t id;
    const char* note;   // the header's comment on the id; "" when none
};

// Every parameter id of the public header, in header order.
std::span<const HeaderParam> header_params();

// What a value of an id is on the command line.
enum class ValueKind {
    I32,      // 32-bit integers (count of them, comma-separated)
    I16,      // one 16-bit integer
    I64,      // one 64-bit mask
    F32,      // one float
    Command,  // no value
    Record,   // the bytes of a record, read from a file (@FILE)
    ReadOnly, // nothing to set: a text, an identifier or a read-only figure
};

ValueKind value_kind(const HeaderParam& p);
std::int32_t value_count(const HeaderParam& p);  // elements of an I32 value

// The id named by text: the header name with or without "VEK_PARAM_" and the type ending
// (any case, '-' for '_'), or the id as a number. Null when there is none.
const HeaderParam* find_param(std::string_view text);
const HeaderParam* find_param(std::uint32_t id);

// The catalogue's record of an id (the first, where the catalogue has two), or null.
const vekPppApiInfoRecord* catalogue_record(std::uint32_t id);
// The catalogue's record with this option text, or null.
const vekPppApiInfoRecord* find_option(std::string_view option);

// The bytes of one value, or why the text is no value of the id.
struct Value {
    std::vector<std::uint8_t> bytes;  // empty for a command
    std::string error;
};

// The value of a catalogued option (the catalogue's range and labels).
Value parse_option_value(const vekPppApiInfoRecord* rec, std::string_view text);
// The value of any header id (the catalogue's range and labels where it has the id).
Value parse_param_value(const HeaderParam& p, std::string_view text);

// The legal values of a catalogue record as one line of help text.
std::string describe_range(const vekPppApiInfoRecord* rec);

// Help texts: the catalogue's options, and every header id. probe is a pipeline handle
// used to mark the ids the pipeline does not use (it answers that it does not know them).
void print_option_help(std::FILE* f);
void print_id_help(std::FILE* f, void* probe);

}  // namespace vekhost
