// Partitioned convolution: helpers, size queries, object layout and initialize.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "flib/vek-flib-pfftfilter-utility.h"
#include "pfftfilter_fixture.h"

namespace {

using vek_test::GuardedBlock;
using namespace vek_test::pfft;


// Checks the size arithmetic, memory layout and state changes of the ring and response objects
// without rendering a signal. The partition count feeds the size queries, and the layout tests
// build objects in guarded blocks of exactly the queried size, then walk their pointer tables to
// check buffer placement and clearing. Refusal tests snapshot a block and compare it after the
// call. The last tests follow an object's state from initialize, where readiness depends on the
// type, to deinitialize, after which it must be refused.
TEST(PfftHelpers, RoundUpToPowerOfTwo) {
    const struct {
        std::uint32_t x, expected;
    } cases[] = {{0, 0},    {1, 1},     {2, 2},           {3, 4},           {8, 8},
                 {9, 16},   {1000, 1024}, {1024, 1024}, {(1u << 31) - 1, 1u << 31}, {1u << 31, 1u << 31}};
    for (const auto& c : cases) EXPECT_EQ(vek_flib_pfft_round_up_to_nearest_pow_2(c.x), c.expected) << c.x;
}

TEST(PfftHelpers, PartitionCountIsExactForEveryLength) {
    const struct {
        std::uint32_t L, B, expected;
    } cases[] = {
        {96, 32, 3}, {100, 32, 4}, {20, 32, 1}, {1, 32, 1}, {1024, 512, 2}, {1025, 512, 3},
        // A float division would round these down and leave taps without a partition.
        {(1u << 24) + 1, 8, (1u << 21) + 1},
        {0xFFFFFFFFu, 8, 1u << 29},
        {0, 32, 0},
    };
    // The 0xFFFFFFFF case also catches rounding up in 32 bits: L + B - 1 would wrap to 6 and give
    // 0 partitions instead of 2^29.
    for (const auto& c : cases)
        EXPECT_EQ(vek_flib_pfft_get_partition_count(c.L, c.B), c.expected) << c.L << " / " << c.B;
}

// The figures of a 32-bit build, where the headers are 20 and 28 bytes.
TEST(PfftSizes, QueriesOnI686) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "literal byte figures hold for 4-byte pointers";
    const struct {
        std::uint32_t L, B, ring, fc32, f32, i16;
    } cases[] = {
        {1024, 512, 8264, 8280, 4160, 2112},
        {128, 128, 1080, 1080, 560, 304},
        {96, 32, 856, 872, 448, 256},
    };
    // The ring figure for 1024 / 512 adds up like this: a 20-byte header and two 4-byte pointers
    // make 28, rounded up to 32; two spectra of 8 * 513 = 4104 bytes, the first padded to 4112,
    // bring it to 8248; 16 spare bytes make 8264.
    for (const auto& c : cases) {
        EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof(c.L, c.B), c.ring);
        EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_sizeof(c.L, c.B, kFc32), c.fc32);
        EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_sizeof(c.L, c.B, kF32), c.f32);
        EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_sizeof(c.L, c.B, kI16), c.i16);
    }
    // A length of 0 still gets a size, the header plus the spare 16 bytes, although initialize
    // refuses it. A non-zero size is therefore no proof that the arguments are valid.
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof(0, 32), 20u + 16u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_sizeof(0, 32, kFc32), 28u + 16u);
}

TEST(PfftSizes, WorkspaceAndRefusedArguments) {
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof_workspace(512, kFc32), 8200u);
    // The two types stored as time-domain taps need 6160 bytes more than kFc32 at this B, so a
    // workspace sized for kFc32 is too small for them.
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof_workspace(512, kF32), 14360u);
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof_workspace(512, kI16), 14360u);
    // 0 and 4 are below the minimum of 8, and 24 and 100 are not powers of two. 2^31 is a power of
    // two, but N = 2 * B would not fit in 32 bits.
    for (std::uint32_t B : {0u, 4u, 24u, 100u, 1u << 31}) {
        EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof(96, B), 0u) << B;
        EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_sizeof(96, B, kFc32), 0u) << B;
        EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof_workspace(B, kFc32), 0u) << B;
    }
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_sizeof(96, 32, 3), 0u);
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof_workspace(32, 3), 0u);
    // 2^29 slots cannot be described by a 32-bit size.
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_sizeof(0xFFFFFFFFu, 8), 0u);
    // Even the smallest storage overflows here: 2 * 8 = 16 bytes per partition times 2^29
    // partitions is 2^33 bytes.
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_sizeof(0xFFFFFFFFu, 8, kI16), 0u);
}

// Each buffer lies inside the block, on a 16-byte boundary, after the previous one, and
// is zero; nothing outside the block is written.
void expect_buffers_laid_out(const GuardedBlock& mem, void* const* table, std::uint32_t P, std::size_t bytes) {
    const std::uint8_t* begin = mem.data();
    const std::uint8_t* end = begin + mem.size();
    // The pointer table itself ends at table + P, so the first buffer may not start before that.
    const std::uint8_t* prev_end = reinterpret_cast<const std::uint8_t*>(table + P);
    for (std::uint32_t p = 0; p < P; ++p) {
        const auto* b = static_cast<const std::uint8_t*>(table[p]);
        EXPECT_TRUE(vek_is_aligned(b, 16)) << p;
        EXPECT_GE(b, prev_end) << p;
        // Moving up to a 16-byte boundary from a 4-byte aligned address costs at most 12 of the 16
        // spare bytes in the size, so at least 4 must remain at the end of the block.
        EXPECT_LE(b + bytes, end - 4) << p;
        // The fixture fills the block with 0x5A first, so a zero here proves that initialize
        // cleared it. ASSERT leaves the helper at the first bad byte instead of reporting
        // thousands.
        for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(b[i], 0) << "partition " << p << " byte " << i;
        prev_end = b + bytes;
    }
    EXPECT_GE(reinterpret_cast<const std::uint8_t*>(table), begin);
    EXPECT_TRUE(mem.GuardsIntact());
}

TEST(PfftLayout, ObjectsFitTheirSizeAtEveryAllowedAlignment) {
    const struct {
        std::uint32_t L, B;
    } cases[] = {{1024, 512}, {128, 128}, {96, 32}, {100, 32}, {1, 8}};
    for (const auto& c : cases) {
        // Buffers must land on 16-byte boundaries wherever the object starts, so each offset calls
        // for different padding inside the same queried size.
        for (std::size_t off = 0; off < 16; off += kVekPfftObjAlign) {
            SCOPED_TRACE(::testing::Message() << "L " << c.L << " B " << c.B << " offset " << off);
            Ring r(c.L, c.B, off);
            EXPECT_EQ(r.ring->N, 2 * c.B);
            EXPECT_EQ(r.ring->half, c.B);
            EXPECT_EQ(r.ring->head, 0u);
            EXPECT_EQ(r.ring->P, (c.L + c.B - 1) / c.B);
            // A slot holds bins 0 to B, each a pair of floats. For B 8 that is 72 bytes, not a
            // multiple of 16, so neighbouring slots need padding between them.
            expect_buffers_laid_out(r.mem, reinterpret_cast<void* const*>(r.ring->slots), r.ring->P,
                                    8u * (c.B + 1));
            for (std::uint8_t type : {kI16, kF32, kFc32}) {
                Ir ir(c.L, c.B, type, off);
                EXPECT_EQ(ir.ir->type, type);
                EXPECT_EQ(ir.ir->L, c.L);
                EXPECT_EQ(ir.ir->N, 2 * c.B);
                EXPECT_EQ(ir.ir->partition_len, c.B);
                // The field starts at 0 for all three types, yet is_ready answers 1 for kI16 and
                // kF32 at this point. Ask the function, not the field, whether an object can be
                // used.
                EXPECT_EQ(ir.ir->ready, 0u);
                // For B 32 this gives 64 bytes of 16-bit taps, 128 bytes of float taps or 264
                // bytes of spectrum.
                const std::size_t bytes = type == kI16 ? 2u * c.B : type == kF32 ? 4u * c.B : 8u * (c.B + 1);
                expect_buffers_laid_out(ir.mem, ir.ir->partitions, ir.ir->P, bytes);
            }
        }
    }
}

// Refused initializations write nothing.
TEST(PfftLayout, InitializeRefusals) {
    const struct {
        std::uint32_t L, B;
        std::uint8_t type;
        std::size_t offset;
        std::int32_t ring_rc, ir_rc;
    } cases[] = {
        {0, 32, kFc32, 0, VEK_ERR_INVALID_ARG, VEK_ERR_INVALID_ARG},            // empty response
        {96, 24, kFc32, 0, VEK_ERR_INVALID_ARG, VEK_ERR_INVALID_ARG},           // not a power of two
        {96, 4, kFc32, 0, VEK_ERR_INVALID_ARG, VEK_ERR_INVALID_ARG},            // below 8
        {96, 0, kFc32, 0, VEK_ERR_INVALID_ARG, VEK_ERR_INVALID_ARG},
        {0xFFFFFFFFu, 8, kI16, 0, VEK_ERR_INVALID_ARG, VEK_ERR_INVALID_ARG},    // size beyond 32 bits
        {96, 32, 3, 0, 0, VEK_ERR_INVALID_ARG},                                 // no such type
        {96, 32, kFc32, 2, VEK_ERR_ALIGNMENT, VEK_ERR_ALIGNMENT},               // 2 past a 4-byte boundary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "L " << c.L << " B " << c.B << " type " << int(c.type));
        // The block is sized for a valid object, so a refusal that wrote would be caught.
        GuardedBlock ring_mem(4096, c.offset, 64, 0x5A);
        const std::vector<std::uint8_t> before(ring_mem.data(), ring_mem.data() + ring_mem.size());
        auto* ring = reinterpret_cast<vek_flib_pfftfilter_f32_t*>(ring_mem.data());
        // With type 3 the ring arguments are valid, as a ring has no type. Initializing it would
        // succeed and write to the block, which would spoil the comparison with the snapshot
        // below.
        if (c.ring_rc != 0) {
            EXPECT_EQ(vek_flib_pfftfilter_f32_t_initialize(ring, c.L, c.B), c.ring_rc);
            EXPECT_EQ(std::vector<std::uint8_t>(ring_mem.data(), ring_mem.data() + ring_mem.size()), before);
        }
        // The response object reuses the ring's block, which works because a refused ring
        // initialize leaves the bytes untouched.
        auto* ir = reinterpret_cast<vek_flib_pfftfilter_ir_f32_t*>(ring_mem.data());
        EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_initialize(ir, c.L, c.B, c.type), c.ir_rc);
        EXPECT_EQ(std::vector<std::uint8_t>(ring_mem.data(), ring_mem.data() + ring_mem.size()), before);
        EXPECT_TRUE(ring_mem.GuardsIntact());
    }
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_initialize(nullptr, 96, 32), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_initialize(nullptr, 96, 32, kFc32), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_deinitialize(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_deinitialize(nullptr), VEK_ERR_INVALID_ARG);
}

TEST(PfftLayout, ReadinessByType) {
    Ir i16(96, 32, kI16), f32(96, 32, kF32), fc(96, 32, kFc32);
    // Time-domain types need no transform before use, so they count as ready while their taps are
    // still the zeros from initialize. Ready does not mean that a response has been set.
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(i16.ir), 1u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(f32.ir), 1u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(i16.ir), 0u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(f32.ir), 0u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(fc.ir), 0u);
    // All 96 / 32 = 3 partitions are still waiting for their spectra.
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(fc.ir), 3u);
}

// A deinitialized object is refused by every operation that would use its buffers.
TEST(PfftLayout, DeinitializedObjectsAreRefused) {
    Ring r(96, 32);
    Ir ir(96, 32, kF32);
    std::vector<float> taps(96, 0.5f);
    ASSERT_EQ(vek_flib_pfftfilter_f32_t_deinitialize(r.ring), 0);
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_deinitialize(ir.ir), 0);
    // Deinitialize clears the table pointer but the caller still owns the memory, so the object
    // can be passed on and must then be refused.
    EXPECT_EQ(r.ring->slots, nullptr);
    EXPECT_EQ(ir.ir->partitions, nullptr);
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_reset(r.ring), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(ir.ir, taps.data(), 0, nullptr, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_TRUE(r.mem.GuardsIntact());
    EXPECT_TRUE(ir.mem.GuardsIntact());
}

}  // namespace
