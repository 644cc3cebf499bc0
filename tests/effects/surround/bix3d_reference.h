// Test helpers for the BIX3D stage: a stage in its own block, the rate tables picked by
// name, and a double-precision model of the three processing paths.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "effects/common/bix_math_tables.h"
#include "effects/surround/bix_bix3d.h"

namespace bix3d_test {

inline constexpr int kRates[3] = {32000, 44100, 48000};

inline std::int32_t init_for_rate(_BIX_BIX3D_Obj_t* o, int rate) {
    switch (rate) {
        case 32000: return BIX_BIX3D_InitObj32k(o);
        case 44100: return BIX_BIX3D_InitObj44k(o);
        default: return BIX_BIX3D_InitObj48k(o);
    }
}

// The nine tables of a rate, taken by name.
struct Tables {
    const float *nl, *nh, *hl, *hh, *fin, *allPass, *band1, *band2, *band3;
};

inline Tables tables_for(int rate) {
    switch (rate) {
        case 32000:
            return {InitNLFilterCoef32k, InitNHFilterCoef32k, InitHLFilterCoef32k,
                    InitHHFilterCoef32k, FinalFilterCoef32k, SingleAllPassFilterCoef32k,
                    SingleFirstFilterCoef32k, SingleSecondFilterCoef32k, SingleThirdFilterCoef32k};
        case 44100:
            return {InitNLFilterCoef44k, InitNHFilterCoef44k, InitHLFilterCoef44k,
                    InitHHFilterCoef44k, FinalFilterCoef44k, SingleAllPassFilterCoef44k,
                    SingleFirstFilterCoef44k, SingleSecondFilterCoef44k, SingleThirdFilterCoef44k};
        default:
            return {InitNLFilterCoef48k, InitNHFilterCoef48k, InitHLFilterCoef48k,
                    InitHHFilterCoef48k, FinalFilterCoef48k, SingleAllPassFilterCoef48k,
                    SingleFirstFilterCoef48k, SingleSecondFilterCoef48k, SingleThirdFilterCoef48k};
    }
}

// Stage in a block of exactly its size query.
struct Stage {
    std::vector<std::uint8_t> mem;
    _BIX_BIX3D_Obj_t* obj = nullptr;
    explicit Stage(int rate = 48000) : mem(BIX_BIX3D_GetObjSize()) {
        EXPECT_EQ(BIX_BIX3D_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        if (rate) {
            EXPECT_EQ(init_for_rate(obj, rate), 0);
        }
    }
};

// Transposed direct form II in double, feedback terms added as the tables store them.
struct Biquad2 {
    double b0, b1, b2, a1, a2, s1 = 0, s2 = 0;
    explicit Biquad2(const float* c) : b0(c[0]), b1(c[1]), b2(c[2]), a1(c[3]), a2(c[4]) {}
    double step(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x + a1 * y + s2;
        s2 = b2 * x + a2 * y;
        return y;
    }
};

struct FirstOrder2 {
    double b0, b1, a1, s = 0;
    explicit FirstOrder2(const float* c) : b0(c[0]), b1(c[1]), a1(c[2]) {}
    double step(double x) {
        const double y = b0 * x + s;
        s = b1 * x + a1 * y;
        return y;
    }
};

// Controls of the model, as plain numbers.
struct Controls {
    bool enable = true;
    int mode = 2;
    int headphone = 0;
    int highBitRate = 1;
    double inputGain = 1.0, outputGain = 1.0, bypassGain = 1.0;
    double space = 0.8, centre = 0.5;
};

// The stage's algorithm in double precision, with its own state. Filters of the two
// paths that share state in the stage (single-speaker bands and the mono phase network)
// are kept apart here; tests that switch between those two paths do not use the model.
struct Model {
    Tables t;
    Controls c;
    Biquad2 init;
    FirstOrder2 fin, allPass;
    Biquad2 band1, band2, band3;
    std::array<FirstOrder2, 3> phaseL, phaseR;

    static const float* pick(const Tables& t, const Controls& c) {
        const float* byIndex[4] = {t.nl, t.nh, t.hl, t.hh};
        return byIndex[c.headphone * 2 + c.highBitRate];
    }

    Model(int rate, const Controls& controls)
        : t(tables_for(rate)), c(controls), init(pick(t, c)), fin(t.fin), allPass(t.allPass),
          band1(t.band1), band2(t.band2), band3(t.band3),
          phaseL{FirstOrder2(ConstPhase200HzFilterCoef), FirstOrder2(ConstPhase1675HzFilterCoef),
                 FirstOrder2(ConstPhase18kHzFilterCoef)},
          phaseR{FirstOrder2(ConstPhase50HzFilterCoef), FirstOrder2(ConstPhase600HzFilterCoef),
                 FirstOrder2(ConstPhase4850HzFilterCoef)} {}

    void run(const float* inL, const float* inR, std::vector<double>& outL,
             std::vector<double>& outR, int n) {
        outL.assign(n, 0.0);
        outR.assign(n, 0.0);
        for (int i = 0; i < n; ++i) {
            double l = inL[i], r = inR[i];
            if (!c.enable) {
                outL[i] = l * c.bypassGain;
                outR[i] = r * c.bypassGain;
                continue;
            }
            l *= c.inputGain;
            r *= c.inputGain;
            if (c.mode == 0) {
                double lp = l, rp = r;
                for (auto& s : phaseL) lp = s.step(lp);
                for (auto& s : phaseR) rp = s.step(rp);
                const double w = fin.step(init.step(-rp));
                l = lp - rp + c.space * w;
                r = lp + rp - c.space * w;
            } else if (c.mode == 1 && c.headphone == 0) {
                const double d = l - r;
                const double v = c.space * (band1.step(d) + band2.step(d) + band3.step(d)) +
                                 allPass.step(l + r);
                l = r = v;
            } else {
                const double w = fin.step(init.step(l - r));
                const double s = (l + r) * c.centre;
                l = s + c.space * w;
                r = s - c.space * w;
            }
            outL[i] = l * c.outputGain;
            outR[i] = r * c.outputGain;
        }
    }
};

}  // namespace bix3d_test
