// The premix stage's parameter conversion layer: routes an id by its block to a setter or
// getter of the stage core or to the parameter adapter of one of its components, and maps
// the components' result codes onto the API's.
#pragma once

#include <cstdint>

// Maps an effect component's result code to an API result code: notices and 0 pass
// unchanged, -1000 -> -10006, -999 -> -10001, -998 -> -10022, -997 -> -10004, any other
// negative value -> -10019.
std::int32_t VEK_TovraPremix_ResConvert(std::int32_t r);

// Applies one id to the premix core. Ids of the core block without a setter here return 0
// and change nothing (the API object applies them itself); ids outside every premix block
// return 10003. value is read as the id's type and is not checked for null.
std::int32_t VEK_TovraPremix_SetParam(void* core, std::uint32_t id, const void* value);

// What applying id would answer for the value's own faults, with nothing applied: the
// core's and the components' own checks, for the ids SetParam applies and for the device
// and bypass-mode ids, which the API object applies through the core's setters. 0 for a
// value they take (and for ids they do not refuse), else the refusal.
std::int32_t VEK_TovraPremix_CheckParam(const void* core, std::uint32_t id, const void* value);

// Reads one id from the premix core; the same blocks and results as SetParam.
std::int32_t VEK_TovraPremix_GetParam(void* core, std::uint32_t id, void* value);
