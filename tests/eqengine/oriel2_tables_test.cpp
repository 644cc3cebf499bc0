// The EQ engine's built-in tables against the properties they are designed to: the fixed
// sets exactly, the listed shelf gains, flat entries, the shape table equal to the 1 dB
// shelf responses, and stable filters throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

#include "eqengine/vek-oriel2-tables.h"
#include "support/reference.h"

using namespace vek_oriel2;

namespace {

struct Rate {
    const char* name;
    double fs;
    const RateTables* t;
};
const Rate kRates[] = {{"32k", 32000, &kTables32k}, {"44k", 44100, &kTables44k}, {"48k", 48000, &kTables48k}};

vek_test::BiquadRef biquad(const float* s) {
    vek_test::BiquadRef q;
    q.b0 = s[0] / s[3];
    q.b1 = s[1] / s[3];
    q.b2 = s[2] / s[3];
    q.a1 = s[4] / s[3];
    q.a2 = s[5] / s[3];
    return q;
}
double gain_db(const float* s, double f, double fs) { return vek_test::db(vek_test::biquad_magnitude(biquad(s), f, fs)); }

// Both roots of z^2 + a1 z + a2 strictly inside the unit circle.
bool stable(const float* s) {
    const double a1 = s[4], a2 = s[5];
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

void expect_set(const float* got, const float (&want)[6], const char* what) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << what << " value " << i;
}

bool is_flat(const float* s) {
    static const float flat[6] = {1, 0, 0, 1, 0, 0};
    return std::memcmp(s, flat, sizeof flat) == 0;
}

// Frequency where the response of s first rises through target dB (bisection on a grid).
double crossing_hz(const float* s, double target, double fs) {
    double lo = 10, hi = fs / 2;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (gain_db(s, mid, fs) < target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

TEST(Oriel2Tables, FixedSetsAreExact) {
    expect_set(lowShelfCoef48k[0], {1.0191904f, -1.9813349f, 0.9627894f, 1, -1.9816376f, 0.98167735f}, "low 0");
    expect_set(lowShelfCoef48k[16], {1.0002626f, -0.9908751f, 0, 1, -0.9911377f, 0}, "low 16");
    expect_set(highShelfCoef48k[10][20], {2.5649512f, -3.7166083f, 1.4643946f, 1, -1.0683742f, 0.38111156f}, "high 10/20");
    expect_set(highShelfCoef48k[5][10], {1.4623016f, -1.1508235f, 0.41422144f, 1, -0.48835123f, 0.21405078f}, "high 5/10");
    const float shape9[8] = {0.23315997f, 0.5f, 0.8507871f, 0.95557857f, 0.98531765f, 0.9948605f, 0.9994263f, 0.99997336f};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(highShelf1dB48k[9][k], shape9[k]) << k;
    expect_set(removeDCTab48k, {0.9981505f, -1.996301f, 0.9981505f, 1, -1.9962976f, 0.99630445f}, "dc 48k");
    expect_set(removeDCTab44k, {0.9979871f, -1.9959742f, 0.9979871f, 1, -1.9959701f, 0.9959783f}, "dc 44k");
    expect_set(removeDCTab32k, {0.9972271f, -1.9944541f, 0.9972271f, 1, -1.9944464f, 0.9944618f}, "dc 32k");
}

TEST(Oriel2Tables, DcRemoverIsHighPassAt20Hz) {
    for (const Rate& r : kRates) {
        EXPECT_NEAR(gain_db(r.t->removeDCTab, 20, r.fs), -3.0, 0.1) << r.name;
        EXPECT_LT(gain_db(r.t->removeDCTab, 1, r.fs), -40) << r.name;
        EXPECT_NEAR(gain_db(r.t->removeDCTab, 1000, r.fs), 0.0, 0.01) << r.name;
        EXPECT_TRUE(stable(r.t->removeDCTab)) << r.name;
    }
}

TEST(Oriel2Tables, LowShelvesMeetTheirGains) {
    const double at20[18] = {21.0, 20.2, 19.2, 18.3, 17.3, 16.0, 14.9, 13.1, 11.8, 10.7, 9.2, 7.6, 5.9, 3.4, 2.4, 1.5, 0.5, 0};
    const double at100[18] = {10.2, 9.4, 8.5, 7.8, 7.1, 6.4, 5.8, 5.1, 4.3, 3.6, 3.0, 2.3, 1.6, 0.8, 0.4, 0.3, 0.2, 0};
    for (const Rate& r : kRates) {
        for (int k = 0; k < kLowShelfCount; ++k) {
            const float* s = r.t->lowShelfCoef[k];
            SCOPED_TRACE(testing::Message() << r.name << " entry " << k);
            EXPECT_EQ(s[3], 1.0f);
            EXPECT_NEAR(gain_db(s, 20, r.fs), at20[k], 0.1);
            EXPECT_NEAR(gain_db(s, 100, r.fs), at100[k], 0.1);
            EXPECT_NEAR(gain_db(s, 0.45 * r.fs, r.fs), 0.0, 0.05);  // a bass shelf: flat on top
            EXPECT_TRUE(stable(s));
            if (k == kLowShelfFlat) {
                EXPECT_TRUE(is_flat(s));
            } else if (k >= 14) {
                EXPECT_EQ(s[2], 0.0f);
                EXPECT_EQ(s[5], 0.0f);
            } else {
                EXPECT_NE(s[5], 0.0f);
            }
            if (k <= 12) { EXPECT_GT(gain_db(s, 5, r.fs), at20[k]); }  // lifts below 20 Hz too
        }
    }
}

TEST(Oriel2Tables, HighShelvesHaveFlatEdgesAndColumnGains) {
    for (const Rate& r : kRates) {
        for (int row = 0; row < kHighShelfRows; ++row) {
            for (int col = 0; col < kHighShelfCols; ++col) {
                const float* s = r.t->highShelfCoef[row][col];
                SCOPED_TRACE(testing::Message() << r.name << " row " << row << " col " << col);
                EXPECT_EQ(s[3], 1.0f);
                EXPECT_TRUE(stable(s));
                if (row == 0 || col == 0) {
                    EXPECT_TRUE(is_flat(s));
                    continue;
                }
                EXPECT_NEAR(gain_db(s, 1, r.fs), 0.0, 1e-3);  // unity at DC
                if (row >= 5) { EXPECT_NEAR(gain_db(s, r.fs / 2, r.fs), 0.5 * col, 0.01); }  // full gain on top
                EXPECT_LT(gain_db(s, r.fs / 2, r.fs), 0.5 * col + 0.01);
            }
        }
    }
}

TEST(Oriel2Tables, HighShelfShapesFollowTheirCorners) {
    // The 10 dB column passes +5 dB at these frequencies (rows 3..10).
    const double at5dB[11] = {0, 0, 0, 12600, 9500, 7900, 6600, 5700, 5000, 4500, 4000};
    // And reaches about these gains at 24 kHz (rows 1..4).
    const double edge48k[5] = {0, 2.0, 4.7, 7.7, 9.3};
    for (int row = 3; row <= 10; ++row) {
        EXPECT_NEAR(crossing_hz(highShelfCoef48k[row][20], 5.0, 48000), at5dB[row], 50) << row;
        EXPECT_NEAR(crossing_hz(highShelfCoef44k[row][20], 5.0, 44100), at5dB[row], 150) << row;  // nearly the same at 44.1 kHz
    }
    for (int row = 1; row <= 4; ++row)
        EXPECT_NEAR(gain_db(highShelfCoef48k[row][20], 24000, 48000), edge48k[row], 0.1) << row;
    // From the highest corner (row 1) to the lowest (row 10): every shelf lifts 6 kHz more
    // than the row before it, at every column and rate.
    for (const Rate& r : kRates)
        for (int col = 1; col < kHighShelfCols; ++col)
            for (int row = 2; row < kHighShelfRows; ++row)
                EXPECT_GT(gain_db(r.t->highShelfCoef[row][col], 6000, r.fs),
                          gain_db(r.t->highShelfCoef[row - 1][col], 6000, r.fs))
                    << r.name << " row " << row << " col " << col;
}

TEST(Oriel2Tables, ShapesAreTheOneDbResponses) {
    for (const Rate& r : kRates) {
        for (int k = 0; k < kFitPoints; ++k) EXPECT_LE(std::fabs(r.t->highShelf1dB[0][k]), 0.0021) << r.name;
        for (int row = 1; row < kShapeRows; ++row) {
            for (int k = 0; k < kFitPoints; ++k) {
                // Points at or above half the rate are taken at the band edge.
                const double f = std::fmin(fitPointsHz[k], r.fs / 2);
                EXPECT_NEAR(r.t->highShelf1dB[row][k], gain_db(r.t->highShelfCoef[row + 1][2], f, r.fs), 2e-6)
                    << r.name << " shape " << row << " point " << k;
            }
        }
    }
}

TEST(Oriel2Tables, CrossFadeWindowAndDelayPath) {
    for (int i = 0; i < kBlockMax; ++i) EXPECT_FLOAT_EQ(xFadeWin[i], static_cast<float>(i / 255.0)) << i;
    EXPECT_EQ(xFadeWin[0], 0.0f);
    EXPECT_EQ(xFadeWin[255], 1.0f);
    EXPECT_EQ(Bap[0], 0.0f);
    EXPECT_EQ(Bap[1], 0.0f);
    EXPECT_EQ(Bap[2], 1.0f);
    EXPECT_EQ(Aap[0], 1.0f);
    EXPECT_EQ(Aap[1], 0.0f);
    EXPECT_EQ(Aap[2], 0.0f);
}
