// Plena suite setters: the suite's own controls and the rows that forward single controls
// to the bass, BIX3D and Latora stages.
#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_nitid.h"
#include "effects/surround/bix_plena.h"

namespace {

// Runs the check first and writes through the reference only when it passes, so a refused value
// leaves the field as it was. The check is a parameter so that a three-way mode can share this
// path: v = 2 is refused under the default check but stored under BIX_Plena_CheckEnhanceMode.
std::int32_t set_flag(std::uint32_t& field, std::uint32_t v,
                      std::int32_t (*check)(std::uint32_t) = BIX_Plena_CheckFlag) {
    const std::int32_t r = check(v);
    if (r != BIX_OK) return r;
    field = v;
    return BIX_OK;
}

// The range check runs on the fixed-point integer, before conversion. The field holds the scaled
// float: v = 16384 is stored as 0.5.
std::int32_t set_gain(float& field, BIXFxpQ15 v) {
    const std::int32_t r = BIX_Plena_CheckGain(v);
    if (r != BIX_OK) return r;
    field = bix_q15_to_float(v);
    return BIX_OK;
}

}  // namespace

// ---- suite controls -------------------------------------------------------------------

std::int32_t BIX_Plena_CheckFlag(std::uint32_t v) { return v > 1 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
std::int32_t BIX_Plena_CheckEnhanceMode(std::uint32_t v) { return v > 2 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
// Zero passes and silences the path it scales. Only negative values are refused; no upper limit is
// applied here.
std::int32_t BIX_Plena_CheckGain(BIXFxpQ15 v) { return v < 0 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }
// The limits belong to the stage, so this answer follows any change to the stage's own check.
std::int32_t BIX_Plena_CheckNitidLevel(BIXFxpQ15 v) { return BIX_Nitid_CheckLevel(v); }
std::int32_t BIX_Plena_CheckAclarLevel(BIXFxpQ15 v) { return BIX_Aclar_CheckLevel(v); }

// Changes the flag alone. Filter and stage histories are kept across a switch;
// VEK_PLENA_CleanInternalBuffers is the call that zeroes them.
std::int32_t BIX_Plena_SetEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return set_flag(obj->enable, v);
}

std::int32_t BIX_Plena_SetInputGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return set_gain(obj->inputGain, v);
}

std::int32_t BIX_Plena_SetOutputGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return set_gain(obj->outputGain, v);
}

std::int32_t BIX_Plena_SetBypassGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return set_gain(obj->bypassGain, v);
}

// Selects which spatial stage runs without touching either stage's settings or state.
std::int32_t BIX_Plena_SetEnhanceMode(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return set_flag(obj->enhanceMode, v, BIX_Plena_CheckEnhanceMode);
}

std::int32_t BIX_Plena_SetCrossoverEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    const std::int32_t rc = set_flag(obj->crossoverEnable, v);
    // Leaving here on a refused value keeps the stored flag and the bass stage's output option in
    // step. Writing crossoverEnable directly would change one without the other.
    if (rc != BIX_OK) return rc;
    BIX_GRAVO_SetOutputOption(obj->bass, v != 0 ? 0u : 1u);
    return BIX_OK;
}

std::int32_t BIX_Plena_SetHpfEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    // The flag lives in the two filter objects, not in the suite, so set_flag cannot be used.
    // Checking once up front means a refused value reaches neither channel.
    const std::int32_t r = BIX_Plena_CheckFlag(v);
    if (r != BIX_OK) return r;
    BIX_IIR_SetEnable(obj->hpfL, v);
    BIX_IIR_SetEnable(obj->hpfR, v);
    return BIX_OK;
}

std::int32_t BIX_Plena_SetNitidEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return set_flag(obj->nitidEnable, v);
}

std::int32_t BIX_Plena_SetNitidLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    // Both channels receive the same level, and the right channel's result stands for the pair.
    BIX_Nitid_SetLevel(obj->nitidL, v);
    return BIX_Nitid_SetLevel(obj->nitidR, v);
}

std::int32_t BIX_Plena_SetAclarEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return set_flag(obj->aclarEnable, v);
}

std::int32_t BIX_Plena_SetAclarLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    BIX_Aclar_SetLevel(obj->aclarL, v);
    return BIX_Aclar_SetLevel(obj->aclarR, v);
}

// ---- forwarding to the stages ---------------------------------------------------------

std::int32_t BIX_Plena_SetGRAVOEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    // As in the other forwarding rows, the suite keeps no copy and adds no range check: the stage
    // decides, and its code is returned unchanged.
    return BIX_GRAVO_SetEnable(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOSplitAnalysisEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return BIX_GRAVO_SetSplitAnalysisEnable(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOLevelIndependentEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return BIX_GRAVO_SetLevelIndependentEnable(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return BIX_GRAVO_SetLevel(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOMode(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return BIX_GRAVO_SetMode(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOSpeakerSize(_BIX_Plena_Obj_t* obj, std::uint32_t audioSize,
                                           std::uint32_t analysisSize) {
    return BIX_GRAVO_SetSpeakerSize(obj->bass, audioSize, analysisSize);
}
std::int32_t BIX_Plena_SetGRAVOCompressorLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return BIX_GRAVO_SetCompressorLevel(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOReferenceLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ12 v) {
    return BIX_GRAVO_SetReferenceLevel(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOBassClarityLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return BIX_GRAVO_SetBassClarityLevel(obj->bass, v);
}
std::int32_t BIX_Plena_SetGRAVOCustomSpeakerCoefs(_BIX_Plena_Obj_t* obj, const std::int32_t* set) {
    BIX_GRAVO_SetCustomSpeakerFilterCoefs(obj->bass, set);
    return BIX_OK;
}
std::int32_t BIX_Plena_SetBIX3DMode(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    // This is the stage's own mode, separate from the suite's enhanceMode. The BIX3D and Latora
    // rows do not look at enhanceMode, so a stage can be configured before it is selected.
    return BIX_BIX3D_SetMode(obj->bix3d, v);
}
std::int32_t BIX_Plena_SetBIX3DSpaceLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return BIX_BIX3D_SetSpaceLevel(obj->bix3d, v);
}
std::int32_t BIX_Plena_SetBIX3DCenterLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return BIX_BIX3D_SetCenterLevel(obj->bix3d, v);
}
std::int32_t BIX_Plena_SetBIX3DHeadphoneEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return BIX_BIX3D_SetHeadphoneEnable(obj->bix3d, v);
}
std::int32_t BIX_Plena_SetBIX3DHighBitRateEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    return BIX_BIX3D_SetHighBitRateEnable(obj->bix3d, v);
}
std::int32_t BIX_Plena_SetLatoraCenterBoostGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return BIX_Latora_SetCenterBoostGain(obj->latora, v);
}
std::int32_t BIX_Plena_SetLatoraSpeakerSeparationLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v) {
    return BIX_Latora_SetSpeakerSeparationLevel(obj->latora, v);
}
std::int32_t BIX_Plena_SetLatoraHandsetHPFEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v) {
    // Concerns the filter inside the Latora stage; the suite's output high-pass is switched by
    // BIX_Plena_SetHpfEnable.
    return BIX_Latora_SetHsHPFEnable(obj->latora, v);
}

// Not all-or-nothing: settings applied before a failure stay. If the mode is refused, the three
// flags and the level are already in place, while the speaker sizes and the remaining levels keep
// their old values.
std::int32_t BIX_Plena_SetGRAVOControls(_BIX_Plena_Obj_t* obj, const _BIX_Plena_GRAVOControls_t* c) {
    _BIX_GRAVO_Obj_t* b = obj->bass;
    std::int32_t rc = BIX_GRAVO_SetEnable(b, c->enable);
    if (rc == BIX_OK) rc = BIX_GRAVO_SetSplitAnalysisEnable(b, c->splitAnalysisEnable);
    if (rc == BIX_OK) rc = BIX_GRAVO_SetLevelIndependentEnable(b, c->levelIndependentEnable);
    // The record holds fractions, so each level is converted to the stage's fixed-point form: 0.5
    // becomes 16384 here.
    if (rc == BIX_OK) rc = BIX_GRAVO_SetLevel(b, bix_float_to_q15(c->level));
    if (rc == BIX_OK) rc = BIX_GRAVO_SetMode(b, c->mode);
    if (rc == BIX_OK) rc = BIX_GRAVO_SetSpeakerSize(b, c->audioSpeakerSize, c->analysisSpeakerSize);
    if (rc == BIX_OK) rc = BIX_GRAVO_SetCompressorLevel(b, bix_float_to_q15(c->compressorLevel));
    // This level has 12 fractional bits, not 15, so 0.5 becomes 2048. Using the Q15 conversion
    // would make it eight times too large.
    if (rc == BIX_OK) rc = BIX_GRAVO_SetReferenceLevel(b, bix_float_to_q12(c->referenceLevel));
    if (rc == BIX_OK) rc = BIX_GRAVO_SetBassClarityLevel(b, bix_float_to_q15(c->clarityLevel));
    return rc;
}
