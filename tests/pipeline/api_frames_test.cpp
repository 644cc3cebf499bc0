// What the exported postmix and pipeline families hand out around layout changes, failed
// frames, resets and custom coefficient sets: every frame the caller receives went through
// the whole chain at the configuration it was processed with, or is silence; a failed
// frame is never handed out; a call that returns 0 hands out only finite samples, within
// the output limiter's ceiling. Only the public header is used.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vek-tovra.h"

namespace {

constexpr int kN = 512;

using Planes = std::vector<std::vector<float>>;

// The exported functions of one family.
struct Family {
    const char* name;
    uint32_t (*size)(void);
    int32_t (*init)(void*);
    int32_t (*deinit)(void*);
    int32_t (*set)(void*, uint32_t, const void*);
    int32_t (*get)(void*, uint32_t, void*);
    int32_t (*process)(void*, const void* const*, int32_t, int32_t, void* const*, int32_t, int32_t, int32_t);
};

const Family kPostmix = {"postmix",
                         VEK_TovraPostmix_API_GetSizeof,
                         VEK_TovraPostmix_API_Initialize,
                         VEK_TovraPostmix_API_Deinitialize,
                         VEK_TovraPostmix_API_SetParam,
                         VEK_TovraPostmix_API_GetParam,
                         VEK_TovraPostmix_API_Process};
const Family kPipeline = {"pipeline",
                          VEK_TovraPipeline_API_GetSizeof,
                          VEK_TovraPipeline_API_Initialize,
                          VEK_TovraPipeline_API_Deinitialize,
                          VEK_TovraPipeline_API_SetParam,
                          VEK_TovraPipeline_API_GetParam,
                          VEK_TovraPipeline_API_Process};
const Family kPremix = {"premix",
                        VEK_TovraPremix_API_GetSizeof,
                        VEK_TovraPremix_API_Initialize,
                        VEK_TovraPremix_API_Deinitialize,
                        VEK_TovraPremix_API_SetParam,
                        VEK_TovraPremix_API_GetParam,
                        VEK_TovraPremix_API_Process};

// One instance on caller memory.
struct Obj {
    const Family& f;
    std::vector<std::uint8_t> mem;
    void* h;
    explicit Obj(const Family& fam) : f(fam), mem(fam.size() + 16) {
        h = mem.data();
        EXPECT_EQ(f.init(h), 0) << f.name;
    }
    ~Obj() { f.deinit(h); }
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    std::int32_t set(std::uint32_t id, std::int32_t v) { return f.set(h, id, &v); }
    std::int32_t set64(std::uint32_t id, std::uint64_t v) { return f.set(h, id, &v); }
    std::int32_t cmd(std::uint32_t id) { return f.set(h, id, nullptr); }
    std::int32_t get(std::uint32_t id) {
        std::int32_t v = -12345;
        EXPECT_GE(f.get(h, id, &v), 0) << f.name << " " << std::hex << id;
        return v;
    }
    std::int32_t outChannels() { return get(VEK_PARAM_OUTPUT_CHANNELS_I32); }
    // n samples of the input planes from sample `from` on, into as many output planes as
    // the object reports now (out grows to hold them).
    std::int32_t run(const Planes& in, Planes& out, std::size_t from, std::int32_t n) {
        const std::size_t nout = static_cast<std::size_t>(outChannels());
        const std::size_t len = in.empty() ? 0 : in[0].size();
        while (out.size() < nout) out.emplace_back(len, 0.0f);
        // Entries beyond the counts are null: the object must not look past what it reports.
        const void* ip[8] = {};
        void* op[8] = {};
        for (std::size_t c = 0; c < in.size(); ++c) ip[c] = in[c].data() + from;
        for (std::size_t c = 0; c < nout; ++c) op[c] = out[c].data() + from;
        return f.process(h, ip, 1, VEK_PCM_FORMAT_F32, op, 1, VEK_PCM_FORMAT_F32, n);
    }
};

// Constant planes: plane c holds level x (c + 1).
Planes dc(int nch, std::size_t n, float level) {
    Planes x(nch, std::vector<float>(n));
    for (int c = 0; c < nch; ++c) std::fill(x[c].begin(), x[c].end(), level * static_cast<float>(c + 1));
    return x;
}

Planes noise(int nch, std::size_t n, std::uint32_t seed, float amp) {
    Planes x(nch, std::vector<float>(n));
    for (auto& p : x)
        for (float& v : p) {
            seed = seed * 1664525u + 1013904223u;
            v = amp * (static_cast<float>(seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
        }
    return x;
}

// The largest magnitude over [from, to) of the first nch planes; infinity for a NaN.
float peak(const Planes& y, std::size_t nch, std::size_t from, std::size_t to) {
    float m = 0.0f;
    for (std::size_t c = 0; c < nch && c < y.size(); ++c)
        for (std::size_t i = from; i < to; ++i) {
            if (std::isnan(y[c][i])) return INFINITY;
            m = std::max(m, std::fabs(y[c][i]));
        }
    return m;
}

}  // namespace

namespace {

// A layout change between two calls, after an even or an odd number of frames (the
// pipeline's two plane sets trade roles every frame): the frame processed before it is
// handed out whole, as the chain made it, and nothing comes out above the ceiling.
TEST(ApiFrames, PipelineLayoutChangeHandsOutThePendingFrameOnEitherParity) {
    struct Change {
        const char* name;
        std::uint64_t mask;          // input layout before the change
        std::uint32_t id;            // what changes
        std::int64_t value;
        std::uint64_t maskAfter;     // input layout after it
    };
    const Change changes[] = {
        {"mask 0x6 -> 0x7", 0x6, VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x7, 0x7},
        {"premix bypass 0x31 -> 0x11", 0x7, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x11, 0x7},
        {"rate 48000 -> 44100", 0x7, VEK_PARAM_INPUT_SAMPLERATE_I32, 44100, 0x7},
    };
    for (const Change& k : changes) {
        for (int before : {6, 7}) {
            Obj p(kPipeline);
            ASSERT_EQ(p.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, k.mask), 0);
            ASSERT_EQ(p.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x31), 0);
            ASSERT_EQ(p.set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
            // No DC cut: a constant input gives a constant output, frame after frame.
            ASSERT_EQ(p.set(VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, 0), 0);
            const int frames = before + 6;
            const Planes x = dc(std::popcount(k.mask), frames * kN, 0.25f);
            const Planes x2 = dc(std::popcount(k.maskAfter), frames * kN, 0.25f);
            Planes y;
            for (int f = 0; f < before; ++f) ASSERT_EQ(p.run(x, y, std::size_t(f) * kN, kN), 0);
            const std::int32_t r = k.id == VEK_PARAM_INPUT_CHANNEL_MASK_I64
                                       ? p.set64(k.id, static_cast<std::uint64_t>(k.value))
                                       : p.set(k.id, static_cast<std::int32_t>(k.value));
            ASSERT_GE(r, 0) << k.name;
            for (int f = before; f < frames; ++f) ASSERT_EQ(p.run(x2, y, std::size_t(f) * kN, kN), 0);
            // Output frame `before` is the frame the chain processed last before the change,
            // the same as the frame before it.
            const std::size_t at = std::size_t(before) * kN;
            int differ = 0;
            for (int c = 0; c < 2; ++c) {
                ASSERT_GT(std::fabs(y[c][at - 1]), 0.1f);
                for (std::size_t i = 0; i < kN; ++i) differ += y[c][at + i] != y[c][at - kN + i];
            }
            EXPECT_EQ(differ, 0) << k.name << ", after " << before << " frames";
            EXPECT_LE(peak(y, 2, 0, std::size_t(frames) * kN), 1.0f) << k.name << ", after " << before << " frames";
        }
    }
}

}  // namespace

namespace {

// A postmix bypass that keeps the layout, switched on between two calls, widens the
// output from two channels to six: the frame processed before the switch comes out with
// its two channels as the chain made them and silence on the four it never had.
TEST(ApiFrames, OutputWidenedBetweenCallsCarriesSilenceOnTheNewChannels) {
    for (const Family* fam : {&kPipeline, &kPostmix}) {
        for (int before : {5, 6}) {
            Obj o(*fam);
            ASSERT_EQ(o.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
            if (fam == &kPipeline) {
                ASSERT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x31), 0);
            }
            ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
            ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32, 0), 0);
            const int frames = before + 4;
            const Planes x = dc(6, std::size_t(frames) * kN, fam == &kPipeline ? 0.25f : 0.25f / 16.0f);
            Planes y;
            for (int f = 0; f < before; ++f) ASSERT_EQ(o.run(x, y, std::size_t(f) * kN, kN), 0);
            ASSERT_EQ(o.outChannels(), 2);
            ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
            ASSERT_EQ(o.outChannels(), 6);
            for (int f = before; f < frames; ++f) ASSERT_EQ(o.run(x, y, std::size_t(f) * kN, kN), 0);
            const std::size_t at = std::size_t(before) * kN;
            int differ = 0;
            for (int c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < kN; ++i) differ += y[c][at + i] != y[c][at - kN + i];
            EXPECT_EQ(differ, 0) << fam->name << ", after " << before << " frames";
            for (std::size_t c = 2; c < 6; ++c)
                EXPECT_EQ(peak({y[c]}, 1, at, at + kN), 0.0f) << fam->name << ", after " << before << ", channel " << c;
            EXPECT_LE(peak(y, 6, 0, std::size_t(frames) * kN), 1.0f) << fam->name << ", after " << before;
        }
    }
}

}  // namespace

namespace {

// Headphones, listening mode 1 (super-stereo front room) chosen before any room response
// is loaded: every frame fails inside the postmix. The call that completes a frame
// reports the failure; the samples of that frame that later calls hand out (calls that
// complete no frame and return 0) are silence, never the frame half processed.
TEST(ApiFrames, AFailedFrameIsNeverHandedOut) {
    for (const Family* fam : {&kPipeline, &kPostmix}) {
        Obj o(*fam);
        if (fam == &kPipeline) {
            ASSERT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
        }
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 1), 0);
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
        const Planes x = dc(2, 4 * kN, 1.0f);
        Planes y = dc(2, 4 * kN, 99.0f);  // what the object does not write stays 99 and 198
        ASSERT_LT(o.run(x, y, 0, kN), 0) << fam->name;
        EXPECT_EQ(peak(y, 2, 0, kN), 0.0f) << fam->name << ": the buffer's first frame";
        std::size_t at = kN;
        for (std::int32_t n : {100, 156, 200}) {
            ASSERT_EQ(o.run(x, y, at, n), 0) << fam->name;
            at += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(peak(y, 2, kN, at), 0.0f) << fam->name << ": the failed frame";
        ASSERT_LT(o.run(x, y, at, kN - static_cast<std::int32_t>(at - kN)), 0) << fam->name;
    }
}

}  // namespace

namespace {

// After the default-configuration command the re-blocking buffer is empty: the first
// frame handed out is silence, whatever the buffer held and whichever plane set it lay
// in, as after Initialize.
TEST(ApiFrames, ResetHandsOutSilenceFirst) {
    for (const Family* fam : {&kPipeline, &kPostmix, &kPremix}) {
        for (int before : {3, 4}) {
            for (std::int32_t split : {0, 200}) {  // the reset at a frame boundary or inside a frame
                Obj o(*fam);
                const Planes x = dc(2, 8 * kN, 4.0f);
                const Planes quiet = dc(2, 8 * kN, 0.0f);
                Planes y;
                for (int f = 0; f < before; ++f) ASSERT_EQ(o.run(x, y, std::size_t(f) * kN, kN), 0);
                const std::size_t at = std::size_t(before) * kN;
                if (split) {
                    ASSERT_EQ(o.run(x, y, at, split), 0);
                }
                ASSERT_GT(peak(y, 2, at - kN, at), 0.0f) << fam->name;
                ASSERT_GE(o.cmd(VEK_PARAM_RESET_DEFAULT_CONFIG_NUL), 0);
                const std::size_t from = at + static_cast<std::size_t>(split);
                ASSERT_EQ(o.run(quiet, y, from, kN), 0);
                EXPECT_EQ(peak(y, 2, from, from + kN), 0.0f)
                    << fam->name << ", reset after " << before << " frames and " << split << " samples";
            }
        }
    }
}

}  // namespace

namespace {

// A master volume of -6 dB lifts the limiter's ceiling to 2.0; the default-configuration
// command brings it back to 0 dB, and with it the ceiling of 1.0, also when the limiter
// had already run before the change.
TEST(ApiFrames, LimiterCeilingFollowsTheMasterVolumeAfterAReset) {
    for (const Family* fam : {&kPostmix, &kPipeline}) {
        for (bool processedBefore : {true, false}) {
            Obj o(*fam);
            // Four times the ceiling where the limiter runs.
            const Planes x = noise(2, 12 * kN, 5, fam == &kPipeline ? 16.0f : 1.0f);
            Planes y;
            if (processedBefore) {
                ASSERT_EQ(o.run(x, y, 0, kN), 0);
            }
            ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, -6000), 0);
            ASSERT_GE(o.cmd(VEK_PARAM_RESET_DEFAULT_CONFIG_NUL), 0);
            EXPECT_EQ(o.get(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32), 0);
            for (int f = 1; f < 12; ++f) ASSERT_EQ(o.run(x, y, std::size_t(f) * kN, kN), 0);
            const float top = peak(y, 2, 0, 12 * kN);
            EXPECT_GT(top, 0.9f) << fam->name;
            EXPECT_LE(top, 1.0f) << fam->name << (processedBefore ? ", limiter run before" : "");
        }
    }
}

}  // namespace

namespace {

// ---- custom coefficient sets, built byte by byte as a host builds them -----------------

struct Section {
    double b0, b1, b2, a1, a2;  // a1 and a2 as the recursion adds them
};
constexpr Section kPass = {1.0, 0.0, 0.0, 0.0, 0.0};

template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A value in fixed point at word length iwl of a bits-wide word.
std::int32_t fixed(double v, int bits, int iwl) {
    return static_cast<std::int32_t>(std::llround(v * (std::ldexp(1.0, bits - iwl) - 1.0)));
}

// A cascade at byte `at`: sections of an iwl word and five coefficients, then the gain
// group (iwl, gain 1.0). Word is std::int32_t or std::int16_t.
template <class Word>
void put_cascade(std::vector<std::uint8_t>& b, std::size_t at, const std::vector<Section>& s) {
    constexpr int bits = 8 * sizeof(Word);
    constexpr int iwl = 2;
    constexpr std::size_t w = sizeof(Word);
    for (std::size_t j = 0; j < s.size(); ++j) {
        const double c[5] = {s[j].b0, s[j].b1, s[j].b2, s[j].a1, s[j].a2};
        put<Word>(b, at + 6 * w * j, static_cast<Word>(iwl));
        for (std::size_t k = 0; k < 5; ++k) put<Word>(b, at + 6 * w * j + w * (k + 1), static_cast<Word>(fixed(c[k], bits, iwl)));
    }
    put<Word>(b, at + 6 * w * s.size(), static_cast<Word>(iwl));
    put<Word>(b, at + 6 * w * s.size() + w, static_cast<Word>(fixed(1.0, bits, iwl)));
}

// The output high-pass set and the suite's high-pass: the order, then one cascade.
std::vector<std::uint8_t> hpf_set(const std::vector<Section>& s, bool sixteen) {
    std::vector<std::uint8_t> b(sixteen ? 44 : 84, 0);
    put<std::int32_t>(b, 0, static_cast<std::int32_t>(2 * s.size()));
    if (sixteen) put_cascade<std::int16_t>(b, 4, s);
    else put_cascade<std::int32_t>(b, 4, s);
    return b;
}

// The suite's crossover: the order, the low-pass at byte 4 and the high-pass at byte 32.
std::vector<std::uint8_t> xover_set(const std::vector<Section>& low, const std::vector<Section>& high) {
    std::vector<std::uint8_t> b(60, 0);
    put<std::int32_t>(b, 0, static_cast<std::int32_t>(2 * low.size()));
    put_cascade<std::int16_t>(b, 4, low);
    put_cascade<std::int16_t>(b, 32, high);
    return b;
}

// The active-EQ block: per channel (1344 bytes) the IIR order, no FIR, the cascade at 8.
std::vector<std::uint8_t> aeq_block(const std::vector<Section>& left, const std::vector<Section>& right) {
    std::vector<std::uint8_t> b(2688, 0);
    for (int ch = 0; ch < 2; ++ch) {
        const auto& s = ch == 0 ? left : right;
        const std::size_t at = 1344 * std::size_t(ch);
        put<std::int32_t>(b, at, static_cast<std::int32_t>(2 * s.size()));
        put_cascade<std::int32_t>(b, at + 8, s);
    }
    return b;
}

// Each custom set with a section whose poles lie inside the unit circle is taken; with
// poles on or outside it (the filter would ring on or grow without bound) it is refused
// when it is set, on either channel, in either half of the crossover.
TEST(ApiFrames, CustomSetsWithPolesOnOrOutsideTheUnitCircleAreRefused) {
    struct Case {
        const char* name;
        double a1, a2;
        bool stable;
    };
    const Case cases[] = {
        {"double pole at 0.9", 1.8, -0.81, true},
        {"pole pair of radius 0.99", 0.0, -0.9801, true},
        {"real pole at 0.99", 0.99, 0.0, true},
        {"real pole at -0.99", -0.99, 0.0, true},
        {"pole pair of radius 1.36", 0.5, -1.855, false},
        {"pole pair on the circle", 0.0, -1.0, false},
        {"pole pair on the circle at 60 degrees", 1.0, -1.0, false},
        {"real pole at 1", 1.0, 0.0, false},
        {"real pole at -1", -1.0, 0.0, false},
        {"poles at 1 and 0.5", 1.5, -0.5, false},
        {"poles at -1 and -0.5", -1.5, -0.5, false},
        {"real pole at 1.2", 1.2, 0.0, false},
    };
    for (const Family* fam : {&kPostmix, &kPipeline}) {
        for (const Case& k : cases) {
            const Section s = {0.25, 0.5, 0.25, k.a1, k.a2};
            const std::vector<Section> bad = {kPass, s}, good = {kPass, kPass};
            struct Set {
                const char* what;
                std::uint32_t id;
                std::vector<std::uint8_t> bytes;
            };
            const Set sets[] = {
                {"output high-pass", VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, hpf_set(bad, false)},
                {"suite high-pass", VEK_PARAM_PLENA_HPF_CUSTOM_COEFS, hpf_set(bad, true)},
                {"crossover low-pass", VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, xover_set(bad, good)},
                {"crossover high-pass", VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, xover_set(good, bad)},
                {"active EQ left", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq_block({s}, good)},
                {"active EQ right", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq_block(good, bad)},
            };
            for (const Set& set : sets) {
                Obj o(*fam);
                const std::int32_t r = fam->set(o.h, set.id, set.bytes.data());
                EXPECT_EQ(r, k.stable ? VEK_OK : VEK_ERR_INVALID_ARG) << fam->name << ", " << set.what << ", " << k.name;
                // Recorded to wait (shadow mode on), the same set gets the same answer.
                ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 1), 0);
                EXPECT_EQ(fam->set(o.h, set.id, set.bytes.data()), k.stable ? VEK_OK : VEK_ERR_INVALID_ARG)
                    << fam->name << ", " << set.what << ", " << k.name << ", waiting";
                EXPECT_GE(o.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0), 0);
            }
        }
    }
}

}  // namespace

namespace {

// The filters that custom sets replace, in use: the active EQ on headphones with eight
// channels in the downmix listening mode, and the output high-pass on loudspeakers. An unstable set
// is refused and the output goes on finite and within the ceiling, sample for sample that
// of a twin that was never sent the set.
TEST(ApiFrames, AnUnstableCustomSetNeverReachesTheOutput) {
    const Section unstable = {0.25, 0.5, 0.25, 0.5, -1.855};
    struct Scene {
        const char* name;
        std::uint32_t id;
        std::vector<std::uint8_t> bytes;
        bool headphones;
    };
    const Scene scenes[] = {
        {"active EQ, headphones", VEK_PARAM_AEQ_CUSTOM_COEFS, aeq_block({kPass, kPass}, {kPass, unstable}), true},
        {"output high-pass, loudspeakers", VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, hpf_set({kPass, unstable}, false),
         false},
    };
    for (const Family* fam : {&kPostmix, &kPipeline}) {
        for (const Scene& sc : scenes) {
            Obj a(*fam), twin(*fam);
            for (Obj* o : {&a, &twin}) {
                ASSERT_EQ(o->set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
                if (sc.headphones) {
                    ASSERT_EQ(o->set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x7a7), 0);
                    ASSERT_GE(o->set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
                    if (fam == &kPipeline) {
                        ASSERT_GE(o->set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
                    }
                    // The downmix listening mode, with its active EQ on.
                    ASSERT_EQ(o->set(VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32, 1), 0);
                    ASSERT_EQ(o->set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 1), 0);
                    ASSERT_EQ(o->set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 0), 0);
                    ASSERT_EQ(o->get(VEK_PARAM_AEQ_ENABLE_I32), 1);
                } else {
                    ASSERT_EQ(o->set(VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32, 1), 0);
                }
            }
            EXPECT_EQ(fam->set(a.h, sc.id, sc.bytes.data()), VEK_ERR_INVALID_ARG) << fam->name << ", " << sc.name;
            ASSERT_GE(a.cmd(VEK_PARAM_RESET_INTERNAL_BUFFER_NUL), 0);
            ASSERT_GE(twin.cmd(VEK_PARAM_RESET_INTERNAL_BUFFER_NUL), 0);
            const int nch = sc.headphones ? 8 : 2;
            const Planes x = noise(nch, 16 * kN, 9, fam == &kPipeline ? 2.0f : 0.125f);
            Planes y, yt;
            for (int f = 0; f < 16; ++f) {
                ASSERT_EQ(a.run(x, y, std::size_t(f) * kN, kN), 0) << fam->name << ", " << sc.name;
                ASSERT_EQ(twin.run(x, yt, std::size_t(f) * kN, kN), 0) << fam->name << ", " << sc.name;
            }
            EXPECT_LE(peak(y, 2, 0, 16 * kN), 1.0f) << fam->name << ", " << sc.name;
            EXPECT_GT(peak(y, 2, 0, 16 * kN), 0.0f) << fam->name << ", " << sc.name;
            EXPECT_TRUE(y[0] == yt[0] && y[1] == yt[1]) << fam->name << ", " << sc.name;
        }
    }
}

}  // namespace

namespace {

// A premix layout change (5.1 in, loudspeakers to headphones: the premix output widens
// from stereo to 5.1) that the automatic trigger releases inside Process, at the bottom
// of its v-fade, gives the output stream of the same change made between calls at that
// frame boundary (a v-fade started by hand, the change set when the fader reports its
// bottom), in one call or many, in buffered and in direct mode.
TEST(ApiFrames, PremixLayoutReleasedInsideProcessEqualsTheChangeBetweenCalls) {
    constexpr int kFrames = 16;
    const Planes x = noise(6, kFrames * kN, 21, 0.5f);
    for (bool direct : {false, true}) {
        for (std::int32_t call : {kN, 3 * kN, kFrames * kN, 700, 1100}) {
            if (direct && call % kN != 0) continue;
            Obj a(kPipeline), b(kPipeline);
            for (Obj* o : {&a, &b}) {
                ASSERT_EQ(o->set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
                ASSERT_EQ(o->set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
                if (direct) {
                    ASSERT_GE(o->set(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, 0), 0);
                }
            }
            Planes ya, yb;
            // Two frames of signal first, then the change.
            for (int f = 0; f < 2; ++f) {
                ASSERT_EQ(a.run(x, ya, std::size_t(f) * kN, kN), 0);
                ASSERT_EQ(b.run(x, yb, std::size_t(f) * kN, kN), 0);
            }
            ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
            ASSERT_EQ(a.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
            ASSERT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32), 6);  // a v-fade armed
            ASSERT_EQ(b.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 1), 0);
            for (std::size_t at = 2 * kN; at < std::size_t(kFrames) * kN; at += static_cast<std::size_t>(call))
                ASSERT_EQ(a.run(x, ya, at, std::min<std::int32_t>(call, kFrames * kN - static_cast<std::int32_t>(at))), 0);
            int changedAt = -1;
            for (int f = 2; f < kFrames; ++f) {
                ASSERT_EQ(b.run(x, yb, std::size_t(f) * kN, kN), 0);
                if (changedAt < 0 && b.get(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32) == 2) {
                    ASSERT_GE(b.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
                    changedAt = f;
                }
            }
            ASSERT_GT(changedAt, 2);
            EXPECT_EQ(a.get(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32), 1);
            int differ = 0;
            for (int c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < std::size_t(kFrames) * kN; ++i) differ += ya[c][i] != yb[c][i];
            EXPECT_EQ(differ, 0) << (direct ? "direct" : "buffered") << ", calls of " << call << ", changed after frame "
                                 << changedAt;
            EXPECT_GT(peak(ya, 2, (kFrames - 2) * kN, kFrames * kN), 0.01f);
        }
    }
}

}  // namespace

namespace {

// The same premix change with the postmix on the layout-keeping bypass (0x21), so that
// the pipeline's output widens with the premix output from stereo to 5.1 as well. The
// calls always pass eight outputs (the caller's count for a call is the one in force at
// its start, so the widened channels come out from the first call after the release on):
// every sample the pipeline hands out equals that of the same change made between calls,
// on every channel, and the widened channels carry the processed 5.1 input, which the
// postmix takes up in the middle of a call.
TEST(ApiFrames, PremixLayoutReleasedInsideProcessWidensTheOutputAsTheChangeBetweenCalls) {
    constexpr int kFrames = 16;
    constexpr float kUnwritten = 1234.5f;
    const Planes x = noise(6, kFrames * kN, 23, 0.5f);
    // Two frames of signal, then the change and calls of call samples to the end; eight
    // outputs each.
    const auto stream = [&](Obj& o, std::int32_t call, Planes& y, int* changedAt) {
        y.assign(8, std::vector<float>(std::size_t(kFrames) * kN, kUnwritten));
        for (std::size_t at = 0; at < std::size_t(kFrames) * kN; at += at < 2 * kN ? kN : static_cast<std::size_t>(call)) {
            if (at == 2 * kN) {
                if (changedAt) {
                    EXPECT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, 1), 0);
                } else {
                    EXPECT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
                    EXPECT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
                    EXPECT_EQ(o.get(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32), 6);  // a v-fade armed
                }
            }
            const void* ip[8];
            void* op[8];
            for (std::size_t c = 0; c < 8; ++c) {
                ip[c] = x[std::min<std::size_t>(c, 5)].data() + at;
                op[c] = y[c].data() + at;
            }
            const auto n = at < 2 * kN ? kN : std::min<std::int32_t>(call, kFrames * kN - static_cast<std::int32_t>(at));
            EXPECT_EQ(o.f.process(o.h, ip, 1, VEK_PCM_FORMAT_F32, op, 1, VEK_PCM_FORMAT_F32, n), 0);
            if (changedAt && *changedAt < 0 && at >= 2 * kN && o.get(VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32) == 2) {
                EXPECT_GE(o.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
                *changedAt = static_cast<int>(at / kN);
            }
        }
    };
    Obj b(kPipeline);
    ASSERT_EQ(b.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
    ASSERT_EQ(b.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
    ASSERT_EQ(b.set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
    Planes yb;
    int changedAt = -1;
    stream(b, kN, yb, &changedAt);
    ASSERT_GT(changedAt, 2);
    ASSERT_EQ(b.outChannels(), 6);
    int widened = 0;  // calls whose widened channels were compared
    for (std::int32_t call : {kN, 2 * kN, 3 * kN, 700, 1100, 1500}) {
        Obj a(kPipeline);
        ASSERT_EQ(a.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
        ASSERT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
        Planes ya;
        stream(a, call, ya, nullptr);
        EXPECT_EQ(a.outChannels(), 6);
        int differ = 0, handedOut = 0, beyond = 0;
        for (std::size_t c = 0; c < 8; ++c)
            for (std::size_t i = 0; i < std::size_t(kFrames) * kN; ++i) {
                if (ya[c][i] == kUnwritten) continue;
                handedOut += c >= 2;
                beyond += c >= 6;
                differ += ya[c][i] != yb[c][i];
            }
        EXPECT_EQ(differ, 0) << "calls of " << call << ", changed after frame " << changedAt;
        EXPECT_EQ(beyond, 0) << "calls of " << call;
        if (handedOut > 0) {
            ++widened;
            const Planes widenedChannels(ya.begin() + 2, ya.begin() + 6);
            EXPECT_GT(peak(widenedChannels, 4, (kFrames - 2) * kN, kFrames * kN), 0.01f) << "calls of " << call;
        }
    }
    EXPECT_EQ(widened, 6);
}

}  // namespace

namespace {

// A layout change from the full path to the layout-keeping bypass (5.1 in, stereo out
// becomes 5.1 out) cleans the postmix core: after the frame processed before the switch,
// silence in gives exact silence out on every channel, with nothing of the full path's
// filter and limiter history (the limiter's look-ahead holds the last samples).
TEST(ApiFrames, LayoutChangeToAKeepLayoutBypassCleansTheCore) {
    for (const Family* fam : {&kPostmix, &kPipeline}) {
        Obj o(*fam);
        ASSERT_EQ(o.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
        if (fam == &kPipeline) {
            ASSERT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, 0x31), 0);
        }
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32, 0), 0);
        constexpr int kFrames = 8, kLoud = 4;
        Planes x = noise(6, kFrames * kN, 41, fam == &kPipeline ? 4.0f : 0.25f);
        for (auto& p : x) std::fill(p.begin() + kLoud * kN, p.end(), 0.0f);
        Planes y;
        for (int f = 0; f < kLoud; ++f) ASSERT_EQ(o.run(x, y, std::size_t(f) * kN, kN), 0);
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
        ASSERT_EQ(o.outChannels(), 6);
        for (int f = kLoud; f < kFrames; ++f) ASSERT_EQ(o.run(x, y, std::size_t(f) * kN, kN), 0);
        ASSERT_GT(peak(y, 2, kLoud * kN - 32, kLoud * kN), 0.1f) << fam->name;
        EXPECT_EQ(peak(y, 6, (kLoud + 1) * kN, kFrames * kN), 0.0f) << fam->name;
    }
}

}  // namespace

namespace {

// A premix layout that a v-fade releases at the end of a call's last frame: the counts
// that GetParam reports after that call are the ones the next call takes. A host passes
// exactly the reported number of output pointers (here the rest of its array is null);
// the pipeline never reaches past them, and every call succeeds.
TEST(ApiFrames, PipelineReportsTheOutputCountTheNextCallTakesAfterAReleaseAtTheEndOfACall) {
    for (int callFrames : {1, 2, 3}) {
        Obj o(kPipeline);
        ASSERT_EQ(o.set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x21), 0);
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
        ASSERT_EQ(o.set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);  // waits for the fade's bottom
        ASSERT_EQ(o.outChannels(), 2);
        constexpr int kFrames = 24;
        const Planes x = noise(6, kFrames * kN, 7, 0.25f);
        Planes y;
        for (int f = 0; f + callFrames <= kFrames; f += callFrames)
            ASSERT_EQ(o.run(x, y, std::size_t(f) * kN, callFrames * kN), 0) << "calls of " << callFrames
                                                                             << " frames, at frame " << f;
        EXPECT_EQ(o.outChannels(), 6) << "calls of " << callFrames << " frames";
        EXPECT_LE(peak(y, 6, 0, kFrames * kN), 1.0f);
    }
}

}  // namespace
