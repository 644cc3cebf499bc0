// Aclar detail stage: a second-order high-pass near 2.9 kHz with a gain of 4 x level, on
// one channel of 32-bit float at 32, 44.1 or 48 kHz. The surround suite runs its filter
// form on a copy of a channel and adds the result to the channel; the full form adds the
// dry signal itself and applies input, output and bypass gains.
//
// Life cycle: BIX_Aclar_GetObjSize, BIX_Aclar_CreateObj (caller memory or allocator),
// control changes, one per-rate initializer, then Process calls of any length.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

struct _BIXAclarObj {
    std::uint32_t enable;  // any value; non-zero runs the full form's filter path
    float inputGain;       // 0..1
    float outputGain;      // 0..1
    float bypassGain;      // 0..1
    float level;           // the filtered signal is scaled by 4 x level
    // The rate's high-pass {b0, b1, b2, a1, a2} (feedback terms added). Until a per-rate
    // initializer runs it points at an all-zero section, which outputs silence.
    const float* filter;
    float state[2];
};

// The per-rate high-pass.
extern const float kAclarFilter32k[5], kAclarFilter44k[5], kAclarFilter48k[5];

// Bytes for the object at a 16-byte boundary from any 4-byte-aligned start.
std::uint32_t BIX_Aclar_GetObjSize(void);

// Creates the stage in mem (BIX_Aclar_GetObjSize bytes, 4-byte aligned) or, with mem
// null, in one piece drawn through alloc(size, 0, user). 0; -997 when the piece is
// missing; -1000 for a null obj or a block that is not 4-byte aligned. *obj is null after
// any failure. Sets enable 1, input gain 0.5, output gain 1.0, bypass gain 0.71 and level
// 0.4 and clears the state.
std::int32_t BIX_Aclar_CreateObj(_BIXAclarObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user);
// The five creation values; the state and the filter stay.
void BIX_Aclar_SetControlDefaults(_BIXAclarObj* obj);

// Per-rate initialization: zero the state, install the rate's high-pass. Return 0.
std::int32_t BIX_Aclar_InitObj32k(_BIXAclarObj* obj);
std::int32_t BIX_Aclar_InitObj44k(_BIXAclarObj* obj);
std::int32_t BIX_Aclar_InitObj48k(_BIXAclarObj* obj);
// Zeroes the state; returns 0.
std::int32_t VEK_ACLAR_CleanInternalBuffers(_BIXAclarObj* obj);

// Filter form: buf through the high-pass in place, then buf *= 4 x level; the enable flag
// and the gains play no part. Any 4-byte-aligned buf, any n >= 0; 0, or -1000 for n < 0
// with nothing touched.
std::int32_t BIX_Aclar_FilterProcess(_BIXAclarObj* obj, float* buf, int n);

// Bytes of workspace a full-form call of n samples uses: a copy of the n input samples
// from an 8-byte boundary.
constexpr std::uint64_t bix_aclar_workspace_bytes(int n) {
    return 7u + 4u * static_cast<std::uint64_t>(n < 0 ? 0 : n);
}

// Full form. Enabled: buf *= inputGain, a dry copy into ws, buf through the filter form,
// buf = (buf + dry) x outputGain. Disabled: buf *= bypassGain. ws holds
// bix_aclar_workspace_bytes(n) bytes at any alignment. 0, or -1000 for n < 0.
std::int32_t BIX_Aclar_Process(_BIXAclarObj* obj, float* buf, int n, void* ws);

// Controls. The level is BIXFxpQ15: negative values return -1000, others are stored as
// value / 32767 and read back as level x 32768 truncated and clamped. The enable flag
// takes any value. Gains are linear in [0, 1], else -1000 with the old value kept.
std::int32_t BIX_Aclar_SetLevel(_BIXAclarObj* obj, BIXFxpQ15 level);
// The level setter's check on its own: 0 or -1000, nothing stored.
std::int32_t BIX_Aclar_CheckLevel(BIXFxpQ15 level);
BIXFxpQ15 BIX_Aclar_GetLevel(const _BIXAclarObj* obj);
std::int32_t BIX_Aclar_SetEnable(_BIXAclarObj* obj, std::uint32_t enable);
std::uint32_t BIX_Aclar_GetEnable(const _BIXAclarObj* obj);
std::int32_t BIX_Aclar_SetInputGain(_BIXAclarObj* obj, float gain);
float BIX_Aclar_GetInputGain(const _BIXAclarObj* obj);
std::int32_t BIX_Aclar_SetOutputGain(_BIXAclarObj* obj, float gain);
float BIX_Aclar_GetOutputGain(const _BIXAclarObj* obj);
std::int32_t BIX_Aclar_SetBypassGain(_BIXAclarObj* obj, float gain);
float BIX_Aclar_GetBypassGain(const _BIXAclarObj* obj);
