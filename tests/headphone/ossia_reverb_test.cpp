// The headphone virtualizer's reverb against a double-precision reference of its
// structure, its low-pass design in closed form, and its rate and cut-off handling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "headphone/vek-ossia-reverb.h"
#include "ossia_fixture.h"

namespace {

using namespace vek_test;
using namespace vek_test::ossia;

constexpr std::uint32_t kLen48L[5] = {173, 223, 311, 383, 443};
constexpr std::uint32_t kLen48R[5] = {163, 191, 337, 439, 701};
constexpr std::uint32_t kLen44L[5] = {159, 205, 286, 352, 408};
constexpr std::uint32_t kLen44R[5] = {150, 176, 310, 404, 645};

struct Reverb {
    Reverb() : mem(VEK_OSSIA_Reverb_GetSizeof(), 0, 64, 0x77) {
        void* p = nullptr;
        EXPECT_EQ(VEK_OSSIA_Reverb_Create(&p, mem.data()), VEK_OK);
        r = static_cast<VEK_OSSIA_Reverb_Object*>(p);
    }
    // Runs x through the reverb in calls of the given sizes, cycling.
    void run(std::vector<float>& l, std::vector<float>& rr, std::initializer_list<std::int32_t> sizes) {
        std::vector<float> ws(2 * 1024);
        std::size_t at = 0;
        auto it = sizes.begin();
        while (at < l.size()) {
            const std::size_t n = std::min<std::size_t>(*it, l.size() - at);
            float* io[2] = {l.data() + at, rr.data() + at};
            ASSERT_EQ(VEK_OSSIA_Reverb_Process(r, io, static_cast<std::int32_t>(n), ws.data()), VEK_OK);
            at += n;
            if (++it == sizes.end()) it = sizes.begin();
        }
    }
    GuardedBlock mem;
    VEK_OSSIA_Reverb_Object* r = nullptr;
};

TEST(OssiaReverb, CreateLaysOutItsDefaultsInsideItsBlock) {
    Reverb rv;
    EXPECT_TRUE(rv.mem.GuardsIntact());
    const VEK_OSSIA_Reverb_Object* r = rv.r;
    EXPECT_EQ(r->sampleRate, 48000);
    EXPECT_EQ(r->lpfHz, 230);
    EXPECT_EQ(r->preGain, 0.649993896484375f);
    // The low-pass at 230 Hz and 48 kHz.
    EXPECT_FLOAT_EQ(r->lpf[0].b0, 0.014831323f);
    EXPECT_FLOAT_EQ(r->lpf[0].b1, 0.014831323f);
    EXPECT_FLOAT_EQ(r->lpf[0].a1, -0.97033733f);
    EXPECT_EQ(std::memcmp(&r->lpf[0], &r->lpf[1], sizeof r->lpf[0]), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r->apf[i].length, kLen48L[i]);
        EXPECT_EQ(r->apf[5 + i].length, kLen48R[i]);
    }
    for (int i = 0; i < kOssiaReverbAllpasses; ++i) {
        const float g = r->apf[i].g;
        EXPECT_FLOAT_EQ(r->apf[i].oneMinusG2, 1.0f - g * g);
    }
    EXPECT_EQ(r->delay[0].length, 20u);
    // Every buffer lies inside the block and none overlaps the next.
    const float* lo = reinterpret_cast<const float*>(r + 1);
    const float* hi = reinterpret_cast<const float*>(rv.mem.data() + rv.mem.size());
    std::vector<std::pair<const float*, std::uint32_t>> bufs;
    for (const auto& d : r->delay) bufs.emplace_back(d.buffer, 20u);
    for (int i = 0; i < kOssiaReverbAllpasses; ++i) bufs.emplace_back(r->apf[i].buffer, kVekOssiaApfTuning[i].length48k);
    for (std::size_t i = 0; i < bufs.size(); ++i) {
        EXPECT_GE(bufs[i].first, lo);
        EXPECT_LE(bufs[i].first + bufs[i].second, hi);
        if (i + 1 < bufs.size()) {
            EXPECT_LE(bufs[i].first + bufs[i].second, bufs[i + 1].first);
        }
    }
}

struct RateCase {
    std::int32_t fs;
    std::int32_t hz;
    std::int32_t q16;
    const std::uint32_t* lenL;
    const std::uint32_t* lenR;
    std::uint32_t delay;
    double gainScale;  // the wet level off 48 kHz
};

class OssiaReverbRate : public ::testing::TestWithParam<RateCase> {};

// Noise through the reverb in calls of 512, 100 and 7 samples, long enough for every
// index to wrap, against the reference of its structure.
TEST_P(OssiaReverbRate, MatchesTheDoublePrecisionReference) {
    const RateCase& c = GetParam();
    Reverb rv;
    ASSERT_EQ(VEK_OSSIA_Reverb_SetSampleRate(rv.r, c.fs), VEK_OK);
    ASSERT_EQ(VEK_OSSIA_Reverb_SetReverbLpfC(rv.r, c.hz, c.fs), VEK_OK);
    ASSERT_EQ(VEK_OSSIA_Reverb_SetReverbPreGain(rv.r, c.q16), VEK_OK);
    const std::size_t n = 9000;
    auto x = random_signals(2, n, 11);
    x[0][0] = 4.0f;  // an impulse on top of the noise
    std::vector<float> l = x[0], r = x[1];
    rv.run(l, r, {512, 100, 7});
    const LpfRef f = lpf_ref(c.hz, c.fs);
    const double gain = c.q16 / 65536.0 * c.gainScale;
    const StereoRef ref = reverb_ref(to_double(x[0]), to_double(x[1]), gain, f.b, f.a1, c.lenL, c.lenR, c.delay);
    EXPECT_LT(max_error(l, ref.l), 2e-5 * rms(ref.l));
    EXPECT_LT(max_error(r, ref.r), 2e-5 * rms(ref.r));
}

INSTANTIATE_TEST_SUITE_P(Rates, OssiaReverbRate,
                         ::testing::Values(RateCase{48000, 230, 65536, kLen48L, kLen48R, 20, 1.0},
                                           RateCase{48000, 20000, 42598, kLen48L, kLen48R, 20, 1.0},
                                           RateCase{44100, 230, 65536, kLen44L, kLen44R, 19, 0.91875},
                                           RateCase{44100, 5000, 30000, kLen44L, kLen44R, 19, 0.91875}));

// An impulse on the left: the right ear receives 0.7 times the left wet signal 20 samples
// late, the left ear none of its own wet signal delayed.
TEST(OssiaReverb, CrossFeedIsTheOtherEarsWetSignalDelayed) {
    Reverb rv;
    VEK_OSSIA_Reverb_SetReverbPreGain(rv.r, 65536);
    std::vector<float> l(2048, 0.0f), r(2048, 0.0f);
    l[0] = 1.0f;
    rv.run(l, r, {512});
    std::vector<float> wet = l;
    wet[0] -= 1.0f;
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(r[i], 0.0f);
    for (std::size_t i = 20; i < r.size(); ++i) EXPECT_NEAR(r[i], 0.7f * wet[i - 20], 1e-7f);
    double energy = 0;
    for (float v : wet) energy += double(v) * v;
    EXPECT_GT(energy, 0.0);
}

TEST(OssiaReverb, PreGainZeroLeavesTheSignalBitIdentical) {
    Reverb rv;
    VEK_OSSIA_Reverb_SetReverbPreGain(rv.r, 0);
    auto x = random_signals(2, 1000, 3);
    std::vector<float> l = x[0], r = x[1];
    rv.run(l, r, {333});
    EXPECT_EQ(std::memcmp(l.data(), x[0].data(), l.size() * 4), 0);
    EXPECT_EQ(std::memcmp(r.data(), x[1].data(), r.size() * 4), 0);
}

// 32 kHz is not tuned: lengths and the stored rate stay those of 44.1 kHz, the low-pass
// follows 32 kHz.
TEST(OssiaReverb, UntunedRateKeepsTheAllpassesAndRetunesTheLowPass) {
    Reverb rv;
    ASSERT_EQ(VEK_OSSIA_Reverb_SetSampleRate(rv.r, 44100), VEK_OK);
    EXPECT_EQ(VEK_OSSIA_Reverb_SetSampleRate(rv.r, 32000), VEK_ERR_UNSUPPORTED);
    EXPECT_EQ(rv.r->sampleRate, 44100);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rv.r->apf[i].length, kLen44L[i]);
    EXPECT_EQ(rv.r->delay[1].length, 19u);
    const LpfRef f = lpf_ref(230, 32000);
    EXPECT_NEAR(rv.r->lpf[1].b0, f.b, 1e-8);
    EXPECT_NEAR(rv.r->lpf[1].a1, f.a1, 1e-7);
    EXPECT_EQ(VEK_OSSIA_Reverb_InitApf(rv.r, 32000), VEK_ERR_UNSUPPORTED);
    EXPECT_EQ(VEK_OSSIA_Reverb_InitApf(rv.r, 48000), VEK_OK);
    EXPECT_EQ(rv.r->apf[9].length, 701u);
}

// Cut-offs at which the section would not be stable are refused and leave the design and
// the stored cut-off as they were; a rate at which the stored cut-off would be unstable
// keeps the old design.
TEST(OssiaReverb, UnstableCutoffIsRefused) {
    Reverb rv;
    const VEK_Reverb_Lpf before = rv.r->lpf[0];
    for (auto [hz, fs] : {std::pair{0, 48000}, {-5, 48000}, {24000, 48000}, {30000, 48000}, {36000, 48000},
                          {230, 0}, {230, -48000}}) {
        EXPECT_EQ(VEK_OSSIA_Reverb_SetReverbLpfC(rv.r, hz, fs), VEK_ERR_INVALID_ARG) << hz << " " << fs;
        EXPECT_EQ(VEK_OSSIA_Reverb_CalcLpfCoeffs(rv.r, hz, fs), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(std::memcmp(&before, &rv.r->lpf[0], sizeof before), 0);
        EXPECT_EQ(rv.r->lpfHz, 230);
    }
    ASSERT_EQ(VEK_OSSIA_Reverb_SetReverbLpfC(rv.r, 20000, 48000), VEK_OK);
    const VEK_Reverb_Lpf at48 = rv.r->lpf[0];
    VEK_OSSIA_Reverb_SetSampleRate(rv.r, 32000);
    EXPECT_EQ(std::memcmp(&at48, &rv.r->lpf[0], sizeof at48), 0);
    EXPECT_LT(std::fabs(rv.r->lpf[0].a1), 1.0f);
}

// Clean silences the tail and keeps the running indices.
TEST(OssiaReverb, CleanSilencesTheTailAndKeepsTheIndices) {
    Reverb rv;
    auto x = random_signals(2, 1500, 5);
    rv.run(x[0], x[1], {500});
    std::uint32_t idx[kOssiaReverbAllpasses];
    for (int i = 0; i < kOssiaReverbAllpasses; ++i) idx[i] = rv.r->apf[i].index;
    EXPECT_EQ(VEK_OSSIA_Reverb_CleanInternalBuffers(rv.r), VEK_OK);
    for (int i = 0; i < kOssiaReverbAllpasses; ++i) EXPECT_EQ(rv.r->apf[i].index, idx[i]);
    std::vector<float> l(3000, 0.0f), r(3000, 0.0f);
    rv.run(l, r, {512});
    for (std::size_t i = 0; i < l.size(); ++i) {
        ASSERT_EQ(l[i], 0.0f) << i;
        ASSERT_EQ(r[i], 0.0f) << i;
    }
    EXPECT_EQ(VEK_OSSIA_Reverb_CleanInternalBuffers(nullptr), VEK_ERR_INVALID_ARG);
}

TEST(OssiaReverb, SingleStepsRefuseUnusableSections) {
    float x[4] = {};
    VEK_Reverb_Lpf lpf{};
    VEK_Reverb_Apf apf{};
    VEK_Reverb_Delay d{};
    EXPECT_EQ(VEK_Reverb_Lpf_Process(&lpf, x, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_Reverb_Apf_Process(&apf, x, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_Reverb_ApplyDelay(&d, x, 4), VEK_ERR_INVALID_ARG);
    float buf[3] = {9, 9, 9};
    apf.buffer = buf;
    ASSERT_EQ(VEK_Reverb_Apf_Init(&apf, 3, 0.5f), VEK_OK);
    EXPECT_EQ(apf.oneMinusG2, 0.75f);
    EXPECT_EQ(buf[0] + buf[1] + buf[2], 0.0f);
    // One all-pass step: y = (1 - g^2) d - g x with d the input M samples earlier.
    float s[6] = {1, 0, 0, 0, 0, 0};
    ASSERT_EQ(VEK_Reverb_Apf_Process(&apf, s, 6), VEK_OK);
    EXPECT_EQ(s[0], -0.5f);
    EXPECT_EQ(s[3], 0.75f);
    EXPECT_EQ(s[1] + s[2], 0.0f);
    void* out = nullptr;
    EXPECT_EQ(VEK_OSSIA_Reverb_Create(&out, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_OSSIA_Reverb_Destroy(nullptr), VEK_ERR_INVALID_ARG);
}

}  // namespace
