/*
 * Runs a first-order and a second-order float IIR filter against references computed in the tests
 * themselves, by bits where the rounding must agree and within a tolerance against double
 * precision. A filter object is given a coefficient table, is fed blocks of samples and carries
 * its state from one block to the next, so a signal cut at random places must come out like an
 * uncut one. Swapping the table between blocks keeps that state. At a block end, output-side
 * states below 1e-15 in magnitude and NaN states become zero, which shapes several expectations.
 * Further tests cover object size, argument checks and writes beyond the requested length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "flib/vek-flib-iir1-df1-f32.h"
#include "flib/vek-flib-iir2-tdf2-f32-simd.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace {

using vek_test::float_bits;
using vek_test::noise;

// Splits n samples into blocks of pseudo-random lengths 0..max_len.
std::vector<std::uint32_t> random_split(std::uint32_t n, std::uint32_t max_len, unsigned seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same split on
    // every run and a failing seed can be replayed.
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> lens;
    std::uint32_t done = 0;
    while (done < n) {
        // The cap at n - done makes the lengths add up to exactly n: with n = 40, 38 samples done
        // and a draw of 5, the last block gets 2. Draws of 0 are kept, so callers also exercise
        // empty blocks. max_len must be at least 1 unless n is 0, since done advances by nothing
        // else.
        std::uint32_t l = std::min<std::uint32_t>(rng() % (max_len + 1), n - done);
        lens.push_back(l);
        done += l;
    }
    return lens;
}

// ---------------------------------------------------------------------------------------
// First order
// ---------------------------------------------------------------------------------------

TEST(Iir1, ObjectSize) {
    // With 4-byte pointers, the coefficient pointer and the two float states x1 and y1 take 4 + 4
    // + 4 = 12 bytes. Wider pointers change the size, so there it is compared with sizeof alone.
    if (sizeof(void*) == 4) {
        EXPECT_EQ(vek_flib_iir1_df1_f32_t_sizeof(), 12u);
    }
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_sizeof(), sizeof(vek_flib_iir1_df1_f32_t));
}

TEST(Iir1, ImpulseGivesPowersOfAHalfOverAnyBlockSplit) {
    // The table order is a1, b0, b1, so this is y = 0.5 y1 + x and the impulse gives 1, 0.5, 0.25
    // and so on. Powers of two are exact in float, which allows the equality test below.
    const float coef[3] = {-0.5f, 1.0f, 0.0f};
    constexpr std::uint32_t kN = 40;  // 0.5^39 stays far above the 1e-15 flush
    std::vector<float> x(kN, 0.0f);
    x[0] = 1.0f;
    for (unsigned seed = 0; seed < 8; ++seed) {
        vek_flib_iir1_df1_f32_t f;
        ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&f, coef), 0);
        // Every expected output is positive, so a sample the filter skips stays at -1 and fails
        // the comparison.
        std::vector<float> y(kN, -1.0f);
        std::uint32_t at = 0;
        // The object is not touched between calls, so the decay continues across a cut only if y1
        // survives the block end, empty blocks included.
        for (std::uint32_t len : random_split(kN, 7, seed)) {
            ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, x.data() + at, y.data() + at, len), 0);
            at += len;
        }
        for (std::uint32_t k = 0; k < kN; ++k) EXPECT_EQ(y[k], std::ldexp(1.0f, -int(k))) << k;
    }
}

// The section's exact single-precision order, (-a1 y1 + b1 x1) + b0 x, sample by sample,
// with the coefficient table switched at `switch_at`.
std::vector<float> iir1_reference(const std::vector<float>& x, const float* c0, const float* c1,
                                  std::size_t switch_at) {
    std::vector<float> y(x.size());
    // The history runs on through the switch, so sample switch_at is the first to use c1 but still
    // sees the x1 and y1 left by c0. There is no flush here; a comparison by bits therefore needs
    // block ends where the output is not tiny.
    float x1 = 0, y1 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float* c = i < switch_at ? c0 : c1;
        // The parentheses fix the order of the roundings. Adding the same three products in
        // another order can change the last bit and break the comparison with the filter.
        y[i] = (-c[0] * y1 + c[2] * x1) + c[1] * x[i];
        x1 = x[i];
        y1 = y[i];
    }
    return y;
}

TEST(Iir1, MatchesTheRecurrenceBitwiseAcrossBlocksAndCoefficientSwitches) {
    // The first table has its zero at DC, as b0 + b1 = 0, and a slow pole at 0.995. The second has
    // a gain of (0.15 + 0.15) / (1 - 0.7) = 1 at DC. Switching between such different responses
    // makes a lost or altered state visible.
    const float dc_cut[3] = {-0.995f, 0.9975f, -0.9975f};
    const float lowpass[3] = {-0.7f, 0.15f, 0.15f};
    const std::vector<float> x = noise(300, 1);
    const std::vector<float> ref = iir1_reference(x, dc_cut, lowpass, 137);

    vek_flib_iir1_df1_f32_t f;
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&f, dc_cut), 0);
    std::vector<float> y(x.size());
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, x.data(), y.data(), 137), 0);
    // Changing the table must leave x1 and y1 alone, because the reference carries them from
    // sample 136 into sample 137.
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_set_coef(&f, lowpass), 0);
    // The rest in place, at odd 4-byte offsets, in uneven blocks.
    std::copy(x.begin() + 137, x.end(), y.begin() + 137);
    std::uint32_t at = 137;
    for (std::uint32_t len : random_split(300 - 137, 13, 5)) {
        ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, y.data() + at, y.data() + at, len), 0);
        at += len;
    }
    // Comparing bit patterns also tells -0 from +0, which a float comparison would treat as equal.
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(float_bits(y[i]), float_bits(ref[i])) << i;

    // And the recurrence itself against double precision.
    double x1 = 0, y1 = 0;
    // The double run feeds back its own output yd and not the filter's, so the tolerance bounds
    // the rounding error accumulated over all 300 samples and not just that of one step.
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float* c = i < 137 ? dc_cut : lowpass;
        const double yd = -double(c[0]) * y1 + double(c[2]) * x1 + double(c[1]) * x[i];
        EXPECT_NEAR(y[i], yd, 1e-5);
        x1 = x[i];
        y1 = yd;
    }
}

// End-of-block flush of the output state: (state before, n, state after).
TEST(Iir1, FlushesTheOutputStateAtEveryBlockEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The coefficients take no part in a block of 0 samples, but a table must be set, since
    // filtering without one is refused.
    const float zero_coef[3] = {0, 0, 0};
    // Each pair is the y1 put in and the y1 expected after the block end. Values on both sides of
    // 1e-15 bracket the threshold, and the small negative one must become +0, as the comparison is
    // by bits. NaN must be cleared too, or it would feed back into all later output.
    struct Case {
        float y1;
        float expect;
    } cases[] = {{5e-16f, 0.0f}, {-5e-16f, 0.0f}, {2e-15f, 2e-15f}, {-2e-15f, -2e-15f}, {nan, 0.0f},
                 {0.25f, 0.25f}};
    for (const Case& c : cases) {
        vek_flib_iir1_df1_f32_t f;
        ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&f, zero_coef), 0);
        // This is below the threshold as well, so a flush applied to the wrong state would show.
        f.x1 = 3e-16f;
        f.y1 = c.y1;
        float dummy = 0;
        // An empty block goes straight to the end-of-block step, so the flush is seen without any
        // filtering. The dummy sample merely provides non-null pointers.
        ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, &dummy, &dummy, 0), 0);
        EXPECT_EQ(float_bits(f.y1), float_bits(c.expect)) << c.y1;
        EXPECT_EQ(f.x1, 3e-16f);  // the input state is never flushed
    }
}

TEST(Iir1, ArgumentChecks) {
    const float coef[3] = {0, 1, 0};
    float buf[4] = {};
    vek_flib_iir1_df1_f32_t f;
    // A null object is reported as VEK_ERR_NO_MEMORY by initialize, but as VEK_ERR_INVALID_ARG by
    // the other calls below.
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_initialize(nullptr, coef), VEK_ERR_NO_MEMORY);
    alignas(16) unsigned char raw[64];
    // raw starts on a 16-byte boundary, so raw + 2 is certain to be misaligned for a struct that
    // holds a pointer and floats.
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_initialize(reinterpret_cast<vek_flib_iir1_df1_f32_t*>(raw + 2), coef),
              VEK_ERR_ALIGNMENT);
    // An address 4 bytes past the boundary suits the struct only where pointers are 4 bytes wide,
    // so this is not tried on 64-bit targets.
    if (sizeof(void*) == 4) {
        EXPECT_EQ(vek_flib_iir1_df1_f32_t_initialize(reinterpret_cast<vek_flib_iir1_df1_f32_t*>(raw + 4), coef), 0);
    }

    // A null table is accepted at initialization; the object then refuses to filter until set_coef
    // supplies one.
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&f, nullptr), 0);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, buf, buf, 4), VEK_ERR_INVALID_ARG);
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_set_coef(&f, coef), 0);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, nullptr, buf, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, buf, nullptr, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter(nullptr, buf, buf, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_set_coef(nullptr, coef), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_reset_state(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_deinitialize(nullptr), VEK_ERR_INVALID_ARG);

    f.x1 = 1;
    f.y1 = 2;
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_reset_state(&f), 0);
    EXPECT_EQ(f.x1, 0.0f);
    EXPECT_EQ(f.y1, 0.0f);
    // The object holds the caller's pointer and not a copy, so the table must live as long as it
    // is filtered with. A reset clears the two states and leaves this pointer in place.
    EXPECT_EQ(f.coef, coef);
    // Deinitializing drops the table, which puts the object back in the state where filtering is
    // refused.
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_deinitialize(&f), 0);
    EXPECT_EQ(f.coef, nullptr);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter(&f, buf, buf, 4), VEK_ERR_INVALID_ARG);
}

// The stereo form against the one-channel filter per channel and the plain recurrence,
// with different coefficients on the two channels, in place and out of place, several
// blocks, and a tiny output that the flush clears on one channel only.
TEST(Iir1, StereoMatchesTheOneChannelFilterPerChannelBitwise) {
    const float dc_cut[3] = {-0.995f, 0.9975f, -0.9975f};
    const float lowpass[3] = {-0.7f, 0.15f, 0.15f};
    for (std::uint32_t n : {0u, 1u, 3u, 64u, 511u, 512u}) {
        for (bool in_place : {true, false}) {
            // sl and sr go through the stereo call, while ml and mr are their one-channel twins
            // with the same tables and the same starting states.
            vek_flib_iir1_df1_f32_t sl, sr, ml, mr;
            ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&sl, dc_cut), 0);
            ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&ml, dc_cut), 0);
            ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&sr, lowpass), 0);
            ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&mr, lowpass), 0);
            // The right channel starts with an output state below the threshold. At n = 0 it must
            // be cleared at the first block end, while for larger n it feeds into the first output
            // sample.
            sr.y1 = mr.y1 = 4e-16f;
            // These hold the plain recurrence's x1 and y1 per channel between blocks and must
            // start from the same values as the filters, hence 4e-16f on the right.
            double px[2] = {0, 0}, py[2] = {0, 4e-16f};
            for (int block = 0; block < 3; ++block) {
                // One spare sample, so that no array is null at n = 0.
                const std::vector<float> xl = noise(n + 1, 10 + block), xr = noise(n + 1, 20 + block);
                std::vector<float> l = xl, r = xr, wl = xl, wr = xr;
                if (in_place) {
                    ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter_stereo(&sl, &sr, l.data(), l.data(), r.data(), r.data(), n), 0);
                } else {
                    ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter_stereo(&sl, &sr, xl.data(), l.data(), xr.data(), r.data(), n), 0);
                }
                ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter(&ml, wl.data(), wl.data(), n), 0);
                ASSERT_EQ(vek_flib_iir1_df1_f32_t_filter(&mr, wr.data(), wr.data(), n), 0);
                for (std::uint32_t i = 0; i < n; ++i) {
                    ASSERT_EQ(float_bits(l[i]), float_bits(wl[i])) << n << " " << i;
                    ASSERT_EQ(float_bits(r[i]), float_bits(wr[i])) << n << " " << i;
                }
                // The plain recurrence in float, as written in the one-channel loop.
                const float* co[2] = {dc_cut, lowpass};
                const std::vector<float>* xs[2] = {&xl, &xr};
                const std::vector<float>* ys[2] = {&l, &r};
                for (int c = 0; c < 2; ++c) {
                    // Each block resumes from the carried state. The values came from float, so
                    // the way through double and back loses nothing.
                    float x1 = static_cast<float>(px[c]), y1 = static_cast<float>(py[c]);
                    for (std::uint32_t i = 0; i < n; ++i) {
                        const float x = (*xs[c])[i];
                        const float y = (-co[c][0] * y1 + co[c][2] * x1) + co[c][1] * x;
                        ASSERT_EQ(float_bits(y), float_bits((*ys[c])[i])) << c << " " << i;
                        x1 = x;
                        y1 = y;
                    }
                    px[c] = x1;
                    // The model repeats the block-end flush, since its next block would otherwise
                    // start from another state than the filter's. Writing the test as >= sends NaN
                    // to zero too, because a comparison with NaN is false. At n = 0 the right
                    // channel's 4e-16 becomes 0 here.
                    py[c] = std::fabs(static_cast<double>(y1)) >= 1e-15 ? y1 : 0.0f;
                }
                EXPECT_EQ(float_bits(sl.x1), float_bits(ml.x1));
                EXPECT_EQ(float_bits(sl.y1), float_bits(ml.y1));
                EXPECT_EQ(float_bits(sr.x1), float_bits(mr.x1));
                EXPECT_EQ(float_bits(sr.y1), float_bits(mr.y1));
            }
            if (n == 0) {
                EXPECT_EQ(sr.y1, 0.0f);  // flushed
            }
        }
    }
    // A null argument gives the one-channel calls' result.
    float buf[4] = {};
    vek_flib_iir1_df1_f32_t a, b;
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&a, dc_cut), 0);
    // The second object has no table, so the stereo call must refuse even though the first one is
    // ready. buf serves both channels, two samples each.
    ASSERT_EQ(vek_flib_iir1_df1_f32_t_initialize(&b, nullptr), 0);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter_stereo(&a, &b, buf, buf, buf + 2, buf + 2, 2), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter_stereo(nullptr, &a, buf, buf, buf + 2, buf + 2, 2), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir1_df1_f32_t_filter_stereo(&a, &a, buf, buf, nullptr, buf + 2, 2), VEK_ERR_INVALID_ARG);
}

// ---------------------------------------------------------------------------------------
// Second order
// ---------------------------------------------------------------------------------------

TEST(Iir2, ObjectSize) {
    if (sizeof(void*) == 4) {
        EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_sizeof(), 12u);
    }
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_sizeof(), sizeof(vek_flib_iir2_tdf2_f32_t));
}

// Double-precision transposed-direct-form-2 recursion that may switch tables mid-stream.
struct Tdf2Ref {
    // Both states start at zero, as in a freshly initialized filter, and keep their values when
    // the caller passes another table to the next step.
    double s1 = 0, s2 = 0;
    double step(const float* c, double x) {
        // The table order is a1, a2, b0, b1, b2. The output comes first because both updates use
        // it, and s1 is updated before s2 because it needs the s2 of the previous sample.
        const double y = c[2] * x + s1;
        s1 = c[3] * x - c[0] * y + s2;
        s2 = c[4] * x - c[1] * y;
        return y;
    }
};

TEST(Iir2, DelaysByTwoSamplesAcrossBlocksOfAnyLength) {
    // With b2 alone set, an input goes into s2, moves to s1 one sample later and comes out on the
    // next, so x[0] appears as y[2]. Nothing is rounded, so equality holds, and a block cut loses
    // samples unless both states are carried over.
    const float delay2[5] = {0, 0, 0, 0, 1};
    const std::vector<float> x = noise(200, 2);
    for (unsigned seed = 0; seed < 6; ++seed) {
        vek_flib_iir2_tdf2_f32_t f;
        ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&f, delay2), 0);
        std::vector<float> y(x.size());
        std::uint32_t at = 0;
        for (std::uint32_t len : random_split(200, 19, seed)) {
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, x.data() + at, y.data() + at, len), 0);
            at += len;
        }
        EXPECT_EQ(y[0], 0.0f);
        EXPECT_EQ(y[1], 0.0f);
        for (std::size_t i = 2; i < x.size(); ++i) ASSERT_EQ(y[i], x[i - 2]) << i;
    }
}

// A resonant peak, a low shelf and a high-pass; random block splits (whole steps of 8
// and odd lengths), coefficients switched at a block boundary, in place and not.
TEST(Iir2, MatchesDoublePrecisionAndIsBlockSplitInvariant) {
    const float peak[5] = {-1.8953f, 0.9216f, 1.0176f, -1.8953f, 0.9040f};
    const float shelf[5] = {-1.9556f, 0.9565f, 1.0044f, -1.9555f, 0.9522f};
    const float highpass[5] = {-1.9911f, 0.9912f, 0.9956f, -1.9911f, 0.9956f};
    const float* tables[] = {peak, shelf, highpass};
    constexpr std::uint32_t kN = 1024, kSwitch = 512;
    const std::vector<float> x = noise(kN, 3);

    for (const float* c0 : tables) {
        // The table pointers are compared by address: peak is followed by highpass, and the other
        // two by peak, so the table really changes in each pass.
        const float* c1 = c0 == peak ? highpass : peak;
        // Double reference.
        Tdf2Ref ref;
        std::vector<double> yd(kN);
        for (std::uint32_t i = 0; i < kN; ++i) yd[i] = ref.step(i < kSwitch ? c0 : c1, x[i]);

        // One block per half, 16-byte aligned: the usual case.
        std::vector<float> whole;
        {
            vek_test::GuardedBuffer<float> buf(kN, 0);
            std::copy(x.begin(), x.end(), buf.data());
            vek_flib_iir2_tdf2_f32_t f;
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&f, c0), 0);
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, buf.data(), buf.data(), kSwitch), 0);
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_set_coef(&f, c1), 0);
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, buf.data() + kSwitch, buf.data() + kSwitch,
                                                      kN - kSwitch), 0);
            EXPECT_TRUE(buf.GuardsIntact());
            whole.assign(buf.data(), buf.data() + kN);
        }
        // The poles lie close to the unit circle, where rounding errors die out slowly, so this
        // bound is looser than for the short runs further down.
        for (std::uint32_t i = 0; i < kN; ++i) ASSERT_NEAR(whole[i], yd[i], 2e-4) << i;

        // Uneven blocks at a misaligned output.
        for (unsigned seed = 0; seed < 4; ++seed) {
            // The offset runs through 0, 4, 8 and 12 bytes over the four seeds, which covers each
            // float position within 16 bytes, the aligned one included.
            vek_test::GuardedBuffer<float> out(kN, 4 * (seed % 4));
            vek_flib_iir2_tdf2_f32_t f;
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&f, c0), 0);
            std::uint32_t at = 0;
            // Even seeds draw lengths up to 9 and odd ones up to 40, so some splits are mostly
            // short remainders and others hold several steps of 8.
            for (std::uint32_t len : random_split(kSwitch, seed % 2 ? 40 : 9, seed)) {
                ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, x.data() + at, out.data() + at, len), 0);
                at += len;
            }
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_set_coef(&f, c1), 0);
            for (std::uint32_t len : random_split(kN - kSwitch, 8 * (seed + 1), seed + 10)) {
                ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, x.data() + at, out.data() + at, len), 0);
                at += len;
            }
            EXPECT_TRUE(out.GuardsIntact());
            // Equal bits mean that the rounding must not depend on whether a sample falls into a
            // full step or a remainder, nor on its alignment.
            for (std::uint32_t i = 0; i < kN; ++i) ASSERT_EQ(float_bits(out[i]), float_bits(whole[i])) << i;
        }
    }
}

TEST(Iir2, ProcessesExactlyNSamples) {
    const float coef[5] = {-0.5f, 0.1f, 1.0f, 0.5f, 0.25f};
    const std::vector<float> x = noise(40, 4);
    for (std::uint32_t n = 0; n <= 40; ++n) {
        for (std::size_t off : {0u, 4u, 8u, 12u}) {
            // The output offset is 4 bytes on from the input offset, modulo 16, so the two are
            // never aligned alike: 0 pairs with 4, and 12 with 0. Both buffers hold exactly n
            // floats, so a write at index n lands in a guard.
            vek_test::GuardedBuffer<float> in(n, off), out(n, (off + 4) % 16);
            std::copy(x.begin(), x.begin() + n, in.data());
            vek_flib_iir2_tdf2_f32_t f;
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&f, coef), 0);
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, in.data(), out.data(), n), 0);
            EXPECT_TRUE(in.GuardsIntact());
            EXPECT_TRUE(out.GuardsIntact()) << "n " << n << " offset " << off;
            Tdf2Ref ref;
            // The reference advances inside the assertion, which evaluates its arguments once, so
            // it takes one step per sample.
            for (std::uint32_t i = 0; i < n; ++i) ASSERT_NEAR(out[i], ref.step(coef, x[i]), 1e-6);
            // In place gives the same bits.
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_reset_state(&f), 0);
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, in.data(), in.data(), n), 0);
            EXPECT_EQ(std::memcmp(in.data(), out.data(), n * sizeof(float)), 0);
            EXPECT_TRUE(in.GuardsIntact());
        }
    }
}

TEST(Iir2, FlushesBothStatesAtEveryBlockEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float zero_coef[5] = {0, 0, 0, 0, 0};
    const float cases[][2] = {{5e-16f, 0.0f}, {-5e-16f, 0.0f}, {2e-15f, 2e-15f}, {nan, 0.0f}, {-1.0f, -1.0f}};
    for (const auto& c : cases) {
        vek_flib_iir2_tdf2_f32_t f;
        ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&f, zero_coef), 0);
        // Both states get the same value, so one expected result serves for the two.
        f.s1 = c[0];
        f.s2 = c[0];
        float dummy = 0;
        ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, &dummy, &dummy, 0), 0);
        EXPECT_EQ(float_bits(f.s1), float_bits(c[1]));
        EXPECT_EQ(float_bits(f.s2), float_bits(c[1]));
    }
    // A decaying response ends a block with tiny states and comes out exactly silent.
    const float ring[5] = {-1.0f, 0.25f, 1.0f, 0.0f, 0.0f};  // double pole at 0.5
    vek_flib_iir2_tdf2_f32_t f;
    ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&f, ring), 0);
    std::vector<float> x(64, 0.0f);
    x[0] = 1.0f;
    ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, x.data(), x.data(), 64), 0);
    // The impulse response is (n + 1) 0.5^n, so after 64 samples s1 would be 65 / 2^64, about
    // 3.5e-18, and s2 about -1.7e-18. Both lie below 1e-15, so the block end clears them.
    EXPECT_EQ(f.s1, 0.0f);
    EXPECT_EQ(f.s2, 0.0f);
}

TEST(Iir2, ArgumentChecks) {
    const float coef[5] = {0, 0, 1, 0, 0};
    alignas(16) float buf[8] = {};
    vek_flib_iir2_tdf2_f32_t f;
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(nullptr, coef), VEK_ERR_NO_MEMORY);
    alignas(16) unsigned char raw[64];
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(reinterpret_cast<vek_flib_iir2_tdf2_f32_t*>(raw + 1), coef),
              VEK_ERR_ALIGNMENT);
    // As with the first-order filter, a missing table is accepted here and refused by the filter
    // call.
    ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&f, nullptr), 0);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, buf, buf, 8), VEK_ERR_INVALID_ARG);
    ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_set_coef(&f, coef), 0);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, nullptr, buf, 8), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, buf, nullptr, 8), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_filter(nullptr, buf, buf, 8), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_set_coef(nullptr, coef), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_reset_state(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_deinitialize(nullptr), VEK_ERR_INVALID_ARG);
    f.s1 = 1;
    f.s2 = 2;
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_reset_state(&f), 0);
    EXPECT_EQ(f.s1, 0.0f);
    EXPECT_EQ(f.s2, 0.0f);
    // The object lets go of its table but was otherwise valid, so the refusal below comes from the
    // null table alone.
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_deinitialize(&f), 0);
    EXPECT_EQ(f.coef, nullptr);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_t_filter(&f, buf, buf, 8), VEK_ERR_INVALID_ARG);
}

}  // namespace
