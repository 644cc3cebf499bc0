// Partitioned convolution against a plain model of its arithmetic on interleaved spectra:
// the objects hold their spectra split and multiply each input into the slots piece by
// piece of bins, and every output sample must still come out bit for bit as the
// one-input-at-a-time interleaved multiply-accumulate gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "flib/vek-flib-pfftfilter-utility.h"
#include "pfftfilter_fixture.h"

namespace {

using namespace vek_test::pfft;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

// y += x h over half + 1 interleaved bins, rounded as the interleaved loop rounds:
// bins below half as y + (xr hr - xi hi) and y + (xr hi + xi hr), bin half as
// (y + xr hr) - xi hi and (y + xr hi) + xi hr.
void interleaved_mac(const float* x, const float* h, float* y, std::uint32_t half) {
    // Here the two products are combined first and then added to y. Take y = 1, xr hr = 2^-24 and
    // xi hi = -2^-24: re is 2^-23 and the sum is 1 + 2^-23.
    for (std::uint32_t k = 0; k < half; ++k) {
        const float re = x[2 * k] * h[2 * k] - x[2 * k + 1] * h[2 * k + 1];
        const float im = x[2 * k] * h[2 * k + 1] + x[2 * k + 1] * h[2 * k];
        y[2 * k] = y[2 * k] + re;
        y[2 * k + 1] = y[2 * k + 1] + im;
    }
    // Evaluated from left to right, the same numbers give another result at this bin: 1 + 2^-24
    // rounds back to 1, and so does the second addition. Folding this bin into the loop above
    // would therefore break the comparison by bits.
    const std::uint32_t k = half;
    y[2 * k] = y[2 * k] + x[2 * k] * h[2 * k] - x[2 * k + 1] * h[2 * k + 1];
    y[2 * k + 1] = y[2 * k + 1] + x[2 * k] * h[2 * k + 1] + x[2 * k + 1] * h[2 * k];
}

// The half-zero transforms of a response's partitions, as interleaved spectra of N + 2
// floats; 16-bit taps scaled by 2^-exponent first (exact in float).
std::vector<std::vector<float>> partition_spectra(const Response& r, std::uint8_t type, std::uint32_t B,
                                                  const Fft& fft) {
    // A block of B samples is transformed at twice its length, so that the linear convolution of
    // two blocks fits without wrapping round. The spectrum has B + 1 bins, which is N + 2 floats.
    const std::uint32_t N = 2 * B;
    const std::size_t L = r.exact.size();
    GuardedBlock ws(vek_flib_fft_r_i_f32_t_sizeof_workspace(N));
    std::vector<std::vector<float>> H;
    // This gives L / B partitions, rounded up. With L = 20 and B = 8 they start at taps 0, 8 and
    // 16, and the last one holds 4 taps followed by zeros.
    for (std::size_t first = 0; first < L; first += B) {
        std::vector<float> taps(B, 0.0f), spectrum(N + 2);
        for (std::size_t n = 0; n < B && first + n < L; ++n)
            taps[n] = type == kI16 ? static_cast<float>(r.i16[first + n]) * std::ldexp(1.0f, -r.exponent)
                                   : r.f32[first + n];
        // A non-fatal check is used because the fatal assertions of GoogleTest need a function
        // that returns void.
        EXPECT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(fft.inst, taps.data(), spectrum.data(), ws.data()), 0);
        H.push_back(spectrum);
    }
    return H;
}

// The output-side ring with interleaved slots, one input added at a time.
// Block b of the signal x (zero past its end), transformed with its zero upper half into X.
std::int32_t transform_block(const std::vector<float>& x, std::size_t b, std::vector<float>& block,
                             const Fft& fft, float* X, void* ws) {
    // The block length is taken from the scratch vector, so the caller must size it to B
    // beforehand. X needs room for 2 B + 2 floats.
    const std::size_t B = block.size();
    for (std::size_t n = 0; n < B; ++n) {
        const std::size_t at = b * B + n;
        // Past the end of the signal the block is filled with zeros, so the caller can go on
        // asking for blocks while the responses ring out.
        block[n] = at < x.size() ? x[at] : 0.0f;
    }
    // The status is returned and not checked here, so that the calling test can stop on a failure.
    return vek_flib_fft_r_i_f32_t_forward_half_zero(fft.inst, block.data(), X, ws);
}

// Models a ring of spectra still to be played: an input is multiplied with all partitions at once
// and added to the slots of the current and later outputs, and each output step takes one slot.
// All inputs of a block must be added before its output call.
struct InterleavedRing {
    InterleavedRing(std::uint32_t P, std::uint32_t B) : half(B), slots(P, std::vector<float>(2 * B + 2, 0.0f)) {}
    // Partition p delays its input by p blocks, so its product goes p slots beyond head: with 3
    // slots and head = 2, partition 1 lands in slot 0. H must not have more partitions than there
    // are slots, or the late ones would wrap onto an earlier output.
    void input(const float* X, const std::vector<std::vector<float>>& H) {
        for (std::size_t p = 0; p < H.size(); ++p)
            interleaved_mac(X, H[p].data(), slots[(head + p) % slots.size()].data(), half);
    }
    void output(const Fft& fft, float* out, float* ola) {
        GuardedBlock ws(vek_flib_fft_r_i_f32_t_sizeof_workspace(2 * half));
        // The inverse transform spans two blocks; ola carries the overlap from one call to the
        // next, so the caller must pass the same buffer each time and start it at zero.
        EXPECT_EQ(vek_flib_fft_r_i_f32_t_inverse_ola(fft.inst, slots[head].data(), out, ola, ws.data()), 0);
        // The slot just played becomes the one furthest ahead once head moves on, so it has to be
        // empty before new products are added to it.
        std::fill(slots[head].begin(), slots[head].end(), 0.0f);
        head = (head + 1) % slots.size();
    }
    std::uint32_t half;
    std::vector<std::vector<float>> slots;
    // This is the slot that the next output call will play.
    std::size_t head = 0;
};

TEST(PfftArithmetic, OutputSideEqualsTheInterleavedOneInputAtATimeSum) {
    // One and many inputs, odd counts, responses of lengths that are not multiples of 4
    // and shorter than the ring, sample types among the spectra, and blocks above 512
    // whose input spectrum is split in more than one piece.
    const struct {
        // L and type run in parallel, one entry per input, and must have the same length. The
        // longest L sets the size of the ring.
        std::uint32_t B;
        std::vector<std::uint32_t> L;
        std::vector<std::uint8_t> type;
    } cases[] = {
        {8, {1}, {kFc32}},
        {8, {20, 7, 33}, {kFc32, kFc32, kFc32}},
        {16, {50, 3, 16, 17, 49, 50, 33, 2}, {kFc32, kFc32, kFc32, kFc32, kFc32, kFc32, kFc32, kFc32}},
        {32, {100, 33, 96, 1, 64, 65, 31, 100, 99}, {kFc32, kFc32, kFc32, kFc32, kFc32, kFc32, kFc32, kFc32, kFc32}},
        {32,
         {100, 37, 90, 100, 5, 63, 100, 77, 100, 41, 99, 11},
         {kFc32, kF32, kFc32, kI16, kFc32, kFc32, kFc32, kFc32, kFc32, kF32, kFc32, kFc32}},
        {512, {1024, 1023, 513, 2001, 1500}, {kFc32, kFc32, kI16, kFc32, kFc32}},
        {1024, {3000, 1025, 7}, {kFc32, kF32, kFc32}},
        {2048, {4097, 2048, 6000}, {kFc32, kFc32, kFc32}},
    };
    std::uint32_t seed = 300;
    for (const auto& c : cases) {
        const std::size_t M = c.L.size();
        SCOPED_TRACE(::testing::Message() << "B " << c.B << " inputs " << M);
        const std::uint32_t N = 2 * c.B;
        const std::uint32_t Lmax = *std::max_element(c.L.begin(), c.L.end());
        Fft fft(N);
        Ring ring(Lmax, c.B);
        // The model takes its slot count from the same length and block size as the ring, so the
        // two wrap at the same output step.
        InterleavedRing model(vek_flib_pfft_get_partition_count(Lmax, c.B), c.B);
        GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(c.B, kF32), 4);
        std::vector<Response> r;
        std::vector<std::unique_ptr<Ir>> ir;
        std::vector<std::vector<std::vector<float>>> H;
        std::vector<std::vector<float>> x;
        r.reserve(M);
        for (std::size_t i = 0; i < M; ++i) {
            r.push_back(random_response(c.L[i], c.type[i], ++seed));
            ir.push_back(std::make_unique<Ir>(c.L[i], c.B, c.type[i]));
            ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(ir[i]->ir, r[i].taps(c.type[i]), r[i].exponent, fft.inst,
                                                          ws.data()),
                      0);
            H.push_back(partition_spectra(r[i], c.type[i], c.B, fft));
            // The signals differ in length and end inside a block: with B = 8 the first two have
            // 33 and 36 samples, so zero filling starts at a different place for each.
            x.push_back(random_signal(4 * c.B + 3 * i + 1, ++seed));
        }
        // This runs past the end of the longest convolution. With B = 8, three inputs and Lmax =
        // 33, the last signal has 39 samples and the result 39 + 33 - 1 = 71, while (32 + 9 + 33)
        // / 8 + 2 = 11 blocks give 88.
        const std::size_t blocks = (4 * c.B + 3 * M + Lmax) / c.B + 2;
        GuardedBuffer<fc32> X(c.B + 1);
        GuardedBuffer<float> out(c.B), ola(c.B);
        std::vector<float> block(c.B), X_model(N + 2), out_model(c.B), ola_model(c.B, 0.0f);
        // The overlap is read by the first output call, so it must start silent, as ola_model
        // does.
        ola.fill(0.0f);
        for (std::size_t b = 0; b < blocks; ++b) {
            for (std::size_t i = 0; i < M; ++i) {
                ASSERT_EQ(transform_block(x[i], b, block, fft, reinterpret_cast<float*>(X.data()), ws.data()), 0);
                // The copy is taken before the library call, so the model gets the spectrum
                // exactly as the ring received it.
                std::memcpy(X_model.data(), X.data(), sizeof(float) * (N + 2));
                ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_input(ring.ring, X.data(), ir[i]->ir, fft.inst,
                                                                      ws.data()),
                          0);
                model.input(X_model.data(), H[i]);
                // The caller may reuse its spectrum at once.
                X.fill(fc32{1e30f, -1e30f});
            }
            // One output call follows all inputs of the block; it moves the ring on, so a response
            // added after it would come out a block late.
            ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_output(ring.ring, out.data(), ola.data(), fft.inst,
                                                                   ws.data()),
                      0);
            model.output(fft, out_model.data(), ola_model.data());
            // Float sums depend on the order of their terms, so equal bits also show that the
            // inputs were accumulated in the order in which they were given.
            ASSERT_TRUE(bitwise_equal({out.data(), c.B}, out_model)) << "block " << b;
        }
        EXPECT_TRUE(ring.mem.GuardsIntact());
        EXPECT_TRUE(ws.GuardsIntact());
        for (const auto& o : ir) EXPECT_TRUE(o->mem.GuardsIntact());
    }
}

// One spectrum into two rings at once, as the two ears take it: each ring must render bit
// for bit as the interleaved model fed one input at a time. Rings of different lengths,
// responses of different partition counts (either one longer, odd counts, shorter than
// the ring), blocks whose spectrum is split in more than one piece, responses of samples
// (which take one ring after the other) and the same ring given twice.
TEST(PfftArithmetic, PairInputEqualsTheInterleavedModelForEachRing) {
    // One signal with its two responses: La and ta describe the one for the first ring, Lb and tb
    // the one for the second.
    struct Input {
        std::uint32_t La, Lb;
        std::uint8_t ta, tb;
    };
    const struct {
        // ring_a and ring_b are response lengths in samples. In the table below no response is
        // longer than the ring it feeds, as the slot arithmetic of the model requires.
        std::uint32_t B, ring_a, ring_b;
        bool same;
        std::vector<Input> inputs;
    } cases[] = {
        {8, 20, 33, false, {{20, 33, kFc32, kFc32}, {7, 1, kFc32, kFc32}, {17, 33, kFc32, kFc32}}},
        {8, 41, 9, false, {{41, 9, kFc32, kFc32}, {25, 9, kFc32, kFc32}}},
        {32,
         100,
         100,
         false,
         {{100, 100, kFc32, kFc32}, {33, 96, kFc32, kFc32}, {96, 33, kFc32, kFc32}, {1, 64, kFc32, kFc32},
          {100, 77, kF32, kFc32}, {65, 100, kFc32, kI16}, {99, 99, kFc32, kFc32}}},
        {32, 160, 100, false, {{160, 100, kFc32, kFc32}, {129, 31, kFc32, kFc32}, {5, 97, kFc32, kFc32}}},
        {32, 100, 100, true, {{100, 37, kFc32, kFc32}, {64, 100, kFc32, kFc32}, {100, 100, kF32, kFc32}}},
        {512, 1024, 1024, false, {{1024, 1024, kFc32, kFc32}, {1023, 1000, kFc32, kFc32}, {513, 1024, kFc32, kFc32}}},
        {1024, 3000, 1025, false, {{3000, 1025, kFc32, kFc32}, {1025, 7, kFc32, kFc32}, {7, 1024, kFc32, kFc32}}},
    };
    std::uint32_t seed = 700;
    for (const auto& c : cases) {
        const std::size_t M = c.inputs.size();
        SCOPED_TRACE(::testing::Message() << "B " << c.B << " rings " << c.ring_a << ", " << c.ring_b
                                          << (c.same ? " (one ring twice)" : ""));
        const std::uint32_t N = 2 * c.B;
        Fft fft(N);
        Ring ring_a(c.ring_a, c.B), ring_b(c.ring_b, c.B);
        // With same set, both ring arguments of the pair call point to ring a, and ring b gets no
        // input.
        vek_flib_pfftfilter_f32_t* rb = c.same ? ring_a.ring : ring_b.ring;
        InterleavedRing model_a(vek_flib_pfft_get_partition_count(c.ring_a, c.B), c.B);
        InterleavedRing model_b(vek_flib_pfft_get_partition_count(c.ring_b, c.B), c.B);
        GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(c.B, kF32), 4);
        std::vector<std::unique_ptr<Ir>> ir_a, ir_b;
        std::vector<std::vector<std::vector<float>>> H_a, H_b;
        std::vector<std::vector<float>> x;
        for (const Input& in : c.inputs) {
            for (int side = 0; side < 2; ++side) {
                const std::uint32_t L = side ? in.Lb : in.La;
                const std::uint8_t type = side ? in.tb : in.ta;
                // The response is gone at the end of this pass, so the coefficient object and the
                // model spectra must both be complete by then.
                const Response r = random_response(L, type, ++seed);
                auto ir = std::make_unique<Ir>(L, c.B, type);
                ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(ir->ir, r.taps(type), r.exponent, fft.inst, ws.data()),
                          0);
                (side ? H_b : H_a).push_back(partition_spectra(r, type, c.B, fft));
                (side ? ir_b : ir_a).push_back(std::move(ir));
            }
            // x.size() is the index of the signal being added, so with B = 8 the lengths are 25,
            // 30, 35 and so on.
            x.push_back(random_signal(3 * c.B + 5 * x.size() + 1, ++seed));
        }
        // The longest signal has 3 B + 5 (M - 1) + 1 samples and the longer ring decides the tail,
        // so this count runs past the end of both outputs.
        const std::size_t blocks = (3 * c.B + 5 * M + std::max(c.ring_a, c.ring_b)) / c.B + 2;
        GuardedBuffer<fc32> X(c.B + 1);
        GuardedBuffer<float> out_a(c.B), ola_a(c.B), out_b(c.B), ola_b(c.B);
        ola_a.fill(0.0f);
        ola_b.fill(0.0f);
        // Each ring needs an overlap buffer of its own because it carries sound from block to
        // block. The single model_out is enough, as it is compared before it is reused.
        std::vector<float> block(c.B), X_model(N + 2), model_out(c.B), model_ola_a(c.B, 0.0f), model_ola_b(c.B, 0.0f);
        for (std::size_t b = 0; b < blocks; ++b) {
            for (std::size_t i = 0; i < M; ++i) {
                ASSERT_EQ(transform_block(x[i], b, block, fft, reinterpret_cast<float*>(X.data()), ws.data()), 0);
                std::memcpy(X_model.data(), X.data(), sizeof(float) * (N + 2));
                ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_input_pair(ring_a.ring, rb, X.data(), ir_a[i]->ir,
                                                                           ir_b[i]->ir, fft.inst, ws.data()),
                          0);
                // For one ring given twice, both products go into model a, first that of response
                // a and then that of response b. The order matters, since swapping two float
                // additions can change the last bit.
                model_a.input(X_model.data(), H_a[i]);
                (c.same ? model_a : model_b).input(X_model.data(), H_b[i]);
                // Overwriting the spectrum with huge values exposes a ring that would still read
                // it after the call has returned.
                X.fill(fc32{1e30f, -1e30f});
            }
            ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_output(ring_a.ring, out_a.data(), ola_a.data(), fft.inst,
                                                                   ws.data()),
                      0);
            model_a.output(fft, model_out.data(), model_ola_a.data());
            ASSERT_TRUE(bitwise_equal({out_a.data(), c.B}, model_out)) << "ring a, block " << b;
            // Both responses went into ring a, and neither ring b nor its model received anything,
            // so there is no second output to compare.
            if (c.same) continue;
            ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_output(ring_b.ring, out_b.data(), ola_b.data(), fft.inst,
                                                                   ws.data()),
                      0);
            model_b.output(fft, model_out.data(), model_ola_b.data());
            ASSERT_TRUE(bitwise_equal({out_b.data(), c.B}, model_out)) << "ring b, block " << b;
        }
        EXPECT_TRUE(ring_a.mem.GuardsIntact());
        EXPECT_TRUE(ring_b.mem.GuardsIntact());
        EXPECT_TRUE(ws.GuardsIntact());
        EXPECT_TRUE(X.GuardsIntact());
    }
}

// Here the ring keeps the spectra of past inputs and the products are formed when an output is
// wanted, so the model is a history of spectra and not of pending sums.
TEST(PfftArithmetic, InputSideEqualsTheInterleavedSumOverPartitions) {
    const struct {
        // The lengths cover a response shorter than a block, whole multiples (96 = 3 x 32) and one
        // tap beyond a multiple: 257 = 4 x 64 + 1 needs 5 partitions.
        std::uint32_t B, L;
    } cases[] = {{8, 20}, {8, 1}, {32, 100}, {32, 96}, {64, 257}};
    std::uint32_t seed = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "B " << c.B << " L " << c.L);
        const std::uint32_t N = 2 * c.B;
        const std::uint32_t P = vek_flib_pfft_get_partition_count(c.L, c.B);
        Fft fft(N);
        Ring ring(c.L, c.B);
        Ir ir(c.L, c.B, kFc32);
        GuardedBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(c.B, kFc32), 4);
        const Response r = random_response(c.L, kFc32, ++seed);
        ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(ir.ir, r.f32.data(), 0, fft.inst, ws.data()), 0);
        const std::vector<std::vector<float>> H = partition_spectra(r, kFc32, c.B, fft);
        // Three blocks more than there are partitions make the history wrap, so the oldest spectra
        // are overwritten and must no longer count.
        const std::vector<float> x = random_signal((P + 3) * c.B, ++seed);
        std::vector<std::vector<float>> history(P, std::vector<float>(N + 2, 0.0f));
        std::size_t head = 0;
        GuardedBuffer<fc32> Y(c.B + 1), Xf(c.B + 1);
        std::vector<float> Y_model(N + 2);
        GuardedBlock fws(vek_flib_fft_r_i_f32_t_sizeof_workspace(N));
        for (std::size_t b = 0; b < P + 3; ++b) {
            const float* block = x.data() + b * c.B;
            // head moves before the block is stored, so it points to the newest spectrum during
            // the sums below.
            head = (head + 1) % P;
            ASSERT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(fft.inst, block, history[head].data(), fws.data()), 0);
            // Odd blocks arrive as spectra, even ones as samples.
            if (b % 2) {
                // The library is handed a copy, so it cannot alter the model's history.
                std::memcpy(Xf.data(), history[head].data(), sizeof(float) * (N + 2));
                ASSERT_EQ(vek_flib_pfftfilter_f32_t_input_freq(ring.ring, Xf.data()), 0);
            } else {
                // The history above was filled by the same half-zero transform, so a block given
                // as samples must be stored with the same bits as one given as a spectrum.
                ASSERT_EQ(vek_flib_pfftfilter_f32_t_input_time(ring.ring, block, fft.inst, ws.data()), 0);
            }
            // process_acc onto a non-zero Y, then process from zero.
            for (std::uint32_t k = 0; k <= c.B; ++k) Y[k] = fc32{0.5f * k, -0.25f * k};
            // The model starts from the same ramp as Y, so the accumulated result shows whether
            // the old content was kept and in which order the products were added.
            for (std::uint32_t k = 0; k <= c.B; ++k) Y_model[2 * k] = 0.5f * k, Y_model[2 * k + 1] = -0.25f * k;
            // Partition p meets the block that came in p steps ago. Adding P first keeps the
            // unsigned index from going below zero: with P = 3 and head = 1, partitions 0, 1 and 2
            // take slots 1, 0 and 2.
            for (std::uint32_t p = 0; p < P; ++p)
                interleaved_mac(history[(head + P - p) % P].data(), H[p].data(), Y_model.data(), c.B);
            ASSERT_EQ(vek_flib_pfftfilter_f32_t_process_acc(ring.ring, ir.ir, Y.data()), 0);
            ASSERT_TRUE(bitwise_equal({reinterpret_cast<const float*>(Y.data()), N + 2}, Y_model)) << "block " << b;
            std::fill(Y_model.begin(), Y_model.end(), 0.0f);
            for (std::uint32_t p = 0; p < P; ++p)
                interleaved_mac(history[(head + P - p) % P].data(), H[p].data(), Y_model.data(), c.B);
            // Y still holds the accumulated result here, so this call must overwrite it. It also
            // uses the same history as the call before, which means that forming an output must
            // not advance the ring.
            ASSERT_EQ(vek_flib_pfftfilter_f32_t_process(ring.ring, ir.ir, Y.data()), 0);
            ASSERT_TRUE(bitwise_equal({reinterpret_cast<const float*>(Y.data()), N + 2}, Y_model)) << "block " << b;
        }
        EXPECT_TRUE(Y.GuardsIntact());
        EXPECT_TRUE(ring.mem.GuardsIntact());
    }
}

// Inputs added before reset are dropped by it: the next output is silent and the ring
// then renders as a fresh one.
TEST(PfftArithmetic, ResetDropsWaitingInputs) {
    // A response of 100 taps in blocks of 32 takes 4 partitions, so an input waits in later slots
    // as well as in the next one to be played.
    const std::uint32_t L = 100, B = 32;
    Fft fft(2 * B);
    const Response r = random_response(L, kFc32, 500);
    Ir ir(L, B, kFc32);
    Renderer render(B, fft.inst);
    ASSERT_EQ(vek_flib_pfftfilter_ir_f32_t_set_ir(ir.ir, r.f32.data(), 0, fft.inst, render.workspace().data()), 0);
    GuardedBuffer<fc32>& X = render.spectrum();
    X.fill(fc32{1.0f, -2.0f});
    Ring used(L, B), fresh(L, B);
    // Three inputs pile up with no output between them. The response is already held as spectra,
    // and the call is expected to succeed with neither a transform nor a workspace.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_input(used.ring, X.data(), ir.ir, nullptr, nullptr), 0);
    ASSERT_EQ(vek_flib_pfftfilter_f32_t_reset(used.ring), 0);
    // The output starts at 7, so silence must actually be written and cannot be left over from the
    // initialization.
    std::vector<float> out(B, 7.0f), ola(B, 0.0f);
    ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_output(used.ring, out.data(), ola.data(), fft.inst,
                                                           render.workspace().data()),
              0);
    // Zero bits mean +0, so a -0 would fail as well as any leftover sound.
    for (std::uint32_t n = 0; n < B; ++n) ASSERT_EQ(vek_test::float_bits(out[n]), 0u) << n;
    // The overlap must be silent too, since otherwise the dropped inputs would still be heard in
    // the next block.
    for (float v : ola) ASSERT_EQ(vek_test::float_bits(v), 0u);
    // One output step later the fresh ring's head matches the used one's.
    std::vector<float> o2(B), l2(B, 0.0f);
    ASSERT_EQ(vek_flib_pfftfilter_f32_t_convolution_output(fresh.ring, o2.data(), l2.data(), fft.inst,
                                                           render.workspace().data()),
              0);
    const std::vector<float> x = random_signal(5 * B, 501);
    const Source s{&x, ir.ir};
    // Each ring gets its own renderer, so nothing kept by one run can affect the other.
    Renderer a(B, fft.inst), b(B, fft.inst);
    EXPECT_TRUE(bitwise_equal(a.run(used.ring, {&s, 1}, 8), b.run(fresh.ring, {&s, 1}, 8)));
}

}  // namespace
