// K-weighting of the loudness measure at 48 kHz: the high-frequency shelf (pre-filter)
// and the RLB high-pass, as {b0, b1, b2, a1, a2} with the feedback terms added.
#include "effects/loudness/bix_halden.h"
#include "effects/loudness/bix_halden_misc.h"

extern const float BIX_Halden_PreFilterCoef48k[5] = {
    1.5351249f, -2.6916962f, 1.1983929f, 1.6906593f, -0.73248076f,
};
extern const float BIX_Halden_RLBFilterCoef48k[5] = {
    1.0f, -2.0f, 1.0f, 1.9900475f, -0.99007225f,
};

std::int32_t BIX_Halden_InitObj48k(_BIXHaldenObj* obj) {
    return BIX_HaldenInitRate(obj, BIX_Halden_PreFilterCoef48k, BIX_Halden_RLBFilterCoef48k);
}
