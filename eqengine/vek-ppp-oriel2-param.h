// Parameter adapter of the EQ engine: values by id from the block 0x100150c0..0x100150cc.
// Ids outside the block are not the engine's: 0, nothing done.
#pragma once

#include <cstdint>

std::int32_t VEK_Oriel2_SetParam(void* inst, std::uint32_t id, const void* value);
std::int32_t VEK_Oriel2_GetParam(void* inst, std::uint32_t id, void* value);
// What SetParam would answer for the value's own faults, with nothing applied: the range
// check and the setter's own check (every field of the whole record), 0 when both pass.
std::int32_t VEK_Oriel2_CheckParam(const void* inst, std::uint32_t id, const void* value);
