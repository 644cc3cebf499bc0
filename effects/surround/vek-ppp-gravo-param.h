// Parameter adapter of the bass enhancement stage: ids VEK_PARAM_GRAVO_ENABLE_I32 to
// VEK_PARAM_GRAVO_ALL, values passed by pointer.
#pragma once

#include <cstdint>

#include "effects/surround/bix_gravo.h"

// Applies one value (i32 or i16 through the pointer), the custom speaker record or the
// whole record, and returns the setter's result; the output option is read-only (10004).
// The whole record applies enable, the input, output and bypass gains, levelIndependent,
// splitAnalysis, level, compressorLevel, referenceLevel, mode, clarity and both sizes in
// this order and stops at the first refused field. Ids outside the block return 0 without
// reading; a null value is refused with -1000.
std::int32_t VEK_GRAVO_SetParam(_BIX_GRAVO_Obj_t* obj, std::uint32_t id, const void* value);
// What SetParam would answer for the value's own faults, with nothing applied: 0 for a
// value (or a whole record, every field) the setters take, else the first refusal.
std::int32_t VEK_GRAVO_CheckParam(const _BIX_GRAVO_Obj_t* obj, std::uint32_t id, const void* value);
// Reads one value or the whole record (its padding left unwritten) and returns 0; the
// custom speaker record is write-only (10005). Ids outside the block return 0 and write
// nothing; a null value gives -1000.
std::int32_t VEK_GRAVO_GetParam(_BIX_GRAVO_Obj_t* obj, std::uint32_t id, void* value);
