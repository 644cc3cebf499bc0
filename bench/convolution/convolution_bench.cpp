// Cost of one 512-sample block of binaural convolution as the headphone virtualizer runs
// it: 8 inputs, each convolved with a left-ear and a right-ear response, mixed into 2
// outputs. Responses of 1024, 4096 and 16384 taps, partitions of 512.
//
// Peers in the same binary, on the same data:
// - zita-convolver with a single partition size of 512 and a quantum of 512, so that it
//   runs the same uniform partitioning in the calling thread;
// - a plain FFTW uniformly partitioned convolver written here: r2c per input, a
//   frequency-domain delay line of input spectra, complex multiply-accumulate per
//   partition, c2r per output and overlap-add.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-pfftfilter-utility.h"

#if defined(VEK_HAVE_FFTW)
#include <fftw3.h>
#endif
#if defined(VEK_HAVE_ZITA)
#include <sched.h>
#include <zita-convolver.h>
#endif

namespace {

constexpr std::uint32_t kB = 512;
constexpr std::uint32_t kN = 2 * kB;
constexpr int kInputs = 8;
constexpr int kEars = 2;
constexpr int kBlocks = 64;  // input stream length in blocks, replayed

std::vector<float> noise(std::size_t n, unsigned seed, float scale = 1.0f) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-scale, scale);
    std::vector<float> x(n);
    for (auto& v : x) v = u(gen);
    return x;
}

// The same inputs and responses for every convolver.
struct Material {
    explicit Material(std::uint32_t L) : L(L) {
        for (int i = 0; i < kInputs; ++i) input[i] = noise(std::size_t(kB) * kBlocks, 100 + i);
        for (int i = 0; i < kInputs; ++i)
            for (int e = 0; e < kEars; ++e) response[i][e] = noise(L, 200 + 2 * i + e, 0.05f);
    }
    std::uint32_t L;
    std::vector<float> input[kInputs];
    std::vector<float> response[kInputs][kEars];
};

// Caller memory at a 16-byte boundary.
struct Block {
    explicit Block(std::size_t bytes) : raw(bytes + 16) {}
    void* data() {
        auto p = reinterpret_cast<std::uintptr_t>(raw.data());
        return raw.data() + ((16 - p % 16) % 16);
    }
    std::vector<std::uint8_t> raw;
};

// Left-ear output sample n of the stream, in double, straight from the definition.
double direct_left(const Material& m, std::size_t n) {
    double y = 0;
    for (int i = 0; i < kInputs; ++i)
        for (std::size_t k = 0; k < m.L && k <= n; ++k)
            y += double(m.response[i][0][k]) * double(m.input[i][n - k]);
    return y;
}

// Checks the first blocks of the left ear at a few samples against the direct
// convolution (counter max_err), then times one block per iteration. step(b) processes
// input block b and returns the left-ear output block.
template <class Step>
void measure(benchmark::State& state, const Material& m, Step step) {
    constexpr int kCheckBlocks = 3;
    double err = 0;
    for (int b = 0; b < kCheckBlocks; ++b) {
        const float* y = step(b);
        for (std::uint32_t n : {0u, 1u, 100u, kB / 2, kB - 1})
            err = std::max(err, std::abs(double(y[n]) - direct_left(m, std::size_t(b) * kB + n)));
    }
    int b = kCheckBlocks;
    for (auto _ : state) {
        benchmark::DoNotOptimize(step(b)[0]);
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
    }
    state.counters["max_err"] = err;
    state.counters["us_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Vektovra(benchmark::State& state) {
    const Material m(static_cast<std::uint32_t>(state.range(0)));
    Block fft_mem(vek_flib_fft_r_i_f32_t_sizeof_instance(kN));
    auto* fft = static_cast<vek_flib_fft_r_i_f32_t*>(fft_mem.data());
    vek_flib_fft_r_i_f32_t_initialize(fft, kN);
    Block ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(kB, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32));
    std::vector<Block> ring_mem, ir_mem;
    vek_flib_pfftfilter_f32_t* ring[kEars];
    vek_flib_pfftfilter_ir_f32_t* ir[kInputs][kEars];
    for (int e = 0; e < kEars; ++e) ring_mem.emplace_back(vek_flib_pfftfilter_f32_t_sizeof(m.L, kB));
    for (int k = 0; k < kInputs * kEars; ++k)
        ir_mem.emplace_back(vek_flib_pfftfilter_ir_f32_t_sizeof(m.L, kB, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32));
    for (int e = 0; e < kEars; ++e) {
        ring[e] = static_cast<vek_flib_pfftfilter_f32_t*>(ring_mem[e].data());
        vek_flib_pfftfilter_f32_t_initialize(ring[e], m.L, kB);
    }
    for (int i = 0; i < kInputs; ++i)
        for (int e = 0; e < kEars; ++e) {
            ir[i][e] = static_cast<vek_flib_pfftfilter_ir_f32_t*>(ir_mem[2 * i + e].data());
            vek_flib_pfftfilter_ir_f32_t_initialize(ir[i][e], m.L, kB, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32);
            vek_flib_pfftfilter_ir_f32_t_set_ir(ir[i][e], m.response[i][e].data(), 0, fft, ws.data());
        }
    Block spectrum(sizeof(fc32) * (kB + 1));
    auto* X = static_cast<fc32*>(spectrum.data());
    std::vector<float> out[kEars], ola[kEars];
    for (int e = 0; e < kEars; ++e) out[e].assign(kB, 0.0f), ola[e].assign(kB, 0.0f);

    std::int32_t rc = 0;
    measure(state, m, [&](int b) {
        for (int i = 0; i < kInputs; ++i) {
            rc |= vek_flib_fft_r_i_f32_t_forward_half_zero(fft, m.input[i].data() + std::size_t(b) * kB,
                                                           reinterpret_cast<float*>(X), ws.data());
            for (int e = 0; e < kEars; ++e)
                rc |= vek_flib_pfftfilter_f32_t_convolution_input(ring[e], X, ir[i][e], fft, ws.data());
        }
        for (int e = 0; e < kEars; ++e)
            rc |= vek_flib_pfftfilter_f32_t_convolution_output(ring[e], out[e].data(), ola[e].data(), fft,
                                                               ws.data());
        return static_cast<const float*>(out[0].data());
    });
    if (rc != 0) state.SkipWithError("convolution call failed");
}
BENCHMARK(BM_Vektovra)->Arg(1024)->Arg(4096)->Arg(16384);

#if defined(VEK_HAVE_FFTW)
// Plain uniformly partitioned convolver on FFTW: input-side delay line of spectra.
class FftwConvolver {
public:
    explicit FftwConvolver(const Material& m) : P_((m.L + kB - 1) / kB) {
        pad_ = fftwf_alloc_real(kN);
        time_ = fftwf_alloc_real(kN);
        acc_ = fftwf_alloc_complex(kBins);
        fwd_ = fftwf_plan_dft_r2c_1d(kN, pad_, acc_, FFTW_MEASURE);
        inv_ = fftwf_plan_dft_c2r_1d(kN, acc_, time_, FFTW_MEASURE);
        std::memset(pad_, 0, sizeof(float) * kN);
        // Spectra at a stride of an even number of bins keep every one on the 16-byte
        // boundary that FFTW's planned arrays had.
        fdl_ = reinterpret_cast<Cpx*>(fftwf_alloc_complex(std::size_t(kInputs) * P_ * kStride));
        std::memset(fdl_, 0, sizeof(Cpx) * kInputs * P_ * kStride);
        h_.resize(std::size_t(kInputs) * kEars * P_ * kStride);
        for (int i = 0; i < kInputs; ++i)
            for (int e = 0; e < kEars; ++e)
                for (std::uint32_t p = 0; p < P_; ++p) {
                    std::memset(pad_, 0, sizeof(float) * kN);
                    const std::uint32_t first = p * kB;
                    const std::uint32_t count = std::min<std::uint32_t>(kB, m.L - first);
                    std::memcpy(pad_, m.response[i][e].data() + first, sizeof(float) * count);
                    fftwf_execute_dft_r2c(fwd_, pad_, acc_);
                    std::memcpy(&h_[index(i, e, p)], acc_, sizeof(Cpx) * kBins);
                }
        std::memset(pad_, 0, sizeof(float) * kN);
        for (int e = 0; e < kEars; ++e) tail_[e].assign(kB, 0.0f), out_[e].assign(kB, 0.0f);
    }
    ~FftwConvolver() {
        fftwf_destroy_plan(fwd_);
        fftwf_destroy_plan(inv_);
        fftwf_free(pad_);
        fftwf_free(time_);
        fftwf_free(acc_);
        fftwf_free(fdl_);
    }

    void process(const Material& m, int b) {
        head_ = (head_ + 1) % P_;
        for (int i = 0; i < kInputs; ++i) {
            std::memcpy(pad_, m.input[i].data() + std::size_t(b) * kB, sizeof(float) * kB);
            fftwf_execute_dft_r2c(fwd_, pad_, reinterpret_cast<fftwf_complex*>(&fdl_[slot(i, head_)]));
        }
        const float scale = 1.0f / kN;
        for (int e = 0; e < kEars; ++e) {
            Cpx* y = reinterpret_cast<Cpx*>(acc_);
            for (std::uint32_t k = 0; k < kBins; ++k) y[k] = Cpx{0, 0};
            for (int i = 0; i < kInputs; ++i)
                for (std::uint32_t p = 0; p < P_; ++p) {
                    const Cpx* x = &fdl_[slot(i, (head_ + P_ - p) % P_)];
                    const Cpx* h = &h_[index(i, e, p)];
                    for (std::uint32_t k = 0; k < kBins; ++k) {
                        y[k].re += x[k].re * h[k].re - x[k].im * h[k].im;
                        y[k].im += x[k].re * h[k].im + x[k].im * h[k].re;
                    }
                }
            fftwf_execute_dft_c2r(inv_, acc_, time_);
            for (std::uint32_t n = 0; n < kB; ++n) {
                out_[e][n] = (time_[n] + tail_[e][n]) * scale;
                tail_[e][n] = time_[kB + n];
            }
        }
    }
    const float* left() const { return out_[0].data(); }

private:
    struct Cpx {
        float re, im;
    };
    static constexpr std::uint32_t kBins = kN / 2 + 1;
    static constexpr std::uint32_t kStride = kBins + 1;
    std::size_t index(int i, int e, std::uint32_t p) const { return ((std::size_t(i) * kEars + e) * P_ + p) * kStride; }
    std::size_t slot(int i, std::uint32_t p) const { return (std::size_t(i) * P_ + p) * kStride; }

    std::uint32_t P_;
    std::uint32_t head_ = 0;
    float* pad_;
    float* time_;
    fftwf_complex* acc_;
    fftwf_plan fwd_, inv_;
    Cpx* fdl_;
    std::vector<Cpx> h_;
    std::vector<float> tail_[kEars], out_[kEars];
};

void BM_Fftw(benchmark::State& state) {
    const Material m(static_cast<std::uint32_t>(state.range(0)));
    FftwConvolver c(m);
    measure(state, m, [&](int b) {
        c.process(m, b);
        return c.left();
    });
}
BENCHMARK(BM_Fftw)->Arg(1024)->Arg(4096)->Arg(16384);
#endif

#if defined(VEK_HAVE_ZITA)
void BM_Zita(benchmark::State& state) {
    Material m(static_cast<std::uint32_t>(state.range(0)));
    Convproc c;
    c.set_options(Convproc::OPT_FFTW_MEASURE);
    if (c.configure(kInputs, kEars, m.L, kB, kB, kB, 1.0f) != 0) {
        state.SkipWithError("zita-convolver configure failed");
        return;
    }
    for (int i = 0; i < kInputs; ++i)
        for (int e = 0; e < kEars; ++e)
            c.impdata_create(i, e, 1, m.response[i][e].data(), 0, static_cast<std::int32_t>(m.L));
    // A single partition level runs inside process() on the calling thread.
    if (c.start_process(0, SCHED_OTHER) != 0) {
        state.SkipWithError("zita-convolver start failed");
        return;
    }
    measure(state, m, [&](int b) {
        for (int i = 0; i < kInputs; ++i)
            std::memcpy(c.inpdata(i), m.input[i].data() + std::size_t(b) * kB, sizeof(float) * kB);
        c.process(true);
        return static_cast<const float*>(c.outdata(0));
    });
    c.stop_process();
    c.cleanup();
}
BENCHMARK(BM_Zita)->Arg(1024)->Arg(4096)->Arg(16384);
#endif

}  // namespace
