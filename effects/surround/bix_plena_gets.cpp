// Plena suite getters: the suite's own controls, the rows that read single stage controls,
// the sub-object accessors and the library list.
#include "effects/common/bix_version.h"
#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_bix3d_ver.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_gravo_ver.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_latora_ver.h"
#include "effects/surround/bix_nitid.h"
#include "effects/surround/bix_plena.h"
#include "effects/surround/bix_plena_ver.h"

// ---- suite controls -------------------------------------------------------------------

std::uint32_t BIX_Plena_GetEnable(const _BIX_Plena_Obj_t* obj) { return obj->enable; }
std::int32_t BIX_Plena_GetInputGain(const _BIX_Plena_Obj_t* obj) { return bix_float_to_q15(obj->inputGain); }
std::int32_t BIX_Plena_GetOutputGain(const _BIX_Plena_Obj_t* obj) { return bix_float_to_q15(obj->outputGain); }
std::int32_t BIX_Plena_GetBypassGain(const _BIX_Plena_Obj_t* obj) { return bix_float_to_q15(obj->bypassGain); }
// Reads 0, 1 or 2 once set through BIX_Plena_SetEnhanceMode, which refuses larger values, so this
// is a mode number and not an on/off flag.
std::uint32_t BIX_Plena_GetEnhanceMode(const _BIX_Plena_Obj_t* obj) { return obj->enhanceMode; }
// This is the suite's own copy of the switch. BIX_Plena_SetCrossoverEnable also changes the bass
// stage's output option with it, and that option is not consulted here.
std::uint32_t BIX_Plena_GetCrossoverEnable(const _BIX_Plena_Obj_t* obj) { return obj->crossoverEnable; }
// The suite keeps no flag for this filter pair. The left filter answers for both sides, which
// holds as long as the two are switched together, as BIX_Plena_SetHpfEnable does.
std::uint32_t BIX_Plena_GetHpfEnable(const _BIX_Plena_Obj_t* obj) { return BIX_IIR_GetEnable(obj->hpfL); }
// The on/off state lives in the suite object while the level lives in the left and right Nitid
// instances, so the two are read from different places.
std::uint32_t BIX_Plena_GetNitidEnable(const _BIX_Plena_Obj_t* obj) { return obj->nitidEnable; }
// The right instance answers for the pair, since BIX_Plena_SetNitidLevel gives both sides the same
// value and returns the right side's result.
std::int32_t BIX_Plena_GetNitidLevel(const _BIX_Plena_Obj_t* obj) { return BIX_Nitid_GetLevel(obj->nitidR); }
std::uint32_t BIX_Plena_GetAclarEnable(const _BIX_Plena_Obj_t* obj) { return obj->aclarEnable; }
// Read from the right instance for the same reason as the Nitid level: the suite setter writes
// both sides with one value.
std::int32_t BIX_Plena_GetAclarLevel(const _BIX_Plena_Obj_t* obj) { return BIX_Aclar_GetLevel(obj->aclarR); }

// ---- stage controls -------------------------------------------------------------------

std::uint32_t BIX_Plena_GetGRAVOEnable(const _BIX_Plena_Obj_t* obj) { return BIX_GRAVO_GetEnable(obj->bass); }
std::uint32_t BIX_Plena_GetGRAVOSplitAnalysisEnable(const _BIX_Plena_Obj_t* obj) {
    return BIX_GRAVO_GetSplitAnalysisEnable(obj->bass);
}
std::uint32_t BIX_Plena_GetGRAVOLevelIndependentEnable(const _BIX_Plena_Obj_t* obj) {
    return BIX_GRAVO_GetLevelIndependentEnable(obj->bass);
}
std::int32_t BIX_Plena_GetGRAVOLevel(const _BIX_Plena_Obj_t* obj) { return BIX_GRAVO_GetLevel(obj->bass); }
std::uint32_t BIX_Plena_GetGRAVOMode(const _BIX_Plena_Obj_t* obj) { return BIX_GRAVO_GetMode(obj->bass); }
// Fills out[0] with the audio size and out[1] with the analysis size, the same order in which
// BIX_Plena_SetGRAVOSpeakerSize takes them. The caller must supply room for both.
void BIX_Plena_GetGRAVOSpeakerSize(std::uint32_t out[2], const _BIX_Plena_Obj_t* obj) {
    BIX_GRAVO_GetSpeakerSize(obj->bass, &out[0], &out[1]);
}
std::int32_t BIX_Plena_GetGRAVOCompressorLevel(const _BIX_Plena_Obj_t* obj) {
    return BIX_GRAVO_GetCompressorLevel(obj->bass);
}
// This value is in Q12, unlike the other bass levels, which are Q15: 4096 stands for 1.0 here,
// where 32768 would in Q15.
std::int32_t BIX_Plena_GetGRAVOReferenceLevel(const _BIX_Plena_Obj_t* obj) {
    return BIX_GRAVO_GetReferenceLevel(obj->bass);
}
std::int32_t BIX_Plena_GetGRAVOBassClarityLevel(const _BIX_Plena_Obj_t* obj) {
    return BIX_GRAVO_GetBassClarityLevel(obj->bass);
}
std::uint32_t BIX_Plena_GetBIX3DMode(const _BIX_Plena_Obj_t* obj) { return BIX_BIX3D_GetMode(obj->bix3d); }
std::int32_t BIX_Plena_GetBIX3DSpaceLevel(const _BIX_Plena_Obj_t* obj) {
    return BIX_BIX3D_GetSpaceLevel(obj->bix3d);
}
std::int32_t BIX_Plena_GetBIX3DCenterLevel(const _BIX_Plena_Obj_t* obj) {
    return BIX_BIX3D_GetCenterLevel(obj->bix3d);
}
std::uint32_t BIX_Plena_GetBIX3DHeadphoneEnable(const _BIX_Plena_Obj_t* obj) {
    return BIX_BIX3D_GetHeadphoneEnable(obj->bix3d);
}
std::uint32_t BIX_Plena_GetBIX3DHighBitRateEnable(const _BIX_Plena_Obj_t* obj) {
    return BIX_BIX3D_GetHighBitRateEnable(obj->bix3d);
}
std::int32_t BIX_Plena_GetLatoraCenterBoostGain(const _BIX_Plena_Obj_t* obj) {
    return BIX_Latora_GetCenterBoostGain(obj->latora);
}
std::int32_t BIX_Plena_GetLatoraSpeakerSeparation(const _BIX_Plena_Obj_t* obj) {
    return BIX_Latora_GetSpeakerSeparationLevel(obj->latora);
}
std::uint32_t BIX_Plena_GetLatoraHandsetHPFEnable(const _BIX_Plena_Obj_t* obj) {
    return BIX_Latora_GetHsHPFEnable(obj->latora);
}

// Takes a snapshot of the bass stage as a record that BIX_Plena_SetGRAVOControls can apply again.
// Levels are turned from fixed point into floats, and flags, mode and sizes are copied as they
// are. Every value is read from the stage, so changes made directly on the stage object show up
// too.
void BIX_Plena_GetGRAVOControls(const _BIX_Plena_Obj_t* obj, _BIX_Plena_GRAVOControls_t* c) {
    const _BIX_GRAVO_Obj_t* b = obj->bass;
    // The stage returns both sizes through pointers, so they land here first and are then stored
    // under their own names, audio before analysis.
    std::uint32_t sizes[2];
    BIX_GRAVO_GetSpeakerSize(b, &sizes[0], &sizes[1]);
    c->enable = BIX_GRAVO_GetEnable(b);
    c->splitAnalysisEnable = BIX_GRAVO_GetSplitAnalysisEnable(b);
    c->levelIndependentEnable = BIX_GRAVO_GetLevelIndependentEnable(b);
    c->compressorLevel = bix_q15_to_float(BIX_GRAVO_GetCompressorLevel(b));
    c->level = bix_q15_to_float(BIX_GRAVO_GetLevel(b));
    c->audioSpeakerSize = sizes[0];
    c->analysisSpeakerSize = sizes[1];
    c->mode = BIX_GRAVO_GetMode(b);
    // Needs the Q12 conversion: a raw 4096 gives 1.0, while the Q15 one would give 0.125.
    c->referenceLevel = bix_q12_to_float(BIX_GRAVO_GetReferenceLevel(b));
    c->clarityLevel = bix_q15_to_float(BIX_GRAVO_GetBassClarityLevel(b));
}

// Collects five controls of the BIX3D stage. The stage's own enable and its input, output and
// bypass gains are not part of this record.
void BIX_Plena_GetBIX3DControls(const _BIX_Plena_Obj_t* obj, _BIX_Plena_BIX3DControls_t* c) {
    const _BIX_BIX3D_Obj_t* s = obj->bix3d;
    c->spaceLevel = static_cast<float>(BIX_BIX3D_GetSpaceLevel(s));
    c->centerLevel = static_cast<float>(BIX_BIX3D_GetCenterLevel(s));
    c->headphoneEnable = BIX_BIX3D_GetHeadphoneEnable(s);
    c->highBitRateEnable = BIX_BIX3D_GetHighBitRateEnable(s);
    c->mode = BIX_BIX3D_GetMode(s);
}

// ---- sub-objects ----------------------------------------------------------------------

_BIX_GRAVO_Obj_t* BIX_Plena_GetGRAVOObj(const _BIX_Plena_Obj_t* obj) { return obj->bass; }
// The const on obj covers the suite object only, so the stage comes back writable. It is the
// suite's own instance and not a copy, and a change made through it acts on the suite at once.
_BIX_BIX3D_Obj_t* BIX_Plena_GetBix3DObj(const _BIX_Plena_Obj_t* obj) { return obj->bix3d; }
_BIX_Latora_Obj_t* BIX_Plena_GetLatoraObj(const _BIX_Plena_Obj_t* obj) { return obj->latora; }
_BIXIIRObj* BIX_Plena_GetCrossoverLpfLeftObj(const _BIX_Plena_Obj_t* obj) { return obj->xoverLpfL; }
_BIXIIRObj* BIX_Plena_GetCrossoverLpfRightObj(const _BIX_Plena_Obj_t* obj) { return obj->xoverLpfR; }
_BIXIIRObj* BIX_Plena_GetCrossoverHpfLeftObj(const _BIX_Plena_Obj_t* obj) { return obj->xoverHpfL; }
_BIXIIRObj* BIX_Plena_GetCrossoverHpfRightObj(const _BIX_Plena_Obj_t* obj) { return obj->xoverHpfR; }
// Switching only one filter of this pair through its pointer splits the sides, and
// BIX_Plena_GetHpfEnable then reports the left one alone.
_BIXIIRObj* BIX_Plena_GetHpfLeftObj(const _BIX_Plena_Obj_t* obj) { return obj->hpfL; }
_BIXIIRObj* BIX_Plena_GetHpfRightObj(const _BIX_Plena_Obj_t* obj) { return obj->hpfR; }

// ---- library list ---------------------------------------------------------------------

namespace {
// Pairs each library name with the function that reports its version. The closing null pair marks
// the end and must stay last, because the list is handed out without a count.
constexpr BIXLibInfo allLibs[] = {
    {"bix_common", BIX_Common_GetLibVersion},
    {"bix_latora", BIX_Latora_GetLibVersion},
    {"bix_bix3d", BIX_BIX3D_GetLibVersion},
    {"bix_gravo", BIX_GRAVO_GetLibVersion},
    {"bix_plena", BIX_Plena_GetLibVersion},
    {nullptr, nullptr},
};
}  // namespace

// Returns the first entry of a static table, valid for the life of the program and not to be
// freed. Callers walk it until they meet the null entry.
const BIXLibInfo* BIX_Plena_GetLibsInfo(void) { return allLibs; }
