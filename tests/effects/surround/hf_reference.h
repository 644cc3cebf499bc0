// Test helpers for the two high-frequency stages: one table of operations per stage so
// that a test runs on both, and the stage's rate tables picked by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_nitid.h"

namespace hf_test {

// Lets one test body drive two different stage types through a table of function pointers, with
// the object passed as void*. Each table's lambdas cast that pointer back to one object type, so
// an object may only go to the table that created it. Stage creates an object in memory it owns
// and can initialize it for a rate; Filter2 runs a coefficient table in double precision for
// comparison with the stage's float output.
inline constexpr int kRates[3] = {32000, 44100, 48000};

// The operations of one stage on an untyped object.
struct StageOps {
    const char* name;
    // Also fixes the number of state floats, taps / 2: two for 5 coefficients, one for 3.
    int taps;             // 5 for a biquad table, 3 for a first-order one
    // At level 0.4 the high-pass is scaled by 4.0 x 0.4 = 1.6 for Aclar and 1.0 x 0.4 = 0.4 for
    // Nitid.
    double levelScale;    // the filter form scales by levelScale x level
    float bypassDefault;  // creation bypass gain
    std::uint32_t (*size)();
    // With a null mem the block comes from alloc. The tests expect 0 on success, and a null *obj
    // with -997 for no memory or -1000 for a misaligned block.
    std::int32_t (*create)(void** obj, void* mem, VEK_TovraAllocFn alloc, void* user);
    void (*defaults)(void*);
    std::int32_t (*init)(void*, int rate);
    const float* (*table)(int rate);
    std::int32_t (*clean)(void*);
    std::int32_t (*filter)(void*, float*, int);
    // The last argument is scratch space of at least wsBytes(n) bytes.
    std::int32_t (*process)(void*, float*, int, void*);
    std::uint64_t (*wsBytes)(int);
    std::int32_t (*setLevel)(void*, BIXFxpQ15);
    BIXFxpQ15 (*getLevel)(const void*);
    std::int32_t (*setEnable)(void*, std::uint32_t);
    std::uint32_t (*getEnable)(const void*);
    // Values outside 0 to 1, NaN included, are expected to return -1000 and leave the old gain in
    // place.
    std::int32_t (*setGain[3])(void*, float);  // input, output, bypass
    float (*getGain[3])(const void*);
    // The bare object size; size() may be larger, since the object is moved up to a 16-byte
    // boundary inside its block.
    std::size_t objBytes;
    float* (*state)(void*);
    // Compared by address with table(rate) to tell which rate is loaded.
    const float* (*filterPtr)(const void*);
};

// The cast is unchecked: a pointer to the other stage's object would compile and be undefined
// behaviour.
template <class Obj>
Obj* as(void* p) { return static_cast<Obj*>(p); }
template <class Obj>
const Obj* as(const void* p) { return static_cast<const Obj*>(p); }

inline const StageOps kAclarOps = {
    "aclar", 5, 4.0, 0.71f, BIX_Aclar_GetObjSize,
    [](void** o, void* m, VEK_TovraAllocFn a, void* u) {
        // A void** cannot be passed as a typed double pointer, so the value goes through a typed
        // local. It is copied back before the result is returned, which lets a caller see the null
        // left by a failed create.
        _BIXAclarObj* p = reinterpret_cast<_BIXAclarObj*>(*o);
        const std::int32_t r = BIX_Aclar_CreateObj(&p, m, a, u);
        *o = p;
        return r;
    },
    [](void* o) { BIX_Aclar_SetControlDefaults(as<_BIXAclarObj>(o)); },
    [](void* o, int rate) {
        // Any rate other than 32000 or 44100 selects the 48 kHz initializer; the table lookup
        // below falls back the same way, so the two agree.
        return rate == 32000 ? BIX_Aclar_InitObj32k(as<_BIXAclarObj>(o))
               : rate == 44100 ? BIX_Aclar_InitObj44k(as<_BIXAclarObj>(o))
                               : BIX_Aclar_InitObj48k(as<_BIXAclarObj>(o));
    },
    [](int rate) -> const float* {
        return rate == 32000 ? kAclarFilter32k : rate == 44100 ? kAclarFilter44k : kAclarFilter48k;
    },
    [](void* o) { return VEK_ACLAR_CleanInternalBuffers(as<_BIXAclarObj>(o)); },
    [](void* o, float* b, int n) { return BIX_Aclar_FilterProcess(as<_BIXAclarObj>(o), b, n); },
    [](void* o, float* b, int n, void* ws) { return BIX_Aclar_Process(as<_BIXAclarObj>(o), b, n, ws); },
    [](int n) { return bix_aclar_workspace_bytes(n); },
    [](void* o, BIXFxpQ15 v) { return BIX_Aclar_SetLevel(as<_BIXAclarObj>(o), v); },
    [](const void* o) { return BIX_Aclar_GetLevel(as<_BIXAclarObj>(o)); },
    [](void* o, std::uint32_t v) { return BIX_Aclar_SetEnable(as<_BIXAclarObj>(o), v); },
    [](const void* o) { return BIX_Aclar_GetEnable(as<_BIXAclarObj>(o)); },
    {[](void* o, float g) { return BIX_Aclar_SetInputGain(as<_BIXAclarObj>(o), g); },
     [](void* o, float g) { return BIX_Aclar_SetOutputGain(as<_BIXAclarObj>(o), g); },
     [](void* o, float g) { return BIX_Aclar_SetBypassGain(as<_BIXAclarObj>(o), g); }},
    {[](const void* o) { return BIX_Aclar_GetInputGain(as<_BIXAclarObj>(o)); },
     [](const void* o) { return BIX_Aclar_GetOutputGain(as<_BIXAclarObj>(o)); },
     [](const void* o) { return BIX_Aclar_GetBypassGain(as<_BIXAclarObj>(o)); }},
    sizeof(_BIXAclarObj),
    [](void* o) { return as<_BIXAclarObj>(o)->state; },
    [](const void* o) { return as<_BIXAclarObj>(o)->filter; },
};

// Initialization is positional, so a member added to StageOps needs its entry at the same place in
// both tables.
inline const StageOps kNitidOps = {
    "nitid", 3, 1.0, 0.707f, BIX_Nitid_GetObjSize,
    [](void** o, void* m, VEK_TovraAllocFn a, void* u) {
        _BIXNitidObj* p = reinterpret_cast<_BIXNitidObj*>(*o);
        const std::int32_t r = BIX_Nitid_CreateObj(&p, m, a, u);
        *o = p;
        return r;
    },
    [](void* o) { BIX_Nitid_SetControlDefaults(as<_BIXNitidObj>(o)); },
    [](void* o, int rate) {
        return rate == 32000 ? BIX_Nitid_InitObj32k(as<_BIXNitidObj>(o))
               : rate == 44100 ? BIX_Nitid_InitObj44k(as<_BIXNitidObj>(o))
                               : BIX_Nitid_InitObj48k(as<_BIXNitidObj>(o));
    },
    [](int rate) -> const float* {
        return rate == 32000 ? kNITIDFilter32k : rate == 44100 ? kNITIDFilter44k : kNITIDFilter48k;
    },
    [](void* o) { return VEK_Nitid_CleanInternalBuffers(as<_BIXNitidObj>(o)); },
    [](void* o, float* b, int n) { return BIX_Nitid_FilterProcess(as<_BIXNitidObj>(o), b, n); },
    [](void* o, float* b, int n, void* ws) { return BIX_Nitid_Process(as<_BIXNitidObj>(o), b, n, ws); },
    [](int n) { return bix_nitid_workspace_bytes(n); },
    [](void* o, BIXFxpQ15 v) { return BIX_Nitid_SetLevel(as<_BIXNitidObj>(o), v); },
    [](const void* o) { return BIX_Nitid_GetLevel(as<_BIXNitidObj>(o)); },
    [](void* o, std::uint32_t v) { return BIX_Nitid_SetEnable(as<_BIXNitidObj>(o), v); },
    [](const void* o) { return BIX_Nitid_GetEnable(as<_BIXNitidObj>(o)); },
    {[](void* o, float g) { return BIX_Nitid_SetInputGain(as<_BIXNitidObj>(o), g); },
     [](void* o, float g) { return BIX_Nitid_SetOutputGain(as<_BIXNitidObj>(o), g); },
     [](void* o, float g) { return BIX_Nitid_SetBypassGain(as<_BIXNitidObj>(o), g); }},
    {[](const void* o) { return BIX_Nitid_GetInputGain(as<_BIXNitidObj>(o)); },
     [](const void* o) { return BIX_Nitid_GetOutputGain(as<_BIXNitidObj>(o)); },
     [](const void* o) { return BIX_Nitid_GetBypassGain(as<_BIXNitidObj>(o)); }},
    sizeof(_BIXNitidObj),
    [](void* o) { return as<_BIXNitidObj>(o)->state; },
    [](const void* o) { return as<_BIXNitidObj>(o)->filter; },
};

inline const StageOps* const kStages[2] = {&kAclarOps, &kNitidOps};

// A stage in a block of exactly its size query, initialized for a rate (0: not at all).
struct Stage {
    const StageOps& ops;
    // obj points into this buffer, so a copied Stage would still refer to the source's memory.
    std::vector<std::uint8_t> mem;
    void* obj = nullptr;
    Stage(const StageOps& o, int rate) : ops(o), mem(o.size()) {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_EQ(ops.create(&obj, mem.data(), nullptr, nullptr), 0);
        if (rate) {
            EXPECT_EQ(ops.init(obj, rate), 0);
        }
    }
};

// The stage's high-pass in double precision (transposed form, feedback terms added).
struct Filter2 {
    // With 3 taps the last two entries stay zero and s2 is unused.
    double c[5] = {};
    double s1 = 0, s2 = 0;
    int taps;
    Filter2(const float* t, int n) : taps(n) {
        for (int i = 0; i < n; ++i) c[i] = t[i];
    }
    // Takes one sample and keeps its state between calls, so a signal split into blocks gives the
    // same output as one long run.
    double step(double x) {
        if (taps == 3) {
            const double y = c[0] * x + s1;
            // Here c[2] is the feedback term and uses the new y. With c = {1, -1, 0.5}, inputs 1,
            // 0 give 1, -0.5.
            s1 = c[1] * x + c[2] * y;
            return y;
        }
        const double y = c[0] * x + s1;
        // s1 must be updated before s2, as it needs the previous sample's s2. With c = {1, -2, 1,
        // 0.5, -0.25}, input 1 gives y = 1, s1 = -1.5, s2 = 0.75; a following 0 gives y = -1.5 and
        // s1 = -0.75 + 0.75 = 0.
        s1 = c[1] * x + c[3] * y + s2;
        s2 = c[2] * x + c[4] * y;
        return y;
    }
};

}  // namespace hf_test
