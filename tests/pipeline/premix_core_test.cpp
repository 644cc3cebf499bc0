// The premix stage core: creation, defaults, controls, the effective bypass mode, the
// derived output layout and the headroom manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "eqengine/vek-oriel2-api.h"
#include "pipeline/vek-tovra-premix-api.h"
#include "support/guarded_buffer.h"

namespace {

// Drives the premix core through its C interface and reads each effect back, either with the
// core's own getters or from the two objects it hands out, the EQ engine and the Halden object. A
// Core owns the bytes that its handle p points into, so it is used in place and must outlive the
// calls made on p. Stored controls lead to derived state: rate and bypass bands give the effective
// mode, while input mask, device and mode give the output mask. Gain, limit and ratio become a
// linear gain and a master volume when vekTovraCalculateHeadroomAndStreamGain runs.
struct Core {
    std::vector<std::uint8_t> mem;
    VEK_TovraPremix* p = nullptr;
    Core() : mem(VEK_TovraPremix_GetSizeof() + 16) {
        void* out = nullptr;
        EXPECT_EQ(VEK_TovraPremix_Create(&out, mem.data(), nullptr), 0);
        p = static_cast<VEK_TovraPremix*>(out);
    }
};

std::int32_t master_volume(VEK_TovraPremix* p) {
    // The starting 12345 matches no volume expected in these tests, so a getter that returns
    // without writing shows up as a mismatch in the caller.
    std::int32_t v = 12345;
    EXPECT_EQ(VEK_Oriel2_GetMasterVolumeGain(VEK_TovraPremix_GetOriel2Obj(p), &v), 0);
    return v;
}

// The buffer has exactly GetSizeof bytes, with none of the 16 spare ones that Core adds, so the
// reported size must already cover the shift to a 16-byte boundary. If the memory starts 4 bytes
// past such a boundary, the object begins 12 bytes in and must still end inside the buffer.
TEST(PremixCore, CreateFitsItsSizeAtEveryAlignment) {
    for (std::size_t offset : {0u, 4u, 8u, 12u}) {
        vek_test::GuardedBuffer<std::uint8_t> buf(VEK_TovraPremix_GetSizeof(), offset);
        void* out = nullptr;
        ASSERT_EQ(VEK_TovraPremix_Create(&out, buf.data(), nullptr), 0) << offset;
        ASSERT_NE(out, nullptr);
        auto* p = static_cast<VEK_TovraPremix*>(out);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        // The rate change and the buffer clean run before the guards are looked at, so that writes
        // made after creation count towards the size check too.
        EXPECT_EQ(VEK_TovraPremix_SetSampleRate(p, 44100), 0);
        EXPECT_EQ(VEK_TovraPremix_CleanInternalBuffers(p), 0);
        EXPECT_TRUE(buf.GuardsIntact()) << offset;
    }
}

TEST(PremixCore, CreateRejectsBadMemory) {
    std::vector<std::uint8_t> mem(VEK_TovraPremix_GetSizeof() + 16);
    // A non-null start value makes the later null check meaningful: Create has to clear the handle
    // itself when it fails.
    void* out = reinterpret_cast<void*>(1);
    // Two bytes off breaks 4-byte alignment, which is refused, whereas the offsets 4, 8 and 12 in
    // the test above are accepted and rounded up.
    EXPECT_EQ(VEK_TovraPremix_Create(&out, mem.data() + 2, nullptr), VEK_ERR_ALIGNMENT);
    EXPECT_EQ(out, nullptr);
    // With neither memory nor an allocator there is no source for the object, and this has its own
    // code, apart from the one for a null out pointer.
    EXPECT_EQ(VEK_TovraPremix_Create(&out, nullptr, nullptr), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_TovraPremix_Create(nullptr, mem.data(), nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_Destroy(nullptr, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_SetControlDefaults(nullptr), VEK_ERR_INVALID_ARG);
}

// Counts calls on a heap passed as plain function pointers. The functions are static, so the
// instance travels in the user pointer and must stay alive until Destroy has returned.
struct CountingHeap {
    int allocs = 0;
    int frees = 0;
    static void* alloc(std::uint32_t size, std::uint32_t, void* user) {
        ++static_cast<CountingHeap*>(user)->allocs;
        return ::operator new(size);
    }
    static void release(void* ptr, void* user) {
        ++static_cast<CountingHeap*>(user)->frees;
        ::operator delete(ptr);
    }
};

TEST(PremixCore, AllocatorPathGivesBackWhatItDrew) {
    CountingHeap heap;
    const VEK_TovraAllocator a{&CountingHeap::alloc, &CountingHeap::release, &heap};
    void* out = nullptr;
    // Null memory together with an allocator makes Create draw the storage itself. The same
    // allocator goes to Destroy, which has to hand the blocks back through it.
    ASSERT_EQ(VEK_TovraPremix_Create(&out, nullptr, &a), 0);
    std::int32_t rate = 0;
    EXPECT_EQ(VEK_TovraPremix_GetSampleRate(out, &rate), 0);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(VEK_TovraPremix_Destroy(out, &a), 0);
    // Without this line the balance below would also hold for zero draws and zero releases.
    EXPECT_GE(heap.allocs, 1);
    EXPECT_EQ(heap.allocs, heap.frees);
}

// Reads a fresh core before any setter has run. The two upper bypass bands start at 1 and the two
// lower ones at 0, and since the default rate is 48000 the effective mode is the 48 kHz band's 0.
TEST(PremixCore, Defaults) {
    Core c;
    VEK_TovraPremixControls k{};
    ASSERT_EQ(VEK_TovraPremix_GetControls(c.p, &k), 0);
    EXPECT_EQ(k.enable, 1u);
    EXPECT_EQ(k.outputDevice, 0u);
    EXPECT_EQ(k.streamGain, 0);
    EXPECT_EQ(k.sampleRate, 48000);
    EXPECT_EQ(k.bypass44k, 0u);
    EXPECT_EQ(k.bypass48k, 0u);
    EXPECT_EQ(k.bypass88k96k, 1u);
    EXPECT_EQ(k.bypass176k192k, 1u);
    EXPECT_EQ(k.streamGainDownstream, 0u);
    EXPECT_EQ(k.headroomLimit, 0);
    // 32768 stands for a ratio of one: in the headroom table further down, a gain of -10000 with
    // this ratio asks for -10000 of headroom, and 16384 asks for half of that.
    EXPECT_EQ(k.headroomRatio, 32768u);
    // Starting from -1 lets the expected 0 prove that the getter wrote something.
    std::int32_t mode = -1;
    EXPECT_EQ(VEK_TovraPremix_GetBypassMode(c.p, &mode), 0);
    EXPECT_EQ(mode, 0);
    VEK_TovraChannelMask in = 0, out = 0;
    VEK_TovraPremix_GetInputChannelMask(c.p, &in);
    VEK_TovraPremix_GetOutputChannelMask(c.p, &out);
    EXPECT_EQ(in, 0x6u);
    EXPECT_EQ(out, 0x6u);
    _BIXHaldenObj* h = VEK_TovraPremix_GetHaldenObj(c.p);
    EXPECT_EQ(BIX_Halden_GetEnable(h), 0u);
    EXPECT_EQ(BIX_Halden_GetInputGain(h), 1024);
    EXPECT_EQ(BIX_Halden_GetOutputGain(h), 2048);
    EXPECT_EQ(BIX_Halden_GetLKFS(h), 20644);
    std::int32_t eqMode = -1;
    EXPECT_EQ(VEK_Oriel2_GetMode(VEK_TovraPremix_GetOriel2Obj(c.p), &eqMode), 0);
    EXPECT_EQ(eqMode, 0);
    const char* version = nullptr;
    EXPECT_EQ(VEK_TovraPremix_GetVersion(&version), 0);
    EXPECT_STREQ(version, "1.20.26.0.14816");
    EXPECT_EQ(VEK_TovraPremix_GetVersion(nullptr), VEK_ERR_INVALID_ARG);
}

// Walks input masks through device 1, where the output layout depends on the input, then returns
// to device 0. Bits above the low word count: 0x6 stays 0x6, but 0x100000006 becomes 0x3f.
TEST(PremixCore, HeadphoneOutputLayouts) {
    struct Case {
        std::uint64_t in;
        std::uint64_t out;
    };
    const Case cases[] = {
        {0x7, 0x3f},   {0x3f, 0x3f},   {0x26, 0x6},     {0x1, 0x6},    {0x2, 0x6},
        {0x4f, 0x3f},  {0x7a7, 0x7a7}, {0x1c7, 0x787},  {0x1e7, 0x7a7}, {0x6, 0x6},
        {0x606, 0x3f}, {0x0, 0x0},    {0x100000006ull, 0x3f}, {0x10000001full, 0x10000001full},
    };
    Core c;
    ASSERT_EQ(VEK_TovraPremix_SetOutputDevice(c.p, 1), 0);
    for (const Case& k : cases) {
        // The setter takes the 64-bit mask as two halves, low word first. For 0x10000001f that is
        // 0x1f and then 1.
        ASSERT_EQ(VEK_TovraPremix_SetInputChannelMask(c.p, std::uint32_t(k.in), std::uint32_t(k.in >> 32)), 0);
        VEK_TovraChannelMask out = 0;
        VEK_TovraPremix_GetOutputChannelMask(c.p, &out);
        EXPECT_EQ(out, k.out) << std::hex << k.in;
    }
    // Loudspeakers always bring the stream to stereo.
    ASSERT_EQ(VEK_TovraPremix_SetOutputDevice(c.p, 0), 0);
    VEK_TovraChannelMask out = 0;
    VEK_TovraPremix_GetOutputChannelMask(c.p, &out);
    EXPECT_EQ(out, 0x6u);
    EXPECT_EQ(VEK_TovraPremix_SetOutputDevice(c.p, 2), VEK_ERR_INVALID_ARG);
}

// Shows two rules of the bypass modes. Bit 0 is forced on in the 88/96 kHz band, and bit 0x20 in
// the effective mode makes the output keep the input layout instead of going to stereo.
TEST(PremixCore, BypassBandsAndKeptLayout) {
    Core c;
    ASSERT_EQ(VEK_TovraPremix_SetInputChannelMask(c.p, 0x3f, 0), 0);
    // The write of 0 succeeds, yet 1 is stored, so a caller who needs the real value has to read
    // it back.
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode8896kHz(c.p, 0), 0);
    std::int32_t stored = -1, mode = -1;
    VEK_TovraPremix_GetBypassMode8896kHz(c.p, &stored);
    EXPECT_EQ(stored, 1);
    ASSERT_EQ(VEK_TovraPremix_SetSampleRate(c.p, 96000), 0);  // the EQ engine keeps its rate
    VEK_TovraPremix_GetBypassMode(c.p, &mode);
    EXPECT_EQ(mode, 1);
    VEK_TovraChannelMask out = 0;
    VEK_TovraPremix_GetOutputChannelMask(c.p, &out);
    EXPECT_EQ(out, 0x6u);
    // The rate is already 96000, so this write changes the effective mode at once: 0x20 with the
    // forced bit 0 gives 0x21. The output then follows the input's 0x3f, where mode 1 still gave
    // 0x6.
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode8896kHz(c.p, 0x20), 0);
    VEK_TovraPremix_GetBypassMode(c.p, &mode);
    EXPECT_EQ(mode, 0x21);
    VEK_TovraPremix_GetOutputChannelMask(c.p, &out);
    EXPECT_EQ(out, 0x3fu);
    for (std::int32_t r : {88200, 176400, 192000}) EXPECT_EQ(VEK_TovraPremix_SetSampleRate(c.p, r), 0);

    // Each band feeds the effective mode at its own rates only.
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode44kHz(c.p, 0x11), 0);
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode48kHz(c.p, 0x19), 0);
    struct Band { std::int32_t rate; std::int32_t mode; };
    // 32000 shares the 44 kHz band, and 88200 reads the 0x21 that was set while the rate was
    // 96000. The top band has not been written, so 176400 shows its default 1.
    for (Band b : {Band{32000, 0x11}, Band{44100, 0x11}, Band{48000, 0x19}, Band{88200, 0x21},
                   Band{176400, 1}}) {
        ASSERT_EQ(VEK_TovraPremix_SetSampleRate(c.p, b.rate), 0);
        VEK_TovraPremix_GetBypassMode(c.p, &mode);
        EXPECT_EQ(mode, b.mode) << b.rate;
    }
    // 64 lies one bit above 0x20, the highest mode bit used here, and is refused, as is a negative
    // mode.
    EXPECT_EQ(VEK_TovraPremix_SetBypassMode44kHz(c.p, 64), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_SetBypassMode176192kHz(c.p, -1), VEK_ERR_INVALID_ARG);
}

// An error code from SetSampleRate does not mean that nothing changed: 22050 is stored even though
// BAD_FORMAT comes back. It belongs to no band, so the effective mode stays at the 0x19 taken from
// the 48 kHz band before.
TEST(PremixCore, UnknownRateIsStoredAndKeepsTheMode) {
    Core c;
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode48kHz(c.p, 0x19), 0);
    EXPECT_EQ(VEK_TovraPremix_SetSampleRate(c.p, 22050), VEK_ERR_BAD_FORMAT);
    std::int32_t rate = 0, mode = 0;
    VEK_TovraPremix_GetSampleRate(c.p, &rate);
    VEK_TovraPremix_GetBypassMode(c.p, &mode);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(mode, 0x19);
    // This call runs while 22050 is the current rate, and it reports an argument error rather than
    // BAD_FORMAT.
    EXPECT_EQ(VEK_TovraPremix_SetBypassMode(c.p, 1), VEK_ERR_INVALID_ARG);
}

// Each row writes a legal value, then an illegal one, and expects the legal one to survive. Gain
// and limit take two rows each, so that both ends are tried as the last legal value and as one
// step beyond.
TEST(PremixCore, SetterRangesLeaveTheOldValue) {
    Core c;
    // One signature for all setters and getters lets a table drive them. The lambdas capture
    // nothing, so they convert to plain function pointers, and they cast to unsigned where the
    // setter needs it: -1 for enable arrives as 4294967295.
    struct Case {
        const char* name;
        std::int32_t (*set)(void*, std::int32_t);
        std::int32_t (*get)(void*, std::int32_t*);
        std::int32_t good;
        std::int32_t bad;
    };
    const Case cases[] = {
        {"gain", [](void* p, std::int32_t v) { return VEK_TovraPremix_SetStreamGain(p, v); },
         VEK_TovraPremix_GetStreamGain, -144000, 40001},
        {"gain", [](void* p, std::int32_t v) { return VEK_TovraPremix_SetStreamGain(p, v); },
         VEK_TovraPremix_GetStreamGain, 40000, -144001},
        {"limit", [](void* p, std::int32_t v) { return VEK_TovraPremix_SetStreamGainHeadroomLimit(p, v); },
         VEK_TovraPremix_GetStreamGainHeadroomLimit, -20000, 1},
        {"limit", [](void* p, std::int32_t v) { return VEK_TovraPremix_SetStreamGainHeadroomLimit(p, v); },
         VEK_TovraPremix_GetStreamGainHeadroomLimit, 0, -20001},
        {"ratio", [](void* p, std::int32_t v) { return VEK_TovraPremix_SetStreamGainHeadroomRatio(p, std::uint32_t(v)); },
         VEK_TovraPremix_GetStreamGainHeadroomRatio, 4194304, 4194305},
        {"downstream", [](void* p, std::int32_t v) { return VEK_TovraPremix_SetStreamGainDownstream(p, std::uint32_t(v)); },
         VEK_TovraPremix_GetStreamGainDownstream, 1, 2},
        {"enable", [](void* p, std::int32_t v) { return VEK_TovraPremix_SetEnable(p, std::uint32_t(v)); },
         VEK_TovraPremix_GetEnable, 0, -1},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(k.set(c.p, k.good), 0) << k.name;
        EXPECT_EQ(k.set(c.p, k.bad), VEK_ERR_INVALID_ARG) << k.name;
        std::int32_t v = 0;
        k.get(c.p, &v);
        EXPECT_EQ(v, k.good) << k.name;
        EXPECT_EQ(k.set(nullptr, k.good), VEK_ERR_INVALID_ARG) << k.name;
    }
}

// SetControls is not all or nothing: what was applied before the refused field stays applied.
TEST(PremixCore, SetControlsStopsAtTheFirstBadField) {
    Core c;
    // The fields are filled by position, so the refused 64 lands in bypass48k and the 5 before it
    // in bypass44k. Reordering the struct would silently change what this test feeds in.
    VEK_TovraPremixControls k{0, 1, -3000, 44100, 5, 64, 0, 0, 1, -1000, 100};
    EXPECT_EQ(VEK_TovraPremix_SetControls(c.p, &k), VEK_ERR_INVALID_ARG);
    VEK_TovraPremixControls got{};
    VEK_TovraPremix_GetControls(c.p, &got);
    EXPECT_EQ(got.enable, 0u);
    EXPECT_EQ(got.outputDevice, 1u);
    EXPECT_EQ(got.streamGain, -3000);
    EXPECT_EQ(got.bypass44k, 5u);
    EXPECT_EQ(got.bypass48k, 0u);
    // The rate comes before the bypass fields in the struct but is applied after them: bypass44k
    // already holds 5 while the rate still reads 48000.
    EXPECT_EQ(got.sampleRate, 48000);
    EXPECT_EQ(got.headroomRatio, 32768u);

    // With the one bad field mended the same struct goes through. Its zeros for the two upper
    // bands are stored as 1, and at 44100 the effective mode is the 44 kHz band's 5.
    k.bypass48k = 3;
    EXPECT_EQ(VEK_TovraPremix_SetControls(c.p, &k), 0);
    VEK_TovraPremix_GetControls(c.p, &got);
    EXPECT_EQ(got.sampleRate, 44100);
    EXPECT_EQ(got.bypass88k96k, 1u);
    EXPECT_EQ(got.bypass176k192k, 1u);
    EXPECT_EQ(got.headroomLimit, -1000);
    EXPECT_EQ(got.headroomRatio, 100u);
    std::int32_t mode = 0;
    VEK_TovraPremix_GetBypassMode(c.p, &mode);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(VEK_TovraPremix_SetControls(c.p, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_TovraPremix_GetControls(c.p, nullptr), VEK_ERR_INVALID_ARG);
}

// The linear gain as the closed form gives it: the exponent in single precision, the
// power in double, the result stored as float.
float closed_gain(std::int32_t exponent_mdb) {
    // 5e-5 is 1/20000, which turns milli-dB into the exponent of an amplitude ratio: -20000 gives
    // -1 and so 0.1. The product must stay in float, because the tests compare the result bit for
    // bit.
    return static_cast<float>(std::pow(10.0, static_cast<double>(float(exponent_mdb) * 5e-5f)));
}

// The expected headroom is the gain, or 0 if it is positive, times ratio/32768, but no lower than
// the limit. For gain -10000, limit -6000 and ratio 16384 that is -5000, and the volume is (-10000
// - 5000) / 100 = -150. Products such as -144000 x 4194304 do not fit 32 bits, so the calculation
// needs a wider type.
TEST(PremixCore, HeadroomManager) {
    struct Case {
        std::int32_t gain, limit;
        std::uint32_t ratio, downstream;
        std::int32_t h;     // expected headroom, milli-dB
        std::int32_t mv;    // expected master volume, tenths of a dB
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},                  // all zero: unity
        {-10000, -20000, 32768, 0, -10000, -200},
        {-10000, -6000, 32768, 1, -6000, -160},  // the limit governs
        {-10000, -6000, 16384, 0, -5000, -150},
        {-30000, -20000, 32768, 0, -20000, -500},
        {-100000, -20000, 32768, 0, -20000, -600},  // raised to -60 dB
        {-10001, -20000, 3, 0, 0, -100},      // ratio x gain truncates toward zero
        {40000, -20000, 4194304, 0, 0, 0},    // a positive gain never raises the headroom
        {-144000, -20000, 4194304, 1, -20000, -600},
        {-7000, -20000, 65536, 2, -14000, -210},  // other downstream values: unity gain
    };
    for (const Case& k : cases) {
        // A new core for each row keeps the result of one row from standing in for the next, since
        // the manager skips its work when its inputs have not changed.
        Core c;
        ASSERT_EQ(VEK_TovraPremix_SetStreamGain(c.p, k.gain), 0);
        ASSERT_EQ(VEK_TovraPremix_SetStreamGainHeadroomLimit(c.p, k.limit), 0);
        ASSERT_EQ(VEK_TovraPremix_SetStreamGainHeadroomRatio(c.p, k.ratio), 0);
        c.p->streamGainDownstream = k.downstream;  // 2 is reachable only by a direct store
        vekTovraCalculateHeadroomAndStreamGain(c.p);
        // Downstream 0 puts gain and headroom into the linear factor, and 1 leaves only the
        // headroom there. The master volume carries the sum of both in either case.
        const float expected = k.downstream == 0   ? closed_gain(k.h + k.gain)
                               : k.downstream == 1 ? closed_gain(k.h)
                                                   : 1.0f;
        EXPECT_EQ(c.p->linearStreamGain, expected) << k.gain << " " << k.ratio;
        // The volume is compared only where gain and headroom sum to zero or less, which leaves
        // out the row with gain 40000.
        if (k.gain + k.h <= 0) {
            EXPECT_EQ(master_volume(c.p), k.mv) << k.gain;
        }
        EXPECT_TRUE(std::isfinite(c.p->linearStreamGain));
    }
    // Gain taken downstream: limit -6000 leaves 10^-0.3 for the stream.
    Core c;
    VEK_TovraPremix_SetStreamGainDownstream(c.p, 1);
    VEK_TovraPremix_SetStreamGainHeadroomLimit(c.p, -6000);
    // At the default ratio -9000 asks for -9000 of headroom, the limit holds it at -6000, and
    // downstream mode drops the gain itself from the factor.
    VEK_TovraPremix_SetStreamGain(c.p, -9000);
    vekTovraCalculateHeadroomAndStreamGain(c.p);
    EXPECT_FLOAT_EQ(c.p->linearStreamGain, static_cast<float>(std::pow(10.0, -0.3)));
}

// The manager keeps its last result between calls, so a value planted by hand reveals whether it
// ran the calculation again.
TEST(PremixCore, HeadroomManagerRecomputesOnlyOnChangeAndSendsNoVolumeInBypass) {
    Core c;
    VEK_TovraPremix_SetStreamGain(c.p, -20000);
    VEK_TovraPremix_SetStreamGainHeadroomLimit(c.p, -20000);
    vekTovraCalculateHeadroomAndStreamGain(c.p);
    EXPECT_EQ(master_volume(c.p), -400);
    // A stale gain survives while the inputs stay the same.
    c.p->linearStreamGain = 3.0f;
    // Gain and headroom of -20000 each would give 0.01 if recomputed, so a surviving 3.0 proves
    // that the work was skipped.
    vekTovraCalculateHeadroomAndStreamGain(c.p);
    EXPECT_EQ(c.p->linearStreamGain, 3.0f);
    // In bypass the gain follows the change but the master volume does not.
    ASSERT_EQ(VEK_TovraPremix_SetBypassMode48kHz(c.p, 1), 0);
    VEK_TovraPremix_SetStreamGain(c.p, -5000);
    vekTovraCalculateHeadroomAndStreamGain(c.p);
    // The new gain of -5000 brings -5000 of headroom, hence the exponent for -10000. Outside
    // bypass the volume would move to -100, but the engine still holds -400.
    EXPECT_EQ(c.p->linearStreamGain, closed_gain(-10000));
    EXPECT_EQ(master_volume(c.p), -400);
}

}  // namespace
