// Parameter adapter of the BIX3D stage: ids VEK_PARAM_BIX3D_ENABLE_I32 to
// VEK_PARAM_BIX3D_ALL, values passed by pointer.
#pragma once

#include <cstdint>

#include "effects/surround/bix_bix3d.h"

// Applies one value (i32 or i16 through the pointer) or the whole _VEK_BIX3D_Params_t
// record and returns the setter's result; a record applies enable, the three gains, the
// space and centre levels, headphoneEnable, highBitRateEnable and mode in this order and
// stops at the first failure. Ids outside the block return 0 without reading; a null
// value inside it returns -1000.
std::int32_t VEK_BIX3D_SetParam(_BIX_BIX3D_Obj_t* obj, std::uint32_t id, const void* value);
// What SetParam would answer for the value's own faults, with nothing applied: 0 for a
// value (or a whole record, every field) the setters take, else the first refusal.
std::int32_t VEK_BIX3D_CheckParam(const _BIX_BIX3D_Obj_t* obj, std::uint32_t id, const void* value);
// Writes one value or the whole record (its padding left unwritten); returns 0. Ids
// outside the block, or a null value, write nothing.
std::int32_t VEK_BIX3D_GetParam(_BIX_BIX3D_Obj_t* obj, std::uint32_t id, void* value);
