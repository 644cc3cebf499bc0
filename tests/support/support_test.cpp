// Checks of the test support itself, so that a broken guard or reference cannot hide a
// fault in the library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace {

TEST(GuardedBuffer, PlacesRegionAtRequestedOffsetAndSeesStrayWrites) {
    // Multiples of 4 keep the float region aligned while covering each such position within 16
    // bytes.
    for (std::size_t off : {0u, 4u, 8u, 12u}) {
        vek_test::GuardedBuffer<float> b(10, off);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % 16, off);
        b.fill(1.0f);
        EXPECT_TRUE(b.GuardsIntact());
        b.data()[10] = 0.0f;  // one past the end, inside the guard
        EXPECT_FALSE(b.GuardsIntact());
    }
    vek_test::GuardedBuffer<float> b(4, 4);
    // A fresh buffer isolates the front guard: this write changes only the four bytes just before
    // the region.
    b.data()[-1] = 0.0f;
    EXPECT_FALSE(b.GuardsIntact());
}

TEST(Reference, DftOfImpulseAndCosine) {
    std::vector<double> x(8, 0.0);
    x[0] = 1.0;
    // Only the t = 0 term is nonzero, with angle 0, so every bin is 1.
    for (const auto& v : vek_test::naive_dft_real(x)) EXPECT_NEAR(std::abs(v - 1.0), 0.0, 1e-15);
    for (int t = 0; t < 8; ++t) x[t] = std::cos(2.0 * M_PI * t / 8.0);
    const auto X = vek_test::naive_dft_real(x);
    // One cosine cycle over 8 samples splits evenly between bins 1 and 7, each 8 / 2 = 4; the
    // other bins cancel.
    EXPECT_NEAR(X[1].real(), 4.0, 1e-12);
    EXPECT_NEAR(X[7].real(), 4.0, 1e-12);
    EXPECT_NEAR(std::abs(X[2]), 0.0, 1e-12);
}

TEST(Reference, ConvolutionAndBiquad) {
    const std::vector<double> x{1, 2, 3};
    const std::vector<double> h{1, -1};
    // By hand: 1, 2 - 1 = 1, 3 - 2 = 1, and -3 from the last tap.
    EXPECT_EQ(vek_test::direct_convolution(x, h), (std::vector<double>{1, 1, 1, -3}));

    vek_test::BiquadRef q;
    q.b0 = 1;
    q.a1 = -0.5;  // y[n] = x[n] + 0.5 y[n-1]
    EXPECT_DOUBLE_EQ(q.step(1.0), 1.0);
    EXPECT_DOUBLE_EQ(q.step(0.0), 0.5);
    EXPECT_DOUBLE_EQ(q.step(0.0), 0.25);
    // At 0 Hz z^-1 is 1, so the gain is 1 / (1 - 0.5) = 2, whatever state the steps above left.
    EXPECT_NEAR(vek_test::biquad_magnitude(q, 0.0, 48000.0), 2.0, 1e-12);
}

TEST(Reference, UlpDistance) {
    EXPECT_EQ(vek_test::ulp_distance(1.0f, 1.0f), 0);
    EXPECT_EQ(vek_test::ulp_distance(1.0f, std::nextafter(1.0f, 2.0f)), 1);
    EXPECT_EQ(vek_test::ulp_distance(0.0f, -0.0f), 0);
    // The smallest denormals sit at -1 and 1 on the integer line, with both zeros sharing 0
    // between them.
    EXPECT_EQ(vek_test::ulp_distance(-std::nextafter(0.0f, 1.0f), std::nextafter(0.0f, 1.0f)), 2);
}

}  // namespace
