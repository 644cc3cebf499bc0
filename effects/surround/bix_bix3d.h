// BIX3D spatial stage: widens a stereo pair by filtering the difference signal L - R and
// mixing it back against the centre sum (stereo mode), folds everything to one processed
// mono signal for a single loudspeaker (single-speaker mode), or makes a wide pair from
// two phase-shifted copies of the input (mono mode). 32-bit float at 32, 44.1 or 48 kHz.
//
// Life cycle: BIX_BIX3D_GetObjSize, BIX_BIX3D_CreateObj (caller memory or allocator),
// control changes, one per-rate initializer, then Process calls of any length.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "effects/surround/bix_bix3d_ver.h"
#include "flib/vek-flib-common.h"

// Modes of the stage.
inline constexpr std::uint32_t kBix3dModeMono = 0;
inline constexpr std::uint32_t kBix3dModeSingleSpeaker = 1;
inline constexpr std::uint32_t kBix3dModeStereo = 2;

// Floats of running state, and where each filter keeps its part of it. The mono path's
// 90-degree phase network uses the six floats from kBix3dStateBand1 as its state, so the
// single-speaker and mono paths share them.
inline constexpr int kBix3dStateFloats = 10;
inline constexpr int kBix3dStateInit = 0;     // init biquad {s1, s2}
inline constexpr int kBix3dStateFinal = 2;    // final first-order section
inline constexpr int kBix3dStateAllPass = 3;  // single-speaker sum all-pass
inline constexpr int kBix3dStateBand1 = 4;    // single-speaker band filters, two floats each
inline constexpr int kBix3dStateBand2 = 6;
inline constexpr int kBix3dStateBand3 = 8;

struct _BIX_BIX3D_State_t {
    float s[kBix3dStateFloats];
};

struct _BIX_BIX3D_Obj_t {
    std::uint32_t enable;             // 0 or 1
    float inputGain;                  // 0..1
    float outputGain;                 // 0..1
    float bypassGain;                 // 0..1, applied while disabled
    std::uint32_t highBitRateEnable;  // 0 or 1
    float spaceLevel;                 // 0..1, weight of the filtered difference
    float centerLevel;                // 0..1, weight of the centre sum
    std::uint32_t headphoneEnable;    // 0 or 1
    std::uint32_t mode;               // kBix3dModeMono, ...SingleSpeaker or ...Stereo
    // The init biquad in use, one of the four below (headphoneEnable x 2 +
    // highBitRateEnable: 0 InitNL, 1 InitNH, 2 InitHL, 3 InitHH).
    const float* initFilter;
    // The tables of the current rate: biquads {b0, b1, b2, a1, a2}, first-order sections
    // {b0, b1, a1}, feedback terms added. Until a per-rate initializer runs they point at
    // an all-zero section, which outputs silence.
    const float* initHH;
    const float* initHL;
    const float* initNH;
    const float* initNL;
    const float* final;          // first-order
    const float* singleAllPass;  // first-order
    const float* singleFirst;
    const float* singleSecond;
    const float* singleThird;
    _BIX_BIX3D_State_t* state;
};

// Per-rate tables.
extern const float InitNLFilterCoef32k[5], InitNLFilterCoef44k[5], InitNLFilterCoef48k[5];
extern const float InitNHFilterCoef32k[5], InitNHFilterCoef44k[5], InitNHFilterCoef48k[5];
extern const float InitHLFilterCoef32k[5], InitHLFilterCoef44k[5], InitHLFilterCoef48k[5];
extern const float InitHHFilterCoef32k[5], InitHHFilterCoef44k[5], InitHHFilterCoef48k[5];
extern const float FinalFilterCoef32k[3], FinalFilterCoef44k[3], FinalFilterCoef48k[3];
extern const float SingleAllPassFilterCoef32k[3], SingleAllPassFilterCoef44k[3],
    SingleAllPassFilterCoef48k[3];
extern const float SingleFirstFilterCoef32k[5], SingleFirstFilterCoef44k[5],
    SingleFirstFilterCoef48k[5];
extern const float SingleSecondFilterCoef32k[5], SingleSecondFilterCoef44k[5],
    SingleSecondFilterCoef48k[5];
extern const float SingleThirdFilterCoef32k[5], SingleThirdFilterCoef44k[5],
    SingleThirdFilterCoef48k[5];

// Bytes for the object and its state, each at a 16-byte boundary from any 4-byte-aligned
// start.
std::uint32_t BIX_BIX3D_GetObjSize(void);

// Creates the stage in mem (BIX_BIX3D_GetObjSize bytes, 4-byte aligned) or, with mem
// null, in two pieces (object, state) drawn through alloc(size, 0, user). 0; -998 unless
// the common library's major version is 4; -997 when a piece is missing; -1000 for a null
// obj or a block that is not 4-byte aligned. *obj is null after any failure. Sets the
// defaults and clears the state; no rate tables until a per-rate initializer runs.
std::int32_t BIX_BIX3D_CreateObj(_BIX_BIX3D_Obj_t** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user);
// Creation against a given common-library version getter (for tests of the check).
std::int32_t BIX_BIX3D_CreateObjWithVersion(_BIX_BIX3D_Obj_t** obj, void* mem,
                                            VEK_TovraAllocFn alloc, void* user,
                                            std::uint8_t (*commonVersion)(int));

// enable 1, input, output and bypass gains 1.0, highBitRateEnable 1, spaceLevel 0.8,
// centerLevel 0.5, headphoneEnable 0, mode 2 (stereo): the creation values. Selects the
// init filter for the two flags again.
void BIX_BIX3D_SetControlDefaults(_BIX_BIX3D_Obj_t* obj);

// Per-rate initialization: clears the state, installs the rate's nine tables and selects
// the init filter. Return 0.
std::int32_t BIX_BIX3D_InitObj32k(_BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_InitObj44k(_BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_InitObj48k(_BIX_BIX3D_Obj_t* obj);

// Zeroes the ten state floats.
void BIX_BIX3D_InitState(_BIX_BIX3D_Obj_t* obj);
// Selects the init filter from headphoneEnable and highBitRateEnable.
void BIX_BIX3D_SetCtrlDependCoef(_BIX_BIX3D_Obj_t* obj);
// Zeroes the ten state floats; returns 0.
std::int32_t VEK_BIX3D_CleanInternalBuffers(_BIX_BIX3D_Obj_t* obj);

// Bytes of workspace one Process call of n samples may use: four blocks of n floats from
// a 16-byte boundary.
constexpr std::uint64_t bix_bix3d_workspace_bytes(int n) {
    return 15u + 16u * static_cast<std::uint64_t>(n < 0 ? 0 : n);
}

// Processes n samples per channel from in to out (in place when they are the same
// buffers; the input is copied to the output first otherwise). ws holds
// bix_bix3d_workspace_bytes(n) bytes at any alignment and nothing between calls. Any
// n >= 0 is processed exactly; 0, or -1000 for n < 0 with nothing touched.
std::int32_t BIX_BIX3D_Process(_BIX_BIX3D_Obj_t* obj, const BIXStereoCh* in, BIXStereoCh* out,
                               int n, void* ws);

// Controls. Setters return 0, or -1000 with the old value kept. Gains and levels are
// BIXFxpQ15: stored as value / 32767, which must lie in [0, 1]; read back as stored x
// 32768 truncated and clamped.
// The checks the setters apply, on their own: 0 for a value the setter takes, -1000 for
// one it refuses, nothing stored. CheckFlag is that of the three flags, CheckLevel that
// of the five gains and levels.
std::int32_t BIX_BIX3D_CheckFlag(std::uint32_t enable);
std::int32_t BIX_BIX3D_CheckMode(std::uint32_t mode);
std::int32_t BIX_BIX3D_CheckLevel(BIXFxpQ15 level);
std::int32_t BIX_BIX3D_SetEnable(_BIX_BIX3D_Obj_t* obj, std::uint32_t enable);  // 0, 1
std::uint32_t BIX_BIX3D_GetEnable(const _BIX_BIX3D_Obj_t* obj);
// The next two also select the init filter again.
std::int32_t BIX_BIX3D_SetHeadphoneEnable(_BIX_BIX3D_Obj_t* obj, std::uint32_t enable);  // 0, 1
std::uint32_t BIX_BIX3D_GetHeadphoneEnable(const _BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_SetHighBitRateEnable(_BIX_BIX3D_Obj_t* obj, std::uint32_t enable);  // 0, 1
std::uint32_t BIX_BIX3D_GetHighBitRateEnable(const _BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_SetMode(_BIX_BIX3D_Obj_t* obj, std::uint32_t mode);  // 0..2
std::uint32_t BIX_BIX3D_GetMode(const _BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_SetInputGain(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 gain);
BIXFxpQ15 BIX_BIX3D_GetInputGain(const _BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_SetOutputGain(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 gain);
BIXFxpQ15 BIX_BIX3D_GetOutputGain(const _BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_SetBypassGain(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 gain);
BIXFxpQ15 BIX_BIX3D_GetBypassGain(const _BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_SetSpaceLevel(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 level);
BIXFxpQ15 BIX_BIX3D_GetSpaceLevel(const _BIX_BIX3D_Obj_t* obj);
std::int32_t BIX_BIX3D_SetCenterLevel(_BIX_BIX3D_Obj_t* obj, BIXFxpQ15 level);
BIXFxpQ15 BIX_BIX3D_GetCenterLevel(const _BIX_BIX3D_Obj_t* obj);
