// A small fixture for EQ engine tests: an instance in a guarded caller block.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "eqengine/vek-oriel2-api.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace oriel2_test {

struct Instance {
    vek_test::GuardedBlock block{VEK_Oriel2_GetSizeof(), 4};
    void* h = nullptr;
    Instance() { EXPECT_EQ(VEK_Oriel2_Create(&h, block.data(), nullptr), VEK_OK); }
    VEK_Oriel2_Object* o() const { return static_cast<VEK_Oriel2_Object*>(h); }
};

// The plain section model with the engine's coefficient sets.
struct Section : vek_test::PlainTdf2 {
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
};

}  // namespace oriel2_test
