// Helpers shared by the components' creation code.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

// Bytes of a piece that holds what one carve step places, from any 4-byte-aligned start:
// the size to request through an allocator for that step.
template <class Step>
std::uint32_t bix_piece_size(Step step) {
    vek_carver_t c = vek_carver_begin(nullptr);
    step(c);
    return static_cast<std::uint32_t>(vek_carver_size(c));
}

// Places an object and one array behind it: both in mem when it is given (a block of
// bix_piece_size of both steps), otherwise each in a piece drawn through alloc.
// BIX_OK, or BIX_ERR_NO_MEMORY when alloc is missing or gives nothing.
template <class A, class B>
std::int32_t bix_place_two(void* mem, VEK_TovraAllocFn alloc, void* allocCtx,
                           A* (*carveA)(vek_carver_t&), B* (*carveB)(vek_carver_t&), A*& a,
                           B*& b) {
    if (mem) {
        vek_carver_t c = vek_carver_begin(mem);
        a = carveA(c);
        b = carveB(c);
        return BIX_OK;
    }
    void* first = alloc ? alloc(bix_piece_size(carveA), 0, allocCtx) : nullptr;
    if (!first) return BIX_ERR_NO_MEMORY;
    vek_carver_t c = vek_carver_begin(first);
    a = carveA(c);
    void* second = alloc(bix_piece_size(carveB), 0, allocCtx);
    if (!second) return BIX_ERR_NO_MEMORY;
    c = vek_carver_begin(second);
    b = carveB(c);
    return BIX_OK;
}
