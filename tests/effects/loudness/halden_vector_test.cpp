// The levelling's vector routines bit for bit against the plain sample loops written
// here: block peak, envelope, gain with clamp, peak count, mean square, and the fused
// K-weighting with its loudness, over many lengths and awkward values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "halden_fixture.h"
#include "support/reference.h"

namespace {

using halden_test::Halden;
using vek_test::float_bits;

// Lengths on both sides of multiples of four leave tails of 0 to 3 samples. Lengths 0, 1 and 2
// have no sample with two neighbours, and 0 must touch nothing at all.
const int kLengths[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 40, 240, 511, 512};

// The operand order matters. A false comparison yields b, so larger(0.5, NaN) is NaN while
// larger(NaN, 0.5) is 0.5. Swapping the arguments would change results for NaN input.
float larger(float a, float b) { return a > b ? a : b; }

// Four running maxima stand for the vector lanes. A NaN in a lane is replaced by the next sample
// of that lane, so the split decides the result and a single running maximum would not match. Tail
// samples all go to lane 0: with n = 6, x[4] and x[5] both meet m[0].
float plain_max_val(const float* x, int n) {
    float m[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int j = 0; j < 4; ++j) m[j] = larger(m[j], std::fabs(x[i + j]));
    for (; i < n; ++i) m[0] = larger(m[0], std::fabs(x[i]));
    return larger(larger(m[0], m[1]), larger(m[2], m[3]));
}

// Strict comparisons mean that a plateau such as 0.2, 0.9, 0.9, 0.1 counts no peak, and a NaN at
// the sample or beside it rules the sample out. The first and last samples have only one neighbour
// and are never counted.
std::int32_t plain_peaks(const float* x, int n, float t) {
    std::int32_t c = 0;
    for (int i = 1; i < n - 1; ++i) {
        const float a = std::fabs(x[i]);
        c += (a > std::fabs(x[i - 1]) && a > std::fabs(x[i + 1]) && a > t) ? 1 : 0;
    }
    return c;
}

// Float addition depends on its order, so the four partial sums and the final pairing must follow
// the kernel to agree in the last bit. Unlike the maximum, the tail is spread over the lanes: with
// n = 6, x[4] goes to s[0] and x[5] to s[1].
float plain_sum_sq(const float* x, int n) {
    float s[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int j = 0; j < 4; ++j) s[j] += x[i + j] * x[i + j];
    for (int j = 0; i < n; ++i, ++j) s[j] += x[i] * x[i];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

// Noise with some awkward values mixed in: NaN, infinities, signed zeros, repeats
// (equal neighbours), values beyond full scale.
std::vector<float> awkward(int n, unsigned seed, bool specials) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    // One extra element, because the tests start at index 1 and still use n samples.
    std::vector<float> x(std::size_t(n) + 1);
    for (float& v : x) v = u(rng);
    if (specials) {
        const float sp[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -0.0f, 0.0f, 1.0f, -1.0f};
        // The seven specials take turns at every seventh index. The NaN at index 0 lies in front
        // of the tested plane, so lengths up to 7 see none of them and length 8 sees its first,
        // the infinity at index 7.
        for (int i = 0; i < n; i += 7) x[i] = sp[(i / 7) % 7];
        for (int i = 3; i + 1 < n; i += 11) x[i + 1] = x[i];
    }
    return x;
}

TEST(HaldenVector, PeakEnvelopeClampAndSumsEqualThePlainLoops) {
    for (bool specials : {false, true}) {
        for (int n : kLengths) {
            SCOPED_TRACE(testing::Message() << n << " samples, specials " << specials);
            // One float past the start, so that the vectors are not aligned.
            std::vector<float> l = awkward(n, 1u + unsigned(n), specials), r = awkward(n, 77u + unsigned(n), specials);
            const float* xl = l.data() + 1;
            const float* xr = r.data() + 1;
            // Comparing bits lets equal NaNs match and tells 0.0 from -0.0, which a float
            // comparison would get wrong both ways.
            EXPECT_EQ(float_bits(BIX_HaldenGetMaxVal(xl, n)), float_bits(plain_max_val(xl, n)));
            for (float t : {0.0f, 0.25f, 1.0f, 1.2f})
                EXPECT_EQ(BIX_HaldenCalPeak(xl, n, t), plain_peaks(xl, n, t)) << "threshold " << t;
            // The factor is applied once to the finished sum; scaling each square would round
            // differently.
            EXPECT_EQ(float_bits(BIX_HaldenCalcAvgPwr(xl, n, 0.37f)), float_bits(plain_sum_sq(xl, n) * 0.37f));

            // An envelope of absolute values can never be -5, so an overrun at either end shows up
            // in the guard elements.
            std::vector<float> env(std::size_t(n) + 2, -5.0f);
            BIX_HaldenMaxChan(xl, xr, env.data() + 1, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(float_bits(env[i + 1]), float_bits(larger(std::fabs(xl[i]), std::fabs(xr[i])))) << i;
            EXPECT_EQ(env[0], -5.0f);
            EXPECT_EQ(env[std::size_t(n) + 1], -5.0f);

            // The gain is applied in place, so it works on copies while l and r keep the input for
            // the expected values.
            std::vector<float> g = awkward(n, 9u, specials), yl(l), yr(r);
            // Ordinary gains now reach 3 in size and products 4.5, so both clamp limits are
            // exercised.
            for (float& v : g) v *= 2.0f;
            BIXStereoCh x{yl.data() + 1, yr.data() + 1};
            BIX_HaldenApplyGainArray(&x, g.data() + 1, n);
            for (int i = 0; i < n; ++i) {
                // The nesting and argument order let a NaN product through: both std::max and
                // std::min return their first argument when the comparison is false.
                const float wl = std::min(std::max(xl[i] * g[i + 1], -1.0f), 1.0f);
                const float wr = std::min(std::max(xr[i] * g[i + 1], -1.0f), 1.0f);
                ASSERT_EQ(float_bits(x.left[i]), float_bits(wl)) << i;
                ASSERT_EQ(float_bits(x.right[i]), float_bits(wr)) << i;
            }
            EXPECT_EQ(float_bits(yl[0]), float_bits(l[0]));  // before the plane: untouched
        }
    }
}

// The K-weighting as two passes per channel, one section at a time, as the kernel runs
// them: {b0, b1, b2, a1, a2} with added feedback terms, states flushed below 1e-15.
struct PlainSection {
    const float* c;
    float* s;
    // s1 must be updated before s2, since it needs the s2 of the previous sample. The states are
    // flushed once, after the block, and a NaN state survives because its comparison is false.
    void run(float* x, int n) const {
        float s1 = s[0], s2 = s[1];
        for (int i = 0; i < n; ++i) {
            const float v = x[i];
            const float y = c[0] * v + s1;
            s1 = c[1] * v + c[3] * y + s2;
            s2 = c[2] * v + c[4] * y;
            x[i] = y;
        }
        s[0] = std::fabs(double(s1)) < 1e-15 ? 0.0f : s1;
        s[1] = std::fabs(double(s2)) < 1e-15 ? 0.0f : s2;
    }
};

TEST(HaldenVector, FusedKWeightingEqualsThePlainPassesOverBlocksAndRates) {
    const int block_lengths[] = {1, 3, 40, 240, 511, 512, 2, 7};
    for (int rate : {32000, 44100, 48000}) {
        SCOPED_TRACE(rate);
        Halden h(rate, 1024);
        _BIXHaldenObj* o = h.obj;
        // The model's filter states start at zero and carry over from block to block, so a
        // difference in one block also shows in later ones.
        float pre[2][2] = {}, rlb[2][2] = {};
        float loud = o->state->loudness, smooth = o->state->smoothedLoudness;
        std::mt19937 rng{static_cast<unsigned>(rate)};
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (int b = 0; b < 24; ++b) {
            const int n = block_lengths[b % 8];
            // Loud, quiet, silent (the states decay and are flushed) and one NaN block.
            const float scale = b % 6 == 5 ? 0.0f : (b % 3 == 1 ? 1e-6f : 0.7f);
            std::vector<float> l(n), r(n);
            for (int i = 0; i < n; ++i) {
                l[i] = scale * u(rng);
                r[i] = scale * u(rng);
            }
            // Block 20 has 511 samples. From the NaN on, the left channel's states stay NaN, so
            // blocks 21 to 23 check that both sides carry it alike.
            if (b == 20) l[n / 2] = std::numeric_limits<float>::quiet_NaN();
            // This must come before the model runs, because the model takes invBlockSize from the
            // object.
            if (o->blockSize != n) BIX_HaldenSetBlockSizeDepPara(o, n);
            // The plain model of the measure.
            std::vector<float> yl(l), yr(r);
            PlainSection{o->preFilter, pre[0]}.run(yl.data(), n);
            PlainSection{o->rlbFilter, rlb[0]}.run(yl.data(), n);
            PlainSection{o->preFilter, pre[1]}.run(yr.data(), n);
            PlainSection{o->rlbFilter, rlb[1]}.run(yr.data(), n);
            const float ms0 = plain_sum_sq(yl.data(), n) * o->invBlockSize;
            const float ms1 = plain_sum_sq(yr.data(), n) * o->invBlockSize;
            // Exact silence sets the loudness to 1 and leaves the smoothed value as it was.
            if (ms0 == 0.0f && ms1 == 0.0f) {
                loud = 1.0f;
            } else {
                const float a = float(std::sqrt(double(ms1 + ms0))) * 0.92352784f;
                loud = float(std::pow(double(a), double(o->levelIntensity * 0.36f + 0.1f)));
                // A loudness of exactly 1 does not enter the smoothing. Otherwise the new value
                // dominates: 0.5 after a smoothed 1.0 gives 0.8 * 0.5 + 0.2 * 1.0 = 0.6.
                if (loud != 1.0f) smooth = 0.8f * loud + 0.2f * smooth;
            }

            const BIXStereoCh x{l.data(), r.data()};
            std::vector<float> work(2 * std::size_t(n) + 8);
            BIX_HaldenLoudAnalysis(o, &x, n, work.data());
            SCOPED_TRACE(testing::Message() << "block " << b << ", " << n << " samples");
            EXPECT_EQ(float_bits(o->state->loudness), float_bits(loud));
            EXPECT_EQ(float_bits(o->state->smoothedLoudness), float_bits(smooth));
            for (int c = 0; c < 2; ++c) {
                for (int k = 0; k < 2; ++k) {
                    EXPECT_EQ(float_bits(o->state->ch[c].preFilterState[k]), float_bits(pre[c][k])) << c << k;
                    EXPECT_EQ(float_bits(o->state->ch[c].rlbFilterState[k]), float_bits(rlb[c][k])) << c << k;
                }
            }
            // The interleaved K-weighted pair the measure left in its work area.
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(float_bits(work[2 * i]), float_bits(yl[i])) << i;
                ASSERT_EQ(float_bits(work[2 * i + 1]), float_bits(yr[i])) << i;
            }
        }
    }
}

// The history step as a shift, then the scaling by the growing factors, then the maximum.
float plain_long_avr(float* h, float v) {
    constexpr int last = kHaldenHistoryLen - 1;
    for (int j = 0; j < last; ++j) h[j] = h[j + 1];
    h[last] = v;
    float m = v > 0.0f ? v : 0.0f;
    for (int k = 1; k <= last; ++k) {
        const float e = h[last - k] * BIX_HaldenHistoryDecay[k];
        h[last - k] = e;
        if (e > m) m = e;
    }
    return m;
}

TEST(HaldenVector, HistoryStepAndPairScalingEqualThePlainLoops) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> u(0.0f, 0.3f);
    std::vector<float> h(kHaldenHistoryLen), w;
    for (float& x : h) x = u(rng);
    // This NaN moves one place down per step and leaves the history on the 18th.
    h[17] = std::numeric_limits<float>::quiet_NaN();
    w = h;
    // New values below, between and above the history, a NaN, and a run of zeros.
    const float values[] = {0.1f, 0.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.05f, -0.2f, 0.29f};
    for (int step = 0; step < 350; ++step) {
        const float v = step < 300 ? values[step % 7] : 0.0f;
        const float got = BIX_HaldenLongAvrSM(h.data(), v);
        const float want = plain_long_avr(w.data(), v);
        ASSERT_EQ(float_bits(got), float_bits(want)) << "step " << step;
        // The whole history is compared, since a wrong entry might not reach the maximum until
        // many steps later.
        for (int j = 0; j < kHaldenHistoryLen; ++j) ASSERT_EQ(float_bits(h[j]), float_bits(w[j])) << step << " " << j;
    }
    // A unique maximum and, later in the same vector lane, a NaN: the NaN must not hide it.
    for (int at = 200; at < 297; ++at) {
        // Refilled each time because the step shifts and scales the history in place. At the last
        // position the NaN overwrites the 0.9.
        std::fill(h.begin(), h.end(), 0.1f);
        h[at] = 0.9f;
        h[296] = std::numeric_limits<float>::quiet_NaN();
        w = h;
        ASSERT_EQ(float_bits(BIX_HaldenLongAvrSM(h.data(), 0.2f)), float_bits(plain_long_avr(w.data(), 0.2f))) << at;
    }
    for (int n : kLengths) {
        std::vector<float> l = awkward(n, 3u, true), r = awkward(n, 4u, true), yl(l), yr(r);
        BIXStereoCh x{yl.data() + 1, yr.data() + 1};
        BIX_HaldenScalePair(&x, n, 0.7071f);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(float_bits(x.left[i]), float_bits(l[i + 1] * 0.7071f)) << i;
            ASSERT_EQ(float_bits(x.right[i]), float_bits(r[i + 1] * 0.7071f)) << i;
        }
        EXPECT_EQ(float_bits(yl[0]), float_bits(l[0]));
    }
}

// The gain ramp as a plain sample loop with branches, then the straight lines back from
// each recorded pull-down.
int plain_ramp(float& g, float& m, std::int32_t& h, float target, float k, const float* env, float* gains,
               std::int32_t* idx, int n) {
    // The step is fixed from the gain at the start of the block and does not follow g as it
    // changes.
    const float step = (target - g) * k;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const float p = env[i + 19];
        // A higher peak restarts the hold at 19 samples; an equal one does not. Otherwise the held
        // peak decays slightly while the count runs down to 0.
        if (p > m) {
            m = p;
            h = 19;
        } else {
            m = m * 0.9995f;
            if (h > 0) h -= 1;
        }
        // The test projects the gain to the end of the hold and pulls down if it would lift the
        // held peak above 1. The distance to 1 is spread over h + 1 samples: g = 2 with h = 19
        // drops by 1 / 20 to 1.95.
        if ((float(h) * step + g) * m > 1.0f) {
            idx[count++] = i;
            g = g - std::fabs(1.0f - g) / float(h + 1);
        } else {
            g = g + step;
        }
        gains[i] = g;
    }
    std::int32_t from = 0;
    for (int c = 0; c < count; ++c) {
        const std::int32_t r = idx[c];
        // Adjacent points need no line. With gains[0] = 1.0 and the next pull-down gains[4] = 0.8
        // the slope is -0.05, giving 0.95, 0.9, 0.85, 0.8. The end point is rewritten by the
        // running sum, so its rounding must match too.
        if (r - from > 1) {
            const float slope = (gains[r] - gains[from]) / float(r - from);
            float v = gains[from];
            for (std::int32_t j = from + 1; j <= r; ++j) gains[j] = v = v + slope;
        }
        from = r;
    }
    // Taken after the lines are drawn, so the next block continues from the gain actually put out.
    g = gains[n - 1];
    return count;
}

TEST(HaldenVector, BranchFreeGainRampEqualsThePlainLoop) {
    // Noise envelopes at several levels (rare, frequent and constant pull-downs), across
    // blocks so that the held peak, hold count and gain carry over.
    std::mt19937 rng(8);
    const int lengths[] = {40, 240, 256, 512, 41, 1};
    for (float level : {0.05f, 0.5f, 0.9f, 1.5f}) {
        // Each side keeps its own gain, held peak and hold count, so a deviation cannot be hidden
        // by shared state.
        float g = 1.0f, m = 0.0f, wg = 1.0f, wm = 0.0f;
        std::int32_t h = 0, wh = 0;
        for (int b = 0; b < 12; ++b) {
            const int n = lengths[b % 6];
            std::uniform_real_distribution<float> u(0.0f, level);
            std::vector<float> env(std::size_t(n) + 20);
            for (float& v : env) v = u(rng);
            // The targets alternate between raising the gain towards 4 and lowering it towards
            // 0.8. As there are six lengths, each one always meets the same target.
            const float target = b % 2 ? 4.0f : 0.8f;
            std::vector<float> gains(n), want(n);
            std::vector<std::int32_t> idx(n), widx(n);
            const int count = BIX_HaldenGainRamp(BIXHaldenRamp{&g, &m, &h}, target, 4e-5f, env.data(), gains.data(),
                                                 idx.data(), n);
            const int wcount = plain_ramp(wg, wm, wh, target, 4e-5f, env.data(), want.data(), widx.data(), n);
            SCOPED_TRACE(testing::Message() << "level " << level << ", block " << b);
            // The counts must agree first, because the loop below reads that many entries from
            // both index lists.
            ASSERT_EQ(count, wcount);
            for (int c = 0; c < count; ++c) ASSERT_EQ(idx[c], widx[c]);
            for (int i = 0; i < n; ++i) ASSERT_EQ(float_bits(gains[i]), float_bits(want[i])) << i;
            ASSERT_EQ(float_bits(g), float_bits(wg));
            ASSERT_EQ(float_bits(m), float_bits(wm));
            ASSERT_EQ(h, wh);
        }
    }
}

}  // namespace
