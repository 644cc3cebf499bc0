// The recursions of the common kernels (BIX_Iir2ndTdf2, BIX_Iir1stTdf2) one sample at a
// time, for stages that run a section inside a loop of their own: several sections side
// by side so that their latency chains overlap, or a section with the gain that follows
// it, in one pass. Each step does exactly the kernel's arithmetic and store() flushes the
// state as the kernel does at the end of a call, so a block gives the kernel's bits.
#pragma once

#include "effects/common/bix_filters.h"

// {b0, b1, b2, a1, a2} with state {s1, s2}.
struct BixBiquadStep {
    float b0, b1, b2, a1, a2, s1, s2;
    BixBiquadStep(const float* c, const float* st)
        : b0(c[0]), b1(c[1]), b2(c[2]), a1(c[3]), a2(c[4]), s1(st[0]), s2(st[1]) {}
    float step(float x) {
        const float y = b0 * x + s1;
        s1 = b1 * x + a1 * y + s2;
        s2 = b2 * x + a2 * y;
        return y;
    }
    void store(float* st) const {
        st[0] = bix_flush_state(s1);
        st[1] = bix_flush_state(s2);
    }
};

// {b0, b1, a1} with state {s}.
struct BixFirstOrderStep {
    float b0, b1, a1, s;
    BixFirstOrderStep(const float* c, const float* st) : b0(c[0]), b1(c[1]), a1(c[2]), s(st[0]) {}
    float step(float x) {
        const float y = b0 * x + s;
        s = b1 * x + a1 * y;
        return y;
    }
    void store(float* st) const { st[0] = bix_flush_state(s); }
};
