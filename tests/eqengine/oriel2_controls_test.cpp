// EQ engine life cycle, controls, whole-record setter and parameter adapter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eqengine/vek-oriel2-api-info.h"
#include "eqengine/vek-ppp-oriel2-param.h"
#include "oriel2_test_util.h"

using oriel2_test::Instance;

namespace {

// One row per scalar control, shared by the direct setter test and the adapter test. The bounds lo
// and hi are both accepted, and code is what the direct setter returns one step outside them.
struct Control {
    const char* name;
    std::uint32_t id;
    std::int32_t (*set)(void*, std::int32_t);
    std::int32_t (*get)(void*, std::int32_t*);
    std::int32_t lo, hi, def, code;
    // Working value for v, or NAN when the control has none of its own.
    float (*working)(const VEK_Oriel2_Object&);
    // Factor from control word to working value: a master volume of -600 times 0.1 is -60.0. It is
    // not read when working is null.
    double unit;
};

// Plain functions, so that their addresses fit the table's working column.
float mv(const VEK_Oriel2_Object& o) { return o.work.masterVolumeDb; }
float hf(const VEK_Oriel2_Object& o) { return o.work.hfFactor; }
float lf(const VEK_Oriel2_Object& o) { return o.work.lfFactor; }
float maxlf(const VEK_Oriel2_Object& o) { return o.work.maxLfGainDb; }
float target(const VEK_Oriel2_Object& o) { return o.work.targetLevel; }

const Control kControls[] = {
    {"mode", VEK_PARAM_ORIEL2_MODE_I32, VEK_Oriel2_SetMode, VEK_Oriel2_GetMode, 0, 3, 1, VEK_ERR_BAD_FORMAT, nullptr, 0},
    {"mvDownstream", VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32, VEK_Oriel2_SetMVDownstream, VEK_Oriel2_GetMVDownstream, 0, 1, 1, VEK_ERR_BAD_FORMAT, nullptr, 0},
    {"masterVolume", VEK_PARAM_ORIEL2_MASTERVOLUME_I32, VEK_Oriel2_SetMasterVolumeGain, VEK_Oriel2_GetMasterVolumeGain, -600, 0, -120, VEK_ERR_INVALID_ARG, mv, 0.1},
    {"targetSpl", VEK_PARAM_ORIEL2_TARGET_SPL_I32, VEK_Oriel2_SetTargetSPL, VEK_Oriel2_GetTargetSPL, 40, 100, 85, VEK_ERR_INVALID_ARG, target, 1},
    {"systemSpl", VEK_PARAM_ORIEL2_SYSTEM_SPL_I32, VEK_Oriel2_SetSystemSPL, VEK_Oriel2_GetSystemSPL, 40, 100, 75, VEK_ERR_INVALID_ARG, nullptr, 0},
    {"calibLevel", VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32, VEK_Oriel2_SetSystemCalibLevel, VEK_Oriel2_GetSystemCalibLevel, -91, -31, -66, VEK_ERR_INVALID_ARG, nullptr, 0},
    {"hfCompFactor", VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32, VEK_Oriel2_SetHFCompFactor, VEK_Oriel2_GetHFCompFactor, 0, 10, 5, VEK_ERR_INVALID_ARG, hf, 0.1},
    {"lfCompFactor", VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32, VEK_Oriel2_SetLFCompFactor, VEK_Oriel2_GetLFCompFactor, 0, 10, 5, VEK_ERR_INVALID_ARG, lf, 0.1},
    {"contentDrType", VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32, VEK_Oriel2_SetContentDRType, VEK_Oriel2_GetContentDRType, 0, 2, 1, VEK_ERR_INVALID_ARG, nullptr, 0},
    {"maxLfGain", VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32, VEK_Oriel2_SetMaxLFGain, VEK_Oriel2_GetMaxLFGain, 0, 18, 10, VEK_ERR_BAD_FORMAT, maxlf, 1},
};

// The two arrays use different scales: these words are multiplied by 0.1, the reference words by
// 0.0001, so -628 becomes -62.8 and 86036 becomes 8.6036.
const std::int32_t kDefaultTest[7] = {-628, -710, -710, -750, -770, -730, -604};
const std::int32_t kDefaultRef[7] = {172000, 90000, 90000, 50000, 10000, 10000, 86036};

// Records every call of an allocator record, drawing from the heap.
struct Recorder {
    std::vector<void*> drawn, freed;
    // Counted from zero. The default lies far beyond the 65 draws of a full creation, so nothing
    // fails unless a test lowers it.
    std::size_t fail_at = 1000;  // the draw that returns null
    // Static, to fit the allocator record's function pointers; user leads back to the recorder.
    static void* alloc(std::uint32_t size, std::uint32_t flag, void* user) {
        EXPECT_EQ(flag, 0u);
        // The list's size is the index of the current draw, because a draw is added only once it
        // succeeds. A failed draw is therefore not recorded.
        if (static_cast<Recorder*>(user)->drawn.size() == static_cast<Recorder*>(user)->fail_at) return nullptr;
        // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes are rounded
        // up to 32.
        void* p = std::aligned_alloc(16, (size + 15) / 16 * 16);
        static_cast<Recorder*>(user)->drawn.push_back(p);
        return p;
    }
    static void free(void* p, void* user) {
        static_cast<Recorder*>(user)->freed.push_back(p);
        std::free(p);
    }
};

}  // namespace

// Trying all sixteen offsets shows that the reported size includes enough slack for Create to
// align the object and its parts to 16 bytes without leaving the block.
TEST(Oriel2Life, CreateInCallerMemoryAtAnyAlignment) {
    for (std::size_t off = 0; off < 16; ++off) {
        vek_test::GuardedBlock block(VEK_Oriel2_GetSizeof(), off, 64, 0x5c);
        void* h = nullptr;
        ASSERT_EQ(VEK_Oriel2_Create(&h, block.data(), nullptr), VEK_OK) << off;
        EXPECT_TRUE(block.GuardsIntact()) << off;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h) % 16, 0u);
        auto* o = static_cast<VEK_Oriel2_Object*>(h);
        for (int c = 0; c < kOriel2Channels; ++c) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o->lowShelf[c]) % 16, 0u);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o->coefBlock[3][c]) % 16, 0u);
        }
        EXPECT_EQ(VEK_Oriel2_Destroy(h, nullptr), VEK_OK);  // nothing to release
    }
    void* h = nullptr;
    // With neither memory nor an allocator there is nowhere to put the object.
    EXPECT_EQ(VEK_Oriel2_Create(&h, nullptr, nullptr), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_GetSizeofWs(), 8208u);
}

TEST(Oriel2Life, AllocatorRecordIsUsedAndReleasedInOrder) {
    Recorder rec;
    const VEK_TovraAllocator alloc{Recorder::alloc, Recorder::free, &rec};
    vek_test::GuardedBlock ignored(VEK_Oriel2_GetSizeof(), 0, 64, 0x77);
    void* h = nullptr;
    // Both memory and an allocator are passed; the allocator takes precedence, and the fill
    // pattern checked next proves that the block was left alone.
    ASSERT_EQ(VEK_Oriel2_Create(&h, ignored.data(), &alloc), VEK_OK);
    for (std::size_t i = 0; i < ignored.size(); ++i) ASSERT_EQ(ignored[i], 0x77) << "mem was used at " << i;
    // One object plus 8 channels times 8 pieces makes 65.
    ASSERT_EQ(rec.drawn.size(), 65u);  // the object, then per channel 4 sections and 4 blocks
    EXPECT_EQ(rec.drawn[0], h);
    ASSERT_EQ(VEK_Oriel2_Destroy(h, &alloc), VEK_OK);
    ASSERT_EQ(rec.freed.size(), 65u);
    // Per channel the four coefficient blocks, then the four sections; the object last.
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 8; ++k) {
            // Within a channel the sections were drawn first and the blocks second, but they are
            // released the other way round. For channel 1, k = 0 maps to draw 13, its first block,
            // and k = 5 to draw 10, its second section.
            const int drawn_at = 1 + 8 * c + (k < 4 ? 4 + k : k - 4);
            EXPECT_EQ(rec.freed[8 * c + k], rec.drawn[drawn_at]) << c << "/" << k;
        }
    EXPECT_EQ(rec.freed[64], h);
    EXPECT_EQ(VEK_Oriel2_Destroy(nullptr, &alloc), VEK_ERR_NO_MEMORY);
    std::int32_t rate = 0;
    EXPECT_EQ(VEK_Oriel2_GetSamplingRate(nullptr, &rate), VEK_ERR_NO_MEMORY);

    // A failed draw ends the creation with -10004 and leaves *out alone.
    for (std::size_t k : {0u, 1u, 30u, 64u}) {
        Recorder failing;
        failing.fail_at = k;
        const VEK_TovraAllocator a{Recorder::alloc, Recorder::free, &failing};
        // Starts as a recognisable non-null pointer, so that even a null written by the failed
        // call would be noticed.
        void* out = &failing;
        EXPECT_EQ(VEK_Oriel2_Create(&out, nullptr, &a), VEK_ERR_NO_MEMORY) << k;
        EXPECT_EQ(out, &failing);
        // The draws made before the failing one are still held at this point, so they are released
        // from the recorder's list.
        for (void* p : failing.drawn) std::free(p);
    }
}

// Direct calls report a null instance as VEK_ERR_NO_MEMORY, whereas the parameter adapter reports
// VEK_ERR_INVALID_ARG. The latency and block size getters hand the code back in place of their
// value.
TEST(Oriel2Life, NullInstanceAndVersion) {
    std::int32_t v = 0;
    EXPECT_EQ(VEK_Oriel2_SetControlDefaults(nullptr), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_SetSamplingRate(nullptr, 48000), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_CleanInternalBuffers(nullptr), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_SetMode(nullptr, 1), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_GetMode(nullptr, &v), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_SetControls(nullptr, &v), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_GetLatency(nullptr), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_GetBlockSize(nullptr), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(VEK_Oriel2_SetParam(nullptr, VEK_PARAM_ORIEL2_MODE_I32, &v), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_Oriel2_GetParam(nullptr, VEK_PARAM_ORIEL2_MODE_I32, &v), VEK_ERR_INVALID_ARG);
    const char* text = nullptr;
    EXPECT_EQ(VEK_Oriel2_GetVersion(&text), VEK_OK);
    EXPECT_STREQ(text, "2.0.0.0");
    EXPECT_EQ(VEK_Oriel2_GetVersion(nullptr), VEK_ERR_INVALID_ARG);
}

TEST(Oriel2Controls, BoundsDefaultsAndWorkingValues) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        // A new instance per control matters because the level controls affect each other; a
        // shared one would carry earlier settings into the next row.
        Instance e;
        // No control has this default, so a getter that wrote nothing would be caught.
        std::int32_t v = 12345;
        EXPECT_EQ(c.get(e.h, &v), VEK_OK);
        EXPECT_EQ(v, c.def);
        for (std::int32_t bad : {c.lo - 1, c.hi + 1}) {
            EXPECT_EQ(c.set(e.h, bad), c.code) << bad;
            c.get(e.h, &v);
            EXPECT_EQ(v, c.def) << "a rejected value changed the control";
        }
        for (std::int32_t good : {c.lo, c.hi}) {
            EXPECT_EQ(c.set(e.h, good), VEK_OK) << good;
            c.get(e.h, &v);
            EXPECT_EQ(v, good);
            // Exact equality holds only if the working value equals the double product rounded
            // once to float.
            if (c.working) { EXPECT_EQ(c.working(*e.o()), static_cast<float>(good * c.unit)) << good; }
        }
    }
    Instance e;
    // Indexed by content type; the default type 1 gives 14.
    const float headroom[3] = {20, 14, 12};
    for (int t = 0; t < 3; ++t) {
        VEK_Oriel2_SetContentDRType(e.h, t);
        EXPECT_EQ(e.o()->work.drHeadroomDb, headroom[t]);
    }
}

TEST(Oriel2Controls, DefaultWorkingValues) {
    Instance e;
    const VEK_Oriel2_Working& w = e.o()->work;
    EXPECT_EQ(w.masterVolumeDb, -12.0f);
    EXPECT_EQ(w.targetLevel, 85.0f);
    EXPECT_EQ(w.systemLevel, 75.0f);
    EXPECT_EQ(w.hfFactor, 0.5f);
    EXPECT_EQ(w.lfFactor, 0.5f);
    EXPECT_EQ(w.drHeadroomDb, 14.0f);
    EXPECT_EQ(w.maxLfGainDb, 10.0f);
    EXPECT_EQ(e.o()->sampleRate, 48000);
    EXPECT_EQ(e.o()->lowShelfIndex, 17);
    EXPECT_EQ(e.o()->highShelfKey, 0);
    EXPECT_EQ(w.personalGain, 10.0f);
    std::int32_t t[7], r[7];
    VEK_Oriel2_GetHTest(e.h, t);
    VEK_Oriel2_GetRefHTest(e.h, r);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t[i], kDefaultTest[i]);
        EXPECT_EQ(r[i], kDefaultRef[i]);
        EXPECT_EQ(w.hearingTestDb[i], static_cast<float>(kDefaultTest[i] * 0.1));
        EXPECT_EQ(w.refHearingTestDb[i], static_cast<float>(kDefaultRef[i] * 0.0001));
    }
}

// The working system level never ends above the working target. Lowering the target pulls the
// system level down with it, while raising the system level pushes the target up. In these cases
// calibration sets the system level to 9 minus its value: -31 gives 40, -66 gives 75 and -91 gives
// 100.
TEST(Oriel2Controls, LevelCoupling) {
    struct Case {
        const char* what;
        std::int32_t (*set)(void*, std::int32_t);
        std::int32_t v;
        float target, system;
    };
    const Case cases[] = {
        {"target 60 pulls the system level down", VEK_Oriel2_SetTargetSPL, 60, 60, 60},
        {"target 90 leaves the system level", VEK_Oriel2_SetTargetSPL, 90, 90, 75},
        {"calibration -31", VEK_Oriel2_SetSystemCalibLevel, -31, 85, 40},
        {"calibration -91 pushes the target up", VEK_Oriel2_SetSystemCalibLevel, -91, 100, 100},
        {"system 95 pushes the target up", VEK_Oriel2_SetSystemSPL, 95, 95, 95},
        {"system 50", VEK_Oriel2_SetSystemSPL, 50, 85, 50},
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults, target 85 and system 75, which the expected pairs
        // depend on.
        Instance e;
        ASSERT_EQ(c.set(e.h, c.v), VEK_OK) << c.what;
        EXPECT_EQ(e.o()->work.targetLevel, c.target) << c.what;
        EXPECT_EQ(e.o()->work.systemLevel, c.system) << c.what;
    }
    Instance e;
    VEK_Oriel2_SetTargetSPL(e.h, 60);
    std::int32_t v;
    VEK_Oriel2_GetSystemSPL(e.h, &v);
    EXPECT_EQ(v, 75);  // the word stays as the caller gave it
}

TEST(Oriel2Controls, ArraySetterStopsAtTheBadValue) {
    Instance e;
    // Kept to show that a failed call leaves the derived loss as it was, even though some of the
    // words have changed.
    const float loss6 = e.o()->work.hearingLoss[6];
    // The fourth value is out of range. The three before it are stored, and the fourth and all
    // later words keep their defaults.
    const std::int32_t bad[7] = {-100, -200, -300, -901, -500, -600, -700};
    EXPECT_EQ(VEK_Oriel2_SetHTest(e.h, bad), VEK_ERR_BAD_FORMAT);
    std::int32_t got[7];
    VEK_Oriel2_GetHTest(e.h, got);
    const std::int32_t want[7] = {-100, -200, -300, -750, -770, -730, -604};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(e.o()->work.hearingLoss[6], loss6) << "the loss was recomputed";
    const std::int32_t ok[7] = {0, 0, 0, -100, -50, -20, 0};
    EXPECT_EQ(VEK_Oriel2_SetHTest(e.h, ok), VEK_OK);
    // The word -50 is -5.0, and the default reference word 10000 is 1.0, so the expected loss is
    // -5 + 15 - 1 = 9.
    EXPECT_FLOAT_EQ(e.o()->work.hearingLoss[4], (-5.0f + 15.0f) - 1.0f);
    const std::int32_t badref[7] = {0, 0, 0, 0, 0, 0, 900001};
    EXPECT_EQ(VEK_Oriel2_SetRefHTest(e.h, badref), VEK_ERR_BAD_FORMAT);
}

TEST(Oriel2Controls, WholeRecord) {
    VEK_Oriel2_Controls c;
    {
        Instance e;
        // Starting from a record read back from the instance keeps every field valid, so each step
        // below tests only the fields it changes.
        ASSERT_EQ(VEK_Oriel2_GetControls(e.h, &c), VEK_OK);
        // Calibration -66 with no system level gives 75.
        VEK_Oriel2_SetSystemSPL(e.h, 50);
        // Zero lies outside the 40 to 100 range but is not an error here: in the whole record it
        // marks the system level as not given, and the calibration decides.
        c.systemSpl = 0;
        c.systemCalibLevel = -66;
        EXPECT_EQ(VEK_Oriel2_SetControls(e.h, &c), VEK_OK);
        EXPECT_EQ(e.o()->work.systemLevel, 75.0f);
        // Neither: the system level and both words stay.
        VEK_Oriel2_SetSystemSPL(e.h, 50);
        // Now both fields are zero, so neither is applied and the level of 50 set just before must
        // survive.
        c.systemCalibLevel = 0;
        EXPECT_EQ(VEK_Oriel2_SetControls(e.h, &c), VEK_OK);
        EXPECT_EQ(e.o()->work.systemLevel, 50.0f);
        VEK_Oriel2_Controls back;
        VEK_Oriel2_GetParam(e.h, VEK_PARAM_ORIEL2_ALL, &back);
        EXPECT_EQ(back.systemSpl, 50);
        EXPECT_EQ(back.systemCalibLevel, -66);
        // Both: the system level, applied second, wins.
        c.systemCalibLevel = -31;
        c.systemSpl = 70;
        EXPECT_EQ(VEK_Oriel2_SetControls(e.h, &c), VEK_OK);
        EXPECT_EQ(e.o()->work.systemLevel, 70.0f);
    }
    {
        // A bad field stops the call; the fields before it stay, those after it do not.
        Instance e;
        VEK_Oriel2_GetControls(e.h, &c);
        c.mode = 2;
        c.masterVolume = -300;
        c.targetSpl = 70;
        c.hfCompFactor = 11;  // bad
        c.lfCompFactor = 9;
        c.maxLfGain = 3;
        // Mode, master volume and target come before the bad field and are kept; the low-frequency
        // factor and maximum gain come after it and stay at 5 and 10.
        EXPECT_EQ(VEK_Oriel2_SetControls(e.h, &c), VEK_ERR_INVALID_ARG);
        VEK_Oriel2_Controls back;
        VEK_Oriel2_GetControls(e.h, &back);
        EXPECT_EQ(back.mode, 2);
        EXPECT_EQ(back.masterVolume, -300);
        EXPECT_EQ(back.targetSpl, 70);
        EXPECT_EQ(back.hfCompFactor, 5);
        EXPECT_EQ(back.lfCompFactor, 5);
        EXPECT_EQ(back.maxLfGain, 10);
        // With this field valid again, the master volume becomes the first bad one.
        c.hfCompFactor = 5;
        c.masterVolume = -601;
        EXPECT_EQ(VEK_Oriel2_SetControls(e.h, &c), VEK_ERR_INVALID_ARG);
        c.masterVolume = 0;
        // The returned code depends on the field that fails: this one gives VEK_ERR_BAD_FORMAT,
        // unlike the master volume above.
        c.mvDownstream = 2;
        EXPECT_EQ(VEK_Oriel2_SetControls(e.h, &c), VEK_ERR_BAD_FORMAT);
        VEK_Oriel2_GetControls(e.h, &back);
        EXPECT_EQ(back.maxLfGain, 3);  // applied before the bad mvDownstream
        EXPECT_EQ(back.mvDownstream, 1);
    }
    {
        // The record is read bytewise: an odd address is fine.
        Instance e;
        VEK_Oriel2_GetControls(e.h, &c);
        c.lfCompFactor = 8;
        // One extra byte lets the record start at offset 1, where it cannot be aligned for 32-bit
        // reads.
        std::vector<std::uint8_t> raw(sizeof c + 1);
        std::memcpy(raw.data() + 1, &c, sizeof c);
        EXPECT_EQ(VEK_Oriel2_SetParam(e.h, VEK_PARAM_ORIEL2_ALL, raw.data() + 1), VEK_OK);
        EXPECT_EQ(e.o()->work.lfFactor, 0.8f);
    }
}

// The adapter answers every out-of-range value with the same VEK_PPP_ERR_RANGE, whichever code the
// direct setter would give.
TEST(Oriel2Adapter, RangeCheckComesFirst) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        Instance e;
        for (std::int32_t bad : {c.lo - 1, c.hi + 1})
            EXPECT_EQ(VEK_Oriel2_SetParam(e.h, c.id, &bad), VEK_PPP_ERR_RANGE) << bad;
        std::int32_t v = c.hi;
        EXPECT_EQ(VEK_Oriel2_SetParam(e.h, c.id, &v), VEK_OK);
        std::int32_t got = 0;
        EXPECT_EQ(VEK_Oriel2_GetParam(e.h, c.id, &got), VEK_OK);
        EXPECT_EQ(got, c.hi);
    }
    Instance e;
    // Only the last value is bad. The adapter checks the whole array before storing, so the first
    // word keeps its default, whereas the direct setter would have kept the values ahead of the
    // bad one.
    std::int32_t test[7] = {0, 0, 0, 0, 0, 0, -901};
    EXPECT_EQ(VEK_Oriel2_SetParam(e.h, VEK_PARAM_ORIEL2_HTEST_I32, test), VEK_PPP_ERR_RANGE);
    std::int32_t got[7];
    VEK_Oriel2_GetParam(e.h, VEK_PARAM_ORIEL2_HTEST_I32, got);
    EXPECT_EQ(got[0], kDefaultTest[0]) << "nothing is stored after a range error";
    test[6] = -10;
    EXPECT_EQ(VEK_Oriel2_SetParam(e.h, VEK_PARAM_ORIEL2_HTEST_I32, test), VEK_OK);
    VEK_Oriel2_GetParam(e.h, VEK_PARAM_ORIEL2_HTEST_I32, got);
    EXPECT_EQ(got[6], -10);
}

TEST(Oriel2Adapter, IdsOutsideTheBlockDoNothing) {
    Instance e;
    VEK_Oriel2_Controls before, after;
    VEK_Oriel2_GetControls(e.h, &before);
    // One id just below the block, one just above it, and a master volume id shifted by the premix
    // offset. All are accepted with VEK_OK but must change nothing.
    for (std::uint32_t id : {VEK_PARAM_ORIEL2_MODE_I32 - 1, VEK_PARAM_ORIEL2_ALL + 1,
                             VEK_PARAM_ORIEL2_MASTERVOLUME_I32 + kOriel2PremixIdOffset}) {
        // The pattern lies outside every scalar control's range, so it also shows whether GetParam
        // wrote to it.
        std::int32_t v = 0x5a5a5a5a;
        EXPECT_EQ(VEK_Oriel2_SetParam(e.h, id, &v), VEK_OK) << std::hex << id;
        EXPECT_EQ(VEK_Oriel2_GetParam(e.h, id, &v), VEK_OK) << std::hex << id;
        EXPECT_EQ(v, 0x5a5a5a5a) << "GetParam wrote for " << std::hex << id;
    }
    VEK_Oriel2_GetControls(e.h, &after);
    // Comparing the whole record reveals a stray write to any control, not just the one nearest
    // the id.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}
