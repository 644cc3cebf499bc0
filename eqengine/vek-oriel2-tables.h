// Built-in coefficient tables of the EQ engine.
//
// Every coefficient set is six floats {b0, b1, b2, a0, a1, a2} with a0 = 1. Per rate there
// is a DC remover, 18 bass low shelves (0 strongest .. 17 flat), 11 x 21 high shelves
// (row = shape 0..10 from the highest corner to the lowest, column c = a shelf of c x 0.5
// dB; row 0 and column 0 flat) and the shape table of the hearing-test fit (per shape, the
// dB response of a 1 dB shelf at the eight fit points).
#pragma once

#include <array>
#include <cstdint>

namespace vek_oriel2 {

inline constexpr int kSetSize = 6;
inline constexpr int kLowShelfCount = 18;
inline constexpr int kLowShelfFlat = 17;
inline constexpr int kHighShelfRows = 11;
inline constexpr int kHighShelfCols = 21;
inline constexpr int kShapeRows = 10;
inline constexpr int kFitPoints = 8;
inline constexpr int kTestPoints = 7;
inline constexpr int kBlockMax = 256;

using CoefSet = float[kSetSize];

// Tables of one sample rate.
struct RateTables {
    const float* removeDCTab;                              // one set
    const float (*lowShelfCoef)[kSetSize];                 // [kLowShelfCount]
    const float (*highShelfCoef)[kHighShelfCols][kSetSize];  // [kHighShelfRows]
    const float (*highShelf1dB)[kFitPoints];               // [kShapeRows]
};

// Fixed tables (vek-oriel2-fixed-tables.cpp).
extern const float removeDCTab32k[kSetSize];
extern const float removeDCTab44k[kSetSize];
extern const float removeDCTab48k[kSetSize];
extern const float Bap[3];  // numerator of the two-sample delay path
extern const float Aap[3];  // its denominator
inline constexpr std::int32_t kDelayPathSamples = 2;  // the delay Bap / Aap applies
extern const float fitWeights[kFitPoints];
extern const float fitPointsHz[kFitPoints];

// Designed tables, one file per rate (vek-oriel2-init32k.cpp, -init44k.cpp, -init48k.cpp,
// written by tools/tables/oriel2_shelves.cpp).
extern const float lowShelfCoef32k[kLowShelfCount][kSetSize];
extern const float lowShelfCoef44k[kLowShelfCount][kSetSize];
extern const float lowShelfCoef48k[kLowShelfCount][kSetSize];
extern const float highShelfCoef32k[kHighShelfRows][kHighShelfCols][kSetSize];
extern const float highShelfCoef44k[kHighShelfRows][kHighShelfCols][kSetSize];
extern const float highShelfCoef48k[kHighShelfRows][kHighShelfCols][kSetSize];
extern const float highShelf1dB32k[kShapeRows][kFitPoints];
extern const float highShelf1dB44k[kShapeRows][kFitPoints];
extern const float highShelf1dB48k[kShapeRows][kFitPoints];

inline constexpr RateTables kTables32k{removeDCTab32k, lowShelfCoef32k, highShelfCoef32k, highShelf1dB32k};
inline constexpr RateTables kTables44k{removeDCTab44k, lowShelfCoef44k, highShelfCoef44k, highShelf1dB44k};
inline constexpr RateTables kTables48k{removeDCTab48k, lowShelfCoef48k, highShelfCoef48k, highShelf1dB48k};

// Cross-fade window: xFadeWin[i] = i / 255.
inline constexpr std::array<float, kBlockMax> xFadeWin = [] {
    std::array<float, kBlockMax> w{};
    for (int i = 0; i < kBlockMax; ++i) w[i] = static_cast<float>(i) / 255.0f;
    return w;
}();

}  // namespace vek_oriel2
