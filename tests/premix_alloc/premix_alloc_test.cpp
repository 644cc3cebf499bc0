// Process of the premix family allocates nothing: every heap allocation of the test
// program is counted, and the count must not move across Process calls on every path,
// including the frames at which a triggered change is applied.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "support/alloc_counter.h"
#include "vek-tovra.h"


namespace {

// Takes each configuration through initialize, parameter setup, nine Process calls and
// deinitialize on one shared memory block, and requires the allocation count to stand still across
// the Process calls. The stream gain is read back afterwards to show that the requested change
// really took effect in that stretch. Create and Destroy run last, on a block of their own, to
// prove that the counter reacts.
struct Config {
    const char* name;
    std::uint64_t mask;
    std::int32_t device, bypass, levelling, eqMode, trigger;
};

TEST(PremixAllocations, ProcessAllocatesNothing) {
    const Config configs[] = {
        {"defaults", 0x6, 0, 0, 0, 0, 0},
        {"levelling and volume EQ", 0x6, 0, 0, 1, 1, 0},
        {"7.1 loudspeakers", 0x7a7, 0, 0, 1, 1, 0},
        {"7.1 headphones", 0x7a7, 1, 0, 0, 1, 0},
        {"4 channels headphones", 0xf, 1, 0, 0, 1, 0},
        {"bypass", 0x3f, 0, 0x19, 0, 0, 0},
        {"triggered change", 0x6, 0, 0, 1, 1, 1},
    };
    std::vector<std::uint8_t> mem(VEK_TovraPremix_API_GetSizeof() + 16);
    std::vector<float> planes(8 * 1500, 0.125f);
    const void* in[8];
    void* out[8];
    // Each output plane is also the input plane, so the calls work in place on samples left by the
    // previous call.
    for (int c = 0; c < 8; ++c) {
        in[c] = planes.data() + c * 1500;
        out[c] = planes.data() + c * 1500;
    }
    for (const Config& k : configs) {
        void* h = mem.data();
        ASSERT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
        ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &k.mask), 0);
        ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, &k.device), 0);
        ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, &k.bypass), 0);
        ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_HALDEN_ENABLE_I32, &k.levelling), 0);
        ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, &k.eqMode), 0);
        ASSERT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, &k.trigger), 0);
        const std::int32_t gain = -9000;
        // The trigger is set before this gain, so that it governs this change; a notice above 0 is
        // no failure.
        ASSERT_GE(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &gain), 0);
        // Read after all setup, so that only the Process calls lie between the two readings.
        const long before = vek_test::allocations();
        for (std::int32_t n : {1500, 7, 512, 1024, 1, 1300, 1500, 1500, 1500})
            ASSERT_EQ(VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, n), 0)
                << k.name;
        EXPECT_EQ(vek_test::allocations() - before, 0) << k.name;
        std::int32_t applied = 0;
        VEK_TovraPremix_API_GetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &applied);
        // Without this, a change still pending after the last block would leave its application
        // untested for allocations.
        EXPECT_EQ(applied, gain) << k.name;
        // Ends this use of the block before the next configuration initializes the same memory.
        ASSERT_EQ(VEK_TovraPremix_API_Deinitialize(h), 0);
    }
    // The counter itself works: Create draws its block from the heap.
    const long before = vek_test::allocations();
    void* h = nullptr;
    ASSERT_EQ(VEK_TovraPremix_API_Create(&h), 0);
    EXPECT_GT(vek_test::allocations() - before, 0);
    EXPECT_EQ(VEK_TovraPremix_API_Destroy(h), 0);
}

}  // namespace
