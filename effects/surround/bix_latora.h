// Latora wide-surround stage: widens a stereo image on 64-sample blocks.
//
// For each channel the stage forms the difference between that channel and the other one
// delayed by 1..10 samples (the delay follows the speaker separation), filters the
// difference with a fixed per-rate FIR of at most 64 taps by 128-point overlap-save, and
// adds the result to the channel scaled by a negative centre gain. An optional 180 Hz
// handset high-pass follows.
//
// Life cycle: BIX_Latora_GetObjSize, BIX_Latora_CreateObj (caller memory or allocator),
// control changes, one per-rate initializer, then Process per 64 samples, in place.
#pragma once

#include <cstdint>

#include "effects/common/bix_iir.h"
#include "effects/common/bix_types.h"
#include "effects/surround/bix_latora_ver.h"
#include "flib/vek-flib-common.h"
#include "flib/vek-flib-fft-r-n-f32.h"

// Samples per channel of every Process call.
inline constexpr int kLatoraBlockLen = 64;
// Points of the overlap-save transform: the previous block and the new one.
inline constexpr int kLatoraFftLen = 128;
// Longest cross delay in samples.
inline constexpr int kLatoraMaxDelay = 10;
// Floats of state storage behind the four state pointers.
inline constexpr int kLatoraStateFloats = 150;
// Bytes of workspace every Process call needs: up to 7 bytes to reach an 8-byte boundary,
// the 128-float time block with the real parts, the imaginary parts from float 128 (256
// floats in all), then the 1,044-byte workspace of the 128-point split real transform.
inline constexpr std::uint32_t kLatoraWorkspaceBytes = 7 + 256 * 4 + 1044;

// Running state: the previous difference block of each channel and the last d input
// samples of each channel from the previous block (oldest first). The pointers point
// into storage: prevSideL (64 floats), histR (10), prevSideR (64), histL (12, of which
// the first 10 are used).
struct _BIX_Latora_State_t {
    float* prevSideL;
    float* prevSideR;
    float* histL;
    float* histR;
    float storage[kLatoraStateFloats];
};

struct _BIX_Latora_Obj_t {
    std::uint32_t enable;       // 1 processes, 0 bypasses
    float inputGain;            // linear gain applied before processing
    float bypassGain;           // linear gain applied while disabled
    float speakerSeparation;    // 0..1, sets the cross delay
    float centerBoostGain;      // 0.25..1; the direct signal is scaled by -0.85 x this
    std::int32_t delayLen;      // cross delay d in samples, 1..10
    const float* response;      // the rate's 128-value filter spectrum; null until InitObj
    float rateFactor;           // rate / 32000 (1.0 until the first InitObj)
    _BIX_Latora_State_t* state;
    _BIXIIRObj* handsetHpfL;    // handset high-pass per channel, maximum order 2
    _BIXIIRObj* handsetHpfR;
    vek_flib_fft_r_n_f32_t* fft;  // 128-point real transform, tables behind it
};

// The per-rate tables. Filter spectrum: 128 floats in halfcomplex order, H[0] the DC
// value, H[1..63] real parts, H[64] the Nyquist value, H[128 - k] the value that the
// stage multiplies by -j at bin k: a spectrum X becomes X (H[k] - j H[128 - k]), the
// spectrum of a causal FIR of at most 64 taps. High-pass: {b0, b1, b2, a1, a2, gain}.
extern const float kHRTFA32k[kLatoraFftLen];
extern const float kHRTFA44k[kLatoraFftLen];
extern const float kHRTFA48k[kLatoraFftLen];
extern const float kHighPass180HzFilter32k[6];
extern const float kHighPass180HzFilter44k[6];
extern const float kHighPass180HzFilter48k[6];

// Bytes for the object, its state, the two handset high-pass objects and the transform
// instance, each at a 16-byte boundary from any 4-byte-aligned start.
std::uint32_t BIX_Latora_GetObjSize(void);

// Creates the stage in mem (BIX_Latora_GetObjSize bytes, 4-byte aligned) or, with mem
// null, in pieces drawn through alloc(size, 0, user). 0; -998 unless the common library's
// major version is 4; -997 when memory is missing; -1000 for a block that is not 4-byte
// aligned. *out is set only on success. The object is complete (state zeroed, pointers
// set) but has no rate tables until a per-rate initializer runs.
std::int32_t BIX_Latora_CreateObj(_BIX_Latora_Obj_t** out, void* mem, VEK_TovraAllocFn alloc,
                                  void* user);

// Creation defaults: enable 1, input gain 0.9, bypass gain 1.0, separation 0.272, centre
// boost 0.625, delay min((int)(3 x rateFactor), 10), both handset high-passes off.
void BIX_Latora_SetControlDefaults(_BIX_Latora_Obj_t* obj);

// Per-rate initialization: rate factor, filter spectrum, delay, handset high-pass
// coefficients, zeroed state and a fresh transform instance; returns the transform
// initializer's result (0).
std::int32_t BIX_Latora_InitObj32k(_BIX_Latora_Obj_t* obj);
std::int32_t BIX_Latora_InitObj44k(_BIX_Latora_Obj_t* obj);
std::int32_t BIX_Latora_InitObj48k(_BIX_Latora_Obj_t* obj);

// Processes 64 samples per channel of io in place with ws (kLatoraWorkspaceBytes, any
// alignment); returns 0, or -1000 for missing pointers (nothing changes). Enabled: input
// gain, then the widening. Disabled: the input histories advance and the bypass gain is
// applied. Before any per-rate initializer the stage has no filter and takes the
// disabled path.
std::int32_t BIX_Latora_Process(_BIX_Latora_Obj_t* obj, BIXStereoCh* io, void* ws);
// The enabled path of Process after the input gain: 0, or -1000 (nothing processed) for
// missing pointers or a stage that no per-rate initializer has set up.
std::int32_t BIX_Latora_InternalProcess(_BIX_Latora_Obj_t* obj, BIXStereoCh* io, void* ws);

// Cross delay in samples for a separation (0..1 gives 1..10) and a rate factor.
std::int32_t BIX_Latora_CalDelayLen(float separation, float rateFactor);

// Controls. Setters return 0, or -1000 with the old value kept. Gains and levels are
// BIXFxpQ15: stored as value / 32767, read back as stored x 32768 truncated and clamped.
// The checks the setters apply, on their own: 0 for a value the setter takes, -1000 for
// one it refuses, nothing stored. CheckFlag is that of both enables, CheckGain that of the
// input and bypass gains and the speaker separation.
std::int32_t BIX_Latora_CheckFlag(std::uint32_t enable);
std::int32_t BIX_Latora_CheckGain(BIXFxpQ15 gain);
std::int32_t BIX_Latora_CheckCenterBoostGain(BIXFxpQ15 gain);
std::int32_t BIX_Latora_SetEnable(_BIX_Latora_Obj_t* obj, std::uint32_t enable);  // 0, 1
std::uint32_t BIX_Latora_GetEnable(const _BIX_Latora_Obj_t* obj);
std::int32_t BIX_Latora_SetInputGain(_BIX_Latora_Obj_t* obj, BIXFxpQ15 gain);  // 0..32767
BIXFxpQ15 BIX_Latora_GetInputGain(const _BIX_Latora_Obj_t* obj);
std::int32_t BIX_Latora_SetBypassGain(_BIX_Latora_Obj_t* obj, BIXFxpQ15 gain);  // 0..32767
BIXFxpQ15 BIX_Latora_GetBypassGain(const _BIX_Latora_Obj_t* obj);
std::int32_t BIX_Latora_SetCenterBoostGain(_BIX_Latora_Obj_t* obj, BIXFxpQ15 gain);  // 8192..
BIXFxpQ15 BIX_Latora_GetCenterBoostGain(const _BIX_Latora_Obj_t* obj);
// Also recomputes the delay with the current rate factor.
std::int32_t BIX_Latora_SetSpeakerSeparationLevel(_BIX_Latora_Obj_t* obj, BIXFxpQ15 level);
BIXFxpQ15 BIX_Latora_GetSpeakerSeparationLevel(const _BIX_Latora_Obj_t* obj);
// Sets the enable flag of both handset high-pass objects; the getter reads the left one.
std::int32_t BIX_Latora_SetHsHPFEnable(_BIX_Latora_Obj_t* obj, std::uint32_t enable);  // 0, 1
std::uint32_t BIX_Latora_GetHsHPFEnable(const _BIX_Latora_Obj_t* obj);

// Zeroes the running state (overlap blocks, histories, handset filter states) and
// initializes the transform again; controls, delay and tables stay. Returns the
// transform initializer's result (0).
std::int32_t VEK_LATORA_CleanInternalBuffers(_BIX_Latora_Obj_t* obj);

// The libraries the stage is built from, {name, version getter} pairs ending with a null
// pair (BIXLibInfo: effects/common/bix_geq10b.h).
struct BIXLibInfo;
const BIXLibInfo* BIX_Latora_GetLibsInfo(void);

// Block routines of the stage.
// Builds the overlap-save block of one channel in B[0..127]: B[64 + i] = self[i] minus
// the other channel delayed by d (hist[0..d-1] holds its last d samples of the previous
// block), then hist = other[64 - d..63], then B[0..63] = prevSide and prevSide =
// B[64..127]. other may be B itself (its first 64 floats are read before they change).
// 0, or -1000 (nothing touched) for a delay outside 0..10.
std::int32_t BIX_Latora_MarshalFFTBuf(float* B, const float* self, const float* other,
                                      float* hist, float* prevSide, int d);
// a = a x b for two 128-value halfcomplex spectra (a[128 - k] the imaginary part of bin k).
void BIX_Latora_FFTMul(float* a, const float* b);
// The same product with split outputs: re[0..64] and im[0..64] (im[0] = im[64] = 0).
void vek_latora_fftmul(const float* a, const float* b, float* re, float* im);
// a[i] += b[i], x 0.5 and x 2 over 64 samples.
void BIX_Latora_Mix(float* a, const float* b);
void BIX_Latora_6dBDown(float* a);
void BIX_Latora_6dBUp(float* a);
