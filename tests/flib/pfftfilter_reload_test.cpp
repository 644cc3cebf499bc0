// Reloading a spectral response whose length is not a multiple of the block, with its
// preparation deferred: the last partition's padding must be zero again, whatever the
// previous response's spectra left in that buffer.
#include <gtest/gtest.h>

#include "pfftfilter_fixture.h"

namespace {

using namespace vek_test::pfft;
using vek_test::GuardedBlock;

TEST(PfftDelayed, ReloadOfAShorterLastPartitionEqualsAnImmediateLoadBitForBit) {
    const std::uint32_t B = 32;
    Fft fft(2 * B);
    GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(B, kFc32), 4);
    const std::vector<float> x = random_signal(7 * B, 31);
    for (const std::uint32_t L : {80u, 33u, 95u}) {
        SCOPED_TRACE(L);
        const Response first = random_response(L, kFc32, 32);
        const Response second = random_response(L, kFc32, 33);

        // First response prepared (the buffers now hold its spectra), then the second
        // one loaded over it and prepared later.
        Ir delayed(L, B, kFc32);
        ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(delayed.ir, first.f32.data(), 0, fft.inst, ws.data()), 0);
        ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(delayed.ir, second.f32.data(), 0, nullptr, nullptr), 0);
        ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_delayed_process(delayed.ir, 100, fft.inst, ws.data()), 0);
        ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(delayed.ir), 1u);

        Ir immediate(L, B, kFc32);
        ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(immediate.ir, second.f32.data(), 0, fft.inst, ws.data()), 0);
        for (std::uint32_t p = 0; p < delayed.ir->P; ++p)
            EXPECT_EQ(std::memcmp(delayed.ir->partitions[p], immediate.ir->partitions[p], (B + 1) * sizeof(fc32)), 0)
                << "partition " << p;

        const Source sd{&x, delayed.ir}, si{&x, immediate.ir};
        Ring rd(L, B), ri(L, B);
        Renderer a(B, fft.inst), b(B, fft.inst);
        const std::vector<float> yd = a.run(rd.ring, {&sd, 1}, 10);
        const std::vector<float> yi = b.run(ri.ring, {&si, 1}, 10);
        EXPECT_TRUE(bitwise_equal(yd, yi));
        const std::vector<double> ref = vek_test::direct_convolution(to_double(x), second.exact);
        EXPECT_LE(max_error(yd, ref), tolerance(second.exact, to_double(x), 2 * B));
    }
}

}  // namespace
