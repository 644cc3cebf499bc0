// BIX3D processing: the three paths against a double-precision model and against the
// common kernels composed step by step, the closed-form edge cases, and lengths that are
// no multiple of the vector width, with guard regions after every buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bix3d_reference.h"
#include "effects/common/bix_filters.h"
#include "effects/common/bix_math.h"
#include "support/guarded_buffer.h"

namespace {

using namespace bix3d_test;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

// Deterministic test signal: a tone pair plus uniform noise, different per channel.
std::vector<float> signal(int n, int seed) {
    std::vector<float> x(n);
    // The seed sets the generator's start as well as the tones, so the two channels of a block get
    // unrelated noise.
    std::uint32_t s = 12345u + 977u * static_cast<std::uint32_t>(seed);
    for (int i = 0; i < n; ++i) {
        // A linear congruential step that relies on unsigned wrap-around modulo 2^32, which makes
        // the sequence the same on each platform.
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 lie in [0, 1), so the noise lies in [-0.3, 0.3). With
        // tones of 0.3 and 0.2 the signal stays below 0.8 in magnitude.
        const double noise = (static_cast<double>(s >> 8) / 16777216.0 - 0.5) * 0.6;
        x[i] = static_cast<float>(0.3 * std::sin(0.05 * (seed + 1) * i) +
                                  0.2 * std::sin(0.9 * i + seed) + noise);
    }
    return x;
}

// Lengths of consecutive blocks: the suite's 64 and lengths that are no multiple of 4 or 8.
constexpr int kBlocks[] = {64, 64, 13, 1, 8, 100, 3, 64};

void apply(_BIX_BIX3D_Obj_t* o, const Controls& c) {
    // A failed ASSERT returns from this helper but not from the test that called it, and so needs
    // a void function.
    ASSERT_EQ(BIX_BIX3D_SetEnable(o, c.enable ? 1 : 0), 0);
    ASSERT_EQ(BIX_BIX3D_SetMode(o, static_cast<std::uint32_t>(c.mode)), 0);
    ASSERT_EQ(BIX_BIX3D_SetHeadphoneEnable(o, static_cast<std::uint32_t>(c.headphone)), 0);
    ASSERT_EQ(BIX_BIX3D_SetHighBitRateEnable(o, static_cast<std::uint32_t>(c.highBitRate)), 0);
}

struct Q15Controls {
    // The order matters, since the tests fill this struct by position.
    std::int16_t in, out, bypass, space, centre;
};

Controls with_levels(Controls c, const Q15Controls& q) {
    // The model divides in double, while the stage stores a rounded float. That small difference
    // is part of what the model test's tolerance has to absorb.
    c.inputGain = q.in / 32767.0;
    c.outputGain = q.out / 32767.0;
    c.bypassGain = q.bypass / 32767.0;
    c.space = q.space / 32767.0;
    c.centre = q.centre / 32767.0;
    return c;
}

void apply_levels(_BIX_BIX3D_Obj_t* o, const Q15Controls& q) {
    // Levels go in through the public setters, so their Q15 conversion is exercised together with
    // the processing.
    ASSERT_EQ(BIX_BIX3D_SetInputGain(o, q.in), 0);
    ASSERT_EQ(BIX_BIX3D_SetOutputGain(o, q.out), 0);
    ASSERT_EQ(BIX_BIX3D_SetBypassGain(o, q.bypass), 0);
    ASSERT_EQ(BIX_BIX3D_SetSpaceLevel(o, q.space), 0);
    ASSERT_EQ(BIX_BIX3D_SetCenterLevel(o, q.centre), 0);
}

// Every mode, init-filter selection and rate, at the defaults and at other levels, over
// several blocks of mixed lengths, in place and from separate input buffers.
TEST(Bix3dProcess, MatchesDoublePrecisionModel) {
    // In Q15, 32767 becomes a gain of exactly 1.0. The second row is roughly 0.9, 0.8, 0.5, 0.6
    // and 0.45, so the gain steps really run.
    const Q15Controls levels[] = {{32767, 32767, 32767, 26214, 16384},  // unit gains skip
                                  {29491, 26214, 16384, 19661, 14746}};
    for (int rate : kRates)
        for (int mode = 0; mode <= 2; ++mode)
            for (int hp = 0; hp <= 1; ++hp)
                for (int hbr = 0; hbr <= 1; ++hbr)
                    for (const Q15Controls& q : levels) {
                        SCOPED_TRACE(::testing::Message() << rate << " mode " << mode << " hp " << hp
                                                          << " hbr " << hbr << " in " << q.in);
                        Controls c;
                        c.mode = mode;
                        c.headphone = hp;
                        c.highBitRate = hbr;
                        c = with_levels(c, q);
                        Stage st(rate);
                        apply(st.obj, c);
                        apply_levels(st.obj, q);
                        // Stage and model are built once per combination and keep their filter
                        // states across the blocks, so an error at a block boundary carries on
                        // into later samples.
                        Model model(rate, c);
                        double peak = 0.0, worst = 0.0;
                        int seed = 0;
                        for (int n : kBlocks) {
                            std::vector<float> l = signal(n, seed++), r = signal(n, seed++);
                            std::vector<double> refL, refR;
                            // The model has to run before the stage, because an in-place call
                            // overwrites l and r.
                            model.run(l.data(), r.data(), refL, refR, n);
                            std::vector<float> ws(4 * n + 4);
                            std::vector<float> outL(n), outR(n);
                            BIXStereoCh in{l.data(), r.data()};
                            BIXStereoCh out{outL.data(), outR.data()};
                            // The seed has advanced by two per block, so it is 2 after the first
                            // and 4 after the second: blocks alternate between separate and
                            // in-place output, starting with separate.
                            const bool separate = (seed % 4) == 2;
                            ASSERT_EQ(BIX_BIX3D_Process(st.obj, &in, separate ? &out : &in, n,
                                                        ws.data()),
                                      0);
                            const float* gotL = separate ? outL.data() : l.data();
                            const float* gotR = separate ? outR.data() : r.data();
                            for (int i = 0; i < n; ++i) {
                                peak = std::max({peak, std::fabs(refL[i]), std::fabs(refR[i])});
                                worst = std::max({worst, std::fabs(gotL[i] - refL[i]),
                                                  std::fabs(gotR[i] - refR[i])});
                            }
                        }
                        // The error limit scales with the peak, so a near-silent reference would
                        // make it meaningless.
                        EXPECT_GT(peak, 0.1);
                        // The worst error over all blocks is held to 1e-5 of the largest reference
                        // sample, a bound that float rounding in the recursive filters has to stay
                        // within.
                        EXPECT_LE(worst, 1e-5 * peak);
                    }
}

// The stage's steps written with the common kernels on workspace blocks, in float, with
// the documented state layout: the fused loops of the stage must give the same bits.
struct KernelComposition {
    Tables t;
    // Layout: 0-1 the init filter, 2 the final filter, 3 the all-pass. Floats 4-9 serve either the
    // three band filters, two each, or the phase shifter, depending on the mode.
    float st[10] = {};
    float inputGain, outputGain, bypassGain, space, centre;
    // These match the values an object has after creation, so a composition and a fresh stage
    // start alike.
    std::uint32_t enable = 1, mode = 2, hp = 0, hbr = 1;

    KernelComposition(int rate, const Q15Controls& q)
        : t(tables_for(rate)), inputGain(bix_q15_to_float(q.in)), outputGain(bix_q15_to_float(q.out)),
          bypassGain(bix_q15_to_float(q.bypass)), space(bix_q15_to_float(q.space)),
          centre(bix_q15_to_float(q.centre)) {}

    void run(float* l, float* r, int n) {
        // The disabled path returns before any filter runs, so the state keeps its values until
        // the stage is enabled again.
        if (!enable) {
            BIX_ApplyGain(l, n, bypassGain);
            BIX_ApplyGain(r, n, bypassGain);
            return;
        }
        // A gain of exactly 1 would not change a sample, so the step is skipped.
        if (inputGain != 1.0f) {
            BIX_ApplyGain(l, n, inputGain);
            BIX_ApplyGain(r, n, inputGain);
        }
        const float* byIndex[4] = {t.nl, t.nh, t.hl, t.hh};
        // The same index rule as the stage: headphone x 2 + high bit rate.
        const float* init = byIndex[hp * 2 + hbr];
        std::vector<float> w0(n), w1(n), w2(n), w3(n);
        if (mode == 0) {
            BIXStereoCh io{l, r};
            // The phase shift replaces both channels in place, and the lines below work on the
            // shifted samples. Moving it after the side signal is taken would change the result.
            BIX_PhaseShift90(&io, &io, st + 4, n);
            for (int i = 0; i < n; ++i) w1[i] = -r[i];
            BIX_Iir2ndTdf2(w1.data(), n, init, st);
            BIX_Iir1stTdf2(w1.data(), n, t.fin, st + 2);
            for (int i = 0; i < n; ++i) {
                // Both samples are copied first because each output needs both inputs, and l[i] is
                // overwritten before r[i] is computed.
                const float lp = l[i], rp = r[i];
                l[i] = lp - rp + space * w1[i];
                r[i] = lp + rp - space * w1[i];
            }
        } else if (mode == 1 && hp == 0) {
            for (int i = 0; i < n; ++i) {
                w0[i] = l[i] + r[i];
                // Three copies of the difference, since the kernels filter in place and each band
                // needs the unfiltered signal.
                w1[i] = w2[i] = w3[i] = l[i] - r[i];
            }
            // This path uses state floats 3 to 9 and leaves 0 to 2, which belong to the init and
            // final filters, untouched.
            BIX_Iir1stTdf2(w0.data(), n, t.allPass, st + 3);
            BIX_Iir2ndTdf2(w1.data(), n, t.band1, st + 4);
            BIX_Iir2ndTdf2(w2.data(), n, t.band2, st + 6);
            BIX_Iir2ndTdf2(w3.data(), n, t.band3, st + 8);
            // The order of the additions is part of the expected result: float addition is not
            // associative, and the stage is compared bit for bit.
            for (int i = 0; i < n; ++i) l[i] = r[i] = space * (w1[i] + w2[i] + w3[i]) + w0[i];
        } else {
            // Reached by mode 2 and also by mode 1 with the headphone flag on.
            for (int i = 0; i < n; ++i) w1[i] = l[i] - r[i];
            BIX_Iir2ndTdf2(w1.data(), n, init, st);
            BIX_Iir1stTdf2(w1.data(), n, t.fin, st + 2);
            for (int i = 0; i < n; ++i) {
                // The centre sum is taken before l[i] is overwritten. The filtered difference is
                // then added on the left and subtracted on the right.
                const float s = (l[i] + r[i]) * centre;
                l[i] = s + space * w1[i];
                r[i] = s - space * w1[i];
            }
        }
        if (outputGain != 1.0f) {
            BIX_ApplyGain(l, n, outputGain);
            BIX_ApplyGain(r, n, outputGain);
        }
    }
};

// Mode, headphone and high-bit-rate changes between blocks, at every rate: the paths
// share their state as documented and each gives the kernels' bits.
TEST(Bix3dProcess, EqualsCommonKernelsStepByStepAcrossModeChanges) {
    const Q15Controls q{29491, 26214, 16384, 19661, 14746};
    struct Step {
        std::uint32_t enable, mode, hp, hbr;
        int n;
    };
    // Columns are enable, mode, headphone, high bit rate and length. The list moves back and forth
    // between modes 0 and 1, which share state floats 4 to 9, and puts a disabled block in the
    // middle to check that the state survives it.
    const Step steps[] = {{1, 2, 0, 1, 64}, {1, 0, 0, 1, 64}, {1, 1, 0, 1, 13}, {1, 0, 0, 0, 7},
                          {1, 1, 0, 0, 64}, {1, 1, 1, 0, 64}, {0, 1, 1, 0, 9},  {1, 2, 1, 1, 100},
                          {1, 0, 1, 1, 1},  {1, 1, 0, 1, 64}, {1, 2, 0, 1, 64}};
    for (int rate : kRates) {
        SCOPED_TRACE(rate);
        Stage st(rate);
        apply_levels(st.obj, q);
        KernelComposition ref(rate, q);
        int seed = 40;
        for (const Step& s : steps) {
            ASSERT_EQ(BIX_BIX3D_SetEnable(st.obj, s.enable), 0);
            ASSERT_EQ(BIX_BIX3D_SetMode(st.obj, s.mode), 0);
            ASSERT_EQ(BIX_BIX3D_SetHeadphoneEnable(st.obj, s.hp), 0);
            ASSERT_EQ(BIX_BIX3D_SetHighBitRateEnable(st.obj, s.hbr), 0);
            // The reference receives the same settings as the stage before each block; its state
            // carries over just as the stage's does.
            ref.enable = s.enable;
            ref.mode = s.mode;
            ref.hp = s.hp;
            ref.hbr = s.hbr;
            std::vector<float> l = signal(s.n, seed++), r = signal(s.n, seed++);
            // Copies for the reference, taken before the stage processes l and r in place.
            std::vector<float> el = l, er = r;
            std::vector<float> ws(4 * s.n + 4);
            BIXStereoCh io{l.data(), r.data()};
            ASSERT_EQ(BIX_BIX3D_Process(st.obj, &io, &io, s.n, ws.data()), 0);
            ref.run(el.data(), er.data(), s.n);
            for (int i = 0; i < s.n; ++i) {
                // Exact equality, without a tolerance: regrouping a sum or fusing a multiply and
                // an add in the stage's loops could already fail here.
                ASSERT_EQ(l[i], el[i]) << "mode " << s.mode << " sample " << i;
                ASSERT_EQ(r[i], er[i]) << "mode " << s.mode << " sample " << i;
            }
            // Comparing the state after each block places a divergence in the step that caused it,
            // even where the output does not show it yet.
            for (int k = 0; k < kBix3dStateFloats; ++k) ASSERT_EQ(st.obj->state->s[k], ref.st[k]) << k;
        }
    }
}

TEST(Bix3dProcess, DisabledAppliesOnlyTheBypassGain) {
    for (std::int16_t bypass : {std::int16_t{32767}, std::int16_t{16384}, std::int16_t{0}}) {
        Stage st;
        ASSERT_EQ(BIX_BIX3D_SetEnable(st.obj, 0), 0);
        ASSERT_EQ(BIX_BIX3D_SetBypassGain(st.obj, bypass), 0);
        ASSERT_EQ(BIX_BIX3D_SetInputGain(st.obj, 16384), 0);  // plays no part
        // A non-zero mark in the init filter's state; the check at the end would fail if the
        // bypass ran or cleared that filter.
        st.obj->state->s[0] = 0.25f;
        const int n = 37;
        std::vector<float> l = signal(n, 1), r = signal(n, 2);
        const std::vector<float> l0 = l, r0 = r;
        // The 9.0 fill lies outside the signal's range, so a sample the bypass failed to write
        // would stand out.
        std::vector<float> outL(n, 9.0f), outR(n, 9.0f), ws(4 * n + 4);
        BIXStereoCh in{l.data(), r.data()}, out{outL.data(), outR.data()};
        ASSERT_EQ(BIX_BIX3D_Process(st.obj, &in, &out, n, ws.data()), 0);
        const float g = bix_q15_to_float(bypass);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(l[i], l0[i]);  // the input pair is only read
            EXPECT_EQ(r[i], r0[i]);
            // At 32767 the gain is 1 and the output has to be an exact copy; the other two values
            // check the product, with 0 giving silence.
            EXPECT_EQ(outL[i], bypass == 32767 ? l0[i] : l0[i] * g);
            EXPECT_EQ(outR[i], bypass == 32767 ? r0[i] : r0[i] * g);
        }
        EXPECT_EQ(st.obj->state->s[0], 0.25f);  // no state advances
    }
}

// L = R: the difference is zero, so both outputs are (L + L) x centre after the input gain.
TEST(Bix3dProcess, StereoWithEqualChannelsGivesTwiceTheCentreLevel) {
    for (int rate : kRates)
        for (std::uint32_t hp : {0u, 1u}) {
            Stage st(rate);
            ASSERT_EQ(BIX_BIX3D_SetMode(st.obj, hp ? 1u : 2u), 0);  // mode 1 with headphone is stereo too
            ASSERT_EQ(BIX_BIX3D_SetHeadphoneEnable(st.obj, hp), 0);
            ASSERT_EQ(BIX_BIX3D_SetInputGain(st.obj, 16384), 0);
            // 13107 is about 0.4. The space level keeps its default of 0.8, which adds nothing
            // because the filters are fed zeros from a zero state.
            ASSERT_EQ(BIX_BIX3D_SetCenterLevel(st.obj, 13107), 0);
            const int n = 64;
            std::vector<float> l = signal(n, 3), r = l;
            BIXStereoCh io{l.data(), r.data()};
            std::vector<float> ws(4 * n);
            ASSERT_EQ(BIX_BIX3D_Process(st.obj, &io, &io, n, ws.data()), 0);
            // l was processed in place, so the input is generated again from the same seed.
            const std::vector<float> x = signal(n, 3);
            const float g = bix_q15_to_float(16384), c = bix_q15_to_float(13107);
            for (int i = 0; i < n; ++i) {
                const float xi = x[i] * g;
                // Written in the stage's order, sum first and centre level second, so that exact
                // equality can hold.
                EXPECT_EQ(l[i], (xi + xi) * c);
                EXPECT_EQ(r[i], (xi + xi) * c);
            }
        }
}

// spaceLevel 0 in single-speaker mode: both outputs are the all-pass of L + R.
TEST(Bix3dProcess, SingleSpeakerWithoutSpaceIsTheAllPassOfTheSum) {
    for (int rate : kRates) {
        Stage st(rate);
        ASSERT_EQ(BIX_BIX3D_SetMode(st.obj, 1), 0);
        ASSERT_EQ(BIX_BIX3D_SetSpaceLevel(st.obj, 0), 0);
        // The double-precision all-pass lives outside the block loop, because its state has to run
        // through all three blocks like the stage's.
        FirstOrder2 ap(tables_for(rate).allPass);
        for (int block = 0; block < 3; ++block) {
            const int n = 64;
            std::vector<float> l = signal(n, 2 * block), r = signal(n, 2 * block + 1);
            const std::vector<float> l0 = l, r0 = r;
            BIXStereoCh io{l.data(), r.data()};
            std::vector<float> ws(4 * n);
            ASSERT_EQ(BIX_BIX3D_Process(st.obj, &io, &io, n, ws.data()), 0);
            for (int i = 0; i < n; ++i) {
                // The sum is formed in float, as in the stage, and widened afterwards. The
                // tolerance then covers the filter's own rounding and not a different input.
                const double want = ap.step(static_cast<double>(l0[i] + r0[i]));
                EXPECT_NEAR(l[i], want, 2e-6);
                EXPECT_EQ(l[i], r[i]);
            }
        }
    }
}

// Headphone on in mode 1 switches from the single-speaker to the stereo path at the next
// block; the stereo filters' state was left alone by the single-speaker blocks.
TEST(Bix3dProcess, HeadphoneSwitchesSingleSpeakerToStereoAtTheNextBlock) {
    // Both start out the same; fresh goes straight to the stereo path, while a first runs one
    // single-speaker block.
    Stage a, fresh;
    ASSERT_EQ(BIX_BIX3D_SetMode(a.obj, 1), 0);
    ASSERT_EQ(BIX_BIX3D_SetMode(fresh.obj, 1), 0);
    ASSERT_EQ(BIX_BIX3D_SetHeadphoneEnable(fresh.obj, 1), 0);
    const int n = 64;
    std::vector<float> ws(4 * n);
    std::vector<float> l = signal(n, 5), r = signal(n, 6);
    BIXStereoCh io{l.data(), r.data()};
    ASSERT_EQ(BIX_BIX3D_Process(a.obj, &io, &io, n, ws.data()), 0);
    EXPECT_EQ(l, r);  // single speaker: one signal on both channels
    // The flag is changed without an initializer call, so whatever the first block left in the
    // state is still there.
    ASSERT_EQ(BIX_BIX3D_SetHeadphoneEnable(a.obj, 1), 0);
    std::vector<float> l1 = signal(n, 7), r1 = signal(n, 8), l2 = l1, r2 = r1;
    BIXStereoCh io1{l1.data(), r1.data()}, io2{l2.data(), r2.data()};
    ASSERT_EQ(BIX_BIX3D_Process(a.obj, &io1, &io1, n, ws.data()), 0);
    ASSERT_EQ(BIX_BIX3D_Process(fresh.obj, &io2, &io2, n, ws.data()), 0);
    // Equality holds because the single-speaker path uses floats 3 to 9 and the stereo path 0 to
    // 2: a's stereo filters are still at zero, like those of fresh.
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
    // Differing channels rule out that both stages stayed on the single-speaker path, where the
    // comparison above could not show a missed switch.
    EXPECT_NE(l1, r1);
}

// Before any per-rate initializer the stage has only silent filters: the stereo path
// gives the centre sum, and no path reads through a missing table.
TEST(Bix3dProcess, BeforeInitializationFiltersAreSilent) {
    for (std::uint32_t mode : {0u, 1u, 2u}) {
        // Rate 0 stands for a stage on which no per-rate initializer has run.
        Stage st(0);
        ASSERT_EQ(BIX_BIX3D_SetMode(st.obj, mode), 0);
        const int n = 20;
        std::vector<float> l = signal(n, 1), r = signal(n, 2), ws(4 * n);
        const std::vector<float> l0 = l, r0 = r;
        BIXStereoCh io{l.data(), r.data()};
        ASSERT_EQ(BIX_BIX3D_Process(st.obj, &io, &io, n, ws.data()), 0);
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i]));
            if (mode == 2) {
                // The filtered difference is zero, which leaves the sum times the default centre
                // level of 0.5.
                EXPECT_EQ(l[i], (l0[i] + r0[i]) * 0.5f);
                EXPECT_EQ(r[i], (l0[i] + r0[i]) * 0.5f);
            }
            if (mode == 1) {
                // The all-pass is silent here as well, so unlike the stereo path nothing of the
                // sum gets through.
                EXPECT_EQ(l[i], 0.0f);
            }
        }
    }
}

// Any length is processed exactly, with nothing written past the output buffers or the
// workspace, from any workspace alignment; separate input buffers stay as they were.
TEST(Bix3dProcess, AnyLengthStaysInsideItsBuffersAndWorkspace) {
    // The lengths lie below, on and just past multiples of 4, 8 and 64, and include 0, where
    // nothing may be written to the outputs.
    for (int n : {0, 1, 3, 5, 7, 8, 9, 13, 31, 63, 64, 65, 100})
        for (std::uint32_t mode : {0u, 1u, 2u})
            for (std::size_t wsOffset : {0u, 4u, 8u, 12u, 1u}) {
                SCOPED_TRACE(::testing::Message() << "n " << n << " mode " << mode << " ws+" << wsOffset);
                Stage st;
                ASSERT_EQ(BIX_BIX3D_SetMode(st.obj, mode), 0);
                // The four buffers have different offsets, so a loop that assumed a common
                // alignment for its channels would be exposed.
                GuardedBuffer<float> inL(n, 4), inR(n, 8), outL(n, 12), outR(n, 0);
                const std::vector<float> xl = signal(n, 1), xr = signal(n, 2);
                for (int i = 0; i < n; ++i) {
                    inL[i] = xl[i];
                    inR[i] = xr[i];
                }
                // The workspace has exactly the size that the helper reports for n samples, with
                // no slack, so the guards catch a helper that is too small as well as an overrun.
                GuardedBlock ws(bix_bix3d_workspace_bytes(n), wsOffset, 64, 0x5A);
                BIXStereoCh in{inL.data(), inR.data()}, out{outL.data(), outR.data()};
                ASSERT_EQ(BIX_BIX3D_Process(st.obj, &in, &out, n, ws.data()), 0);
                EXPECT_TRUE(inL.GuardsIntact());
                EXPECT_TRUE(inR.GuardsIntact());
                EXPECT_TRUE(outL.GuardsIntact());
                EXPECT_TRUE(outR.GuardsIntact());
                EXPECT_TRUE(ws.GuardsIntact());
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(inL[i], xl[i]);
                    ASSERT_EQ(inR[i], xr[i]);
                }
                // The in-place run of the same input gives the same output.
                Stage twin;
                // The twin gets its input in place and an ordinary workspace, which shows that
                // neither buffer layout nor workspace alignment affects the samples.
                ASSERT_EQ(BIX_BIX3D_SetMode(twin.obj, mode), 0);
                std::vector<float> l = xl, r = xr, w(4 * n + 4);
                BIXStereoCh io{l.data(), r.data()};
                ASSERT_EQ(BIX_BIX3D_Process(twin.obj, &io, &io, n, w.data()), 0);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(outL[i], l[i]);
                    ASSERT_EQ(outR[i], r[i]);
                }
            }
}

// Pairs that share one channel buffer with the output: only the other channel is copied.
TEST(Bix3dProcess, PairsSharingOneChannelCopyTheOther) {
    for (int shared = 0; shared < 2; ++shared) {
        Stage a, b;
        const int n = 40;
        // The 7.0 fill shows up in the comparison if the channel that is not shared was never
        // copied.
        std::vector<float> l = signal(n, 1), r = signal(n, 2), other(n, 7.0f), ws(4 * n);
        std::vector<float> l2 = l, r2 = r;
        BIXStereoCh in{l.data(), r.data()};
        // Shared 0 keeps the left buffer and sends the right to other; shared 1 does the reverse.
        BIXStereoCh out = shared == 0 ? BIXStereoCh{l.data(), other.data()} : BIXStereoCh{other.data(), r.data()};
        ASSERT_EQ(BIX_BIX3D_Process(a.obj, &in, &out, n, ws.data()), 0);
        // A fully in-place run on a second stage supplies the expected samples for both channels.
        BIXStereoCh io{l2.data(), r2.data()};
        ASSERT_EQ(BIX_BIX3D_Process(b.obj, &io, &io, n, ws.data()), 0);
        EXPECT_EQ(std::vector<float>(out.left, out.left + n), l2);
        EXPECT_EQ(std::vector<float>(out.right, out.right + n), r2);
    }
}

// States below 1e-15 are flushed to zero at the end of a block, for the filters the path
// ran; the other path's states stay.
TEST(Bix3dProcess, TinyStatesAreFlushedAtTheEndOfABlock) {
    struct Row {
        std::uint32_t mode;
        unsigned runs;  // bit k: the path runs state float k
    };
    // The masks read as state floats: 0x007 is 0 to 2 for stereo, 0x3F8 is 3 to 9 for the single
    // speaker, and 0x3F7 is all but 3, the all-pass, for mode 0.
    for (const Row& row : {Row{2, 0x007u}, Row{1, 0x3F8u}, Row{0, 0x3F7u}}) {
        Stage st;
        ASSERT_EQ(BIX_BIX3D_SetMode(st.obj, row.mode), 0);
        // Half the flush limit of 1e-15, so a filter that belongs to the path must end at exactly
        // zero.
        for (float& s : st.obj->state->s) s = 5e-16f;
        float l = 0.0f, r = 0.0f, ws[8];
        BIXStereoCh io{&l, &r};
        // With length 0 no sample passes through the filters. The zeros can then come from the
        // flush alone, which therefore has to run for an empty block too.
        ASSERT_EQ(BIX_BIX3D_Process(st.obj, &io, &io, 0, ws), 0);
        for (int k = 0; k < kBix3dStateFloats; ++k)
            EXPECT_EQ(st.obj->state->s[k], ((row.runs >> k) & 1u) ? 0.0f : 5e-16f)
                << "mode " << row.mode << " state " << k;
    }
}

TEST(Bix3dProcess, NegativeLengthIsRefusedAndTouchesNothing) {
    Stage st;
    st.obj->state->s[1] = 0.5f;
    GuardedBuffer<float> inL(8, 0, 64), inR(8, 0, 64), outL(8, 0, 64), outR(8, 0, 64);
    // Four different fills, so a write to an output, or a copy from an input into it, changes a
    // value checked below.
    inL.fill(1.0f);
    inR.fill(2.0f);
    outL.fill(3.0f);
    outR.fill(4.0f);
    BIXStereoCh in{inL.data(), inR.data()}, out{outL.data(), outR.data()};
    float ws[64];
    EXPECT_EQ(BIX_BIX3D_Process(st.obj, &in, &out, -1, ws), -1000);
    // The smallest int, spelled as a difference because 2147483648 does not fit an int literal.
    // Negating it or multiplying it by a sample size would overflow, so the refusal has to come
    // before any arithmetic on the length.
    EXPECT_EQ(BIX_BIX3D_Process(st.obj, &in, &out, -2147483647 - 1, ws), -1000);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(outL[i], 3.0f);
        EXPECT_EQ(outR[i], 4.0f);
    }
    // The refusal also precedes any state update, including the flush at the end of a block.
    EXPECT_EQ(st.obj->state->s[1], 0.5f);
    EXPECT_TRUE(outL.GuardsIntact());
    EXPECT_TRUE(outR.GuardsIntact());
}

}  // namespace
