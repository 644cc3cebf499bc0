// Partitioned convolution: delayed preparation of spectra, and refusals that must leave
// every object byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "flib/vek-flib-pfftfilter-utility.h"
#include "pfftfilter_fixture.h"

namespace {

using namespace vek_test::pfft;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;


// Loads the same taps twice, once with preparation put off and then done in uneven steps, once at
// load time, and renders the same signal through both. The outputs must match in every bit, not
// just within a tolerance.
TEST(PfftDelayed, PreparationSequenceThenEqualsImmediateLoadBitForBit) {
    const std::uint32_t L = 96, B = 32;  // three partitions
    // A block of 32 convolved with a partition of 32 gives 32 + 32 - 1 = 63 samples, which fit a
    // transform of 64 without wrapping round. That is why the FFT is twice the block length.
    Fft fft(2 * B);
    const Response r = random_response(L, kFc32, 21);
    const std::vector<float> x = random_signal(6 * B, 22);
    GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(B, kFc32), 4);

    Ir delayed(L, B, kFc32);
    // Null for both the FFT and the workspace is what defers the work. The load itself still
    // succeeds, and all three partitions count as pending.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(delayed.ir, r.f32.data(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(delayed.ir), 0u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(delayed.ir), 3u);

    // Refused while pending, with the ring unchanged.
    Ring ring(L, B);
    // The spectrum of a real transform of 2 * B = 64 points has B + 1 = 33 bins.
    GuardedBuffer<fc32> X(B + 1);
    X.fill(fc32{1.0f, 0.5f});
    const std::vector<std::uint8_t> before = ring.bytes();
    EXPECT_EQ(vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, X.data(), delayed.ir, fft.inst, ws.data()),
              VEK_ERR_BAD_FORMAT);
    EXPECT_EQ(ring.bytes(), before);

    // The second argument caps how many partitions this call may prepare: 1 takes the count from 3
    // to 2, and one partition done is not enough to make the response ready.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_delayed_process(delayed.ir, 1, fft.inst, ws.data()), 0);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(delayed.ir), 2u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(delayed.ir), 0u);
    // A cap of zero is accepted and changes nothing, so the count stays at 2.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_delayed_process(delayed.ir, 0, fft.inst, ws.data()), 0);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(delayed.ir), 2u);
    // A cap above what is left is no error: with two partitions pending, 100 prepares those two
    // and stops.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_delayed_process(delayed.ir, 100, fft.inst, ws.data()), 0);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(delayed.ir), 0u);
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_is_ready(delayed.ir), 1u);
    // Calling again once the response is ready still returns 0, so a caller can keep calling it
    // without checking the state first.
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_delayed_process(delayed.ir, 5, fft.inst, ws.data()), 0);
    EXPECT_TRUE(ws.GuardsIntact());

    Ir immediate(L, B, kFc32);
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(immediate.ir, r.f32.data(), 0, fft.inst, ws.data()), 0);
    const Source sd{&x, delayed.ir}, si{&x, immediate.ir};
    // The deferred response plays through the ring that refused the call above, the immediate one
    // through a fresh ring. Equal bits therefore also show that the refusal left no trace in the
    // first ring.
    Ring ring_i(L, B);
    Renderer rd(B, fft.inst), ri(B, fft.inst);
    // Six blocks of signal and three of response give 192 + 96 - 1 = 287 samples, which fit in
    // nine blocks of 32, or 288.
    const std::vector<float> yd = rd.run(ring.ring, {&sd, 1}, 9);
    const std::vector<float> yi = ri.run(ring_i.ring, {&si, 1}, 9);
    EXPECT_TRUE(bitwise_equal(yd, yi));
    // And the result is the convolution itself.
    const std::vector<double> ref = vek_test::direct_convolution(to_double(x), r.exact);
    // The reference is summed directly in double, so the float FFT path can only come close to it.
    // Without this check, two renderings that were wrong in the same way would still pass.
    EXPECT_LE(max_error(yd, ref), tolerance(r.exact, to_double(x), 2 * B));

    // A reload without an FFT instance makes the response pending again.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(immediate.ir, r.f32.data(), 0, nullptr, nullptr), 0);
    // This response was ready and had been rendered from. The new load must discard that state and
    // count all three partitions again.
    EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(immediate.ir), 3u);
}

// Delayed preparation of 16-bit or float responses has nothing to transform; it must not
// treat their sample buffers as spectra.
TEST(PfftDelayed, DoesNothingForSampleTypes) {
    // 100 is not a multiple of 32: three partitions take 96 taps and a fourth holds the last 4, so
    // a partly filled partition is covered too.
    const std::uint32_t L = 100, B = 32;
    Fft fft(2 * B);
    GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(B, kF32), 4);
    for (std::uint8_t type : {kI16, kF32}) {
        const Response r = random_response(L, type, 23);
        Ir ir(L, B, type);
        ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(ir.ir, r.taps(type), r.exponent, nullptr, nullptr), 0);
        // Taken after the load, so that the comparison below sees only what the delayed call does.
        const std::vector<std::uint8_t> before = ir.bytes();
        // The call must report success and not refuse the type, even with a cap far above the
        // number of partitions.
        EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_delayed_process(ir.ir, 100, fft.inst, ws.data()), 0);
        EXPECT_EQ(ir.bytes(), before);
        EXPECT_TRUE(ir.mem.GuardsIntact());
    }
}

// Every refused call returns its code and leaves ring, response and caller buffers as
// they were, byte for byte.
TEST(PfftRefusals, LeaveEveryObjectUnchanged) {
    const std::uint32_t L = 96, B = 32;
    // The 128-point FFT is the right one for other_block, whose blocks are 64 long, and the wrong
    // one in the cases that expect a size mismatch at block length 32.
    Fft fft(2 * B), fft_big(4 * B);
    // Sized for the longer block of 64, because this one workspace serves calls with both FFT
    // sizes.
    GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(2 * B, kF32), 4);

    // A ring with history, responses of every kind, and caller buffers with contents.
    Ring ring(L, B);
    Ir fc(L, B, kFc32), f32(L, B, kF32), i16(L, B, kI16), pending(L, B, kFc32);
    // Each of these differs from the ring in one respect: other_block has the same 96 taps in
    // blocks of 64, while longer has the ring's block length but 128 taps, four partitions against
    // the ring's three.
    Ir other_block(L, 2 * B, kFc32), longer(L + B, B, kFc32);
    // The float taps run to L + B = 128 because longer reads that many. The responses of 96 taps
    // load from the same array and use its first 96.
    const Response rf = random_response(L + B, kF32, 24), ri = random_response(L, kI16, 25);
    // These loads are asserted because the cases below rely on the states they set up. If fc were
    // not ready, for example, a pair call could be refused for its first response and not for the
    // second.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(fc.ir, rf.f32.data(), 0, fft.inst, ws.data()), 0);
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(f32.ir, rf.f32.data(), 0, nullptr, nullptr), 0);
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(i16.ir, ri.i16.data(), 15, nullptr, nullptr), 0);
    // Left without an FFT on purpose and never prepared, so it stays pending through all the
    // cases.
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(pending.ir, rf.f32.data(), 0, nullptr, nullptr), 0);
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(other_block.ir, rf.f32.data(), 0, fft_big.inst, ws.data()), 0);
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(longer.ir, rf.f32.data(), 0, fft.inst, ws.data()), 0);
    {
        const std::vector<float> x = random_signal(2 * B, 26);
        const Source s{&x, fc.ir};
        Renderer warm(B, fft.inst);
        warm.run(ring.ring, {&s, 1}, 1);
        // One more input without output, so that several slots hold data.
        ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, warm.spectrum().data(), fc.ir, fft.inst,
                                                              ws.data()),
                  0);
    }
    GuardedBuffer<fc32> X(B + 1), Y(B + 1);
    GuardedBuffer<float> out(B), ola(B), block(B);
    // The caller buffers get distinct nonzero contents, so that a refused call which clears or
    // overwrites one of them shows up in the comparison.
    X.fill(fc32{0.25f, -1.0f});
    Y.fill(fc32{3.0f, 4.0f});
    out.fill(7.0f);
    ola.fill(-2.0f);
    block.fill(0.5f);
    const std::vector<float> taps(L + B, 0.125f);
    const std::vector<std::int16_t> taps16(L, 1000);

    // Each row spoils one thing in an otherwise valid call. Null pointers, exponents out of range
    // and responses that do not fit the ring give VEK_ERR_INVALID_ARG; a pending response, the
    // wrong storage type or an FFT of the wrong size gives VEK_ERR_BAD_FORMAT. In the pair rows
    // with a bad second response the first is valid, so both must be checked before either is
    // added to a ring.
    const struct {
        const char* what;
        std::int32_t expected;
        // The lambdas capture by reference and run only in the loop below, after the first
        // snapshot has been taken.
        std::function<std::int32_t()> call;
    } cases[] = {
        {"input with a pending response", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, X.data(), pending.ir, fft.inst, ws.data()); }},
        {"input with a response of another block length", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, X.data(), other_block.ir, fft.inst, ws.data()); }},
        {"input with a response longer than the ring", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, X.data(), longer.ir, fft.inst, ws.data()); }},
        {"float input with an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, X.data(), f32.ir, fft_big.inst, ws.data()); }},
        {"16-bit input with an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, X.data(), i16.ir, fft_big.inst, ws.data()); }},
        {"input with a null spectrum", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, nullptr, fc.ir, fft.inst, ws.data()); }},
        {"pair whose second response is pending", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input_pair(ring.ring, ring.ring, X.data(), fc.ir, pending.ir, fft.inst, ws.data()); }},
        {"pair whose second response is longer than the ring", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input_pair(ring.ring, ring.ring, X.data(), fc.ir, longer.ir, fft.inst, ws.data()); }},
        {"pair whose first response has another block length", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input_pair(ring.ring, ring.ring, X.data(), other_block.ir, fc.ir, fft.inst, ws.data()); }},
        {"pair whose second response of samples has an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input_pair(ring.ring, ring.ring, X.data(), fc.ir, f32.ir, fft_big.inst, ws.data()); }},
        {"pair without a second ring", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input_pair(ring.ring, nullptr, X.data(), fc.ir, fc.ir, fft.inst, ws.data()); }},
        {"pair with a null spectrum", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_input_pair(ring.ring, ring.ring, nullptr, fc.ir, fc.ir, fft.inst, ws.data()); }},
        {"output with an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_output(ring.ring, out.data(), ola.data(), fft_big.inst, ws.data()); }},
        {"output with a null overlap buffer", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_convolution_output(ring.ring, out.data(), nullptr, fft.inst, ws.data()); }},
        {"spectra with an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_ir_f32_t_set_ir(fc.ir, taps.data(), 0, fft_big.inst, ws.data()); }},
        {"pending response loaded with an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_ir_f32_t_set_ir(pending.ir, taps.data(), 0, fft_big.inst, ws.data()); }},
        {"16-bit exponent 31", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_ir_f32_t_set_ir(i16.ir, taps16.data(), 31, nullptr, nullptr); }},
        {"16-bit exponent -1", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_ir_f32_t_set_ir(i16.ir, taps16.data(), -1, nullptr, nullptr); }},
        {"null taps", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_ir_f32_t_set_ir(f32.ir, nullptr, 0, nullptr, nullptr); }},
        {"delayed preparation with an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_ir_f32_t_delayed_process(pending.ir, 1, fft_big.inst, ws.data()); }},
        {"delayed preparation without an FFT", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_ir_f32_t_delayed_process(pending.ir, 1, nullptr, ws.data()); }},
        {"time input with an FFT of another size", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_input_time(ring.ring, block.data(), fft_big.inst, ws.data()); }},
        {"time input with null samples", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_input_time(ring.ring, nullptr, fft.inst, ws.data()); }},
        {"time input without an FFT", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_input_time(ring.ring, block.data(), nullptr, ws.data()); }},
        {"frequency input with a null spectrum", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_input_freq(ring.ring, nullptr); }},
        {"process with a pending response", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_process(ring.ring, pending.ir, Y.data()); }},
        {"process with a float response", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_process(ring.ring, f32.ir, Y.data()); }},
        {"accumulate with a 16-bit response", VEK_ERR_BAD_FORMAT,
         [&] { return vek_flib_pfftfilter_f32_t_process_acc(ring.ring, i16.ir, Y.data()); }},
        {"accumulate with a response longer than the ring", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_process_acc(ring.ring, longer.ir, Y.data()); }},
        {"process into a null accumulator", VEK_ERR_INVALID_ARG,
         [&] { return vek_flib_pfftfilter_f32_t_process(ring.ring, fc.ir, nullptr); }},
    };

    // Copies the bytes of all six responses, the ring and four caller buffers in a fixed order, so
    // that two snapshots can be compared as a whole. The workspace is left out, since it is
    // scratch memory; only its guards are checked at the end.
    const auto snapshot = [&] {
        std::vector<std::vector<std::uint8_t>> s;
        for (const Ir* o : {&fc, &f32, &i16, &pending, &other_block, &longer}) s.push_back(o->bytes());
        s.push_back(ring.bytes());
        // Compares storage and not float values, so a change from 0.0 to -0.0 counts, and a NaN
        // equals itself when its bits are the same.
        const auto raw = [](const auto& buf) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(buf.data());
            return std::vector<std::uint8_t>(p, p + buf.size() * sizeof(buf[0]));
        };
        s.push_back(raw(X));
        s.push_back(raw(Y));
        s.push_back(raw(out));
        s.push_back(raw(ola));
        return s;
    };
    // One snapshot serves all rows. A call that changes something makes the later rows fail as
    // well, so the first failure message names the culprit.
    const auto before = snapshot();
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        // Comparing inside EXPECT_TRUE keeps a failure message down to the name of the case,
        // without printing the byte vectors.
        EXPECT_TRUE(snapshot() == before) << c.what << " changed something";
    }
    for (const Ir* o : {&fc, &f32, &i16, &pending, &other_block, &longer}) EXPECT_TRUE(o->mem.GuardsIntact());
    EXPECT_TRUE(ring.mem.GuardsIntact());
    EXPECT_TRUE(ws.GuardsIntact());
}

}  // namespace
