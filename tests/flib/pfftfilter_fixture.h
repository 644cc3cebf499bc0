// Objects of the partitioned convolution in guarded caller memory, random signals and
// responses, and a block loop that renders a stream through one ring.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-pfftfilter-utility.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace vek_test::pfft {

inline constexpr std::uint8_t kI16 = VEK_FLIB_PFFTFILTER_IR_TYPE_I16;
inline constexpr std::uint8_t kF32 = VEK_FLIB_PFFTFILTER_IR_TYPE_F32;
inline constexpr std::uint8_t kFc32 = VEK_FLIB_PFFTFILTER_IR_TYPE_FC32;

// An interleaved FFT instance of size N.
struct Fft {
    explicit Fft(std::uint32_t N) : mem(vek_flib_fft_r_i_f32_t_sizeof_instance(N)) {
        inst = reinterpret_cast<vek_flib_fft_r_i_f32_t*>(mem.data());
        EXPECT_EQ(vek_flib_fft_r_i_f32_t_initialize(inst, N), 0);
    }
    GuardedBlock mem;
    vek_flib_fft_r_i_f32_t* inst;
};

// A ring in a block of exactly its size query, offset bytes past a 16-byte boundary,
// filled with non-zero bytes before initialize so that its clearing shows.
struct Ring {
    Ring(std::uint32_t L, std::uint32_t B, std::size_t offset = 0)
        : mem(vek_flib_pfftfilter_f32_t_sizeof(L, B), offset, 64, 0x5A) {
        ring = reinterpret_cast<vek_flib_pfftfilter_f32_t*>(mem.data());
        EXPECT_EQ(vek_flib_pfftfilter_f32_t_initialize(ring, L, B), 0);
    }
    std::vector<std::uint8_t> bytes() const { return {mem.data(), mem.data() + mem.size()}; }
    GuardedBlock mem;
    vek_flib_pfftfilter_f32_t* ring;
};

// An impulse-response object in a block of exactly its size query, filled likewise.
struct Ir {
    Ir(std::uint32_t L, std::uint32_t B, std::uint8_t type, std::size_t offset = 0)
        : mem(vek_flib_pfftfilter_ir_f32_t_sizeof(L, B, type), offset, 64, 0x5A) {
        ir = reinterpret_cast<vek_flib_pfftfilter_ir_f32_t*>(mem.data());
        EXPECT_EQ(vek_flib_pfftfilter_ir_f32_t_initialize(ir, L, B, type), 0);
    }
    std::vector<std::uint8_t> bytes() const { return {mem.data(), mem.data() + mem.size()}; }
    GuardedBlock mem;
    vek_flib_pfftfilter_ir_f32_t* ir;
};

// A response in the form set_ir takes for a type, and its exact value in double.
struct Response {
    std::vector<float> f32;
    std::vector<std::int16_t> i16;
    std::int32_t exponent = 0;
    std::vector<double> exact;
    const void* taps(std::uint8_t type) const {
        return type == VEK_FLIB_PFFTFILTER_IR_TYPE_I16 ? static_cast<const void*>(i16.data())
                                                       : static_cast<const void*>(f32.data());
    }
};

inline std::vector<float> random_signal(std::size_t n, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (auto& v : x) v = d(gen);
    return x;
}

// Random taps; 16-bit ones scaled by 2^-exponent.
inline Response random_response(std::uint32_t L, std::uint8_t type, std::uint32_t seed,
                                std::int32_t exponent = 15) {
    Response r;
    r.exact.resize(L);
    if (type == VEK_FLIB_PFFTFILTER_IR_TYPE_I16) {
        std::mt19937 gen(seed);
        std::uniform_int_distribution<int> d(-32767, 32767);
        r.exponent = exponent;
        r.i16.resize(L);
        for (std::uint32_t i = 0; i < L; ++i) {
            r.i16[i] = static_cast<std::int16_t>(d(gen));
            r.exact[i] = std::ldexp(static_cast<double>(r.i16[i]), -exponent);
        }
    } else {
        r.f32 = random_signal(L, seed);
        for (std::uint32_t i = 0; i < L; ++i) r.exact[i] = r.f32[i];
    }
    return r;
}

inline std::vector<double> to_double(std::span<const float> x) { return {x.begin(), x.end()}; }

// One input stream and the response it is convolved with.
struct Source {
    const std::vector<float>* x;
    const vek_flib_pfftfilter_ir_f32_t* ir;
};

// Runs nblocks blocks through ring: per block the half-zero forward of every source
// (zero past its end), convolution_input with its response, then one convolution_output.
// The caller's ola buffer carries over between calls. Every call must succeed.
class Renderer {
public:
    Renderer(std::uint32_t B, const vek_flib_fft_r_i_f32_t* fft)
        : B_(B),
          fft_(fft),
          X_(B + 1),
          ola_(B),
          ws_(vek_flib_pfftfilter_f32_t_sizeof_workspace(B, VEK_FLIB_PFFTFILTER_IR_TYPE_F32), 4) {}

    std::vector<float> run(vek_flib_pfftfilter_f32_t* ring, std::span<const Source> sources,
                           std::size_t nblocks) {
        std::vector<float> out(nblocks * B_);
        std::vector<float> block(B_);
        for (std::size_t b = 0; b < nblocks; ++b) {
            for (const Source& s : sources) {
                for (std::uint32_t i = 0; i < B_; ++i) {
                    const std::size_t at = b * B_ + i;
                    block[i] = at < s.x->size() ? (*s.x)[at] : 0.0f;
                }
                EXPECT_EQ(vek_flib_fft_r_i_f32_t_forward_half_zero(fft_, block.data(),
                                                                   reinterpret_cast<float*>(X_.data()), ws_.data()),
                          0);
                EXPECT_EQ(vek_flib_pfftfilter_f32_t_convolution_input(ring, X_.data(), s.ir, fft_, ws_.data()), 0);
            }
            EXPECT_EQ(vek_flib_pfftfilter_f32_t_convolution_output(ring, out.data() + b * B_, ola_.data(), fft_,
                                                                   ws_.data()),
                      0);
        }
        EXPECT_TRUE(ws_.GuardsIntact());
        EXPECT_TRUE(X_.GuardsIntact());
        EXPECT_TRUE(ola_.GuardsIntact());
        return out;
    }

    void zero_overlap() { ola_.fill(0.0f); }
    GuardedBuffer<float>& ola() { return ola_; }
    GuardedBuffer<fc32>& spectrum() { return X_; }
    GuardedBlock& workspace() { return ws_; }

private:
    std::uint32_t B_;
    const vek_flib_fft_r_i_f32_t* fft_;
    GuardedBuffer<fc32> X_;  // 16-byte aligned, as the multiply-accumulate needs
    GuardedBuffer<float> ola_;
    GuardedBlock ws_;        // 4 past a 16-byte boundary: the library aligns inside it
};

// Largest |y[n] - ref[n]| over y's length, ref taken as zero past its end.
inline double max_error(std::span<const float> y, std::span<const double> ref) {
    double e = 0;
    for (std::size_t n = 0; n < y.size(); ++n) {
        const double r = n < ref.size() ? ref[n] : 0.0;
        e = std::max(e, std::abs(static_cast<double>(y[n]) - r));
    }
    return e;
}

inline double norm2(std::span<const double> v) {
    double s = 0;
    for (double x : v) s += x * x;
    return std::sqrt(s);
}

// Float rounding bound of an FFT convolution output against the exact one: a few float
// epsilons times log2 N, scaled by the energy of response and input.
inline double tolerance(std::span<const double> h, std::span<const double> x, std::uint32_t N) {
    return 4.0 * 1.2e-7 * std::log2(static_cast<double>(N)) * norm2(h) * norm2(x) /
           std::sqrt(static_cast<double>(x.size()));
}

inline bool bitwise_equal(std::span<const float> a, std::span<const float> b) {
    if (a.size() != b.size()) return false;
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace vek_test::pfft
