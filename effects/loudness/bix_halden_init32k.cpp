// K-weighting of the loudness measure at 32 kHz: the high-frequency shelf (pre-filter)
// and the RLB high-pass, as {b0, b1, b2, a1, a2} with the feedback terms added.
#include "effects/loudness/bix_halden.h"
#include "effects/loudness/bix_halden_misc.h"

extern const float BIX_Halden_PreFilterCoef32k[5] = {
    1.5111779f, -2.4648895f, 1.0416332f, 1.5390451f, -0.62696683f,
};
extern const float BIX_Halden_RLBFilterCoef32k[5] = {
    1.0f, -2.0f, 1.0f, 1.9850897f, -0.98514533f,
};

std::int32_t BIX_Halden_InitObj32k(_BIXHaldenObj* obj) {
    return BIX_HaldenInitRate(obj, BIX_Halden_PreFilterCoef32k, BIX_Halden_RLBFilterCoef32k);
}
