// Bass stage object and controls: creation and placement, defaults, every setter's
// range and encoding, speaker sizes and rates, the custom speaker set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/common/piece_alloc.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_gravo_ver.h"
#include "gravo_fixture.h"
#include "support/guarded_buffer.h"

namespace {

using gravo_test::Stage;
using vek_test::GuardedBlock;
using vek_test::PieceAlloc;

// The remainder test also passes for a null pointer, since 0 % 16 is 0, so the placement test
// checks for null before calling it.
bool aligned16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

// The block is exactly as long as the size query, so that query has to include the padding lost to
// alignment: a start 4 bytes past a 16-byte boundary costs 12 bytes before the object can begin.
TEST(GravoCreate, PlacesObjectAndStateInsideTheBlockFromAnyStart) {
    for (std::size_t off : {0u, 4u, 8u, 12u}) {
        GuardedBlock mem(BIX_GRAVO_GetObjSize(), off, 64, 0xcd);
        _BIX_GRAVO_Obj_t* o = nullptr;
        ASSERT_EQ(BIX_GRAVO_CreateObj(&o, mem.data(), nullptr, nullptr), 0);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(aligned16(o));
        EXPECT_TRUE(aligned16(o->state));
        const auto* lo = mem.data();
        const auto* hi = mem.data() + mem.size();
        // These three bounds together prove there is no overlap: the object starts inside the
        // block, the state starts at or after the object's end, and the state's end may touch but
        // not pass the block's end.
        EXPECT_GE(reinterpret_cast<const std::uint8_t*>(o), lo);
        EXPECT_LE(reinterpret_cast<const std::uint8_t*>(o->state + 1), hi);
        EXPECT_GE(reinterpret_cast<const std::uint8_t*>(o->state), reinterpret_cast<const std::uint8_t*>(o + 1));
        // The initializer runs before the guards are looked at, so its writes are covered as well
        // as those of creation.
        ASSERT_EQ(BIX_GRAVO_InitObj48k(o), 0);
        EXPECT_TRUE(mem.GuardsIntact());
    }
}

// Without a block, creation asks the callback for the object first and the state second. The sizes
// are lower bounds, because a request may be larger than the bare struct.
TEST(GravoCreate, DrawsTwoPiecesThroughTheAllocator) {
    PieceAlloc a;
    _BIX_GRAVO_Obj_t* o = nullptr;
    ASSERT_EQ(BIX_GRAVO_CreateObj(&o, nullptr, PieceAlloc::alloc, &a), 0);
    ASSERT_EQ(a.sizes.size(), 2u);
    EXPECT_GE(a.sizes[0], sizeof(_BIX_GRAVO_Obj_t));
    EXPECT_GE(a.sizes[1], sizeof(_BIX_GRAVO_State_t));
    EXPECT_TRUE(aligned16(o) && aligned16(o->state));
    // Each of the two requests is made to fail in turn. Failure at index 1 is the harder case,
    // because the object's memory has already been handed out by then.
    for (int failAt : {0, 1}) {
        PieceAlloc f;
        f.fail_at = failAt;
        // Starts as a non-null address that the test does not dereference, so the null check below
        // proves that a failed creation clears the caller's pointer and doesn't merely leave it
        // alone.
        _BIX_GRAVO_Obj_t* p = reinterpret_cast<_BIX_GRAVO_Obj_t*>(&f);
        EXPECT_EQ(BIX_GRAVO_CreateObj(&p, nullptr, PieceAlloc::alloc, &f), -997);
        EXPECT_EQ(p, nullptr);
    }
    _BIX_GRAVO_Obj_t* p = nullptr;
    // With neither a block nor an allocator the result is -997, the same code as a failed
    // allocation. A null output pointer or a misaligned block is a bad argument instead and gives
    // -1000.
    EXPECT_EQ(BIX_GRAVO_CreateObj(&p, nullptr, nullptr, nullptr), -997);
    EXPECT_EQ(BIX_GRAVO_CreateObj(nullptr, nullptr, PieceAlloc::alloc, &a), -1000);
    // The 4 spare bytes leave room for a block that begins 2 bytes in, so its start address is the
    // only thing wrong with the call.
    GuardedBlock mem(BIX_GRAVO_GetObjSize() + 4);
    EXPECT_EQ(BIX_GRAVO_CreateObj(&p, mem.data() + 2, nullptr, nullptr), -1000);
    EXPECT_EQ(p, nullptr);
}

// Creation defines every field: two objects made in blocks of different garbage agree
// byte for byte (apart from the pointer to their own state).
TEST(GravoCreate, LeavesNoFieldUndefined) {
    // The two blocks hold opposite bit patterns, 0x00 and 0xff, so a byte that creation skips
    // differs in the comparisons below.
    GuardedBlock a(BIX_GRAVO_GetObjSize(), 0, 64, 0x00), b(BIX_GRAVO_GetObjSize(), 0, 64, 0xff);
    _BIX_GRAVO_Obj_t *oa = nullptr, *ob = nullptr;
    ASSERT_EQ(BIX_GRAVO_CreateObj(&oa, a.data(), nullptr, nullptr), 0);
    ASSERT_EQ(BIX_GRAVO_CreateObj(&ob, b.data(), nullptr, nullptr), 0);
    _BIX_GRAVO_Obj_t ca, cb;
    // The copy is made bytewise because a struct assignment need not carry padding, and the
    // comparison covers padding too.
    std::memcpy(&ca, oa, sizeof ca);
    std::memcpy(&cb, ob, sizeof cb);
    ca.state = cb.state = nullptr;
    EXPECT_EQ(std::memcmp(&ca, &cb, sizeof ca), 0);
    EXPECT_EQ(std::memcmp(oa->state, ob->state, sizeof(_BIX_GRAVO_State_t)), 0);
    // The custom set starts as zeros, so choosing the custom size before loading a record yields
    // zero coefficients and not garbage.
    for (float v : oa->customSet) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(oa->splitAnalysis, 1u);
}

// Some defaults are derived from others and must move together: maxAgcGain is 32 x 0.25 = 8, and
// clarity 16383 gives 16383 / 32767 = 0.49998474, then (1 - 0.49998474)^2 x 0.4 + 0.1 = 0.2000061.
TEST(GravoCreate, DefaultsAndInitialState) {
    Stage s;
    const _BIX_GRAVO_Obj_t* o = s.obj;
    EXPECT_EQ(BIX_GRAVO_GetEnable(o), 1u);
    EXPECT_EQ(BIX_GRAVO_GetLevelIndependentEnable(o), 1u);
    EXPECT_EQ(o->inputGain, 0.5f);
    EXPECT_EQ(o->outputGain, 1.0f);
    EXPECT_EQ(o->bypassGain, 0.707f);
    EXPECT_EQ(o->level, 0.6f);
    EXPECT_EQ(o->compressorLevel, 0.25f);
    EXPECT_EQ(o->maxAgcGain, 8.0f);
    EXPECT_EQ(o->referenceLevel, 1.0f);
    EXPECT_EQ(BIX_GRAVO_GetMode(o), 1u);
    EXPECT_EQ(BIX_GRAVO_GetOutputOption(o), 0u);
    EXPECT_EQ(BIX_GRAVO_GetBassClarityLevel(o), 16383);
    EXPECT_NEAR(o->clarityLevel, 0.49998474, 1e-8);
    EXPECT_NEAR(o->clarityFactor, 0.2000061, 1e-7);
    // Both start at 7 so that the zeros read back must have been written by the getter.
    std::uint32_t audio = 7, analysis = 7;
    EXPECT_EQ(BIX_GRAVO_GetSpeakerSize(o, &audio, &analysis), 0);
    EXPECT_EQ(audio, 0u);
    EXPECT_EQ(analysis, 0u);
    const _BIXGRAVOPeakTrackerState_t& t = o->state->tracker;
    // This start value is the reciprocal of gainFactor: 1 / 31.6 = 0.0316456.
    EXPECT_EQ(t.peakMax, 0.03164557f);
    EXPECT_EQ(t.peakMin, 1e-8f);
    EXPECT_EQ(t.gainFactor, 31.6f);
    EXPECT_EQ(t.curPeak, 0.0f);
    EXPECT_EQ(t.nextPeak, 0.0f);
    EXPECT_EQ(t.holdCount, 0);
    EXPECT_EQ(t.rising, 0);
    EXPECT_EQ(o->state->agcGain, 0.0f);
}

// The reset returns every running value to its start and keeps the rate's hold length;
// the control defaults keep splitAnalysis.
TEST(GravoCreate, ResetAndControlDefaults) {
    Stage s(44100);
    _BIX_GRAVO_State_t& st = *s.obj->state;
    // Filling with 0x3f bytes makes each float 0x3f3f3f3f, about 0.747, so a filter value that the
    // reset misses is plainly not zero.
    std::memset(&st.left, 0x3f, sizeof st.left);
    std::memset(&st.right, 0x3f, sizeof st.right);
    st.tracker.peakMax = 0.9f;
    st.tracker.holdCount = 17;
    st.tracker.rising = 1;
    st.agcGain = 3.0f;
    EXPECT_EQ(VEK_GRAVO_CleanInternalBuffers(s.obj), 0);
    const float* f = reinterpret_cast<const float*>(&st.left);
    // The count spans both channels from the address of left, so this loop relies on right
    // following left directly and having the same size.
    for (std::size_t i = 0; i < 2 * sizeof st.left / sizeof(float); ++i) EXPECT_EQ(f[i], 0.0f);
    EXPECT_EQ(st.tracker.peakMax, 0.03164557f);
    EXPECT_EQ(st.tracker.holdCount, 0);
    EXPECT_EQ(st.tracker.rising, 0);
    // The hold length belongs to the rate and not to the running state: 2205 samples are 50 ms at
    // 44.1 kHz. Clearing it would oblige callers to run the rate initializer after each reset.
    EXPECT_EQ(st.tracker.holdLen, 2205);
    EXPECT_EQ(st.agcGain, 0.0f);

    // The three controls are moved off their defaults first. Creation turns splitAnalysis on, so
    // reading 0 afterwards shows that the defaults call leaves it alone.
    ASSERT_EQ(BIX_GRAVO_SetSplitAnalysisEnable(s.obj, 0), 0);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 5, 6), 0);
    ASSERT_EQ(BIX_GRAVO_SetLevel(s.obj, 100), 0);
    BIX_GRAVO_SetControlDefaults(s.obj);
    EXPECT_EQ(BIX_GRAVO_GetSplitAnalysisEnable(s.obj), 0u);
    EXPECT_EQ(s.obj->level, 0.6f);
    EXPECT_EQ(s.obj->audioSize, 0u);
    // Restoring the size numbers is not enough: the coefficient pointers, which were on sets 5 and
    // 6, must return to set 0 with them.
    EXPECT_EQ(s.obj->audioLowpass, s.obj->speakerSets[0].lowpass);
    EXPECT_EQ(s.obj->analysisLowBand, s.obj->speakerSets[0].lowBand);
}

// Flags take 0 and 1; Q15 and Q12 values take 0..32767. A refused value changes nothing.
TEST(GravoControls, RangesOfEverySetter) {
    Stage s;
    using FlagSet = std::int32_t (*)(_BIX_GRAVO_Obj_t*, std::uint32_t);
    using FlagGet = std::uint32_t (*)(const _BIX_GRAVO_Obj_t*);
    const struct {
        FlagSet set;
        FlagGet get;
    } flags[] = {{BIX_GRAVO_SetEnable, BIX_GRAVO_GetEnable},
                 {BIX_GRAVO_SetLevelIndependentEnable, BIX_GRAVO_GetLevelIndependentEnable},
                 {BIX_GRAVO_SetSplitAnalysisEnable, BIX_GRAVO_GetSplitAnalysisEnable},
                 {BIX_GRAVO_SetMode, BIX_GRAVO_GetMode}};
    for (const auto& f : flags) {
        EXPECT_EQ(f.set(s.obj, 0), 0);
        EXPECT_EQ(f.get(s.obj), 0u);
        EXPECT_EQ(f.set(s.obj, 2), -1000);
        // A setter that kept only the low bit would turn 0xffffffff into 1, so the flag is held at
        // 0 while the bad values are tried.
        EXPECT_EQ(f.set(s.obj, 0xffffffffu), -1000);
        EXPECT_EQ(f.get(s.obj), 0u);
        EXPECT_EQ(f.set(s.obj, 1), 0);
        EXPECT_EQ(f.get(s.obj), 1u);
    }
    // The output option takes any value.
    EXPECT_EQ(BIX_GRAVO_SetOutputOption(s.obj, 7), 0);
    EXPECT_EQ(BIX_GRAVO_GetOutputOption(s.obj), 7u);

    using LevelSet = std::int32_t (*)(_BIX_GRAVO_Obj_t*, std::int16_t);
    using LevelGet = std::int16_t (*)(const _BIX_GRAVO_Obj_t*);
    const struct {
        LevelSet set;
        LevelGet get;
    } levels[] = {{BIX_GRAVO_SetInputGain, BIX_GRAVO_GetInputGain},
                  {BIX_GRAVO_SetOutputGain, BIX_GRAVO_GetOutputGain},
                  {BIX_GRAVO_SetBypassGain, BIX_GRAVO_GetBypassGain},
                  {BIX_GRAVO_SetLevel, BIX_GRAVO_GetLevel},
                  {BIX_GRAVO_SetCompressorLevel, BIX_GRAVO_GetCompressorLevel},
                  {BIX_GRAVO_SetReferenceLevel, BIX_GRAVO_GetReferenceLevel},
                  {BIX_GRAVO_SetBassClarityLevel, BIX_GRAVO_GetBassClarityLevel}};
    for (const auto& l : levels) {
        ASSERT_EQ(l.set(s.obj, 1000), 0);
        const std::int16_t before = l.get(s.obj);
        // Comparing the whole object also covers derived fields such as maxAgcGain and
        // clarityFactor, which a refused compressor or clarity level must leave alone. The running
        // state lies behind a pointer and is not part of this comparison.
        const _BIX_GRAVO_Obj_t snapshot = *s.obj;
        for (std::int16_t bad : {std::int16_t{-1}, std::int16_t{-32768}}) EXPECT_EQ(l.set(s.obj, bad), -1000);
        EXPECT_EQ(l.get(s.obj), before);
        EXPECT_EQ(std::memcmp(&snapshot, s.obj, sizeof snapshot), 0);
        EXPECT_EQ(l.set(s.obj, 0), 0);
        EXPECT_EQ(l.get(s.obj), 0);
    }
}

// Q15: stored as v / 32767 in single precision, read back as the stored value x 32768
// truncated and clamped. 0, 16384 and 32767 come back unchanged; the rounding of v / 32767
// returns v + 1 for some values near full scale.
TEST(GravoControls, Q15AndQ12RoundTrips) {
    Stage s;
    int bumped = 0;
    for (int v = 0; v <= 32767; ++v) {
        ASSERT_EQ(BIX_GRAVO_SetLevel(s.obj, static_cast<std::int16_t>(v)), 0);
        // Multiplying by the rounded reciprocal can differ from a true division in the last bit,
        // and the comparison with the stored level is exact, so the expected value has to be
        // formed this way.
        const float stored = static_cast<float>(v) * static_cast<float>(1.0 / 32767.0);
        ASSERT_EQ(s.obj->level, stored);
        const double scaled = static_cast<double>(stored) * 32768.0;
        const int expected = scaled >= 32767.0 ? 32767 : static_cast<int>(scaled);
        ASSERT_EQ(BIX_GRAVO_GetLevel(s.obj), expected) << v;
        ASSERT_TRUE(expected == v || expected == v + 1) << v;
        // For v = 32766 the exact product x 32768 is about 32766.9999. Floats of this size are
        // 1/512 apart after scaling, so it rounds to 32767 and reads back one higher. Lower down,
        // 16384 scales to about 16384.5 and truncates back to 16384.
        bumped += expected != v;
        // Q12 is exact both ways.
        ASSERT_EQ(BIX_GRAVO_SetReferenceLevel(s.obj, static_cast<std::int16_t>(v)), 0);
        // Dividing a 15-bit integer by a power of two loses nothing in a float, so this format
        // needs no tolerance: 4096 is 1.0 and 32767 is just under 8.
        ASSERT_EQ(s.obj->referenceLevel, v / 4096.0f);
        ASSERT_EQ(BIX_GRAVO_GetReferenceLevel(s.obj), v);
    }
    // Makes sure the v + 1 case really occurred, so the tolerance in the loop is not idle.
    EXPECT_GT(bumped, 0);
    ASSERT_EQ(BIX_GRAVO_SetInputGain(s.obj, 32767), 0);
    EXPECT_EQ(s.obj->inputGain, 1.0f);
    EXPECT_EQ(BIX_GRAVO_GetInputGain(s.obj), 32767);
    for (int v : {0, 16384}) {
        ASSERT_EQ(BIX_GRAVO_SetInputGain(s.obj, static_cast<std::int16_t>(v)), 0);
        EXPECT_EQ(BIX_GRAVO_GetInputGain(s.obj), v);
    }
}

// The ceiling is linear in the compressor level, 0 to 32. The clarity factor falls along a square
// from 0.5 at level 0 to 0.1 at full scale.
TEST(GravoControls, CompressorCeilingAndClarityFactor) {
    Stage s;
    for (int v : {0, 1, 8191, 16384, 32767}) {
        ASSERT_EQ(BIX_GRAVO_SetCompressorLevel(s.obj, static_cast<std::int16_t>(v)), 0);
        EXPECT_EQ(s.obj->maxAgcGain, 32.0f * s.obj->compressorLevel);
        ASSERT_EQ(BIX_GRAVO_SetBassClarityLevel(s.obj, static_cast<std::int16_t>(v)), 0);
        // The expression is evaluated in double and rounded to float once. Rounding at each step
        // could miss the exact equality by a last bit.
        const double l = s.obj->clarityLevel;
        EXPECT_EQ(s.obj->clarityFactor, static_cast<float>((1 - l) * (1 - l) * 0.4 + 0.1)) << v;
    }
    // The loop ends on 32767, which is stored as exactly 1.0, so these two lines check the upper
    // ends of both curves.
    EXPECT_EQ(s.obj->maxAgcGain, 32.0f);
    EXPECT_EQ(s.obj->clarityFactor, 0.1f);
    ASSERT_EQ(BIX_GRAVO_SetBassClarityLevel(s.obj, 0), 0);
    EXPECT_EQ(s.obj->clarityFactor, 0.5f);
}

// Records which coefficient sets are selected. The defaulted comparison looks at the pointers'
// addresses and the two sizes, not at the coefficients behind them.
struct Selection {
    const float *al, *ab, *am, *nl, *nb, *nm, *ap;
    std::uint32_t audio, analysis;
    bool operator==(const Selection&) const = default;
};
// The initializer is positional and the seven pointers share one type, so a swapped pair would
// still compile. Keep this order in step with the struct.
Selection selection(const _BIX_GRAVO_Obj_t* o) {
    return {o->audioLowpass, o->audioLowBand, o->audioMidBand, o->analysisLowpass, o->analysisLowBand,
            o->analysisMidBand, o->clarityAllpass, o->audioSize, o->analysisSize};
}

TEST(GravoSizes, OutOfRangeSizesChangeNothing) {
    Stage s;
    // Two different sizes, neither of them the default 0, make a change to either half visible.
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 4, 3), 0);
    const Selection before = selection(s.obj);
    // The audio size is valid and only the analysis size is out of range, so this catches a setter
    // that installs the first half before checking the second.
    EXPECT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 3, 10), -1000);
    EXPECT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 10, 3), -1000);
    EXPECT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 0xffffffffu, 0), -1000);
    EXPECT_EQ(BIX_GRAVO_SetSpeakerAudioSize(s.obj, -1), -1000);
    EXPECT_EQ(BIX_GRAVO_SetSpeakerAudioSize(s.obj, 10), -1000);
    EXPECT_EQ(BIX_GRAVO_SetSpeakerAnalysisSize(s.obj, -1), -1000);
    EXPECT_EQ(BIX_GRAVO_SetSpeakerAnalysisSize(s.obj, 10), -1000);
    EXPECT_TRUE(selection(s.obj) == before);
    // The single-set forms install pointers but do not store the size.
    EXPECT_EQ(BIX_GRAVO_SetSpeakerAudioSize(s.obj, 8), 0);
    EXPECT_EQ(s.obj->audioSize, 4u);
    // The clarity all-pass travels with the audio size, while the analysis pointers stay on set 3.
    EXPECT_EQ(s.obj->audioLowpass, s.obj->speakerSets[8].lowpass);
    EXPECT_EQ(s.obj->clarityAllpass, s.obj->speakerSets[8].allpass);
    EXPECT_EQ(s.obj->analysisLowBand, s.obj->speakerSets[3].lowBand);
}

// Recovers the corner of a first-order low-pass from its feedback term. The bilinear design has a1
// = (1 - t) / (1 + t) with t = tan(pi f / fs), which is solved for t and then f. At 48 kHz, a1 =
// 0.986995 gives t = 0.006545 and f = 100 Hz.
double cutoff(const float* lowpass, double fs) {
    const double a1 = lowpass[1];
    return std::atan((1 - a1) / (1 + a1)) * fs / M_PI;
}
// Recovers the pole angle of a resonator whose feedback terms are added: the third value is -r^2
// and the second is 2 r cos(w). It needs complex poles. Real ones push the acos argument outside
// -1..1 and give NaN, which fails the near checks.
double centre(const float* resonator, double fs) {
    const double r = std::sqrt(-double(resonator[2]));
    return std::acos(resonator[1] / (2 * r)) * fs / (2 * M_PI);
}

// Each rate installs its own sets, detector coefficients and hold length and re-selects
// the stored sizes; running states are kept.
TEST(GravoSizes, PerRateInitializersReselectTheStoredSizes) {
    const struct {
        std::int32_t (*init)(_BIX_GRAVO_Obj_t*);
        double fs;
        float attack, release;
        std::int32_t hold;
    } rates[] = {{BIX_GRAVO_InitObj32k, 32000, 0.8553453f, 0.9994793f, 1600},
                 {BIX_GRAVO_InitObj44k, 44100, 0.8928125f, 0.99962217f, 2205},
                 {BIX_GRAVO_InitObj48k, 48000, 0.9010751f, 0.99965286f, 2400}};
    // One object goes through all three initializers in turn, so each must replace the
    // coefficients of the rate before it.
    Stage s(48000);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 2, 1), 0);
    // These two markers stand for audio in progress. A rate initializer must not clear them,
    // unlike VEK_GRAVO_CleanInternalBuffers.
    s.obj->state->left.lowpass1 = 0.25f;
    s.obj->state->tracker.peakMax = 0.5f;
    for (const auto& r : rates) {
        ASSERT_EQ(r.init(s.obj), 0);
        EXPECT_NEAR(s.obj->attack, r.attack, 1e-7);
        EXPECT_NEAR(s.obj->release, r.release, 1e-7);
        // Both detector coefficients are exp(-1 / (time x rate)), with 0.2 ms for attack and 60 ms
        // for release. At 48 kHz the attack is exp(-1 / 9.6) = 0.901075. The hold lengths are 50
        // ms: 1600, 2205 and 2400 samples.
        EXPECT_EQ(s.obj->attack, static_cast<float>(std::exp(-1.0 / (0.0002 * r.fs))));
        EXPECT_EQ(s.obj->release, static_cast<float>(std::exp(-1.0 / (0.06 * r.fs))));
        EXPECT_EQ(s.obj->state->tracker.holdLen, r.hold);
        EXPECT_NEAR(cutoff(s.obj->audioLowpass, r.fs), 100.0, 0.3);  // size 2: 100 Hz
        EXPECT_NEAR(centre(s.obj->audioLowBand, r.fs), 98.0, 0.3);
        EXPECT_NEAR(cutoff(s.obj->analysisLowpass, r.fs), 60.0, 0.2);  // size 1: 60 Hz
        EXPECT_NEAR(centre(s.obj->analysisMidBand, r.fs), 97.7, 0.3);
        EXPECT_EQ(s.obj->state->left.lowpass1, 0.25f);
        EXPECT_EQ(s.obj->state->tracker.peakMax, 0.5f);
    }
}

// Coefficient words for a custom record with the given all-pass bit counts.
std::vector<std::int32_t> custom_words(std::int32_t bits, std::int32_t gainBits) {
    std::vector<std::int32_t> c(kBixGravoCustomWords, 0);
    c[0] = 1 << 30;           // audio low-pass b0 0.5 (x 2^-31)
    c[1] = INT32_MIN;         // a1 -1
    c[2] = 1 << 29;           // audio low band g 0.5 (x 2^-30)
    c[3] = -(1 << 30);        // -1
    c[4] = 3 << 28;           // 0.75
    c[5] = 1;                 // 2^-30
    c[6] = INT32_MAX;         // just under 2
    c[7] = -5;
    // Low-pass words scale by 2^-31 and band words by 2^-30, so 1 << 29 means 0.25 here but 0.5 in
    // word 2.
    c[8] = 1 << 29;           // analysis low-pass b0 0.25
    c[9] = 3 << 29;           // 0.75
    c[10] = 1 << 28;          // 0.25
    c[11] = -(1 << 28);
    c[12] = 1 << 27;
    c[13] = 1 << 26;
    c[14] = -(1 << 26);
    c[15] = 1 << 25;
    // This count sets the divisor for words 17 to 21, and word 22 does the same for word 23. The
    // divisor is 2^(32 - bits) - 1, so 16 gives 65535. The counts have no output of their own:
    // word 17 lands in output 16 and word 23 in output 21.
    c[16] = bits;
    c[17] = 65535;
    c[18] = -65535;
    c[19] = 32768;
    c[20] = 1;
    c[21] = -1;
    c[22] = gainBits;
    c[23] = 1 << 30;
    return c;
}

TEST(GravoCustomSet, ConversionOfEveryWord) {
    const auto c = custom_words(16, 1);  // divisors 2^16 - 1 and 2^31 - 1
    float out[kBixGravoCustomSetFloats];
    // The converter reports success as 1, whereas the setter built around the same record returns
    // 0. Both report a bad record as -1000.
    ASSERT_EQ(BIX_GRAVO_ConvertGRAVOCustomSpeakerFilterCoefs(c.data(), out), 1);
    const float d16 = 65535.0f, d31 = 2147483648.0f;  // 2^31 - 1 rounds to 2^31 as a float
    // INT32_MAX also rounds up to 2^31 when it becomes a float, so word 6 converts to exactly 2.0.
    const float expected[kBixGravoCustomSetFloats] = {
        0.5f, -1.0f,                                                   // audio low-pass
        0.5f, -1.0f, 0.75f, 0x1p-30f, float(INT32_MAX) * 0x1p-30f, -5 * 0x1p-30f,  // audio bands
        0.25f, 0.75f,                                                  // analysis low-pass
        0.25f, -0.25f, 0.125f, 0.0625f, -0.0625f, 0.03125f,            // analysis bands
        65535.0f / d16, -65535.0f / d16, 32768.0f / d16, 1.0f / d16, -1.0f / d16,
        1073741824.0f / d31};
    for (int i = 0; i < kBixGravoCustomSetFloats; ++i) EXPECT_EQ(out[i], expected[i]) << "word " << i;
    // These repeat two results as plain numbers, independent of the divisor expressions: 65535 /
    // 65535 is 1 and 2^30 / 2^31 is 0.5.
    EXPECT_EQ(out[16], 1.0f);
    EXPECT_EQ(out[21], 0.5f);
}

// A selected custom size takes a new record at once; sizes stay as they are.
TEST(GravoCustomSet, TakesEffectAtOnceWhenSelected) {
    Stage s;
    // Size 9 selects the custom set for the audio path only. The analysis path stays on built-in
    // set 2, so the test can tell whether a new record disturbs it.
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 9, 2), 0);
    EXPECT_EQ(s.obj->audioLowpass[0], 0.0f);
    const auto c = custom_words(16, 1);
    ASSERT_EQ(BIX_GRAVO_SetCustomSpeakerFilterCoefs(s.obj, c.data()), 0);
    EXPECT_EQ(s.obj->audioLowpass[0], 0.5f);
    // The low band takes words 2 to 4 and the mid band words 5 to 7, so the mid band begins with
    // word 5, the value 1 x 2^-30.
    EXPECT_EQ(s.obj->audioMidBand[0], 0x1p-30f);
    EXPECT_EQ(s.obj->clarityAllpass[0], 1.0f);
    EXPECT_EQ(s.obj->analysisLowBand, s.obj->speakerSets[2].lowBand);
    EXPECT_EQ(s.obj->audioSize, 9u);
    EXPECT_EQ(s.obj->analysisSize, 2u);
    float copy[kBixGravoCustomSetFloats];
    EXPECT_EQ(BIX_GRAVO_GetCustomSpeakerFilterCoefs(copy, s.obj), 0);
    EXPECT_EQ(std::memcmp(copy, s.obj->customSet, sizeof copy), 0);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerAnalysisSize(s.obj, 9), 0);
    EXPECT_EQ(s.obj->analysisLowBand[0], 0.25f);
}

// Bit counts outside 1..31 would overflow or zero the divisor: the whole record is
// refused before anything is stored.
TEST(GravoCustomSet, BadBitCountsRefuseTheWholeRecord) {
    Stage s;
    const auto good = custom_words(16, 1);
    ASSERT_EQ(BIX_GRAVO_SetCustomSpeakerFilterCoefs(s.obj, good.data()), 0);
    float before[kBixGravoCustomSetFloats];
    std::memcpy(before, s.obj->customSet, sizeof before);
    // Each pair has one bad count beside one good one, so both counts must be checked on their
    // own.
    const std::int32_t bad[][2] = {{0, 1}, {32, 1}, {-1, 1}, {33, 1}, {16, 0}, {16, 32}, {16, -7}, {INT32_MIN, 1}};
    for (const auto& b : bad) {
        const auto c = custom_words(b[0], b[1]);
        EXPECT_EQ(BIX_GRAVO_SetCustomSpeakerFilterCoefs(s.obj, c.data()), -1000) << b[0] << " " << b[1];
        EXPECT_EQ(std::memcmp(before, s.obj->customSet, sizeof before), 0);
        float out[kBixGravoCustomSetFloats];
        // The bad records differ from the stored one only in their bit counts, so coefficients
        // written early would look unchanged in customSet. A patterned output buffer shows such a
        // write.
        std::memset(out, 0x5a, sizeof out);
        EXPECT_EQ(BIX_GRAVO_ConvertGRAVOCustomSpeakerFilterCoefs(c.data(), out), -1000);
        for (std::size_t i = 0; i < sizeof out; ++i) EXPECT_EQ(reinterpret_cast<std::uint8_t*>(out)[i], 0x5a);
    }
    // The edges of the range are accepted: divisors 2^31 - 1 (2^31 as a float) and 1.
    const struct {
        std::int32_t bits;
        float divisor;
    } edges[] = {{1, 2147483648.0f}, {31, 1.0f}};
    for (const auto& e : edges) {
        // The same count goes to both divisors: 1 gives 2^31 - 1 and 31 gives 2^1 - 1 = 1, which
        // leaves the words undivided.
        const auto c = custom_words(e.bits, e.bits);
        EXPECT_EQ(BIX_GRAVO_SetCustomSpeakerFilterCoefs(s.obj, c.data()), 0);
        EXPECT_EQ(s.obj->customSet[16], 65535.0f / e.divisor);
        EXPECT_EQ(s.obj->customSet[21], 1073741824.0f / e.divisor);
    }
}

TEST(GravoControls, WholeControlRecordInOrderStoppingAtTheFirstBadField) {
    Stage s;
    // The initializer is positional. The reference level is the 6000 after the compressor's 5000,
    // and the last three values are the mode and the two sizes.
    _BIX_GRAVO_Controls_t c{1, 1000, 2000, 3000, 0, 0, 4000, 5000, 6000, 7000, 0, 5, 6};
    ASSERT_EQ(BIX_GRAVO_SetControls(s.obj, &c), 0);
    _BIX_GRAVO_Controls_t back{};
    ASSERT_EQ(BIX_GRAVO_GetControls(s.obj, &back), 0);
    EXPECT_EQ(back.enable, 1u);
    EXPECT_EQ(back.levelIndependent, 0u);
    EXPECT_EQ(back.splitAnalysis, 0u);
    EXPECT_EQ(back.referenceLevel, 6000);
    EXPECT_EQ(back.mode, 0u);
    EXPECT_EQ(back.audioSize, 5u);
    EXPECT_EQ(back.analysisSize, 6u);
    // These six levels are Q15 and may read back one higher. The reference level is Q12 and exact,
    // so it is compared on its own above.
    for (std::int16_t _BIX_GRAVO_Controls_t::*f : {&_BIX_GRAVO_Controls_t::inputGain, &_BIX_GRAVO_Controls_t::outputGain,
                                                 &_BIX_GRAVO_Controls_t::bypassGain, &_BIX_GRAVO_Controls_t::level,
                                                 &_BIX_GRAVO_Controls_t::compressorLevel,
                                                 &_BIX_GRAVO_Controls_t::bassClarityLevel})
        EXPECT_TRUE(back.*f == c.*f || back.*f == c.*f + 1);

    // A bad compressor level: enable, gains, flags and level applied, the rest kept.
    _BIX_GRAVO_Controls_t d{0, 100, 200, 300, 1, 1, 400, -1, 500, 600, 1, 1, 1};
    // A refused record is not rolled back: fields ahead of the bad one stay applied. A caller that
    // needs all or nothing has to read the controls first and restore them on failure, unlike the
    // custom speaker record, which is refused whole.
    EXPECT_EQ(BIX_GRAVO_SetControls(s.obj, &d), -1000);
    ASSERT_EQ(BIX_GRAVO_GetControls(s.obj, &back), 0);
    EXPECT_EQ(back.enable, 0u);
    EXPECT_EQ(back.inputGain, 100);
    EXPECT_EQ(back.levelIndependent, 1u);
    EXPECT_EQ(back.splitAnalysis, 1u);
    EXPECT_EQ(back.level, 400);
    // This is still the first record's 5000. The later fields of the second record were valid but
    // were not reached.
    EXPECT_TRUE(back.compressorLevel == 5000 || back.compressorLevel == 5001);
    EXPECT_EQ(back.referenceLevel, 6000);
    EXPECT_EQ(back.mode, 0u);
    EXPECT_EQ(back.audioSize, 5u);
}

TEST(GravoVersions, LibraryListAndVersions) {
    const BIXLibInfo* libs = BIX_GRAVO_GetLibsInfo();
    ASSERT_STREQ(libs[0].name, "bix_common");
    EXPECT_EQ(libs[0].getVersion(0), 4);
    ASSERT_STREQ(libs[1].name, "bix_gravo");
    EXPECT_EQ(libs[1].getVersion, &BIX_GRAVO_GetLibVersion);
    // An entry with a null name and a null function ends the list, so a caller can walk it without
    // a count.
    EXPECT_EQ(libs[2].name, nullptr);
    EXPECT_EQ(libs[2].getVersion, nullptr);
    const int lib[] = {1, 4, 0, 0}, tech[] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BIX_GRAVO_GetLibVersion(i), lib[i]);
        EXPECT_EQ(BIX_GRAVO_GetTechVersion(i), tech[i]);
    }
    // An index past the four version parts gives 0.
    EXPECT_EQ(BIX_GRAVO_GetLibVersion(4), 0);
}

}  // namespace
