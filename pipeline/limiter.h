// The output look-ahead limiter at the end of the postmix chain: a linked limiter over all
// output channels whose ceiling follows the downstream master volume MV (the signal may
// reach 1/MV).
//
// Per call it finds block peaks over a look-ahead of one block, runs an envelope follower
// with three smoothing speeds (quantised to multiples of 2^-23 and averaged over a ring),
// maps the averaged envelope through a soft knee to a gain for the delayed samples of
// every channel alike, and clamps the output to +-1/MV. The output is the input delayed
// by blockLength samples.
#pragma once

#include <cstdint>

#include "vek-tovra.h"

inline constexpr std::int32_t kVekLimiterMaxChannels = 8;
inline constexpr std::int32_t kVekLimiterMaxFrame = 512;
inline constexpr std::int32_t kVekLimiterMaxBlock = 128;
// Per channel: blockLength look-ahead samples and the frame, plus the alignment slack.
inline constexpr std::int32_t kVekLimiterRegion = 656;

struct VEK_LimiterState {
    float invMasterVolume;     // 1/MV, the output limit
    float kneeLow;             // 0.85/MV
    float kneeHigh;            // 0.95/MV
    float masterVolume;        // MV, linear, written by the postmix master-volume setter
    float cachedMasterVolume;  // the MV the three values above were computed for
    float delay[kVekLimiterMaxChannels][kVekLimiterRegion];
    float peakHistory[kVekLimiterMaxFrame / 32 + 1];  // [0] last block of the previous call
    float envelopeRing[kVekLimiterMaxBlock];
    float envelopeSum;
    float* delayStart[kVekLimiterMaxChannels];  // 16-byte-aligned start of each region
    std::int32_t blockLength;    // N1: look-ahead and peak block length
    std::int32_t averageLength;  // N2: divisor of the envelope average
    float attackCoef;            // c0
    float midCoef;               // c1
    float releaseCoef;           // c2
};
static_assert(kVekLimiterMaxBlock + kVekLimiterMaxFrame + 3 <= kVekLimiterRegion);

// One set of per-rate constants.
struct VEK_LimiterConstants {
    std::int32_t blockLength;
    std::int32_t averageLength;
    float attackCoef;
    float midCoef;
    float releaseCoef;
};

// The sets for 32 to 48 kHz, 88.2 and 96 kHz, 176.4 and 192 kHz (limiter-tables.cpp).
extern const VEK_LimiterConstants kVekLimiterConstants48k;
extern const VEK_LimiterConstants kVekLimiterConstants96k;
extern const VEK_LimiterConstants kVekLimiterConstants192k;

// Clears the delay regions, peak history, envelope ring and sum; derives the thresholds
// from masterVolume (MV 0 becomes 1.0); sets the aligned region starts; loads the 48k set.
void InitializeVEKLimiter(VEK_LimiterState* s);

// Load one constant set (N1, N2, c0, c1, c2 and nothing else). -10004 for a null state.
std::int32_t VEK_Limiter_InitConstants48k(VEK_LimiterState* s);
std::int32_t VEK_Limiter_InitConstants96k(VEK_LimiterState* s);
std::int32_t VEK_Limiter_InitConstants192k(VEK_LimiterState* s);

// Limits nch planes of n samples in place. nch must be 1..8 and n a multiple of
// blockLength of at most 512; a call outside that contract (or on a state without a
// constant set) leaves the planes and the state untouched.
void VEKLimiter(float* const ch[], std::int32_t nch, std::int32_t n, VEK_LimiterState* s);

// out[i] = min(max(in[i], -limit), limit) for i < n.
void SaturateOutput(const float* in, float* out, std::int32_t n, float limit);
