// A small fixture for EQ engine tests: an instance in a guarded caller block.
#pragma once

#include <gtest/gtest.h>

#include "eqengine/vek-oriel2-api.h"
#include "support/guarded_buffer.h"

namespace oriel2_test {

struct Instance {
    vek_test::GuardedBlock block{VEK_Oriel2_GetSizeof(), 4};
    void* h = nullptr;
    Instance() { EXPECT_EQ(VEK_Oriel2_Create(&h, block.data(), nullptr), VEK_OK); }
    VEK_Oriel2_Object* o() const { return static_cast<VEK_Oriel2_Object*>(h); }
};

}  // namespace oriel2_test
