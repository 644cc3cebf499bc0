// The wide-surround stage in its own guarded block, its rate tables, and a double-precision
// model of its signal flow whose filtering is direct convolution with the FIR that the
// rate's spectrum table describes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/surround/bix_latora.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace latora_test {

constexpr int kBlock = kLatoraBlockLen;
constexpr int kRates[3] = {32000, 44100, 48000};

struct RateTables {
    const float* hrtfa;
    const float* highPass;
    float rateFactor;
};

inline RateTables tables_for(int rate) {
    switch (rate) {
        case 32000: return {kHRTFA32k, kHighPass180HzFilter32k, 1.0f};
        case 44100: return {kHRTFA44k, kHighPass180HzFilter44k, 1.378125f};
        default: return {kHRTFA48k, kHighPass180HzFilter48k, 1.5f};
    }
}

inline std::int32_t init_for_rate(_BIX_Latora_Obj_t* o, int rate) {
    switch (rate) {
        case 32000: return BIX_Latora_InitObj32k(o);
        case 44100: return BIX_Latora_InitObj44k(o);
        default: return BIX_Latora_InitObj48k(o);
    }
}

// The 128 taps of the inverse DFT of the spectrum X (H[k] - j H[128 - k]) multiplies by,
// in double: the FIR the table describes (taps 64..127 vanish for a causal table).
inline std::vector<double> fir_of_table(const float* H) {
    constexpr int n = kLatoraFftLen;
    std::vector<vek_test::cdouble> spectrum(n);
    spectrum[0] = H[0];
    spectrum[n / 2] = H[n / 2];
    for (int k = 1; k < n / 2; ++k) {
        spectrum[k] = vek_test::cdouble(H[k], -double(H[n - k]));
        spectrum[n - k] = std::conj(spectrum[k]);
    }
    const std::vector<vek_test::cdouble> t = vek_test::naive_dft(spectrum, +1);
    std::vector<double> g(n);
    for (int i = 0; i < n; ++i) g[i] = t[i].real() / n;
    return g;
}

// The stage created in a guarded block of exactly BIX_Latora_GetObjSize bytes at a chosen
// offset from a 16-byte boundary. The block starts out as NaN bytes, so that anything
// creation leaves undefined shows.
struct Stage {
    vek_test::GuardedBlock mem;
    _BIX_Latora_Obj_t* obj = nullptr;

    explicit Stage(int rate = 48000, std::size_t offset = 0)
        : mem(BIX_Latora_GetObjSize(), offset, 64, 0xFF) {
        EXPECT_EQ(BIX_Latora_CreateObj(&obj, mem.data(), nullptr, nullptr), 0);
        if (rate != 0) {
            EXPECT_EQ(init_for_rate(obj, rate), 0);
        }
    }

    // Processes one block in place with a fresh guarded workspace of the stated size,
    // filled with NaN bytes so that anything read before it is written shows.
    std::int32_t run(float* l, float* r, std::size_t wsOffset = 0) {
        vek_test::GuardedBlock ws(kLatoraWorkspaceBytes, wsOffset, 64, 0xFF);
        BIXStereoCh io{l, r};
        const std::int32_t res = BIX_Latora_Process(obj, &io, ws.data());
        EXPECT_TRUE(ws.GuardsIntact());
        EXPECT_TRUE(mem.GuardsIntact());
        return res;
    }
};

// The controls of one block, as the setters take them.
struct BlockControls {
    std::uint32_t enable = 1;
    std::int16_t inputGain = 32767;
    std::int16_t bypassGain = 32767;
    std::int16_t centerBoost = 20480;
    std::int16_t separation = 8913;
    std::uint32_t handset = 0;
};

inline void apply(_BIX_Latora_Obj_t* o, const BlockControls& c) {
    ASSERT_EQ(BIX_Latora_SetEnable(o, c.enable), 0);
    ASSERT_EQ(BIX_Latora_SetInputGain(o, c.inputGain), 0);
    ASSERT_EQ(BIX_Latora_SetBypassGain(o, c.bypassGain), 0);
    ASSERT_EQ(BIX_Latora_SetCenterBoostGain(o, c.centerBoost), 0);
    ASSERT_EQ(BIX_Latora_SetSpeakerSeparationLevel(o, c.separation), 0);
    ASSERT_EQ(BIX_Latora_SetHsHPFEnable(o, c.handset), 0);
}

// Cross delay for a Q15 separation: r = round(9 sep + 1), d = min(trunc(r x rate factor), 10).
inline int delay_for(std::int16_t separationQ15, float rateFactor) {
    const double sep = double(float(separationQ15) * (1.0f / 32767.0f));
    const int r = int(std::floor(9.0 * sep + 1.0 + 0.5));
    const int d = int(double(r) * double(rateFactor));
    return d < 10 ? d : 10;
}

// Double-precision model of the stage from a reset: each channel's difference against the
// other channel delayed by d, histories carried from block to block (the disabled path
// stores them scaled by the input gain only), the difference streams of the enabled
// blocks filtered by direct convolution with the table's FIR, the centre and side mix,
// the handset high-pass and the final gain of 2.
struct Model {
    std::vector<double> fir;  // 64 taps
    float rateFactor;
    vek_test::BiquadRef hpf[2];
    double hpfGain;
    double histL[10] = {}, histR[10] = {};
    std::vector<double> sideL, sideR;  // difference samples of the enabled blocks

    explicit Model(int rate) {
        const RateTables t = tables_for(rate);
        std::vector<double> g = fir_of_table(t.hrtfa);
        fir.assign(g.begin(), g.begin() + 64);
        rateFactor = t.rateFactor;
        for (auto& q : hpf) {
            q.b0 = t.highPass[0];
            q.b1 = t.highPass[1];
            q.b2 = t.highPass[2];
            q.a1 = -double(t.highPass[3]);
            q.a2 = -double(t.highPass[4]);
        }
        hpfGain = t.highPass[5];
    }

    double filtered(const std::vector<double>& side, std::size_t n) const {
        double acc = 0.0;
        for (std::size_t m = 0; m < fir.size() && m <= n; ++m) acc += fir[m] * side[n - m];
        return acc;
    }

    // One block: in holds the input, out receives the expected output.
    void block(const BlockControls& c, const float* inL, const float* inR, double* outL,
               double* outR) {
        const int d = delay_for(c.separation, rateFactor);
        const double g = double(float(c.inputGain) * (1.0f / 32767.0f));
        if (c.enable == 0) {
            const double bypass = double(float(c.bypassGain) * (1.0f / 32767.0f));
            for (int i = 0; i < d; ++i) {
                histL[i] = inL[kBlock - d + i] * g;
                histR[i] = inR[kBlock - d + i] * g;
            }
            for (int i = 0; i < kBlock; ++i) {
                outL[i] = inL[i] * bypass;
                outR[i] = inR[i] * bypass;
            }
            return;
        }
        const double cgain = -0.85 * double(float(c.centerBoost) * (1.0f / 32767.0f));
        double xl[kBlock], xr[kBlock];
        for (int i = 0; i < kBlock; ++i) {
            xl[i] = 0.5 * g * inL[i];
            xr[i] = 0.5 * g * inR[i];
        }
        const std::size_t at = sideL.size();
        for (int i = 0; i < kBlock; ++i) {
            sideL.push_back(xl[i] - (i < d ? histR[i] : xr[i - d]));
            sideR.push_back(xr[i] - (i < d ? histL[i] : xl[i - d]));
        }
        for (int i = 0; i < d; ++i) {
            histR[i] = xr[kBlock - d + i];
            histL[i] = xl[kBlock - d + i];
        }
        for (int i = 0; i < kBlock; ++i) {
            double l = xl[i] * cgain + double(1.7677669f) * filtered(sideL, at + i);
            double r = xr[i] * cgain + double(1.7677669f) * filtered(sideR, at + i);
            if (c.handset) {
                l = hpfGain * hpf[0].step(l);
                r = hpfGain * hpf[1].step(r);
            }
            outL[i] = 2.0 * l;
            outR[i] = 2.0 * r;
        }
    }
};

// Deterministic noise in [-1, 1).
struct Noise {
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed) {}
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(double(s >> 8) / double(1u << 23) - 1.0);
    }
};

}  // namespace latora_test
