// Test helpers for the surround suite: a suite in its own guarded block, test signals and
// a workspace of exactly the stated size.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "effects/surround/bix_plena.h"
#include "support/guarded_buffer.h"

namespace plena_test {

inline constexpr int kN = kPlenaBlock;

enum class Rate { k32, k44, k48 };

inline std::int32_t init_rate(_BIX_Plena_Obj_t* o, Rate r, const _BIX_Plena_FiltersConfig_t* cfg = nullptr) {
    switch (r) {
        case Rate::k32: return BIX_Plena_InitObj32k(o, cfg);
        case Rate::k44: return BIX_Plena_InitObj44k(o, cfg);
        default: return BIX_Plena_InitObj48k(o, cfg);
    }
}

inline double rate_hz(Rate r) {
    return r == Rate::k32 ? 32000.0 : r == Rate::k44 ? 44100.0 : 48000.0;
}

// A suite created in a guarded block of exactly the queried size.
struct Suite {
    std::unique_ptr<vek_test::GuardedBlock> block;
    _BIX_Plena_Obj_t* obj = nullptr;

    explicit Suite(std::uint32_t hpfOrder = 6, std::size_t offset = 4) {
        const std::uint32_t size = BIX_Plena_GetObjSize(&hpfOrder);
        // Filled with a pattern, so that anything left unset at creation shows.
        block = std::make_unique<vek_test::GuardedBlock>(size, offset, 64, 0xEE);
        EXPECT_EQ(BIX_Plena_CreateObj(&obj, block->data(), nullptr, nullptr, &hpfOrder), 0);
    }
    _BIX_Plena_Obj_t* operator->() const { return obj; }
};

// A workspace of exactly kPlenaWorkspaceBytes at a chosen offset, between guard regions.
struct Workspace {
    vek_test::GuardedBlock buf;
    explicit Workspace(std::size_t offset = 4) : buf(kPlenaWorkspaceBytes, offset) {}
    void* data() { return buf.data(); }
};

// Stereo test signal: noise plus a bass tone and a treble tone, different per channel, at
// a level that keeps the bass stage busy.
struct Signal {
    std::vector<float> left, right;
    Signal(int n, unsigned seed, double fs = 48000.0) : left(n), right(n) {
        std::mt19937 g(seed);
        std::uniform_real_distribution<float> u(-0.2f, 0.2f);
        for (int i = 0; i < n; ++i) {
            const double t = i / fs;
            left[i] = u(g) + 0.4f * static_cast<float>(std::sin(2 * M_PI * 90.0 * t)) +
                      0.1f * static_cast<float>(std::sin(2 * M_PI * 5000.0 * t));
            right[i] = u(g) + 0.3f * static_cast<float>(std::sin(2 * M_PI * 140.0 * t + 1.0)) -
                       0.1f * static_cast<float>(std::sin(2 * M_PI * 3100.0 * t));
        }
    }
};

inline void expect_bits_equal(const std::vector<float>& a, const std::vector<float>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint32_t x, y;
        std::memcpy(&x, &a[i], 4);
        std::memcpy(&y, &b[i], 4);
        if (x != y) {
            ADD_FAILURE() << "first difference at sample " << i << ": " << a[i] << " vs " << b[i];
            return;
        }
    }
}

// Runs Process over a whole signal in 64-sample blocks (n a multiple of 64).
inline void run_blocks(_BIX_Plena_Obj_t* o, std::vector<float>& l, std::vector<float>& r, void* ws) {
    for (std::size_t at = 0; at + kN <= l.size(); at += kN) {
        BIXStereoCh io{l.data() + at, r.data() + at};
        EXPECT_EQ(BIX_Plena_Process(o, &io, ws), 0);
    }
}

}  // namespace plena_test
