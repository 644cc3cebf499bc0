// Creation of every component refuses blocks and pieces that are not 4-byte aligned: the
// size queries leave slack only for placement from 4-byte-aligned starts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effects/common/bix_aeq.h"
#include "effects/common/bix_geq10b.h"
#include "effects/common/bix_geq5b.h"
#include "effects/common/bix_iir.h"
#include "effects/common/bix_limiter.h"
#include "support/guarded_buffer.h"

namespace {

using vek_test::GuardedBlock;

// Creates a component in mem (or through alloc when mem is null) and reports the result
// and whether the object pointer came back non-null.
using Create = std::function<std::int32_t(void* mem, VEK_TovraAllocFn alloc, void* ctx, bool& made)>;

struct Component {
    const char* name;
    std::uint32_t size;
    Create create;
};

template <class T, class F>
Create wrap(F f) {
    return [f](void* mem, VEK_TovraAllocFn alloc, void* ctx, bool& made) {
        T* obj = reinterpret_cast<T*>(0x10);
        const std::int32_t r = f(&obj, mem, alloc, ctx);
        made = obj != nullptr;
        return r;
    };
}

const std::int32_t kAeqOrders[2] = {24, 128};

std::vector<Component> components() {
    return {
        {"iir", BIX_IIR_GetObjSize(6),
         wrap<_BIXIIRObj>([](_BIXIIRObj** o, void* m, VEK_TovraAllocFn a, void* c) {
             return BIX_IIR_CreateObj(o, m, a, c, 6);
         })},
        {"limiter", BIX_Limiter_GetObjSize(), wrap<_BIXLimiterObj>(BIX_Limiter_CreateObj)},
        {"aeq", BIX_AEQ_GetObjSize(kAeqOrders),
         wrap<_BIXAEQObj>([](_BIXAEQObj** o, void* m, VEK_TovraAllocFn a, void* c) {
             return BIX_AEQ_CreateObj(o, m, a, c, kAeqOrders);
         })},
        {"geq10b", BIX_GEQ10B_GetObjSize(), wrap<_BIXGEQ10BObj>(BIX_GEQ10B_CreateObj)},
        {"geq5b", BIX_GEQ5B_GetObjSize(), wrap<_BIXGEQ5BObj>(BIX_GEQ5B_CreateObj)},
    };
}

struct OddAlloc {
    std::vector<std::vector<std::uint8_t>> store;
    static void* alloc(std::uint32_t size, std::uint32_t, void* user) {
        auto* p = static_cast<OddAlloc*>(user);
        p->store.emplace_back(size + 8);
        auto* base = p->store.back().data();
        return base + (4 - reinterpret_cast<std::uintptr_t>(base) % 4) % 4 + 2;  // 2 mod 4
    }
};

TEST(ComponentCreate, RefusesMisalignedBlocksAndPieces) {
    for (const Component& c : components()) {
        for (std::size_t offset : {1, 2, 3, 13}) {
            GuardedBlock mem(c.size, offset, 64, 0x77);
            bool made = true;
            EXPECT_EQ(c.create(mem.data(), nullptr, nullptr, made), -1000) << c.name << " " << offset;
            EXPECT_FALSE(made);
            EXPECT_TRUE(mem.GuardsIntact());
            for (std::size_t i = 0; i < mem.size(); ++i) ASSERT_EQ(mem[i], 0x77) << c.name;
        }
        OddAlloc odd;
        bool made = true;
        EXPECT_EQ(c.create(nullptr, OddAlloc::alloc, &odd, made), -997) << c.name;
        EXPECT_FALSE(made);
        // Aligned blocks at every 4-byte offset are fine.
        for (std::size_t offset : {0, 4, 8, 12}) {
            GuardedBlock ok(c.size, offset);
            EXPECT_EQ(c.create(ok.data(), nullptr, nullptr, made), 0) << c.name;
            EXPECT_TRUE(made);
            EXPECT_TRUE(ok.GuardsIntact());
        }
    }
}

}  // namespace
