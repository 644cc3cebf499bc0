// Parameter adapter of the EQ engine. Every single control is checked against its
// catalogue range record before its setter sees it; the whole record goes to SetControls.
// The check entry runs the same checks and the setters' own, applying nothing.
// Values are read and written bytewise, so they may sit at any alignment.
#include "eqengine/vek-ppp-oriel2-param.h"

#include <cstring>

#include "eqengine/vek-oriel2-api-info.h"
#include "eqengine/vek-oriel2-api.h"

std::int32_t VEK_Oriel2_SetParam(void* inst, std::uint32_t id, const void* value) {
    if (!inst || !value) return VEK_ERR_INVALID_ARG;
    const VEK_Oriel2_ParamInfo* info = vek_oriel2_param_info(id);
    if (!info) return VEK_OK;
    if (id == VEK_PARAM_ORIEL2_ALL) return VEK_Oriel2_SetControls(inst, value);
    const std::int32_t r = vekPppApiRangeCheck(value, info->range);
    if (r < 0) return r;
    std::int32_t words[vek_oriel2::kTestPoints];
    std::memcpy(words, value, static_cast<std::size_t>(info->count) * sizeof(std::int32_t));
    return info->set1 ? info->set1(inst, words[0]) : info->setN(inst, words);
}

std::int32_t VEK_Oriel2_CheckParam(const void* inst, std::uint32_t id, const void* value) {
    if (!inst || !value) return VEK_ERR_INVALID_ARG;
    const VEK_Oriel2_ParamInfo* info = vek_oriel2_param_info(id);
    if (!info) return VEK_OK;
    if (id == VEK_PARAM_ORIEL2_ALL) return VEK_Oriel2_CheckControls(value);
    const std::int32_t r = vekPppApiRangeCheck(value, info->range);
    if (r < 0) return r;
    std::int32_t words[vek_oriel2::kTestPoints];
    std::memcpy(words, value, static_cast<std::size_t>(info->count) * sizeof(std::int32_t));
    return info->check1 ? info->check1(words[0]) : info->checkN(words);
}

std::int32_t VEK_Oriel2_GetParam(void* inst, std::uint32_t id, void* value) {
    if (!inst || !value) return VEK_ERR_INVALID_ARG;
    const VEK_Oriel2_ParamInfo* info = vek_oriel2_param_info(id);
    if (!info) return VEK_OK;
    VEK_Oriel2_Controls words;
    const std::int32_t r = info->get(inst, reinterpret_cast<std::int32_t*>(&words));
    if (r != VEK_OK) return r;
    std::memcpy(value, &words, static_cast<std::size_t>(info->count) * sizeof(std::int32_t));
    return VEK_OK;
}
