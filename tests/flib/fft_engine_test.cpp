// The FFT engine: table layout and values, size queries, the cores against a naive DFT,
// and the plan registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "fft_test_util.h"
#include "flib/vek-flib-fft-core-np2-f32.h"
#include "flib/vek-flib-fft-generic-f32.h"
#include "flib/vek-flib-fft-generic-real-f32.h"
#include "flib/vek-flib-fft-plan-f32.h"
#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-fft-r-n-f32.h"

namespace {

using namespace vek_fft_test;
using vek_test::GuardedBlock;

constexpr bool kFourBytePointers = sizeof(void*) == 4;
constexpr std::uint32_t kHeader = sizeof(vek_flib_fft_f32_t);

// An engine instance of size N built in a guarded block of exactly the queried size.
struct Engine {
    explicit Engine(std::uint32_t n, std::size_t offset = 0)
        : block(vek_flib_fft_f32_sizeof_instance_generic(n), offset) {
        inst()->N = n;
        result = vek_flib_fft_f32_initialize_generic(inst(), n);
    }
    vek_flib_fft_f32_t* inst() { return reinterpret_cast<vek_flib_fft_f32_t*>(block.data()); }
    GuardedBlock block;
    std::int32_t result;
};

std::uint64_t twiddle_count(std::uint32_t n) {
    std::uint64_t t = 0;
    for (std::uint32_t s = 8; s <= n; s *= 2) t += s / 4 - 1;
    return t;
}

TEST(FftEngine, SizeQueriesCoverTheLayout) {
    struct Case {
        std::uint32_t n;
        std::uint32_t instance_i686;  // figures for 4-byte pointers
        std::uint32_t workbuff;
    };
    const Case cases[] = {{8, 64, 4},     {16, 120, 4},   {32, 240, 4}, {128, 992, 4},
                          {256, 2008, 4}, {1024, 8136, 4}, {24, 208, 196}, {15, 136, 124}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const bool pow2 = (c.n & (c.n - 1)) == 0;
        const std::uint64_t tables =
            pow2 ? 8 * twiddle_count(c.n) + 4 * (c.n + 2) : 8 * std::uint64_t{c.n};
        EXPECT_EQ(vek_flib_fft_f32_sizeof_instance_generic(c.n), kHeader + tables + 4);
        EXPECT_EQ(vek_flib_fft_f32_sizeof_plan(c.n), kHeader + tables);
        EXPECT_EQ(vek_flib_fft_f32_sizeof_workbuff_generic(c.n), c.workbuff);
        if (kFourBytePointers) {
            EXPECT_EQ(vek_flib_fft_f32_sizeof_instance_generic(c.n), c.instance_i686);
            EXPECT_EQ(vek_flib_fft_f32_sizeof_plan(c.n), c.instance_i686 - 4);
        }
        // Initialize lays the tables out inside the queried size, from any 4-byte start
        // that suits the header.
        for (std::size_t off = 0; off < 16; off += alignof(vek_flib_fft_f32_t)) {
            Engine e(c.n, off);
            EXPECT_EQ(e.result, 0);
            EXPECT_TRUE(e.block.GuardsIntact());
        }
    }
    EXPECT_EQ(twiddle_count(128), 57u);
    EXPECT_EQ(twiddle_count(1024), 502u);
    EXPECT_EQ(vek_flib_fft_f32_sizeof_workbuff_generic(0), 4u);
    EXPECT_EQ(vek_flib_fft_f32_sizeof_instance_generic(4), kHeader + 4 * 4 + 12);
    EXPECT_EQ(vek_flib_fft_f32_sizeof_instance_generic(0), kHeader + 4);
    // Beyond 2^24 points the byte counts would leave 32 bits; no such instance is made.
    EXPECT_EQ(vek_flib_fft_f32_sizeof_instance_generic((1u << 24) * 2), 0u);
    EXPECT_EQ(vek_flib_fft_f32_sizeof_plan((1u << 24) * 2), 0u);
    EXPECT_EQ(vek_flib_fft_f32_sizeof_workbuff_generic((1u << 24) * 3), 0u);
}

TEST(FftEngine, TablesOfEightAndTwentyFour) {
    Engine e8(8);
    ASSERT_EQ(e8.result, 0);
    const auto* base8 = reinterpret_cast<const std::uint8_t*>(e8.inst());
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(e8.inst()->twiddles), base8 + kHeader);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(e8.inst()->bitrev), base8 + kHeader + 8);
    EXPECT_EQ(e8.inst()->twiddles[0].re, 0.70710677f);
    EXPECT_EQ(e8.inst()->twiddles[0].im, -0.70710677f);
    const std::uint32_t rev8[] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e8.inst()->bitrev[i], rev8[i]);

    Engine e24(24);
    ASSERT_EQ(e24.result, 0);
    EXPECT_EQ(e24.inst()->bitrev, nullptr);
    const fc32* t = e24.inst()->twiddles;
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(t),
              reinterpret_cast<const std::uint8_t*>(e24.inst()) + kHeader);
    EXPECT_EQ(t[0].re, 1.0f);
    EXPECT_EQ(t[0].im, 0.0f);
    EXPECT_EQ(t[1].re, 0.9659258f);
    EXPECT_EQ(t[1].im, 0.25881904f);
    EXPECT_EQ(t[2].re, 0.8660254f);
    EXPECT_EQ(t[2].im, 0.5f);

    Engine e4(4);  // below 8: bit-reversal table only, where the twiddles would start
    EXPECT_EQ(e4.inst()->twiddles, nullptr);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(e4.inst()->bitrev),
              reinterpret_cast<const std::uint8_t*>(e4.inst()) + kHeader);
}

TEST(FftEngine, TableValuesAreRoundedTrigonometry) {
    for (std::uint32_t n : {1024u, 60u}) {
        SCOPED_TRACE(n);
        Engine e(n);
        const fc32* t = e.inst()->twiddles;
        auto near = [](float got, long double want) {
            return std::fabs(static_cast<long double>(got) - want) <=
                   0.5L * std::numeric_limits<float>::epsilon() * std::fabs(want) + 2e-16L;
        };
        if (n == 60) {
            for (std::uint32_t k = 0; k < n; ++k) {
                const long double a = 2.0L * std::numbers::pi_v<long double> * k / n;
                EXPECT_TRUE(near(t[k].re, std::cos(a)) && near(t[k].im, std::sin(a))) << k;
            }
            continue;
        }
        std::uint32_t at = 0;
        for (std::uint32_t s = 8; s <= n; s *= 2) {
            for (std::uint32_t k = 1; k < s / 4; ++k, ++at) {
                const long double a = 2.0L * std::numbers::pi_v<long double> * k / s;
                EXPECT_TRUE(near(t[at].re, std::cos(a)) && near(t[at].im, -std::sin(a)))
                    << s << " " << k;
            }
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t r = 0;
            for (std::uint32_t b = 0; b < 10; ++b) r |= ((i >> b) & 1u) << (9 - b);
            ASSERT_EQ(e.inst()->bitrev[i], r);
        }
    }
}

// Real wrapper on signals with known transforms; exact for N = 8 and 16.
TEST(FftEngine, RealWrapperKnownSignals) {
    for (std::uint32_t n : {8u, 16u, 64u, 256u}) {
        SCOPED_TRACE(n);
        Engine e(n);
        const double bound = fft_bound(n, std::sqrt(double(n)));
        std::vector<float> d(n);
        // Impulse and constant are exact for N = 8 and 16; the sampled sine and cosine
        // carry the rounding of their inputs.
        double tol = n <= 16 ? 0.0 : bound;
        auto check = [&](const char* what, auto expected) {
            SCOPED_TRACE(what);
            vek_flib_fft_f32_real_generic(e.inst(), d.data());
            for (std::uint32_t i = 0; i < n; ++i) EXPECT_NEAR(d[i], expected(i), tol) << i;
        };
        std::fill(d.begin(), d.end(), 0.0f);
        d[0] = 1.0f;
        check("impulse", [&](std::uint32_t i) { return i <= n / 2 ? 1.0 : 0.0; });
        std::fill(d.begin(), d.end(), 1.0f);
        check("constant", [&](std::uint32_t i) { return i == 0 ? double(n) : 0.0; });
        tol = bound;
        for (std::uint32_t i = 0; i < n; ++i) d[i] = float(std::cos(2 * std::numbers::pi * i / n));
        check("cosine", [&](std::uint32_t i) { return i == 1 ? n / 2.0 : 0.0; });
        for (std::uint32_t i = 0; i < n; ++i) d[i] = float(std::sin(2 * std::numbers::pi * i / n));
        check("sine", [&](std::uint32_t i) { return i == n - 1 ? -(n / 2.0) : 0.0; });
    }
}

// The real core stores the conjugate transform; the wrapper the standard one.
TEST(FftEngine, RealCoreAndWrapperAgainstDft) {
    for (std::uint32_t n : kPow2Sizes) {
        SCOPED_TRACE(n);
        Engine e(n);
        const auto x = random_signal(n, n);
        const auto ref = half_spectrum(x);
        std::vector<float> w(x), c(x);
        vek_flib_fft_f32_real_generic(e.inst(), w.data());
        vek_flib_fft_f32_real_core(n, c.data(), e.inst()->twiddles, e.inst()->bitrev);
        const double bound = fft_bound(n, l2(x));
        for (std::uint32_t k = 0; k <= n / 2; ++k) {
            EXPECT_NEAR(w[k], ref[k].real(), bound) << k;
            EXPECT_NEAR(c[k], ref[k].real(), bound) << k;
            if (k == 0 || k == n / 2) continue;
            EXPECT_NEAR(w[n - k], ref[k].imag(), bound) << k;
            EXPECT_NEAR(c[n - k], -ref[k].imag(), bound) << k;
        }
    }
}

// The vectorised real cores, however they group the stages into passes, perform the
// scalar form's operations lane by lane: every output equals the scalar form's bit for bit.
void expect_vector_cores_match_scalar(std::uint32_t n) {
    SCOPED_TRACE(n);
    Engine e(n);
    const fc32* tw = e.inst()->twiddles;
    const std::uint32_t* br = e.inst()->bitrev;
    const auto x = random_signal(n, 13 * n);
    std::vector<float> a(x), b(x);
    vek_flib_fft_f32_real_core(n, a.data(), tw, br);
    vek_fft::real_core_scalar(n, b.data(), tw, br, false);
    // The out-of-place path that the front ends take, with the permutation folded
    // into its first pass.
    std::vector<float> o(n);
    vek_fft::real_forward_from(n, x.data(), o.data(), tw, br);
    EXPECT_EQ(o, b);
    // The front ends' forward and inverse, which hand the last pass's bins straight
    // to their outputs, against the scalar form with its plain packing loops.
    std::vector<std::uint8_t> inst(vek_flib_fft_r_i_f32_t_sizeof_instance(n) + 16);
    std::vector<std::uint8_t> ws(vek_flib_fft_r_i_f32_t_sizeof_workspace(n));
    auto* fe = reinterpret_cast<vek_flib_fft_r_i_f32_t*>(
        inst.data() + (16 - reinterpret_cast<std::uintptr_t>(inst.data()) % 16) % 16);
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_initialize(fe, n), 0);
    std::vector<float> spectrum(n + 2), want(n + 2, 0.0f);
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward(fe, x.data(), spectrum.data(), ws.data()), 0);
    for (std::uint32_t k = 0; k <= n / 2; ++k) {
        want[2 * k] = b[k];
        if (k != 0 && k != n / 2) want[2 * k + 1] = b[n - k];
    }
    EXPECT_EQ(spectrum, want);
    std::vector<float> h(n), back(n), y(n);
    h[0] = spectrum[0];
    h[n / 2] = spectrum[n];
    for (std::uint32_t k = 1; k < n / 2; ++k) {
        h[k] = spectrum[2 * k] - spectrum[2 * k + 1];
        h[n - k] = spectrum[2 * k] + spectrum[2 * k + 1];
    }
    vek_fft::real_core_scalar(n, h.data(), tw, br, false);
    const float scale = 1.0f / float(n);
    y[0] = h[0] * scale;
    y[n / 2] = h[n / 2] * scale;
    for (std::uint32_t k = 1; k < n / 2; ++k) {
        y[k] = (h[k] - h[n - k]) * scale;
        y[n - k] = (h[k] + h[n - k]) * scale;
    }
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse(fe, spectrum.data(), back.data(), ws.data()), 0);
    EXPECT_EQ(back, y);

    for (std::uint32_t k = n / 2 + 1; k < n; ++k) b[k] = -b[k];
    EXPECT_EQ(a, b);
    std::vector<float> c(x), d(x);
    vek_flib_fft_f32_real_core_half_zero(n, c.data(), tw, br);
    vek_fft::real_core_scalar(n, d.data(), tw, br, true);
    EXPECT_EQ(c, d);
    std::vector<float> f(x), g(x), ola_f(x.begin(), x.begin() + n / 2), ola_g(ola_f);
    vek_flib_fft_f32_real_core_ola(n, f.data(), tw, br, ola_f.data());
    vek_fft::real_core_ola_scalar(n, g.data(), tw, br, ola_g.data());
    EXPECT_EQ(f, g);
    EXPECT_EQ(ola_f, ola_g);

    // The split front end, the half-zero forward and the overlap-add inverse, each
    // against the scalar form with plain loops around it.
    std::vector<std::uint8_t> inst_n(vek_flib_fft_r_n_f32_t_sizeof_instance(n) + 16);
    std::vector<std::uint8_t> ws_n(vek_flib_fft_r_n_f32_t_sizeof_workspace(n));
    auto* fn = reinterpret_cast<vek_flib_fft_r_n_f32_t*>(
        inst_n.data() + (16 - reinterpret_cast<std::uintptr_t>(inst_n.data()) % 16) % 16);
    ASSERT_EQ(vek_flib_fft_r_n_f32_t_initialize(fn, n), 0);
    std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
    ASSERT_EQ(vek_flib_fft_r_n_f32_t_forward(fn, x.data(), re.data(), im.data(), ws_n.data()), 0);
    for (std::uint32_t k = 0; k <= n / 2; ++k) {
        EXPECT_EQ(re[k], want[2 * k]) << k;
        EXPECT_EQ(im[k], want[2 * k + 1]) << k;
    }
    std::vector<float> back_n(n);
    ASSERT_EQ(
        vek_flib_fft_r_n_f32_t_inverse(fn, re.data(), im.data(), back_n.data(), ws_n.data()), 0);
    EXPECT_EQ(back_n, y);

    std::vector<float> half(x);
    std::fill(half.begin() + n / 2, half.end(), 0.0f);
    std::vector<float> hz(half), hz_spectrum(n + 2), hz_want(n + 2, 0.0f);
    vek_fft::real_core_scalar(n, hz.data(), tw, br, false);
    for (std::uint32_t k = 0; k <= n / 2; ++k) {
        hz_want[2 * k] = hz[k];
        if (k != 0 && k != n / 2) hz_want[2 * k + 1] = hz[n - k];
    }
    // (The half-zero forward and the overlap-add inverse take sizes from 16.)
    if (n >= 16) {
        ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(fe, x.data(), hz_spectrum.data(),
                                                           ws.data()), 0);
        EXPECT_EQ(hz_spectrum, hz_want);
    }

    if (n < 16) return;  // so does the overlap-add inverse
    std::vector<float> ola_out(n / 2), ola_state(x.begin() + n / 2, x.end());
    std::vector<float> ola_ref(ola_state), ola_out_ref(n / 2);
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(fe, spectrum.data(), ola_out.data(),
                                                 ola_state.data(), ws.data()), 0);
    // y holds the scaled inverse; the unscaled one is h folded, as above.
    for (std::uint32_t m = 0; m < n / 2; ++m) {
        const float yn = m == 0 ? h[0] : h[m] - h[n - m];
        const float tail = h[n / 2 - m] + h[n / 2 + m];
        ola_out_ref[m] = (yn + ola_ref[m]) * scale;
        ola_ref[m] = m == 0 ? h[n / 2] : tail;
    }
    EXPECT_EQ(ola_out, ola_out_ref);
    EXPECT_EQ(ola_state, ola_ref);
}

TEST(FftEngine, VectorRealCoresMatchScalarForm) {
    for (std::uint32_t n : kPow2Sizes) expect_vector_cores_match_scalar(n);
}

// Sizes beyond the common list, up to 2^17: four to seven passes over the data, with an
// even and an odd number of later stages after either first-pass width.
TEST(FftEngine, VectorRealCoresMatchScalarFormAtLargeSizes) {
    for (std::uint32_t n : {4096u, 8192u, 16384u, 32768u, 65536u, 131072u})
        expect_vector_cores_match_scalar(n);
}

// A plain radix-2 real transform written out here, one butterfly at a time in the order
// of its stages: the bit-reversal permutation, the length-2 butterflies, then for each
// stage s = 4 .. N and each group of s values the merge with t = w(s,k) O[k]. Every
// float operation is the one the library's passes perform for that butterfly, so their
// outputs must equal this bit for bit whichever way they group the stages into passes.
std::vector<float> plain_real_transform(std::vector<float> d, const fc32* tw) {
    const auto n = static_cast<std::uint32_t>(d.size());
    std::uint32_t bits = 0;
    while ((1u << bits) < n) ++bits;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t r = 0;
        for (std::uint32_t b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
        if (r > i) std::swap(d[i], d[r]);
    }
    for (std::uint32_t i = 0; i < n; i += 2) {
        const float a = d[i];
        const float b = d[i + 1];
        d[i] = a + b;
        d[i + 1] = a - b;
    }
    std::uint32_t off = 0;
    for (std::uint32_t s = 4; s <= n; s *= 2) {
        const std::uint32_t h = s / 2;
        const std::uint32_t q = s / 4;
        for (std::uint32_t i = 0; i < n; i += s) {
            float* g = d.data() + i;
            const float e0 = g[0];
            const float o0 = g[h];
            g[0] = e0 + o0;
            g[h] = e0 - o0;
            g[h + q] = -g[h + q];
            for (std::uint32_t k = 1; k < q; ++k) {
                const fc32 w = tw[off + k - 1];
                const float er = g[k];
                const float ei = g[h - k];
                const float orr = g[h + k];
                const float oi = g[s - k];
                const float tr = w.re * orr - w.im * oi;
                const float ti = w.re * oi + w.im * orr;
                g[k] = er + tr;
                g[h - k] = er - tr;
                g[h + k] = ti - ei;
                g[s - k] = ei + ti;
            }
        }
        if (s >= 8) off += s / 4 - 1;
    }
    return d;
}

// Every first-pass form (the small sizes' and the large sizes', one or two stages past
// 16, plain, half-zero and Hartley loads, in place and out of place) against the plain
// transform above, for random signals and one whose samples span many octaves.
TEST(FftEngine, FirstPassFormsMatchThePlainTransformBitForBit) {
    for (std::uint32_t n : {64u, 128u, 256u, 512u, 1024u, 2048u, 4096u}) {
        Engine e(n);
        ASSERT_EQ(e.result, 0);
        const fc32* tw = e.inst()->twiddles;
        const std::uint32_t* br = e.inst()->bitrev;
        std::vector<std::vector<float>> inputs = {random_signal(n, 7 * n + 1),
                                                  random_signal(n, 7 * n + 2)};
        std::vector<float> wide = random_signal(n, 7 * n + 3);
        for (std::uint32_t i = 0; i < n; ++i) wide[i] = std::ldexp(wide[i], int(i % 41) - 20);
        inputs.push_back(wide);
        for (const std::vector<float>& x : inputs) {
            SCOPED_TRACE(n);
            const std::vector<float> want = plain_real_transform(x, tw);
            std::vector<float> got(n);
            vek_fft::real_forward_from(n, x.data(), got.data(), tw, br);
            EXPECT_EQ(got, want);
            std::vector<float> in_place(x);
            vek_fft::real_core_standard(n, in_place.data(), tw, br);
            EXPECT_EQ(in_place, want);

            std::vector<float> half(x);
            std::fill(half.begin() + n / 2, half.end(), 0.0f);
            vek_fft::real_forward_half_zero_from(n, x.data(), got.data(), tw, br);
            EXPECT_EQ(got, plain_real_transform(half, tw));

            // Read x as an interleaved half spectrum (n + 2 floats, the imaginary parts
            // of bins 0 and n/2 unread): the inverse transforms its Hartley sequence.
            std::vector<float> spectrum(x);
            spectrum.push_back(x[1]);
            spectrum.push_back(x[2]);
            std::vector<float> hartley(n);
            hartley[0] = spectrum[0];
            hartley[n / 2] = spectrum[n];
            for (std::uint32_t k = 1; k < n / 2; ++k) {
                hartley[k] = spectrum[2 * k] - spectrum[2 * k + 1];
                hartley[n - k] = spectrum[2 * k] + spectrum[2 * k + 1];
            }
            vek_fft::real_inverse_from(n, vek_fft::InterleavedSpectrumIn{spectrum.data()},
                                       got.data(), tw, br);
            EXPECT_EQ(got, plain_real_transform(hartley, tw));
        }
    }
}

TEST(FftEngine, ComplexCoresAgainstDft) {
    for (std::uint32_t n : all_sizes()) {
        SCOPED_TRACE(n);
        Engine e(n);
        const auto re = random_signal(n, 2 * n);
        const auto im = random_signal(n, 2 * n + 1);
        std::vector<fc32> d(n);
        std::vector<cdouble> x(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            d[i] = fc32{re[i], im[i]};
            x[i] = cdouble(re[i], im[i]);
        }
        const auto ref = dft(x);
        vek_test::GuardedBuffer<std::uint8_t> work(vek_flib_fft_f32_sizeof_workbuff_generic(n));
        vek_flib_fft_f32_complex_generic(e.inst(), d.data(), work.data());
        EXPECT_TRUE(work.GuardsIntact());
        const double bound = fft_bound(n, std::sqrt(l2(re) * l2(re) + l2(im) * l2(im)));
        for (std::uint32_t k = 0; k < n; ++k)
            EXPECT_LE(std::abs(cdouble(d[k].re, d[k].im) - ref[k]), bound) << k;
    }
}

// The custom core runs the mixed-radix core's passes in the same order.
TEST(FftEngine, CustomCoreMatchesMixedRadixCore) {
    for (std::uint32_t n : {24u, 48u, 96u, 192u}) {
        SCOPED_TRACE(n);
        Engine e(n);
        const auto re = random_signal(n, 7 * n);
        std::vector<fc32> a(n), b(n), work(n);
        for (std::uint32_t i = 0; i < n; ++i) a[i] = b[i] = fc32{re[i], re[(i * 5) % n]};
        vek_flib_fft_f32_complex_core_np2(n, a.data(), e.inst()->twiddles, work.data());
        vek_flib_fft_f32_complex_core_np2_custom(n, b.data(), e.inst()->twiddles, work.data());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), n * sizeof(fc32)), 0);
    }
}

// Every test leaves the global registry empty.
class FftPlanRegistry : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto*& slot : gp_fft_f32_plan_list) slot = nullptr;
    }
};

TEST_F(FftPlanRegistry, StartsEmptyAndRejectsBadCreates) {
    for (auto* slot : gp_fft_f32_plan_list) EXPECT_EQ(slot, nullptr);
    std::vector<std::uint8_t> mem(4096, 0x5A);
    EXPECT_EQ(vek_flib_fft_f32_create_plan(4, mem.data()), VEK_ERR_BAD_FORMAT);
    EXPECT_EQ(vek_flib_fft_f32_create_plan(128, nullptr), VEK_ERR_INVALID_ARG);
    // A prime factor above 5 cannot be transformed, so no plan is made for it.
    for (std::uint32_t n : {14u, 22u, 56u})
        EXPECT_EQ(vek_flib_fft_f32_create_plan(n, mem.data()), VEK_ERR_BAD_FORMAT) << n;
    EXPECT_EQ(mem, std::vector<std::uint8_t>(4096, 0x5A));
    EXPECT_EQ(vek_flib_fft_f32_destroy_plan(128), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fft_f32_delete_plan(128), nullptr);
    EXPECT_EQ(vek_flib_fft_f32_plan_created(128), 0u);
}

TEST_F(FftPlanRegistry, FillsAtTwentyAndRefusesTheTwentyFirst) {
    const std::uint32_t n = 32;
    const std::uint32_t bytes = vek_flib_fft_f32_sizeof_plan(n);
    std::vector<GuardedBlock> plans;
    plans.reserve(21);
    for (int i = 0; i < 21; ++i) plans.emplace_back(bytes);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(vek_flib_fft_f32_create_plan(n, plans[i].data()), 0);
    EXPECT_EQ(vek_flib_fft_f32_create_plan(n, plans[20].data()), VEK_ERR_CAPACITY);
    // The refused plan's tables are built all the same, inside its block.
    auto* last = reinterpret_cast<vek_flib_fft_f32_plan_t*>(plans[20].data());
    EXPECT_EQ(last->header.N, n);
    ASSERT_NE(last->header.bitrev, nullptr);
    EXPECT_EQ(last->header.bitrev[1], 16u);
    EXPECT_EQ(last->header.twiddles[0].re, 0.70710677f);
    for (auto& p : plans) EXPECT_TRUE(p.GuardsIntact());

    // The first registered plan of a size is the one found.
    EXPECT_EQ(vek_flib_fft_f32_search_plan(n),
              reinterpret_cast<vek_flib_fft_f32_plan_t*>(plans[0].data()));
    EXPECT_EQ(vek_flib_fft_f32_store_plan(last), VEK_ERR_CAPACITY);
    EXPECT_EQ(vek_flib_fft_f32_destroy_plan(n), 0);
    EXPECT_EQ(vek_flib_fft_f32_search_plan(n),
              reinterpret_cast<vek_flib_fft_f32_plan_t*>(plans[1].data()));
    EXPECT_EQ(vek_flib_fft_f32_store_plan(last), 0);
}

TEST_F(FftPlanRegistry, InstanceBorrowsARegisteredPlan) {
    const std::uint32_t n = 64;
    GuardedBlock mem(vek_flib_fft_f32_sizeof_plan(n));
    ASSERT_EQ(vek_flib_fft_f32_create_plan(n, mem.data()), 0);
    EXPECT_EQ(vek_flib_fft_f32_plan_created(n), 1u);
    EXPECT_EQ(vek_flib_fft_f32_sizeof_instance_generic(n), kHeader + 4);
    if (kFourBytePointers) {
        EXPECT_EQ(vek_flib_fft_f32_sizeof_instance_generic(n), 16u);
    }

    Engine e(n);  // a block of the borrowed size only
    EXPECT_EQ(e.result, 0);
    auto* plan = reinterpret_cast<vek_flib_fft_f32_plan_t*>(mem.data());
    EXPECT_EQ(e.inst()->twiddles, plan->header.twiddles);
    EXPECT_EQ(e.inst()->bitrev, plan->header.bitrev);
    EXPECT_TRUE(e.block.GuardsIntact());

    // Unregistering the plan afterwards leaves the instance working.
    EXPECT_EQ(vek_flib_fft_f32_delete_plan(n), plan);
    EXPECT_EQ(vek_flib_fft_f32_plan_created(n), 0u);
    std::vector<float> d(n, 1.0f);
    vek_flib_fft_f32_real_generic(e.inst(), d.data());
    EXPECT_EQ(d[0], float(n));
}

// A front end that borrowed a plan holds only its header; deinitialize zeroes that
// much even when the plan is gone and the size query has grown back to full tables.
TEST_F(FftPlanRegistry, DeinitializeOfABorrowingInstanceStaysInItsBlock) {
    const std::uint32_t n = 128;
    GuardedBlock mem(vek_flib_fft_f32_sizeof_plan(n));
    ASSERT_EQ(vek_flib_fft_f32_create_plan(n, mem.data()), 0);
    GuardedBlock block(vek_flib_fft_r_i_f32_t_sizeof_instance(n), 0, 64, 0x77);
    auto* fe = reinterpret_cast<vek_flib_fft_r_i_f32_t*>(block.data());
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_initialize(fe, n), 0);
    ASSERT_EQ(vek_flib_fft_f32_destroy_plan(n), 0);
    EXPECT_GT(vek_flib_fft_r_i_f32_t_sizeof_instance(n), block.size());
    EXPECT_EQ(vek_flib_fft_r_i_f32_t_deinitialize(fe), 0);
    for (std::size_t i = 0; i < block.size(); ++i) EXPECT_EQ(block[i], 0) << i;
    EXPECT_TRUE(block.GuardsIntact());
}

}  // namespace
