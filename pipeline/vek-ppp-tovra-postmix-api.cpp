// The exported postmix family.
#include "pipeline/vek-ppp-tovra-postmix-api.h"

#include <bit>
#include <cstring>

#include "eqengine/vek-oriel2-api.h"
#include "flib/vek-flib-array-f32.h"
#include "headphone/vek-ossia-api.h"
#include "headphone/vek-ossia.h"
#include "pipeline/vek-ppp-tovra-postmix-param.h"
#include "pipeline/vek-tovra-custom-sets.h"
#include "pipeline/vek-tovra-postmix-api.h"

namespace {

using Kind = VEK_TovraApiFieldKind;
using Params = VEK_TovraPostmixParams;

// Index of the first multichannel entry in the six-entry per-mode tables. Entries 0 to 3 belong to
// the stereo listening modes, and UpdateOssiaStereoMode adds the multichannel mode (0 or 1) to
// this to reach entry 4 or 5.
constexpr std::int32_t kModeMultiCh = 4;
// Bits 1 and 2. UpdateOssiaStereoMode compares the whole input mask with this for equality, so a
// two-channel mask with other bits set takes the multichannel branch.
constexpr std::uint64_t kMaskStereo = 0x6;
// Lowest per-mode input gain apply_stage_id accepts; the highest is 0, so these entries can only
// attenuate or leave the level alone.
constexpr std::int32_t kInputGainMin = -144000;

// The three default tables share one column order, which is also the order of the per-mode ids:
// stereo, front, wide, bypass, multichannel, downmix. Moving a column in one of them alone would
// pair settings of different modes.
constexpr std::int32_t kDefaultInputGain[kVekPostmixModes] = {-3980, 0, 0, 0, 0, 0};
constexpr std::int32_t kDefaultBypassHpeq[kVekPostmixModes] = {0, 1, 1, 0, 1, 1};
constexpr std::int32_t kDefaultAeqEnable[kVekPostmixModes] = {1, 0, 0, 0, 0, 0};

// The bytes and channels the tail slots hold: bank 0 takes 8 channels, banks 1 and 2
// three, all of at most 1024 taps; the headphone EQ at most 128 taps.
constexpr std::uint32_t kBrirHead = 40;
// Bytes before the taps in a headphone EQ record. With the full 128 taps of four bytes each a
// record takes 28 + 512 = 540 bytes.
constexpr std::uint32_t kHpeqHead = 28;
constexpr std::int32_t kBrirMaxTaps = 1024;
constexpr std::int32_t kHpeqMaxTaps = 128;
// Indexed by the Bank argument of measure_brir, which refuses a record with more channels than its
// bank's entry.
constexpr std::int32_t kBankChannels[3] = {8, 3, 3};

// Copies the four bytes out instead of dereferencing a cast pointer, so value need not be aligned
// for an int32 and may point anywhere inside a packed record.
std::int32_t read_i32(const void* value, std::size_t offset = 0) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(value) + offset, sizeof v);
    return v;
}

void write_i32(void* value, std::int32_t v) { std::memcpy(value, &v, sizeof v); }

// The cast is unchecked: s must be a slot of the postmix stage, whose extraBytes entry asks for
// room for exactly this state.
VEK_TovraPostmixApiState* state(VEK_TovraApiSlot* s) { return static_cast<VEK_TovraPostmixApiState*>(s->extra); }

// ---- record measures: what a caller's record holds, checked before it is recorded --------

// Bytes of a room-response record for a bank of the given channels, or the refusal.
template <int Bank>
std::int32_t measure_brir(const void* rec, std::uint32_t width) {
    // The head is copied to a local, so the checks work on one aligned snapshot of the caller's
    // bytes.
    VEK_OSSIA_BrirCfg head;
    std::memcpy(&head, rec, sizeof head);
    // A record without taps measures as its bare head of 40 bytes. This comes before the channel
    // checks, so the channel count and mask of such a record are not looked at.
    if (head.numTaps < 1) return static_cast<std::int32_t>(kBrirHead);
    const std::int32_t n = head.numChannels;
    // Too many channels for the bank gets its own error code, and is tested before the mask and
    // taps. A four-channel record for bank 1 therefore answers with the capacity error even if its
    // mask is wrong as well.
    if (n > kBankChannels[Bank]) return VEK_ERR_CAPACITY;
    // The mask must have exactly one bit set per channel. This line also establishes n >= 1, which
    // the unsigned size formula below depends on.
    if (n < 1 || std::popcount(head.channelMask) != n || head.numTaps > kBrirMaxTaps) return VEK_ERR_INVALID_ARG;
    // One four-byte word per channel, then one per channel and tap, computed in 64 bits. Two
    // channels with 1024 taps give 40 + 8 + 8192 = 8240 bytes.
    const std::uint64_t bytes = kBrirHead + 4ull * n + 4ull * n * static_cast<std::uint64_t>(head.numTaps);
    // The size the head claims must fit in the slot, or a copy of that many bytes would run past
    // it.
    if (bytes > width) return VEK_ERR_INVALID_ARG;
    return static_cast<std::int32_t>(bytes);
}

// Unlike a room response, a record with zero taps goes through the normal size formula and
// measures 28 bytes, while a negative count is refused.
std::int32_t measure_hpeq(const void* rec, std::uint32_t width) {
    VEK_OSSIA_HpeqCfg head;
    std::memcpy(&head, rec, sizeof head);
    if (head.numTaps < 0 || head.numTaps > kHpeqMaxTaps) return VEK_ERR_INVALID_ARG;
    // The tap count is known to be 0 to 128 here, so the cast to unsigned cannot turn a negative
    // count into a huge size.
    const std::uint64_t bytes = kHpeqHead + 4ull * static_cast<std::uint64_t>(head.numTaps);
    if (bytes > width) return VEK_ERR_INVALID_ARG;
    return static_cast<std::int32_t>(bytes);
}

// The four set measures only adapt the signature: the table's measure hook passes a slot width,
// and these checkers take the set alone.
std::int32_t measure_hpf(const void* set, std::uint32_t) { return vek_custom_hpf_measure(set); }
std::int32_t measure_aeq(const void* set, std::uint32_t) { return vek_custom_aeq_measure(set); }
std::int32_t measure_xover(const void* set, std::uint32_t) { return vek_custom_xover_measure(set); }
std::int32_t measure_plena_hpf(const void* set, std::uint32_t) { return vek_custom_plena_hpf_measure(set); }

// A bass speaker record: both bit counts of its coefficient words in 1..31. A cleared
// record (a slot never written) stands for none.
bool all_zero(const void* rec, std::uint32_t bytes) {
    const auto* b = static_cast<const std::uint8_t*>(rec);
    for (std::uint32_t i = 0; i < bytes; ++i)
        if (b[i] != 0) return false;
    return true;
}

// The result is either a refusal or the full width: a speaker record has a fixed size, so nothing
// shorter is ever reported.
std::int32_t measure_speaker(const void* rec, std::uint32_t width) {
    // Tested first because a cleared record has bit counts of 0, which the loop below would
    // refuse. Without it a whole block with an unwritten speaker slot could not be taken.
    if (all_zero(rec, width)) return static_cast<std::int32_t>(width);
    // Words 16 and 22 of the coefficient array are the two bit counts. Both must pass; the first
    // one out of range ends the check.
    for (std::size_t word : {16u, 22u}) {
        const std::int32_t bits = read_i32(rec, offsetof(_VEK_GRAVO_CustomSpeakerCoefs_t, coef) + 4 * word);
        if (bits < 1 || bits > 31) return VEK_ERR_INVALID_ARG;
    }
    return static_cast<std::int32_t>(width);
}

// A whole block is taken only when every record in its tail is one its slot can replay.
std::int32_t measure_all(const void* block, std::uint32_t width) {
    // The records are measured in place, each from its own offset in the block, and the first
    // refusal is returned unchanged. Only the tail is examined; values in the head are not checked
    // by this function.
    const auto* b = static_cast<const std::uint8_t*>(block);
    std::int32_t r;
    if ((r = measure_brir<0>(b + offsetof(Params, brir0), sizeof(Params::brir0))) < 0) return r;
    if ((r = measure_brir<1>(b + offsetof(Params, brir1), sizeof(Params::brir1))) < 0) return r;
    if ((r = measure_brir<2>(b + offsetof(Params, brir2), sizeof(Params::brir2))) < 0) return r;
    if ((r = measure_hpeq(b + offsetof(Params, hpeq), sizeof(Params::hpeq))) < 0) return r;
    if ((r = vek_custom_hpf_measure(b + offsetof(Params, hpfCustomCoefs))) < 0) return r;
    if ((r = vek_custom_aeq_measure(b + offsetof(Params, aeqCustomCoefs))) < 0) return r;
    if ((r = vek_custom_plena_hpf_measure(b + offsetof(Params, plenaHpfCustomCoefs))) < 0) return r;
    if ((r = vek_custom_xover_measure(b + offsetof(Params, plenaXoverCustomCoefs))) < 0) return r;
    if ((r = measure_speaker(b + offsetof(Params, gravoCustomSpeakerCoefs), sizeof(Params::gravoCustomSpeakerCoefs))) < 0)
        return r;
    // The measured lengths of the single records are dropped, since a block is recorded at its
    // full width however short its records are.
    return static_cast<std::int32_t>(width);
}

// ---- the record table -----------------------------------------------------------------

#define VEK_RANGE(name) (&vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_##name)
// The name is pasted into the symbol of the range object, so a misspelt name in the table fails to
// compile instead of leaving the field unchecked.
#define VEK_PEQ_RANGE(name) (&vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_##name)
// A unit is a field with its own place in the apply order. The orders in the table run from 0 to
// 44 without a gap or repeat, and a new unit needs a number of its own.
#define VEK_UNIT(id_, off, w, ord, kind_, range_) \
    VEK_TovraApiField { .id = id_, .offset = off, .width = w, .order = ord, .kind = kind_, .range = range_ }
// No order is given: each field written with this macro lies inside the bytes of a record unit.
// The enable at offset 280, for example, is covered by the 12-byte active-EQ unit that starts
// there.
#define VEK_I32(id_, off, range_) \
    VEK_TovraApiField { .id = id_, .offset = off, .width = 4, .kind = Kind::I32, .range = range_ }
// Two-byte field without a range object, so the table itself holds no limits for these values.
#define VEK_I16(id_, off) \
    VEK_TovraApiField { .id = id_, .offset = off, .width = 2, .kind = Kind::I16 }
// Offset and width come from the struct member, so a tail slot follows any change of the struct,
// whereas the head entries carry their offsets as literal numbers and must be changed by hand.
#define VEK_TAIL(id_, member, ord, measure_)                                                            \
    VEK_TovraApiField {                                                                                 \
        .id = id_, .offset = offsetof(Params, member), .width = sizeof(Params::member), .order = ord, \
        .kind = Kind::Record, .measure = measure_                                                       \
    }

// Apply order of a whole block and of a release: device, gain, high-pass, limiter, DC cut,
// the four bypass modes, master volume, bypass gain, the personal-EQ, suite, active-EQ,
// graphic-EQ and virtualizer records, the per-mode entries, the two listening modes; then
// the room responses of banks 0, 1 and 2, the headphone EQ, the output high-pass set, the
// active-EQ sets, the suite's high-pass and crossover sets and the bass speaker filter.
constexpr VEK_TovraApiField kFields[] = {
    {.id = VEK_PARAM_TOVRA_POSTMIX_ALL, .offset = 0, .width = sizeof(Params), .kind = Kind::Block,
     .measure = measure_all},
    {.id = VEK_PARAM_TOVRA_POSTMIX_PARAMS, .offset = 0, .width = kVekPostmixHeadBytes, .kind = Kind::Record},
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 0, 4, 0, Kind::I32, VEK_RANGE(OUTPUT_DEVICE_MODE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, 4, 4, 1, Kind::I32, VEK_RANGE(GAIN_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32, 8, 4, 2, Kind::I32, VEK_RANGE(HPF_ENABLE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32, 12, 4, 3, Kind::I32, VEK_RANGE(LIMITER_ENABLE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, 96, 4, 4, Kind::I32, VEK_RANGE(DC_CUT_ENABLE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32, 104, 4, 5, Kind::I32, VEK_RANGE(BYPASS_MODE_44KHZ_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 108, 4, 6, Kind::I32, VEK_RANGE(BYPASS_MODE_48KHZ_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32, 112, 4, 7, Kind::I32,
             VEK_RANGE(BYPASS_MODE_88KHZ_96KHZ_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32, 116, 4, 8, Kind::I32,
             VEK_RANGE(BYPASS_MODE_176KHZ_192KHZ_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, 120, 4, 9, Kind::I32,
             VEK_RANGE(LIMITER_MASTER_VOLUME_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32, 124, 4, 10, Kind::I32, VEK_RANGE(BYPASS_GAIN_I32)),
    // Personal EQ.
    VEK_UNIT(VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL, 292, 96, 11, Kind::Record, nullptr),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, 292, VEK_PEQ_RANGE(MODE_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32, 296, VEK_PEQ_RANGE(MVDOWNSTREAM_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32, 300, VEK_PEQ_RANGE(MASTERVOLUME_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32, 304, VEK_PEQ_RANGE(TARGET_SPL_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32, 308, VEK_PEQ_RANGE(SYSTEM_SPL_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32, 312, VEK_PEQ_RANGE(SYSTEM_CALIBLEVEL_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32, 316, VEK_PEQ_RANGE(HFCOMPFACTOR_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32, 320, VEK_PEQ_RANGE(LFCOMPFACTOR_I32)),
    {.id = VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32, .offset = 324, .width = 28, .kind = Kind::I32s,
     .range = VEK_PEQ_RANGE(HTEST_I32)},
    {.id = VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32, .offset = 352, .width = 28, .kind = Kind::I32s,
     .range = VEK_PEQ_RANGE(REFHTEST_I32)},
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32, 380, VEK_PEQ_RANGE(CONTENTDRTYPE_I32)),
    VEK_I32(VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32, 384, VEK_PEQ_RANGE(MAXLFBOOSTDB_I32)),
    // Surround suite, with the 3D, wide-surround and bass records inside it.
    VEK_UNIT(VEK_PARAM_PLENA_ALL, 128, 124, 12, Kind::Record, nullptr),
    {.id = VEK_PARAM_BIX3D_ALL, .offset = 128, .width = 28, .kind = Kind::Record},
    VEK_I32(VEK_PARAM_BIX3D_ENABLE_I32, 128, nullptr),
    VEK_I32(VEK_PARAM_BIX3D_MODE_I32, 132, nullptr),
    VEK_I32(VEK_PARAM_BIX3D_HEADPHONE_ENABLE_I32, 136, nullptr),
    VEK_I32(VEK_PARAM_BIX3D_HIGH_BITRATE_ENABLE_I32, 140, nullptr),
    VEK_I16(VEK_PARAM_BIX3D_INPUT_GAIN_I16, 144),
    VEK_I16(VEK_PARAM_BIX3D_OUTPUT_GAIN_I16, 146),
    VEK_I16(VEK_PARAM_BIX3D_BYPASS_GAIN_I16, 148),
    VEK_I16(VEK_PARAM_BIX3D_SPACE_LEVEL_I16, 150),
    VEK_I16(VEK_PARAM_BIX3D_CENTER_LEVEL_I16, 152),
    {.id = VEK_PARAM_LATORA_ALL, .offset = 156, .width = 16, .kind = Kind::Record},
    VEK_I32(VEK_PARAM_LATORA_ENABLE_I32, 156, nullptr),
    VEK_I32(VEK_PARAM_LATORA_HANDSET_HPF_ENABLE_I32, 160, nullptr),
    VEK_I16(VEK_PARAM_LATORA_INPUT_GAIN_I16, 164),
    VEK_I16(VEK_PARAM_LATORA_BYPASS_GAIN_I16, 166),
    VEK_I16(VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16, 168),
    VEK_I16(VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16, 170),
    {.id = VEK_PARAM_GRAVO_ALL, .offset = 172, .width = 44, .kind = Kind::Record},
    VEK_I32(VEK_PARAM_GRAVO_ENABLE_I32, 172, nullptr),
    VEK_I32(VEK_PARAM_GRAVO_MODE_I32, 176, nullptr),
    VEK_I32(VEK_PARAM_GRAVO_LEVEL_INDEPENDENT_ENABLE_I32, 180, nullptr),
    VEK_I32(VEK_PARAM_GRAVO_SPLIT_ANALYSIS_ENABLE_I32, 184, nullptr),
    VEK_I32(VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, 188, nullptr),
    VEK_I32(VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32, 192, nullptr),
    VEK_I16(VEK_PARAM_GRAVO_INPUT_GAIN_I16, 200),
    VEK_I16(VEK_PARAM_GRAVO_OUTPUT_GAIN_I16, 202),
    VEK_I16(VEK_PARAM_GRAVO_BYPASS_GAIN_I16, 204),
    VEK_I16(VEK_PARAM_GRAVO_LEVEL_I16, 206),
    VEK_I16(VEK_PARAM_GRAVO_COMPRESSOR_LEVEL_I16, 208),
    VEK_I16(VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16, 210),
    VEK_I16(VEK_PARAM_GRAVO_BASS_CLARITY_LEVEL_I16, 212),
    VEK_I32(VEK_PARAM_PLENA_ENABLE_I32, 216, nullptr),
    VEK_I32(VEK_PARAM_PLENA_ENHANCE_MODE_I32, 220, nullptr),
    VEK_I32(VEK_PARAM_PLENA_CROSSOVER_ENABLE_I32, 224, nullptr),
    VEK_I32(VEK_PARAM_PLENA_HPF_ENABLE_I32, 228, nullptr),
    VEK_I32(VEK_PARAM_PLENA_ACLAR_ENABLE_I32, 232, nullptr),
    VEK_I32(VEK_PARAM_PLENA_NITID_ENABLE_I32, 236, nullptr),
    VEK_I16(VEK_PARAM_PLENA_INPUT_GAIN_I16, 240),
    VEK_I16(VEK_PARAM_PLENA_OUTPUT_GAIN_I16, 242),
    VEK_I16(VEK_PARAM_PLENA_BYPASS_GAIN_I16, 244),
    VEK_I16(VEK_PARAM_PLENA_ACLAR_LEVEL_I16, 246),
    VEK_I16(VEK_PARAM_PLENA_NITID_LEVEL_I16, 248),
    // Active EQ and graphic EQ.
    VEK_UNIT(VEK_PARAM_AEQ_ALL, 280, 12, 13, Kind::Record, nullptr),
    VEK_I32(VEK_PARAM_AEQ_ENABLE_I32, 280, nullptr),
    VEK_I16(VEK_PARAM_AEQ_INPUT_GAIN_I16, 284),
    VEK_I16(VEK_PARAM_AEQ_OUTPUT_GAIN_I16, 286),
    VEK_I16(VEK_PARAM_AEQ_BYPASS_GAIN_I16, 288),
    VEK_UNIT(VEK_PARAM_GEQ10B_ALL, 252, 28, 14, Kind::Record, nullptr),
    VEK_I32(VEK_PARAM_GEQ10B_ENABLE_I32, 252, nullptr),
    VEK_I16(VEK_PARAM_GEQ10B_INPUT_GAIN_I16, 256),
    VEK_I16(VEK_PARAM_GEQ10B_BAND0_GAIN_I16, 258),
    VEK_I16(VEK_PARAM_GEQ10B_BAND1_GAIN_I16, 260),
    VEK_I16(VEK_PARAM_GEQ10B_BAND2_GAIN_I16, 262),
    VEK_I16(VEK_PARAM_GEQ10B_BAND3_GAIN_I16, 264),
    VEK_I16(VEK_PARAM_GEQ10B_BAND4_GAIN_I16, 266),
    VEK_I16(VEK_PARAM_GEQ10B_BAND5_GAIN_I16, 268),
    VEK_I16(VEK_PARAM_GEQ10B_BAND6_GAIN_I16, 270),
    VEK_I16(VEK_PARAM_GEQ10B_BAND7_GAIN_I16, 272),
    VEK_I16(VEK_PARAM_GEQ10B_BAND8_GAIN_I16, 274),
    VEK_I16(VEK_PARAM_GEQ10B_BAND9_GAIN_I16, 276),
    // Headphone virtualizer.
    VEK_UNIT(VEK_PARAM_OSSIA_ALL, 388, 40, 15, Kind::Record, nullptr),
    VEK_I32(VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, 388, nullptr),
    VEK_I32(VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32, 392, nullptr),
    VEK_I32(VEK_PARAM_OSSIA_INPUT_GAIN_I32, 396, nullptr),
    VEK_I32(VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 400, nullptr),
    VEK_I32(VEK_PARAM_OSSIA_BYPASS_CONV_I32, 404, nullptr),
    VEK_I32(VEK_PARAM_OSSIA_BYPASS_HPEQ_I32, 408, nullptr),
    {.id = VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32, .offset = 412, .width = 16, .kind = Kind::I32s},
    // The per-mode entries, then the two listening modes.
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32, 24, 4, 16, Kind::I32, VEK_RANGE(OSSIA_INPUT_GAIN_STEREO_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32, 28, 4, 17, Kind::I32,
             VEK_RANGE(OSSIA_INPUT_GAIN_SS_FRONT_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32, 32, 4, 18, Kind::I32,
             VEK_RANGE(OSSIA_INPUT_GAIN_SS_WIDE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32, 36, 4, 19, Kind::I32, VEK_RANGE(OSSIA_INPUT_GAIN_BYPASS_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32, 40, 4, 20, Kind::I32,
             VEK_RANGE(OSSIA_INPUT_GAIN_MULTI_CH_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32, 44, 4, 21, Kind::I32,
             VEK_RANGE(OSSIA_INPUT_GAIN_DOWNMIX_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32, 48, 4, 22, Kind::I32,
             VEK_RANGE(OSSIA_BYPASS_HPEQ_STEREO_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32, 52, 4, 23, Kind::I32,
             VEK_RANGE(OSSIA_BYPASS_HPEQ_SS_FRONT_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32, 56, 4, 24, Kind::I32,
             VEK_RANGE(OSSIA_BYPASS_HPEQ_SS_WIDE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32, 60, 4, 25, Kind::I32,
             VEK_RANGE(OSSIA_BYPASS_HPEQ_BYPASS_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32, 64, 4, 26, Kind::I32,
             VEK_RANGE(OSSIA_BYPASS_HPEQ_MULTI_CH_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32, 68, 4, 27, Kind::I32,
             VEK_RANGE(OSSIA_BYPASS_HPEQ_DOWNMIX_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32, 72, 4, 28, Kind::I32, VEK_RANGE(AEQ_ENABLE_STEREO_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32, 76, 4, 29, Kind::I32, VEK_RANGE(AEQ_ENABLE_SS_FRONT_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32, 80, 4, 30, Kind::I32, VEK_RANGE(AEQ_ENABLE_SS_WIDE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32, 84, 4, 31, Kind::I32, VEK_RANGE(AEQ_ENABLE_BYPASS_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32, 88, 4, 32, Kind::I32, VEK_RANGE(AEQ_ENABLE_MULTI_CH_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32, 92, 4, 33, Kind::I32, VEK_RANGE(AEQ_ENABLE_DOWNMIX_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 16, 4, 34, Kind::I32, VEK_RANGE(OSSIA_STEREO_MODE_I32)),
    VEK_UNIT(VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 20, 4, 35, Kind::I32, VEK_RANGE(OSSIA_MULTI_CH_MODE_I32)),
    // The tail slots.
    VEK_TAIL(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, brir0, 36, measure_brir<0>),
    VEK_TAIL(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, brir1, 37, measure_brir<1>),
    VEK_TAIL(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, brir2, 38, measure_brir<2>),
    VEK_TAIL(VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ, hpeq, 39, measure_hpeq),
    VEK_TAIL(VEK_PARAM_OSSIA_HPEQ_CFG, hpeq, kVekApiPartOfUnit, measure_hpeq),
    VEK_TAIL(VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, hpfCustomCoefs, 40, measure_hpf),
    VEK_TAIL(VEK_PARAM_AEQ_CUSTOM_COEFS, aeqCustomCoefs, 41, measure_aeq),
    VEK_TAIL(VEK_PARAM_PLENA_HPF_CUSTOM_COEFS, plenaHpfCustomCoefs, 42, measure_plena_hpf),
    VEK_TAIL(VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, plenaXoverCustomCoefs, 43, measure_xover),
    VEK_TAIL(VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, gravoCustomSpeakerCoefs, 44, measure_speaker),
};
#undef VEK_RANGE
#undef VEK_PEQ_RANGE
#undef VEK_UNIT
#undef VEK_I32
#undef VEK_I16
#undef VEK_TAIL

// The postmix core's block and the blocks of the components it owns.
constexpr VEK_TovraApiIdRange kIds[] = {
    {VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, VEK_PARAM_TOVRA_POSTMIX_ALL},
    {VEK_PARAM_AEQ_ENABLE_I32, VEK_PARAM_AEQ_ALL},
    {VEK_PARAM_GEQ10B_ENABLE_I32, VEK_PARAM_GEQ10B_ALL},
    {VEK_PARAM_BIX3D_ENABLE_I32, VEK_PARAM_BIX3D_ALL},
    {VEK_PARAM_LATORA_ENABLE_I32, VEK_PARAM_LATORA_ALL},
    {VEK_PARAM_PLENA_ENABLE_I32, VEK_PARAM_PLENA_ALL},
    {VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, VEK_PARAM_OSSIA_ALL},
    {VEK_PARAM_GRAVO_ENABLE_I32, VEK_PARAM_GRAVO_ALL},
    {VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL},
};

// The first and last of the per-mode ids. Range tests throughout the file use this pair, and the
// distance from the first id selects table and entry in mode_entry.
constexpr std::uint32_t kFirstModeEntry = VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32;
constexpr std::uint32_t kLastModeEntry = VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32;
// Three tables of six modes need 18 consecutive ids, so last minus first must be 17. If an id were
// inserted or removed, the arithmetic in mode_entry would land on the wrong table.
static_assert(kLastModeEntry - kFirstModeEntry == 3 * kVekPostmixModes - 1);

// The inclusive range of ids handled by apply_common. It depends on the numeric order of the ids
// between these two.
bool is_common(std::uint32_t id) {
    return id >= VEK_PARAM_RESET_DEFAULT_CONFIG_NUL && id <= VEK_PARAM_LIBRARY_VERSION_STRING;
}

// Covers four band ids. set_band relies on this test having been made, because its default branch
// takes whatever is left as the highest band.
bool is_bypass_band(std::uint32_t id) {
    return id >= VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32 && id <= VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
}

// The three bank ids must stay consecutive: callers subtract the first one to get the bank number
// 0, 1 or 2.
bool is_brir(std::uint32_t id) {
    return id >= VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0 && id <= VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2;
}

// The table and entry a per-mode id names.
std::int32_t* mode_entry(VEK_TovraPostmixApiState* st, std::uint32_t id) {
    // The quotient by six picks the table and the remainder the mode. A distance of 13 gives table
    // 2, entry 1: the active-EQ enable of the front mode. The id must lie between kFirstModeEntry
    // and kLastModeEntry, which callers test first; outside that range the index would leave the
    // tables.
    const std::uint32_t k = id - kFirstModeEntry;
    std::int32_t* tables[3] = {st->inputGain, st->bypassHpeq, st->aeqEnable};
    return &tables[k / kVekPostmixModes][k % kVekPostmixModes];
}

// The controls that the per-mode entries own: a direct write of one is followed by the
// push of the active mode, so that its entries win.
bool is_owned(std::uint32_t id) {
    // The two whole-record ids are listed because such a write carries owned controls with it: the
    // virtualizer record its bypass flags and input gain, the active-EQ record its enable.
    switch (id) {
        case VEK_PARAM_OSSIA_DOWNMIX_MODE_I32:
        case VEK_PARAM_OSSIA_INPUT_GAIN_I32:
        case VEK_PARAM_OSSIA_BYPASS_REVERB_I32:
        case VEK_PARAM_OSSIA_BYPASS_CONV_I32:
        case VEK_PARAM_OSSIA_BYPASS_HPEQ_I32:
        case VEK_PARAM_OSSIA_BANK_I32:
        case VEK_PARAM_OSSIA_ALL:
        case VEK_PARAM_AEQ_ENABLE_I32:
        case VEK_PARAM_AEQ_ALL: return true;
        default: return false;
    }
}

// The bypass bands have separate setters in the core, so they do not go through its SetParam. The
// two lower bands take the value as unsigned.
std::int32_t set_band(void* core, std::uint32_t id, std::int32_t v) {
    switch (id) {
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32:
            return VEK_TovraPostmix_SetBypassMode44kHz(core, static_cast<std::uint32_t>(v));
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32:
            return VEK_TovraPostmix_SetBypassMode48kHz(core, static_cast<std::uint32_t>(v));
        case VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32: return VEK_TovraPostmix_SetBypassMode8896kHz(core, v);
        default: return VEK_TovraPostmix_SetBypassMode176192kHz(core, v);
    }
}

// The room identifier of bank b, read where the virtualizer keeps it: the active set for
// the current bank, the bank's own set otherwise. No bank is selected for the read.
void bank_uuid(void* ossia, std::int32_t b, std::uint8_t out[16]) {
    // Reads the virtualizer's object directly, so this function depends on that object's layout. b
    // is used as an index without a check and must name an existing bank.
    const auto* o = static_cast<const VEK_OSSIA_Object*>(ossia);
    // The current bank has to be read from the active set, not from its entry in the bank array.
    // With bank 1 current, b = 1 reads active and b = 2 reads bank[2].set.
    const VEK_OSSIA_BrirSet& set = b == o->currentBank ? o->active : o->bank[b].set;
    std::memcpy(out, set.roomUuid, 16);
}

// Resets what the family keeps outside the core. The two saved virtualizer flags are not touched,
// so both callers follow this with note_virtualizer_flags.
void state_defaults(VEK_TovraPostmixApiState* st) {
    // Zero means no signal seen yet: frame_output silences the output until frame_input finds a
    // nonzero sample.
    st->unmuted = 0;
    // -1 stands for no listening mode chosen. While it holds, UpdateOssiaStereoMode pushes nothing
    // and the core keeps its own settings.
    st->stereoMode = -1;
    st->multiChMode = 0;
    std::memcpy(st->inputGain, kDefaultInputGain, sizeof st->inputGain);
    std::memcpy(st->bypassHpeq, kDefaultBypassHpeq, sizeof st->bypassHpeq);
    std::memcpy(st->aeqEnable, kDefaultAeqEnable, sizeof st->aeqEnable);
}

// The virtualizer's own bypass flags as its defaults or a host's write left them.
void note_virtualizer_flags(VEK_TovraApiSlot* s) {
    // The copies are needed because stereo mode 3 forces both flags to 1 in the virtualizer. On
    // leaving that mode UpdateOssiaStereoMode writes these saved values back, so this must run
    // before a push can overwrite what the host set.
    VEK_TovraPostmixApiState* st = state(s);
    void* ossia = VEK_TovraPostmix_GetOssiaObj(s->core);
    (void)VEK_OSSIA_GetBypassConv(ossia, &st->bypassConv);
    (void)VEK_OSSIA_GetBypassReverb(ossia, &st->bypassReverb);
}

// A room-response record handed to bank b: the bank in force is selected again whatever
// the load's result.
std::int32_t load_bank(VEK_TovraApiSlot* s, std::int32_t b, const void* rec, std::uint32_t bytes) {
    // The virtualizer loads into whichever bank is selected, so the load is wrapped in a switch.
    // With bank 0 in force and a record for bank 2: read 0, select 2, load, select 0.
    void* ws = s->owner->workspace;
    std::int32_t old = 0;
    std::int32_t r = VEK_TovraPostmix_GetParam(s->core, VEK_PARAM_OSSIA_BANK_I32, &old);
    if (r < 0) return r;
    // If the target bank cannot be selected the function returns before loading, so the record
    // cannot end up in another bank.
    if ((r = VEK_TovraPostmix_SetParam(s->core, VEK_PARAM_OSSIA_BANK_I32, &b, ws)) < 0) return r;
    // The load's result is kept aside instead of returned, so that the reselection below runs on
    // failure too.
    const std::int32_t load = VEK_TovraPostmix_SetParamSized(s->core, VEK_PARAM_OSSIA_BRIR_CFG, rec, bytes, ws);
    r = VEK_TovraPostmix_SetParam(s->core, VEK_PARAM_OSSIA_BANK_I32, &old, ws);
    // A failed load takes precedence over the result of the reselection, which is reported only
    // when the load went through.
    return load < 0 ? load : r;
}

// Applies the units inside the record head, in apply order, from value (the head's bytes).
std::int32_t apply_head(VEK_TovraApiSlot* s, const std::uint8_t* value) {
    // The loop follows applyOrder, not memory order. This matters for the listening modes: they
    // sit at offsets 16 and 20 but are applied after the per-mode entries, so the push they cause
    // already uses the new tables.
    std::int32_t r = VEK_OK;
    for (std::uint32_t k = 0; k < s->unitCount; ++k) {
        const VEK_TovraApiField& u = s->stage->fields[s->applyOrder[k]];
        // Skips the tail units, whose bytes lie beyond the head that value points to; reading them
        // would run past the caller's buffer.
        if (u.offset + u.width > kVekPostmixHeadBytes) continue;
        // The first refusal ends the walk. Units already applied are not taken back, so after an
        // error the head is partly in force.
        if ((r = vek_api_set_param_core(s, u.id, value + u.offset)) < 0) return r;
    }
    return r;
}

// A common id through the shared machinery, with this family's hook out of the way.
std::int32_t common_through_core(VEK_TovraApiSlot* s, std::uint32_t id, const void* value) {
    // With the reentry flag set, apply_common declines the id, so the shared code handles it
    // itself and does not come back here in a loop. The flag is cleared whatever the result; left
    // set, it would switch off this family's handling of every common id.
    VEK_TovraPostmixApiState* st = state(s);
    st->reentry = 1;
    const std::int32_t r = vek_api_set_param_core(s, id, value);
    st->reentry = 0;
    return r;
}

// Returns true when the id was dealt with here and *result is set. False leaves *result unwritten
// and the id to the shared machinery.
bool apply_common(VEK_TovraApiSlot* s, std::uint32_t id, const void* value, std::int32_t* result) {
    VEK_TovraPostmixApiState* st = state(s);
    if (st->reentry) return false;
    switch (id) {
        // The host's value is neither read nor stored; the call is answered with a warning code.
        case VEK_PARAM_OUTPUT_SAMPLERATE_I32:
            // The output rate follows the input rate.
            *result = VEK_WARN_READ_ONLY;
            return true;
        // The choice between the stereo and multichannel settings depends on the slot's input
        // mask, so the active mode is pushed again once the new mask is in.
        case VEK_PARAM_INPUT_CHANNEL_MASK_I64:
            *result = common_through_core(s, id, value);
            // The result of this push is dropped on purpose of the return value: the caller is
            // told how the mask change went, not how the mode settings went.
            if (*result >= 0) (void)UpdateOssiaStereoMode(s, st->stereoMode, st->multiChMode);
            return true;
        // Order matters: the shared reset runs first, then the local state is reset, and last the
        // bypass flags are read back, so that the saved copies show the virtualizer as the reset
        // left it.
        case VEK_PARAM_RESET_DEFAULT_CONFIG_NUL:
            *result = common_through_core(s, id, value);
            state_defaults(st);
            note_virtualizer_flags(s);
            return true;
        default: return false;
    }
}

// Sends one id to the setter it needs and answers as apply_common does: true with *result set, or
// false to leave the id to the shared machinery.
bool apply_stage_id(VEK_TovraApiSlot* s, std::uint32_t id, const void* value, std::int32_t* result) {
    VEK_TovraPostmixApiState* st = state(s);
    void* ws = s->owner->workspace;
    if (is_common(id)) return apply_common(s, id, value, result);
    // The fader trigger and the whole block are not applied here; returning false hands them back
    // to the shared machinery.
    if (id == s->stage->triggerId || id == s->stage->allId) return false;
    std::int32_t r;
    if (id == VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32) {
        r = VEK_TovraPostmix_SetParam(s->core, id, value, ws);
        // The layout is refreshed only after the core accepted the new device mode, so a refused
        // write leaves it as it was.
        if (r >= 0) vek_api_refresh_layout(s);
    } else if (is_bypass_band(id)) {
        r = set_band(s->core, id, read_i32(value));
        if (r >= 0) vek_api_refresh_layout(s);
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32) {
        const std::int32_t v = read_i32(value);
        // The new mode is passed as an argument and stored only if the push succeeds, so a refused
        // mode is not remembered. The value -1 passes too: it is stored and stops later pushes,
        // while the settings pushed before stay in the core.
        r = UpdateOssiaStereoMode(s, v, st->multiChMode);
        if (r >= 0) st->stereoMode = v;
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32) {
        const std::int32_t v = read_i32(value);
        // Mirror of the stereo case. While the stereo mode is -1 the new value is still checked
        // and stored, but nothing is pushed until a listening mode is chosen.
        r = UpdateOssiaStereoMode(s, st->stereoMode, v);
        if (r >= 0) st->multiChMode = v;
    } else if (id >= kFirstModeEntry && id <= kLastModeEntry) {
        const std::int32_t v = read_i32(value);
        // The first six per-mode ids are gains; the remaining twelve are flags that must be 0 or
        // 1.
        const bool gain = id < kFirstModeEntry + kVekPostmixModes;
        // Casting a flag to unsigned tests both ends at once: -1 becomes 4294967295 and is refused
        // just as 2 is.
        if (gain ? (v < kInputGainMin || v > 0) : static_cast<std::uint32_t>(v) > 1) {
            r = VEK_ERR_INVALID_ARG;
        } else {
            *mode_entry(st, id) = v;
            // The entry is stored first because the push reads its values from the tables. A
            // change to a mode that is not active only sends the active mode's unchanged settings
            // again and takes effect when its own mode is selected.
            r = UpdateOssiaStereoMode(s, st->stereoMode, st->multiChMode);
        }
    } else if (is_brir(id)) {
        const auto b = static_cast<std::int32_t>(id - VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0);
        // Banks 1 and 2 share one size here, so the brir1 and brir2 members must stay equally
        // large.
        const std::uint32_t slot = b == 0 ? sizeof(Params::brir0) : sizeof(Params::brir1);
        r = load_bank(s, b, value, slot);
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ || id == VEK_PARAM_OSSIA_HPEQ_CFG) {
        // Both headphone EQ ids end in the same core parameter, just as both table entries name
        // the same slot.
        r = VEK_TovraPostmix_SetParamSized(s->core, VEK_PARAM_OSSIA_HPEQ_CFG, value, sizeof(Params::hpeq), ws);
    } else if (id == VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS && all_zero(value, sizeof(Params::gravoCustomSpeakerCoefs))) {
        r = VEK_OK;  // a cleared slot: no speaker filter was recorded
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_PARAMS) {
        r = apply_head(s, static_cast<const std::uint8_t*>(value));
    } else {
        // Every id without special treatment goes straight to the core, including the single
        // fields and records of the components it owns.
        r = VEK_TovraPostmix_SetParam(s->core, id, value, ws);
        // Only a plain OK leads to the follow-up push; a refusal or any other code is returned as
        // it came.
        if (r == VEK_OK && is_owned(id)) {
            // The flags must be noted before the push below. In stereo mode 3 that push writes 1
            // to both, and noting them afterwards would save the forced values in place of the
            // host's. The whole virtualizer record counts as well, since it contains both flags.
            if (id == VEK_PARAM_OSSIA_BYPASS_CONV_I32 || id == VEK_PARAM_OSSIA_BYPASS_REVERB_I32 ||
                id == VEK_PARAM_OSSIA_ALL)
                note_virtualizer_flags(s);
            r = UpdateOssiaStereoMode(s, st->stereoMode, st->multiChMode);
        }
    }
    *result = r;
    // True also when r is an error: the id was handled here, and the failure travels in *result.
    return true;
}

// Reads the applied state of the head into value (428 bytes), unit by unit.
std::int32_t read_head(VEK_TovraApiSlot* s, void* value);

// Yields the current value of one table field for a caller that rebuilds a block. The source
// depends on the field: the slot's recorded bytes, this family's state, or the core.
std::int32_t read_unit(VEK_TovraApiSlot* s, const VEK_TovraApiField& f, void* dst) {
    VEK_TovraPostmixApiState* st = state(s);
    // Offsets from the end of the head upward are tail records. This test comes first, so such a
    // record is never asked of the core.
    if (f.offset >= kVekPostmixHeadBytes) {
        // A tail record cannot be read back from the virtualizer or the filters: its slot
        // holds what was last recorded.
        std::memmove(dst, s->params + f.offset, f.width);
        return VEK_OK;
    }
    // The per-mode entries are answered from the tables that pushes are made from, so a mode that
    // is not active can be read as well.
    if (f.id >= kFirstModeEntry && f.id <= kLastModeEntry) {
        write_i32(dst, *mode_entry(st, f.id));
        return VEK_OK;
    }
    if (f.id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32) {
        write_i32(dst, st->stereoMode);
        return VEK_OK;
    }
    if (f.id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32) {
        write_i32(dst, st->multiChMode);
        return VEK_OK;
    }
    if (f.id == VEK_PARAM_TOVRA_POSTMIX_PARAMS) return read_head(s, dst);
    // Reads what the core holds now. For controls owned by the active mode that is the pushed
    // value: in stereo mode 3 with stereo input both virtualizer bypass flags are set to 1
    // whatever the host wrote.
    return VEK_TovraPostmix_GetParam(s->core, f.id, dst);
}

// The inverse of apply_head, walking the same units. value must have room for the whole head,
// which is cleared before anything is read.
std::int32_t read_head(VEK_TovraApiSlot* s, void* value) {
    auto* dst = static_cast<std::uint8_t*>(value);
    // Clearing first gives bytes that no unit covers a defined value. In the table the DC cut ends
    // at offset 100 and the first bypass mode starts at 104, so the four bytes between them read
    // as zero.
    std::memset(dst, 0, kVekPostmixHeadBytes);
    for (std::uint32_t k = 0; k < s->unitCount; ++k) {
        const VEK_TovraApiField& u = s->stage->fields[s->applyOrder[k]];
        if (u.offset + u.width > kVekPostmixHeadBytes) continue;
        const std::int32_t r = read_unit(s, u, dst + u.offset);
        // On a failed read the buffer stays partly filled: units already read, zeros for the rest.
        if (r < 0) return r;
    }
    return VEK_OK;
}

// Answers a read by id. It differs from read_unit in what a room-response or headphone EQ id
// returns: here the 16-byte identifier of the loaded set, there the recorded slot itself.
bool read_stage_id(VEK_TovraApiSlot* s, std::uint32_t id, void* value, std::int32_t* result) {
    VEK_TovraPostmixApiState* st = state(s);
    if (id >= kFirstModeEntry && id <= kLastModeEntry) {
        write_i32(value, *mode_entry(st, id));
        *result = VEK_OK;
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32) {
        write_i32(value, st->stereoMode);
        *result = VEK_OK;
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32) {
        write_i32(value, st->multiChMode);
        *result = VEK_OK;
    } else if (is_brir(id)) {
        // The identifier comes from the bank the id names, without switching banks, so a read does
        // not disturb the bank in force.
        std::uint8_t uuid[16];
        bank_uuid(VEK_TovraPostmix_GetOssiaObj(s->core), static_cast<std::int32_t>(id - VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0),
                  uuid);
        std::memcpy(value, uuid, sizeof uuid);
        *result = VEK_OK;
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ) {
        *result = VEK_TovraPostmix_GetParam(s->core, VEK_PARAM_OSSIA_HPEQ_UUID, value);
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_PARAMS) {
        *result = read_head(s, value);
    } else {
        // *result is not written on this path; the id is left to the shared machinery.
        return false;
    }
    return true;
}

// Unmute detection before the core, and silence after it until the first signal.
std::int32_t frame_input(VEK_TovraApiSlot* s, float* const* in, std::int32_t nch) {
    // Takes the first nonzero input frame as the start of the signal. It runs ahead of the core
    // and of frame_output, so the frame that carries the first signal is already let through.
    VEK_TovraPostmixApiState* st = state(s);
    // Once unmuted, the planes are no longer scanned. Later silence does not mute again; only
    // state_defaults clears the flag.
    if (st->unmuted != 0 || nch < 1) return VEK_OK;
    if (!vek_postmix_detect_unmute_planes(in, nch)) return VEK_OK;
    // Set before the fader is queried, so an error there does not bring back the muting on the
    // next frame.
    st->unmuted = 1;
    std::int32_t status = 0;
    std::int32_t r = vek_flib_fader_f32_get_status(s->fader, &status);
    if (r < 0) return r;
    // A fade already under way is left to run; a fade-in is started only from an idle fader.
    if (status != VEK_FLIB_FADER_STATUS_IDLE) return VEK_OK;
    const std::int32_t fadeIn = static_cast<std::int32_t>(vek_flib_fader_f32_mode_t::FadeIn);
    r = vek_api_slot_set_param(s, s->stage->faderStateId, &fadeIn);
    // Turns positive codes into OK, so that only real errors are reported for the frame.
    return r < 0 ? r : VEK_OK;
}

// Blanks the output until the unmute flag is set. The core's result for the frame is overwritten,
// not skipped, so its internal state moves on during the silence.
std::int32_t frame_output(VEK_TovraApiSlot* s, float* const* out, std::int32_t nch) {
    if (state(s)->unmuted != 0) return VEK_OK;
    // Clears one full frame per channel, so each of the nch planes must exist and hold
    // kVekApiFrame samples.
    for (std::int32_t c = 0; c < nch; ++c) (void)vek_flib_array_zero_f32(out[c], kVekApiFrame);
    return VEK_OK;
}

// The functions from here to conv_set adapt the core's entry points to the signatures the stage
// table expects, filling the parameters the table has no use for with null.
std::int32_t core_create(void** out, void* mem) { return VEK_TovraPostmix_Create(out, mem, nullptr, nullptr); }
std::int32_t core_destroy(void* core) { return VEK_TovraPostmix_Destroy(core, nullptr); }
std::uint32_t core_sizeof() { return VEK_TovraPostmix_GetSizeof(nullptr); }
// The argument the table passes is ignored: the core's workspace size does not depend on it.
std::uint32_t core_ws_sizeof(std::int32_t) { return VEK_TovraPostmix_GetSizeofWs(nullptr); }
std::int32_t core_process(void* core, float** in, float** out, std::int32_t nch, std::uint32_t maskLo,
                          std::int32_t n, void* ws) {
    return VEK_TovraPostmix_Process(core, in, out, nch, maskLo, n, ws);
}
// Only the trigger id reaches the conversion layer through this entry (it answers 0).
std::int32_t conv_set(void* core, std::uint32_t id, const void* value) {
    // No workspace is passed, so an id whose setter needs one must go through apply_stage_id
    // instead.
    return VEK_TovraPostmix_SetParam(core, id, value, nullptr);
}

}  // namespace

// The table that connects this stage to the shared machinery: ids and ranges, the core's functions
// and the hooks above. The designated initialisers must follow the declaration order of the
// struct's members, so a new entry has to go in its matching place.
const VEK_TovraApiStage kVekPostmixApiStage = {
    .ids = kIds,
    .shadowId = VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32,
    .triggerId = VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32,
    .fadeOutId = VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32,
    .holdId = VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32,
    .fadeInId = VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32,
    .faderStateId = VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32,
    .outputDeviceId = VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32,
    .allId = VEK_PARAM_TOVRA_POSTMIX_ALL,
    .fields = kFields,
    .recordBytes = sizeof(VEK_TovraPostmixParams),
    .fadeOutRange = &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32,
    .holdRange = &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32,
    .fadeInRange = &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32,
    .faderStateRange = &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32,
    .inRateRange = &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32,
    .outRateRange = &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32,
    .inChannelsRange = &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32,
    .algorithmLatency = 36,
    .headphoneAlgorithmLatency = 76,
    .coreSizeof = core_sizeof,
    .coreWsSizeof = core_ws_sizeof,
    .coreCreate = core_create,
    .coreDestroy = core_destroy,
    .coreDefaults = VEK_TovraPostmix_SetControlDefaults,
    .coreClean = VEK_TovraPostmix_CleanInternalBuffers,
    .coreSetSampleRate = VEK_TovraPostmix_SetSampleRate,
    .coreGetSampleRate = VEK_TovraPostmix_GetSampleRate,
    .coreSetInputMask = VEK_TovraPostmix_SetInputChannelMask,
    .coreGetOutputMask = VEK_TovraPostmix_GetOutputChannelMask,
    .coreProcess = core_process,
    .convSetParam = conv_set,
    .convGetParam = VEK_TovraPostmix_GetParam,
    .applyStageId = apply_stage_id,
    .readUnit = read_unit,
    .readStageId = read_stage_id,
    .chainDelay = vek_postmix_chain_delay,
    .frameInput = frame_input,
    .frameOutput = frame_output,
    .extraBytes = sizeof(VEK_TovraPostmixApiState),
};

// A standalone postmix object has one slot, number 0, which is the slot the functions below ask
// for. The second stage pointer stays null.
const VEK_TovraApiFamily kVekPostmixApiFamily = {
    .slotCount = 1,
    .stages = {&kVekPostmixApiStage, nullptr},
};

// Completes a slot that the shared create or initialise has already built: it needs the core, the
// parameter block and the extra state in place. A slot of another stage is refused before its
// extra state is cast.
std::int32_t vek_postmix_api_slot_init(VEK_TovraApiSlot* s) {
    if (!s || s->stage != &kVekPostmixApiStage) return VEK_ERR_INVALID_ARG;
    VEK_TovraPostmixApiState* st = state(s);
    // The state comes first, because the shadow block below is filled from it and not from the
    // default tables, which keeps the two equal.
    state_defaults(st);
    note_virtualizer_flags(s);
    // The shadow block's per-mode fields start as the header holds them.
    write_i32(s->params + offsetof(Params, stereoMode), st->stereoMode);
    write_i32(s->params + offsetof(Params, multiChMode), st->multiChMode);
    // Each copy is sized by the state's array, six values or 24 bytes, so the block's members must
    // have the same length and mode order.
    std::memcpy(s->params + offsetof(Params, inputGain), st->inputGain, sizeof st->inputGain);
    std::memcpy(s->params + offsetof(Params, bypassHpeq), st->bypassHpeq, sizeof st->bypassHpeq);
    std::memcpy(s->params + offsetof(Params, aeqEnable), st->aeqEnable, sizeof st->aeqEnable);
    return VEK_OK;
}

// Writes the settings of the active listening mode to the core. s is the stereo mode and m the
// multichannel mode, both given as arguments so that a caller can try a value before storing it;
// the slot's input mask decides which of them is used.
std::int32_t UpdateOssiaStereoMode(VEK_TovraApiSlot* slot, std::int32_t s, std::int32_t m) {
    // Both modes are checked even though only one is used below, so a bad value is refused
    // whatever the current input layout is.
    if (s < -1 || s > 3 || m < 0 || m > 1) return VEK_ERR_INVALID_ARG;
    // No mode chosen: nothing is pushed for multichannel input either, although s is not otherwise
    // used there.
    if (s == -1) return VEK_OK;
    VEK_TovraPostmixApiState* st = state(slot);
    void* core = slot->core;
    void* ws = slot->owner->workspace;
    struct Push {
        std::uint32_t id;
        std::int32_t v;
    };
    // Eight is the exact need of the fullest lists: stereo modes 0 to 2 and the multichannel
    // branch each use all eight places, stereo mode 3 only seven. One more push in either of the
    // full lists requires a larger array.
    Push pushes[8];
    int n = 0;
    if (slot->inMask == kMaskStereo) {
        // The stereo mode indexes the tables directly. With the default tables s = 0 pushes active
        // EQ 1, headphone EQ bypass 0 and gain -3980, while s = 2 pushes 0, 1 and 0.
        pushes[n++] = {VEK_PARAM_AEQ_ENABLE_I32, st->aeqEnable[s]};
        pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_HPEQ_I32, st->bypassHpeq[s]};
        pushes[n++] = {VEK_PARAM_OSSIA_INPUT_GAIN_I32, st->inputGain[s]};
        pushes[n++] = {VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, 0};
        // Mode 3 bypasses the virtualizer's convolution and reverb. No bank is selected, so the
        // one in force stays selected.
        if (s == 3) {
            pushes[n++] = {VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32, 0};
            pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_CONV_I32, 1};
            pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 1};
        } else {
            pushes[n++] = {VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32, s};
            // The stereo mode is also the bank number, so modes 0, 1 and 2 use the room responses
            // loaded into banks 0, 1 and 2.
            pushes[n++] = {VEK_PARAM_OSSIA_BANK_I32, s};
            // Puts back the host's own flags, which undoes the forced bypass if mode 3 was active
            // before.
            pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_CONV_I32, st->bypassConv};
            pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_REVERB_I32, st->bypassReverb};
        }
    } else {
        // Gives entry 4 for m = 0 and entry 5 for m = 1, the multichannel and downmix columns of
        // the tables.
        const int e = kModeMultiCh + m;
        pushes[n++] = {VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, m};
        pushes[n++] = {VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32, 0};
        // Bank 0 is the one whose record may hold up to eight channels; the other two stop at
        // three.
        pushes[n++] = {VEK_PARAM_OSSIA_BANK_I32, 0};
        pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_HPEQ_I32, st->bypassHpeq[e]};
        pushes[n++] = {VEK_PARAM_OSSIA_INPUT_GAIN_I32, st->inputGain[e]};
        pushes[n++] = {VEK_PARAM_AEQ_ENABLE_I32, st->aeqEnable[e]};
        pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_CONV_I32, st->bypassConv};
        pushes[n++] = {VEK_PARAM_OSSIA_BYPASS_REVERB_I32, st->bypassReverb};
    }
    std::int32_t r = VEK_OK;
    // The settings are sent one at a time in list order and the first refusal ends the loop. Those
    // already sent stay in the core.
    for (int k = 0; k < n; ++k) {
        r = VEK_TovraPostmix_SetParam(core, pushes[k].id, &pushes[k].v, ws);
        if (r < 0) return r;
    }
    return r;
}

// Looks at the first eight planes at most and ignores null ones. With ten channels and signal only
// in the ninth the answer is 0.
std::int32_t vek_postmix_detect_unmute_planes(float* const* planes, std::int32_t nch) {
    if (!planes) return 0;
    for (std::int32_t c = 0; c < nch && c < 8; ++c)
        if (planes[c] && vek_flib_array_check_nonzero_f32(planes[c], kVekApiFrame)) return 1;
    return 0;
}

// Tests the object's own input planes as they stand, not a caller's buffer. A handle that yields
// no object counts as silent.
std::int32_t VEK_TovraPostmix_DetectUnMute(void* h, std::int32_t nch) {
    VEK_TovraApiObject* a = vek_api_object(h);
    if (!a) return 0;
    return vek_postmix_detect_unmute_planes(a->workIn, nch);
}

std::int32_t UpdatePostmixFaderTrigger(void* h) { return vek_api_update_fader_trigger(h); }

std::int32_t VEK_TovraPostmix_API_SetParam_Core(void* h, std::uint32_t id, const void* value) {
    VEK_TovraApiSlot* s = vek_api_slot(h, 0);
    // The stage is compared as well as the slot, because slot 0 of another family's object can
    // hold a different stage: in the pipeline object it is the premix.
    if (!s || s->stage != &kVekPostmixApiStage) return VEK_ERR_INVALID_ARG;
    return vek_api_set_param_core(s, id, value);
}

void UpdatePostmixChannelLayoutInBypassMode(void* h) {
    VEK_TovraApiSlot* s = vek_api_slot(h, 0);
    // A handle of another kind is ignored without a report, since the function has no return
    // value.
    if (s && s->stage == &kVekPostmixApiStage) vek_api_refresh_layout(s);
}

// The elements of the chain with a delay are the output limiter's look-ahead (one block
// of its rate band: 32 samples up to 48 kHz, 64 at 88.2 and 96 kHz, 128 above) and the EQ
// engine in its volume-aware mode (full path only); the surround suite, the virtualizer
// and the filters add none. The limiter runs on the full path when it is enabled, and on
// the bypass path unless the mode skips it.
std::int32_t vek_postmix_chain_delay(void* core) {
    // Reads the core's fields directly, so the figure reflects the bypass mode and limiter setting
    // in effect at the time of the call. A null core gives 0.
    const auto* p = static_cast<const VEK_TovraPostmix*>(core);
    if (!p) return 0;
    bool limiter = p->limiterEnable == 1;
    // In a bypass mode the limiter needs both its enable and the absence of the no-limiter bit. On
    // the full path that bit is not consulted.
    if (p->effectiveBypassMode != 0) limiter = limiter && !(p->effectiveBypassMode & VEK_TOVRA_BYPASS_MODE_NO_LIMITER);
    const std::int32_t eq = p->effectiveBypassMode == 0 ? vek_oriel2_delay(p->oriel2, nullptr) : 0;
    // The two delays add up because the elements follow one another. On the full path at 48 kHz
    // with the limiter on and no EQ delay the sum is 32; in a bypass mode with the no-limiter bit
    // it is 0.
    return (limiter ? p->limiter.blockLength : 0) + eq;
}

extern "C" {

uint32_t VEK_TovraPostmix_API_GetSizeof(void) { return vek_api_get_sizeof(&kVekPostmixApiFamily); }

// The shared code builds the object, then the slot gets this family's defaults. The slot step must
// be skipped on failure, as *handle need not name a usable object then.
int32_t VEK_TovraPostmix_API_Create(void** handle) {
    const std::int32_t r = vek_api_create(handle, &kVekPostmixApiFamily);
    if (r < 0) return r;
    (void)vek_postmix_api_slot_init(vek_api_slot(*handle, 0));
    // Returns the shared code's own result, so a positive code from the creation still reaches the
    // caller.
    return r;
}

// Same two steps as the create function, but in memory the caller supplies;
// VEK_TovraPostmix_API_GetSizeof gives the size for this family.
int32_t VEK_TovraPostmix_API_Initialize(void* mem) {
    const std::int32_t r = vek_api_initialize(mem, &kVekPostmixApiFamily);
    if (r < 0) return r;
    (void)vek_postmix_api_slot_init(vek_api_slot(mem, 0));
    return r;
}

int32_t VEK_TovraPostmix_API_Deinitialize(void* h) { return vek_api_deinitialize(h); }

int32_t VEK_TovraPostmix_API_Destroy(void* h) { return vek_api_destroy(h); }

// Nothing specific to the postmix happens here: the shared setter reaches the code above through
// the hooks in kVekPostmixApiStage. The same holds for the read and process functions below.
int32_t VEK_TovraPostmix_API_SetParam(void* h, uint32_t id, const void* value) {
    return vek_api_set_param(h, id, value);
}

int32_t VEK_TovraPostmix_API_GetParam(void* h, uint32_t id, void* value) {
    return vek_api_get_param(h, id, value);
}

int32_t VEK_TovraPostmix_API_Process(void* h, const void* const* in, int32_t inStride, int32_t inFmt,
                                     void* const* out, int32_t outStride, int32_t outFmt, int32_t n) {
    return vek_api_process(h, in, inStride, inFmt, out, outStride, outFmt, n);
}

}  // extern "C"
