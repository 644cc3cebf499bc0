// A measured set: the MIT KEMAR head responses that Debian ships with libmysofa, packed
// into a room-response record for the 7.1 positions. The output equals the direct
// convolution with those responses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ossia_fixture.h"
#include "support/measured_set.h"

namespace {

using namespace vek_test;
using namespace vek_test::ossia;

TEST(OssiaMeasured, KemarResponsesConvolveExactly) {
    MeasuredSet set;
    if (const std::string why = read_kemar(0x7a7, 44100, set); !why.empty()) GTEST_SKIP() << why;
    ASSERT_GT(set.length, 0);
    ASSERT_LE(set.length, 1024);
    EXPECT_LT(set.largestDelay, 0.5);  // the set carries its delays in the responses

    BrirRecord room(0x7a7, set.length, 0x4b);
    room.rate = 44100;
    for (std::size_t j = 0; j < set.packed.size(); ++j) {
        room.exps[j] = set.packed[j].exponent;
        room.taps[j] = set.packed[j].taps;
        // The packed response is the measured one to within half a step.
        const std::vector<double> packed = room.response(j);
        for (int i = 0; i < set.length; ++i)
            ASSERT_NEAR(packed[i], set.measured[j][i], std::ldexp(0.5, -room.exps[j]) + 1e-12);
    }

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
}

}  // namespace
