// EQ engine processing against a double-precision model of the same signal path run over
// whole block sequences: DC remover, two-sample delay, bass shelf, high shelves and the
// cross-fade on a change of set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "eqengine/vek-oriel2-iir.h"
#include "oriel2_test_util.h"

using namespace vek_oriel2;
using oriel2_test::Instance;

namespace {

constexpr int kN = 256;

// Transposed direct form 2 in double: its state carries over a change of coefficients the
// way the engine's sections do.
struct Tdf2 {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
    void load(const float* set) {
        b0 = set[0] / double(set[3]);
        b1 = set[1] / double(set[3]);
        b2 = set[2] / double(set[3]);
        a1 = set[4] / double(set[3]);
        a2 = set[5] / double(set[3]);
    }
    void reset() { s1 = s2 = 0; }
    double step(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
    std::vector<double> run(const std::vector<double>& x) {
        std::vector<double> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) y[i] = step(x[i]);
        return y;
    }
};

const float kFlat[6] = {1, 0, 0, 1, 0, 0};
const float kDelay[6] = {0, 0, 1, 1, 0, 0};

std::vector<double> fade(const std::vector<double>& old_out, const std::vector<double>& new_out) {
    std::vector<double> y(old_out.size());
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = old_out[i] * ((255.0 - i) / 255.0) + new_out[i] * (i / 255.0);
    return y;
}

// One channel of the model.
struct RefChannel {
    Tdf2 dc, delay, low, high;
    int lowIndex = 17;
    RefChannel() {
        dc.load(removeDCTab48k);
        delay.load(kDelay);
    }
    // Mode 1 with the bass-shelf entry `index` called for.
    std::vector<double> bass(const std::vector<double>& x, int index) {
        const std::vector<double> d = dc.run(x), y = delay.run(x);
        auto src = [&](int k) -> const std::vector<double>& { return k <= 12 ? d : y; };
        const std::vector<double> old_out = low.run(src(lowIndex));
        if (index == lowIndex) return old_out;
        low.load(lowShelfCoef48k[index]);
        low.reset();
        lowIndex = index;
        return fade(old_out, low.run(src(index)));
    }
    // Modes 2 and 3: `set` non-null when the set changes.
    std::vector<double> shelf(const std::vector<double>& x, const float* set) {
        const std::vector<double> old_out = high.run(x);
        if (!set) return old_out;
        high.reset();
        high.load(set);
        return fade(old_out, high.run(x));
    }
};

std::vector<double> signal(int channel, int block, double scale = 1.0) {
    std::vector<double> x(kN);
    std::mt19937 rng(1000 * channel + block);
    std::uniform_real_distribution<double> u(-0.1, 0.1);
    for (int i = 0; i < kN; ++i) {
        const double t = (block * kN + i) / 48000.0;
        x[i] = scale * (0.3 * std::sin(2 * M_PI * 35 * t + channel) + 0.2 * std::sin(2 * M_PI * 440 * t) +
                        0.15 * std::sin(2 * M_PI * 7000 * t + 0.5 * channel) + u(rng));
    }
    return x;
}

// 16-byte aligned planes and workspace for nch channels.
struct Planes {
    int nch;
    std::vector<std::unique_ptr<vek_test::GuardedBuffer<float>>> in, out;
    vek_test::GuardedBlock ws{VEK_Oriel2_GetSizeofWs(), 4};
    float* inp[8] = {};
    float* outp[8] = {};
    explicit Planes(int n) : nch(n) {
        for (int c = 0; c < nch; ++c) {
            in.push_back(std::make_unique<vek_test::GuardedBuffer<float>>(kN));
            out.push_back(std::make_unique<vek_test::GuardedBuffer<float>>(kN));
            inp[c] = in.back()->data();
            outp[c] = out.back()->data();
        }
    }
    void load(int block, double scale = 1.0) {
        for (int c = 0; c < nch; ++c) {
            const std::vector<double> x = signal(c, block, scale);
            for (int i = 0; i < kN; ++i) inp[c][i] = static_cast<float>(x[i]);
        }
    }
    std::vector<double> input(int c) const {
        std::vector<double> x(kN);
        for (int i = 0; i < kN; ++i) x[i] = inp[c][i];
        return x;
    }
    bool guards() const {
        for (int c = 0; c < nch; ++c)
            if (!in[c]->GuardsIntact() || !out[c]->GuardsIntact()) return false;
        return ws.GuardsIntact();
    }
};

// Largest error relative to the reference's peak (at least 1e-3 of full scale).
double rel_error(const float* got, const std::vector<double>& want) {
    double err = 0, peak = 1e-3;
    for (int i = 0; i < kN; ++i) {
        err = std::max(err, std::fabs(got[i] - want[i]));
        peak = std::max(peak, std::fabs(want[i]));
    }
    return err / peak;
}

// The high shelves' poles lie far from z = 1: float and double agree to 1e-5. The DC
// remover and the bass shelves have poles within about 0.006 of z = 1, where the float
// recursion's rounding noise is amplified by about 1 / |A(1)| (some thousands): a plain
// float section differs from the double one by up to about 5e-4 of the peak there, and
// several times that behind the strongest entries, which lift that noise too.
constexpr double kTol = 1e-5;
constexpr double kBassTol = 1e-2;

}  // namespace

TEST(Oriel2Process, VolumeAwareFirstBlockFadesThenRunsSteady) {
    Instance e;
    Planes p(2);
    RefChannel ref[2];
    for (int b = 0; b < 52; ++b) {
        p.load(b);
        std::vector<double> want[2];
        for (int c = 0; c < 2; ++c) want[c] = ref[c].bass(p.input(c), 12);
        ASSERT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 2, kN, p.ws.data()), VEK_OK);
        for (int c = 0; c < 2; ++c) EXPECT_LT(rel_error(p.outp[c], want[c]), kBassTol) << "block " << b << " ch " << c;
        EXPECT_EQ(e.o()->lowShelfIndex, 12);
        if (b == 0) {
            // The first block fades from flat: it starts with the delayed input, 0.
            EXPECT_EQ(p.outp[0][0], 0.0f);
        }
    }
    EXPECT_TRUE(p.guards());
}

TEST(Oriel2Process, VolumeAwareChangeMidStream) {
    struct Step {
        int from_block;
        std::int32_t masterVolume, lfFactor;
        int index;
    };
    const Step steps[] = {{0, -120, 5, 12}, {6, 0, 5, 16}, {12, -300, 5, 6}, {18, -120, 10, 8}, {24, -120, 5, 12}};
    for (int nch : {2, 8}) {
        Instance e;
        ASSERT_EQ(VEK_Oriel2_SetMVDownstream(e.h, 0), VEK_OK);
        Planes p(nch);
        std::vector<RefChannel> ref(nch);
        int s = 0;
        for (int b = 0; b < 30; ++b) {
            if (s + 1 < 5 && b == steps[s + 1].from_block) ++s;
            VEK_Oriel2_SetMasterVolumeGain(e.h, steps[s].masterVolume);
            VEK_Oriel2_SetLFCompFactor(e.h, steps[s].lfFactor);
            p.load(b);
            const double g = std::pow(10.0, steps[s].masterVolume / 200.0);
            std::vector<std::vector<double>> want(nch);
            for (int c = 0; c < nch; ++c) {
                std::vector<double> x = p.input(c);
                for (double& v : x) v *= g;
                want[c] = ref[c].bass(x, steps[s].index);
            }
            ASSERT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, nch, kN, p.ws.data()), VEK_OK);
            EXPECT_EQ(e.o()->lowShelfIndex, steps[s].index) << b;
            for (int c = 0; c < nch; ++c)
                EXPECT_LT(rel_error(p.outp[c], want[c]), kBassTol) << nch << " channels, block " << b << " ch " << c;
        }
        EXPECT_TRUE(p.guards());
    }
}

TEST(Oriel2Process, BypassCopiesAfterTheMasterVolume) {
    for (std::int32_t downstream : {1, 0}) {
        Instance e;
        VEK_Oriel2_SetMode(e.h, 0);
        VEK_Oriel2_SetMVDownstream(e.h, downstream);
        Planes p(3);
        p.load(0);
        const std::vector<double> x = p.input(1);
        ASSERT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 3, kN, p.ws.data()), VEK_OK);
        const double g = downstream ? 1.0 : std::pow(10.0, -0.6);
        for (int i = 0; i < kN; ++i) {
            if (downstream) {
                EXPECT_EQ(p.outp[1][i], static_cast<float>(x[i]));
            } else {
                EXPECT_NEAR(p.outp[1][i], x[i] * g, 1e-6 * std::fabs(x[i]) + 1e-9);
            }
        }
        EXPECT_TRUE(p.guards());
    }
}

TEST(Oriel2Process, HighShelfModesAndAModeSwitch) {
    Instance e;
    Planes p(2);
    RefChannel ref[2];
    // Mode 2 at hf 0.5: row 5, column 10 (key 60); then mode 3, also key 60, which still
    // reloads: the fitted row of shape 5 is coefficient row 6.
    struct Phase {
        std::int32_t mode;
        const float* set;
    };
    const Phase phases[] = {{2, highShelfCoef48k[5][10]}, {3, highShelfCoef48k[6][10]}, {2, highShelfCoef48k[5][10]}};
    int b = 0;
    for (const Phase& ph : phases) {
        VEK_Oriel2_SetMode(e.h, ph.mode);
        for (int k = 0; k < 4; ++k, ++b) {
            p.load(b);
            std::vector<double> want[2];
            for (int c = 0; c < 2; ++c) want[c] = ref[c].shelf(p.input(c), k == 0 ? ph.set : nullptr);
            ASSERT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 2, kN, p.ws.data()), VEK_OK);
            EXPECT_EQ(e.o()->highShelfKey, 60);
            for (int c = 0; c < 2; ++c) EXPECT_LT(rel_error(p.outp[c], want[c]), kTol) << "block " << b;
        }
    }
}

TEST(Oriel2Process, Selection) {
    struct Case {
        const char* what;
        std::int32_t masterVolume, lf, maxLf, target;
        int index;
    };
    const Case cases[] = {
        {"defaults", -120, 5, 10, 85, 12},
        {"volume 0", 0, 5, 10, 85, 16},
        {"volume -600, capped", -600, 5, 10, 85, 6},
        {"lf 1.0", -120, 10, 10, 85, 8},
        {"L > 0, lf above 0.5", 0, 6, 10, 40, 16},
        {"L > 0, lf 0.5", 0, 5, 10, 40, 17},
        {"max gain 0", -600, 5, 0, 85, 16},
        {"max gain 18", -600, 5, 18, 85, 0},
    };
    for (const Case& c : cases) {
        Instance e;
        VEK_Oriel2_SetMasterVolumeGain(e.h, c.masterVolume);
        VEK_Oriel2_SetLFCompFactor(e.h, c.lf);
        VEK_Oriel2_SetMaxLFGain(e.h, c.maxLf);
        VEK_Oriel2_SetTargetSPL(e.h, c.target);
        EXPECT_EQ(vek_oriel2_select_low_shelf(e.o()->work), c.index) << c.what;
    }
    Instance e;
    int row, col;
    vek_oriel2_select_high_shelf(e.o()->work, 3, &row, &col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 10);
    e.o()->work.personalGain = -9;  // clamped to q = 2.5
    vek_oriel2_select_high_shelf(e.o()->work, 3, &row, &col);
    EXPECT_EQ(col, 5);
    VEK_Oriel2_SetHFCompFactor(e.h, 10);
    e.o()->work.personalGain = 14;  // q 7, g 7 + 6, held at 8 dB
    vek_oriel2_select_high_shelf(e.o()->work, 3, &row, &col);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(col, 16);
    vek_oriel2_select_high_shelf(e.o()->work, 2, &row, &col);
    EXPECT_EQ(col, 10);
}

TEST(Oriel2Process, ArgumentErrorsTouchNothing) {
    Instance e;
    Planes p(8);
    p.load(0);
    for (int c = 0; c < 8; ++c) p.out[c]->fill(7.0f);
    std::vector<float> before(kN);
    std::memcpy(before.data(), p.inp[0], sizeof(float) * kN);
    VEK_Oriel2_SetMVDownstream(e.h, 0);  // would scale in place
    struct Case {
        std::int32_t nch, n;
    };
    for (const Case& c : {Case{1, kN}, Case{9, kN}, Case{2, 257}, Case{2, -8}, Case{2, 12}, Case{2, 264}}) {
        EXPECT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, c.nch, c.n, p.ws.data()), VEK_ERR_INVALID_ARG)
            << c.nch << " " << c.n;
    }
    float* holes[8] = {p.inp[0], nullptr};
    EXPECT_EQ(VEK_Oriel2_Process(e.h, holes, p.outp, 2, kN, p.ws.data()), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 2, kN, nullptr), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_Oriel2_Process(nullptr, p.inp, p.outp, 2, kN, p.ws.data()), VEK_ERR_NO_MEMORY);
    EXPECT_EQ(std::memcmp(before.data(), p.inp[0], sizeof(float) * kN), 0);
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < kN; ++i) ASSERT_EQ(p.outp[c][i], 7.0f);
    EXPECT_TRUE(p.guards());
    // Legal lengths: 0 and short multiples of 8, 8 channels in the exact workspace.
    for (std::int32_t n : {0, 8, 136, 256}) EXPECT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 8, n, p.ws.data()), VEK_OK);
    EXPECT_TRUE(p.guards());
}

// After the defaults (a rate load, no clean) and a detour through bypass, mode 1 must
// select and load its shelf again rather than trust an index the flat load replaced.
TEST(Oriel2Process, DefaultsThenVolumeAwareEqualises) {
    Instance e;
    Planes p(2);
    RefChannel ref[2];
    int b = 0;
    auto block = [&](int index) {
        p.load(b);
        std::vector<double> want[2];
        for (int c = 0; c < 2; ++c) want[c] = ref[c].bass(p.input(c), index);
        ASSERT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 2, kN, p.ws.data()), VEK_OK);
        for (int c = 0; c < 2; ++c) EXPECT_LT(rel_error(p.outp[c], want[c]), kBassTol) << "block " << b;
        ++b;
    };
    block(12);
    block(12);
    ASSERT_EQ(VEK_Oriel2_SetControlDefaults(e.h), VEK_OK);
    for (RefChannel& r : ref) {  // flat sets, states kept
        r.low.load(kFlat);
        r.lowIndex = 17;
    }
    VEK_Oriel2_SetMode(e.h, 0);
    VEK_Oriel2_SetMode(e.h, 1);
    block(12);
    block(12);
    block(12);
}

// A clean after a strong bass entry (fed from the DC remover) with controls that now call
// for the flat entry: the output is the delayed input, with no boost left behind.
TEST(Oriel2Process, CleanLeavesNoOldBoost) {
    Instance e;
    Planes p(2);
    VEK_Oriel2_SetMasterVolumeGain(e.h, -600);  // entry 6
    for (int b = 0; b < 3; ++b) {
        p.load(b);
        VEK_Oriel2_Process(e.h, p.inp, p.outp, 2, kN, p.ws.data());
    }
    ASSERT_EQ(e.o()->lowShelfIndex, 6);
    VEK_Oriel2_SetLFCompFactor(e.h, 0);
    ASSERT_EQ(vek_oriel2_select_low_shelf(e.o()->work), 17);
    ASSERT_EQ(VEK_Oriel2_CleanInternalBuffers(e.h), VEK_OK);
    for (int b = 3; b < 6; ++b) {
        p.load(b);
        const std::vector<double> x = p.input(0);
        std::vector<double> want(kN);
        static double last[2];
        for (int i = 0; i < kN; ++i) want[i] = i >= 2 ? x[i - 2] : (b == 3 ? 0.0 : last[i]);
        last[0] = x[kN - 2];
        last[1] = x[kN - 1];
        ASSERT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 2, kN, p.ws.data()), VEK_OK);
        EXPECT_LT(rel_error(p.outp[0], want), 1e-6) << "block " << b;
    }
}

// The personal mode run block by block against the double-precision shelf; each block
// names the set the shelf must move to, or null to keep running the one it has.
struct PersonalRun {
    Instance e;
    Planes p{2};
    RefChannel ref[2];
    int b = 0;

    PersonalRun() { VEK_Oriel2_SetMode(e.h, 3); }

    void block(const float* set) {
        p.load(b);
        std::vector<double> want[2];
        for (int c = 0; c < 2; ++c) want[c] = ref[c].shelf(p.input(c), set);
        ASSERT_EQ(VEK_Oriel2_Process(e.h, p.inp, p.outp, 2, kN, p.ws.data()), VEK_OK);
        for (int c = 0; c < 2; ++c) EXPECT_LT(rel_error(p.outp[c], want[c]), kTol) << "block " << b;
        ++b;
    }
};

// A new hearing test that changes the fitted shape but not the column: the personal mode
// must move to the new fit.
TEST(Oriel2Process, NewFitReachesThePersonalShelf) {
    PersonalRun r;
    r.block(highShelfCoef48k[6][10]);
    r.block(nullptr);
    const std::int32_t flat_loss[7] = {-628, -710, -710, -750, -700, -700, -624};
    ASSERT_EQ(VEK_Oriel2_SetHTest(r.e.h, flat_loss), VEK_OK);
    const int shape = r.e.o()->work.fittedShape;
    ASSERT_NE(shape, 5);
    ASSERT_EQ(r.e.o()->work.personalGain, 10.0f);  // same column, same key
    r.block(highShelfCoef48k[shape + 1][10]);
    r.block(nullptr);
}

// Sending the same hearing test and mode again must not restart the running shelf.
TEST(Oriel2Process, SameHearingTestAgainKeepsThePersonalShelfRunning) {
    PersonalRun r;
    r.block(highShelfCoef48k[6][10]);
    r.block(nullptr);
    const std::int32_t same[7] = {-628, -710, -710, -750, -770, -730, -604};
    ASSERT_EQ(VEK_Oriel2_SetHTest(r.e.h, same), VEK_OK);
    ASSERT_EQ(VEK_Oriel2_SetMode(r.e.h, 3), VEK_OK);
    r.block(nullptr);  // no reload, no cross-fade: the shelf runs on with its state
    r.block(nullptr);
}

TEST(Oriel2Iir, LoadersNormaliseAndRejectBadIndices) {
    alignas(16) float coef[5] = {9, 9, 9, 9, 9};
    vek_flib_iir2_tdf2_f32_t s;
    ASSERT_EQ(vek_flib_iir2_tdf2_f32_t_initialize(&s, coef), VEK_OK);
    const float b[3] = {2, 4, 6}, a[3] = {2, 1, 0.5f};
    EXPECT_EQ(VEK_ORIEL2_IIR_SetCoef(&s, b, a), VEK_OK);
    const float want[5] = {0.5f, 0.25f, 1, 2, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(coef[i], want[i]);
    EXPECT_EQ(VEK_ORIEL2_IIR_SetLowShelfTables48k(&s, 18), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_ORIEL2_IIR_SetHighShelfTables44k(&s, 11, 0), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_ORIEL2_IIR_SetHighShelfTables32k(&s, 0, 21), VEK_ERR_INVALID_ARG);
    EXPECT_EQ(VEK_ORIEL2_IIR_SetLowShelfTables32k(&s, 0xffffffffu), VEK_ERR_INVALID_ARG);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(coef[i], want[i]) << "a rejected load wrote";
    EXPECT_EQ(VEK_ORIEL2_IIR_SetLowShelfTables48k(&s, 16), VEK_OK);
    EXPECT_EQ(coef[0], -0.9911377f);
    EXPECT_EQ(coef[2], 1.0002626f);
    EXPECT_EQ(VEK_ORIEL2_IIR_SetHighShelfTables48k(&s, 10, 20), VEK_OK);
    EXPECT_EQ(coef[4], 1.4643946f);
    EXPECT_EQ(VEK_ORIEL2_IIR_SetAllPassTables44k(&s), VEK_OK);
    EXPECT_EQ(coef[4], 1.0f);
    EXPECT_EQ(VEK_ORIEL2_IIR_SetDCRemoveTables32k(&s), VEK_OK);
    EXPECT_EQ(coef[2], 0.9972271f);
}

TEST(Oriel2Process, RatesInstallTheirTables) {
    Instance e;
    for (std::int32_t rate : {32000, 44100, 48000}) {
        EXPECT_EQ(VEK_Oriel2_SetSamplingRate(e.h, rate), VEK_OK);
        std::int32_t got = 0;
        EXPECT_EQ(VEK_Oriel2_GetSamplingRate(e.h, &got), VEK_OK);
        EXPECT_EQ(got, rate);
        EXPECT_EQ(e.o()->lowShelfIndex, 17);
        EXPECT_EQ(e.o()->highShelfKey, 0);
    }
    EXPECT_EQ(e.o()->removeDCTab, removeDCTab48k);
    EXPECT_EQ(VEK_Oriel2_SetSamplingRate(e.h, 96000), VEK_ERR_BAD_FORMAT);
    VEK_Oriel2_SetSamplingRate(e.h, 32000);
    EXPECT_EQ(VEK_Oriel2_SetSamplingRate(e.h, 44000), VEK_ERR_BAD_FORMAT);
    EXPECT_EQ(e.o()->sampleRate, 32000);
    EXPECT_EQ(e.o()->removeDCTab, removeDCTab32k);
    EXPECT_EQ(e.o()->coefBlock[0][3][2], removeDCTab32k[0]);
}
