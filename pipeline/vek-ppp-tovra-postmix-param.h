// The postmix stage's parameter conversion layer: routes an id by its block to a setter or
// getter of the stage core or to the parameter adapter of one of its components, maps the
// effect components' result codes onto the API's, and takes the four ids that carry custom
// coefficient sets (vek-tovra-custom-sets.h).
#pragma once

#include <cstdint>

// The result mapping shared with the premix layer: notices and 0 pass unchanged, -1000 ->
// -10006, -999 -> -10001, -998 -> -10022, -997 -> -10004, other negatives -> -10019.
std::int32_t VEK_TovraPostmix_ResConvert(std::int32_t r);

// Applies one id to the postmix core. ws is the stage workspace (at least 5256 bytes; the
// active-EQ custom block is converted there, and the virtualizer's records are loaded
// through it). Ids of the core block without a setter here return 0 and change nothing
// (the API object applies them itself); ids outside every postmix block return 10003.
// value is read as the id's type and is not checked for null.
std::int32_t VEK_TovraPostmix_SetParam(void* core, std::uint32_t id, const void* value, void* ws);
// As SetParam, with the virtualizer's records bounded by valueBytes as well.
std::int32_t VEK_TovraPostmix_SetParamSized(void* core, std::uint32_t id, const void* value,
                                            std::uint32_t valueBytes, void* ws);

// What SetParam (SetParamSized) would answer for the value's own faults, with nothing
// applied: the same routing and result mapping onto the core's and the components' own
// checks (also for the bypass-mode ids, which the API object applies through the core's
// setters). 0 for a value they take (and for ids they do not refuse, unknown ones included),
// else the refusal.
std::int32_t VEK_TovraPostmix_CheckParam(const void* core, std::uint32_t id, const void* value);
std::int32_t VEK_TovraPostmix_CheckParamSized(const void* core, std::uint32_t id, const void* value,
                                              std::uint32_t valueBytes);

// Reads one id from the postmix core; the same blocks. The custom-set ids return 10005.
std::int32_t VEK_TovraPostmix_GetParam(void* core, std::uint32_t id, void* value);
