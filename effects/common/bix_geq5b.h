// 5-band graphic EQ (about 100 Hz, 300 Hz, 1 kHz, 3 kHz and 10 kHz) with a lower and an
// upper edge section and a float parameter interface. While the bands are nearly equal
// it runs as a plain gain (the flat state); a change between the flat state and the
// section chain is cross-faded over one block.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

inline constexpr int kBixGeq5bBands = 5;
inline constexpr int kBixGeq5bMaxSections = 7;
inline constexpr int kBixGeq5bStatePerSection = 6;

struct _BIXGEQ5BObj {
    std::uint32_t enable;
    std::int32_t nSections;  // 0 until an InitObj; 7 at 32..48 kHz, 6 at 16..24, 5 at 8 and 11
    std::uint32_t extraBandBehavior;  // how the edge sections follow the bands; 2 by default
    std::uint32_t flat;  // the flat state in force
    const float* warpCoefs;
    const float* gainModifiers;
    float bandGain[kBixGeq5bBands];  // linear
    float sectionCoef[kBixGeq5bMaxSections];
    std::uint32_t recompute;  // section coefficients are recomputed at the next Process
    std::int32_t lastBlockSize;
    float invBlockSize;
    float inputGain;
    float* state;  // 7 sections x {x, a, b, v, c, e}
};

std::uint32_t BIX_GEQ5B_GetObjSize();

// Creates the EQ in mem (BIX_GEQ5B_GetObjSize bytes, 4-byte aligned) or, with mem null,
// through alloc (object and state in two pieces). 0, -998 or -997.
std::int32_t BIX_GEQ5B_CreateObj(_BIXGEQ5BObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* allocCtx);

// Per-rate initializers: the rate's tables and section count; the section coefficients
// are recomputed at the next Process.
std::int32_t BIX_GEQ5B_InitObj8k(_BIXGEQ5BObj* obj);
std::int32_t BIX_GEQ5B_InitObj11k(_BIXGEQ5BObj* obj);
std::int32_t BIX_GEQ5B_InitObj16k(_BIXGEQ5BObj* obj);
std::int32_t BIX_GEQ5B_InitObj22k(_BIXGEQ5BObj* obj);
std::int32_t BIX_GEQ5B_InitObj24k(_BIXGEQ5BObj* obj);
std::int32_t BIX_GEQ5B_InitObj32k(_BIXGEQ5BObj* obj);
std::int32_t BIX_GEQ5B_InitObj44k(_BIXGEQ5BObj* obj);
std::int32_t BIX_GEQ5B_InitObj48k(_BIXGEQ5BObj* obj);

void BIX_GEQ5B_SetControlDefaults(_BIXGEQ5BObj* obj);
void BIX_GEQ5B_SetEnable(_BIXGEQ5BObj* obj, std::uint32_t enable);
std::uint32_t BIX_GEQ5B_GetEnable(const _BIXGEQ5BObj* obj);
// 0..1, else -1000.
std::int32_t BIX_GEQ5B_SetInputGain(_BIXGEQ5BObj* obj, float gain);
float BIX_GEQ5B_GetInputGain(const _BIXGEQ5BObj* obj);
// band 0..4, gain 0.176..5.631 (-15..+15 dB), else -1000.
std::int32_t BIX_GEQ5B_SetBandGain(_BIXGEQ5BObj* obj, std::uint32_t band, float gain);
float BIX_GEQ5B_GetBandGain(const _BIXGEQ5BObj* obj, std::uint32_t band);
// Mode 1: edges at unity; mode 2: edges follow the outer bands; otherwise the louder of
// the two outer bands on each side. Takes effect at the next recomputation.
void BIX_GEQ5B_SetExtraBandBehavior(_BIXGEQ5BObj* obj, std::uint32_t mode);
std::uint32_t BIX_GEQ5B_GetExtraBandBehavior(const _BIXGEQ5BObj* obj);

// Processes n samples of buf in place, any n >= 1. ws holds 2n floats after rounding up to
// 8 bytes. -1000 for n < 1, a null workspace, or before the first InitObj.
std::int32_t BIX_GEQ5B_Process(_BIXGEQ5BObj* obj, float* buf, int n, void* ws);

// Parameter adapter for the ids VEK_PARAM_GEQ5B_ENABLE_I32 .. VEK_PARAM_GEQ5B_ALL (32-bit
// values). The record applies enable, input gain and bands 0..4 in this order and stops
// at the first failure. Get returns 0. Ids outside the block return 0 and touch nothing.
std::int32_t VEK_GEQ5B_SetParam(_BIXGEQ5BObj* obj, std::uint32_t id, const void* value);
std::int32_t VEK_GEQ5B_GetParam(_BIXGEQ5BObj* obj, std::uint32_t id, void* value);
