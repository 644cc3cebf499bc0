// The EQ engine's parameter block 0x100150c0..0x100150cc: per id its catalogue range
// record and its setter and getter.
#pragma once

#include <cstdint>

#include "pipeline/api-range.h"

struct VEK_Oriel2_ParamInfo {
    std::uint32_t id;
    const vekPppApiRangeRecord* range;  // null for the whole-record id
    std::int32_t count;                 // i32 words the value holds
    std::int32_t (*set1)(void* inst, std::int32_t v);         // scalar setter, or null
    std::int32_t (*setN)(void* inst, const std::int32_t* v);  // array setter, or null
    std::int32_t (*get)(void* inst, std::int32_t* v);
    std::int32_t (*check1)(std::int32_t v);          // the scalar setter's check, or null
    std::int32_t (*checkN)(const std::int32_t* v);   // the array setter's check, or null
};

inline constexpr std::uint32_t kOriel2FirstId = VEK_PARAM_ORIEL2_MODE_I32;
inline constexpr std::uint32_t kOriel2LastId = VEK_PARAM_ORIEL2_ALL;

// The stage cores reach the engine's block at these offsets and subtract them first.
inline constexpr std::uint32_t kOriel2PremixIdOffset = 0x1000;
inline constexpr std::uint32_t kOriel2PostmixIdOffset = 0x2000;

// The entry of an id of the block, or null for any other id.
const VEK_Oriel2_ParamInfo* vek_oriel2_param_info(std::uint32_t id);
