// Hearing-loss computation and the weighted least-squares fit of a high shelf to it.
#include <cmath>

#include "eqengine/vek-oriel2.h"

using namespace vek_oriel2;

void VEK_Oriel2_CalcHearingLoss(VEK_Oriel2_Working* w) {
    const float d = w->refHearingTestDb[3] - w->hearingTestDb[3];
    for (int i = 0; i < kTestPoints; ++i)
        w->hearingLoss[i] = (w->hearingTestDb[i] + d) - w->refHearingTestDb[i];
}

VEK_Oriel2_FitResult vek_oriel2_fit_shapes(const float hearingLoss[kTestPoints],
                                           const float (*shapes)[kFitPoints]) {
    const float h4 = hearingLoss[4], h5 = hearingLoss[5], h6 = hearingLoss[6];
    const float t[kFitPoints] = {0.0f, h4, 0.5f * (h4 + h5), h5, 0.5f * (h5 + h6), h6, h6, h6};
    VEK_Oriel2_FitResult best{1, 0.0f, 0.0f};
    for (int r = 1; r < kShapeRows; ++r) {
        const float* s = shapes[r];
        float num = 0.0f, den = 0.0f;
        for (int k = 0; k < kFitPoints; ++k) {
            num += fitWeights[k] * t[k] * s[k];
            den += fitWeights[k] * (s[k] * s[k]);
        }
        const float gain = num / den;
        float err = 0.0f;
        for (int k = 0; k < kFitPoints; ++k) {
            const double e = static_cast<double>(fitWeights[k] * (t[k] - gain * s[k]));
            err += static_cast<float>(e * e);
        }
        if (r == 1 || err < best.error) best = {r, gain, err};
    }
    return best;
}

void VEK_Oriel2_CalcPersonalization(VEK_Oriel2_Working* w) {
    const VEK_Oriel2_FitResult fit = vek_oriel2_fit_shapes(w->hearingLoss, w->highShelf1dB);
    const float capped = std::fmin(fit.gain, 20.0f) + 0.5f;
    w->personalGain = static_cast<float>(std::floor(static_cast<double>(capped)));
    w->fittedShape = fit.shape;
    // Shape r is the 1 dB response of coefficient row r + 1.
    const float (*row)[kSetSize] = w->highShelfTable[fit.shape + 1];
    bool changed = false;
    for (int c = 0; c < kHighShelfCols; ++c) {
        for (int j = 0; j < 3; ++j) {
            changed = changed || w->fittedB[c][j] != row[c][j] || w->fittedA[c][j] != row[c][3 + j];
            w->fittedB[c][j] = row[c][j];
            w->fittedA[c][j] = row[c][3 + j];
        }
    }
    // Only a fit that changes the fitted row makes Process load it again: a host that
    // sends the same hearing test again must not restart the running shelf.
    if (changed) ++w->fitGeneration;
}
