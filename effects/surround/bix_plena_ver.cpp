/*
 * Serves the library and technology version numbers one byte at a time, with i choosing the byte
 * through the shared bix_version_byte helper.
 */
#include "bix_plena_ver.h"

#include "effects/common/bix_version.h"

namespace {
constexpr std::uint8_t BIX_Plena_Lib_Ver_4_2_1_0[4] = {4, 2, 1, 0};
constexpr std::uint8_t BIX_Plena_Tech_Ver_2_0_0_0[4] = {2, 0, 0, 0};
}  // namespace

std::uint8_t BIX_Plena_GetLibVersion(int i) { return bix_version_byte(BIX_Plena_Lib_Ver_4_2_1_0, i); }
std::uint8_t BIX_Plena_GetTechVersion(int i) { return bix_version_byte(BIX_Plena_Tech_Ver_2_0_0_0, i); }
