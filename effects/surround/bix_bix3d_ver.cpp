/*
 * Answers the two version queries of the spatial stage by passing a four-byte constant and the
 * caller's index to the shared byte lookup.
 */
#include "bix_bix3d_ver.h"

#include "effects/common/bix_version.h"

namespace {
constexpr std::uint8_t BIX_BIX3D_Lib_Ver_8_0_1_0[4] = {8, 0, 1, 0};
constexpr std::uint8_t BIX_BIX3D_Tech_Ver_6_6_0_0[4] = {6, 6, 0, 0};
}  // namespace

std::uint8_t BIX_BIX3D_GetLibVersion(int i) { return bix_version_byte(BIX_BIX3D_Lib_Ver_8_0_1_0, i); }
std::uint8_t BIX_BIX3D_GetTechVersion(int i) { return bix_version_byte(BIX_BIX3D_Tech_Ver_6_6_0_0, i); }
