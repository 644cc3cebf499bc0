// Band tables of the 10-band graphic EQ: the all-pass coefficient of each band (its
// -90 degree frequency is the band centre) and the factor that sets the band's level at
// its own centre to its gain. The rates below 32 kHz reuse the warp tables of a higher
// rate without its lowest bands and have gain modifiers of their own.
#pragma once

namespace bix_geq10b {

extern const float kWarpCoef48k[10];
extern const float kGainModifier48k[10];
extern const float kWarpCoef44k[10];
extern const float kGainModifier44k[10];
extern const float kWarpCoef32k[10];
extern const float kGainModifier32k[10];

// Warp tables: 24 kHz uses 48 kHz bands 1..9, 22.05 kHz 44.1 kHz bands 1..9, 16 kHz
// 32 kHz bands 1..9, 11.025 kHz 44.1 kHz bands 2..9 and 8 kHz 32 kHz bands 2..9.
extern const float kGainModifier24k[9];
extern const float kGainModifier22k[9];
extern const float kGainModifier16k[9];
extern const float kGainModifier11k[8];
extern const float kGainModifier8k[8];

}  // namespace bix_geq10b
