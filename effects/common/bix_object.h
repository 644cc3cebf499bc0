// Helpers shared by the components' creation code.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

// Caller blocks and allocated pieces must be 4-byte aligned: the size queries leave the
// slack for 16-byte placement from any 4-byte-aligned start, and no more.
inline bool bix_block_ok(const void* p) { return p != nullptr && vek_is_aligned(p, kVekBlockAlign); }

// Bytes of a piece that holds what one carve step places, from any 4-byte-aligned start:
// the size to request through an allocator for that step.
template <class Step>
std::uint32_t bix_piece_size(Step step) {
    return static_cast<std::uint32_t>(vek_carve_measure(step));
}

// Places an object and one array behind it: both in mem when it is given (a block of
// bix_piece_size of both steps), otherwise each in a piece drawn through alloc.
// BIX_OK, BIX_ERR_OUT_OF_RANGE for a block that is not 4-byte aligned, or
// BIX_ERR_NO_MEMORY when alloc is missing or gives nothing usable.
template <class A, class B>
std::int32_t bix_place_two(void* mem, VEK_TovraAllocFn alloc, void* allocCtx,
                           A* (*carveA)(vek_carver_t&), B* (*carveB)(vek_carver_t&), A*& a,
                           B*& b) {
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
        vek_carver_t c = vek_carver_begin(mem);
        a = carveA(c);
        b = carveB(c);
        return BIX_OK;
    }
    void* first = alloc ? alloc(bix_piece_size(carveA), 0, allocCtx) : nullptr;
    if (!bix_block_ok(first)) return BIX_ERR_NO_MEMORY;
    vek_carver_t c = vek_carver_begin(first);
    a = carveA(c);
    void* second = alloc(bix_piece_size(carveB), 0, allocCtx);
    if (!bix_block_ok(second)) return BIX_ERR_NO_MEMORY;
    c = vek_carver_begin(second);
    b = carveB(c);
    return BIX_OK;
}
