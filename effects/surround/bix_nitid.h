// Nitid presence stage: a first-order high-pass with a gain near 2 above about 723 Hz,
// scaled by level, on one channel of 32-bit float at 32, 44.1 or 48 kHz. The surround
// suite runs its filter form on a copy of a channel and adds the result to the channel;
// the full form adds the dry signal itself and applies input, output and bypass gains.
//
// Life cycle: BIX_Nitid_GetObjSize, BIX_Nitid_CreateObj (caller memory or allocator),
// control changes, one per-rate initializer, then Process calls of any length.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

struct _BIXNitidObj {
    std::uint32_t enable;  // any value; non-zero runs the full form's filter path
    float inputGain;       // 0..1
    float outputGain;      // 0..1
    float bypassGain;      // 0..1
    float level;           // the filtered signal is scaled by level
    // The rate's high-pass {b0, b1, a1} (feedback terms added). Until a per-rate
    // initializer runs it points at an all-zero section, which outputs silence.
    const float* filter;
    float state[1];
};

// The per-rate high-pass.
extern const float kNITIDFilter32k[3], kNITIDFilter44k[3], kNITIDFilter48k[3];

// Bytes for the object at a 16-byte boundary from any 4-byte-aligned start.
std::uint32_t BIX_Nitid_GetObjSize(void);

// Creates the stage in mem (BIX_Nitid_GetObjSize bytes, 4-byte aligned) or, with mem
// null, in one piece drawn through alloc(size, 0, user). 0; -997 when the piece is
// missing; -1000 for a null obj or a block that is not 4-byte aligned. *obj is null after
// any failure. Sets enable 1, input gain 0.5, output gain 1.0, bypass gain 0.707 and level
// 0.4 and clears the state.
std::int32_t BIX_Nitid_CreateObj(_BIXNitidObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user);
// The five creation values; the state and the filter stay.
void BIX_Nitid_SetControlDefaults(_BIXNitidObj* obj);

// Per-rate initialization: zero the state, install the rate's high-pass. Return 0.
std::int32_t BIX_Nitid_InitObj32k(_BIXNitidObj* obj);
std::int32_t BIX_Nitid_InitObj44k(_BIXNitidObj* obj);
std::int32_t BIX_Nitid_InitObj48k(_BIXNitidObj* obj);
// Zeroes the state; returns 0.
std::int32_t VEK_Nitid_CleanInternalBuffers(_BIXNitidObj* obj);

// Filter form: buf through the high-pass in place, then buf *= level; the enable flag
// and the gains play no part. Any 4-byte-aligned buf, any n >= 0; 0, or -1000 for n < 0
// with nothing touched.
std::int32_t BIX_Nitid_FilterProcess(_BIXNitidObj* obj, float* buf, int n);

// Bytes of workspace a full-form call of n samples uses: a copy of the n input samples
// from an 8-byte boundary.
constexpr std::uint64_t bix_nitid_workspace_bytes(int n) {
    return 7u + 4u * static_cast<std::uint64_t>(n < 0 ? 0 : n);
}

// Full form. Enabled: buf *= inputGain, a dry copy into ws, buf through the filter form,
// buf = (buf + dry) x outputGain. Disabled: buf *= bypassGain. ws holds
// bix_nitid_workspace_bytes(n) bytes at any alignment. 0, or -1000 for n < 0.
std::int32_t BIX_Nitid_Process(_BIXNitidObj* obj, float* buf, int n, void* ws);

// Controls. The level is BIXFxpQ15: negative values return -1000, others are stored as
// value / 32767 and read back as level x 32768 truncated and clamped. The enable flag
// takes any value. Gains are linear in [0, 1], else -1000 with the old value kept.
std::int32_t BIX_Nitid_SetLevel(_BIXNitidObj* obj, BIXFxpQ15 level);
// The level setter's check on its own: 0 or -1000, nothing stored.
std::int32_t BIX_Nitid_CheckLevel(BIXFxpQ15 level);
BIXFxpQ15 BIX_Nitid_GetLevel(const _BIXNitidObj* obj);
std::int32_t BIX_Nitid_SetEnable(_BIXNitidObj* obj, std::uint32_t enable);
std::uint32_t BIX_Nitid_GetEnable(const _BIXNitidObj* obj);
std::int32_t BIX_Nitid_SetInputGain(_BIXNitidObj* obj, float gain);
float BIX_Nitid_GetInputGain(const _BIXNitidObj* obj);
std::int32_t BIX_Nitid_SetOutputGain(_BIXNitidObj* obj, float gain);
float BIX_Nitid_GetOutputGain(const _BIXNitidObj* obj);
std::int32_t BIX_Nitid_SetBypassGain(_BIXNitidObj* obj, float gain);
float BIX_Nitid_GetBypassGain(const _BIXNitidObj* obj);
