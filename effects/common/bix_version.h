// Four-part version numbers of the effect libraries, read one byte at a time.
#pragma once

#include <cstdint>

// Byte i (0..3) of a four-byte version; any other index reads as 0.
inline std::uint8_t bix_version_byte(const std::uint8_t (&version)[4], int i) {
    return (i >= 0 && i < 4) ? version[i] : std::uint8_t{0};
}

// One entry of a component's list of the libraries it is built from: a name and the
// library's version getter. Lists end with a null pair.
struct BIXLibInfo {
    const char* name;
    std::uint8_t (*getVersion)(int i);
};

// The common library. Components refuse to be created unless its major version is 4.
std::uint8_t BIX_Common_GetLibVersion(int i);
std::uint8_t BIX_Common_GetTechVersion(int i);

// The active equalizer.
std::uint8_t BIX_AEQ_GetLibVersion(int i);
std::uint8_t BIX_AEQ_GetTechVersion(int i);

// The graphic equalizers (10-band and 5-band share one version).
std::uint8_t BIX_GEQ_GetLibVersion(int i);
std::uint8_t BIX_GEQ_GetTechVersion(int i);
