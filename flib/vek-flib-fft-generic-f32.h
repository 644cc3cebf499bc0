// The FFT engine: an instance record holding the transform size and pointers to its
// twiddle and bit-reversal tables, which are built in the caller's memory directly
// behind the record; the in-place transform cores; the wrappers that pick a core by size.
//
// Sign convention everywhere: X[k] = sum_n x[n] e^(-j 2 pi k n / N). The cores never
// scale; the inverse front ends scale by 1/N.
//
// Table layout behind the header, by size N:
//   N a power of two >= 8: twiddles stage by stage for s = 8, 16, ..., N, with s/4 - 1
//     entries (cos(2 pi k/s), -sin(2 pi k/s)) for k = 1 .. s/4 - 1 (T = N/2 - log2 N in
//     all), then bitrev[N], then two reserved words that are counted but never written.
//   N a power of two below 8: bitrev[N] and the two reserved words, no twiddles.
//   any other N >= 1: N twiddles (cos(2 pi k/N), +sin(2 pi k/N)), no bit-reversal table.
//   N = 0: nothing.
// The tables start at sizeof(vek_flib_fft_f32_t), so the byte figures follow the target's
// pointer width.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "flib/vek-flib-common.h"

struct vek_flib_fft_f32_t {
    std::uint32_t N;            // transform size
    const fc32* twiddles;       // own table behind the header, or a registered plan's
    const std::uint32_t* bitrev;  // bit-reversal table; null unless N is a power of two
};

// Largest size the front ends and the plan registry accept; keeps every byte count of
// the size queries inside 32 bits.
inline constexpr std::uint32_t kVekFftMaxN = 1u << 24;

// Size queries. The instance size is 4 bytes more than initialize lays out.
std::uint32_t vek_flib_fft_f32_sizeof_instance_generic(std::uint32_t N);
std::uint32_t vek_flib_fft_f32_sizeof_workbuff_generic(std::uint32_t N);

// Borrows a registered plan's tables, or builds the tables behind the header (inst->N
// must already hold N), exactly where the size query counts them. Returns 0.
std::int32_t vek_flib_fft_f32_initialize_generic(vek_flib_fft_f32_t* inst, std::uint32_t N);

// In-place complex FFT of N values; work holds sizeof_workbuff_generic(N) bytes.
void vek_flib_fft_f32_complex_generic(const vek_flib_fft_f32_t* inst, fc32* data, void* work);

// Power-of-two complex core, natural order, standard sign.
void vek_flib_fft_f32_complex_core(std::uint32_t N, fc32* data, const fc32* twiddles,
                                   const std::uint32_t* bitrev);

// Mixed-radix 5/3/2 core for N = 2^a 3^b 5^c, and the core for N = 24, 48, 96, 192; both
// use the (cos, +sin) table and a work buffer of N values.
void vek_flib_fft_f32_complex_core_np2(std::uint32_t N, fc32* data, const fc32* twiddles,
                                       fc32* work);
void vek_flib_fft_f32_complex_core_np2_custom(std::uint32_t N, fc32* data, const fc32* twiddles,
                                              fc32* work);

// Helpers shared by the engine, the plan registry and the front ends.
namespace vek_fft {

constexpr bool is_pow2(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

constexpr std::uint32_t log2_pow2(std::uint32_t n) {
    std::uint32_t l = 0;
    while ((1u << l) < n) ++l;
    return l;
}

// Offset in the power-of-two table of the first entry of stage s (s >= 8): stage t holds
// t/4 - 1 entries.
constexpr std::uint64_t stage_offset(std::uint64_t s) {
    std::uint64_t off = 0;
    for (std::uint64_t t = 8; t < s; t *= 2) off += t / 4 - 1;
    return off;
}

// Number of twiddles of a power-of-two table, stages 8 to N (N/2 - log2 N for N >= 8).
constexpr std::uint64_t pow2_twiddle_count(std::uint32_t n) { return n >= 8 ? stage_offset(2ull * n) : 0; }
static_assert(pow2_twiddle_count(1024) == 512 - 10 && pow2_twiddle_count(4) == 0);

// Bytes from the header start to the end of the tables an instance of size N lays out
// (reserved words included).
constexpr std::uint64_t laid_out_bytes(std::uint32_t n) {
    const std::uint64_t head = sizeof(vek_flib_fft_f32_t);
    if (n == 0) return head;
    if (is_pow2(n)) return head + 8 * pow2_twiddle_count(n) + 4 * (std::uint64_t{n} + 2);
    return head + 8 * std::uint64_t{n};
}

// A size every front end transforms correctly: 8 .. kVekFftMaxN with no prime factor
// above 5.
constexpr bool size_supported(std::uint32_t n) {
    if (n < 8 || n > kVekFftMaxN) return false;
    for (std::uint32_t p : {2u, 3u, 5u})
        while (n % p == 0) n /= p;
    return n == 1;
}

// Builds the tables of size N behind the header at base, in the layout that
// laid_out_bytes measures (twiddles, then for a power of two the bit-reversal table and
// its two reserved words), and sets its pointers; returns laid_out_bytes(N).
std::uint64_t build_tables(vek_flib_fft_f32_t* base, std::uint32_t N);

// True when the instance's tables lie directly behind its header (it borrowed no plan).
bool owns_tables(const vek_flib_fft_f32_t* inst);

}  // namespace vek_fft
