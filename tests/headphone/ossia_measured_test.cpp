// A measured set: the MIT KEMAR head responses that Debian ships with libmysofa, packed
// into a room-response record for the 7.1 positions. The output equals the direct
// convolution with those responses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "ossia_fixture.h"

#ifdef VEK_HAVE_MYSOFA
#include <mysofa.h>
#endif

namespace {

using namespace vek_test;
using namespace vek_test::ossia;

#ifdef VEK_HAVE_MYSOFA
constexpr const char* kKemar = "/usr/share/libmysofa/MIT_KEMAR_normal_pinna.sofa";

// Azimuths of the 7.1 channels in mask order (C, L, R, LFE, rear L, rear R, side L,
// side R), counter-clockwise from the front; the LFE takes the front response.
constexpr double kAzimuth[8] = {0, 30, -30, 0, 150, -150, 90, -90};

// The block exponent that fits the peak into 16 bits.
std::int16_t exponent_for(const std::vector<float>& h) {
    double peak = 0;
    for (float v : h) peak = std::max(peak, std::fabs(double(v)));
    std::int16_t e = 0;
    while (e < 30 && peak * std::ldexp(1.0, e + 1) <= 32767.0) ++e;
    return e;
}
#endif

TEST(OssiaMeasured, KemarResponsesConvolveExactly) {
#ifndef VEK_HAVE_MYSOFA
    GTEST_SKIP() << "libmysofa not found at configure time (apt-get install libmysofa-dev)";
#else
    if (!std::filesystem::exists(kKemar)) GTEST_SKIP() << kKemar << " missing (Debian package libmysofa1)";
    int len = 0, err = 0;
    MYSOFA_EASY* sofa = mysofa_open_no_norm(kKemar, 44100.0f, &len, &err);
    ASSERT_NE(sofa, nullptr) << "mysofa error " << err;
    ASSERT_GT(len, 0);
    ASSERT_LE(len, 1024);

    BrirRecord room(0x7a7, len, 0x4b);
    room.rate = 44100;
    std::vector<float> l(len), r(len);
    for (int c = 0; c < 8; ++c) {
        const double a = kAzimuth[c] * 3.14159265358979323846 / 180.0;
        float dl = 0, dr = 0;
        mysofa_getfilter_float_nointerp(sofa, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f,
                                        l.data(), r.data(), &dl, &dr);
        EXPECT_LT(std::fabs(dl) * 44100, 0.5f);  // the set carries its delays in the responses
        EXPECT_LT(std::fabs(dr) * 44100, 0.5f);
        for (int e = 0; e < 2; ++e) {
            const std::vector<float>& h = e == 0 ? l : r;
            const std::int16_t x = exponent_for(h);
            room.exps[2 * c + e] = x;
            for (int i = 0; i < len; ++i) {
                const double q = std::nearbyint(std::ldexp(double(h[i]), x));
                room.taps[2 * c + e][i] = static_cast<std::int16_t>(std::clamp(q, -32768.0, 32767.0));
            }
            // The packed response is the measured one to within half a step.
            const std::vector<double> packed = room.response(2 * c + e);
            for (int i = 0; i < len; ++i) ASSERT_NEAR(packed[i], h[i], std::ldexp(0.5, -x) + 1e-12);
        }
    }
    mysofa_close(sofa);

    Instance in(postmix_create_data());
    ASSERT_EQ(VEK_OSSIA_SetSampleRate(in.inst, 44100), VEK_OK);
    ASSERT_EQ(in.load(room), VEK_OK);
    const std::size_t n = 6 * 512;
    auto x = random_signals(8, n, 2024, 0.5f);
    std::vector<float> L, R;
    ASSERT_EQ(in.run(x, 0x7a7, L, R), VEK_OK);
    std::vector<double> yl(n), yr(n);
    for (int c = 0; c < 8; ++c) {
        const std::vector<double> xd = to_double(x[c]);
        add_convolution(yl, xd, room.response(2 * c));
        add_convolution(yr, xd, room.response(2 * c + 1));
    }
    EXPECT_LT(max_error(L, yl), 1e-5 * rms(yl));
    EXPECT_LT(max_error(R, yr), 1e-5 * rms(yr));
    // The left-side channels reach the left ear louder than the right.
    EXPECT_GT(rms(room.response(2 * 6)), rms(room.response(2 * 6 + 1)));
#endif
}

}  // namespace
