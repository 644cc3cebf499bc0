// Descriptor table of the EQ engine's parameter block.
#include "eqengine/vek-oriel2-api-info.h"

#include "eqengine/vek-oriel2-api.h"

namespace {

// The table wants a getter that takes i32 words, while VEK_Oriel2_GetControls takes an untyped
// record; this wrapper joins the two.
std::int32_t get_all(void* inst, std::int32_t* v) { return VEK_Oriel2_GetControls(inst, v); }

// The ten scalars and two arrays of seven listed below come to 24 words.
constexpr std::int32_t kRecordWords = static_cast<std::int32_t>(sizeof(VEK_Oriel2_Controls) / 4);

const VEK_Oriel2_ParamInfo kInfo[] = {
    {VEK_PARAM_ORIEL2_MODE_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MODE_I32,
     1, VEK_Oriel2_SetMode, nullptr, VEK_Oriel2_GetMode, VEK_Oriel2_CheckMode, nullptr},
    {VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32,
     1, VEK_Oriel2_SetMVDownstream, nullptr, VEK_Oriel2_GetMVDownstream, VEK_Oriel2_CheckMVDownstream, nullptr},
    {VEK_PARAM_ORIEL2_MASTERVOLUME_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MASTERVOLUME_I32,
     1, VEK_Oriel2_SetMasterVolumeGain, nullptr, VEK_Oriel2_GetMasterVolumeGain, VEK_Oriel2_CheckMasterVolumeGain, nullptr},
    {VEK_PARAM_ORIEL2_TARGET_SPL_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_TARGET_SPL_I32,
     1, VEK_Oriel2_SetTargetSPL, nullptr, VEK_Oriel2_GetTargetSPL, VEK_Oriel2_CheckTargetSPL, nullptr},
    {VEK_PARAM_ORIEL2_SYSTEM_SPL_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_SPL_I32,
     1, VEK_Oriel2_SetSystemSPL, nullptr, VEK_Oriel2_GetSystemSPL, VEK_Oriel2_CheckSystemSPL, nullptr},
    {VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32,
     1, VEK_Oriel2_SetSystemCalibLevel, nullptr, VEK_Oriel2_GetSystemCalibLevel, VEK_Oriel2_CheckSystemCalibLevel, nullptr},
    {VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32,
     1, VEK_Oriel2_SetHFCompFactor, nullptr, VEK_Oriel2_GetHFCompFactor, VEK_Oriel2_CheckHFCompFactor, nullptr},
    {VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32,
     1, VEK_Oriel2_SetLFCompFactor, nullptr, VEK_Oriel2_GetLFCompFactor, VEK_Oriel2_CheckLFCompFactor, nullptr},
    {VEK_PARAM_ORIEL2_HTEST_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_HTEST_I32,
     7, nullptr, VEK_Oriel2_SetHTest, VEK_Oriel2_GetHTest, nullptr, VEK_Oriel2_CheckHTest},
    {VEK_PARAM_ORIEL2_REFHTEST_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_REFHTEST_I32,
     7, nullptr, VEK_Oriel2_SetRefHTest, VEK_Oriel2_GetRefHTest, nullptr, VEK_Oriel2_CheckRefHTest},
    {VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32,
     1, VEK_Oriel2_SetContentDRType, nullptr, VEK_Oriel2_GetContentDRType, VEK_Oriel2_CheckContentDRType, nullptr},
    {VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32, &vekPppApiRange_ORIEL2_VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32,
     1, VEK_Oriel2_SetMaxLFGain, nullptr, VEK_Oriel2_GetMaxLFGain, VEK_Oriel2_CheckMaxLFGain, nullptr},
    {VEK_PARAM_ORIEL2_ALL, nullptr, kRecordWords, nullptr, nullptr, get_all, nullptr, nullptr},
};
// 0xcc - 0xc0 + 1 gives 13 rows. This catches a missing row, but not two swapped ones.
static_assert(sizeof kInfo / sizeof kInfo[0] == kOriel2LastId - kOriel2FirstId + 1);

}  // namespace

// Ids carrying the premix or postmix offset fall outside the block and give null until the offset
// is subtracted.
const VEK_Oriel2_ParamInfo* vek_oriel2_param_info(std::uint32_t id) {
    if (id < kOriel2FirstId || id > kOriel2LastId) return nullptr;
    // For example, 0x100150c8 gives index 8, the HTEST row.
    const VEK_Oriel2_ParamInfo* e = &kInfo[id - kOriel2FirstId];
    // Guards against a row out of order: the caller gets null instead of another parameter's
    // setter.
    return e->id == id ? e : nullptr;
}
