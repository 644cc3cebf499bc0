// The package version text and the description text, against the texts and version
// tables the library is documented with.
#include "pipeline/vek-tovra-version.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/guarded_buffer.h"

namespace {

// Checks the version constant, the description text and the writer of one component line. The
// description is cut into lines, which are compared with literal tables; lines that vary by build
// are checked only for their label and shape. A second test compares addresses across threads, and
// the last one drives the writer directly with small buffers. The splitter keeps only what
// precedes each line feed, so a last line without one is dropped from the result and reported as a
// failure.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "text does not end with a line feed";
    return lines;
}

// The label is padded to 19 characters so that the versions line up: "  Plena" has 7 characters
// and gets 12 spaces. A name over 17 characters would be cut.
std::string component_line(const std::string& name, const char* lib, const char* tech) {
    std::string label = "  " + name;
    label.resize(19, ' ');
    return label + "lib " + lib + " tech " + tech;
}

TEST(DescriptionText, MatchesTheHeadAndComponentTables) {
    const char* text = VEK_Tovra_UpdateDescriptionString();
    ASSERT_NE(text, nullptr);
    // Strictly less, because the terminator needs a place within the capacity too.
    ASSERT_LT(std::strlen(text), kVekTovraDescriptionCapacity);
    const std::vector<std::string> lines = split_lines(text);

    // The head; lines 3, 4 and 9 (index 2, 3, 8) identify the build.
    const char* const kHead[15] = {
        "VEK Tovra SDK",
        " Version  1.20.26.0.14816",
        nullptr,
        nullptr,
        " Math     floating point",
        " OS       Android",
        " CPU      x86",
        " Compiler GNU i686-linux-android-gcc 4.8.0",
        nullptr,
        " Component versions ",
        "  Tovra            1.20.26.0",
        "  Ossia            1.4.6.0",
        "  Zuv              1.0.0.0",
        "  Oriel v2         2.0.0.0",
        "  Foundation lib   1.1.0.0",
    };
    const std::vector<std::string> kComponents = {
        component_line("Active EQ", "2.1.0.0", "1.0.0.0"),
        component_line("Graphic EQ", "5.0.1.0", "2.6.1.0"),
        component_line("Plena", "4.2.1.0", "2.0.0.0"),
        component_line("Latora", "2.0.1.0", "1.1.0.105"),
        component_line("BIX 3D", "8.0.1.0", "6.6.0.0"),
        component_line("Gravo HD", "1.4.0.0", "1.1.0.0"),
        component_line("Halden HD", "2.1.0.0", "1.0.6.0"),
        component_line("BIX Common", "4.2.0.0", "3.1.0.0"),
    };
    // A fatal check, since the code below indexes lines up to 15 + 8 - 1 = 22 without looking at
    // the size again.
    ASSERT_EQ(lines.size(), 15u + kComponents.size());
    for (std::size_t i = 0; i < 15; ++i)
        if (kHead[i] != nullptr) {
            EXPECT_EQ(lines[i], kHead[i]) << "line " << i + 1;
        }
    // rfind with position 0 can match only at the start, so this is a prefix test. The label takes
    // 10 characters, and a size above 10 means that some value follows it.
    EXPECT_EQ(lines[2].rfind(" Time     ", 0), 0u);
    EXPECT_GT(lines[2].size(), 10u);
    EXPECT_EQ(lines[3].rfind(" Source   ", 0), 0u);
    EXPECT_GT(lines[3].size(), 10u);
    ASSERT_EQ(lines[8].size(), 10u + 32u);
    EXPECT_EQ(lines[8].rfind(" Checksum ", 0), 0u);
    // Starts behind the 10-character label. The cast matters because isxdigit is undefined for a
    // negative char.
    for (std::size_t i = 10; i < lines[8].size(); ++i)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(lines[8][i]))) << lines[8];
    for (std::size_t i = 0; i < kComponents.size(); ++i)
        EXPECT_EQ(lines[15 + i], kComponents[i]) << "component line " << i + 1;
    // The head is the constant text, unchanged.
    EXPECT_EQ(std::string(text).rfind(vek_tovra_pkg_description_string_core, 0), 0u);
}

TEST(DescriptionText, EveryRequestGivesTheSameAddressAndText) {
    const char* first = VEK_Tovra_UpdateDescriptionString();
    // Copied before the later requests, so the last check would notice a text rewritten in place,
    // which comparing addresses cannot.
    const std::string copy = first;
    // Sized up front: each thread writes its own element through a reference, which growth of the
    // vector would invalidate. The elements are read only after the joins.
    std::vector<const char*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (auto& s : seen) threads.emplace_back([&s] { s = VEK_Tovra_UpdateDescriptionString(); });
    for (auto& t : threads) t.join();
    for (const char* s : seen) EXPECT_EQ(s, first);
    EXPECT_EQ(VEK_Tovra_UpdateDescriptionString(), first);
    EXPECT_EQ(copy, first);
}

TEST(VersionText, IsThePackageVersion) {
    EXPECT_STREQ(vek_tovra_pkg_version_string, "1.20.26.0.14816");
}

std::uint8_t all_255(int) { return 255; }
std::uint8_t one_two_three_four(int i) { return static_cast<std::uint8_t>(i + 1); }

// Component lines: the version part is cut at 31 characters, and the whole line at the
// buffer's end, which stays terminated and is never written past.
TEST(ComponentLine, IsBoundedByTheScratchAndTheBuffer) {
    struct Case {
        std::size_t capacity;
        const char* prefix;
        VEK_TovraVersionGetter getter;
        const char* expected;
    };
    const Case cases[] = {
        {64, "", one_two_three_four, "  X                lib 1.2.3.4 tech 1.2.3.4\n"},
        {80, "", all_255, "  X                lib 255.255.255.255 tech 255.25\n"},
        {10, "", one_two_three_four, "  X      "},
        {20, "", one_two_three_four, "  X                "},
        {24, "", one_two_three_four, "  X                lib "},
        {8, "abcdefg", one_two_three_four, "abcdefg"},
        {1, "", one_two_three_four, ""},
    };
    for (const Case& c : cases) {
        vek_test::GuardedBuffer<char> buffer(c.capacity);
        // The + 1 copies the terminator. The 7-character prefix thus fills its 8-byte buffer
        // exactly, and nothing can be appended.
        std::memcpy(buffer.data(), c.prefix, std::strlen(c.prefix) + 1);
        GetBIXVersionString(buffer.data(), c.capacity, "  X                ", c.getter, c.getter);
        EXPECT_EQ(std::string(buffer.data()), c.expected) << "capacity " << c.capacity;
        EXPECT_TRUE(buffer.GuardsIntact()) << "capacity " << c.capacity;
    }
}

}  // namespace
