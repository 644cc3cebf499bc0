// Version of the loudness levelling effect library, read one byte at a time.
#pragma once

#include <cstdint>

// Byte i (0..3) of the library and technology versions; any other index reads as 0.
std::uint8_t BIX_Halden_GetLibVersion(int i);
std::uint8_t BIX_Halden_GetTechVersion(int i);
