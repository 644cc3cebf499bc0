// Internal to the headphone virtualizer: the checked geometry of a create data and the
// carving of the per-call workspace, shared by the size queries, Create, the record
// loaders and Process so that a size can never disagree with what is placed.
#pragma once

#include <cstdint>

#include "flib/vek-flib-common.h"
#include "headphone/vek-ossia.h"

namespace vek_ossia {

struct Geometry {
    std::uint32_t c[kOssiaBanks];  // channels per bank
    std::uint32_t maxCount;        // c0, the largest
    std::uint32_t L, H, B, hmin;
    std::uint32_t irObj, ring, hpIr, hpRing, fft, hpFft;  // object sizes
    std::uint32_t convWs, hpWs;                           // transform workspaces (B, hmin)
};

// Reads and checks a create data; false when refused.
bool make_geometry(const VEK_OSSIA_CreateData* cd, Geometry& g);
// The geometry of a created instance.
Geometry instance_geometry(const VEK_OSSIA_Object* o);

// Process workspace: slot table, silent block, centre block, then one half spectrum of
// 2B + 2 floats and the transform workspace.
struct ProcessWs {
    float** slots;
    float* silent;
    float* centre;
    float* spectrum;
    void* scratch;
};
inline void carve_process_ws(vek_carver_t& c, const Geometry& g, ProcessWs& w) {
    w.slots = vek_carve_array<float*>(c, g.maxCount);
    w.silent = vek_carve_array<float>(c, g.B);
    w.centre = vek_carve_array<float>(c, g.B);
    w.spectrum = vek_carve_array<float>(c, 2ull * g.B + 2);
    w.scratch = vek_carve(c, g.convWs);
}

// One transform step at the start of a workspace: a half spectrum of 2n + 2 floats and
// the transform workspace behind it.
struct TransformWs {
    float* spectrum;
    void* scratch;
};
inline void carve_transform_ws(vek_carver_t& c, std::uint32_t n, std::uint32_t transformBytes, TransformWs& w) {
    w.spectrum = vek_carve_array<float>(c, 2ull * n + 2);
    w.scratch = vek_carve(c, transformBytes);
}

// Loading one response: its taps (len floats) and the transform workspace behind them.
struct LoadWs {
    float* taps;
    void* scratch;
};
inline void carve_load_ws(vek_carver_t& c, std::uint32_t len, std::uint32_t transformBytes, LoadWs& w) {
    w.taps = vek_carve_array<float>(c, len);
    w.scratch = vek_carve(c, transformBytes);
}

}  // namespace vek_ossia
