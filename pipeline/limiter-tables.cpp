// Per-rate constants of the output limiter: block length, average length and the attack,
// middle and release coefficients of the envelope follower. The coefficients are one-pole
// smoothing constants of about 0.1 ms, 50 ms and 100 ms at each set's rate, kept as the
// exact single-precision values the limiter was tuned with.
#include "pipeline/limiter.h"

const VEK_LimiterConstants kVekLimiterConstants48k = {32, 32, 0.188063681f, 4.16576862e-4f,
                                                      2.08318233e-4f};
const VEK_LimiterConstants kVekLimiterConstants96k = {64, 64, 0.0989248753f, 2.08318233e-4f,
                                                      1.04188919e-4f};
const VEK_LimiterConstants kVekLimiterConstants192k = {128, 128, 0.0507502556f, 1.04188919e-4f,
                                                       5.20944595e-5f};
