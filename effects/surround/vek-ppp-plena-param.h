// Parameter adapter of the surround suite: its own ids VEK_PARAM_PLENA_ENABLE_I32 to
// VEK_PARAM_PLENA_ALL, and the id blocks of the BIX3D, Latora and bass stages, which it
// hands to those stages' adapters. Values pass by pointer.
#pragma once

#include <cstdint>

#include "effects/surround/bix_plena.h"

// Applies one value (u32, or i16 for gains and levels) or the whole record, which stops at
// the first negative result. The two custom-coefficient ids return 0 and read nothing.
// Unknown ids return 10003; a null value -1000.
std::int32_t VEK_PLENA_SetParam(_BIX_Plena_Obj_t* obj, std::uint32_t id, const void* value);

// What SetParam would answer for the value's own faults, with nothing applied: 0 for a
// value (or a whole record, every field and the three stages' records) the setters take,
// else the first refusal; 0 for the custom-coefficient and unknown ids.
std::int32_t VEK_PLENA_CheckParam(const _BIX_Plena_Obj_t* obj, std::uint32_t id, const void* value);

// Reads one value or the whole record (its padding left unwritten). The two
// custom-coefficient ids return 10005 and write nothing. Unknown ids return 10003; a null
// value -1000.
std::int32_t VEK_PLENA_GetParam(_BIX_Plena_Obj_t* obj, std::uint32_t id, void* value);
