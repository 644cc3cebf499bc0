// K-weighting and loudness measure of the levelling effect, against the two-stage filter
// of ITU-R BS.1770 designed here in double precision and, where installed, libebur128.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "halden_fixture.h"
#include "support/reference.h"

#if defined(VEK_HAVE_EBUR128)
#include <ebur128.h>
#endif

namespace {

using halden_test::AlignedFloats;
using halden_test::Halden;
using vek_test::BiquadRef;

// The BS.1770 pre-filter (a high shelf) and RLB high-pass for any rate, from their
// analogue prototypes through the bilinear transform.
BiquadRef design_shelf(double fs) {
    const double f0 = 1681.974450955533, gDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / fs);
    const double vh = std::pow(10.0, gDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    BiquadRef f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

BiquadRef design_rlb(double fs) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / fs);
    const double a0 = 1.0 + k / q + k * k;
    BiquadRef f;
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

// A table {b0, b1, b2, a1, a2} with added feedback terms, as a reference section.
BiquadRef from_table(const float* t) {
    BiquadRef f;
    f.b0 = t[0];
    f.b1 = t[1];
    f.b2 = t[2];
    f.a1 = -double(t[3]);
    f.a2 = -double(t[4]);
    return f;
}

struct Rate {
    int fs;
    const float* pre;
    const float* rlb;
};
const Rate kRates[] = {
    {32000, BIX_Halden_PreFilterCoef32k, BIX_Halden_RLBFilterCoef32k},
    {44100, BIX_Halden_PreFilterCoef44k, BIX_Halden_RLBFilterCoef44k},
    {48000, BIX_Halden_PreFilterCoef48k, BIX_Halden_RLBFilterCoef48k},
};

double k_weight_db(const BiquadRef& pre, const BiquadRef& rlb, double f, double fs) {
    return vek_test::db(vek_test::biquad_magnitude(pre, f, fs) * vek_test::biquad_magnitude(rlb, f, fs));
}

TEST(HaldenKWeighting, TablesMatchTheStandardDesignAtEveryRate) {
    for (const Rate& r : kRates) {
        SCOPED_TRACE(r.fs);
        const BiquadRef pre = design_shelf(r.fs), rlb = design_rlb(r.fs);
        const BiquadRef tpre = from_table(r.pre), trlb = from_table(r.rlb);
        const double top = std::min(20000.0, 0.49 * r.fs);
        for (double f = 20.0; f <= top; f *= 1.02) {
            EXPECT_NEAR(k_weight_db(tpre, trlb, f, r.fs), k_weight_db(pre, rlb, f, r.fs), 0.01) << f << " Hz";
        }
        // The RLB numerator is exact; the rest is the design rounded to single precision.
        const double want[5] = {pre.b0, pre.b1, pre.b2, -pre.a1, -pre.a2};
        for (int i = 0; i < 5; ++i) EXPECT_LE(vek_test::ulp_distance(r.pre[i], float(want[i])), 2) << i;
        EXPECT_EQ(r.rlb[0], 1.0f);
        EXPECT_EQ(r.rlb[1], -2.0f);
        EXPECT_EQ(r.rlb[2], 1.0f);
        EXPECT_LE(vek_test::ulp_distance(r.rlb[3], float(-rlb.a1)), 2);
        EXPECT_LE(vek_test::ulp_distance(r.rlb[4], float(-rlb.a2)), 2);
    }
}

// Feeds a stereo signal block by block to the loudness measure and returns each block's
// linear loudness amplitude, recovered from the stored value loudness = a^p.
std::vector<double> measure_blocks(int fs, const std::vector<float>& l, const std::vector<float>& r, int n) {
    Halden h(fs);
    EXPECT_EQ(BIX_Halden_SetLevelIntensity(h.obj, 0x7fffffff), 0);
    const double p = double(1.0f * 0.36f + 0.1f);
    AlignedFloats bl(n), br(n), work(2 * n + 8);
    std::vector<double> a;
    for (std::size_t at = 0; at + n <= l.size(); at += n) {
        for (int i = 0; i < n; ++i) {
            bl[i] = l[at + i];
            br[i] = r[at + i];
        }
        BIXStereoCh x{bl.data(), br.data()};
        BIX_HaldenLoudAnalysis(h.obj, &x, n, work.data());
        a.push_back(std::pow(double(h.st()->loudness), 1.0 / p));
    }
    return a;
}

// Mean square of the K-weighted signal in double, from sample `skip` on.
double reference_ms(int fs, const std::vector<float>& x, std::size_t skip) {
    BiquadRef pre = design_shelf(fs), rlb = design_rlb(fs);
    double s = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double y = rlb.step(pre.step(x[i]));
        if (i >= skip) s += y * y;
    }
    return s / double(x.size() - skip);
}

#if defined(VEK_HAVE_EBUR128)
double ebur128_integrated(int fs, const std::vector<float>& l, const std::vector<float>& r) {
    ebur128_state* st = ebur128_init(2, fs, EBUR128_MODE_I);
    std::vector<float> inter(2 * l.size());
    for (std::size_t i = 0; i < l.size(); ++i) {
        inter[2 * i] = l[i];
        inter[2 * i + 1] = r[i];
    }
    ebur128_add_frames_float(st, inter.data(), l.size());
    double out = 0.0;
    ebur128_loudness_global(st, &out);
    ebur128_destroy(&st);
    return out;
}
#endif

TEST(HaldenLoudness, FullScaleSineAtEveryRate) {
    for (const Rate& r : kRates) {
        SCOPED_TRACE(r.fs);
        const int n = 256;
        std::vector<float> x(r.fs * 2);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = float(std::sin(2.0 * std::numbers::pi * 997.0 * double(i) / r.fs));
        const std::vector<double> a = measure_blocks(r.fs, x, x, n);
        // Closed form: two channels of mean square |H|^2 / 2, minus 0.691 dB.
        const double h = std::pow(10.0, k_weight_db(design_shelf(r.fs), design_rlb(r.fs), 997.0, r.fs) / 20.0);
        const double want = -0.691 + 10.0 * std::log10(h * h);
        // A block holds no whole number of periods: its mean square of sin^2 strays from
        // 1/2 by at most 1 / (2 n sin w).
        const double w = 2.0 * std::numbers::pi * 997.0 / r.fs;
        const double ripple = 10.0 * std::log10(1.0 + 1.0 / (n * std::sin(w))) + 0.005;
        double sum = 0.0;
        int count = 0;
        for (std::size_t b = std::size_t(r.fs / 2 / n); b < a.size(); ++b) {
            const double got = 20.0 * std::log10(a[b]);
            ASSERT_NEAR(got, want, ripple) << "block " << b;
            sum += a[b] * a[b];
            ++count;
        }
        const double mean = 10.0 * std::log10(sum / count);
        EXPECT_NEAR(mean, want, 0.01);
        EXPECT_NEAR(mean, 0.0, 0.05);  // a full-scale 997 Hz sine in both channels reads 0 LKFS
#if defined(VEK_HAVE_EBUR128)
        EXPECT_NEAR(mean, ebur128_integrated(r.fs, x, x), 0.05);
#endif
    }
}

// Pink noise by Paul Kellet's economy filter on white noise, scaled to about -20 dBFS.
std::vector<float> pink_noise(std::size_t len, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    double b0 = 0, b1 = 0, b2 = 0;
    std::vector<float> x(len);
    for (std::size_t i = 0; i < len; ++i) {
        const double w = white(gen);
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        x[i] = float(0.03 * (b0 + b1 + b2 + w * 0.1848));
    }
    return x;
}

TEST(HaldenLoudness, PinkNoiseAgainstDoubleReferenceAndPeer) {
    for (const Rate& r : kRates) {
        SCOPED_TRACE(r.fs);
        const int n = 256;
        const std::vector<float> l = pink_noise(std::size_t(r.fs) * 6, 1), rr = pink_noise(std::size_t(r.fs) * 6, 2);
        const std::vector<double> a = measure_blocks(r.fs, l, rr, n);
        const std::size_t skipBlocks = std::size_t(r.fs / 2 / n);
        double sum = 0.0;
        for (std::size_t b = skipBlocks; b < a.size(); ++b) sum += a[b] * a[b];
        const double got = 10.0 * std::log10(sum / double(a.size() - skipBlocks));
        // Same samples as the measured blocks.
        const std::size_t used = a.size() * n;
        const std::vector<float> lu(l.begin(), l.begin() + used), ru(rr.begin(), rr.begin() + used);
        const double want = -0.691 + 10.0 * std::log10(reference_ms(r.fs, lu, skipBlocks * n) +
                                                        reference_ms(r.fs, ru, skipBlocks * n));
        EXPECT_NEAR(got, want, 0.01);
#if defined(VEK_HAVE_EBUR128)
        EXPECT_NEAR(got, ebur128_integrated(r.fs, l, rr), 0.05);
#else
        std::printf("libebur128 not available: peer comparison skipped\n");
#endif
    }
}

TEST(HaldenLoudness, NothingMeasuredLeavesTheSmoothedValue) {
    Halden h;
    const int n = 256;
    AlignedFloats l(n), r(n), work(2 * n + 8);
    for (int i = 0; i < n; ++i) l[i] = r[i] = 0.3f * std::sin(0.2f * float(i));
    BIXStereoCh x{l.data(), r.data()};
    BIX_HaldenLoudAnalysis(h.obj, &x, n, work.data());
    const float measured = h.st()->loudness;
    ASSERT_NE(measured, 1.0f);
    EXPECT_EQ(h.st()->smoothedLoudness, 0.8f * measured + 0.2f * 1.0f);
    // Clear the filter states so that a zero block filters to exact zeros.
    for (auto& ch : h.st()->ch) ch.preFilterState[0] = ch.preFilterState[1] = ch.rlbFilterState[0] =
        ch.rlbFilterState[1] = 0.0f;
    const float smoothed = h.st()->smoothedLoudness;
    for (int i = 0; i < n; ++i) l[i] = r[i] = 0.0f;
    BIX_HaldenLoudAnalysis(h.obj, &x, n, work.data());
    EXPECT_EQ(h.st()->loudness, 1.0f);
    EXPECT_EQ(h.st()->smoothedLoudness, smoothed);
}

}  // namespace
