// Vector members and filter sections against memcpy/memset and plain loops built with
// the library's own flags, on 16-byte aligned buffers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flib/vek-flib-array-f32.h"
#include "flib/vek-flib-iir2-tdf2-f32-simd.h"

namespace {

// Owns one heap block for its lifetime. Copying is deleted because two objects holding the same p
// would both free it.
template <class T>
struct Aligned {
    // aligned_alloc expects a size that is a multiple of the alignment, so the byte count is
    // rounded up to whole 64-byte units: 513 floats are 2052 bytes, and (2052 + 63) / 64 = 33
    // units give 2112.
    explicit Aligned(std::size_t n) : p(static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64))) {
        // Writing each element here also touches the memory before any timing starts, and gives
        // the accumulating benchmarks a zero starting point. The padding past n stays unwritten.
        for (std::size_t i = 0; i < n; ++i) p[i] = T{};
    }
    ~Aligned() { std::free(p); }
    Aligned(const Aligned&) = delete;
    Aligned& operator=(const Aligned&) = delete;
    T* p;
};

// A repeatable ramp from -0.5 to 0.496 with a period of 997 elements, so both variants of a
// benchmark read identical input.
void fill(float* x, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) x[i] = 0.001f * float(i % 997) - 0.5f;
}

// Plain loops, kept out of line so that every call does the work.
__attribute__((noinline)) void plain_scale(const float* in, float* out, float g, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) out[i] = in[i] * g;
}
__attribute__((noinline)) void plain_scale_inplace(float* x, float g, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) x[i] = x[i] * g;
}
__attribute__((noinline)) void plain_scale_add(const float* in, float* out, float g, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) out[i] = in[i] * g + out[i];
}
// Complex product added to acc: a = 1+2i and b = 3+4i add 3 - 8 = -5 to re and 4 + 6 = 10 to im.
__attribute__((noinline)) void plain_cmac(const fc32* a, const fc32* b, fc32* acc, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        acc[i].re += a[i].re * b[i].re - a[i].im * b[i].im;
        acc[i].im += a[i].re * b[i].im + a[i].im * b[i].re;
    }
}
// c[0] and c[1] weight the fed-back output and are subtracted; c[2], c[3] and c[4] weight the
// input. The two state values live in s between calls, so consecutive blocks filter as one
// continuous signal.
__attribute__((noinline)) void plain_tdf2(const float* c, float* s, const float* in, float* out, std::uint32_t n) {
    float s1 = s[0], s2 = s[1];
    for (std::uint32_t i = 0; i < n; ++i) {
        const float x = in[i];
        const float y = c[2] * x + s1;
        // s1 has to be updated before s2, since it needs the s2 of the previous sample. From zero
        // state, an input of 1 gives y = c[2], s1 = c[3] - c[0] * c[2] and s2 = c[4] - c[1] *
        // c[2].
        s1 = c[3] * x - c[0] * y + s2;
        s2 = c[4] * x - c[1] * y;
        out[i] = y;
    }
    s[0] = s1;
    s[1] = s2;
}

// 513 is one past a multiple of every small power-of-two vector width, so it adds the cost of a
// leftover element; the other sizes divide evenly.
void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {64, 512, 513, 4096}) b->Arg(n);
}

// Counts each element once per iteration, not reads and writes separately: n = 512 with 4 bytes is
// 2048 bytes, for a copy as for a fill.
void bytes(benchmark::State& st, std::size_t per_elem) {
    st.SetBytesProcessed(std::int64_t(st.iterations()) * st.range(0) * std::int64_t(per_elem));
}

void BM_copy_f32(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<float> a(n), b(n);
    fill(a.p, n);
    for (auto _ : st) {
        vek_flib_array_copy_f32(a.p, b.p, n);
        // Makes the compiler assume memory is read here, so the stores of one iteration cannot be
        // dropped as overwritten by the next.
        benchmark::ClobberMemory();
    }
    bytes(st, 4);
}
void BM_memcpy(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<float> a(n), b(n);
    fill(a.p, n);
    for (auto _ : st) {
        // Passing the returned pointer out makes the buffer visible to the outside, which
        // ClobberMemory needs to keep the copy alive.
        benchmark::DoNotOptimize(std::memcpy(b.p, a.p, n * sizeof(float)));
        benchmark::ClobberMemory();
    }
    bytes(st, 4);
}
void BM_zero_f32(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<float> a(n);
    for (auto _ : st) {
        vek_flib_array_zero_f32(a.p, n);
        benchmark::ClobberMemory();
    }
    bytes(st, 4);
}
void BM_memset(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<float> a(n);
    for (auto _ : st) {
        benchmark::DoNotOptimize(std::memset(a.p, 0, n * sizeof(float)));
        benchmark::ClobberMemory();
    }
    bytes(st, 4);
}

// kOurs is fixed at compile time, so the choice inside the loop adds no run-time branch, and both
// variants share the same setup and counters.
template <bool kOurs>
void BM_multiply_by_scalar(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<float> a(n), b(n);
    fill(a.p, n);
    for (auto _ : st) {
        if (kOurs)
            vek_flib_array_multiply_by_scalar_f32(a.p, b.p, 0.5f, n);
        else
            plain_scale(a.p, b.p, 0.5f, n);
        benchmark::ClobberMemory();
    }
    bytes(st, 4);
}
template <bool kOurs>
void BM_multiply_by_scalar_inplace(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<float> a(n);
    fill(a.p, n);
    for (auto _ : st) {
        // Scaling by 1 keeps the data unchanged from one iteration to the next; the
        // compiler must not know the factor, or it drops the plain loop altogether.
        float g = 1.0f;
        benchmark::DoNotOptimize(g);
        if (kOurs)
            vek_flib_array_multiply_by_scalar_f32_inplace(a.p, g, n);
        else
            plain_scale_inplace(a.p, g, n);
        benchmark::ClobberMemory();
    }
    bytes(st, 4);
}
template <bool kOurs>
void BM_multiply_by_scalar_and_add(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<float> a(n), b(n);
    fill(a.p, n);
    for (auto _ : st) {
        // With a factor of 0 the output, zero from the start, stays zero however many iterations
        // run, while the multiply and add are still requested for each element.
        if (kOurs)
            vek_flib_array_multiply_by_scalar_and_add_to_output_f32(a.p, b.p, 0.0f, n);
        else
            plain_scale_add(a.p, b.p, 0.0f, n);
        benchmark::ClobberMemory();
    }
    bytes(st, 4);
}
template <bool kOurs>
void BM_mul2_acc_fc32(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    Aligned<fc32> a(n), b(n), acc(n);
    // Fills n complex values as 2n floats, which relies on re and im being adjacent with re first.
    fill(&a.p->re, 2 * std::size_t(n));
    fill(&b.p->re, 2 * std::size_t(n));
    // acc is not reset between iterations, so its sums build up over the run; each added term is
    // at most 0.5 in magnitude.
    for (auto _ : st) {
        if (kOurs)
            vek_flib_array_mul2_acc_fc32(a.p, b.p, acc.p, n);
        else
            plain_cmac(a.p, b.p, acc.p, n);
        benchmark::ClobberMemory();
    }
    st.counters["cmac_per_s"] = benchmark::Counter(double(st.iterations()) * n, benchmark::Counter::kIsRate);
}

// The same on arrays 8 bytes past a 16-byte boundary: what the unaligned loads cost.
void BM_mul2_acc_fc32_misaligned(benchmark::State& st) {
    const auto n = std::uint32_t(st.range(0));
    // The extra element keeps index n of the shifted arrays' parent buffer valid when the call
    // starts at element 1.
    Aligned<fc32> a(n + 1), b(n + 1), acc(n + 1);
    fill(&a.p->re, 2 * std::size_t(n + 1));
    fill(&b.p->re, 2 * std::size_t(n + 1));
    for (auto _ : st) {
        vek_flib_array_mul2_acc_fc32(a.p + 1, b.p + 1, acc.p + 1, n);
        benchmark::ClobberMemory();
    }
    st.counters["cmac_per_s"] = benchmark::Counter(double(st.iterations()) * n, benchmark::Counter::kIsRate);
}

// Second-order section over 256-sample blocks; the time per sample is the figure of merit.
template <bool kOurs>
void BM_iir2_tdf2(benchmark::State& st) {
    constexpr std::uint32_t kN = 256;
    Aligned<float> x(kN), y(kN);
    fill(x.p, kN);
    // Same order as plain_tdf2 reads. The feedback pair is stable (0.9216 < 1 and 1.8953 < 1 +
    // 0.9216), so the state stays bounded while the same block is replayed.
    const float coef[5] = {-1.8953f, 0.9216f, 1.0176f, -1.8953f, 0.9040f};
    vek_flib_iir2_tdf2_f32_t f;
    vek_flib_iir2_tdf2_f32_t_initialize(&f, coef);
    // Declared outside the loop so that the plain filter carries its state from block to block.
    float s[2] = {0, 0};
    for (auto _ : st) {
        if (kOurs)
            vek_flib_iir2_tdf2_f32_t_filter(&f, x.p, y.p, kN);
        else
            plain_tdf2(coef, s, x.p, y.p, kN);
        benchmark::ClobberMemory();
    }
    // The inverted rate is elapsed time divided by samples, in seconds: 256 samples in 512 ns give
    // 2e-9.
    st.counters["ns_per_sample"] = benchmark::Counter(double(st.iterations()) * kN,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// m sections side by side over 256-sample blocks, each on its own plane, through one lane
// filter call: against m single-section calls (BM_iir2_tdf2 times m), the ratio is what
// running the recursions side by side gains. The counter is per section sample.
void BM_iir2_tdf2_lanes(benchmark::State& st) {
    constexpr std::uint32_t kN = 256;
    const int m = static_cast<int>(st.range(0));
    // Sized for 16 planes whatever m is. Planes are 256 floats, or 1024 bytes, apart, so each
    // starts on a 64-byte boundary.
    Aligned<float> x(kN * 16), y(kN * 16);
    fill(x.p, kN * 16);
    const float coef[5] = {-1.8953f, 0.9216f, 1.0176f, -1.8953f, 0.9040f};
    vek_flib_iir2_tdf2_f32_t f[16];
    vek_flib_iir2_tdf2_f32_t* sec[16];
    const float* in[16];
    float* out[16];
    // Each section gets its own filter object, so no state is shared between lanes. All 16 are
    // prepared, and m selects how many the call is given.
    for (int k = 0; k < 16; ++k) {
        vek_flib_iir2_tdf2_f32_t_initialize(&f[k], coef);
        sec[k] = &f[k];
        in[k] = x.p + k * kN;
        out[k] = y.p + k * kN;
    }
    for (auto _ : st) {
        vek_flib_iir2_tdf2_f32_filter_lanes(sec, in, out, m, kN);
        benchmark::ClobberMemory();
    }
    st.counters["ns_per_sample"] = benchmark::Counter(double(st.iterations()) * kN * m,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_copy_f32)->Apply(sizes);
BENCHMARK(BM_memcpy)->Apply(sizes);
BENCHMARK(BM_zero_f32)->Apply(sizes);
BENCHMARK(BM_memset)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_multiply_by_scalar, true)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_multiply_by_scalar, false)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_multiply_by_scalar_inplace, true)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_multiply_by_scalar_inplace, false)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_multiply_by_scalar_and_add, true)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_multiply_by_scalar_and_add, false)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_mul2_acc_fc32, true)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_mul2_acc_fc32, false)->Apply(sizes);
BENCHMARK(BM_mul2_acc_fc32_misaligned)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_iir2_tdf2, true);
BENCHMARK_TEMPLATE(BM_iir2_tdf2, false);
// The fixed arrays in the benchmark hold 16 entries, so an argument here must not exceed 16.
BENCHMARK(BM_iir2_tdf2_lanes)->Arg(2)->Arg(4)->Arg(8)->Arg(16);
