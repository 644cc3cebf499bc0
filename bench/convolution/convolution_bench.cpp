// Cost of one 512-sample block of binaural convolution as the headphone virtualizer runs
// it: 8 inputs, each convolved with a left-ear and a right-ear response, mixed into 2
// outputs. Responses of 1024, 4096, 16384 and 65536 taps, partitions of 512.
//
// Peers in the same binary, on the same data, each at its best:
// - zita-convolver in vector mode with a single partition size of 512 and a quantum of
//   512, so that it runs the same uniform partitioning in the calling thread;
// - a uniformly partitioned convolver on FFTW written here: r2c per input, a
//   frequency-domain delay line of input spectra in split blocks of 4 re + 4 im, an SSE
//   complex multiply-accumulate per partition, c2r per output and overlap-add.
// Every convolver's output (its first blocks, and blocks with every partition in play) is
// checked against the direct convolution in double before timing (counter max_err); one
// that differs is reported as failed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-pfftfilter-utility.h"
#include "peer_check.h"

#if defined(VEK_HAVE_FFTW)
#include <fftw3.h>
#include <xmmintrin.h>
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

// Left-ear output sample n of the replayed stream, in double, straight from the definition.
double direct_left(const Material& m, std::size_t n) {
    const std::size_t len = m.input[0].size();
    double y = 0;
    for (int i = 0; i < kInputs; ++i)
        for (std::size_t k = 0; k < m.L && k <= n; ++k)
            y += double(m.response[i][0][k]) * double(m.input[i][(n - k) % len]);
    return y;
}

// Checks the left ear at a few samples of the first three blocks and of the two blocks
// after the whole response has come into play (every partition contributes) against the
// direct convolution (counter max_err), then times one block per iteration. step(b)
// processes input block b (of the replayed stream) and returns the left-ear output block.
template <class Step>
void measure(benchmark::State& state, const Material& m, Step step) {
    const int partitions = static_cast<int>((m.L + kB - 1) / kB);
    const int kCheckBlocks = std::max(3, partitions + 2);
    double err = 0;
    for (int b = 0; b < kCheckBlocks; ++b) {
        const float* y = step(b % kBlocks);
        if (b >= 3 && b < kCheckBlocks - 2) continue;
        for (std::uint32_t n : {0u, 1u, 100u, kB / 2, kB - 1})
            err = std::max(err, std::abs(double(y[n]) - direct_left(m, std::size_t(b) * kB + n)));
    }
    // The convolvers agree with the direct convolution to within 2.1e-5 (at 65536 taps).
    peer_agrees(state, "max_err", err, 1e-4);
    int b = kCheckBlocks % kBlocks;
    for (auto _ : state) {
        benchmark::DoNotOptimize(step(b)[0]);
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
    }
    state.counters["us_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Our convolver as the headphone virtualizer drives it: one half-zero forward per input,
// fed to both ears' rings at once (pair), or, for comparison, one call per ear.
void run_vektovra(benchmark::State& state, bool pair) {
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
            if (pair)
                rc |= vek_flib_pfftfilter_f32_t_convolution_input_pair(ring[0], ring[1], X, ir[i][0], ir[i][1], fft,
                                                                       ws.data());
            else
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
void BM_Vektovra(benchmark::State& state) { run_vektovra(state, true); }
void BM_VektovraPerEar(benchmark::State& state) { run_vektovra(state, false); }
BENCHMARK(BM_Vektovra)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536);
BENCHMARK(BM_VektovraPerEar)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536);

#if defined(VEK_HAVE_FFTW)
// Uniformly partitioned convolver on FFTW, written the way a user would write it for
// speed: FFTW_MEASURE plans on fftwf_alloc_* (SIMD-aligned) arrays; every spectrum held
// in split form, blocks of 4 real parts followed by their 4 imaginary parts, so that the
// complex multiply-accumulate runs 4 bins per SSE instruction; the 1/N of the inverse
// folded into the response spectra; one r2c per input and block (its input restored, the
// zero-padded half kept zero), one pass over the delay line for both ears, one c2r per
// ear, overlap-add of the tail.
class FftwConvolver {
public:
    explicit FftwConvolver(const Material& m) : P_((m.L + kB - 1) / kB) {
        pad_ = fftwf_alloc_real(kN);
        time_ = fftwf_alloc_real(kN);
        cpx_ = fftwf_alloc_complex(kBins);
        fwd_ = fftwf_plan_dft_r2c_1d(kN, pad_, cpx_, FFTW_MEASURE);
        inv_ = fftwf_plan_dft_c2r_1d(kN, cpx_, time_, FFTW_MEASURE);
        fdl_ = fftwf_alloc_real(std::size_t(kInputs) * P_ * kSpectrum);
        h_ = fftwf_alloc_real(std::size_t(kInputs) * kEars * P_ * kSpectrum);
        acc_ = fftwf_alloc_real(std::size_t(kEars) * kSpectrum);
        std::memset(fdl_, 0, sizeof(float) * kInputs * P_ * kSpectrum);
        const float scale = 1.0f / kN;
        for (int i = 0; i < kInputs; ++i)
            for (int e = 0; e < kEars; ++e)
                for (std::uint32_t p = 0; p < P_; ++p) {
                    std::memset(pad_, 0, sizeof(float) * kN);
                    const std::uint32_t first = p * kB;
                    const std::uint32_t count = std::min<std::uint32_t>(kB, m.L - first);
                    for (std::uint32_t n = 0; n < count; ++n) pad_[n] = m.response[i][e][first + n] * scale;
                    fftwf_execute(fwd_);
                    to_split(cpx_, &h_[index(i, e, p)]);
                }
        std::memset(pad_, 0, sizeof(float) * kN);
        for (int e = 0; e < kEars; ++e) tail_[e].assign(kB, 0.0f), out_[e].assign(kB, 0.0f);
    }
    ~FftwConvolver() {
        fftwf_destroy_plan(fwd_);
        fftwf_destroy_plan(inv_);
        fftwf_free(pad_);
        fftwf_free(time_);
        fftwf_free(cpx_);
        fftwf_free(fdl_);
        fftwf_free(h_);
        fftwf_free(acc_);
    }
    FftwConvolver(const FftwConvolver&) = delete;
    FftwConvolver& operator=(const FftwConvolver&) = delete;

    void process(const Material& m, int b) {
        head_ = (head_ + 1) % P_;
        for (int i = 0; i < kInputs; ++i) {
            // The upper half of pad_ stays zero: FFTW's r2c leaves its input intact.
            std::memcpy(pad_, m.input[i].data() + std::size_t(b) * kB, sizeof(float) * kB);
            fftwf_execute(fwd_);
            to_split(cpx_, &fdl_[slot(i, head_)]);
        }
        // One pass over the delay line feeds both ears: each input spectrum is loaded once.
        std::memset(acc_, 0, sizeof(float) * kEars * kSpectrum);
        for (int i = 0; i < kInputs; ++i)
            for (std::uint32_t p = 0; p < P_; ++p)
                multiply_add(&fdl_[slot(i, (head_ + P_ - p) % P_)], &h_[index(i, 0, p)], &h_[index(i, 1, p)],
                             acc_, acc_ + kSpectrum);
        for (int e = 0; e < kEars; ++e) {
            to_interleaved(acc_ + std::size_t(e) * kSpectrum, cpx_);
            fftwf_execute(inv_);
            for (std::uint32_t n = 0; n < kB; ++n) {
                out_[e][n] = time_[n] + tail_[e][n];
                tail_[e][n] = time_[kB + n];
            }
        }
    }
    const float* left() const { return out_[0].data(); }

private:
    static constexpr std::uint32_t kBins = kN / 2 + 1;
    // Bins 0 .. N/2 - 1 in N/8 blocks of 8 floats (4 re, 4 im); the real Nyquist bin
    // after them, padded to keep the next spectrum on a 16-byte boundary. The imaginary
    // parts of bins 0 and N/2 of a real signal are zero.
    static constexpr std::uint32_t kGroups = kN / 8;
    static constexpr std::uint32_t kNyquist = 8 * kGroups;
    static constexpr std::uint32_t kSpectrum = kNyquist + 4;

    static void to_split(const fftwf_complex* c, float* s) {
        const float* f = &c[0][0];
        for (std::uint32_t g = 0; g < kGroups; ++g) {
            const __m128 a = _mm_load_ps(f + 8 * g);
            const __m128 b = _mm_load_ps(f + 8 * g + 4);
            _mm_store_ps(s + 8 * g, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_store_ps(s + 8 * g + 4, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        }
        s[kNyquist] = c[kBins - 1][0];
    }
    static void to_interleaved(const float* s, fftwf_complex* c) {
        float* f = &c[0][0];
        for (std::uint32_t g = 0; g < kGroups; ++g) {
            const __m128 re = _mm_load_ps(s + 8 * g);
            const __m128 im = _mm_load_ps(s + 8 * g + 4);
            _mm_store_ps(f + 8 * g, _mm_unpacklo_ps(re, im));
            _mm_store_ps(f + 8 * g + 4, _mm_unpackhi_ps(re, im));
        }
        c[kBins - 1][0] = s[kNyquist];
        c[kBins - 1][1] = 0.0f;
    }
    // yl += x hl and yr += x hr, 4 bins per step.
    static void multiply_add(const float* x, const float* hl, const float* hr, float* yl, float* yr) {
        for (std::uint32_t g = 0; g < kGroups; ++g) {
            const std::uint32_t o = 8 * g;
            const __m128 xr = _mm_load_ps(x + o), xi = _mm_load_ps(x + o + 4);
            __m128 re = _mm_load_ps(hl + o), im = _mm_load_ps(hl + o + 4);
            _mm_store_ps(yl + o, _mm_add_ps(_mm_load_ps(yl + o), _mm_sub_ps(_mm_mul_ps(xr, re), _mm_mul_ps(xi, im))));
            _mm_store_ps(yl + o + 4,
                         _mm_add_ps(_mm_load_ps(yl + o + 4), _mm_add_ps(_mm_mul_ps(xr, im), _mm_mul_ps(xi, re))));
            re = _mm_load_ps(hr + o), im = _mm_load_ps(hr + o + 4);
            _mm_store_ps(yr + o, _mm_add_ps(_mm_load_ps(yr + o), _mm_sub_ps(_mm_mul_ps(xr, re), _mm_mul_ps(xi, im))));
            _mm_store_ps(yr + o + 4,
                         _mm_add_ps(_mm_load_ps(yr + o + 4), _mm_add_ps(_mm_mul_ps(xr, im), _mm_mul_ps(xi, re))));
        }
        yl[kNyquist] += x[kNyquist] * hl[kNyquist];
        yr[kNyquist] += x[kNyquist] * hr[kNyquist];
    }
    std::size_t index(int i, int e, std::uint32_t p) const { return ((std::size_t(i) * kEars + e) * P_ + p) * kSpectrum; }
    std::size_t slot(int i, std::uint32_t p) const { return (std::size_t(i) * P_ + p) * kSpectrum; }

    std::uint32_t P_;
    std::uint32_t head_ = 0;
    float* pad_;
    float* time_;
    fftwf_complex* cpx_;
    fftwf_plan fwd_, inv_;
    float* fdl_;  // input spectra, P_ per input, newest at head_
    float* h_;    // response spectra per input, ear and partition
    float* acc_;  // one accumulated spectrum per ear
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
BENCHMARK(BM_Fftw)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536);
#endif

#if defined(VEK_HAVE_ZITA)
void BM_Zita(benchmark::State& state) {
    Material m(static_cast<std::uint32_t>(state.range(0)));
    // zita-convolver as its users run it at its best: vector mode (its SIMD
    // multiply-accumulate) with FFTW_MEASURE plans, one partition size of 512 and a
    // quantum of 512, so the single level runs inside process() on the calling thread.
    Convproc c;
    c.set_options(Convproc::OPT_FFTW_MEASURE | Convproc::OPT_VECTOR_MODE);
    if (c.configure(kInputs, kEars, m.L, kB, kB, kB, 1.0f) != 0) {
        state.SkipWithError("zita-convolver configure failed");
        return;
    }
    for (int i = 0; i < kInputs; ++i)
        for (int e = 0; e < kEars; ++e)
            c.impdata_create(i, e, 1, m.response[i][e].data(), 0, static_cast<std::int32_t>(m.L));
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
BENCHMARK(BM_Zita)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536);
#endif

}  // namespace
