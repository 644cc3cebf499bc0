// Process of the postmix family allocates nothing: every heap allocation of the test
// program is counted, and the count must not move across Process calls on every path
// (loudspeakers with the surround suite, headphones with room responses, bypass), at the
// first signal's fade-in and at the frames where a triggered change is applied.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "support/alloc_counter.h"
#include "vek-tovra.h"


namespace {

// Runs each configuration through the same cycle on one reused memory block: initialize, load
// three room responses, set the parameters, process blocks of mixed lengths, read the gain back,
// deinitialize. The allocation count is compared only around the Process calls, as the setup
// itself uses the heap. A final Create shows that the counter does move.
struct Config {
    const char* name;
    std::uint64_t mask;
    std::int32_t device, bypass, suite, stereoMode, trigger;
};

// Builds a room record: a 40-byte head, one 16-bit exponent per channel and ear, then the 16-bit
// taps. Mask 0x6 with 256 taps has 2 channels, so 40 + 8 + 2048 = 2096 bytes.
std::vector<std::uint8_t> room(std::uint32_t mask, std::int32_t taps) {
    const int n = __builtin_popcount(mask);
    std::vector<std::uint8_t> b(40 + 4 * std::size_t(n) + 4 * std::size_t(n) * std::size_t(taps), 0);
    std::memcpy(b.data() + 16, &mask, 4);
    std::memcpy(b.data() + 20, &n, 4);
    std::memcpy(b.data() + 24, &taps, 4);
    const std::uint32_t rate = 48000;
    std::memcpy(b.data() + 28, &rate, 4);
    // Writes only the low byte of each exponent, which relies on little-endian order; the high
    // byte stays 0 from the vector's fill.
    for (int k = 0; k < 2 * n; ++k) b[40 + 2 * std::size_t(k)] = 15;
    // Sets the high byte of each tap from its offset, so the taps are not silent: at offset 48 the
    // tap is 48 * 256 = 12288. Offsets whose low byte is 128 or more give negative taps.
    for (std::size_t at = 40 + 4 * std::size_t(n); at + 1 < b.size(); at += 2) b[at + 1] = static_cast<std::uint8_t>(at);
    return b;
}

TEST(PostmixAllocations, ProcessAllocatesNothing) {
    const Config configs[] = {
        {"defaults", 0x6, 0, 0, 0, -1, 0},
        {"surround suite", 0x6, 0, 0, 1, -1, 0},
        {"5.1 loudspeakers", 0x3f, 0, 0, 1, -1, 0},
        {"headphones, room mode", 0x6, 1, 0, 0, 0, 0},
        {"headphones, 7.1", 0x7a7, 1, 0, 0, 0, 0},
        {"bypass", 0x3f, 0, 0x17, 0, -1, 0},
        {"triggered change", 0x6, 1, 0, 1, 1, 1},
    };
    std::vector<std::uint8_t> mem(VEK_TovraPostmix_API_GetSizeof() + 16);
    // Eight planes cover the widest mask, 0x7a7 with 8 bits set, and 1500 samples the longest
    // block below.
    std::vector<float> planes(8 * 1500, 0.125f);
    const void* in[8];
    void* out[8];
    // Input and output share their planes, so processing is in place and each call reads what the
    // one before it wrote.
    for (int c = 0; c < 8; ++c) {
        in[c] = planes.data() + c * 1500;
        out[c] = planes.data() + c * 1500;
    }
    for (const Config& k : configs) {
        void* h = mem.data();
        ASSERT_EQ(VEK_TovraPostmix_API_Initialize(h), 0);
        // Room responses for every input channel.
        const std::vector<std::uint8_t> brir = room(static_cast<std::uint32_t>(k.mask), 256);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, brir.data()), 0);
        const std::vector<std::uint8_t> pair = room(0x7, 256);  // super stereo adds a centre
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, pair.data()), 0);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, pair.data()), 0);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &k.mask), 0);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, &k.device), 0);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, &k.bypass), 0);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_PLENA_ENABLE_I32, &k.suite), 0);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, &k.stereoMode), 0);
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, &k.trigger), 0);
        const std::int32_t gain = -9000;
        // Set after the trigger, so the triggered configuration already has it in force when the
        // gain changes. Positive results are accepted as notices; only negative ones are errors.
        ASSERT_GE(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &gain), 0);
        const long before = vek_test::allocations();
        // The lengths include 1 and 7, 512 and its double, and others that are no multiple of it,
        // 8844 samples in all. The braced list itself needs no heap.
        for (std::int32_t n : {1500, 7, 512, 1024, 1, 1300, 1500, 1500, 1500})
            ASSERT_EQ(VEK_TovraPostmix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, n), 0)
                << k.name;
        EXPECT_EQ(vek_test::allocations() - before, 0) << k.name;
        // Starts at a value other than the gain, so a read that stores nothing fails the
        // comparison.
        std::int32_t applied = 0;
        VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &applied);
        EXPECT_EQ(applied, gain) << k.name;
        ASSERT_EQ(VEK_TovraPostmix_API_Deinitialize(h), 0);
    }
    // The counter itself works: Create draws its block from the heap.
    const long before = vek_test::allocations();
    void* h = nullptr;
    ASSERT_EQ(VEK_TovraPostmix_API_Create(&h), 0);
    // A counter that never moved would pass all the zero checks above.
    EXPECT_GT(vek_test::allocations() - before, 0);
    EXPECT_EQ(VEK_TovraPostmix_API_Destroy(h), 0);
}

}  // namespace
