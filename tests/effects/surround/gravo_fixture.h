// A bass stage created in a guarded block, initialized for a rate, and the reference
// model set up from its controls and selected filter sets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/surround/bix_gravo.h"
#include "support/guarded_buffer.h"
#include "gravo_model.h"

namespace gravo_test {

inline std::int32_t init_rate(_BIX_GRAVO_Obj_t* o, int rate) {
    switch (rate) {
        case 32000: return BIX_GRAVO_InitObj32k(o);
        case 44100: return BIX_GRAVO_InitObj44k(o);
        default: return BIX_GRAVO_InitObj48k(o);
    }
}

struct Stage {
    vek_test::GuardedBlock mem{BIX_GRAVO_GetObjSize(), 4};
    _BIX_GRAVO_Obj_t* obj = nullptr;

    explicit Stage(int rate = 48000) {
        EXPECT_EQ(BIX_GRAVO_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        EXPECT_EQ(init_rate(obj, rate), 0);
    }

    // The stage's selected coefficients and controls, copied into a model.
    template <class T>
    GravoModel<T> model() const {
        GravoModel<T> m;
        const _BIX_GRAVO_Obj_t& o = *obj;
        for (int i = 0; i < 2; ++i) m.lp[i] = o.audioLowpass[i];
        for (int i = 0; i < 3; ++i) {
            m.audioLow[i] = o.audioLowBand[i];
            m.audioMid[i] = o.audioMidBand[i];
            m.anaLow[i] = o.analysisLowBand[i];
            m.anaMid[i] = o.analysisMidBand[i];
        }
        for (int i = 0; i < 6; ++i) m.ap[i] = o.clarityAllpass[i];
        m.attack = o.attack;
        m.release = o.release;
        m.inputGain = o.inputGain;
        m.outputGain = o.outputGain;
        m.bypassGain = o.bypassGain;
        m.level = o.level;
        m.referenceLevel = o.referenceLevel;
        m.maxGain = o.maxAgcGain;
        m.clarityLevel = o.clarityLevel;
        m.clarityFactor = o.clarityFactor;
        m.enable = o.enable != 0;
        m.stereo = o.mode != 0;
        m.levelIndependent = o.levelIndependent != 0;
        m.split = o.splitAnalysis != 0;
        m.toWorkspace = o.outputOption != 0;
        m.tracker.holdLen = o.state->tracker.holdLen;
        return m;
    }
};

// A test signal: two bass tones and some noise under an envelope that steps between loud
// and quiet passages, so that the detector, the tracker's hold and both of its range
// updates are exercised.
inline std::vector<float> bass_signal(std::size_t n, double fs, double f1, double f2,
                                      std::uint32_t seed) {
    std::vector<float> x(n);
    std::uint32_t r = seed;
    const double levels[] = {0.8, 0.02, 0.5, 0.0005, 1.0, 0.1};
    for (std::size_t i = 0; i < n; ++i) {
        r = r * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(r >> 8) / 16777216.0 - 0.5) * 0.2;
        const double t = static_cast<double>(i) / fs;
        const double a = levels[(i / 1700) % 6];
        x[i] = static_cast<float>(a * (0.6 * std::sin(2 * M_PI * f1 * t) +
                                       0.3 * std::sin(2 * M_PI * f2 * t + 0.4) + noise));
    }
    return x;
}

}  // namespace gravo_test
