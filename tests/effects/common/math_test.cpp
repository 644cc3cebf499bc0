// Vector routines, ring copies, the soft-limiter table and the 90-degree phase network.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <numeric>
#include <vector>

#include "effects/common/bix_math.h"
#include "effects/common/bix_math_tables.h"
#include "support/guarded_buffer.h"

namespace {

using vek_test::GuardedBuffer;

std::vector<float> ramp(int n, float start = 1.0f) {
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

TEST(VectorRoutines, GainAndMixAtOddLengths) {
    // Besides the empty array, the lengths are odd, so a loop that works on several floats at once
    // has a remainder to finish.
    for (int n : {0, 1, 7, 9, 17}) {
        GuardedBuffer<float> a(n, 4), b(n, 12);
        for (int i = 0; i < n; ++i) {
            // Multiples of 0.25 and 0.5 this small are exact in float, so the results can be
            // compared with ==. For i = 9, a is 1.25, then 2.5 after the gain, and the mix gives
            // (4.5 + 2.5) x 0.5 = 3.5.
            a[i] = 0.25f * i - 1.0f;
            b[i] = 0.5f * i;
        }
        BIX_ApplyGain(a.data(), n, 2.0f);
        for (int i = 0; i < n; ++i) EXPECT_EQ(a[i], (0.25f * i - 1.0f) * 2.0f);
        BIX_MixAndScale(a.data(), b.data(), n, 0.5f);
        for (int i = 0; i < n; ++i) EXPECT_EQ(a[i], (0.5f * i + (0.25f * i - 1.0f) * 2.0f) * 0.5f);
        BIX_ApplyGain(a.data(), -3, 0.0f);
        BIX_MixAndScale(a.data(), b.data(), -3, 0.0f);
        EXPECT_TRUE(a.GuardsIntact());
        EXPECT_TRUE(b.GuardsIntact());
    }
    // a and b the same array.
    std::vector<float> v = ramp(5);
    // (v + v) x 0.5 = v, so the ramp must come back unchanged; this holds only if each element is
    // read before it is overwritten.
    BIX_MixAndScale(v.data(), v.data(), 5, 0.5f);
    EXPECT_EQ(v, ramp(5));
}

TEST(VectorRoutines, CopyHandlesEveryOverlap) {
    struct Case {
        int src, dst, n;
    };
    // Offsets into a 20-float array.
    const Case cases[] = {{2, 3, 10}, {3, 2, 10}, {2, 2, 10}, {0, 10, 10}, {10, 0, 10},
                          {4, 5, 1},  {4, 5, 0},  {4, 5, -2}};
    for (const Case& c : cases) {
        GuardedBuffer<float> buf(20, 4);
        for (int i = 0; i < 20; ++i) buf[i] = static_cast<float>(i);
        std::vector<float> want(buf.data(), buf.data() + 20);
        // Each element starts out equal to its index, so c.src + i is the source value from before
        // the copy. For 2 -> 3, a plain ascending copy would smear the 2 over the whole range; the
        // expected result is 2 to 11 at places 3 to 12.
        for (int i = 0; i < c.n; ++i) want[c.dst + i] = static_cast<float>(c.src + i);
        BIX_CopyVector(buf.data() + c.src, buf.data() + c.dst, c.n);
        EXPECT_EQ(std::vector<float>(buf.data(), buf.data() + 20), want)
            << c.src << "->" << c.dst << " n=" << c.n;
        EXPECT_TRUE(buf.GuardsIntact());
    }
}

TEST(VectorRoutines, MemSetUsesLowByteAndPositiveCountsOnly) {
    for (int count : {-4, 0, 1, 13}) {
        GuardedBuffer<std::uint8_t> b(13, 4, 64, 0x11);
        BIX_MemSet(b.data(), count, 0x1ff);
        // Only the low byte of 0x1ff, 0xff, is stored. With count -4 or 0 the condition i < count
        // is never true, so all 13 bytes must keep the fill 0x11.
        for (int i = 0; i < 13; ++i) EXPECT_EQ(b[i], i < count ? 0xff : 0x11) << count;
        EXPECT_TRUE(b.GuardsIntact());
    }
}

TEST(RingCopies, ReadWrapsRepeatsAndReturnsWrappedPosition) {
    const std::vector<float> ring = ramp(5, 0.0f);  // 0 1 2 3 4
    struct Case {
        int start, n;
        std::vector<float> want;
        int next;
    };
    // next is (start + n) mod 5: 4 + 12 = 16 gives 1, and a full turn from 0 gives 0, not 5. The
    // returned pointer therefore stays inside the ring and can start the next read.
    const Case cases[] = {
        {1, 3, {1, 2, 3}, 4},
        {3, 4, {3, 4, 0, 1}, 2},
        {2, 5, {2, 3, 4, 0, 1}, 2},
        {4, 12, {4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0}, 1},
        {0, 5, {0, 1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        GuardedBuffer<float> dst(c.n, 4);
        const float* next =
            BIX_CopyCircularToLinear(ring.data() + c.start, dst.data(), c.n, ring.data(), 5);
        EXPECT_EQ(std::vector<float>(dst.data(), dst.data() + c.n), c.want);
        EXPECT_EQ(next, ring.data() + c.next);
        EXPECT_TRUE(dst.GuardsIntact());
    }
    // Nothing happens for an empty ring, an empty block or a position outside the ring.
    GuardedBuffer<float> dst(4, 4);
    // In these refused calls the given position comes back unchanged. ring + 5, one past the last
    // element, already counts as outside.
    EXPECT_EQ(BIX_CopyCircularToLinear(ring.data(), dst.data(), 4, ring.data(), 0), ring.data());
    EXPECT_EQ(BIX_CopyCircularToLinear(ring.data(), dst.data(), 4, ring.data(), -3), ring.data());
    EXPECT_EQ(BIX_CopyCircularToLinear(ring.data() + 5, dst.data(), 4, ring.data(), 5),
              ring.data() + 5);
    EXPECT_EQ(BIX_CopyCircularToLinear(ring.data() + 1, dst.data(), 0, ring.data(), 5),
              ring.data() + 1);
    EXPECT_TRUE(dst.GuardsIntact());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst[i], 0.0f);
}

TEST(RingCopies, WriteWrapsAndKeepsLastRingLenInputs) {
    struct Case {
        int start, n;
        std::vector<float> want;  // ring content after writing 10, 11, ... into zeros
    };
    // The result equals writing the inputs one by one. In the last case 13 inputs (10 to 22) leave
    // 18 to 22, and the first of these lands at (4 + 13 mod 5) mod 5 = 2, so 21 and 22 wrap to the
    // front.
    const Case cases[] = {
        {1, 3, {0, 10, 11, 12, 0}},
        {3, 4, {12, 13, 0, 10, 11}},
        {2, 5, {13, 14, 10, 11, 12}},
        // 7 inputs into 5 places: the last 5 (12..16) start 7 mod 5 = 2 places after 2.
        {2, 7, {13, 14, 15, 16, 12}},
        {4, 13, {21, 22, 18, 19, 20}},
    };
    for (const Case& c : cases) {
        GuardedBuffer<float> ring(5, 4);
        const std::vector<float> src = ramp(c.n, 10.0f);
        BIX_CopyLinearToCircular(src.data(), ring.data() + c.start, c.n, ring.data(), 5);
        EXPECT_EQ(std::vector<float>(ring.data(), ring.data() + 5), c.want) << c.start << "," << c.n;
        EXPECT_TRUE(ring.GuardsIntact());
    }
    GuardedBuffer<float> ring(5, 4);
    // The ramp starts at 1, so any value written by the three refused calls (ring length 0,
    // position before the ring, negative count) would show up among the zeros.
    const std::vector<float> src = ramp(8);
    BIX_CopyLinearToCircular(src.data(), ring.data(), 8, ring.data(), 0);
    BIX_CopyLinearToCircular(src.data(), ring.data() - 1, 8, ring.data(), 5);
    BIX_CopyLinearToCircular(src.data(), ring.data(), -1, ring.data(), 5);
    EXPECT_TRUE(ring.GuardsIntact());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ring[i], 0.0f);
}

TEST(Anticlip, TableKeepsFixedPointsAndRisesSmoothly) {
    const float* t = kFourOddHarmonicsZeroGainTable;
    EXPECT_EQ(t[0], 0.0577280298f);
    EXPECT_EQ(t[64], 0.500024557f);
    EXPECT_EQ(t[128], 0.751238108f);
    // Entry i belongs to the magnitude i / 32, so the table covers 0 to 4. The bound on the second
    // difference catches a single wrong entry that still keeps the values rising.
    for (int i = 1; i <= 128; ++i) {
        EXPECT_GT(t[i], t[i - 1]) << i;
        if (i >= 2) {
            EXPECT_LT(std::fabs(t[i] - 2 * t[i - 1] + t[i - 2]), 2e-3f) << i;
        }
    }
    // The limiter's output |y| (1 - T) never exceeds its value at the table's end,
    // 4 (1 - T[128]), by more than the curve's small overshoot of 2 %.
    const double ceiling = 4.0 * (1.0 - t[128]);
    // The ceiling is 4 x 0.24876 = 0.99505, while entry 64 already gives 2 x 0.499975 = 0.99995.
    // The curve peaks before its end, hence the 2 % margin.
    for (int i = 1; i <= 128; ++i) EXPECT_LE((i / 32.0) * (1.0 - t[i]), ceiling * 1.02);
}

TEST(Anticlip, GainAndCurveAtKnownPoints) {
    const float* t = kFourOddHarmonicsZeroGainTable;
    struct Case {
        float x, g;
        double want;
    };
    // With v = x g, the expected output is v (1 - T) with T read at 32 |v|. For v = 2 that is
    // entry 64 and an output of 0.99995; v = 5 would be entry 160, so the last entry is used and
    // the output, about 1.244, exceeds 1.
    const Case cases[] = {
        {1.0f, 2.0f, 2.0 * (1.0 - t[64])},
        {-1.0f, 2.0f, -2.0 * (1.0 - t[64])},
        {5.0f, 1.0f, 5.0 * (1.0 - t[128])},
        {0.0f, 3.0f, 0.0},
        // Halfway between entries 16 and 17.
        {16.5f / 32.0f, 1.0f, 16.5 / 32.0 * (1.0 - 0.5 * (static_cast<double>(t[16]) + t[17]))},
    };
    for (const Case& c : cases) {
        float v = c.x;
        BIX_ApplyGainWithAnticlip(&v, 1, c.g);
        EXPECT_NEAR(v, c.want, 1e-6) << c.x;
    }
    // Infinity has no valid table index, and converting it to an integer is undefined in C++, so
    // the magnitude has to be bounded before the lookup.
    float inf = INFINITY;
    BIX_ApplyGainWithAnticlip(&inf, 1, 1.0f);
    EXPECT_EQ(inf, INFINITY);
}

// Transcribed section coefficients {b0, b1, a1} with the -90 degree frequency each name
// gives at 44.1 kHz; left chain first.
struct Section {
    // a1 is the feedback term with a plus sign, y[n] = b0 x[n] + b1 x[n-1] + a1 y[n-1], which puts
    // 1 - a1 z^-1 in the denominator. f90 is in Hz and is not a coefficient.
    double b0, b1, a1, f90;
};
// In each section b1 is 1 and b0 is -a1 to within about 4e-6, so a section is almost all-pass: it
// turns the phase and leaves the magnitude near 1. The order must match the table list in
// TablesAreTheDocumentedSections.
constexpr Section kLeft[3] = {{-0.971839905, 1.0, 0.97183609, 200},
                              {-0.785430908, 1.0, 0.785429001, 1675},
                              {0.54309845, 1.0, -0.543100357, 18000}};
constexpr Section kRight[3] = {{-0.99288559, 1.0, 0.992883682, 50},
                               {-0.917785645, 1.0, 0.91778183, 600},
                               {-0.469726562, 1.0, 0.469724655, 4850}};

// Evaluates the transfer function on the unit circle. At 0 Hz it is close to 1 and at fs / 2 close
// to -1, so the phase runs from 0 to -180 degrees.
std::complex<double> section_response(const Section& s, double f, double fs) {
    const std::complex<double> zi = std::polar(1.0, -2 * std::numbers::pi * f / fs);
    return (s.b0 + s.b1 * zi) / (1.0 - s.a1 * zi);
}

std::complex<double> chain_response(const Section (&chain)[3], double f, double fs) {
    std::complex<double> h = 1.0;
    // The sections run in series, so their complex responses multiply and their phases add.
    for (const Section& s : chain) h *= section_response(s, f, fs);
    return h;
}

TEST(PhaseShift90, TablesAreTheDocumentedSections) {
    const float* tables[6] = {ConstPhase200HzFilterCoef, ConstPhase1675HzFilterCoef,
                              ConstPhase18kHzFilterCoef, ConstPhase50HzFilterCoef,
                              ConstPhase600HzFilterCoef, ConstPhase4850HzFilterCoef};
    for (int k = 0; k < 6; ++k) {
        const Section& s = k < 3 ? kLeft[k] : kRight[k - 3];
        EXPECT_EQ(tables[k][0], static_cast<float>(s.b0));
        EXPECT_EQ(tables[k][1], static_cast<float>(s.b1));
        EXPECT_EQ(tables[k][2], static_cast<float>(s.a1));
        // The phase passes -90 degrees within 1 % of the frequency in the name.
        double lo = 1, hi = 22049;
        // Bisection: a phase above -90 means the crossing lies higher, so lo moves up. Sixty
        // halvings shrink the interval to the limit of double precision, and lo is then the
        // crossing.
        for (int it = 0; it < 60; ++it) {
            const double mid = 0.5 * (lo + hi);
            const double ph = std::arg(section_response(s, mid, 44100.0)) * 180 / std::numbers::pi;
            // The phase falls from 0 to -180 degrees (in (-180, 180] it runs 0 .. -180).
            (ph > -90.0 ? lo : hi) = mid;
        }
        EXPECT_NEAR(lo, s.f90, 0.01 * s.f90) << k;
    }
}

// Response of the network at f measured from an impulse response with a direct DFT.
std::complex<double> measured(const std::vector<float>& h, double f, double fs) {
    // This works at any frequency, not only at multiples of fs / h.size(), but h must have died
    // away by its end or the cut tail distorts the result.
    std::complex<double> acc = 0;
    for (std::size_t n = 0; n < h.size(); ++n)
        acc += static_cast<double>(h[n]) * std::polar(1.0, -2 * std::numbers::pi * f / fs * n);
    return acc;
}

TEST(PhaseShift90, PhaseDifferenceAndMagnitudeMatchClosedForm) {
    // The slowest pole, 0.99288, decays to about e^-117 over 16384 samples, so cutting the
    // response here costs nothing measurable.
    constexpr int kLen = 16384;
    for (double fs : {32000.0, 44100.0, 48000.0}) {
        std::vector<float> l(kLen, 0.0f), r(kLen, 0.0f);
        l[0] = r[0] = 1.0f;
        BIXStereoCh io{l.data(), r.data()};
        float state[6] = {};
        // In blocks of 1000 samples to carry the states.
        for (int at = 0; at < kLen; at += 1000) {
            BIXStereoCh blk{l.data() + at, r.data() + at};
            BIX_PhaseShift90(&blk, &blk, state, std::min(1000, kLen - at));
        }
        (void)io;
        // The coefficients do not change with the rate, so the phase curve shifts with fs and the
        // expected values are computed for the same fs.
        for (double f = 100; f <= 10000; f *= 1.25) {
            const auto hl = measured(l, f, fs), hr = measured(r, f, fs);
            const auto wl = chain_response(kLeft, f, fs), wr = chain_response(kRight, f, fs);
            // Dividing the responses subtracts their phases and wraps the difference once, which
            // subtracting two separately wrapped angles would not do.
            const double diff = std::arg(hl / hr) * 180 / std::numbers::pi;
            const double want = std::arg(wl / wr) * 180 / std::numbers::pi;
            EXPECT_NEAR(diff, want, 0.02) << f << " Hz at " << fs;
            EXPECT_NEAR(std::abs(hl), std::abs(wl), 1e-4);
            EXPECT_NEAR(std::abs(hr), std::abs(wr), 1e-4);
            EXPECT_NEAR(std::abs(wl), 1.0, 2e-4);
        }
    }
    // The documented figure: the left output leads the right by about 93.5 degrees at 1 kHz.
    const auto d = chain_response(kLeft, 1000, 44100) / chain_response(kRight, 1000, 44100);
    EXPECT_NEAR(std::arg(d) * 180 / std::numbers::pi, 93.5, 0.1);
}

TEST(PhaseShift90, SeparateRecordsKeepInputsAndMatchInPlace) {
    constexpr int n = 333;
    std::vector<float> sl(n), sr(n);
    for (int i = 0; i < n; ++i) {
        sl[i] = std::sin(0.1f * i);
        sr[i] = std::cos(0.37f * i);
    }
    GuardedBuffer<float> il(n, 4), ir(n, 8), ol(n, 12), orr(n, 4);
    std::memcpy(il.data(), sl.data(), n * sizeof(float));
    std::memcpy(ir.data(), sr.data(), n * sizeof(float));
    const BIXStereoCh in{il.data(), ir.data()};
    BIXStereoCh out{ol.data(), orr.data()};
    // Each run gets its own zeroed state; sharing one would start the second run from the end of
    // the first, and the outputs would differ.
    float s1[6] = {}, s2[6] = {};
    BIX_PhaseShift90(&in, &out, s1, n);
    EXPECT_EQ(std::vector<float>(il.data(), il.data() + n), sl);
    EXPECT_EQ(std::vector<float>(ir.data(), ir.data() + n), sr);

    std::vector<float> pl = sl, pr = sr;
    BIXStereoCh same{pl.data(), pr.data()};
    BIX_PhaseShift90(&same, &same, s2, n);
    // Exact equality, for the samples and the final states: writing over the input must not change
    // the arithmetic.
    EXPECT_EQ(std::vector<float>(ol.data(), ol.data() + n), pl);
    EXPECT_EQ(std::vector<float>(orr.data(), orr.data() + n), pr);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s1[k], s2[k]);
    for (auto* b : {&il, &ir, &ol, &orr}) EXPECT_TRUE(b->GuardsIntact());
}

}  // namespace
