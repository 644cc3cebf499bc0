// Creation of the headphone virtualizer: the create-data check, the carving in exactly
// the size query's bytes, the allocator path with its release on failure, defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "ossia_fixture.h"

namespace {

using namespace vek_test;
using namespace vek_test::ossia;

// The text in what is streamed into the expectations on each row, so a failure names the case
// rather than a loop position.
struct BadCase {
    const char* what;
    VEK_OSSIA_CreateData cd;
};

// The size queries and Create must agree with the range check: a row refused by the check gives
// size 0, so a caller that sizes its memory from the query cannot go on to carve an instance.
TEST(OssiaCreate, RefusedCreateDataGivesNoSizesAndNoInstance) {
    const BadCase cases[] = {
        {"bank 0 of 51", create_data(51, 3, 3, 1024, 128, 512)},
        {"bank 2 of 51", create_data(8, 3, 51, 1024, 128, 512)},
        {"bank 1 above bank 0", create_data(2, 3, 0, 1024, 128, 512)},
        {"bank 2 above bank 0", create_data(2, 0, 3, 1024, 128, 512)},
        {"bank 2 above bank 0, bank 1 equal", create_data(8, 8, 9, 1024, 128, 512)},
        {"irLength 65537", create_data(8, 3, 3, 65537, 128, 512)},
        {"irLength 0", create_data(8, 3, 3, 0, 128, 512)},
        {"hpeqLength 65537", create_data(8, 3, 3, 1024, 65537, 512)},
        {"hpeqLength 0", create_data(8, 3, 3, 1024, 0, 512)},
        {"block 0", create_data(8, 3, 3, 1024, 128, 0)},
        {"block 12", create_data(8, 3, 3, 1024, 128, 12)},
        {"block 4", create_data(8, 3, 3, 1024, 128, 4)},
        {"block 2^31", create_data(8, 3, 3, 1024, 128, 0x80000000u)},
        {"block 2^24 (FFT too long)", create_data(8, 3, 3, 1024, 128, 1u << 24)},
        {"EQ of 12 taps", create_data(8, 3, 3, 1024, 12, 512)},
        {"EQ of 4 taps", create_data(8, 3, 3, 1024, 4, 512)},
        {"EQ of 100 taps", create_data(8, 3, 3, 1024, 100, 512)},
        {"instance beyond 2 GiB", create_data(50, 50, 50, 65536, 128, 1u << 20)},
    };
    for (const BadCase& c : cases) {
        EXPECT_EQ(vekOssiaCheckCreateDataRange(&c.cd), VEK_ERR_INVALID_ARG) << c.what;
        EXPECT_EQ(VEK_OSSIA_GetSizeof(&c.cd), 0u) << c.what;
        EXPECT_EQ(VEK_OSSIA_GetSizeofWs(&c.cd), 0u) << c.what;
        // The size query returns 0 for these rows, so the memory handed over has a fixed 64 KiB
        // instead. It is there so that the refusal comes from the create data and not from absent
        // memory.
        std::vector<std::uint8_t> mem(1 << 16);
        // A non-null marker, so that null afterwards shows Create cleared the pointer itself on
        // refusal.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(VEK_OSSIA_Create(&out, mem.data(), nullptr, &c.cd), VEK_ERR_INVALID_ARG) << c.what;
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(VEK_OSSIA_GetSizeof(nullptr), 0u);
    EXPECT_EQ(vekOssiaCheckCreateDataRange(nullptr), VEK_ERR_INVALID_ARG);
}

// Sizes that pass: every block size the convolution takes, an EQ longer than the block
// (then it runs on whole blocks), banks of nothing.
TEST(OssiaCreate, AcceptedCreateDataCarvesInsideItsSize) {
    const VEK_OSSIA_CreateData cases[] = {
        postmix_create_data(),
        create_data(8, 3, 3, 1024, 128, 8),
        create_data(8, 8, 8, 1, 8, 64),
        create_data(2, 0, 1, 65536, 65536, 4096),
        create_data(0, 0, 0, 16, 1024, 256),
        create_data(50, 50, 50, 300, 128, 128),
    };
    // Each create data runs at four start offsets, since the bytes lost to reach a 16-byte
    // boundary depend on where the caller's block starts and must already be counted in the size
    // query.
    for (const auto& cd : cases)
        for (std::size_t offset : {0u, 4u, 8u, 12u}) {
            Instance in(cd, offset);
            ASSERT_NE(in.inst, nullptr);
            EXPECT_TRUE(in.mem.GuardsIntact()) << cd.blockSize << " at " << offset;
            // The instance sits at the first 16-byte boundary in the block. At offset 4 that is
            // (16 - 4) % 16 = 12 bytes in, at offset 12 it is 4, and at offset 0 the outer % 16
            // turns 16 into 0.
            EXPECT_EQ(in.inst, static_cast<void*>(in.mem.data() + (16 - (offset % 16)) % 16));
            EXPECT_EQ(std::memcmp(&in.o()->createData, &cd, sizeof cd), 0);
            // Bank 0 sets the channel maximum; banks 1 and 2 cannot exceed it, because such create
            // data is refused.
            EXPECT_EQ(in.o()->maxCount, cd.bankChannels[0]);
        }
}

TEST(OssiaCreate, MemorySourcesAndAlignment) {
    const VEK_OSSIA_CreateData cd = postmix_create_data();
    void* out = nullptr;
    EXPECT_EQ(VEK_OSSIA_Create(&out, nullptr, nullptr, &cd), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_OSSIA_Create(nullptr, nullptr, nullptr, &cd), VEK_ERR_INVALID_ARG);
    // Offset 2 breaks 4-byte alignment, while the carving test above passes with offsets 4, 8 and
    // 12: a start need not be 16-byte aligned, but 2 is refused.
    GuardedBlock odd(VEK_OSSIA_GetSizeof(&cd), 2);
    EXPECT_EQ(VEK_OSSIA_Create(&out, odd.data(), nullptr, &cd), VEK_ERR_ALIGNMENT);
    EXPECT_EQ(out, nullptr);
    // An allocator record without functions does not fall back to the caller's memory: Create
    // fails even though mem has the full queried size.
    const VEK_TovraAllocator noAlloc{nullptr, nullptr, nullptr};
    std::vector<std::uint8_t> mem(VEK_OSSIA_GetSizeof(&cd));
    EXPECT_EQ(VEK_OSSIA_Create(&out, mem.data(), &noAlloc, &cd), VEK_ERR_NO_MEMORY);
}

// A heap allocator that counts, can be told to fail at the k-th piece, and gives pieces
// only 4-byte aligned.
struct CountingHeap {
    // Keyed by the address handed out, which lies inside the owning vector's storage and is not
    // its start.
    std::map<void*, std::vector<std::uint8_t>> live;
    // allocs counts from 0, so failAt = -1 matches no request and the heap does not fail by
    // default.
    int allocs = 0, frees = 0, failAt = -1;
    std::uint64_t bytes = 0;
    static void* alloc(std::uint32_t size, std::uint32_t flag, void* user) {
        auto* h = static_cast<CountingHeap*>(user);
        EXPECT_EQ(flag, 0u);
        // The count goes up before the failure returns, so a refused request is counted too:
        // failing at piece 2 leaves allocs at 3 with two pieces live.
        if (h->allocs++ == h->failAt) return nullptr;
        std::vector<std::uint8_t> block(size + 16);
        auto at = reinterpret_cast<std::uintptr_t>(block.data());
        // With at % 16 = 0 the shift is 4; with 8 it is 12, giving 20, again 4 past a boundary.
        // The shift is at most 15, so size bytes still fit in the 16 spare ones.
        std::uint8_t* p = block.data() + ((20 - at % 16) % 16);  // 4 past a 16-byte boundary
        h->bytes += size;
        void* key = p;
        // Moving the vector into the map keeps its storage where it is, so the pointer taken
        // before the move stays valid.
        h->live.emplace(key, std::move(block));
        return key;
    }
    static void free(void* p, void* user) {
        auto* h = static_cast<CountingHeap*>(user);
        ++h->frees;
        // erase returns 0 for an address that is not live, which catches a double release or a
        // pointer this heap did not hand out.
        EXPECT_EQ(h->live.erase(p), 1u);
    }
    // The record carries this as its user pointer, so the heap must stay in place and outlive the
    // record.
    VEK_TovraAllocator record() { return {alloc, free, this}; }
};

TEST(OssiaCreate, AllocatorDrawsEveryPieceAndDestroyReleasesThem) {
    const VEK_OSSIA_CreateData cd = postmix_create_data();
    CountingHeap heap;
    const VEK_TovraAllocator a = heap.record();
    // These 64 bytes are filled with a pattern so that a write by Create shows up; with an
    // allocator present the memory must be left alone.
    std::vector<std::uint8_t> mem(64, 0xEE);  // given too, but unused
    void* inst = nullptr;
    ASSERT_EQ(VEK_OSSIA_Create(&inst, mem.data(), &a, &cd), VEK_OK);
    for (std::uint8_t b : mem) ASSERT_EQ(b, 0xEE);
    EXPECT_EQ(heap.allocs, kOssiaPieces);
    EXPECT_LE(heap.bytes, VEK_OSSIA_GetSizeof(&cd) + 16u * kOssiaPieces);
    // It processes like a carved instance.
    GuardedBlock ws(VEK_OSSIA_GetSizeofWs(&cd));
    BrirRecord room(0x6, 64);
    // With the default exponent 15 this tap is 16384 / 2^15 = 0.5, at delay 0 from the first
    // channel to the left ear. The other taps stay 0.
    room.taps[0][0] = 16384;
    const auto rec = room.bytes();
    ASSERT_EQ(VEK_OSSIA_SetBrirCfg(inst, rec.data(), static_cast<std::uint32_t>(rec.size()), ws.data()), VEK_OK);
    std::vector<float> x0(512, 0.5f), x1(512, 0.25f), l(512), r(512);
    float* in[2] = {x0.data(), x1.data()};
    float* out[2] = {l.data(), r.data()};
    ASSERT_EQ(VEK_OSSIA_Process(inst, in, out, 2, 0x6, 512, ws.data()), VEK_OK);
    // 0.5 from the first input times the 0.5 tap gives 0.25; the second input adds nothing. The
    // first block already carries the result.
    EXPECT_NEAR(l[100], 0.25f, 1e-6f);
    EXPECT_EQ(VEK_OSSIA_Destroy(inst, &a), VEK_OK);
    EXPECT_EQ(heap.frees, heap.allocs);
    EXPECT_TRUE(heap.live.empty());
}

// A Create that fails at any piece releases every piece it drew and gives no instance.
TEST(OssiaCreate, FailedAllocatorCreateReleasesWhatItDrew) {
    const VEK_OSSIA_CreateData cd = postmix_create_data();
    for (int k = 0; k < kOssiaPieces; ++k) {
        CountingHeap heap;
        heap.failAt = k;
        const VEK_TovraAllocator a = heap.record();
        void* inst = reinterpret_cast<void*>(1);
        EXPECT_EQ(VEK_OSSIA_Create(&inst, nullptr, &a, &cd), VEK_ERR_NO_MEMORY) << k;
        EXPECT_EQ(inst, nullptr);
        // Requests 0 to k - 1 succeeded, so exactly k pieces go back; for k = 0 nothing was drawn
        // and nothing may be released.
        EXPECT_EQ(heap.frees, k);
        EXPECT_TRUE(heap.live.empty()) << k;
    }
}

// Destroy must tell a carved instance from an allocated one by itself: even when handed an
// allocator, it may not pass it pieces of the caller's memory.
TEST(OssiaCreate, DestroyOfACarvedInstanceReleasesNothing) {
    Instance in(postmix_create_data());
    CountingHeap heap;
    const VEK_TovraAllocator a = heap.record();
    EXPECT_EQ(VEK_OSSIA_Destroy(in.inst, nullptr), VEK_OK);
    Instance in2(postmix_create_data());
    EXPECT_EQ(VEK_OSSIA_Destroy(in2.inst, &a), VEK_OK);
    EXPECT_EQ(heap.frees, 0);
    EXPECT_EQ(VEK_OSSIA_Destroy(nullptr, &a), VEK_ERR_INVALID_ARG);
}

// After Create: the defaults, bank 0 active, nothing loaded.
TEST(OssiaCreate, DefaultsAfterCreate) {
    Instance in(postmix_create_data());
    // Left uninitialised on purpose of the byte comparison below, which passes if GetControls
    // fills the struct completely.
    VEK_OSSIA_Controls c;
    ASSERT_EQ(VEK_OSSIA_GetControls(in.inst, &c), VEK_OK);
    const VEK_OSSIA_Controls want{0, 0, 0, 0, 0, 1, {3000, 9540, 5000, 5000}};
    EXPECT_EQ(std::memcmp(&c, &want, sizeof c), 0);
    const VEK_OSSIA_Object* o = in.o();
    EXPECT_EQ(o->inputGainLinear, 1.0f);
    // These gains equal default control values divided by 20000: 3000 gives 0.15, 9540 gives 0.477
    // and 5000 gives 0.25.
    EXPECT_FLOAT_EQ(o->superStereoGain[0], 0.15f);
    EXPECT_FLOAT_EQ(o->superStereoGain[1], 0.477f);
    EXPECT_FLOAT_EQ(o->superStereoGain[2], 0.25f);
    EXPECT_EQ(o->sampleRate, 48000);
    EXPECT_EQ(o->currentBank, 0);
    EXPECT_EQ(o->DelayedModeParam, 0);
    // Zero although the create data allows 128 taps: this field follows the loaded EQ, not the
    // capacity.
    EXPECT_EQ(o->hpeqLength, 0);
    for (const auto& b : o->bank) {
        EXPECT_EQ(b.set.numChannels, 0);
        EXPECT_EQ(b.set.sampleRate, 0u);
        EXPECT_EQ(b.reverbPreGain, 0);
    }
    for (int k = 0; k < 16; ++k) EXPECT_EQ(o->activeTable[k], o->bank[0].table[k]);
    EXPECT_EQ(VEK_OSSIA_BrirCoeffsStatus(in.inst), 1);
    std::int32_t v = 0;
    EXPECT_EQ(VEK_OSSIA_GetLatency(in.inst, &v), VEK_OK);
    // Equal to the block size in the create data, 512.
    EXPECT_EQ(v, 512);
    const char* version = nullptr;
    EXPECT_EQ(VEK_OSSIA_GetVersion(&version), VEK_OK);
    EXPECT_STREQ(version, "1.4.6.0");
}

// The workspace is the largest of its uses; for the postmix create data that is the
// layout of Process, which also holds a response of L floats with its transform scratch.
TEST(OssiaCreate, WorkspaceCoversEveryUse) {
    const VEK_OSSIA_CreateData cd = postmix_create_data();
    const std::uint32_t ws = VEK_OSSIA_GetSizeofWs(&cd);
    // The transform scratch is asked from the library, so the expected sum follows its size
    // instead of fixing a number here.
    const std::uint32_t scratch = vek_flib_pfftfilter_f32_t_sizeof_workspace(512, 2);
    // Slots, silent and centre blocks, spectrum and scratch, each rounded to 16.
    const std::uint64_t process = 12 + vek_round_up(8 * sizeof(float*), 16) + 2 * 2048 +
                                  vek_round_up(1026 * 4, 16) + vek_round_up(scratch, 16);
    EXPECT_EQ(ws, process);
    EXPECT_GE(ws, 1024u * 4 + scratch);  // a response of L floats and its transform scratch
}

}  // namespace
