// The interleaved and split real FFT front ends against a naive DFT, with guarded
// buffers around every output and workspace.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "fft_test_util.h"
#include "flib/vek-flib-fft-plan-f32.h"
#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-fft-r-n-f32.h"

namespace {

using namespace vek_fft_test;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;

// Instance sizes change with the width of a pointer, because the plan header holds pointers. The
// byte counts written out in QueriedSizes are therefore compared only where a pointer takes four
// bytes.
constexpr bool kFourBytePointers = sizeof(void*) == 4;

// The two front ends behind one interface, so every test runs on both.
struct Interleaved {
    using T = vek_flib_fft_r_i_f32_t;
    static constexpr const char* name = "interleaved";
    static std::uint32_t sizeof_instance(std::uint32_t n) { return vek_flib_fft_r_i_f32_t_sizeof_instance(n); }
    static std::uint32_t sizeof_workspace(std::uint32_t n) { return vek_flib_fft_r_i_f32_t_sizeof_workspace(n); }
    static std::int32_t init(T* t, std::uint32_t n) { return vek_flib_fft_r_i_f32_t_initialize(t, n); }
    static std::int32_t deinit(T* t) { return vek_flib_fft_r_i_f32_t_deinitialize(t); }
    // spectrum: N + 2 floats interleaved
    static std::int32_t forward(const T* t, const float* in, float* spectrum, void* ws) {
        return vek_flib_fft_r_i_f32_t_forward(t, in, spectrum, ws);
    }
    static std::int32_t inverse(const T* t, const float* spectrum, float* out, void* ws) {
        return vek_flib_fft_r_i_f32_t_inverse(t, spectrum, out, ws);
    }
};

// Split spectra are kept here as re[N/2 + 1] followed by im[N/2 + 1] in one buffer of
// the same N + 2 floats, and converted to the interleaved order for checks.
struct Split {
    using T = vek_flib_fft_r_n_f32_t;
    static constexpr const char* name = "split";
    static std::uint32_t sizeof_instance(std::uint32_t n) { return vek_flib_fft_r_n_f32_t_sizeof_instance(n); }
    static std::uint32_t sizeof_workspace(std::uint32_t n) { return vek_flib_fft_r_n_f32_t_sizeof_workspace(n); }
    static std::int32_t init(T* t, std::uint32_t n) { return vek_flib_fft_r_n_f32_t_initialize(t, n); }
    static std::int32_t deinit(T* t) { return vek_flib_fft_r_n_f32_t_deinitialize(t); }
    static std::int32_t forward(const T* t, const float* in, float* spectrum, void* ws) {
        // The imaginary plane starts N/2 + 1 floats after the real one, so at offset 8 for N = 15.
        // The tests also call this with a null instance; reading N from it would crash before the
        // library could answer, hence the zero offset in that case.
        return vek_flib_fft_r_n_f32_t_forward(t, in, spectrum, spectrum + (t ? t->fft.N / 2 + 1 : 0), ws);
    }
    static std::int32_t inverse(const T* t, const float* spectrum, float* out, void* ws) {
        return vek_flib_fft_r_n_f32_t_inverse(t, spectrum, spectrum + (t ? t->fft.N / 2 + 1 : 0), out, ws);
    }
};

// Bins of a spectrum buffer in interleaved order, whichever front end wrote it.
template <class F>
std::vector<float> as_interleaved(const float* spectrum, std::uint32_t n) {
    // The integer division also fits odd sizes: n = 8 gives 5 bins in n + 2 floats, n = 15 gives 8
    // bins in n + 1 floats.
    const std::uint32_t bins = n / 2 + 1;
    std::vector<float> v(2 * bins);
    for (std::uint32_t k = 0; k < bins; ++k) {
        // Resolved per front end at compile time. For Split, bin k lies at k and bins + k; for n =
        // 8, bin 2 is read from floats 2 and 7.
        if constexpr (std::is_same_v<F, Split>) {
            v[2 * k] = spectrum[k];
            v[2 * k + 1] = spectrum[bins + k];
        } else {
            v[2 * k] = spectrum[2 * k];
            v[2 * k + 1] = spectrum[2 * k + 1];
        }
    }
    return v;
}

// Undoes as_interleaved, so that one reference spectrum can feed both front ends. The two buffers
// have to be distinct: in the split order the first step already writes float bins, which is read
// only later.
template <class F>
void from_interleaved(const std::vector<float>& v, float* spectrum, std::uint32_t n) {
    const std::uint32_t bins = n / 2 + 1;
    for (std::uint32_t k = 0; k < bins; ++k) {
        if constexpr (std::is_same_v<F, Split>) {
            spectrum[k] = v[2 * k];
            spectrum[bins + k] = v[2 * k + 1];
        } else {
            spectrum[2 * k] = v[2 * k];
            spectrum[2 * k + 1] = v[2 * k + 1];
        }
    }
}

// An instance living in a guarded block of exactly the queried size. Initialization runs in the
// constructor, which cannot carry an ASSERT, so the return code is kept in result for the test to
// check. Nothing is deinitialized on destruction; the block just goes away.
template <class F>
struct Instance {
    explicit Instance(std::uint32_t n) : block(F::sizeof_instance(n)) {
        result = F::init(get(), n);
    }
    typename F::T* get() { return reinterpret_cast<typename F::T*>(block.data()); }
    GuardedBlock block;
    std::int32_t result;
};

// Empty because the fixture only carries the type parameter; a test body gets its front end as
// TypeParam.
template <class F>
class FftFrontEnd : public ::testing::Test {};
using FrontEnds = ::testing::Types<Interleaved, Split>;
TYPED_TEST_SUITE(FftFrontEnd, FrontEnds);

// The workspace figures follow a pattern. Powers of two ask for 8 bytes a sample plus 4, so 8 *
// 128 + 4 = 1028, while 24 asks for 16 a sample plus 4, which is 388. The split front end wants 16
// bytes more in all three rows.
TEST(FftFrontEndSizes, QueriedSizes) {
    struct Case {
        std::uint32_t n, ws_interleaved, ws_split, instance_i686;
    };
    for (const Case& c : {Case{128, 1028, 1044, 992}, Case{1024, 8196, 8212, 8136},
                          Case{24, 388, 404, 208}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(vek_flib_fft_r_i_f32_t_sizeof_workspace(c.n), c.ws_interleaved);
        EXPECT_EQ(vek_flib_fft_r_n_f32_t_sizeof_workspace(c.n), c.ws_split);
        // Both front ends must report the generic plan's size, so neither may add fields of its
        // own to the instance.
        EXPECT_EQ(vek_flib_fft_r_i_f32_t_sizeof_instance(c.n), vek_flib_fft_f32_sizeof_instance_generic(c.n));
        EXPECT_EQ(vek_flib_fft_r_n_f32_t_sizeof_instance(c.n), vek_flib_fft_f32_sizeof_instance_generic(c.n));
        if (kFourBytePointers) {
            EXPECT_EQ(vek_flib_fft_r_i_f32_t_sizeof_instance(c.n), c.instance_i686);
        }
    }
}

// Refusals must come before the first write. A rejected instance block is compared byte for byte
// with a copy taken before the call.
TYPED_TEST(FftFrontEnd, InitializeRejectsBadArgumentsAndWritesNothing) {
    using F = TypeParam;
    EXPECT_EQ(F::init(nullptr, 128), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(F::deinit(nullptr), VEK_ERR_INVALID_ARG);
    // Room for N = 8: eight samples in and ten spectrum floats out. y may stay uninitialized
    // because a null instance has to be refused before the buffers are read.
    const float x[8] = {};
    float y[10];
    EXPECT_EQ(F::forward(nullptr, x, y, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(F::inverse(nullptr, y, y, nullptr), VEK_ERR_INVALID_ARG);

    struct Case {
        std::uint32_t n;
        std::size_t offset;
        std::int32_t expected;
    };
    // Offsets 2 and 6 are not even multiples of four, so those two rows fail whatever the pointer
    // size. The accepted rows cover a power of two and an odd size, 45 = 3 * 3 * 5.
    const Case cases[] = {
        {7, 0, VEK_ERR_BAD_FORMAT},        {0, 0, VEK_ERR_BAD_FORMAT},
        {8, 2, VEK_ERR_ALIGNMENT},         {128, 6, VEK_ERR_ALIGNMENT},
        // Prime factors above 5 are not transformed, sizes beyond 2^24 overflow the queries.
        {14, 0, VEK_ERR_BAD_FORMAT},       {22, 0, VEK_ERR_BAD_FORMAT},
        {56, 0, VEK_ERR_BAD_FORMAT},       {(1u << 24) * 2, 0, VEK_ERR_BAD_FORMAT},
        {8, 0, 0},                         {45, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The size query is also made for sizes that initialize refuses, so the floor of 256 bytes
        // leaves a real block to compare whatever it returns.
        const std::size_t bytes = std::max<std::size_t>(256, F::sizeof_instance(c.n));
        GuardedBlock block(bytes, c.offset, 64, 0x3C);
        const std::vector<std::uint8_t> before(block.data(), block.data() + bytes);
        EXPECT_EQ(F::init(reinterpret_cast<typename F::T*>(block.data()), c.n), c.expected);
        // A successful initialize does write the block, so only refusals are compared.
        if (c.expected != 0) {
            EXPECT_EQ(std::memcmp(before.data(), block.data(), bytes), 0);
        }
        EXPECT_TRUE(block.GuardsIntact());
    }
    // Offset 4 suits a float but not an eight-byte pointer. With four-byte pointers the same
    // address would be aligned, so the check is left out there.
    if (sizeof(void*) == 8) {
        // The header holds pointers, so it needs their alignment.
        GuardedBlock block(256, 4);
        EXPECT_EQ(F::init(reinterpret_cast<typename F::T*>(block.data()), 8), VEK_ERR_ALIGNMENT);
    }
}

// The loop covers the block to its end, not just the header, once for a power of two and once for
// the mixed size 24 = 8 * 3.
TYPED_TEST(FftFrontEnd, DeinitializeZeroesTheInstance) {
    using F = TypeParam;
    for (std::uint32_t n : {128u, 24u}) {
        Instance<F> inst(n);
        ASSERT_EQ(inst.result, 0);
        EXPECT_EQ(F::deinit(inst.get()), 0);
        for (std::size_t i = 0; i < inst.block.size(); ++i) ASSERT_EQ(inst.block[i], 0) << i;
        EXPECT_TRUE(inst.block.GuardsIntact());
    }
}

// Forward against the DFT and inverse(forward(x)) back to x, at every size, with the
// workspace at each 4-byte offset modulo 16 and guards after exactly the queried bytes.
TYPED_TEST(FftFrontEnd, ForwardAndRoundTripAgainstDft) {
    using F = TypeParam;
    for (std::uint32_t n : all_sizes()) {
        SCOPED_TRACE(n);
        Instance<F> inst(n);
        ASSERT_EQ(inst.result, 0);
        const auto x = random_signal(n, 3 * n + 1);
        const auto ref = half_spectrum(x);
        // For n = 128 the factor is 4 * 7 * 1.19e-7, about 3.3e-6, times the signal's norm. A
        // random signal of that length has a norm near 6.5, so errors of roughly 2e-5 are allowed.
        const double bound = fft_bound(n, l2(x));
        for (std::size_t off : {0u, 4u, 8u, 12u}) {
            SCOPED_TRACE(off);
            GuardedBlock ws(F::sizeof_workspace(n), off);
            // For odd n this is n + 1 floats, not n + 2, so a front end that wrote one float too
            // many would hit the guard.
            GuardedBuffer<float> spectrum(2 * (n / 2 + 1));
            GuardedBuffer<float> back(n);
            ASSERT_EQ(F::forward(inst.get(), x.data(), spectrum.data(), ws.data()), 0);
            const auto got = as_interleaved<F>(spectrum.data(), n);
            EXPECT_LE(max_error_interleaved(got.data(), ref), bound);
            // A real signal has real bins 0 and N/2; float n + 1 is the imaginary part of bin N/2.
            // Odd sizes have no such bin, and there the index would lie past the end of got.
            if (n % 2 == 0) {
                EXPECT_EQ(got[1], 0.0f);
                EXPECT_NEAR(got[n + 1], 0.0f, bound);
            }
            // The spectrum goes back in the front end's own order, and the workspace is reused as
            // forward left it. Comparing with x directly also fixes the scaling: the inverse
            // includes the factor 1/N.
            ASSERT_EQ(F::inverse(inst.get(), spectrum.data(), back.data(), ws.data()), 0);
            for (std::uint32_t i = 0; i < n; ++i) EXPECT_NEAR(back[i], x[i], bound) << i;
            EXPECT_TRUE(ws.GuardsIntact());
            EXPECT_TRUE(spectrum.GuardsIntact());
            EXPECT_TRUE(back.GuardsIntact());
        }
    }
}

// The inverse of a Hermitian spectrum against the exact inverse DFT; the imaginary
// parts of bins 0 and N/2 are not read.
TYPED_TEST(FftFrontEnd, InverseAgainstDftIgnoresEdgeImaginaryParts) {
    using F = TypeParam;
    for (std::uint32_t n : {16u, 256u, 2048u, 60u, 27u}) {
        SCOPED_TRACE(n);
        Instance<F> inst(n);
        const std::uint32_t bins = n / 2 + 1;
        // Random floats serve as the spectrum here. Bin 0, and bin N/2 for even n, must be real
        // for the output to be real. For n = 27 the last bin is an ordinary complex one and keeps
        // its imaginary part.
        auto spectrum = random_signal(2 * bins, n);
        spectrum[1] = 0.0f;
        if (n % 2 == 0) spectrum[2 * bins - 1] = 0.0f;
        // Exact inverse: x[t] = (1/N) sum over all N bins of the Hermitian extension.
        std::vector<cdouble> full(n);
        for (std::uint32_t k = 0; k < n; ++k) {
            // The upper bins mirror the lower ones, conjugated: with n = 16 and 9 stored bins, bin
            // 10 is the conjugate of bin 6.
            const std::uint32_t b = k < bins ? k : n - k;
            const cdouble v(spectrum[2 * b], spectrum[2 * b + 1]);
            full[k] = k < bins ? v : std::conj(v);
        }
        const auto ref = dft(full, +1);
        std::vector<float> buf(2 * bins), out(n), out_edge(n);
        GuardedBlock ws(F::sizeof_workspace(n));
        from_interleaved<F>(spectrum, buf.data(), n);
        ASSERT_EQ(F::inverse(inst.get(), buf.data(), out.data(), ws.data()), 0);
        // Mirroring counts a bin at most twice, so the full spectrum's norm is at most sqrt(2)
        // times the stored one. Dividing by sqrt(N) turns it into the norm of the time signal, by
        // Parseval. The reference carries no 1/N, so the comparison below divides by n.
        double bound = fft_bound(n, l2(spectrum) * std::sqrt(2.0)) / std::sqrt(double(n));
        for (std::uint32_t i = 0; i < n; ++i) EXPECT_NEAR(out[i], ref[i].real() / n, bound) << i;
        if (n % 2 == 0) {
            auto edged = spectrum;
            // Any use of these two values would change some output bits, hence the exact
            // comparison. In odd sizes the last float is a genuine imaginary part, so they are
            // left out.
            edged[1] = 0.75f;
            edged[2 * bins - 1] = -3.5f;
            from_interleaved<F>(edged, buf.data(), n);
            ASSERT_EQ(F::inverse(inst.get(), buf.data(), out_edge.data(), ws.data()), 0);
            EXPECT_EQ(std::memcmp(out.data(), out_edge.data(), n * sizeof(float)), 0);
        }
    }
}

TYPED_TEST(FftFrontEnd, KnownSignals) {
    using F = TypeParam;
    for (std::uint32_t n : {8u, 128u, 48u}) {
        SCOPED_TRACE(n);
        Instance<F> inst(n);
        GuardedBlock ws(F::sizeof_workspace(n));
        std::vector<float> x(n, 0.0f), spectrum(n + 2);
        x[0] = 1.0f;
        // A unit impulse transforms to 1 in every bin, and the test demands it exactly, without a
        // tolerance. A negative zero would still compare equal to 0.0f.
        ASSERT_EQ(F::forward(inst.get(), x.data(), spectrum.data(), ws.data()), 0);
        auto s = as_interleaved<F>(spectrum.data(), n);
        for (std::uint32_t k = 0; k <= n / 2; ++k) {
            EXPECT_EQ(s[2 * k], 1.0f) << k;
            EXPECT_EQ(s[2 * k + 1], 0.0f) << k;
        }
        for (std::uint32_t i = 0; i < n; ++i) x[i] = float(std::sin(2 * std::numbers::pi * i / n));
        ASSERT_EQ(F::forward(inst.get(), x.data(), spectrum.data(), ws.data()), 0);
        s = as_interleaved<F>(spectrum.data(), n);
        // A full sine period has norm sqrt(n/2). Its only energy in the half spectrum is -n/2 in
        // the imaginary part of bin 1, so -4 for n = 8, which also pins the sign of the exponent.
        const double tol = fft_bound(n, std::sqrt(n / 2.0));
        for (std::uint32_t k = 0; k <= n / 2; ++k) {
            EXPECT_NEAR(s[2 * k], 0.0, tol) << k;
            EXPECT_NEAR(s[2 * k + 1], k == 1 ? -(n / 2.0) : 0.0, tol) << k;
        }
    }
}

// Outputs may share the input's buffer; the results are the same bits.
TYPED_TEST(FftFrontEnd, InPlaceMatchesOutOfPlace) {
    using F = TypeParam;
    for (std::uint32_t n : {256u, 96u, 15u}) {
        SCOPED_TRACE(n);
        Instance<F> inst(n);
        GuardedBlock ws(F::sizeof_workspace(n));
        const auto x = random_signal(n, 11 * n);
        std::vector<float> sep(n + 2), inplace(x), back(n);
        // The spectrum is longer than the signal, so the shared buffer has to grow before forward
        // writes into it: 96 samples become 98 floats.
        inplace.resize(n + 2);
        ASSERT_EQ(F::forward(inst.get(), x.data(), sep.data(), ws.data()), 0);
        ASSERT_EQ(F::forward(inst.get(), inplace.data(), inplace.data(), ws.data()), 0);
        EXPECT_EQ(std::memcmp(sep.data(), inplace.data(), (n / 2 + 1) * 2 * sizeof(float)), 0);
        ASSERT_EQ(F::inverse(inst.get(), sep.data(), back.data(), ws.data()), 0);
        // The spectrum in this buffer was just shown to have the same bits as sep, so a difference
        // here can only come from the inverse running in place.
        ASSERT_EQ(F::inverse(inst.get(), inplace.data(), inplace.data(), ws.data()), 0);
        EXPECT_EQ(std::memcmp(back.data(), inplace.data(), n * sizeof(float)), 0);
    }
}

// An odd size has no bin N/2, so its last bin carries a real imaginary part: 15 / 2 + 1 = 8 bins
// fill 16 floats, and the last one is out[15].
TEST(FftFrontEndOddSize, FifteenWritesEightBins) {
    const std::uint32_t n = 15;
    Instance<Interleaved> inst(n);
    GuardedBlock ws(Interleaved::sizeof_workspace(n));
    GuardedBuffer<float> out(16);
    const auto x = random_signal(n, 99);
    ASSERT_EQ(Interleaved::forward(inst.get(), x.data(), out.data(), ws.data()), 0);
    EXPECT_TRUE(out.GuardsIntact());
    const auto ref = half_spectrum(x);
    ASSERT_EQ(ref.size(), 8u);
    EXPECT_NEAR(out[15], ref[7].imag(), fft_bound(n, l2(x)));
    // Makes sure the value checked above is far from zero compared with the bound; otherwise a
    // last float left at zero could pass unnoticed.
    EXPECT_GT(std::abs(ref[7].imag()), 0.01);
}

}  // namespace
