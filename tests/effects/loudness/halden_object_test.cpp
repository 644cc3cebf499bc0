// The levelling object: memory layout and creation, defaults, state reset and controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "effects/common/bix_version.h"
#include "effects/loudness/bix_halden_ver.h"
#include "halden_fixture.h"
#include "support/guarded_buffer.h"

namespace {

using halden_test::Halden;

// Byte sizes of the six pieces, in the order they are carved from a block or requested from an
// allocator. The two records go by sizeof because they hold pointers, so their size follows the
// pointer width; the rings are counts of four-byte elements, 160, 200, 160 and 1200 bytes. A ring
// whose length changes must be changed here and in touch_all_pieces too.
constexpr std::uint64_t kPieces[6] = {
    sizeof(_BIXHaldenObj), sizeof(_BIXHaldenState), 40 * 4, 50 * 4, 40 * 4, 300 * 4,
};

// Every byte of every piece is written, then read back.
void touch_all_pieces(_BIXHaldenObj* o) {
    // Each fill spans a ring's full length, so a ring that ran past its memory would overwrite
    // whatever follows. The object and state records are left out because the fills reach the
    // rings through their pointers. A different byte per ring tells them apart in a memory dump.
    std::memset(o->state->peakCountRing, 0x11, 40 * 4);
    std::memset(o->state->levelPeakRing, 0x22, 50 * 4);
    std::memset(o->state->normPeakRing, 0x33, 40 * 4);
    std::memset(o->state->peakHistory, 0x44, 300 * 4);
}

// Sixteen consecutive offsets cover each possible remainder modulo 16, so the size reported by
// BIX_Halden_GetObjSize has to include room for the worst alignment loss at the start, 15 bytes,
// as well as the padding between pieces.
TEST(HaldenCreate, CarvesInsideTheBlockAtAnyStartByte) {
    const std::uint32_t size = BIX_Halden_GetObjSize();
    for (std::size_t offset = 0; offset < 16; ++offset) {
        SCOPED_TRACE(offset);
        vek_test::GuardedBlock block(size, offset);
        _BIXHaldenObj* o = nullptr;
        ASSERT_EQ(BIX_Halden_CreateObj(&o, block.data(), nullptr, nullptr), 0);
        ASSERT_NE(o, nullptr);
        // Pieces in order, each on a 16-byte boundary and not overlapping the next.
        const void* at[6] = {o, o->state, o->state->peakCountRing, o->state->levelPeakRing,
                             o->state->normPeakRing, o->state->peakHistory};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at[i]) % 16, 0u) << "piece " << i;
            if (i > 0) {
                // At least, not equal, because alignment may leave a gap. The 160 bytes of
                // peakCountRing are a multiple of 16 and need none, but the 200 bytes of
                // levelPeakRing leave a remainder of 8, so normPeakRing can start no earlier than
                // 208 bytes after it.
                EXPECT_GE(static_cast<const std::uint8_t*>(at[i]),
                          static_cast<const std::uint8_t*>(at[i - 1]) + kPieces[i - 1]);
            }
        }
        // The left and right rings are not pieces of their own but views into the 40 floats of
        // normPeakRing: elements 0 to 19, then 20 to 29 for left and 30 to 39 for right. This is
        // why there are six pieces and why filling normPeakRing fills all three.
        EXPECT_EQ(o->state->leftPeakRing, o->state->normPeakRing + 20);
        EXPECT_EQ(o->state->rightPeakRing, o->state->normPeakRing + 30);
        EXPECT_EQ(BIX_Halden_InitObj48k(o), 0);
        // The fills come after the initializer, which would otherwise overwrite them, and the
        // guards are checked last so that they cover creation, initialisation and the fills
        // together.
        touch_all_pieces(o);
        EXPECT_TRUE(block.GuardsIntact());
    }
}

// An allocator that records each request and fails the one numbered failAt.
struct CountingAlloc {
    // One entry per request, failed ones included, so its length is also the number of the next
    // request.
    std::vector<std::uint32_t> sizes;
    // Owns the memory handed out, so an object created through this allocator must not be used
    // after the CountingAlloc is gone.
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    // Requests count from 0, so -1 matches none and lets every request succeed.
    int failAt = -1;
    static void* alloc(std::uint32_t size, std::uint32_t flag, void* user) {
        auto* self = static_cast<CountingAlloc*>(user);
        EXPECT_EQ(flag, 0u);
        // The number is taken before the push, which makes the first request number 0.
        const int k = int(self->sizes.size());
        self->sizes.push_back(size);
        if (k == self->failAt) return nullptr;
        // Start the piece off an 8-byte boundary so the rounding shows.
        self->blocks.emplace_back(new std::uint8_t[size + 3]);
        // The returned pointer lies 3 bytes into the array, and the 3 extra bytes keep the full
        // requested size usable behind it. From an 8-byte boundary plus 3, rounding up takes 5
        // bytes, which fits in the 8 bytes of slack each request carries. The unique_ptr keeps the
        // start of the array, which is the address to delete.
        return self->blocks.back().get() + 3;
    }
};

TEST(HaldenCreate, RecordSizesOfThe32BitLayout) {
    if constexpr (sizeof(void*) == 4) {
        // 17 four-byte fields; two 208-byte channel records and 23 four-byte fields (the
        // last one records what the look-ahead lines hold).
        EXPECT_EQ(sizeof(_BIXHaldenObj), 68u);
        EXPECT_EQ(sizeof(_BIXHaldenChannel), 208u);
        EXPECT_EQ(sizeof(_BIXHaldenState), 508u);
    } else {
        // The channel record must have the same size at either pointer width, so it is checked
        // before the skip; only the two records that hold pointers are left unchecked here.
        EXPECT_EQ(sizeof(_BIXHaldenChannel), 208u);
        GTEST_SKIP() << "the literal sizes hold for 4-byte pointers";
    }
}

// A null memory argument selects the allocator. Each request is the bare piece plus 8 bytes for
// rounding, so the history ring of 1200 bytes asks for 1208.
TEST(HaldenCreate, AllocatorPathRequestsSixPiecesWithSlack) {
    CountingAlloc a;
    _BIXHaldenObj* o = nullptr;
    ASSERT_EQ(BIX_Halden_CreateObj(&o, nullptr, CountingAlloc::alloc, &a), 0);
    ASSERT_EQ(a.sizes.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.sizes[i], kPieces[i] + 8) << "piece " << i;
    // Pieces from the allocator are held to 8-byte boundaries here, not the 16 of the single
    // block. The first and the last piece stand for the rest.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o->state->peakHistory) % 8, 0u);
    EXPECT_EQ(BIX_Halden_InitObj44k(o), 0);
    touch_all_pieces(o);
}

TEST(HaldenCreate, MissingMemory) {
    // A recognisable non-null address that is never dereferenced. If the output pointer still
    // equals it after a call, creation did not write to it.
    _BIXHaldenObj* const poison = reinterpret_cast<_BIXHaldenObj*>(std::uintptr_t{0x1234});
    {
        // Neither memory nor allocator: an error, not a call through a null function.
        _BIXHaldenObj* o = poison;
        EXPECT_EQ(BIX_Halden_CreateObj(&o, nullptr, nullptr, nullptr), BIX_ERR_NO_MEMORY);
        EXPECT_EQ(o, poison);
    }
    for (int failAt = 0; failAt < 6; ++failAt) {
        SCOPED_TRACE(failAt);
        CountingAlloc a;
        a.failAt = failAt;
        _BIXHaldenObj* o = poison;
        EXPECT_EQ(BIX_Halden_CreateObj(&o, nullptr, CountingAlloc::alloc, &a), BIX_ERR_NO_MEMORY);
        EXPECT_EQ(a.sizes.size(), 6u);  // every request is made before any is tested
        // Without the control block there is nothing to hand back, so the output pointer stays as
        // it was. When a later piece fails, the pointer is written although the call returns an
        // error, so a caller has to go by the result and not by the pointer.
        if (failAt == 0) {
            EXPECT_EQ(o, poison);
        } else {
            ASSERT_NE(o, poison);
            EXPECT_EQ(o->enable, 1u);  // the control block still gets its defaults
        }
    }
}

// Reports 3 for component 0 and 0 for the others, a version that creation must refuse. It is
// passed in as the version query, so the real common library need not change.
std::uint8_t old_common_version(int i) { return i == 0 ? 3 : 0; }

// The version must be checked before anything is touched, whichever memory source is given: the
// output pointer keeps its value, the allocator sees no request and the block keeps its fill of
// 0x5a.
TEST(HaldenCreate, RefusesAnIncompatibleCommonLibrary) {
    CountingAlloc a;
    std::vector<std::uint8_t> mem(BIX_Halden_GetObjSize(), 0x5a);
    _BIXHaldenObj* const poison = reinterpret_cast<_BIXHaldenObj*>(std::uintptr_t{0x1234});
    _BIXHaldenObj* o = poison;
    EXPECT_EQ(BIX_HaldenCreateObjWithVersion(&o, mem.data(), nullptr, nullptr, old_common_version),
              BIX_ERR_LIB_VERSION);
    EXPECT_EQ(BIX_HaldenCreateObjWithVersion(&o, nullptr, CountingAlloc::alloc, &a, old_common_version),
              BIX_ERR_LIB_VERSION);
    EXPECT_EQ(o, poison);
    EXPECT_TRUE(a.sizes.empty());
    for (std::uint8_t b : mem) ASSERT_EQ(b, 0x5a);
}

// Exact float comparisons are meant here, since the defaults are stored constants and not computed
// results.
TEST(HaldenObject, DefaultsAndStateReset) {
    Halden h;
    _BIXHaldenObj* o = h.obj;
    EXPECT_EQ(o->enable, 1u);
    EXPECT_EQ(o->inputGain, 1.0f);
    EXPECT_EQ(o->outputGain, 1.0f);
    EXPECT_EQ(o->bypassGain, 1.0f);
    EXPECT_EQ(o->volMode, 1u);
    EXPECT_EQ(o->levelIntensity, 0.25f);
    EXPECT_EQ(o->normalizerEnable, 1u);
    EXPECT_EQ(o->normThreshold, 0.25118864f);
    EXPECT_EQ(o->smoothEnable, 1u);
    EXPECT_EQ(o->lkfs, 0.15848932f);
    EXPECT_EQ(o->blockSize, 256);
    EXPECT_EQ(o->invBlockSize, 1.0f / 256.0f);
    EXPECT_EQ(BIX_Halden_GetLevelIntensity(o), 0x20000000);  // the Q31 of 0.25
    // The read-back counts steps of 1/32767: 0.15848932 * 32767 is about 5193.2, which gives 5193.
    // Writing 5193 back would store about 0.158483, so the default does not survive a get and set
    // unchanged.
    EXPECT_EQ(BIX_Halden_GetLKFS(o), 5193);

    // The reset after a rate initializer and after a clean.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 sees the state left by the rate initializer, pass 1 the state left by the clean
        // at the end of pass 0.
        SCOPED_TRACE(pass);
        _BIXHaldenState* s = h.st();
        for (const auto& ch : s->ch) {
            EXPECT_EQ(ch.adaptiveThreshold, 0.25118864f);
            EXPECT_EQ(ch.quietCount, 0);
            for (float v : ch.delay1) EXPECT_EQ(v, 0.0f);
            for (float v : ch.delay2) EXPECT_EQ(v, 0.0f);
            EXPECT_EQ(ch.preFilterState[0], 0.0f);
            EXPECT_EQ(ch.rlbFilterState[1], 0.0f);
        }
        // The peak rings start at the target level and not at silence, while the count ring starts
        // at zero. The 40 elements of normPeakRing include the left and right rings.
        for (int i = 0; i < 50; ++i) EXPECT_EQ(s->levelPeakRing[i], o->lkfs);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(s->normPeakRing[i], o->lkfs);
        for (int i = 0; i < 300; ++i) EXPECT_EQ(s->peakHistory[i], o->lkfs);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(s->peakCountRing[i], 0);
        EXPECT_EQ(s->normTarget, 8.0f);
        EXPECT_EQ(s->levelTarget, 1.0f);
        EXPECT_EQ(s->normGain, 1.0f);
        EXPECT_EQ(s->levelGain, 1.0f);
        EXPECT_EQ(s->loudness, 1.0f);
        EXPECT_EQ(s->smoothedLoudness, 1.0f);
        EXPECT_EQ(s->exponent, 1.0f);
        EXPECT_EQ(s->normPeakIndex + s->peakCountIndex + s->chanPeakIndex + s->levelPeakIndex, 0);
        EXPECT_EQ(o->processed, 0u);

        // Run some blocks, then clean: the same reset.
        std::vector<float> l(256), r(256);
        for (int b = 0; b < 3; ++b) {
            // The phase runs on across blocks through 256 * b, so the three blocks form one
            // unbroken sine.
            for (int i = 0; i < 256; ++i) l[i] = r[i] = 0.5f * std::sin(0.05f * float(i + 256 * b));
            ASSERT_EQ(h.run(l.data(), r.data(), 256), 0);
        }
        EXPECT_EQ(o->processed, 1u);
        // Shows that the blocks really changed the state; without this the second pass could
        // succeed with a clean that does nothing.
        EXPECT_NE(s->levelPeakRing[0], o->lkfs);
        EXPECT_EQ(VEK_Halden_CleanInternalBuffers(o), 0);
    }

    // The defaults leave the Q31 intensity, the state and the tables alone.
    const _BIXHaldenState* state = o->state;
    const float* pre = o->preFilter;
    // 12345 differs from the default 0x20000000, so a reset of the Q31 value by the defaults would
    // show.
    ASSERT_EQ(BIX_Halden_SetLevelIntensity(o, 12345), 0);
    BIX_Halden_SetControlDefaults(o);
    EXPECT_EQ(BIX_Halden_GetLevelIntensity(o), 12345);
    EXPECT_EQ(o->state, state);
    EXPECT_EQ(o->preFilter, pre);
}

TEST(HaldenObject, RateInitializersSelectTheirTables) {
    Halden h;
    const struct {
        std::int32_t (*init)(_BIXHaldenObj*);
        const float* pre;
        const float* rlb;
    } rates[] = {
        {BIX_Halden_InitObj32k, BIX_Halden_PreFilterCoef32k, BIX_Halden_RLBFilterCoef32k},
        {BIX_Halden_InitObj44k, BIX_Halden_PreFilterCoef44k, BIX_Halden_RLBFilterCoef44k},
        {BIX_Halden_InitObj48k, BIX_Halden_PreFilterCoef48k, BIX_Halden_RLBFilterCoef48k},
    };
    // One object goes through all the rates, with 48k last: the fixture already starts at 48k, and
    // the two rates before it make sure that check is not met by leftovers. Comparing addresses
    // shows the object refers to the shared tables and holds no copy.
    for (const auto& r : rates) {
        EXPECT_EQ(r.init(h.obj), 0);
        EXPECT_EQ(h.obj->preFilter, r.pre);
        EXPECT_EQ(h.obj->rlbFilter, r.rlb);
    }
}

// ---- controls -------------------------------------------------------------------------

struct ControlCase {
    const char* what;
    std::function<std::int32_t(_BIXHaldenObj*)> set;
    std::int32_t result;
    // Runs after a refused call as well, where it expects the earlier value to be still in place.
    std::function<void(const _BIXHaldenObj*)> check;
};

constexpr std::int32_t kBad = BIX_ERR_OUT_OF_RANGE;

// Rows sit on both sides of a limit where there is one. Steps of 3.0518509e-5 put lkfs 32 at
// 0.00098 and 33 at 0.00101, either side of the lower limit. Input gain counts in 1/1024, so 32767
// is 31.9990234375. The largest intensity reads back exactly, which a float could not hold. NaN
// fails every ordered comparison, so a range check written as "below or above" would let it
// through. The last two setters' results are not used, so their lambdas return 0 themselves.
const ControlCase kControls[] = {
    {"lkfs 32 (0.00098) is below the range", [](auto* o) { return BIX_Halden_SetLKFS(o, 32); }, kBad,
     [](auto* o) { EXPECT_EQ(o->lkfs, 0.15848932f); EXPECT_EQ(BIX_Halden_GetLKFS(o), 5193); }},
    {"lkfs 33 (0.00101) is accepted", [](auto* o) { return BIX_Halden_SetLKFS(o, 33); }, 0,
     [](auto* o) { EXPECT_EQ(o->lkfs, 33.0f * 3.0518509e-5f); EXPECT_EQ(BIX_Halden_GetLKFS(o), 33); }},
    {"lkfs 32767 is exactly 1.0", [](auto* o) { return BIX_Halden_SetLKFS(o, 32767); }, 0,
     [](auto* o) { EXPECT_EQ(o->lkfs, 1.0f); EXPECT_EQ(BIX_Halden_GetLKFS(o), 32767); }},
    {"lkfs -5 is refused", [](auto* o) { return BIX_Halden_SetLKFS(o, -5); }, kBad,
     [](auto* o) { EXPECT_EQ(o->lkfs, 0.15848932f); }},
    {"input gain -1 is refused", [](auto* o) { return BIX_Halden_SetInputGain(o, -1); }, kBad,
     [](auto* o) { EXPECT_EQ(o->inputGain, 1.0f); }},
    {"input gain 32767 (31.999)", [](auto* o) { return BIX_Halden_SetInputGain(o, 32767); }, 0,
     [](auto* o) { EXPECT_EQ(o->inputGain, 31.9990234375f); EXPECT_EQ(BIX_Halden_GetInputGain(o), 32767); }},
    {"input gain 1024 is 1.0", [](auto* o) { return BIX_Halden_SetInputGain(o, 1024); }, 0,
     [](auto* o) { EXPECT_EQ(o->inputGain, 1.0f); EXPECT_EQ(BIX_Halden_GetInputGain(o), 1024); }},
    {"input gain 0", [](auto* o) { return BIX_Halden_SetInputGain(o, 0); }, 0,
     [](auto* o) { EXPECT_EQ(o->inputGain, 0.0f); }},
    {"output gain 32767 is 1.0", [](auto* o) { return BIX_Halden_SetOutputGain(o, 32767); }, 0,
     [](auto* o) { EXPECT_EQ(o->outputGain, 1.0f); EXPECT_EQ(BIX_Halden_GetOutputGain(o), 32767); }},
    {"output gain 2048", [](auto* o) { return BIX_Halden_SetOutputGain(o, 2048); }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetOutputGain(o), 2048); }},
    {"output gain -1 is refused", [](auto* o) { return BIX_Halden_SetOutputGain(o, -1); }, kBad,
     [](auto* o) { EXPECT_EQ(o->outputGain, 1.0f); }},
    {"intensity 0x7fffffff is exactly 1.0",
     [](auto* o) { return BIX_Halden_SetLevelIntensity(o, 0x7fffffff); }, 0,
     [](auto* o) { EXPECT_EQ(o->levelIntensity, 1.0f); EXPECT_EQ(BIX_Halden_GetLevelIntensity(o), 0x7fffffff); }},
    {"intensity -1 is refused", [](auto* o) { return BIX_Halden_SetLevelIntensity(o, -1); }, kBad,
     [](auto* o) { EXPECT_EQ(o->levelIntensity, 0.25f); EXPECT_EQ(BIX_Halden_GetLevelIntensity(o), 0x20000000); }},
    {"vol mode 0", [](auto* o) { return BIX_Halden_SetVolMode(o, 0); }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetVolMode(o), 0u); }},
    {"vol mode 2 is refused", [](auto* o) { return BIX_Halden_SetVolMode(o, 2); }, kBad,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetVolMode(o), 1u); }},
    {"enable 0", [](auto* o) { return BIX_Halden_SetEnable(o, 0); }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetEnable(o), 0u); }},
    {"enable 2 is refused", [](auto* o) { return BIX_Halden_SetEnable(o, 2); }, kBad,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetEnable(o), 1u); }},
    {"norm threshold 0.5", [](auto* o) { return BIX_Halden_SetNormThreshold(o, 0.5f); }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetNormThreshold(o), 0.5f); }},
    {"norm threshold 0.0001", [](auto* o) { return BIX_Halden_SetNormThreshold(o, 0.0001f); }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetNormThreshold(o), 0.0001f); }},
    {"norm threshold 0.50001 is refused", [](auto* o) { return BIX_Halden_SetNormThreshold(o, 0.50001f); }, kBad,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetNormThreshold(o), 0.25118864f); }},
    {"norm threshold NaN is refused",
     [](auto* o) { return BIX_Halden_SetNormThreshold(o, std::numeric_limits<float>::quiet_NaN()); }, kBad,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetNormThreshold(o), 0.25118864f); }},
    {"bypass gain 0.5", [](auto* o) { return BIX_Halden_SetBypassGain(o, 0.5f); }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetBypassGain(o), 0.5f); }},
    {"bypass gain 1.0001 is refused", [](auto* o) { return BIX_Halden_SetBypassGain(o, 1.0001f); }, kBad,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetBypassGain(o), 1.0f); }},
    {"normalizer enable takes any value",
     [](auto* o) { BIX_Halden_SetNormalizerEnable(o, 7); return std::int32_t{0}; }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetNormalizerEnable(o), 7u); }},
    {"smooth enable takes any value",
     [](auto* o) { BIX_Halden_SetSmoothEnable(o, 0); return std::int32_t{0}; }, 0,
     [](auto* o) { EXPECT_EQ(BIX_Halden_GetSmoothEnable(o), 0u); }},
};

TEST(HaldenControls, RangesEncodingsAndReadBack) {
    for (const auto& c : kControls) {
        SCOPED_TRACE(c.what);
        // A fresh object for each row, because the checks after a refused call compare with the
        // defaults.
        Halden h;
        EXPECT_EQ(c.set(h.obj), c.result);
        c.check(h.obj);
    }
}

TEST(HaldenControls, NewTargetRefillsTheRingsOnlyBeforeTheFirstBlock) {
    Halden h;
    _BIXHaldenState* s = h.st();
    ASSERT_EQ(BIX_Halden_SetLKFS(h.obj, 10000), 0);
    // Written as the same single-precision product the setter is expected to form, about 0.305, so
    // that exact equality can hold.
    const float t = 10000.0f * 3.0518509e-5f;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(s->levelPeakRing[i], t);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(s->normPeakRing[i], t);  // 20, then 10 and 10
    for (int i = 0; i < 300; ++i) EXPECT_EQ(s->peakHistory[i], t);

    std::vector<float> l(256, 0.25f), r(256, -0.25f);
    ASSERT_EQ(h.run(l.data(), r.data(), 256), 0);
    // Copies, because the rings are changed in place and a pointer would only compare them with
    // themselves.
    const std::vector<float> level(s->levelPeakRing, s->levelPeakRing + 50);
    const std::vector<float> norm(s->normPeakRing, s->normPeakRing + 40);
    const std::vector<float> hist(s->peakHistory, s->peakHistory + 300);
    ASSERT_EQ(BIX_Halden_SetLKFS(h.obj, 20000), 0);
    // The new target is still stored after the first block; only the refill is skipped, so that
    // measured peaks are not lost.
    EXPECT_EQ(h.obj->lkfs, 20000.0f * 3.0518509e-5f);
    EXPECT_EQ(std::vector<float>(s->levelPeakRing, s->levelPeakRing + 50), level);
    EXPECT_EQ(std::vector<float>(s->normPeakRing, s->normPeakRing + 40), norm);
    EXPECT_EQ(std::vector<float>(s->peakHistory, s->peakHistory + 300), hist);
}

TEST(HaldenObject, LibraryList) {
    const BIXLibInfo* libs = BIX_Halden_GetLibsInfo();
    EXPECT_STREQ(libs[0].name, "bix_common");
    EXPECT_EQ(libs[0].getVersion, &BIX_Common_GetLibVersion);
    EXPECT_STREQ(libs[1].name, "bix_halden");
    EXPECT_EQ(libs[1].getVersion, &BIX_Halden_GetLibVersion);
    // An entry with null name and null function ends the list, so a reader can walk it without a
    // count.
    EXPECT_EQ(libs[2].name, nullptr);
    EXPECT_EQ(libs[2].getVersion, nullptr);
}

}  // namespace
