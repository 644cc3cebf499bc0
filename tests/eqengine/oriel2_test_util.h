// A small fixture for EQ engine tests: an instance in a guarded caller block.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "eqengine/vek-oriel2-api.h"
#include "support/guarded_buffer.h"

namespace oriel2_test {

struct Instance {
    vek_test::GuardedBlock block{VEK_Oriel2_GetSizeof(), 4};
    void* h = nullptr;
    Instance() { EXPECT_EQ(VEK_Oriel2_Create(&h, block.data(), nullptr), VEK_OK); }
    VEK_Oriel2_Object* o() const { return static_cast<VEK_Oriel2_Object*>(h); }
};

// One transposed-form section in single precision, one sample at a time, in the order
// y = b0 x + s1; s1 = (b1 x - a1 y) + s2; s2 = b2 x - a2 y, with the block-end state
// flush: the plain model the engine's vector paths are held to bit for bit.
struct Section {
    float a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0, s1 = 0, s2 = 0;
    // A set {b0, b1, b2, a0, a1, a2}, divided by a0 through its reciprocal.
    void load(const float* b, const float* a) {
        const float r = 1.0f / a[0];
        a1 = a[1] * r;
        a2 = a[2] * r;
        b0 = b[0] * r;
        b1 = b[1] * r;
        b2 = b[2] * r;
    }
    void load(const float* set) { load(set, set + 3); }
    void reset() { s1 = s2 = 0.0f; }
    void run(const float* x, float* y, int n) {
        for (int i = 0; i < n; ++i) {
            const float v = x[i];
            const float o = b0 * v + s1;
            s1 = (b1 * v - a1 * o) + s2;
            s2 = b2 * v - a2 * o;
            y[i] = o;
        }
        s1 = std::fabs(double(s1)) >= 1e-15 ? s1 : 0.0f;
        s2 = std::fabs(double(s2)) >= 1e-15 ? s2 : 0.0f;
    }
};

}  // namespace oriel2_test
