// The output limiter against a plain scalar transcription of its steps (thresholds, block
// peaks, envelope follower with its quantisation and ring average, soft knee, clamp,
// look-ahead shift), bit for bit, over several frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "pipeline/limiter.h"

namespace {

// Feeds the same generated noise to VEKLimiter and to a plain scalar model of it, and demands
// identical float bits. Each implementation gets its own copy of the signal and overwrites it in
// place, frame by frame. The model keeps delayed samples, the last block peak, the envelope ring
// and its running sum between calls, so one instance must see the frames in order. Within a call
// the block peaks come first, then the gain sample by sample, then the clamp and the move of the
// look-ahead tail.
struct Constants {
    std::int32_t n1, n2;
    float c0, c1, c2;
};
// c0, c1 and c2 serve as attack, middle and release speeds. A block lasts equally long in each
// set: 32 / 48000, 64 / 96000 and 128 / 192000 are all 0.667 ms.
constexpr Constants kSet48{32, 32, 0.188063681f, 4.16576862e-4f, 2.08318233e-4f};
constexpr Constants kSet96{64, 64, 0.0989248753f, 2.08318233e-4f, 1.04188919e-4f};
constexpr Constants kSet192{128, 128, 0.0507502556f, 1.04188919e-4f, 5.20944595e-5f};

// One step after another, one sample at a time, as the limiter is described.
class ScalarLimiter {
public:
    ScalarLimiter(int nch, float mv, const Constants& k)
        : k_(k), region_(nch, std::vector<float>(static_cast<std::size_t>(k.n1) + 512, 0.0f)) {
        mv_ = mv;
        // Zero is stored as 1, so neither the constructor nor process divides by it.
        if (mv_ == 0.0f) {
            mv_ = 1.0f;
            inv_ = 1.0f;
            kneeLow_ = 0.85f;
            kneeHigh_ = 0.95f;
        } else {
            inv_ = 1.0f / mv_;
            kneeLow_ = 0.85f * inv_;
            kneeHigh_ = 0.95f * inv_;
        }
    }

    // n must be a multiple of n1 and at most 512, the room in region_ behind the n1 delayed
    // samples. Input is copied there before anything is written back, so ch can be both input and
    // output.
    void process(std::vector<std::vector<float>>& ch, std::size_t at, int n) {
        const int nch = static_cast<int>(region_.size());
        const int n1 = k_.n1;
        // cached_ starts at 0 and mv_ is not 0 after construction, so the first call enters here.
        // Dividing by mv_ can round differently from the constructor's product with inv_, which
        // matters in a comparison of bits.
        if (mv_ != cached_) {
            if (mv_ == 0.0f) {
                inv_ = 1.0f;
                kneeLow_ = 0.85f;
                kneeHigh_ = 0.95f;
                cached_ = 1.0f;
            } else {
                inv_ = 1.0f / mv_;
                kneeLow_ = 0.85f / mv_;
                kneeHigh_ = 0.95f / mv_;
                cached_ = mv_;
            }
        }
        float previous = history_[0];
        float last = 0.0f;
        for (int b = 0; b * n1 < n; ++b) {
            float peak = 0.0f;
            for (int c = 0; c < nch; ++c)
                for (int j = 0; j < n1; ++j) {
                    const float x = ch[c][at + b * n1 + j];
                    region_[c][n1 + b * n1 + j] = x;
                    if (std::fabs(x) > peak) peak = std::fabs(x);
                }
            // While block b is processed, region_ delivers the samples of block b - 1, so the
            // larger of both peaks covers what leaves now and what comes next. Peaks of 0.2, 0.9
            // and 0.1 are held as 0.9 for the second and third block.
            history_[b + 1] = previous > peak ? previous : peak;
            previous = peak;
            last = peak;
        }
        // Carries the raw peak, not the held maximum, which would keep a loud block in force one
        // block too long across a call boundary.
        history_[0] = last;
        const float invN2 = 1.0f / static_cast<float>(k_.n2);
        for (int i = 0; i < n; ++i) {
            const float p = history_[i / n1 + 1];
            const int r = i % n1;
            const float E = ring_[r == 0 ? n1 - 1 : r - 1];
            float a;
            // With kneeLow_ at 0.85, p = 0.9 over E = 0.8 attacks because it is above the knee.
            // Over E = 0.1, p = 0.15 takes the middle speed and p = 0.12 the slowest, which also
            // serves falling levels.
            if (p > 2.0f * E || p > std::max(kneeLow_, E)) {
                a = k_.c0;
            } else if (p > 1.414f * E) {
                a = k_.c1;
            } else {
                a = k_.c2;
            }
            float e = (1.0f - a) * E + a * p;
            // The cast drops the fraction, leaving a multiple of 2^-23, so a tiny decaying
            // envelope ends at exactly 0. The integer has 64 bits because an envelope of 256
            // already scales to 2^31.
            e = static_cast<float>(static_cast<std::int64_t>(e * 8388608.0f)) * 1.1920928955078125e-07f;
            // ring_[r] still holds the value from n1 samples ago and must be subtracted before it
            // is replaced.
            sum_ = sum_ - ring_[r] + e;
            ring_[r] = e;
            const float avg = std::max(sum_ * invN2, 1e-10f);
            if (avg > kneeLow_) {
                // At volume 1, avg = 0.9 gives t = 0.875 and a gain of about 0.972; avg = 1.2
                // gives 1.025, which folds to 0.9875; avg = 3 folds to 1.4375, and inv_ then
                // limits the target to 1.
                float t = (kneeLow_ + avg) * 0.5f;
                if (t > kneeHigh_) t = (t + kneeHigh_) * 0.5f;
                if (avg > t) {
                    const float g = std::min(t, inv_) / avg;
                    for (int c = 0; c < nch; ++c) region_[c][i] *= g;
                }
            }
        }
        for (int c = 0; c < nch; ++c) {
            for (int i = 0; i < n; ++i) ch[c][at + i] = std::min(std::max(region_[c][i], -inv_), inv_);
            // Must follow the output loop, since it overwrites the front of region_. The samples
            // moved have had no gain yet and get it in the next call.
            for (int j = 0; j < n1; ++j) region_[c][j] = region_[c][n + j];
        }
    }

private:
    Constants k_;
    std::vector<std::vector<float>> region_;
    // Slot 0 is the peak carried between calls; the other 16 cover 512 samples in blocks of 32.
    float history_[17] = {};
    float ring_[128] = {};
    float sum_ = 0.0f;
    float mv_ = 1.0f, inv_ = 1.0f, kneeLow_ = 0.85f, kneeHigh_ = 0.95f, cached_ = 0.0f;
};

// Bursts of loud noise that start and end on block boundaries, with quiet gaps, so that
// attack, the middle speed and release all run, also across frames.
std::vector<std::vector<float>> bursts(int nch, std::size_t len, int n1, float amp, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<std::vector<float>> x(nch, std::vector<float>(len, 0.0f));
    // Even entries are bursts, odd ones gaps, also when the eight repeat. Levels cycle over five,
    // so the first burst has 0.6 of amp and its repeat at k = 8 has 0.9.
    const int pattern[] = {3, 2, 5, 1, 7, 4, 1, 9};  // burst and gap lengths in blocks
    std::size_t at = 0;
    bool loud = true;
    for (int k = 0; at < len; ++k, loud = !loud) {
        const std::size_t end = std::min(len, at + static_cast<std::size_t>(pattern[k % 8] * n1));
        const float level = loud ? amp * (0.6f + 0.1f * static_cast<float>(k % 5)) : 0.01f;
        for (; at < end; ++at)
            for (int c = 0; c < nch; ++c) x[c][at] = level * u(rng);
    }
    return x;
}

// Steps of noise rising by a factor of 1.47 (between the middle speed's 1.414 and the
// attack's 2) every few blocks, from well below the knee to above it, and down again.
std::vector<std::vector<float>> staircase(int nch, std::size_t len, int n1, float amp, unsigned seed) {
    std::mt19937 rng(seed);
    // The narrow range keeps the ratio between samples of neighbouring steps within about 1.455 to
    // 1.485.
    std::uniform_real_distribution<float> u(0.99f, 1.0f);
    std::vector<std::vector<float>> x(nch, std::vector<float>(len, 0.0f));
    float level = 0.1f * amp;
    float factor = 1.47f;
    for (std::size_t at = 0; at < len; ++at) {
        // Six rises by 1.47 take the level from 0.1 to about 1.009 of amp, where it turns
        // downwards.
        if (at % static_cast<std::size_t>(40 * n1) == 0 && at > 0) {
            level *= factor;
            if (level > amp) factor = 1.0f / 1.47f;
            if (level < 0.1f * amp) factor = 1.47f;
        }
        const float sign = (at / 3) % 2 == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < nch; ++c) x[c][at] = sign * level * u(rng);
    }
    return x;
}

TEST(LimiterEnvelope, EqualsTheScalarStepsBitForBit) {
    struct Case {
        float mv;
        int set;  // 48, 96 or 192: the constant set
        int nch;
        float amp;
        bool steps;
        int frame = 512;
    };
    const Case cases[] = {
        {1.0f, 48, 2, 1.8f, false}, {0.5f, 48, 2, 3.0f, false}, {1.0f, 96, 6, 1.5f, false},
        {0.5f, 96, 1, 2.5f, false},  {1.0f, 48, 8, 0.95f, false}, {1.0f, 48, 2, 1.3f, true},
        {0.5f, 48, 2, 2.6f, true},  {1.0f, 96, 2, 1.3f, true},    {0.5f, 96, 3, 2.6f, true},
        // Frames of other lengths, odd channel counts and the 192 kHz set.
        {1.0f, 192, 2, 1.8f, false}, {0.5f, 192, 1, 2.5f, false, 384}, {0.5f, 48, 5, 2.6f, true, 96},
        {1.0f, 96, 7, 1.5f, false, 192}, {1.0f, 48, 3, 3.0f, false, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mv " << c.mv << " set " << c.set << "k nch " << c.nch << " frame " << c.frame);
        const Constants& k = c.set == 192 ? kSet192 : c.set == 96 ? kSet96 : kSet48;
        const std::size_t frames = 16384 / static_cast<std::size_t>(c.frame), len = frames * static_cast<std::size_t>(c.frame);
        const auto in = c.steps ? staircase(c.nch, len, k.n1, c.amp, 5u + static_cast<unsigned>(c.nch))
                                : bursts(c.nch, len, k.n1, c.amp, 7u + static_cast<unsigned>(c.nch));

        auto s = std::make_unique<VEK_LimiterState>();
        // The volume must be set before initialisation, which derives the thresholds from it. The
        // 96k and 192k constants follow it because every initialisation loads the 48k set.
        s->masterVolume = c.mv;
        InitializeVEKLimiter(s.get());
        if (c.set == 96) {
            ASSERT_EQ(VEK_Limiter_InitConstants96k(s.get()), 0);
        }
        if (c.set == 192) {
            ASSERT_EQ(VEK_Limiter_InitConstants192k(s.get()), 0);
        }
        ScalarLimiter ref(c.nch, c.mv, k);

        auto got = in, want = in;
        for (std::size_t f = 0; f < frames; ++f) {
            float* ch[8];
            const std::size_t at = f * static_cast<std::size_t>(c.frame);
            for (int ch_i = 0; ch_i < c.nch; ++ch_i) ch[ch_i] = got[ch_i].data() + at;
            VEKLimiter(ch, c.nch, c.frame, s.get());
            ref.process(want, at, c.frame);
        }
        bool reduced = false;
        for (int ch_i = 0; ch_i < c.nch; ++ch_i)
            for (std::size_t i = 0; i < len; ++i) {
                // Comparing bytes also tells 0.0 from -0.0, which == treats as equal.
                ASSERT_EQ(std::memcmp(&got[ch_i][i], &want[ch_i][i], sizeof(float)), 0)
                    << "channel " << ch_i << " sample " << i << ": " << got[ch_i][i] << " vs " << want[ch_i][i];
                const std::size_t d = static_cast<std::size_t>(k.n1);
                if (i >= d && got[ch_i][i] != in[ch_i][i - d]) reduced = true;
            }
        // The cases above the knee really reduce the gain somewhere.
        if (c.amp * c.mv > 0.85f) {
            EXPECT_TRUE(reduced);
        }
    }
}

}  // namespace
