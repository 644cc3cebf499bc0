#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "flib/vek-flib-fader-f32.h"
#include "support/reference.h"

namespace {

constexpr std::int32_t kSleep = 0, kVFade = 1, kFadeIn = 2, kFadeOut = 3;

vek_flib_fader_f32_t make_fader(std::int32_t out, std::int32_t hold, std::int32_t in, std::int32_t len) {
    vek_flib_fader_f32_t f;
    EXPECT_EQ(vek_flib_fader_f32_initialize(&f), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_out_length(&f, out, len), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_hold_length(&f, hold), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, in, len), 0);
    return f;
}

std::int32_t status(const vek_flib_fader_f32_t& f) {
    std::int32_t s = -1;
    EXPECT_EQ(vek_flib_fader_f32_get_status(&f, &s), 0);
    return s;
}

// Runs frames of ones through two channels; returns, per frame, the status before it and
// the gains the frame received (checking that both channels got the same).
struct Frame {
    std::int32_t status;
    std::vector<float> gains;
};

std::vector<Frame> run(vek_flib_fader_f32_t& f, int frames, std::int32_t len) {
    std::vector<Frame> out;
    for (int k = 0; k < frames; ++k) {
        std::vector<float> l(len, 1.0f), r(len, -1.0f);
        float* ch[2] = {l.data(), r.data()};
        Frame fr{status(f), {}};
        EXPECT_EQ(vek_flib_fader_f32_process(&f, ch, 2, len), 0);
        for (std::int32_t i = 0; i < len; ++i) EXPECT_EQ(l[i], -r[i]);
        fr.gains = l;
        out.push_back(fr);
    }
    return out;
}

TEST(Fader, InitialState) {
    vek_flib_fader_f32_t f;
    EXPECT_EQ(vek_flib_fader_f32_sizeof(), 56u);
    ASSERT_EQ(vek_flib_fader_f32_initialize(&f), 0);
    EXPECT_EQ(f.counter, 0);
    EXPECT_EQ(f.range_decades, 6);
    EXPECT_EQ(f.fade_out_coef, 1.0f);
    EXPECT_EQ(f.fade_in_start, 1.0f);
    EXPECT_EQ(f.floor_gain, 1e-6f);
    EXPECT_EQ(f.gain, 0.0f);
    EXPECT_EQ(f.mode, kVFade);
    EXPECT_EQ(status(f), VEK_FLIB_FADER_STATUS_IDLE);
}

// The schedule of a whole activation against the closed forms: a fade-out of N samples
// gives c^(k+2) with c = 10^(-6/N), the hold 1e-6, a fade-in 1e-6 * c^k with c = 10^(6/N),
// and idle frames pass untouched.
TEST(Fader, ActivationsFollowTheirScheduleAndClosedForms) {
    struct Case {
        std::int32_t mode, out, hold, in, len;
        std::vector<std::int32_t> statuses;  // before each frame; then it is idle or holds
    } cases[] = {
        {kVFade, 0, 0, 0, 512, {0, 0}},
        {kVFade, 0, 2, 4, 8, {4, 3, 2, 1, 1, 1, 0, 0}},
        {kVFade, 1, 0, 1, 8, {6, 2, 0}},
        {kVFade, 2, 1, 3, 16, {6, 5, 4, 2, 1, 1, 0}},
        {kVFade, 4, 1, 4, 512, {6, 5, 5, 5, 4, 2, 1, 1, 1, 0}},
        {kVFade, 1, 0, 0, 8, {6, 0}},
        {kFadeIn, 0, 0, 0, 8, {0, 0}},
        {kFadeIn, 2, 1, 3, 8, {2, 1, 1, 0}},
        {kFadeIn, 0, 0, 1, 8, {2, 0, 0}},
        {kFadeOut, 0, 0, 0, 8, {3, 3, 3}},
        {kFadeOut, 3, 5, 2, 4, {6, 5, 5, 3, 3, 3}},
        {kFadeOut, 1, 0, 0, 8, {6, 3, 3}},
        {kSleep, 3, 3, 3, 8, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " O " << c.out << " H " << c.hold << " I "
                                          << c.in << " len " << c.len);
        vek_flib_fader_f32_t f = make_fader(c.out, c.hold, c.in, c.len);
        ASSERT_EQ(vek_flib_fader_f32_activate_counter(&f, c.mode), 0);
        const std::vector<Frame> frames = run(f, int(c.statuses.size()), c.len);
        const double c_out = std::pow(10.0, -6.0 / (double(c.out) * c.len));
        const double c_in = std::pow(10.0, 6.0 / (double(c.in) * c.len));
        int out_frame = 0, in_frame = 0;
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const Frame& fr = frames[k];
            ASSERT_EQ(fr.status, c.statuses[k]) << "frame " << k;
            for (std::int32_t i : {0, c.len / 2, c.len - 1}) {
                const double g = fr.gains[i];
                switch (fr.status) {
                    case 0: EXPECT_EQ(g, 1.0); break;
                    case 3:
                    case 4: EXPECT_EQ(g, double(1e-6f)); break;
                    case 5:
                    case 6: {
                        const double want = std::pow(c_out, out_frame * c.len + i + 2);
                        EXPECT_NEAR(g / want, 1.0, 3e-4) << "frame " << k << " sample " << i;
                        break;
                    }
                    default: {
                        const double want = 1e-6 * std::pow(c_in, in_frame * c.len + i);
                        EXPECT_NEAR(g / want, 1.0, 3e-4) << "frame " << k << " sample " << i;
                    }
                }
            }
            if (fr.status == 5 || fr.status == 6) ++out_frame;
            if (fr.status == 1 || fr.status == 2) ++in_frame;
        }
    }
}

TEST(Fader, EightSampleRampsHitTheirDecibelSteps) {
    vek_flib_fader_f32_t f = make_fader(1, 0, 1, 8);
    EXPECT_NEAR(f.fade_out_coef, std::pow(10.0, -0.75), 1e-7);
    EXPECT_NEAR(f.fade_in_coef, std::pow(10.0, 0.75), 1e-6);
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&f, kVFade), 0);
    const std::vector<Frame> fr = run(f, 3, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(vek_test::db(fr[0].gains[i]), -30.0 - 15.0 * i, 1e-3) << i;  // c^2 .. c^9
        EXPECT_NEAR(vek_test::db(fr[1].gains[i]), -120.0 + 15.0 * i, 1e-3) << i;  // 1e-6 .. 1e-6 c^7
    }
    EXPECT_NEAR(fr[1].gains[0] / 1e-6, 1.0, 1e-6);  // the fade-in starts at the floor
    for (float g : fr[2].gains) EXPECT_EQ(g, 1.0f);
}

TEST(Fader, ApiLengthsGiveTheExpectedCoefficient) {
    vek_flib_fader_f32_t f = make_fader(4, 0, 4, 512);
    EXPECT_NEAR(f.fade_out_coef, std::pow(10.0, -6.0 / 2048), 2e-7);
    EXPECT_NEAR(f.fade_out_coef, 0.993277, 1e-6);
    EXPECT_EQ(f.fade_out_start, f.fade_out_coef);
    EXPECT_NEAR(f.fade_in_start, 1e-6 / std::pow(10.0, 6.0 / 2048), 1e-12);
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&f, kVFade), 0);
    const std::vector<Frame> fr = run(f, 1, 512);
    EXPECT_NEAR(vek_test::db(fr[0].gains[0]), -0.117, 1e-3);
}

TEST(Fader, LengthSetters) {
    vek_flib_fader_f32_t f = make_fader(4, 0, 4, 512);
    // The same values again: nothing is recomputed.
    f.fade_out_coef = 0.5f;
    f.fade_in_coef = 3.0f;
    EXPECT_EQ(vek_flib_fader_f32_set_fade_out_length(&f, 4, 512), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, 4, 512), 0);
    EXPECT_EQ(f.fade_out_coef, 0.5f);
    EXPECT_EQ(f.fade_in_coef, 3.0f);
    // Zero frames are stored, the coefficient stays.
    EXPECT_EQ(vek_flib_fader_f32_set_fade_out_length(&f, 0, 512), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, 2, 0), 0);
    std::int32_t frames = -1, len = -1;
    EXPECT_EQ(vek_flib_fader_f32_get_fade_out_length(&f, &frames, &len), 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(len, 512);
    EXPECT_EQ(vek_flib_fader_f32_get_fade_in_length(&f, &frames, &len), 0);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(f.fade_out_coef, 0.5f);
    EXPECT_EQ(f.fade_in_coef, 3.0f);
    // Negative values are refused and change nothing.
    const vek_flib_fader_f32_t before = f;
    EXPECT_EQ(vek_flib_fader_f32_set_fade_out_length(&f, -1, 512), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, 4, -512), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_set_hold_length(&f, -3), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(std::memcmp(&f, &before, sizeof f), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_hold_length(&f, 7), 0);
    EXPECT_EQ(vek_flib_fader_f32_get_hold_length(&f, &frames), 0);
    EXPECT_EQ(frames, 7);
    // A product of frames and frame length beyond 32 bits still gives a falling fade-out
    // and a rising fade-in.
    // (65537 x 65535 = 2^32 - 1, which 32 bits would take for -1.)
    EXPECT_EQ(vek_flib_fader_f32_set_fade_out_length(&f, 65537, 65535), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, 65537, 65535), 0);
    EXPECT_LE(f.fade_out_coef, 1.0f);
    EXPECT_GE(f.fade_in_coef, 1.0f);
}

TEST(Fader, RampFrameOfTheWrongLengthIsRefusedAndTheRampContinues) {
    vek_flib_fader_f32_t a = make_fader(2, 0, 0, 64), b = a;
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&a, kFadeOut), 0);
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&b, kFadeOut), 0);
    const std::vector<Frame> ref = run(a, 3, 64);

    std::vector<float> x(128, 1.0f);
    float* ch[1] = {x.data()};
    const vek_flib_fader_f32_t before = b;
    EXPECT_EQ(vek_flib_fader_f32_process(&b, ch, 1, 128), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_process(&b, ch, 1, 63), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
    for (float v : x) ASSERT_EQ(v, 1.0f);
    const std::vector<Frame> got = run(b, 3, 64);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(got[k].status, ref[k].status);
        EXPECT_EQ(got[k].gains, ref[k].gains);
    }
    // Holding frames accept any length.
    EXPECT_EQ(vek_flib_fader_f32_process(&b, ch, 1, 128), 0);
    EXPECT_EQ(x[127], 1e-6f);
}

TEST(Fader, NoChannelsStillAdvancesTheRamp) {
    vek_flib_fader_f32_t a = make_fader(2, 0, 0, 32), b = a;
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&a, kFadeOut), 0);
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&b, kFadeOut), 0);
    const std::vector<Frame> ref = run(a, 2, 32);
    float* none[1] = {nullptr};
    EXPECT_EQ(vek_flib_fader_f32_process(&b, none, 0, 32), 0);
    EXPECT_EQ(vek_flib_fader_f32_process(&b, none, -2, 32), 0);  // that was the last ramp frame
    EXPECT_EQ(status(b), VEK_FLIB_FADER_STATUS_HOLDING);
    vek_flib_fader_f32_t c = make_fader(2, 0, 0, 32);
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&c, kFadeOut), 0);
    EXPECT_EQ(vek_flib_fader_f32_process(&c, none, 0, 32), 0);
    const std::vector<Frame> second = run(c, 1, 32);
    EXPECT_EQ(second[0].gains, ref[1].gains);
}

TEST(Fader, ActivationAndArgumentChecks) {
    vek_flib_fader_f32_t f = make_fader(1, 2, 3, 8);
    EXPECT_EQ(vek_flib_fader_f32_activate_counter(&f, kVFade), 0);
    EXPECT_EQ(f.counter, 6);
    const vek_flib_fader_f32_t before = f;
    EXPECT_EQ(vek_flib_fader_f32_activate_counter(&f, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_activate_counter(&f, -1), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(std::memcmp(&f, &before, sizeof f), 0);
    // Sleep reports idle whatever the counter holds.
    EXPECT_EQ(vek_flib_fader_f32_activate_counter(&f, kSleep), 0);
    f.counter = 5;
    EXPECT_EQ(status(f), VEK_FLIB_FADER_STATUS_IDLE);
    f.mode = 9;
    EXPECT_EQ(status(f), VEK_FLIB_FADER_STATUS_IDLE);
    // A v-fade whose frames no 32-bit counter holds is refused.
    vek_flib_fader_f32_t g = make_fader(0x7fffffff, 0x7fffffff, 1, 1);
    const vek_flib_fader_f32_t g0 = g;
    EXPECT_EQ(vek_flib_fader_f32_activate_counter(&g, kVFade), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(std::memcmp(&g, &g0, sizeof g), 0);
    EXPECT_EQ(vek_flib_fader_f32_activate_counter(&g, kFadeOut), 0);
    EXPECT_EQ(g.counter, 0x7fffffff);

    std::int32_t v;
    float x[4] = {1, 1, 1, 1};
    float* ch[2] = {x, nullptr};
    EXPECT_EQ(vek_flib_fader_f32_initialize(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_deinitialize(nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_deinitialize(&f), 0);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_out_length(nullptr, 1, 1), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_set_fade_in_length(nullptr, 1, 1), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_set_hold_length(nullptr, 1), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_get_fade_out_length(&f, &v, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_get_fade_in_length(&f, nullptr, &v), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_get_hold_length(&f, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_get_hold_length(nullptr, &v), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_get_status(&f, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_get_status(nullptr, &v), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_activate_counter(nullptr, 1), VEK_ERR_INVALID_ARG);

    vek_flib_fader_f32_t h = make_fader(0, 0, 0, 4);
    ASSERT_EQ(vek_flib_fader_f32_activate_counter(&h, kFadeOut), 0);  // holds at once
    const vek_flib_fader_f32_t h0 = h;
    EXPECT_EQ(vek_flib_fader_f32_process(nullptr, ch, 1, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_process(&h, nullptr, 1, 4), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_process(&h, ch, 1, 0), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(vek_flib_fader_f32_process(&h, ch, 2, 4), VEK_ERR_INVALID_ARG);  // a null plane
    EXPECT_EQ(std::memcmp(&h, &h0, sizeof h), 0);
    for (float s : x) EXPECT_EQ(s, 1.0f);
}

// Lengths shortened while the fader counts. The fader stays in the phase it was in, with
// what was left of that phase: a holding fader keeps holding for the rest of its hold (at
// most the new hold length), and then fades in from the floor; a fade-out whose remaining
// ramp no longer fits ends early and holds. So the output never jumps from the floor back
// towards unity.
TEST(Fader, ShortenedLengthsNeverRestartTheFadeOut) {
    struct Case {
        std::int32_t mode, out, hold, in;
        int frames_before;                         // frames processed before the change
        std::int32_t new_out, new_hold, new_in;   // the shortened lengths
        std::vector<std::int32_t> statuses;        // from the change on
    } cases[] = {
        // Holding at counter 6 of O2/H3/I4 with two hold frames left; fade-in cut to 1:
        // the two hold frames, then the fade-in from its start.
        {kVFade, 2, 3, 4, 3, 2, 3, 1, {3, 3, 2, 0}},
        // The same, with the hold cut to 1 and the fade-in to 0: one hold frame, then idle.
        {kVFade, 2, 3, 4, 3, 2, 1, 0, {4, 0}},
        // Fading out after one frame of O3/H2/I4; fade-out cut to 1, whose one frame is
        // the whole ramp: the fade-out ends and the hold begins.
        {kVFade, 3, 2, 4, 1, 1, 2, 4, {4, 3, 2, 1, 1, 1, 0}},
        // A fade-out alone, cut from 4 to 1 after one frame: it holds at once.
        {kFadeOut, 4, 0, 0, 1, 1, 0, 0, {3, 3, 3}},
        // A fade-in alone, with the fade-in cut from 5 to 2 before it starts: it starts.
        {kFadeIn, 0, 0, 5, 0, 0, 0, 2, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " O " << c.out << " H " << c.hold << " I "
                                          << c.in << " after " << c.frames_before);
        vek_flib_fader_f32_t f = make_fader(c.out, c.hold, c.in, 8);
        ASSERT_EQ(vek_flib_fader_f32_activate_counter(&f, c.mode), 0);
        run(f, c.frames_before, 8);
        ASSERT_EQ(vek_flib_fader_f32_set_fade_out_length(&f, c.new_out, 8), 0);
        ASSERT_EQ(vek_flib_fader_f32_set_hold_length(&f, c.new_hold), 0);
        ASSERT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, c.new_in, 8), 0);
        const std::vector<Frame> fr = run(f, int(c.statuses.size()), 8);
        for (std::size_t k = 0; k < fr.size(); ++k) {
            ASSERT_EQ(fr[k].status, c.statuses[k]) << "frame " << k;
            if (fr[k].status == 3 || fr[k].status == 4) {
                EXPECT_EQ(fr[k].gains[0], 1e-6f);
            }
        }
    }
}

}  // namespace

namespace {

// A length changed in any state, at any point of an activation, never takes the gain
// above unity, and the gain never rises faster than the steepest of the fade-ins involved
// (a fade-in continues from the running gain at the new rate, or starts again from the
// floor). Checked per sample over every frame until the fader is idle again.
TEST(Fader, LengthChangesNeverRaiseTheGainOrMakeItJump) {
    constexpr std::int32_t kLen = 64;
    struct Lengths { std::int32_t out, hold, in; };
    const Lengths starts[] = {{4, 1, 4}, {0, 4, 1}, {2, 0, 3}, {1, 2, 1}, {4, 0, 4}};
    const Lengths changes[] = {{4, 1, 4}, {1, 1, 1}, {4, 4, 4}, {0, 4, 2}, {3, 0, 1}, {2, 2, 3}};
    for (std::int32_t mode : {kVFade, kFadeIn, kFadeOut}) {
        for (const Lengths& s : starts) {
            for (const Lengths& n : changes) {
                for (int before = 0; before < 10; ++before) {
                    for (int which = 0; which < 3; ++which) {  // fade-in, fade-out or hold first
                        SCOPED_TRACE(::testing::Message() << "mode " << mode << " from " << s.out << "/" << s.hold
                                                          << "/" << s.in << " to " << n.out << "/" << n.hold << "/"
                                                          << n.in << " after " << before << " order " << which);
                        // A finished fade-in first: the running gain sits just below unity,
                        // as it does on an instance that has faded before.
                        vek_flib_fader_f32_t f = make_fader(s.out, s.hold, s.in == 0 ? 1 : s.in, kLen);
                        ASSERT_EQ(vek_flib_fader_f32_activate_counter(&f, kFadeIn), 0);
                        run(f, 4, kLen);
                        ASSERT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, s.in, kLen), 0);
                        ASSERT_EQ(vek_flib_fader_f32_activate_counter(&f, mode), 0);
                        std::vector<float> gains;
                        for (const Frame& fr : run(f, before, kLen)) gains.insert(gains.end(), fr.gains.begin(), fr.gains.end());
                        // Per-sample factors of every ramp involved; a fade-out ends at most two of
                        // its steps below the floor, so the hold may lift it by that much.
                        const auto step = [](std::int32_t frames) {
                            return frames == 0 ? 1.0 : std::pow(10.0, 6.0 / (double(frames) * kLen));
                        };
                        const double steepest = std::max({step(s.in), step(n.in), step(s.out) * step(s.out),
                                                          step(n.out) * step(n.out)});
                        for (int k = 0; k < 3; ++k) {
                            switch ((which + k) % 3) {
                                case 0: ASSERT_EQ(vek_flib_fader_f32_set_fade_in_length(&f, n.in, kLen), 0); break;
                                case 1: ASSERT_EQ(vek_flib_fader_f32_set_fade_out_length(&f, n.out, kLen), 0); break;
                                default: ASSERT_EQ(vek_flib_fader_f32_set_hold_length(&f, n.hold), 0);
                            }
                        }
                        const std::size_t changed_at = gains.size();
                        int frames = 0;
                        while (status(f) != VEK_FLIB_FADER_STATUS_IDLE && frames < 24) {
                            const std::vector<Frame> fr = run(f, 1, kLen);
                            gains.insert(gains.end(), fr[0].gains.begin(), fr[0].gains.end());
                            ++frames;
                        }
                        if (mode != kFadeOut) {
                            EXPECT_EQ(status(f), VEK_FLIB_FADER_STATUS_IDLE);
                        }
                        // Zero fade-in frames mean no ramp: the fader steps to unity itself.
                        if (n.in == 0) continue;
                        const float bound = static_cast<float>(steepest * 1.0001);
                        for (std::size_t i = changed_at; i < gains.size(); ++i) {
                            ASSERT_LE(gains[i], 1.0f) << "sample " << i;
                            if (i > 0 && gains[i - 1] > 0.0f) {
                                ASSERT_LE(gains[i] / gains[i - 1], bound) << "sample " << i;
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
