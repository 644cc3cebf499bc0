// Bass stage processing: the fused chain against the step-by-step model in both modes,
// both gain laws and every option, over many blocks; closed-form behaviours; refusals and
// the bounds of buffers and workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_gravo_steps.h"
#include "gravo_fixture.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace {

using gravo_test::bass_signal;
using gravo_test::GravoModel;
using gravo_test::Stage;
using vek_test::float_bits;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

struct Outputs {
    std::vector<float> L, R, W0, W1;
};

// Runs the stage over the signal in blocks of the given lengths (cycled), keeping what it
// leaves in the channels and in W0 and W1 of the workspace.
Outputs run_stage(Stage& s, const std::vector<float>& inL, const std::vector<float>& inR,
              const std::vector<int>& lengths, std::size_t wsOffset = 0) {
    const int maxN = *std::max_element(lengths.begin(), lengths.end());
    GuardedBlock ws(BIX_GRAVO_GetSizeofWs(maxN), wsOffset);
    Outputs out;
    std::size_t pos = 0;
    for (std::size_t b = 0; pos < inL.size(); ++b) {
        const int n = static_cast<int>(std::min<std::size_t>(lengths[b % lengths.size()], inL.size() - pos));
        GuardedBuffer<float> L(n, 8), R(n, 4);
        std::copy_n(inL.begin() + pos, n, L.data());
        std::copy_n(inR.begin() + pos, n, R.data());
        // The workspace holds nothing between calls: fill it with NaN every time.
        for (std::size_t i = 0; i < ws.size(); ++i) ws[i] = 0xff;
        BIXStereoCh io{L.data(), R.data()};
        EXPECT_EQ(BIX_GRAVO_Process(s.obj, &io, n, ws.data()), 0);
        EXPECT_TRUE(L.GuardsIntact());
        EXPECT_TRUE(R.GuardsIntact());
        EXPECT_TRUE(ws.GuardsIntact());
        const auto a = reinterpret_cast<std::uintptr_t>(ws.data());
        const float* W = reinterpret_cast<const float*>(ws.data() + ((16 - a % 16) % 16));
        out.L.insert(out.L.end(), L.data(), L.data() + n);
        out.R.insert(out.R.end(), R.data(), R.data() + n);
        out.W0.insert(out.W0.end(), W, W + n);
        out.W1.insert(out.W1.end(), W + n, W + 2 * n);
        pos += n;
    }
    return out;
}

template <class T>
Outputs run_model(GravoModel<T> m, const std::vector<float>& inL, const std::vector<float>& inR,
              const std::vector<int>& lengths) {
    Outputs out;
    std::size_t pos = 0;
    for (std::size_t b = 0; pos < inL.size(); ++b) {
        const int n = static_cast<int>(std::min<std::size_t>(lengths[b % lengths.size()], inL.size() - pos));
        std::vector<T> L(inL.begin() + pos, inL.begin() + pos + n), R(inR.begin() + pos, inR.begin() + pos + n);
        std::vector<T> w0, w1(n, T(0));
        m.process(L, R, w0, w1);
        for (int i = 0; i < n; ++i) {
            out.L.push_back(static_cast<float>(L[i]));
            out.R.push_back(static_cast<float>(R[i]));
            out.W0.push_back(static_cast<float>(w0[i]));
            out.W1.push_back(static_cast<float>(w1[i]));
        }
        pos += n;
    }
    return out;
}

::testing::AssertionResult bitwise_equal(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "lengths differ";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (float_bits(a[i]) != float_bits(b[i]))
            return ::testing::AssertionFailure() << "sample " << i << ": " << a[i] << " vs " << b[i];
    return ::testing::AssertionSuccess();
}

// Largest difference relative to the reference signal's peak.
double relative_error(const std::vector<float>& a, const std::vector<float>& ref) {
    double peak = 0, err = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        peak = std::max(peak, std::fabs(static_cast<double>(ref[i])));
        err = std::max(err, std::fabs(static_cast<double>(a[i]) - static_cast<double>(ref[i])));
    }
    return peak > 0 ? err / peak : err;
}

struct ProcessCase {
    const char* name;
    int rate;
    std::uint32_t mode, levelIndependent, split, option;
    std::int16_t clarity;
    std::uint32_t audioSize, analysisSize;
    std::int16_t inputGain, outputGain;
};

void configure(Stage& s, const ProcessCase& c) {
    ASSERT_EQ(BIX_GRAVO_SetMode(s.obj, c.mode), 0);
    ASSERT_EQ(BIX_GRAVO_SetLevelIndependentEnable(s.obj, c.levelIndependent), 0);
    ASSERT_EQ(BIX_GRAVO_SetSplitAnalysisEnable(s.obj, c.split), 0);
    ASSERT_EQ(BIX_GRAVO_SetOutputOption(s.obj, c.option), 0);
    ASSERT_EQ(BIX_GRAVO_SetBassClarityLevel(s.obj, c.clarity), 0);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, c.audioSize, c.analysisSize), 0);
    ASSERT_EQ(BIX_GRAVO_SetInputGain(s.obj, c.inputGain), 0);
    ASSERT_EQ(BIX_GRAVO_SetOutputGain(s.obj, c.outputGain), 0);
    ASSERT_EQ(BIX_GRAVO_SetReferenceLevel(s.obj, 8192), 0);
    ASSERT_EQ(BIX_GRAVO_SetLevel(s.obj, 13106), 0);
    ASSERT_EQ(BIX_GRAVO_SetCompressorLevel(s.obj, 8191), 0);
}

const ProcessCase kCases[] = {
    // the suite's configuration with the crossover on, and off
    {"suite_stereo", 48000, 1, 1, 1, 0, 16383, 4, 3, 32767, 32767},
    {"suite_stereo_to_ws", 48000, 1, 1, 1, 1, 16383, 4, 3, 32767, 32767},
    {"stereo_agc", 48000, 1, 0, 1, 0, 16383, 2, 2, 32767, 32767},
    {"stereo_agc_one_set", 44100, 1, 0, 0, 0, 0, 5, 1, 16384, 20000},
    {"stereo_compressor_one_set", 32000, 1, 1, 0, 1, 30000, 8, 0, 32767, 32767},
    {"stereo_no_clarity", 44100, 1, 1, 1, 0, 0, 0, 8, 20000, 32767},
    {"mono_compressor", 48000, 0, 1, 1, 0, 16383, 4, 3, 32767, 32767},
    {"mono_compressor_to_ws", 32000, 0, 1, 1, 1, 16383, 6, 2, 32767, 10000},
    {"mono_agc", 44100, 0, 0, 0, 0, 16383, 3, 3, 16384, 32767},
    {"mono_agc_split_no_clarity", 48000, 0, 0, 1, 1, 0, 1, 7, 32767, 32767},
};

class GravoProcess : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(GravoProcess, MatchesTheStepByStepModel) {
    const ProcessCase& c = GetParam();
    Stage s(c.rate);
    configure(s, c);
    const std::size_t total = 12000;  // several hold periods of the tracker
    const auto inL = bass_signal(total, c.rate, 70.0, 130.0, 1);
    const auto inR = bass_signal(total, c.rate, 95.0, 210.0, 2);
    const std::vector<int> lengths = {64};
    const Outputs got = run_stage(s, inL, inR, lengths);
    const Outputs single = run_model(s.model<float>(), inL, inR, lengths);

    EXPECT_TRUE(bitwise_equal(got.L, single.L));
    EXPECT_TRUE(bitwise_equal(got.R, single.R));
    if (c.option) {
        EXPECT_TRUE(bitwise_equal(got.W0, single.W0));
        if (c.mode) {
            EXPECT_TRUE(bitwise_equal(got.W1, single.W1));
        }
    }

    // Against exact arithmetic. The float recursions of the narrow low-frequency filters
    // (poles within 0.003 of z = 1) amplify their rounding by a few hundred, so the
    // channels stay within a few 1e-5 of their peak and the bass signal alone, whose gain
    // loop feeds the rounding back, within 1e-4.
    const Outputs exact = run_model(s.model<double>(), inL, inR, lengths);
    const std::size_t head = 256;
    auto first = [&](const std::vector<float>& v) { return std::vector<float>(v.begin(), v.begin() + head); };
    EXPECT_LT(relative_error(first(got.L), first(exact.L)), 2e-5);
    EXPECT_LT(relative_error(first(got.R), first(exact.R)), 2e-5);
    EXPECT_LT(relative_error(got.L, exact.L), 4e-5);
    EXPECT_LT(relative_error(got.R, exact.R), 4e-5);
    if (c.option) {
        EXPECT_LT(relative_error(got.W0, exact.W0), 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GravoProcess, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks of any length give the same result as the model run on the same blocks.
TEST(GravoProcessLengths, AnyBlockLengthMatchesTheModel) {
    for (std::uint32_t mode : {0u, 1u}) {
        Stage s(48000);
        const ProcessCase c{"", 48000, mode, 1, 1, 1, 16383, 4, 3, 32767, 32767};
        configure(s, c);
        const auto inL = bass_signal(6000, 48000, 60.0, 150.0, 3);
        const auto inR = bass_signal(6000, 48000, 80.0, 110.0, 4);
        const std::vector<int> lengths = {1, 7, 64, 13, 100, 3, 256, 2};
        const Outputs got = run_stage(s, inL, inR, lengths, 4);
        const Outputs ref = run_model(s.model<float>(), inL, inR, lengths);
        EXPECT_TRUE(bitwise_equal(got.L, ref.L)) << "mode " << mode;
        EXPECT_TRUE(bitwise_equal(got.R, ref.R)) << "mode " << mode;
        EXPECT_TRUE(bitwise_equal(got.W0, ref.W0)) << "mode " << mode;
    }
}

// The workspace may start anywhere 4-byte aligned: the same output from every offset.
TEST(GravoProcessLengths, WorkspaceOffsetDoesNotMatter) {
    const auto inL = bass_signal(640, 48000, 60.0, 150.0, 5);
    const auto inR = bass_signal(640, 48000, 80.0, 110.0, 6);
    Outputs first;
    for (std::size_t off = 0; off < 16; off += 4) {
        Stage s(48000);
        BIX_GRAVO_SetOutputOption(s.obj, 1);
        const Outputs r = run_stage(s, inL, inR, {64}, off);
        if (off == 0) {
            first = r;
            continue;
        }
        EXPECT_TRUE(bitwise_equal(r.L, first.L));
        EXPECT_TRUE(bitwise_equal(r.W0, first.W0));
        EXPECT_TRUE(bitwise_equal(r.W1, first.W1));
    }
}

std::vector<std::uint8_t> state_bytes(const Stage& s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.obj->state);
    return std::vector<std::uint8_t>(p, p + sizeof(_BIX_GRAVO_State_t));
}

// Disabled: W0 and W1 are zeroed, the channels only scaled by the bypass gain (not at
// all when it is exactly 1.0), and no state moves.
TEST(GravoProcessEdges, DisabledScalesByTheBypassGainAndZeroesTheBass) {
    for (std::int16_t bypass : {std::int16_t{32767}, std::int16_t{23167}}) {
        Stage s(48000);
        ASSERT_EQ(BIX_GRAVO_SetEnable(s.obj, 0), 0);
        ASSERT_EQ(BIX_GRAVO_SetOutputOption(s.obj, 1), 0);
        ASSERT_EQ(BIX_GRAVO_SetBypassGain(s.obj, bypass), 0);
        const auto inL = bass_signal(64, 48000, 60.0, 150.0, 7);
        const auto inR = bass_signal(64, 48000, 70.0, 120.0, 8);
        const auto before = state_bytes(s);
        const Outputs r = run_stage(s, inL, inR, {64});
        const float g = static_cast<float>(bypass) * (1.0f / 32767.0f);
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(float_bits(r.L[i]), float_bits(bypass == 32767 ? inL[i] : inL[i] * g));
            EXPECT_EQ(float_bits(r.R[i]), float_bits(bypass == 32767 ? inR[i] : inR[i] * g));
            EXPECT_EQ(float_bits(r.W0[i]), 0u);
            EXPECT_EQ(float_bits(r.W1[i]), 0u);
        }
        EXPECT_EQ(state_bytes(s), before);
    }
    // Only W0 and W1 are written: the rest of the workspace keeps its bytes.
    Stage s(48000);
    ASSERT_EQ(BIX_GRAVO_SetEnable(s.obj, 0), 0);
    for (int n : {1, 5, 64}) {
        GuardedBlock ws(BIX_GRAVO_GetSizeofWs(n), 4, 64, 0x77);
        std::vector<float> L(n, 0.5f), R(n, 0.5f);
        BIXStereoCh io{L.data(), R.data()};
        ASSERT_EQ(BIX_GRAVO_Process(s.obj, &io, n, ws.data()), 0);
        const std::size_t start = (16 - reinterpret_cast<std::uintptr_t>(ws.data()) % 16) % 16;
        for (std::size_t i = 0; i < ws.size(); ++i) {
            const bool bass = i >= start && i < start + 2 * n * sizeof(float);
            ASSERT_EQ(ws[i], bass ? 0u : 0x77u) << "n " << n << " byte " << i;
        }
        EXPECT_TRUE(ws.GuardsIntact());
    }
}

// Silence in AGC mode: the gain climbs by 0.71 x 0.02 per sample and stops at
// maxAgcGain (8 with the default compressor level).
TEST(GravoProcessEdges, SilenceLetsTheAgcGainClimbToItsCeiling) {
    Stage s(48000);
    ASSERT_EQ(BIX_GRAVO_SetLevelIndependentEnable(s.obj, 0), 0);
    ASSERT_EQ(s.obj->maxAgcGain, 8.0f);
    std::vector<float> L(64, 0.0f), R(64, 0.0f);
    GuardedBlock ws(BIX_GRAVO_GetSizeofWs(64));
    BIXStereoCh io{L.data(), R.data()};
    ASSERT_EQ(BIX_GRAVO_Process(s.obj, &io, 64, ws.data()), 0);
    EXPECT_NEAR(s.obj->state->agcGain, 64 * 0.0142, 64 * 0.0142 * 1e-5);
    for (int b = 1; b < 10; ++b) ASSERT_EQ(BIX_GRAVO_Process(s.obj, &io, 64, ws.data()), 0);
    EXPECT_EQ(s.obj->state->agcGain, 8.0f);
    for (float v : L) EXPECT_EQ(v, 0.0f);
}

// A full-scale 100 Hz tone with the 100 Hz speaker size in AGC mode: the loop settles
// where (g x referenceLevel x E)^2 x g = 0.71, E being the detector envelope.
TEST(GravoProcessEdges, AgcSettlesOnAFullScaleTone) {
    Stage s(48000);
    ASSERT_EQ(BIX_GRAVO_SetLevelIndependentEnable(s.obj, 0), 0);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 2, 2), 0);
    ASSERT_EQ(BIX_GRAVO_SetSplitAnalysisEnable(s.obj, 0), 0);
    ASSERT_EQ(BIX_GRAVO_SetCompressorLevel(s.obj, 32767), 0);  // ceiling 32, out of the way
    GuardedBlock ws(BIX_GRAVO_GetSizeofWs(64));
    double sum = 0;
    int count = 0;
    for (int b = 0; b < 1500; ++b) {
        std::vector<float> L(64), R(64);
        for (int i = 0; i < 64; ++i)
            L[i] = R[i] = static_cast<float>(std::sin(2 * M_PI * 100.0 * (b * 64 + i) / 48000.0));
        BIXStereoCh io{L.data(), R.data()};
        ASSERT_EQ(BIX_GRAVO_Process(s.obj, &io, 64, ws.data()), 0);
        if (b >= 1500 - 75) {  // the last 100 ms, 10 periods
            const double g = s.obj->state->agcGain;
            const double e = std::max(s.obj->state->left.envelope, s.obj->state->right.envelope);
            const double y = g * s.obj->referenceLevel * e;
            sum += y * y * g;
            ++count;
        }
    }
    EXPECT_NEAR(sum / count, 0.71, 0.71 * 0.03);
}

// Mono mode with equal channels gives equal channels.
TEST(GravoProcessEdges, MonoWithEqualChannelsStaysEqual) {
    Stage s(44100);
    ASSERT_EQ(BIX_GRAVO_SetMode(s.obj, 0), 0);
    const auto in = bass_signal(3200, 44100, 55.0, 140.0, 9);
    const Outputs r = run_stage(s, in, in, {64});
    EXPECT_TRUE(bitwise_equal(r.L, r.R));
    EXPECT_GT(relative_error(r.L, in), 1e-3);  // and it did something
}

// States that decay below 1e-15 are exactly zero after the block.
TEST(GravoProcessEdges, TinyStatesAreFlushedAtTheEndOfTheBlock) {
    for (std::uint32_t mode : {0u, 1u}) {
        Stage s(48000);
        ASSERT_EQ(BIX_GRAVO_SetMode(s.obj, mode), 0);
        _BIX_GRAVO_State_t& st = *s.obj->state;
        for (_BIXGRAVOChannelState_t* c : {&st.left, &st.right}) {
            float* f = reinterpret_cast<float*>(c);
            for (std::size_t i = 0; i < sizeof *c / sizeof(float); ++i) f[i] = (i % 2 ? -2e-17f : 3e-17f);
        }
        std::vector<float> L(8, 0.0f), R(8, 0.0f);
        GuardedBlock ws(BIX_GRAVO_GetSizeofWs(8));
        BIXStereoCh io{L.data(), R.data()};
        ASSERT_EQ(BIX_GRAVO_Process(s.obj, &io, 8, ws.data()), 0);
        const _BIXGRAVOChannelState_t* used[] = {&st.left, &st.right};
        for (int c = 0; c < 2; ++c) {
            const _BIXGRAVOChannelState_t& ch = *used[c];
            EXPECT_EQ(ch.lowpass1, 0.0f);
            EXPECT_EQ(ch.lowpass2, 0.0f);
            for (const float* p : {ch.audioLowBand, ch.audioMidBand, ch.analysisLowBand, ch.analysisMidBand}) {
                EXPECT_EQ(p[0], 0.0f);
                EXPECT_EQ(p[1], 0.0f);
            }
            EXPECT_EQ(ch.envelope, 0.0f);
            if (c == 0 || mode == 1) {
                EXPECT_EQ(ch.clarity[0], 0.0f) << "mode " << mode << " channel " << c;
                EXPECT_EQ(ch.clarity[1], 0.0f);
            }
        }
    }
}

// Refused calls change nothing; n below 1 does nothing.
TEST(GravoProcessEdges, RefusedCallsChangeNothing) {
    Stage s(48000);
    std::vector<float> L(64, 0.25f), R(64, -0.25f);
    GuardedBlock ws(BIX_GRAVO_GetSizeofWs(64));
    BIXStereoCh io{L.data(), R.data()};
    BIXStereoCh noLeft{nullptr, R.data()}, noRight{L.data(), nullptr};
    const auto before = state_bytes(s);
    EXPECT_EQ(BIX_GRAVO_Process(nullptr, &io, 64, ws.data()), -1000);
    EXPECT_EQ(BIX_GRAVO_Process(s.obj, nullptr, 64, ws.data()), -1000);
    EXPECT_EQ(BIX_GRAVO_Process(s.obj, &noLeft, 64, ws.data()), -1000);
    EXPECT_EQ(BIX_GRAVO_Process(s.obj, &noRight, 64, ws.data()), -1000);
    EXPECT_EQ(BIX_GRAVO_Process(s.obj, &io, 64, nullptr), -1000);
    EXPECT_EQ(BIX_GRAVO_Process(s.obj, &io, 0, ws.data()), 0);
    EXPECT_EQ(BIX_GRAVO_Process(s.obj, &io, -5, ws.data()), 0);
    EXPECT_EQ(state_bytes(s), before);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(L[i], 0.25f);
        EXPECT_EQ(R[i], -0.25f);
    }
    EXPECT_TRUE(ws.GuardsIntact());
    for (std::size_t i = 0; i < ws.size(); ++i) ASSERT_EQ(ws[i], 0u);
}

// Before any per-rate initializer the stage has no filters and refuses to run, in every
// size selection.
TEST(GravoProcessEdges, RefusesToRunBeforeARateIsInstalled) {
    GuardedBlock mem(BIX_GRAVO_GetObjSize());
    _BIX_GRAVO_Obj_t* o = nullptr;
    ASSERT_EQ(BIX_GRAVO_CreateObj(&o, mem.data(), nullptr, nullptr), 0);
    std::vector<float> L(64, 0.25f), R(64, 0.5f);
    GuardedBlock ws(BIX_GRAVO_GetSizeofWs(64));
    BIXStereoCh io{L.data(), R.data()};
    EXPECT_EQ(BIX_GRAVO_Process(o, &io, 64, ws.data()), -1000);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(o, 4, 3), 0);
    EXPECT_EQ(BIX_GRAVO_Process(o, &io, 64, ws.data()), -1000);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(o, 9, 9), 0);
    EXPECT_EQ(BIX_GRAVO_Process(o, &io, 64, ws.data()), 0);  // the custom set is always there
    ASSERT_EQ(BIX_GRAVO_InitObj32k(o), 0);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(o, 4, 3), 0);
    EXPECT_EQ(BIX_GRAVO_Process(o, &io, 64, ws.data()), 0);
}

// The all-zero custom set that creation leaves passes the full-band path only: no bass,
// no NaN.
TEST(GravoProcessEdges, TheInitialCustomSetIsSilent) {
    Stage s(48000);
    ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s.obj, 9, 9), 0);
    ASSERT_EQ(BIX_GRAVO_SetOutputOption(s.obj, 1), 0);
    const auto in = bass_signal(640, 48000, 60.0, 150.0, 10);
    const Outputs r = run_stage(s, in, in, {64});
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(r.W0[i], 0.0f);
        EXPECT_EQ(r.L[i], in[i] * 0.5f);  // the input gain only; the low-pass is all zero
    }
}

}  // namespace

namespace {

// The SSE stereo chain and the plain one give the same bits in every configuration, the
// states they leave included. The lengths cover the SSE chain's pipeline: shorter than its
// fill and drain, just around the first group of four that runs in full, several
// chunks of 64, and lengths that are not multiples of four.
TEST(GravoProcessForms, SseAndPlainStereoChainsAgree) {
    for (int index = 0; index < 8; ++index)
        for (std::uint32_t option : {0u, 1u}) {
            Stage a(44100), b(44100);
            for (Stage* s : {&a, &b}) {
                ASSERT_EQ(BIX_GRAVO_SetLevelIndependentEnable(s->obj, (index >> 2) & 1), 0);
                ASSERT_EQ(BIX_GRAVO_SetSplitAnalysisEnable(s->obj, (index >> 1) & 1), 0);
                ASSERT_EQ(BIX_GRAVO_SetBassClarityLevel(s->obj, (index & 1) ? 12000 : 0), 0);
                ASSERT_EQ(BIX_GRAVO_SetOutputOption(s->obj, option), 0);
                ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s->obj, 3, 6), 0);
            }
            ASSERT_EQ(bix_gravo::kernel_index(a.obj), index);
            const bix_gravo::Settings k = bix_gravo::block_settings(a.obj);
            auto inL = bass_signal(4000, 44100, 50.0, 120.0, 11 + index);
            auto inR = bass_signal(4000, 44100, 75.0, 180.0, 12 + index);
            auto outL = inL, outR = inR;
            const int lengths[] = {64, 1, 9, 64, 30, 100, 11, 12, 13, 16, 65, 131, 2, 257};
            constexpr int kLengths = sizeof lengths / sizeof lengths[0];
            std::vector<float> wa(2 * 257), wb(2 * 257);
            std::size_t pos = 0;
            for (int blk = 0; pos < inL.size(); ++blk) {
                const int n = static_cast<int>(std::min<std::size_t>(lengths[blk % kLengths], inL.size() - pos));
                bix_gravo::run_stereo_plain(index, k, *a.obj->state, &inL[pos], &inR[pos], wa.data(), wa.data() + n, n);
                bix_gravo::run_stereo_sse(index, k, *b.obj->state, &outL[pos], &outR[pos], wb.data(), wb.data() + n, n);
                ASSERT_EQ(std::memcmp(a.obj->state, b.obj->state, sizeof(_BIX_GRAVO_State_t)), 0)
                    << "index " << index << " block " << blk;
                if (option) {
                    ASSERT_EQ(std::memcmp(wa.data(), wb.data(), 2 * n * sizeof(float)), 0) << "index " << index;
                }
                pos += n;
            }
            EXPECT_TRUE(bitwise_equal(inL, outL)) << "index " << index;
            EXPECT_TRUE(bitwise_equal(inR, outR)) << "index " << index;
        }
}

// The same in mono mode: one bass block, and the right channel's state left alone by both.
TEST(GravoProcessForms, SseAndPlainMonoChainsAgree) {
    for (int index = 0; index < 8; ++index)
        for (std::uint32_t option : {0u, 1u}) {
            Stage a(48000), b(48000);
            for (Stage* s : {&a, &b}) {
                ASSERT_EQ(BIX_GRAVO_SetMode(s->obj, 0), 0);
                ASSERT_EQ(BIX_GRAVO_SetLevelIndependentEnable(s->obj, (index >> 2) & 1), 0);
                ASSERT_EQ(BIX_GRAVO_SetSplitAnalysisEnable(s->obj, (index >> 1) & 1), 0);
                ASSERT_EQ(BIX_GRAVO_SetBassClarityLevel(s->obj, (index & 1) ? 20000 : 0), 0);
                ASSERT_EQ(BIX_GRAVO_SetOutputOption(s->obj, option), 0);
                ASSERT_EQ(BIX_GRAVO_SetSpeakerSize(s->obj, 5, 2), 0);
                // A right-channel state that neither form may touch.
                s->obj->state->right.lowpass1 = 0.25f;
                s->obj->state->right.audioMidBand[1] = -0.5f;
            }
            ASSERT_EQ(bix_gravo::kernel_index(a.obj), index);
            const bix_gravo::Settings k = bix_gravo::block_settings(a.obj);
            auto inL = bass_signal(5000, 48000, 45.0, 140.0, 31 + index);
            auto inR = bass_signal(5000, 48000, 85.0, 170.0, 32 + index);
            auto outL = inL, outR = inR;
            const int lengths[] = {64, 3, 12, 13, 64, 129, 1, 40, 257, 7};
            constexpr int kLengths = sizeof lengths / sizeof lengths[0];
            std::vector<float> wa(257), wb(257);
            std::size_t pos = 0;
            for (int blk = 0; pos < inL.size(); ++blk) {
                const int n = static_cast<int>(std::min<std::size_t>(lengths[blk % kLengths], inL.size() - pos));
                bix_gravo::run_mono_plain(index, k, *a.obj->state, &inL[pos], &inR[pos], wa.data(), n);
                bix_gravo::run_mono_sse(index, k, *b.obj->state, &outL[pos], &outR[pos], wb.data(), n);
                ASSERT_EQ(std::memcmp(a.obj->state, b.obj->state, sizeof(_BIX_GRAVO_State_t)), 0)
                    << "index " << index << " block " << blk;
                if (option) {
                    ASSERT_EQ(std::memcmp(wa.data(), wb.data(), n * sizeof(float)), 0) << "index " << index;
                }
                pos += n;
            }
            EXPECT_EQ(b.obj->state->right.lowpass1, 0.25f);
            EXPECT_EQ(b.obj->state->right.audioMidBand[1], -0.5f);
            EXPECT_TRUE(bitwise_equal(inL, outL)) << "index " << index;
            EXPECT_TRUE(bitwise_equal(inR, outR)) << "index " << index;
        }
}

}  // namespace

namespace {

// A burst that decays into silence over many blocks: every state passes the flush
// threshold at some block end, and the stage still follows the model bit for bit.
TEST(GravoProcessEdges, DecayIntoSilenceMatchesTheModel) {
    for (std::uint32_t mode : {0u, 1u}) {
        Stage s(48000);
        ASSERT_EQ(BIX_GRAVO_SetMode(s.obj, mode), 0);
        std::vector<float> inL(48000, 0.0f), inR(48000, 0.0f);
        const auto burst = bass_signal(2000, 48000, 60.0, 90.0, 13);
        std::copy(burst.begin(), burst.end(), inL.begin());
        std::copy(burst.rbegin(), burst.rend(), inR.begin());
        const Outputs got = run_stage(s, inL, inR, {64});
        const Outputs ref = run_model(s.model<float>(), inL, inR, {64});
        EXPECT_TRUE(bitwise_equal(got.L, ref.L)) << "mode " << mode;
        EXPECT_TRUE(bitwise_equal(got.R, ref.R)) << "mode " << mode;
        // Everything has decayed to exact zeros by the end.
        const _BIXGRAVOChannelState_t& c = s.obj->state->left;
        EXPECT_EQ(c.lowpass1, 0.0f);
        EXPECT_EQ(c.audioLowBand[0], 0.0f);
        EXPECT_EQ(c.clarity[0], 0.0f);
        EXPECT_EQ(got.L.back(), 0.0f);
    }
}

}  // namespace
