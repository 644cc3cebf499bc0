// Controls of the bass enhancement stage: setters and getters, speaker sizes, the custom
// speaker set and the per-rate initializers.
#include <cmath>
#include <cstring>

#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_gravo_tables.h"
#include "effects/surround/bix_gravo_ver.h"

namespace {

// Layout of the custom set.
constexpr int kCustomAudioLowpass = 0;
// Each offset is the previous one plus the size of the section before it: a low-pass takes two
// floats and a band three, so the audio half ends at 8, the analysis half at 16, and the six
// all-pass floats fill the set up to 22.
constexpr int kCustomAudioLowBand = 2;
constexpr int kCustomAudioMidBand = 5;
constexpr int kCustomAnalysisLowpass = 8;
constexpr int kCustomAnalysisLowBand = 10;
constexpr int kCustomAnalysisMidBand = 13;
constexpr int kCustomAllpass = 16;

// Word 16 and word 22 of a custom record give the bit counts of the all-pass words.
constexpr int kWordAllpassBits = 16;
// This count scales only word 23, the all-pass gain; the five filter words 17..21 share the count
// in word 16.
constexpr int kWordGainBits = 22;

constexpr float kScale2pow31 = 4.656613e-10f;
constexpr float kScale2pow30 = 9.313226e-10f;
// Proves that the rounded decimal literals land exactly on powers of two, so scaling by them
// changes only the exponent and adds no rounding of its own.
static_assert(kScale2pow31 == 0x1p-31f && kScale2pow30 == 0x1p-30f);

// Takes the field by reference so that the flags and the mode share one check; the field is
// written only after the value has passed.
std::int32_t flag_setter(std::uint32_t& field, std::uint32_t v) {
    const std::int32_t r = BIX_GRAVO_CheckFlag(v);
    if (r != BIX_OK) return r;
    field = v;
    return BIX_OK;
}

// Only the float form is kept, so the getters have to convert back. A refused value leaves the
// field as it was, which lets callers update derived values on success alone.
std::int32_t q15_setter(float& field, BIXFxpQ15 v) {
    const std::int32_t r = BIX_GRAVO_CheckLevel(v);
    if (r != BIX_OK) return r;
    field = bix_q15_to_float(v);
    return BIX_OK;
}

// Falls quadratically as the level rises: level 0 gives 0.5, level 0.5 gives 0.25 x 0.4 + 0.1 =
// 0.2, and level 1 gives 0.1.
float clarity_factor(float level) {
    const double d = 1.0 - static_cast<double>(level);
    return static_cast<float>(d * d * 0.4 + 0.1);
}

bool size_ok(std::uint32_t size) { return size <= kBixGravoCustomSize; }

// The divisor 2^(32 - bits) - 1 of an all-pass word, formed as a 32-bit integer; bits
// must be 1..31.
float allpass_divisor(std::int32_t bits) {
    // The shift is done in 64 bits and the result fits a positive int32 over the permitted range:
    // bits = 1 gives 2147483647, bits = 16 gives 65535 and bits = 31 gives 1.
    const std::uint64_t d = (std::uint64_t{1} << (32 - bits)) - 1u;
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(d)));
}

// These limits keep the divisor at 1 or more. A count of 32 would make it 0, and a count of 0
// would wrap to -1 in the cast.
bool bits_ok(std::int32_t bits) { return bits >= 1 && bits <= 31; }

// The whole record is checked before anything is converted.
bool custom_record_ok(const std::int32_t c[kBixGravoCustomWords]) {
    // Only the two bit counts can refuse a record; the coefficient words are accepted with
    // whatever value they hold.
    return bits_ok(c[kWordAllpassBits]) && bits_ok(c[kWordGainBits]);
}

// Expects a record that has already passed custom_record_ok. Words 0..15 keep their index; the two
// bit counts are consumed rather than stored, so words 17..21 move to floats 16..20 and word 23 to
// float 21, turning 24 words into 22 floats.
void convert_custom(const std::int32_t c[kBixGravoCustomWords], float out[kBixGravoCustomSetFloats]) {
    out[0] = static_cast<float>(c[0]) * kScale2pow31;
    out[1] = static_cast<float>(c[1]) * kScale2pow31;
    // The band coefficients use 2^-30 to cover -2 up to 2, where the low-pass words reach only -1
    // up to 1. The word 1073741824 (2^30) becomes 1.0 here but would be 0.5 with the low-pass
    // scale.
    for (int i = 2; i < 8; ++i) out[i] = static_cast<float>(c[i]) * kScale2pow30;
    out[8] = static_cast<float>(c[8]) * kScale2pow31;
    out[9] = static_cast<float>(c[9]) * kScale2pow31;
    for (int i = 10; i < 16; ++i) out[i] = static_cast<float>(c[i]) * kScale2pow30;
    // With a bit count of 16 the divisor is 65535, so a word of 65535 becomes 1.0 and one of
    // -65535 becomes -1.0.
    const float div = allpass_divisor(c[kWordAllpassBits]);
    for (int i = 0; i < 5; ++i) out[kCustomAllpass + i] = static_cast<float>(c[17 + i]) / div;
    out[kCustomAllpass + 5] = static_cast<float>(c[23]) / allpass_divisor(c[kWordGainBits]);
}

// The speaker sets must be replaced before the sizes are selected again, because selection copies
// pointers out of them. Only pointers into the tables are stored, so the tables have to outlive
// the object. The state block must already be attached, since the hold length is written into it.
std::int32_t init_rate(_BIX_GRAVO_Obj_t* o, const BixGravoSpeakerCoefs* sets, double fs) {
    for (int s = 0; s < kBixGravoBuiltinSizes; ++s)
        o->speakerSets[s] = _BIX_GRAVO_SpeakerSet_t{sets[s].lowpass, sets[s].lowBand,
                                                    sets[s].midBand, sets[s].allpass};
    // Time constants of 0.2 ms for attack and 60 ms for release, as per-sample factors. At 48 kHz
    // they span 9.6 and 2880 samples, giving about 0.901 and 0.99965.
    o->attack = static_cast<float>(std::exp(-1.0 / (0.0002 * fs)));
    o->release = static_cast<float>(std::exp(-1.0 / (0.06 * fs)));
    // Adding 0.5 before the truncating cast rounds to the nearest sample, so a product falling
    // just under a whole number is not cut by one. The results are 1600, 2205 and 2400 samples at
    // 32, 44.1 and 48 kHz.
    o->state->tracker.holdLen = static_cast<std::int32_t>(0.05 * fs + 0.5);
    // Until this runs, the filter pointers in use still refer to the previous rate's table. A
    // stored size of 9 leads back to the custom set, whose coefficients do not change with the
    // rate.
    BIX_GRAVO_SetSpeakerAudioSize(o, static_cast<int>(o->audioSize));
    BIX_GRAVO_SetSpeakerAnalysisSize(o, static_cast<int>(o->analysisSize));
    return BIX_OK;
}

}  // namespace

// Leaves the custom set and the running state alone. Sizes go back to 0 both as stored values and
// as installed pointers, so a custom size in use is deselected.
void BIX_GRAVO_SetControlDefaults(_BIX_GRAVO_Obj_t* obj) {
    obj->enable = 1;
    obj->levelIndependent = 1;
    obj->inputGain = 0.5f;
    obj->outputGain = 1.0f;
    obj->bypassGain = 0.707f;
    obj->level = 0.6f;
    obj->compressorLevel = 0.25f;
    // Derived here because the field is written directly, without BIX_GRAVO_SetCompressorLevel: 32
    // x 0.25 = 8.
    obj->maxAgcGain = 32.0f * obj->compressorLevel;
    obj->referenceLevel = 1.0f;
    obj->mode = 1;
    // Going through the setter also fills clarityFactor; 16383 is about half of full scale, so the
    // factor comes out near 0.2.
    BIX_GRAVO_SetBassClarityLevel(obj, 16383);
    obj->outputOption = 0;
    obj->audioSize = 0;
    obj->analysisSize = 0;
    BIX_GRAVO_SetSpeakerAudioSize(obj, 0);
    BIX_GRAVO_SetSpeakerAnalysisSize(obj, 0);
}

// The table and the rate passed here must belong together: the filters come from the table, while
// the detector and hold times are computed from the rate.
std::int32_t BIX_GRAVO_InitObj32k(_BIX_GRAVO_Obj_t* obj) { return init_rate(obj, kBixGravoSizes32k, 32000.0); }
std::int32_t BIX_GRAVO_InitObj44k(_BIX_GRAVO_Obj_t* obj) { return init_rate(obj, kBixGravoSizes44k, 44100.0); }
std::int32_t BIX_GRAVO_InitObj48k(_BIX_GRAVO_Obj_t* obj) { return init_rate(obj, kBixGravoSizes48k, 48000.0); }

std::int32_t BIX_GRAVO_CheckFlag(std::uint32_t v) { return v > 1u ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
// Only the sign is tested here and for the reference level, so zero is a valid setting.
std::int32_t BIX_GRAVO_CheckLevel(BIXFxpQ15 v) { return v < 0 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_GRAVO_CheckReferenceLevel(BIXFxpQ12 v) { return v < 0 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_GRAVO_CheckSpeakerSize(std::uint32_t size) { return size_ok(size) ? BIX_OK : BIX_ERR_OUT_OF_RANGE; }
std::int32_t BIX_GRAVO_CheckCustomSpeakerFilterCoefs(const std::int32_t c[kBixGravoCustomWords]) {
    // The null test comes first and short-circuits, so a missing record is refused without being
    // read.
    return c && custom_record_ok(c) ? BIX_OK : BIX_ERR_OUT_OF_RANGE;
}

std::int32_t BIX_GRAVO_SetEnable(_BIX_GRAVO_Obj_t* obj, std::uint32_t v) { return flag_setter(obj->enable, v); }
std::uint32_t BIX_GRAVO_GetEnable(const _BIX_GRAVO_Obj_t* obj) { return obj->enable; }
std::int32_t BIX_GRAVO_SetLevelIndependentEnable(_BIX_GRAVO_Obj_t* obj, std::uint32_t v) {
    return flag_setter(obj->levelIndependent, v);
}
std::uint32_t BIX_GRAVO_GetLevelIndependentEnable(const _BIX_GRAVO_Obj_t* obj) { return obj->levelIndependent; }
std::int32_t BIX_GRAVO_SetSplitAnalysisEnable(_BIX_GRAVO_Obj_t* obj, std::uint32_t v) {
    return flag_setter(obj->splitAnalysis, v);
}
std::uint32_t BIX_GRAVO_GetSplitAnalysisEnable(const _BIX_GRAVO_Obj_t* obj) { return obj->splitAnalysis; }

std::int32_t BIX_GRAVO_SetInputGain(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v) { return q15_setter(obj->inputGain, v); }
BIXFxpQ15 BIX_GRAVO_GetInputGain(const _BIX_GRAVO_Obj_t* obj) { return bix_float_to_q15(obj->inputGain); }
std::int32_t BIX_GRAVO_SetOutputGain(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v) { return q15_setter(obj->outputGain, v); }
BIXFxpQ15 BIX_GRAVO_GetOutputGain(const _BIX_GRAVO_Obj_t* obj) { return bix_float_to_q15(obj->outputGain); }
std::int32_t BIX_GRAVO_SetBypassGain(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v) { return q15_setter(obj->bypassGain, v); }
BIXFxpQ15 BIX_GRAVO_GetBypassGain(const _BIX_GRAVO_Obj_t* obj) { return bix_float_to_q15(obj->bypassGain); }
std::int32_t BIX_GRAVO_SetLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v) { return q15_setter(obj->level, v); }
BIXFxpQ15 BIX_GRAVO_GetLevel(const _BIX_GRAVO_Obj_t* obj) { return bix_float_to_q15(obj->level); }

std::int32_t BIX_GRAVO_SetCompressorLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v) {
    const std::int32_t r = q15_setter(obj->compressorLevel, v);
    // maxAgcGain has to follow the stored level, and a refused value must change neither. A level
    // of 0.5 gives 16.
    if (r == BIX_OK) obj->maxAgcGain = 32.0f * obj->compressorLevel;
    return r;
}
BIXFxpQ15 BIX_GRAVO_GetCompressorLevel(const _BIX_GRAVO_Obj_t* obj) {
    return bix_float_to_q15(obj->compressorLevel);
}

std::int32_t BIX_GRAVO_SetReferenceLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ12 v) {
    const std::int32_t r = BIX_GRAVO_CheckReferenceLevel(v);
    if (r != BIX_OK) return r;
    obj->referenceLevel = bix_q12_to_float(v);
    return BIX_OK;
}
BIXFxpQ12 BIX_GRAVO_GetReferenceLevel(const _BIX_GRAVO_Obj_t* obj) {
    return bix_float_to_q12(obj->referenceLevel);
}

std::int32_t BIX_GRAVO_SetBassClarityLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v) {
    const std::int32_t r = q15_setter(obj->clarityLevel, v);
    // Computed from the stored float, so the factor matches the level that the getter reports.
    if (r == BIX_OK) obj->clarityFactor = clarity_factor(obj->clarityLevel);
    return r;
}
BIXFxpQ15 BIX_GRAVO_GetBassClarityLevel(const _BIX_GRAVO_Obj_t* obj) {
    return bix_float_to_q15(obj->clarityLevel);
}

std::int32_t BIX_GRAVO_SetMode(_BIX_GRAVO_Obj_t* obj, std::uint32_t v) { return flag_setter(obj->mode, v); }
std::uint32_t BIX_GRAVO_GetMode(const _BIX_GRAVO_Obj_t* obj) { return obj->mode; }

std::int32_t BIX_GRAVO_SetOutputOption(_BIX_GRAVO_Obj_t* obj, std::uint32_t v) {
    // Stored unchecked and unnormalized, so the getter returns the exact value given. This option
    // is not part of the control record, and BIX_GRAVO_SetControls leaves it alone.
    obj->outputOption = v;
    return BIX_OK;
}
std::uint32_t BIX_GRAVO_GetOutputOption(const _BIX_GRAVO_Obj_t* obj) { return obj->outputOption; }

// Changes only the pointers in use. Since audioSize is not updated, the next per-rate initializer
// returns to the stored size; BIX_GRAVO_SetSpeakerSize makes a choice last.
std::int32_t BIX_GRAVO_SetSpeakerAudioSize(_BIX_GRAVO_Obj_t* obj, int size) {
    if (size < 0 || !size_ok(static_cast<std::uint32_t>(size))) return BIX_ERR_OUT_OF_RANGE;
    // Size 9 has to branch off before the lookup, because speakerSets ends at index 8.
    if (static_cast<std::uint32_t>(size) == kBixGravoCustomSize) {
        // These pointers lead into the object itself, so new custom values are seen without
        // selecting the size again. A bytewise copy of the object would still point at the
        // original's set.
        obj->audioLowpass = obj->customSet + kCustomAudioLowpass;
        obj->audioLowBand = obj->customSet + kCustomAudioLowBand;
        obj->audioMidBand = obj->customSet + kCustomAudioMidBand;
        obj->clarityAllpass = obj->customSet + kCustomAllpass;
    } else {
        // The pointers are copied out, so later changes to speakerSets do not reach the filters in
        // use until a size is selected again.
        const _BIX_GRAVO_SpeakerSet_t& s = obj->speakerSets[size];
        obj->audioLowpass = s.lowpass;
        obj->audioLowBand = s.lowBand;
        obj->audioMidBand = s.midBand;
        obj->clarityAllpass = s.allpass;
    }
    return BIX_OK;
}

// Works like the audio selection but installs no all-pass, since the clarity filter follows the
// audio size alone.
std::int32_t BIX_GRAVO_SetSpeakerAnalysisSize(_BIX_GRAVO_Obj_t* obj, int size) {
    if (size < 0 || !size_ok(static_cast<std::uint32_t>(size))) return BIX_ERR_OUT_OF_RANGE;
    if (static_cast<std::uint32_t>(size) == kBixGravoCustomSize) {
        obj->analysisLowpass = obj->customSet + kCustomAnalysisLowpass;
        obj->analysisLowBand = obj->customSet + kCustomAnalysisLowBand;
        obj->analysisMidBand = obj->customSet + kCustomAnalysisMidBand;
    } else {
        const _BIX_GRAVO_SpeakerSet_t& s = obj->speakerSets[size];
        obj->analysisLowpass = s.lowpass;
        obj->analysisLowBand = s.lowBand;
        obj->analysisMidBand = s.midBand;
    }
    return BIX_OK;
}

std::int32_t BIX_GRAVO_SetSpeakerSize(_BIX_GRAVO_Obj_t* obj, std::uint32_t audio,
                                      std::uint32_t analysis) {
    // Both sizes are checked before either is installed, so a bad analysis size cannot leave a new
    // audio set behind. It also means the two install calls below cannot fail, and their results
    // are ignored.
    std::int32_t r = BIX_GRAVO_CheckSpeakerSize(audio);
    if (r == BIX_OK) r = BIX_GRAVO_CheckSpeakerSize(analysis);
    if (r != BIX_OK) return r;
    BIX_GRAVO_SetSpeakerAudioSize(obj, static_cast<int>(audio));
    BIX_GRAVO_SetSpeakerAnalysisSize(obj, static_cast<int>(analysis));
    // The stored sizes are what init_rate reads to restore the selection after a rate change.
    obj->audioSize = audio;
    obj->analysisSize = analysis;
    return BIX_OK;
}

std::int32_t BIX_GRAVO_GetSpeakerSize(const _BIX_GRAVO_Obj_t* obj, std::uint32_t* audio,
                                      std::uint32_t* analysis) {
    // Either pointer may be null when the caller wants only the other size.
    if (audio) *audio = obj->audioSize;
    if (analysis) *analysis = obj->analysisSize;
    return BIX_OK;
}

// Fields are applied one at a time with no rollback: a negative level, for example, stops the call
// after enable, the three gains and both flags have taken their new values.
std::int32_t BIX_GRAVO_SetControls(_BIX_GRAVO_Obj_t* obj, const _BIX_GRAVO_Controls_t* c) {
    if (!c) return BIX_ERR_OUT_OF_RANGE;
    std::int32_t r;
    if ((r = BIX_GRAVO_SetEnable(obj, c->enable)) < 0) return r;
    if ((r = BIX_GRAVO_SetInputGain(obj, c->inputGain)) < 0) return r;
    if ((r = BIX_GRAVO_SetOutputGain(obj, c->outputGain)) < 0) return r;
    if ((r = BIX_GRAVO_SetBypassGain(obj, c->bypassGain)) < 0) return r;
    if ((r = BIX_GRAVO_SetLevelIndependentEnable(obj, c->levelIndependent)) < 0) return r;
    if ((r = BIX_GRAVO_SetSplitAnalysisEnable(obj, c->splitAnalysis)) < 0) return r;
    if ((r = BIX_GRAVO_SetLevel(obj, c->level)) < 0) return r;
    if ((r = BIX_GRAVO_SetCompressorLevel(obj, c->compressorLevel)) < 0) return r;
    if ((r = BIX_GRAVO_SetReferenceLevel(obj, c->referenceLevel)) < 0) return r;
    if ((r = BIX_GRAVO_SetMode(obj, c->mode)) < 0) return r;
    if ((r = BIX_GRAVO_SetBassClarityLevel(obj, c->bassClarityLevel)) < 0) return r;
    return BIX_GRAVO_SetSpeakerSize(obj, c->audioSize, c->analysisSize);
}

// The derived maxAgcGain and clarityFactor are not reported; the setters recompute them when a
// record is applied.
std::int32_t BIX_GRAVO_GetControls(const _BIX_GRAVO_Obj_t* obj, _BIX_GRAVO_Controls_t* c) {
    if (!c) return BIX_ERR_OUT_OF_RANGE;
    c->enable = obj->enable;
    c->inputGain = BIX_GRAVO_GetInputGain(obj);
    c->outputGain = BIX_GRAVO_GetOutputGain(obj);
    c->bypassGain = BIX_GRAVO_GetBypassGain(obj);
    c->levelIndependent = obj->levelIndependent;
    c->splitAnalysis = obj->splitAnalysis;
    c->level = BIX_GRAVO_GetLevel(obj);
    c->compressorLevel = BIX_GRAVO_GetCompressorLevel(obj);
    c->referenceLevel = BIX_GRAVO_GetReferenceLevel(obj);
    c->bassClarityLevel = BIX_GRAVO_GetBassClarityLevel(obj);
    c->mode = obj->mode;
    c->audioSize = obj->audioSize;
    c->analysisSize = obj->analysisSize;
    return BIX_OK;
}

std::int32_t BIX_GRAVO_SetCustomSpeakerFilterCoefs(_BIX_GRAVO_Obj_t* obj,
                                                   const std::int32_t c[kBixGravoCustomWords]) {
    const std::int32_t r = BIX_GRAVO_CheckCustomSpeakerFilterCoefs(c);
    if (r != BIX_OK) return r;
    // Overwrites the set in place, so a filter pointer already aimed at it picks up the new
    // coefficients with no further call.
    convert_custom(c, obj->customSet);
    return BIX_OK;
}

// Success is 1 here, not BIX_OK as in the neighbouring functions, so a caller should test for a
// negative result rather than for zero.
std::int32_t BIX_GRAVO_ConvertGRAVOCustomSpeakerFilterCoefs(
    const std::int32_t c[kBixGravoCustomWords], float out[kBixGravoCustomSetFloats]) {
    if (!c || !out || !custom_record_ok(c)) return BIX_ERR_OUT_OF_RANGE;
    convert_custom(c, out);
    return 1;
}

std::int32_t BIX_GRAVO_GetCustomSpeakerFilterCoefs(float out[kBixGravoCustomSetFloats],
                                                   const _BIX_GRAVO_Obj_t* obj) {
    if (!out) return BIX_ERR_OUT_OF_RANGE;
    // Hands out the converted floats, not the integer words they came from. The size is taken from
    // the member array because out is only a pointer here, and its sizeof would not cover the 22
    // floats.
    std::memcpy(out, obj->customSet, sizeof obj->customSet);
    return BIX_OK;
}

namespace {
// The null pair is the end mark: the getter returns a bare pointer without a count, so new entries
// must go before it.
constexpr BIXLibInfo kAllLibs[] = {
    {"bix_common", BIX_Common_GetLibVersion},
    {"bix_gravo", BIX_GRAVO_GetLibVersion},
    {nullptr, nullptr},
};
}  // namespace

// The table has static storage, so the pointer stays valid and the caller must not free it.
const BIXLibInfo* BIX_GRAVO_GetLibsInfo(void) { return kAllLibs; }
