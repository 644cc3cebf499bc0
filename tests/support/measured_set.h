// Measured head responses for tests and benchmarks that render real data: the MIT KEMAR
// set (normal pinna) that Debian ships with libmysofa, read for loudspeaker positions on
// the horizontal plane and packed as a room-response record holds them (16-bit taps with
// one exponent per response). Header-only, so that benchmarks can use it without the
// test support library; without libmysofa the reader says why the set is unavailable.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#ifdef VEK_HAVE_MYSOFA
#include <mysofa.h>
#endif

namespace vek_test {

inline constexpr const char* kKemarSofa = "/usr/share/libmysofa/MIT_KEMAR_normal_pinna.sofa";

// Azimuth in degrees, counter-clockwise from the front, of the loudspeaker at a channel-
// mask bit: centre, left, right, surround pair, LFE (which takes the front), centre
// surround, rear pair, side pair.
inline double speaker_azimuth(int bit) {
    static constexpr double kAzimuth[11] = {0, 30, -30, 110, -110, 0, 180, 150, -150, 90, -90};
    return bit >= 0 && bit < 11 ? kAzimuth[bit] : 0.0;
}

// One response as 16-bit taps with the largest exponent that fits its peak: tap value =
// taps[i] * 2^-exponent.
struct PackedResponse {
    std::int16_t exponent = 0;
    std::vector<std::int16_t> taps;
    std::vector<double> value() const {
        std::vector<double> h(taps.size());
        for (std::size_t i = 0; i < h.size(); ++i) h[i] = std::ldexp(static_cast<double>(taps[i]), -exponent);
        return h;
    }
};

inline PackedResponse pack_response(std::span<const float> h) {
    double peak = 0;
    for (float v : h) peak = std::max(peak, std::fabs(double(v)));
    PackedResponse p;
    while (p.exponent < 30 && peak * std::ldexp(1.0, p.exponent + 1) <= 32767.0) ++p.exponent;
    p.taps.resize(h.size());
    for (std::size_t i = 0; i < h.size(); ++i) {
        const double q = std::nearbyint(std::ldexp(double(h[i]), p.exponent));
        p.taps[i] = static_cast<std::int16_t>(std::clamp(q, -32768.0, 32767.0));
    }
    return p;
}

// The responses of the channels of a mask, in ascending bit order, left ear then right
// ear per channel (entry 2c and 2c + 1), as measured and as packed.
struct MeasuredSet {
    std::uint32_t mask = 0;
    std::uint32_t rate = 0;
    int length = 0;
    double largestDelay = 0;  // the set's own delays, in samples (the set has them in its responses)
    std::vector<std::vector<float>> measured;
    std::vector<PackedResponse> packed;

    // The room-response record: UUID from id, mask, N, T, rate, no reverb (pre-gain 0),
    // exponents, then the 2N responses of T taps.
    std::vector<std::uint8_t> record(std::uint8_t id = 0x4b) const {
        const std::size_t n = packed.size() / 2, t = static_cast<std::size_t>(length);
        std::vector<std::uint8_t> b(40 + 4 * n + 4 * n * t, 0);
        auto put = [&](std::size_t at, auto v) { std::memcpy(b.data() + at, &v, sizeof v); };
        for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(id * 16 + i);
        put(16, mask);
        put(20, static_cast<std::int32_t>(n));
        put(24, static_cast<std::int32_t>(t));
        put(28, rate);
        put(32, std::int32_t{0});
        put(36, std::int32_t{230});
        for (std::size_t j = 0; j < 2 * n; ++j) {
            put(40 + 2 * j, packed[j].exponent);
            std::memcpy(b.data() + 40 + 4 * n + 2 * t * j, packed[j].taps.data(), 2 * t);
        }
        return b;
    }
};

// Reads the set for the channels of mask at the given rate (libmysofa resamples from the
// set's 44.1 kHz), without libmysofa's normalisation. Returns an empty string on success,
// else why the set is unavailable (for a skip message).
inline std::string read_kemar(std::uint32_t mask, std::uint32_t rate, MeasuredSet& out) {
#ifndef VEK_HAVE_MYSOFA
    (void)mask;
    (void)rate;
    (void)out;
    return "libmysofa is not in this build (not found at configure time, apt-get install libmysofa-dev; "
           "i686 builds use no peer libraries)";
#else
    if (!std::filesystem::exists(kKemarSofa)) return std::string(kKemarSofa) + " missing (Debian package libmysofa1)";
    int len = 0, err = 0;
    MYSOFA_EASY* sofa = mysofa_open_no_norm(kKemarSofa, static_cast<float>(rate), &len, &err);
    if (!sofa) return "libmysofa cannot read " + std::string(kKemarSofa) + " (error " + std::to_string(err) + ")";
    out = MeasuredSet{};
    out.mask = mask;
    out.rate = rate;
    out.length = len;
    std::vector<float> l(static_cast<std::size_t>(len)), r(static_cast<std::size_t>(len));
    for (int bit = 0; bit < 32; ++bit) {
        if (!((mask >> bit) & 1u)) continue;
        const double a = speaker_azimuth(bit) * 3.14159265358979323846 / 180.0;
        float dl = 0, dr = 0;
        mysofa_getfilter_float_nointerp(sofa, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f,
                                        l.data(), r.data(), &dl, &dr);
        out.largestDelay = std::max({out.largestDelay, std::fabs(double(dl)) * rate, std::fabs(double(dr)) * rate});
        for (const std::vector<float>* h : {&l, &r}) {
            out.measured.push_back(*h);
            out.packed.push_back(pack_response(*h));
        }
    }
    mysofa_close(sofa);
    return {};
#endif
}

}  // namespace vek_test
