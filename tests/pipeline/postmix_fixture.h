// A postmix stage core in a heap block, with its workspace and eight planes of one frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pipeline/vek-tovra-postmix-api.h"

namespace vek_test {

struct PostmixCore {
    std::vector<std::uint8_t> mem;
    std::vector<float> wsMem;
    VEK_TovraPostmix* p = nullptr;
    PostmixCore() : mem(VEK_TovraPostmix_GetSizeof(nullptr) + 16), wsMem(VEK_TovraPostmix_GetSizeofWs(nullptr) / 4 + 8) {
        void* out = nullptr;
        EXPECT_EQ(VEK_TovraPostmix_Create(&out, mem.data(), nullptr, nullptr), 0);
        p = static_cast<VEK_TovraPostmix*>(out);
    }
    void* ws() {
        auto a = reinterpret_cast<std::uintptr_t>(wsMem.data());
        return reinterpret_cast<void*>((a + 15) & ~std::uintptr_t{15});
    }
};

// Eight input and eight output planes of n floats, 16-byte aligned.
struct Planes {
    std::size_t n;
    std::vector<float> store;
    float* in[8];
    float* out[8];
    explicit Planes(std::size_t frames) : n(frames), store(16 * stride() + 4) {
        float* base = aligned();
        for (int c = 0; c < 8; ++c) {
            in[c] = base + c * stride();
            out[c] = base + (8 + c) * stride();
        }
    }
    std::size_t stride() const { return (n + 3) / 4 * 4 + 4; }
    float* aligned() {
        auto a = reinterpret_cast<std::uintptr_t>(store.data());
        return reinterpret_cast<float*>((a + 15) & ~std::uintptr_t{15});
    }
};

// The linear gain of a milli-dB value, in double.
inline double millidb(double v) { return std::pow(10.0, v / 20000.0); }

}  // namespace vek_test
