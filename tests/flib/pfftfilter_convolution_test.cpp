// Partitioned convolution against direct linear convolution in double.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "flib/vek-flib-pfftfilter-utility.h"
#include "pfftfilter_fixture.h"

namespace {

using namespace vek_test::pfft;
using vek_test::direct_convolution;
using vek_test::GuardedBuffer;

// Renders random signals and impulses block by block through the partitioned convolution and
// compares the float output with a direct convolution in double. In the first four tests an Fft,
// Ring, Ir and Renderer share one block length B; load fills the Ir, and Renderer::run then feeds
// the ring and collects the output. The last test drives the ring by hand through its input,
// process and inverse steps. Source holds bare pointers, so the signal and the Ir must outlive the
// run. Errors are judged against tolerance(), except for the impulse test's fixed bound and the
// reset test's bitwise comparison.
constexpr std::uint8_t kTypes[] = {kI16, kF32, kFc32};

// Loads r into ir: type 2 is transformed at once.
void load(Ir& ir, const Response& r, std::uint8_t type, const Fft& fft, vek_test::GuardedBlock& ws) {
    // A failing ASSERT returns from this helper alone; the calling test is marked as failed but
    // carries on.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(ir.ir, r.taps(type), r.exponent, fft.inst, ws.data()), 0);
    // This check matters most for kFc32, which is not ready after initialize; the other two types
    // report ready even before taps are set.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(ir.ir), 1u);
}

// Rounds up, so a partly filled last block is still rendered: 66 samples at B 8 give 73 / 8 = 9
// blocks, and 0 samples give 0.
std::size_t blocks_for(std::size_t samples, std::uint32_t B) { return (samples + B - 1) / B; }

TEST(PfftConvolution, EqualsDirectConvolutionForEveryStorageType) {
    // The lengths sit around partition borders. With B 32, L 31 and 32 need one partition, 33
    // opens a second for a single tap, and 100 needs four, the last holding 4 taps.
    const struct {
        std::uint32_t L, B;
    } cases[] = {{20, 8}, {1, 32},  {20, 32}, {31, 32},  {32, 32},   {33, 32},
                 {96, 32}, {100, 32}, {1024, 512}};
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        // A block of B samples convolved with B taps spans 2B - 1 samples, so a transform of 2B
        // points holds it without wrapping around.
        const std::uint32_t N = 2 * c.B;
        Fft fft(N);
        for (std::uint8_t type : kTypes) {
            SCOPED_TRACE(::testing::Message() << "L " << c.L << " B " << c.B << " type " << int(type));
            const Response r = random_response(c.L, type, ++seed);
            // The 7 extra samples make the last input block a partial one: B 32 gives 167 samples,
            // so block 5 holds 7 of them and Renderer fills the rest with zeros.
            const std::vector<float> x = random_signal(5 * c.B + 7, ++seed);
            Ring ring(c.L, c.B);
            Ir ir(c.L, c.B, type);
            Renderer render(c.B, fft.inst);
            load(ir, r, type, fft, render.workspace());
            const std::vector<double> ref = direct_convolution(to_double(x), r.exact);
            // Enough blocks for the whole tail, and one more that must be silent.
            const Source src{&x, ir.ir};
            const std::vector<float> y = render.run(ring.ring, {&src, 1}, blocks_for(ref.size(), c.B) + 1);
            // max_error reads ref as zero past its end, which is how the extra block is checked
            // for silence, within the tolerance.
            EXPECT_LE(max_error(y, ref), tolerance(r.exact, to_double(x), N));
            EXPECT_TRUE(ring.mem.GuardsIntact());
            EXPECT_TRUE(ir.mem.GuardsIntact());
        }
    }
}

// The block exponent scales 16-bit taps by 2^-exponent over the whole supported range.
TEST(PfftConvolution, SixteenBitExponents) {
    const std::uint32_t L = 100, B = 32;
    Fft fft(2 * B);
    for (std::int32_t e : {0, 15, 30}) {
        SCOPED_TRACE(e);
        const Response r = random_response(L, kI16, 40 + e, e);
        const std::vector<float> x = random_signal(5 * B, 77);
        Ring ring(L, B);
        Ir ir(L, B, kI16);
        Renderer render(B, fft.inst);
        load(ir, r, kI16, fft, render.workspace());
        EXPECT_EQ(ir.ir->exponent, e);
        const std::vector<double> ref = direct_convolution(to_double(x), r.exact);
        const Source src{&x, ir.ir};
        const std::vector<float> y = render.run(ring.ring, {&src, 1}, blocks_for(ref.size(), B));
        // The bound scales with norm2 of the exact taps, so it stays equally strict in relative
        // terms from exponent 0, with taps up to 32767, to exponent 30, with taps below 2^-15.
        EXPECT_LE(max_error(y, ref), tolerance(r.exact, to_double(x), 2 * B));
    }
}

// A unit impulse at sample 0 gives the response back in the first L samples, no delay.
TEST(PfftConvolution, ImpulseGivesTheResponseWithoutLatency) {
    // These lengths take 1, 2 and 4 partitions. The input is zero after its first sample, so taps
    // from index 32 on can reach the output only through what the ring kept from the first block.
    for (std::uint32_t L : {1u, 33u, 100u}) {
        const std::uint32_t B = 32;
        Fft fft(2 * B);
        const Response r = random_response(L, kFc32, L);
        std::vector<float> x(1, 1.0f);
        Ring ring(L, B);
        Ir ir(L, B, kFc32);
        Renderer render(B, fft.inst);
        load(ir, r, kFc32, fft, render.workspace());
        const Source src{&x, ir.ir};
        const std::vector<float> y = render.run(ring.ring, {&src, 1}, blocks_for(L, B) + 1);
        for (std::size_t n = 0; n < y.size(); ++n) {
            // For L 33 the run covers 3 blocks, so samples 33 to 95 must be zero.
            const double expected = n < L ? r.exact[n] : 0.0;
            ASSERT_NEAR(y[n], expected, 1e-6) << "L " << L << " sample " << n;
        }
    }
}

// Two inputs with their own responses, accumulated into one ring before one output step,
// give the sum of the two convolutions. A response shorter than the ring is allowed.
TEST(PfftConvolution, InputsAccumulatedInOneRingAddUp) {
    const std::uint32_t B = 32;
    Fft fft(2 * B);
    const struct {
        std::uint32_t La, Lb;
        std::uint8_t ta, tb;
    } cases[] = {{96, 96, kFc32, kFc32}, {100, 100, kFc32, kF32}, {100, 40, kI16, kFc32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.La << "/" << c.Lb);
        const Response ra = random_response(c.La, c.ta, 5), rb = random_response(c.Lb, c.tb, 6);
        const std::vector<float> xa = random_signal(6 * B, 7), xb = random_signal(5 * B + 3, 8);
        // The ring is sized by La, so La must not be shorter than Lb. In the last case the ring
        // has 4 slots and the second response uses 2 partitions.
        Ring ring(c.La, B);
        Ir ira(c.La, B, c.ta), irb(c.Lb, B, c.tb);
        Renderer render(B, fft.inst);
        load(ira, ra, c.ta, fft, render.workspace());
        load(irb, rb, c.tb, fft, render.workspace());
        std::vector<double> ref = direct_convolution(to_double(xa), ra.exact);
        const std::vector<double> refb = direct_convolution(to_double(xb), rb.exact);
        // Taking the larger size keeps the longer tail and pads with zeros, so the loop below
        // stays in bounds whichever reference is longer.
        ref.resize(std::max(ref.size(), refb.size()));
        for (std::size_t n = 0; n < refb.size(); ++n) ref[n] += refb[n];
        const Source srcs[] = {{&xa, ira.ir}, {&xb, irb.ir}};
        const std::vector<float> y = render.run(ring.ring, srcs, blocks_for(ref.size(), B));
        // Both convolutions add their own rounding error to the same output, so their bounds are
        // summed.
        EXPECT_LE(max_error(y, ref),
                  tolerance(ra.exact, to_double(xa), 2 * B) + tolerance(rb.exact, to_double(xb), 2 * B));
    }
}

// After reset and a cleared overlap buffer the ring renders exactly as a fresh one.
TEST(PfftConvolution, ResetBehavesLikeAFreshRing) {
    const std::uint32_t L = 100, B = 32;
    Fft fft(2 * B);
    const Response r = random_response(L, kFc32, 9);
    Ir ir(L, B, kFc32);
    Ring used(L, B);
    Renderer render(B, fft.inst);
    load(ir, r, kFc32, fft, render.workspace());
    const std::vector<float> first = random_signal(7 * B, 10), second = random_signal(6 * B, 11);
    const Source s1{&first, ir.ir};
    render.run(used.ring, {&s1, 1}, 7);
    const std::uint32_t head = used.ring->head;
    // The first run has to leave head off 0; otherwise the check after reset could not tell a kept
    // head from one set back to 0.
    ASSERT_NE(head, 0u);

    ASSERT_EQ(vek_flib_pfftfilter_f32_t_reset(used.ring), 0);
    EXPECT_EQ(used.ring->head, head);
    // Bins run from 0 to half inclusive, B + 1 in all. Comparing bits also catches -0.0, which
    // would pass a comparison by value.
    for (std::uint32_t p = 0; p < used.ring->P; ++p)
        for (std::uint32_t k = 0; k <= used.ring->half; ++k)
            ASSERT_TRUE(vek_test::float_bits(used.ring->slots[p][k].re) == 0 &&
                        vek_test::float_bits(used.ring->slots[p][k].im) == 0)
                << "slot " << p << " bin " << k;
    // Reset gets the ring alone, while the overlap belongs to the Renderer and carries over
    // between runs. Without this call the tail of the first signal would leak into the second.
    render.zero_overlap();

    Ring fresh(L, B);
    Renderer fresh_render(B, fft.inst);
    const Source s2{&second, ir.ir};
    const std::vector<float> a = render.run(used.ring, {&s2, 1}, 8);
    const std::vector<float> b = fresh_render.run(fresh.ring, {&s2, 1}, 8);
    // The used ring starts at a non-zero head and the fresh one at 0, so equal bits also show that
    // the starting slot does not affect the result.
    EXPECT_TRUE(bitwise_equal(a, b));
}

// Input-side mode: the ring keeps the latest input spectra; process and process_acc form
// the output spectrum, which the caller inverse-transforms with overlap-add.
TEST(PfftConvolution, InputSideModeEqualsDirectConvolution) {
    const std::uint32_t L = 100, B = 32, N = 2 * B;
    Fft fft(N);
    const Response ra = random_response(L, kFc32, 12), rb = random_response(L, kFc32, 13);
    Ir ira(L, B, kFc32), irb(L, B, kFc32);
    Ring ring(L, B);
    GuardedBuffer<fc32> X(B + 1), Y(B + 1);
    GuardedBuffer<float> ola(B), block(B);
    // Sizing for kFc32 is enough because both responses have that type; kF32 or kI16 would need a
    // larger workspace.
    vek_test::GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(B, kFc32), 4);
    load(ira, ra, kFc32, fft, ws);
    load(irb, rb, kFc32, fft, ws);

    const std::vector<float> x = random_signal(5 * B, 14);
    std::vector<double> h(L);
    // Convolution is linear, so filtering x with both responses and adding equals filtering it
    // once with their sum.
    for (std::uint32_t i = 0; i < L; ++i) h[i] = ra.exact[i] + rb.exact[i];
    const std::vector<double> ref = direct_convolution(to_double(x), h);
    const std::size_t nblocks = blocks_for(ref.size(), B);
    std::vector<float> y(nblocks * B);
    for (std::size_t b = 0; b < nblocks; ++b) {
        for (std::uint32_t i = 0; i < B; ++i) block[i] = b * B + i < x.size() ? x[b * B + i] : 0.0f;
        // Alternate the two ways of feeding the ring.
        if (b % 2 == 0) {
            ASSERT_EQ(vek_flib_pfftfilter_f32_t_input_time(ring.ring, block.data(), fft.inst, ws.data()), 0);
        } else {
            // X receives the B + 1 bins of the zero-padded block, the form input_freq takes.
            // Either branch feeds the ring once per block, before the process calls read it.
            ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(fft.inst, block.data(),
                                                               reinterpret_cast<float*>(X.data()), ws.data()),
                      0);
            ASSERT_EQ(vek_flib_pfftfilter_f32_t_input_freq(ring.ring, X.data()), 0);
        }
        Y.fill(fc32{123.0f, -4.0f});  // process clears whatever the accumulator held
        ASSERT_EQ(vek_flib_pfftfilter_f32_t_process(ring.ring, ira.ir, Y.data()), 0);
        // This must follow process, which overwrites Y; in the opposite order the contribution of
        // irb would be lost.
        ASSERT_EQ(vek_flib_pfftfilter_f32_t_process_acc(ring.ring, irb.ir, Y.data()), 0);
        // The same ola buffer goes into each call because it carries the overlap from one block to
        // the next.
        ASSERT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(fft.inst, reinterpret_cast<const float*>(Y.data()),
                                                     y.data() + b * B, ola.data(), ws.data()),
                  0);
    }
    EXPECT_LE(max_error(y, ref), tolerance(h, to_double(x), N));
    EXPECT_TRUE(ring.mem.GuardsIntact());
    EXPECT_TRUE(ws.GuardsIntact());
    EXPECT_TRUE(Y.GuardsIntact());
}

}  // namespace
