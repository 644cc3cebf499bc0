// The warped band section shared by the graphic EQs. Per sample, with A the first-order
// all-pass (w + z^-1) / (1 + w z^-1), each step y = (in - y_prev) w + in_prev:
//   x = buf / 2, u = W / 2 (0 for the first section),
//   a = A(x), b = A(a), d = band signal, v = u + d, c = A(v), e = A(c),
//   buf = b + x and W = u - d + e, except the last section, which writes buf = u - d + e.
// The band signal is (b - x) k for the 10-band EQ and k a for the 5-band EQ.
// state holds {x, a, b, v, c, e} of the previous sample.
#pragma once

enum class BixBandTap { kOuterMinusInput, kFirstAllpass };

template <BixBandTap kTap, bool kFirst, bool kLast>
inline void bix_geq_section(float* buf, float* W, int n, float w, float k, float* st) {
    float xp = st[0], ap = st[1], bp = st[2], vp = st[3], cp = st[4], ep = st[5];
    for (int i = 0; i < n; ++i) {
        const float x = 0.5f * buf[i];
        const float u = kFirst ? 0.0f : 0.5f * W[i];
        const float a = (x - ap) * w + xp;
        const float b = (a - bp) * w + ap;
        const float d = kTap == BixBandTap::kOuterMinusInput ? (b - x) * k : k * a;
        const float v = u + d;
        const float c = (v - cp) * w + vp;
        const float e = (c - ep) * w + cp;
        if (kLast) {
            buf[i] = u - d + e;
        } else {
            buf[i] = b + x;
            W[i] = u - d + e;
        }
        xp = x;
        ap = a;
        bp = b;
        vp = v;
        cp = c;
        ep = e;
    }
    st[0] = xp;
    st[1] = ap;
    st[2] = bp;
    st[3] = vp;
    st[4] = cp;
    st[5] = ep;
}

// Runs sections 0..nSections-1 over the block, section s with warp[s], k(s) and its six
// state floats.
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
