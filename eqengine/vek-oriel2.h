// EQ engine, signal side: the working values that the hearing-loss computation and the
// shelf fit read and write, and the fit itself. The instance and Process are declared in
// vek-oriel2-api.h.
#pragma once

#include <cstdint>

#include "eqengine/vek-oriel2-tables.h"

// Working values of an instance, derived from its control words by the setters.
struct VEK_Oriel2_Working {
    float masterVolumeDb;
    float targetLevel;
    float systemLevel;
    float hfFactor;
    float lfFactor;
    float hearingTestDb[vek_oriel2::kTestPoints];
    float refHearingTestDb[vek_oriel2::kTestPoints];
    float maxLfGainDb;
    float drHeadroomDb;
    // The current rate's high-shelf table and shape table.
    const float (*highShelfTable)[vek_oriel2::kHighShelfCols][vek_oriel2::kSetSize];
    const float (*highShelf1dB)[vek_oriel2::kFitPoints];
    // Results of the hearing-loss computation and the fit.
    float hearingLoss[vek_oriel2::kTestPoints];
    float personalGain;
    std::int32_t fittedShape;      // the shape the last fit chose, 1..9
    std::uint32_t fitGeneration;   // counts the fits, so that Process sees a new fit
    float fittedB[vek_oriel2::kHighShelfCols][3];
    float fittedA[vek_oriel2::kHighShelfCols][3];
};

// Result of fitting the shapes to a hearing loss.
struct VEK_Oriel2_FitResult {
    std::int32_t shape;  // 1..9
    float gain;          // least-squares gain of that shape, dB
    float error;         // its weighted squared error
};

// Weighted least-squares fit of the shapes 1..9 of shapes[] to the high-frequency part of
// the hearing loss (points 4, 5 and 6); ties keep the lower shape.
VEK_Oriel2_FitResult vek_oriel2_fit_shapes(const float hearingLoss[vek_oriel2::kTestPoints],
                                           const float (*shapes)[vek_oriel2::kFitPoints]);

// hearingLoss[i] = (hearingTestDb[i] + d) - refHearingTestDb[i], d aligning point 3.
void VEK_Oriel2_CalcHearingLoss(VEK_Oriel2_Working* w);

// Fits the shapes, stores the rounded gain (at most 20 dB) and fills the fitted row with
// the 21 sets of the coefficient row that the chosen shape describes.
void VEK_Oriel2_CalcPersonalization(VEK_Oriel2_Working* w);

// Coefficient selection from the working values (vek-oriel2.cpp): the bass-shelf entry
// 0..17, and the high-shelf row and column for mode 2 or 3.
int vek_oriel2_select_low_shelf(const VEK_Oriel2_Working& w);
// The delay of the volume-aware mode's output at the master volume masterVolumeDb (dB):
// the bass shelf that the working values select at that volume reads the input through
// the two-sample delay path (the flatter shelves) or the DC-removed input, which is not
// delayed (the stronger ones).
std::int32_t vek_oriel2_bass_delay(const VEK_Oriel2_Working& w, float masterVolumeDb);
void vek_oriel2_select_high_shelf(const VEK_Oriel2_Working& w, std::int32_t mode, int* row, int* col);
