// Parameter adapter of the loudness levelling effect: ids VEK_PARAM_HALDEN_ENABLE_I32 to
// VEK_PARAM_HALDEN_ALL, values passed by pointer.
#pragma once

#include <cstdint>

#include "effects/loudness/bix_halden.h"

// Applies one value (i32 or i16 through the pointer) or the whole record; returns the
// setter's result. Ids outside the block are ignored and return 0 without reading.
std::int32_t VEK_HALDEN_SetParam(_BIXHaldenObj* obj, std::uint32_t id, const void* value);
// What SetParam would answer for the value's own faults, with nothing applied: 0 for a
// value (or a whole record, every field) the setters take, else the first refusal.
std::int32_t VEK_HALDEN_CheckParam(const _BIXHaldenObj* obj, std::uint32_t id, const void* value);
// Reads one value or the whole record (its padding left unwritten); returns 0. Ids
// outside the block write nothing.
std::int32_t VEK_HALDEN_GetParam(_BIXHaldenObj* obj, std::uint32_t id, void* value);
