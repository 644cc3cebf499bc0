#include <gtest/gtest.h>

#include <cstdint>

#include "flib/vek-flib-memory.h"
#include "support/guarded_buffer.h"

namespace {

constexpr std::uint32_t A = static_cast<std::uint32_t>(kVekFlibMemoryAlign);

TEST(BumpAllocator, AlignmentIsFourBytesOrThePointerSize) {
    EXPECT_EQ(A, sizeof(void*) == 4 ? 4u : 8u);
}

// One request against a fresh record whose next pointer sits `skew` bytes past an
// A-byte boundary. expect_gap < 0 means the request must be refused.
struct Request {
    std::uint32_t skew;
    std::int32_t bytes_left;
    std::uint32_t size;
    std::int64_t expect_gap;
};

TEST(BumpAllocator, TableOfRequests) {
    const Request cases[] = {
        {0, 16, 16, 0},                                 // exact fill
        {0, 16, 17, -1},                                // one byte too many
        {1, std::int32_t(A - 1 + 5), 5, A - 1},         // gap plus piece fills exactly
        {1, std::int32_t(A - 1 + 5), 6, -1},            // the gap counts against the block
        {3, 40, 0, A - 3},                              // zero bytes: only the gap is taken
        {2, std::int32_t(A - 2 - 1), 0, -1},            // not even the gap fits
        {0, 0, 0, 0},                                   // empty block, empty request
        {0, 0, 1, -1},
        {0, 0x7fffffff, 0x80000000u, -1},               // 2^31 never fits
        {1, 0x7fffffff, 0xffffffffu, -1},               // nor anything that wraps 32 bits
        {1, 0x7fffffff, 0x80000000u - A + 1, -1},       // gap + size one above what is left
        {0, -5, 0, -1},                                 // a record below empty holds nothing
    };
    for (const Request& r : cases) {
        vek_test::GuardedBlock block(64);
        vek_flib_memory_t mem{block.data() + 16 + r.skew, r.bytes_left};
        const vek_flib_memory_t before = mem;
        void* p = vek_flib_memory_allocate(r.size, 0, &mem);
        SCOPED_TRACE(::testing::Message() << "skew " << r.skew << " left " << r.bytes_left
                                          << " size " << r.size);
        if (r.expect_gap < 0) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(mem.next, before.next);
            EXPECT_EQ(mem.bytes_left, before.bytes_left);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(static_cast<std::uint8_t*>(p), before.next + r.expect_gap);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % A, 0u);
            EXPECT_EQ(mem.next, static_cast<std::uint8_t*>(p) + r.size);
            EXPECT_EQ(mem.bytes_left, r.bytes_left - std::int32_t(r.expect_gap + r.size));
        }
    }
}

TEST(BumpAllocator, PiecesFillTheBlockAndThenRunOut) {
    constexpr std::uint32_t kBytes = 100;
    vek_test::GuardedBlock block(kBytes, 1);
    vek_flib_memory_t mem{block.data(), std::int32_t(kBytes)};
    std::uint8_t* end = block.data() + kBytes;
    std::uint8_t* last_end = block.data();
    const std::uint32_t sizes[] = {3, 7, 1, 12, 5};
    for (std::uint32_t s : sizes) {
        auto* p = static_cast<std::uint8_t*>(vek_flib_memory_allocate(s, 0, &mem));
        ASSERT_NE(p, nullptr);
        EXPECT_GE(p, last_end);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % A, 0u);
        for (std::uint32_t i = 0; i < s; ++i) p[i] = 0x11;
        last_end = p + s;
        EXPECT_EQ(end - mem.next, mem.bytes_left);
    }
    // Take what is left exactly, then nothing more fits.
    const std::uint32_t rest = std::uint32_t(mem.bytes_left) - std::uint32_t((A - reinterpret_cast<std::uintptr_t>(mem.next) % A) % A);
    auto* p = static_cast<std::uint8_t*>(vek_flib_memory_allocate(rest, 0, &mem));
    ASSERT_NE(p, nullptr);
    for (std::uint32_t i = 0; i < rest; ++i) p[i] = 0x22;
    EXPECT_EQ(mem.bytes_left, 0);
    EXPECT_EQ(mem.next, end);
    EXPECT_EQ(vek_flib_memory_allocate(1, 0, &mem), nullptr);
    EXPECT_TRUE(block.GuardsIntact());
}

TEST(BumpAllocator, NullRecordIsRefused) {
    EXPECT_EQ(vek_flib_memory_allocate(4, 0, nullptr), nullptr);
    vek_flib_memory_t mem{nullptr, 64};
    EXPECT_EQ(vek_flib_memory_allocate(4, 0, &mem), nullptr);
    EXPECT_EQ(mem.bytes_left, 64);
}

}  // namespace
