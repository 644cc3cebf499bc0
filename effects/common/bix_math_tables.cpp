/*
 * Holds the coefficients of the two three-section all-pass chains run by BIX_PhaseShift90.
 */
#include "effects/common/bix_math_tables.h"

// Left channel chain.
const float ConstPhase200HzFilterCoef[3] = {-0.971839905f, 1.0f, 0.97183609f};
// a1 is close to -b0, which in an all-pass means the feedback is added: y = b0 * x + x1 + a1 * y1.
const float ConstPhase1675HzFilterCoef[3] = {-0.785430908f, 1.0f, 0.785429001f};
const float ConstPhase18kHzFilterCoef[3] = {0.54309845f, 1.0f, -0.543100357f};

// Right channel chain.
const float ConstPhase50HzFilterCoef[3] = {-0.99288559f, 1.0f, 0.992883682f};
const float ConstPhase600HzFilterCoef[3] = {-0.917785645f, 1.0f, 0.91778183f};
const float ConstPhase4850HzFilterCoef[3] = {-0.469726562f, 1.0f, 0.469724655f};
