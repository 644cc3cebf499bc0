/*
 * Lays out and fills the lookup tables of an FFT instance, reports how much memory they need, and
 * runs the transform. A caller asks for the instance size, stores N in the record, initializes it
 * and then transforms. Initialization either points the record at a registered plan's tables or
 * builds its own behind the header. The transform picks a core from N, and the power-of-two core
 * relies on the stage order the table builder wrote.
 */
#include "flib/vek-flib-fft-generic-f32.h"

#include <cmath>

#include "flib/vek-flib-fft-plan-f32.h"

namespace vek_fft {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The stage-8 twiddle (cos, -sin of a quarter of pi) from its double constants.
constexpr float kStage8Cos = static_cast<float>(0.7071067811865476);
constexpr float kStage8Sin = static_cast<float>(0.7071067811865475);

// Mirrors the low bits of i: with bits = 3, 3 (011) becomes 6 (110). With bits = 0, the N = 1
// case, the result is 0.
std::uint32_t reverse_bits(std::uint32_t i, std::uint32_t bits) {
    std::uint32_t r = 0;
    for (std::uint32_t b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
    return r;
}

}  // namespace

std::uint64_t build_tables(vek_flib_fft_f32_t* base, std::uint32_t N) {
    std::uint8_t* const tables = reinterpret_cast<std::uint8_t*>(base) + sizeof(vek_flib_fft_f32_t);
    // Cleared first because several sizes leave one or both pointers unset, and owns_tables reads
    // null as meaningful.
    base->twiddles = nullptr;
    base->bitrev = nullptr;
    if (N == 0) return laid_out_bytes(N);

    fc32* tw = reinterpret_cast<fc32*>(tables);
    if (is_pow2(N)) {
        // Stage s fills its own stage_offset(s) .. + s/4 - 2 entries, so the table ends at
        // pow2_twiddle_count(N).
        for (std::uint32_t s = 8; s <= N; s *= 2) {
            fc32* stage = tw + stage_offset(s);
            for (std::uint32_t k = 1; k < s / 4; ++k) {
                if (s == 8) {
                    stage[k - 1] = fc32{kStage8Cos, -kStage8Sin};
                } else {
                    // The angle stays in double and is rounded to float only after cos and sin, so
                    // large tables gain no extra error.
                    const double a = (kTwoPi / s) * k;
                    stage[k - 1] = fc32{static_cast<float>(std::cos(a)), -static_cast<float>(std::sin(a))};
                }
            }
        }
        if (pow2_twiddle_count(N) != 0) base->twiddles = tw;
        // For N = 16 the stages hold 1 + 3 = 4 twiddles, so bitrev starts 32 bytes after them.
        std::uint32_t* br = reinterpret_cast<std::uint32_t*>(tw + pow2_twiddle_count(N));
        const std::uint32_t bits = log2_pow2(N);
        for (std::uint32_t i = 0; i < N; ++i) br[i] = reverse_bits(i, bits);
        base->bitrev = br;  // two reserved words follow
    } else {
        // Covers the full circle with +sin, the opposite sign to the power-of-two table, so the
        // two kinds are not interchangeable.
        for (std::uint32_t k = 0; k < N; ++k) {
            const double a = (kTwoPi / N) * k;
            tw[k] = fc32{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        }
        base->twiddles = tw;
    }
    return laid_out_bytes(N);
}

bool owns_tables(const vek_flib_fft_f32_t* inst) {
    const void* behind = reinterpret_cast<const std::uint8_t*>(inst) + sizeof(vek_flib_fft_f32_t);
    if (!inst->twiddles && !inst->bitrev) return true;
    // Either match suffices: powers of two below 8 have only bitrev there. A record copied
    // elsewhere no longer matches, since its pointers keep the old addresses.
    return inst->twiddles == behind || inst->bitrev == behind;
}

}  // namespace vek_fft

std::uint32_t vek_flib_fft_f32_sizeof_instance_generic(std::uint32_t N) {
    if (N > kVekFftMaxN) return 0;
    // Room for the header suffices only if initialize finds the plan too; otherwise it writes
    // tables past this size.
    if (vek_flib_fft_f32_search_plan(N)) return sizeof(vek_flib_fft_f32_t) + 4;
    return static_cast<std::uint32_t>(vek_fft::laid_out_bytes(N) + 4);
}

std::uint32_t vek_flib_fft_f32_sizeof_workbuff_generic(std::uint32_t N) {
    if (N > kVekFftMaxN) return 0;
    if (N == 0 || vek_fft::is_pow2(N)) return 4;
    return 8 * N + 4;
}

std::int32_t vek_flib_fft_f32_initialize_generic(vek_flib_fft_f32_t* inst, std::uint32_t N) {
    if (const vek_flib_fft_f32_plan_t* plan = vek_flib_fft_f32_search_plan(N)) {
        // Only pointers are copied, so the plan's tables must outlive the instance.
        inst->twiddles = plan->header.twiddles;
        inst->bitrev = plan->header.bitrev;
        return 0;
    }
    (void)vek_fft::build_tables(inst, N);
    return 0;
}

void vek_flib_fft_f32_complex_generic(const vek_flib_fft_f32_t* inst, fc32* data, void* work) {
    const std::uint32_t N = inst->N;
    if (vek_fft::is_pow2(N)) {
        vek_flib_fft_f32_complex_core(N, data, inst->twiddles, inst->bitrev);
    } else if (N == 24 || N == 48 || N == 96 || N == 192) {
        vek_flib_fft_f32_complex_core_np2_custom(N, data, inst->twiddles, static_cast<fc32*>(work));
    } else {
        vek_flib_fft_f32_complex_core_np2(N, data, inst->twiddles, static_cast<fc32*>(work));
    }
}

void vek_flib_fft_f32_complex_core(std::uint32_t N, fc32* data, const fc32* twiddles,
                                   const std::uint32_t* bitrev) {
    if (N < 2) return;
    for (std::uint32_t i = 0; i < N; ++i) {
        const std::uint32_t j = bitrev[i];
        // Swaps each pair once; for N = 8, 1 and 4 swap at i = 1, and swapping again at i = 4
        // would undo it.
        if (j > i) {
            const fc32 t = data[i];
            data[i] = data[j];
            data[j] = t;
        }
    }
    // Radix-2 stages of doubling length. The twiddles e^(-j 2 pi k/s), k < s/2, come from
    // the stored quarter of stage s: 1 at k = 0, w(s,k) below s/4, -j at s/4 and
    // -j w(s, k - s/4) above it.
    std::uint32_t off = 0;
    for (std::uint32_t s = 2; s <= N; s *= 2) {
        const std::uint32_t h = s / 2;
        const std::uint32_t q = s / 4;
        const fc32* ws = twiddles + off;
        for (std::uint32_t i = 0; i < N; i += s) {
            for (std::uint32_t k = 0; k < h; ++k) {
                fc32 w{1.0f, 0.0f};
                // Stage 2 has q = 0, so without the second test k = 0 would get -j instead of 1.
                if (k == q && q != 0) {
                    w = fc32{0.0f, -1.0f};
                } else if (k > 0 && k < q) {
                    w = ws[k - 1];
                } else if (k > q) {
                    // For s = 16, k = 5, this reads w(16,1) and turns it by -j, giving w(16,5).
                    const fc32 v = ws[k - q - 1];
                    w = fc32{v.im, -v.re};
                }
                fc32& a = data[i + k];
                fc32& b = data[i + h + k];
                const fc32 t{w.re * b.re - w.im * b.im, w.re * b.im + w.im * b.re};
                // b is written first because both results need the old a.
                b = fc32{a.re - t.re, a.im - t.im};
                a = fc32{a.re + t.re, a.im + t.im};
            }
        }
        // Stages 2 and 4 store nothing, and s/4 - 1 would wrap at s = 2. The offset is 1 after
        // stage 8 and 4 after stage 16, matching stage_offset.
        if (s >= 8) off += s / 4 - 1;
    }
}
