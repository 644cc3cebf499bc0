// Writes the scripted seeds of the postmix and pipeline fuzz targets: short call sequences
// that walk into the places where a frame could come out that did not go through the
// chain (a layout change after an odd number of pipeline frames, a bypass that widens
// the output, a frame that fails, a reset with a frame in the buffer, a reset after a
// change of the limiter's master volume, a custom set that would ring without bound).
// From each, the fuzzer mutates its way into the neighbourhood.
//
// Each seed is a script of the driver's own operations, written in the byte encoding
// that fuzz_stage_driver.h reads through FuzzedDataProvider: the bytes of ConsumeBytes
// from the front of the input, integers from its back, read backwards with the first
// byte read the most significant. The draws below follow the driver's, one for one;
// a change to the driver's draws must be made here too (the seeds still run after one,
// as ordinary inputs, but no longer walk where their names say).
//
//   vek_stage_seeds <dir>    writes <dir>/postmix/seed-* and <dir>/pipeline/seed-*
#include <cstdio>
#include <string>

#include "fuzz_stage_driver.h"

namespace {

using vek_fuzz_stage::kOftenIds;

class Encoder {
public:
    // ConsumeIntegralInRange<T>(min, max) returning v.
    template <class T>
    void range(T min, T max, T v) {
        const std::uint64_t span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
        const std::uint64_t r = static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(min);
        int bytes = 0;
        for (std::size_t offset = 0; offset < sizeof(T) * 8 && (span >> offset) > 0; offset += 8) ++bytes;
        for (int k = bytes - 1; k >= 0; --k) tail_.push_back(static_cast<std::uint8_t>(r >> (8 * k)));
    }
    void pick(int v, int count) { range<int>(0, count - 1, v); }
    void boolean(bool v) { range<std::uint8_t>(0, 255, v ? 1 : 0); }
    void u32(std::uint32_t v) { range<std::uint32_t>(0, UINT32_MAX, v); }
    void i32(std::int32_t v) { range<std::int32_t>(INT32_MIN, INT32_MAX, v); }
    // ConsumeBytes(n) returning these bytes.
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        front_.insert(front_.end(), b, b + n);
    }
    std::vector<std::uint8_t> data() const {
        std::vector<std::uint8_t> d = front_;
        d.insert(d.end(), tail_.rbegin(), tail_.rend());
        return d;
    }

private:
    std::vector<std::uint8_t> front_, tail_;
};

// A section of a custom set as words: the word length, then b0, b1, b2, a1, a2 (a1 and a2
// as the recursion adds them) at word length 2.
struct Section {
    double b0, b1, b2, a1, a2;
};
constexpr Section kPass = {1.0, 0.0, 0.0, 0.0, 0.0};
// Poles of radius 1.36: a filter that grows without bound.
constexpr Section kUnstable = {0.25, 0.5, 0.25, 0.5, -1.855};

std::int32_t word2(double v) { return static_cast<std::int32_t>(std::llround(v * (std::ldexp(1.0, 30) - 1.0))); }

// The driver's operations, drawn as run() draws them.
class Script {
public:
    Script() {
        e_.range<int>(0, 3, 0);  // the block offset
        e_.range<int>(0, 3, 0);  // no preset
    }

    // A SetParam of a plain value (its bytes as the raw value).
    void set(std::uint32_t id, const void* value, std::size_t width) {
        choose(id, true);
        if (width == 0) return;
        e_.bytes(value, std::min<std::size_t>(width, 64));
        e_.boolean(false);  // the raw bytes as they are
    }
    void set32(std::uint32_t id, std::int32_t v) { set(id, &v, 4); }
    void set64(std::uint32_t id, std::uint64_t v) { set(id, &v, 8); }
    void cmd(std::uint32_t id) { set(id, nullptr, 0); }

    // A custom active-EQ block drawn raw: per channel an IIR cascade, no FIR.
    void aeq(const std::vector<Section>& left, const std::vector<Section>& right) {
        choose(VEK_PARAM_AEQ_CUSTOM_COEFS, true);
        e_.range<int>(0, 3, 0);  // raw
        for (const auto* ch : {&left, &right}) {
            order(24, static_cast<std::int32_t>(2 * ch->size()));
            e_.boolean(true);
            e_.range<std::int32_t>(-1, 130, 0);  // no FIR part
            cascade(*ch);
        }
    }
    // The output high-pass set drawn raw (32-bit words).
    void hpf(const std::vector<Section>& s) {
        choose(VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, true);
        order(6, static_cast<std::int32_t>(2 * s.size()));
        e_.range<int>(0, 3, 0);  // raw
        cascade(s);
    }

    // Process of n F32 samples per channel, interleaved, the input a stream seeded by
    // `seed` (noise within +-4; silence for 0).
    void process(std::int32_t n, std::uint32_t seed) {
        e_.range<int>(0, 5, 3);
        e_.range<int>(0, 11, VEK_PCM_FORMAT_F32);
        e_.range<int>(0, 11, VEK_PCM_FORMAT_F32);
        e_.boolean(true);  // interleaved
        if (n % 512 == 0 && n >= 0 && n <= 1536) {
            e_.range<int>(0, 3, 0);
            e_.range<int>(0, 3, n / 512);
        } else {
            e_.range<int>(0, 3, 2);
            e_.range<int>(-3, 2000, n);
        }
        e_.u32(seed);
        e_.range<int>(0, 64, 0);  // no fuzzed samples: all from the stream
    }
    // Whole frames in calls of up to three frames.
    void frames(int count, std::uint32_t seed) {
        while (count > 0) {
            const int k = std::min(count, 3);
            process(512 * k, seed);
            seed = seed * 1664525u + 1013904223u;
            count -= k;
        }
    }

    std::vector<std::uint8_t> data() const { return e_.data(); }

private:
    // The op, the id (from the ids drawn more often where it is one of them) and a value
    // that is not null.
    void choose(std::uint32_t id, bool set) {
        e_.range<int>(0, 5, set ? 0 : 2);
        const auto* often = std::find(std::begin(kOftenIds), std::end(kOftenIds), id);
        if (often != std::end(kOftenIds)) {
            e_.range<int>(0, 13, 8);
            e_.range<std::size_t>(0, std::size(kOftenIds) - 1, static_cast<std::size_t>(often - std::begin(kOftenIds)));
        } else {
            const auto& t = vek_fuzz::ids();
            std::size_t at = 0;
            while (at < t.size() && t[at].id != id) ++at;
            if (at == t.size()) {
                std::fprintf(stderr, "id %#x is not in the public list\n", id);
                std::exit(1);
            }
            e_.range<int>(0, 13, 0);
            e_.range<std::size_t>(0, t.size() - 1, at);
        }
        e_.range<int>(0, 15, 1);  // not null
    }
    void order(std::int32_t max, std::int32_t n) {
        e_.range<int>(0, 7, 2);
        e_.range<std::int32_t>(0, max, n);
    }
    void cascade(const std::vector<Section>& s) {
        for (const Section& x : s) {
            e_.range<std::int32_t>(-1, 32, 2);
            for (double v : {x.b0, x.b1, x.b2, x.a1, x.a2}) e_.i32(word2(v));
        }
        if (s.empty()) return;
        e_.range<std::int32_t>(-1, 32, 2);
        e_.i32(word2(1.0));
    }

    Encoder e_;
};

constexpr std::uint32_t kNoise = 0x9e3779b9u;

bool write(const std::string& dir, const char* family, const char* name, const Script& s) {
    const std::string path = dir + "/" + family + "/seed-" + name;
    const std::vector<std::uint8_t> d = s.data();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(d.data(), 1, d.size(), f) != d.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), d.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    for (const bool pipeline : {false, true}) {
        const char* fam = pipeline ? "pipeline" : "postmix";

        if (pipeline) {
            // Premix on the layout-keeping bypass without headroom: layout changes after odd
            // and after even numbers of frames, by the input mask (stereo to 3.0 and back),
            // then from 3.0 by the premix bypass (to the bypass that makes stereo) and by
            // the rate (to 44.1 kHz, whose band takes the full path).
            Script s;
            s.set32(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x31);
            s.frames(7, kNoise);
            s.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x7);   // after 7 frames
            s.frames(3, kNoise + 1);
            s.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x6);   // after 10
            s.frames(3, kNoise + 2);
            s.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x7);   // after 13
            s.frames(2, kNoise + 3);
            s.set32(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x11);  // after 15
            s.frames(3, kNoise + 4);
            s.set32(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x31);  // after 18
            s.frames(1, kNoise + 5);
            s.set32(VEK_PARAM_INPUT_SAMPLERATE_I32, 44100);   // after 19
            s.frames(3, kNoise + 6);
            s.set32(VEK_PARAM_INPUT_SAMPLERATE_I32, 48000);   // after 22
            s.frames(2, kNoise + 7);
            ok &= write(dir, fam, "layout-change-odd-frames", s);
        }
        {
            // 5.1 in, stereo out; the postmix bypass that keeps the layout widens it to 5.1,
            // the full path narrows it again, the bypass widens it once more (the planes
            // beyond stereo then hold what the first bypass made).
            Script s;
            s.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f);
            if (pipeline) s.set32(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x31);
            s.frames(5, kNoise);
            for (const std::int32_t mode : {0x21, 0, 0x21}) {
                s.set32(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, mode);
                s.frames(2, kNoise + static_cast<std::uint32_t>(mode) + 1);
            }
            ok &= write(dir, fam, "widened-by-bypass", s);
        }
        {
            // Headphones, listening mode 1 before any room response: the frame fails inside
            // the postmix; the calls after it that complete no frame return 0.
            Script s;
            if (pipeline) s.set32(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 1);
            s.process(512, kNoise);
            s.process(100, kNoise + 1);
            s.process(156, kNoise + 2);
            s.process(256, kNoise + 3);
            ok &= write(dir, fam, "failed-frame", s);
        }
        {
            // The default-configuration command with a frame in the buffer: one frame, the
            // master volume to -6 dB, the defaults before the next frame (the limiter must
            // then run at the 0 dB they restore); -6 dB again, and 0 dB set between calls
            // (the frame made at -6 dB comes out after it); the command inside a frame.
            Script s;
            s.frames(1, kNoise);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, -6000);
            s.cmd(VEK_PARAM_RESET_DEFAULT_CONFIG_NUL);
            s.frames(6, kNoise + 1);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, -6000);
            s.frames(3, kNoise + 2);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, 0);
            s.frames(3, kNoise + 3);
            s.process(200, kNoise + 4);
            s.cmd(VEK_PARAM_RESET_DEFAULT_CONFIG_NUL);
            s.process(512, 0);
            s.frames(2, kNoise + 5);
            ok &= write(dir, fam, "reset-and-limiter-volume", s);
        }
        {
            // Custom sets that would grow without bound, where their filters run: on
            // headphones with eight channels, the downmix listening mode with its active EQ
            // on, an active-EQ set whose right channel has such a section; on loudspeakers
            // with the output high-pass on, a high-pass set.
            Script s;
            s.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x7a7);
            if (pipeline) s.set32(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32, 1);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 1);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 0);
            s.aeq({kPass, kPass}, {kPass, kUnstable});
            s.cmd(VEK_PARAM_RESET_INTERNAL_BUFFER_NUL);
            s.frames(4, kNoise);
            if (pipeline) s.set32(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 0);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 0);
            s.set32(VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32, 1);
            s.hpf({kPass, kUnstable});
            s.cmd(VEK_PARAM_RESET_INTERNAL_BUFFER_NUL);
            s.frames(4, kNoise + 1);
            ok &= write(dir, fam, "unstable-custom-sets", s);
        }
    }
    return ok ? 0 : 1;
}
