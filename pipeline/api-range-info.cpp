// The parameter catalogue: for every public parameter its range record, its information
// record and, for value lists, its label list; and the seven family lists that present
// them.
//
// Records are named vekPppApiRange_, vekPppApiInfo_ or vekPppApiInfoLabeled_, then the
// group and the parameter's name. GLB holds the common records that the premix and
// postmix share; the six stream parameters have a premix and a postmix copy of their own.
//
// The defaults here are documentation for tools; the stages start from their own
// defaults, which differ in places (fade lengths, some per-mode entries).
#include "pipeline/api-range.h"

#include <cstddef>

namespace {

// Value lists of the list ranges.
constexpr std::int32_t kSampleRates[] = {32000, 44100, 48000, 88200, 96000, 176400, 192000};
// Each mask has as many bits set as its layout has channels: 0x1 has one, 0x6 two, 0x1f five, 0x3f
// six and 0x7a7 eight, three in each 7 and two in the a. The premix and the postmix input ranges
// share this list, and each has a label array of its own that follows the order here. A mask
// inserted, removed or moved here therefore needs the same change in both label arrays, or the
// texts shift against the values.
constexpr std::int64_t kInputMasks[] = {0x1, 0x6, 0x1f, 0x3f, 0x7a7};
// These are the input masks without the mono entry 0x1, in the same order. Positions therefore
// differ by one between the two lists: 0x3f is at index 3 among the input masks but at index 2
// here, so an index or a label array for one list cannot be used with the other. Leaving out mono
// agrees with the premix output channel count, whose range starts at 2.
constexpr std::int64_t kPremixOutputMasks[] = {0x6, 0x1f, 0x3f, 0x7a7};
// With one entry, the postmix output mask keeps the same list form as the other three mask
// parameters, so it can be read in the same way. The single value 0x6 has two bits set, which
// matches the postmix output channel range of 2 to 2. Another output layout would need a change
// here, in that channel range and in the one-entry label array.
constexpr std::int64_t kPostmixOutputMasks[] = {0x6};
// Shared by the on/off switches of both stages, and also by the two output device modes, where 0
// is labelled "Speaker" and 1 "Headphone". A parameter that gains a third choice needs a value
// list of its own: extending this one would change the range of each parameter that uses it, while
// their label arrays would still hold two texts.
constexpr std::int32_t kOffOnValues[] = {0, 1};
// The numbers do not follow the course of a fade. By the label arrays, 0 is "Sleep", 1 "VFade", 2
// "FadeIn" and 3 "FadeOut", while the length parameters describe a fade-out, then a silent hold,
// then a fade-in. Code that compares states by size, or expects the next state to be one higher,
// would get the sequence wrong.
constexpr std::int32_t kFaderStates[] = {0, 1, 2, 3};
// This list starts below zero, so a value is not its own index: value -1 is at index 0, value 0 at
// index 1 and value 3 at index 4. To find the label of a value, search the list for it and use the
// position found; using the value directly as an index would read before the array for -1 and
// return the wrong text for the rest.
constexpr std::int32_t kStereoModes[] = {-1, 0, 1, 2, 3};
// Three parameters use this list: the modes of the premix volume EQ, the postmix personal EQ and
// Oriel2. Each has its own four-entry label array, so a new mode means one new value here and one
// new text in each of the three arrays. Their documented defaults differ, though the list is the
// same: 0 for the first two and 1 for Oriel2.
constexpr std::int32_t kEqModes[] = {0, 1, 2, 3};
// The values run opposite to the width of the range they name: 0 is "Wide", 1 "Mid" and 2
// "Narrow". Three content type parameters share the list, and each documents 1, the middle entry,
// as its default.
constexpr std::int32_t kContentDrTypes[] = {0, 1, 2};

}  // namespace

// ---- Range records ----------------------------------------------------------------------

constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL =
    vek_range_none();
// A reset is an action and has no value to limit, so the record is built without bounds. It exists
// all the same because each information record in the catalogue holds the address of a range
// record; a null there would make the resets a special case for a reader that follows the pointer.
// Endings go with builders: _NUL and _STRING use vek_range_none, _I32 the 32-bit builders and _I64
// the 64-bit list builder.
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL =
    vek_range_none();
// The arguments are the lowest value, the highest value and the default. The default is 1 and not
// 0, so a tool that starts its controls at the minimum would show something other than the
// documented default.
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32 =
    vek_range_i32(0, 1024, 1);
// A text has no numeric limits either, so this uses the same builder as the resets. The argument 1
// sets it apart from the two reset records, which call the builder without an argument; dropping
// it would make the string's record equal to theirs.
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING =
    vek_range_none(1);
// Lowest value, highest value and default are all 0, so the record gives no usable span, and the
// zeros say nothing about the real frame size: the description asks for input in integer multiples
// of it, which 0 could not serve. This record and the algorithm latency below are the two that
// pass 0 as fourth argument; the records with three arguments leave that one to the builder.
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32 =
    vek_range_i32(0, 0, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32 =
    vek_range_i32(0, 0, 0, 0);
// A list is used and not a span, because the rates between the entries are not choices: 50000 lies
// between 32000 and 192000 but is not in the list. The default is given as a value, 48000, and not
// as its index 2, so it stays right when a rate is inserted before it, but it must remain one of
// the entries. The four sample rate records pass 1 as second argument where the other lists pass
// 0.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
// The span is wider than the set of layouts. It admits counts such as 3, 4 and 7, for which
// kInputMasks has no entry, since its masks describe 1, 2, 5, 6 or 8 channels. A count that passes
// this range therefore does not prove that a listed mask fits it; the two parameters have to be
// checked together.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32 =
    vek_range_i32(1, 8, 2);
// The lower bound is 2 where the input allows 1, in step with the output mask list, which has no
// mono entry. Changing one of the two without the other would let a tool offer a channel count
// with no matching layout at the low end.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32 =
    vek_range_i32(2, 8, 2);
// The default 0x6 is a mask value, not a position, and has two bits set, so it agrees with the
// default of 2 in the matching channel count range. The two defaults are written separately and
// nothing here ties them together: a change to one needs the other changed by hand.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kInputMasks, 0, 0x6);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kPremixOutputMasks, 0, 0x6);
// From here the six stream ranges repeat for the postmix. They are separate objects, so a limit
// can be changed for one stage and not the other, as the two output channel ranges already show.
// The value lists behind the sample rates and the input masks are shared, however, and a change to
// those reaches both stages.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32 =
    vek_range_i32(1, 8, 2);
// Lowest value, highest value and default coincide at 2, so the record describes a fixed stereo
// output and leaves a tool nothing to choose. The single mask 0x6 in kPostmixOutputMasks says the
// same for the layout.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32 =
    vek_range_i32(2, 2, 2);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kInputMasks, 0, 0x6);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kPostmixOutputMasks, 0, 0x6);
// For the switches the last argument is the documented state, here 0 for off. Lists take the
// default as their last argument and have no bounds to give, so the numbers must not be read like
// those of vek_range_i32, whose first two are limits.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// The unit is the frame, so the same number gives a different time with another frame size or
// sample rate. With frames of 480 samples at 48000 Hz, the upper bound of 4 is 1920 samples or 40
// ms; at 96000 Hz it is 20 ms. Fade-out, hold and fade-in have equal bounds, so a whole fade is at
// most 12 frames long by these records.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32 =
    vek_range_i32(0, 4, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32 =
    vek_range_i32(0, 4, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32 =
    vek_range_i32(0, 4, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32 =
    vek_list_i32(kFaderStates, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// Raw values are thousandths of a dB, as the 1000.0f and the unit of the information record show:
// -144000 is -144 dB, 40000 is +40 dB and the default 0 leaves the level unchanged. The span
// reaches much further down than up, so a control that puts 0 in its middle would misplace the
// default.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32 =
    vek_range_i32(-144000, 40000, 0);
// There are 64 accepted values, given as a span and not as a list, and so there are no labels for
// them. Each stage has four bypass mode records, one for each group of sample rates, and the group
// decides the documented default: 0 for this one and for 48 kHz, 1 for the two above.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32 =
    vek_range_i32(0, 63, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32 =
    vek_range_i32(0, 63, 0);
// The default changes to 1 from this rate group upward. A tool that shows one bypass default for
// all rates would be wrong for half of the groups, so the default has to be read from the record
// of the group that holds the current sample rate.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32 =
    vek_range_i32(0, 63, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32 =
    vek_range_i32(0, 63, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// Both bounds are zero or less because the value is an attenuation: -20000 stands for -20 dB at
// the record's scale of 1000. The default 0 is the upper bound and means that at most 0 dB may be
// taken away, so the documented default leaves the headroom manager nothing to apply.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32 =
    vek_range_i32(-20000, 0, 0);
// This is a plain ratio in steps of 1/32768, the scale in its information record. The default
// 32768 is a ratio of 1.0, 16384 would be 0.5, and the upper bound 4194304 is 128.0. It differs
// from the gain records around it, which count in thousandths of a dB, so neither the scale nor
// the unit can be carried over from them.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32 =
    vek_range_i32(0, 4194304, 32768);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32 =
    vek_list_i32(kEqModes, 0, 0);
// Sound pressure levels are whole dB with no scaling, so 85 means 85 dB. Target and system level
// share the bounds 40 and 100 but not the default: the documented target of 85 lies 10 dB above
// the documented system level of 75.
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32 =
    vek_range_i32(40, 100, 85);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32 =
    vek_range_i32(40, 100, 75);
// Both bounds are negative, so the sign belongs to the value: 66 is outside the range while the
// default -66 is inside it. Like the two levels above, this one is in whole dB.
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32 =
    vek_range_i32(-91, -31, -66);
// The high and low frequency factors are tenths: with the 10.0f of their information records, the
// bounds 0 and 10 mean 0.0 and 1.0 and the default 5 means 0.5. A tool that shows the raw number
// would present a factor ten times too large.
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
// The fifth argument is the number of values, 7, which agrees with the "seven values" of the
// description; the fourth has to be written out to reach it. One pair of bounds and one default
// serve all seven values. They are tenths of a dB: the bounds are -90.0 dB and 0 dB, and the
// default -628 is -62.8 dB.
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32 =
    vek_range_i32(-900, 0, -628, 1, 7);
// This range also covers seven values, but in ten-thousandths of a dB: the bounds are -90 and +90
// dB, and the default 172000 is 17.2 dB. The measured values above are in tenths, so the raw
// numbers of the two cannot be subtracted or compared directly: 10 dB is 100 there and 100000
// here, a factor of 1000.
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32 =
    vek_range_i32(-900000, 900000, 172000, 1, 7);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32 =
    vek_list_i32(kContentDrTypes, 0, 1);
// Whole dB again, so the default 10 is 10 dB and the upper bound 18 dB. The name ends in DB_I32,
// but that does not tell the scale: other dB values in the same group count in tenths or
// ten-thousandths, and the scale has to be taken from the information record.
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32 =
    vek_range_i32(0, 18, 10);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
// Tenths of a dB: the bounds are -60.0 dB and 0 dB and the default -120 is -12.0 dB. With an upper
// bound of 0 this volume can lower the level but not raise it. The postmix has a master volume for
// its limiter that counts in thousandths, where the same -12 dB is written -12000.
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32 =
    vek_range_i32(-600, 0, -120);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// The postmix fade lengths repeat the premix bounds and default but are records of their own. A
// new maximum for both stages has to be entered in six places, three for each stage.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32 =
    vek_range_i32(0, 4, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32 =
    vek_range_i32(0, 4, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32 =
    vek_range_i32(0, 4, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32 =
    vek_list_i32(kFaderStates, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// Unlike the stream gain of the premix, this range is symmetric: -18 dB to +18 dB in thousandths
// of a dB, with the default 0 in the middle.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32 =
    vek_range_i32(-18000, 18000, 0);
// The limiter and the DC cut below document 1 as their default while the high-pass filter after
// them documents 0. By the catalogue, a postmix left at its defaults thus limits its output and
// removes DC but does not run the high-pass filter.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// The default -1 is a value of the list and not an error mark or an "unset" state; it is the first
// entry and carries the label "Disabled". Replacing it with 0 would document another mode, since 0
// is labelled "Multich".
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32 =
    vek_list_i32(kStereoModes, 0, -1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// The six Ossia input gains have the same bounds, -144 dB to 0 dB in thousandths of a dB. As 0 is
// both the upper bound and the default, these gains can only attenuate, and by default they leave
// the level as it is. Postmix gain and bypass gain also allow a boost, so their bounds must not be
// copied here.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32 =
    vek_range_i32(-144000, 0, 0);
// The switch controls the bypass, not the equaliser: 1 means that the headphone EQ is left out.
// The documented default of 1 for multichannel, front and wide therefore describes an EQ that is
// off. The AEQ_ENABLE switches below have the opposite sense, where 1 means that the EQ works.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
// Read together with the headphone EQ switches above: for multichannel, front and wide the
// defaults are bypass 1 and active EQ 0, so by the catalogue neither equaliser works in these
// three cases.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// From here a second set of three cases follows, stereo, bypass and downmix, each again with an
// input gain, a headphone EQ bypass and an active EQ switch. Together with the first set this
// gives eighteen records, so a change to one kind of setting usually concerns six of them in two
// separate places.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32 =
    vek_range_i32(-144000, 0, 0);
// Stereo is the exception among the six cases: its default is 0, so the headphone EQ is not
// bypassed. The other five document 1.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
// The stereo case is also the one whose active EQ defaults to 1; the other five document 0. With
// the bypass default of 0 above, stereo input in the multichannel room is thus the one case with
// both equalisers on by default.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
// The four postmix bypass ranges have the bounds and the defaults of the premix ones, with 0 for
// the two lower rate groups and 1 for the two higher. They are separate records, and the two
// stages stay in step only as long as both sets are edited.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32 =
    vek_range_i32(0, 63, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32 =
    vek_range_i32(0, 63, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32 =
    vek_range_i32(0, 63, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32 =
    vek_range_i32(0, 63, 1);
// This master volume counts in thousandths of a dB, from -144 dB to 0 dB, while the master volumes
// of the three EQ groups count in tenths and stop at -60 dB. A value taken from one of those has
// to be multiplied by 100: their default -120 corresponds to -12000 here.
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32 =
    vek_range_i32(-18000, 18000, 0);
// The twelve ranges of the postmix personal EQ hold the same bounds and defaults as the twelve of
// the premix volume EQ, record by record. Nothing links the two sets but the shared value lists,
// so a new bound for one group has to be entered for the other as well if they are to stay equal.
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32 =
    vek_list_i32(kEqModes, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32 =
    vek_range_i32(40, 100, 85);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32 =
    vek_range_i32(40, 100, 75);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32 =
    vek_range_i32(-91, -31, -66);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32 =
    vek_range_i32(-900, 0, -628, 1, 7);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32 =
    vek_range_i32(-900000, 900000, 172000, 1, 7);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32 =
    vek_list_i32(kContentDrTypes, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32 =
    vek_range_i32(0, 18, 10);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32 =
    vek_range_i32(-600, 0, -120);
// The default is 1, labelled "VolumeAwareEQ", where the modes of the other two EQ groups default
// to 0, "Bypass". This is the one difference in values between the twelve Oriel2 ranges and those
// groups. Copying a whole group over this one would silently change the documented default.
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32 =
    vek_list_i32(kEqModes, 0, 1);
// The Oriel2 records place the two master volume parameters directly after the mode, while the
// other EQ groups have them at the end. The order of definitions has no effect on a reader, since
// the records are reached by name or through the family list, but it matters when the groups are
// compared line by line.
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32 =
    vek_range_i32(-600, 0, -120);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32 =
    vek_range_i32(40, 100, 85);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32 =
    vek_range_i32(40, 100, 75);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32 =
    vek_range_i32(-91, -31, -66);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32 =
    vek_range_i32(-900, 0, -628, 1, 7);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32 =
    vek_range_i32(-900000, 900000, 172000, 1, 7);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32 =
    vek_list_i32(kContentDrTypes, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32 =
    vek_range_i32(0, 18, 10);

// ---- Label lists, one text per value of the range list, in list order ------------------

constinit const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64[] = {
    "1.0", "2.0", "5.0", "5.1", "7.1"};
// The texts start with "2.0" because kPremixOutputMasks starts with 0x6. The information record
// keeps just a pointer to this array, without a length, and the array has no null at its end, so
// the number of texts has to come from the range's value list. One text too few would make a
// reader go past the end for the last value.
constinit const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64[] = {
    "2.0", "5.0", "5.1", "7.1"};
// The texts equal those of the premix input, but the array is separate. Both follow kInputMasks,
// so a new input layout needs an entry in that list and one in each of the two arrays, at the same
// position.
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64[] = {
    "1.0", "2.0", "5.0", "5.1", "7.1"};
// One text for the one mask of kPostmixOutputMasks. It is still an array, so that the information
// record can point to it in the same way as for longer lists.
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64[] = {
    "2.0"};
// The compiler takes the array size from the texts given and does not compare it with the value
// list, so a missing or extra label builds without a message. For the switches the rule is two
// texts, the one for 0 first: swapping them would show an active shadow mode as "Disabled".
constinit const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32[] = {
    "Disabled", "Enabled"};
// Here the list values equal the positions, 0 to 3, so "VFade" belongs to 1 and "FadeOut" to 3.
// The postmix has an identical array of its own, and both must change when a state is added to
// kFaderStates.
constinit const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32[] = {
    "Sleep", "VFade", "FadeIn", "FadeOut"};
// The values are those of an on/off switch, and the meaning comes from these texts alone: 0 is the
// speaker and 1 the headphone. Parameters that share a value list can thus have different labels,
// which is why labels belong to the parameter and not to the list.
constinit const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32[] = {
    "Speaker", "Headphone"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32[] = {
    "Disabled", "Enabled"};
// The default 0 shows as "Bypass", and the other three texts stand for 1 to 3 in order. The same
// four texts are repeated for the postmix personal EQ and for Oriel2, so a renamed mode needs
// three edits to read the same in all groups.
constinit const char* const vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32[] = {
    "Bypass", "VolumeAwareEQ", "HearingLossEQ", "PersonalEQ"};
constinit const char* const vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32[] = {
    "Wide", "Mid", "Narrow"};
// Switches use two wordings in the catalogue, "Off" and "On" as here, or "Disabled" and "Enabled"
// as for the shadow modes. Code that recognises a switch by its label text has to know both pairs;
// the values 0 and 1 are the same for either.
constinit const char* const vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32[] = {
    "Sleep", "VFade", "FadeIn", "FadeOut"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32[] = {
    "Speaker", "Headphone"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32[] = {
    "Off", "On"};
// Position and value differ by one here, because kStereoModes begins with -1: "Disabled" is -1,
// "Multich" 0, "Front" 1, "Wide" 2 and "DisableOssia" 3. The first and the last text sound alike
// but belong to different values, -1 and 3, so a tool should keep both of them apart.
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32[] = {
    "Disabled", "Multich", "Front", "Wide", "DisableOssia"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32[] = {
    "Disabled", "Enabled"};
// Because the parameter is a bypass, "On" means that the headphone EQ is skipped. A tool that
// shows the label without the parameter's title would give the reader the opposite impression.
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32[] = {
    "Disabled", "Enabled"};
// This array says "Disabled" and "Enabled" where the other five headphone EQ bypass arrays say
// "Off" and "On". The order is the same, so 0 is still the state in which the EQ is not bypassed.
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32[] = {
    "Disabled", "Enabled"};
constinit const char* const vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32[] = {
    "Bypass", "VolumeAwareEQ", "HearingLossEQ", "PersonalEQ"};
constinit const char* const vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32[] = {
    "Wide", "Mid", "Narrow"};
constinit const char* const vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32[] = {
    "Off", "On"};
// The documented default of Oriel2 is 1 and so picks the second text, "VolumeAwareEQ"; the same
// array for the other EQ groups is entered at its first text by their default of 0.
constinit const char* const vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32[] = {
    "Bypass", "VolumeAwareEQ", "HearingLossEQ", "PersonalEQ"};
constinit const char* const vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32[] = {
    "Off", "On"};
constinit const char* const vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32[] = {
    "Wide", "Mid", "Narrow"};

// ---- Information records -----------------------------------------------------------------

constinit const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL},
    &vekPppApiRange_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL,
    "VEK_PARAM_RESET_DEFAULT_CONFIG_NUL",
    "Default",
    "Default configuration",
    "Reset default configuration",
    "",
    "--reset-default-config",
    0.0f,
    34u,
    nullptr};

// The fields are set by position: head, range, name, short label, title, description, unit,
// command line option, scale, flags, labels. Six neighbouring fields are texts, so two of them
// swapped would still compile and merely show up in the wrong place. Fields that do not apply are
// filled and not left out: an empty text for the unit, 0.0f for the scale and a null pointer for
// the labels.
constinit const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL},
    &vekPppApiRange_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL,
    "VEK_PARAM_RESET_INTERNAL_BUFFER_NUL",
    "Reset",
    "Reset internal buffers",
    "Clear the internal buffers and filter states",
    "",
    "--reset-internal-buffer",
    0.0f,
    34u,
    nullptr};

// The unit text is "Sample", so the value is a count of samples and not a time: the upper bound of
// 1024 is about 21 ms at 48000 Hz but 32 ms at 32000 Hz. This is the delay of the circular buffer;
// the algorithm latency is a separate parameter whose description excludes it, so the full delay
// is the sum of the two.
constinit const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32},
    &vekPppApiRange_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32,
    "VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32",
    "Delay",
    "Buffering latency",
    "Buffering latency in samples used by circular buffer to support arbitrary frame size.",
    "Sample",
    "--buffer-latency",
    0.0f,
    8224u,
    nullptr};

// The option "--version" has no stage prefix, and the record is shared by the common lists of
// premix and postmix. The same goes for the two resets and the buffer latency, so a tool that
// collects options from both lists meets these four twice and has to merge them or drop the
// repeats.
constinit const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_LIBRARY_DESCRIPTION_STRING},
    &vekPppApiRange_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING,
    "VEK_PARAM_LIBRARY_DESCRIPTION_STRING",
    "Version",
    "SDK version description",
    "Displays the versions of SDK and subcomponents",
    "",
    "--version",
    0.0f,
    64u,
    nullptr};

// The command line option is an empty string and not a null pointer, so the field can be printed
// like the others, but a tool that registers options has to test for the empty text first. The
// frame size matters to callers: with a minimum of 256 samples, for example, a block of 512 fits
// and one of 600 does not.
constinit const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_MIN_FRAME_SAMPLES_I32},
    &vekPppApiRange_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32,
    "VEK_PARAM_MIN_FRAME_SAMPLES_I32",
    "Min frame",
    "Minimum frame size",
    "Minimum frame size in sample. Number of input samples must be an integer multiple of this size.",
    "Sample",
    "",
    0.0f,
    33u,
    nullptr};

// Like the minimum frame size, this parameter has an empty option text and a range that is zero
// throughout, so the catalogue supplies its name and description but no limits. The actual delay
// has to come from the stage.
constinit const vekPppApiInfoRecord vekPppApiInfo_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32},
    &vekPppApiRange_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32,
    "VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32",
    "Latency",
    "Algorithm latency",
    "Processing delay of the stage in samples, not counting the buffering latency.",
    "Sample",
    "",
    0.0f,
    33u,
    nullptr};

// The head holds the same parameter number as the postmix record for this setting, and the name
// text is the same too. The number alone therefore does not pick one record: a lookup has to start
// from the family list of the right stage. The range, the description and the option text are what
// differ. The labels are null although the range is a list, as the rates in Hz can be shown as
// they are.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_INPUT_SAMPLERATE_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32,
    "VEK_PARAM_INPUT_SAMPLERATE_I32",
    "In SR",
    "Input sample rate",
    "Tovra Premix input sample rate",
    "Hz",
    "--tovra-premix-input-sample-rate",
    0.0f,
    33u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_OUTPUT_SAMPLERATE_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32,
    "VEK_PARAM_OUTPUT_SAMPLERATE_I32",
    "Out SR",
    "Output sample rate",
    "Tovra Premix output sample rate",
    "Hz",
    "--tovra-premix-output-sample-rate",
    0.0f,
    33u,
    nullptr};

// The unit is an empty text because the value is a plain count. The count does not say which
// speakers are meant; that is left to the channel mask parameter, which has to agree with it: 6
// channels go with 0x3f, the entry labelled "5.1".
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_INPUT_CHANNELS_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32,
    "VEK_PARAM_INPUT_CHANNELS_I32",
    "In Ch",
    "Input channels",
    "Tovra Premix number of input channels",
    "",
    "--tovra-premix-input-channels",
    0.0f,
    33u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_OUTPUT_CHANNELS_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32,
    "VEK_PARAM_OUTPUT_CHANNELS_I32",
    "Out Ch",
    "Output channels",
    "Tovra Premix number of output channels",
    "",
    "--tovra-premix-output-channels",
    0.0f,
    33u,
    nullptr};

// The last field links the masks to their texts by position: a reader finds 0x3f at index 3 of the
// range's list and takes index 3 of the labels, "5.1". The pointer has to name the array made for
// this very range. The array of the output mask would compile just as well, but it has no "1.0"
// and would give "7.1" for 0x3f.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_INPUT_CHANNEL_MASK_I64},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64,
    "VEK_PARAM_INPUT_CHANNEL_MASK_I64",
    "In Mask",
    "Input channel mask",
    "Tovra Premix input channel mask",
    "",
    "--tovra-premix-input-channel-mask",
    0.0f,
    289u,
    vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64};

// The range and the labels named here both begin with stereo. They are two separate fields, so a
// change that points the record to another range has to exchange the label pointer too.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_OUTPUT_CHANNEL_MASK_I64},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64,
    "VEK_PARAM_OUTPUT_CHANNEL_MASK_I64",
    "Out Mask",
    "Output channel mask",
    "Tovra Premix output channel mask",
    "",
    "--tovra-premix-output-channel-mask",
    0.0f,
    289u,
    vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64};

// From here the six stream parameters repeat with the postmix ranges and options. The heads and
// names equal those of the premix copies, which lets the same parameter number be used with either
// stage, while the option texts differ so that both stages can be set on one command line.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_INPUT_SAMPLERATE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32,
    "VEK_PARAM_INPUT_SAMPLERATE_I32",
    "In SR",
    "Input sample rate",
    "Tovra Postmix input sample rate",
    "Hz",
    "--tovra-postmix-input-sample-rate",
    0.0f,
    32u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_OUTPUT_SAMPLERATE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32,
    "VEK_PARAM_OUTPUT_SAMPLERATE_I32",
    "Out SR",
    "Output sample rate",
    "Tovra Postmix output sample rate",
    "Hz",
    "--tovra-postmix-output-sample-rate",
    0.0f,
    32u,
    nullptr};

// The limits come from the postmix range, 1 to 8 channels, although the output of the same stage
// is fixed at 2. Input and output counts must therefore be handled as separate values when buffers
// are sized for this stage.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_INPUT_CHANNELS_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32,
    "VEK_PARAM_INPUT_CHANNELS_I32",
    "In Ch",
    "Input channels",
    "Tovra Postmix number of input channels",
    "",
    "--tovra-postmix-input-channels",
    0.0f,
    33u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_OUTPUT_CHANNELS_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32,
    "VEK_PARAM_OUTPUT_CHANNELS_I32",
    "Out Ch",
    "Output channels",
    "Tovra Postmix number of output channels",
    "",
    "--tovra-postmix-output-channels",
    0.0f,
    33u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_INPUT_CHANNEL_MASK_I64},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64,
    "VEK_PARAM_INPUT_CHANNEL_MASK_I64",
    "In Mask",
    "Input channel mask",
    "Tovra Postmix input channel mask",
    "",
    "--tovra-postmix-input-channel-mask",
    0.0f,
    289u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64};

// A list of one value with one label: a tool that builds a selection from it gets the single entry
// "2.0". The parameter is described all the same, so both stages offer the same six stream
// parameters.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_OUTPUT_CHANNEL_MASK_I64},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64,
    "VEK_PARAM_OUTPUT_CHANNEL_MASK_I64",
    "Out Mask",
    "Output channel mask",
    "Tovra Postmix output channel mask",
    "",
    "--tovra-postmix-output-channel-mask",
    0.0f,
    289u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64};

// Shadow mode lets several settings change together: values written while it is on are held back
// and take effect when it is left. A caller that turns it on has to turn it off again, or its
// changes stay in the shadow block. Each stage has its own switch, so holding back changes in the
// premix does not hold them back in the postmix.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_SHADOW_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32,
    "VEK_PARAM_TOVRA_PREMIX_SHADOW_I32",
    "Shadow",
    "Shadow mode",
    "Hold parameter changes in the shadow block until shadow mode is left",
    "",
    "--tovra-premix-shadow",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32};

// With the switch on, a parameter change goes to the shadow variables and starts the fade by
// itself, according to the description. With it off, the documented default, that does not happen
// automatically. The three fade lengths that follow give the shape of the fade; at their
// documented default of 0 it would have no length.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32,
    "VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32",
    "Fade trigger",
    "Fade trigger mode",
    "Set the shadow variables and trigger v-fade automatically if enabled",
    "",
    "--tovra-premix-fader-trigger-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32};

// The unit "Frame" sets the fade lengths apart from the latencies, which are in samples. To get
// samples, multiply by the frame size in use: 2 frames of 256 samples make 512.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32,
    "VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32",
    "Fade out",
    "Fade out length",
    "Tovra Premix fade-out length in frames",
    "Frame",
    "--tovra-premix-fader-out-length",
    0.0f,
    16416u,
    nullptr};

// The hold is the middle part of the fade, in which the output is silent. With lengths of 1, 2 and
// 1 frames, for example, the whole fade takes 4 frames, 2 of them silent.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32,
    "VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32",
    "Fade hold",
    "Fade hold length",
    "Tovra Premix length of the silent hold between fade-out and fade-in in frames",
    "Frame",
    "--tovra-premix-fader-hold-length",
    0.0f,
    16416u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32,
    "VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32",
    "Fade in",
    "Fade in length",
    "Tovra Premix fade-in length in frames",
    "Frame",
    "--tovra-premix-fader-in-length",
    0.0f,
    16416u,
    nullptr};

// The short label, the title and the label texts are meant for display; a program should compare
// the state with the numbers of kFaderStates, where 0 is "Sleep" and anything above it one of the
// other states.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32,
    "VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32",
    "Fader State",
    "Fader State",
    "Tovra Premix Fader State",
    "",
    "--tovra-premix-fader-state",
    0.0f,
    16392u,
    vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32,
    "VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32",
    "Out Dev",
    "Output device mode",
    "Tovra Premix output device",
    "",
    "--tovra-premix-output-device-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32};

// The scale says how to turn the integer into the shown unit: divide by 1000, so -6000 is shown as
// -6 dB, and multiply by 1000 on the way back. The title says "Linear", but unit and scale make
// the value a level in dB and not a linear factor; a factor of 0.5 would have to be converted to
// about -6021 first.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32,
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32",
    "Ln Strm Gn",
    "Linear Stream Gain",
    "Stream gain",
    "dB",
    "--tovra-premix-stream-gain",
    1000.0f,
    2080u,
    nullptr};

// The name mentions 44 kHz, but the title and the description include 32 kHz as well. Likewise the
// groups for 96 and 192 kHz include 88.2 and 176.4 kHz, so the seven rates of kSampleRates fall
// into four groups, and the record has to be chosen by group and not by the number in its name.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32,
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32",
    "Bypass 44k",
    "Bypass mode 32 and 44.1 kHz",
    "Tovra Premix bypass mode at 32 and 44.1 kHz",
    "",
    "--tovra-premix-bypass-mode-44k",
    0.0f,
    288u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32,
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32",
    "Bypass 48k",
    "Bypass mode 48 kHz",
    "Tovra Premix bypass mode at 48 kHz",
    "",
    "--tovra-premix-bypass-mode-48k",
    0.0f,
    288u,
    nullptr};

// The scale is 0.0f and the unit empty, so the number is to be shown as it is. The labels are
// null, since the range is a span of 0 to 63 and has no list to which texts could be matched.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32,
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32",
    "Bypass 96k",
    "Bypass mode 88.2 and 96 kHz",
    "Tovra Premix bypass mode at 88.2 and 96 kHz",
    "",
    "--tovra-premix-bypass-mode-88k-96k",
    0.0f,
    288u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
    "VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32",
    "Bypass 192k",
    "Bypass mode 176.4 and 192 kHz",
    "Tovra Premix bypass mode at 176.4 and 192 kHz",
    "",
    "--tovra-premix-bypass-mode-176k-192k",
    0.0f,
    288u,
    nullptr};

// When this is on, the premix does not apply the stream gain itself but just the headroom
// attenuation, and a later stage has to add the gain. If nothing after the premix does so, the
// stream keeps the wrong level. With the documented default of 0 the gain stays in the premix.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32,
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32",
    "Strm gn Dwnstrm",
    "Stream Gain downstream",
    "Leave the stream gain to a later stage and apply only the headroom attenuation",
    "",
    "--tovra-premix-stream-gain-downstream",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32};

// The limit is a negative level: -6000 allows up to 6 dB of attenuation, and a value closer to 0
// allows less. It works together with the ratio below, which sets how much attenuation goes with a
// given boost, while this parameter caps the result.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32,
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32",
    "Strm gn Head rm limit",
    "Stream Gain headroom limit",
    "Max amount of attenuation that headroom manager can apply",
    "dB",
    "--tovra-premix-stream-gain-headroom-limit",
    1000.0f,
    2080u,
    nullptr};

// The scale 32768.0f is needed to read this value: without it the default would look like 32768
// and not 1.0. The unit text is empty because a ratio has none. The scale field holds a float, and
// 32768 is a power of two, so the division is exact for each value up to the bound of 4194304.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32},
    &vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32,
    "VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32",
    "Strm gn Head rm ratio",
    "Stream Gain headroom ratio",
    "Ratio between stream gain boost and headroom attenuation",
    "",
    "--tovra-premix-stream-gain-headroom-ratio",
    32768.0f,
    8u,
    nullptr};

// The labels serve the range's list kEqModes, entry for entry. The option prefix
// "--premix-vol-eq-" keeps the twelve parameters of this group apart from those of the postmix
// personal EQ and of Oriel2, which have the same short labels and mostly the same titles.
constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32",
    "Mode",
    "Premix Volume Eq Mode",
    "VEK Premix Volume Eq mode",
    "",
    "--premix-vol-eq-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32};

// The unit is dB but the scale is 0.0f, because the integer is already in whole dB. A reader must
// treat 0 as "no scaling" and skip the division; dividing 85 by it would give infinity in floating
// point arithmetic.
constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32",
    "Target SPL",
    "Target SPL",
    "Target sound pressure level",
    "dB",
    "--premix-vol-eq-target-spl",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32",
    "System SPL",
    "System SPL",
    "Sound pressure level of the system at full scale",
    "dB",
    "--premix-vol-eq-system-spl",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32",
    "Calib Level",
    "System calibration level",
    "System calibration level",
    "dB",
    "--premix-vol-eq-system-calib-level",
    0.0f,
    8u,
    nullptr};

// The scale is set although the unit is empty, so the two fields have to be handled separately:
// the raw value 5 is shown as 0.5 without a unit. The range allows eleven settings, 0.0 to 1.0 in
// steps of 0.1.
constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32",
    "HF Comp",
    "HF compensation factor",
    "High frequency compensation factor",
    "",
    "--premix-vol-eq-hf-comp-factor",
    10.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32",
    "LF Comp",
    "LF compensation factor",
    "Low frequency compensation factor",
    "",
    "--premix-vol-eq-lf-comp-factor",
    10.0f,
    8u,
    nullptr};

// The scale of 10 applies to each of the seven values, so an entry of -305 stands for -30.5 dB.
// The number of values is not a field of this record but comes from the range, and a buffer for
// the parameter needs room for seven 32-bit integers, 28 bytes.
constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32",
    "Hearing Test",
    "Hearing test",
    "Hearing test results, seven values",
    "dB",
    "--premix-vol-eq-hearing-test",
    10.0f,
    520u,
    nullptr};

// The scale is 10000 here and 10 for the hearing test itself. Both records show dB, so the values
// can be compared once each has been divided by its own scale: -628 becomes -62.8 and 172000
// becomes 17.2.
constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32",
    "Ref Hearing Test",
    "Reference hearing test",
    "Reference hearing test, seven values",
    "dB",
    "--premix-vol-eq-ref-hearing-test",
    10000.0f,
    520u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32",
    "Content DR",
    "Content dynamic range type",
    "Dynamic range of the content",
    "",
    "--premix-vol-eq-content-dr-type",
    0.0f,
    8u,
    vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32",
    "Max LF Boost",
    "Maximum LF boost",
    "Largest bass boost",
    "dB",
    "--premix-vol-eq-max-lf-boost",
    0.0f,
    8u,
    nullptr};

// "Downstream" means that another stage applies the master volume: the EQ is told the volume so
// that it can adapt to it but leaves the level change to that stage. The documented default 1
// describes this case, so a chain in which no later stage applies the volume needs the value 0.
constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32",
    "MV Dwnstrm",
    "Master volume downstream",
    "Master volume is applied by a later stage",
    "",
    "--premix-vol-eq-mv-downstream",
    0.0f,
    8u,
    vekPppApiInfoLabeled_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32};

// The volume is in tenths of a dB, so one raw step is 0.1 dB and -120 is shown as -12 dB. The
// switch above decides who applies this level.
constinit const vekPppApiInfoRecord vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32},
    &vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32,
    "VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32",
    "Master Vol",
    "Master volume",
    "Listening volume",
    "dB",
    "--premix-vol-eq-master-volume",
    10.0f,
    2080u,
    nullptr};

// The text is the same as for the premix, but the parameter number and the option are the
// postmix's own. Unlike the six stream parameters, the settings of a stage have separate numbers
// for premix and postmix, so the number alone tells which stage is meant.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32,
    "VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32",
    "Shadow",
    "Shadow mode",
    "Hold parameter changes in the shadow block until shadow mode is left",
    "",
    "--tovra-postmix-shadow",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32,
    "VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32",
    "Fade out",
    "Fade out length",
    "Tovra Postmix fade-out length in frames",
    "Frame",
    "--tovra-postmix-fader-out-length",
    0.0f,
    16416u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32,
    "VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32",
    "Fade hold",
    "Fade hold length",
    "Tovra Postmix length of the silent hold between fade-out and fade-in in frames",
    "Frame",
    "--tovra-postmix-fader-hold-length",
    0.0f,
    16416u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32,
    "VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32",
    "Fade in",
    "Fade in length",
    "Tovra Postmix fade-in length in frames",
    "Frame",
    "--tovra-postmix-fader-in-length",
    0.0f,
    16416u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32",
    "Fader State",
    "Fader State",
    "Tovra Postmix Fader State",
    "",
    "--tovra-postmix-fader-state",
    0.0f,
    16392u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32};

// In the definitions the postmix trigger follows the fader state, while the premix one comes
// before the fade lengths. The postmix family list has the same order, so a tool must find
// parameters by the number in the head and not by their position in a family.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32,
    "VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32",
    "Fade trigger",
    "Fade trigger mode",
    "Set the shadow variables and trigger v-fade automatically if enabled",
    "",
    "--tovra-postmix-fader-trigger-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32",
    "Out Dev",
    "Output device mode",
    "Tovra Postmix output device",
    "",
    "--tovra-postmix-output-device-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32};

// A raw value of 1500 means +1.5 dB. The postmix has three level settings with this scale outside
// the Ossia group: this gain, the volume before the limiter and the gain on the bypass path. They
// belong to different points of the signal path, so setting one does not replace another.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32,
    "VEK_PARAM_TOVRA_POSTMIX_GAIN_I32",
    "Gain",
    "Postmix gain",
    "Tovra Postmix gain",
    "dB",
    "--tovra-postmix-gain",
    1000.0f,
    2080u,
    nullptr};

// The limiter has a volume of its own in front of it, described by LIMITER_MASTER_VOLUME further
// down. This switch turns on the limiting, and that parameter sets the level that reaches it.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32",
    "Limiter",
    "Limiter enable",
    "Tovra Postmix output limiter",
    "",
    "--tovra-postmix-limiter-enable",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32",
    "DC Cut",
    "DC cut enable",
    "Tovra Postmix DC cut filter",
    "",
    "--tovra-postmix-dc-cut-enable",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32",
    "HPF",
    "High-pass filter enable",
    "Tovra Postmix output high-pass filter",
    "",
    "--tovra-postmix-hpf-enable",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32};

// Despite the word "stereo", this selects how stereo input is treated and not the output, which is
// two channels in either case. The labels must be read through the list beginning with -1. The
// choice also decides which of the per-case settings below matter: front, wide, stereo in the
// multichannel room, or no virtualization.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32",
    "OSSIA Stereo",
    "OSSIA stereo mode",
    "Ossia mode for stereo input",
    "",
    "--tovra-postmix-ossia-stereo-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32};

// Multichannel input has just two choices, so an on/off list is enough here, while stereo input
// has five. The settings for multichannel input come in two sets as well, those named MULTI_CH and
// those named DOWNMIX.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32",
    "OSSIA Multich",
    "OSSIA multichannel mode",
    "Ossia downmix for multichannel input",
    "",
    "--tovra-postmix-ossia-multi-ch-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32};

// The gain belongs to one case of the six, so changing it has no effect on the level of the
// others. A raw value of -3000 is -3 dB; positive values are outside the range, as its upper bound
// is 0.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32",
    "OSSIA Gn Multich",
    "OSSIA input gain Multich",
    "Ossia input gain for multichannel input",
    "dB",
    "--tovra-postmix-ossia-input-gain-multi-ch",
    1000.0f,
    2056u,
    nullptr};

// "SS" is spelled out in the description as super stereo, and the front room is one of its two
// forms. The stereo mode list has matching entries, "Front" for 1 and "Wide" for 2, so these
// settings concern stereo input although the names do not say so.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32",
    "OSSIA Gn SS Front",
    "OSSIA input gain SS Front",
    "Ossia input gain for super stereo front room",
    "dB",
    "--tovra-postmix-ossia-input-gain-ss-front",
    1000.0f,
    2056u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32",
    "OSSIA Gn SS Wide",
    "OSSIA input gain SS Wide",
    "Ossia input gain for super stereo wide room",
    "dB",
    "--tovra-postmix-ossia-input-gain-ss-wide",
    1000.0f,
    2056u,
    nullptr};

// A value of 1 takes the headphone EQ out of the path for multichannel input. To have the EQ work,
// write 0; a user interface with a box named "headphone EQ" has to invert the value.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32",
    "OSSIA HPEQ Multich",
    "OSSIA bypass HPEQ Multich",
    "Bypass the Ossia headphone EQ for multichannel input",
    "",
    "--tovra-postmix-ossia-bypass-hpeq-multi-ch",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32",
    "OSSIA HPEQ SS Front",
    "OSSIA bypass HPEQ SS Front",
    "Bypass the Ossia headphone EQ for super stereo front room",
    "",
    "--tovra-postmix-ossia-bypass-hpeq-ss-front",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32",
    "OSSIA HPEQ SS Wide",
    "OSSIA bypass HPEQ SS Wide",
    "Bypass the Ossia headphone EQ for super stereo wide room",
    "",
    "--tovra-postmix-ossia-bypass-hpeq-ss-wide",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32};

// This switch is not inverted: 1 turns the active EQ on. It is independent of the headphone EQ
// bypass, so the four combinations of the two switches can all be expressed, and both EQs are on
// with bypass 0 and this at 1.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32,
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32",
    "AEQ Multich",
    "AEQ enable Multich",
    "Active EQ for multichannel input",
    "",
    "--tovra-postmix-aeq-enable-multi-ch",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32,
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32",
    "AEQ SS Front",
    "AEQ enable SS Front",
    "Active EQ for super stereo front room",
    "",
    "--tovra-postmix-aeq-enable-ss-front",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32,
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32",
    "AEQ SS Wide",
    "AEQ enable SS Wide",
    "Active EQ for super stereo wide room",
    "",
    "--tovra-postmix-aeq-enable-ss-wide",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32};

// STEREO in the name means stereo input played in the multichannel room, which sets it apart from
// the front and the wide room. It is the counterpart of the "Multich" entry of the stereo mode,
// value 0.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32",
    "OSSIA Gn Stereo",
    "OSSIA input gain Stereo",
    "Ossia input gain for stereo input in the multichannel room",
    "dB",
    "--tovra-postmix-ossia-input-gain-stereo",
    1000.0f,
    2056u,
    nullptr};

// BYPASS is here the name of a case, stereo input without virtualization, and not an action: the
// parameter is a gain that still applies in that case. It is also different from the postmix
// bypass gain, which has its own record and allows a boost of up to 18 dB.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32",
    "OSSIA Gn Bypass",
    "OSSIA input gain Bypass",
    "Ossia input gain for stereo input without virtualization",
    "dB",
    "--tovra-postmix-ossia-input-gain-bypass",
    1000.0f,
    2056u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32",
    "OSSIA Gn Downmix",
    "OSSIA input gain Downmix",
    "Ossia input gain for multichannel input downmix",
    "dB",
    "--tovra-postmix-ossia-input-gain-downmix",
    1000.0f,
    2056u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32",
    "OSSIA HPEQ Stereo",
    "OSSIA bypass HPEQ Stereo",
    "Bypass the Ossia headphone EQ for stereo input in the multichannel room",
    "",
    "--tovra-postmix-ossia-bypass-hpeq-stereo",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32};

// The word occurs twice with two meanings: the first BYPASS is the action, leaving out the
// headphone EQ, and the second is the case, stereo input without virtualization. The value 1 thus
// means that the EQ is skipped for stereo input that is not virtualized.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32",
    "OSSIA HPEQ Bypass",
    "OSSIA bypass HPEQ Bypass",
    "Bypass the Ossia headphone EQ for stereo input without virtualization",
    "",
    "--tovra-postmix-ossia-bypass-hpeq-bypass",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32,
    "VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32",
    "OSSIA HPEQ Downmix",
    "OSSIA bypass HPEQ Downmix",
    "Bypass the Ossia headphone EQ for multichannel input downmix",
    "",
    "--tovra-postmix-ossia-bypass-hpeq-downmix",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32,
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32",
    "AEQ Stereo",
    "AEQ enable Stereo",
    "Active EQ for stereo input in the multichannel room",
    "",
    "--tovra-postmix-aeq-enable-stereo",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32,
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32",
    "AEQ Bypass",
    "AEQ enable Bypass",
    "Active EQ for stereo input without virtualization",
    "",
    "--tovra-postmix-aeq-enable-bypass",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32,
    "VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32",
    "AEQ Downmix",
    "AEQ enable Downmix",
    "Active EQ for multichannel input downmix",
    "",
    "--tovra-postmix-aeq-enable-downmix",
    0.0f,
    8u,
    vekPppApiInfoLabeled_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32};

// As in the premix, the 44 kHz record also serves 32 kHz. The bypass modes of the two stages have
// separate numbers and options, so a mode chosen for one stage at some rate leaves the other stage
// unchanged.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32,
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32",
    "Bypass 44k",
    "Bypass mode 32 and 44.1 kHz",
    "Tovra Postmix bypass mode at 32 and 44.1 kHz",
    "",
    "--tovra-postmix-bypass-mode-44k",
    0.0f,
    288u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32,
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32",
    "Bypass 48k",
    "Bypass mode 48 kHz",
    "Tovra Postmix bypass mode at 48 kHz",
    "",
    "--tovra-postmix-bypass-mode-48k",
    0.0f,
    288u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32,
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32",
    "Bypass 96k",
    "Bypass mode 88.2 and 96 kHz",
    "Tovra Postmix bypass mode at 88.2 and 96 kHz",
    "",
    "--tovra-postmix-bypass-mode-88k-96k",
    0.0f,
    288u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32,
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32",
    "Bypass 192k",
    "Bypass mode 176.4 and 192 kHz",
    "Tovra Postmix bypass mode at 176.4 and 192 kHz",
    "",
    "--tovra-postmix-bypass-mode-176k-192k",
    0.0f,
    288u,
    nullptr};

// The level is applied before the limiter, so lowering it also reduces how much the limiter has to
// do; the same reduction after the limiter would leave the limiting as it was. The scale is 1000,
// against 10 for the master volumes of the EQ groups, so -20 dB is -20000 here and -200 there.
constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32,
    "VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32",
    "Lim Master Vol",
    "Limiter master volume",
    "Tovra Postmix master volume applied before the limiter",
    "dB",
    "--tovra-postmix-limiter-master-volume",
    1000.0f,
    2080u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32},
    &vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32,
    "VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32",
    "Bypass Gain",
    "Bypass gain",
    "Tovra Postmix gain on the bypass path",
    "dB",
    "--tovra-postmix-bypass-gain",
    1000.0f,
    2080u,
    nullptr};

// The personal EQ records repeat the structure of the premix volume EQ group with numbers, ranges,
// labels and options of their own. When one is copied to the other, four references have to change
// together: the number in the head, the range, the name text and the label pointer. A forgotten
// one still compiles and describes the wrong parameter.
constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32",
    "Mode",
    "Postmix Personal Eq Mode",
    "VEK Postmix Personal Eq mode",
    "",
    "--postmix-personal-eq-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32",
    "Target SPL",
    "Target SPL",
    "Target sound pressure level",
    "dB",
    "--postmix-personal-eq-target-spl",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32",
    "System SPL",
    "System SPL",
    "Sound pressure level of the system at full scale",
    "dB",
    "--postmix-personal-eq-system-spl",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32",
    "Calib Level",
    "System calibration level",
    "System calibration level",
    "dB",
    "--postmix-personal-eq-system-calib-level",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32",
    "HF Comp",
    "HF compensation factor",
    "High frequency compensation factor",
    "",
    "--postmix-personal-eq-hf-comp-factor",
    10.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32",
    "LF Comp",
    "LF compensation factor",
    "Low frequency compensation factor",
    "",
    "--postmix-personal-eq-lf-comp-factor",
    10.0f,
    8u,
    nullptr};

// As in the other EQ groups, the seven values share one scale and one pair of bounds. The raw
// limit of -900 is -90 dB, so a result entered in whole dB has to be multiplied by 10 first: -45
// dB is -450, while a raw -45 would mean -4.5 dB.
constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32",
    "Hearing Test",
    "Hearing test",
    "Hearing test results, seven values",
    "dB",
    "--postmix-personal-eq-hearing-test",
    10.0f,
    520u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32",
    "Ref Hearing Test",
    "Reference hearing test",
    "Reference hearing test, seven values",
    "dB",
    "--postmix-personal-eq-ref-hearing-test",
    10000.0f,
    520u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32",
    "Content DR",
    "Content dynamic range type",
    "Dynamic range of the content",
    "",
    "--postmix-personal-eq-content-dr-type",
    0.0f,
    8u,
    vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32",
    "Max LF Boost",
    "Maximum LF boost",
    "Largest bass boost",
    "dB",
    "--postmix-personal-eq-max-lf-boost",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32",
    "MV Dwnstrm",
    "Master volume downstream",
    "Master volume is applied by a later stage",
    "",
    "--postmix-personal-eq-mv-downstream",
    0.0f,
    8u,
    vekPppApiInfoLabeled_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32},
    &vekPppApiRange_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32,
    "VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32",
    "Master Vol",
    "Master volume",
    "Listening volume",
    "dB",
    "--postmix-personal-eq-master-volume",
    10.0f,
    2080u,
    nullptr};

// The four mode texts are the same as in the other EQ groups, so a user sees the same choices. The
// number in the head and the option prefix "--oriel2-" tell the groups apart, as the short label
// "Mode" is the same in all three.
constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_MODE_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32,
    "VEK_PARAM_ORIEL2_MODE_I32",
    "Mode",
    "Oriel2 Mode",
    "VEK Oriel2 mode",
    "",
    "--oriel2-mode",
    0.0f,
    8u,
    vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32,
    "VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32",
    "MV Dwnstrm",
    "Master volume downstream",
    "Master volume is applied by a later stage",
    "",
    "--oriel2-mv-downstream",
    0.0f,
    8u,
    vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32};

// Tenths of a dB, as in the other two EQ groups, so the same volume can be handed to all three
// without conversion. The limiter volume of the postmix is the one that needs a factor of 100.
constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_MASTERVOLUME_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32,
    "VEK_PARAM_ORIEL2_MASTERVOLUME_I32",
    "Master Vol",
    "Master volume",
    "Listening volume",
    "dB",
    "--oriel2-master-volume",
    10.0f,
    2080u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_TARGET_SPL_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32,
    "VEK_PARAM_ORIEL2_TARGET_SPL_I32",
    "Target SPL",
    "Target SPL",
    "Target sound pressure level",
    "dB",
    "--oriel2-target-spl",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_SYSTEM_SPL_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32,
    "VEK_PARAM_ORIEL2_SYSTEM_SPL_I32",
    "System SPL",
    "System SPL",
    "Sound pressure level of the system at full scale",
    "dB",
    "--oriel2-system-spl",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32,
    "VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32",
    "Calib Level",
    "System calibration level",
    "System calibration level",
    "dB",
    "--oriel2-system-calib-level",
    0.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32,
    "VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32",
    "HF Comp",
    "HF compensation factor",
    "High frequency compensation factor",
    "",
    "--oriel2-hf-comp-factor",
    10.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32,
    "VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32",
    "LF Comp",
    "LF compensation factor",
    "Low frequency compensation factor",
    "",
    "--oriel2-lf-comp-factor",
    10.0f,
    8u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_HTEST_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32,
    "VEK_PARAM_ORIEL2_HTEST_I32",
    "Hearing Test",
    "Hearing test",
    "Hearing test results, seven values",
    "dB",
    "--oriel2-hearing-test",
    10.0f,
    520u,
    nullptr};

// Reference and measured values must be scaled separately before use, by 10000 here and by 10 in
// the record above. A reference of 17.2 dB written with the scale of the other record would be
// 172, which this one reads as 0.0172 dB; it lies within the bounds, so a range check would not
// notice.
constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_REFHTEST_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32,
    "VEK_PARAM_ORIEL2_REFHTEST_I32",
    "Ref Hearing Test",
    "Reference hearing test",
    "Reference hearing test, seven values",
    "dB",
    "--oriel2-ref-hearing-test",
    10000.0f,
    520u,
    nullptr};

constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32,
    "VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32",
    "Content DR",
    "Content dynamic range type",
    "Dynamic range of the content",
    "",
    "--oriel2-content-dr-type",
    0.0f,
    8u,
    vekPppApiInfoLabeled_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32};

// The whole dB of this limit contrast with the scaled values next to it: 10 means 10 dB here, but
// 1.0 for a compensation factor and 1 dB for the master volume. The 0.0f in the scale field is
// what tells a reader to use the number unchanged.
constinit const vekPppApiInfoRecord vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32 = {
    {VEK_PPP_API_RECORD_PARAM, VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32},
    &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32,
    "VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32",
    "Max LF Boost",
    "Maximum LF boost",
    "Largest bass boost",
    "dB",
    "--oriel2-max-lf-boost",
    0.0f,
    8u,
    nullptr};

// ---- Family lists: a title record, the information records in presentation order, null --

constinit const vekPppApiTitleRecord vekPppApiTitle_TovraPremixApiInfoCommon = {{VEK_PPP_API_RECORD_TITLE, 0}, "Common", "Common API", "Common API parameters"};
// The list mixes a title record and information records, so its elements are pointers to the head
// that both kinds begin with. A reader looks at the record kind in the head before it treats the
// address as one or the other. The array has no stored length; the null at the end stops the walk
// and must stay last. Six premix stream records come first, then four records shared with the
// postmix.
constinit const vekPppApiRecordHead* const vekPppTovraPremixApiInfoCommon[] = {
    &vekPppApiTitle_TovraPremixApiInfoCommon.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64.head,
    &vekPppApiInfo_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL.head,
    &vekPppApiInfo_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL.head,
    &vekPppApiInfo_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32.head,
    &vekPppApiInfo_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING.head,
    nullptr};
// The number in a title's head is 0 because a title stands for a whole family and not for a
// parameter. The kind in the head has to be checked first, so that this 0 is not taken for a
// parameter number. The three texts go from short to long, like those of the information records.
constinit const vekPppApiTitleRecord vekPppApiTitle_PremixVolEqApiInfo = {{VEK_PPP_API_RECORD_TITLE, 0}, "Premix Vol Eq", "Premix Volume Eq", "Premix Volume Eq"};
// The order of the entries is the order in which a tool shows them, starting with the mode. The
// order can be changed freely between the title and the null; a record placed after the null would
// never be reached by a walk through the list.
constinit const vekPppApiRecordHead* const vekPppPremixVolEqApiInfo[] = {
    &vekPppApiTitle_PremixVolEqApiInfo.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32.head,
    &vekPppApiInfo_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32.head,
    nullptr};
constinit const vekPppApiTitleRecord vekPppApiTitle_TovraPremixApiInfo = {{VEK_PPP_API_RECORD_TITLE, 0}, "Tovra Premix", "Tovra Premix", "VEK Tovra Premix"};
// Fifteen parameters of the premix stage follow the title. The stream parameters are not repeated
// here, since they are in the common list, so a complete picture of the stage needs both lists. A
// new premix parameter has to be added here by hand: defining its information record alone does
// not bring it into the list.
constinit const vekPppApiRecordHead* const vekPppTovraPremixApiInfo[] = {
    &vekPppApiTitle_TovraPremixApiInfo.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32.head,
    &vekPppApiInfo_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32.head,
    nullptr};
// The texts equal those of the premix common title, but the record is separate, so that each list
// has a title of its own. A tool that shows both families cannot tell them apart by the title
// "Common" and needs to know which list it is walking.
constinit const vekPppApiTitleRecord vekPppApiTitle_TovraPostmixApiInfoCommon = {{VEK_PPP_API_RECORD_TITLE, 0}, "Common", "Common API", "Common API parameters"};
// The first six entries are the postmix copies of the stream parameters, with stereo as the single
// output layout. The last four are the very same objects as in the premix list, so a changed text
// there appears in both, and comparing addresses is enough to recognise them.
constinit const vekPppApiRecordHead* const vekPppTovraPostmixApiInfoCommon[] = {
    &vekPppApiTitle_TovraPostmixApiInfoCommon.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64.head,
    &vekPppApiInfo_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL.head,
    &vekPppApiInfo_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL.head,
    &vekPppApiInfo_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32.head,
    &vekPppApiInfo_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING.head,
    nullptr};
constinit const vekPppApiTitleRecord vekPppApiTitle_PostmixPersonalEqApiInfo = {{VEK_PPP_API_RECORD_TITLE, 0}, "Postmix Per Eq", "Postmix Personal Eq", "Postmix Personal Eq"};
// The ten entries have the same order as those of the premix volume EQ, so the two families look
// alike in a tool. An entry added to one has to be added at the same place in the other to keep it
// that way.
constinit const vekPppApiRecordHead* const vekPppPostmixPersonalEqApiInfo[] = {
    &vekPppApiTitle_PostmixPersonalEqApiInfo.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32.head,
    &vekPppApiInfo_POSTMIX_PERSONAL_EQ_VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32.head,
    nullptr};
constinit const vekPppApiTitleRecord vekPppApiTitle_TovraPostmixApiInfo = {{VEK_PPP_API_RECORD_TITLE, 0}, "Tovra Postmix", "Tovra Postmix ", "VEK Tovra Postmix"};
// The longest family, with 37 parameters. The Ossia settings appear in two blocks of nine, each
// with three gains, three headphone EQ bypasses and three active EQ switches: first multichannel,
// front and wide, then stereo, bypass and downmix. Within a block the kind of setting changes
// after three entries, so the three settings of one case are not next to each other.
constinit const vekPppApiRecordHead* const vekPppTovraPostmixApiInfo[] = {
    &vekPppApiTitle_TovraPostmixApiInfo.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32.head,
    &vekPppApiInfo_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32.head,
    nullptr};
constinit const vekPppApiTitleRecord vekPppApiTitle_Oriel2ApiInfo = {{VEK_PPP_API_RECORD_TITLE, 0}, "ORIEL2", "Oriel2", "VEK Oriel2"};
// Twelve parameters with the two master volume entries directly after the mode. The positions of
// the later ones are therefore shifted by two against the other EQ families: the target level is
// the second parameter there and the fourth here, one more reason to look parameters up by number.
constinit const vekPppApiRecordHead* const vekPppOriel2ApiInfo[] = {
    &vekPppApiTitle_Oriel2ApiInfo.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32.head,
    &vekPppApiInfo_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32.head,
    nullptr};

// A list element is the address of a head, and a reader converts it back to the address of the
// whole record. That works without adjustment just because the head is the first member of both
// record types. If a member were put before it, the conversion would yield a wrong address with no
// message from the compiler; this check turns such a change into a build error. It compares the
// position alone, so the order of the other members is not covered.
static_assert(offsetof(vekPppApiInfoRecord, head) == 0 && offsetof(vekPppApiTitleRecord, head) == 0,
              "family lists address records through their heads");
