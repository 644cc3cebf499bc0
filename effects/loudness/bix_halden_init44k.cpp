// K-weighting of the loudness measure at 44.1 kHz: the high-frequency shelf (pre-filter)
// and the RLB high-pass, as {b0, b1, b2, a1, a2} with the feedback terms added.
#include "effects/loudness/bix_halden.h"
#include "effects/loudness/bix_halden_misc.h"

extern const float BIX_Halden_PreFilterCoef44k[5] = {
    1.5308412f, -2.65098f, 1.1690791f, 1.6636552f, -0.7125954f,
};
extern const float BIX_Halden_RLBFilterCoef44k[5] = {
    1.0f, -2.0f, 1.0f, 1.9891697f, -0.98919904f,
};

std::int32_t BIX_Halden_InitObj44k(_BIXHaldenObj* obj) {
    return BIX_HaldenInitRate(obj, BIX_Halden_PreFilterCoef44k, BIX_Halden_RLBFilterCoef44k);
}
