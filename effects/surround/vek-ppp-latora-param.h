// Parameter adapter of the wide-surround stage: ids VEK_PARAM_LATORA_ENABLE_I32 to
// VEK_PARAM_LATORA_ALL, values passed by pointer (u32 flags, i16 Q15 gains and levels, the
// 16-byte _VEK_LATORA_Params_t record).
#pragma once

#include <cstdint>

#include "effects/surround/bix_latora.h"

// Applies one value or the whole record and returns the setter's result. The record
// applies enable, input gain, bypass gain, centre boost gain, speaker separation and
// handset high-pass enable in that order and stops at the first negative result. Ids
// outside the block return 0 and change nothing; a null value in the block is -1000.
std::int32_t VEK_LATORA_SetParam(_BIX_Latora_Obj_t* obj, std::uint32_t id, const void* value);
// What SetParam would answer for the value's own faults, with nothing applied: 0 for a
// value (or a whole record, every field) the setters take, else the first refusal.
std::int32_t VEK_LATORA_CheckParam(const _BIX_Latora_Obj_t* obj, std::uint32_t id, const void* value);
// Writes one value or the whole record; returns 0. Ids outside the block, or a null value,
// write nothing.
std::int32_t VEK_LATORA_GetParam(_BIX_Latora_Obj_t* obj, std::uint32_t id, void* value);
