// Section tables of the 5-band graphic EQ: a lower edge, the five bands and, where the
// rate allows, an upper edge. Warp coefficients set each section's centre (the -90 degree
// frequency of its all-pass); gain modifiers set the level at each centre to its gain.
#pragma once

namespace bix_geq5b {

extern const float kWarpCoef48k[7];
extern const float kGainModifier48k[7];
extern const float kWarpCoef44k[7];
extern const float kGainModifier44k[7];
extern const float kWarpCoef32k[7];
extern const float kGainModifier32k[7];
extern const float kWarpCoef24k[6];
extern const float kGainModifier24k[6];
extern const float kWarpCoef22k[6];
extern const float kGainModifier22k[6];
extern const float kWarpCoef16k[6];
extern const float kGainModifier16k[6];
extern const float kWarpCoef11k[5];
extern const float kGainModifier11k[5];
extern const float kWarpCoef8k[5];
extern const float kGainModifier8k[5];

}  // namespace bix_geq5b
