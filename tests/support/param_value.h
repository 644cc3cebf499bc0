// A parameter value buffer for adapter tests: one byte past an aligned address, so that
// adapters must not assume alignment, and filled with a marker to show what was read
// and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vek_test {

struct Value {
    std::vector<std::uint8_t> raw;
    explicit Value(std::size_t bytes = 64) : raw(bytes + 1, 0xee) {}
    void* p() { return raw.data() + 1; }
    template <class T>
    void put(T v, std::size_t off = 0) { std::memcpy(raw.data() + 1 + off, &v, sizeof v); }
    template <class T>
    T get(std::size_t off = 0) const {
        T v;
        std::memcpy(&v, raw.data() + 1 + off, sizeof v);
        return v;
    }
    // Every byte from offset off on still holds the marker.
    bool untouched_from(std::size_t off) const {
        for (std::size_t i = 1 + off; i < raw.size(); ++i)
            if (raw[i] != 0xee) return false;
        return true;
    }
};

}  // namespace vek_test
