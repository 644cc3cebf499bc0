/*
 * Keeps two four-byte version tables and serves them one byte per call through bix_version_byte,
 * which receives the caller's index unchanged.
 */
#include "bix_halden_ver.h"

#include "effects/common/bix_version.h"

namespace {
constexpr std::uint8_t BIX_Halden_Lib_Ver_2_1_0_0[4] = {2, 1, 0, 0};
constexpr std::uint8_t BIX_Halden_Tech_Ver_1_0_6_0[4] = {1, 0, 6, 0};
}  // namespace

std::uint8_t BIX_Halden_GetLibVersion(int i) { return bix_version_byte(BIX_Halden_Lib_Ver_2_1_0_0, i); }
std::uint8_t BIX_Halden_GetTechVersion(int i) { return bix_version_byte(BIX_Halden_Tech_Ver_1_0_6_0, i); }
