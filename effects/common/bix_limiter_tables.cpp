/*
 * Defines the relative gain steps that the limiter's initializers store as releaseStep.
 */
#include "effects/common/bix_limiter_tables.h"

// About ln(10) / 20 divided by the rate: +1 dB per second.
const float kBixLimiterReleaseStep8k = 1.4391183e-05f;
// The short names stand for the exact rates: 0.115129 / 11025 gives this value, and 22k means
// 22050 in the same way.
const float kBixLimiterReleaseStep11k = 1.04425817e-05f;
const float kBixLimiterReleaseStep16k = 7.19559148e-06f;
const float kBixLimiterReleaseStep22k = 5.22129085e-06f;
const float kBixLimiterReleaseStep24k = 4.79706068e-06f;
const float kBixLimiterReleaseStep32k = 3.59779574e-06f;
const float kBixLimiterReleaseStep44k = 2.61064542e-06f;
const float kBixLimiterReleaseStep48k = 2.39853034e-06f;
const float kBixLimiterReleaseStep88k = 1.30531953e-06f;
const float kBixLimiterReleaseStep96k = 1.19926233e-06f;
