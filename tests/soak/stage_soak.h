// Soak of a family whose chain ends in the postmix stage (the postmix family, the
// pipeline): stereo at 48 kHz, 512-sample frames, a random parameter change every 1 to 8
// frames. The postmix changes cover the output gain, the bypass gain, the limiter's
// master volume, the high-pass, DC cut, graphic EQ, active EQ, surround suite and
// personal EQ switches, the device, the listening modes, the 48 kHz bypass mode (every
// combination that keeps the limiter), the automatic v-fade and its lengths, and buffer
// resets; a pipeline run adds the premix changes (levelling, stream gain, premix device
// and bypass mode).
//
// Bound: the limiter stays in force on every path, so every output sample is finite and
// within the ceiling of a limiter master volume asked for during the frames around it
// (the ceiling is 1/MV; a change reaches the output through a v-fade of up to 4 + 4 + 4
// frames and the frame of buffering). The three room-response banks hold rooms at 48 kHz
// for the channels their modes feed, so that every headphone listening mode convolves.
//
// The normal run soaks a few thousand frames; VEK_SOAK_FRAMES=1000000 runs the long soak.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "soak_signal.h"
#include "vek-tovra.h"

namespace vek_soak {

constexpr int kFrame = 512;
constexpr float kPeakIn = 0.9f;

inline long soak_frames(long normal) {
    if (const char* v = std::getenv("VEK_SOAK_FRAMES")) return std::max(1L, std::strtol(v, nullptr, 10));
    return normal;
}

struct Family {
    std::uint32_t (*getSizeof)();
    std::int32_t (*initialize)(void*);
    std::int32_t (*deinitialize)(void*);
    std::int32_t (*setParam)(void*, std::uint32_t, const void*);
    std::int32_t (*process)(void*, const void* const*, std::int32_t, std::int32_t, void* const*, std::int32_t,
                            std::int32_t, std::int32_t);
    bool premix;  // the chain starts with the premix stage
};

// The output ceiling of a limiter master volume (milli-dB, at most 0): 1/MV.
inline float ceiling(std::int32_t mv) { return static_cast<float>(std::pow(10.0, -mv / 20000.0)); }

class StageSoak {
public:
    explicit StageSoak(const Family& f) : fam_(f), mem_(f.getSizeof()) {
        h_ = mem_.data();
        EXPECT_EQ(fam_.initialize(h_), 0);
        // Headphone room and super-stereo modes convolve with the room response of their
        // bank, which must be at the stream's rate and hold the channels the mode feeds
        // it: bank 0 (room mode) a stereo room, banks 1 and 2 (super stereo, which adds a
        // centre) a centre, left and right room, all of 48 kHz and decaying.
        for (std::uint32_t b = 0; b < 3; ++b) EXPECT_EQ(fam_.setParam(h_, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0 + b, room(b).data()), 0);
    }
    ~StageSoak() { fam_.deinitialize(h_); }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::mt19937& rng() { return rng_; }
    std::int32_t masterVolume() const { return masterVolume_; }
    void* handle() { return h_; }

    std::int32_t set(std::uint32_t id, std::int32_t v) {
        const std::int16_t s = static_cast<std::int16_t>(v);
        const bool narrow = id == VEK_PARAM_HALDEN_INPUT_GAIN_I16 || id == VEK_PARAM_HALDEN_OUTPUT_GAIN_I16 ||
                            id == VEK_PARAM_HALDEN_LKFS_I16 || id == VEK_PARAM_GEQ10B_BAND0_GAIN_I16 ||
                            id == VEK_PARAM_GEQ10B_BAND5_GAIN_I16 || id == VEK_PARAM_GEQ10B_BAND9_GAIN_I16;
        const std::int32_t r = narrow ? fam_.setParam(h_, id, &s) : fam_.setParam(h_, id, &v);
        char line[80];
        std::snprintf(line, sizeof line, " [id 0x%08x value %d: %d]", static_cast<unsigned>(id), v, r);
        history_.push_back(line);
        if (history_.size() > 12) history_.pop_front();
        return r;
    }

    // The last changes and their results, for a failure message.
    std::string history() const {
        std::string h;
        for (const std::string& l : history_) h += l;
        return h;
    }

    // One random change. The master volume records what was asked for (a notice such as
    // "fader busy" still records the value, which is applied at the bottom of the fade).
    void change() {
        static constexpr std::int32_t kBypass[] = {0, 0, 0, 0x01, 0x05, 0x09, 0x11, 0x19, 0x21, 0x3d};
        const int pick = uniform(0, fam_.premix ? 21 : 16);
        switch (pick) {
            case 0:
            case 1: {
                const std::int32_t v = uniform(0, 3) == 0 ? 0 : uniform(-20000, 0);
                if (set(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, v) >= 0) masterVolume_ = v;
                break;
            }
            case 2: set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, uniform(-18000, 18000)); break;
            case 3: set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32, uniform(-18000, 18000)); break;
            case 4: set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, kBypass[uniform(0, 9)]); break;
            case 5: set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, uniform(0, 1)); break;
            case 6: set(VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32, uniform(0, 1)); break;
            case 7: set(VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, uniform(0, 1)); break;
            case 8: set(VEK_PARAM_GEQ10B_ENABLE_I32, uniform(0, 1)); break;
            case 9: {
                static constexpr std::uint32_t kBands[] = {VEK_PARAM_GEQ10B_BAND0_GAIN_I16, VEK_PARAM_GEQ10B_BAND5_GAIN_I16,
                                                           VEK_PARAM_GEQ10B_BAND9_GAIN_I16};
                set(kBands[uniform(0, 2)], uniform(0, 16384));
                break;
            }
            case 10: set(VEK_PARAM_AEQ_ENABLE_I32, uniform(0, 1)); break;
            case 11: set(VEK_PARAM_PLENA_ENABLE_I32, uniform(0, 1)); break;
            case 12: set(VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32, uniform(0, 3)); break;
            case 13: set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, uniform(-1, 3)); break;
            case 14: set(VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, uniform(0, 1)); break;
            case 15:
                set(uniform(0, 1) ? VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32 : VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32,
                    uniform(0, 4));
                break;
            case 16: fam_.setParam(h_, VEK_PARAM_RESET_INTERNAL_BUFFER_NUL, nullptr); break;
            // The premix stage of the pipeline.
            case 17: set(VEK_PARAM_HALDEN_ENABLE_I32, uniform(0, 1)); break;
            case 18: set(VEK_PARAM_HALDEN_INPUT_GAIN_I16, uniform(0, 32767)); break;
            case 19: set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, uniform(-60000, 40000)); break;
            case 20: set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, kBypass[uniform(0, 9)] & 0x39); break;
            default: set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, uniform(0, 1)); break;
        }
    }

private:
    // A room-response record of kTaps taps per ear, exponent 15 (taps below 1/8 in
    // magnitude, decaying): left and right for bank 0, centre, left and right otherwise.
    std::vector<std::uint8_t> room(std::uint32_t bank) {
        constexpr std::int32_t kTaps = 256;
        const std::int32_t n = bank == 0 ? 2 : 3;
        VEK_OSSIA_BrirCfg head{};
        head.roomUuid[0] = static_cast<std::uint8_t>(bank + 1);
        head.channelMask = bank == 0 ? 0x6 : 0x7;
        head.numChannels = n;
        head.numTaps = kTaps;
        head.sampleRate = 48000;
        head.reverbPreGain = 16384;
        head.reverbCutoff = 8000;
        std::vector<std::uint8_t> rec(sizeof head + 4 * n + 4 * n * kTaps);
        std::memcpy(rec.data(), &head, sizeof head);
        std::vector<std::int16_t> words(2 * n + 2 * n * kTaps);
        for (int e = 0; e < 2 * n; ++e) words[e] = 15;
        for (int k = 0; k < 2 * n * kTaps; ++k) {
            const int t = k % kTaps;
            words[2 * n + k] = static_cast<std::int16_t>(uniform(-4096, 4096) * (kTaps - t) / kTaps);
        }
        std::memcpy(rec.data() + sizeof head, words.data(), 2 * words.size());
        return rec;
    }

    const Family& fam_;
    std::vector<std::uint8_t> mem_;
    void* h_;
    std::mt19937 rng_{20261226};
    std::int32_t masterVolume_ = 0;
    std::deque<std::string> history_;
};

// Runs the soak over `frames` frames; prints the largest output relative to its bound.
inline void run(const Family& fam, long frames) {
    StageSoak s(fam);
    std::vector<float> l(kFrame), r(kFrame), ol(kFrame), orr(kFrame);
    SoakSignal signal(kPeakIn);
    std::deque<float> recent;
    long nextChange = 1;
    float worstRatio = 0.0f, loudest = 0.0f;
    for (long f = 0; f < frames; ++f) {
        if (f == nextChange) {
            s.change();
            nextChange = f + s.uniform(1, 8);
            signal.maybe_vary([&](int lo, int hi) { return s.uniform(lo, hi); });
        }
        recent.push_back(ceiling(s.masterVolume()));
        if (recent.size() > 16) recent.pop_front();
        signal.fill(s.rng(), f, l.data(), r.data(), kFrame);
        const void* in[2] = {l.data(), r.data()};
        void* out[2] = {ol.data(), orr.data()};
        ASSERT_EQ(fam.process(s.handle(), in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kFrame), 0)
            << "frame " << f << "; the last changes:" << s.history();
        const float bound = *std::max_element(recent.begin(), recent.end()) * (1.0f + 1e-5f);
        for (int i = 0; i < kFrame; ++i) {
            ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i])) << "frame " << f << " sample " << i;
            const float y = std::max(std::fabs(ol[i]), std::fabs(orr[i]));
            ASSERT_LE(y, bound) << "frame " << f << " sample " << i << ", master volume " << s.masterVolume();
            worstRatio = std::max(worstRatio, y / bound);
            loudest = std::max(loudest, y);
        }
    }
    // The soak must reach the limiter: some frames have to come near their ceiling.
    EXPECT_GT(worstRatio, 0.5f);
    std::printf("soaked %ld frames; largest output %.3f of its bound (peak %.3f)\n", frames,
                static_cast<double>(worstRatio), static_cast<double>(loudest));
}

}  // namespace vek_soak
