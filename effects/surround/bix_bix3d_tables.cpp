/*
 * Holds the spatial stage's filter coefficients, nine tables for each of 32, 44.1 and 48 kHz. A
 * per-rate initializer points an object at one set and filtering goes through those pointers, so
 * all nine must come from the same rate. The include also gives the arrays external linkage: a
 * namespace-scope const is local to its file in C++ unless an extern declaration, here the
 * header's, comes first.
 */
#include "effects/surround/bix_bix3d.h"

// Init biquads of the difference path. NL: loudspeakers at the normal bit rate; NH: high
// bit rate; HL and HH: the headphone variants. The four of a rate share their poles.
const float InitNLFilterCoef32k[5] = {-0.857594907f, 1.04447424f, -0.295020938f, 1.05997288f, -0.0946976542f};
const float InitNLFilterCoef44k[5] = {-0.89159888f, 1.27279317f, -0.442984313f, 1.26676118f, -0.28657338f};
const float InitNLFilterCoef48k[5] = {-0.899463177f, 1.3239224f, -0.477715313f, 1.31361115f, -0.330681711f};
// NH keeps NL's gain at DC but lifts the top: at 32 kHz both give about -3.1 at DC, while at half
// the sample rate NL gives -1.02 and NH -2.42.
const float InitNHFilterCoef32k[5] = {-1.62673604f, 2.55223083f, -1.03367174f, 1.05997288f, -0.0946976542f};
const float InitNHFilterCoef44k[5] = {-1.79940021f, 3.06211901f, -1.3245312f, 1.26676118f, -0.28657338f};
const float InitNHFilterCoef48k[5] = {-1.83879018f, 3.17756891f, -1.39205432f, 1.31361115f, -0.330681711f};
const float InitHLFilterCoef32k[5] = {-0.347641766f, 0.37692979f, -0.14649497f, 1.05997288f, -0.0946976542f};
const float InitHLFilterCoef44k[5] = {-0.357208401f, 0.483374327f, -0.193134591f, 1.26676118f, -0.28657338f};
const float InitHLFilterCoef48k[5] = {-0.359561265f, 0.506576538f, -0.204734549f, 1.31361115f, -0.330681711f};
const float InitHHFilterCoef32k[5] = {-0.780161619f, 1.22484255f, -0.561906278f, 1.05997288f, -0.0946976542f};
const float InitHHFilterCoef44k[5] = {-0.867702544f, 1.48961961f, -0.688897192f, 1.26676118f, -0.28657338f};
const float InitHHFilterCoef48k[5] = {-0.887783647f, 1.54899025f, -0.718936026f, 1.31361115f, -0.330681711f};

// First-order section after the init biquad.
const float FinalFilterCoef32k[3] = {-0.998876274f, 1.0f, 0.990619361f};
// Cuts the lows: the DC gain is (1 - 0.999184489) / (1 - 0.993184447), about 0.12, against about
// -1 at half the sample rate.
const float FinalFilterCoef44k[3] = {-0.999184489f, 1.0f, 0.993184447f};
const float FinalFilterCoef48k[3] = {-0.99925071f, 1.0f, 0.993736446f};

// Single-speaker path: first-order all-pass on the sum.
const float SingleAllPassFilterCoef32k[3] = {0.300882578f, -1.0f, 0.300882578f};
// b0 must equal a1, with b1 = -1, or the gain is no longer 1 at every frequency.
const float SingleAllPassFilterCoef44k[3] = {0.455683231f, -1.0f, 0.455683231f};
const float SingleAllPassFilterCoef48k[3] = {0.49127537f, -1.0f, 0.49127537f};

// Single-speaker path: the three band-passes on the difference, near 3.55, 5.0 and 7.6 kHz.
const float SingleFirstFilterCoef32k[5] = {0.119021058f, 0.0f, -0.119021058f, 1.44765007f, -0.889911413f};
// b1 = 0 and b2 = -b0 block DC and half the sample rate; the peak gain 2 b0 / (1 + a2) is about
// 2.16 in all nine tables.
const float SingleFirstFilterCoef44k[5] = {0.0876438394f, 0.0f, -0.0876438394f, 1.67787313f, -0.918933749f};
const float SingleFirstFilterCoef48k[5] = {0.0807816312f, 0.0f, -0.0807816312f, 1.72044361f, -0.925280988f};
const float SingleSecondFilterCoef32k[5] = {0.307636648f, 0.0f, -0.307636648f, 0.946602583f, -0.7154513f};
const float SingleSecondFilterCoef44k[5] = {0.231405243f, 0.0f, -0.231405243f, 1.34779882f, -0.785961568f};
const float SingleSecondFilterCoef48k[5] = {0.214324757f, 0.0f, -0.214324757f, 1.42612374f, -0.801760197f};
const float SingleThirdFilterCoef32k[5] = {0.240337744f, 0.0f, -0.240337744f, 0.138432741f, -0.777699471f};
const float SingleThirdFilterCoef44k[5] = {0.179475933f, 0.0f, -0.179475933f, 0.859161615f, -0.833993614f};
const float SingleThirdFilterCoef48k[5] = {0.165947989f, 0.0f, -0.165947989f, 1.00507116f, -0.846506298f};
