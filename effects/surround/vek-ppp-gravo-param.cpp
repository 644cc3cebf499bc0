/*
 * Applies, checks and reads the bass stage's settings through untyped pointers. Setting and
 * checking run through one template, set_or_check, where Op decides whether a value goes to a
 * setter or to its check, so both use the same ids, offsets and order. Its switch takes a single
 * value at offset 0 and a record's fields at their own offsets; reading has a separate switch,
 * with get_record for the whole record. The two speaker sizes are handled as a pair, and the
 * object supplies whichever one the caller did not give.
 */
#include "effects/surround/vek-ppp-gravo-param.h"

#include <cstddef>

#include "effects/common/bix_param.h"
#include "vek-tovra.h"

// Seven 32-bit words fill bytes 0 to 27 and seven 16-bit values fill 28 to 41; two padding bytes
// round 42 up to 44, a multiple of the word's alignment.
static_assert(sizeof(_VEK_GRAVO_Params_t) == 44);
static_assert(offsetof(_VEK_GRAVO_Params_t, enable) == 0);
static_assert(offsetof(_VEK_GRAVO_Params_t, mode) == 4);
static_assert(offsetof(_VEK_GRAVO_Params_t, levelIndependent) == 8);
static_assert(offsetof(_VEK_GRAVO_Params_t, splitAnalysis) == 12);
static_assert(offsetof(_VEK_GRAVO_Params_t, audioSize) == 16);
static_assert(offsetof(_VEK_GRAVO_Params_t, analysisSize) == 20);
static_assert(offsetof(_VEK_GRAVO_Params_t, outputOption) == 24);
static_assert(offsetof(_VEK_GRAVO_Params_t, inputGain) == 28);
static_assert(offsetof(_VEK_GRAVO_Params_t, outputGain) == 30);
static_assert(offsetof(_VEK_GRAVO_Params_t, bypassGain) == 32);
static_assert(offsetof(_VEK_GRAVO_Params_t, level) == 34);
static_assert(offsetof(_VEK_GRAVO_Params_t, compressorLevel) == 36);
static_assert(offsetof(_VEK_GRAVO_Params_t, referenceLevel) == 38);
static_assert(offsetof(_VEK_GRAVO_Params_t, bassClarityLevel) == 40);
// The coefficients start at byte 8, which leaves room for (104 - 8) / 4 = 24 words.
static_assert(sizeof(_VEK_GRAVO_CustomSpeakerCoefs_t) == 104);
static_assert(offsetof(_VEK_GRAVO_CustomSpeakerCoefs_t, coef) == 8);

namespace {

using Rec = _VEK_GRAVO_Params_t;

bool in_gravo_block(std::uint32_t id) {
    return id >= VEK_PARAM_GRAVO_ENABLE_I32 && id <= VEK_PARAM_GRAVO_ALL;
}

// The signed word is reinterpreted as unsigned, so -1 becomes 4294967295 and an upper bound alone
// is enough to refuse negative input.
std::uint32_t word(const void* v, std::size_t offset) {
    return static_cast<std::uint32_t>(bix_read_value<std::int32_t>(v, offset));
}
// Keeps the sign: the bytes of 0xC000 read as -16384, which is -0.5 in Q15.
std::int16_t half(const void* v, std::size_t offset) { return bix_read_value<std::int16_t>(v, offset); }

// The custom record's words, copied out of the caller's bytes (which need no alignment).
void custom_words(const void* v, std::int32_t c[kBixGravoCustomWords]) {
    // Word i is read from byte 8 + 4 * i, so word 3 starts at byte 20.
    for (int i = 0; i < kBixGravoCustomWords; ++i)
        c[i] = bix_read_value<std::int32_t>(
            v, offsetof(_VEK_GRAVO_CustomSpeakerCoefs_t, coef) + sizeof(std::int32_t) * i);
}

// One id, applied or checked (Op). The record's fields go in the order they are applied
// and the first refused one stops it; the output option is not set.
template <BixParamOp Op, class O>
std::int32_t set_or_check(O* obj, std::uint32_t id, const void* v) {
    if (!in_gravo_block(id)) return BIX_OK;
    // The object is needed even for a check, because a lone speaker size is paired with the other
    // size stored in it.
    if (!obj || !v) return BIX_ERR_OUT_OF_RANGE;
    // The setter and the offset are arguments, so one lambda serves both a lone value and a field
    // of the record. The setter and the check go to bix_param_step together, and Op tells it which
    // one is wanted.
    const auto flag = [&](auto set, std::size_t at) {
        return bix_param_step<Op>(obj, set, BIX_GRAVO_CheckFlag, word(v, at));
    };
    const auto level = [&](auto set, std::size_t at) {
        return bix_param_step<Op>(obj, set, BIX_GRAVO_CheckLevel, half(v, at));
    };
    // Both sizes, one of them as given and the other as stored (or both from a record).
    const auto sizes = [&](std::uint32_t audio, std::uint32_t analysis) {
        // The branch is resolved at compile time, which keeps the setter call out of the Check
        // instantiation, where obj points to a const object.
        if constexpr (Op == BixParamOp::Apply) {
            return BIX_GRAVO_SetSpeakerSize(obj, audio, analysis);
        } else {
            // The audio size is judged first, so with two bad sizes its refusal is the one
            // returned.
            const std::int32_t r = BIX_GRAVO_CheckSpeakerSize(audio);
            return r < 0 ? r : BIX_GRAVO_CheckSpeakerSize(analysis);
        }
    };
    switch (id) {
        case VEK_PARAM_GRAVO_ENABLE_I32: return flag(BIX_GRAVO_SetEnable, 0);
        // The mode is checked by the same function as the enable switches.
        case VEK_PARAM_GRAVO_MODE_I32: return flag(BIX_GRAVO_SetMode, 0);
        case VEK_PARAM_GRAVO_LEVEL_INDEPENDENT_ENABLE_I32: return flag(BIX_GRAVO_SetLevelIndependentEnable, 0);
        case VEK_PARAM_GRAVO_SPLIT_ANALYSIS_ENABLE_I32: return flag(BIX_GRAVO_SetSplitAnalysisEnable, 0);
        // The setter takes both sizes, so the stored analysis size is passed back in beside the
        // new audio size; the next case does the reverse.
        case VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32: return sizes(word(v, 0), obj->analysisSize);
        case VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32: return sizes(obj->audioSize, word(v, 0));
        // Applying and checking give the same answer here. The code is positive (10004), so a
        // caller that tests only for negative results does not take it as a failure.
        case VEK_PARAM_GRAVO_OUTPUT_OPTION_I32: return VEK_WARN_READ_ONLY;
        case VEK_PARAM_GRAVO_INPUT_GAIN_I16: return level(BIX_GRAVO_SetInputGain, 0);
        case VEK_PARAM_GRAVO_OUTPUT_GAIN_I16: return level(BIX_GRAVO_SetOutputGain, 0);
        case VEK_PARAM_GRAVO_BYPASS_GAIN_I16: return level(BIX_GRAVO_SetBypassGain, 0);
        case VEK_PARAM_GRAVO_LEVEL_I16: return level(BIX_GRAVO_SetLevel, 0);
        case VEK_PARAM_GRAVO_COMPRESSOR_LEVEL_I16: return level(BIX_GRAVO_SetCompressorLevel, 0);
        // This level has a check of its own, so it cannot go through the level lambda, which is
        // tied to BIX_GRAVO_CheckLevel.
        case VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16:
            return bix_param_step<Op>(obj, BIX_GRAVO_SetReferenceLevel, BIX_GRAVO_CheckReferenceLevel, half(v, 0));
        case VEK_PARAM_GRAVO_BASS_CLARITY_LEVEL_I16: return level(BIX_GRAVO_SetBassClarityLevel, 0);
        case VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS: {
            // The copy lives only until this case returns, so the pointer handed on is valid for
            // the duration of the call and no longer.
            std::int32_t c[kBixGravoCustomWords];
            custom_words(v, c);
            return bix_param_step<Op>(obj, BIX_GRAVO_SetCustomSpeakerFilterCoefs,
                                      BIX_GRAVO_CheckCustomSpeakerFilterCoefs, static_cast<const std::int32_t*>(c));
        }
        // An id inside the block without a case above would also land here and be read as a
        // 44-byte record, so a new id needs its own case.
        default: {  // VEK_PARAM_GRAVO_ALL
            std::int32_t r;
            // Only a negative result ends the sequence, and nothing is rolled back: if level, the
            // seventh step, is refused, the six settings before it have already been applied.
            if ((r = flag(BIX_GRAVO_SetEnable, offsetof(Rec, enable))) < 0) return r;
            if ((r = level(BIX_GRAVO_SetInputGain, offsetof(Rec, inputGain))) < 0) return r;
            if ((r = level(BIX_GRAVO_SetOutputGain, offsetof(Rec, outputGain))) < 0) return r;
            if ((r = level(BIX_GRAVO_SetBypassGain, offsetof(Rec, bypassGain))) < 0) return r;
            if ((r = flag(BIX_GRAVO_SetLevelIndependentEnable, offsetof(Rec, levelIndependent))) < 0) return r;
            if ((r = flag(BIX_GRAVO_SetSplitAnalysisEnable, offsetof(Rec, splitAnalysis))) < 0) return r;
            if ((r = level(BIX_GRAVO_SetLevel, offsetof(Rec, level))) < 0) return r;
            if ((r = level(BIX_GRAVO_SetCompressorLevel, offsetof(Rec, compressorLevel))) < 0) return r;
            if ((r = bix_param_step<Op>(obj, BIX_GRAVO_SetReferenceLevel, BIX_GRAVO_CheckReferenceLevel,
                                        half(v, offsetof(Rec, referenceLevel)))) < 0)
                return r;
            // The mode sits at offset 4 but is applied after the levels: these lines set the
            // order, not the record's layout.
            if ((r = flag(BIX_GRAVO_SetMode, offsetof(Rec, mode))) < 0) return r;
            if ((r = level(BIX_GRAVO_SetBassClarityLevel, offsetof(Rec, bassClarityLevel))) < 0) return r;
            // Both sizes come from the record, so the stored ones play no part and the pair is set
            // in one call.
            return sizes(word(v, offsetof(Rec, audioSize)), word(v, offsetof(Rec, analysisSize)));
        }
    }
}

// The cast fixes the width at four bytes, whatever integer type the getter returns.
void put_word(void* v, std::size_t offset, std::uint32_t x) {
    bix_write_value(v, static_cast<std::int32_t>(x), offset);
}

// Unlike in set_or_check, the order has no effect, since each value goes to its own bytes. The
// output option is reported here although a record never sets it.
void get_record(const _BIX_GRAVO_Obj_t* obj, void* v) {
    put_word(v, offsetof(Rec, enable), BIX_GRAVO_GetEnable(obj));
    put_word(v, offsetof(Rec, mode), BIX_GRAVO_GetMode(obj));
    put_word(v, offsetof(Rec, levelIndependent), BIX_GRAVO_GetLevelIndependentEnable(obj));
    put_word(v, offsetof(Rec, splitAnalysis), BIX_GRAVO_GetSplitAnalysisEnable(obj));
    put_word(v, offsetof(Rec, audioSize), obj->audioSize);
    put_word(v, offsetof(Rec, analysisSize), obj->analysisSize);
    put_word(v, offsetof(Rec, outputOption), BIX_GRAVO_GetOutputOption(obj));
    // From here on the width written follows the getter's return type, which has to stay 16 bits:
    // outputGain begins at byte 30, just two bytes after inputGain.
    bix_write_value(v, BIX_GRAVO_GetInputGain(obj), offsetof(Rec, inputGain));
    bix_write_value(v, BIX_GRAVO_GetOutputGain(obj), offsetof(Rec, outputGain));
    bix_write_value(v, BIX_GRAVO_GetBypassGain(obj), offsetof(Rec, bypassGain));
    bix_write_value(v, BIX_GRAVO_GetLevel(obj), offsetof(Rec, level));
    bix_write_value(v, BIX_GRAVO_GetCompressorLevel(obj), offsetof(Rec, compressorLevel));
    bix_write_value(v, BIX_GRAVO_GetReferenceLevel(obj), offsetof(Rec, referenceLevel));
    bix_write_value(v, BIX_GRAVO_GetBassClarityLevel(obj), offsetof(Rec, bassClarityLevel));
}

}  // namespace

std::int32_t VEK_GRAVO_SetParam(_BIX_GRAVO_Obj_t* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Apply>(obj, id, value);
}

// O is deduced as a const object here, so the template body must compile for const and non-const
// objects alike.
std::int32_t VEK_GRAVO_CheckParam(const _BIX_GRAVO_Obj_t* obj, std::uint32_t id, const void* value) {
    return set_or_check<BixParamOp::Check>(obj, id, value);
}

std::int32_t VEK_GRAVO_GetParam(_BIX_GRAVO_Obj_t* obj, std::uint32_t id, void* value) {
    if (!in_gravo_block(id)) return BIX_OK;
    // Tested before the pointers, so this id gives the write-only warning even with a null
    // destination.
    if (id == VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS) return VEK_WARN_WRITE_ONLY;
    if (!obj || !value) return BIX_ERR_OUT_OF_RANGE;
    switch (id) {
        case VEK_PARAM_GRAVO_ENABLE_I32:
            put_word(value, 0, BIX_GRAVO_GetEnable(obj));
            break;
        case VEK_PARAM_GRAVO_MODE_I32:
            put_word(value, 0, BIX_GRAVO_GetMode(obj));
            break;
        case VEK_PARAM_GRAVO_LEVEL_INDEPENDENT_ENABLE_I32:
            put_word(value, 0, BIX_GRAVO_GetLevelIndependentEnable(obj));
            break;
        case VEK_PARAM_GRAVO_SPLIT_ANALYSIS_ENABLE_I32:
            put_word(value, 0, BIX_GRAVO_GetSplitAnalysisEnable(obj));
            break;
        case VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32:
            put_word(value, 0, obj->audioSize);
            break;
        case VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32:
            put_word(value, 0, obj->analysisSize);
            break;
        case VEK_PARAM_GRAVO_OUTPUT_OPTION_I32:
            put_word(value, 0, BIX_GRAVO_GetOutputOption(obj));
            break;
        case VEK_PARAM_GRAVO_INPUT_GAIN_I16:
            bix_write_value(value, BIX_GRAVO_GetInputGain(obj));
            break;
        case VEK_PARAM_GRAVO_OUTPUT_GAIN_I16:
            bix_write_value(value, BIX_GRAVO_GetOutputGain(obj));
            break;
        case VEK_PARAM_GRAVO_BYPASS_GAIN_I16:
            bix_write_value(value, BIX_GRAVO_GetBypassGain(obj));
            break;
        case VEK_PARAM_GRAVO_LEVEL_I16:
            bix_write_value(value, BIX_GRAVO_GetLevel(obj));
            break;
        case VEK_PARAM_GRAVO_COMPRESSOR_LEVEL_I16:
            bix_write_value(value, BIX_GRAVO_GetCompressorLevel(obj));
            break;
        case VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16:
            bix_write_value(value, BIX_GRAVO_GetReferenceLevel(obj));
            break;
        case VEK_PARAM_GRAVO_BASS_CLARITY_LEVEL_I16:
            bix_write_value(value, BIX_GRAVO_GetBassClarityLevel(obj));
            break;
        // The caller's buffer must have room for the record, not just one value. As in
        // set_or_check, a block id without its own case would end up here.
        default:  // VEK_PARAM_GRAVO_ALL; the padding is not written
            get_record(obj, value);
            break;
    }
    return BIX_OK;
}
