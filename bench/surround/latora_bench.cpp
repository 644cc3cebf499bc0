// The wide-surround stage: ns per 64-sample stereo call at 48 kHz, in the suite's default
// mode (enabled, handset high-pass off) and disabled, beside two references measured in
// the same binary on the same data:
//   - vek/latora_fft_work: the four 128-point split real transforms (two forward, two
//     inverse) that every enabled call must run, alone: the bound the stage's own
//     arithmetic is measured against;
//   - fftw/latora_stage (when FFTW is installed): the same stage written around FFTW's
//     128-point r2c and c2r transforms (FFTW_MEASURE plans on 16-byte aligned buffers from
//     fftwf_alloc, its loops four floats at a time with the 1/128 folded into the
//     spectrum product), checked against our output before it is timed.
#include <benchmark/benchmark.h>
#include <pmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "effects/surround/bix_latora.h"

#if VEK_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr int kN = kLatoraBlockLen;
constexpr int kF = kLatoraFftLen;

std::vector<float> noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) v = d(rng);
    return x;
}

// The stage in 16-byte aligned storage, with the suite's defaults.
struct Latora {
    std::vector<double> mem, ws;
    _BIX_Latora_Obj_t* obj = nullptr;
    Latora() : mem(BIX_Latora_GetObjSize() / sizeof(double) + 2), ws(kLatoraWorkspaceBytes / 8 + 2) {
        BIX_Latora_CreateObj(&obj, mem.data(), nullptr, nullptr);
        BIX_Latora_SetEnable(obj, 1);
        BIX_Latora_SetInputGain(obj, 32767);
        BIX_Latora_SetBypassGain(obj, 32767);
        BIX_Latora_SetCenterBoostGain(obj, 20480);
        BIX_Latora_SetSpeakerSeparationLevel(obj, 8913);
        BIX_Latora_SetHsHPFEnable(obj, 0);
        BIX_Latora_InitObj48k(obj);
    }
};

alignas(16) float gLeft[kN];
alignas(16) float gRight[kN];

// Each call restores the 2 x 64 input samples first (a copy of 512 bytes), so every call
// sees the same kind of signal; the references do the same copy.
void restore(const std::vector<float>& l, const std::vector<float>& r) {
    std::memcpy(gLeft, l.data(), sizeof gLeft);
    std::memcpy(gRight, r.data(), sizeof gRight);
}

void BM_latora(benchmark::State& state) {
    Latora s;
    if (state.range(0) == 0) BIX_Latora_SetEnable(s.obj, 0);
    const auto l = noise(kN, 1), r = noise(kN, 2);
    BIXStereoCh io{gLeft, gRight};
    for (auto _ : state) {
        restore(l, r);
        BIX_Latora_Process(s.obj, &io, s.ws.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_latora)->Name("vek/latora_process_48k_default")->Arg(1);
BENCHMARK(BM_latora)->Name("vek/latora_process_48k_disabled")->Arg(0);

// The transform work of one enabled call: forward and inverse on both channels' blocks.
void BM_fft_work(benchmark::State& state) {
    Latora s;
    const auto l = noise(kN, 1), r = noise(kN, 2);
    std::vector<float> b(2 * kF);
    const auto x = noise(kF, 3);
    std::memcpy(b.data(), x.data(), kF * sizeof(float));
    float* re = b.data();
    float* im = b.data() + kF;
    for (auto _ : state) {
        restore(l, r);
        for (int ch = 0; ch < 2; ++ch) {
            vek_flib_fft_r_n_f32_t_forward(s.obj->fft, b.data(), re, im, s.ws.data());
            vek_flib_fft_r_n_f32_t_inverse(s.obj->fft, re, im, b.data(), s.ws.data());
        }
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fft_work)->Name("vek/latora_fft_work");

#if VEK_HAVE_FFTW
// The stage around FFTW: the same difference blocks, spectrum product, mix and gains, its
// loops written four floats at a time like ours.
struct FftwLatora {
    float* time = fftwf_alloc_real(kF);
    fftwf_complex* spectrum = fftwf_alloc_complex(kF / 2 + 1);
    fftwf_plan fwd = fftwf_plan_dft_r2c_1d(kF, time, spectrum, FFTW_MEASURE);
    fftwf_plan inv = fftwf_plan_dft_c2r_1d(kF, spectrum, time, FFTW_MEASURE);
    // Per bin, duplicated for the interleaved spectrum and scaled by the inverse's 1/128:
    // hr in both lanes, and hi with the signs that give (hr x + hi y, hr y - hi x) from the
    // swapped pair (y, x).
    alignas(16) float hrd[kF + 4], hid[kF + 4];
    alignas(16) float prevL[kN] = {}, prevR[kN] = {}, histL[16] = {}, histR[16] = {};
    alignas(16) float copyL[kN];
    int d;
    float c, g;

    explicit FftwLatora(const _BIX_Latora_Obj_t* o)
        : d(o->delayLen), c(-0.85f * o->centerBoostGain), g(o->inputGain) {
        const float scale = 1.0f / kF;
        for (int k = 0; k <= kF / 2; ++k) {
            const float hr = o->response[k];
            const float hi = (k == 0 || k == kF / 2) ? 0.0f : o->response[kF - k];
            hrd[2 * k] = hrd[2 * k + 1] = hr * scale;
            hid[2 * k] = hi * scale;
            hid[2 * k + 1] = -hi * scale;
        }
    }
    ~FftwLatora() {
        fftwf_destroy_plan(fwd);
        fftwf_destroy_plan(inv);
        fftwf_free(spectrum);
        fftwf_free(time);
    }

    static void scale(float* x, float v) {
        const __m128 vv = _mm_set1_ps(v);
        for (int i = 0; i < kN; i += 4) _mm_storeu_ps(x + i, _mm_mul_ps(_mm_loadu_ps(x + i), vv));
    }

    void side(const float* self, const float* other, float* hist, float* prev) {
        std::memcpy(time, prev, kN * sizeof(float));
        float* s = time + kN;
        int i = 0;
        for (; i < d; ++i) s[i] = self[i] - hist[i];
        for (; (i & 3) != 0; ++i) s[i] = self[i] - other[i - d];
        for (; i < kN; i += 4)
            _mm_store_ps(s + i, _mm_sub_ps(_mm_loadu_ps(self + i), _mm_loadu_ps(other + i - d)));
        for (i = 0; i < d; ++i) hist[i] = other[kN - d + i];
        std::memcpy(prev, s, kN * sizeof(float));
        fftwf_execute(fwd);
        float* z = &spectrum[0][0];
        for (int k = 0; k < kF; k += 4) {  // bins 0..63, two per step
            const __m128 a = _mm_load_ps(z + k);
            const __m128 b = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));
            _mm_store_ps(z + k, _mm_add_ps(_mm_mul_ps(_mm_load_ps(hrd + k), a),
                                           _mm_mul_ps(_mm_load_ps(hid + k), b)));
        }
        z[kF] *= hrd[kF];  // the Nyquist bin is real
        z[kF + 1] = 0.0f;
        fftwf_execute(inv);
    }

    void mix(float* x) {
        const __m128 vc = _mm_set1_ps(c), vk = _mm_set1_ps(1.7677669f), two = _mm_set1_ps(2.0f);
        for (int i = 0; i < kN; i += 4) {
            const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(x + i), vc),
                                        _mm_mul_ps(vk, _mm_load_ps(time + kN + i)));
            _mm_storeu_ps(x + i, _mm_mul_ps(v, two));
        }
    }

    void process(float* l, float* r) {
        scale(l, g);
        scale(r, g);
        scale(l, 0.5f);
        scale(r, 0.5f);
        side(l, r, histR, prevL);
        std::memcpy(copyL, l, sizeof copyL);
        mix(l);
        side(r, copyL, histL, prevR);
        mix(r);
    }
};

// The peer's output against ours over a few blocks, before any timing.
bool peer_matches() {
    Latora s;
    FftwLatora p(s.obj);
    float worst = 0.0f;
    for (int b = 0; b < 8; ++b) {
        auto l = noise(kN, 10 + b), r = noise(kN, 20 + b);
        auto l2 = l, r2 = r;
        BIXStereoCh io{l.data(), r.data()};
        BIX_Latora_Process(s.obj, &io, s.ws.data());
        p.process(l2.data(), r2.data());
        for (int i = 0; i < kN; ++i)
            worst = std::fmax(worst, std::fmax(std::fabs(l[i] - l2[i]), std::fabs(r[i] - r2[i])));
    }
    return worst < 1e-5f;
}

void BM_fftw_stage(benchmark::State& state) {
    if (!peer_matches()) {
        state.SkipWithError("FFTW stage output differs from ours");
        return;
    }
    Latora s;
    FftwLatora p(s.obj);
    const auto l = noise(kN, 1), r = noise(kN, 2);
    for (auto _ : state) {
        restore(l, r);
        p.process(gLeft, gRight);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fftw_stage)->Name("fftw/latora_stage");
#endif

}  // namespace
