// Cost of the BIX3D, Nitid and Aclar stages per 64-sample stereo call, against the latency
// bound of each stage's longest recursion, measured here on the same machine.
//
// Bounds:
// - BIX3D (default: stereo mode): the init biquad on the difference signal is the longest
//   recursion; per sample y = b0 x + s1, s1 = (b1 x + a1 y) + s2, s2 = b2 x + a2 y runs one
//   multiply and three adds in series. BM_BoundBiquad runs exactly that recursion over 64
//   samples with the stage's 48 kHz coefficients. The final first-order section and the
//   mix depend on the biquad's output but not on each other's past, so they can overlap it.
// - Aclar (filter form, one object per channel, called left then right as the suite
//   does): the same biquad recursion over 2 x 64 samples (BM_BoundBiquadStereo).
// - Nitid (likewise): the first-order recursion y = b0 x + s, s = b1 x + a1 y, one multiply
//   and two adds in series, over 2 x 64 samples (BM_BoundFirstOrderStereo).
// The stage runs restore their input (BIX3D: Process from separate input buffers, whose
// copy is part of the call; Nitid and Aclar: a 64-float memcpy per channel) so that every
// call sees the same signal; the bounds do no copying, so the ratios err against us.
// Ratio = stage ns per call / bound ns per call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_nitid.h"

namespace {

constexpr int kN = 64;

std::vector<float> noise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (auto& v : x) v = u(rng);
    return x;
}

float biquad_run(const float* x, int n, const float* c, float* st) {
    const float b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    float s1 = st[0], s2 = st[1], acc = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float y = b0 * x[i] + s1;
        s1 = b1 * x[i] + a1 * y + s2;
        s2 = b2 * x[i] + a2 * y;
        acc = y;
    }
    st[0] = s1;
    st[1] = s2;
    return acc;
}

float first_order_run(const float* x, int n, const float* c, float* st) {
    const float b0 = c[0], b1 = c[1], a1 = c[2];
    float s = st[0], acc = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float y = b0 * x[i] + s;
        s = b1 * x[i] + a1 * y;
        acc = y;
    }
    st[0] = s;
    return acc;
}

void BM_BoundBiquad(benchmark::State& state) {
    const std::vector<float> x = noise(kN, 1);
    float st[2] = {0, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(biquad_run(x.data(), kN, InitNHFilterCoef48k, st));
        benchmark::ClobberMemory();
    }
}

void BM_BoundBiquadStereo(benchmark::State& state) {
    const std::vector<float> l = noise(kN, 1), r = noise(kN, 2);
    float sl[2] = {0, 0}, sr[2] = {0, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(biquad_run(l.data(), kN, kAclarFilter48k, sl));
        benchmark::DoNotOptimize(biquad_run(r.data(), kN, kAclarFilter48k, sr));
        benchmark::ClobberMemory();
    }
}

void BM_BoundFirstOrderStereo(benchmark::State& state) {
    const std::vector<float> l = noise(kN, 1), r = noise(kN, 2);
    float sl = 0, sr = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(first_order_run(l.data(), kN, kNITIDFilter48k, &sl));
        benchmark::DoNotOptimize(first_order_run(r.data(), kN, kNITIDFilter48k, &sr));
        benchmark::ClobberMemory();
    }
}

// BIX3D at 48 kHz in the given mode (2 stereo: the default; 1 single speaker; 0 mono).
void BM_Bix3d(benchmark::State& state) {
    std::vector<std::uint8_t> mem(BIX_BIX3D_GetObjSize());
    _BIX_BIX3D_Obj_t* o = nullptr;
    if (BIX_BIX3D_CreateObj(&o, mem.data(), nullptr, nullptr) != 0 || BIX_BIX3D_InitObj48k(o) != 0 ||
        BIX_BIX3D_SetMode(o, static_cast<std::uint32_t>(state.range(0))) != 0) {
        state.SkipWithError("stage setup failed");
        return;
    }
    const std::vector<float> l = noise(kN, 1), r = noise(kN, 2);
    alignas(16) float outL[kN], outR[kN];
    alignas(16) float ws[4 * kN + 4];
    BIXStereoCh in{const_cast<float*>(l.data()), const_cast<float*>(r.data())}, out{outL, outR};
    for (auto _ : state) {
        BIX_BIX3D_Process(o, &in, &out, kN, ws);
        benchmark::ClobberMemory();
    }
}

template <class Obj, std::int32_t (*Create)(Obj**, void*, VEK_TovraAllocFn, void*),
          std::int32_t (*Init)(Obj*), std::uint32_t (*Size)(), std::int32_t (*Filter)(Obj*, float*, int)>
void BM_HfStage(benchmark::State& state) {
    std::vector<std::uint8_t> ml(Size()), mr(Size());
    Obj *ol = nullptr, *orr = nullptr;
    if (Create(&ol, ml.data(), nullptr, nullptr) != 0 || Create(&orr, mr.data(), nullptr, nullptr) != 0 ||
        Init(ol) != 0 || Init(orr) != 0) {
        state.SkipWithError("stage setup failed");
        return;
    }
    const std::vector<float> l = noise(kN, 1), r = noise(kN, 2);
    alignas(16) float bl[kN], br[kN];
    for (auto _ : state) {
        std::memcpy(bl, l.data(), sizeof bl);
        std::memcpy(br, r.data(), sizeof br);
        Filter(ol, bl, kN);
        Filter(orr, br, kN);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BoundBiquad);
BENCHMARK(BM_Bix3d)->Arg(2)->Arg(1)->Arg(0);
BENCHMARK(BM_BoundBiquadStereo);
BENCHMARK(BM_HfStage<_BIXAclarObj, BIX_Aclar_CreateObj, BIX_Aclar_InitObj48k, BIX_Aclar_GetObjSize,
                     BIX_Aclar_FilterProcess>)
    ->Name("BM_AclarFilterStereo");
BENCHMARK(BM_BoundFirstOrderStereo);
BENCHMARK(BM_HfStage<_BIXNitidObj, BIX_Nitid_CreateObj, BIX_Nitid_InitObj48k, BIX_Nitid_GetObjSize,
                     BIX_Nitid_FilterProcess>)
    ->Name("BM_NitidFilterStereo");

}  // namespace
