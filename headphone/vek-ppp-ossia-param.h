// Parameter adapter of the headphone virtualizer: ids VEK_PARAM_OSSIA_DOWNMIX_MODE_I32 to
// VEK_PARAM_OSSIA_ALL onto the instance's setters and getters; results pass unchanged.
#pragma once

#include <cstdint>

// Null inst -10006; a null value for an id that reads one -10006 (the headphone-EQ record
// id takes null as "EQ off"). The two UUID ids and ids outside the block return 0 and
// change nothing. ws is the workspace for the two records. The records are taken as their
// head describes them; SetParamSized bounds them by valueBytes as well.
std::int32_t VEK_OSSIA_SetParam(void* inst, std::uint32_t id, const void* value, void* ws);
std::int32_t VEK_OSSIA_SetParamSized(void* inst, std::uint32_t id, const void* value, std::uint32_t valueBytes,
                                     void* ws);
// What SetParamSized would answer for the value's own faults, with nothing applied: 0
// for a value the setter takes (a room-response record checked for the current bank),
// else its refusal.
std::int32_t VEK_OSSIA_CheckParamSized(const void* inst, std::uint32_t id, const void* value,
                                       std::uint32_t valueBytes);
// Null inst or value -10006; the record ids -10006; ids outside the block 0, nothing written.
std::int32_t VEK_OSSIA_GetParam(void* inst, std::uint32_t id, void* value);
