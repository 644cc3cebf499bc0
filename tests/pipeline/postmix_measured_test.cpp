// Measured head responses on headphones through the exported postmix family: the MIT
// KEMAR set that Debian ships with libmysofa, packed for 7.1 and 5.1 positions with and
// without an LFE response (measured sets have none). 7.1 and 5.1 inputs render as the
// direct convolution of the channels that have responses, at the delay the family
// reports; with the default listening mode the output stays the fallback downmix.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/measured_set.h"
#include "support/reference.h"
#include "vek-tovra.h"

namespace {

using vek_test::MeasuredSet;

constexpr int kRate = 44100;  // the set's own rate: no resampling
constexpr int kFrames = 10 * 512;
constexpr double kHeadroom = 16.0;  // the postmix restores the premix's 24 dB

struct Rendered {
    std::vector<float> ear[2];
    int delay = -1;  // buffer latency plus algorithm latency, as the family reports them
};

// A postmix instance on headphones at 44.1 kHz, limiter and DC cut off and no fade-in,
// so that the chain after the virtualizer passes the binaural signal unchanged. The room
// goes into bank 0; listening mode -1 leaves the modes at their defaults.
Rendered render(const std::vector<std::vector<float>>& x, std::uint64_t inMask, const MeasuredSet& set,
                std::int32_t stereoMode) {
    Rendered r;
    std::vector<std::uint8_t> mem(VEK_TovraPostmix_API_GetSizeof() + 16);
    void* h = mem.data();
    EXPECT_EQ(VEK_TovraPostmix_API_Initialize(h), 0);
    auto set32 = [&](std::uint32_t id, std::int32_t v) {
        EXPECT_EQ(VEK_TovraPostmix_API_SetParam(h, id, &v), 0) << std::hex << id;
    };
    set32(VEK_PARAM_INPUT_SAMPLERATE_I32, kRate);
    set32(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1);
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &inMask), 0);
    set32(VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32, 0);
    set32(VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, 0);
    set32(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0);
    const std::vector<std::uint8_t> room = set.record();
    EXPECT_EQ(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, room.data()), 0);
    if (stereoMode != -1) {
        set32(VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 0);
        set32(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, stereoMode);
    }
    std::int32_t buffering = -1, algorithm = -1;
    EXPECT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, &buffering), 0);
    EXPECT_EQ(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32, &algorithm), 0);
    r.delay = buffering + algorithm;
    const void* in[8] = {};
    for (std::size_t c = 0; c < x.size(); ++c) in[c] = x[c].data();
    for (auto& e : r.ear) e.assign(kFrames, 9.0f);
    void* out[2] = {r.ear[0].data(), r.ear[1].data()};
    EXPECT_EQ(VEK_TovraPostmix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kFrames), 0);
    EXPECT_EQ(VEK_TovraPostmix_API_Deinitialize(h), 0);
    return r;
}

std::vector<std::vector<float>> noise(int nch, float amp) {
    std::mt19937 rng(4711);
    std::uniform_real_distribution<float> d(-amp, amp);
    std::vector<std::vector<float>> x(nch, std::vector<float>(kFrames));
    for (auto& c : x)
        for (auto& v : c) v = d(rng);
    return x;
}

double rms(const std::vector<double>& y) {
    double s = 0;
    for (double v : y) s += v * v;
    return std::sqrt(s / double(y.size()));
}

// Largest |out[i + delay] - ref[i]| over the frames the output holds.
double max_error(const std::vector<float>& out, const std::vector<double>& ref, int delay) {
    double e = 0;
    for (int i = 0; i + delay < kFrames; ++i) e = std::max(e, std::fabs(double(out[i + delay]) - ref[i]));
    return e;
}

struct MeasuredCase {
    const char* name;
    std::uint64_t inMask;
    std::uint32_t setMask;
    std::vector<int> responseBit;  // per input, in mask order: the set's bit it is rendered with, -1 dropped
};

void PrintTo(const MeasuredCase& c, std::ostream* os) { *os << c.name; }

class PostmixMeasured : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(PostmixMeasured, RendersTheChannelsThatHaveResponses) {
    const MeasuredCase& k = GetParam();
    MeasuredSet set;
    if (const std::string why = vek_test::read_kemar(k.setMask, kRate, set); !why.empty()) GTEST_SKIP() << why;
    const int nch = std::popcount(k.inMask);
    ASSERT_EQ(k.responseBit.size(), std::size_t(nch));
    const auto x = noise(nch, 0.004f);

    // Both ears: x16 times the sum over inputs of input * the response it is rendered with.
    std::vector<double> ref[2] = {std::vector<double>(kFrames), std::vector<double>(kFrames)};
    for (int c = 0; c < nch; ++c) {
        const int bit = k.responseBit[c];
        if (bit < 0) continue;
        ASSERT_TRUE((k.setMask >> bit) & 1u);
        const int channel = std::popcount(k.setMask & ((1u << bit) - 1u));
        const std::vector<double> xd(x[c].begin(), x[c].end());
        for (int e = 0; e < 2; ++e) {
            const std::vector<double> y = vek_test::direct_convolution(xd, set.packed[2 * channel + e].value());
            for (int i = 0; i < kFrames; ++i) ref[e][i] += kHeadroom * y[i];
        }
    }

    const Rendered r = render(x, k.inMask, set, 0);
    ASSERT_GE(r.delay, 512);
    for (int e = 0; e < 2; ++e) {
        double peak = 0;
        for (double v : ref[e]) peak = std::max(peak, std::fabs(v));
        ASSERT_LT(peak, 0.9) << "the reference must stay clear of the output clip";
        for (int i = 0; i < r.delay; ++i) ASSERT_EQ(r.ear[e][i], 0.0f) << "ear " << e << " sample " << i;
        EXPECT_LT(max_error(r.ear[e], ref[e], r.delay), 1e-5 * rms(ref[e])) << "ear " << e;
    }
}

// Response bits of the sets: 0 C, 1 L, 2 R, 3/4 surround pair, 5 LFE, 7/8 rear pair,
// 9/10 side pair. A 5.1 surround pair takes the rear responses on a 7.1 set.
INSTANTIATE_TEST_SUITE_P(
    Kemar, PostmixMeasured,
    ::testing::Values(MeasuredCase{"s71_on_71_without_lfe", 0x7a7, 0x787, {0, 1, 2, -1, 7, 8, 9, 10}},
                      MeasuredCase{"s71_on_71_with_lfe", 0x7a7, 0x7a7, {0, 1, 2, 5, 7, 8, 9, 10}},
                      MeasuredCase{"s51_on_71_without_lfe", 0x3f, 0x787, {0, 1, 2, 7, 8, -1}},
                      MeasuredCase{"s51_on_71_with_lfe", 0x3f, 0x7a7, {0, 1, 2, 7, 8, 5}},
                      MeasuredCase{"s51_on_50", 0x3f, 0x1f, {0, 1, 2, 3, 4, -1}},
                      MeasuredCase{"s51_on_51", 0x3f, 0x3f, {0, 1, 2, 3, 4, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// The default listening mode (-1) pushes nothing: with responses loaded the virtualizer
// keeps its fallback downmix, x16: left = 0.7071 C + L + 0.7071 (rear L + side L), the
// LFE dropped, and the right ear in mirror.
TEST(PostmixMeasuredMode, DefaultModeKeepsTheDownmixWithResponsesLoaded) {
    MeasuredSet set;
    if (const std::string why = vek_test::read_kemar(0x787, kRate, set); !why.empty()) GTEST_SKIP() << why;
    const auto x = noise(8, 0.01f);
    const Rendered r = render(x, 0x7a7, set, -1);
    const double s = 0.70710677;
    const double gl[8] = {s, 1, 0, 0, s, 0, s, 0}, gr[8] = {s, 0, 1, 0, 0, s, 0, s};
    for (int e = 0; e < 2; ++e) {
        std::vector<double> ref(kFrames);
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < kFrames; ++i) ref[i] += kHeadroom * (e ? gr[c] : gl[c]) * x[c][i];
        EXPECT_LT(max_error(r.ear[e], ref, r.delay), 1e-5 * rms(ref)) << "ear " << e;
    }
}

}  // namespace
