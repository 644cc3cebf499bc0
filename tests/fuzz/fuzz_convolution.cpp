// Uniformly partitioned convolution against direct convolution in double: any response
// length, block lengths 8 to 128, the three storage types, immediate or deferred
// preparation (and reloads over an older response), every object and buffer in an
// exact-size block.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <vector>

#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-pfftfilter-utility.h"
#include "fuzz_support.h"

namespace {
using vek_fuzz::ExactBlock;
// ExactBlock sizes are in bytes, so a block read through this helper needs four bytes for each
// float.
float* floats(ExactBlock& b) { return reinterpret_cast<float*>(b.data()); }
}  // namespace

// Draws a shape, loads the response once or twice, then streams the signal block by block through
// one ring and compares all the output with a direct sum at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    const std::uint32_t B = 8u << fdp.ConsumeIntegralInRange(0, 4);
    const std::uint32_t N = 2 * B;
    // The length is drawn independently of the block length, so the last partition is often partly
    // filled: 300 taps in blocks of 8 make 37 full partitions and one of 4 taps.
    const std::uint32_t L = fdp.ConsumeIntegralInRange<std::uint32_t>(1, 300);
    const std::uint8_t type = fdp.ConsumeIntegralInRange<std::uint8_t>(0, 2);
    const bool deferred = fdp.ConsumeBool();
    const bool reload = fdp.ConsumeBool();

    ExactBlock fftMem(vek_flib_fft_r_i_f32_t_sizeof_instance(N));
    auto* fft = reinterpret_cast<vek_flib_fft_r_i_f32_t*>(fftMem.data());
    VEK_FUZZ_CHECK(vek_flib_fft_r_i_f32_t_initialize(fft, N) == 0);
    ExactBlock ringMem(vek_flib_pfftfilter_f32_t_sizeof(L, B)), irMem(vek_flib_pfftfilter_ir_f32_t_sizeof(L, B, type));
    auto* ring = reinterpret_cast<vek_flib_pfftfilter_f32_t*>(ringMem.data());
    auto* ir = reinterpret_cast<vek_flib_pfftfilter_ir_f32_t*>(irMem.data());
    VEK_FUZZ_CHECK(vek_flib_pfftfilter_f32_t_initialize(ring, L, B) == 0);
    VEK_FUZZ_CHECK(vek_flib_pfftfilter_ir_f32_t_initialize(ir, L, B, type) == 0);
    ExactBlock ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(B, type));

    // The response: 16-bit taps with an exponent, or floats.
    const std::int32_t exponent = fdp.ConsumeIntegralInRange(0, 20);
    std::vector<double> h(L);
    ExactBlock taps16(2 * L), tapsF(4 * L);
    // Only the last load may be deferred. With a reload, the first one is prepared at once, so the
    // deferred load has to work over finished data from an older response.
    auto load = [&](bool last) {
        for (std::uint32_t i = 0; i < L; ++i) {
            const auto v = fdp.ConsumeIntegral<std::int16_t>();
            reinterpret_cast<std::int16_t*>(taps16.data())[i] = v;
            // A 16-bit integer times a power of two is exact in float: 16384 becomes 0.5. The
            // reference in h therefore starts from the very same taps.
            floats(tapsF)[i] = std::ldexp(static_cast<float>(v), -15);
            // Only 16-bit taps are scaled by the exponent: 1000 with exponent 3 stands for 125.
            // Float loads are passed the exponent too, but the reference expects it to have no
            // effect on them.
            h[i] = type == VEK_FLIB_PFFTFILTER_IR_TYPE_I16 ? std::ldexp(static_cast<double>(v), -exponent)
                                                            : std::ldexp(static_cast<double>(v), -15);
        }
        const void* t = type == VEK_FLIB_PFFTFILTER_IR_TYPE_I16 ? static_cast<void*>(taps16.data())
                                                                : static_cast<void*>(tapsF.data());
        const bool later = deferred && last;
        VEK_FUZZ_CHECK(vek_flib_pfftfilter_ir_f32_t_set_ir(ir, t, exponent, later ? nullptr : fft,
                                                            later ? nullptr : ws.data()) == 0);
    };
    if (reload) load(false);
    load(true);
    if (type == VEK_FLIB_PFFTFILTER_IR_TYPE_FC32 && deferred) {
        // When the fuzzer data runs out, ConsumeIntegralInRange returns its minimum, here 1, so
        // each pass still prepares a partition and the loop ends.
        while (!vek_flib_pfftfilter_ir_f32_t_is_ready(ir))
            VEK_FUZZ_CHECK(vek_flib_pfftfilter_ir_f32_t_delayed_process(ir, fdp.ConsumeIntegralInRange(1, 3), fft,
                                                                        ws.data()) == 0);
    }

    const std::uint32_t blocks = fdp.ConsumeIntegralInRange<std::uint32_t>(1, 12);
    std::vector<double> x(static_cast<std::size_t>(blocks) * B);
    for (double& v : x) v = std::ldexp(static_cast<double>(fdp.ConsumeIntegral<std::int16_t>()), -15);
    ExactBlock in(4 * B), X(8 * (B + 1)), out(4 * B), ola(4 * B);
    // The overlap buffer carries the tail of one block into the next. It must start at zero, as
    // nothing precedes the first block, and must not be cleared between blocks.
    std::memset(ola.data(), 0, ola.size());
    std::vector<float> y;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        for (std::uint32_t i = 0; i < B; ++i) floats(in)[i] = static_cast<float>(x[b * B + i]);
        // The input holds B samples for a transform of 2 * B; the other half counts as zero, which
        // leaves room for the tail of the convolution.
        VEK_FUZZ_CHECK(vek_flib_fft_r_i_f32_t_forward_half_zero(fft, floats(in), floats(X), ws.data()) == 0);
        VEK_FUZZ_CHECK(vek_flib_pfftfilter_f32_t_convolution_input(ring, reinterpret_cast<fc32*>(X.data()), ir, fft,
                                                                   ws.data()) == 0);
        VEK_FUZZ_CHECK(vek_flib_pfftfilter_f32_t_convolution_output(ring, floats(out), floats(ola), fft, ws.data()) == 0);
        y.insert(y.end(), floats(out), floats(out) + B);
    }
    double nh = 0, nx = 0;
    for (double v : h) nh += v * v;
    for (double v : x) nx += v * v;
    // By the Cauchy-Schwarz inequality no output sample exceeds sqrt(nh * nx), so the error is
    // measured against that, growing with the log of the transform size: for N = 16 it is 4e-5
    // times the norm. The small constant keeps the bound above zero when the response or signal is
    // silent.
    const double tol = 1e-5 * std::log2(static_cast<double>(N)) * std::sqrt(nh * nx) + 1e-12;
    for (std::size_t n = 0; n < y.size(); ++n) {
        double ref = 0;
        // Stopping at k <= n treats the signal before its start as zero and keeps the unsigned n -
        // k from wrapping round.
        for (std::size_t k = 0; k < L && k <= n; ++k) ref += h[k] * x[n - k];
        VEK_FUZZ_CHECK(std::isfinite(y[n]) && std::fabs(y[n] - ref) <= tol);
    }
    return 0;
}
