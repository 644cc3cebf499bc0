// Cost of the common effect library's hot paths: the second-order kernel (one section
// and cascades of 2 to 12 sections) in ns per sample against the latency bound of a
// scalar biquad, and the 10-band and active EQs per 512-sample stereo frame. The cascade
// and the 10-band EQ also run their former scalar paths (one chain at a time) as *Scalar,
// so that the lane paths read as a ratio to them.
//
// Latency bound: per sample, the recursion y = b0 x + s1, s1 = (b1 x + a1 y) + s2 runs
// through one multiply and three adds in series (a1 y, + b1 x, + s2, + b0 x of the next
// sample). BM_LatencyBound measures such a chain of one multiply and three dependent adds
// per step on this machine, so the kernel's ns per sample divided by it is the ratio to
// the bound (1.0 is the best a scalar section in this summation order can do).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "effects/common/bix_aeq.h"
#include "effects/common/bix_filters.h"
#include "effects/common/bix_geq10b.h"
#include "effects/common/bix_geq_section.h"
#include "effects/common/bix_math.h"

namespace {

std::vector<float> noise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (auto& v : x) v = u(rng);
    return x;
}

// Stable sections with poles at radius 0.9 and unit-ish gain.
std::vector<float> cascade(int nSections) {
    std::vector<float> c(5 * nSections + 1);
    for (int k = 0; k < nSections; ++k) {
        const double th = 0.2 + 0.2 * k;
        const double A1 = -1.8 * std::cos(th), A2 = 0.81;
        float* s = &c[5 * k];
        s[0] = 0.3f;
        s[1] = 0.2f;
        s[2] = 0.1f;
        s[3] = static_cast<float>(-A1);
        s[4] = static_cast<float>(-A2);
    }
    c[5 * nSections] = 0.9f;
    return c;
}

// Reports nanoseconds per sample as the counter ns_per_sample (the library prints an
// inverted rate with a trailing "s"; the number is in ns).
void set_per_sample(benchmark::State& state, std::int64_t samples) {
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(samples) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LatencyBound(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    float c = 0.5f, d = 0.25f, e = -0.125f, f = 0.0625f;
    benchmark::DoNotOptimize(c);
    float y = 0.1f;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) y = ((y * c + d) + e) + f;
        benchmark::DoNotOptimize(y);
    }
    set_per_sample(state, n);
}

void BM_Biquad(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> x = noise(n, 1), coefs = cascade(1);
    alignas(16) float buf[512];
    float st[2] = {0, 0};
    for (auto _ : state) {
        std::memcpy(buf, x.data(), n * sizeof(float));
        BIX_Iir2ndTdf2(buf, n, coefs.data(), st);
        benchmark::DoNotOptimize(buf);
    }
    set_per_sample(state, n);
}

void BM_Cascade12(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> x = noise(n, 2), coefs = cascade(12);
    alignas(16) float buf[512];
    float st[24] = {};
    for (auto _ : state) {
        std::memcpy(buf, x.data(), n * sizeof(float));
        BIX_Iir2ndTdf2Cascaded(buf, n, coefs.data(), st, 12);
        benchmark::DoNotOptimize(buf);
    }
    // Per sample and section, to compare with the one-section bound.
    set_per_sample(state, static_cast<std::int64_t>(n) * 12);
}

// The cascade as it ran before the lanes: S sections sample by sample in one scalar loop,
// groups of 4, then 2, then single sections, then the trailing gain.
template <int S>
void scalar_interleaved(float* buf, int n, const float* coefs, float* state) {
    float s1[S], s2[S];
#pragma GCC unroll 4
    for (int k = 0; k < S; ++k) {
        s1[k] = state[2 * k];
        s2[k] = state[2 * k + 1];
    }
    for (int i = 0; i < n; ++i) {
        float v = buf[i];
#pragma GCC unroll 4
        for (int k = 0; k < S; ++k) {
            const float* c = coefs + 5 * k;
            const float y = c[0] * v + s1[k];
            s1[k] = c[1] * v + c[3] * y + s2[k];
            s2[k] = c[2] * v + c[4] * y;
            v = y;
        }
        buf[i] = v;
    }
#pragma GCC unroll 4
    for (int k = 0; k < S; ++k) {
        state[2 * k] = bix_flush_state(s1[k]);
        state[2 * k + 1] = bix_flush_state(s2[k]);
    }
}

void scalar_cascade(float* buf, int n, const float* coefs, float* state, int nSections) {
    int k = 0;
    for (; k + 4 <= nSections; k += 4) scalar_interleaved<4>(buf, n, coefs + 5 * k, state + 2 * k);
    for (; k + 2 <= nSections; k += 2) scalar_interleaved<2>(buf, n, coefs + 5 * k, state + 2 * k);
    for (; k < nSections; ++k) BIX_Iir2ndTdf2(buf, n, coefs + 5 * k, state + 2 * k);
    BIX_ApplyGain(buf, n, coefs[5 * nSections]);
}

template <bool kScalar>
void BM_CascadeN(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int sections = static_cast<int>(state.range(1));
    const std::vector<float> x = noise(n, 2), coefs = cascade(sections);
    alignas(16) float buf[512];
    std::vector<float> st(2 * sections, 0.0f);
    for (auto _ : state) {
        std::memcpy(buf, x.data(), n * sizeof(float));
        if (kScalar)
            scalar_cascade(buf, n, coefs.data(), st.data(), sections);
        else
            BIX_Iir2ndTdf2Cascaded(buf, n, coefs.data(), st.data(), sections);
        benchmark::DoNotOptimize(buf);
    }
    set_per_sample(state, static_cast<std::int64_t>(n) * sections);
}
void BM_Cascade(benchmark::State& state) { BM_CascadeN<false>(state); }
void BM_CascadeScalar(benchmark::State& state) { BM_CascadeN<true>(state); }

BENCHMARK(BM_LatencyBound)->Arg(64)->Arg(256)->Arg(512);
BENCHMARK(BM_Biquad)->Arg(64)->Arg(256)->Arg(512);
BENCHMARK(BM_Cascade12)->Arg(64)->Arg(256)->Arg(512);
BENCHMARK(BM_Cascade)->ArgsProduct({{512}, {2, 3, 4, 6, 8, 12, 24}});
BENCHMARK(BM_CascadeScalar)->ArgsProduct({{512}, {2, 3, 4, 6, 8, 12, 24}});

constexpr int kFrame = 512;

enum class GeqForm { kScalar, kTwoCalls, kStereo };

template <GeqForm kForm>
void Geq10bStereoFrame(benchmark::State& state) {
    std::vector<std::uint8_t> ml(BIX_GEQ10B_GetObjSize()), mr(BIX_GEQ10B_GetObjSize());
    _BIXGEQ10BObj *l = nullptr, *r = nullptr;
    BIX_GEQ10B_CreateObj(&l, ml.data(), nullptr, nullptr);
    BIX_GEQ10B_CreateObj(&r, mr.data(), nullptr, nullptr);
    for (_BIXGEQ10BObj* o : {l, r}) {
        BIX_GEQ10B_InitObj48k(o);
        for (int b = 0; b < 10; ++b) BIX_GEQ10B_SetBandGain(o, b, static_cast<std::int16_t>(2000 + 1500 * b));
    }
    const std::vector<float> xl = noise(kFrame, 3), xr = noise(kFrame, 4);
    alignas(16) float bl[kFrame], br[kFrame], ws[2 * kFrame + 2];
    for (auto _ : state) {
        std::memcpy(bl, xl.data(), sizeof bl);
        std::memcpy(br, xr.data(), sizeof br);
        if (kForm == GeqForm::kStereo) {
            BIX_GEQ10B_ProcessStereo(l, r, bl, br, kFrame, ws);
        } else if (kForm == GeqForm::kScalar) {
            // The former path: the band sections one after another through the workspace.
            for (auto [o, b] : {std::pair{l, bl}, std::pair{r, br}})
                bix_geq_chain_sequential<BixBandTap::kOuterMinusInput>(
                    b, ws, kFrame, o->nBands, o->warpCoefs,
                    [o](int k) { return 0.5f * o->bandCoef[k]; }, o->state);
        } else {
            BIX_GEQ10B_Process(l, bl, kFrame, ws);
            BIX_GEQ10B_Process(r, br, kFrame, ws);
        }
        benchmark::DoNotOptimize(bl);
        benchmark::DoNotOptimize(br);
    }
    set_per_sample(state, kFrame);
}
// Two one-channel calls against the stereo form, which runs both chains in each pass.
void BM_Geq10bStereoFrame(benchmark::State& state) { Geq10bStereoFrame<GeqForm::kTwoCalls>(state); }
void BM_Geq10bStereoFrameJoint(benchmark::State& state) { Geq10bStereoFrame<GeqForm::kStereo>(state); }
void BM_Geq10bStereoFrameScalar(benchmark::State& state) { Geq10bStereoFrame<GeqForm::kScalar>(state); }
BENCHMARK(BM_Geq10bStereoFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Geq10bStereoFrameJoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Geq10bStereoFrameScalar)->Unit(benchmark::kMicrosecond);

// Full size: a 24th-order cascade and a 128th-order (129-tap) FIR per channel.
void BM_AeqStereoFrame(benchmark::State& state) {
    const std::int32_t orders[2] = {24, 128};
    std::vector<std::uint8_t> ml(BIX_AEQ_GetObjSize(orders)), mr(BIX_AEQ_GetObjSize(orders));
    _BIXAEQObj *l = nullptr, *r = nullptr;
    BIX_AEQ_CreateObj(&l, ml.data(), nullptr, nullptr, orders);
    BIX_AEQ_CreateObj(&r, mr.data(), nullptr, nullptr, orders);
    const std::vector<float> iir = cascade(12);
    std::vector<float> fir = noise(130, 5);
    fir[129] = 0.5f;
    const _BIXAEQFilterCfg cfg{24, 128, iir.data(), fir.data()};
    BIX_AEQ_InitObj(l, &cfg);
    BIX_AEQ_InitObj(r, &cfg);
    const std::vector<float> xl = noise(kFrame, 6), xr = noise(kFrame, 7);
    alignas(16) float il[kFrame], ir[kFrame], ol[kFrame], orr[kFrame];
    for (auto _ : state) {
        std::memcpy(il, xl.data(), sizeof il);
        std::memcpy(ir, xr.data(), sizeof ir);
        BIX_AEQ_Process(l, il, ol, kFrame);
        BIX_AEQ_Process(r, ir, orr, kFrame);
        benchmark::DoNotOptimize(ol);
        benchmark::DoNotOptimize(orr);
    }
    set_per_sample(state, kFrame);
}
BENCHMARK(BM_AeqStereoFrame)->Unit(benchmark::kMicrosecond);

// The FIR alone, against a plain scalar loop in the same summation order.
void BM_FirOnly(benchmark::State& state) {
    std::vector<float> fir = noise(130, 8);
    fir[129] = 0.5f;
    const std::vector<float> x = noise(kFrame, 9);
    std::vector<float> hist(128, 0.0f);
    alignas(16) float out[kFrame];
    for (auto _ : state) {
        BIX_FirFiltering(x.data(), kFrame, fir.data(), 129, out, hist.data());
        benchmark::DoNotOptimize(out);
    }
    set_per_sample(state, kFrame);
}
void BM_FirScalarLoop(benchmark::State& state) {
    std::vector<float> fir = noise(130, 8);
    const std::vector<float> x = noise(kFrame + 128, 9);
    alignas(16) float out[kFrame];
    for (auto _ : state) {
        for (int i = 0; i < kFrame; ++i) {
            float acc = 0.0f;
            for (int k = 0; k < 129; ++k) acc += fir[k] * x[128 + i - k];
            out[i] = acc * 0.5f;
        }
        benchmark::DoNotOptimize(out);
    }
    set_per_sample(state, kFrame);
}
BENCHMARK(BM_FirOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirScalarLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
