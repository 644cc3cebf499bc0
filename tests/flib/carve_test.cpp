/*
 * Checks that a carver started on null, which only measures, reports enough bytes for the same
 * pieces carved from a real block at various misalignments. Both passes must carve equal sizes in
 * the same order, or the measured size says nothing about the second.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "flib/vek-flib-common.h"
#include "support/guarded_buffer.h"

namespace {

// Lays out three pieces of awkward sizes; returns the bytes used.
std::uint64_t carve_three(void* block, void** pieces) {
    vek_carver_t c = vek_carver_begin(block);
    pieces[0] = vek_carve(c, 5);
    pieces[1] = vek_carve(c, 100);
    pieces[2] = vek_carve_array<double>(c, 3);
    return vek_carver_size(c);
}

TEST(Carver, MeasuredSizeCoversEveryFourByteAlignedBlock) {
    void* unused[3];
    const std::uint64_t need = carve_three(nullptr, unused);
    // Up to 12 bytes go to reaching a 16-byte boundary (from offset 4); then 5 rounds to 16, 100
    // to 112 and 24 to 32.
    EXPECT_EQ(need, 12u + 16u + 112u + 32u);
    for (std::size_t off : {0u, 4u, 8u, 12u}) {
        vek_test::GuardedBlock block(need, off);
        void* p[3];
        const std::uint64_t used = carve_three(block.data(), p);
        EXPECT_LE(used, need);
        for (void* q : p) EXPECT_TRUE(vek_is_aligned(q, 16));
        EXPECT_GE(static_cast<std::uint8_t*>(p[0]), block.data());
        // Three doubles end 24 bytes in.
        EXPECT_LE(static_cast<std::uint8_t*>(p[2]) + 24, block.data() + need);
    }
}

TEST(Carver, AnyStartMeasureCoversEveryByteOffset) {
    vek_carver_t m = vek_carver_begin_any(nullptr);
    vek_carve(m, 5);
    vek_carve(m, 100);
    vek_carve_array<double>(m, 3);
    const std::uint64_t need = vek_carver_size(m);
    // With any byte offset allowed, the worst start is offset 1, which loses 15 bytes instead of
    // 12.
    EXPECT_EQ(need, 15u + 16u + 112u + 32u);
    for (std::size_t off = 0; off < 16; ++off) {
        SCOPED_TRACE(off);
        vek_test::GuardedBlock block(need, off);
        vek_carver_t c = vek_carver_begin_any(block.data());
        void* last = nullptr;
        vek_carve(c, 5);
        vek_carve(c, 100);
        last = vek_carve_array<double>(c, 3);
        EXPECT_LE(vek_carver_size(c), need);
        EXPECT_LE(static_cast<std::uint8_t*>(last) + 24, block.data() + need);
    }
}

}  // namespace
