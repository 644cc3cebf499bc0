// The levelling chain: latency and seams of both paths, silent blocks, the bound on the
// enabled output, the gain ramp and its smoothing, the end-of-block check, block lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "halden_fixture.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace {

using halden_test::AlignedFloats;
using halden_test::Halden;
using vek_test::float_bits;
using vek_test::noise;

// Runs a stereo stream through the object in blocks of the given lengths (cycled), in
// place or into separate output arrays, and returns the output stream.
void run_stream(Halden& h, const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol,
                std::vector<float>& orr, const std::vector<int>& lengths, bool inPlace) {
    ol.assign(l.size(), 0.0f);
    orr.assign(r.size(), 0.0f);
    std::size_t at = 0;
    for (std::size_t k = 0; at + lengths[k % lengths.size()] <= l.size(); ++k) {
        const int n = lengths[k % lengths.size()];
        AlignedFloats il(n), ir(n), xl(n), xr(n);
        for (int i = 0; i < n; ++i) {
            il[i] = l[at + i];
            ir[i] = r[at + i];
        }
        BIXStereoCh in{il.data(), ir.data()};
        BIXStereoCh out = inPlace ? in : BIXStereoCh{xl.data(), xr.data()};
        ASSERT_EQ(BIX_Halden_Process(h.obj, &in, &out, n, h.ws.data()), 0);
        if (!inPlace) {
            // The input arrays are left as they were.
            for (int i = 0; i < n; ++i) ASSERT_EQ(float_bits(il[i]), float_bits(l[at + i]));
        }
        for (int i = 0; i < n; ++i) {
            ol[at + i] = out.left[i];
            orr[at + i] = out.right[i];
        }
        at += n;
    }
    ol.resize(at);
    orr.resize(at);
}

TEST(HaldenBypass, DelayedByFortySamplesTimesTheGainBitForBit) {
    const std::vector<float> l = noise(20000, 1, 1.5f), r = noise(20000, 2, 0.25f);
    const struct {
        float gain;
        std::vector<int> lengths;
    } cases[] = {
        {1.0f, {256}},
        {0.5f, {256}},
        {0.5f, {40, 48, 1000, 41, 256, 77}},  // any split, down to the look-ahead
        {0.0f, {512}},
    };
    for (const auto& c : cases) {
        for (bool inPlace : {true, false}) {
            SCOPED_TRACE(testing::Message() << "gain " << c.gain << " lengths " << c.lengths.size()
                                            << (inPlace ? " in place" : " separate"));
            Halden h;
            ASSERT_EQ(BIX_Halden_SetEnable(h.obj, 0), 0);
            ASSERT_EQ(BIX_Halden_SetBypassGain(h.obj, c.gain), 0);
            std::vector<float> ol, orr;
            run_stream(h, l, r, ol, orr, c.lengths, inPlace);
            ASSERT_GT(ol.size(), 15000u);
            for (std::size_t t = 0; t < ol.size(); ++t) {
                const float wl = t < 40 ? 0.0f : l[t - 40] * c.gain;
                const float wr = t < 40 ? 0.0f : r[t - 40] * c.gain;
                ASSERT_EQ(float_bits(ol[t]), float_bits(wl)) << t;
                ASSERT_EQ(float_bits(orr[t]), float_bits(wr)) << t;
            }
        }
    }
}

TEST(HaldenBypass, EnabledPathGivesTheSameBitsInPlaceAndNot) {
    const std::vector<float> l = noise(256 * 40, 5, 0.7f), r = noise(256 * 40, 6, 0.2f);
    std::vector<float> al, ar, bl, br;
    Halden a, b;
    run_stream(a, l, r, al, ar, {256}, true);
    run_stream(b, l, r, bl, br, {256}, false);  // also checks that the input stays as it was
    ASSERT_EQ(al.size(), l.size());
    for (std::size_t t = 0; t < al.size(); ++t) {
        ASSERT_EQ(float_bits(al[t]), float_bits(bl[t])) << t;
        ASSERT_EQ(float_bits(ar[t]), float_bits(br[t])) << t;
    }
}

TEST(HaldenLatency, ImpulseLeavesAtSampleFortyOnBothPaths) {
    for (std::uint32_t enable : {0u, 1u}) {
        SCOPED_TRACE(enable);
        Halden h;
        ASSERT_EQ(BIX_Halden_SetEnable(h.obj, enable), 0);
        // Block 1: an impulse at sample 0. Block 2: an impulse at sample 230, which leaves
        // in the first 40 samples of block 3. Block 3 carries one at 250 (so that it is
        // not a silent block), which leaves in block 4.
        const int n = 256;
        AlignedFloats l(n), r(n);
        struct {
            int in;
            int outBlock;
            int outAt;
        } const impulses[] = {{0, 0, 40}, {230, 2, 14}, {250, 3, 34}};
        std::vector<std::vector<float>> outL;
        for (int b = 0; b < 3; ++b) {
            for (int i = 0; i < n; ++i) l[i] = r[i] = 0.0f;
            l[impulses[b].in] = r[impulses[b].in] = 0.5f;
            ASSERT_EQ(h.run(l.data(), r.data(), n), 0);
            outL.emplace_back(l.data(), l.data() + n);
        }
        for (int b = 0; b < 3; ++b) {
            for (int i = 0; i < n; ++i) {
                bool at = false;
                for (const auto& imp : impulses) at = at || (imp.outBlock == b && imp.outAt == i);
                if (at) {
                    EXPECT_NE(outL[b][i], 0.0f) << b << " " << i;
                } else {
                    EXPECT_EQ(outL[b][i], 0.0f) << b << " " << i;
                }
            }
        }
        if (enable == 0) {
            EXPECT_EQ(outL[0][40], 0.5f);
        }
    }
}

TEST(HaldenSilence, SilentBlockGivesZerosWhileTheStateAdvances) {
    Halden h;
    const int n = 256;
    AlignedFloats l(n), r(n);
    for (int i = 0; i < n; ++i) l[i] = r[i] = 0.5f * std::sin(0.1f * float(i));
    ASSERT_EQ(h.run(l.data(), r.data(), n), 0);
    const int levelIndex = h.st()->levelPeakIndex;
    for (int b = 0; b < 12; ++b) {
        for (int i = 0; i < n; ++i) l[i] = r[i] = 0.0f;
        ASSERT_EQ(h.run(l.data(), r.data(), n), 0);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(float_bits(l[i]), 0u) << b << " " << i;  // exact +0.0, the loud tail is dropped
            ASSERT_EQ(float_bits(r[i]), 0u);
        }
        EXPECT_EQ(h.st()->levelPeakIndex, (levelIndex + b + 1) % 50);
        EXPECT_NE(h.st()->loudness, 1.0f);  // the dither was measured
        // The delay lines now carry the dither.
        EXPECT_EQ(h.st()->ch[0].delay1[0], BIX_Halden_DitherTbl[236]);
    }
    // Past ten quiet blocks the counters stop at 10.
    EXPECT_EQ(h.st()->ch[0].quietCount, 10);
    EXPECT_EQ(h.st()->ch[1].quietCount, 10);

    // Input gain 0: every block counts as silent.
    Halden z;
    ASSERT_EQ(BIX_Halden_SetInputGain(z.obj, 0), 0);
    for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < n; ++i) l[i] = r[i] = 0.9f;
        ASSERT_EQ(z.run(l.data(), r.data(), n), 0);
        for (int i = 0; i < n; ++i) ASSERT_EQ(l[i], 0.0f);
    }
    EXPECT_EQ(z.st()->ch[0].quietCount, 3);
}

TEST(HaldenDither, TableShape) {
    const float* d = BIX_Halden_DitherTbl;
    const float given[6] = {1.3633144e-6f, 1.1685552e-6f, 1.2199008e-6f, 1.4553824e-6f, 1.5722379e-6f, 1.4766289e-6f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], given[i]) << i;
    int lo = 0, hi = 0, negative = 0;
    double sum = 0.0, step = 0.0;
    for (int i = 0; i < 256; ++i) {
        if (d[i] < d[lo]) lo = i;
        if (d[i] > d[hi]) hi = i;
        negative += d[i] < 0.0f;
        sum += d[i];
        if (i > 0) step = std::max(step, double(std::fabs(d[i] - d[i - 1])));
    }
    EXPECT_EQ(lo, 112);
    EXPECT_EQ(d[112], -1.4429886e-6f);
    EXPECT_EQ(hi, 29);
    EXPECT_EQ(d[29], 2.5e-6f);
    EXPECT_EQ(negative, 95);
    EXPECT_NEAR(sum / 256.0, 3.9e-7, 0.05e-7);
    // Slowly varying: no step larger than the largest among the given opening values.
    EXPECT_LE(step, 2.0e-7 * 1.2);
}

TEST(HaldenLimits, EnabledOutputStaysWithinFullScale) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> dbfs(-60.0f, 12.0f), unit(-1.0f, 1.0f);
    const std::int16_t inputGains[] = {1024, 4096, 16384, 32767};
    const std::int16_t targets[] = {5193, 20644, 32767};
    for (std::int16_t ig : inputGains) {
        for (std::int16_t lk : targets) {
            SCOPED_TRACE(testing::Message() << "input gain " << ig << " lkfs " << lk);
            Halden h;
            ASSERT_EQ(BIX_Halden_SetInputGain(h.obj, ig), 0);
            ASSERT_EQ(BIX_Halden_SetLKFS(h.obj, lk), 0);
            const int n = 256;
            AlignedFloats l(n), r(n);
            for (int b = 0; b < 120; ++b) {
                const float amp = std::pow(10.0f, dbfs(gen) / 20.0f);
                for (int i = 0; i < n; ++i) {
                    l[i] = amp * unit(gen);
                    r[i] = amp * unit(gen);
                }
                if (b % 17 == 5) l[n / 2] = 4.0f;  // a lone spike at +12 dBFS
                ASSERT_EQ(h.run(l.data(), r.data(), n), 0);
                for (int i = 0; i < n; ++i) {
                    ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << b << " " << i;
                    ASSERT_LE(std::fabs(l[i]), 1.0f) << b << " " << i;
                    ASSERT_LE(std::fabs(r[i]), 1.0f) << b << " " << i;
                }
                ASSERT_GE(h.st()->exponent, 0.4f);
                ASSERT_LE(h.st()->exponent, 1.0f);
            }
        }
    }
}

// K-weighted loudness (LKFS) of 3-second windows every second, measured in double.
std::vector<double> short_term(const std::vector<float>& l, const std::vector<float>& r, int fs) {
    auto weigh = [fs](const std::vector<float>& x) {
        const double f0 = 1681.974450955533, q = 0.7071752369554196;
        const double k = std::tan(std::numbers::pi * f0 / fs), vh = std::pow(10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416), a0 = 1.0 + k / q + k * k;
        vek_test::BiquadRef pre{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                                (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
        const double f1 = 38.13547087602444, q1 = 0.5003270373238773;
        const double k1 = std::tan(std::numbers::pi * f1 / fs), a1 = 1.0 + k1 / q1 + k1 * k1;
        vek_test::BiquadRef rlb{1.0, -2.0, 1.0, 2.0 * (k1 * k1 - 1.0) / a1, (1.0 - k1 / q1 + k1 * k1) / a1};
        std::vector<double> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) y[i] = rlb.step(pre.step(x[i]));
        return y;
    };
    const std::vector<double> yl = weigh(l), yr = weigh(r);
    std::vector<double> out;
    for (std::size_t at = 0; at + 3 * fs <= l.size(); at += fs) {
        double s = 0.0;
        for (std::size_t i = at; i < at + 3 * fs; ++i) s += yl[i] * yl[i] + yr[i] * yr[i];
        out.push_back(-0.691 + 10.0 * std::log10(s / (3.0 * fs)));
    }
    return out;
}

TEST(HaldenLevelling, NarrowsTheLoudnessSpreadOfSteppedProgramme) {
    // Noise that steps between -40 and -10 dBFS every 4 seconds, with the premix stage's
    // settings (intensity 0.1, target 0.63), at 48 kHz.
    const int fs = 48000, n = 256;
    const std::size_t len = std::size_t(fs) * 32 / n * n;
    std::vector<float> l = noise(len, 3, 1.0f), r = noise(len, 4, 1.0f);
    for (std::size_t i = 0; i < len; ++i) {
        const float g = ((i / (4 * fs)) % 2 == 0) ? 0.01f : 0.316f;
        l[i] *= g * 1.7f;  // uniform noise of peak 1.7 g has an RMS of about g
        r[i] *= g * 1.7f;
    }
    Halden h(fs);
    ASSERT_EQ(BIX_Halden_SetLevelIntensity(h.obj, 214748368), 0);
    ASSERT_EQ(BIX_Halden_SetLKFS(h.obj, 20644), 0);
    std::vector<float> ol, orr;
    run_stream(h, l, r, ol, orr, {n}, true);
    for (std::size_t i = 0; i < ol.size(); ++i) ASSERT_LE(std::fabs(ol[i]), 1.0f);
    const std::vector<double> in = short_term(l, r, fs), out = short_term(ol, orr, fs);
    auto spread = [](const std::vector<double>& v) {
        const auto [lo, hi] = std::minmax_element(v.begin() + 4, v.end());
        return *hi - *lo;
    };
    std::printf("short-term loudness spread: input %.2f LU, output %.2f LU\n", spread(in), spread(out));
    EXPECT_LT(spread(out), spread(in));
}

TEST(HaldenRamp, HoldLookAheadAndStraightLineSmoothing) {
    // Gain 1.5 at its target; the envelope 0.5 rises to 0.9 at entry 69, which the ramp
    // sees at sample 50 (19 ahead).
    const int n = 128;
    std::vector<float> env(n + 20, 0.5f), gains(n);
    std::vector<std::int32_t> idx(n);
    for (int i = 69; i < n + 20; ++i) env[i] = 0.9f;
    float g = 1.5f, m = 0.0f;
    std::int32_t hold = 0;
    const int count = BIX_HaldenGainRamp(BIXHaldenRamp{&g, &m, &hold}, 1.5f, 7e-5f, env.data(), gains.data(),
                                         idx.data(), n);
    ASSERT_GT(count, 0);
    EXPECT_EQ(idx[0], 50);
    // Pulled down only while the held peak times the gain exceeds 1.0.
    for (int c = 1; c < count; ++c) EXPECT_GT(idx[c], idx[c - 1]);
    for (int c = 0; c < count; ++c) EXPECT_GT(gains[idx[c]] * 0.9f, 0.9f * 1.0f / 1.5f);
    // Before the first pull-down the gains lie on a straight line from the block start.
    for (int j = 0; j <= 50; ++j)
        EXPECT_NEAR(gains[j], 1.5f + (gains[50] - 1.5f) * float(j) / 50.0f, 1e-6f) << j;
    // The gain ends where the ramp left it; the peak memory decays from 0.9 after its hold.
    EXPECT_EQ(g, gains[n - 1]);
    EXPECT_LT(g * 0.9f, 1.0f + 1e-3f);
    EXPECT_LT(m, 0.9f);
    EXPECT_GT(m, 0.9f * std::pow(0.9995f, float(n)));

    // A peak at the very end restarts the hold at 19.
    std::vector<float> env2(n + 20, 0.1f);
    env2[n + 18] = 0.3f;
    float g2 = 1.0f, m2 = 0.0f;
    std::int32_t h2 = 0;
    BIX_HaldenGainRamp(BIXHaldenRamp{&g2, &m2, &h2}, 1.2f, 7e-5f, env2.data(), gains.data(), idx.data(), n);
    EXPECT_EQ(h2, 19);
    EXPECT_EQ(m2, 0.3f);
}

TEST(HaldenRamp, DecaySmoothingDrawsLinesBetweenRecordedSamples) {
    std::vector<float> g = {1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.75f, 0.9f, 0.95f};
    const std::int32_t idx[] = {4, 5, 9};
    BIX_HaldenDecaySmooth(g.data(), int(g.size()), 3, idx);
    const std::vector<float> want = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.9f, 0.95f};
    EXPECT_EQ(g, want);
}

TEST(HaldenRamp, NormalizerDisabledOnlyDelaysTheFirstStage) {
    Halden h;
    BIX_Halden_SetNormalizerEnable(h.obj, 0);
    ASSERT_EQ(BIX_Halden_SetInputGain(h.obj, 4096), 0);  // x4: samples up to 2.0
    const int n = 256;
    const std::vector<float> src = noise(3 * n, 9, 0.5f);
    AlignedFloats l(n), r(n);
    for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < n; ++i) l[i] = r[i] = src[b * n + i];
        ASSERT_EQ(h.run(l.data(), r.data(), n), 0);
        // The first stage's output (left in the workspace) is the scaled input 20 later.
        const float* mid = h.ws.data();
        for (int i = 0; i < n; ++i) {
            const int t = b * n + i - 20;
            ASSERT_EQ(mid[i], t < 0 ? 0.0f : src[t] * 4.0f) << b << " " << i;
        }
    }
    EXPECT_EQ(h.st()->normGain, 1.0f);
    EXPECT_EQ(h.st()->normPeakMem, 0.0f);
    EXPECT_EQ(h.st()->normHold, 0);
}

TEST(HaldenGainCheck, TargetScalingOnlyWhenLoudnessWasMeasured) {
    const int n = 64;
    const struct {
        float lkfs;
        float loudness;
        float want;
    } cases[] = {
        {0.15848932f, 0.3f, 0.22417159f},  // the default target: 1.4144272 x 0.15848932
        {0.15848932f, 1.0f, 1.0f},         // nothing measured
        {1.0f, 0.3f, 1.0f},                // the factor is above 1: the level stage takes it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lkfs);
        Halden h;
        h.obj->lkfs = c.lkfs;
        h.st()->loudness = c.loudness;
        std::vector<float> l(n, 1.0f), r(n, -1.0f);
        BIXStereoCh x{l.data(), r.data()};
        BIX_HaldenGainCheck(h.obj, &x, n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(l[i], c.want);
            ASSERT_EQ(r[i], -c.want);
        }
    }
    EXPECT_EQ(1.4144272f * 0.15848932f, 0.22417159f);

    // Both channels quiet for more than ten blocks: counters back to 10, gain eased.
    Halden h;
    for (auto& ch : h.st()->ch) ch.quietCount = 11;
    h.st()->levelGain = 2.0f;
    std::vector<float> l(n), r(n);
    BIXStereoCh x{l.data(), r.data()};
    BIX_HaldenGainCheck(h.obj, &x, n);
    EXPECT_EQ(h.st()->ch[0].quietCount, 10);
    EXPECT_EQ(h.st()->levelGain, 0.95f * 2.0f);
}

TEST(HaldenProcess, RefusesLengthsItCannotHandleAndTouchesNothing) {
    const struct {
        std::uint32_t enable;
        int n;
        std::int32_t result;
    } cases[] = {
        {1, 0, 0},     {1, -8, 0},     {1, 1, -1000},  {1, 20, -1000}, {1, 39, -1000},
        {1, 44, -1000}, {1, 257, -1000}, {0, 1, -1000},  {0, 39, -1000}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "enable " << c.enable << " n " << c.n);
        Halden h;
        ASSERT_EQ(BIX_Halden_SetEnable(h.obj, c.enable), 0);
        const std::vector<std::uint8_t> before = h.mem;
        vek_test::GuardedBuffer<float> l(8, 0, 64, 0x3f), r(8, 0, 64, 0x3f), ws(8, 0, 64, 0x3f);
        BIXStereoCh x{l.data(), r.data()};
        EXPECT_EQ(BIX_Halden_Process(h.obj, &x, &x, c.n, ws.data()), c.result);
        EXPECT_EQ(h.mem, before);  // not even the processed flag
        EXPECT_TRUE(l.GuardsIntact());
        EXPECT_TRUE(r.GuardsIntact());
        EXPECT_TRUE(ws.GuardsIntact());
        for (int i = 0; i < 8; ++i) EXPECT_EQ(float_bits(l[i]), 0x3f3f3f3fu);
    }
    // Missing pointers.
    Halden h;
    AlignedFloats l(256), r(256);
    BIXStereoCh x{l.data(), r.data()}, bad{l.data(), nullptr};
    EXPECT_EQ(BIX_Halden_Process(h.obj, &x, &x, 256, nullptr), -1000);
    EXPECT_EQ(BIX_Halden_Process(h.obj, &bad, &x, 256, h.ws.data()), -1000);
    EXPECT_EQ(BIX_Halden_Process(h.obj, nullptr, &x, 256, h.ws.data()), -1000);
    EXPECT_EQ(h.obj->processed, 0u);
    // A disabled block need not be a multiple of 8; other lengths reset the block values.
    ASSERT_EQ(BIX_Halden_SetEnable(h.obj, 0), 0);
    EXPECT_EQ(BIX_Halden_Process(h.obj, &x, &x, 44, h.ws.data()), 0);
    ASSERT_EQ(BIX_Halden_SetEnable(h.obj, 1), 0);
    EXPECT_EQ(BIX_Halden_Process(h.obj, &x, &x, 64, h.ws.data()), 0);
    EXPECT_EQ(h.obj->blockSize, 64);
    EXPECT_EQ(h.obj->invBlockSize, 1.0f / 64.0f);
}

TEST(HaldenProcess, WorkspaceAndBuffersStayInBounds) {
    // Exactly 5n + 20 floats of workspace and n samples per channel, off 16-byte
    // boundaries, on both paths.
    for (std::uint32_t enable : {1u, 0u}) {
        for (int n : {40, 64, 256, 520}) {
            if (enable == 1 && n % 8) continue;
            SCOPED_TRACE(testing::Message() << "enable " << enable << " n " << n);
            Halden h;
            ASSERT_EQ(BIX_Halden_SetEnable(h.obj, enable), 0);
            vek_test::GuardedBuffer<float> ws(BIX_HaldenWorkspaceFloats(n), 4);
            vek_test::GuardedBuffer<float> l(n, 8), r(n, 12), ol(n, 4), orr(n, 0);
            for (int b = 0; b < 4; ++b) {
                for (int i = 0; i < n; ++i) {
                    l[i] = 0.8f * std::sin(0.01f * float(i + b * n));
                    r[i] = -l[i];
                }
                BIXStereoCh in{l.data(), r.data()}, out{ol.data(), orr.data()};
                ASSERT_EQ(BIX_Halden_Process(h.obj, &in, &out, n, ws.data()), 0);
            }
            EXPECT_TRUE(ws.GuardsIntact());
            EXPECT_TRUE(l.GuardsIntact() && r.GuardsIntact() && ol.GuardsIntact() && orr.GuardsIntact());
        }
    }
}

}  // namespace
