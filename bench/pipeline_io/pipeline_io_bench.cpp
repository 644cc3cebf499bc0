// Sample format conversion and the output limiter. Conversions are reported in samples
// per second beside a memcpy of the same source bytes; the limiter per 512-sample stereo
// frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "pipeline/limiter.h"
#include "pipeline/pcm-copy.h"

namespace {

constexpr std::int32_t kSamples = 4096;  // per channel
constexpr int kChannels = 2;

std::size_t bytes_of(int fmt) { return fmt == VEK_PCM_FORMAT_I16 ? 2 : 4; }

// Source and destination buffers for two channels: planar (stride 1) or interleaved
// (stride 2), filled with a signal inside full scale in the source format.
struct Buffers {
    std::vector<std::uint8_t> src, dst;
    int srcFmt, dstFmt, stride;
    Buffers(int s, int d, int st) : srcFmt(s), dstFmt(d), stride(st) {
        src.resize(kSamples * kChannels * bytes_of(s) + 64);
        dst.resize(kSamples * kChannels * bytes_of(d) + 64);
        std::vector<float> f(kSamples * kChannels);
        for (std::size_t i = 0; i < f.size(); ++i) f[i] = 0.9f * static_cast<float>(std::sin(0.01 * i));
        void* from[1] = {f.data()};
        void* to[1] = {src.data()};
        VEKPCMUtilityCopy(from, 1, VEK_PCM_FORMAT_F32, to, 1, s, 1, kSamples * kChannels);
    }
    void pointers(void** s, void** d) {
        for (int c = 0; c < kChannels; ++c) {
            const std::size_t sOff = stride == 1 ? c * kSamples * bytes_of(srcFmt) : c * bytes_of(srcFmt);
            const std::size_t dOff = stride == 1 ? c * kSamples * bytes_of(dstFmt) : c * bytes_of(dstFmt);
            s[c] = src.data() + sOff;
            d[c] = dst.data() + dOff;
        }
    }
};

void BM_Convert(benchmark::State& state) {
    Buffers b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    for (auto _ : state) {
        void* s[kChannels];
        void* d[kChannels];
        b.pointers(s, d);
        VEKPCMUtilityCopy(s, b.stride, b.srcFmt, d, b.stride, b.dstFmt, kChannels, kSamples);
        benchmark::DoNotOptimize(b.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples * kChannels);
}

// memcpy of the bytes the conversion reads.
void BM_Memcpy(benchmark::State& state) {
    const std::size_t bytes = kSamples * kChannels * bytes_of(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples * kChannels);
}

void ConvertArgs(benchmark::internal::Benchmark* b) {
    for (int stride : {1, 2}) {
        b->Args({VEK_PCM_FORMAT_F32, VEK_PCM_FORMAT_I16, stride});
        b->Args({VEK_PCM_FORMAT_I16, VEK_PCM_FORMAT_F32, stride});
        b->Args({VEK_PCM_FORMAT_F32, VEK_PCM_FORMAT_I32, stride});
        b->Args({VEK_PCM_FORMAT_I32, VEK_PCM_FORMAT_F32, stride});
    }
    b->ArgNames({"src", "dst", "stride"});
}

BENCHMARK(BM_Convert)->Apply(ConvertArgs);
BENCHMARK(BM_Memcpy)->Arg(VEK_PCM_FORMAT_F32)->Arg(VEK_PCM_FORMAT_I16)->ArgName("srcfmt");

void BM_LimiterStereoFrame(benchmark::State& state) {
    auto s = std::make_unique<VEK_LimiterState>();
    s->masterVolume = 1.0f;
    InitializeVEKLimiter(s.get());
    std::vector<float> l(512), r(512), srcL(512), srcR(512);
    for (int i = 0; i < 512; ++i) {
        srcL[i] = 1.5f * static_cast<float>(std::sin(0.05 * i));
        srcR[i] = 0.7f * static_cast<float>(std::cos(0.031 * i));
    }
    float* ch[2] = {l.data(), r.data()};
    for (auto _ : state) {
        // The fresh input copy (4 KiB) is timed too; it is small beside the limiter.
        std::memcpy(l.data(), srcL.data(), 512 * sizeof(float));
        std::memcpy(r.data(), srcR.data(), 512 * sizeof(float));
        VEKLimiter(ch, 2, 512, s.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LimiterStereoFrame);

}  // namespace
