// Active equalizer for one channel: input gain, an IIR cascade, an optional FIR and an
// output gain, or a plain copy with a bypass gain while disabled. The filter coefficient
// arrays are referenced, not copied: they must stay valid while the object runs.
#pragma once

#include <cstdint>

#include "effects/common/bix_iir.h"
#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

struct _BIXAEQObj {
    std::uint32_t enable;  // 1 after create
    float inputGain;  // linear, 0..1
    float outputGain;  // linear, 0..1
    float bypassGain;  // linear, 0..1, used while disabled
    const float* firCoefs;  // firTaps taps, then the FIR output gain; null until InitObj
    std::int32_t firTaps;  // firOrder + 1 after InitObj, 0 after create (no FIR)
    std::int32_t maxIirOrder;
    std::int32_t maxFirOrder;
    float* firHistory;  // maxFirOrder floats; the first firTaps - 1 hold the last inputs
    _BIXIIRObj* iir;  // created with maxIirOrder
};

// The filter configuration taken by BIX_AEQ_InitObj.
struct _BIXAEQFilterCfg {
    std::int32_t iirOrder;  // 1..maxIirOrder
    std::int32_t firOrder;  // 0..maxFirOrder; the FIR runs from 2 taps (order 1) on
    const float* iirCoefs;  // a cascade set for iirOrder
    const float* firCoefs;  // firOrder + 1 taps, then the FIR output gain
};

// maxOrders = {maxIirOrder, maxFirOrder}. Bytes for the object, its history and its
// cascade (slack included), or 0 when maxIirOrder is outside 1..kBixMaxFilterOrder or
// maxFirOrder outside 0..kBixMaxFilterOrder.
std::uint32_t BIX_AEQ_GetObjSize(const std::int32_t maxOrders[2]);
// The EQ's carve step: measures, or places the object, its history and its cascade on c
// and sets them up as CreateObj does (0, -998 or -1000 for orders outside the ranges).
// GetObjSize and CreateObj in caller memory run it.
std::int32_t BIX_AEQ_Carve(vek_carver_t& c, const std::int32_t maxOrders[2], _BIXAEQObj** obj);

// Creates the object in mem (BIX_AEQ_GetObjSize bytes, 4-byte aligned) or, with mem null,
// through alloc (object, history and cascade in three pieces). 0, -998 for a foreign
// common library, -1000 for orders outside the ranges above, -997 when alloc gives nothing.
std::int32_t BIX_AEQ_CreateObj(_BIXAEQObj** obj, void* mem, VEK_TovraAllocFn alloc,
                               void* allocCtx, const std::int32_t maxOrders[2]);

// 0 or -1000. Orders above the maxima change nothing; an IIR order below 1 is rejected by
// the cascade after the FIR part has been stored. A changed tap count clears the history.
std::int32_t BIX_AEQ_InitObj(_BIXAEQObj* obj, const _BIXAEQFilterCfg* cfg);

// Filters in (which it modifies) into out; in and out must not overlap.
std::int32_t BIX_AEQ_Process(_BIXAEQObj* obj, float* in, float* out, int n);
// BIX_AEQ_Process on left and then on right, bit for bit; with both enabled their IIR
// cascades run through BIX_IIR_ProcessStereo.
std::int32_t BIX_AEQ_ProcessStereo(_BIXAEQObj* left, _BIXAEQObj* right, float* inLeft, float* inRight,
                                   float* outLeft, float* outRight, int n);

// The checks the setters and InitObj apply, on their own: 0 for a value they take, -1000
// for one they refuse, nothing stored. CheckGain is that of the three gains. (InitObj
// checks the IIR order below 1 only after the FIR part has been stored.)
std::int32_t BIX_AEQ_CheckEnable(std::uint32_t enable);
std::int32_t BIX_AEQ_CheckGain(BIXFxpQ15 gain);
std::int32_t BIX_AEQ_CheckFilterCfg(const _BIXAEQObj* obj, const _BIXAEQFilterCfg* cfg);
std::int32_t BIX_AEQ_SetEnable(_BIXAEQObj* obj, std::uint32_t enable);
std::int32_t BIX_AEQ_SetInputGain(_BIXAEQObj* obj, BIXFxpQ15 gain);
std::int32_t BIX_AEQ_SetOutputGain(_BIXAEQObj* obj, BIXFxpQ15 gain);
std::int32_t BIX_AEQ_SetBypassGain(_BIXAEQObj* obj, BIXFxpQ15 gain);
std::uint32_t BIX_AEQ_GetEnable(const _BIXAEQObj* obj);
BIXFxpQ15 BIX_AEQ_GetInputGain(const _BIXAEQObj* obj);
BIXFxpQ15 BIX_AEQ_GetOutputGain(const _BIXAEQObj* obj);
BIXFxpQ15 BIX_AEQ_GetBypassGain(const _BIXAEQObj* obj);
void BIX_AEQ_SetControlDefaults(_BIXAEQObj* obj);
void BIX_AEQ_GetMaxFilterOrders(const _BIXAEQObj* obj, std::int32_t maxOrders[2]);

// Zeroes the FIR history in use and the state of every cascade section.
std::int32_t VEK_AEQ_CleanInternalBuffers(_BIXAEQObj* obj);

// out[i] = c[taps] * sum_k c[k] x[i - k] over k < taps, with x[-taps+1..-1] in history
// (oldest first), which then moves on by n inputs. in and out must not overlap.
void BIX_FirFiltering(const float* in, int n, const float* coefs, int taps, float* out,
                      float* history);

// Parameter adapter for the ids VEK_PARAM_AEQ_ENABLE_I32 .. VEK_PARAM_AEQ_ALL. Set returns
// the setter's result (-1000 also for a null value); the record applies enable, input,
// output and bypass gain in this order and stops at the first failure. Get returns 0,
// or 10005 for the write-only coefficient id. Ids outside the block return 0 and touch
// nothing.
std::int32_t VEK_AEQ_SetParam(_BIXAEQObj* obj, std::uint32_t id, const void* value);
std::int32_t VEK_AEQ_GetParam(_BIXAEQObj* obj, std::uint32_t id, void* value);
// What Set would answer for the value's own faults, with nothing applied: 0 for a value
// (or a whole record, every field) the setters take, else the first refusal.
std::int32_t VEK_AEQ_CheckParam(const _BIXAEQObj* obj, std::uint32_t id, const void* value);
