// Built-in speaker sets of the bass stage, one table per sample rate, indexed by speaker
// size 0..8 (40, 60, 100, 120, 150, 200, 250, 300 and 400 Hz).
#pragma once

#include "effects/surround/bix_gravo.h"

// One speaker size at one rate, in the forms the stage runs:
//   low-pass {b0, a1}: y = b0 x + s, s = a1 y + b0 x;
//   resonator {g, a1, a2}: y = g x + s1, s1 = a1 y + s2, s2 = a2 y - g x;
//   clarity all-pass {b0, b1, b2, a1, a2, gain}, a second-order section with its
//   feedback terms added, then a trailing gain.
struct BixGravoSpeakerCoefs {
    float lowpass[2];
    float lowBand[3];
    float midBand[3];
    float allpass[6];
};

// A speaker size from its ten design values; the all-pass section follows from its
// feedback terms as {-a2, -a1, 1, a1, a2} with unit gain.
constexpr BixGravoSpeakerCoefs bix_gravo_size(float lpB0, float lpA1, float lowG, float lowA1,
                                              float lowA2, float midG, float midA1, float midA2,
                                              float apA1, float apA2) {
    return BixGravoSpeakerCoefs{{lpB0, lpA1},
                                {lowG, lowA1, lowA2},
                                {midG, midA1, midA2},
                                {-apA2, -apA1, 1.0f, apA1, apA2, 1.0f}};
}

extern const BixGravoSpeakerCoefs kBixGravoSizes32k[kBixGravoBuiltinSizes];
extern const BixGravoSpeakerCoefs kBixGravoSizes44k[kBixGravoBuiltinSizes];
extern const BixGravoSpeakerCoefs kBixGravoSizes48k[kBixGravoBuiltinSizes];
