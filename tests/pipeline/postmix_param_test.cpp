// The postmix conversion layer: the routing of every id block, the two-channel rule, and
// the custom coefficient sets (checks, conversion against the fixed-point definition in
// double precision, sign scrambling, storage and filter re-initialisation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "effects/common/bix_aeq.h"
#include "effects/common/bix_geq10b.h"
#include "eqengine/vek-ppp-oriel2-param.h"
#include "pipeline/postmix_api_fixture.h"
#include "pipeline/vek-ppp-tovra-postmix-param.h"
#include "pipeline/vek-tovra-custom-sets.h"

namespace {

using postmix_test::Api;

// r / (2^(B - iwl) - 1) in double: the value a fixed-point word stands for.
double fixed(std::int64_t r, int bits, int iwl) { return static_cast<double>(r) / (std::ldexp(1.0, bits - iwl) - 1.0); }

// The tolerance is relative, 4e-7 of the wanted value or a little over three float epsilons, which
// leaves room for rounding to float. The added 1e-30 keeps the bound above zero when the wanted
// value is 0.
void expect_close(float got, double want, const char* what, int k) {
    EXPECT_NEAR(got, want, 4e-7 * std::fabs(want) + 1e-30) << what << " " << k;
}

// Feedback words {a1, a2} of a stable section at word length iwl of a bits-wide set: a
// pole pair of radius up to 0.9 (|a1| under 1 where the word length holds no more), or
// no feedback where the word length is too coarse to hold that pair stably.
std::pair<std::int32_t, std::int32_t> stable_feedback(std::mt19937& rng, int bits, int iwl) {
    std::uniform_real_distribution<double> radius(0.0, 0.9), angle(0.0, 3.14159265358979);
    const double r = radius(rng);
    double a1 = 2.0 * r * std::cos(angle(rng));
    const double a2 = -r * r;
    if (iwl == 1) a1 = std::clamp(a1, -0.99, 0.99);
    const double div = std::ldexp(1.0, bits - iwl) - 1.0;
    const auto w1 = static_cast<std::int32_t>(a1 * div), w2 = static_cast<std::int32_t>(a2 * div);
    const double q1 = w1 / div, q2 = w2 / div;
    if (!(std::fabs(q2) < 0.999 && std::fabs(q1) < 0.999 * (1.0 - q2))) return {0, 0};
    return {w1, w2};
}

TEST(PostmixCustomSets, HighPassConvertsAsTheFixedPointDefinitionSays) {
    // The identity section and gain at iwl 1.
    std::int32_t set[21] = {2, 1, 2147483647, 0, 0, 0, 0, 1, 2147483647};
    float dst[17] = {};
    ASSERT_EQ(VEK_TovraPostmix_ConvertHPFCustomCoeff(dst, set), 1);
    std::int32_t order;
    std::memcpy(&order, dst, 4);
    EXPECT_EQ(order, 2);
    const float identity[6] = {1.0f, 0, 0, 0, 0, 1.0f};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(dst[1 + k], identity[k]) << k;
    // iwl 2 on the section doubles the range: b0 = 2147483647 / 1073741823.
    set[1] = 2;
    ASSERT_EQ(VEK_TovraPostmix_ConvertHPFCustomCoeff(dst, set), 1);
    expect_close(dst[1], 2147483647.0 / 1073741823.0, "b0", 0);
    EXPECT_EQ(VEK_TovraPostmix_ConvertHPFCustomCoeff(nullptr, set), 0);
    EXPECT_EQ(VEK_TovraPostmix_ConvertHPFCustomCoeff(dst, nullptr), 0);

    // Random sets of every order, every word length (stable sections).
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::int32_t> word(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> iwl(1, 31);
    for (int n = 1; n <= 6; ++n) {
        const int k = (n + 1) / 2;
        std::int32_t s[21] = {n};
        for (int j = 0; j <= k; ++j) {
            s[1 + 6 * j] = iwl(rng);
            for (int c = 1; c < (j < k ? 6 : 2); ++c) s[1 + 6 * j + c] = word(rng);  // the gain: one word
            if (j < k) std::tie(s[5 + 6 * j], s[6 + 6 * j]) = stable_feedback(rng, 32, s[1 + 6 * j]);
        }
        ASSERT_EQ(VEK_TovraPostmix_ConvertHPFCustomCoeff(dst, s), 1);
        for (int j = 0; j < k; ++j)
            for (int c = 0; c < 5; ++c) expect_close(dst[1 + 5 * j + c], fixed(s[2 + 6 * j + c], 32, s[1 + 6 * j]), "coef", c);
        expect_close(dst[1 + 5 * k], fixed(s[2 + 6 * k], 32, s[1 + 6 * k]), "gain", n);
        // Every order up to the largest, 6, is accepted through the family and stored.
        Api a;
        ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, s), 0) << n;
        EXPECT_EQ(a.core()->customHpf.order, n);
        EXPECT_EQ(std::memcmp(a.core()->customHpf.coefs, dst + 1, 4 * (5 * std::size_t(k) + 1)), 0) << n;
    }
}

// The copy avoids an unaligned access and keeps the sign, so negative coefficients reach the
// reference formula as negative numbers.
std::int16_t i16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::int16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// A 16-bit set: i32 order, then groups of i16 words at the given byte offsets: a word
// length and five coefficients (the feedback pair of a stable section), or (gain groups)
// a word length and the gain.
struct Group {
    std::size_t at;
    bool gain;
};
std::vector<std::uint8_t> sixteen_bit_set(std::size_t bytes, std::int32_t order, const std::vector<Group>& groups,
                                          std::uint32_t seed) {
    std::vector<std::uint8_t> b(bytes, 0);
    std::memcpy(b.data(), &order, 4);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> word(-32768, 32767), iwl(1, 15);
    for (const Group& g : groups) {
        postmix_test::put<std::int16_t>(b, g.at, static_cast<std::int16_t>(iwl(rng)));
        for (int c = 1; c < (g.gain ? 2 : 6); ++c)
            postmix_test::put<std::int16_t>(b, g.at + 2 * std::size_t(c), static_cast<std::int16_t>(word(rng)));
        if (!g.gain) {
            const auto [a1, a2] = stable_feedback(rng, 16, i16_at(b, g.at));
            postmix_test::put<std::int16_t>(b, g.at + 8, static_cast<std::int16_t>(a1));
            postmix_test::put<std::int16_t>(b, g.at + 10, static_cast<std::int16_t>(a2));
        }
    }
    return b;
}

TEST(PostmixCustomSets, SixteenBitSetsConvertAtTheirFixedPlaces) {
    for (std::int32_t n = 1; n <= 4; ++n) {
        const std::size_t k = static_cast<std::size_t>(n + 1) / 2;
        std::vector<Group> groups;
        // The gain group follows the last section in use and moves with the order, while the two
        // parts start at fixed bytes 4 and 32. At order 4 the first part is two 12-byte sections
        // and a 4-byte gain, ending at 4 + 28 = 32, just where the second begins.
        for (std::size_t j = 0; j <= k; ++j) groups.push_back({4 + 12 * j, j == k});
        for (std::size_t j = 0; j <= k; ++j) groups.push_back({32 + 12 * j, j == k});
        const auto set = sixteen_bit_set(60, n, groups, 10 + n);
        float dst[49] = {};
        ASSERT_EQ(VEK_TovraPostmix_ConvertPlenaXoverFilterCustomCoeff(dst, set.data()), 1);
        for (int part = 0; part < 2; ++part) {
            const std::size_t base = part == 0 ? 4 : 32;
            // A converted part takes up to 2 * 5 + 1 = 11 floats, so behind the order slot the
            // parts start at 1 and 12, whatever the order.
            const float* out = dst + (part == 0 ? 1 : 12);
            for (std::size_t j = 0; j < k; ++j)
                for (std::size_t c = 0; c < 5; ++c)
                    expect_close(out[5 * j + c], fixed(i16_at(set, base + 12 * j + 2 + 2 * c), 16, i16_at(set, base + 12 * j)),
                                 "crossover", static_cast<int>(c));
            expect_close(out[5 * k], fixed(i16_at(set, base + 12 * k + 2), 16, i16_at(set, base + 12 * k)), "gain", n);
        }
        // The measured size ends behind the second part's gain: 32 + 12k for its sections and 4
        // for the gain group. Order 1 gives 48 bytes, order 4 the full 60.
        EXPECT_EQ(vek_custom_xover_measure(set.data()), static_cast<std::int32_t>(36 + 12 * k));
    }
    for (std::int32_t n = 1; n <= 6; ++n) {
        const std::size_t k = static_cast<std::size_t>(n + 1) / 2;
        std::vector<Group> groups;
        for (std::size_t j = 0; j <= k; ++j) groups.push_back({4 + 12 * j, j == k});
        const auto set = sixteen_bit_set(44, n, groups, 20 + n);
        float dst[17] = {};
        ASSERT_EQ(VEK_TovraPostmix_ConvertPlenaHpfFilterCustomCoeff(dst, set.data()), 1);
        for (std::size_t j = 0; j < k; ++j)
            for (std::size_t c = 0; c < 5; ++c)
                expect_close(dst[1 + 5 * j + c], fixed(i16_at(set, 4 + 12 * j + 2 + 2 * c), 16, i16_at(set, 4 + 12 * j)),
                             "high-pass", static_cast<int>(c));
        // There is one part here, so the size is 4 for the order, 12 per section and 4 for the
        // gain: 20 bytes at order 1 and 44 at order 6.
        EXPECT_EQ(vek_custom_plena_hpf_measure(set.data()), static_cast<std::int32_t>(8 + 12 * k));
    }
}

TEST(PostmixCustomSets, ScramblingTwiceRestoresEveryWord) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::int32_t> word(INT32_MIN, INT32_MAX);
    for (int order = 1; order <= 24; ++order) {
        const int k = (order + 1) / 2;
        // The scrambler works on the part without its order word, so section 0's word length is at
        // index 0 and the gain word at 6k + 1.
        std::vector<std::int32_t> p(6 * k + 2);
        for (auto& w : p) w = word(rng);
        // The values start at INT32_MIN + 1, whose negation 2147483647 still fits. INT32_MIN
        // itself would negate to itself and keep its sign.
        p[6 * k + 1] = INT32_MIN + order;  // any gain word, the most negative ones too
        const auto start = p;
        ASSERT_EQ(BIX_StdFxpIIRScramble(p.data(), order, p.data()), 0);
        // The words left alone: section 0's iwl and b0, every iwl, the last a2, the gain iwl.
        EXPECT_EQ(p[0], start[0]);
        EXPECT_EQ(p[1], start[1]);
        EXPECT_EQ(p[6 * k - 1], start[6 * k - 1]);
        EXPECT_EQ(p[6 * k], start[6 * k]);
        for (int j = 6; j < 6 * k; j += 6) EXPECT_EQ(p[j], start[j]);
        // The gain is negated whatever the order, and its sign is what later tells a scrambled
        // part from a plain one. The negation runs in unsigned arithmetic because signed overflow
        // is undefined.
        EXPECT_EQ(p[6 * k + 1], static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(start[6 * k + 1])));
        if (k >= 3) {
            EXPECT_NE(p, start) << order;  // some sign moved
        }
        // The first pass ran in place and this one writes elsewhere, so both ways of calling are
        // covered, and the same function serves to scramble and to restore.
        std::vector<std::int32_t> q(p.size());
        ASSERT_EQ(BIX_StdFxpIIRScramble(p.data(), order, q.data()), 0);  // out of place
        EXPECT_EQ(q, start) << order;
    }
    for (int n : {1, 2, 3, 4, 5, 9, 10, 31, 64, 127, 128, 200, 256}) {
        for (int shape = 0; shape < 3; ++shape) {
            // A FIR part is a word length, n + 1 taps, the gain's word length and the gain, n + 4
            // words in all. Tap m is therefore at f[1 + m].
            std::vector<std::int32_t> f(n + 4);
            for (auto& w : f) w = word(rng);
            if (shape == 1) f[1 + n] = f[1];                    // symmetric ends
            if (shape == 2) f[1 + (n + 1) / 2] = 0, f[2] = -5;  // a zero middle tap
            const auto start = f;
            ASSERT_EQ(BIX_StdFxpFIRScramble(f.data(), n, f.data()), 0);
            // The two outermost taps at either end and the middle keep their signs. An odd order
            // has two middle taps, for n = 9 taps 4 and 5; for an even order both expressions name
            // the same tap.
            for (int m : {0, 1, n - 1, n, n / 2, (n + 1) / 2})
                if (m >= 0 && m <= n) {
                    EXPECT_EQ(f[1 + m], start[1 + m]) << n << " tap " << m;
                }
            EXPECT_EQ(f[0], start[0]);
            EXPECT_EQ(f[n + 2], start[n + 2]);
            // A tap and its mirror take the same sign.
            int moved = 0;
            // This visits the taps between the fixed ends and the fixed middle. For n = 9 it takes
            // taps 2 and 3 with their mirrors 7 and 6.
            for (int m = 2; m + 1 <= n / 2; ++m) {
                EXPECT_EQ(f[1 + m] == start[1 + m], f[1 + n - m] == start[1 + n - m]) << n << " tap " << m;
                moved += f[1 + m] != start[1 + m];
            }
            // Up to order 5 the loop above has no tap to visit, so a moved sign can be demanded
            // only of longer filters.
            if (n >= 64) {
                EXPECT_GT(moved, 0) << n;
            }
            ASSERT_EQ(BIX_StdFxpFIRScramble(f.data(), n, f.data()), 0);
            EXPECT_EQ(f, start) << n;
        }
    }
    // Eight words are far fewer than these orders would need (order 25 means 13 * 6 + 2 = 80), so
    // the order has to be refused before any word is touched.
    std::int32_t w[8] = {};
    EXPECT_EQ(BIX_StdFxpIIRScramble(w, 0, w), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(BIX_StdFxpIIRScramble(w, 25, w), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(BIX_StdFxpFIRScramble(w, 257, w), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(BIX_StdFxpFIRScramble(nullptr, 4, w), VEK_ERR_INVALID_ARG);
}

// An active-EQ block: both channels with an IIR part of the given order and a FIR part of
// order fir[ch] (0: none), random words at valid word lengths (stable sections), positive
// gains.
std::vector<std::int32_t> aeq_block(const int order[2], const int fir[2], std::uint32_t seed) {
    std::vector<std::int32_t> b(672, 0);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> word(-(1 << 30), 1 << 30), iwl(1, 31);
    for (int ch = 0; ch < 2; ++ch) {
        std::int32_t* c = b.data() + 336 * ch;
        c[0] = order[ch];
        c[1] = fir[ch];
        const int k = (order[ch] + 1) / 2;
        for (int j = 0; j <= k && order[ch] > 0; ++j) {
            c[2 + 6 * j] = iwl(rng);
            for (int w = 1; w < 6; ++w) c[2 + 6 * j + w] = word(rng);
            if (j < k) std::tie(c[2 + 6 * j + 4], c[2 + 6 * j + 5]) = stable_feedback(rng, 32, c[2 + 6 * j]);
        }
        if (order[ch] > 0) c[2 + 6 * k + 1] = std::abs(word(rng)) + 1;
        if (fir[ch] > 0) {
            c[76] = iwl(rng);
            for (int m = 0; m <= fir[ch]; ++m) c[77 + m] = word(rng);
            c[78 + fir[ch]] = iwl(rng);
            c[79 + fir[ch]] = std::abs(word(rng)) + 1;
        }
    }
    return b;
}

TEST(PostmixCustomSets, ScrambledActiveEqPartsAreRestoredBeforeConversion) {
    const int orders[2] = {7, 24};
    const int firs[2] = {9, 0};  // a left FIR of 10 taps, no right FIR
    const auto plain = aeq_block(orders, firs, 5);
    auto scrambled = plain;
    // The scramblers take a part from its first word length on: offset 2 skips the channel's two
    // order words, and 76 is the start of the FIR part.
    ASSERT_EQ(BIX_StdFxpIIRScramble(scrambled.data() + 2, 7, scrambled.data() + 2), 0);
    ASSERT_EQ(BIX_StdFxpFIRScramble(scrambled.data() + 76, 9, scrambled.data() + 76), 0);
    ASSERT_EQ(BIX_StdFxpIIRScramble(scrambled.data() + 336 + 2, 24, scrambled.data() + 336 + 2), 0);
    ASSERT_NE(scrambled, plain);
    // The reference comes from the unscrambled block, so bitwise equality with the stored sets
    // shows that the signs were restored before conversion.
    std::vector<float> want(642, 0.0f);
    ASSERT_EQ(VEK_TovraPostmix_ConvertAeqCustomCoeff(want.data(), plain.data()), 1);

    Api a;
    const auto sent = scrambled;
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_AEQ_CUSTOM_COEFS, scrambled.data()), 0);
    EXPECT_EQ(scrambled, sent);  // the caller's block is not modified
    EXPECT_EQ(std::memcmp(a.core()->customAeq, want.data(), want.size() * 4), 0);
    // Each active EQ runs its own channel's set; the right one has no FIR.
    EXPECT_EQ(a.core()->aeqLeft->firTaps, 10);
    // A channel without a FIR part reports one tap, not zero.
    EXPECT_EQ(a.core()->aeqRight->firTaps, 1);
    // The filter reads its taps from the core's stored set and has no copy, so overwriting
    // customAeq changes what a running filter uses.
    EXPECT_EQ(a.core()->aeqLeft->firCoefs, a.core()->customAeq[0].fir);
    // Gain words that are not negative mark plain parts: converted as they stand.
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_AEQ_CUSTOM_COEFS, plain.data()), 0);
    EXPECT_EQ(std::memcmp(a.core()->customAeq, want.data(), want.size() * 4), 0);
    // The left converted taps against the definition.
    for (int m = 0; m <= 9; ++m) expect_close(a.core()->customAeq[0].fir[m], fixed(plain[77 + m], 32, plain[76]), "tap", m);
}

TEST(PostmixCustomSets, OrdersAndWordLengthsOutOfRangeStoreNothing) {
    const int ok[2] = {4, 4};
    const int none[2] = {0, 0};
    struct Row {
        const char* what;
        std::uint32_t id;
        std::vector<std::int32_t> value;
    };
    auto aeq = [&](int word, std::int32_t v) {
        auto b = aeq_block(ok, none, 1);
        b[word] = v;
        return b;
    };
    // With a left FIR of order 4: its tap word length at word 76, its gain's at 78 + 4.
    const int fir[2] = {4, 0};
    auto aeqFir = [&](int word, std::int32_t v) {
        auto b = aeq_block(ok, fir, 1);
        b[word] = v;
        return b;
    };
    const Row rows[] = {
        {"high-pass order 7", VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, {7}},
        {"high-pass order -1", VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, {-1}},
        {"high-pass iwl 0", VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, {2, 0, 1, 0, 0, 0, 0, 1, 1}},
        {"high-pass gain iwl 32", VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, {2, 1, 1, 0, 0, 0, 0, 32, 1}},
        {"crossover order 5", VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, {5}},
        {"crossover iwl 16", VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, {2, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"suite high-pass order 7", VEK_PARAM_PLENA_HPF_CUSTOM_COEFS, {7}},
        {"active EQ left IIR order 25", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq(0, 25)},
        {"active EQ right IIR order -1", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq(336, -1)},
        {"active EQ FIR order 129", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq(1, 129)},
        {"active EQ FIR order 300", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq(1, 300)},
        {"active EQ section iwl 0", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq(2, 0)},
        {"active EQ FIR tap iwl 0", VEK_PARAM_AEQ_CUSTOM_COEFS, aeqFir(76, 0)},
        {"active EQ FIR tap iwl 32", VEK_PARAM_AEQ_CUSTOM_COEFS, aeqFir(76, 32)},
        {"active EQ FIR gain iwl 0", VEK_PARAM_AEQ_CUSTOM_COEFS, aeqFir(82, 0)},
        {"active EQ FIR gain iwl 32", VEK_PARAM_AEQ_CUSTOM_COEFS, aeqFir(82, 32)},
    };
    for (const Row& r : rows) {
        Api a;
        std::vector<std::int32_t> v = r.value;
        v.resize(std::max<std::size_t>(v.size(), 672), 0);
        const VEK_TovraPostmix before = *a.core();
        std::vector<std::uint8_t> shadow(a.slot()->params, a.slot()->params + sizeof(VEK_TovraPostmixParams));
        EXPECT_EQ(VEK_TovraPostmix_API_SetParam(a.h, r.id, v.data()), VEK_ERR_INVALID_ARG) << r.what;
        EXPECT_EQ(std::memcmp(&before.customHpf, &a.core()->customHpf,
                              offsetof(VEK_TovraPostmix, virtualizerBlock) - offsetof(VEK_TovraPostmix, customHpf)),
                  0)
            << r.what;
        EXPECT_EQ(std::memcmp(shadow.data(), a.slot()->params, shadow.size()), 0) << r.what;
        EXPECT_EQ(a.core()->aeqLeft->firTaps, before.aeqLeft->firTaps) << r.what;
        // The conversion layer alone refuses it too.
        EXPECT_EQ(VEK_TovraPostmix_SetParam(a.core(), r.id, v.data(), a.slot()->owner->workspace), VEK_ERR_INVALID_ARG)
            << r.what;
    }
    Api a;
    std::int32_t v[672] = {};
    for (std::uint32_t id : {VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, VEK_PARAM_AEQ_CUSTOM_COEFS,
                             VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, VEK_PARAM_PLENA_HPF_CUSTOM_COEFS})
        EXPECT_EQ(VEK_TovraPostmix_API_GetParam(a.h, id, v), VEK_WARN_WRITE_ONLY) << std::hex << id;
}

TEST(PostmixCustomSets, ASetStoredAtAnUpperRateIsUsedAtTheNextSupportedRate) {
    Api a;
    ASSERT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 96000), 0);
    std::int32_t hpf[21] = {2, 1, 2147483647, 0, 0, 0, 0, 1, 2147483647};
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, hpf), 0);
    EXPECT_EQ(a.core()->customHpf.order, 2);
    ASSERT_EQ(a.set(VEK_PARAM_INPUT_SAMPLERATE_I32, 44100), 0);
    // An order 2 set is one section, against three for the built-in filter. The rate change has to
    // set up the filter again from the stored set, since nothing is sent a second time.
    EXPECT_EQ(a.core()->hpfLeft->nSections, 1);
    EXPECT_EQ(a.core()->hpfLeft->coefs, a.core()->customHpf.coefs);
    // Order 0 brings the built-in filter back at once.
    std::int32_t zero = 0;
    // Just one word is passed, so with order 0 nothing behind the order may be read.
    ASSERT_EQ(VEK_TovraPostmix_API_SetParam(a.h, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, &zero), 0);
    EXPECT_EQ(a.core()->hpfLeft->nSections, 3);
    EXPECT_EQ(a.core()->hpfLeft->coefs, kVekPostmixHpfCoefs44k);
}

// ---- routing --------------------------------------------------------------------------

TEST(PostmixRouting, EachBlockReachesItsComponent) {
    Api a;
    // The calls below go to the conversion layer with the core itself, past the API object, so
    // neither shadow mode nor the fader can hold a value back.
    void* core = a.core();
    void* ws = a.slot()->owner->workspace;
    // The personal EQ's ids sit 0x2000 above the engine's own.
    std::int32_t mv = -200;
    ASSERT_EQ(VEK_TovraPostmix_SetParam(core, 0x100170c2u, &mv, ws), 0);
    std::int32_t back = 0;
    ASSERT_EQ(VEK_Oriel2_GetParam(a.core()->oriel2, 0x100150c2u, &back), 0);
    EXPECT_EQ(back, mv);
    // The layer takes 0x2000 off the personal EQ's ids before it passes them on, so the engine's
    // own id is unknown at this level.
    EXPECT_EQ(VEK_TovraPostmix_SetParam(core, 0x100150c2u, &mv, ws), VEK_WARN_UNKNOWN_PARAM);
    // Core-block ids the API object applies itself answer 0 here; foreign ids 10003.
    std::int32_t one = 1;
    EXPECT_EQ(VEK_TovraPostmix_SetParam(core, VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, &one, ws), 0);
    EXPECT_EQ(VEK_TovraPostmix_SetParam(core, 0x10015301u, &one, ws), VEK_WARN_UNKNOWN_PARAM);
    EXPECT_EQ(VEK_TovraPostmix_GetParam(core, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, &back), VEK_WARN_WRITE_ONLY);
    // Each component block, set and read back through the layer.
    struct Row {
        std::uint32_t id;
        std::int32_t v;
    };
    const Row rows[] = {
        {VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -3000},     {VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, 0},
        {VEK_PARAM_PLENA_ENABLE_I32, 1},               {VEK_PARAM_BIX3D_MODE_I32, 1},
        {VEK_PARAM_LATORA_ENABLE_I32, 1},              {VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, 4},
        {VEK_PARAM_GEQ10B_ENABLE_I32, 1},              {VEK_PARAM_AEQ_ENABLE_I32, 1},
        {VEK_PARAM_OSSIA_INPUT_GAIN_I32, -7000},       {VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, -500},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(VEK_TovraPostmix_SetParam(core, r.id, &r.v, ws), 0) << std::hex << r.id;
        // No row uses -1, so a get that returns 0 without writing a value is caught.
        std::int32_t got = -1;
        ASSERT_EQ(VEK_TovraPostmix_GetParam(core, r.id, &got), 0) << std::hex << r.id;
        EXPECT_EQ(got, r.v) << std::hex << r.id;
    }
    // Both channels take one id.
    EXPECT_EQ(BIX_AEQ_GetEnable(a.core()->aeqRight), 1u);
    EXPECT_EQ(BIX_GEQ10B_GetEnable(a.core()->geqRight), 1u);
}

TEST(PostmixRouting, ALeftRefusalLeavesTheRightChannelAlone) {
    Api a;
    void* ws = a.slot()->owner->workspace;
    const std::int16_t good = 6000, bad = -5;
    // This accepted gain reaches both channels. The right one must still read 6000 after the
    // refused call, so a refusal by the left channel leaves the pair in step.
    ASSERT_EQ(VEK_TovraPostmix_SetParam(a.core(), VEK_PARAM_GEQ10B_BAND0_GAIN_I16, &good, ws), 0);
    const std::vector<std::uint8_t> right(reinterpret_cast<const std::uint8_t*>(a.core()->geqRight),
                                          reinterpret_cast<const std::uint8_t*>(a.core()->geqRight) + BIX_GEQ10B_GetObjSize() / 2);
    EXPECT_EQ(VEK_TovraPostmix_SetParam(a.core(), VEK_PARAM_GEQ10B_BAND0_GAIN_I16, &bad, ws), VEK_ERR_INVALID_ARG);
    std::int16_t g = 0;
    ASSERT_EQ(VEK_GEQ10B_GetParam(a.core()->geqRight, VEK_PARAM_GEQ10B_BAND0_GAIN_I16, &g), 0);
    EXPECT_EQ(g, good);
}

}  // namespace
