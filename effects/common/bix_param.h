// Reading and writing parameter values at the component adapters. Values arrive as
// untyped caller bytes with no alignment promise, so every field goes through memcpy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class T>
T bix_read_value(const void* value, std::size_t offset = 0) {
    T v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(value) + offset, sizeof v);
    return v;
}

template <class T>
void bix_write_value(void* value, T v, std::size_t offset = 0) {
    std::memcpy(static_cast<std::uint8_t*>(value) + offset, &v, sizeof v);
}
