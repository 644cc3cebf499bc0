// Channel layout conversion against reference matrices built here from the layout rules:
// every output slot (re-layout) or output channel (downmix) as a weighted sum of the
// input channels, evaluated in double precision.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "pipeline/vek-tovra-downmix.h"
#include "support/guarded_buffer.h"

namespace {

using vek_test::GuardedBuffer;

constexpr std::int32_t kN = 36;  // a multiple of 4 plus a tail is tested separately

// Input channel k (packed index) as a signal with a distinct value in every sample.
float channel_sample(int k, int i) { return static_cast<float>((k + 1) * 0.0625 + (i % 17) * 0.01 - 0.05 * k); }

// Index of the packed input that carries bit b, or -1.
int packed_index(std::uint32_t mask, int b) {
    if (!(mask & (1u << b))) return -1;
    return std::popcount(mask & ((1u << b) - 1u));
}

using Row = std::vector<double>;  // weight per packed input channel

// Re-layout reference: weights of the 8 output slots.
std::vector<Row> relayout_reference(std::uint32_t mask, int nch) {
    auto only = [&](int b) {
        Row r(8, 0.0);
        const int k = packed_index(mask, b);
        if (k >= 0) r[k] = 1.0;
        return r;
    };
    std::vector<Row> slot(8);
    for (int b = 0; b < 8; ++b) slot[b] = only(b);
    if (!(mask & 0x40u)) return slot;
    Row split(8, 0.0);
    split[packed_index(mask, 6)] = static_cast<double>(0.707f);
    if (nch < 6) {
        slot[3] = split;
        slot[4] = split;
        return slot;
    }
    if (mask & 0x20u)  // C, L, R, LFE, rear pair, side pair
        return {only(0), only(1), only(2), only(5), split, split, only(3), only(4)};
    // C, L, R, rear pair, side pair, and slot 7 keeps the bit-7 channel
    return {only(0), only(1), only(2), split, split, only(3), only(4), only(7)};
}

// Downmix reference: weights of L and R.
std::pair<Row, Row> downmix_reference(std::uint32_t mask, int nch) {
    Row l(8, 0.0), r(8, 0.0);
    const bool wide = nch > 6;
    const double main = wide ? 0.902f : 1.0;
    const double front = wide ? 0.638f : 0.707f;
    auto add = [&](Row& row, int bit, double w) {
        const int k = packed_index(mask, bit);
        if (k >= 0) row[k] += w;
    };
    for (int bit : {0, 5, 6}) {
        add(l, bit, front);
        add(r, bit, front);
    }
    add(l, 1, main);
    add(r, 2, main);
    add(l, 9, main);
    add(r, 10, main);
    const bool surroundForRear = (mask & 0x18u) && !(mask & 0x180u);
    add(l, surroundForRear ? 3 : 7, main);
    add(r, surroundForRear ? 4 : 8, main);
    return {l, r};
}

double apply(const Row& w, int i) {
    double v = 0;
    for (int k = 0; k < 8; ++k) v += w[k] * channel_sample(k, i);
    return v;
}

// Eight planes with guards, the first nch filled with the packed inputs and the spares
// with a marker that a cleared slot must not keep.
struct Planes {
    std::vector<std::unique_ptr<GuardedBuffer<float>>> buf;
    float* ptr[8];
    Planes(int nch, std::int32_t n) {
        for (int e = 0; e < 8; ++e) {
            buf.push_back(std::make_unique<GuardedBuffer<float>>(n, 0));
            for (std::int32_t i = 0; i < n; ++i) (*buf[e])[i] = e < nch ? channel_sample(e, i) : 77.0f;
            ptr[e] = buf[e]->data();
        }
    }
    bool guards() const {
        for (const auto& b : buf)
            if (!b->GuardsIntact()) return false;
        return true;
    }
};

std::vector<std::uint32_t> masks_up_to_bit(int bits) {
    std::vector<std::uint32_t> v;
    for (std::uint32_t m = 1; m < (1u << bits); ++m)
        if (std::popcount(m) <= 8) v.push_back(m);
    return v;
}

// Every mask of bits 0..7: the slots hold the reference mix, absent slots are zero, and
// the eight slots are eight distinct entry planes.
TEST(Layout, RelayoutMatchesTheReferenceForEveryMask) {
    for (std::uint32_t mask : masks_up_to_bit(8)) {
        const int nch = std::popcount(mask);
        Planes p(nch, kN);
        GuardedBuffer<float> ws(kN);
        float* ch[8];
        std::memcpy(ch, p.ptr, sizeof ch);
        ASSERT_EQ(VEK_Tovra_Upmixto6Channel(ch, nch, mask, kN, ws.data()), 0) << std::hex << mask;
        const std::set<float*> entries(p.ptr, p.ptr + 8);
        const std::set<float*> slots(ch, ch + 8);
        ASSERT_EQ(slots, entries) << "slots share a plane, mask 0x" << std::hex << mask;
        const std::vector<Row> ref = relayout_reference(mask, nch);
        // Read as 0x3f, 0x7a7 or 0x787, or all 8 slots when there is no split.
        const int used = (mask & 0x40u) ? (nch < 6 ? 6 : ((mask & 0x20u) ? 8 : 7)) : 8;
        for (int s = 0; s < used; ++s)
            for (std::int32_t i = 0; i < kN; ++i)
                ASSERT_NEAR(ch[s][i], apply(ref[s], i), 1e-6) << "mask 0x" << std::hex << mask << std::dec
                                                              << " slot " << s << " sample " << i;
        EXPECT_TRUE(p.guards());
        EXPECT_TRUE(ws.GuardsIntact());
    }
}

// The examples of the layout rules, with the slot planes the rules name.
TEST(Layout, RelayoutExamples) {
    {  // 0x27: C, L, R first; LFE the fourth plane; spares of entries 7, 6, 5, 4 cleared
        Planes p(4, kN);
        GuardedBuffer<float> ws(kN);
        float* ch[8];
        std::memcpy(ch, p.ptr, sizeof ch);
        ASSERT_EQ(VEK_Tovra_Upmixto6Channel(ch, 4, 0x27, kN, ws.data()), 0);
        float* const want[8] = {p.ptr[0], p.ptr[1], p.ptr[2], p.ptr[7], p.ptr[6], p.ptr[3], p.ptr[5], p.ptr[4]};
        for (int s = 0; s < 8; ++s) EXPECT_EQ(ch[s], want[s]) << "slot " << s;
        for (int s : {3, 4, 6, 7}) EXPECT_EQ(ch[s][5], 0.0f);
    }
    {  // 0x7f with 7 channels: C, L, R, LFE, 0.707 Cs twice, Ls, Rs
        Planes p(7, kN);
        GuardedBuffer<float> ws(kN);
        float* ch[8];
        std::memcpy(ch, p.ptr, sizeof ch);
        ASSERT_EQ(VEK_Tovra_Upmixto6Channel(ch, 7, 0x7f, kN, ws.data()), 0);
        EXPECT_EQ(ch[3], p.ptr[5]);
        EXPECT_EQ(ch[4], p.ptr[6]);
        EXPECT_EQ(ch[5], p.ptr[7]);
        EXPECT_EQ(ch[6], p.ptr[3]);
        EXPECT_EQ(ch[7], p.ptr[4]);
        EXPECT_EQ(ch[4][3], 0.707f * channel_sample(6, 3));
    }
}

// A count that does not match the mask (side bits are not counted) changes nothing.
TEST(Layout, RelayoutCountMismatchChangesNothing) {
    struct Case {
        std::uint32_t mask;
        int nch;
    };
    for (const Case& c : {Case{0x607, 5}, Case{0x27, 7}, Case{0x1, 4}, Case{0x3f, 5}, Case{0x3f, -1}}) {
        Planes p(8, kN);
        GuardedBuffer<float> ws(kN);
        float* ch[8];
        std::memcpy(ch, p.ptr, sizeof ch);
        EXPECT_EQ(VEK_Tovra_Upmixto6Channel(ch, c.nch, c.mask, kN, ws.data()), VEK_ERR_BAD_FORMAT);
        for (int e = 0; e < 8; ++e) {
            EXPECT_EQ(ch[e], p.ptr[e]);
            for (std::int32_t i = 0; i < kN; ++i) ASSERT_EQ(p.ptr[e][i], channel_sample(e, i));
        }
    }
}

// Every mask of bits 0..10 with at most 8 channels, plus masks with higher bits.
TEST(Layout, DownmixMatchesTheReferenceForEveryMask) {
    std::vector<std::uint32_t> masks = masks_up_to_bit(11);
    for (std::uint32_t extra : {0x1000u | 0x6u, 0x80000000u | 0x3fu, 0x00ff0000u})
        masks.push_back(extra);
    for (std::uint32_t mask : masks) {
        const int nch = std::popcount(mask);
        for (const bool inPlace : {false, true}) {
            for (const std::int32_t n : {kN, 7}) {
                Planes p(nch, n);
                GuardedBuffer<float> outL(n), outR(n), ws(n + 4, 4);
                float* out[2] = {outL.data(), outR.data()};
                if (inPlace && nch >= 2) {
                    out[0] = p.ptr[0];
                    out[1] = p.ptr[1];
                }
                ASSERT_EQ(VEK_Tovra_DownmixtoStereo(p.ptr, out, nch, mask, n, ws.data()), 0) << std::hex << mask;
                const auto [l, r] = downmix_reference(mask, nch);
                for (std::int32_t i = 0; i < n; ++i) {
                    ASSERT_NEAR(out[0][i], apply(l, i), 2e-6) << "mask 0x" << std::hex << mask << " L " << std::dec << i;
                    ASSERT_NEAR(out[1][i], apply(r, i), 2e-6) << "mask 0x" << std::hex << mask << " R " << std::dec << i;
                }
                ASSERT_TRUE(p.guards() && outL.GuardsIntact() && outR.GuardsIntact() && ws.GuardsIntact());
            }
        }
    }
}

// The examples of the downmix rules, as exact single-precision expressions.
TEST(Layout, DownmixExamples) {
    const float c = 0.25f, l = 0.5f, r = -0.125f, lfe = 0.375f, ls = 0.0625f, rs = -0.3125f, sl = 0.1875f,
                sr = 0.4375f, rl = -0.25f, rr = 0.625f;
    struct Case {
        std::uint32_t mask;
        std::vector<float> in;
        float wantL, wantR;
    };
    const Case cases[] = {
        {0x3f, {c, l, r, ls, rs, lfe}, (l + ls) + 0.707f * (c + lfe), (r + rs) + 0.707f * (c + lfe)},
        {0x7a7, {c, l, r, lfe, rl, rr, sl, sr}, 0.902f * ((l + sl) + rl) + 0.638f * (c + lfe),
         0.902f * ((r + sr) + rr) + 0.638f * (c + lfe)},
        {0x1bf, {c, l, r, ls, rs, lfe, rl, rr}, 0.902f * (l + rl) + 0.638f * (c + lfe),
         0.902f * (r + rr) + 0.638f * (c + lfe)},
        {0x26, {l, r, lfe}, l + 0.707f * lfe, r + 0.707f * lfe},
        {0x1, {c}, 0.707f * c, 0.707f * c},
        {0x6, {l, r}, l, r},
    };
    for (const Case& k : cases) {
        const int nch = static_cast<int>(k.in.size());
        std::vector<std::vector<float>> planes(nch, std::vector<float>(8));
        float* in[8];
        for (int j = 0; j < nch; ++j) {
            std::fill(planes[j].begin(), planes[j].end(), k.in[j]);
            in[j] = planes[j].data();
        }
        std::vector<float> ol(8), orr(8), ws(16);
        float* out[2] = {ol.data(), orr.data()};
        ASSERT_EQ(VEK_Tovra_DownmixtoStereo(in, out, nch, k.mask, 8, ws.data()), 0);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(ol[i], k.wantL) << std::hex << k.mask;
            EXPECT_EQ(orr[i], k.wantR) << std::hex << k.mask;
        }
    }
}

TEST(Layout, DownmixCountMismatchWritesNothing) {
    Planes p(8, kN);
    GuardedBuffer<float> outL(kN), outR(kN), ws(kN + 4);
    outL.fill(5.0f);
    outR.fill(5.0f);
    float* out[2] = {outL.data(), outR.data()};
    EXPECT_EQ(VEK_Tovra_DownmixtoStereo(p.ptr, out, 5, 0x3f, kN, ws.data()), VEK_ERR_BAD_FORMAT);
    EXPECT_EQ(VEK_Tovra_DownmixtoStereo(p.ptr, out, 9, 0x1ff, kN, ws.data()), VEK_ERR_BAD_FORMAT);
    for (std::int32_t i = 0; i < kN; ++i) {
        ASSERT_EQ(outL[i], 5.0f);
        ASSERT_EQ(outR[i], 5.0f);
    }
    EXPECT_EQ(VEK_Tovra_DownmixtoStereo(p.ptr, out, 6, 0x3f, 0, ws.data()), 0);
    EXPECT_EQ(outL[0], 5.0f);
}

}  // namespace
