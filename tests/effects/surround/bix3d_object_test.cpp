// BIX3D object: size query and placement, the allocator path, the version check, the
// creation defaults, the controls and the per-rate initializers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bix3d_reference.h"
#include "effects/common/piece_alloc.h"
#include "support/guarded_buffer.h"

namespace {

using namespace bix3d_test;
using vek_test::GuardedBlock;
using vek_test::PieceAlloc;

// Tests the low four address bits through an integer cast; the creation tests apply it to both the
// object and its state block.
bool aligned16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

TEST(Bix3dObject, CreationFitsItsSizeQueryFromAnyFourByteStart) {
    const std::uint32_t size = BIX_BIX3D_GetObjSize();
    // The size query may exceed the sum of the two structs, because it also has to cover the
    // padding that aligns them.
    EXPECT_GE(size, sizeof(_BIX_BIX3D_Obj_t) + sizeof(_BIX_BIX3D_State_t));
    // These are the four residues a 4-byte-aligned start can have modulo 16. A start at residue 4
    // needs 12 padding bytes to reach the next boundary, residue 12 needs 4, and residue 0 needs
    // none.
    for (std::size_t offset : {0u, 4u, 8u, 12u}) {
        GuardedBlock mem(size, offset);
        _BIX_BIX3D_Obj_t* o = nullptr;
        ASSERT_EQ(BIX_BIX3D_CreateObj(&o, mem.data(), nullptr, nullptr), 0);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(aligned16(o));
        EXPECT_TRUE(aligned16(o->state));
        EXPECT_EQ(BIX_BIX3D_InitObj44k(o), 0);
        // The workspace holds four floats per sample, so 64 samples take 256.
        std::vector<float> l(64, 0.5f), r(64, -0.25f), ws(256);
        BIXStereoCh io{l.data(), r.data()};
        // Running a block makes the stage read and write its state, so a state placed past the end
        // of the queried size would show up in the guards below.
        EXPECT_EQ(BIX_BIX3D_Process(o, &io, &io, 64, ws.data()), 0);
        EXPECT_TRUE(mem.GuardsIntact()) << offset;
    }
}

#if defined(__i386__)
TEST(Bix3dObject, SizeOnThe32BitLayout) {
    // Object 36 bytes of controls and 11 pointers, state 10 floats, each at 16 bytes.
    EXPECT_EQ(sizeof(_BIX_BIX3D_Obj_t), 80u);
    // 12 is the worst padding before the first boundary, 80 the object (36 + 11 x 4), and 48 the
    // state's 40 bytes rounded up to a multiple of 16.
    EXPECT_EQ(BIX_BIX3D_GetObjSize(), 12u + 80u + 48u);
}
#endif

TEST(Bix3dObject, RefusesMisalignedBlocksAndNullOut) {
    // Offset 2 breaks the 4-byte start that creation needs, and the 0x77 fill makes any write to
    // the block visible.
    GuardedBlock mem(BIX_BIX3D_GetObjSize(), 2, 64, 0x77);
    // A non-null marker, never dereferenced: a null afterwards proves that the failing call
    // cleared the pointer itself.
    _BIX_BIX3D_Obj_t* o = reinterpret_cast<_BIX_BIX3D_Obj_t*>(0x10);
    EXPECT_EQ(BIX_BIX3D_CreateObj(&o, mem.data(), nullptr, nullptr), -1000);
    EXPECT_EQ(o, nullptr);
    for (std::size_t i = 0; i < mem.size(); ++i) ASSERT_EQ(mem[i], 0x77);
    EXPECT_EQ(BIX_BIX3D_CreateObj(nullptr, mem.data(), nullptr, nullptr), -1000);
    o = reinterpret_cast<_BIX_BIX3D_Obj_t*>(0x10);
    // With neither a block nor an allocator the result is the missing-memory code -997, not the
    // bad-argument code -1000, and the out pointer is still cleared.
    EXPECT_EQ(BIX_BIX3D_CreateObj(&o, nullptr, nullptr, nullptr), -997);
    EXPECT_EQ(o, nullptr);
}

TEST(Bix3dObject, AllocatorPathDrawsObjectAndStateAndReportsMissingPieces) {
    {
        PieceAlloc a;
        _BIX_BIX3D_Obj_t* o = nullptr;
        ASSERT_EQ(BIX_BIX3D_CreateObj(&o, nullptr, PieceAlloc::alloc, &a), 0);
        // One draw for the object, then one for the state; the size checks below depend on that
        // order.
        ASSERT_EQ(a.sizes.size(), 2u);
        // Each piece is big enough for its part placed at a 16-byte boundary.
        EXPECT_GE(a.sizes[0], sizeof(_BIX_BIX3D_Obj_t) + 12u);
        // The extra 12 bytes let a piece that starts 4 bytes past a boundary still hold its part
        // after being moved up to the next one.
        EXPECT_GE(a.sizes[1], sizeof(_BIX_BIX3D_State_t) + 12u);
        EXPECT_TRUE(aligned16(o) && aligned16(o->state));
        EXPECT_EQ(BIX_BIX3D_InitObj32k(o), 0);
        // Index 9 is the last of the ten state floats, so this reads the far end of the second
        // piece.
        EXPECT_EQ(o->state->s[9], 0.0f);
    }
    // Failing draw 0 loses the object and draw 1 the state. In the second case the object's memory
    // was already obtained, yet the caller must still get a null pointer.
    for (int failAt : {0, 1}) {
        PieceAlloc a;
        a.fail_at = failAt;
        _BIX_BIX3D_Obj_t* o = reinterpret_cast<_BIX_BIX3D_Obj_t*>(0x10);
        EXPECT_EQ(BIX_BIX3D_CreateObj(&o, nullptr, PieceAlloc::alloc, &a), -997) << failAt;
        EXPECT_EQ(o, nullptr);
    }
}

// Stands in for the common library's version query: index 0, the major number, gives 3 and other
// indices give 0.
std::uint8_t common_major3(int i) { return i == 0 ? 3 : 0; }

TEST(Bix3dObject, RefusesAnotherCommonLibraryMajorVersion) {
    GuardedBlock mem(BIX_BIX3D_GetObjSize(), 0, 64, 0x33);
    _BIX_BIX3D_Obj_t* o = reinterpret_cast<_BIX_BIX3D_Obj_t*>(0x10);
    EXPECT_EQ(BIX_BIX3D_CreateObjWithVersion(&o, mem.data(), nullptr, nullptr, common_major3), -998);
    EXPECT_EQ(o, nullptr);
    // The version is checked before the block is touched, so the fill survives the refusal.
    for (std::size_t i = 0; i < mem.size(); ++i) ASSERT_EQ(mem[i], 0x33);
    EXPECT_EQ(BIX_BIX3D_GetLibVersion(0), 8);
    EXPECT_EQ(BIX_BIX3D_GetLibVersion(2), 1);
    EXPECT_EQ(BIX_BIX3D_GetTechVersion(1), 6);
}

// Creation writes every byte of the object the same way whatever the block held: the
// object differs between two blocks only in its state pointer.
TEST(Bix3dObject, CreationLeavesNoFieldUndefined) {
    const std::uint32_t size = BIX_BIX3D_GetObjSize();
    // With opposite fills, a byte that creation skips is 0x00 in one block and 0xFF in the other,
    // and the comparison fails.
    GuardedBlock a(size, 0, 64, 0x00), b(size, 0, 64, 0xFF);
    _BIX_BIX3D_Obj_t *oa = nullptr, *ob = nullptr;
    ASSERT_EQ(BIX_BIX3D_CreateObj(&oa, a.data(), nullptr, nullptr), 0);
    ASSERT_EQ(BIX_BIX3D_CreateObj(&ob, b.data(), nullptr, nullptr), 0);
    _BIX_BIX3D_Obj_t ca, cb;
    std::memcpy(&ca, oa, sizeof ca);
    std::memcpy(&cb, ob, sizeof cb);
    // The state pointers differ because the blocks do. Clearing them in copies leaves the real
    // objects usable for the state comparison that follows.
    ca.state = cb.state = nullptr;
    // A byte comparison covers padding inside the struct as well as its named fields.
    EXPECT_EQ(std::memcmp(&ca, &cb, sizeof ca), 0);
    EXPECT_EQ(std::memcmp(oa->state, ob->state, sizeof(_BIX_BIX3D_State_t)), 0);
    for (float s : ob->state->s) EXPECT_EQ(s, 0.0f);
    // Defaults: enable 1, gains 1.0, high bit rate 1, space 0.8, centre 0.5, headphone 0,
    // stereo.
    EXPECT_EQ(ob->enable, 1u);
    EXPECT_EQ(ob->inputGain, 1.0f);
    EXPECT_EQ(ob->outputGain, 1.0f);
    EXPECT_EQ(ob->bypassGain, 1.0f);
    EXPECT_EQ(ob->highBitRateEnable, 1u);
    EXPECT_EQ(ob->spaceLevel, 0.8f);
    EXPECT_EQ(ob->centerLevel, 0.5f);
    EXPECT_EQ(ob->headphoneEnable, 0u);
    EXPECT_EQ(ob->mode, 2u);
}

TEST(Bix3dObject, ControlDefaultsRestoreTheCreationValues) {
    Stage st;
    _BIX_BIX3D_Obj_t* o = st.obj;
    // The controls are first moved off their defaults, so that a restore which skipped one of
    // those set here would be seen.
    ASSERT_EQ(BIX_BIX3D_SetEnable(o, 0), 0);
    ASSERT_EQ(BIX_BIX3D_SetMode(o, 0), 0);
    ASSERT_EQ(BIX_BIX3D_SetHeadphoneEnable(o, 1), 0);
    ASSERT_EQ(BIX_BIX3D_SetHighBitRateEnable(o, 0), 0);
    ASSERT_EQ(BIX_BIX3D_SetSpaceLevel(o, 100), 0);
    ASSERT_EQ(BIX_BIX3D_SetCenterLevel(o, 100), 0);
    ASSERT_EQ(BIX_BIX3D_SetInputGain(o, 100), 0);
    BIX_BIX3D_SetControlDefaults(o);
    EXPECT_EQ(BIX_BIX3D_GetEnable(o), 1u);
    EXPECT_EQ(BIX_BIX3D_GetMode(o), 2u);
    EXPECT_EQ(BIX_BIX3D_GetHeadphoneEnable(o), 0u);
    EXPECT_EQ(BIX_BIX3D_GetHighBitRateEnable(o), 1u);
    // The stored floats are compared because a Q15 read truncates and could hide a small
    // difference from the default.
    EXPECT_EQ(o->spaceLevel, 0.8f);
    EXPECT_EQ(o->centerLevel, 0.5f);
    EXPECT_EQ(o->inputGain, 1.0f);
    // The flags went back to loudspeaker and high bit rate, and so did the init filter.
    EXPECT_EQ(o->initFilter, tables_for(48000).nh);
}

// Word controls: 0 and 1 (mode also 2) are taken; anything above returns -1000 and keeps
// the old value.
TEST(Bix3dObject, WordControlsRefuseValuesAboveTheirRange) {
    struct Row {
        const char* name;
        std::int32_t (*set)(_BIX_BIX3D_Obj_t*, std::uint32_t);
        std::uint32_t (*get)(const _BIX_BIX3D_Obj_t*);
        std::uint32_t max;
    };
    // The last column is the highest accepted value; the mode row has one more than the flags.
    const Row rows[] = {{"enable", BIX_BIX3D_SetEnable, BIX_BIX3D_GetEnable, 1},
                        {"headphone", BIX_BIX3D_SetHeadphoneEnable, BIX_BIX3D_GetHeadphoneEnable, 1},
                        {"highBitRate", BIX_BIX3D_SetHighBitRateEnable, BIX_BIX3D_GetHighBitRateEnable, 1},
                        {"mode", BIX_BIX3D_SetMode, BIX_BIX3D_GetMode, 2}};
    for (const Row& row : rows) {
        Stage st;
        // The loop ends with row.max stored, which is the old value the refusal checks below
        // expect to find.
        for (std::uint32_t v = 0; v <= row.max; ++v) {
            EXPECT_EQ(row.set(st.obj, v), 0) << row.name;
            EXPECT_EQ(row.get(st.obj), v) << row.name;
        }
        // max + 1 is the first refused value: 2 for a flag, 3 for the mode. The two values with
        // the top bit set would pass a limit check done on signed numbers.
        for (std::uint32_t bad : {row.max + 1, 7u, 0x80000000u, 0xFFFFFFFFu}) {
            EXPECT_EQ(row.set(st.obj, bad), -1000) << row.name;
            EXPECT_EQ(row.get(st.obj), row.max) << row.name;
        }
    }
}

// Q15 controls: value / 32767 stored, negative values refused; read back as the stored
// float x 32768 truncated and clamped.
TEST(Bix3dObject, Q15ControlsStoreAndReadBackByTheFormula) {
    struct Row {
        const char* name;
        std::int32_t (*set)(_BIX_BIX3D_Obj_t*, BIXFxpQ15);
        BIXFxpQ15 (*get)(const _BIX_BIX3D_Obj_t*);
        // The member pointer gives access to the stored float, so a setter is checked without
        // relying on its getter.
        float _BIX_BIX3D_Obj_t::*field;
    };
    const Row rows[] = {
        {"input", BIX_BIX3D_SetInputGain, BIX_BIX3D_GetInputGain, &_BIX_BIX3D_Obj_t::inputGain},
        {"output", BIX_BIX3D_SetOutputGain, BIX_BIX3D_GetOutputGain, &_BIX_BIX3D_Obj_t::outputGain},
        {"bypass", BIX_BIX3D_SetBypassGain, BIX_BIX3D_GetBypassGain, &_BIX_BIX3D_Obj_t::bypassGain},
        {"space", BIX_BIX3D_SetSpaceLevel, BIX_BIX3D_GetSpaceLevel, &_BIX_BIX3D_Obj_t::spaceLevel},
        {"centre", BIX_BIX3D_SetCenterLevel, BIX_BIX3D_GetCenterLevel, &_BIX_BIX3D_Obj_t::centerLevel},
    };
    for (const Row& row : rows) {
        Stage st;
        // 32736 and 32766 read back one higher. 32736 is scaled to about 32736.999, which float
        // rounding lifts to 32737.0 before the truncation.
        for (int v : {0, 1, 16384, 26214, 32736, 32766, 32767}) {
            ASSERT_EQ(row.set(st.obj, static_cast<BIXFxpQ15>(v)), 0) << row.name;
            const float stored = static_cast<float>(v) * 3.051851e-5f;
            EXPECT_EQ(st.obj->*row.field, stored) << row.name << " " << v;
            const double scaled = static_cast<double>(stored) * 32768.0;
            // Full scale needs the clamp: 32767 is stored as 1.0, which scales to 32768 and is
            // limited to 32767.
            const int want = scaled >= 32767.0 ? 32767 : static_cast<int>(scaled);
            EXPECT_EQ(row.get(st.obj), want) << row.name << " " << v;
        }
        EXPECT_EQ(row.get(st.obj), 32767);  // 32767 reads back as itself
        // 8192 is stored as about 0.250008 and scales to 8192.25, so it reads back unchanged and
        // serves as the old value for the refusals.
        ASSERT_EQ(row.set(st.obj, 8192), 0);
        for (int bad : {-1, -16384, -32768}) {
            EXPECT_EQ(row.set(st.obj, static_cast<BIXFxpQ15>(bad)), -1000) << row.name;
            EXPECT_EQ(row.get(st.obj), 8192) << row.name;
        }
    }
}

// The init filter follows headphoneEnable x 2 + highBitRateEnable at every rate, after the
// initializer and after each change of either flag.
TEST(Bix3dObject, InitFilterSelection) {
    for (int rate : kRates) {
        const Tables t = tables_for(rate);
        // The array order is the selection index: headphone adds 2 and high bit rate adds 1. The
        // checks compare table addresses, not coefficients.
        const float* want[4] = {t.nl, t.nh, t.hl, t.hh};
        Stage st(rate);
        EXPECT_EQ(st.obj->initFilter, t.nh);  // defaults: loudspeaker, high bit rate
        for (std::uint32_t hp : {0u, 1u})
            for (std::uint32_t hbr : {0u, 1u}) {
                // Each flag re-selects on its own.
                ASSERT_EQ(BIX_BIX3D_SetHeadphoneEnable(st.obj, hp), 0);
                // The bit-rate flag still holds the previous pass's value here. At hp 1, hbr 0 it
                // is still 1, so the expected index is 3 first and 2 after the next setter.
                EXPECT_EQ(st.obj->initFilter, want[hp * 2 + st.obj->highBitRateEnable]);
                ASSERT_EQ(BIX_BIX3D_SetHighBitRateEnable(st.obj, hbr), 0);
                EXPECT_EQ(st.obj->initFilter, want[hp * 2 + hbr]) << rate << " " << hp << hbr;
                EXPECT_EQ(BIX_BIX3D_SetHeadphoneEnable(st.obj, 2), -1000);
                EXPECT_EQ(st.obj->initFilter, want[hp * 2 + hbr]);
            }
        // A rate change keeps the flags and picks the new rate's filter.
        const int other = rate == 48000 ? 32000 : 48000;
        // The loops above finished with both flags at 1, which is why the new rate's filter is its
        // hh table.
        ASSERT_EQ(init_for_rate(st.obj, other), 0);
        EXPECT_EQ(st.obj->initFilter, tables_for(other).hh);
        EXPECT_EQ(st.obj->final, tables_for(other).fin);
        EXPECT_EQ(st.obj->singleThird, tables_for(other).band3);
    }
}

TEST(Bix3dObject, InitializersAndCleanClearTheState) {
    Stage st;
    // Fills the state with 1 to 10, so no float is zero before the clean.
    for (int k = 0; k < kBix3dStateFloats; ++k) st.obj->state->s[k] = 1.0f + k;
    EXPECT_EQ(VEK_BIX3D_CleanInternalBuffers(st.obj), 0);
    for (float s : st.obj->state->s) EXPECT_EQ(s, 0.0f);
    ASSERT_EQ(BIX_BIX3D_SetMode(st.obj, 1), 0);
    for (int rate : kRates) {
        // Opposite channels make the sum zero and the difference 1.4, which drives the band
        // filters of the single-speaker path.
        std::vector<float> l(64, 0.7f), r(64, -0.7f), ws(256);
        BIXStereoCh io{l.data(), r.data()};
        ASSERT_EQ(BIX_BIX3D_Process(st.obj, &io, &io, 64, ws.data()), 0);
        // Proves that the block left something in the state; otherwise the zero check after the
        // initializer would pass without any clearing.
        EXPECT_NE(st.obj->state->s[4], 0.0f);
        ASSERT_EQ(init_for_rate(st.obj, rate), 0);
        for (float s : st.obj->state->s) EXPECT_EQ(s, 0.0f);
    }
}

}  // namespace
