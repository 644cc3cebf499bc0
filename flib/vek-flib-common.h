// Types and helpers shared by every layer of the library: the complex element, the
// allocator record that components draw their memory through, and the carving helper
// that lays objects out inside one caller block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vek-tovra.h"

// Complex float, stored interleaved.
struct fc32 {
    float re;
    float im;
};
static_assert(sizeof(fc32) == 8 && alignof(fc32) == 4);

// Allocator record that stage cores pass to component Create and Destroy functions.
// alloc(size, flag, user) returns a piece of at least size bytes or null; the flag is
// always 0. free(ptr, user) releases a piece drawn through alloc.
using VEK_TovraAllocFn = void* (*)(std::uint32_t size, std::uint32_t flag, void* user);
using VEK_TovraFreeFn = void (*)(void* ptr, void* user);

struct VEK_TovraAllocator {
    VEK_TovraAllocFn alloc;
    VEK_TovraFreeFn free;
    void* user;
};

// Every object carved from a caller block starts at this boundary.
inline constexpr std::size_t kVekObjAlign = 16;

// The API accepts blocks aligned to this many bytes.
inline constexpr std::uintptr_t kVekBlockAlign = 4;

constexpr std::uint64_t vek_round_up(std::uint64_t v, std::uint64_t a) {
    return (v + (a - 1)) / a * a;
}

inline bool vek_is_aligned(const void* p, std::uintptr_t a) {
    return (reinterpret_cast<std::uintptr_t>(p) % a) == 0;
}

// Lays pieces out one after another inside a caller block, each at a 16-byte boundary.
//
// A carver made with a null base only measures: it places pieces as if the block began
// at an address 4 past a 16-byte boundary, the worst case for a 4-byte-aligned block (or
// 1 past, the worst start of any block, for the few objects that accept any address). So
// the size query and the creation that follows run the same code and the measured size
// covers the carving for any block the object accepts. Sizes are kept in 64 bits.
//
// Each component has one carve step, a function that runs on a carver: while measuring
// it only advances the cursor, otherwise it places its pieces and sets them up. Its size
// query measures the step, its creation in caller memory runs it on the block, and an
// owner composes its own step from its components' steps on one carver.
struct vek_carver_t {
    std::uint8_t* base;    // start of the block, or null to measure
    std::uint64_t cursor;  // address (or virtual address) of the first free byte
    std::uint64_t start;   // address (or virtual address) the block begins at
};

inline vek_carver_t vek_carver_begin(void* block) {
    const std::uint64_t a = block ? reinterpret_cast<std::uintptr_t>(block) : 4u;
    return vek_carver_t{static_cast<std::uint8_t*>(block), a, a};
}

// The same for an object whose blocks may start at any byte.
inline vek_carver_t vek_carver_begin_any(void* block) {
    const std::uint64_t a = block ? reinterpret_cast<std::uintptr_t>(block) : 1u;
    return vek_carver_t{static_cast<std::uint8_t*>(block), a, a};
}

// Reserves bytes (rounded up to 16) and returns where they start, or null while measuring.
inline void* vek_carve(vek_carver_t& c, std::uint64_t bytes) {
    const std::uint64_t at = vek_round_up(c.cursor, kVekObjAlign);
    c.cursor = at + vek_round_up(bytes, kVekObjAlign);
    if (!c.base) return nullptr;
    return c.base + (at - c.start);
}

template <class T>
T* vek_carve_array(vek_carver_t& c, std::uint64_t count) {
    return static_cast<T*>(vek_carve(c, count * sizeof(T)));
}

// Bytes used from the start of the block so far.
inline std::uint64_t vek_carver_size(const vek_carver_t& c) { return c.cursor - c.start; }

inline bool vek_carver_measuring(const vek_carver_t& c) { return c.base == nullptr; }

// Bytes a carve step needs from any 4-byte-aligned start (from any start at all with
// any_start): the step run on a measuring carver.
template <class Step>
std::uint64_t vek_carve_measure(Step&& step, bool any_start = false) {
    vek_carver_t c = any_start ? vek_carver_begin_any(nullptr) : vek_carver_begin(nullptr);
    step(c);
    return vek_carver_size(c);
}
