/*
 * Serves the bass stage's library and technology versions one byte per call, from two constant
 * four-byte tables.
 */
#include "bix_gravo_ver.h"

#include "effects/common/bix_version.h"

namespace {
constexpr std::uint8_t BIX_GRAVO_Lib_Ver_1_4_0_0[4] = {1, 4, 0, 0};
constexpr std::uint8_t BIX_GRAVO_Tech_Ver_1_1_0_0[4] = {1, 1, 0, 0};
}  // namespace

std::uint8_t BIX_GRAVO_GetLibVersion(int i) { return bix_version_byte(BIX_GRAVO_Lib_Ver_1_4_0_0, i); }
std::uint8_t BIX_GRAVO_GetTechVersion(int i) { return bix_version_byte(BIX_GRAVO_Tech_Ver_1_1_0_0, i); }
