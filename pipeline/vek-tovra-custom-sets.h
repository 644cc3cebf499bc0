// Custom coefficient sets of the postmix stage: the output high-pass, the two active EQs,
// the surround suite's crossover and its high-pass, passed by a host in fixed point.
//
// Fixed point: every group of coefficients carries an integer word length iwl; a raw word
// r stands for r / (2^(B - iwl) - 1), B = 32 for the 32-bit sets and 16 for the 16-bit
// ones. Valid word lengths are 1..31 and 1..15. Section coefficients are multiplied by the
// single-precision reciprocal of the divisor, gains are divided by it.
//
// Layouts (byte offsets, little-endian, any alignment of the caller's bytes):
//   output high-pass (32-bit): order N 0..6 at 0; section j (K = (N + 1) / 2 sections) at
//     4 + 24j: iwl, b0, b1, b2, a1, a2; gain iwl at 4 + 24K, gain at 8 + 24K;
//     12 + 24K bytes (only the order word for N = 0).
//   active-EQ block (32-bit, 2688 bytes): two channel blocks of 1344 bytes, left then
//     right: IIR order N 0..24 at 0, FIR order n at 4 (n + 1 taps; n <= 0: no FIR),
//     sections at 8 + 24j, IIR gain iwl and gain at 8 + 24K and 12 + 24K, the taps' iwl at
//     304, tap m at 308 + 4m, FIR gain iwl and gain at 312 + 4n and 316 + 4n. A negative
//     gain word marks its part as sign-scrambled.
//   suite crossover (16-bit words after a 32-bit order N 0..4): low-pass sections at
//     4 + 12j (iwl, b0, b1, b2, a1, a2), its gain iwl and gain at 4 + 12K and 6 + 12K;
//     high-pass sections at 32 + 12j, its gain iwl and gain at 32 + 12K and 34 + 12K;
//     36 + 12K bytes (only the order word for N = 0).
//   suite high-pass (16-bit words after a 32-bit order N 0..6): sections at 4 + 12j, gain
//     iwl and gain at 4 + 12K and 6 + 12K; 8 + 12K bytes (only the order word for N = 0).
//
// Sign scrambling of an active-EQ part: each routine is its own inverse. A register of 8
// bits steps right by one place and feeds the parity of its bits 0, 2, 3 and 4 back into
// bit 7 (the polynomial x^8 + x^6 + x^5 + x^4 + 1, period 255). A drawn value is +1 while
// the register's lowest bit is 0 and -1 while it is 1. For every scrambled word a window
// of register steps starts from the current register; the word's sign is the product of
// the values drawn at three steps of the window; before the next word the register
// advances by exactly one step.
//   IIR part (seed 0xa5): first draw at step 0; second at step 3, 5, 7 or 11, chosen by
//     the lowest bit of section 0's iwl word (x 2) plus whether K is odd; third at step
//     13 or 17, chosen by the lowest bit of the last section's a2 word. Scrambled: every
//     coefficient word from p[2] to p[6K - 2] that is not an iwl word.
//   FIR part (seed 0x3c): first draw at step 0; second at step 2 or 6, chosen by whether
//     t[1] < 1; third at step 9 or 14, chosen by |t[0]| < |t[1]| when t[0] == t[n], else
//     by t[(n + 1) / 2] != 0. Scrambled: t[m] and its mirror t[n - m] alike, for
//     m = 2 .. n / 2 - 1.
// Both negate the part's gain word. Negation is modular, so the most negative word maps
// to itself and a second pass still restores every word.
#pragma once

#include <cstdint>

#include "pipeline/vek-tovra-postmix-api.h"

inline constexpr std::uint32_t kVekHpfCustomBytes = 84;
inline constexpr std::uint32_t kVekAeqCustomBytes = 2688;
inline constexpr std::uint32_t kVekAeqChannelBytes = 1344;
inline constexpr std::uint32_t kVekPlenaHpfCustomBytes = 44;
inline constexpr std::uint32_t kVekPlenaXoverCustomBytes = 60;
inline constexpr std::int32_t kVekHpfCustomMaxOrder = 6;
inline constexpr std::int32_t kVekAeqCustomMaxIirOrder = 24;
// The active EQ runs at most 129 taps, although the block could carry 257.
inline constexpr std::int32_t kVekAeqCustomMaxFirOrder = 128;
inline constexpr std::int32_t kVekPlenaXoverMaxOrder = 4;
inline constexpr std::int32_t kVekPlenaHpfMaxOrder = 6;
// Words of one channel's converted active-EQ set.
inline constexpr std::uint32_t kVekAeqSetWords = 321;
inline constexpr std::uint8_t kVekIirScrambleSeed = 0xa5;
inline constexpr std::uint8_t kVekFirScrambleSeed = 0x3c;

// Bytes of the caller's set that its order word describes, or -10006 for an order or a
// word length out of range, or for a section whose poles (as converted, an active-EQ
// part descrambled first) do not lie strictly inside the unit circle: such a filter
// would ring on or grow without bound. Only the bytes described are read.
std::int32_t vek_custom_hpf_measure(const void* set);
std::int32_t vek_custom_aeq_measure(const void* block);
std::int32_t vek_custom_xover_measure(const void* set);
std::int32_t vek_custom_plena_hpf_measure(const void* set);

// Conversions to single precision; 1, or 0 for a null pointer. The order words are copied
// unchanged (dst[0]); the sets are not checked here (see the measure functions).
std::int32_t VEK_TovraPostmix_ConvertHPFCustomCoeff(float* dst, const std::int32_t* src);
// Both channel blocks into two sets of 321 words, left at dst and right 321 words on. A
// channel without a FIR leaves its FIR floats as they were.
std::int32_t VEK_TovraPostmix_ConvertAeqCustomCoeff(void* dst, const std::int32_t* src);
std::int32_t VEK_TovraPostmix_ConvertPlenaXoverFilterCustomCoeff(float* dst, const void* src);
std::int32_t VEK_TovraPostmix_ConvertPlenaHpfFilterCustomCoeff(float* dst, const void* src);

// Sign (de)scrambling of an active-EQ IIR part (set at section 0: 6K + 2 words) or FIR
// part (set at the taps' iwl word: firOrder + 4 words) into out, which may be set. 0, or
// -10006 for a null pointer or an order outside 1..24 (IIR) or 1..256 (FIR).
std::int32_t BIX_StdFxpIIRScramble(std::int32_t* set, std::int32_t order, std::int32_t* out);
std::int32_t BIX_StdFxpFIRScramble(std::int32_t* set, std::int32_t firOrder, std::int32_t* out);

// The four custom ids as the postmix conversion layer applies them: checks the set,
// converts it into the core's slot and re-initialises the filters at 32, 44.1 and 48 kHz.
// 0, or -10006 with nothing stored. ws: at least 5256 bytes (the active-EQ block is
// copied and converted there; the caller's bytes are never modified).
std::int32_t vek_postmix_set_hpf_custom(VEK_TovraPostmix* p, const void* set);
std::int32_t vek_postmix_set_aeq_custom(VEK_TovraPostmix* p, const void* block, void* ws);
std::int32_t vek_postmix_set_xover_custom(VEK_TovraPostmix* p, const void* set);
std::int32_t vek_postmix_set_plena_hpf_custom(VEK_TovraPostmix* p, const void* set);

// The checks the four setters apply before anything is stored, on their own: 0 for a set
// the setter takes, -10006 for one it refuses. The API object runs them before anything
// changes, for a set applied at once and for one that waits (shadow mode), so a check a
// setter applies belongs here.
std::int32_t vek_postmix_check_hpf_custom(const void* set);
std::int32_t vek_postmix_check_aeq_custom(const void* block);
std::int32_t vek_postmix_check_xover_custom(const void* set);
std::int32_t vek_postmix_check_plena_hpf_custom(const void* set);
