// IIR kernels and the cascade object against a double-precision recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_iir.h"
#include "piece_alloc.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace {

using vek_test::BiquadRef;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

// A random stable section with poles inside radius 0.95 and a gain that keeps the
// response near unity, as a row {b0, b1, b2, a1, a2} in the added-feedback convention.
void random_section(std::mt19937& rng, float* c) {
    std::uniform_real_distribution<double> r(0.2, 0.95), th(0.05, 3.0), z(-1.0, 1.0);
    const double pr = r(rng), pt = th(rng);
    // A conjugate pole pair at radius r and angle t gives the denominator 1 + A1 z^-1 + A2 z^-2
    // with A1 = -2 r cos t and A2 = r^2. With r = 0.5 and t = pi / 2 that is A1 = 0 and A2 = 0.25,
    // so g = 3.25 / 4 = 0.8125.
    const double A1 = -2 * pr * std::cos(pt), A2 = pr * pr;
    const double z1 = z(rng), z2 = z(rng);
    // Zeros at z1 and z2, scaled so that the coefficient sums are comparable.
    const double g = (1 + A1 + A2 + 2) / 4;
    c[0] = static_cast<float>(g);
    c[1] = static_cast<float>(-g * (z1 + z2));
    c[2] = static_cast<float>(g * z1 * z2);
    // The kernels add the feedback terms, so the denominator coefficients are stored negated; a
    // row with the usual signs would move the poles and could be unstable.
    c[3] = static_cast<float>(-A1);
    c[4] = static_cast<float>(-A2);
}

// Turns rows of five floats into double-precision reference sections, negating a1 and a2 back to
// plain denominator coefficients. A trailing gain in coefs is ignored, so callers apply it
// themselves.
std::vector<BiquadRef> reference_of(const std::vector<float>& coefs, int nSections) {
    std::vector<BiquadRef> refs(nSections);
    for (int k = 0; k < nSections; ++k) {
        const float* c = &coefs[5 * k];
        refs[k].b0 = c[0];
        refs[k].b1 = c[1];
        refs[k].b2 = c[2];
        refs[k].a1 = -static_cast<double>(c[3]);
        refs[k].a2 = -static_cast<double>(c[4]);
    }
    return refs;
}

std::vector<float> random_signal(std::mt19937& rng, int n) {
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (auto& v : x) v = u(rng);
    return x;
}

// Runs the reference once, then filters the same input through a fresh object for each way of
// splitting it into blocks. The state kept in the object is what joins the blocks, so state lost
// or altered at a boundary appears as an error against the reference.
TEST(IirCascade, MatchesDoubleRecursionAcrossBlockSplits) {
    std::mt19937 rng(1234);
    // Each list is cycled until kLen samples are done, and the last block is cut to fit. The mixed
    // list sums to 451: four rounds cover 1804 samples, the fifth starts 1, 3, 13, 7, 64, 5, and
    // its 256 is cut to the remaining 151.
    const std::vector<std::vector<int>> splits = {
        {8}, {64}, {256}, {512}, {1, 3, 13, 7, 64, 5, 256, 2, 100}};
    constexpr int kLen = 2048;
    for (int nSections = 1; nSections <= 12; ++nSections) {
        std::vector<float> coefs(5 * nSections + 1);
        for (int k = 0; k < nSections; ++k) random_section(rng, &coefs[5 * k]);
        // The output gain follows the last section directly: with two sections it sits at index 10
        // of 11 floats.
        coefs[5 * nSections] = 0.75f;
        const std::vector<float> x = random_signal(rng, kLen);

        std::vector<BiquadRef> refs = reference_of(coefs, nSections);
        std::vector<double> want(kLen);
        double peak = 0;
        for (int i = 0; i < kLen; ++i) {
            double v = x[i];
            for (auto& q : refs) v = q.step(v);
            want[i] = v * 0.75;
            peak = std::max(peak, std::fabs(want[i]));
        }

        for (const auto& split : splits) {
            GuardedBlock mem(BIX_IIR_GetObjSize(2 * nSections), 4);
            _BIXIIRObj* obj = nullptr;
            ASSERT_EQ(BIX_IIR_CreateObj(&obj, mem.data(), nullptr, nullptr, 2 * nSections), 0);
            // The object stores the pointer to the coefficients, as a later test checks through
            // obj->coefs, so the vector has to stay alive and in place while obj is processed.
            ASSERT_EQ(BIX_IIR_InitObj(obj, 2 * nSections, coefs.data()), 0);
            int at = 0;
            double worst = 0;
            for (std::size_t s = 0; at < kLen; ++s) {
                const int n = std::min(split[s % split.size()], kLen - at);
                // Each block sits 4 bytes past a 16-byte boundary, with guards around it.
                GuardedBuffer<float> buf(n, 4);
                std::memcpy(buf.data(), &x[at], n * sizeof(float));
                BIX_IIR_Process(obj, buf.data(), n);
                ASSERT_TRUE(buf.GuardsIntact()) << "n=" << n;
                for (int i = 0; i < n; ++i)
                    worst = std::max(worst, std::fabs(buf[i] - want[at + i]));
                at += n;
            }
            // The bound grows with the number of sections, since each adds rounding error, and
            // with the signal peak once that exceeds 1: three sections and a peak of 4 give
            // 2.4e-5.
            EXPECT_LT(worst, 2e-6 * nSections * std::max(peak, 1.0))
                << nSections << " sections, split starting " << split[0];
            EXPECT_TRUE(mem.GuardsIntact());
        }
    }
}

// The cascade driver runs several sections per pass over the block; each section must
// still do exactly the arithmetic of the one-section kernel.
TEST(IirKernels, CascadeDriverEqualsSectionsOneAfterAnother) {
    std::mt19937 rng(31);
    for (int nSections = 1; nSections <= 12; ++nSections) {
        std::vector<float> coefs(5 * nSections + 1);
        for (int k = 0; k < nSections; ++k) random_section(rng, &coefs[5 * k]);
        coefs[5 * nSections] = 0.625f;
        // Two floats of state per section. Both sets run on through all four block lengths, so a
        // state difference after one block would also reach the next.
        std::vector<float> driven(2 * nSections, 0.0f), single(2 * nSections, 0.0f);
        for (int n : {37, 64, 1, 8}) {
            const std::vector<float> x = random_signal(rng, n);
            std::vector<float> a = x, b = x;
            BIX_Iir2ndTdf2Cascaded(a.data(), n, coefs.data(), driven.data(), nSections);
            // The one-section kernel takes five coefficients and applies no gain, so the loop
            // below multiplies by the value the cascade reads after its last section.
            for (int k = 0; k < nSections; ++k) BIX_Iir2ndTdf2(b.data(), n, &coefs[5 * k], &single[2 * k]);
            for (float& v : b) v *= 0.625f;
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(vek_test::float_bits(a[i]), vek_test::float_bits(b[i])) << nSections << " " << i;
            for (int i = 0; i < 2 * nSections; ++i)
                ASSERT_EQ(vek_test::float_bits(driven[i]), vek_test::float_bits(single[i]));
        }
    }
}

// The stereo cascade against the one-channel cascade per channel and the sections run one
// after another in a plain per-sample loop, with different coefficients on the two
// channels; outside 1..4 sections it refuses and leaves everything alone.
TEST(IirKernels, StereoCascadeMatchesOneChannelCascadesBitForBit) {
    std::mt19937 rng(41);
    for (int nSections = 0; nSections <= 5; ++nSections) {
        std::vector<float> cl(5 * nSections + 1), cr(5 * nSections + 1);
        for (int k = 0; k < nSections; ++k) {
            random_section(rng, &cl[5 * k]);
            random_section(rng, &cr[5 * k]);
        }
        cl[5 * nSections] = 0.625f;
        cr[5 * nSections] = 1.25f;
        // With no sections the state vectors would be empty and data() could be null, so they hold
        // room for at least one section and the refusal has to come from the count.
        const int ns = nSections > 0 ? nSections : 1;
        std::vector<float> sl(2 * ns, 0.0f), sr(2 * ns, 0.0f), ml(2 * ns, 0.0f), mr(2 * ns, 0.0f),
            pl(2 * ns, 0.0f), pr(2 * ns, 0.0f);
        for (int n : {1, 3, 64, 511, 512, 0}) {
            // One sample more than the block length is drawn. It serves as a marker after the
            // block, compared below with xl[n] and xr[n], and keeps the vectors non-empty for n =
            // 0.
            const std::vector<float> xl = random_signal(rng, n + 1), xr = random_signal(rng, n + 1);
            std::vector<float> a = xl, b = xr;
            const bool taken = BIX_Iir2ndTdf2CascadedStereo(a.data(), b.data(), n, cl.data(), sl.data(), cr.data(),
                                                            sr.data(), nSections);
            ASSERT_EQ(taken, n >= 1 && nSections >= 1 && nSections <= 4);
            if (!taken) {
                EXPECT_EQ(a, xl);
                EXPECT_EQ(b, xr);
                continue;
            }
            std::vector<float> c = xl, d = xr;
            BIX_Iir2ndTdf2Cascaded(c.data(), n, cl.data(), ml.data(), nSections);
            BIX_Iir2ndTdf2Cascaded(d.data(), n, cr.data(), mr.data(), nSections);
            // The plain loop: each section over the block, then the gain, then the flush.
            std::vector<float> e = xl, f = xr;
            for (auto [x, co, st] : {std::tuple{&e, &cl, &pl}, std::tuple{&f, &cr, &pr}}) {
                for (int k = 0; k < nSections; ++k) {
                    const float* q = &(*co)[5 * k];
                    // State stays in locals for the whole block and is flushed once when written
                    // back. Flushing per sample would change the bits whenever a state passes
                    // through a tiny value.
                    float s1 = (*st)[2 * k], s2 = (*st)[2 * k + 1];
                    for (int i = 0; i < n; ++i) {
                        const float in = (*x)[i];
                        // Transposed direct form II with added feedback. s1 needs the old s2, so
                        // s2 is updated last. For coefficients {1, 0, 0, 0.5, 0} an impulse gives
                        // y = 1 and leaves s1 = 0.5, so the next output is 0.5.
                        const float y = q[0] * in + s1;
                        s1 = q[1] * in + q[3] * y + s2;
                        s2 = q[2] * in + q[4] * y;
                        (*x)[i] = y;
                    }
                    (*st)[2 * k] = std::fabs(static_cast<double>(s1)) < 1e-15 ? 0.0f : s1;
                    (*st)[2 * k + 1] = std::fabs(static_cast<double>(s2)) < 1e-15 ? 0.0f : s2;
                }
                for (int i = 0; i < n; ++i) (*x)[i] *= (*co)[5 * nSections];
            }
            // Bit equality depends on the plain loop rounding after each multiply and each add. If
            // the compiler fused them, results could differ in the last bit although the filters
            // agree.
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(vek_test::float_bits(a[i]), vek_test::float_bits(c[i])) << nSections << " " << n << " " << i;
                ASSERT_EQ(vek_test::float_bits(b[i]), vek_test::float_bits(d[i])) << nSections << " " << n << " " << i;
                ASSERT_EQ(vek_test::float_bits(a[i]), vek_test::float_bits(e[i])) << nSections << " " << n << " " << i;
                ASSERT_EQ(vek_test::float_bits(b[i]), vek_test::float_bits(f[i])) << nSections << " " << n << " " << i;
            }
            EXPECT_EQ(a[n], xl[n]);  // nothing past the block
            EXPECT_EQ(b[n], xr[n]);
            for (int i = 0; i < 2 * nSections; ++i) {
                ASSERT_EQ(vek_test::float_bits(sl[i]), vek_test::float_bits(ml[i])) << nSections << " " << n;
                ASSERT_EQ(vek_test::float_bits(sr[i]), vek_test::float_bits(mr[i])) << nSections << " " << n;
                ASSERT_EQ(vek_test::float_bits(sl[i]), vek_test::float_bits(pl[i])) << nSections << " " << n;
            }
        }
    }
}

TEST(IirKernels, IdentityGainAndDelay) {
    std::mt19937 rng(7);
    const std::vector<float> x = random_signal(rng, 37);
    struct Case {
        float section[5];
        float gain;
        int delay;
        float scale;
    };
    // Rows with one non-zero numerator coefficient are a pure gain or delay, so the expected
    // output is exact. In the {0, 0, 1, 0, 0} row a sample enters the second state, moves to the
    // first one sample later and comes out after two.
    const Case cases[] = {
        {{1, 0, 0, 0, 0}, 1.0f, 0, 1.0f},
        {{1, 0, 0, 0, 0}, 0.5f, 0, 0.5f},
        {{0, 1, 0, 0, 0}, 1.0f, 1, 1.0f},
        {{0, 0, 1, 0, 0}, 1.0f, 2, 1.0f},
    };
    for (const Case& c : cases) {
        float coefs[6];
        std::memcpy(coefs, c.section, sizeof c.section);
        coefs[5] = c.gain;
        float state[2] = {0, 0};
        std::vector<float> y;
        // Blocks of 5 and 8 samples: the delays cross block boundaries.
        for (int at = 0, k = 0; at < 37; ++k) {
            const int n = std::min(k % 2 ? 8 : 5, 37 - at);
            GuardedBuffer<float> buf(n, 12);
            std::memcpy(buf.data(), &x[at], n * sizeof(float));
            BIX_Iir2ndTdf2Cascaded(buf.data(), n, coefs, state, 1);
            ASSERT_TRUE(buf.GuardsIntact());
            y.insert(y.end(), buf.data(), buf.data() + n);
            at += n;
        }
        for (int i = 0; i < 37; ++i) {
            const float want = i < c.delay ? 0.0f : x[i - c.delay] * c.scale;
            ASSERT_EQ(vek_test::float_bits(y[i]), vek_test::float_bits(want))
                << "delay " << c.delay << " sample " << i;
        }
    }
}

TEST(IirKernels, ExactLengthWithoutOverrun) {
    std::mt19937 rng(3);
    float coefs[5];
    random_section(rng, coefs);
    const std::vector<float> x = random_signal(rng, 16);
    float whole[16];
    std::memcpy(whole, x.data(), sizeof whole);
    float s_whole[2] = {0, 0};
    BIX_Iir2ndTdf2(whole, 16, coefs, s_whole);

    // Blocks of 13 and 3 samples with the state carried over must repeat the 16-sample call.
    // Neither length is a multiple of four, so a kernel working in groups of four has to finish
    // with a remainder and must not round up into the guards.
    GuardedBuffer<float> a(13, 4), b(3, 8);
    std::memcpy(a.data(), x.data(), 13 * sizeof(float));
    std::memcpy(b.data(), x.data() + 13, 3 * sizeof(float));
    float s[2] = {0, 0};
    BIX_Iir2ndTdf2(a.data(), 13, coefs, s);
    BIX_Iir2ndTdf2(b.data(), 3, coefs, s);
    EXPECT_TRUE(a.GuardsIntact());
    EXPECT_TRUE(b.GuardsIntact());
    for (int i = 0; i < 13; ++i) EXPECT_EQ(a[i], whole[i]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i], whole[13 + i]);
    // Equal outputs do not prove equal state: an error in the last update would show up in the
    // next call.
    EXPECT_EQ(s[0], s_whole[0]);
    EXPECT_EQ(s[1], s_whole[1]);

    // n <= 0 leaves the buffer alone.
    GuardedBuffer<float> none(0, 4);
    BIX_Iir2ndTdf2(none.data(), 0, coefs, s);
    BIX_Iir2ndTdf2(none.data(), -5, coefs, s);
    BIX_Iir1stTdf2(none.data(), -5, coefs, s);
    EXPECT_TRUE(none.GuardsIntact());
}

TEST(IirKernels, StateFlushThreshold) {
    const float just_below = std::nextafter(1e-15f, 0.0f);
    struct Case {
        float before;
        float after;
    };
    // The comparison is strict and ignores the sign: 1e-15f itself is kept, while the next float
    // below it becomes zero.
    const Case cases[] = {
        {5e-16f, 0.0f},   {-5e-16f, 0.0f},   {1e-15f, 1e-15f},        {-1e-15f, -1e-15f},
        {just_below, 0.0f}, {-just_below, 0.0f}, {2e-15f, 2e-15f},
    };
    // A first-order section that holds its state ({0, 0, 1}: y = s, s = y) and eight zeros.
    const float hold[3] = {0, 0, 1};
    for (const Case& c : cases) {
        float s = c.before;
        float buf[8] = {};
        // With zero input each step yields y = s and s = y, so the eight samples leave the state
        // unchanged and any difference comes from the flush at the end of the call.
        BIX_Iir1stTdf2(buf, 8, hold, &s);
        EXPECT_EQ(vek_test::float_bits(s), vek_test::float_bits(c.after)) << c.before;
        // The state is set again because the first call may have cleared it. A zero-length call
        // must still flush.
        s = c.before;
        BIX_Iir1stTdf2(buf, 0, hold, &s);
        EXPECT_EQ(vek_test::float_bits(s), vek_test::float_bits(c.after)) << c.before;
        // The second-order kernel flushes both states, also after an empty call.
        float s2[2] = {c.before, c.before};
        const float any[5] = {1, 0, 0, 0, 0};
        BIX_Iir2ndTdf2(buf, 0, any, s2);
        EXPECT_EQ(vek_test::float_bits(s2[0]), vek_test::float_bits(c.after));
        EXPECT_EQ(vek_test::float_bits(s2[1]), vek_test::float_bits(c.after));
    }
    // A NaN compares false with the threshold, so it has to survive; a flush that kept just the
    // values found large enough would hide it as zero.
    float nan_state = std::nanf("");
    float buf[8] = {};
    BIX_Iir1stTdf2(buf, 8, hold, &nan_state);
    EXPECT_TRUE(std::isnan(nan_state));
}

TEST(IirKernels, FirstOrderAndDirectFormsMatchReference) {
    std::mt19937 rng(99);
    const std::vector<float> x = random_signal(rng, 301);
    // First order: pole at 0.9, zero at -0.3.
    const float c1[3] = {0.5f, 0.15f, 0.9f};
    float c2[5];
    random_section(rng, c2);
    BiquadRef r1;
    r1.b0 = c1[0];
    r1.b1 = c1[1];
    r1.a1 = -static_cast<double>(c1[2]);
    BiquadRef r2 = reference_of(std::vector<float>(c2, c2 + 5), 1)[0];
    // Copies are taken before any step, so each direct-form check has a reference with its own
    // untouched state.
    BiquadRef r1d = r1, r2d = r2;

    std::vector<float> t1 = x, d1 = x, d2 = x;
    float s1 = 0, sd1[2] = {0, 0}, sd2[4] = {0, 0, 0, 0};
    for (int at = 0; at < 301;) {
        // Lengths vary with the position: 7 at 0, 14 at 7, 17 at 21, so blocks start at uneven
        // offsets into the vectors.
        const int n = std::min(7 + at % 11, 301 - at);
        BIX_Iir1stTdf2(&t1[at], n, c1, &s1);
        BIX_Iir1stDf1(&d1[at], n, c1, sd1);
        BIX_Iir2ndDf1(&d2[at], n, c2, sd2);
        at += n;
    }
    for (int i = 0; i < 301; ++i) {
        const double w1 = r1.step(x[i]);
        EXPECT_NEAR(t1[i], w1, 2e-6);
        EXPECT_NEAR(d1[i], r1d.step(x[i]), 2e-6);
        EXPECT_NEAR(d2[i], r2d.step(x[i]), 4e-6);
    }
}

TEST(IirObject, CarvingFitsAnyAlignment) {
    for (int maxOrder : {1, 2, 4, 6, 24}) {
        const std::uint32_t size = BIX_IIR_GetObjSize(maxOrder);
#if UINTPTR_MAX == 0xffffffffu
        // 16-byte placement needs 12 bytes of slack from a 4-byte-aligned block.
        const std::uint32_t literal = ((4 * maxOrder + 4) & ~7u) + 28;
        // The bound is 4 bytes per state value, rounded up to whole sections, plus 28: orders 5
        // and 6 both give 24 + 28 = 52.
        EXPECT_GE(size, literal);
#endif
        for (std::size_t offset : {0, 4, 8, 12}) {
            GuardedBlock mem(size, offset, 64, 0x5a);
            _BIXIIRObj* obj = nullptr;
            ASSERT_EQ(BIX_IIR_CreateObj(&obj, mem.data(), nullptr, nullptr, maxOrder), 0);
            ASSERT_NE(obj, nullptr);
            // The object has to start on a 16-byte boundary whatever the offset of the block, so
            // creation moves it forward within the reported size.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obj) % 16, 0u);
            EXPECT_EQ(obj->enable, 1u);
            EXPECT_EQ(obj->nSections, 0);
            // Until InitObj has run there are no sections and no coefficients, and Process passes
            // the buffer through unchanged.
            EXPECT_EQ(obj->coefs, nullptr);
            EXPECT_EQ(BIX_IIR_GetMaxOrder(obj), maxOrder);
            // Clearing every section writes the whole state.
            EXPECT_EQ(VEK_IIR_CleanInternalBuffers(obj, maxOrder), 0);
            EXPECT_TRUE(mem.GuardsIntact()) << "order " << maxOrder << " offset " << offset;
        }
    }
}

TEST(IirObject, CreateFailuresAndAllocatorPath) {
    _BIXIIRObj* obj = reinterpret_cast<_BIXIIRObj*>(0x10);
    // Orders below 1 or above kBixMaxFilterOrder must be refused before the allocator is called;
    // the handle is then null and the reported size is 0.
    for (int bad : {0, -1, kBixMaxFilterOrder + 1}) {
        vek_test::PieceAlloc unused;
        EXPECT_EQ(BIX_IIR_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &unused, bad), -1000);
        EXPECT_TRUE(unused.sizes.empty());
        EXPECT_EQ(obj, nullptr);
        EXPECT_EQ(BIX_IIR_GetObjSize(bad), 0u);
    }
    vek_test::PieceAlloc failing;
    failing.fail_at = 0;
    obj = reinterpret_cast<_BIXIIRObj*>(0x10);
    EXPECT_EQ(BIX_IIR_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &failing, 6), -997);
    EXPECT_EQ(obj, nullptr);

    vek_test::PieceAlloc log;
    ASSERT_EQ(BIX_IIR_CreateObj(&obj, nullptr, vek_test::PieceAlloc::alloc, &log, 6), 0);
    ASSERT_EQ(log.sizes.size(), 1u);
    EXPECT_EQ(log.sizes[0], BIX_IIR_GetObjSize(6));
    EXPECT_EQ(VEK_IIR_CleanInternalBuffers(obj, 6), 0);
}

TEST(IirObject, InitKeepsUsedSectionsAndClearsAddedOnes) {
    std::mt19937 rng(5);
    std::vector<float> coefs(5 * 3 + 1);
    for (int k = 0; k < 3; ++k) random_section(rng, &coefs[5 * k]);
    coefs[15] = 1.0f;
    std::vector<float> first(5 + 1);  // one section with its gain
    // first repeats section 1 followed by its own gain. coefs cannot serve for order 2, because
    // index 5, where the gain is read, holds b0 of section 2.
    std::copy(coefs.begin(), coefs.begin() + 5, first.begin());
    first[5] = 1.0f;

    GuardedBlock mem(BIX_IIR_GetObjSize(6), 8, 64, 0x7f);  // state starts as garbage
    _BIXIIRObj* obj = nullptr;
    ASSERT_EQ(BIX_IIR_CreateObj(&obj, mem.data(), nullptr, nullptr, 6), 0);
    ASSERT_EQ(BIX_IIR_InitObj(obj, 2, first.data()), 0);
    EXPECT_EQ(obj->state[0], 0.0f);
    EXPECT_EQ(obj->state[1], 0.0f);
    std::vector<float> x = random_signal(rng, 64);
    BIX_IIR_Process(obj, x.data(), 64);
    const float kept0 = obj->state[0], kept1 = obj->state[1];
    // Zero state here would let the kept-state checks below pass even if growing cleared
    // everything.
    ASSERT_NE(kept0, 0.0f);

    // Too high an order changes nothing.
    EXPECT_EQ(BIX_IIR_InitObj(obj, 7, coefs.data()), -1000);
    EXPECT_EQ(BIX_IIR_InitObj(obj, 0, coefs.data()), -1000);
    EXPECT_EQ(obj->coefs, first.data());
    EXPECT_EQ(obj->nSections, 1);

    // Growing to order 6: sections 2 and 3 start from zero, section 1 keeps its state.
    ASSERT_EQ(BIX_IIR_InitObj(obj, 6, coefs.data()), 0);
    EXPECT_EQ(obj->nSections, 3);
    EXPECT_EQ(obj->state[0], kept0);
    EXPECT_EQ(obj->state[1], kept1);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(obj->state[i], 0.0f);
    EXPECT_TRUE(mem.GuardsIntact());
}

// Filters in place from whatever state obj holds, so the result is the true impulse response just
// when that state is zero. n must be at least 1.
std::vector<float> impulse_response(_BIXIIRObj* obj, int n) {
    std::vector<float> h(n, 0.0f);
    h[0] = 1.0f;
    BIX_IIR_Process(obj, h.data(), n);
    return h;
}

TEST(IirObject, CleanGivesFreshImpulseResponse) {
    // The owners clean with the order they were created for; an odd order has a last
    // section whose state must be cleared too.
    for (const int order : {6, 5, 1}) {
        SCOPED_TRACE(order);
        // Rounds up to whole sections: orders 6 and 5 need three, order 1 needs one. Plain halving
        // would give two for order 5.
        const int sections = (order + 1) / 2;
        std::mt19937 rng(11 + order);
        std::vector<float> coefs(5 * sections + 1);
        for (int k = 0; k < sections; ++k) random_section(rng, &coefs[5 * k]);
        coefs[5 * sections] = 0.9f;
        alignas(16) std::uint8_t m1[256], m2[256];
        ASSERT_LE(BIX_IIR_GetObjSize(order), sizeof m1);
        _BIXIIRObj *used = nullptr, *fresh = nullptr;
        ASSERT_EQ(BIX_IIR_CreateObj(&used, m1, nullptr, nullptr, order), 0);
        ASSERT_EQ(BIX_IIR_CreateObj(&fresh, m2, nullptr, nullptr, order), 0);
        ASSERT_EQ(BIX_IIR_InitObj(used, order, coefs.data()), 0);
        ASSERT_EQ(BIX_IIR_InitObj(fresh, order, coefs.data()), 0);
        std::vector<float> noise = random_signal(rng, 200);
        // Fills the state with leftovers of noise; without it the comparison at the end would hold
        // even if cleaning did nothing.
        BIX_IIR_Process(used, noise.data(), 200);

        EXPECT_EQ(VEK_IIR_CleanInternalBuffers(used, order + 1), -1000);
        EXPECT_EQ(VEK_IIR_CleanInternalBuffers(used, 0), -1000);
        ASSERT_EQ(VEK_IIR_CleanInternalBuffers(used, order), 0);
        EXPECT_EQ(impulse_response(used, 128), impulse_response(fresh, 128));
    }
}

TEST(IirObject, DisabledOrUninitialisedLeavesBufferBitIdentical) {
    std::mt19937 rng(13);
    const float coefs[6] = {1, 0, 0, 0, 0, 0.5f};
    alignas(16) std::uint8_t m[128];
    _BIXIIRObj* obj = nullptr;
    ASSERT_EQ(BIX_IIR_CreateObj(&obj, m, nullptr, nullptr, 2), 0);
    const std::vector<float> x = random_signal(rng, 24);

    std::vector<float> y = x;
    BIX_IIR_Process(obj, y.data(), 24);  // no coefficient set yet
    EXPECT_EQ(y, x);

    ASSERT_EQ(BIX_IIR_InitObj(obj, 2, coefs), 0);
    BIX_IIR_SetEnable(obj, 0);
    EXPECT_EQ(BIX_IIR_GetEnable(obj), 0u);
    BIX_IIR_Process(obj, y.data(), 24);
    EXPECT_EQ(y, x);

    BIX_IIR_SetEnable(obj, 7);  // any value is stored
    EXPECT_EQ(BIX_IIR_GetEnable(obj), 7u);
    BIX_IIR_SetControlDefaults(obj);
    EXPECT_EQ(BIX_IIR_GetEnable(obj), 1u);
    BIX_IIR_Process(obj, y.data(), 24);
    // Halving is exact in float here. The result also shows that restoring the defaults turns
    // processing on again and keeps the coefficients.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(y[i], x[i] * 0.5f);
}

}  // namespace
