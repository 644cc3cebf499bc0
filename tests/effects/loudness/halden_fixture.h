// A levelling object in its own memory block, initialised for a rate, with a workspace
// and channel buffers on 16-byte boundaries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/loudness/bix_halden.h"
#include "effects/loudness/bix_halden_misc.h"

namespace halden_test {

inline std::int32_t init_for_rate(_BIXHaldenObj* o, int rate) {
    switch (rate) {
        case 32000: return BIX_Halden_InitObj32k(o);
        case 44100: return BIX_Halden_InitObj44k(o);
        default: return BIX_Halden_InitObj48k(o);
    }
}

// 16-byte aligned float storage.
struct AlignedFloats {
    std::vector<float> raw;
    float* p = nullptr;
    explicit AlignedFloats(std::size_t n, float fill = 0.0f) : raw(n + 8, fill) {
        auto a = reinterpret_cast<std::uintptr_t>(raw.data());
        p = raw.data() + ((16 - a % 16) % 16) / sizeof(float);
    }
    float* data() { return p; }
    float& operator[](std::size_t i) { return p[i]; }
};

struct Halden {
    std::vector<std::uint8_t> mem;
    _BIXHaldenObj* obj = nullptr;
    AlignedFloats ws;

    explicit Halden(int rate = 48000, int maxBlock = 1024)
        : mem(BIX_Halden_GetObjSize()), ws(BIX_HaldenWorkspaceFloats(maxBlock)) {
        EXPECT_EQ(BIX_Halden_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        EXPECT_EQ(init_for_rate(obj, rate), 0);
    }
    _BIXHaldenState* st() { return obj->state; }

    // Processes one block in place.
    std::int32_t run(float* l, float* r, int n) {
        BIXStereoCh x{l, r};
        return BIX_Halden_Process(obj, &x, &x, n, ws.data());
    }
};

}  // namespace halden_test
