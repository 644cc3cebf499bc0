/*
 * Checks the version getters of eight effect libraries through one table. Each row pairs a library
 * getter and a technology getter with four expected bytes, and a single loop calls both with
 * indices 0 to 3 and then with indices outside that range, where the result must be 0. A version
 * change in a library needs its row changed too.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "effects/common/bix_version.h"
#include "effects/loudness/bix_halden_ver.h"
#include "effects/surround/bix_bix3d_ver.h"
#include "effects/surround/bix_gravo_ver.h"
#include "effects/surround/bix_latora_ver.h"
#include "effects/surround/bix_plena_ver.h"

namespace {

using Getter = std::uint8_t (*)(int);

struct VersionCase {
    const char* name;
    Getter lib;
    Getter tech;
    std::array<int, 4> lib_bytes;
    std::array<int, 4> tech_bytes;
};

const VersionCase kVersions[] = {
    {"common", BIX_Common_GetLibVersion, BIX_Common_GetTechVersion, {4, 2, 0, 0}, {3, 1, 0, 0}},
    {"active EQ", BIX_AEQ_GetLibVersion, BIX_AEQ_GetTechVersion, {2, 1, 0, 0}, {1, 0, 0, 0}},
    {"graphic EQ", BIX_GEQ_GetLibVersion, BIX_GEQ_GetTechVersion, {5, 0, 1, 0}, {2, 6, 1, 0}},
    {"suite", BIX_Plena_GetLibVersion, BIX_Plena_GetTechVersion, {4, 2, 1, 0}, {2, 0, 0, 0}},
    {"wide", BIX_Latora_GetLibVersion, BIX_Latora_GetTechVersion, {2, 0, 1, 0}, {1, 1, 0, 105}},
    {"3D", BIX_BIX3D_GetLibVersion, BIX_BIX3D_GetTechVersion, {8, 0, 1, 0}, {6, 6, 0, 0}},
    {"bass", BIX_GRAVO_GetLibVersion, BIX_GRAVO_GetTechVersion, {1, 4, 0, 0}, {1, 1, 0, 0}},
    {"levelling", BIX_Halden_GetLibVersion, BIX_Halden_GetTechVersion, {2, 1, 0, 0}, {1, 0, 6, 0}},
};

TEST(Versions, EveryByteAndIndicesOutsideTheVersion) {
    for (const auto& v : kVersions) {
        SCOPED_TRACE(v.name);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v.lib(i), v.lib_bytes[i]);
            EXPECT_EQ(v.tech(i), v.tech_bytes[i]);
        }
        // The outside indices include the first one past the end and the smallest int, written as
        // -2147483647 - 1 because 2147483648 does not fit in a 32-bit int.
        for (int i : {-1, 4, 1000, -2147483647 - 1}) {
            EXPECT_EQ(v.lib(i), 0);
            EXPECT_EQ(v.tech(i), 0);
        }
    }
}

}  // namespace
