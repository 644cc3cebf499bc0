// Loading coefficient sets {b0, b1, b2} / {a0, a1, a2} into the EQ engine's sections.
#pragma once

#include <cstdint>

#include "flib/vek-flib-iir2-tdf2-f32-simd.h"

// Writes b / a0 and a / a0 into the section's own coefficient block in its order
// {a1, a2, b0, b1, b2}; the state is not touched. Null section or block -> -10006.
std::int32_t VEK_ORIEL2_IIR_SetCoef(vek_flib_iir2_tdf2_f32_t* section, const float b[3], const float a[3]);

// One built-in set per call. Out-of-range indices -> -10006, nothing written.
std::int32_t VEK_ORIEL2_IIR_SetDCRemoveTables32k(vek_flib_iir2_tdf2_f32_t* section);
std::int32_t VEK_ORIEL2_IIR_SetAllPassTables32k(vek_flib_iir2_tdf2_f32_t* section);
std::int32_t VEK_ORIEL2_IIR_SetLowShelfTables32k(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t index);
std::int32_t VEK_ORIEL2_IIR_SetHighShelfTables32k(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t row, std::uint32_t col);
std::int32_t VEK_ORIEL2_IIR_SetDCRemoveTables44k(vek_flib_iir2_tdf2_f32_t* section);
std::int32_t VEK_ORIEL2_IIR_SetAllPassTables44k(vek_flib_iir2_tdf2_f32_t* section);
std::int32_t VEK_ORIEL2_IIR_SetLowShelfTables44k(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t index);
std::int32_t VEK_ORIEL2_IIR_SetHighShelfTables44k(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t row, std::uint32_t col);
std::int32_t VEK_ORIEL2_IIR_SetDCRemoveTables48k(vek_flib_iir2_tdf2_f32_t* section);
std::int32_t VEK_ORIEL2_IIR_SetAllPassTables48k(vek_flib_iir2_tdf2_f32_t* section);
std::int32_t VEK_ORIEL2_IIR_SetLowShelfTables48k(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t index);
std::int32_t VEK_ORIEL2_IIR_SetHighShelfTables48k(vek_flib_iir2_tdf2_f32_t* section, std::uint32_t row, std::uint32_t col);

// A six-value table set {b0, b1, b2, a0, a1, a2}.
inline std::int32_t vek_oriel2_load_set(vek_flib_iir2_tdf2_f32_t* section, const float* set) {
    return VEK_ORIEL2_IIR_SetCoef(section, set, set + 3);
}
