// Refused calls through the exported postmix and pipeline families, against twins: two
// instances get the same calls, except that one of them alone gets a call that is
// refused. A call that returns a negative result must leave its instance exactly as the
// twin that never saw it: the state records, the shadow and trigger modes, the fader,
// and every output sample that follows. Only the public header is used.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "pipeline/param_id_table.h"
#include "vek-tovra.h"

namespace {

constexpr int kN = 512;
constexpr int32_t kFaderIdle = 0;  // the fader state reported while no ramp runs

// The exported functions of one family and the ids that show its state.
struct Family {
    const char* name;
    uint32_t (*getSizeof)();
    int32_t (*initialize)(void*);
    int32_t (*deinitialize)(void*);
    int32_t (*setParam)(void*, uint32_t, const void*);
    int32_t (*getParam)(void*, uint32_t, void*);
    int32_t (*process)(void*, const void* const*, int32_t, int32_t, void* const*, int32_t, int32_t, int32_t);
    uint32_t allId;
    std::size_t allBytes;
    // The state record of the recorded values (the pipeline's), or 0.
    uint32_t stateId;
    std::vector<uint32_t> modeIds;  // shadow, trigger and fader state of every stage
    uint32_t postmixShadowId;
    std::vector<uint32_t> shadowIds;  // every stage's
};

const Family kPostmix = {
    "postmix",
    VEK_TovraPostmix_API_GetSizeof,
    VEK_TovraPostmix_API_Initialize,
    VEK_TovraPostmix_API_Deinitialize,
    VEK_TovraPostmix_API_SetParam,
    VEK_TovraPostmix_API_GetParam,
    VEK_TovraPostmix_API_Process,
    VEK_PARAM_TOVRA_POSTMIX_ALL,
    sizeof(VEK_TovraPostmixParams),
    0,
    {VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32,
     VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32},
    VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32,
    {VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32},
};

const Family kPipeline = {
    "pipeline",
    VEK_TovraPipeline_API_GetSizeof,
    VEK_TovraPipeline_API_Initialize,
    VEK_TovraPipeline_API_Deinitialize,
    VEK_TovraPipeline_API_SetParam,
    VEK_TovraPipeline_API_GetParam,
    VEK_TovraPipeline_API_Process,
    VEK_PARAM_TOVRA_PIPELINE_ALL,
    sizeof(VEK_TovraPipelineParams),
    VEK_PARAM_TOVRA_PIPELINE_STATE,
    {VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32,
     VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32,
     VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32},
    VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32,
    {VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32},
};

struct Inst {
    const Family& fam;
    std::vector<std::uint8_t> mem;
    void* h;
    std::uint32_t phase = 0;  // the input signal's position, so that twins get the same stream
    explicit Inst(const Family& f) : fam(f), mem(f.getSizeof() + 16) {
        h = mem.data() + 4;
        EXPECT_EQ(fam.initialize(h), 0);
    }
    ~Inst() { fam.deinitialize(h); }
    Inst(const Inst&) = delete;
    Inst& operator=(const Inst&) = delete;

    int32_t set(uint32_t id, int32_t v) { return fam.setParam(h, id, &v); }
    int32_t set16(uint32_t id, int16_t v) { return fam.setParam(h, id, &v); }
    int32_t set64(uint32_t id, uint64_t v) { return fam.setParam(h, id, &v); }
    int32_t get(uint32_t id) {
        int32_t v = -12345;
        EXPECT_GE(fam.getParam(h, id, &v), 0) << std::hex << id;
        return v;
    }
    std::vector<std::uint8_t> record(uint32_t id, std::size_t bytes) {
        std::vector<std::uint8_t> r(bytes);
        EXPECT_EQ(fam.getParam(h, id, r.data()), 0) << std::hex << id;
        return r;
    }
    // Frames of a loud, busy stream (every input channel its own tone above full scale,
    // so that the limiter works), all outputs in one vector.
    std::vector<float> run(int frames) {
        const int32_t nin = get(VEK_PARAM_INPUT_CHANNELS_I32);
        const int32_t nout = get(VEK_PARAM_OUTPUT_CHANNELS_I32);
        std::vector<std::vector<float>> x(nin, std::vector<float>(kN)), y(nout, std::vector<float>(kN));
        std::vector<float> all;
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < nin; ++c)
                for (int i = 0; i < kN; ++i)
                    x[c][i] = 1.5f * std::sin(0.01f * static_cast<float>((c + 1) * (phase + i))) +
                              0.25f * std::sin(0.3f * static_cast<float>(phase + i));
            phase += kN;
            const void* in[8] = {};
            void* out[8] = {};
            for (int c = 0; c < nin; ++c) in[c] = x[c].data();
            for (int c = 0; c < nout; ++c) out[c] = y[c].data();
            EXPECT_EQ(fam.process(h, in, 1, VEK_PCM_FORMAT_F32, out, 1, VEK_PCM_FORMAT_F32, kN), 0);
            for (int c = 0; c < nout; ++c) all.insert(all.end(), y[c].begin(), y[c].end());
        }
        return all;
    }
};

// The offset of the first byte where two records differ, or -1.
long first_difference(const std::vector<std::uint8_t>& x, const std::vector<std::uint8_t>& y) {
    if (x.size() != y.size()) return 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) return static_cast<long>(i);
    return -1;
}

// Everything a host can see of the two instances is the same: the whole-block record (and
// the pipeline's record of recorded values), the shadow, trigger and fader states, and
// the output of the frames that follow.
void expect_twins(Inst& a, Inst& b, int frames, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(first_difference(a.record(a.fam.allId, a.fam.allBytes), b.record(b.fam.allId, b.fam.allBytes)), -1)
        << "first byte of the whole block that differs";
    if (a.fam.stateId) {
        EXPECT_EQ(first_difference(a.record(a.fam.stateId, a.fam.allBytes), b.record(b.fam.stateId, b.fam.allBytes)), -1)
            << "first byte of the recorded values that differs";
    }
    for (uint32_t id : a.fam.modeIds) EXPECT_EQ(a.get(id), b.get(id)) << std::hex << id;
    const std::vector<float> ya = a.run(frames), yb = b.run(frames);
    ASSERT_EQ(ya.size(), yb.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < ya.size(); ++i) differ += std::memcmp(&ya[i], &yb[i], sizeof(float)) != 0;
    EXPECT_EQ(differ, 0u) << "output samples that differ";
}

// A value of an id at its own width.
struct Value {
    uint32_t id;
    int32_t v;
    bool i16;
};

int32_t set_value(Inst& x, const Value& v) { return v.i16 ? x.set16(v.id, static_cast<int16_t>(v.v)) : x.set(v.id, v.v); }

// Values that the direct path refuses (each next to a value it takes): the components'
// own checks, which the catalogue has no range for, and values the catalogue's range and
// the stage core both refuse.
struct Refusal {
    Value taken;
    Value refused;
};
const Refusal kRefusals[] = {
    {{VEK_PARAM_GEQ10B_BAND0_GAIN_I16, 2000, true}, {VEK_PARAM_GEQ10B_BAND0_GAIN_I16, 0, true}},
    {{VEK_PARAM_AEQ_BYPASS_GAIN_I16, 31, true}, {VEK_PARAM_AEQ_BYPASS_GAIN_I16, -2, true}},
    {{VEK_PARAM_BIX3D_HEADPHONE_ENABLE_I32, 1, false}, {VEK_PARAM_BIX3D_HEADPHONE_ENABLE_I32, 20000, false}},
    {{VEK_PARAM_BIX3D_SPACE_LEVEL_I16, 100, true}, {VEK_PARAM_BIX3D_SPACE_LEVEL_I16, -5, true}},
    {{VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16, 16384, true}, {VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16, 100, true}},
    {{VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16, 2048, true}, {VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16, -1, true}},
    {{VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, 3, false}, {VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32, 99, false}},
    {{VEK_PARAM_PLENA_ENHANCE_MODE_I32, 2, false}, {VEK_PARAM_PLENA_ENHANCE_MODE_I32, 3, false}},
    {{VEK_PARAM_PLENA_NITID_LEVEL_I16, 1000, true}, {VEK_PARAM_PLENA_NITID_LEVEL_I16, -1, true}},
    {{VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, 1, false}, {VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, 9, false}},
    {{VEK_PARAM_OSSIA_INPUT_GAIN_I32, -6000, false}, {VEK_PARAM_OSSIA_INPUT_GAIN_I32, 1, false}},
    {{VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 1, false}, {VEK_PARAM_OSSIA_BYPASS_REVERB_I32, 2, false}},
    {{VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32, 90, false}, {VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32, 200, false}},
};

// Values that the direct path refuses are refused the same way while they would wait
// (shadow mode or the automatic trigger on): nothing is recorded, no v-fade starts, and
// the release of a valid change that waits beside them succeeds and is not lost.
TEST(ApiRefusals, AValueTheDirectPathRefusesIsRefusedWhileItWouldWait) {
    for (const Refusal& x : kRefusals) {
        for (const char* mode : {"shadow", "trigger"}) {
            SCOPED_TRACE(testing::Message() << std::hex << x.refused.id << " " << mode);
            Inst a(kPostmix), b(kPostmix);
            const int32_t direct = set_value(a, x.refused);
            ASSERT_LT(direct, 0);
            for (Inst* i : {&a, &b}) {
                i->run(6);  // signal: the output has faded in
                ASSERT_EQ(i->set(mode[0] == 's' ? VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32
                                                : VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32,
                                 1),
                          0);
            }
            EXPECT_EQ(set_value(a, x.refused), direct);
            EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32), kFaderIdle);
            // A valid change waits on both and is released on both.
            for (Inst* i : {&a, &b}) ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -6000), 0);
            if (mode[0] == 's') {
                EXPECT_EQ(a.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0), 0);
                EXPECT_EQ(b.set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0), 0);
            }
            expect_twins(a, b, 14, "after the release");
            EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32), -6000);
        }
    }
}

// Every value of every 16- and 32-bit id: what the direct path refuses is refused while
// it would wait (shadow mode), and what waits is released without a refusal. The values
// lie at and around the limits of the catalogue's ranges and of the components' checks.
TEST(ApiRefusals, WhatWaitsPassesEveryCheckOfTheDirectPath) {
    static constexpr int32_t kWords[] = {INT32_MIN, -144001, -144000, -18001, -6000, -901, -600, -92, -91, -2,
                                         -1, 0, 1, 2, 3, 4, 5, 9, 10, 11, 18, 19, 20, 21, 24, 31, 32, 39,
                                         40, 63, 64, 100, 101, 10000, 10001, 18001, 20000, 40001, 4194305,
                                         INT32_MAX};
    static constexpr int32_t kHalves[] = {-32768, -2, -1, 0, 1, 724, 725, 2048, 8191, 8192, 23060, 23061, 32767};
    for (const Family* fam : {&kPostmix, &kPipeline}) {
        for (const vek_test::NamedId& n : vek_test::kAllParamIds) {
            const std::string_view name(n.name);
            const bool word = name.ends_with("_I32"), half = name.ends_with("_I16");
            if (!word && !half) continue;
            if (name.find("SHADOW") != std::string_view::npos || name.find("FADER") != std::string_view::npos) continue;
            Inst direct(*fam), waits(*fam);
            const std::span<const int32_t> values = word ? std::span<const int32_t>(kWords) : std::span<const int32_t>(kHalves);
            for (int32_t v : values) {
                SCOPED_TRACE(testing::Message() << fam->name << " " << n.name << " = " << v);
                int32_t words[8];
                int16_t halves[8];
                std::fill_n(words, 8, v);  // the arrays of 4 and 7 values take v in each
                std::fill_n(halves, 8, static_cast<int16_t>(v));
                const void* value = word ? static_cast<const void*>(words) : static_cast<const void*>(halves);
                const int32_t r = direct.fam.setParam(direct.h, n.id, value);
                for (uint32_t id : fam->shadowIds) ASSERT_EQ(waits.set(id, 1), 0);
                const int32_t w = waits.fam.setParam(waits.h, n.id, value);
                if (r < 0) {
                    EXPECT_LT(w, 0) << "taken while it waits, refused when set directly (" << r << ")";
                }
                for (uint32_t id : fam->shadowIds) EXPECT_GE(waits.set(id, 0), 0) << "release";
            }
        }
    }
}

// Shadow mode on with a waiting change and the automatic trigger on: a refused set
// leaves shadow mode as it was, applies nothing and starts no v-fade, whether the fader
// is idle or a v-fade already runs.
TEST(ApiRefusals, ARefusedSetLeavesShadowModeAndTheWaitingChange) {
    for (bool fading : {false, true}) {
        SCOPED_TRACE(fading ? "a v-fade runs" : "fader idle");
        Inst a(kPostmix), b(kPostmix);
        for (Inst* i : {&a, &b}) {
            i->run(6);
            if (fading) {
                ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
                ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32, -1000), 0);  // starts a v-fade
                i->run(1);
            }
            ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 1), 0);
            // It waits (while the v-fade fades out, with the notice that the fader is busy).
            ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, -6000), fading ? VEK_WARN_FADER_BUSY : 0);
            ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
        }
        EXPECT_EQ(a.set16(VEK_PARAM_GEQ10B_BAND0_GAIN_I16, 0), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32), 1);
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_GAIN_I32), 0);
        expect_twins(a, b, 3, "right after the refusal");
        for (Inst* i : {&a, &b}) ASSERT_GE(i->set(VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32, 0), 0);
        expect_twins(a, b, 14, "after leaving shadow mode");
    }
}

// The automatic trigger on: a refused set starts no v-fade (with a fade-out of 4 frames
// or none, a hard cut).
TEST(ApiRefusals, ARefusedSetStartsNoVFade) {
    for (int32_t fadeOut : {4, 0}) {
        SCOPED_TRACE(fadeOut);
        Inst a(kPostmix), b(kPostmix);
        for (Inst* i : {&a, &b}) {
            i->run(6);
            ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32, fadeOut), 0);
            ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32, 1), 0);
        }
        EXPECT_EQ(a.set(VEK_PARAM_BIX3D_HEADPHONE_ENABLE_I32, 20000), VEK_ERR_INVALID_ARG);
        EXPECT_EQ(a.get(VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32), kFaderIdle);
        expect_twins(a, b, 12, "after the refusal");
    }
}

// The recorded value of a field differs from the applied one (recorded, then the default
// configuration command, which keeps the shadow block): a refused set of the field keeps
// the recorded value, so a later release applies it on both twins.
TEST(ApiRefusals, ARefusalKeepsTheRecordedValueNotTheAppliedOne) {
    for (const Family* fam : {&kPostmix, &kPipeline}) {
        for (const Refusal& x : kRefusals) {
            SCOPED_TRACE(testing::Message() << fam->name << " " << std::hex << x.refused.id);
            Inst a(*fam), b(*fam);
            for (Inst* i : {&a, &b}) {
                ASSERT_EQ(set_value(*i, x.taken), 0);
                ASSERT_EQ(i->fam.setParam(i->h, VEK_PARAM_RESET_DEFAULT_CONFIG_NUL, nullptr), 0);
                i->run(6);
            }
            EXPECT_LT(set_value(a, x.refused), 0);
            expect_twins(a, b, 2, "after the refusal");
            for (Inst* i : {&a, &b}) {
                ASSERT_EQ(i->set(fam->postmixShadowId, 1), 0);
                ASSERT_GE(i->set(fam->postmixShadowId, 0), 0);
            }
            expect_twins(a, b, 8, "after a release");
        }
    }
}

// The pipeline's record of recorded values stays as it was when a set is refused: here
// the virtualizer's downmix mode, whose applied value the 5.1 room mode's push made
// differ from the recorded one.
TEST(ApiRefusals, PipelineStateRecordStaysWhenASetIsRefused) {
    Inst a(kPipeline), b(kPipeline);
    for (Inst* i : {&a, &b}) {
        ASSERT_EQ(i->set64(VEK_PARAM_INPUT_CHANNEL_MASK_I64, 0x3f), 0);
        ASSERT_EQ(i->set(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
        ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
        ASSERT_EQ(i->set(VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, 0), 0);  // recorded and applied
        ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 1), 0);
        ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 0), 0);
        ASSERT_EQ(i->get(VEK_PARAM_OSSIA_DOWNMIX_MODE_I32), 1);  // the mode's push
        i->run(3);
    }
    EXPECT_LT(a.set(VEK_PARAM_OSSIA_DOWNMIX_MODE_I32, 9), 0);
    expect_twins(a, b, 6, "after the refusal");
}

// A whole record refused for one of its fields applies nothing: not the fields before it
// (the postmix gain comes before the graphic EQ), nor, in the pipeline, the premix part.
TEST(ApiRefusals, AWholeRecordIsRefusedAsAWhole) {
    for (const Family* fam : {&kPostmix, &kPipeline}) {
        SCOPED_TRACE(fam->name);
        Inst a(*fam), b(*fam);
        for (Inst* i : {&a, &b}) i->run(6);
        std::vector<std::uint8_t> rec = a.record(fam->allId, fam->allBytes);
        VEK_TovraPostmixParams post;
        const std::size_t at = fam == &kPipeline ? offsetof(VEK_TovraPipelineParams, postmix) : 0;
        std::memcpy(&post, rec.data() + at, sizeof post);
        post.gain = -6000;
        post.geq10b.bandGain[3] = 0;  // refused by the graphic EQ
        std::memcpy(rec.data() + at, &post, sizeof post);
        if (fam == &kPipeline) {
            VEK_TovraPremixParams pre;
            std::memcpy(&pre, rec.data(), sizeof pre);
            pre.streamGain = -6000;
            std::memcpy(rec.data(), &pre, sizeof pre);
        }
        EXPECT_EQ(a.fam.setParam(a.h, fam->allId, rec.data()), VEK_ERR_INVALID_ARG);
        expect_twins(a, b, 6, "after the refusal");
    }
}

// Room-response and headphone-EQ records that the virtualizer refuses are not kept in
// the whole block's slots: a host that reads the whole block and writes it back (its state
// restored) succeeds.
std::vector<std::uint8_t> brir(uint32_t mask, int32_t taps, int32_t preGain, int32_t cutoff, int16_t exponent) {
    const int n = std::popcount(mask);
    std::vector<std::uint8_t> b(40 + 4 * std::size_t(n) + 4 * std::size_t(n) * std::size_t(taps));
    for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(0x40 + i);
    VEK_OSSIA_BrirCfg head = {};
    std::memcpy(head.roomUuid, b.data(), 16);
    head.channelMask = mask;
    head.numChannels = n;
    head.numTaps = taps;
    head.sampleRate = 48000;
    head.reverbPreGain = preGain;
    head.reverbCutoff = cutoff;
    std::memcpy(b.data(), &head, sizeof head);
    for (int k = 0; k < 2 * n; ++k) std::memcpy(b.data() + 40 + 2 * k, &exponent, 2);
    for (std::size_t at = 40 + 4 * std::size_t(n); at + 1 < b.size(); at += 8) {
        const int16_t t = 9000;
        std::memcpy(b.data() + at, &t, 2);
    }
    return b;
}

std::vector<std::uint8_t> hpeq(int32_t taps, int16_t exponent) {
    std::vector<std::uint8_t> b(28 + 4 * std::size_t(taps));
    VEK_OSSIA_HpeqCfg head = {};
    for (int i = 0; i < 16; ++i) head.uuid[i] = static_cast<std::uint8_t>(0x70 + i);
    head.sampleRate = 48000;
    head.numTaps = taps;
    head.leftExponent = head.rightExponent = exponent;
    std::memcpy(b.data(), &head, sizeof head);
    const int16_t one = 16384;
    std::memcpy(b.data() + 28, &one, 2);
    std::memcpy(b.data() + 28 + 2 * std::size_t(taps), &one, 2);
    return b;
}

TEST(ApiRefusals, RefusedRoomAndHeadphoneRecordsAreNotKept) {
    const struct {
        const char* what;
        uint32_t id;
        std::vector<std::uint8_t> rec;
    } rows[] = {
        {"reverb cut-off 0", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, brir(0x6, 64, 65536, 0, 15)},
        {"reverb cut-off above half the rate", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, brir(0x6, 64, 65536, 24000, 15)},
        {"tap exponent 31", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, brir(0x6, 64, 0, 8000, 31)},
        {"bank 1 exponent -31", VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, brir(0x6, 64, 0, 8000, -31)},
        {"headphone EQ exponent 40", VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ, hpeq(32, 40)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Inst a(kPostmix), b(kPostmix);
        for (Inst* i : {&a, &b}) {
            ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, 1), 0);
            const std::vector<std::uint8_t> good = brir(0x6, 32, 65536, 8000, 15);
            ASSERT_EQ(i->fam.setParam(i->h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, good.data()), 0);
            ASSERT_EQ(i->set(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 0), 0);
            i->run(3);
        }
        EXPECT_LT(a.fam.setParam(a.h, row.id, row.rec.data()), 0);
        expect_twins(a, b, 4, "after the refusal");
        // The host restores the state it read.
        const std::vector<std::uint8_t> all = a.record(VEK_PARAM_TOVRA_POSTMIX_ALL, sizeof(VEK_TovraPostmixParams));
        EXPECT_EQ(a.fam.setParam(a.h, VEK_PARAM_TOVRA_POSTMIX_ALL, all.data()), 0);
        EXPECT_EQ(b.fam.setParam(b.h, VEK_PARAM_TOVRA_POSTMIX_ALL, all.data()), 0);
        expect_twins(a, b, 4, "after the state was written back");
    }
}

}  // namespace
