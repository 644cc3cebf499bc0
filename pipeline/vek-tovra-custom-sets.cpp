// Custom coefficient sets of the postmix stage: checks, conversion, sign scrambling and
// the re-initialisation of the filters they replace.
#include "pipeline/vek-tovra-custom-sets.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "effects/surround/bix_plena.h"

namespace {

std::int32_t read_i32(const void* base, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, sizeof v);
    return v;
}

std::int16_t read_i16(const void* base, std::size_t offset) {
    std::int16_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, sizeof v);
    return v;
}

// Valid word lengths are 1 to 31 for 32-bit sets and 1 to 15 for 16-bit ones. An iwl equal to Bits
// would make the divisor 2^0 - 1 = 0.
template <int Bits>
bool iwl_ok(std::int32_t iwl) {
    return iwl >= 1 && iwl <= Bits - 1;
}

// The divisor 2^(B - iwl) - 1 in single precision, and its reciprocal.
template <int Bits>
float divisor(std::int32_t iwl) {
    // A 16-bit value with iwl 2 is divided by 2^14 - 1 = 16383. The shift is done in 64 bits
    // because iwl 1 needs 2^31, which a signed 32-bit integer cannot hold. iwl is not checked
    // here, so iwl_ok must have passed first.
    return static_cast<float>(static_cast<double>(std::uint64_t{1} << (Bits - iwl)) - 1.0);
}

std::uint32_t sections(std::int32_t order) { return static_cast<std::uint32_t>(order + 1) / 2; }

// One fixed-point section (iwl, then five coefficients, each Word wide starting at base)
// into five floats.
template <int Bits, class Word>
void convert_section(const void* src, std::size_t base, float* dst) {
    // Bits picks the reader and Word the spacing, so the two must describe the same format. With
    // 32-bit words and base 4 the word length is at byte 4 and the coefficients are at 8 to 24.
    const std::int32_t iwl = Bits == 32 ? read_i32(src, base) : read_i16(src, base);
    const float rec = 1.0f / divisor<Bits>(iwl);
    for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t at = base + sizeof(Word) * (k + 1);
        const float raw = Bits == 32 ? static_cast<float>(read_i32(src, at)) : static_cast<float>(read_i16(src, at));
        dst[k] = raw * rec;
    }
}

template <int Bits, class Word>
float convert_gain(const void* src, std::size_t base) {
    const std::int32_t iwl = Bits == 32 ? read_i32(src, base) : read_i16(src, base);
    const std::size_t at = base + sizeof(Word);
    const float raw = Bits == 32 ? static_cast<float>(read_i32(src, at)) : static_cast<float>(read_i16(src, at));
    return raw / divisor<Bits>(iwl);
}

// A cascade of K sections and its gain, sections stride bytes apart from base, the gain
// group right behind the last section.
template <int Bits, class Word>
void convert_cascade(const void* src, std::size_t base, std::uint32_t k, float* dst) {
    // Six words per section make 24 bytes at 32 bits and 12 at 16. dst receives 5K + 1 floats: two
    // sections fill dst[0] to dst[9] and the gain goes to dst[10].
    constexpr std::size_t stride = 6 * sizeof(Word);
    for (std::uint32_t j = 0; j < k; ++j) convert_section<Bits, Word>(src, base + stride * j, dst + 5 * j);
    dst[5 * k] = convert_gain<Bits, Word>(src, base + stride * k);
}

// Whether every word length of a cascade of K sections and of its gain is valid.
template <int Bits, class Word>
bool cascade_iwls_ok(const void* src, std::size_t base, std::uint32_t k) {
    constexpr std::size_t stride = 6 * sizeof(Word);
    // Runs one step past the last section: the gain group starts with its word length too, exactly
    // where a further section would have its own.
    for (std::uint32_t j = 0; j <= k; ++j) {
        const std::int32_t iwl = Bits == 32 ? read_i32(src, base + stride * j) : read_i16(src, base + stride * j);
        if (!iwl_ok<Bits>(iwl)) return false;
    }
    return true;
}

// Whether both poles of a section with the feedback terms a1 and a2 (added by the
// recursion: the denominator is z^2 - a1 z - a2) lie strictly inside the unit circle.
// A section whose poles do not would make the filter's output grow without bound.
bool poles_inside(float a1, float a2) {
    // With a1 = 1.8 and a2 = -0.81 both poles are at 0.9, and 1.8 < 1.81 holds. With a1 = 0.5 and
    // a2 = 0.5 one pole is on the circle at 1, and 0.5 < 0.5 fails, so the strict comparison
    // refuses it.
    const double p = a1, q = a2;
    return std::fabs(q) < 1.0 && std::fabs(p) < 1.0 - q;
}

// Whether every section of a cascade of K sections is stable, with its feedback terms
// converted as the conversion converts them.
template <int Bits, class Word>
bool cascade_stable(const void* src, std::size_t base, std::uint32_t k) {
    constexpr std::size_t stride = 6 * sizeof(Word);
    // The gain is left out because it scales the output without moving a pole. The word lengths
    // must have been checked already, since convert_section divides by what they give.
    for (std::uint32_t j = 0; j < k; ++j) {
        float c[5];
        convert_section<Bits, Word>(src, base + stride * j, c);
        if (!poles_inside(c[3], c[4])) return false;
    }
    return true;
}

// ---- the sign register ------------------------------------------------------------------

std::uint8_t lfsr_step(std::uint8_t r) {
    // Bit 0, which the shift drops, also feeds into bit 7, so no two registers lead to the same
    // next one: zero stays zero, and a nonzero start never reaches zero. Register 0x01, for
    // example, steps to 0x80.
    const std::uint8_t fb = static_cast<std::uint8_t>((r ^ (r >> 2) ^ (r >> 3) ^ (r >> 4)) & 1u);
    return static_cast<std::uint8_t>((r >> 1) | (fb << 7));
}

// The product of the values drawn at steps 0, second and third of a window from r.
std::int32_t window_sign(std::uint8_t r, int second, int third) {
    // r is a copy, so the caller's register does not move while the window looks ahead. third must
    // not be smaller than second, or the second draw would be missed. Draws of -1, 1 and -1 give
    // 1.
    std::int32_t sign = (r & 1u) ? -1 : 1;
    for (int step = 1; step <= third; ++step) {
        r = lfsr_step(r);
        if (step == second || step == third) sign *= (r & 1u) ? -1 : 1;
    }
    return sign;
}

// Goes through unsigned arithmetic because negating INT32_MIN directly would overflow; here that
// value maps to itself.
std::int32_t negate(std::int32_t v) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
}

// Step numbers of the second and third draw. The words that select them are ones the scrambling
// leaves alone, so a second run picks the same entries and undoes the first.
constexpr int kIirSecond[4] = {3, 5, 7, 11};
constexpr int kIirThird[2] = {13, 17};
constexpr int kFirSecond[2] = {2, 6};
constexpr int kFirThird[2] = {9, 14};

std::int64_t magnitude(std::int32_t v) { return v < 0 ? -std::int64_t{v} : std::int64_t{v}; }

// One channel block's checks: IIR order, FIR order and every word length in use.
bool aeq_channel_ok(const void* ch) {
    const std::int32_t n = read_i32(ch, 0);
    const std::int32_t fir = read_i32(ch, 4);
    // The cast turns a negative order into a huge one, which fails the test. The FIR order below
    // is compared signed, so a negative one passes and counts as having no FIR.
    if (static_cast<std::uint32_t>(n) > static_cast<std::uint32_t>(kVekAeqCustomMaxIirOrder)) return false;
    if (fir > kVekAeqCustomMaxFirOrder) return false;
    if (n >= 1 && !cascade_iwls_ok<32, std::int32_t>(ch, 8, sections(n))) return false;
    if (fir >= 1) {
        if (!iwl_ok<32>(read_i32(ch, 304))) return false;
        if (!iwl_ok<32>(read_i32(ch, 312 + 4 * std::size_t(fir)))) return false;
    }
    if (n >= 1) {
        // The poles as the filter will run them: a sign-scrambled part (negative gain
        // word) is restored first, in a copy of the part.
        const std::uint32_t k = sections(n);
        std::int32_t part[6 * (kVekAeqCustomMaxIirOrder / 2) + 2];
        std::memcpy(part, static_cast<const std::uint8_t*>(ch) + 8, (6 * std::size_t{k} + 2) * sizeof *part);
        // Scrambling a scrambled part restores it, gain sign included. Only this local copy is
        // changed, so the setter has to restore its own copy again before converting.
        if (part[6 * k + 1] < 0) (void)BIX_StdFxpIIRScramble(part, n, part);
        if (!cascade_stable<32, std::int32_t>(part, 0, k)) return false;
    }
    return true;
}

bool at_supported_rate(const VEK_TovraPostmix* p) {
    return p->sampleRate == 32000 || p->sampleRate == 44100 || p->sampleRate == 48000;
}

}  // namespace

// ---- checks ------------------------------------------------------------------------------

std::int32_t vek_custom_hpf_measure(const void* set) {
    if (!set) return VEK_ERR_INVALID_ARG;
    // The order is checked before anything behind it is read, because it decides how many bytes
    // the set has. An order of 0 needs only its own word, hence the 4 below.
    const std::int32_t n = read_i32(set, 0);
    if (static_cast<std::uint32_t>(n) > static_cast<std::uint32_t>(kVekHpfCustomMaxOrder)) return VEK_ERR_INVALID_ARG;
    if (n == 0) return 4;
    const std::uint32_t k = sections(n);
    if (!cascade_iwls_ok<32, std::int32_t>(set, 4, k) || !cascade_stable<32, std::int32_t>(set, 4, k))
        return VEK_ERR_INVALID_ARG;
    // 4 bytes of order, 24 per section and 8 for the gain group: order 3 has 2 sections and
    // measures 60.
    return static_cast<std::int32_t>(12 + 24 * k);
}

std::int32_t vek_custom_aeq_measure(const void* block) {
    if (!block) return VEK_ERR_INVALID_ARG;
    const auto* b = static_cast<const std::uint8_t*>(block);
    if (!aeq_channel_ok(b) || !aeq_channel_ok(b + kVekAeqChannelBytes)) return VEK_ERR_INVALID_ARG;
    return static_cast<std::int32_t>(kVekAeqCustomBytes);
}

std::int32_t vek_custom_xover_measure(const void* set) {
    if (!set) return VEK_ERR_INVALID_ARG;
    const std::int32_t n = read_i32(set, 0);
    if (static_cast<std::uint32_t>(n) > static_cast<std::uint32_t>(kVekPlenaXoverMaxOrder)) return VEK_ERR_INVALID_ARG;
    if (n == 0) return 4;
    const std::uint32_t k = sections(n);
    // Both cascades share one order, the low-pass starting at byte 4 and the high-pass at byte 32.
    // Two 12-byte sections and a 4-byte gain group fill the space between them exactly.
    if (!cascade_iwls_ok<16, std::int16_t>(set, 4, k) || !cascade_iwls_ok<16, std::int16_t>(set, 32, k))
        return VEK_ERR_INVALID_ARG;
    if (!cascade_stable<16, std::int16_t>(set, 4, k) || !cascade_stable<16, std::int16_t>(set, 32, k))
        return VEK_ERR_INVALID_ARG;
    // Counts to the end of the high-pass cascade, 32 + 12K + 4, so 48 for order 2.
    return static_cast<std::int32_t>(36 + 12 * k);
}

std::int32_t vek_custom_plena_hpf_measure(const void* set) {
    if (!set) return VEK_ERR_INVALID_ARG;
    const std::int32_t n = read_i32(set, 0);
    if (static_cast<std::uint32_t>(n) > static_cast<std::uint32_t>(kVekPlenaHpfMaxOrder)) return VEK_ERR_INVALID_ARG;
    if (n == 0) return 4;
    const std::uint32_t k = sections(n);
    if (!cascade_iwls_ok<16, std::int16_t>(set, 4, k) || !cascade_stable<16, std::int16_t>(set, 4, k))
        return VEK_ERR_INVALID_ARG;
    return static_cast<std::int32_t>(8 + 12 * k);
}

// ---- conversions -------------------------------------------------------------------------

std::int32_t VEK_TovraPostmix_ConvertHPFCustomCoeff(float* dst, const std::int32_t* src) {
    if (!dst || !src) return 0;
    const std::int32_t n = read_i32(src, 0);
    // Copies the integer's bits into the float array; a plain assignment would store the bits of a
    // converted float instead, and the order could no longer be read as an integer.
    std::memcpy(&dst[0], &n, sizeof n);
    if (n > 0) convert_cascade<32, std::int32_t>(src, 4, sections(n), dst + 1);
    return 1;
}

std::int32_t VEK_TovraPostmix_ConvertAeqCustomCoeff(void* dst, const std::int32_t* src) {
    if (!dst || !src) return 0;
    auto* out = static_cast<std::uint8_t*>(dst);
    const auto* in = reinterpret_cast<const std::uint8_t*>(src);
    for (int ch = 0; ch < 2; ++ch) {
        const std::uint8_t* blk = in + ch * kVekAeqChannelBytes;
        std::uint8_t* set = out + ch * kVekAeqSetWords * 4;
        const std::int32_t n = read_i32(blk, 0);
        const std::int32_t fir = read_i32(blk, 4);
        std::memcpy(set, &n, 4);
        std::memcpy(set + 4, &fir, 4);
        float iir[kVekPostmixAeqIirCoefs];
        if (n > 0) {
            const std::uint32_t k = sections(n);
            convert_cascade<32, std::int32_t>(blk, 8, k, iir);
            // Copies just the 5K + 1 floats in use; the rest of the set keeps what dst held, so
            // the caller clears dst beforehand.
            std::memcpy(set + 8, iir, (5 * k + 1) * sizeof(float));
        }
        if (fir >= 1) {
            const float rec = 1.0f / divisor<32>(read_i32(blk, 304));
            float taps[kVekPostmixAeqFirCoefs];
            for (std::int32_t m = 0; m <= fir; ++m) taps[m] = static_cast<float>(read_i32(blk, 308 + 4 * std::size_t(m))) * rec;
            taps[fir + 1] = convert_gain<32, std::int32_t>(blk, 312 + 4 * std::size_t(fir));
            std::memcpy(set + 8 + 4 * kVekPostmixAeqIirCoefs, taps, (std::size_t(fir) + 2) * sizeof(float));
        }
    }
    return 1;
}

std::int32_t VEK_TovraPostmix_ConvertPlenaXoverFilterCustomCoeff(float* dst, const void* src) {
    if (!dst || !src) return 0;
    const std::int32_t n = read_i32(src, 0);
    std::memcpy(&dst[0], &n, sizeof n);
    if (n > 0) {
        convert_cascade<16, std::int16_t>(src, 4, sections(n), dst + 1);
        // A fixed place: the low-pass part has room for two sections and a gain, 11 floats in
        // dst[1] to dst[11].
        convert_cascade<16, std::int16_t>(src, 32, sections(n), dst + 12);
    }
    return 1;
}

std::int32_t VEK_TovraPostmix_ConvertPlenaHpfFilterCustomCoeff(float* dst, const void* src) {
    if (!dst || !src) return 0;
    const std::int32_t n = read_i32(src, 0);
    std::memcpy(&dst[0], &n, sizeof n);
    if (n > 0) convert_cascade<16, std::int16_t>(src, 4, sections(n), dst + 1);
    return 1;
}

// ---- sign scrambling ---------------------------------------------------------------------

std::int32_t BIX_StdFxpIIRScramble(std::int32_t* set, std::int32_t order, std::int32_t* out) {
    if (!set || !out || order < 1 || order > kVekAeqCustomMaxIirOrder) return VEK_ERR_INVALID_ARG;
    const std::uint32_t k = sections(order);
    const std::size_t words = 6 * std::size_t{k} + 2;
    if (out != set) std::memmove(out, set, words * sizeof *out);
    std::int32_t* p = out;
    // An odd first word length adds 2 to the index and an odd section count adds 1: word length 3
    // with 2 sections gives index 2, so the second draw is at step 7.
    const int second = kIirSecond[(p[0] & 1) * 2 + static_cast<int>(k & 1u)];
    const int third = kIirThird[p[6 * k - 1] & 1];
    std::uint8_t reg = kVekIirScrambleSeed;
    // With one section just words 2 to 4 can change sign. Word lengths are skipped before the
    // register moves, so it advances once per coefficient.
    for (std::size_t i = 2; i <= 6 * std::size_t{k} - 2; ++i) {
        if (i % 6 == 0) continue;  // a section's word length
        if (window_sign(reg, second, third) < 0) p[i] = negate(p[i]);
        reg = lfsr_step(reg);
    }
    p[6 * k + 1] = negate(p[6 * k + 1]);
    return VEK_OK;
}

std::int32_t BIX_StdFxpFIRScramble(std::int32_t* set, std::int32_t firOrder, std::int32_t* out) {
    if (!set || !out || firOrder < 1 || firOrder > 256) return VEK_ERR_INVALID_ARG;
    const auto n = static_cast<std::size_t>(firOrder);
    if (out != set) std::memmove(out, set, (n + 4) * sizeof *out);
    std::int32_t* t = out + 1;
    // Equal outer taps, as in a symmetric filter, choose by the size of t[0] against t[1];
    // otherwise a middle tap decides. The loop below changes none of these taps.
    const int third = t[0] == t[n] ? kFirThird[magnitude(t[0]) < magnitude(t[1]) ? 1 : 0]
                                   : kFirThird[t[(n + 1) / 2] != 0 ? 1 : 0];
    const int second = kFirSecond[t[1] < 1 ? 1 : 0];
    std::uint8_t reg = kVekFirScrambleSeed;
    // Tap m and its mirror n - m get the same sign, so a symmetric filter stays symmetric. For n =
    // 8 the pairs are 2 with 6 and 3 with 5; taps 0, 1, 4, 7 and 8 stay.
    for (std::size_t m = 2; m + 1 <= n / 2; ++m) {
        if (window_sign(reg, second, third) < 0) {
            t[m] = negate(t[m]);
            t[n - m] = negate(t[n - m]);
        }
        reg = lfsr_step(reg);
    }
    out[n + 3] = negate(out[n + 3]);
    return VEK_OK;
}

// ---- the four ids ------------------------------------------------------------------------

std::int32_t vek_postmix_set_hpf_custom(VEK_TovraPostmix* p, const void* set) {
    if (!p || vek_custom_hpf_measure(set) < 0) return VEK_ERR_INVALID_ARG;
    VEK_TovraPostmixHpfSet& slot = p->customHpf;
    float conv[1 + kVekPostmixHpfCoefs] = {};
    (void)VEK_TovraPostmix_ConvertHPFCustomCoeff(conv, static_cast<const std::int32_t*>(set));
    // Coefficients the set does not use become 0, as conv starts cleared. The slot is filled
    // before the init call because that call is handed the slot, not conv.
    std::memcpy(static_cast<void*>(&slot), conv, sizeof slot);
    std::int32_t r = VEK_OK;
    switch (p->sampleRate) {
        case 32000: r = VEK_TovraPostmix_HpfInitObj32k(p, &slot.order); break;
        case 44100: r = VEK_TovraPostmix_HpfInitObj44k(p, &slot.order); break;
        case 48000: r = VEK_TovraPostmix_HpfInitObj48k(p, &slot.order); break;
        default: break;
    }
    return r < 0 ? VEK_ERR_INVALID_ARG : VEK_OK;
}

std::int32_t vek_postmix_set_aeq_custom(VEK_TovraPostmix* p, const void* block, void* ws) {
    if (!p || !block || !ws) return VEK_ERR_INVALID_ARG;
    // The caller's block is copied and descrambled in the workspace, then converted into
    // the cleared words behind the copy.
    auto* copy = static_cast<std::int32_t*>(ws);
    // ws must hold the kVekAeqCustomBytes of this copy plus two converted sets of kVekAeqSetWords
    // words, aligned for 32-bit access. The check below runs on the copy, so the bytes checked are
    // the bytes converted.
    std::memcpy(copy, block, kVekAeqCustomBytes);
    if (vek_custom_aeq_measure(copy) < 0) return VEK_ERR_INVALID_ARG;
    constexpr std::size_t chWords = kVekAeqChannelBytes / 4;
    for (int ch = 0; ch < 2; ++ch) {
        std::int32_t* c = copy + ch * chWords;
        const std::int32_t fir = c[1];
        // The FIR part begins at word 76 (byte 304). Its word length, the fir + 1 taps and the
        // gain's word length come before the gain value, which is therefore at 76 + 3 + fir.
        if (fir >= 1 && c[79 + fir] < 0) (void)BIX_StdFxpFIRScramble(c + 76, fir, c + 76);
    }
    for (int ch = 0; ch < 2; ++ch) {
        std::int32_t* c = copy + ch * chWords;
        const std::int32_t n = c[0];
        if (n >= 1 && c[2 + 6 * sections(n) + 1] < 0) (void)BIX_StdFxpIIRScramble(c + 2, n, c + 2);
    }
    std::int32_t* conv = copy + kVekAeqCustomBytes / 4;
    std::memset(conv, 0, 2 * kVekAeqSetWords * 4);
    (void)VEK_TovraPostmix_ConvertAeqCustomCoeff(conv, copy);
    for (int ch = 0; ch < 2; ++ch) {
        std::int32_t* set = conv + ch * kVekAeqSetWords;
        // A negative FIR order passes the check, so it is brought to 0 before the set is stored.
        if (set[1] < 0) set[1] = 0;  // no FIR
    }
    static_assert(sizeof p->customAeq == 2 * kVekAeqSetWords * 4);
    std::memcpy(static_cast<void*>(p->customAeq), conv, sizeof p->customAeq);
    const auto* sets = reinterpret_cast<const std::uint32_t*>(&p->customAeq[0]);
    std::int32_t r = VEK_OK;
    switch (p->sampleRate) {
        case 32000: r = VEK_TovraPostmix_AeqInitObj32k(p, sets); break;
        case 44100: r = VEK_TovraPostmix_AeqInitObj44k(p, sets); break;
        case 48000: r = VEK_TovraPostmix_AeqInitObj48k(p, sets); break;
        default: break;
    }
    return r < 0 ? VEK_ERR_INVALID_ARG : VEK_OK;
}

std::int32_t vek_postmix_set_xover_custom(VEK_TovraPostmix* p, const void* set) {
    if (!p || vek_custom_xover_measure(set) < 0) return VEK_ERR_INVALID_ARG;
    VEK_TovraPostmixXoverSet& slot = p->customPlenaXover;
    static_assert(offsetof(VEK_TovraPostmixXoverSet, lowPass) == 4 && offsetof(VEK_TovraPostmixXoverSet, highPass) == 48);
    float conv[sizeof(VEK_TovraPostmixXoverSet) / 4] = {};
    (void)VEK_TovraPostmix_ConvertPlenaXoverFilterCustomCoeff(conv, set);
    std::memcpy(static_cast<void*>(&slot), conv, sizeof slot);
    // At any other rate the set is kept in the slot and no filter is initialised. After this test
    // the default case below can only mean 48000.
    if (!at_supported_rate(p)) return VEK_OK;
    const _BIX_Plena_FiltersConfig_t cfg{slot.lowPass, slot.highPass, static_cast<std::uint32_t>(slot.flag), nullptr};
    std::int32_t r;
    switch (p->sampleRate) {
        case 32000: r = BIX_Plena_XoverInitObj32k(p->plena, &cfg); break;
        case 44100: r = BIX_Plena_XoverInitObj44k(p->plena, &cfg); break;
        default: r = BIX_Plena_XoverInitObj48k(p->plena, &cfg); break;
    }
    return r < 0 ? VEK_ERR_INVALID_ARG : VEK_OK;
}

std::int32_t vek_postmix_set_plena_hpf_custom(VEK_TovraPostmix* p, const void* set) {
    if (!p || vek_custom_plena_hpf_measure(set) < 0) return VEK_ERR_INVALID_ARG;
    VEK_TovraPostmixHpfSet& slot = p->customPlenaHpf;
    float conv[1 + kVekPostmixHpfCoefs] = {};
    (void)VEK_TovraPostmix_ConvertPlenaHpfFilterCustomCoeff(conv, set);
    std::memcpy(static_cast<void*>(&slot), conv, sizeof slot);
    if (!at_supported_rate(p)) return VEK_OK;
    // Here the cross-over pointers are null and the coefficients go last, the reverse of what
    // vek_postmix_set_xover_custom fills in.
    const _BIX_Plena_FiltersConfig_t cfg{nullptr, nullptr, static_cast<std::uint32_t>(slot.order), slot.coefs};
    std::int32_t r;
    switch (p->sampleRate) {
        case 32000: r = BIX_Plena_HpfInitObj32k(p->plena, &cfg); break;
        case 44100: r = BIX_Plena_HpfInitObj44k(p->plena, &cfg); break;
        default: r = BIX_Plena_HpfInitObj48k(p->plena, &cfg); break;
    }
    return r < 0 ? VEK_ERR_INVALID_ARG : VEK_OK;
}
