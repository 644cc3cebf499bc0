// Binaural processing against direct convolution in double precision, the channel
// mapping onto the room's channels, super stereo, the downmix fallback, delayed
// preparation, the headphone EQ and the convolution bypass.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "ossia_fixture.h"

namespace {

using namespace vek_test;
using namespace vek_test::ossia;

// Reference of both ears: sum over inputs of input * responses of the channel it feeds.
StereoRef convolution_ref(const BrirRecord& room, const std::vector<std::vector<float>>& x,
                          const std::vector<int>& channelOfInput, std::size_t n) {
    StereoRef y{std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int c = channelOfInput[i];
        if (c < 0) continue;
        const std::vector<double> xd = to_double(std::span(x[i]).first(n));
        add_convolution(y.l, xd, room.response(2 * c));
        add_convolution(y.r, xd, room.response(2 * c + 1));
    }
    return y;
}

void expect_close(const std::vector<float>& got, const std::vector<double>& ref, double rel = 1e-5) {
    ASSERT_GE(got.size(), ref.size());
    const double r = rms(ref);
    ASSERT_GT(r, 0.0);
    EXPECT_LT(max_error(got, ref), rel * r) << "rms " << r;
}

struct ConvCase {
    const char* name;
    std::uint32_t roomMask;
    std::uint32_t inputMask;
    std::vector<int> channelOfInput;  // channel of the room each input feeds
    std::uint32_t L;
    std::int32_t T;
};

class OssiaConvolution : public ::testing::TestWithParam<ConvCase> {};

// Random 16-bit rooms and random input over six or more blocks: both ears equal the
// direct convolution within 1e-5 of their RMS.
TEST_P(OssiaConvolution, BothEarsMatchDirectConvolution) {
    const ConvCase& c = GetParam();
    Instance in(create_data(8, 3, 3, c.L, 128, 512));
    BrirRecord room(c.roomMask, c.T);
    room.randomize(c.roomMask ^ c.inputMask ^ c.L);
    ASSERT_EQ(in.load(room), VEK_OK);
    const std::size_t n = 7 * 512;
    auto x = random_signals(std::popcount(c.inputMask), n, 17);
    std::vector<float> L, R;
    ASSERT_EQ(in.run(x, c.inputMask, L, R), VEK_OK);
    const StereoRef ref = convolution_ref(room, x, c.channelOfInput, n);
    expect_close(L, ref.l);
    expect_close(R, ref.r);
    EXPECT_TRUE(in.guards());
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, OssiaConvolution,
    ::testing::Values(ConvCase{"s71", 0x7a7, 0x7a7, {0, 1, 2, 3, 4, 5, 6, 7}, 1024, 1024},
                      ConvCase{"s71short", 0x7a7, 0x7a7, {0, 1, 2, 3, 4, 5, 6, 7}, 1024, 700},
                      ConvCase{"s71tap", 0x7a7, 0x7a7, {0, 1, 2, 3, 4, 5, 6, 7}, 1024, 1},
                      ConvCase{"s71odd", 0x7a7, 0x7a7, {0, 1, 2, 3, 4, 5, 6, 7}, 1000, 1000},
                      ConvCase{"s51", 0x3f, 0x3f, {0, 1, 2, 3, 4, 5}, 1024, 1024},
                      ConvCase{"stereo", 0x6, 0x6, {0, 1}, 1024, 1024},
                      ConvCase{"s51on71", 0x7a7, 0x3f, {0, 1, 2, 4, 5, 3}, 1024, 1024},
                      ConvCase{"stereoOn71", 0x7a7, 0x6, {1, 2}, 1024, 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// An impulse at sample 0 returns the responses themselves, with no latency.
TEST(OssiaProcess, ImpulseReturnsTheResponseWithNoLatency) {
    Instance in(postmix_create_data());
    BrirRecord room(0x6, 1024);
    room.randomize(5);
    ASSERT_EQ(in.load(room), VEK_OK);
    std::vector<std::vector<float>> x(2, std::vector<float>(4 * 512, 0.0f));
    x[0][0] = 1.0f;
    std::vector<float> L, R;
    ASSERT_EQ(in.run(x, 0x6, L, R), VEK_OK);
    const std::vector<double> hl = room.response(0), hr = room.response(1);
    for (std::size_t i = 0; i < L.size(); ++i) {
        const double el = i < hl.size() ? hl[i] : 0.0;
        const double er = i < hr.size() ? hr[i] : 0.0;
        ASSERT_NEAR(L[i], el, 2e-6) << i;
        ASSERT_NEAR(R[i], er, 2e-6) << i;
    }
}

// A signature room: channel c answers on the left at 8c + 1 and on the right at 8c + 5,
// with amplitude (c + 1) / 16.
BrirRecord signature_room(std::uint32_t mask, std::uint8_t id = 3) {
    BrirRecord room(mask, 512, id);
    for (int c = 0; c < room.N; ++c) {
        room.exps[2 * c] = room.exps[2 * c + 1] = 14;
        room.taps[2 * c][8 * c + 1] = static_cast<std::int16_t>(1024 * (c + 1));
        room.taps[2 * c + 1][8 * c + 5] = static_cast<std::int16_t>(1024 * (c + 1));
    }
    return room;
}

// Which channel of the room an impulse on input i reaches, or -1 when it is dropped;
// nullopt when the call fails.
std::optional<std::vector<int>> probe_mapping(std::uint32_t roomMask, std::uint32_t inputMask, std::int32_t nch) {
    Instance in(postmix_create_data());
    EXPECT_EQ(in.load(signature_room(roomMask)), VEK_OK);
    std::vector<int> seen;
    for (std::int32_t i = 0; i < nch; ++i) {
        VEK_OSSIA_CleanInternalBuffers(in.inst);
        std::vector<std::vector<float>> x(nch, std::vector<float>(512, 0.0f));
        x[i][0] = 1.0f;
        std::vector<float> L, R;
        const std::int32_t rc = in.block(x, 0, inputMask, L, R);
        if (rc != VEK_OK) {
            EXPECT_EQ(rc, VEK_ERR_INVALID_ARG);
            return std::nullopt;
        }
        int found = -1, peaks = 0;
        for (int c = 0; c < 50; ++c) {
            const float amp = (c + 1) / 16.0f;
            if (std::fabs(L[8 * c + 1] - amp) < 1e-6f && std::fabs(R[8 * c + 5] - amp) < 1e-6f) {
                found = c;
                ++peaks;
            }
        }
        double energy = 0;
        for (std::size_t k = 0; k < L.size(); ++k) energy += double(L[k]) * L[k] + double(R[k]) * R[k];
        if (found < 0) {
            EXPECT_EQ(energy, 0.0) << "input " << i << " reaches no single channel";
        } else {
            EXPECT_NEAR(energy, 2.0 * ((found + 1) / 16.0) * ((found + 1) / 16.0), 1e-6);
        }
        EXPECT_LE(peaks, 1);
        seen.push_back(found);
    }
    return seen;
}

struct MapCase {
    std::uint32_t inputMask;
    std::uint32_t roomMask;
    std::int32_t nch;
    std::optional<std::vector<int>> channels;  // per input: the room channel it feeds (-1 dropped)
};

class OssiaMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(OssiaMapping, InputsFeedTheExpectedChannels) {
    const MapCase& c = GetParam();
    const auto got = probe_mapping(c.roomMask, c.inputMask, c.nch);
    ASSERT_EQ(got.has_value(), c.channels.has_value());
    if (got) {
        EXPECT_EQ(*got, *c.channels);
    }
}

// 7.1 room 0x7a7 channels: 0 C, 1 L, 2 R, 3 LFE, 4 rear L, 5 rear R, 6 side L, 7 side R.
INSTANTIATE_TEST_SUITE_P(
    Layouts, OssiaMapping,
    ::testing::Values(
        MapCase{0x7a7, 0x7a7, 8, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}},
        MapCase{0x3f, 0x7a7, 6, std::vector<int>{0, 1, 2, 4, 5, 3}},   // surround pair re-seated to the rear
        MapCase{0x1f, 0x7a7, 5, std::vector<int>{0, 1, 2, 4, 5}},      // 5.0 re-seated, LFE slot silent
        MapCase{0x1e, 0x7a7, 4, std::vector<int>{1, 2, 4, 5}},         // no centre
        MapCase{0x6, 0x7a7, 2, std::vector<int>{1, 2}},
        MapCase{0x27, 0x7a7, 4, std::vector<int>{0, 1, 2, 3}},
        MapCase{0x787, 0x7a7, 7, std::vector<int>{0, 1, 2, 4, 5, 6, 7}},  // no LFE: its slot silent
        MapCase{0x3f, 0x3f, 6, std::vector<int>{0, 1, 2, 3, 4, 5}},    // 5.1 room: no re-seat
        MapCase{0x23, 0x7, 3, std::vector<int>{0, 1, -1}},             // LFE without a response is skipped
        MapCase{0x10006, 0x7, 3, std::vector<int>{1, 2, -1}},          // so is bit 16
        MapCase{0x10027, 0x7, 5, std::vector<int>{0, 1, 2, -1, -1}},   // both, beyond the set's three channels
        MapCase{0x6, 0x80000006u, 2, std::vector<int>{0, 1}},          // room bit 31 only: silent
        // Measured sets have no LFE response: the LFE input takes no slot and is not counted
        // against the set's channels. 0x787 channels: 0 C, 1 L, 2 R, 3 rear L, 4 rear R, 5 side
        // L, 6 side R.
        MapCase{0x3f, 0x1f, 6, std::vector<int>{0, 1, 2, 3, 4, -1}},   // 5.1 on a 5.0 set
        MapCase{0x27, 0x7, 4, std::vector<int>{0, 1, 2, -1}},
        MapCase{0x7a7, 0x787, 8, std::vector<int>{0, 1, 2, -1, 3, 4, 5, 6}},  // 7.1 on a 7.1 set without LFE
        MapCase{0x3f, 0x787, 6, std::vector<int>{0, 1, 2, 3, 4, -1}},  // re-seated onto the rear, LFE skipped
        MapCase{0x1f, 0x787, 5, std::vector<int>{0, 1, 2, 3, 4}},      // 5.0 re-seated
        MapCase{0x3f, 0x1a7, 6, std::vector<int>{0, 1, 2, 4, 5, 3}},   // any set with the rear pair and no surround
        MapCase{0x3f, 0x1bf, 6, std::vector<int>{0, 1, 2, 3, 4, 5}},   // the set's own surround pair: no re-seat
        MapCase{0x3f, 0xa7, 6, std::nullopt},                          // one rear response only: no re-seat
        MapCase{0x7a7, 0x1f, 8, std::nullopt},                         // rear and side inputs without responses
        MapCase{0xe, 0x7a7, 3, std::nullopt},                          // bit 3 without bit 4: no re-seat
        MapCase{0x1e, 0x7, 4, std::nullopt},                           // surround inputs without responses
        MapCase{0x7, 0x7a7, 2, std::nullopt},                          // three bits, two inputs
        MapCase{0x6, 0x7a7, 3, std::nullopt}));                        // two bits, three inputs

// Front super stereo on a stereo input: Ctr = 0.15 (L + R), L' = 0.477 (L + R) + (L - R)/2,
// R' = 0.477 (L + R) - (L - R)/2 into the room's C, L and R channels; wide takes the other
// pair of coefficients.
TEST(OssiaProcess, SuperStereoSpreadsStereoToThreeChannels) {
    for (std::uint32_t mode : {1u, 2u}) {
        Instance in(postmix_create_data());
        BrirRecord room(0x7a7, 1024);
        room.randomize(23);
        ASSERT_EQ(in.load(room), VEK_OK);
        ASSERT_EQ(VEK_OSSIA_SetSuperStereoMode(in.inst, mode), VEK_OK);
        const double a = mode == 1 ? 0.15 : 0.25, b = mode == 1 ? 0.477 : 0.25;
        const std::size_t n = 6 * 512;
        auto x = random_signals(2, n, 29);
        std::vector<float> L, R;
        ASSERT_EQ(in.run(x, 0x6, L, R), VEK_OK);
        std::vector<std::vector<float>> d(3, std::vector<float>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const double S = double(x[0][i]) + x[1][i], D = 0.5 * (double(x[0][i]) - x[1][i]);
            d[0][i] = static_cast<float>(a * S);
            d[1][i] = static_cast<float>(b * S + D);
            d[2][i] = static_cast<float>(b * S - D);
        }
        const StereoRef ref = convolution_ref(room, d, {0, 1, 2}, n);
        expect_close(L, ref.l, 2e-5);
        expect_close(R, ref.r, 2e-5);
    }
}

// Super stereo on a 5.1 input works on its centre, left and right and drops the rest;
// on a pair without both left and right it is not applied, and nothing past the given
// inputs is read.
TEST(OssiaProcess, SuperStereoUsesOnlyChannelsThatExist) {
    {
        auto got = [&] {
            Instance in(postmix_create_data());
            EXPECT_EQ(in.load(signature_room(0x7a7)), VEK_OK);
            VEK_OSSIA_SetSuperStereoMode(in.inst, 1);
            std::vector<std::vector<float>> x(6, std::vector<float>(512, 0.0f));
            x[3][0] = 1.0f;  // left surround: dropped
            x[5][0] = 1.0f;  // LFE: dropped
            std::vector<float> L, R;
            EXPECT_EQ(in.block(x, 0, 0x3f, L, R), VEK_OK);
            double e = 0;
            for (std::size_t k = 0; k < L.size(); ++k) e += std::fabs(L[k]) + std::fabs(R[k]);
            return e;
        }();
        EXPECT_EQ(got, 0.0);
    }
    // Centre and left only (0x3): super stereo is off for it; the pointer array holds
    // exactly two entries.
    Instance in(postmix_create_data());
    ASSERT_EQ(in.load(signature_room(0x7a7)), VEK_OK);
    VEK_OSSIA_SetSuperStereoMode(in.inst, 1);
    std::vector<std::vector<float>> x(2, std::vector<float>(512, 0.0f));
    x[1][0] = 1.0f;
    std::vector<float> L, R;
    ASSERT_EQ(in.block(x, 0, 0x3, L, R), VEK_OK);
    // The left input reaches only the room's left channel, unchanged; nothing is derived
    // for the centre.
    for (std::size_t k = 0; k < L.size(); ++k) {
        ASSERT_NEAR(L[k], k == 8 * 1 + 1 ? 2 / 16.0f : 0.0f, 1e-6f) << k;
        ASSERT_NEAR(R[k], k == 8 * 1 + 5 ? 2 / 16.0f : 0.0f, 1e-6f) << k;
    }
}

// Every downmix coefficient: bits 1 and 2 go to one ear whole, bits 5 and 16 nowhere,
// every other position at 1/sqrt(2) to one ear or both, so that L^2 + R^2 is 1 or 2 x 1/2.
TEST(OssiaDownmix, OneHotMasksFollowTheTable) {
    const float h = static_cast<float>(1.0 / std::sqrt(2.0));
    std::vector<float> x(64), l(64), r(64);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i) - 20.5f;
    for (int b = 0; b < 32; ++b) {
        float* in[1] = {x.data()};
        float* out[2] = {l.data(), r.data()};
        std::fill(l.begin(), l.end(), 3.0f);
        std::fill(r.begin(), r.end(), 3.0f);
        ASSERT_EQ(VEK_OSSIA_DownmixtoStereo(in, out, 64, 1u << b), VEK_OK);
        const float cl = b < 30 ? vekDmCoeffL[b] : 0.0f, cr = b < 30 ? vekDmCoeffR[b] : 0.0f;
        for (std::size_t i = 0; i < x.size(); ++i) {
            ASSERT_EQ(l[i], cl * x[i] + 0.0f) << b;
            ASSERT_EQ(r[i], cr * x[i] + 0.0f) << b;
        }
        if (b >= 30) continue;
        for (float c : {cl, cr}) EXPECT_TRUE(c == 0.0f || c == 1.0f || c == h) << b;
        const double p = double(cl) * cl + double(cr) * cr;
        if (b == 5 || b == 16) {
            EXPECT_EQ(p, 0.0);
            continue;
        }
        EXPECT_NEAR(p, (cl == h && cr == h) ? 1.0 : (cl == 1.0f || cr == 1.0f ? 1.0 : 0.5), 1e-7) << b;
    }
    EXPECT_EQ(vekDmCoeffL[1], 1.0f);
    EXPECT_EQ(vekDmCoeffR[2], 1.0f);
    for (int b : {0, 6, 14, 19, 22, 25}) EXPECT_TRUE(vekDmCoeffL[b] == h && vekDmCoeffR[b] == h) << b;
    // Odd positions from 3 on lean left up to 13, then the pattern follows the table's
    // own pairs: every left-only position has its right-only partner at the next bit.
    for (int b : {3, 7, 9, 11, 13, 17, 20, 23, 26, 28}) EXPECT_TRUE(vekDmCoeffL[b] == h && vekDmCoeffR[b] == 0) << b;
    for (int b : {4, 8, 10, 12, 15, 18, 21, 24, 27, 29}) EXPECT_TRUE(vekDmCoeffL[b] == 0 && vekDmCoeffR[b] == h) << b;
}

// Downmix mode on a 5.1 input: 0.7071 C + L + 0.7071 Ls and 0.7071 C + R + 0.7071 Rs,
// LFE dropped, no headphone EQ, no reverb.
TEST(OssiaProcess, DownmixModeRendersTheFixedDownmix) {
    Instance in(postmix_create_data());
    BrirRecord room(0x7a7, 1024);
    room.randomize(1);
    room.preGain = 65536;
    ASSERT_EQ(in.load(room), VEK_OK);
    HpeqRecord eq(128);
    eq.taps[0][3] = eq.taps[1][3] = 16384;
    ASSERT_EQ(in.load(eq), VEK_OK);
    VEK_OSSIA_SetBypassHeadphoneEQ(in.inst, 0);
    VEK_OSSIA_SetDownmixMode(in.inst, 1);
    auto x = random_signals(6, 2 * 512, 8);
    std::vector<float> L, R;
    ASSERT_EQ(in.run(x, 0x3f, L, R), VEK_OK);
    const double h = 0.70710677;
    for (std::size_t i = 0; i < L.size(); ++i) {
        ASSERT_NEAR(L[i], h * x[0][i] + x[1][i] + h * x[3][i], 1e-6);
        ASSERT_NEAR(R[i], h * x[0][i] + x[2][i] + h * x[4][i], 1e-6);
    }
}

// With DelayedModeParam 3, a bank of 8 channels x 2 ears x 2 partitions (32 transforms)
// renders the downmix for ceil(32 / 3) = 11 calls; three banks (32 + 12 + 12) for 19.
// Afterwards the output equals that of a bank prepared at once, bit for bit.
TEST(OssiaProcess, DelayedPreparationFallsBackThenMatchesImmediateLoad) {
    for (bool allBanks : {false, true}) {
        Instance late(postmix_create_data()), now(postmix_create_data());
        BrirRecord rooms[3] = {BrirRecord(0x7a7, 1024, 1), BrirRecord(0x7, 1024, 2), BrirRecord(0x7, 900, 3)};
        for (int b = 0; b < 3; ++b) rooms[b].randomize(40 + b);
        ASSERT_EQ(VEK_OSSIA_SetDelayedModeParam(late.inst, 3), VEK_OK);
        for (Instance* in : {&late, &now})
            for (std::uint32_t b = allBanks ? 2u : 0u;; --b) {
                ASSERT_EQ(VEK_OSSIA_SetBank(in->inst, b), VEK_OK);
                ASSERT_EQ(in->load(rooms[b]), VEK_OK);
                if (b == 0) break;
            }
        const int expected = allBanks ? 19 : 11;
        auto x = random_signals(8, 40 * 512, 77);
        int downmixCalls = 0;
        for (std::size_t blk = 0; blk < 40; ++blk) {
            std::vector<float> L, R;
            ASSERT_EQ(late.block(x, blk * 512, 0x7a7, L, R), VEK_OK);
            const double h = 0.70710677;
            bool isDownmix = true;
            for (std::size_t i = 0; i < 512 && isDownmix; ++i) {
                const std::size_t t = blk * 512 + i;
                const double dl = h * x[0][t] + x[1][t] + h * x[4][t] + h * x[6][t];
                const double dr = h * x[0][t] + x[2][t] + h * x[5][t] + h * x[7][t];
                isDownmix = std::fabs(L[i] - dl) < 1e-6 && std::fabs(R[i] - dr) < 1e-6;
            }
            if (!isDownmix) break;
            ++downmixCalls;
        }
        EXPECT_EQ(downmixCalls, expected);
        EXPECT_EQ(VEK_OSSIA_BrirCoeffsStatus(late.inst), 1);
        VEK_OSSIA_CleanInternalBuffers(late.inst);
        VEK_OSSIA_CleanInternalBuffers(now.inst);
        std::vector<float> La, Ra, Lb, Rb;
        auto y = random_signals(8, 4 * 512, 78);
        ASSERT_EQ(late.run(y, 0x7a7, La, Ra), VEK_OK);
        ASSERT_EQ(now.run(y, 0x7a7, Lb, Rb), VEK_OK);
        EXPECT_EQ(std::memcmp(La.data(), Lb.data(), La.size() * 4), 0);
        EXPECT_EQ(std::memcmp(Ra.data(), Rb.data(), Ra.size() * 4), 0);
    }
}

// A delayed load with DelayedModeParam 0 afterwards prepares nothing: downmix for good.
TEST(OssiaProcess, DelayedLoadWithoutBudgetStaysOnTheDownmix) {
    Instance in(postmix_create_data());
    VEK_OSSIA_SetDelayedModeParam(in.inst, 2);
    BrirRecord room(0x6, 1024);
    room.randomize(2);
    ASSERT_EQ(in.load(room), VEK_OK);
    VEK_OSSIA_SetDelayedModeParam(in.inst, 0);
    auto x = random_signals(2, 30 * 512, 3);
    std::vector<float> L, R;
    ASSERT_EQ(in.run(x, 0x6, L, R), VEK_OK);
    for (std::size_t i = 0; i < L.size(); ++i) {
        ASSERT_EQ(L[i], x[0][i]);
        ASSERT_EQ(R[i], x[1][i]);
    }
    EXPECT_EQ(VEK_OSSIA_BrirCoeffsStatus(in.inst), 0);
}

struct EqCase {
    std::uint32_t H;
    std::int32_t P;
};

class OssiaHeadphoneEq : public ::testing::TestWithParam<EqCase> {};

// The headphone EQ over the convolution bypass (the ears carry the left and right inputs):
// each ear equals its input convolved with its EQ response, continuously over blocks. With
// H above the block size the EQ runs on whole blocks.
TEST_P(OssiaHeadphoneEq, EachEarIsFilteredByItsResponse) {
    const EqCase& c = GetParam();
    Instance in(create_data(8, 3, 3, 1024, c.H, 512));
    HpeqRecord eq(c.P);
    std::mt19937 rng(c.H + c.P);
    std::uniform_int_distribution<int> d(-20000, 20000);
    for (auto& t : eq.taps)
        for (auto& v : t) v = static_cast<std::int16_t>(d(rng));
    eq.exps[1] = 17;
    ASSERT_EQ(in.load(eq), VEK_OK);
    VEK_OSSIA_SetBypassHeadphoneEQ(in.inst, 0);
    VEK_OSSIA_SetBypassConv(in.inst, 1);
    VEK_OSSIA_SetBypassReverb(in.inst, 1);
    const std::size_t n = 6 * 512;
    auto x = random_signals(3, n, 4);
    std::vector<float> L, R;
    ASSERT_EQ(in.run(x, 0x7, L, R), VEK_OK);
    std::vector<double> rl(n), rr(n);
    add_convolution(rl, to_double(x[1]), eq.response(0));
    add_convolution(rr, to_double(x[2]), eq.response(1));
    expect_close(L, rl);
    expect_close(R, rr);
}

INSTANTIATE_TEST_SUITE_P(Lengths, OssiaHeadphoneEq,
                         ::testing::Values(EqCase{128, 128}, EqCase{128, 37}, EqCase{64, 64}, EqCase{512, 512},
                                           EqCase{1024, 300}));

// The convolution bypass copies left and right and still applies the headphone EQ and
// the reverb; an ear whose input is absent is cleared.
TEST(OssiaProcess, ConvolutionBypassCopiesLeftAndRightThroughEqAndReverb) {
    Instance in(postmix_create_data());
    HpeqRecord eq(128);
    eq.taps[0][0] = eq.taps[1][0] = 16384;
    eq.exps[0] = eq.exps[1] = 14;  // identity
    ASSERT_EQ(in.load(eq), VEK_OK);
    VEK_OSSIA_SetBypassHeadphoneEQ(in.inst, 0);
    VEK_OSSIA_SetBypassConv(in.inst, 1);
    const std::size_t n = 4 * 512;
    auto x = random_signals(3, n, 12);
    std::vector<float> L, R;
    ASSERT_EQ(in.run(x, 0x7, L, R), VEK_OK);
    // The reverb as created: pre-gain 42598 / 65536, cut-off 230 Hz, 48 kHz tuning.
    const std::uint32_t lenL[5] = {173, 223, 311, 383, 443}, lenR[5] = {163, 191, 337, 439, 701};
    const LpfRef f = lpf_ref(230, 48000);
    const StereoRef ref = reverb_ref(to_double(x[1]), to_double(x[2]), 42598 / 65536.0, f.b, f.a1, lenL, lenR, 20);
    expect_close(L, ref.l, 2e-5);
    expect_close(R, ref.r, 2e-5);

    // One ear's input missing: that ear is cleared, not left with the previous block.
    VEK_OSSIA_SetBypassReverb(in.inst, 1);
    VEK_OSSIA_SetBypassHeadphoneEQ(in.inst, 1);
    std::vector<std::vector<float>> y = {x[0], x[1]};
    for (std::uint32_t mask : {0x3u, 0x5u}) {
        std::vector<float> L2, R2;
        ASSERT_EQ(in.block(y, 0, mask, L2, R2), VEK_OK);
        const std::vector<float>& silent = mask == 0x3 ? R2 : L2;
        const std::vector<float>& kept = mask == 0x3 ? L2 : R2;
        for (float v : silent) ASSERT_EQ(v, 0.0f) << mask;
        for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], y[1][i]) << mask;
    }
}

// Refusals of Process: each returns -10006 and leaves the instance byte-identical and
// the outputs untouched.
TEST(OssiaProcess, RefusalsLeaveTheInstanceAndOutputsUntouched) {
    Instance in(postmix_create_data());
    ASSERT_EQ(in.load(signature_room(0x1f)), VEK_OK);
    const auto before = in.snapshot();
    std::vector<float> a(512, 1.0f), b(512, 1.0f), c(512, 1.0f), l(512, 5.0f), r(512, 5.0f);
    float* ins[3] = {a.data(), b.data(), c.data()};
    float* outs[2] = {l.data(), r.data()};
    float* nullOut[2] = {l.data(), nullptr};
    float* withNull[3] = {a.data(), nullptr, c.data()};
    void* ws = in.ws.data();
    struct Call {
        float** in;
        float** out;
        std::int32_t nch;
        std::uint32_t mask;
        std::int32_t n;
        void* ws;
    };
    const Call calls[] = {
        {nullptr, outs, 2, 0x6, 512, ws}, {ins, nullptr, 2, 0x6, 512, ws}, {ins, outs, 2, 0x6, 512, nullptr},
        {ins, outs, 1, 0x2, 512, ws},     {ins, outs, 13, 0x1fff, 512, ws}, {ins, outs, 2, 0x6, 256, ws},
        {ins, outs, 2, 0x6, -512, ws},    {withNull, outs, 3, 0x7, 512, ws}, {ins, nullOut, 2, 0x6, 512, ws},
        {ins, outs, 2, 0x7, 512, ws},     {ins, outs, 3, 0x6, 512, ws},     {ins, outs, 3, 0x1c0, 512, ws},
    };
    for (const Call& k : calls) {
        EXPECT_EQ(VEK_OSSIA_Process(in.inst, k.in, k.out, k.nch, k.mask, k.n, k.ws), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(in.snapshot(), before);
    }
    EXPECT_EQ(VEK_OSSIA_Process(nullptr, ins, outs, 2, 0x6, 512, ws), VEK_ERR_INVALID_ARG);
    for (float v : l) ASSERT_EQ(v, 5.0f);
    // A rate mismatch: the instance at 44.1 kHz, the room at 48 kHz.
    ASSERT_EQ(VEK_OSSIA_SetSampleRate(in.inst, 44100), VEK_OK);
    const auto at44 = in.snapshot();
    EXPECT_EQ(VEK_OSSIA_Process(in.inst, ins, outs, 2, 0x6, 512, ws), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(in.snapshot(), at44);
    for (float v : r) ASSERT_EQ(v, 5.0f);
    EXPECT_TRUE(in.guards());
}

// Right after Create nothing is loaded: the rate check fails unless in downmix mode.
TEST(OssiaProcess, FreshInstanceOnlyDownmixes) {
    Instance in(postmix_create_data());
    auto x = random_signals(2, 512, 1);
    std::vector<float> L, R;
    EXPECT_EQ(in.block(x, 0, 0x6, L, R), VEK_ERR_INVALID_ARG);
    VEK_OSSIA_SetDownmixMode(in.inst, 1);
    L.clear();
    R.clear();
    ASSERT_EQ(in.block(x, 0, 0x6, L, R), VEK_OK);
    EXPECT_EQ(L, x[0]);
    EXPECT_EQ(R, x[1]);
}

// Input gain scales every input before anything else.
TEST(OssiaProcess, InputGainScalesTheInputs) {
    Instance in(postmix_create_data());
    ASSERT_EQ(VEK_OSSIA_SetInputGain(in.inst, -6000), VEK_OK);
    VEK_OSSIA_SetDownmixMode(in.inst, 1);
    auto x = random_signals(2, 512, 6);
    std::vector<float> L, R;
    ASSERT_EQ(in.block(x, 0, 0x6, L, R), VEK_OK);
    const float g = static_cast<float>(std::pow(10.0, -6000 / 20000.0));
    for (std::size_t i = 0; i < L.size(); ++i) EXPECT_EQ(L[i], x[0][i] * g);
}

// Clean brings the instance back to the state of a fresh one.
TEST(OssiaProcess, CleanGivesTheOutputOfAFreshInstance) {
    Instance a(postmix_create_data()), b(postmix_create_data());
    BrirRecord room(0x7a7, 1024);
    room.randomize(9);
    room.preGain = 40000;
    for (Instance* in : {&a, &b}) ASSERT_EQ(in->load(room), VEK_OK);
    auto x = random_signals(8, 3 * 512, 10);
    std::vector<float> L, R;
    ASSERT_EQ(a.run(x, 0x7a7, L, R), VEK_OK);
    VEK_OSSIA_CleanInternalBuffers(a.inst);
    std::vector<float> La, Ra, Lb, Rb;
    auto y = random_signals(8, 3 * 512, 11);
    ASSERT_EQ(a.run(y, 0x7a7, La, Ra), VEK_OK);
    ASSERT_EQ(b.run(y, 0x7a7, Lb, Rb), VEK_OK);
    EXPECT_EQ(La, Lb);
    EXPECT_EQ(Ra, Rb);
}

}  // namespace
