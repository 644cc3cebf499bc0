#include "flib/vek-flib-memory.h"

void* vek_flib_memory_allocate(std::uint32_t size, std::uint32_t flag, vek_flib_memory_t* mem) {
    (void)flag;
    if (!mem || !mem->next) return nullptr;
    // A record with nothing (or less than nothing) left holds no piece at all.
    if (mem->bytes_left < 0) return nullptr;
    const std::uint64_t at = reinterpret_cast<std::uintptr_t>(mem->next);
    const std::uint64_t gap = (kVekFlibMemoryAlign - at % kVekFlibMemoryAlign) % kVekFlibMemoryAlign;
    // Compared in 64 bits: no request, however large, can wrap around and appear to fit.
    const std::uint64_t need = gap + size;
    if (need > static_cast<std::uint64_t>(mem->bytes_left)) return nullptr;
    std::uint8_t* start = mem->next + gap;
    mem->bytes_left -= static_cast<std::int32_t>(need);
    mem->next = start + size;
    return start;
}
