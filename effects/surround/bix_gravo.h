// Gravo bass enhancement: for a chosen speaker size each channel is split into a
// phase-shifted full-band part and a low-passed part; two resonant bands of the low-passed
// part are driven through a level-controlled gain (an AGC loop, or a level-independent
// peak-tracking compressor) and mixed back with the low-passed signal, so that a small
// speaker gives a stronger impression of bass. 32-bit float stereo pairs, in place, at
// 32, 44.1 or 48 kHz.
//
// Life cycle: BIX_GRAVO_GetObjSize, BIX_GRAVO_CreateObj (caller memory or allocator), the
// owner's control settings, one per-rate initializer, then Process calls. A per-rate
// initializer must run before the first Process: the filter sets come from its tables
// (Process refuses to run until then).
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "effects/common/bix_version.h"
#include "flib/vek-flib-common.h"

// Speaker sizes 0..8 (40, 60, 100, 120, 150, 200, 250, 300 and 400 Hz) and the custom set.
inline constexpr int kBixGravoBuiltinSizes = 9;
inline constexpr std::uint32_t kBixGravoCustomSize = 9;

// Floats of the custom speaker set: audio low-pass {b0, a1}, audio low band {g, a1, a2},
// audio mid band {g, a1, a2}, analysis low-pass, low band and mid band the same way, then
// the clarity all-pass {b0, b1, b2, a1, a2, gain}.
inline constexpr int kBixGravoCustomSetFloats = 22;
// Coefficient words of a custom speaker record (after its 8-byte header).
inline constexpr int kBixGravoCustomWords = 24;

// Running state of one channel. In mono mode only the left channel's state is used.
struct _BIXGRAVOChannelState_t {
    float lowpass1;          // low-pass stage 1
    float lowpass2;          // low-pass stage 2
    float audioLowBand[2];   // {s1, s2} of the resonators
    float audioMidBand[2];
    float analysisLowBand[2];
    float analysisMidBand[2];
    float envelope;          // detector
    float clarity[2];        // clarity all-pass {s1, s2}
};

// The level-independent compressor's peak tracker.
struct _BIXGRAVOPeakTrackerState_t {
    float peakMax;
    float peakMin;
    float gainFactor;   // tends to 1 / peakMax
    float curPeak;
    float nextPeak;
    std::int32_t holdCount;
    std::int32_t holdLen;  // samples in 50 ms, set by the per-rate initializer
    std::int32_t rising;
};

struct _BIX_GRAVO_State_t {
    _BIXGRAVOChannelState_t left;
    _BIXGRAVOChannelState_t right;
    _BIXGRAVOPeakTrackerState_t tracker;
    float agcGain;  // gain of the AGC loop or the compressor, kept across blocks
};

// The filters of one built-in speaker size at one rate, pointed into the rate's table.
struct _BIX_GRAVO_SpeakerSet_t {
    const float* lowpass;  // {b0, a1}
    const float* lowBand;  // {g, a1, a2}
    const float* midBand;  // {g, a1, a2}
    const float* allpass;  // {b0, b1, b2, a1, a2, gain}
};

struct _BIX_GRAVO_Obj_t {
    _BIX_GRAVO_State_t* state;
    std::uint32_t enable;
    std::uint32_t levelIndependent;  // 1: compressor instead of the AGC loop
    std::uint32_t splitAnalysis;     // 1: separate analysis resonators feed the detector
    float inputGain;
    float outputGain;
    float bypassGain;
    float level;
    float compressorLevel;
    float referenceLevel;  // 0..8
    float maxAgcGain;      // 32 x compressorLevel
    std::uint32_t audioSize;     // 0..9
    std::uint32_t analysisSize;  // 0..9
    std::uint32_t mode;          // 0 mono sum, 1 stereo
    std::uint32_t outputOption;  // 0 add the bass into the channels, else write it to the workspace
    // The audio filter set in use.
    const float* audioLowpass;
    const float* audioLowBand;
    const float* audioMidBand;
    // The analysis filter set in use (processing reads only its two resonators).
    const float* analysisLowpass;
    const float* analysisLowBand;
    const float* analysisMidBand;
    float customSet[kBixGravoCustomSetFloats];
    float attack;   // detector coefficients of the current rate
    float release;
    float clarityLevel;
    float clarityFactor;
    const float* clarityAllpass;  // {b0, b1, b2, a1, a2, gain}
    _BIX_GRAVO_SpeakerSet_t speakerSets[kBixGravoBuiltinSizes];  // of the current rate
};

// The controls as one record, for BIX_GRAVO_SetControls and BIX_GRAVO_GetControls. Gains
// and levels Q15, the reference level Q12.
struct _BIX_GRAVO_Controls_t {
    std::uint32_t enable;
    BIXFxpQ15 inputGain;
    BIXFxpQ15 outputGain;
    BIXFxpQ15 bypassGain;
    std::uint32_t levelIndependent;
    std::uint32_t splitAnalysis;
    BIXFxpQ15 level;
    BIXFxpQ15 compressorLevel;
    BIXFxpQ12 referenceLevel;
    BIXFxpQ15 bassClarityLevel;
    std::uint32_t mode;
    std::uint32_t audioSize;
    std::uint32_t analysisSize;
};

// ---- object life cycle ----------------------------------------------------------------

// Bytes that BIX_GRAVO_CreateObj needs in caller memory (4-byte aligned), slack included.
std::uint32_t BIX_GRAVO_GetObjSize(void);

// Creates the stage in mem (BIX_GRAVO_GetObjSize bytes, 4-byte aligned) or, with mem null,
// through alloc(size, 0, user) in two pieces (object and state). *obj is null first and
// the object on success. Every field starts defined: the controls at their defaults,
// splitAnalysis 1 (the suite's setting), the custom speaker set all zeros, no rate
// installed yet.
// 0, -998 for an incompatible common library, -997 when memory is missing, -1000 for a
// null obj or a block that is not 4-byte aligned.
std::int32_t BIX_GRAVO_CreateObj(_BIX_GRAVO_Obj_t** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user);

// Zeroes both channel states and the gain and restarts the peak tracker; holdLen stays.
void BIX_GRAVO_SetInitialState(_BIX_GRAVO_Obj_t* obj);
// The same, as the stage's reset operation. 0.
std::int32_t VEK_GRAVO_CleanInternalBuffers(_BIX_GRAVO_Obj_t* obj);

// Writes the creation defaults (sizes 0 and 0); splitAnalysis stays as it is.
void BIX_GRAVO_SetControlDefaults(_BIX_GRAVO_Obj_t* obj);

// Per-rate initializers: install the rate's nine speaker sets, detector coefficients and
// hold length, then re-select the stored sizes. Filter and tracker states are kept. 0.
std::int32_t BIX_GRAVO_InitObj32k(_BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_InitObj44k(_BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_InitObj48k(_BIX_GRAVO_Obj_t* obj);

// ---- controls -------------------------------------------------------------------------
// Setters return 0, or -1000 with nothing changed.

// The checks the setters apply, on their own: 0 for a value the setter takes, -1000 for
// one it refuses, nothing stored. CheckFlag is that of the three enables and the mode,
// CheckLevel that of the Q15 gains and levels, CheckSpeakerSize that of each size.
std::int32_t BIX_GRAVO_CheckFlag(std::uint32_t v);
std::int32_t BIX_GRAVO_CheckLevel(BIXFxpQ15 v);
std::int32_t BIX_GRAVO_CheckReferenceLevel(BIXFxpQ12 v);
std::int32_t BIX_GRAVO_CheckSpeakerSize(std::uint32_t size);
std::int32_t BIX_GRAVO_CheckCustomSpeakerFilterCoefs(const std::int32_t c[kBixGravoCustomWords]);

std::int32_t BIX_GRAVO_SetEnable(_BIX_GRAVO_Obj_t* obj, std::uint32_t v);  // 0..1
std::uint32_t BIX_GRAVO_GetEnable(const _BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_SetLevelIndependentEnable(_BIX_GRAVO_Obj_t* obj, std::uint32_t v);  // 0..1
std::uint32_t BIX_GRAVO_GetLevelIndependentEnable(const _BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_SetSplitAnalysisEnable(_BIX_GRAVO_Obj_t* obj, std::uint32_t v);  // 0..1
std::uint32_t BIX_GRAVO_GetSplitAnalysisEnable(const _BIX_GRAVO_Obj_t* obj);
// Q15 gains and levels: negative values are refused.
std::int32_t BIX_GRAVO_SetInputGain(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_GRAVO_GetInputGain(const _BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_SetOutputGain(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_GRAVO_GetOutputGain(const _BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_SetBypassGain(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_GRAVO_GetBypassGain(const _BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_SetLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_GRAVO_GetLevel(const _BIX_GRAVO_Obj_t* obj);
// Also sets maxAgcGain = 32 x level.
std::int32_t BIX_GRAVO_SetCompressorLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_GRAVO_GetCompressorLevel(const _BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_SetReferenceLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ12 v);
BIXFxpQ12 BIX_GRAVO_GetReferenceLevel(const _BIX_GRAVO_Obj_t* obj);
// Also sets clarityFactor = (1 - level)^2 x 0.4 + 0.1.
std::int32_t BIX_GRAVO_SetBassClarityLevel(_BIX_GRAVO_Obj_t* obj, BIXFxpQ15 v);
BIXFxpQ15 BIX_GRAVO_GetBassClarityLevel(const _BIX_GRAVO_Obj_t* obj);
std::int32_t BIX_GRAVO_SetMode(_BIX_GRAVO_Obj_t* obj, std::uint32_t v);  // 0 mono sum, 1 stereo
std::uint32_t BIX_GRAVO_GetMode(const _BIX_GRAVO_Obj_t* obj);
// 0 adds the bass into the channels; any other value writes it to the workspace. Always 0.
std::int32_t BIX_GRAVO_SetOutputOption(_BIX_GRAVO_Obj_t* obj, std::uint32_t v);
std::uint32_t BIX_GRAVO_GetOutputOption(const _BIX_GRAVO_Obj_t* obj);

// Both sizes 0..9 (9 = the custom set): installs both filter sets and stores both sizes.
std::int32_t BIX_GRAVO_SetSpeakerSize(_BIX_GRAVO_Obj_t* obj, std::uint32_t audio,
                                      std::uint32_t analysis);
// 0, with the stored sizes in *audio and *analysis.
std::int32_t BIX_GRAVO_GetSpeakerSize(const _BIX_GRAVO_Obj_t* obj, std::uint32_t* audio,
                                      std::uint32_t* analysis);
// Install the filter pointers of one size 0..9 (the audio set with its clarity all-pass,
// or the analysis set) without storing the size.
std::int32_t BIX_GRAVO_SetSpeakerAudioSize(_BIX_GRAVO_Obj_t* obj, int size);
std::int32_t BIX_GRAVO_SetSpeakerAnalysisSize(_BIX_GRAVO_Obj_t* obj, int size);

// All controls through one record, in the order enable, the three gains,
// levelIndependent, splitAnalysis, level, compressorLevel, referenceLevel, mode, clarity,
// sizes; the first refused field stops it and its result is returned.
std::int32_t BIX_GRAVO_SetControls(_BIX_GRAVO_Obj_t* obj, const _BIX_GRAVO_Controls_t* c);
std::int32_t BIX_GRAVO_GetControls(const _BIX_GRAVO_Obj_t* obj, _BIX_GRAVO_Controls_t* c);

// The custom speaker set from the 24 coefficient words of a custom record: words 0..1 and
// 8..9 scaled by 2^-31, words 2..7 and 10..15 by 2^-30, words 17..21 divided by
// 2^(32 - b) - 1 with b = word 16, word 23 divided by 2^(32 - b2) - 1 with b2 = word 22.
// The whole record is checked first: bit counts outside 1..31 refuse it (-1000) and
// nothing is stored. The selected sizes stay; a selected custom size takes the new values
// at once.
std::int32_t BIX_GRAVO_SetCustomSpeakerFilterCoefs(_BIX_GRAVO_Obj_t* obj,
                                                   const std::int32_t c[kBixGravoCustomWords]);
// The same conversion into out; 1, or -1000 with out untouched for a refused record.
std::int32_t BIX_GRAVO_ConvertGRAVOCustomSpeakerFilterCoefs(
    const std::int32_t c[kBixGravoCustomWords], float out[kBixGravoCustomSetFloats]);
// Copies the custom set out. 0.
std::int32_t BIX_GRAVO_GetCustomSpeakerFilterCoefs(float out[kBixGravoCustomSetFloats],
                                                   const _BIX_GRAVO_Obj_t* obj);

// ---- processing -----------------------------------------------------------------------

// Bytes of workspace for n samples: six blocks W0..W5 of n floats from ws rounded up to
// 16 bytes.
constexpr std::uint64_t BIX_GRAVO_GetSizeofWs(int n) {
    return n > 0 ? 15u + 6u * sizeof(float) * static_cast<std::uint64_t>(n) : 0u;
}

// Processes n samples of io in place. With output option 1 the bass goes to W0 (left, or
// the one mono block) and W1 (right) of the workspace and the channels keep only their
// full-band path; disabled, W0 and W1 are zeroed and the channels only scaled by the
// bypass gain. Any n: n < 1 does nothing. Returns 0, or -1000 with nothing changed for
// missing channel or workspace pointers or before the first per-rate initializer.
std::int32_t BIX_GRAVO_Process(_BIX_GRAVO_Obj_t* obj, BIXStereoCh* io, int n, void* ws);

// Turns the detector envelope env[0..n) into the compressor's gain trajectory, in place,
// continuing from *agcGain and leaving the last gain there.
void BIX_GRAVO_LevelIndependent_Compressor(_BIXGRAVOPeakTrackerState_t* tracker,
                                           float* agcGain, float* env, int n, float maxGain);

// Single steps of Process as separate functions (Process runs them fused per sample).
// The two low-pass stages over in (stage 1 back into in, stage 2 into out).
void BIX_GRAVO_Lowpass(const float lowpass[2], _BIXGRAVOChannelState_t* st, float* in,
                       float* out, int n);
// Low band plus mid band of in into out: the analysis resonators and states when analysis
// is non-zero, else the audio ones.
void BIX_GRAVO_Bandpass(const _BIX_GRAVO_Obj_t* settings, _BIXGRAVOChannelState_t* st,
                        int analysis, const float* in, float* out, int n);
// Detectors: the envelope of one band block (left state), or of both into their maximum.
void BIX_GRAVO_AbsFasdMono(const _BIX_GRAVO_Obj_t* settings, _BIXGRAVOChannelState_t* st,
                           const float* band, float* env, int n);
void BIX_GRAVO_AbsFasdStereo(const _BIX_GRAVO_Obj_t* settings, _BIX_GRAVO_State_t* state,
                             const BIXStereoCh* bands, float* env, int n);
void BIX_GRAVO_DoubleVector(const float* in, float* out, int n);       // out = 2 in
void BIX_GRAVO_SubFromVector(float* a, const float* b, int n);         // a -= b
void BIX_GRAVO_MixVector(const float* a, const float* b, float* out, int n);  // out = a + b
// b = a (0.5 - f) + b (0.5 + f)
void BIX_GRAVO_DcuMix(const float* a, float* b, int n, float f);
// a = ((double)(c b) + a 0.5) g; FinalMix adds the same bass to out instead.
void BIX_GRAVO_BassOut(float* a, const float* b, const float* c, float g, int n);
void BIX_GRAVO_FinalMix(const float* a, const float* b, const float* c, float* out, float g,
                        int n);

// ---- versions -------------------------------------------------------------------------

// BIX_GRAVO_GetLibVersion and BIX_GRAVO_GetTechVersion are in bix_gravo_ver.h.
// The libraries the stage is built from, ending with a null pair.
const BIXLibInfo* BIX_GRAVO_GetLibsInfo(void);
