// Hearing-loss computation and shelf fit against a closed-form least-squares reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "eqengine/vek-oriel2.h"

using namespace vek_oriel2;

namespace {

struct Rate {
    const char* name;
    const RateTables* t;
};
const Rate kRates[] = {{"32k", &kTables32k}, {"44k", &kTables44k}, {"48k", &kTables48k}};

// The best shape and its gain in double precision: gain = <w t, s> / <w s, s>.
struct RefFit {
    int shape;
    double gain;
};
RefFit ref_fit(double h4, double h5, double h6, const float (*shapes)[kFitPoints]) {
    // The three losses sit at points 1, 3 and 5 with their midpoints between; point 0 is held at
    // zero and the last two repeat h6. Losses 2, 6 and 10.9964 give 0, 2, 4, 6, 8.4982 and then
    // 10.9964 three times.
    const double t[8] = {0, h4, 0.5 * (h4 + h5), h5, 0.5 * (h5 + h6), h6, h6, h6};
    const double w[8] = {1.0348, 1, 0.8818, 0.7305, 0.5682, 0.411, 0.1557, 0.0182};
    RefFit best{0, 0};
    double best_err = 0;
    for (int r = 1; r <= 9; ++r) {
        double num = 0, den = 0;
        for (int k = 0; k < 8; ++k) {
            // The gain weighs each squared residual by w, while the ranking below squares w
            // together with the residual, so err is not the sum that g minimises.
            num += w[k] * t[k] * shapes[r][k];
            den += w[k] * shapes[r][k] * shapes[r][k];
        }
        const double g = num / den;
        double err = 0;
        for (int k = 0; k < 8; ++k) err += std::pow(w[k] * (t[k] - g * shapes[r][k]), 2);
        // Shape 0 means no candidate yet, so the first is taken whatever its error. Later ones
        // must win by more than 1e-9, which leaves ties with the lower shape.
        if (best.shape == 0 || err < best_err - 1e-9) {
            best = {r, g};
            best_err = err;
        }
    }
    return best;
}

// Zeroing gives each case the same start: losses the test does not set are 0, and so are the gain
// and the fit generation.
VEK_Oriel2_Working working_for(const RateTables& t) {
    VEK_Oriel2_Working w;
    std::memset(&w, 0, sizeof w);
    w.highShelfTable = t.highShelfCoef;
    w.highShelf1dB = t.highShelf1dB;
    return w;
}

}  // namespace

TEST(Oriel2Fit, DefaultHearingTestChoosesShapeFiveAtEveryRate) {
    const int test[7] = {-628, -710, -710, -750, -770, -730, -604};
    const int ref[7] = {172000, 90000, 90000, 50000, 10000, 10000, 86036};
    for (const Rate& r : kRates) {
        SCOPED_TRACE(r.name);
        VEK_Oriel2_Working w = working_for(*r.t);
        for (int i = 0; i < 7; ++i) {
            w.hearingTestDb[i] = static_cast<float>(test[i] * 0.1);
            w.refHearingTestDb[i] = static_cast<float>(ref[i] * 0.0001);
        }
        VEK_Oriel2_CalcHearingLoss(&w);
        // Each expected value equals test minus reference plus 80 after scaling: index 4 is -77 -
        // 1 + 80 = 2, index 6 is -60.4 - 8.6036 + 80 = 10.9964.
        const double loss[7] = {0, 0, 0, 0, 2, 6, 10.9964};
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(w.hearingLoss[i], loss[i], 2e-5) << i;
        EXPECT_EQ(w.hearingLoss[3], 0.0f);

        VEK_Oriel2_CalcPersonalization(&w);
        EXPECT_EQ(w.fittedShape, 5);
        // This is the rounded gain; the direct fit below returns it unrounded, about 10.03 at 48k.
        EXPECT_EQ(w.personalGain, 10.0f);
        const RefFit f = ref_fit(2, 6, 10.9964, r.t->highShelf1dB);
        EXPECT_EQ(f.shape, 5);
        const VEK_Oriel2_FitResult got = vek_oriel2_fit_shapes(w.hearingLoss, r.t->highShelf1dB);
        EXPECT_NEAR(got.gain, f.gain, 1e-4 * std::fabs(f.gain));
        if (r.t == &kTables48k) { EXPECT_NEAR(got.gain, 10.03, 0.01); }
        // The fitted row is coefficient row 6, the row shape 5 describes.
        for (int c = 0; c < kHighShelfCols; ++c) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(w.fittedB[c][j], r.t->highShelfCoef[6][c][j]);
                // A coefficient set holds b in its first three floats and a in the next three.
                EXPECT_EQ(w.fittedA[c][j], r.t->highShelfCoef[6][c][3 + j]);
            }
        }
    }
}

TEST(Oriel2Fit, GainCases) {
    struct Case {
        float h4, h5, h6;
        float personalGain;
        int shape;  // 0: not asserted
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1},       // every shape fits exactly; the tie keeps shape 1
        {-5, -8, -10, -9, 0},  // negative gains, no lower limit on the rounded gain
        {30, 40, 50, 20, 0},   // the rounded gain stops at 20
        {2, 6, 10.9964f, 10, 5},
    };
    for (const Rate& r : kRates) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << r.name << " loss " << c.h4 << "/" << c.h5 << "/" << c.h6);
            VEK_Oriel2_Working w = working_for(*r.t);
            w.hearingLoss[4] = c.h4;
            w.hearingLoss[5] = c.h5;
            w.hearingLoss[6] = c.h6;
            const std::uint32_t gen = w.fitGeneration;
            VEK_Oriel2_CalcPersonalization(&w);
            EXPECT_EQ(w.personalGain, c.personalGain);
            // Even the all-zero case, whose gain stays at 0, must change the generation.
            EXPECT_NE(w.fitGeneration, gen);
            const VEK_Oriel2_FitResult got = vek_oriel2_fit_shapes(w.hearingLoss, r.t->highShelf1dB);
            if (c.shape) { EXPECT_EQ(got.shape, c.shape); }
            const RefFit f = ref_fit(c.h4, c.h5, c.h6, r.t->highShelf1dB);
            // The cases with shape 0 have their shape checked only here.
            if (c.shape != 1) { EXPECT_EQ(got.shape, f.shape); }
            // The absolute term keeps the tolerance above zero when the reference gain is 0.
            EXPECT_NEAR(got.gain, f.gain, 1e-4 * std::fabs(f.gain) + 1e-6);
            if (c.h4 == 0) {
                EXPECT_EQ(got.gain, 0.0f);
                EXPECT_EQ(got.error, 0.0f);
            }
        }
    }
}
