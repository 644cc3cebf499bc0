/*
 * Serves two four-byte version numbers one byte at a time; Plena suite creation fails unless byte
 * 0 of the library one is 2.
 */
#include "bix_latora_ver.h"

#include "effects/common/bix_version.h"

namespace {
constexpr std::uint8_t BIX_Latora_Lib_Ver_2_0_1_0[4] = {2, 0, 1, 0};
constexpr std::uint8_t BIX_Latora_Tech_Ver_1_1_0_105[4] = {1, 1, 0, 105};
}  // namespace

std::uint8_t BIX_Latora_GetLibVersion(int i) { return bix_version_byte(BIX_Latora_Lib_Ver_2_0_1_0, i); }
std::uint8_t BIX_Latora_GetTechVersion(int i) { return bix_version_byte(BIX_Latora_Tech_Ver_1_1_0_105, i); }
