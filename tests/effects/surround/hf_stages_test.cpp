// Nitid and Aclar stages: creation and placement, defaults, controls, the filter form and
// the full form against double-precision models, tone gains, rate changes, and lengths
// with guard regions after buffers and workspaces. Every test runs on both stages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_math.h"
#include "effects/common/piece_alloc.h"
#include "hf_reference.h"
#include "support/guarded_buffer.h"

namespace {

using namespace hf_test;
using vek_test::GuardedBlock;
using vek_test::GuardedBuffer;
using vek_test::PieceAlloc;

std::vector<float> signal(int n, int seed) {
    std::vector<float> x(n);
    std::uint32_t s = 777u + 31u * static_cast<std::uint32_t>(seed);
    for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        x[i] = static_cast<float>(0.4 * std::sin(0.02 * (seed + 1) * i) + 0.3 * std::sin(2.1 * i) +
                                  (static_cast<double>(s >> 8) / 16777216.0 - 0.5) * 0.5);
    }
    return x;
}

constexpr int kBlocks[] = {64, 64, 13, 1, 8, 100, 3, 64};

TEST(HfStages, CreationFitsItsSizeQueryAndSetsEveryField) {
    for (const StageOps* ops : kStages) {
        SCOPED_TRACE(ops->name);
        const std::uint32_t size = ops->size();
        EXPECT_GE(size, ops->objBytes);
        for (std::size_t offset : {0u, 4u, 8u, 12u}) {
            GuardedBlock a(size, offset, 64, 0x00), b(size, offset, 64, 0xFF);
            void *oa = nullptr, *ob = nullptr;
            ASSERT_EQ(ops->create(&oa, a.data(), nullptr, nullptr), 0);
            ASSERT_EQ(ops->create(&ob, b.data(), nullptr, nullptr), 0);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(oa) % 16, 0u);
            // Every byte of the object is written the same way whatever the block held.
            EXPECT_EQ(std::memcmp(oa, ob, ops->objBytes), 0);
            ASSERT_EQ(ops->init(ob, 48000), 0);
            std::vector<float> x = signal(64, 1), ws(80);
            EXPECT_EQ(ops->filter(ob, x.data(), 64), 0);
            EXPECT_EQ(ops->process(ob, x.data(), 64, ws.data()), 0);
            EXPECT_TRUE(a.GuardsIntact());
            EXPECT_TRUE(b.GuardsIntact());
        }
        // Defaults: enable 1, input 0.5, output 1.0, the stage's bypass gain, level 0.4.
        Stage st(*ops, 0);
        EXPECT_EQ(ops->getEnable(st.obj), 1u);
        EXPECT_EQ(ops->getGain[0](st.obj), 0.5f);
        EXPECT_EQ(ops->getGain[1](st.obj), 1.0f);
        EXPECT_EQ(ops->getGain[2](st.obj), ops->bypassDefault);
        EXPECT_EQ(ops->getLevel(st.obj), static_cast<BIXFxpQ15>(0.4f * 32768.0f));
        for (int k = 0; k < ops->taps / 2; ++k) EXPECT_EQ(ops->state(st.obj)[k], 0.0f);
    }
}

#if defined(__i386__)
TEST(HfStages, SizesOnThe32BitLayout) {
    // Five four-byte controls, the table pointer, then two (Aclar) or one (Nitid) state
    // floats; each object at a 16-byte boundary from a 4-byte-aligned start.
    EXPECT_EQ(sizeof(_BIXAclarObj), 32u);
    EXPECT_EQ(sizeof(_BIXNitidObj), 28u);
    EXPECT_EQ(BIX_Aclar_GetObjSize(), 12u + 32u);
    EXPECT_EQ(BIX_Nitid_GetObjSize(), 12u + 32u);
}
#endif

TEST(HfStages, AllocatorPathAndRefusedBlocks) {
    for (const StageOps* ops : kStages) {
        SCOPED_TRACE(ops->name);
        PieceAlloc a;
        void* o = nullptr;
        ASSERT_EQ(ops->create(&o, nullptr, PieceAlloc::alloc, &a), 0);
        ASSERT_EQ(a.sizes.size(), 1u);
        EXPECT_EQ(a.sizes[0], ops->size());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o) % 16, 0u);
        PieceAlloc failing;
        failing.fail_at = 0;
        o = reinterpret_cast<void*>(0x10);
        EXPECT_EQ(ops->create(&o, nullptr, PieceAlloc::alloc, &failing), -997);
        EXPECT_EQ(o, nullptr);
        o = reinterpret_cast<void*>(0x10);
        EXPECT_EQ(ops->create(&o, nullptr, nullptr, nullptr), -997);
        EXPECT_EQ(o, nullptr);
        GuardedBlock mem(ops->size(), 1, 64, 0x77);
        o = reinterpret_cast<void*>(0x10);
        EXPECT_EQ(ops->create(&o, mem.data(), nullptr, nullptr), -1000);
        EXPECT_EQ(o, nullptr);
        for (std::size_t i = 0; i < mem.size(); ++i) ASSERT_EQ(mem[i], 0x77);
    }
}

TEST(HfStages, ControlDefaultsRestoreTheFiveValuesAndKeepTheFilter) {
    for (const StageOps* ops : kStages) {
        Stage st(*ops, 44100);
        ops->state(st.obj)[0] = 0.5f;
        ASSERT_EQ(ops->setEnable(st.obj, 0), 0);
        for (int g = 0; g < 3; ++g) ASSERT_EQ(ops->setGain[g](st.obj, 0.125f), 0);
        ASSERT_EQ(ops->setLevel(st.obj, 77), 0);
        ops->defaults(st.obj);
        EXPECT_EQ(ops->getEnable(st.obj), 1u);
        EXPECT_EQ(ops->getGain[0](st.obj), 0.5f);
        EXPECT_EQ(ops->getGain[1](st.obj), 1.0f);
        EXPECT_EQ(ops->getGain[2](st.obj), ops->bypassDefault);
        EXPECT_EQ(ops->getLevel(st.obj), static_cast<BIXFxpQ15>(0.4f * 32768.0f));
        EXPECT_EQ(ops->filterPtr(st.obj), ops->table(44100));
        EXPECT_EQ(ops->state(st.obj)[0], 0.5f);
    }
}

TEST(HfStages, LevelEnableAndGainControls) {
    for (const StageOps* ops : kStages) {
        SCOPED_TRACE(ops->name);
        Stage st(*ops, 48000);
        for (int v : {0, 1, 3277, 9830, 32740, 32767}) {
            ASSERT_EQ(ops->setLevel(st.obj, static_cast<BIXFxpQ15>(v)), 0);
            const double scaled = static_cast<double>(static_cast<float>(v) * 3.051851e-5f) * 32768.0;
            EXPECT_EQ(ops->getLevel(st.obj), scaled >= 32767.0 ? 32767 : static_cast<int>(scaled)) << v;
        }
        EXPECT_EQ(ops->getLevel(st.obj), 32767);  // 32767 is 1.0 and reads back as itself
        for (int bad : {-1, -32768}) {
            EXPECT_EQ(ops->setLevel(st.obj, static_cast<BIXFxpQ15>(bad)), -1000);
            EXPECT_EQ(ops->getLevel(st.obj), 32767);
        }
        for (std::uint32_t e : {0u, 1u, 7u, 0xFFFFFFFFu}) {
            EXPECT_EQ(ops->setEnable(st.obj, e), 0);
            EXPECT_EQ(ops->getEnable(st.obj), e);
        }
        for (int g = 0; g < 3; ++g) {
            for (float v : {0.0f, 0.25f, 1.0f}) {
                EXPECT_EQ(ops->setGain[g](st.obj, v), 0);
                EXPECT_EQ(ops->getGain[g](st.obj), v);
            }
            for (float bad : {-1e-6f, 1.0000001f, 2.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()}) {
                EXPECT_EQ(ops->setGain[g](st.obj, bad), -1000);
                EXPECT_EQ(ops->getGain[g](st.obj), 1.0f);
            }
        }
    }
}

// Filter form: the high-pass times levelScale x level, over blocks of mixed lengths; the
// enable flag and the gains play no part.
TEST(HfStages, FilterFormMatchesDoublePrecisionModel) {
    for (const StageOps* ops : kStages)
        for (int rate : kRates)
            for (int level : {13107, 3277, 32767}) {
                SCOPED_TRACE(::testing::Message() << ops->name << " " << rate << " " << level);
                Stage st(*ops, rate);
                ASSERT_EQ(ops->setLevel(st.obj, static_cast<BIXFxpQ15>(level)), 0);
                ASSERT_EQ(ops->setEnable(st.obj, 0), 0);
                ASSERT_EQ(ops->setGain[0](st.obj, 0.25f), 0);
                Filter2 ref(ops->table(rate), ops->taps);
                const double g = ops->levelScale * level / 32767.0;
                double peak = 0, worst = 0;
                int seed = 0;
                for (int n : kBlocks) {
                    std::vector<float> x = signal(n, seed++);
                    const std::vector<float> x0 = x;
                    ASSERT_EQ(ops->filter(st.obj, x.data(), n), 0);
                    for (int i = 0; i < n; ++i) {
                        const double want = g * ref.step(x0[i]);
                        peak = std::max(peak, std::fabs(want));
                        worst = std::max(worst, std::fabs(x[i] - want));
                    }
                }
                EXPECT_GT(peak, 0.1);
                EXPECT_LE(worst, 1e-5 * peak);
            }
}

// The filter form gives the bits of the common kernel followed by BIX_ApplyGain, block
// after block, and leaves the kernel's state.
TEST(HfStages, FilterFormEqualsTheCommonKernelAndGain) {
    for (const StageOps* ops : kStages)
        for (int rate : kRates) {
            SCOPED_TRACE(::testing::Message() << ops->name << " " << rate);
            Stage st(*ops, rate);
            ASSERT_EQ(ops->setLevel(st.obj, 9830), 0);
            float state[2] = {0.0f, 0.0f};
            const float g = static_cast<float>(ops->levelScale) * (9830.0f * 3.051851e-5f);
            int seed = 10;
            for (int n : kBlocks) {
                std::vector<float> x = signal(n, seed++), want = x;
                if (ops->taps == 5) BIX_Iir2ndTdf2(want.data(), n, ops->table(rate), state);
                else BIX_Iir1stTdf2(want.data(), n, ops->table(rate), state);
                BIX_ApplyGain(want.data(), n, g);
                ASSERT_EQ(ops->filter(st.obj, x.data(), n), 0);
                for (int i = 0; i < n; ++i) ASSERT_EQ(x[i], want[i]) << i;
                for (int k = 0; k < ops->taps / 2; ++k) ASSERT_EQ(ops->state(st.obj)[k], state[k]);
            }
        }
}

// Full form: enabled, (high-pass(x in) x scale x level + x in) x out; disabled, x bypass.
TEST(HfStages, FullFormMatchesDoublePrecisionModel) {
    for (const StageOps* ops : kStages)
        for (int rate : kRates) {
            SCOPED_TRACE(::testing::Message() << ops->name << " " << rate);
            Stage st(*ops, rate);
            ASSERT_EQ(ops->setGain[0](st.obj, 0.75f), 0);
            ASSERT_EQ(ops->setGain[1](st.obj, 0.5f), 0);
            ASSERT_EQ(ops->setGain[2](st.obj, 0.3f), 0);
            Filter2 ref(ops->table(rate), ops->taps);
            const double g = ops->levelScale * 0.4;
            double peak = 0, worst = 0;
            int seed = 0;
            for (int n : kBlocks) {
                const bool enabled = seed != 3;  // one disabled block in the middle
                ASSERT_EQ(ops->setEnable(st.obj, enabled ? 5u : 0u), 0);
                std::vector<float> x = signal(n, seed++);
                const std::vector<float> x0 = x;
                std::vector<float> ws(n + 2);
                ASSERT_EQ(ops->process(st.obj, x.data(), n, ws.data()), 0);
                for (int i = 0; i < n; ++i) {
                    if (!enabled) {
                        EXPECT_EQ(x[i], x0[i] * 0.3f);
                        continue;
                    }
                    const double in = x0[i] * 0.75;
                    const double want = (g * ref.step(in) + in) * 0.5;
                    peak = std::max(peak, std::fabs(want));
                    worst = std::max(worst, std::fabs(x[i] - want));
                }
            }
            EXPECT_GT(peak, 0.1);
            EXPECT_LE(worst, 1e-5 * peak);
        }
}

// Steady-state gain of the filter form for a tone, by projection onto the tone.
double tone_gain(const StageOps& ops, int rate, double f) {
    Stage st(ops, rate);
    const int n = rate;  // one second, a whole number of cycles for the tones used
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * f * i / rate));
    std::vector<float> y = x;
    for (int i = 0; i < n; i += 64) EXPECT_EQ(ops.filter(st.obj, y.data() + i, std::min(64, n - i)), 0);
    double ys = 0, yc = 0;
    for (int i = n / 2; i < n; ++i) {
        const double ph = 2.0 * std::numbers::pi * f * i / rate;
        ys += y[i] * std::sin(ph);
        yc += y[i] * std::cos(ph);
    }
    return 2.0 * std::hypot(ys, yc) / (n / 2);
}

TEST(HfStages, ToneGainsOfTheFilterForm) {
    // Aclar at 48 kHz, level 0.4: 12 kHz at about 1.57, 100 Hz at about 0.013.
    EXPECT_NEAR(tone_gain(kAclarOps, 48000, 12000.0), 1.570, 0.005);
    EXPECT_NEAR(tone_gain(kAclarOps, 48000, 100.0), 0.0127, 0.0005);
    // Nitid, level 0.4: high frequencies at about 0.8, DC as 0.
    for (int rate : kRates) EXPECT_NEAR(tone_gain(kNitidOps, rate, rate / 2.0 - 100.0), 0.798, 0.003) << rate;
    Stage st(kNitidOps, 48000);
    std::vector<float> dc(4800, 1.0f);
    for (int i = 0; i < 4800; i += 64) ASSERT_EQ(kNitidOps.filter(st.obj, dc.data() + i, 64), 0);
    EXPECT_LT(std::fabs(dc.back()), 1e-6f);
}

// A per-rate initializer clears the state: a rate change mid-stream restarts the filter
// from silence, exactly as a fresh stage would.
TEST(HfStages, RateChangeRestartsFromSilenceAndCleanClears) {
    for (const StageOps* ops : kStages) {
        SCOPED_TRACE(ops->name);
        Stage st(*ops, 48000);
        std::vector<float> x = signal(64, 1);
        ASSERT_EQ(ops->filter(st.obj, x.data(), 64), 0);
        EXPECT_NE(ops->state(st.obj)[0], 0.0f);
        ASSERT_EQ(ops->init(st.obj, 32000), 0);
        EXPECT_EQ(ops->filterPtr(st.obj), ops->table(32000));
        Stage fresh(*ops, 32000);
        std::vector<float> a = signal(64, 2), b = a;
        ASSERT_EQ(ops->filter(st.obj, a.data(), 64), 0);
        ASSERT_EQ(ops->filter(fresh.obj, b.data(), 64), 0);
        EXPECT_EQ(a, b);
        EXPECT_EQ(ops->clean(st.obj), 0);
        for (int k = 0; k < ops->taps / 2; ++k) EXPECT_EQ(ops->state(st.obj)[k], 0.0f);
    }
}

// States below 1e-15 are flushed to zero at the end of every filter call.
TEST(HfStages, TinyStatesAreFlushedAtTheEndOfACall) {
    for (const StageOps* ops : kStages) {
        Stage st(*ops, 48000);
        for (int k = 0; k < ops->taps / 2; ++k) ops->state(st.obj)[k] = -5e-16f;
        float x = 0.0f;
        ASSERT_EQ(ops->filter(st.obj, &x, 0), 0);
        for (int k = 0; k < ops->taps / 2; ++k) EXPECT_EQ(ops->state(st.obj)[k], 0.0f) << ops->name;
    }
}

// Before a per-rate initializer the filter is silent: the filter form gives zeros and the
// full form only its dry path.
TEST(HfStages, BeforeInitializationTheFilterIsSilent) {
    for (const StageOps* ops : kStages) {
        Stage st(*ops, 0);
        std::vector<float> x = signal(30, 1), y = x, ws(32);
        ASSERT_EQ(ops->filter(st.obj, x.data(), 30), 0);
        for (float v : x) EXPECT_EQ(v, 0.0f);
        ASSERT_EQ(ops->process(st.obj, y.data(), 30, ws.data()), 0);
        const std::vector<float> x0 = signal(30, 1);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(y[i], x0[i] * 0.5f) << ops->name;
    }
}

// Any length, from any buffer and workspace alignment, stays inside the buffer and the
// workspace of exactly the stated size; negative lengths are refused untouched.
TEST(HfStages, AnyLengthStaysInsideItsBufferAndWorkspace) {
    for (const StageOps* ops : kStages)
        for (int n : {0, 1, 3, 7, 8, 9, 13, 63, 64, 65, 100})
            for (std::size_t off : {0u, 4u, 8u, 12u})
                for (std::size_t wsOff : {0u, 1u, 4u, 7u}) {
                    SCOPED_TRACE(::testing::Message() << ops->name << " n " << n << " +" << off << " ws+" << wsOff);
                    Stage st(*ops, 44100), twin(*ops, 44100);
                    const std::vector<float> x = signal(n, 4);
                    GuardedBuffer<float> a(n, off), b(n, off);
                    for (int i = 0; i < n; ++i) a[i] = b[i] = x[i];
                    GuardedBlock ws(ops->wsBytes(n), wsOff, 64, 0x5A);
                    ASSERT_EQ(ops->filter(st.obj, a.data(), n), 0);
                    ASSERT_EQ(ops->process(twin.obj, b.data(), n, ws.data()), 0);
                    EXPECT_TRUE(a.GuardsIntact());
                    EXPECT_TRUE(b.GuardsIntact());
                    EXPECT_TRUE(ws.GuardsIntact());
                    // The in-place run on an ordinary vector gives the same samples.
                    Stage st2(*ops, 44100);
                    std::vector<float> c = x;
                    ASSERT_EQ(ops->filter(st2.obj, c.data(), n), 0);
                    for (int i = 0; i < n; ++i) ASSERT_EQ(a[i], c[i]);
                }
    for (const StageOps* ops : kStages) {
        Stage st(*ops, 48000);
        ops->state(st.obj)[0] = 0.5f;
        GuardedBuffer<float> a(4);
        a.fill(2.0f);
        float ws[16];
        EXPECT_EQ(ops->filter(st.obj, a.data(), -1), -1000);
        EXPECT_EQ(ops->process(st.obj, a.data(), -5, ws), -1000);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 2.0f);
        EXPECT_EQ(ops->state(st.obj)[0], 0.5f);
    }
}

}  // namespace
