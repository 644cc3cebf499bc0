// Cost of one 512-sample block of the headphone virtualizer: 8 channels (7.1) into a room
// of 1024-tap responses (decaying noise), or into the measured MIT KEMAR responses that
// Debian ships with libmysofa (about 560 taps at 48 kHz, zero-filled to the create data's
// 1024).
//
// - Process with the headphone EQ and the reverb off: exactly the binaural convolution,
//   on both rooms, compared with the same work done through the partitioned convolution
//   directly in this binary (8 forward transforms, 8 accumulations into both ears, 2
//   inverse transforms);
// - Process with the headphone EQ (128 taps) and the reverb on, the full path;
// - the downmix fallback;
// - ffmpeg's headphone filter on the same 7.1 signal and the same responses, on both
//   rooms (one 16-channel response stream, hrir=multich, frequency-domain type, its
//   default and fastest, at its default and smallest frame size of 1024), driven through
//   the ffmpeg command line on generated float WAV files. 1024 taps is where its transform
//   grows: on the noise room it costs about twice what it costs on the measured one. Its
//   output is first checked against ours (after its own fixed output gain, reported as
//   scale_vs_ours, and with a silent LFE, which it does not convolve). Its time is the
//   run's wall time minus that of the same command with a pass-through filter (the
//   fastest of five runs of each), so decoding and I/O are not counted. Reported as
//   real-time factors (seconds of 48 kHz audio per second of processing), with ffmpeg's
//   filter threads at 1 (our code is single-threaded) and at its default.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-pfftfilter-utility.h"
#include "headphone/vek-ossia-api.h"
#include "headphone/vek-ossia.h"
#include "peer_check.h"
#include "support/measured_set.h"

namespace {

constexpr std::uint32_t kB = 512;
constexpr std::uint32_t kL = 1024;
constexpr int kCh = 8;
constexpr std::uint32_t kMask71 = 0x7a7;
constexpr int kBlocks = 64;
constexpr double kRate = 48000.0;

std::vector<float> noise(std::size_t n, unsigned seed, float scale) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-scale, scale);
    std::vector<float> x(n);
    for (auto& v : x) v = u(gen);
    return x;
}

struct Aligned {
    explicit Aligned(std::size_t bytes) : raw(bytes + 16) {
        p = raw.data() + (16 - reinterpret_cast<std::uintptr_t>(raw.data()) % 16) % 16;
    }
    std::vector<std::uint8_t> raw;
    std::uint8_t* p;
};

// A 7.1 room as the virtualizer's record holds it, and the same taps as floats.
struct Responses {
    std::uint32_t taps = 0;  // per response
    std::vector<std::uint8_t> record;
    std::vector<float> h[kCh][2];
    float tap(int c, int e, std::uint32_t i) const { return i < taps ? h[c][e][i] : 0.0f; }
};

// Decaying noise, 1024 taps (the create data's length), i16 taps with exponent 15, and
// the reverb on.
Responses make_noise_room() {
    Responses r;
    r.taps = kL;
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> u(-32767, 32767);
    std::vector<std::int16_t> taps[kCh][2];
    for (int c = 0; c < kCh; ++c)
        for (int e = 0; e < 2; ++e) {
            auto& t = taps[c][e];
            t.resize(kL);
            for (std::uint32_t i = 0; i < kL; ++i)
                t[i] = static_cast<std::int16_t>(u(gen) * std::exp(-double(i) / 200.0) * 0.25);
            r.h[c][e].resize(kL);
            for (std::uint32_t i = 0; i < kL; ++i) r.h[c][e][i] = static_cast<float>(t[i]) / 32768.0f;
        }
    std::vector<std::uint8_t>& b = r.record;
    b.assign(40 + 4 * kCh + 4 * kCh * kL, 0);
    auto put = [&](std::size_t at, auto v) { std::memcpy(b.data() + at, &v, sizeof v); };
    put(16, kMask71);
    put(20, std::int32_t{kCh});
    put(24, std::int32_t{kL});
    put(28, std::uint32_t{48000});
    put(32, std::int32_t{20000});
    put(36, std::int32_t{230});
    for (int k = 0; k < 2 * kCh; ++k) put(40 + 2 * k, std::int16_t{15});
    for (int c = 0; c < kCh; ++c)
        for (int e = 0; e < 2; ++e)
            std::memcpy(b.data() + 40 + 4 * kCh + 2 * kL * (2 * c + e), taps[c][e].data(), 2 * kL);
    return r;
}

const Responses& room() {
    static const Responses r = make_noise_room();
    return r;
}

// The measured MIT KEMAR responses (Debian's libmysofa) for the 7.1 positions, read at
// 48 kHz (about 560 taps; the LFE takes the front response), with no reverb. Null, with
// the reason in why, where the set is unavailable.
const Responses* kemar_room(std::string& why) {
    static std::string reason;
    static const std::unique_ptr<Responses> r = [] {
        vek_test::MeasuredSet set;
        reason = vek_test::read_kemar(kMask71, 48000, set);
        if (!reason.empty()) return std::unique_ptr<Responses>();
        if (set.length > int(kL)) {
            reason = "the measured responses are longer than the create data's 1024 taps";
            return std::unique_ptr<Responses>();
        }
        auto out = std::make_unique<Responses>();
        out->taps = static_cast<std::uint32_t>(set.length);
        out->record = set.record();
        for (int c = 0; c < kCh; ++c)
            for (int e = 0; e < 2; ++e) {
                const std::vector<double> v = set.packed[2 * c + e].value();
                out->h[c][e].assign(v.begin(), v.end());
            }
        return out;
    }();
    why = reason;
    return r.get();
}

struct Ossia {
    explicit Ossia(const Responses& r = room()) {
        cd.bankChannels[0] = 8;
        cd.bankChannels[1] = 3;
        cd.bankChannels[2] = 3;
        cd.irLength = kL;
        cd.hpeqLength = 128;
        cd.blockSize = kB;
        mem = std::make_unique<Aligned>(VEK_OSSIA_GetSizeof(&cd));
        ws = std::make_unique<Aligned>(VEK_OSSIA_GetSizeofWs(&cd));
        VEK_OSSIA_Create(&inst, mem->p, nullptr, &cd);
        VEK_OSSIA_SetBrirCfg(inst, r.record.data(), static_cast<std::uint32_t>(r.record.size()), ws->p);
        std::vector<std::uint8_t> eq(28 + 4 * 128, 0);
        const std::int32_t P = 128;
        std::memcpy(eq.data() + 16, &kRateU, 4);
        std::memcpy(eq.data() + 20, &P, 4);
        const std::int16_t e = 15, one = 16384;
        std::memcpy(eq.data() + 24, &e, 2);
        std::memcpy(eq.data() + 26, &e, 2);
        std::memcpy(eq.data() + 28, &one, 2);
        std::memcpy(eq.data() + 28 + 2 * 128, &one, 2);
        VEK_OSSIA_SetHpeqCfg(inst, eq.data(), static_cast<std::uint32_t>(eq.size()), ws->p);
        for (int c = 0; c < kCh; ++c) input[c] = noise(std::size_t(kB) * kBlocks, 100 + c, 0.5f);
        left.resize(kB);
        right.resize(kB);
    }
    // One block from the replayed input stream (the input gain is 1, so the in-place
    // scaling leaves the stream as it is).
    std::int32_t block(int b) {
        float* in[kCh];
        for (int c = 0; c < kCh; ++c) in[c] = input[c].data() + std::size_t(b % kBlocks) * kB;
        float* out[2] = {left.data(), right.data()};
        return VEK_OSSIA_Process(inst, in, out, kCh, kMask71, kB, ws->p);
    }
    static constexpr std::uint32_t kRateU = 48000;
    VEK_OSSIA_CreateData cd{};
    std::unique_ptr<Aligned> mem, ws;
    void* inst = nullptr;
    std::vector<float> input[kCh];
    std::vector<float> left, right;
};

// Argument: the room, 0 the noise room, 1 the measured KEMAR responses (shorter than the
// create data's 1024 taps, so zero-filled: the same work).
void BM_OssiaConvolutionOnly(benchmark::State& state) {
    std::string why;
    const Responses* rp = state.range(0) == 0 ? &room() : kemar_room(why);
    if (!rp) {
        state.SkipWithError(why.c_str());
        return;
    }
    Ossia o(*rp);
    VEK_OSSIA_SetBypassReverb(o.inst, 1);
    int b = 0;
    for (auto _ : state) {
        o.block(b++);
        benchmark::DoNotOptimize(o.left.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(kB / kRate * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OssiaConvolutionOnly)->ArgName("kemar")->Arg(0)->Arg(1);

void BM_OssiaFullPath(benchmark::State& state) {
    Ossia o;
    VEK_OSSIA_SetBypassHeadphoneEQ(o.inst, 0);
    int b = 0;
    for (auto _ : state) {
        o.block(b++);
        benchmark::DoNotOptimize(o.left.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(kB / kRate * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OssiaFullPath);

void BM_OssiaConvolutionAndReverb(benchmark::State& state) {
    Ossia o;
    int b = 0;
    for (auto _ : state) {
        o.block(b++);
        benchmark::DoNotOptimize(o.left.data());
    }
}
BENCHMARK(BM_OssiaConvolutionAndReverb);

void BM_OssiaDownmix(benchmark::State& state) {
    Ossia o;
    VEK_OSSIA_SetDownmixMode(o.inst, 1);
    int b = 0;
    for (auto _ : state) {
        o.block(b++);
        benchmark::DoNotOptimize(o.left.data());
    }
}
BENCHMARK(BM_OssiaDownmix);

// Loading the 8-channel room: conversion and 32 partition transforms of 1024 points.
void BM_OssiaLoadRoom(benchmark::State& state) {
    Ossia o;
    const auto& rec = room().record;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            VEK_OSSIA_SetBrirCfg(o.inst, rec.data(), static_cast<std::uint32_t>(rec.size()), o.ws->p));
}
BENCHMARK(BM_OssiaLoadRoom)->Unit(benchmark::kMicrosecond);

// The same convolution through the partitioned convolution directly: one ring per ear,
// 16 responses, one forward transform per input fed to both ears at once, and one inverse
// per ear.
void BM_FlibConvolutionDirect(benchmark::State& state) {
    const std::uint32_t N = 2 * kB;
    Aligned fftMem(vek_flib_fft_r_i_f32_t_sizeof_instance(N));
    auto* fft = reinterpret_cast<vek_flib_fft_r_i_f32_t*>(fftMem.p);
    vek_flib_fft_r_i_f32_t_initialize(fft, N);
    std::vector<std::unique_ptr<Aligned>> keep;
    vek_flib_pfftfilter_f32_t* ring[2];
    vek_flib_pfftfilter_ir_f32_t* ir[kCh][2];
    Aligned ws(vek_flib_pfftfilter_f32_t_sizeof_workspace(kB, 2) + 16);
    std::vector<float> taps(kL);
    for (auto& r : ring) {
        keep.push_back(std::make_unique<Aligned>(vek_flib_pfftfilter_f32_t_sizeof(kL, kB)));
        r = reinterpret_cast<vek_flib_pfftfilter_f32_t*>(keep.back()->p);
        vek_flib_pfftfilter_f32_t_initialize(r, kL, kB);
    }
    for (int c = 0; c < kCh; ++c)
        for (int e = 0; e < 2; ++e) {
            keep.push_back(std::make_unique<Aligned>(vek_flib_pfftfilter_ir_f32_t_sizeof(kL, kB, 2)));
            ir[c][e] = reinterpret_cast<vek_flib_pfftfilter_ir_f32_t*>(keep.back()->p);
            vek_flib_pfftfilter_ir_f32_t_initialize(ir[c][e], kL, kB, 2);
            for (std::uint32_t i = 0; i < kL; ++i) taps[i] = room().tap(c, e, i);
            vek_flib_pfftfilter_ir_f32_t_set_ir(ir[c][e], taps.data(), 0, fft, ws.p);
        }
    Aligned spectrum(4 * (N + 2));
    std::vector<float> input[kCh];
    for (int c = 0; c < kCh; ++c) input[c] = noise(std::size_t(kB) * kBlocks, 100 + c, 0.5f);
    std::vector<float> ola[2] = {std::vector<float>(2 * kB), std::vector<float>(2 * kB)};
    std::vector<float> out[2] = {std::vector<float>(kB), std::vector<float>(kB)};
    int b = 0;
    for (auto _ : state) {
        const std::size_t at = std::size_t(b++ % kBlocks) * kB;
        for (int c = 0; c < kCh; ++c) {
            auto* X = reinterpret_cast<float*>(spectrum.p);
            vek_flib_fft_r_i_f32_t_forward_half_zero(fft, input[c].data() + at, X, ws.p);
            // Both ears at once, as Process feeds them.
            vek_flib_pfftfilter_f32_t_convolution_input_pair(ring[0], ring[1], reinterpret_cast<const fc32*>(X),
                                                             ir[c][0], ir[c][1], nullptr, nullptr);
        }
        for (int e = 0; e < 2; ++e)
            vek_flib_pfftfilter_f32_t_convolution_output(ring[e], out[e].data(), ola[e].data(), fft, ws.p);
        benchmark::DoNotOptimize(out[0].data());
    }
    state.counters["realtime_x"] = benchmark::Counter(kB / kRate * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlibConvolutionDirect);

// ---------------------------------------------------------------------------------------
// ffmpeg's headphone filter.

void write_wav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const std::uint32_t data = static_cast<std::uint32_t>(interleaved.size() * 4);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(3);  // IEEE float
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 4));
    u16(static_cast<std::uint16_t>(channels * 4));
    u16(32);
    std::fwrite("data", 1, 4, f);
    u32(data);
    std::fwrite(interleaved.data(), 4, interleaved.size(), f);
    std::fclose(f);
}

// Runs a command with -benchmark and returns its real time in seconds (negative on failure).
double ffmpeg_rtime(const std::string& cmd) {
    FILE* p = popen((cmd + " -benchmark 2>&1").c_str(), "r");
    if (!p) return -1;
    char line[512];
    double rtime = -1;
    while (std::fgets(line, sizeof line, p)) {
        const char* r = std::strstr(line, "rtime=");
        if (std::strstr(line, "bench:") && r) rtime = std::atof(r + 6);
    }
    return pclose(p) == 0 ? rtime : -1;
}

// Arguments: ffmpeg's filter threads (0 its default), and the room: 0 the 1024-tap noise
// room, 1 the measured KEMAR responses.
void BM_FfmpegHeadphone(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::string why;
    const Responses* rp = state.range(1) == 0 ? &room() : kemar_room(why);
    if (!rp) {
        state.SkipWithError(why.c_str());
        return;
    }
    const Responses& rs = *rp;
    state.counters["taps"] = rs.taps;
    if (std::system("ffmpeg -hide_banner -loglevel quiet -version >/dev/null 2>&1") != 0) {
        state.SkipWithError("ffmpeg not found (Debian package ffmpeg)");
        return;
    }
    // 60 s of 7.1 at 48 kHz. WAV channel order FL FR FC LFE BL BR SL SR; our mask order is
    // C L R LFE rear-L rear-R side-L side-R.
    const std::size_t frames = 48000 * 60;
    const int wavOfMask[kCh] = {2, 0, 1, 3, 4, 5, 6, 7};
    std::vector<float> pcm(frames * kCh);
    std::vector<std::vector<float>> ours(kCh);
    // ffmpeg's filter does not convolve the LFE (it mixes it in with a gain of its own),
    // so the LFE is silent here; we still convolve it, which only adds to our side.
    for (int c = 0; c < kCh; ++c) {
        ours[c] = noise(frames, 300 + c, c == 3 ? 0.0f : 0.1f);
        for (std::size_t i = 0; i < frames; ++i) pcm[i * kCh + wavOfMask[c]] = ours[c][i];
    }
    // The responses as one 16-channel stream: pair k for the k-th entry of the map.
    std::vector<float> hrir(std::size_t(rs.taps) * 2 * kCh);
    for (int c = 0; c < kCh; ++c)
        for (int e = 0; e < 2; ++e)
            for (std::uint32_t i = 0; i < rs.taps; ++i) hrir[i * 2 * kCh + 2 * wavOfMask[c] + e] = rs.tap(c, e, i);
    const std::string dir = "/tmp/vek_ossia_bench";
    std::system(("mkdir -p " + dir).c_str());
    write_wav(dir + "/in71.wav", pcm, kCh, 48000);
    write_wav(dir + "/hrir16.wav", hrir, 2 * kCh, 48000);
    const std::string th = " -filter_threads " + std::to_string(threads);
    const std::string head = "ffmpeg -hide_banner -nostdin -y -i " + dir + "/in71.wav -i " + dir + "/hrir16.wav" +
                             (threads > 0 ? th : std::string());
    const std::string filter =
        " -filter_complex \"[0:a][1:a]headphone=map=FL|FR|FC|LFE|BL|BR|SL|SR:hrir=multich[o]\" -map \"[o]\"";
    const std::string passthrough = " -filter_complex \"[0:a]pan=stereo|c0=c0|c1=c1[o]\" -map \"[o]\"";

    // Check: ffmpeg's output against ours over the first seconds.
    const std::string outRaw = dir + "/out.f32";
    if (ffmpeg_rtime(head + filter + " -t 2 -f f32le -c:a pcm_f32le " + outRaw) < 0) {
        state.SkipWithError("ffmpeg headphone filter failed");
        return;
    }
    std::vector<float> theirs(2 * 48000 * 2);
    FILE* f = std::fopen(outRaw.c_str(), "rb");
    const std::size_t got = f ? std::fread(theirs.data(), 4, theirs.size(), f) : 0;
    if (f) std::fclose(f);
    Ossia o(rs);
    VEK_OSSIA_SetBypassReverb(o.inst, 1);
    // ffmpeg's filter scales its output by a fixed gain of its own: compare after the
    // least-squares scale, which is reported too.
    double at = 0, aa = 0, tt = 0;
    const std::size_t checkBlocks = (got / 2) / kB;
    for (std::size_t b = 0; b < checkBlocks; ++b) {
        float* in[kCh];
        std::vector<float> tmp[kCh];
        for (int c = 0; c < kCh; ++c) {
            tmp[c].assign(ours[c].begin() + std::ptrdiff_t(b * kB), ours[c].begin() + std::ptrdiff_t((b + 1) * kB));
            in[c] = tmp[c].data();
        }
        float* out[2] = {o.left.data(), o.right.data()};
        VEK_OSSIA_Process(o.inst, in, out, kCh, kMask71, kB, o.ws->p);
        for (std::uint32_t i = 0; i < kB; ++i)
            for (int e = 0; e < 2; ++e) {
                const double a = (e ? o.right : o.left)[i], t = theirs[2 * (b * kB + i) + e];
                at += a * t;
                aa += a * a;
                tt += t * t;
            }
    }
    const double scale = aa > 0 ? at / aa : 0.0;
    const double resid = tt > 0 ? std::sqrt(std::max(0.0, tt - scale * at) / tt) : 1.0;
    // After the scale the two agree to about 6e-7.
    if (!peer_agrees(state, "rel_err_vs_ours", resid, 1e-4)) return;

    // The fastest of several runs of each command, alternating, so that a busy machine
    // does not charge one of them alone.
    double full = 1e30, base = 1e30;
    for (int k = 0; k < 5; ++k) {
        full = std::min(full, ffmpeg_rtime(head + filter + " -f null -"));
        base = std::min(base, ffmpeg_rtime(head + passthrough + " -f null -"));
    }
    for (auto _ : state) state.SetIterationTime(std::max(full - base, 1e-9) * double(kB) / double(frames));
    state.counters["realtime_x"] = double(frames) / kRate / std::max(full - base, 1e-9);
    state.counters["rtime_s"] = full;
    state.counters["passthrough_s"] = base;
    state.counters["scale_vs_ours"] = scale;
}
BENCHMARK(BM_FfmpegHeadphone)
    ->ArgNames({"threads", "kemar"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
