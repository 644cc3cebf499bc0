/*
 * Keeps each library's version numbers in constant tables private to this file and hands them out
 * through plain functions, whose signature fits the getter pointer in BIXLibInfo.
 */
#include "bix_version.h"

namespace {
// Halden creation compares byte 0 with 4, so another major number here makes it return
// BIX_ERR_LIB_VERSION.
constexpr std::uint8_t BIX_Common_Lib_Ver_4_2_0_0[4] = {4, 2, 0, 0};
constexpr std::uint8_t BIX_Common_Tech_Ver_3_1_0_0[4] = {3, 1, 0, 0};
constexpr std::uint8_t BIX_AEQ_Lib_Ver_2_1_0_0[4] = {2, 1, 0, 0};
constexpr std::uint8_t BIX_AEQ_Tech_Ver_1_0_0_0[4] = {1, 0, 0, 0};
constexpr std::uint8_t BIX_GEQ_Lib_Ver_5_0_1_0[4] = {5, 0, 1, 0};
constexpr std::uint8_t BIX_GEQ_Tech_Ver_2_6_1_0[4] = {2, 6, 1, 0};
}  // namespace

std::uint8_t BIX_Common_GetLibVersion(int i) { return bix_version_byte(BIX_Common_Lib_Ver_4_2_0_0, i); }
std::uint8_t BIX_Common_GetTechVersion(int i) { return bix_version_byte(BIX_Common_Tech_Ver_3_1_0_0, i); }
std::uint8_t BIX_AEQ_GetLibVersion(int i) { return bix_version_byte(BIX_AEQ_Lib_Ver_2_1_0_0, i); }
std::uint8_t BIX_AEQ_GetTechVersion(int i) { return bix_version_byte(BIX_AEQ_Tech_Ver_1_0_0_0, i); }
// Index 2 gives 1; index 4 gives 0, indistinguishable from the genuine zero at index 3.
std::uint8_t BIX_GEQ_GetLibVersion(int i) { return bix_version_byte(BIX_GEQ_Lib_Ver_5_0_1_0, i); }
std::uint8_t BIX_GEQ_GetTechVersion(int i) { return bix_version_byte(BIX_GEQ_Tech_Ver_2_6_1_0, i); }
