// An allocator record's alloc entry for tests: hands out pieces that are 4-byte but not
// 16-byte aligned, records the requested sizes and can fail at a chosen call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vek_test {

struct PieceAlloc {
    std::vector<std::uint32_t> sizes;
    std::vector<std::vector<std::uint8_t>> store;
    int fail_at = -1;  // index of the call that returns null, or -1

    static void* alloc(std::uint32_t size, std::uint32_t flag, void* user) {
        auto* p = static_cast<PieceAlloc*>(user);
        EXPECT_EQ(flag, 0u);
        p->sizes.push_back(size);
        if (static_cast<int>(p->sizes.size()) - 1 == p->fail_at) return nullptr;
        p->store.emplace_back(size + 4);
        return p->store.back().data() + 4;
    }
};

}  // namespace vek_test
