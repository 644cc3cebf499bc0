// The package version text and the description text that lists the library's and its
// components' versions. Both are answered by GetParam as the address of a zero-terminated
// text, even without an instance.
#pragma once

#include <cstddef>
#include <cstdint>

// "1.20.26.0.14816".
extern const char vek_tovra_pkg_version_string[];

// The constant head of the description text: fifteen lines, each ending in a line feed.
extern const char vek_tovra_pkg_description_string_core[];

// Capacity of the description text buffer, terminating zero included.
inline constexpr std::size_t kVekTovraDescriptionCapacity = 2048;

// A version getter of an effect library: byte i (0..3) of its four-part version.
using VEK_TovraVersionGetter = std::uint8_t (*)(int i);

// Returns the description text: the head followed by one line per effect component. The
// text is built on the first call (safely, if calls race) and never changes afterwards,
// so every call returns the same address and the same text.
const char* VEK_Tovra_UpdateDescriptionString();

// Appends one component line to the zero-terminated text in buffer (capacity bytes): the
// label, "lib a.b.c.d tech e.f.g.h" formatted into 32 bytes (at most 31 characters
// survive), and a line feed. What does not fit is cut off; the text stays terminated.
void GetBIXVersionString(char* buffer, std::size_t capacity, const char* label,
                         VEK_TovraVersionGetter lib, VEK_TovraVersionGetter tech);
