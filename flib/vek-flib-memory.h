// Bump allocator over one caller block. Components that can be created either through an
// allocator record or inside a single caller block draw their pieces from this record in
// order; nothing is freed piecewise, the owner releases the block as a whole.
#pragma once

#include <cstddef>
#include <cstdint>

// The block record, filled in by the caller: the first free byte and the bytes still
// free after it.
struct vek_flib_memory_t {
    std::uint8_t* next;
    std::int32_t bytes_left;
};

// Pieces start at this boundary: 4 bytes on i686, and the pointer size where that is
// larger, so that objects holding pointers are never misaligned.
inline constexpr std::uintptr_t kVekFlibMemoryAlign = alignof(void*) > 4 ? alignof(void*) : 4;

// Returns the start of a piece of size bytes at the boundary above, or null when the
// block cannot hold it (or mem is null); a refused request leaves the record unchanged.
// The alignment gap counts against the block. The flag has no effect; it mirrors the
// flag of VEK_TovraAllocator::alloc. The memory is not cleared.
void* vek_flib_memory_allocate(std::uint32_t size, std::uint32_t flag, vek_flib_memory_t* mem);
