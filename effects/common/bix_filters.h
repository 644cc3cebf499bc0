// IIR kernels of the common effect library. Coefficients follow one sign convention: for
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + A1 z^-1 + A2 z^-2) a section stores
// {b0, b1, b2, a1, a2} with a1 = -A1 and a2 = -A2, the terms that the recursion adds.
// First-order sections store {b0, b1, a1} the same way. All kernels work in place and keep
// their state in the caller's array between calls.
#pragma once

// Transposed-form states below this magnitude are set to zero at the end of every call.
inline constexpr double kBixStateFlush = 1e-15;

// A state value as the kernels leave it at the end of a call: zero below kBixStateFlush.
// Components that run these recursions in fused loops of their own flush with it too.
inline float bix_flush_state(float s) {
    const double d = static_cast<double>(s);
    return (d > -kBixStateFlush && d < kBixStateFlush) ? 0.0f : s;
}

// One second-order section in transposed direct form II, state {s1, s2}. Processes exactly
// n samples of any 4-byte-aligned buffer; n <= 0 processes nothing.
void BIX_Iir2ndTdf2(float* buf, int n, const float coefs[5], float state[2]);

// BIX_Iir2ndTdf2 on left and on right, the two sections side by side in one vector; the
// outputs and states have the bits of the two one-channel calls.
void BIX_Iir2ndTdf2Stereo(float* left, float* right, int n, const float coefsLeft[5],
                          const float coefsRight[5], float stateLeft[2], float stateRight[2]);

// One first-order section in transposed direct form II, state {s}. n <= 0 only flushes.
void BIX_Iir1stTdf2(float* buf, int n, const float coefs[3], float state[1]);

// nSections second-order sections (coefs advanced by 5 and state by 2 per section), then
// the trailing gain coefs[5 * nSections]. With nSections <= 0 only coefs[0] is applied.
void BIX_Iir2ndTdf2Cascaded(float* buf, int n, const float* coefs, float* state,
                            int nSections);

// BIX_Iir2ndTdf2Cascaded on left and on right, two cascades of nSections each, both in
// one pass (bit for bit as the two one-channel calls). Only for n >= 1 and 1 <= nSections
// <= 4; returns false and touches nothing otherwise.
bool BIX_Iir2ndTdf2CascadedStereo(float* left, float* right, int n, const float* coefsLeft, float* stateLeft,
                                  const float* coefsRight, float* stateRight, int nSections);

// Direct-form-I sections, state {x1, x2, y1, y2} and {x1, y1}; only y1 is flushed.
void BIX_Iir2ndDf1(float* buf, int n, const float coefs[5], float state[4]);
void BIX_Iir1stDf1(float* buf, int n, const float coefs[3], float state[2]);
