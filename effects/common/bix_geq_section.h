// The warped band section shared by the graphic EQs. Per sample, with A the first-order
// all-pass (w + z^-1) / (1 + w z^-1), each step y = (in - y_prev) w + in_prev:
//   x = buf / 2, u = W / 2 (0 for the first section),
//   a = A(x), b = A(a), d = band signal, v = u + d, c = A(v), e = A(c),
//   buf = b + x and W = u - d + e, except the last section, which writes buf = u - d + e.
// The band signal is (b - x) k for the 10-band EQ and k a for the 5-band EQ.
// A section's state holds {x, a, b, v, c, e} of the previous sample.
#pragma once

enum class BixBandTap { kOuterMinusInput, kFirstAllpass };

struct BixGeqState {
    float x, a, b, v, c, e;

    void load(const float* st) {
        x = st[0];
        a = st[1];
        b = st[2];
        v = st[3];
        c = st[4];
        e = st[5];
    }
    void store(float* st) const {
        st[0] = x;
        st[1] = a;
        st[2] = b;
        st[3] = v;
        st[4] = c;
        st[5] = e;
    }
};

// One sample through one section; buf and W are the sample's two signals.
template <BixBandTap kTap, bool kFirst, bool kLast>
inline void bix_geq_step(float& buf, float& W, float w, float k, BixGeqState& p) {
    const float x = 0.5f * buf;
    const float u = kFirst ? 0.0f : 0.5f * W;
    const float a = (x - p.a) * w + p.x;
    const float b = (a - p.b) * w + p.a;
    const float d = kTap == BixBandTap::kOuterMinusInput ? (b - x) * k : k * a;
    const float v = u + d;
    const float c = (v - p.c) * w + p.v;
    const float e = (c - p.e) * w + p.c;
    if (kLast) {
        buf = u - d + e;
    } else {
        buf = b + x;
        W = u - d + e;
    }
    p = BixGeqState{x, a, b, v, c, e};
}

template <BixBandTap kTap, bool kFirst, bool kLast>
inline void bix_geq_section(float* buf, float* W, int n, float w, float k, float* st) {
    BixGeqState p;
    p.load(st);
    for (int i = 0; i < n; ++i) {
        float wv = kFirst ? 0.0f : W[i];
        bix_geq_step<kTap, kFirst, kLast>(buf[i], wv, w, k, p);
        if (!kLast) W[i] = wv;
    }
    p.store(st);
}

// Runs sections 0..nSections-1 over the block in turn, section s with warp[s], k(s) and
// its six state floats.
template <BixBandTap kTap, class K>
inline void bix_geq_chain(float* buf, float* W, int n, int nSections, const float* warp, K k,
                          float* state) {
    const int last = nSections - 1;
    for (int s = 0; s <= last; ++s) {
        float* st = state + 6 * s;
        if (s == 0)
            bix_geq_section<kTap, true, false>(buf, W, n, warp[s], k(s), st);
        else if (s < last)
            bix_geq_section<kTap, false, false>(buf, W, n, warp[s], k(s), st);
        else
            bix_geq_section<kTap, false, true>(buf, W, n, warp[s], k(s), st);
    }
}
