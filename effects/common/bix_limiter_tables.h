// Release steps of the per-sample limiter per sample rate.
#pragma once

// Declares the steps that the limiter's per-rate initializers copy into releaseStep; they shrink
// as the rate grows, so recovery takes the same time at each rate.
extern const float kBixLimiterReleaseStep8k;
extern const float kBixLimiterReleaseStep11k;
extern const float kBixLimiterReleaseStep16k;
extern const float kBixLimiterReleaseStep22k;
extern const float kBixLimiterReleaseStep24k;
extern const float kBixLimiterReleaseStep32k;
extern const float kBixLimiterReleaseStep44k;
extern const float kBixLimiterReleaseStep48k;
extern const float kBixLimiterReleaseStep88k;
extern const float kBixLimiterReleaseStep96k;
