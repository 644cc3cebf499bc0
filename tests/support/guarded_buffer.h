// A test buffer with guard regions before and after it, placed at a chosen offset modulo
// 16, that reports any byte written outside the region under test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace vek_test {

inline constexpr std::uint8_t kGuardByte = 0xA5;

template <class T>
class GuardedBuffer {
public:
    // count elements starting at an address that is offset bytes past a 16-byte boundary,
    // with guard bytes on both sides. The region itself is filled with fill_byte.
    explicit GuardedBuffer(std::size_t count, std::size_t offset = 0, std::size_t guard = 64,
                           std::uint8_t fill_byte = 0)
        : count_(count), guard_(guard) {
        // A count made from a negative int wraps to a huge size: refuse it before sizing.
        if (count > PTRDIFF_MAX / 4 / sizeof(T)) std::abort();
        raw_.assign(guard + count * sizeof(T) + guard + 32, kGuardByte);
        const auto base = reinterpret_cast<std::uintptr_t>(raw_.data()) + guard;
        const std::size_t pad = (offset % 16 + 16 - base % 16) % 16;
        begin_ = guard + pad;
        // assign() filled every byte with the guard pattern; only the region changes.
        std::memset(raw_.data() + begin_, fill_byte, count * sizeof(T));
    }

    T* data() { return reinterpret_cast<T*>(raw_.data() + begin_); }
    const T* data() const { return reinterpret_cast<const T*>(raw_.data() + begin_); }
    std::size_t size() const { return count_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::span<T> span() { return {data(), count_}; }
    std::span<const T> span() const { return {data(), count_}; }

    void fill(const T& v) {
        for (std::size_t i = 0; i < count_; ++i) data()[i] = v;
    }

    // Success when every guard byte on both sides still holds the guard pattern.
    ::testing::AssertionResult GuardsIntact() const {
        const std::size_t end = begin_ + count_ * sizeof(T);
        for (std::size_t i = 0; i < begin_; ++i)
            if (raw_[i] != kGuardByte)
                return ::testing::AssertionFailure()
                       << "byte written " << (begin_ - i) << " before the buffer";
        for (std::size_t i = end; i < raw_.size(); ++i)
            if (raw_[i] != kGuardByte)
                return ::testing::AssertionFailure()
                       << "byte written " << (i - end) << " after the buffer (" << count_
                       << " elements)";
        return ::testing::AssertionSuccess();
    }

private:
    std::size_t count_;
    std::size_t guard_;
    std::size_t begin_ = 0;
    std::vector<std::uint8_t> raw_;
};

// A block of raw bytes for objects carved from caller memory.
using GuardedBlock = GuardedBuffer<std::uint8_t>;

}  // namespace vek_test
