// The half-zero forward and overlap-add inverse transforms of block convolution.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "fft_test_util.h"
#include "flib/vek-flib-fft-generic-real-f32.h"
#include "flib/vek-flib-fft-r-i-f32.h"

namespace {

using namespace vek_fft_test;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

// Powers of two from 16 up, because both block transforms return VEK_ERR_BAD_FORMAT for 8, as the
// last test checks.
const std::vector<std::uint32_t> kBlockSizes = {16, 32, 64, 128, 256, 512, 1024, 2048};

// Owns an instance block and a workspace, each of exactly the queried size, so a write past either
// end lands in the guards. The constructor stores the initialize result instead of asserting,
// which leaves the check to the test. The workspace is built with a start offset of 4, and the
// same one serves forward and inverse calls.
struct Fft {
    explicit Fft(std::uint32_t n)
        : block(vek_flib_fft_r_i_f32_t_sizeof_instance(n)),
          ws(vek_flib_fft_r_i_f32_t_sizeof_workspace(n), 4) {
        result = vek_flib_fft_r_i_f32_t_initialize(get(), n);
    }
    vek_flib_fft_r_i_f32_t* get() { return reinterpret_cast<vek_flib_fft_r_i_f32_t*>(block.data()); }
    GuardedBlock block;
    GuardedBlock ws;
    std::int32_t result;
};

TEST(FftHalfZero, ForwardAgainstDftOfZeroPaddedBlock) {
    for (std::uint32_t n : kBlockSizes) {
        SCOPED_TRACE(n);
        Fft f(n);
        ASSERT_EQ(f.result, 0);
        auto padded = random_signal(n, 5 * n);
        // The upper half of the caller's buffer is not read: fill it with garbage.
        GuardedBuffer<float> in(n / 2);
        // The caller's block holds just N/2 floats; the zeros go only into padded, which feeds the
        // reference DFT. For N = 16, in has samples 0 to 7 and padded has zeros at 8 to 15.
        for (std::uint32_t i = 0; i < n / 2; ++i) in[i] = padded[i];
        std::fill(padded.begin() + n / 2, padded.end(), 0.0f);
        const auto ref = half_spectrum(padded);
        GuardedBuffer<float> out(n + 2);
        ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(f.get(), in.data(), out.data(), f.ws.data()), 0);
        EXPECT_LE(max_error_interleaved(out.data(), ref), fft_bound(n, l2(padded)));
        // Bins 0 and N/2 of a real signal have no imaginary part, so these two slots must compare
        // equal to zero, with no rounding allowed.
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_EQ(out[n + 1], 0.0f);
        EXPECT_TRUE(out.GuardsIntact());
        EXPECT_TRUE(in.GuardsIntact());
        EXPECT_TRUE(f.ws.GuardsIntact());

        // In place, on a buffer of N + 2 floats holding the block: the same bits.
        std::vector<float> inplace(in.data(), in.data() + n / 2);
        // The filler 123 stands where the zero half would be. If the transform read it, the result
        // would differ from the out-of-place one compared below.
        inplace.resize(n + 2, 123.0f);
        ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(f.get(), inplace.data(), inplace.data(),
                                                           f.ws.data()), 0);
        EXPECT_EQ(std::memcmp(inplace.data(), out.data(), (n + 2) * sizeof(float)), 0);
    }
}

TEST(FftHalfZero, ImpulseAndOnes) {
    for (std::uint32_t n : {16u, 256u, 1024u}) {
        SCOPED_TRACE(n);
        Fft f(n);
        std::vector<float> in(n / 2, 0.0f), out(n + 2);
        in[0] = 1.0f;
        ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(f.get(), in.data(), out.data(), f.ws.data()), 0);
        // An impulse at sample 0 has the spectrum 1 + 0i in every bin, and the match must be
        // exact.
        for (std::uint32_t k = 0; k <= n / 2; ++k) {
            EXPECT_EQ(out[2 * k], 1.0f) << k;
            EXPECT_EQ(out[2 * k + 1], 0.0f) << k;
        }
        std::fill(in.begin(), in.end(), 1.0f);
        ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(f.get(), in.data(), out.data(), f.ws.data()), 0);
        // Bin 0 is the sum of the N/2 ones, 128 for N = 256. The other bins are left out because a
        // half-length block of ones is not zero in all of them.
        EXPECT_EQ(out[0], float(n / 2));
    }
}

// Four calls of block convolution: half-zero forward of each block, product with the
// spectrum of a filter of N/2 taps, overlap-add inverse; the output stream is the linear
// convolution of the input stream computed directly in double precision.
TEST(FftOverlapAdd, FourCallsMatchDirectConvolution) {
    for (std::uint32_t n : {16u, 32u, 256u, 1024u}) {
        SCOPED_TRACE(n);
        Fft f(n);
        const std::uint32_t b = n / 2;
        const auto h = random_signal(b, 17 * n);
        const auto x = random_signal(4 * b, 19 * n);
        const auto y = vek_test::direct_convolution(to_double(x), to_double(h));

        // A block and a filter of b samples each convolve to 2b - 1 = N - 1 samples, so the
        // circular product does not wrap: 8 + 8 - 1 = 15 fits in N = 16.
        std::vector<float> H(n + 2), X(n + 2);
        ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(f.get(), h.data(), H.data(), f.ws.data()), 0);
        // Carries each call's tail into the next, so it lives outside the loop. The expected
        // stream has nothing before x, so the first call needs zeros here.
        GuardedBuffer<float> ola(b);
        GuardedBuffer<float> out(b);
        const double bound = 2 * fft_bound(n, l2(h)) * l2(x) / std::sqrt(double(n));
        for (std::uint32_t call = 0; call < 4; ++call) {
            ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(f.get(), x.data() + call * b, X.data(),
                                                               f.ws.data()), 0);
            for (std::uint32_t k = 0; k <= b; ++k) {
                // Both parts are computed before either is stored, since the product overwrites X
                // in place.
                const float re = X[2 * k] * H[2 * k] - X[2 * k + 1] * H[2 * k + 1];
                const float im = X[2 * k] * H[2 * k + 1] + X[2 * k + 1] * H[2 * k];
                X[2 * k] = re;
                X[2 * k + 1] = im;
            }
            ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(f.get(), X.data(), out.data(), ola.data(),
                                                         f.ws.data()), 0);
            for (std::uint32_t i = 0; i < b; ++i)
                EXPECT_NEAR(out[i], y[call * b + i], bound) << call << " " << i;
            // The tail waits unscaled: N times the next samples of this call's inverse.
            for (std::uint32_t i = 0; i + 1 < b; ++i) {
                double tail = 0;
                for (std::uint32_t t = 0; t < b; ++t) {
                    // m is the filter tap that pairs with sample t. As t < b, m is at least i + 1,
                    // so the unsigned subtraction cannot wrap. With b = 8, i = 0 uses t = 1 to 7,
                    // while i = 6 leaves only t = 7 with tap 7.
                    const std::uint32_t m = b + i - t;
                    if (m < b) tail += double(x[call * b + t]) * h[m];
                }
                EXPECT_NEAR(ola[i] / n, tail, bound) << call << " " << i;
            }
        }
        EXPECT_TRUE(ola.GuardsIntact());
        EXPECT_TRUE(out.GuardsIntact());
        EXPECT_TRUE(f.ws.GuardsIntact());
    }
}

// An impulse at N/2 + 3 lands entirely in the tail, and comes out on the next call.
TEST(FftOverlapAdd, ImpulseInTheTail) {
    const std::uint32_t n = 32;
    Fft f(n);
    // out starts at -1 so that a call that left it unwritten would fail the check for zeros.
    std::vector<float> spectrum(n + 2), ola(n / 2, 0.0f), out(n / 2, -1.0f);
    for (std::uint32_t k = 0; k <= n / 2; ++k) {
        // The phase of a unit impulse delayed by N/2 + 3 = 19 samples; 19 - 16 puts it at index 3
        // of the tail.
        const double a = -2 * std::numbers::pi * k * (n / 2 + 3) / n;
        spectrum[2 * k] = float(std::cos(a));
        spectrum[2 * k + 1] = float(std::sin(a));
    }
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(f.get(), spectrum.data(), out.data(), ola.data(), f.ws.data()), 0);
    const double tol = 1e-5;
    for (std::uint32_t i = 0; i < n / 2; ++i) {
        EXPECT_NEAR(out[i], 0.0, tol) << i;
        // The stored tail is unscaled, so the impulse appears as 32 and the tolerance grows by N
        // as well.
        EXPECT_NEAR(ola[i], i == 3 ? double(n) : 0.0, n * tol) << i;
    }
    // A zero spectrum adds nothing of its own, so the output is the saved tail divided by N, 32 /
    // 32 = 1 at index 3, and the new tail is exactly zero.
    std::fill(spectrum.begin(), spectrum.end(), 0.0f);
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(f.get(), spectrum.data(), out.data(), ola.data(), f.ws.data()), 0);
    for (std::uint32_t i = 0; i < n / 2; ++i) {
        EXPECT_NEAR(out[i], i == 3 ? 1.0 : 0.0, tol) << i;
        EXPECT_EQ(ola[i], 0.0f) << i;
    }
}

TEST(FftOverlapAdd, EdgeImaginaryPartsAreNotRead) {
    const std::uint32_t n = 128;
    Fft f(n);
    auto spectrum = random_signal(n + 2, 77);
    spectrum[1] = 0.0f;
    spectrum[n + 1] = 0.0f;
    const auto ola0 = random_signal(n / 2, 78);
    // The inverse updates the overlap buffer, so each run needs its own copy of the same starting
    // state for the exact comparison to mean anything.
    std::vector<float> ola_a(ola0), ola_b(ola0), out_a(n / 2), out_b(n / 2);
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(f.get(), spectrum.data(), out_a.data(), ola_a.data(), f.ws.data()), 0);
    spectrum[1] = 5.0f;
    spectrum[n + 1] = -9.0f;
    ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(f.get(), spectrum.data(), out_b.data(), ola_b.data(), f.ws.data()), 0);
    EXPECT_EQ(out_a, out_b);
    EXPECT_EQ(ola_a, ola_b);
}

TEST(FftBlockTransforms, UnsupportedSizesWriteNothing) {
    // 8 is a power of two but too small, and 24 is not a power of two. Initialize accepts both, so
    // the refusal comes from the transform calls themselves.
    for (std::uint32_t n : {8u, 24u}) {
        SCOPED_TRACE(n);
        Fft f(n);
        ASSERT_EQ(f.result, 0);
        std::vector<float> in(n + 2, 0.5f), out(n + 2, 7.0f), ola(n, 3.0f);
        const auto out0 = out;
        const auto ola0 = ola;
        EXPECT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(f.get(), in.data(), out.data(), f.ws.data()),
                  VEK_ERR_BAD_FORMAT);
        EXPECT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(f.get(), in.data(), out.data(), ola.data(), f.ws.data()),
                  VEK_ERR_BAD_FORMAT);
        EXPECT_EQ(out, out0);
        EXPECT_EQ(ola, ola0);
    }
    // The buffers are valid, so the null instance alone accounts for the error.
    float buf[4] = {};
    EXPECT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(nullptr, buf, buf, buf), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(nullptr, buf, buf, buf, buf), VEK_ERR_INVALID_ARG);
}

}  // namespace
