// An all-zero filter section that the surround stages point at until a per-rate
// initializer installs real tables: it outputs silence, so a stage run too early stays
// defined instead of reading through a null table.
#pragma once

// Long enough for a biquad {b0, b1, b2, a1, a2} and a first-order section {b0, b1, a1}.
inline constexpr float kBixSilentSection[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
