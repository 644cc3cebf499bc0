// The room-response and headphone-EQ records, the banks, the controls and their checks.
// Every refusal leaves the instance byte-identical; records sit in heap buffers of exactly
// their size.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "ossia_fixture.h"

namespace {

using namespace vek_test;
using namespace vek_test::ossia;

// Drives the virtualizer's room, headphone-EQ, bank and control calls through a fresh instance per
// test and judges them by return code, read-back and, for rooms, by convolving impulses. Refusal
// tests are table driven: a row edits a good record, the loop loads a baseline, takes a snapshot,
// makes the call that has to fail and compares the snapshot again. Room loads go to the current
// bank, so the bank is selected before the load. Settings are read back through the getters and,
// where a derived value matters, directly from the object behind the instance.
struct BrirRefusal {
    const char* what;
    std::uint32_t bank;
    std::function<void(BrirRecord&)> edit;
    std::int64_t bytesDelta;  // the caller's length against the record's own
    std::int32_t rc;
};

// The baseline gives the instance real contents, so a call that copies some of a record before
// rejecting it shows up in the snapshot.
TEST(OssiaRecords, RefusedRoomRecordChangesNothing) {
    // Rows that assign a whole new record keep it consistent in itself, so a limit has to refuse
    // it; rows that set one field create a contradiction, such as mask 0x7 beside an N of 2. The
    // channel limits are met from both sides across the tests: bank 0 loads 8 channels elsewhere
    // and refuses 9 here, bank 1 loads 3 and refuses 4. The cut-off rows also set a non-zero
    // preGain, because a record with gain 0 and cut-off 0 is accepted.
    const BrirRefusal cases[] = {
        {"N above the largest bank", 0, [](BrirRecord& r) { r = BrirRecord(0x1ff, 16); }, 0, VEK_ERR_CAPACITY},
        {"N above bank 1", 1, [](BrirRecord& r) { r = BrirRecord(0xf, 16); }, 0, VEK_ERR_CAPACITY},
        {"N and mask disagree", 0, [](BrirRecord& r) { r.mask = 0x7; }, 0, VEK_ERR_INVALID_ARG},
        {"no channels", 0, [](BrirRecord& r) { r = BrirRecord(0, 16); }, 0, VEK_ERR_INVALID_ARG},
        {"T above L", 0, [](BrirRecord& r) { r = BrirRecord(0x6, 1025); }, 0, VEK_ERR_INVALID_ARG},
        {"exponent 31", 0, [](BrirRecord& r) { r.exps[3] = 31; }, 0, VEK_ERR_INVALID_ARG},
        {"exponent -31", 0, [](BrirRecord& r) { r.exps[0] = -31; }, 0, VEK_ERR_INVALID_ARG},
        {"exponent -32768", 0, [](BrirRecord& r) { r.exps[1] = -32768; }, 0, VEK_ERR_INVALID_ARG},
        {"reverb cut-off 0", 0, [](BrirRecord& r) { r.preGain = 65536; r.cutoff = 0; }, 0, VEK_ERR_INVALID_ARG},
        {"reverb cut-off at fs/2", 0, [](BrirRecord& r) { r.preGain = 1; r.cutoff = 24000; }, 0, VEK_ERR_INVALID_ARG},
        {"reverb cut-off negative", 0, [](BrirRecord& r) { r.preGain = -5; r.cutoff = -230; }, 0,
         VEK_ERR_INVALID_ARG},
        {"record one byte short", 0, [](BrirRecord&) {}, -1, VEK_ERR_INVALID_ARG},
    };
    for (const BrirRefusal& c : cases) {
        Instance in(postmix_create_data());
        BrirRecord base(0x7a7, 64, 1);
        base.randomize(1);
        ASSERT_EQ(in.load(base), VEK_OK);
        // The baseline went into the bank current at creation; selecting the row's bank
        // afterwards, and before the snapshot, keeps the switch itself out of the comparison.
        ASSERT_EQ(VEK_OSSIA_SetBank(in.inst, c.bank), VEK_OK);
        const auto before = in.snapshot();
        BrirRecord r(0x6, 16, 2);
        c.edit(r);
        std::vector<std::uint8_t> b = r.bytes();
        // The buffer ends where the record ends, so a read past the record leaves the allocation
        // and a memory checker can catch it.
        ExactBytes exact(b);
        // The sum is done in signed 64 bits so that a delta of -1 subtracts one byte. Only the
        // claimed length shrinks; the buffer still holds the full record.
        const auto n = static_cast<std::uint32_t>(static_cast<std::int64_t>(b.size()) + c.bytesDelta);
        EXPECT_EQ(VEK_OSSIA_SetBrirCfg(in.inst, exact.p.get(), n, in.ws.data()), c.rc) << c.what;
        EXPECT_EQ(in.snapshot(), before) << c.what;
        // The snapshot covers the instance's contents, while the guards reveal writes that landed
        // outside its memory.
        EXPECT_TRUE(in.guards()) << c.what;
    }
}

// Heads whose lengths overflow 32 bits against the bytes actually given.
TEST(OssiaRecords, RoomRecordLengthIsCheckedInSixtyFourBits) {
    Instance in(create_data(8, 3, 3, 65536, 128, 512));
    const auto before = in.snapshot();
    BrirRecord r(0xff, 1, 2);
    std::vector<std::uint8_t> b = r.bytes();
    // The record carries 8 channels and one tap, 40 + 32 + 32 = 104 bytes. T = 65536 asks for
    // 2097224 bytes, which fits in 32 bits and is simply too long. T = 0x7fffffff asks for 72 + 32
    // * (2^31 - 1), which is 40 modulo 2^32; a 32-bit check would find 40 <= 104 and go on to read
    // far beyond the buffer.
    for (std::int32_t T : {65536, 0x7fffffff}) {
        // 40 + 32 + 32 T wraps to a small number in 32 bits for T = 2^27 - 2 and friends;
        // the check has to see the whole length.
        put(b, 24, T);
        ExactBytes exact(b);
        EXPECT_EQ(VEK_OSSIA_SetBrirCfg(in.inst, exact.p.get(), static_cast<std::uint32_t>(b.size()), in.ws.data()),
                  VEK_ERR_INVALID_ARG)
            << T;
        EXPECT_EQ(in.snapshot(), before);
    }
}

TEST(OssiaRecords, RoomRecordArgumentsAndHeads) {
    Instance in(postmix_create_data());
    const auto before = in.snapshot();
    BrirRecord r(0x6, 16);
    const auto b = r.bytes();
    EXPECT_EQ(VEK_OSSIA_SetBrirCfg(in.inst, nullptr, 100, in.ws.data()), VEK_ERR_INVALID_ARG);
    // The fixed head is 40 bytes, so 39 is the longest length at which the head itself is
    // incomplete.
    EXPECT_EQ(VEK_OSSIA_SetBrirCfg(in.inst, b.data(), 39, in.ws.data()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_OSSIA_SetBrirCfg(in.inst, b.data(), 40, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_OSSIA_SetBrirCfg(nullptr, b.data(), 40, in.ws.data()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(in.snapshot(), before);
    // A record at an odd address is read bytewise.
    std::vector<std::uint8_t> odd(b.size() + 1);
    // The vector's storage is aligned for ordinary types, so one byte past its start is an odd
    // address, where a direct 32-bit load could trap on some targets.
    std::memcpy(odd.data() + 1, b.data(), b.size());
    EXPECT_EQ(VEK_OSSIA_SetBrirCfg(in.inst, odd.data() + 1, static_cast<std::uint32_t>(b.size()), in.ws.data()),
              VEK_OK);
    EXPECT_EQ(in.o()->active.channelMask, 0x6u);
}

// T below 1 makes only the active length 0; the loaded responses stay in use.
TEST(OssiaRecords, RecordWithoutTapsKeepsTheLoadedResponses) {
    Instance in(postmix_create_data());
    BrirRecord room(0x6, 64);
    // Taps are stored per channel and ear, left ear first: index 2 * channel + ear. Index 0 is the
    // first channel's left ear and index 3 the second channel's right ear.
    room.taps[0][3] = 16384;
    room.taps[3][7] = 8192;
    ASSERT_EQ(in.load(room), VEK_OK);
    // Mask and seed differ from the loaded room, so the mask and UUID checks below would notice if
    // the empty record replaced either of them.
    BrirRecord empty(0x7a7, 0, 7);
    ASSERT_EQ(in.load(empty), VEK_OK);
    EXPECT_EQ(in.o()->active.irLength, 0);
    EXPECT_EQ(in.o()->active.channelMask, 0x6u);
    std::uint8_t uuid[16];
    VEK_OSSIA_GetRoomUuid(in.inst, uuid);
    EXPECT_EQ(std::memcmp(uuid, room.uuid, 16), 0);
    std::vector<std::vector<float>> x(2, std::vector<float>(512, 0.0f));
    // Both inputs get an impulse, so each output shows the responses themselves. With the record's
    // default exponents a tap is scaled by 1/32768: 16384 returns as 0.5 at sample 3 on the left,
    // 8192 as 0.25 at sample 7 on the right.
    x[0][0] = 1.0f;
    x[1][0] = 1.0f;
    std::vector<float> L, R;
    ASSERT_EQ(in.block(x, 0, 0x6, L, R), VEK_OK);
    EXPECT_NEAR(L[3], 0.5f, 1e-6f);
    EXPECT_NEAR(R[7], 0.25f, 1e-6f);
}

// One way to spoil a headphone-EQ record. There is no result field because the loop expects
// VEK_ERR_INVALID_ARG for each row.
struct HpeqRefusal {
    const char* what;
    std::function<void(HpeqRecord&)> edit;
    std::int64_t bytesDelta;
};

TEST(OssiaRecords, RefusedHeadphoneEqRecordChangesNothing) {
    // The baseline's 128 taps load successfully, so 129 is the first length refused. The two P
    // rows with edited heads cover a negative count, which would look huge if taken as unsigned,
    // and the largest positive one.
    const HpeqRefusal cases[] = {
        {"P above hmin", [](HpeqRecord& r) { r = HpeqRecord(129); }, 0},
        {"P negative", [](HpeqRecord& r) { r.P = -1; }, 0},
        {"P huge", [](HpeqRecord& r) { r.P = 0x7fffffff; }, 0},
        {"left exponent 31", [](HpeqRecord& r) { r.exps[0] = 31; }, 0},
        {"right exponent -31", [](HpeqRecord& r) { r.exps[1] = -31; }, 0},
        {"record one byte short", [](HpeqRecord&) {}, -1},
    };
    for (const HpeqRefusal& c : cases) {
        Instance in(postmix_create_data());
        HpeqRecord base(128, 1);
        base.taps[0][0] = 100;
        ASSERT_EQ(in.load(base), VEK_OK);
        const auto before = in.snapshot();
        HpeqRecord r(64, 2);
        c.edit(r);
        std::vector<std::uint8_t> b = r.bytes();
        ExactBytes exact(b);
        const auto n = static_cast<std::uint32_t>(static_cast<std::int64_t>(b.size()) + c.bytesDelta);
        EXPECT_EQ(VEK_OSSIA_SetHpeqCfg(in.inst, exact.p.get(), n, in.ws.data()), VEK_ERR_INVALID_ARG) << c.what;
        EXPECT_EQ(in.snapshot(), before) << c.what;
        EXPECT_TRUE(in.guards()) << c.what;
    }
}

TEST(OssiaRecords, HeadphoneEqRecordLoadsAndNullSwitchesItOff) {
    Instance in(postmix_create_data());
    HpeqRecord eq(37, 4);
    eq.rate = 44100;
    ASSERT_EQ(in.load(eq), VEK_OK);
    EXPECT_EQ(in.o()->hpeqLength, 37);
    EXPECT_EQ(in.o()->hpeqSampleRate, 44100u);
    std::uint8_t uuid[16];
    ASSERT_EQ(VEK_OSSIA_GetHpEqUuid(in.inst, uuid), VEK_OK);
    EXPECT_EQ(std::memcmp(uuid, eq.uuid, 16), 0);
    // The EQ rate now differs from the instance rate: Process refuses while the EQ is on.
    BrirRecord room(0x6, 16);
    ASSERT_EQ(in.load(room), VEK_OK);
    VEK_OSSIA_SetBypassHeadphoneEQ(in.inst, 0);
    EXPECT_EQ(vekOssiaVerifySamplingRate(in.inst), VEK_ERR_INVALID_ARG);
    // A null record is a valid request here, unlike for the room record, and needs neither a
    // length nor a workspace. Nothing else changes between the two rate checks, so the EQ's rate
    // alone accounts for the earlier refusal.
    EXPECT_EQ(VEK_OSSIA_SetHpeqCfg(in.inst, nullptr, 0, nullptr), VEK_OK);
    EXPECT_EQ(in.o()->hpeqLength, 0);
    EXPECT_EQ(vekOssiaVerifySamplingRate(in.inst), VEK_OK);
}

// Three rooms in three banks; switching restores each bank's room, channel set and
// reverb settings, and which responses convolve.
TEST(OssiaRecords, BanksKeepTheirRoomsAcrossSwitches) {
    Instance in(postmix_create_data());
    BrirRecord rooms[3] = {BrirRecord(0x7a7, 512, 1), BrirRecord(0x7, 512, 2), BrirRecord(0x6, 512, 3)};
    const std::int32_t gains[3] = {30000, 40000, 0};
    const std::int32_t cuts[3] = {230, 5000, 0};
    for (int b = 0; b < 3; ++b) {
        rooms[b].preGain = gains[b];
        rooms[b].cutoff = cuts[b];
        // The left channel's left ear answers with a delay of its own per bank.
        const int left = std::popcount(rooms[b].mask & 1u);
        // Bit 1 of the mask is the left channel, so the number of set bits below it is that
        // channel's index: 1 for masks 0x7a7 and 0x7, 0 for 0x6. The impulse sits at tap 100, 200
        // or 300 for banks 0, 1 and 2, which identifies the bank from the output alone.
        rooms[b].taps[2 * left][100 * (b + 1)] = 16384;
        // With exponent 14 the tap is worth 16384 / 2^14 = 1, so the output peak equals the input
        // impulse.
        rooms[b].exps[2 * left] = 14;
        ASSERT_EQ(VEK_OSSIA_SetBank(in.inst, b), VEK_OK);
        ASSERT_EQ(in.load(rooms[b]), VEK_OK);
    }
    // Two of the rooms have a non-zero reverb gain; its tail would break the comparison with a
    // single clean impulse.
    VEK_OSSIA_SetBypassReverb(in.inst, 1);
    // The loading loop ends on bank 2, so the first step and all later ones are real switches, and
    // each bank is visited twice.
    for (std::uint32_t b : {0u, 1u, 2u, 0u, 2u, 1u}) {
        ASSERT_EQ(VEK_OSSIA_SetBank(in.inst, b), VEK_OK);
        std::int32_t got = -1;
        VEK_OSSIA_GetBank(in.inst, &got);
        EXPECT_EQ(got, static_cast<std::int32_t>(b));
        std::uint8_t uuid[16];
        VEK_OSSIA_GetRoomUuid(in.inst, uuid);
        EXPECT_EQ(std::memcmp(uuid, rooms[b].uuid, 16), 0);
        EXPECT_EQ(in.o()->active.channelMask, rooms[b].mask);
        EXPECT_EQ(in.o()->active.numChannels, rooms[b].N);
        // The gain is a 16.16 fixed-point number, 30000 giving about 0.458. Dividing by a power of
        // two is exact for these values, which permits an exact comparison.
        EXPECT_EQ(in.o()->reverb->preGain, gains[b] / 65536.0f);
        // The bank with gain 0 was loaded with cut-off 0, which is no usable filter setting, so no
        // cut-off is expected of the reverb there.
        if (gains[b] != 0) {
            EXPECT_EQ(in.o()->reverb->lpfHz, cuts[b]);
        }
        // Clearing the history starts each bank's block from silence instead of from the input
        // played through the previous bank.
        VEK_OSSIA_CleanInternalBuffers(in.inst);
        // Bank 0's room has eight channels but is fed only three, so this also covers an input
        // that uses part of the room's channel set.
        const std::uint32_t inputMask = rooms[b].mask == 0x6 ? 0x6 : 0x7;
        std::vector<std::vector<float>> x(std::popcount(inputMask), std::vector<float>(512, 0.0f));
        x[std::popcount(inputMask & 1u)][0] = 1.0f;  // the left input
        std::vector<float> L, R;
        ASSERT_EQ(in.block(x, 0, inputMask, L, R), VEK_OK);
        for (std::size_t k = 0; k < L.size(); ++k) {
            ASSERT_NEAR(L[k], k == 100 * (b + 1) ? 1.0f : 0.0f, 1e-6f) << "bank " << b << " at " << k;
        }
    }
    // Switching to the current bank does nothing.
    const auto before = in.snapshot();
    std::int32_t cur = 0;
    VEK_OSSIA_GetBank(in.inst, &cur);
    EXPECT_EQ(VEK_OSSIA_SetBank(in.inst, cur), VEK_OK);
    // Banks run from 0 to 2, so 3 is the first index out of range; its refusal must leave the
    // current bank selected.
    EXPECT_EQ(VEK_OSSIA_SetBank(in.inst, 3), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(in.snapshot(), before);
}

TEST(OssiaRecords, NeverLoadedBankSwitchesTheReverbOff) {
    Instance in(postmix_create_data());
    BrirRecord room(0x6, 16);
    // 65536 is a gain of 1.0, so a gain left over from this bank would be plain to see after the
    // switch.
    room.preGain = 65536;
    ASSERT_EQ(in.load(room), VEK_OK);
    EXPECT_EQ(in.o()->reverb->preGain, 1.0f);
    ASSERT_EQ(VEK_OSSIA_SetBank(in.inst, 2), VEK_OK);
    EXPECT_EQ(in.o()->reverb->preGain, 0.0f);
    EXPECT_EQ(in.o()->active.numChannels, 0);
    EXPECT_EQ(in.o()->active.sampleRate, 0u);
    // The low-pass is recursive with its pole at -a1, so it decays only while |a1| is below 1.
    // This must hold even though the bank supplies no cut-off.
    EXPECT_LT(std::fabs(in.o()->reverb->lpf[0].a1), 1.0f);
}

// SetControls applies its fields in order and stops at the first bad one.
TEST(OssiaRecords, ControlsApplyInOrderUpToTheFirstBadField) {
    Instance in(postmix_create_data());
    // This record and the one the cases start from differ in each field, so a value read back
    // tells which of the two it came from.
    const VEK_OSSIA_Controls good{1, 2, -3000, 1, 1, 0, {1, 2, 3, 4}};
    ASSERT_EQ(VEK_OSSIA_SetControls(in.inst, &good), VEK_OK);
    VEK_OSSIA_Controls got;
    VEK_OSSIA_GetControls(in.inst, &got);
    EXPECT_EQ(std::memcmp(&got, &good, sizeof got), 0);

    struct Case {
        const char* what;
        VEK_OSSIA_Controls rec;
        int firstBad;  // index in apply order
    };
    // Apply order: bypassHeadphoneEQ, superStereoMode, coef, downmixMode, inputGain,
    // bypassConv, bypassReverb.
    const VEK_OSSIA_Controls next{0, 1, -1000, 0, 0, 1, {5, 6, 7, 8}};
    // Builds a record that is valid except for one edit, so fields applied before the bad one have
    // new, acceptable values.
    auto with = [&](auto edit) {
        VEK_OSSIA_Controls c = next;
        edit(c);
        return c;
    };
    const Case cases[] = {
        {"bypassHeadphoneEQ 2", with([](auto& c) { c.bypassHeadphoneEQ = 2; }), 0},
        {"superStereoMode 3", with([](auto& c) { c.superStereoMode = 3; }), 1},
        {"coef 10001", with([](auto& c) { c.superStereoCoef[2] = 10001; }), 2},
        {"coef -1", with([](auto& c) { c.superStereoCoef[0] = -1; }), 2},
        {"downmixMode -1", with([](auto& c) { c.downmixMode = -1; }), 3},
        {"inputGain 1", with([](auto& c) { c.inputGain = 1; }), 4},
        {"inputGain -144001", with([](auto& c) { c.inputGain = -144001; }), 4},
        {"bypassConv 2", with([](auto& c) { c.bypassConv = 2; }), 5},
        {"bypassReverb 7", with([](auto& c) { c.bypassReverb = 7; }), 6},
    };
    for (const Case& k : cases) {
        // Each case restarts from the good record, since the refused call before it may have
        // applied some of its fields.
        ASSERT_EQ(VEK_OSSIA_SetControls(in.inst, &good), VEK_OK);
        EXPECT_EQ(VEK_OSSIA_SetControls(in.inst, &k.rec), VEK_ERR_INVALID_ARG) << k.what;
        VEK_OSSIA_GetControls(in.inst, &got);
        // Returns a field by its place in the apply order. The four coefficients count as one
        // field, because a bad one must keep the whole set from changing.
        auto pick = [&](int i, const VEK_OSSIA_Controls& a) {
            switch (i) {
                case 0: return std::vector<std::int32_t>{a.bypassHeadphoneEQ};
                case 1: return std::vector<std::int32_t>{a.superStereoMode};
                case 2: return std::vector<std::int32_t>(a.superStereoCoef, a.superStereoCoef + 4);
                case 3: return std::vector<std::int32_t>{a.downmixMode};
                case 4: return std::vector<std::int32_t>{a.inputGain};
                case 5: return std::vector<std::int32_t>{a.bypassConv};
                default: return std::vector<std::int32_t>{a.bypassReverb};
            }
        };
        // Fields before the bad one come from the refused record, the bad one and those after it
        // from the old. For "inputGain 1" at index 4, the downmix mode is already 0 while the gain
        // stays -3000 and both later bypass flags keep their old values.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(pick(i, got), pick(i, i < k.firstBad ? k.rec : good)) << k.what << " " << i;
        // The gain is in thousandths of a decibel: 10^(g * 5e-5) equals 10^(dB / 20), so -3000 is
        // -3 dB, about 0.708. The linear copy has to match whichever gain survived.
        const float lin = static_cast<float>(std::pow(10.0, got.inputGain * 5e-5));
        EXPECT_FLOAT_EQ(in.o()->inputGainLinear, lin);
        // A coefficient of 10000, the top of the range, corresponds to a gain of 0.5.
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(in.o()->superStereoGain[i], got.superStereoCoef[i] * 5e-5f);
    }
    EXPECT_EQ(VEK_OSSIA_SetControls(in.inst, nullptr), VEK_ERR_INVALID_ARG);
}

// Single setters: the range of each, and a refused value leaves the old one.
TEST(OssiaRecords, SingleSettersCheckTheirRanges) {
    Instance in(postmix_create_data());
    using Setter = std::int32_t (*)(void*, std::uint32_t);
    using Getter = std::int32_t (*)(void*, std::int32_t*);
    struct Case {
        Setter set;
        Getter get;
        std::uint32_t max;
    };
    const Case cases[] = {
        {VEK_OSSIA_SetDownmixMode, VEK_OSSIA_GetDownmixMode, 1},
        {VEK_OSSIA_SetSuperStereoMode, VEK_OSSIA_GetSuperStereoMode, 2},
        {VEK_OSSIA_SetBypassReverb, VEK_OSSIA_GetBypassReverb, 1},
        {VEK_OSSIA_SetBypassConv, VEK_OSSIA_GetBypassConv, 1},
        {VEK_OSSIA_SetBypassHeadphoneEQ, VEK_OSSIA_GetHeadphoneEQ, 1},
        {VEK_OSSIA_SetDelayedModeParam, VEK_OSSIA_GetDelayedModeParam, 20},
    };
    for (const Case& c : cases) {
        // Counting upwards leaves the maximum as the last accepted value, which is what the
        // refusal checks below expect to read back.
        for (std::uint32_t v = 0; v <= c.max; ++v) {
            ASSERT_EQ(c.set(in.inst, v), VEK_OK);
            std::int32_t got = -1;
            ASSERT_EQ(c.get(in.inst, &got), VEK_OK);
            EXPECT_EQ(got, static_cast<std::int32_t>(v));
        }
        // 0xffffffff is -1 when read as signed, so a signed comparison against the maximum alone
        // would accept it.
        for (std::uint32_t bad : {c.max + 1, 0xffffffffu}) {
            EXPECT_EQ(c.set(in.inst, bad), VEK_ERR_INVALID_ARG);
            std::int32_t got = -1;
            c.get(in.inst, &got);
            EXPECT_EQ(got, static_cast<std::int32_t>(c.max));
        }
        EXPECT_EQ(c.set(nullptr, 0), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(c.get(in.inst, nullptr), VEK_ERR_INVALID_ARG);
    }
    const std::int32_t coefs[4] = {1, 10000, 0, 5};
    ASSERT_EQ(VEK_OSSIA_SetSuperStereoCoef(in.inst, coefs), VEK_OK);
    // Only the third value is out of range. The two before it are valid, so a setter that stored
    // while checking would leave 2 and 3 behind.
    const std::int32_t bad[4] = {2, 3, 10001, 4};
    EXPECT_EQ(VEK_OSSIA_SetSuperStereoCoef(in.inst, bad), VEK_ERR_INVALID_ARG);
    std::int32_t got[4];
    VEK_OSSIA_GetSuperStereoCoef(in.inst, got);
    EXPECT_EQ(std::memcmp(got, coefs, sizeof got), 0);
    EXPECT_EQ(VEK_OSSIA_SetSuperStereoCoef(in.inst, nullptr), VEK_ERR_INVALID_ARG);
    // -144000 is the lowest gain accepted, -144 dB; the range ends at 0, so 1 is the first value
    // above it.
    EXPECT_EQ(VEK_OSSIA_SetInputGain(in.inst, -144000), VEK_OK);
    EXPECT_EQ(VEK_OSSIA_SetInputGain(in.inst, 1), VEK_ERR_INVALID_ARG);
    std::int32_t g = 0;
    VEK_OSSIA_GetInputGain(in.inst, &g);
    EXPECT_EQ(g, -144000);
    // Rates: 0, negative and above 48 kHz refused; 32 kHz accepted.
    for (std::int32_t r : {0, -44100, 48001, 96000}) EXPECT_EQ(VEK_OSSIA_SetSampleRate(in.inst, r), VEK_ERR_INVALID_ARG);
    // The instance accepts rates for which the reverb has no tuning. The reverb's own setter
    // reports such a rate as unsupported, yet that does not make this call fail, so the two stored
    // rates may differ afterwards.
    EXPECT_EQ(VEK_OSSIA_SetSampleRate(in.inst, 32000), VEK_OK);
    std::int32_t rate = 0;
    VEK_OSSIA_GetSampleRate(in.inst, &rate);
    EXPECT_EQ(rate, 32000);
    EXPECT_EQ(in.o()->reverb->sampleRate, 48000);  // the reverb keeps its tuning
}

}  // namespace
