// The IIR cascade object: a filter of up to maxOrder built from second-order sections and
// a trailing overall gain. The coefficient set ({b0, b1, b2, a1, a2} per section, then the
// gain) belongs to the caller and is referenced, not copied: it must stay alive and
// unchanged while the object runs.
#pragma once

#include <cstdint>

#include "flib/vek-flib-common.h"

struct _BIXIIRObj {
    std::uint32_t enable;  // 1 after create
    std::int32_t maxOrder;  // fixed at create, at least 1
    std::int32_t nSections;  // 0 after create, (order + 1) / 2 after InitObj
    const float* coefs;  // the caller's cascade set; null until InitObj
    float* state;  // 2 floats per section for (maxOrder + 1) / 2 sections
};

// Largest maximum filter order the objects accept, so that every size fits in 32 bits.
inline constexpr std::int32_t kBixMaxFilterOrder = 1 << 20;

// Bytes for an object of maxOrder (slack included), or 0 outside 1..kBixMaxFilterOrder.
std::uint32_t BIX_IIR_GetObjSize(int maxOrder);

// Creates the object in mem (BIX_IIR_GetObjSize bytes, 4-byte aligned), or, with mem null,
// in one piece drawn through alloc. 0, -1000 for a maxOrder outside 1..kBixMaxFilterOrder,
// -997 when alloc gives nothing. *obj is null after any failure. The state is not cleared.
std::int32_t BIX_IIR_CreateObj(_BIXIIRObj** obj, void* mem, VEK_TovraAllocFn alloc,
                               void* allocCtx, int maxOrder);

// Takes coefs for a filter of order 1..maxOrder (-1000 otherwise, nothing changed).
// Sections added beyond the previous count start from zero state; the others keep theirs.
std::int32_t BIX_IIR_InitObj(_BIXIIRObj* obj, int order, const float* coefs);
// InitObj's check of the order on its own: 0, or -1000 for an order it refuses.
std::int32_t BIX_IIR_CheckOrder(const _BIXIIRObj* obj, int order);

void BIX_IIR_SetEnable(_BIXIIRObj* obj, std::uint32_t enable);
std::uint32_t BIX_IIR_GetEnable(const _BIXIIRObj* obj);
void BIX_IIR_SetControlDefaults(_BIXIIRObj* obj);
std::int32_t BIX_IIR_GetMaxOrder(const _BIXIIRObj* obj);

// Filters n samples in place, trailing gain included, when enabled. A disabled object, or
// one that never had a coefficient set, leaves the buffer untouched.
void BIX_IIR_Process(_BIXIIRObj* obj, float* buf, int n);
// BIX_IIR_Process on left and then on right, bit for bit; cascades of the same 1 to 4
// sections on both run in one pass.
void BIX_IIR_ProcessStereo(_BIXIIRObj* left, _BIXIIRObj* right, float* bufLeft, float* bufRight, int n);

// Zeroes the state of the first (order + 1) / 2 sections; -1000 for an order outside
// 1..maxOrder.
std::int32_t VEK_IIR_CleanInternalBuffers(_BIXIIRObj* obj, int order);

// Carves an object of maxOrder (1..kBixMaxFilterOrder) from c and, unless c only measures,
// sets it up as create does. For components that hold a cascade inside their own block.
_BIXIIRObj* bix_iir_carve(vek_carver_t& c, int maxOrder);
