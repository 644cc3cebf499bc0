// Halden loudness levelling: one stereo pair in 32-bit float, block by block, with 40
// samples of look-ahead. A peak-driven normalizer runs first, then a level stage that
// steers towards a loudness target measured with K-weighting.
//
// Life cycle: BIX_Halden_GetObjSize, BIX_Halden_CreateObj (caller memory or allocator),
// the owner's control settings, one per-rate initializer, then Process calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/common/bix_types.h"
#include "effects/common/bix_version.h"
#include "flib/vek-flib-common.h"

// Look-ahead of each of the two stages, and the latency of both paths.
inline constexpr int kHaldenStageDelay = 20;
inline constexpr int kHaldenLatency = 2 * kHaldenStageDelay;

// Ring lengths of the block-rate analysis.
inline constexpr int kHaldenPeakCountRingLen = 40;
inline constexpr int kHaldenLevelPeakRingLen = 50;
inline constexpr int kHaldenNormPeakRingLen = 20;
inline constexpr int kHaldenChanPeakRingLen = 10;
inline constexpr int kHaldenHistoryLen = 300;
// The normalizer's three peak rings live in one array: 20 entries, then left and right.
inline constexpr int kHaldenNormPeakArrayLen = kHaldenNormPeakRingLen + 2 * kHaldenChanPeakRingLen;

struct _BIXHaldenChannel {
    float blockPeak;                      // largest absolute sample of the current block
    std::int32_t peakCount;               // local maxima above the threshold
    float delay1[kHaldenStageDelay];      // first stage's look-ahead line
    float delay2[kHaldenStageDelay];      // second stage's look-ahead line
    std::int32_t quietCount;              // consecutive blocks with a peak below 7e-5
    float level;                          // smoothed RMS level (adaptive threshold only)
    float adaptiveThreshold;
    std::int32_t loudBlocks;
    std::int32_t midBlocks;
    std::int32_t quietBlocks;
    float preFilterState[2];
    float rlbFilterState[2];
};

struct _BIXHaldenState {
    _BIXHaldenChannel ch[2];  // left, right
    float normTarget;
    float levelTarget;
    float normGain;
    float levelGain;
    float normPeakMem;
    std::int32_t normHold;
    float levelPeakMem;
    std::int32_t levelHold;
    float loudness;  // 1.0 means that the last block had nothing to measure
    float smoothedLoudness;
    std::int32_t* peakCountRing;  // 40 entries
    float* levelPeakRing;         // 50 entries
    float exponent;
    float normPeakSmooth;
    float* normPeakRing;   // 20 entries
    float* leftPeakRing;   // 10 entries
    float* rightPeakRing;  // 10 entries
    float* peakHistory;    // 300 entries
    std::int32_t peakCountIndex;
    std::int32_t normPeakIndex;
    std::int32_t chanPeakIndex;
    std::int32_t levelPeakIndex;
    // What the look-ahead lines hold: the input (after the disabled path, or a reset),
    // the levelling path's own samples, or the dither of a silent levelled block.
    std::uint32_t lineContent;
};

// Values of _BIXHaldenState::lineContent.
inline constexpr std::uint32_t kHaldenLinesInput = 0;
inline constexpr std::uint32_t kHaldenLinesLevelled = 1;
inline constexpr std::uint32_t kHaldenLinesDither = 2;

struct _BIXHaldenObj {
    std::uint32_t enable;
    float inputGain;
    float outputGain;
    float bypassGain;
    std::uint32_t volMode;  // 0 adaptive peak threshold, 1 fixed (normThreshold)
    float levelIntensity;
    std::uint32_t normalizerEnable;
    float normThreshold;
    std::uint32_t smoothEnable;
    float lkfs;  // loudness target as a linear amplitude
    const float* preFilter;
    const float* rlbFilter;
    std::int32_t blockSize;
    float invBlockSize;
    std::uint32_t processed;
    _BIXHaldenState* state;
    std::int32_t levelIntensityQ31;
};

// ---- object life cycle ----------------------------------------------------------------

// Bytes that BIX_Halden_CreateObj needs in caller memory (any alignment).
std::uint32_t BIX_Halden_GetObjSize(void);
// The object's carve step: measures, or places the pieces on c and creates the object in
// them. Composed into an owner's own step; GetObjSize and CreateObj run the same layout.
std::int32_t BIX_Halden_Carve(vek_carver_t& c, _BIXHaldenObj** obj);

// Creates an object in caller memory (mem non-null) or through alloc(size, 0, allocCtx)
// for each piece. Returns 0, -998 for an incompatible common library, -997 when memory
// is missing (also when neither mem nor alloc is given), -1000 for a null obj.
std::int32_t BIX_Halden_CreateObj(_BIXHaldenObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                  void* allocCtx);

void BIX_Halden_SetControlDefaults(_BIXHaldenObj* obj);
std::int32_t BIX_Halden_InitObj32k(_BIXHaldenObj* obj);
std::int32_t BIX_Halden_InitObj44k(_BIXHaldenObj* obj);
std::int32_t BIX_Halden_InitObj48k(_BIXHaldenObj* obj);
std::int32_t VEK_Halden_CleanInternalBuffers(_BIXHaldenObj* obj);
void BIX_HaldenInitState(_BIXHaldenObj* obj);
void BIX_HaldenSetBlockSizeDepPara(_BIXHaldenObj* obj, int n);

// ---- controls -------------------------------------------------------------------------
// Setters return 0, or -1000 with the value unchanged.

// The checks the parameter setters apply, on their own: 0 for a value the setter takes,
// -1000 for one it refuses, nothing stored. CheckFlag is that of the enable and the volume
// mode.
std::int32_t BIX_Halden_CheckFlag(std::uint32_t v);
std::int32_t BIX_Halden_CheckInputGain(BIXFxpQ10 v);
std::int32_t BIX_Halden_CheckOutputGain(BIXFxpQ15 v);
std::int32_t BIX_Halden_CheckLevelIntensity(BIXFxpQ31 v);
std::int32_t BIX_Halden_CheckLKFS(BIXFxpQ15 v);
std::int32_t BIX_Halden_SetEnable(_BIXHaldenObj* obj, std::uint32_t v);
std::uint32_t BIX_Halden_GetEnable(const _BIXHaldenObj* obj);
std::int32_t BIX_Halden_SetInputGain(_BIXHaldenObj* obj, BIXFxpQ10 v);
BIXFxpQ10 BIX_Halden_GetInputGain(const _BIXHaldenObj* obj);
std::int32_t BIX_Halden_SetOutputGain(_BIXHaldenObj* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_Halden_GetOutputGain(const _BIXHaldenObj* obj);
std::int32_t BIX_Halden_SetBypassGain(_BIXHaldenObj* obj, float v);
float BIX_Halden_GetBypassGain(const _BIXHaldenObj* obj);
std::int32_t BIX_Halden_SetLevelIntensity(_BIXHaldenObj* obj, BIXFxpQ31 v);
BIXFxpQ31 BIX_Halden_GetLevelIntensity(const _BIXHaldenObj* obj);
std::int32_t BIX_Halden_SetVolMode(_BIXHaldenObj* obj, std::uint32_t v);
std::uint32_t BIX_Halden_GetVolMode(const _BIXHaldenObj* obj);
void BIX_Halden_SetNormalizerEnable(_BIXHaldenObj* obj, std::uint32_t v);
std::uint32_t BIX_Halden_GetNormalizerEnable(const _BIXHaldenObj* obj);
std::int32_t BIX_Halden_SetNormThreshold(_BIXHaldenObj* obj, float v);
float BIX_Halden_GetNormThreshold(const _BIXHaldenObj* obj);
void BIX_Halden_SetSmoothEnable(_BIXHaldenObj* obj, std::uint32_t v);
std::uint32_t BIX_Halden_GetSmoothEnable(const _BIXHaldenObj* obj);
std::int32_t BIX_Halden_SetLKFS(_BIXHaldenObj* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_Halden_GetLKFS(const _BIXHaldenObj* obj);

// ---- processing -----------------------------------------------------------------------

// Floats of workspace that one Process call of n samples needs.
constexpr std::uint64_t BIX_HaldenWorkspaceFloats(int n) { return 5ull * std::uint64_t(n) + 20u; }

// Processes n samples of a stereo pair, in place when in and out coincide. The output is
// the input delayed by 40 samples. ws holds 5n + 20 floats, 4-byte aligned.
// Returns 0 (n < 1 does nothing), or -1000 with nothing changed for a length the chain
// cannot handle: below 40 samples, or, with levelling enabled, not a multiple of 8; or
// for missing channel or workspace pointers.
std::int32_t BIX_Halden_Process(_BIXHaldenObj* obj, const BIXStereoCh* in, BIXStereoCh* out,
                                int n, void* ws);

// ---- library list ---------------------------------------------------------------------

// The libraries this component is built from, ending with a null pair.
const BIXLibInfo* BIX_Halden_GetLibsInfo(void);
