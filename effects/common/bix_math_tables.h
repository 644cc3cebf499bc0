// Built-in coefficient tables of the common library's routines.
#pragma once

// First-order all-pass sections {b0, b1, a1} of the 90-degree phase network. Each name
// gives the frequency at which the section's phase passes -90 degrees at 44.1 kHz.
extern const float ConstPhase200HzFilterCoef[3];
extern const float ConstPhase1675HzFilterCoef[3];
extern const float ConstPhase18kHzFilterCoef[3];
extern const float ConstPhase50HzFilterCoef[3];
extern const float ConstPhase600HzFilterCoef[3];
extern const float ConstPhase4850HzFilterCoef[3];

// Soft-limiter curve of BIX_ApplyGainWithAnticlip: the relative gain reduction at
// |y| = i / 32 for i = 0..128.
inline constexpr int kFourOddHarmonicsZeroGainTableLen = 129;
extern const float kFourOddHarmonicsZeroGainTable[kFourOddHarmonicsZeroGainTableLen];
