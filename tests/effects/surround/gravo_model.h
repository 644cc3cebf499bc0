// A reference model of the bass enhancement stage, written step by step over whole
// blocks (each step one pass over its buffers, as the algorithm is described), in a
// number type of choice: float reproduces the stage's single-precision arithmetic,
// double gives the exact-arithmetic reference. It shares nothing with the library but
// the coefficient values it is given.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gravo_test {

// Takes the low part out of a left and right block, shapes it and adds it back or leaves it in a
// workspace. process filters the low signal into a band, follows its envelope, lets compressor or
// agc replace that envelope with gains in place, then combines gain, band and low signal. Filter
// histories, envelopes, tracker and agcGain carry over between calls, so the blocks of one stream
// must go through the same instance in order.
template <class T>
struct GravoModel {
    // Coefficients: low-pass {b0, a1}, resonators {g, a1, a2}, all-pass {b0, b1, b2, a1, a2, gain}.
    T lp[2]{};
    T audioLow[3]{}, audioMid[3]{}, anaLow[3]{}, anaMid[3]{};
    T ap[6]{};
    T attack = 0, release = 0;
    T inputGain = 1, outputGain = 1, bypassGain = 1, level = 1, referenceLevel = 1, maxGain = 8;
    T clarityLevel = 0, clarityFactor = 0;
    bool enable = true, stereo = true, levelIndependent = true, split = true, toWorkspace = false;

    // Mono processing uses ch[0] alone. Audio and analysis resonators need separate histories,
    // since in split mode both run over the same low signal with their own coefficients.
    struct Channel {
        T lp1 = 0, lp2 = 0;
        T audioLow[2]{}, audioMid[2]{}, anaLow[2]{}, anaMid[2]{};
        T env = 0;
        T ap[2]{};
    } ch[2];
    // holdLen has to be filled in from outside: left at 0, the hold ends at the first sample below
    // the peak.
    struct Tracker {
        T peakMax = T(0.03164557f), peakMin = T(1e-8f), gainFactor = T(31.6f);
        T curPeak = 0, nextPeak = 0;
        int holdCount = 0, holdLen = 0, rising = 0;
    } tracker;
    T agcGain = 0;

    using Vec = std::vector<T>;

    static T flush(T s) { return std::fabs(static_cast<double>(s)) < 1e-15 ? T(0) : s; }

    // The state is updated from x before y overwrites it, which makes filtering in place work.
    // Gain at zero frequency is 2 * c[0] / (1 - c[1]): with c = {0.25, 0.5} a run of ones gives
    // 0.25, 0.625, 0.8125 and tends to 1.
    static void lowpass(const T* c, T& s, Vec& v) {
        for (T& x : v) {
            const T y = c[0] * x + s;
            s = c[1] * y + c[0] * x;
            x = y;
        }
    }
    // The input enters as g * x now and as -g * x two samples later, so a constant input cancels
    // once the filter settles.
    static void resonator(const T* c, T* s, const Vec& in, Vec& out) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            const T x = in[i];
            const T y = c[0] * x + s[0];
            s[0] = c[1] * y + s[1];
            s[1] = c[2] * y - c[0] * x;
            out[i] = y;
        }
    }
    void bandpass(Channel& c, bool analysis, const Vec& in, Vec& out) const {
        Vec a(in.size()), b(in.size());
        resonator(analysis ? anaLow : audioLow, analysis ? c.anaLow : c.audioLow, in, a);
        resonator(analysis ? anaMid : audioMid, analysis ? c.anaMid : c.audioMid, in, b);
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = a[i] + b[i];
    }
    T detect(T& e, T band) const {
        const T a = std::fabs(band);
        if (a > e)
            e = a - (a - e) * attack;
        else
            e = (e - a) * release + a;
        return e;
    }
    // The mono detector is written with its comparison the other way round.
    T detect_mono(T& e, T band) const {
        const T a = std::fabs(band);
        if (e <= a)
            e = a - (a - e) * attack;
        else
            e = (e - a) * release + a;
        return e;
    }
    void allpass(Channel& c, Vec& v) const {
        for (T& x : v) {
            const T y = ap[0] * x + c.ap[0];
            c.ap[0] = ap[1] * x + ap[3] * y + c.ap[1];
            c.ap[1] = ap[2] * x + ap[4] * y;
            x = y;
        }
        for (T& x : v) x *= ap[5];
    }

    void compressor(Vec& env) {
        Tracker& t = tracker;
        const T r = T(0.03164557f), k = T(31.6f);
        for (T& x : env) {
            if (x >= t.curPeak) {
                t.holdCount = 0;
                t.curPeak = x;
                t.nextPeak = 0;
                t.peakMax = std::max(t.peakMax, x);
                // Happens at most once per rise, while rising is still 0. With peakMax 1, peakMin
                // 1e-8 and x 0.01, the candidate is min(0.001, 0.01), and peakMin moves halfway
                // there, to about 0.0005.
                if (t.rising == 0 && x > t.peakMin && t.peakMax * r > x)
                    t.peakMin = (std::max(std::min((t.peakMax * r) * r, x), T(1e-8f)) + t.peakMin) * T(0.5);
                t.rising = 1;
            } else {
                t.nextPeak = std::max(t.nextPeak, x);
                t.holdCount += 1;
                if (t.holdCount >= t.holdLen) {
                    // The held peak has to be judged before nextPeak replaces it. With peakMin
                    // 1e-8, peakMax 1 and curPeak 0.5, peakMax drops halfway, to 0.75.
                    if (t.rising == 1 && t.peakMax > t.curPeak && t.curPeak > k * t.peakMin)
                        t.peakMax = (std::max(k * (k * t.peakMin), t.curPeak) + t.peakMax) * T(0.5);
                    t.curPeak = t.nextPeak;
                    t.holdCount = 0;
                    t.nextPeak = 0;
                    t.rising = 0;
                }
            }
            // One Newton step towards 1 / peakMax, without dividing. If peakMax jumps to 1 while
            // the factor is 31.6, the step gives about -935; the clamp lifts that to 1, which is
            // already the reciprocal.
            t.gainFactor = std::clamp(t.gainFactor * (T(2) - t.peakMax * t.gainFactor), T(1), T(4096));
            T u, target;
            // Splits at the geometric mean of the tracked range. Above it the gain settles where u
            // * u * gain^3 equals 0.71, about 0.89 for u = 1; below it the target shrinks with x.
            if (x * x > t.peakMin * t.peakMax) {
                u = std::max(t.peakMax, T(0.33333334f)) * x * t.gainFactor;
                target = T(0.71f);
            } else {
                u = t.peakMin;
                target = T(0.71f) * x;
            }
            agcGain = std::min(agcGain + (target - (u * agcGain) * (u * agcGain) * agcGain) * T(0.02f), maxGain);
            x = agcGain;
        }
    }
    void agc(Vec& env) {
        T g = agcGain;
        for (T& x : env) {
            const T y = g * referenceLevel * x;
            // Settles where gain^3 * (referenceLevel * x)^2 is 0.71. In silence y is 0, so the
            // gain climbs 0.0142 a sample until maxGain stops it.
            g = g + (T(0.71f) - y * y * g) * T(0.02f);
            g = std::min(g, maxGain);
            x = g;
        }
        agcGain = g;
    }
    void flush_states() {
        for (Channel& c : ch) {
            c.lp1 = flush(c.lp1);
            c.lp2 = flush(c.lp2);
            for (T* s : {c.audioLow, c.audioMid, c.anaLow, c.anaMid}) {
                s[0] = flush(s[0]);
                s[1] = flush(s[1]);
            }
            c.env = flush(c.env);
        }
    }
    T bass(T gain, T band, T low) const {
        // For float the product is formed in single precision but the sum in double, then rounded
        // back before level is applied; another order could change the last bits.
        if constexpr (sizeof(T) == sizeof(float))
            return static_cast<float>(static_cast<double>(gain * band) + static_cast<double>(low) * 0.5) * level;
        else
            return (gain * band + low * T(0.5)) * level;
    }

    // One block in place; w0 and w1 receive what the stage leaves in W0 and W1 (resized to
    // the block length; w1 is untouched in mono mode with the bass in the workspace).
    void process(Vec& L, Vec& R, Vec& w0, Vec& w1) {
        const std::size_t n = L.size();
        w0.assign(n, T(0));
        if (!enable) {
            w1.assign(n, T(0));
            for (T& x : L) x *= bypassGain;
            for (T& x : R) x *= bypassGain;
            return;
        }
        for (T& x : L) x *= inputGain;
        for (T& x : R) x *= inputGain;
        Vec W0(n), W1(n), W2(n), W3(n), W4(n), W5(n);
        if (stereo) {
            Vec* chan[2] = {&L, &R};
            Vec* low[2] = {&W0, &W1};
            Vec* band[2] = {&W2, &W3};
            for (int c = 0; c < 2; ++c) {
                Vec& x = *chan[c];
                // Doubling gives the level of the mono sum L + R when both channels are equal.
                for (std::size_t i = 0; i < n; ++i) W4[i] = T(2) * x[i];
                lowpass(lp, ch[c].lp1, W4);
                *low[c] = W4;
                lowpass(lp, ch[c].lp2, *low[c]);
                for (std::size_t i = 0; i < n; ++i) x[i] = x[i] - W4[i];
                bandpass(ch[c], split, *low[c], *band[c]);
            }
            for (std::size_t i = 0; i < n; ++i) {
                const T el = detect(ch[0].env, W2[i]);
                const T er = detect(ch[1].env, W3[i]);
                // The louder channel drives one gain for both, so the gain does not shift the bass
                // between left and right.
                W4[i] = std::max(el, er);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) W2[i] = L[i] + R[i];
            lowpass(lp, ch[0].lp1, W2);
            W0 = W2;
            lowpass(lp, ch[0].lp2, W0);
            for (std::size_t i = 0; i < n; ++i) {
                L[i] = L[i] - W2[i];
                R[i] = R[i] - W2[i];
            }
            bandpass(ch[0], split, W0, W1);
            for (std::size_t i = 0; i < n; ++i) W2[i] = detect_mono(ch[0].env, W1[i]);
        }
        Vec& E = stereo ? W4 : W2;
        if (levelIndependent)
            compressor(E);
        else
            agc(E);
        // In split mode the band blocks so far hold the analysis output, which only fed the
        // detector, and are now overwritten with the audio bands. Otherwise the first pass already
        // used the audio filters.
        if (split) {
            if (stereo) {
                bandpass(ch[0], false, W0, W2);
                bandpass(ch[1], false, W1, W3);
            } else {
                bandpass(ch[0], false, W0, W1);
            }
        }
        flush_states();
        if (clarityLevel > 0) {
            Vec* blocks[2] = {stereo ? &W2 : &W1, &W3};
            for (int c = 0; c < (stereo ? 2 : 1); ++c) {
                Vec& B = *blocks[c];
                W5 = B;
                allpass(ch[c], W5);
                ch[c].ap[0] = flush(ch[c].ap[0]);
                ch[c].ap[1] = flush(ch[c].ap[1]);
                // The weights add up to 1: a clarityFactor of 0.25 mixes 0.25 of the all-pass
                // output with 0.75 of the band.
                for (std::size_t i = 0; i < n; ++i)
                    B[i] = W5[i] * (T(0.5) - clarityFactor) + B[i] * (T(0.5) + clarityFactor);
            }
        }
        if (stereo) {
            for (std::size_t i = 0; i < n; ++i) {
                const T bl = bass(W4[i], W2[i], W0[i]);
                const T br = bass(W4[i], W3[i], W1[i]);
                if (toWorkspace) {
                    W0[i] = bl;
                    W1[i] = br;
                } else {
                    L[i] += bl;
                    R[i] += br;
                }
            }
            w0 = W0;
            w1 = W1;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                W0[i] = bass(W2[i], W1[i], W0[i]);
                if (!toWorkspace) {
                    L[i] += W0[i];
                    R[i] += W0[i];
                }
            }
            w0 = W0;
        }
        // Bass left in the workspace does not get outputGain, only L and R do.
        for (T& x : L) x *= outputGain;
        for (T& x : R) x *= outputGain;
    }
};

}  // namespace gravo_test
