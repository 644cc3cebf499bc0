// One pass of the self-sorting (Stockham) decimation-in-frequency FFT for sizes built
// from the factors 2, 3 and 5, shared by the mixed-radix core and the custom core.
#pragma once

#include <cstdint>

#include "flib/vek-flib-common.h"

namespace vek_fft {

// The pass of radix r over the remaining length m (m divisible by r): r-point DFTs of
// data[j*span + k + p*q] (span = N/m, q = N/r), each output p multiplied by
// e^(-j 2 pi p j span / N) and written to work[j*span*r + p*span + k]; then work is copied
// back into data. tw is the (cos, +sin) table of size N.
void np2_pass(std::uint32_t N, std::uint32_t m, std::uint32_t r, fc32* data, const fc32* tw,
              fc32* work);

// The radix-2 pass of the custom core, four complex values at a time; same result as
// np2_pass(N, m, 2, ...).
void np2_pass_radix2_simd(std::uint32_t N, std::uint32_t m, fc32* data, const fc32* tw,
                          fc32* work);

}  // namespace vek_fft
