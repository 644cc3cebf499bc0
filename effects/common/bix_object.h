// Helpers shared by the components' creation code.
#pragma once

#include <cstdint>

#include "flib/vek-flib-common.h"

// Bytes of a piece that holds what one carve step places, from any 4-byte-aligned start:
// the size to request through an allocator for that step.
template <class Step>
std::uint32_t bix_piece_size(Step step) {
    vek_carver_t c = vek_carver_begin(nullptr);
    step(c);
    return static_cast<std::uint32_t>(vek_carver_size(c));
}
