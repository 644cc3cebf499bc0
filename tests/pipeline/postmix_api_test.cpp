// The exported postmix family: life cycle, the edge codes of its own ids, the listening
// modes and what they push, the room-response banks, the whole-block record, unmute
// detection with its fade-in, and the shadow release.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "headphone/vek-ossia.h"
#include "pipeline/postmix_api_fixture.h"
#include "support/guarded_buffer.h"

namespace {

using postmix_test::Api;
using postmix_test::brir_record;
using postmix_test::hpeq_record;

// The frame the stage re-blocks to, which is also its reported buffering latency. A block of this
// length fills exactly one frame.
constexpr int kN = 512;

// Runs a whole life cycle in a buffer of exactly the advertised size, at several alignments. A
// stage that wrote past GetSizeof() would damage the guards around the buffer.
TEST(PostmixApi, InitializeFitsItsSizeAtEveryAlignment) {
    EXPECT_EQ(VEK_TovraPostmix_API_Initialize(nullptr), VEK_ERR_INVALID_ARG);
    // Multiples of four are accepted as start addresses. The call at an offset of 2 further down
    // is the counterpart that must be refused.
    for (std::size_t offset : {0u, 4u, 8u, 12u}) {
        vek_test::GuardedBuffer<std::uint8_t> buf(VEK_TovraPostmix_API_GetSizeof(), offset);
        void* h = buf.data();
        ASSERT_EQ(VEK_TovraPostmix_API_Initialize(h), 0);
        std::vector<float> x(kN, 0.25f), y(kN);
        const void* in[2] = {x.data(), x.data()};
        // Both outputs point at the same array, which is enough here because the samples are not
        // looked at.
        void* out[2] = {y.data(), y.data()};
        EXPECT_EQ(VEK_TovraPostmix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kN), 0);
        EXPECT_EQ(VEK_TovraPostmix_API_Deinitialize(h), 0);
        // Checked after Deinitialize, so that writes made while shutting down are covered as well.
        EXPECT_TRUE(buf.GuardsIntact()) << offset;
    }
    std::vector<std::uint8_t> mem(VEK_TovraPostmix_API_GetSizeof() + 16);
    EXPECT_EQ(VEK_TovraPostmix_API_Initialize(mem.data() + 2), VEK_ERR_ALIGNMENT);
    // A handle from Create is given back with Destroy, whereas memory the caller supplied to
    // Initialize is closed with Deinitialize and stays the caller's.
    void* h = nullptr;
    ASSERT_EQ(VEK_TovraPostmix_API_Create(&h), 0);
    EXPECT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, nullptr), VEK_ERR_INVALID_ARG);
    std::int32_t g = 0;
    EXPECT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32, &g), 0);
    EXPECT_EQ(g, -3980);  // Create runs the same postmix defaults as Initialize
    EXPECT_EQ(VEK_TovraPostmix_API_Destroy(h), 0);
}

TEST(PostmixApi, DefaultsAfterInitialize) {
    Api a;
    // A stereo mode of -1 means that no listening mode is in force, so nothing is pushed to the
    // virtualizer until a mode from 0 to 3 is set.
    const struct {
        std::uint32_t id;
        std::int32_t v;
    } rows[] = {
        {VEK_PARAM_INPUT_SAMPLERATE_I32, 48000},
        {VEK_PARAM_OUTPUT_SAMPLERATE_I32, 48000},
        {VEK_PARAM_INPUT_CHANNELS_I32, 2},
        {VEK_PARAM_OUTPUT_CHANNELS_I32, 2},
        {VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 512},
        {VEK_PARAM_MIN_FRAME_SAMPLES_I32, 1},
        {VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0},
        {VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 0},
        {VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 4},
        {VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32, 4},
        {VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, -1},
        {VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 0},
        {VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 0},
        {VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32, 1},
    };
    for (const auto& r : rows) EXPECT_EQ(a.get(r.id), r.v) << std::hex << r.id;
    EXPECT_EQ(a.get64(VEK_PARAM_INPUT_CHANNEL_MASK_I64), 0x6u);
    EXPECT_EQ(a.get64(VEK_PARAM_OUTPUT_CHANNEL_MASK_I64), 0x6u);
    // Six entries per table, in the order of their ids: indices 0 to 3 belong to the stereo modes
    // and 4 and 5 to the two multichannel modes. The loop depends on the ids being consecutive.
    const std::int32_t gains[6] = {-3980, 0, 0, 0, 0, 0};
    const std::int32_t hpeq[6] = {0, 1, 1, 0, 1, 1};
    const std::int32_t aeq[6] = {1, 0, 0, 0, 0, 0};
    for (int m = 0; m < 6; ++m) {
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 + m), gains[m]);
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32 + m), hpeq[m]);
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32 + m), aeq[m]);
    }
    // The shadow block's head starts as the applied head; its tail starts cleared.
    std::vector<std::uint8_t> head(428), block(sizeof(VEK_TovraPostmixParams), 0xee);
    // The head is the first 428 bytes of the block. The block was filled with 0xee beforehand, so
    // the zeros found in its tail must have been written by the read.
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_PARAMS, head.data()), 0);
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, block.data()), 0);
    EXPECT_EQ(std::memcmp(head.data(), block.data(), head.size()), 0);
    // The applied head, the head inside the whole block and the bytes held in the handle's slot
    // must all agree when nothing is waiting.
    EXPECT_EQ(std::memcmp(head.data(), a.slot()->params, head.size()), 0);
    for (std::size_t i = 428; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
}

// Refusals come back in two kinds: warnings for ids that cannot be written or are unknown, and
// errors for values out of range. Either way the stored state must stay as it was.
TEST(PostmixApi, EdgeCodesOfItsOwnIds) {
    Api a;
    struct Row {
        const char* what;
        std::uint32_t id;
        std::int32_t v;
        std::int32_t result;
    };
    const Row rows[] = {
        {"output rate is read-only", VEK_PARAM_OUTPUT_SAMPLERATE_I32, 48000, VEK_WARN_READ_ONLY},
        {"stereo mode 4", VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 4, VEK_ERR_INVALID_ARG},
        {"stereo mode -2", VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, -2, VEK_ERR_INVALID_ARG},
        {"multichannel mode 2", VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 2, VEK_ERR_INVALID_ARG},
        {"input gain above 0", VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32, 1, VEK_ERR_INVALID_ARG},
        {"input gain below -144 dB", VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32, -144001, VEK_ERR_INVALID_ARG},
        {"flag 2", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32, 2, VEK_ERR_INVALID_ARG},
        {"flag -1", VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32, -1, VEK_ERR_INVALID_ARG},
        {"trigger 2", VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 2, VEK_ERR_INVALID_ARG},
        {"output channels", VEK_PARAM_OUTPUT_CHANNELS_I32, 2, VEK_WARN_READ_ONLY},
        {"unknown id", 0x10015301u, 0, VEK_WARN_UNKNOWN_PARAM},
    };
    for (const Row& r : rows) {
        // The whole block is captured for each row, so a refused write that spilled into a
        // neighbouring field would show up too.
        std::vector<std::uint8_t> before(sizeof(VEK_TovraPostmixParams));
        ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, before.data()), 0);
        EXPECT_EQ(a.set(r.id, r.v), r.result) << r.what;
        // Nothing refused is stored, in the header or in the shadow block.
        std::vector<std::uint8_t> after(sizeof(VEK_TovraPostmixParams));
        ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, after.data()), 0);
        EXPECT_EQ(before, after) << r.what;
        // Only the 428-byte head of the slot is compared, the part where these scalar parameters
        // live.
        EXPECT_EQ(std::memcmp(a.slot()->params, after.data(), 428), 0) << r.what;
    }
    // The input rate moves the output rate with it.
    EXPECT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 96000), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_SAMPLERATE_I32), 96000);
    // 44000 is not a supported rate. The refusal leaves the earlier 96000 in force instead of
    // falling back to the default.
    EXPECT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 44000), VEK_PPP_ERR_RANGE);
    EXPECT_EQ(a.get(VEK_PARAM_INPUT_SAMPLERATE_I32), 96000);
    // Reading a reset command.
    std::int32_t v = 0;
    EXPECT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL, &v), VEK_WARN_WRITE_ONLY);
}

// The range check runs when the value is written, not when it is released. The code differs from
// that of an immediate write: a bad stereo mode gives VEK_PPP_ERR_RANGE here and
// VEK_ERR_INVALID_ARG when it is applied at once.
TEST(PostmixApi, ValuesOutOfRangeAreRefusedWhenRecordedToWait) {
    for (const char* mode : {"shadow", "trigger"}) {
        Api a;
        // The first letter picks the way of deferring: 's' for shadow mode, otherwise the
        // automatic fader trigger.
        if (mode[0] == 's') {
            ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 1), 0);
        } else {
            ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
        }
        EXPECT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, 18001), VEK_PPP_ERR_RANGE) << mode;
        EXPECT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 7), VEK_PPP_ERR_RANGE) << mode;
        EXPECT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32, 5), VEK_PPP_ERR_RANGE) << mode;
        std::int32_t gain;
        // The gain lies at byte 4 of the head and the stereo mode at byte 16. Both must still hold
        // their defaults, 0 and -1, after the refusals. They are copied out because params is a
        // byte array.
        std::memcpy(&gain, a.slot()->params + 4, 4);
        EXPECT_EQ(gain, 0) << mode;
        std::int32_t sm;
        std::memcpy(&sm, a.slot()->params + 16, 4);
        EXPECT_EQ(sm, -1) << mode;
        // A value in range waits and is applied by the release.
        EXPECT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -6000), 0) << mode;
    }
}

// SetParam_Core bypasses the recording that SetParam does, so a value set through it is in force
// at once and leaves no trace in the shadow block.
TEST(PostmixApi, TheCoreSideAppliesAtOnceWhateverTheShadowMode) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 1), 0);
    const std::int32_t gain = -4000;
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam_Core(a.h, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &gain), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32), -4000);
    std::int32_t recorded;
    std::memcpy(&recorded, a.slot()->params + 4, 4);
    EXPECT_EQ(recorded, 0);  // nothing recorded
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam_Core(nullptr, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, &gain), VEK_ERR_INVALID_ARG);
    // A bypass band that keeps the layout: the refresh picks the 5.1 output up.
    ASSERT_EQ(a.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
    // This call goes to the core and not through the handle, so the handle does not learn of it by
    // itself. The layout update that follows makes it read the channel count again; mask 0x3f has
    // six bits, hence 6.
    ASSERT_EQ(VEK_TovraPostmix_SetBypassMode48kHz(a.core(), 0x21), 0);
    UpdatePostmixChannelLayoutInBypassMode(a.h);
    EXPECT_EQ(a.get(VEK_PARAM_OUTPUT_CHANNELS_I32), 6);
}

// ---- listening modes ----------------------------------------------------------------------

struct Pushed {
    // The controls a listening mode owns. They are all 32-bit integers, so the struct has no
    // padding and can be compared with memcmp.
    std::int32_t downmix, superStereo, inputGain, bypassReverb, bypassConv, bypassHpeq, bank, aeq;
};

// The values are placed by position, so their order here has to match the order of the fields in
// Pushed.
Pushed read_pushed(Api& a) {
    return {a.get(VEK_PARAM_OSSIA_DOWNMIX_MODE_I32),   a.get(VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32),
            a.get(VEK_PARAM_OSSIA_INPUT_GAIN_I32),     a.get(VEK_PARAM_OSSIA_BYPASS_REVERB_I32),
            a.get(VEK_PARAM_OSSIA_BYPASS_CONV_I32),    a.get(VEK_PARAM_OSSIA_BYPASS_HPEQ_I32),
            a.get(VEK_PARAM_OSSIA_BANK_I32),           a.get(VEK_PARAM_AEQ_ENABLE_I32)};
}

TEST(PostmixApi, EachListeningModePushesItsEntries) {
    // Distinct entries per mode, so that every pushed value names the entry it came from.
    const std::int32_t gains[6] = {-1000, -2000, -3000, -4000, -5000, -6000};
    // Flags have only two values and cannot be unique, so it is the gains that identify the entry
    // a push was taken from.
    const std::int32_t hpeq[6] = {1, 0, 1, 0, 1, 0};
    const std::int32_t aeq[6] = {0, 1, 0, 1, 1, 0};
    // Two masks, five stereo modes and two multichannel modes give 20 combinations, each on a
    // fresh handle so that no earlier push can leak into the result.
    for (std::uint64_t mask : {std::uint64_t{0x6}, std::uint64_t{0x3f}}) {
        for (std::int32_t s = -1; s <= 3; ++s) {
            for (std::int32_t m = 0; m <= 1; ++m) {
                Api a;
                // The host's own virtualizer flags: a room mode keeps them, mode 3 overrides.
                ASSERT_EQ(a.set(VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 1), 0);
                // Reverb is bypassed and convolution is not, so the convolution flag is the one
                // that tells mode 3, which forces both to 1, from the room modes.
                ASSERT_EQ(a.set(VEK_PARAM_OSSIA_BYPASS_CONV_I32, 0), 0);
                for (int k = 0; k < 6; ++k) {
                    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 + k, gains[k]), 0);
                    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32 + k, hpeq[k]), 0);
                    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32 + k, aeq[k]), 0);
                }
                // Taken after the tables are filled but while the stereo mode is still -1, so
                // these are the virtualizer's own values.
                const Pushed before = read_pushed(a);
                // The stereo mode is written last on purpose. Until then it is -1 and nothing is
                // pushed, so the push is made with the mask and the multichannel mode already in
                // place.
                ASSERT_EQ(a.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, mask), 0);
                ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, m), 0);
                ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, s), 0);
                const Pushed p = read_pushed(a);
                const auto where = ::testing::Message() << "mask " << mask << " s " << s << " m " << m;
                if (s == -1) {  // nothing pushed: the virtualizer keeps its own values
                    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << where;
                    continue;
                }
                Pushed want{};
                if (mask == 0x6) {
                    // With a stereo input the stereo mode s picks the entry. For s = 2 that means
                    // super stereo 2, gain -3000 and bank 2. Mode 3 uses entry 3 with gain -4000,
                    // but turns super stereo off, bypasses the convolution and leaves the bank as
                    // it was.
                    want = {0, s == 3 ? 0 : s, gains[s], s == 3 ? 1 : 1, s == 3 ? 1 : 0, hpeq[s],
                            s == 3 ? before.bank : s, aeq[s]};
                } else {
                    // With a multichannel input m picks entry 4 + m and the value of s no longer
                    // matters, as long as it is not -1. For m = 1 the downmix mode is 1 and the
                    // gain -6000, always with bank 0.
                    want = {m, 0, gains[4 + m], 1, 0, hpeq[4 + m], 0, aeq[4 + m]};
                }
                EXPECT_EQ(p.downmix, want.downmix) << where;
                EXPECT_EQ(p.superStereo, want.superStereo) << where;
                EXPECT_EQ(p.inputGain, want.inputGain) << where;
                EXPECT_EQ(p.bypassReverb, want.bypassReverb) << where;
                EXPECT_EQ(p.bypassConv, want.bypassConv) << where;
                EXPECT_EQ(p.bypassHpeq, want.bypassHpeq) << where;
                EXPECT_EQ(p.bank, want.bank) << where;
                EXPECT_EQ(p.aeq, want.aeq) << where;
            }
        }
    }
}

// Mode 3 overrides the bypass flags in effect without forgetting what the host wrote. Both start
// at 0 here, so the forced 1 and the return to 0 are visible for each of them.
TEST(PostmixApi, ModeThreeThenARoomModeRestoresTheHostsFlags) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_OSSIA_BYPASS_CONV_I32, 0), 0);
    ASSERT_EQ(a.set(VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 0), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 3), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_CONV_I32), 1);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_REVERB_I32), 1);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 2), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_CONV_I32), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_REVERB_I32), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BANK_I32), 2);
}

TEST(PostmixApi, APushTakesTheAppliedFlagsNotTheWaitingOnes) {
    Api a;
    // A valid mode has to be in force, because with -1 the mask change below would push nothing
    // and the test would prove nothing.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 0), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_OSSIA_BYPASS_CONV_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 1), 0);
    // The input mask is applied at once and pushes the mode: the waiting flags stay waiting.
    ASSERT_EQ(a.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
    // Reading returns the applied value, which is still 0 although a 1 has been recorded.
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_CONV_I32), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_REVERB_I32), 0);
    // Leaving shadow mode is the release: the waiting flags are applied now and become the host's
    // own.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_CONV_I32), 1);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BYPASS_REVERB_I32), 1);
}

TEST(PostmixApi, TheActiveModeWinsOverADirectWriteOfAnOwnedControl) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 0), 0);
    // The write is accepted with 0, yet the value read back is the one from the active mode's
    // entry. Callers cannot tell from the return code that their value was overruled.
    EXPECT_EQ(a.set(VEK_PARAM_OSSIA_INPUT_GAIN_I32, -20000), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_INPUT_GAIN_I32), -3980);
    EXPECT_EQ(a.set(VEK_PARAM_AEQ_ENABLE_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_AEQ_ENABLE_I32), 1);
    // A control the modes do not own stays as written.
    EXPECT_EQ(a.set(VEK_PARAM_AEQ_INPUT_GAIN_I16, 16384), 0);
    // The parameter is 16 bits wide and get() returns 32, so only the low half is compared.
    EXPECT_EQ(a.get(VEK_PARAM_AEQ_INPUT_GAIN_I16) & 0xffff, 16384);
    // An entry change re-pushes the active mode.
    EXPECT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32, -1234), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_INPUT_GAIN_I32), -1234);
    // A stereo mode that a whole head brings is checked before it is stored.
    std::vector<std::uint8_t> head(428);
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_PARAMS, head.data()), 0);
    // Byte 16 of the head is the stereo mode, and 9 lies outside -1 to 3. The whole head must be
    // refused, since an invalid mode would later be used to index the six-entry tables.
    postmix_test::put<std::int32_t>(head, 16, 9);
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_PARAMS, head.data()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32), 0);
    EXPECT_EQ(a.set(VEK_PARAM_OSSIA_INPUT_GAIN_I32, -20000), 0);  // still a valid mode in force
}

// ---- room responses, banks and the whole block -------------------------------------------

TEST(PostmixApi, RoomResponsesLoadIntoTheirBankAndKeepTheActiveOne) {
    Api a;
    // The bank in force differs from the one loaded next, so a load that left its target bank
    // selected would be noticed.
    ASSERT_EQ(a.set(VEK_PARAM_OSSIA_BANK_I32, 2), 0);
    const auto r1 = brir_record(0x6, 64, 7);
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, r1.data()), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BANK_I32), 2);
    // Reading a room-response id gives back only the 16-byte identifier at the start of the
    // record, not the record itself.
    std::uint8_t uuid[16] = {};
    EXPECT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, uuid), 0);
    EXPECT_EQ(std::memcmp(uuid, r1.data(), 16), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BANK_I32), 2);  // reading selects no bank
    // The bank in force answers from the active set.
    const auto r2 = brir_record(0x7, 32, 9);
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, r2.data()), 0);
    EXPECT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, uuid), 0);
    EXPECT_EQ(std::memcmp(uuid, r2.data(), 16), 0);
    // A load the virtualizer refuses (an exponent out of range) still restores the bank.
    auto bad = brir_record(0x6, 16, 3);
    // Byte 40 is where the per-path exponents begin, after the record's 40-byte header. 99 passes
    // the checks made on the header and is refused only by the virtualizer, so the load fails
    // after the bank was switched.
    postmix_test::put<std::int16_t>(bad, 40, 99);
    EXPECT_LT(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, bad.data()), 0);
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BANK_I32), 2);
}

// A record is checked against the capacity of its slot before any byte is copied. The outcome must
// be the same whether it would be applied at once or left waiting.
TEST(PostmixApi, RecordsAreCheckedAgainstTheirSlotBeforeTheyAreRecorded) {
    Api a;
    struct Row {
        const char* what;
        std::uint32_t id;
        std::vector<std::uint8_t> rec;
        std::int32_t result;
    };
    auto taps = brir_record(0x6, 16, 1);
    // Byte 24 holds the tap count, and a slot takes at most 1024.
    postmix_test::put<std::int32_t>(taps, 24, 1025);  // more taps than a slot holds
    auto count = brir_record(0x6, 16, 1);
    // Byte 20 holds the channel count, which must equal the number of bits in the mask. Mask 0x6
    // has two, so 3 contradicts it.
    postmix_test::put<std::int32_t>(count, 20, 3);  // count and mask disagree
    auto hpeq = hpeq_record(4, 1);
    postmix_test::put<std::int32_t>(hpeq, 20, 129);
    // A bass speaker record with the bit counts of its all-pass coefficients (word 16) and
    // of its all-pass gain (word 22) as given: each must be 1..31.
    auto speaker = [](std::int32_t bits16, std::int32_t bits22) {
        // The 104 bytes are an 8-byte header and 24 words of four bytes, so word n starts at 8 +
        // 4n. Word 16 is at byte 72 and word 23, the last one, at byte 100.
        std::vector<std::uint8_t> b(104, 0);
        postmix_test::put<std::int32_t>(b, 8, 1 << 30);
        postmix_test::put<std::int32_t>(b, 8 + 4 * 16, bits16);
        postmix_test::put<std::int32_t>(b, 8 + 4 * 22, bits22);
        postmix_test::put<std::int32_t>(b, 8 + 4 * 23, 1 << 20);
        return b;
    };
    // Capacity and content errors have different codes: too many channels for a bank gives
    // VEK_ERR_CAPACITY, a contradictory or oversized field VEK_ERR_INVALID_ARG. The bad headphone
    // EQ is sent through both ids that accept it.
    const Row rows[] = {
        {"four channels into a bank of three", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, brir_record(0xf, 8, 1),
         VEK_ERR_CAPACITY},
        {"nine channels into bank 0", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, brir_record(0x1ff, 8, 1), VEK_ERR_CAPACITY},
        {"1025 taps", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, taps, VEK_ERR_INVALID_ARG},
        {"count against mask", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, count, VEK_ERR_INVALID_ARG},
        {"129 headphone-EQ taps", VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ, hpeq, VEK_ERR_INVALID_ARG},
        {"129 headphone-EQ taps, virtualizer id", VEK_PARAM_OSSIA_HPEQ_CFG, hpeq, VEK_ERR_INVALID_ARG},
        {"bass speaker, all-pass bits 0", VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, speaker(0, 1), VEK_ERR_INVALID_ARG},
        {"bass speaker, all-pass bits 32", VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, speaker(32, 1), VEK_ERR_INVALID_ARG},
        {"bass speaker, gain bits 0", VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, speaker(1, 0), VEK_ERR_INVALID_ARG},
        {"bass speaker, gain bits 32", VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, speaker(31, 32), VEK_ERR_INVALID_ARG},
    };
    for (int shadow = 0; shadow <= 1; ++shadow) {
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, shadow), 0);
        for (const Row& r : rows) {
            // The slot is read directly and not through GetParam, so that a refused record left
            // waiting in it would be found.
            std::vector<std::uint8_t> before(a.slot()->params, a.slot()->params + sizeof(VEK_TovraPostmixParams));
            EXPECT_EQ(VEK_TovraPostmix_API_SetParam(a.h, r.id, r.rec.data()), r.result) << r.what;
            EXPECT_EQ(std::memcmp(before.data(), a.slot()->params, before.size()), 0) << r.what;
        }
        // The bit counts at both ends of their range are taken and recorded.
        for (const auto& rec : {speaker(1, 31), speaker(31, 1)}) {
            // The two records pair 1 with 31 and 31 with 1, so both limits are tried for both bit
            // counts.
            EXPECT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, rec.data()), 0) << shadow;
            EXPECT_EQ(std::memcmp(a.slot()->params + offsetof(VEK_TovraPostmixParams, gravoCustomSpeakerCoefs),
                                  rec.data(), rec.size()),
                      0)
                << shadow;
        }
    }
}

TEST(PostmixApi, WholeBlockRoundTripWithShortRecords) {
    // The records are much shorter than their slots and differ in mask and length, so a copy of
    // the wrong size or to the wrong slot changes the bytes compared below.
    Api a;
    const auto b0 = brir_record(0x6, 100, 1, 11);
    const auto b1 = brir_record(0x6, 40, 2, 12);
    const auto b2 = brir_record(0x2, 7, 3, 13);
    const auto eq = hpeq_record(20, 4);
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, b0.data()), 0);
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, b1.data()), 0);
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, b2.data()), 0);
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ, eq.data()), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -2500), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_GEQ10B_BAND3_GAIN_I16, 5000), 0);
    std::int32_t hpf[21] = {2, 1, 1 << 30, 0, 0, 0, 0, 1, 1 << 30};
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, hpf), 0);

    // Exactly the caller's bytes are recorded; the rest of each slot is cleared.
    const std::uint8_t* p = a.slot()->params;
    // The first slot runs from 428 to 33268, which is 32840 bytes: a 40-byte header, 16 two-byte
    // exponents and 16 x 1024 two-byte samples, enough for eight channels and two ears.
    EXPECT_EQ(std::memcmp(p + 428, b0.data(), b0.size()), 0);
    for (std::size_t i = 428 + b0.size(); i < 33268; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(std::memcmp(p + 45608, b2.data(), b2.size()), 0);

    std::vector<std::uint8_t> first(sizeof(VEK_TovraPostmixParams)), second(first.size());
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, first.data()), 0);
    // The bytes are handed over from a block of exactly the record's size.
    vek_test::GuardedBuffer<std::uint8_t> exact(first.size());
    // The guarded copy has exactly the size of the block, so the write is tried without any spare
    // bytes behind the record.
    std::memcpy(exact.data(), first.data(), first.size());
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, exact.data()), 0);
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, second.data()), 0);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(exact.GuardsIntact());
    // Stereo mode 1 selects bank 1. Writing the block covers three banks, and none of them may end
    // up selected in its place.
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BANK_I32), 1);  // the mode's bank stays in force
    // A block whose tail holds a record its slot cannot replay is refused whole.
    postmix_test::put<std::int32_t>(first, 428 + 24, 5000);
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, first.data()), VEK_ERR_INVALID_ARG);
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, first.data()), 0);
    EXPECT_EQ(first, second);
}

TEST(PostmixApi, AReleaseOfOneScalarReloadsNoRoomResponses) {
    Api a;
    // With delayed preparation a load leaves the responses pending until Process has
    // transformed them; a reload would make them pending again.
    ASSERT_EQ(a.set(VEK_PARAM_OSSIA_DELAYED_MODE_I32, 20), 0);
    const auto b0 = brir_record(0x6, 512, 1);
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, b0.data()), 0);
    // The status comes straight from the virtualizer object: 0 while responses are pending, 1 once
    // they have been transformed. It is what betrays a needless reload.
    void* ossia = VEK_TovraPostmix_GetOssiaObj(a.core());
    EXPECT_EQ(VEK_OSSIA_BrirCoeffsStatus(ossia), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
    std::vector<std::vector<float>> in(2, std::vector<float>(kN, 0.1f)), out(2, std::vector<float>(kN));
    // The loop stops as soon as the responses are ready and gives up after eight frames, in which
    // case the assertion below fails instead of the test hanging.
    for (int f = 0; f < 8 && VEK_OSSIA_BrirCoeffsStatus(ossia) == 0; ++f) ASSERT_EQ(a.run(in, out, kN), 0);
    ASSERT_EQ(VEK_OSSIA_BrirCoeffsStatus(ossia), 1);
    for (int f = 0; f < 6; ++f) ASSERT_EQ(a.run(in, out, kN), 0);  // past the fade-in
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 1), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -1000), 0);
    // Still the applied gain of 0: the -1000 is only recorded until shadow mode is left.
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32), -1000);
    EXPECT_EQ(VEK_OSSIA_BrirCoeffsStatus(ossia), 1);
    // A whole block written in shadow mode replays only the slots it changes too.
    std::vector<std::uint8_t> block(sizeof(VEK_TovraPostmixParams));
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, block.data()), 0);
    // Byte 4 is the gain, the only field that differs from the applied state. The block still
    // carries the full room records, and those must be recognized as unchanged and not replayed.
    postmix_test::put<std::int32_t>(block, 4, -2000);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 1), 0);
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, block.data()), 0);
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32), -2000);
    EXPECT_EQ(VEK_OSSIA_BrirCoeffsStatus(ossia), 1);
}

TEST(PostmixApi, ATriggeredRoomLoadLandsAtTheBottomOfItsFade) {
    Api a;
    std::vector<std::vector<float>> in(2, std::vector<float>(kN, 0.2f)), out(2, std::vector<float>(kN));
    // The default fade-in is four frames long, so six frames leave the fader at rest before the
    // trigger is tested.
    for (int f = 0; f < 6; ++f) ASSERT_EQ(a.run(in, out, kN), 0);  // past the first fade-in
    // With the trigger on, a write starts a fade-out and waits for it to end, so that the change
    // happens while the output is faded down.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
    const auto r1 = brir_record(0x7, 32, 5);
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, r1.data()), 0);
    std::uint8_t uuid[16] = {};
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, uuid), 0);
    EXPECT_NE(std::memcmp(uuid, r1.data(), 16), 0);  // waiting for the fade
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32), VEK_FLIB_FADER_STATUS_FADE_OUT_START);
    // Twelve frames cover the four of the fade-out and the four of the fade-in, with some to spare
    // for the frame boundaries.
    for (int f = 0; f < 12; ++f) ASSERT_EQ(a.run(in, out, kN), 0);
    ASSERT_EQ(VEK_TovraPostmix_API_GetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, uuid), 0);
    EXPECT_EQ(std::memcmp(uuid, r1.data(), 16), 0);
    // The load went to bank 1, but the bank in force before it must be selected again afterwards.
    EXPECT_EQ(a.get(VEK_PARAM_OSSIA_BANK_I32), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32), 0);
}

// ---- Process: silence until signal, the fade-in, bypass identity ------------------------

TEST(PostmixApi, SilentUntilTheFirstSignalThenTheFadeInEnvelope) {
    Api a;
    // Bypass 0x17 passes samples unchanged, so the output differs from the input only by the
    // buffering and the fade gain.
    ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x17), 0);
    const int frames = 10, silent = 3;
    const std::size_t total = std::size_t(frames) * kN;
    // The output starts at 9.0, so a sample that Process failed to write cannot be mistaken for
    // silence.
    std::vector<std::vector<float>> in(2, std::vector<float>(total, 0.0f)), out(2, std::vector<float>(total, 9.0f));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    for (std::size_t i = std::size_t(silent) * kN; i < total; ++i) {
        in[0][i] = d(rng);
        in[1][i] = d(rng);
    }
    // Odd call lengths: the re-blocking makes frames of its own.
    for (std::size_t at = 0; at < total;) {
        // Lengths run from 300 to 376 and so never equal a frame: the first call takes 300
        // samples, the second 300 + 300 % 77 = 369. The last one is cut to what is left.
        const std::int32_t n = static_cast<std::int32_t>(std::min<std::size_t>(total - at, 300 + at % 77));
        ASSERT_EQ(a.run(in, out, n, at), 0);
        at += static_cast<std::size_t>(n);
    }
    // One frame of buffering, then the silent frames: exactly zero.
    for (std::size_t i = 0; i < std::size_t(silent + 1) * kN; ++i) ASSERT_EQ(out[0][i], 0.0f) << i;
    // The first frame with signal starts a 4-frame fade-in over 120 dB: the gain of its
    // k-th sample is 1e-6 * 10^(6 k / 2048), then unity.
    const double c = std::pow(10.0, 6.0 / 2048.0);
    for (std::size_t k = 0; k < total - std::size_t(silent + 1) * kN; ++k) {
        // The signal starts at input sample 1536 and appears one frame later, so k = 0 is output
        // sample 2048 and is compared with input 1536.
        const std::size_t i = std::size_t(silent + 1) * kN + k;
        const std::size_t src = i - kN;
        // Halfway through, at k = 1024, the gain is 1e-6 x 10^3 = 1e-3. The min() keeps rounding
        // near the end from lifting the expected gain above unity.
        const double g = k < 2048 ? std::min(1.0, 1e-6 * std::pow(c, static_cast<double>(k))) : 1.0;
        for (int ch = 0; ch < 2; ++ch) {
            const double want = static_cast<double>(in[ch][src]) * g;
            if (k < 2048) {
                // The tolerance is relative because the expected values span six decades; the
                // small absolute term covers samples that are nearly zero.
                ASSERT_NEAR(out[ch][i], want, 5e-4 * std::fabs(want) + 1e-12) << k;
            } else {
                ASSERT_EQ(out[ch][i], in[ch][src]) << k;  // bypass 0x17 is an identity
            }
        }
    }
    EXPECT_EQ(a.state()->unmuted, 1);
}

TEST(PostmixApi, TheFirstSignalFrameReportsAFadeIn) {
    Api a;
    std::vector<std::vector<float>> in(2, std::vector<float>(kN, 0.0f)), out(2, std::vector<float>(kN));
    // Silent frames neither unmute the stage nor start a fade, so the fader state stays 0.
    for (int f = 0; f < 3; ++f) ASSERT_EQ(a.run(in, out, kN), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32), 0);
    EXPECT_EQ(VEK_TovraPostmix_DetectUnMute(a.h, 2), 0);
    // The last sample of the last channel is the hardest one to find, and a tiny negative value
    // rules out both a threshold and a test for positive samples only.
    in[1][kN - 1] = -1e-30f;  // any sample other than zero counts
    ASSERT_EQ(a.run(in, out, kN), 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32), VEK_FLIB_FADER_STATUS_FADING_IN);
    // The default configuration mutes again until the next signal.
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL, nullptr), 0);
    EXPECT_EQ(a.state()->unmuted, 0);
    EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32), -3980);
}

// ---- latency ------------------------------------------------------------------------------

TEST(PostmixApi, TheReportedLatencyIsTheDelayOfTheChain) {
    struct Path {
        const char* name;
        std::int32_t bypass;  // -1: the band's own mode
        std::int32_t limiter;
    };
    const Path paths[] = {
        {"full path", -1, 1}, {"full path, hard clip", -1, 0}, {"bypass with limiter", 0x01, 1},
        {"bypass without limiter", 0x03, 1}, {"identity bypass", 0x17, 1},
    };
    for (std::int32_t rate : {32000, 44100, 48000, 96000, 192000}) {
        // The bypass mode must go to the band that contains the rate. 32000 and 44100 share the 44
        // kHz band, while 96000 and 192000 each have a band of their own.
        const std::uint32_t band = rate >= 176400  ? VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32
                                   : rate >= 88200 ? VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32
                                   : rate == 48000 ? VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32
                                                   : VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32;
        for (std::int32_t device : {0, 1}) {
            for (const Path& path : paths) {
                Api a;
                // The impulse is also the first signal, so a fade-in would start in its frame. At
                // 188 samples into that frame the default fade has a gain of about 3.6e-6, which
                // would hide the impulse below the 1e-4 threshold.
                ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
                ASSERT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, rate), 0);
                if (device == 1) {
                    // Unit responses for both ears, recorded at the rate in force.
                    auto r = brir_record(0x6, 1, 1);
                    // Rates above 48000 carry 48000 in the record, so 96000 and 192000 are both
                    // loaded with that value.
                    postmix_test::put<std::uint32_t>(r, 28, rate <= 48000 ? static_cast<std::uint32_t>(rate) : 48000u);
                    for (int k = 0; k < 4; ++k) postmix_test::put<std::int16_t>(r, 40 + 2 * std::size_t(k), 14);
                    // 16384 is 2^14, which with an exponent of 14 stands for 1. Only paths 0 and 3
                    // of the four get it, so each input reaches one ear and the response itself
                    // adds no delay.
                    for (int k = 0; k < 4; ++k)
                        postmix_test::put<std::int16_t>(r, 48 + 2 * std::size_t(k), (k == 0 || k == 3) ? 16384 : 0);
                    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, r.data()), 0);
                }
                ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, device), 0);
                if (path.bypass >= 0) {
                    ASSERT_EQ(a.set(band, path.bypass), 0);
                }
                ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32, path.limiter), 0);
                // Sample 700 lies inside the second frame and not on a boundary, so the lag must
                // hold for an arbitrary position in the frame.
                const std::size_t total = 6 * kN, at = 700;
                std::vector<std::vector<float>> in(2, std::vector<float>(total, 0.0f)), out(2, std::vector<float>(total));
                in[0][at] = in[1][at] = 0.25f;
                ASSERT_EQ(a.run(in, out, static_cast<std::int32_t>(total)), 0);
                // The total serves as the "not found" value and keeps the loop running; the
                // assertion after it stops the test before a lag is computed from it.
                std::size_t first = total;
                for (std::size_t i = 0; i < total && first == total; ++i)
                    if (std::fabs(out[0][i]) > 1e-4f) first = i;
                ASSERT_LT(first, total) << rate << " " << device << " " << path.name;
                // Example: an impulse that first appears at sample 1212 gives 1212 - 700 - 512 =
                // 0, a path without delay of its own.
                const auto delay = static_cast<std::int32_t>(first - at - kN);  // beyond the buffering
                EXPECT_EQ(a.get(VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32), delay)
                    << rate << " Hz, device " << device << ", " << path.name;
            }
        }
    }
}

}  // namespace
