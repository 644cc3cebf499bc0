// End-of-block flush of filter states shared by the IIR sections.
#pragma once

#include <cmath>

// A state below 1e-15 in magnitude, tested in double precision, becomes exactly zero, so
// a decaying filter never drifts into denormal arithmetic on threads without FTZ/DAZ. A
// NaN is cleared too, so one bad block cannot poison the filter for good.
inline float vek_flib_flush_state(float s) {
    return std::fabs(static_cast<double>(s)) >= 1e-15 ? s : 0.0f;
}
