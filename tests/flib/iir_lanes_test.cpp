// The lane filter against the plain sample loop of a transposed-form section, written
// here: outputs and end states bit for bit, for several section counts and lengths, with
// shared and in-place planes and over block splits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "flib/vek-flib-iir2-tdf2-f32-simd.h"
#include "support/reference.h"

namespace {

using vek_test::float_bits;
using vek_test::noise;
using vek_test::PlainTdf2;

// Stable coefficient sets {a1, a2, b0, b1, b2}, a different one per section.
std::vector<float> coef_sets(int m, unsigned seed) {
    // The seed fixes the draws, so a failing case can be repeated with the same filters.
    std::mt19937 rng(seed);
    // The poles are a conjugate pair at radius rad and angle ang. Keeping the radius below 1 makes
    // the section stable; a radius of 0.5 gives a2 = 0.25.
    std::uniform_real_distribution<float> r(0.3f, 0.98f), th(0.05f, 3.0f), b(-1.5f, 1.5f);
    std::vector<float> c(5 * std::size_t(m));
    for (int k = 0; k < m; ++k) {
        const float rad = r(rng), ang = th(rng);
        c[5 * k + 0] = -2.0f * rad * std::cos(ang);
        c[5 * k + 1] = rad * rad;
        c[5 * k + 2] = b(rng);
        c[5 * k + 3] = b(rng);
        c[5 * k + 4] = b(rng);
    }
    return c;
}

// Compares bit patterns, so +0 and -0 count as different and equal NaN patterns as the same. The
// ASSERTs leave only this helper at the first mismatch; the calling test goes on.
void expect_same(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(float_bits(got[i]), float_bits(want[i])) << what << " at " << i;
}

// Pairs the sections under test with plain reference filters. Section k and reference k start from
// the same five floats at 5 * k, so their states can be compared by index after both have seen the
// same samples.
struct Lanes {
    std::vector<float> coef;
    std::vector<vek_flib_iir2_tdf2_f32_t> sec;
    std::vector<PlainTdf2> ref;
    explicit Lanes(int m, unsigned seed) : coef(coef_sets(m, seed)), sec(std::size_t(m)) {
        for (int k = 0; k < m; ++k) {
            vek_flib_iir2_tdf2_f32_t_initialize(&sec[k], coef.data() + 5 * k);
            ref.emplace_back(coef.data() + 5 * k);
        }
    }
    // The pointers lead into sec, so they hold only while that vector keeps its size. Their order
    // is the section order; a test that wants other lanes rearranges the copy.
    std::vector<vek_flib_iir2_tdf2_f32_t*> ptrs() {
        std::vector<vek_flib_iir2_tdf2_f32_t*> p;
        for (auto& s : sec) p.push_back(&s);
        return p;
    }
    // Goes by section index, not by lane, so it works however the sections were ordered in the
    // call.
    void expect_states() {
        for (std::size_t k = 0; k < sec.size(); ++k) {
            EXPECT_EQ(float_bits(sec[k].s1), float_bits(ref[k].s1)) << "section " << k;
            EXPECT_EQ(float_bits(sec[k].s2), float_bits(ref[k].s2)) << "section " << k;
        }
    }
};

// The counts include ones that do not fill groups of four, and 16, the most a call accepts, since
// 17 is refused further down. The lengths include single samples and odd tails.
TEST(Iir2Lanes, SeparatePlanesEqualThePlainLoopOverLengthsAndCounts) {
    const std::uint32_t lengths[] = {1, 3, 40, 240, 511, 512};
    const int counts[] = {1, 2, 3, 6, 8, 13, 16};
    for (int m : counts) {
        for (std::uint32_t n : lengths) {
            SCOPED_TRACE(testing::Message() << m << " sections, " << n << " samples");
            Lanes l(m, 11u + unsigned(m));
            // Planes at odd float offsets, so that no load is 16-byte aligned.
            std::vector<float> x(std::size_t(m) * (n + 1) + 1), y(x.size(), -7.0f);
            std::vector<const float*> in;
            std::vector<float*> out;
            std::vector<std::vector<float>> want;
            const std::vector<float> src = noise(x.size(), 5u + n);
            // src stays untouched as the copy that x is compared with at the end. The plane
            // pointers are taken after this assignment.
            x = src;
            for (int k = 0; k < m; ++k) {
                // Plane k starts at 1 + k * (n + 1), which leaves one spare float before the first
                // plane and after each one. With m = 2 and n = 3 the planes are floats 1 to 3 and
                // 5 to 7, and floats 0, 4 and 8 are spare.
                in.push_back(x.data() + 1 + std::size_t(k) * (n + 1));
                out.push_back(y.data() + 1 + std::size_t(k) * (n + 1));
            }
            // Two blocks, so that the state carried between calls is checked too.
            for (int block = 0; block < 2; ++block) {
                // Both blocks read the same input, so the second result differs from the first
                // only through the state carried over. The wanted planes are replaced on the
                // second round.
                for (int k = 0; k < m; ++k) {
                    std::vector<float> w(n);
                    l.ref[k].run(in[k], w.data(), n);
                    if (block == 0) want.push_back(w);
                    else want[k] = w;
                }
                // The vector returned by ptrs() is a temporary that lives until the call returns,
                // so its data may be passed directly.
                ASSERT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(l.ptrs().data(), in.data(), out.data(), m, n), 0);
                for (int k = 0; k < m; ++k)
                    expect_same(std::vector<float>(out[k], out[k] + n), want[k], "output");
                l.expect_states();
                // Nothing outside the planes was written.
                EXPECT_EQ(y[0], -7.0f);
                // out[k][n] is the spare float just behind plane k, which still has to hold the
                // fill value.
                for (int k = 0; k < m; ++k) EXPECT_EQ(out[k][n], -7.0f);
            }
            // Compares the whole input buffer, spare floats included, so a write to any input
            // plane shows up.
            EXPECT_EQ(std::vector<float>(x.begin(), x.end()), src);
        }
    }
}

// The EQ engine's pattern: two sections read each channel, one of them writing the
// channel back in place; every section sees the input as it stood at the call.
TEST(Iir2Lanes, SharedAndInPlacePlanesSeeTheInputAsItWasAtTheCall) {
    const std::uint32_t lengths[] = {1, 3, 40, 240, 511, 512};
    const int channel_counts[] = {1, 2, 3, 6, 8};
    for (int nch : channel_counts) {
        for (std::uint32_t n : lengths) {
            SCOPED_TRACE(testing::Message() << nch << " channels, " << n << " samples");
            const int m = 2 * nch;
            Lanes l(m, 3u + unsigned(nch));
            std::vector<std::vector<float>> x, side, want_side, want_in;
            for (int c = 0; c < nch; ++c) {
                x.push_back(noise(n, 100u + unsigned(c)));
                side.emplace_back(n, 0.0f);
                want_side.emplace_back(n);
                want_in.emplace_back(n);
                // The reference has to run before the lane call, which overwrites x[c]. Both
                // sections read the original channel: section 2c yields the side plane, section 2c
                // + 1 the new channel.
                l.ref[2 * c].run(x[c].data(), want_side[c].data(), n);
                l.ref[2 * c + 1].run(x[c].data(), want_in[c].data(), n);
            }
            std::vector<const float*> in;
            std::vector<float*> out;
            for (int c = 0; c < nch; ++c) {
                // The in-place section first, so that a sequential run would differ.
                in.push_back(x[c].data());
                out.push_back(x[c].data());
                in.push_back(x[c].data());
                out.push_back(side[c].data());
            }
            auto p = l.ptrs();
            // The lanes list the in-place plane first, so the sections are swapped in pairs to
            // match: for two channels the order is 1, 0, 3, 2. The states are still checked by
            // section index.
            std::vector<vek_flib_iir2_tdf2_f32_t*> order;
            for (int c = 0; c < nch; ++c) {
                order.push_back(p[2 * c + 1]);
                order.push_back(p[2 * c]);
            }
            ASSERT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(order.data(), in.data(), out.data(), m, n), 0);
            for (int c = 0; c < nch; ++c) {
                expect_same(side[c], want_side[c], "side output");
                expect_same(x[c], want_in[c], "in-place output");
            }
            l.expect_states();
        }
    }
}

TEST(Iir2Lanes, StatesAreFlushedAndNaNDoesNotStick) {
    // A decaying section ends below 1e-15 and is cleared; a NaN input clears its lane only.
    const float decay[5] = {-0.5f, 0.0f, 1.0f, 0.0f, 0.0f};
    vek_flib_iir2_tdf2_f32_t s[3];
    for (auto& v : s) vek_flib_iir2_tdf2_f32_t_initialize(&v, decay);
    // With zero input and a1 = -0.5 the state halves at each sample. After 8 samples 1e-14 has
    // become about 3.9e-17, which is below 1e-15 but still a normal float, so denormal flushing
    // alone would not clear it.
    s[0].s1 = 1e-14f;
    std::vector<float> z(8, 0.0f), nan(8, std::numeric_limits<float>::quiet_NaN()), live = noise(8, 2);
    std::vector<float> y0(8), y1(8), y2(8);
    vek_flib_iir2_tdf2_f32_t* p[3] = {&s[0], &s[1], &s[2]};
    const float* in[3] = {z.data(), nan.data(), live.data()};
    float* out[3] = {y0.data(), y1.data(), y2.data()};
    ASSERT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(p, in, out, 3, 8), 0);
    EXPECT_EQ(s[0].s1, 0.0f);
    // In a recursive filter a NaN would feed back into the state for good. Ending the call with
    // zero states lets the section work again on later input.
    EXPECT_EQ(s[1].s1, 0.0f);
    EXPECT_EQ(s[1].s2, 0.0f);
    // The live lane ran in the same call as the NaN lane, so equality with a plain run shows that
    // nothing leaked across.
    PlainTdf2 r(decay);
    std::vector<float> w(8);
    r.run(live.data(), w.data(), 8);
    expect_same(y2, w, "live lane");
    EXPECT_EQ(float_bits(s[2].s1), float_bits(r.s1));
}

// The state of 0.5 and the outputs of 9 act as markers; they are read after all the refusals, so a
// write by any of those calls would show.
TEST(Iir2Lanes, RefusesBadArgumentsWithNothingChanged) {
    const float c[5] = {0.1f, 0.2f, 1.0f, 0.0f, 0.0f};
    vek_flib_iir2_tdf2_f32_t s;
    vek_flib_iir2_tdf2_f32_t_initialize(&s, c);
    s.s1 = 0.5f;
    float x[4] = {1, 2, 3, 4}, y[4] = {9, 9, 9, 9};
    vek_flib_iir2_tdf2_f32_t* p[1] = {&s};
    const float* in[1] = {x};
    float* out[1] = {y};
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(p, in, out, -1, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(p, in, out, kVekFlibIir2LanesMax + 1, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(nullptr, in, out, 1, 4), VEK_ERR_INVALID_ARG);
    const float* nin[1] = {nullptr};
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(p, nin, out, 1, 4), VEK_ERR_INVALID_ARG);
    // Cleared last, because from here on any call that really uses this section is refused.
    s.coef = nullptr;
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(p, in, out, 1, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(s.s1, 0.5f);
    for (float v : y) EXPECT_EQ(v, 9.0f);
    // Zero sections is a valid request that does nothing, so it succeeds although the listed
    // section has no coefficients at this point.
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes(p, in, out, 0, 4), 0);
}

// Two passes in one call, the second reading (and in place rewriting) what the first
// wrote, against the two passes of the plain loop one after the other.
TEST(Iir2Lanes, TwoPassesEqualThePlainPassesOneAfterTheOther) {
    const std::uint32_t lengths[] = {1, 3, 4, 5, 40, 240, 511, 512};
    const int channel_counts[] = {1, 2, 3, 6, 8};
    for (int nch : channel_counts) {
        for (bool second_doubled : {false, true}) {
            for (std::uint32_t n : lengths) {
                SCOPED_TRACE(testing::Message() << nch << " channels, " << n << " samples, doubled "
                                                << second_doubled);
                // First pass: side[c] = A(x[c]), x[c] = B(x[c]). Second pass: out[c] =
                // C(side[c]) and, when doubled, x[c] = D(x[c]) in place.
                const int m1 = 2 * nch, m2 = (second_doubled ? 2 : 1) * nch;
                // Separate seeds give the two passes different filters, so mixing up their
                // sections would change the output. With eight channels and the doubled second
                // pass, both passes use the full 16 lanes.
                Lanes l1(m1, 21u + unsigned(nch)), l2(m2, 31u + unsigned(nch));
                std::vector<std::vector<float>> x, side, out, want_x, want_side, want_out;
                for (int c = 0; c < nch; ++c) {
                    x.push_back(noise(n, 200u + unsigned(c)));
                    side.emplace_back(n, 0.0f);
                    out.emplace_back(n, 0.0f);
                    // Holds the channel as the reference sees it. It lives outside the block loop
                    // because the channel is rewritten in place: the second block filters what the
                    // first one left there.
                    want_x.push_back(x.back());
                    want_side.emplace_back(n);
                    want_out.emplace_back(n);
                }
                for (int block = 0; block < 2; ++block) {
                    for (int c = 0; c < nch; ++c) {
                        // The order matters. The side plane must be taken before the next line
                        // overwrites the channel, and the doubled section must run after it, since
                        // it reads the first pass's result.
                        l1.ref[2 * c].run(want_x[c].data(), want_side[c].data(), n);
                        l1.ref[2 * c + 1].run(want_x[c].data(), want_x[c].data(), n);
                        l2.ref[c].run(want_side[c].data(), want_out[c].data(), n);
                        if (second_doubled) l2.ref[nch + c].run(want_x[c].data(), want_x[c].data(), n);
                    }
                    std::vector<const float*> in1, in2;
                    std::vector<float*> out1, out2;
                    for (int c = 0; c < nch; ++c) {
                        in1.push_back(x[c].data());
                        out1.push_back(side[c].data());
                        in1.push_back(x[c].data());
                        out1.push_back(x[c].data());
                        in2.push_back(side[c].data());
                        out2.push_back(out[c].data());
                    }
                    // The doubled sections follow the first nch ones, so lane nch + c matches
                    // reference nch + c. The loop does not run when the second pass is single.
                    for (int c = 0; c < nch && second_doubled; ++c) {
                        in2.push_back(x[c].data());
                        out2.push_back(x[c].data());
                    }
                    // The second pass's input planes are output planes of the first, so they hold
                    // the right samples only if the first pass stays ahead within this one call.
                    ASSERT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes2(l1.ptrs().data(), in1.data(), out1.data(), m1,
                                                                   l2.ptrs().data(), in2.data(), out2.data(), m2, n),
                              0);
                    for (int c = 0; c < nch; ++c) {
                        expect_same(side[c], want_side[c], "first pass output");
                        expect_same(x[c], want_x[c], "in-place output");
                        expect_same(out[c], want_out[c], "second pass output");
                    }
                    l1.expect_states();
                    l2.expect_states();
                }
            }
        }
    }
}

TEST(Iir2Lanes, TwoPassesRefuseBadArgumentsWithNothingChanged) {
    const float c[5] = {0.1f, 0.2f, 1.0f, 0.0f, 0.0f};
    vek_flib_iir2_tdf2_f32_t s;
    vek_flib_iir2_tdf2_f32_t_initialize(&s, c);
    s.s1 = 0.5f;
    float x[4] = {1, 2, 3, 4}, y[4] = {9, 9, 9, 9};
    vek_flib_iir2_tdf2_f32_t* p[1] = {&s};
    const float* in[1] = {x};
    float* out[1] = {y};
    const float* nin[1] = {nullptr};
    // The first pass is valid on its own and only the second has a null plane. Both must be
    // checked before either runs, or the state and y would already have changed.
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes2(p, in, out, 1, p, nin, out, 1, 4), VEK_ERR_INVALID_ARG);
    // The lists hold a single entry, so a count of 17 has to be refused before the lists are
    // walked.
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes2(p, in, out, 1, p, in, out, 17, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(s.s1, 0.5f);
    for (float v : y) EXPECT_EQ(v, 9.0f);
    // One empty pass: the other runs alone.
    EXPECT_EQ(vek_flib_iir2_tdf2_f32_filter_lanes2(p, in, out, 1, nullptr, nullptr, nullptr, 0, 4), 0);
    PlainTdf2 r(c);
    // The reference starts from the state that the refused calls had to leave alone. The first
    // output is then 1.0 * 1 + 0.5 = 1.5; a lost state would give 1.
    r.s1 = 0.5f;
    float w[4];
    r.run(x, w, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(float_bits(y[i]), float_bits(w[i]));
}

}  // namespace
