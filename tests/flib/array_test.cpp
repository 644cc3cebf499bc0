/*
 * Runs the vek_flib_array functions beside plain reference code and compares the results, mostly
 * bit for bit. A table pairs library calls with loops that compute the same thing, and one driver
 * test feeds both sides identical data over many lengths and alignments, then inspects outputs,
 * inputs and guard regions. The later tests take functions that need checks of their own, such as
 * sums whose order matters, overlapping buffers, channel layouts and block exponents. Random data
 * comes from fixed seeds, so a failure repeats. Reordering the library's arithmetic can fail a
 * test even where the result is no less accurate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "flib/vek-flib-array-f32.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace {

using vek_test::float_bits;
using vek_test::GuardedBlock;

// ---------------------------------------------------------------------------------------
// Every element-wise member against a plain loop written here, for every length 0..40
// and every 4-byte alignment of its inputs and outputs, bit for bit, with guard regions
// around every array.
// ---------------------------------------------------------------------------------------

enum class Ty { F32, FC32, I16, I32, F64 };

// These sizes set both the block allocations and the byte count of the final comparison, so a
// wrong size here would leave elements unchecked or run past a block. The return after the switch
// serves a value outside the enumerators.
std::size_t elem_bytes(Ty t) {
    switch (t) {
        case Ty::F32: return 4;
        case Ty::FC32: return 8;
        case Ty::I16: return 2;
        case Ty::I32: return 4;
        case Ty::F64: return 8;
    }
    return 0;
}

// Floats per element where the element is float-based.
std::size_t elem_floats(Ty t) { return t == Ty::FC32 ? 2 : 1; }

using Arrays = std::vector<void*>;
using Fn = std::function<std::int32_t(const Arrays& in, const Arrays& out, std::uint32_t n)>;

// One row of the comparison table. The driver builds one block per entry of ins and outs and
// passes the pointers in that same order, so the index used inside lib and ref must match the
// position in these lists.
struct Member {
    std::string name;
    std::vector<Ty> ins;   // arrays only read
    std::vector<Ty> outs;  // arrays written (and read, for accumulators), pre-filled
    // Both callables return a status, and the driver compares the two. The references return 0, so
    // a library call has to return 0 as well, also for n = 0.
    Fn lib;
    Fn ref;
};

// Arrays holds untyped pointers so that one signature serves the different element types. These
// casts check nothing: the type must agree with the Ty listed for that position.
float* F(void* p) { return static_cast<float*>(p); }
fc32* C(void* p) { return static_cast<fc32*>(p); }
std::int16_t* S(void* p) { return static_cast<std::int16_t*>(p); }

// Test data: mixed magnitudes and signs, signed zeros, and a NaN at positions that differ
// from array to array (so that no operation meets two NaNs, whose payload choice would
// depend on operand order).
void fill_data(void* p, Ty t, std::size_t n, unsigned seed) {
    // The content depends on the seed, type and length alone. The driver relies on this to give
    // the library and the reference output the same starting values from two separate calls.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    // Values go in through memcpy on a byte pointer, so the fill makes no assumption about the
    // alignment of the block.
    auto* bytes = static_cast<std::uint8_t*>(p);
    if (t == Ty::F32 || t == Ty::FC32) {
        // A complex element counts as two floats here, so the zero and NaN positions below are
        // float indices. Index 5, for example, is the imaginary part of element 2.
        const std::size_t nf = n * elem_floats(t);
        for (std::size_t i = 0; i < nf; ++i) {
            float v = d(rng);
            // Every fifth float becomes a zero of random sign. The byte comparison tells -0.0 from
            // 0.0, so a member that loses the sign of zero is caught.
            if (i % 5 == 0) v = (rng() & 1) ? 0.0f : -0.0f;
            // The remainder lies between 3 and 19 and moves with the seed: seed 1 puts NaNs at 4,
            // 27 and so on, seed 2 at 5, 28 and so on. This line runs after the zero rule and wins
            // where both apply, as at index 5 with seed 2.
            if (i % 23 == 3 + seed % 17) v = std::numeric_limits<float>::quiet_NaN();
            std::memcpy(bytes + 4 * i, &v, 4);
        }
    } else if (t == Ty::I16) {
        for (std::size_t i = 0; i < n; ++i) {
            // The cast keeps the low 16 bits of the generator's word, so samples cover the whole
            // range including -32768. Zeros are placed at indices 1, 5, 9 and so on.
            std::int16_t v = static_cast<std::int16_t>(rng());
            if (i % 4 == 1) v = 0;
            std::memcpy(bytes + 2 * i, &v, 2);
        }
    } else if (t == Ty::I32) {
        for (std::size_t i = 0; i < n; ++i) {
            // Full-range integers matter for the i32 conversion: above 2^24 not every integer fits
            // a float, so the rounding of the conversion itself is compared too.
            std::int32_t v = static_cast<std::int32_t>(rng());
            std::memcpy(bytes + 4 * i, &v, 4);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // Doubles appear in the table as an output to be cleared. The random content makes an
            // element that was skipped show up.
            double v = d(rng);
            std::memcpy(bytes + 8 * i, &v, 8);
        }
    }
}

// The library call and its reference share these constants. For kD the reciprocal 1/3 is not
// exact, so x * (1/3) and x / 3 can differ in the last bit, and the reference pins the multiplying
// form.
constexpr float kG = 0.7071068f;
constexpr float kD = 3.0f;

// Builds the comparison table. The generic helpers cover the common shapes, and members with
// another argument order, extra arguments or an accumulating output get a row written out in full.
// A new row needs a reference with the same grouping of operations as the library, since the
// driver accepts no rounding difference.
std::vector<Member> members() {
    std::vector<Member> m;
    const auto F1 = std::vector<Ty>{Ty::F32};
    const auto F2 = std::vector<Ty>{Ty::F32, Ty::F32};
    const auto C1 = std::vector<Ty>{Ty::FC32};
    const auto C2 = std::vector<Ty>{Ty::FC32, Ty::FC32};
    const auto none = std::vector<Ty>{};

    // Out of place: f32 -> f32.
    auto unary = [&](std::string name, auto lib, auto op) {
        // The closures capture lib and op by value because they are stored in the table and run
        // after this helper has returned. Each unary member gets a second row with input and
        // output at the same address.
        m.push_back({name, F1, F1,
                     [lib](const Arrays& i, const Arrays& o, std::uint32_t n) { return lib(F(i[0]), F(o[0]), n); },
                     [op](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = op(F(i[0])[k]);
                         return 0;
                     }});
        // The same member in place.
        m.push_back({name + " in place", none, F1,
                     [lib](const Arrays&, const Arrays& o, std::uint32_t n) { return lib(F(o[0]), F(o[0]), n); },
                     [op](const Arrays&, const Arrays& o, std::uint32_t n) {
                         // In place, the element is read and replaced within the same step, so no
                         // later step reads a changed value. The output's pre-filled content is
                         // the input here.
                         for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = op(F(o[0])[k]);
                         return 0;
                     }});
    };
    // The operand order handed to op is that of the library call. It matters for min and max,
    // which are not symmetric for NaN or for zeros of opposite sign.
    auto binary = [&](std::string name, auto lib, auto op) {
        m.push_back({name, F2, F1,
                     [lib](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         return lib(F(i[0]), F(i[1]), F(o[0]), n);
                     },
                     [op](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = op(F(i[0])[k], F(i[1])[k]);
                         return 0;
                     }});
    };
    // Complex arrays element-wise on their floats (fop) or on whole elements (cop).
    auto unary_c = [&](std::string name, auto lib, auto fop) {
        // The flag tells fop which half of the element it handles, false for the real part and
        // true for the imaginary one. Scaling and copying ignore it, while conjugation needs it.
        m.push_back({name, C1, C1,
                     [lib](const Arrays& i, const Arrays& o, std::uint32_t n) { return lib(C(i[0]), C(o[0]), n); },
                     [fop](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         for (std::uint32_t k = 0; k < n; ++k) {
                             C(o[0])[k].re = fop(C(i[0])[k].re, false);
                             C(o[0])[k].im = fop(C(i[0])[k].im, true);
                         }
                         return 0;
                     }});
    };

    unary("multiply_by_scalar_f32",
          [](const float* a, float* o, std::uint32_t n) { return vek_flib_array_multiply_by_scalar_f32(a, o, kG, n); },
          [](float x) { return x * kG; });
    // Division is specified as one multiplication by the rounded reciprocal. A reference written
    // as x / kD would fail on last-bit differences.
    unary("divide_by_scalar_f32",
          [](const float* a, float* o, std::uint32_t n) { return vek_flib_array_divide_by_scalar_f32(a, o, kD, n); },
          [](float x) { return x * (1.0f / kD); });
    // The factor is a single float constant, applied in one multiplication. Computing 180 / pi in
    // steps inside the library could round differently and break the bit match.
    unary("radians_to_degrees_f32", vek_flib_array_radians_to_degrees_f32, [](float x) { return x * 57.29578f; });
    unary("degrees_to_radians_f32", vek_flib_array_degrees_to_radians_f32, [](float x) { return x * 0.017453292f; });
    // Both zeros satisfy x >= 0 and give 1, so there is no zero result. NaN fails the comparison
    // and gives -1.
    unary("sign_f32", vek_flib_array_sign_f32, [](float x) { return x >= 0.0f ? 1.0f : -1.0f; });
    // Here zeros of either sign give +0.0. NaN fails both comparisons and also ends as +0.0.
    unary("sign_zero_f32", vek_flib_array_sign_zero_f32,
          [](float x) { return x > 0.0f ? 1.0f : x < 0.0f ? -1.0f : 0.0f; });
    unary("copy_f32", vek_flib_array_copy_f32, [](float x) { return x; });

    m.push_back({"multiply_by_scalar_f32_inplace", none, F1,
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_multiply_by_scalar_f32_inplace(F(o[0]), kG, n);
                 },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = F(o[0])[k] * kG;
                     return 0;
                 }});
    // The output is an accumulator, so its starting content is part of the result. Product and sum
    // are rounded separately in the library and the loop alike, or not at all: a fused
    // multiply-add on one side alone could change the last bit.
    m.push_back({"multiply_by_scalar_and_add_to_output_f32", F1, F1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_multiply_by_scalar_and_add_to_output_f32(F(i[0]), F(o[0]), kG, n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = F(i[0])[k] * kG + F(o[0])[k];
                     return 0;
                 }});
    // The accumulator is the first argument of the library call and the added array the second,
    // the reverse of the usual input-then-output order. The same holds for mul2_acc_f32 below.
    m.push_back({"acc_f32", F1, F1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) { return vek_flib_array_acc_f32(F(o[0]), F(i[0]), n); },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = F(o[0])[k] + F(i[0])[k];
                     return 0;
                 }});
    m.push_back({"mul2_acc_f32", F1, F1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_mul2_acc_f32(F(o[0]), F(i[0]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = F(o[0])[k] * F(i[0])[k];
                     return 0;
                 }});
    m.push_back({"fill_f32", none, F1,
                 [](const Arrays&, const Arrays& o, std::uint32_t n) { return vek_flib_array_fill_f32(F(o[0]), -0.375f, n); },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = -0.375f;
                     return 0;
                 }});
    m.push_back({"reverse_f32", none, F1,
                 [](const Arrays&, const Arrays& o, std::uint32_t n) { return vek_flib_array_reverse_f32(F(o[0]), n); },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     // The reference needs a copy because writing the front would destroy values
                     // still to be moved to the back. With n = 5, element 0 takes t[4]. For n = 0
                     // the loop does not run, so the unsigned n - 1 is not evaluated.
                     std::vector<float> t(F(o[0]), F(o[0]) + n);
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = t[n - 1 - k];
                     return 0;
                 }});

    binary("add2_f32", vek_flib_array_add2_f32, [](float a, float b) { return a + b; });
    binary("mul2_f32", vek_flib_array_mul2_f32, [](float a, float b) { return a * b; });
    // When the comparison is false the second operand is returned. A NaN on either side therefore
    // gives b, and so do equal values, which makes min(0.0, -0.0) equal to -0.0. The maximum below
    // follows the same rule.
    binary("min_f32", vek_flib_array_min_f32, [](float a, float b) { return a < b ? a : b; });
    binary("max_f32", vek_flib_array_max_f32, [](float a, float b) { return a > b ? a : b; });
    m.push_back({"clamp_f32", {Ty::F32, Ty::F32, Ty::F32}, F1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_clamp_f32(F(i[0]), F(i[1]), F(i[2]), F(o[0]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) {
                         const float x = F(i[0])[k], lo = F(i[1])[k], hi = F(i[2])[k];
                         // The lower limit is applied first, then the upper one, so hi wins where
                         // the random limits cross: x = 0, lo = 1, hi = -1 gives m1 = 1 and then
                         // -1. A NaN in x is replaced by lo, and a NaN in lo passes to m1 and is
                         // replaced by hi, but a NaN in hi comes out.
                         const float m1 = x > lo ? x : lo;
                         F(o[0])[k] = m1 < hi ? m1 : hi;
                     }
                     return 0;
                 }});
    m.push_back({"select_greater_zero_f32", {Ty::F32, Ty::F32, Ty::F32}, F1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_select_greater_zero_f32(F(i[0]), F(i[1]), F(i[2]), F(o[0]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     // Zero, negative values and NaN in the first array pick from the third, since
                     // the test is a strict greater-than.
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = F(i[0])[k] > 0 ? F(i[1])[k] : F(i[2])[k];
                     return 0;
                 }});

    unary_c("multiply_by_scalar_fc32",
            [](const fc32* a, fc32* o, std::uint32_t n) { return vek_flib_array_multiply_by_scalar_fc32(a, o, kG, n); },
            [](float x, bool) { return x * kG; });
    unary_c("divide_by_scalar_fc32",
            [](const fc32* a, fc32* o, std::uint32_t n) { return vek_flib_array_divide_by_scalar_fc32(a, o, kD, n); },
            [](float x, bool) { return x * (1.0f / kD); });
    unary_c("conjugate_fc32", vek_flib_array_conjugate_fc32, [](float x, bool im) {
        std::uint32_t b;
        std::memcpy(&b, &x, 4);
        // Flipping the sign bit is defined for every pattern, so zeros and NaNs change sign as
        // well. Computing 0 - x would turn +0.0 into +0.0 and fail the byte comparison.
        if (im) b ^= 0x80000000u;
        std::memcpy(&x, &b, 4);
        return x;
    });
    unary_c("copy_fc32", vek_flib_array_copy_fc32, [](float x, bool) { return x; });
    m.push_back({"add2_fc32", C2, C1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_add2_fc32(C(i[0]), C(i[1]), C(o[0]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k)
                         C(o[0])[k] = fc32{C(i[0])[k].re + C(i[1])[k].re, C(i[0])[k].im + C(i[1])[k].im};
                     return 0;
                 }});
    m.push_back({"mul2_fc32", C2, C1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_mul2_fc32(C(i[0]), C(i[1]), C(o[0]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) {
                         const fc32 a = C(i[0])[k], b = C(i[1])[k];
                         // Each part is two products and one combination, each rounded to float.
                         // Swapping the complex operands leaves the value mathematically equal,
                         // but the imaginary part then adds its products in the other order.
                         C(o[0])[k] = fc32{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
                     }
                     return 0;
                 }});
    // The four inputs are the first factors of both channels, then the second factors, so channel
    // ch reads arrays ch and 2 + ch. The two outputs are independent accumulators.
    m.push_back({"mul2_acc_stereo_fc32", {Ty::FC32, Ty::FC32, Ty::FC32, Ty::FC32}, C2,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_mul2_acc_stereo_fc32(C(i[0]), C(i[1]), C(i[2]), C(i[3]), C(o[0]), C(o[1]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (int ch = 0; ch < 2; ++ch)
                         for (std::uint32_t k = 0; k < n; ++k) {
                             const fc32 a = C(i[ch])[k], b = C(i[2 + ch])[k];
                             const float re = a.re * b.re - a.im * b.im;
                             const float im = a.re * b.im + a.im * b.re;
                             // The product is finished before it is added to the accumulator, and
                             // this grouping holds at every length. The single-channel test
                             // further down uses a different grouping for its last elements.
                             C(o[ch])[k].re = C(o[ch])[k].re + re;
                             C(o[ch])[k].im = C(o[ch])[k].im + im;
                         }
                     return 0;
                 }});
    m.push_back({"fill_fc32", none, C1,
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     // The imaginary fill is negative zero, so a fill that reduced it to a plain
                     // zero would fail the byte comparison.
                     return vek_flib_array_fill_fc32(C(o[0]), 1.5f, -0.0f, n);
                 },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) C(o[0])[k] = fc32{1.5f, -0.0f};
                     return 0;
                 }});
    m.push_back({"reverse_fc32", none, C1,
                 [](const Arrays&, const Arrays& o, std::uint32_t n) { return vek_flib_array_reverse_fc32(C(o[0]), n); },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     std::vector<fc32> t(C(o[0]), C(o[0]) + n);
                     for (std::uint32_t k = 0; k < n; ++k) C(o[0])[k] = t[n - 1 - k];
                     return 0;
                 }});
    m.push_back({"copy_f32_to_fc32", F1, C1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_copy_f32_to_fc32(F(i[0]), C(o[0]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     // The imaginary part must be written as +0.0. The output starts with random
                     // data, so leaving it alone would be noticed.
                     for (std::uint32_t k = 0; k < n; ++k) C(o[0])[k] = fc32{F(i[0])[k], 0.0f};
                     return 0;
                 }});
    m.push_back({"copy_fc32_to_f32", C1, F1,
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_copy_fc32_to_f32(C(i[0]), F(o[0]), n);
                 },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = C(i[0])[k].re;
                     return 0;
                 }});

    // Fills and copies of the other element types.
    m.push_back({"zero_f32", none, F1,
                 [](const Arrays&, const Arrays& o, std::uint32_t n) { return vek_flib_array_zero_f32(F(o[0]), n); },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = 0.0f;
                     return 0;
                 }});
    m.push_back({"zero_fc32", none, C1,
                 [](const Arrays&, const Arrays& o, std::uint32_t n) { return vek_flib_array_zero_fc32(C(o[0]), n); },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) C(o[0])[k] = fc32{0.0f, 0.0f};
                     return 0;
                 }});
    m.push_back({"zero_f64", none, {Ty::F64},
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     return vek_flib_array_zero_f64(static_cast<double*>(o[0]), n);
                 },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) static_cast<double*>(o[0])[k] = 0.0;
                     return 0;
                 }});
    m.push_back({"zero_i16", none, {Ty::I16},
                 [](const Arrays&, const Arrays& o, std::uint32_t n) { return vek_flib_array_zero_i16(S(o[0]), n); },
                 [](const Arrays&, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) S(o[0])[k] = 0;
                     return 0;
                 }});
    m.push_back({"copy_i16", {Ty::I16}, {Ty::I16},
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) { return vek_flib_array_copy_i16(S(i[0]), S(o[0]), n); },
                 [](const Arrays& i, const Arrays& o, std::uint32_t n) {
                     for (std::uint32_t k = 0; k < n; ++k) S(o[0])[k] = S(i[0])[k];
                     return 0;
                 }});
    // Conversions with exponents inside the documented range.
    for (std::int32_t e : {-2, 0, 15, 30}) {
        m.push_back({"denormalize_i16_f32 exp " + std::to_string(e), {Ty::I16}, F1,
                     [e](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         return vek_flib_array_denormalize_i16_f32(S(i[0]), F(o[0]), e, n);
                     },
                     [e](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         // A sample is multiplied by 2^-e. With e = 15, 16384 becomes 0.5, and
                         // with e = -2, 3 becomes 12. The shift is the reason for stopping at 30:
                         // 1 << 31 does not fit a signed 32-bit integer. Exponents beyond that are
                         // tested separately with ldexp.
                         const float s = e >= 0 ? 1.0f / float(std::int32_t(1) << e) : float(std::int32_t(1) << -e);
                         for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = float(S(i[0])[k]) * s;
                         return 0;
                     }});
    }
    for (std::int32_t e : {0, 7, 30}) {
        m.push_back({"denormalize_i32_f32 exp " + std::to_string(e), {Ty::I32}, F1,
                     [e](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         return vek_flib_array_denormalize_i32_f32(static_cast<std::int32_t*>(i[0]), F(o[0]), e, n);
                     },
                     [e](const Arrays& i, const Arrays& o, std::uint32_t n) {
                         const float s = 1.0f / float(std::int32_t(1) << e);
                         // The integer is first rounded to float and then scaled. For these
                         // exponents the scale is an exact power of two, so the conversion is the
                         // one step that rounds.
                         for (std::uint32_t k = 0; k < n; ++k) F(o[0])[k] = float(static_cast<std::int32_t*>(i[0])[k]) * s;
                         return 0;
                     }});
    }
    return m;
}

TEST(ArrayMembers, EqualAPlainLoopAtEveryLengthAndAlignment) {
    // Four input offsets times four output offsets over 41 lengths give 656 runs per table row.
    const std::size_t offsets[] = {0, 4, 8, 12};
    for (const Member& mb : members()) {
        SCOPED_TRACE(mb.name);
        // Length 0 must be accepted, and lengths up to 40 cover several groups of four or eight
        // elements with each possible remainder.
        for (std::uint32_t n = 0; n <= 40; ++n) {
            for (std::size_t off_in : offsets) {
                for (std::size_t off_out : offsets) {
                    // The blocks are built anew for each run, so one run's output cannot serve as
                    // correct-looking content for the next.
                    std::vector<GuardedBlock> lib_in, lib_out, ref_out;
                    std::vector<std::vector<std::uint8_t>> in_copy;
                    Arrays li, lo, ro;
                    unsigned seed = 1;
                    for (std::size_t k = 0; k < mb.ins.size(); ++k) {
                        const std::size_t bytes = n * elem_bytes(mb.ins[k]);
                        // Neighbouring arrays get different alignments: with off_in = 12, the
                        // first three inputs sit at offsets 12, 0 and 4. Code that takes the
                        // alignment of one array as that of another would be exposed.
                        lib_in.emplace_back(bytes, (off_in + 4 * k) % 16);
                        fill_data(lib_in.back().data(), mb.ins[k], n, seed++);
                        // The snapshot is kept as bytes, so an unchanged NaN compares equal in the
                        // later check.
                        in_copy.emplace_back(lib_in.back().data(), lib_in.back().data() + bytes);
                    }
                    for (std::size_t k = 0; k < mb.outs.size(); ++k) {
                        const std::size_t bytes = n * elem_bytes(mb.outs[k]);
                        // Doubles need 8-byte alignment, so the offsets 0, 4, 8, 12 map to 0, 8,
                        // 0, 8. The other types move by 4 bytes per array, like the inputs.
                        const std::size_t off = mb.outs[k] == Ty::F64 ? 8 * ((off_out / 4) % 2) : (off_out + 4 * k) % 16;
                        lib_out.emplace_back(bytes, off);
                        // The reference output stays at offset 0 throughout, because the expected
                        // bytes must not depend on alignment.
                        ref_out.emplace_back(bytes, 0);
                        fill_data(lib_out.back().data(), mb.outs[k], n, seed);
                        // The seed advances only after the second fill. Both outputs must start
                        // equal, or every accumulating member would differ before it ran.
                        fill_data(ref_out.back().data(), mb.outs[k], n, seed++);
                    }
                    // Pointers are collected once the vectors are complete, since a growing vector
                    // may relocate its elements.
                    for (auto& b : lib_in) li.push_back(b.data());
                    for (auto& b : lib_out) lo.push_back(b.data());
                    for (auto& b : ref_out) ro.push_back(b.data());
                    // The reference reads the untouched inputs of the library run.
                    const std::int32_t rc = mb.lib(li, lo, n);
                    // The reference runs second on the same input blocks. Its result would be
                    // worthless if the library had altered them, which the comparison with in_copy
                    // rules out below.
                    const std::int32_t rref = mb.ref(li, ro, n);
                    ASSERT_EQ(rc, rref) << "n " << n;
                    for (std::size_t k = 0; k < lib_in.size(); ++k) {
                        ASSERT_TRUE(lib_in[k].GuardsIntact());
                        ASSERT_TRUE(std::equal(in_copy[k].begin(), in_copy[k].end(), lib_in[k].data()))
                            << "input " << k << " changed, n " << n;
                    }
                    for (std::size_t k = 0; k < lib_out.size(); ++k) {
                        ASSERT_TRUE(lib_out[k].GuardsIntact()) << "n " << n << " offsets " << off_in << "/" << off_out;
                        // memcmp compares bit patterns. A float comparison would reject equal NaNs
                        // and accept -0.0 in place of 0.0. For n = 0 it compares nothing and
                        // returns 0. The first mismatch ends the whole test, so later table rows
                        // are not run.
                        ASSERT_EQ(std::memcmp(lib_out[k].data(), ref_out[k].data(), n * elem_bytes(mb.outs[k])), 0)
                            << "n " << n << " offsets " << off_in << "/" << off_out;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Members with their own structure
// ---------------------------------------------------------------------------------------

// The vector stages add the product's real part (ar*br - ai*bi) and imaginary part to acc;
// the last n mod 4 elements run scalar, adding acc.re before subtracting ai*bi. Any
// alignment is accepted; all of it against a double-precision product too.
TEST(ArrayMembers, ComplexMultiplyAccumulate) {
    // Lengths up to 100 give long vector stretches as well as the remainders 0 to 3.
    for (std::uint32_t n = 0; n <= 100; ++n) {
        for (std::size_t off : {0u, 4u, 8u, 12u}) {
            // The second factor is placed 8 bytes away from the other two arrays modulo 16, so the
            // three never share one alignment.
            GuardedBlock a(8 * n, off), b(8 * n, (off + 8) % 16), acc(8 * n, off);
            fill_data(a.data(), Ty::FC32, n, 11);
            fill_data(b.data(), Ty::FC32, n, 12);
            std::vector<fc32> x(n), y(n), z0(n);
            std::mt19937 rng(n);
            std::uniform_real_distribution<float> d(-2.0f, 2.0f);
            for (std::uint32_t i = 0; i < n; ++i) {
                // Finite data here: NaNs would defeat the double-precision comparison.
                x[i] = fc32{d(rng), d(rng)};
                y[i] = fc32{d(rng), d(rng)};
                z0[i] = fc32{d(rng), d(rng)};
            }
            // The plain vectors keep the starting values, above all the accumulator's, which the
            // call overwrites and the expected result still needs.
            std::copy_n(reinterpret_cast<const std::uint8_t*>(x.data()), 8 * n, a.data());
            std::copy_n(reinterpret_cast<const std::uint8_t*>(y.data()), 8 * n, b.data());
            std::copy_n(reinterpret_cast<const std::uint8_t*>(z0.data()), 8 * n, acc.data());
            ASSERT_EQ(vek_flib_array_mul2_acc_fc32(C(a.data()), C(b.data()), C(acc.data()), n), 0);
            ASSERT_TRUE(acc.GuardsIntact()) << n;
            // For n = 7 this is 4: elements 0 to 3 follow the vector grouping and 4 to 6 the
            // scalar one.
            const std::uint32_t vec_end = n - n % 4;
            for (std::uint32_t i = 0; i < n; ++i) {
                fc32 got;
                std::memcpy(&got, acc.data() + 8 * i, 8);
                const fc32 p = x[i], q = y[i], s = z0[i];
                fc32 want;
                if (i < vec_end) {
                    // The parentheses are what separates the two branches. In floats near 1e8 the
                    // spacing is 8, so adding products 5 and -3 to 1e8 gives 1e8 when they are
                    // combined first, but 100000008 when they are added one after the other.
                    want = fc32{s.re + (p.re * q.re - p.im * q.im), s.im + (p.re * q.im + p.im * q.re)};
                } else {
                    want = fc32{s.re + p.re * q.re - p.im * q.im, s.im + p.re * q.im + p.im * q.re};
                }
                ASSERT_EQ(float_bits(got.re), float_bits(want.re)) << "n " << n << " i " << i;
                ASSERT_EQ(float_bits(got.im), float_bits(want.im)) << "n " << n << " i " << i;
                // An independent check that the value is right and not just equal to the same
                // float formula. Inputs do not exceed 2 in magnitude, so a result cannot exceed
                // 10, where neighbouring floats are less than 1e-6 apart.
                const double re = double(s.re) + double(p.re) * q.re - double(p.im) * q.im;
                const double im = double(s.im) + double(p.re) * q.im + double(p.im) * q.re;
                EXPECT_NEAR(got.re, re, 2e-6);
                EXPECT_NEAR(got.im, im, 2e-6);
            }
        }
    }
}

// Lengths from 8 up are held to a tolerance, while shorter ones must match the in-order sum
// exactly. The average is then checked against the library's own sum.
TEST(ArrayMembers, SumAndAverage) {
    for (std::uint32_t n = 0; n <= 40; ++n) {
        for (std::size_t off : {0u, 4u, 8u, 12u}) {
            vek_test::GuardedBuffer<float> x(n, off);
            std::mt19937 rng(n + 100);
            std::uniform_real_distribution<float> d(-1.0f, 1.0f);
            double exact = 0, mag = 0;
            // Accumulated in float and in index order, this is the exact expectation for short
            // inputs. The double sum beside it is the reference for the tolerance.
            float sequential = 0.0f;
            for (std::uint32_t i = 0; i < n; ++i) {
                x[i] = d(rng);
                exact += x[i];
                // The error of a float sum grows with the sum of magnitudes and not with the
                // result, which may nearly cancel. The added 1 in the tolerance keeps it above
                // zero for an empty input.
                mag += std::fabs(x[i]);
                sequential += x[i];
            }
            // Neither start value is a valid answer for n = 0, so a call that returned early
            // without writing would fail there.
            float s = -1, avg = -1;
            ASSERT_EQ(vek_flib_array_sum_f32(x.data(), n, &s), 0);
            ASSERT_EQ(vek_flib_array_average_f32(x.data(), n, &avg), 0);
            EXPECT_NEAR(s, exact, 1e-6 * (mag + 1));
            if (n < 8) {  // short vectors run in order
                EXPECT_EQ(float_bits(s), float_bits(sequential)) << n;
            }
            if (n == 0) {
                EXPECT_EQ(float_bits(s), float_bits(0.0f));
                // An empty average is 0 / 0, hence NaN, and is still reported with status 0.
                // Callers have to handle that themselves.
                EXPECT_TRUE(std::isnan(avg));
            } else {
                EXPECT_EQ(float_bits(avg), float_bits(s / float(n)));
            }
        }
    }
    // Four lanes combined as (l0 + l1) + (l2 + l3): 1e8 cancels in lane 0 and survives the
    // lane combination exactly, where an in-order sum would lose the small terms.
    alignas(16) float v[8] = {1e8f, 1.0f, 1.0f, 1.0f, -1e8f, 1.0f, 1.0f, 1.0f};
    float s = 0;
    vek_flib_array_sum_f32(v, 8, &s);
    // Lane 0 holds 1e8 - 1e8 = 0 and the other lanes 2 each, so (0 + 2) + (2 + 2) = 6. In order,
    // the first three ones vanish beside 1e8, whose float spacing is 8, and the sum would be 3.
    EXPECT_EQ(s, 6.0f);
}

// Zeros of either sign and NaNs do not count as nonzero; a single other value, however small,
// does. An array made up of NaNs therefore reports 0.
TEST(ArrayMembers, CheckNonzero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> x;
        std::int32_t expect;
    } cases[] = {
        {{}, 0},
        {{0.0f, 0.0f, 0.0f}, 0},
        {{-0.0f, -0.0f}, 0},
        {{nan, nan, nan, nan}, 0},
        {{0.0f, nan, -0.0f, 1e-30f}, 1},
        {{-0.0f, -3.0f}, 1},
        {std::vector<float>(37, 0.0f), 0},
    };
    // For the empty case data() may be a null pointer, so the function has to accept one when the
    // length is 0.
    for (const Case& c : cases) EXPECT_EQ(vek_flib_array_check_nonzero_f32(c.x.data(), std::uint32_t(c.x.size())), c.expect);
    std::vector<float> late(37, 0.0f);
    // Index 36 is one element past nine groups of four, so a scan that skipped the remainder would
    // miss it.
    late[36] = 2.0f;
    EXPECT_EQ(vek_flib_array_check_nonzero_f32(late.data(), 37), 1);

    const std::int16_t z[5] = {0, 0, 0, 0, 0};
    const std::int16_t nz[5] = {0, 0, 0, 0, -1};
    EXPECT_EQ(vek_flib_array_check_nonzero_i16(z, 5), 0);
    EXPECT_EQ(vek_flib_array_check_nonzero_i16(nz, 5), 1);
    // The length is one short of the -1, so a scan reading beyond n would wrongly return 1.
    EXPECT_EQ(vek_flib_array_check_nonzero_i16(nz, 4), 0);
}

// The float and complex views share one start address. Widening has to cope with its own overlap:
// element 1 goes to floats 2 and 3, which still hold inputs 2 and 3, so a simple front-to-back
// loop would destroy them.
TEST(ArrayMembers, WideningAndNarrowingInPlace) {
    for (std::uint32_t n : {0u, 1u, 5u, 33u}) {
        // The buffer holds the wider form, two floats per element. Offset 4 also leaves the
        // complex view off an 8-byte boundary.
        vek_test::GuardedBuffer<float> buf(2 * n, 4);
        for (std::uint32_t i = 0; i < n; ++i) buf[i] = float(i) + 0.5f;
        // The second half holds a recognisable nonzero value, so an imaginary part left unwritten
        // there would be seen.
        for (std::uint32_t i = n; i < 2 * n; ++i) buf[i] = -7.0f;
        ASSERT_EQ(vek_flib_array_copy_f32_to_fc32(buf.data(), reinterpret_cast<fc32*>(buf.data()), n), 0);
        for (std::uint32_t i = 0; i < n; ++i) {
            EXPECT_EQ(buf[2 * i], float(i) + 0.5f);
            EXPECT_EQ(float_bits(buf[2 * i + 1]), 0u);
        }
        if (n > 0) buf[1] = 99.0f;  // an imaginary part, which narrowing drops
        // Narrowing can run front to back, since element i is read from float 2i, never before the
        // place it is written to.
        ASSERT_EQ(vek_flib_array_copy_fc32_to_f32(reinterpret_cast<fc32*>(buf.data()), buf.data(), n), 0);
        for (std::uint32_t i = 0; i < n; ++i) EXPECT_EQ(buf[i], float(i) + 0.5f);
        EXPECT_TRUE(buf.GuardsIntact());
    }
}

// Values pass from planes to interleaved frames and back to fresh planes, so both directions are
// checked against the same formula.
TEST(ArrayMembers, InterleaveAndDeinterleave) {
    for (std::uint32_t nch : {1u, 2u, 3u, 8u}) {
        for (std::uint32_t n : {0u, 1u, 17u}) {
            std::vector<vek_test::GuardedBuffer<float>> planes;
            for (std::uint32_t c = 0; c < nch; ++c) {
                planes.emplace_back(n, 4 * c % 16);
                // With at most 17 samples per channel, 100 * c + i is unique, and a wrong value
                // names the channel and sample it came from.
                for (std::uint32_t i = 0; i < n; ++i) planes[c][i] = float(100 * c + i);
            }
            std::vector<const float*> in_ptrs;
            std::vector<float*> out_ptrs;
            for (auto& p : planes) in_ptrs.push_back(p.data());
            vek_test::GuardedBuffer<float> inter(n * nch, 8);
            ASSERT_EQ(vek_flib_array_interleave_f32(in_ptrs.data(), inter.data(), n, nch), 0);
            // A frame holds one sample of each channel side by side. With three channels, sample 2
            // of channel 1 is at index 2 * 3 + 1 = 7 and holds 102.
            for (std::uint32_t i = 0; i < n; ++i)
                for (std::uint32_t c = 0; c < nch; ++c) ASSERT_EQ(inter[i * nch + c], float(100 * c + i));
            EXPECT_TRUE(inter.GuardsIntact());
            std::vector<vek_test::GuardedBuffer<float>> back;
            for (std::uint32_t c = 0; c < nch; ++c) back.emplace_back(n, 12);
            for (auto& p : back) out_ptrs.push_back(p.data());
            ASSERT_EQ(vek_flib_array_deinterleave_f32(inter.data(), out_ptrs.data(), n, nch), 0);
            for (std::uint32_t c = 0; c < nch; ++c) {
                for (std::uint32_t i = 0; i < n; ++i) ASSERT_EQ(back[c][i], float(100 * c + i));
                EXPECT_TRUE(back[c].GuardsIntact());
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Block-exponent conversions
// ---------------------------------------------------------------------------------------

TEST(ArrayMembers, NormalizeExamples) {
    // Fixed cases of the shared exponent. In the first, the peak 0.5 gets exponent 16: 0.5 * 2^16
    // * 32767/32768 = 32767, and -0.25 gives -16383.5, which rounds to -16384. For 0.75 with
    // exponent 15 the product is 24575.25, hence 24575. A block of zeros, or one holding a NaN or
    // an infinity, yields exponent 0 and zeros throughout, even for its finite elements.
    struct Case {
        std::vector<float> in;
        std::int32_t exp;
        std::vector<std::int16_t> out;
    } cases[] = {
        {{0.5f, -0.25f}, 16, {32767, -16384}},
        {{0.75f}, 15, {24575}},
        {{0.0f, -0.0f, 0.0f}, 0, {0, 0, 0}},
        {{std::numeric_limits<float>::quiet_NaN(), 0.0f}, 0, {0, 0}},
        {{std::numeric_limits<float>::infinity(), 0.5f}, 0, {0, 0}},
        // Half away from zero: 0.5 scaled to 32767 halves to 16383.5 -> 16384 and -16384.
        {{1.0f, 0.5f, -0.5f}, 15, {32767, 16384, -16384}},
    };
    for (const Case& c : cases) {
        // Outputs and exponent start with values that occur in no expected result, so anything
        // left unwritten fails.
        std::vector<std::int16_t> out(c.in.size(), 123);
        std::int32_t e = -99;
        ASSERT_EQ(vek_flib_array_normalize_f32_i16(c.in.data(), out.data(), &e, std::uint32_t(c.in.size())), 0);
        EXPECT_EQ(e, c.exp);
        EXPECT_EQ(out, c.out);
    }
    std::int32_t e = -99;
    std::int16_t untouched = 55;
    // With length 0 the input pointer may be null. The exponent is still written, as 0, while the
    // sample output is left alone.
    ASSERT_EQ(vek_flib_array_normalize_f32_i16(nullptr, &untouched, &e, 0), 0);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(untouched, 55);
}

// Peaks near powers of two, where the single-precision log estimate of the exponent may
// fall one short, never wrap: the result stays within +-32767. Below 2^-112 the scale
// 2^exp is beyond the float range, so every sample saturates, the negative ones at -32767
// (not -32768), down to the smallest normal peak 2^-126.
TEST(ArrayMembers, NormalizeNeverWraps) {
    for (int k = -126; k <= 40; ++k) {
        const float p = std::ldexp(1.0f, k);
        // (Just below 2^-126 lies a denormal, which reads as zero.)
        const float below = k > -126 ? std::nextafter(p, 0.0f) : p;
        // The value itself and its two neighbours straddle the point where the right exponent
        // changes by one, which is where an estimated logarithm is most likely to be off.
        for (float v : {p, below, std::nextafter(p, 2 * p)}) {
            const float in[2] = {v, -v};
            std::int16_t out[2];
            std::int32_t e;
            ASSERT_EQ(vek_flib_array_normalize_f32_i16(in, out, &e, 2), 0);
            // An estimate one short halves the peak to about 16383.5, so 16383 is the floor. A
            // wrapped sample would turn negative and fail here.
            EXPECT_GE(out[0], 16383) << v;
            EXPECT_LE(out[0], 32767) << v;
            // Equal magnitudes must stay symmetric. Saturating the negative side at -32768 would
            // break this, as 32768 has no positive 16-bit counterpart.
            EXPECT_EQ(out[1], -out[0]) << v;
        }
    }
}

// Every peak that is a normal float keeps the shape of the signal: each element is
// round(v x 2^exp x 32767/32768), also where 2^exp lies beyond the float range. (An
// element below the smallest normal float reads as zero: denormals-are-zero is on.)
TEST(ArrayMembers, NormalizeKeepsTheSignalAtEveryPeak) {
    for (int k : {-126, -125, -120, -113, -112, -100, -20, 0, 20, 100, 126}) {
        // The factor 1.5 keeps the peak well away from a power of two. At k = 126 it is still a
        // finite float.
        const float p = std::ldexp(1.0f, k) * 1.5f;
        const float in[5] = {p, -p, p * 0.5f, -p * 0.25f, 0.0f};
        std::int16_t out[5];
        std::int32_t e;
        ASSERT_EQ(vek_flib_array_normalize_f32_i16(in, out, &e, 5), 0);
        for (int i = 0; i < 5; ++i) {
            // At k = -126 the half and quarter elements fall below the smallest normal float, and
            // at k = -125 the quarter does, so zero is expected for them.
            const double v = std::fabs(in[i]) < std::numeric_limits<float>::min() ? 0.0 : in[i];
            // Double precision represents 2^e for every exponent met here. For k = 0 and e = 14
            // the elements become 24575.25, -24575.25, 12287.625, -6143.8125 and 0, which round to
            // 24575, -24575, 12288, -6144 and 0.
            const double want = std::ldexp(v, e) * (32767.0 / 32768.0);
            // Rounds half away from zero. Using floor(x + 0.5) for negatives as well would send
            // -16383.5 to -16383.
            const double r = want >= 0 ? std::floor(want + 0.5) : -std::floor(-want + 0.5);
            EXPECT_EQ(out[i], std::clamp(r, -32767.0, 32767.0)) << "k " << k << " element " << i;
        }
        EXPECT_GT(out[0], 16383) << k;
    }
}

TEST(ArrayMembers, NormalizeThenDenormalizeRoundTrips) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-0.3f, 0.3f);
    std::vector<float> x(50), y(50);
    for (float& v : x) v = d(rng);
    std::vector<std::int16_t> q(50);
    std::int32_t e;
    ASSERT_EQ(vek_flib_array_normalize_f32_i16(x.data(), q.data(), &e, 50), 0);
    ASSERT_EQ(vek_flib_array_denormalize_i16_f32(q.data(), y.data(), e, 50), 0);
    // One integer unit is worth 2^-e after denormalizing, and rounding errs by at most half of it.
    // With e = 16 that is half of 2^-16. The comparison keeps the factor 32767/32768 because
    // denormalizing undoes only the power of two.
    const double step = std::ldexp(1.0, -e);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], x[i] * 32767.0 / 32768.0, 0.5 * step + 1e-9);
}

TEST(ArrayMembers, DenormalizeExamplesAndExponentsOutOfRange) {
    const std::int16_t in16[4] = {32767, -3, 0, 1};
    float out[4];
    // Negative exponents enlarge: 2^2 = 4 turns 32767 into 131068 and -3 into -12. With exponent
    // 15 the largest sample stays just below 1.
    ASSERT_EQ(vek_flib_array_denormalize_i16_f32(in16, out, -2, 4), 0);
    EXPECT_EQ(out[0], 131068.0f);
    EXPECT_EQ(out[1], -12.0f);
    ASSERT_EQ(vek_flib_array_denormalize_i16_f32(in16, out, 15, 4), 0);
    EXPECT_EQ(out[0], 0.999969482421875f);
    // Exponents a host may pass that no 32-bit power of two can hold: scaled exactly
    // where the float range allows, else saturated, and zero stays zero.
    struct Case {
        // The list brackets the float range: 2^127 is the last finite power, 2^128 becomes
        // infinity, and very large positive exponents give 0. The smallest 32-bit integer cannot
        // be negated in 32 bits, so the scale cannot be found by simply changing its sign.
        std::int32_t exp;
        float expect_one;  // what the element 1 becomes
    } cases[] = {{31, std::ldexp(1.0f, -31)},
                 {-31, std::ldexp(1.0f, 31)},
                 {100, std::ldexp(1.0f, -100)},
                 {-127, std::ldexp(1.0f, 127)},
                 {-128, std::numeric_limits<float>::infinity()},
                 {-32768, std::numeric_limits<float>::infinity()},
                 {32767, 0.0f},
                 {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<float>::infinity()},
                 {std::numeric_limits<std::int32_t>::max(), 0.0f}};
    for (const Case& c : cases) {
        ASSERT_EQ(vek_flib_array_denormalize_i16_f32(in16, out, c.exp, 4), 0);
        EXPECT_EQ(out[3], c.expect_one) << c.exp;
        // Multiplying zero by an infinite scale would give NaN, so the saturating exponents need
        // more than one plain multiplication.
        EXPECT_EQ(out[2], 0.0f) << c.exp;
        const std::int32_t in32[2] = {0, 1};
        float o32[2];
        ASSERT_EQ(vek_flib_array_denormalize_i32_f32(in32, o32, c.exp, 2), 0);
        EXPECT_EQ(o32[1], c.expect_one) << c.exp;
        EXPECT_EQ(o32[0], 0.0f) << c.exp;
    }
    // These are -2^31 and 2^30, both exact as floats, so exponent 30 gives exactly -2 and 1.
    const std::int32_t big[2] = {std::numeric_limits<std::int32_t>::min(), 1 << 30};
    ASSERT_EQ(vek_flib_array_denormalize_i32_f32(big, out, 30, 2), 0);
    EXPECT_EQ(out[0], -2.0f);
    EXPECT_EQ(out[1], 1.0f);
    // Exponents whose power of two is a denormal: the results are normal floats and must
    // not be lost to denormals-are-zero, which the library turns on.
    for (std::int32_t e : {127, 140, 149}) {
        ASSERT_EQ(vek_flib_array_denormalize_i32_f32(big, out, e, 2), 0);
        // At e = 149 the scale 2^-149 is the smallest denormal, but the expected results are
        // -2^-118 and 2^-119. Treating the scale as zero would turn both into zeros.
        EXPECT_EQ(out[0], -std::ldexp(1.0f, 31 - e)) << e;
        EXPECT_EQ(out[1], std::ldexp(1.0f, 30 - e)) << e;
        // 16384 is 2^14, so at e = 140 the result is 2^-126, the smallest normal float.
        const std::int16_t in16b[1] = {16384};
        ASSERT_EQ(vek_flib_array_denormalize_i16_f32(in16b, out, e, 1), 0);
        EXPECT_EQ(out[0], std::ldexp(1.0f, 14 - e)) << e;
    }
}

}  // namespace
