// The registry of precomputed FFT plans: up to 20 plan blocks in caller memory, from
// which an instance of the same size borrows its tables instead of building them. The
// library itself registers nothing, so in normal use every lookup misses.
#pragma once

#include <cstdint>

#include "flib/vek-flib-fft-generic-f32.h"

// A plan block has the layout of an instance with its own tables: the header, whose
// first word N is the registry key, followed by the tables.
struct vek_flib_fft_f32_plan_t {
    vek_flib_fft_f32_t header;
};
static_assert(sizeof(vek_flib_fft_f32_plan_t) == sizeof(vek_flib_fft_f32_t));

inline constexpr int kVekFftPlanSlots = 20;

// The registry: slots scanned in index order, null when free.
extern vek_flib_fft_f32_plan_t* gp_fft_f32_plan_list[kVekFftPlanSlots];

std::uint32_t vek_flib_fft_f32_sizeof_plan(std::uint32_t N);
// Builds a plan of size N in mem and registers it. VEK_ERR_BAD_FORMAT for a size the
// engine does not transform, VEK_ERR_INVALID_ARG for null mem, VEK_ERR_CAPACITY when the
// registry is full (the tables are built all the same).
std::int32_t vek_flib_fft_f32_create_plan(std::uint32_t N, void* mem);
vek_flib_fft_f32_plan_t* vek_flib_fft_f32_search_plan(std::uint32_t N);
std::uint32_t vek_flib_fft_f32_plan_created(std::uint32_t N);
std::int32_t vek_flib_fft_f32_store_plan(vek_flib_fft_f32_plan_t* plan);
std::int32_t vek_flib_fft_f32_destroy_plan(std::uint32_t N);
vek_flib_fft_f32_plan_t* vek_flib_fft_f32_delete_plan(std::uint32_t N);
