// Sample format conversion against a reference written from the conversion rules in
// 64-bit integer and double arithmetic (floor division instead of shifts, explicit range
// limits), over all 25 format pairs and several strides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "pipeline/pcm-copy.h"
#include "support/reference.h"

namespace {

using vek_test::float_bits;

// The loops run the codes 0 to 4 straight through the API, and several tests also spell them as
// numbers: 0 is float, 1 is I32, 2 is I24 in I32, 3 is I16 in I32 and 4 is packed I16.
constexpr int kFormats = 5;

// A sample held in a format-neutral way: floats as float, integers as int64.
struct Sample {
    // Selects which of the two value fields counts; the other one is left at zero.
    bool isFloat;
    float f;
    // 64 bits wide so that a rounding offset or a widening product cannot overflow before the
    // clamp.
    std::int64_t i;
};

// Only packed I16 uses a 2-byte container; the 24-bit and 16-bit "in I32" formats occupy 4 bytes
// like float and I32.
std::size_t bytes_of(int fmt) { return fmt == VEK_PCM_FORMAT_I16 ? 2 : 4; }

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so an inexact quotient of operands with different signs
    // is one too high. For -1 / 256, q is 0 with remainder -1, and the step down gives -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Saturating truncation of a double toward zero; NaN gives 0.
std::int64_t sat_trunc(double v, std::int64_t lo, std::int64_t hi) {
    // A NaN fails both limit comparisons below and would reach the integer cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    // The limits are tested before the cast, so infinities and huge products return here and the
    // cast sees only values that fit.
    if (t <= static_cast<double>(lo)) return lo;
    if (t >= static_cast<double>(hi)) return hi;
    return static_cast<std::int64_t>(t);
}

// Keeps the low 16 bits and sign-extends them, so values wrap instead of saturating: 40000 is
// 0x9c40, the xor gives 0x1c40 = 7232, and 7232 - 32768 = -25536.
std::int64_t low16(std::int64_t v) { return ((v & 0xffff) ^ 0x8000) - 0x8000; }

// The conversion rule of one sample.
Sample reference(int s, int d, Sample x) {
    constexpr std::int64_t i32lo = -2147483648LL, i32hi = 2147483647LL;
    constexpr std::int64_t i24lo = -8388608, i24hi = 8388607;
    constexpr std::int64_t i16lo = -32768, i16hi = 32767;
    // Equal formats are a plain copy: a NaN keeps its bits, and an integer outside its nominal
    // range is not clamped.
    if (s == d) return x;
    if (s == VEK_PCM_FORMAT_F32) {
        const float f = x.f;
        switch (d) {
            // The I32 product is formed in double because 2147483647 has no exact float value. The
            // narrower formats multiply in float, and the rounding of that float product is part
            // of the expected result.
            case VEK_PCM_FORMAT_I32: return {false, 0, sat_trunc(double(f) * 2147483647.0, i32lo, i32hi)};
            case VEK_PCM_FORMAT_I24_IN_I32: return {false, 0, sat_trunc(double(f * 8388607.0f), i24lo, i24hi)};
            case VEK_PCM_FORMAT_I16_IN_I32: return {false, 0, sat_trunc(double(f * 32767.0f), i16lo, i16hi)};
            // Adds one half and then truncates toward zero, which is not symmetric: 1.0 gives
            // 32767.5 and so 32767, while -1.0 gives -32766.5 and so -32766. The half is added in
            // double, since in float a product just below 0.5 would round up to 1.
            default: return {false, 0, sat_trunc(double(f * 32767.0f) + 0.5, i16lo, i16hi)};
        }
    }
    const std::int64_t v = x.i;
    if (d == VEK_PCM_FORMAT_F32) {
        const double scale = s == VEK_PCM_FORMAT_I32 ? std::ldexp(1.0, -31)
                             : s == VEK_PCM_FORMAT_I24_IN_I32 ? std::ldexp(1.0, -23)
                                                              : std::ldexp(1.0, -15);
        // The integer is rounded to float first; the power-of-two scale is then exact, so there is
        // a single rounding. I32 2147483647 becomes 2^31 as a float and yields exactly 1.0.
        return {true, static_cast<float>(double(static_cast<float>(v)) * scale), 0};
    }
    // Nominal range and fractional position of each integer format (bits below Q31).
    auto shift_of = [](int f) { return f == VEK_PCM_FORMAT_I32 ? 0 : f == VEK_PCM_FORMAT_I24_IN_I32 ? 8 : 16; };
    // Both formats have shift 16, so without this case the pair would fall into the clamping
    // branch below. It wraps instead: 40000 becomes -25536, not 32767.
    if (s == VEK_PCM_FORMAT_I16_IN_I32 && d == VEK_PCM_FORMAT_I16) return {false, 0, low16(v)};
    // After the case above, I16 to I16 in I32 is the one pair left with equal shifts. It takes the
    // narrowing branch with a divisor of 1, which returns the value unchanged.
    const int ss = shift_of(s), ds = shift_of(d);
    std::int64_t r;
    if (ds < ss) {  // widening: clamp the source to its range, shift left
        const std::int64_t lo = s == VEK_PCM_FORMAT_I24_IN_I32 ? i24lo : i16lo;
        const std::int64_t hi = s == VEK_PCM_FORMAT_I24_IN_I32 ? i24hi : i16hi;
        // Multiplying by a power of two avoids shifting a negative value. I16 in I32 to I24 turns
        // 40000 into 32767 * 256; packed I16 cannot leave its range and skips the clamp.
        r = (s == VEK_PCM_FORMAT_I16 ? v : clamp64(v, lo, hi)) * (std::int64_t{1} << (ss - ds));
    } else {  // narrowing: round half up, clamp to the destination's range
        const std::int64_t div = std::int64_t{1} << (ds - ss);
        // Half the divisor plus a floor sends ties upward. For I32 to I24 the divisor is 256: 128
        // gives 1, -128 gives 0 and -129 gives -1.
        const std::int64_t q = floor_div(v + div / 2, div);
        // Rounding alone can leave the range: I32 2147483647 rounds to 8388608 and is clamped to
        // 8388607. Sources in 32-bit containers that exceed their nominal range are caught here
        // too.
        r = d == VEK_PCM_FORMAT_I24_IN_I32 ? clamp64(q, i24lo, i24hi) : clamp64(q, i16lo, i16hi);
    }
    return {false, 0, r};
}

// Source values for each format: the extremes, the rule examples and random values.
std::vector<Sample> source_values(int fmt) {
    // A fixed seed per format makes a failing sample index reproducible.
    std::mt19937 rng(1234 + fmt);
    std::vector<Sample> v;
    if (fmt == VEK_PCM_FORMAT_F32) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        for (float f : {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.25f, 1e-40f, -1e-40f, 0.99999994f,
                        -0.99999994f, 1.0000001f, -1.0000001f, 1.5f, -3.0f, 1e10f, -1e10f, inf, -inf,
                        nan, 0.49999997f / 32767.0f, -0.50000006f / 32767.0f, 32767.5f / 32767.0f,
                        -32768.5f / 32767.0f, 1.0f / 32767.0f, 0.5f / 8388607.0f})
            v.push_back({true, f, 0});
        // The range goes past full scale so that some random values saturate.
        std::uniform_real_distribution<float> u(-1.2f, 1.2f);
        for (int k = 0; k < 600; ++k) v.push_back({true, u(rng), 0});
        for (int k = 0; k < 64; ++k)  // half-way points of the 16-bit grid
            v.push_back({true, (static_cast<float>(static_cast<int>(rng() % 65535) - 32767) + 0.5f) / 32767.0f, 0});
        return v;
    }
    // 16 bits are few enough to cover exhaustively, all 65536 values.
    if (fmt == VEK_PCM_FORMAT_I16) {
        for (std::int64_t i = -32768; i <= 32767; ++i) v.push_back({false, 0, i});
        return v;
    }
    // Neighbours on both sides of the 8-bit rounding point and of the 16-bit, 24-bit and 32-bit
    // limits.
    for (std::int64_t i : {0LL, 1LL, -1LL, 127LL, 128LL, -128LL, -129LL, 255LL, 256LL, 32767LL, 32768LL,
                           -32768LL, -32769LL, 40000LL, -40000LL, 8388607LL, -8388608LL, 8388608LL,
                           -8388609LL, 1LL << 30, -(1LL << 30), 2147483647LL, -2147483648LL})
        v.push_back({false, 0, i});
    // Draws from the whole 32-bit range whatever the format, so most values for the two narrower
    // "in I32" formats lie outside their nominal range and exercise the clamps.
    for (int k = 0; k < 600; ++k) v.push_back({false, 0, static_cast<std::int32_t>(rng())});
    return v;
}

// Copies bytes because p points into a raw byte buffer. Integers are cast to the container width
// without a check, so x.i must already fit.
void store(int fmt, std::uint8_t* p, Sample x) {
    if (fmt == VEK_PCM_FORMAT_F32) std::memcpy(p, &x.f, 4);
    else if (fmt == VEK_PCM_FORMAT_I16) { const auto w = static_cast<std::int16_t>(x.i); std::memcpy(p, &w, 2); }
    else { const auto w = static_cast<std::int32_t>(x.i); std::memcpy(p, &w, 4); }
}

Sample load(int fmt, const std::uint8_t* p) {
    if (fmt == VEK_PCM_FORMAT_F32) { float f; std::memcpy(&f, p, 4); return {true, f, 0}; }
    if (fmt == VEK_PCM_FORMAT_I16) { std::int16_t w; std::memcpy(&w, p, 2); return {false, 0, w}; }
    std::int32_t w; std::memcpy(&w, p, 4); return {false, 0, w};
}

// Floats are compared by their bits: == would reject a correctly copied NaN and accept 0.0 in
// place of -0.0.
bool same(Sample a, Sample b) {
    if (a.isFloat != b.isFloat) return false;
    return a.isFloat ? float_bits(a.f) == float_bits(b.f) : a.i == b.i;
}

// Every pair at source and destination strides from {1, 2, 8}, two channels interleaved
// into one buffer on each side (the second channel one container after the first). The
// containers between a channel's samples must stay untouched.
TEST(PcmCopy, AllPairsAndStridesMatchTheConversionRules) {
    constexpr std::uint8_t kFill = 0x5c;
    for (int s = 0; s < kFormats; ++s) {
        const std::vector<Sample> values = source_values(s);
        const auto n = static_cast<std::int32_t>(values.size());
        for (int d = 0; d < kFormats; ++d) {
            for (int stride : {1, 2, 8}) {
                // With the inner loop this gives the source/destination strides 1/1, 2/1, 2/2, 8/2
                // and 8/8, so interleaved input is also written to planar output.
                const int dstStride = stride == 2 ? 1 : stride == 8 ? 2 : 1;
                for (int dStride : {dstStride, stride}) {
                    const std::size_t sb = bytes_of(s), db = bytes_of(d);
                    // Planar (stride 1) uses one buffer per channel; otherwise interleaved.
                    std::vector<std::uint8_t> srcBuf((n + 1) * stride * sb * 2 + 16);
                    // Sized for two channels and one spare frame, and prefilled so that any stray
                    // write shows up.
                    std::vector<std::uint8_t> dstBuf((n + 1) * dStride * db * 2 + 16, kFill);
                    std::uint8_t* s0 = srcBuf.data();
                    // In the planar case each channel gets half the buffer, which holds its n
                    // samples plus one container and 8 bytes.
                    std::uint8_t* s1 = stride == 1 ? srcBuf.data() + srcBuf.size() / 2 : s0 + sb;
                    std::uint8_t* d0 = dstBuf.data();
                    std::uint8_t* d1 = dStride == 1 ? dstBuf.data() + dstBuf.size() / 2 : d0 + db;
                    for (std::int32_t i = 0; i < n; ++i) {
                        store(s, s0 + i * stride * sb, values[i]);
                        // Channel 1 carries the same values in reverse order, so swapped or mixed
                        // channels cannot pass unnoticed.
                        store(s, s1 + i * stride * sb, values[n - 1 - i]);
                    }
                    // The call advances the pointers in these arrays by n strides, so s0, s1, d0
                    // and d1 are kept for the readback.
                    void* src[2] = {s0, s1};
                    void* dst[2] = {d0, d1};
                    ASSERT_EQ(VEKPCMUtilityCopy(src, stride, s, dst, dStride, d, 2, n), 0);
                    EXPECT_EQ(src[0], s0 + n * stride * sb);
                    EXPECT_EQ(src[1], s1 + n * stride * sb);
                    EXPECT_EQ(dst[0], d0 + n * dStride * db);
                    EXPECT_EQ(dst[1], d1 + n * dStride * db);
                    int bad = 0;
                    // Stops after five mismatches so that one broken pair does not flood the log.
                    for (std::int32_t i = 0; i < n && bad < 5; ++i) {
                        const Sample e0 = reference(s, d, values[i]);
                        const Sample e1 = reference(s, d, values[n - 1 - i]);
                        const Sample g0 = load(d, d0 + i * dStride * db);
                        const Sample g1 = load(d, d1 + i * dStride * db);
                        if (!same(e0, g0) || !same(e1, g1)) {
                            ++bad;
                            ADD_FAILURE() << "pair " << s << "->" << d << " strides " << stride << "/"
                                          << dStride << " sample " << i << ": got " << g0.f << "/" << g0.i
                                          << " want " << e0.f << "/" << e0.i;
                        }
                    }
                    // Gaps between a channel's samples and beyond the run stay as they were.
                    if (dStride > 2) {
                        // The first two containers of a frame belong to the two channels, so the
                        // scan starts at 2 * db and covers the other six at stride 8.
                        for (std::int32_t i = 0; i < n; ++i)
                            for (std::size_t b = 2 * db; b < dStride * db; ++b)
                                ASSERT_EQ(d0[i * dStride * db + b], kFill) << s << "->" << d;
                    }
                    // In the planar layout the last written byte belongs to channel 1; in the
                    // interleaved one the run ends n whole frames after d0.
                    const std::size_t end = (dStride == 1 ? d1 : d0) - dstBuf.data() + n * dStride * db;
                    for (std::size_t b = end; b < dstBuf.size(); ++b)
                        ASSERT_EQ(dstBuf[b], kFill) << s << "->" << d << " wrote past the run";
                }
            }
        }
    }
}

// The examples the conversion rules give, including the pairs' boundary cases.
TEST(PcmCopy, RuleExamples) {
    // Doubles hold both the float inputs and the full 32-bit integers exactly.
    struct Case {
        int s, d;
        double in;
        double out;
    };
    const Case cases[] = {
        {0, 4, 1.0, 32767},      {0, 4, -1.0, -32766},    {0, 4, 0.5, 16384},
        {0, 4, -0.5, -16383},    {0, 1, 1.0, 2147483647}, {0, 1, -1.0, -2147483647},
        {0, 2, 1.0, 8388607},    {0, 2, -1.0, -8388607},  {0, 3, 1.0, 32767},
        {1, 2, 2147483647, 8388607}, {1, 2, 128, 1},      {1, 2, -129, -1},
        {2, 3, 8388607, 32767},  {3, 1, 40000, 32767.0 * 65536}, {3, 2, 40000, 32767 * 256},
        {3, 4, 40000, -25536},   {0, 4, 1.5, 32767},      {0, 4, -3.0, -32768},
        {0, 1, 2.0, 2147483647}, {0, 1, -2.0, -2147483648.0}, {0, 2, 1.5, 8388607},
        {0, 3, -7.0, -32768},
    };
    for (const Case& c : cases) {
        // Four bytes fit the container of whichever format is used.
        std::uint8_t srcb[4] = {}, dstb[4] = {};
        if (c.s == 0) store(0, srcb, {true, static_cast<float>(c.in), 0});
        else store(c.s, srcb, {false, 0, static_cast<std::int64_t>(c.in)});
        void* src[1] = {srcb};
        void* dst[1] = {dstb};
        ASSERT_EQ(VEKPCMUtilityCopy(src, 1, c.s, dst, 1, c.d, 1, 1), 0);
        // Reading the integer field is enough because no case has float, code 0, as its
        // destination.
        EXPECT_EQ(load(c.d, dstb).i, static_cast<std::int64_t>(c.out)) << c.s << "->" << c.d << " of " << c.in;
    }
}

// Planar runs long enough for the vector bodies, at every start offset of the source and
// destination within 16 bytes, equal the element-by-element result of stride 1 into a
// stride-2 buffer.
TEST(PcmCopy, PlanarPathEqualsStridedPathAtAnyAlignment) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.3f, 1.3f);
    for (int s = 0; s < kFormats; ++s) {
        for (int d = 0; d < kFormats; ++d) {
            for (int off = 0; off < 4; ++off) {
                // 203 is not a multiple of 4, 8 or 16, so a loop working in blocks of those sizes
                // is left with a remainder.
                const std::int32_t n = 203;
                std::vector<std::uint8_t> srcb(n * 4 + 64), planar(n * 4 + 64), strided(n * 8 + 64);
                // Source and destination start off and 3 - off containers past a boundary.
                std::uint8_t* sp = srcb.data() + (16 - reinterpret_cast<std::uintptr_t>(srcb.data()) % 16) % 16 + off * bytes_of(s);
                // Rounds up to a 16-byte boundary and then adds the offset. The source moves
                // forward by off containers while the destination moves back from 3, so their
                // offsets in containers never match. At most 15 + 12 bytes of the 64 spare ones
                // are used.
                std::uint8_t* pp = planar.data() + (16 - reinterpret_cast<std::uintptr_t>(planar.data()) % 16) % 16 + (3 - off) * bytes_of(d);
                for (std::int32_t i = 0; i < n; ++i) {
                    Sample x = s == 0 ? Sample{true, u(rng), 0} : Sample{false, 0, static_cast<std::int32_t>(rng())};
                    if (s == VEK_PCM_FORMAT_I16) x.i = static_cast<std::int16_t>(x.i);
                    store(s, sp + i * bytes_of(s), x);
                }
                void* a[1] = {sp};
                void* b[1] = {pp};
                ASSERT_EQ(VEKPCMUtilityCopy(a, 1, s, b, 1, d, 1, n), 0);
                // The first call has advanced a[0] to the end of the run, so the second one needs
                // a fresh pointer to the same source.
                void* c[1] = {sp};
                void* e[1] = {strided.data()};
                ASSERT_EQ(VEKPCMUtilityCopy(c, 1, s, e, 2, d, 1, n), 0);
                for (std::int32_t i = 0; i < n; ++i)
                    ASSERT_TRUE(same(load(d, pp + i * bytes_of(d)),
                                     load(d, strided.data() + 2 * i * bytes_of(d))))
                        << s << "->" << d << " offset " << off << " sample " << i;
            }
        }
    }
}

// Float and I32 containers have the same size, so with equal strides each result lands on its own
// source sample and no unread input is overwritten.
TEST(PcmCopy, InPlaceConversionOfOneBuffer) {
    std::vector<float> x(37);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i) / 40.0f - 0.45f;
    // The conversion destroys the input, so the expected values come from this copy.
    const std::vector<float> orig = x;
    void* src[1] = {x.data()};
    void* dst[1] = {x.data()};
    ASSERT_EQ(VEKPCMUtilityCopy(src, 1, 0, dst, 1, 1, 1, 37), 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::int32_t w;
        // The float storage now holds integer bits, which are copied out rather than read as a
        // float.
        std::memcpy(&w, &x[i], 4);
        EXPECT_EQ(w, reference(0, 1, {true, orig[i], 0}).i);
    }
}

TEST(PcmCopy, InterleavedStereoRoundTripIsUnchanged) {
    // The 9.0 fill lies outside the range of a sine, so a sample that is never written fails the
    // final comparison.
    std::vector<float> inter(2 * 64), l(64), r(64), back(2 * 64, 9.0f);
    for (std::size_t i = 0; i < inter.size(); ++i) inter[i] = std::sin(0.1f * static_cast<float>(i));
    void* src[2] = {inter.data(), inter.data() + 1};
    void* planes[2] = {l.data(), r.data()};
    ASSERT_EQ(VEKPCMUtilityCopy(src, 2, 0, planes, 1, 0, 2, 64), 0);
    // 64 frames at stride 2 advance each pointer by 128 samples; the second channel started one
    // sample in and ends at 129.
    EXPECT_EQ(src[0], inter.data() + 128);
    EXPECT_EQ(src[1], inter.data() + 129);
    // The planes array was advanced by the first call, so the way back starts from new pointers.
    void* in2[2] = {l.data(), r.data()};
    void* out2[2] = {back.data(), back.data() + 1};
    ASSERT_EQ(VEKPCMUtilityCopy(in2, 1, 0, out2, 2, 0, 2, 64), 0);
    EXPECT_EQ(std::memcmp(inter.data(), back.data(), inter.size() * 4), 0);
}

TEST(PcmCopy, ArgumentErrors) {
    std::int32_t a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0}, c[4] = {0, 0, 0, 0};
    // Channel 1 starts two samples into a, which is also where channel 0 ends after two samples.
    // Further down, a + 2 therefore means "advanced" for src[0] but "not moved" for src[1].
    void* src[2] = {a, a + 2};
    void* dst[2] = {b, c};
    // Format codes outside 0..4, negative ones included, are rejected before anything.
    for (int bad : {5, 100, -1, -2147483647 - 1}) {
        EXPECT_EQ(VEKPCMUtilityCopy(src, 1, bad, dst, 1, 1, 2, 2), VEK_PCM_ERR_FORMAT);
        EXPECT_EQ(VEKPCMUtilityCopy(src, 1, 1, dst, 1, bad, 2, 2), VEK_PCM_ERR_FORMAT);
    }
    // nch = 0: nothing touched, even with null arrays.
    EXPECT_EQ(VEKPCMUtilityCopy(nullptr, 1, 1, nullptr, 1, 1, 0, 2), 0);
    EXPECT_EQ(VEKPCMUtilityCopy(src, 1, 1, dst, 1, 1, 0, 2), 0);
    EXPECT_EQ(src[0], a);
    // A negative count moves nothing.
    EXPECT_EQ(VEKPCMUtilityCopy(src, 1, 1, dst, 1, 1, 2, -1), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(src[0], a);
    EXPECT_EQ(dst[0], b);
    // A null second channel: channel 0 converted and advanced, channel 1 not.
    void* dstNull[2] = {b, nullptr};
    // The rejected calls above left src and b as they were, so this one still starts at a[0].
    EXPECT_EQ(VEKPCMUtilityCopy(src, 1, 1, dstNull, 1, 1, 2, 2), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(src[0], a + 2);
    EXPECT_EQ(dstNull[0], b + 2);
    EXPECT_EQ(src[1], a + 2);
    // n = 0 still checks every channel's pointers.
    void* srcNull[2] = {a, nullptr};
    void* dst2[2] = {b, c};
    // The buffers hold integers although the format is float, which does not matter because no
    // sample is converted.
    EXPECT_EQ(VEKPCMUtilityCopy(srcNull, 1, 0, dst2, 1, 0, 2, 0), VEK_PCM_ERR_ARGUMENT);
}

TEST(PcmCopy, ThirtyTwoBitHelpers) {
    std::int32_t a[3] = {2147483647, 128, -129}, b[3] = {};
    void* src[1] = {a};
    void* dst[1] = {b};
    // The last two arguments are the upper and then the lower limit. 2147483647 rounds to 8388608
    // and needs the upper one; 128 and -129 show the round-half-up rule with 1 and -1.
    ASSERT_EQ(VEKPCMUtilityCopy_I32_I32_ASR8(src, 1, dst, 1, 1, 3, 8388607, -8388608), 0);
    EXPECT_EQ(b[0], 8388607);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[2], -1);
    EXPECT_EQ(src[0], a + 3);
    std::int32_t c[6] = {};
    void* s2[1] = {a};
    void* d2[1] = {c};
    ASSERT_EQ(VEKPCMUtilityCopy_I32_I32(s2, 1, d2, 2, 1, 3), 0);
    EXPECT_EQ(c[0], a[0]);
    EXPECT_EQ(c[2], a[1]);
    EXPECT_EQ(c[4], a[2]);
    // The container between two samples at destination stride 2 keeps its zero.
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(d2[0], c + 6);
}

// The step between the stages: trunc(x x 8388607) x 2^-23 without a 24-bit limit.
TEST(PcmCopy, Quantize24KeepsLevelsAboveFullScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float x[] = {1.0f, -1.0f, 0.3f, 2.5f, -40.0f, 1e6f, -1e6f, nan, 0.0f};
    float* planes[1] = {x};
    ASSERT_EQ(VEKPCMUtilityQuantize24(planes, 1, 9), 0);
    // This closed form has no int32 saturation, so it serves 0.3, 2.5 and -40 but not the 1e6
    // inputs, which are compared with literal values.
    auto q = [](double v) { return static_cast<float>(std::trunc(double(float(v) * 8388607.0f)) / 8388608.0); };
    EXPECT_EQ(x[0], 8388607.0f / 8388608.0f);
    EXPECT_EQ(x[1], -8388607.0f / 8388608.0f);
    EXPECT_EQ(x[2], q(0.3f));
    EXPECT_EQ(x[3], q(2.5));
    EXPECT_EQ(x[4], q(-40.0));
    EXPECT_EQ(x[5], 256.0f);   // int32 saturation: 2147483647 x 2^-23 rounds to 256
    EXPECT_EQ(x[6], -256.0f);
    EXPECT_EQ(x[7], 0.0f);
    float* bad[2] = {x, nullptr};
    // x[0] is already quantised, but a second pass would still change it: 8388607/8388608 times
    // 8388607 truncates to 8388606. An unchanged value thus shows that the null second plane was
    // found before the first was written.
    const float keep = x[0];
    EXPECT_EQ(VEKPCMUtilityQuantize24(bad, 2, 9), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(x[0], keep);
}

}  // namespace

namespace {

// Float to 16-bit rounds by adding 0.5 after the product: around every half-way point of
// the 16-bit grid (and past both ends) the planar loop gives the rule's result.
TEST(PcmCopy, FloatToSixteenBitAroundEveryHalfWayPoint) {
    std::vector<float> x;
    // Two steps past each end of the 16-bit range, so saturation is covered as well.
    for (int k = -32770; k <= 32770; ++k) {
        float v = (static_cast<float>(k) + 0.5f) / 32767.0f;
        // Moves two floats below the half-way point; the next loop then takes five adjacent
        // floats, so the point is tested with two neighbours on each side.
        for (int j = 0; j < 2; ++j) v = std::nextafter(v, -2.0f);
        for (int j = 0; j < 5; ++j, v = std::nextafter(v, 2.0f)) x.push_back(v);
    }
    const auto n = static_cast<std::int32_t>(x.size());
    std::vector<std::int16_t> got(x.size());
    void* src[1] = {x.data()};
    void* dst[1] = {got.data()};
    ASSERT_EQ(VEKPCMUtilityCopy(src, 1, VEK_PCM_FORMAT_F32, dst, 1, VEK_PCM_FORMAT_I16, 1, n), 0);
    for (std::int32_t i = 0; i < n; ++i) {
        // The product is rounded to float as in the conversion, while the half is added in double
        // so that the sum does not round a value just below a tie up to the next integer.
        const double p = std::trunc(static_cast<double>(x[i] * 32767.0f) + 0.5);
        // Clamping comes after the truncation; the inputs contain no NaN, so none is handled here.
        const std::int64_t want = p > 32767 ? 32767 : (p < -32768 ? -32768 : static_cast<std::int64_t>(p));
        ASSERT_EQ(got[i], want) << "x = " << x[i];
    }
}

}  // namespace
