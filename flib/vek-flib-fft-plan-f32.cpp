/*
 * Keeps a fixed table of FFT plans looked up by size. The memory stays the caller's: storing keeps
 * the pointer, and deleting just empties the slot and hands the pointer back, so a block must
 * outlive its registration.
 */
#include "flib/vek-flib-fft-plan-f32.h"

vek_flib_fft_f32_plan_t* gp_fft_f32_plan_list[kVekFftPlanSlots] = {};

std::uint32_t vek_flib_fft_f32_sizeof_plan(std::uint32_t N) {
    if (N > kVekFftMaxN) return 0;
    return static_cast<std::uint32_t>(vek_fft::laid_out_bytes(N));
}

std::int32_t vek_flib_fft_f32_create_plan(std::uint32_t N, void* mem) {
    if (!vek_fft::size_supported(N)) return VEK_ERR_BAD_FORMAT;
    if (!mem) return VEK_ERR_INVALID_ARG;
    auto* plan = static_cast<vek_flib_fft_f32_plan_t*>(mem);
    plan->header.N = N;
    vek_fft::build_tables(&plan->header, N);
    // Registered last, so that a search finds the plan with its tables already built.
    return vek_flib_fft_f32_store_plan(plan);
}

vek_flib_fft_f32_plan_t* vek_flib_fft_f32_search_plan(std::uint32_t N) {
    // Deletion leaves gaps, so an empty slot is skipped and not taken as the end.
    for (vek_flib_fft_f32_plan_t* p : gp_fft_f32_plan_list)
        if (p && p->header.N == N) return p;
    return nullptr;
}

std::uint32_t vek_flib_fft_f32_plan_created(std::uint32_t N) {
    return vek_flib_fft_f32_search_plan(N) ? 1u : 0u;
}

std::int32_t vek_flib_fft_f32_store_plan(vek_flib_fft_f32_plan_t* plan) {
    for (vek_flib_fft_f32_plan_t*& slot : gp_fft_f32_plan_list) {
        if (!slot) {
            slot = plan;
            return 0;
        }
    }
    return VEK_ERR_CAPACITY;
}

std::int32_t vek_flib_fft_f32_destroy_plan(std::uint32_t N) {
    return vek_flib_fft_f32_delete_plan(N) ? 0 : VEK_ERR_INVALID_ARG;
}

// Removes the first match and stops: with plans of size 64 in slots 0 and 3, the next search finds
// the one in slot 3.
vek_flib_fft_f32_plan_t* vek_flib_fft_f32_delete_plan(std::uint32_t N) {
    for (vek_flib_fft_f32_plan_t*& slot : gp_fft_f32_plan_list) {
        if (slot && slot->header.N == N) {
            vek_flib_fft_f32_plan_t* p = slot;
            slot = nullptr;
            return p;
        }
    }
    return nullptr;
}
