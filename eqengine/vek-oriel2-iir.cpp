// Coefficient loads of the EQ engine: one set into a section, the per-rate single-set
// loaders, and the rate loads that install a rate's tables with flat sets.
#include "eqengine/vek-oriel2-iir.h"

#include "eqengine/vek-oriel2-api.h"

using namespace vek_oriel2;

// Turns six-float biquad sets into the five coefficients a section runs with, and installs them
// one section at a time or for the whole engine. Every load ends in a set copied into a section's
// existing block, so the sections must already have their blocks. The static helpers check table
// indices and are shared by the engine-wide rate load and the per-rate loaders at the end. This
// function writes coefficients only and leaves the filter states s1 and s2 as they were.
std::int32_t VEK_ORIEL2_IIR_SetCoef(vek_flib_iir2_tdf2_f32_t* section, const float b[3], const float a[3]) {
    if (!section || !section->coef || !b || !a) return VEK_ERR_INVALID_ARG;
    // The engine owns every section's block and rewrites it in place.
    float* c = const_cast<float*>(section->coef);
    // Dividing by a[0] makes the leading feedback term 1, so the block stores only a1, a2, b0, b1,
    // b2, the order the sample loops read.
    const float r = 1.0f / a[0];
    c[0] = a[1] * r;
    c[1] = a[2] * r;
    c[2] = b[0] * r;
    c[3] = b[1] * r;
    c[4] = b[2] * r;
    return VEK_OK;
}

namespace {

// With b = {0, 0, 1} and a = {1, 0, 0} the block becomes 0, 0, 0, 0, 1: each step outputs s1,
// moves s2 into s1 and stores x in s2, so x comes out two samples later.
std::int32_t load_delay(vek_flib_iir2_tdf2_f32_t* section) { return VEK_ORIEL2_IIR_SetCoef(section, Bap, Aap); }

std::int32_t load_low(vek_flib_iir2_tdf2_f32_t* section, const RateTables& t, std::uint32_t index) {
    // The index is unsigned, so one comparison also rejects a negative value: -1 arrives as
    // 4294967295.
    if (index >= static_cast<std::uint32_t>(kLowShelfCount)) return VEK_ERR_INVALID_ARG;
    return vek_oriel2_load_set(section, t.lowShelfCoef[index]);
}

std::int32_t load_high(vek_flib_iir2_tdf2_f32_t* section, const RateTables& t, std::uint32_t row, std::uint32_t col) {
    if (row >= static_cast<std::uint32_t>(kHighShelfRows) || col >= static_cast<std::uint32_t>(kHighShelfCols))
        return VEK_ERR_INVALID_ARG;
    return vek_oriel2_load_set(section, t.highShelfCoef[row][col]);
}

// Swaps the table pointers and reloads every channel, but does not rerun the personal fit: fittedB
// and fittedA keep their row until VEK_Oriel2_CalcPersonalization reads the new tables.
std::int32_t rate_load(void* inst, const RateTables& t) {
    auto* o = static_cast<VEK_Oriel2_Object*>(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    o->removeDCTab = t.removeDCTab;
    o->lowShelfTable = t.lowShelfCoef;
    o->work.highShelfTable = t.highShelfCoef;
    o->work.highShelf1dB = t.highShelf1dB;
    for (int c = 0; c < kOriel2Channels; ++c) {
        // The first failing load skips the rest and returns before the selection state is updated.
        std::int32_t r = vek_oriel2_load_set(o->dcRemover[c], t.removeDCTab);
        if (r == VEK_OK) r = load_delay(o->delayPath[c]);
        if (r == VEK_OK) r = load_low(o->lowShelf[c], t, kLowShelfFlat);
        if (r == VEK_OK) r = load_high(o->highShelf[c], t, 0, 0);
        if (r != VEK_OK) return r;
    }
    // The sections now hold the flat sets: say so, so that the next Process selects anew.
    o->lowShelfIndex = kLowShelfFlat;
    o->highShelfKey = 0;
    o->highShelfKeyMode = o->controls.mode;
    o->highShelfFitGeneration = o->work.fitGeneration;
    return VEK_OK;
}

}  // namespace

std::int32_t VEK_Oriel2_Initialize32k(void* inst) { return rate_load(inst, kTables32k); }
std::int32_t VEK_Oriel2_Initialize44k(void* inst) { return rate_load(inst, kTables44k); }
std::int32_t VEK_Oriel2_Initialize48k(void* inst) { return rate_load(inst, kTables48k); }

// SFX is pasted into both the function names and the table name, so each loader is tied to its
// rate. The all-pass loader uses no table, as its delay is counted in samples.
#define VEK_ORIEL2_LOADERS(SFX)                                                                            \
    std::int32_t VEK_ORIEL2_IIR_SetDCRemoveTables##SFX(vek_flib_iir2_tdf2_f32_t* section) {                 \
        return vek_oriel2_load_set(section, kTables##SFX.removeDCTab);                                     \
    }                                                                                                      \
    std::int32_t VEK_ORIEL2_IIR_SetAllPassTables##SFX(vek_flib_iir2_tdf2_f32_t* section) {                  \
        return load_delay(section);                                                                        \
    }                                                                                                      \
    std::int32_t VEK_ORIEL2_IIR_SetLowShelfTables##SFX(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t index) { \
        return load_low(section, kTables##SFX, index);                                                     \
    }                                                                                                      \
    std::int32_t VEK_ORIEL2_IIR_SetHighShelfTables##SFX(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t row, \
                                                        std::uint32_t col) {                               \
        return load_high(section, kTables##SFX, row, col);                                                 \
    }

VEK_ORIEL2_LOADERS(32k)
VEK_ORIEL2_LOADERS(44k)
VEK_ORIEL2_LOADERS(48k)
