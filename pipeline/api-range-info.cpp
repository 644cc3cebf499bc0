// The parameter catalogue: the range record of every public parameter.
//
// Records are named vekPppApiRange_<GROUP>_<parameter name>. GLB holds the common records
// that the premix and postmix share; the six stream parameters have a premix and a
// postmix copy of their own.
#include "pipeline/api-range.h"

namespace {

// Value lists of the list ranges.
constexpr std::int32_t kSampleRates[] = {32000, 44100, 48000, 88200, 96000, 176400, 192000};
constexpr std::int64_t kInputMasks[] = {0x1, 0x6, 0x1f, 0x3f, 0x7a7};
constexpr std::int64_t kPremixOutputMasks[] = {0x6, 0x1f, 0x3f, 0x7a7};
constexpr std::int64_t kPostmixOutputMasks[] = {0x6};
constexpr std::int32_t kOffOnValues[] = {0, 1};
constexpr std::int32_t kFaderStates[] = {0, 1, 2, 3};
constexpr std::int32_t kStereoModes[] = {-1, 0, 1, 2, 3};
constexpr std::int32_t kEqModes[] = {0, 1, 2, 3};
constexpr std::int32_t kContentDrTypes[] = {0, 1, 2};

}  // namespace

constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_RESET_DEFAULT_CONFIG_NUL =
    vek_range_none();
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_RESET_INTERNAL_BUFFER_NUL =
    vek_range_none();
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32 =
    vek_range_i32(0, 1024, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_LIBRARY_DESCRIPTION_STRING =
    vek_range_none(1);
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_MIN_FRAME_SAMPLES_I32 =
    vek_range_i32(0, 0, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_GLB_VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32 =
    vek_range_i32(0, 0, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNELS_I32 =
    vek_range_i32(1, 8, 2);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNELS_I32 =
    vek_range_i32(2, 8, 2);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kInputMasks, 0, 0x6);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kPremixOutputMasks, 0, 0x6);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_SAMPLERATE_I32 =
    vek_list_i32(kSampleRates, 1, 48000);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNELS_I32 =
    vek_range_i32(1, 8, 2);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNELS_I32 =
    vek_range_i32(2, 2, 2);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_INPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kInputMasks, 0, 0x6);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_OUTPUT_CHANNEL_MASK_I64 =
    vek_list_i64(kPostmixOutputMasks, 0, 0x6);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_SHADOW_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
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
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32 =
    vek_range_i32(-144000, 40000, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32 =
    vek_range_i32(0, 63, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32 =
    vek_range_i32(0, 63, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32 =
    vek_range_i32(0, 63, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32 =
    vek_range_i32(0, 63, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32 =
    vek_range_i32(-20000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_PREMIX_VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32 =
    vek_range_i32(0, 4194304, 32768);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32 =
    vek_list_i32(kEqModes, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32 =
    vek_range_i32(40, 100, 85);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32 =
    vek_range_i32(40, 100, 75);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32 =
    vek_range_i32(-91, -31, -66);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32 =
    vek_range_i32(0, 10, 5);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32 =
    vek_range_i32(-900, 0, -628, 1, 7);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32 =
    vek_range_i32(-900000, 900000, 172000, 1, 7);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32 =
    vek_list_i32(kContentDrTypes, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32 =
    vek_range_i32(0, 18, 10);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_PREMIX_VOLUME_EQ_VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32 =
    vek_range_i32(-600, 0, -120);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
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
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_GAIN_I32 =
    vek_range_i32(-18000, 18000, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32 =
    vek_list_i32(kStereoModes, 0, -1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32 =
    vek_list_i32(kOffOnValues, 0, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32 =
    vek_list_i32(kOffOnValues, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32 =
    vek_range_i32(0, 63, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32 =
    vek_range_i32(0, 63, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32 =
    vek_range_i32(0, 63, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32 =
    vek_range_i32(0, 63, 1);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32 =
    vek_range_i32(-144000, 0, 0);
constinit const vekPppApiRangeRecord vekPppApiRange_TOVRA_POSTMIX_VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32 =
    vek_range_i32(-18000, 18000, 0);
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
constinit const vekPppApiRangeRecord vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32 =
    vek_list_i32(kEqModes, 0, 1);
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
