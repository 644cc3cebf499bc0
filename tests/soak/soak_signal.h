// The stereo input of the soaks: a sine mixed with noise, whose level, frequency and mix
// change now and then, its peak never above the soak's input peak; the right channel is
// the left inverted in every third frame.
#pragma once

#include <cmath>
#include <random>

namespace vek_soak {

class SoakSignal {
public:
    explicit SoakSignal(float peak) : peak_(peak), level_(peak) {}

    // One time in eight, a new level (0 to the peak), sine step and noise share, drawn
    // with uniform(lo, hi) (an integer from lo to hi).
    template <class Uniform>
    void maybe_vary(Uniform uniform) {
        if (uniform(0, 7) != 0) return;
        level_ = peak_ * static_cast<float>(uniform(0, 100)) / 100.0f;
        step_ = 0.005 + 0.3 * static_cast<double>(uniform(0, 1000)) / 1000.0;
        mix_ = static_cast<float>(uniform(0, 10)) / 10.0f;
    }

    // The n samples of a frame into l and r.
    void fill(std::mt19937& rng, long frame, float* l, float* r, int n) {
        for (int i = 0; i < n; ++i) {
            phase_ += step_;
            const float x = level_ * ((1.0f - mix_) * static_cast<float>(std::sin(phase_)) + mix_ * noise_(rng));
            l[i] = x;
            r[i] = frame % 3 == 0 ? -x : x;
        }
    }

private:
    float peak_;
    std::uniform_real_distribution<float> noise_{-1.0f, 1.0f};
    double phase_ = 0.0, step_ = 0.05;
    float level_, mix_ = 0.0f;
};

}  // namespace vek_soak
