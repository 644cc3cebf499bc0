/*
 * Holds the 48 kHz constants of the seven sections, in order of rising centre, which the rate
 * initializer hands to the EQ by pointer.
 */
#include "effects/common/bix_geq5b_tables.h"

namespace bix_geq5b {

// Centres 30, 98, 297, 1000, 3000, 10000, 18000 Hz at 48 kHz.
const float kWarpCoef48k[7] = {-1020.0f / 1024, -1011.0f / 1024, -985.0f / 1024, -898.0f / 1024,
                               -684.0f / 1024,  -135.0f / 1024,  424.0f / 1024};
const float kGainModifier48k[7] = {1.23436189f, -1.53246284f, 1.54344153f, -1.5379535f,
                                   1.47337556f, -1.42429638f, 1.24353385f};

}  // namespace bix_geq5b
