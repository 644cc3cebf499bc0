// 10-band graphic EQ for one channel: octave-spaced band gains of +-15 dB built as a
// chain of warped band sections, each made of first-order all-passes whose -90 degree
// frequency is the band centre. A band gain sets the level at its own centre.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "effects/common/bix_version.h"
#include "flib/vek-flib-common.h"

inline constexpr int kBixGeq10bMaxBands = 10;
inline constexpr int kBixGeq10bStatePerBand = 6;

struct _BIXGEQ10BObj {
    std::uint32_t enable;  // 1 after create
    std::int32_t nBands;  // 0 until an InitObj; 10 at 32..48 kHz, 9 at 16..24, 8 at 8 and 11
    const float* warpCoefs;  // nBands all-pass coefficients of the rate
    const float* gainModifiers;  // nBands factors of the rate
    float bandGain[kBixGeq10bMaxBands];  // linear, 1.0 is 0 dB
    float bandCoef[kBixGeq10bMaxBands];  // gainModifiers[b] * bandGain[b] for b < nBands
    float inputGain;  // linear, 0..1
    float* state;  // per band {x, a, b, v, c, e} of the previous sample
};

std::uint32_t BIX_GEQ10B_GetObjSize();
// The EQ's carve step: measures, or places the object and its state on c and sets them
// up as CreateObj does (0 or -998). GetObjSize and CreateObj in caller memory run it.
std::int32_t BIX_GEQ10B_Carve(vek_carver_t& c, _BIXGEQ10BObj** obj);

// Creates the EQ in mem (BIX_GEQ10B_GetObjSize bytes, 4-byte aligned) or, with mem null,
// through alloc (object and state in two pieces). 0, -998 or -997. The state is cleared by
// the initializers.
std::int32_t BIX_GEQ10B_CreateObj(_BIXGEQ10BObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                  void* allocCtx);

// Per-rate initializers: the rate's tables, cleared state, band coefficients from the
// stored gains.
std::int32_t BIX_GEQ10B_InitObj8k(_BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_InitObj11k(_BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_InitObj16k(_BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_InitObj22k(_BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_InitObj24k(_BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_InitObj32k(_BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_InitObj44k(_BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_InitObj48k(_BIXGEQ10BObj* obj);

void BIX_GEQ10B_SetControlDefaults(_BIXGEQ10BObj* obj);
// The checks the setters apply, on their own: 0 for a value the setter takes, -1000 for
// one it refuses, nothing stored.
std::int32_t BIX_GEQ10B_CheckEnable(std::uint32_t enable);
std::int32_t BIX_GEQ10B_CheckInputGain(BIXFxpQ15 gain);
std::int32_t BIX_GEQ10B_CheckBandGain(std::uint32_t band, BIXFxpQ12 gain);
std::int32_t BIX_GEQ10B_SetEnable(_BIXGEQ10BObj* obj, std::uint32_t enable);
std::uint32_t BIX_GEQ10B_GetEnable(const _BIXGEQ10BObj* obj);
std::int32_t BIX_GEQ10B_SetInputGain(_BIXGEQ10BObj* obj, BIXFxpQ15 gain);
BIXFxpQ15 BIX_GEQ10B_GetInputGain(const _BIXGEQ10BObj* obj);
// band 0..9, gain 725..23060 (-15 to +15 dB in Q12), else -1000 with nothing changed.
std::int32_t BIX_GEQ10B_SetBandGain(_BIXGEQ10BObj* obj, std::uint32_t band, BIXFxpQ12 gain);
BIXFxpQ12 BIX_GEQ10B_GetBandGain(const _BIXGEQ10BObj* obj, std::uint32_t band);

// Processes n samples of buf in place, any n >= 1 (-1000 for n < 1, tested before the
// enable flag, and for a null workspace). ws holds n floats after rounding up to 8 bytes.
std::int32_t BIX_GEQ10B_Process(_BIXGEQ10BObj* obj, float* buf, int n, void* ws);

// BIX_GEQ10B_Process on left and then on right, both band chains in the same passes
// where the two objects are enabled with the same number of bands (else the two
// one-channel calls). Outputs and states have the bits of the two one-channel calls;
// -1000 for n < 1, and for a null workspace where an enabled object needs it. ws holds
// 2n + 2 floats after rounding up to 8 bytes.
std::int32_t BIX_GEQ10B_ProcessStereo(_BIXGEQ10BObj* left, _BIXGEQ10BObj* right, float* bufLeft,
                                      float* bufRight, int n, void* ws);

std::int32_t VEK_GEQ10B_CleanInternalBuffers(_BIXGEQ10BObj* obj);

// The band sections: w is the band's all-pass coefficient, k half its band coefficient.
// The first band starts the band signal in W, the middle bands add to it, and the last
// band writes its sum back to buf.
void BIX_GEQ10B_1stBand(float* buf, float* W, int n, float w, float k, float state[6]);
void BIX_GEQ10B_MiddleBands(float* buf, float* W, int n, float w, float k, float state[6]);
void BIX_GEQ10B_LastBand(float* buf, const float* W, int n, float w, float k, float state[6]);

// The libraries the graphic EQs are built from, with their version getters; the list
// ends with a null pair.
const BIXLibInfo* BIX_GEQ_GetLibsInfo();

// Parameter adapter for the ids VEK_PARAM_GEQ10B_ENABLE_I32 .. VEK_PARAM_GEQ10B_ALL. Set
// returns the setter's result (-1000 also for a null value); the record applies enable,
// input gain and bands 0..9 in this order and stops at the first failure. Get returns 0.
// Ids outside the block return 0 and touch nothing.
std::int32_t VEK_GEQ10B_SetParam(_BIXGEQ10BObj* obj, std::uint32_t id, const void* value);
std::int32_t VEK_GEQ10B_GetParam(_BIXGEQ10BObj* obj, std::uint32_t id, void* value);
// What Set would answer for the value's own faults, with nothing applied: 0 for a value
// (or a whole record, every field) the setters take, else the first refusal.
std::int32_t VEK_GEQ10B_CheckParam(const _BIXGEQ10BObj* obj, std::uint32_t id, const void* value);
