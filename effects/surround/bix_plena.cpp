// Plena suite: memory layout and creation, defaults, per-rate and filter initialization,
// the 64-sample chain, the any-length form and the reset.
#include "effects/surround/bix_plena.h"

#include <pmmintrin.h>

#include <algorithm>
#include <cstring>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_version.h"
#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_bix3d_ver.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_gravo_ver.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_latora_ver.h"
#include "effects/surround/bix_nitid.h"

namespace {

// The pieces of a suite in placement (and creation) order.
enum Piece : int {
    kSuite,
    kXoverLpfL,
    kXoverLpfR,
    kXoverHpfL,
    kXoverHpfR,
    kBass,
    kHpfL,
    kHpfR,
    kBix3d,
    kNitidL,
    kNitidR,
    kAclarL,
    kAclarR,
    kLatora,
    kFifo,
    kPieceCount
};

bool hpf_order_ok(std::uint32_t order) { return order >= 1 && order <= kPlenaMaxHpfOrder; }

// The output high-pass objects always hold the built-in order, so that every per-rate
// initialization can install the built-in set whatever order the suite was created for.
int hpf_max_order(std::uint32_t order) {
    return static_cast<int>(std::max<std::uint32_t>(order, kPlenaDefaultHpfOrder));
}

struct PieceSizes {
    std::uint64_t bytes[kPieceCount];
};

PieceSizes piece_sizes(int hpfMax) {
    const std::uint64_t xover = BIX_IIR_GetObjSize(kPlenaXoverOrder);
    const std::uint64_t hpf = BIX_IIR_GetObjSize(hpfMax);
    return PieceSizes{{
        sizeof(_BIX_Plena_Obj_t),
        xover, xover, xover, xover,
        BIX_GRAVO_GetObjSize(),
        hpf, hpf,
        BIX_BIX3D_GetObjSize(),
        BIX_Nitid_GetObjSize(), BIX_Nitid_GetObjSize(),
        BIX_Aclar_GetObjSize(), BIX_Aclar_GetObjSize(),
        BIX_Latora_GetObjSize(),
        sizeof(_BIX_Plena_BlockFifo_t),
    }};
}

// One layout for the size query and the creation: each piece at a 16-byte boundary right
// after the room of the one before.
void carve_pieces(vek_carver_t& c, const PieceSizes& sizes, void* (&at)[kPieceCount]) {
    for (int i = 0; i < kPieceCount; ++i) at[i] = vek_carve(c, sizes.bytes[i]);
}

bool versions_ok(const BIXPlenaLibVersions& v) {
    if (v.common(0) != 4) return false;
    if (v.gravo(0) != 1 || v.gravo(1) == 0) return false;
    if (v.bix3d(0) != 8) return false;
    return v.latora(0) == 2;
}

void clear_fifo(_BIX_Plena_BlockFifo_t* f) {
    f->count = 0;
    std::memset(f->left, 0, sizeof f->left);
    std::memset(f->right, 0, sizeof f->right);
}

void gain_pair(BIXStereoCh* io, float g) {
    if (g == 1.0f) return;
    BIX_ApplyGain(io->left, kPlenaBlock, g);
    BIX_ApplyGain(io->right, kPlenaBlock, g);
}

void copy_block(const float* __restrict src, float* __restrict dst) {
    std::memcpy(dst, src, kPlenaBlock * sizeof(float));
}

void zero_block(float* dst) { std::memset(dst, 0, kPlenaBlock * sizeof(float)); }

// x[i] = (x[i] + f[i]) + d[i]: the channel with its two high-frequency stages added.
void add_two(float* __restrict x, const float* __restrict f, const float* __restrict d) {
    for (int i = 0; i < kPlenaBlock; ++i) x[i] = (x[i] + f[i]) + d[i];
}

void add_one(float* __restrict x, const float* __restrict b) {
    for (int i = 0; i < kPlenaBlock; ++i) x[i] += b[i];
}

template <class Obj>
void high_frequency_stage(std::uint32_t enable, Obj* stage, const float* channel, float* buf,
                          void (*filter)(Obj*, float*, int)) {
    if (enable != 1) return;
    copy_block(channel, buf);
    filter(stage, buf, kPlenaBlock);
}

void nitid_filter(_BIXNitidObj* o, float* buf, int n) { BIX_Nitid_FilterProcess(o, buf, n); }
void aclar_filter(_BIXAclarObj* o, float* buf, int n) { BIX_Aclar_FilterProcess(o, buf, n); }

const _BIX_Plena_FiltersConfig_t default_config(const BIXPlenaRate& rate) {
    return _BIX_Plena_FiltersConfig_t{rate.xoverLpf, rate.xoverHpf,
                                      static_cast<std::uint32_t>(kPlenaDefaultHpfOrder), rate.hpf};
}

// ---- cascade objects side by side ------------------------------------------------------

// Most sections a side-by-side run holds in registers.
constexpr int kLaneMaxSections = 4;

// One cascade object per SSE lane on its own 64-sample buffer pair: in[k] is read and
// out[k] written (they may be the same buffer, or two lanes may read one input). Every lane
// does exactly the arithmetic of BIX_IIR_Process, in the same order, so the results are
// bit for bit those of running the objects one after another; the lanes' recursions
// overlap instead of each waiting for its own latency chain. Unused lanes (from `lanes`
// on) run zeros through zero coefficients.
struct CascadeLanes {
    _BIXIIRObj* obj[4];
    const float* in[4];
    float* out[4];
    int lanes;
};

// The lanes can run side by side when every object filters (enabled, with coefficients)
// through the same, small number of sections.
bool lanes_fit(const CascadeLanes& g) {
    const int n = g.obj[0]->nSections;
    if (n < 1 || n > kLaneMaxSections) return false;
    for (int k = 0; k < g.lanes; ++k) {
        const _BIXIIRObj* o = g.obj[k];
        if (o->enable == 0 || o->coefs == nullptr || o->nSections != n) return false;
    }
    return true;
}

__m128 lane_coef(const CascadeLanes& g, int index) {
    alignas(16) float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < g.lanes; ++k) v[k] = g.obj[k]->coefs[index];
    return _mm_load_ps(v);
}

__m128 lane_state(const CascadeLanes& g, int index) {
    alignas(16) float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < g.lanes; ++k) v[k] = g.obj[k]->state[index];
    return _mm_load_ps(v);
}

void store_lane_state(const CascadeLanes& g, int index, __m128 s) {
    alignas(16) float v[4];
    _mm_store_ps(v, s);
    for (int k = 0; k < g.lanes; ++k) g.obj[k]->state[index] = bix_flush_state(v[k]);
}

// S sections, unrolled so that coefficients and states stay in registers.
template <int S>
void run_lanes(const CascadeLanes& g) {
    __m128 b0[S], b1[S], b2[S], a1[S], a2[S], s1[S], s2[S];
    for (int s = 0; s < S; ++s) {
        b0[s] = lane_coef(g, 5 * s);
        b1[s] = lane_coef(g, 5 * s + 1);
        b2[s] = lane_coef(g, 5 * s + 2);
        a1[s] = lane_coef(g, 5 * s + 3);
        a2[s] = lane_coef(g, 5 * s + 4);
        s1[s] = lane_state(g, 2 * s);
        s2[s] = lane_state(g, 2 * s + 1);
    }
    const __m128 gain = lane_coef(g, 5 * S);
    static const float zeros[kPlenaBlock] = {};
    const float* in[4];
    for (int k = 0; k < 4; ++k) in[k] = k < g.lanes ? g.in[k] : zeros;
    alignas(16) float y[4];
    for (int i = 0; i < kPlenaBlock; ++i) {
        __m128 v = _mm_set_ps(in[3][i], in[2][i], in[1][i], in[0][i]);
#pragma GCC unroll 4
        for (int s = 0; s < S; ++s) {
            const __m128 out = _mm_add_ps(_mm_mul_ps(b0[s], v), s1[s]);
            s1[s] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b1[s], v), _mm_mul_ps(a1[s], out)), s2[s]);
            s2[s] = _mm_add_ps(_mm_mul_ps(b2[s], v), _mm_mul_ps(a2[s], out));
            v = out;
        }
        _mm_store_ps(y, _mm_mul_ps(v, gain));
        for (int k = 0; k < g.lanes; ++k) g.out[k][i] = y[k];
    }
    for (int s = 0; s < S; ++s) {
        store_lane_state(g, 2 * s, s1[s]);
        store_lane_state(g, 2 * s + 1, s2[s]);
    }
}

// Runs the lanes side by side when they fit, else each object on its own (in place on
// its output, after copying its input there).
void process_lanes(const CascadeLanes& g) {
    if (lanes_fit(g)) {
        switch (g.obj[0]->nSections) {
            case 1: run_lanes<1>(g); return;
            case 2: run_lanes<2>(g); return;
            case 3: run_lanes<3>(g); return;
            default: run_lanes<4>(g); return;
        }
    }
    for (int k = 0; k < g.lanes; ++k) {
        if (g.out[k] != g.in[k]) std::memcpy(g.out[k], g.in[k], kPlenaBlock * sizeof(float));
        BIX_IIR_Process(g.obj[k], g.out[k], kPlenaBlock);
    }
}

std::int32_t init_pair(_BIXIIRObj* l, _BIXIIRObj* r, int order, const float* coefs) {
    std::int32_t rc = BIX_IIR_InitObj(l, order, coefs);
    if (rc != BIX_OK) return rc;
    return BIX_IIR_InitObj(r, order, coefs);
}

}  // namespace

// ---- object life cycle ----------------------------------------------------------------

std::uint32_t BIX_Plena_GetObjSize(const std::uint32_t* hpfOrder) {
    const std::uint32_t order = hpfOrder ? *hpfOrder : kPlenaDefaultHpfOrder;
    if (!hpf_order_ok(order)) return 0;
    const PieceSizes sizes = piece_sizes(hpf_max_order(order));
    void* at[kPieceCount];
    vek_carver_t c = vek_carver_begin(nullptr);
    carve_pieces(c, sizes, at);
    const std::uint64_t total = vek_carver_size(c);
    return total > UINT32_MAX ? 0u : static_cast<std::uint32_t>(total);
}

std::int32_t BIX_PlenaCreateObjWithVersions(_BIX_Plena_Obj_t** out, void* mem,
                                            VEK_TovraAllocFn alloc, void* user,
                                            const std::uint32_t* hpfOrder,
                                            const BIXPlenaLibVersions& versions) {
    if (!out) return BIX_ERR_OUT_OF_RANGE;
    *out = nullptr;
    if (!versions_ok(versions)) return BIX_ERR_LIB_VERSION;
    const std::uint32_t order = hpfOrder ? *hpfOrder : kPlenaDefaultHpfOrder;
    if (!hpf_order_ok(order)) return BIX_ERR_OUT_OF_RANGE;
    const int hpfMax = hpf_max_order(order);
    const PieceSizes sizes = piece_sizes(hpfMax);

    void* at[kPieceCount] = {};
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
        vek_carver_t c = vek_carver_begin(mem);
        carve_pieces(c, sizes, at);
    } else {
        // The suite object and the buffer come from the allocator here; every stage draws
        // its own pieces through it.
        for (int i : {int(kSuite), int(kFifo)}) {
            const std::uint64_t bytes = sizes.bytes[i];
            void* raw = alloc ? alloc(bix_piece_size([&](vek_carver_t& c) { vek_carve(c, bytes); }),
                                      0, user)
                              : nullptr;
            if (!bix_block_ok(raw)) return BIX_ERR_NO_MEMORY;
            vek_carver_t c = vek_carver_begin(raw);
            at[i] = vek_carve(c, bytes);
        }
    }

    auto* o = static_cast<_BIX_Plena_Obj_t*>(at[kSuite]);
    std::memset(o, 0, sizeof *o);
    std::int32_t rc[kPieceCount] = {};
    rc[kXoverLpfL] = BIX_IIR_CreateObj(&o->xoverLpfL, at[kXoverLpfL], alloc, user, kPlenaXoverOrder);
    rc[kXoverLpfR] = BIX_IIR_CreateObj(&o->xoverLpfR, at[kXoverLpfR], alloc, user, kPlenaXoverOrder);
    rc[kXoverHpfL] = BIX_IIR_CreateObj(&o->xoverHpfL, at[kXoverHpfL], alloc, user, kPlenaXoverOrder);
    rc[kXoverHpfR] = BIX_IIR_CreateObj(&o->xoverHpfR, at[kXoverHpfR], alloc, user, kPlenaXoverOrder);
    rc[kBass] = BIX_GRAVO_CreateObj(&o->bass, at[kBass], alloc, user);
    rc[kHpfL] = BIX_IIR_CreateObj(&o->hpfL, at[kHpfL], alloc, user, hpfMax);
    rc[kHpfR] = BIX_IIR_CreateObj(&o->hpfR, at[kHpfR], alloc, user, hpfMax);
    rc[kBix3d] = BIX_BIX3D_CreateObj(&o->bix3d, at[kBix3d], alloc, user);
    rc[kNitidL] = BIX_Nitid_CreateObj(&o->nitidL, at[kNitidL], alloc, user);
    rc[kNitidR] = BIX_Nitid_CreateObj(&o->nitidR, at[kNitidR], alloc, user);
    rc[kAclarL] = BIX_Aclar_CreateObj(&o->aclarL, at[kAclarL], alloc, user);
    rc[kAclarR] = BIX_Aclar_CreateObj(&o->aclarR, at[kAclarR], alloc, user);
    rc[kLatora] = BIX_Latora_CreateObj(&o->latora, at[kLatora], alloc, user);
    for (std::int32_t r : rc)
        if (r != BIX_OK) return r;

    o->fifo = static_cast<_BIX_Plena_BlockFifo_t*>(at[kFifo]);
    *out = o;
    BIX_Plena_SetControlDefaults(o);
    clear_fifo(o->fifo);
    return BIX_OK;
}

std::int32_t BIX_Plena_CreateObj(_BIX_Plena_Obj_t** out, void* mem, VEK_TovraAllocFn alloc,
                                 void* user, const std::uint32_t* hpfOrder) {
    return BIX_PlenaCreateObjWithVersions(
        out, mem, alloc, user, hpfOrder,
        BIXPlenaLibVersions{BIX_Common_GetLibVersion, BIX_GRAVO_GetLibVersion,
                            BIX_BIX3D_GetLibVersion, BIX_Latora_GetLibVersion});
}

void BIX_Plena_SetControlDefaults(_BIX_Plena_Obj_t* obj) {
    obj->outputGain = 1.0f;
    obj->bypassGain = 1.0f;
    obj->nitidEnable = 1;
    obj->aclarEnable = 1;
    obj->inputGain = 0.5f;
    obj->enable = 1;
    obj->enhanceMode = 2;
    obj->crossoverEnable = 1;

    for (_BIXIIRObj* f : {obj->xoverLpfL, obj->xoverLpfR, obj->xoverHpfL, obj->xoverHpfR})
        BIX_IIR_SetEnable(f, 1);

    _BIX_GRAVO_Obj_t* b = obj->bass;
    BIX_GRAVO_SetEnable(b, 1);
    BIX_GRAVO_SetLevelIndependentEnable(b, 1);
    BIX_GRAVO_SetSplitAnalysisEnable(b, 1);
    BIX_GRAVO_SetReferenceLevel(b, 8192);
    BIX_GRAVO_SetOutputOption(b, 0);
    BIX_GRAVO_SetLevel(b, 13106);
    BIX_GRAVO_SetCompressorLevel(b, 8191);
    BIX_GRAVO_SetSpeakerSize(b, 4, 3);
    BIX_GRAVO_SetMode(b, 1);
    BIX_GRAVO_SetBypassGain(b, 32767);
    BIX_GRAVO_SetInputGain(b, 32767);
    BIX_GRAVO_SetOutputGain(b, 32767);
    BIX_GRAVO_SetBassClarityLevel(b, 16383);

    BIX_IIR_SetEnable(obj->hpfL, 1);
    BIX_IIR_SetEnable(obj->hpfR, 1);

    _BIX_BIX3D_Obj_t* s = obj->bix3d;
    BIX_BIX3D_SetControlDefaults(s);
    BIX_BIX3D_SetEnable(s, 1);
    BIX_BIX3D_SetInputGain(s, 32767);
    BIX_BIX3D_SetOutputGain(s, 32767);
    BIX_BIX3D_SetBypassGain(s, 32767);
    BIX_BIX3D_SetSpaceLevel(s, 26214);
    BIX_BIX3D_SetCenterLevel(s, 16384);
    BIX_BIX3D_SetHeadphoneEnable(s, 0);
    BIX_BIX3D_SetHighBitRateEnable(s, 1);
    BIX_BIX3D_SetMode(s, 2);

    BIX_Nitid_SetLevel(obj->nitidL, 9830);
    BIX_Nitid_SetLevel(obj->nitidR, 9830);
    BIX_Aclar_SetLevel(obj->aclarL, 3277);
    BIX_Aclar_SetLevel(obj->aclarR, 3277);

    _BIX_Latora_Obj_t* w = obj->latora;
    BIX_Latora_SetEnable(w, 1);
    BIX_Latora_SetInputGain(w, 32767);
    BIX_Latora_SetBypassGain(w, 32767);
    BIX_Latora_SetCenterBoostGain(w, 20480);
    BIX_Latora_SetSpeakerSeparationLevel(w, 8913);
    BIX_Latora_SetHsHPFEnable(w, 0);
}

// ---- initialization -------------------------------------------------------------------

std::int32_t BIX_PlenaInitRate(_BIX_Plena_Obj_t* obj, const BIXPlenaRate& rate,
                               const _BIX_Plena_FiltersConfig_t* cfg) {
    const _BIX_Plena_FiltersConfig_t builtIn = default_config(rate);
    // A record whose order is 0 carries no sets, as for the two re-initializers.
    const _BIX_Plena_FiltersConfig_t& c = (cfg && cfg->hpfOrder != 0) ? *cfg : builtIn;
    // Refused before anything changes: a part-way initialization would leave the later
    // stages without their rate tables.
    if (c.hpfOrder > static_cast<std::uint32_t>(BIX_IIR_GetMaxOrder(obj->hpfL)))
        return BIX_ERR_OUT_OF_RANGE;
    const int hpfOrder = static_cast<int>(c.hpfOrder);

    std::int32_t rc = init_pair(obj->xoverLpfL, obj->xoverLpfR, kPlenaXoverOrder, c.xoverLpfCoefs);
    if (rc == BIX_OK) rc = init_pair(obj->xoverHpfL, obj->xoverHpfR, kPlenaXoverOrder, c.xoverHpfCoefs);
    if (rc == BIX_OK) rc = rate.gravoInit(obj->bass);
    if (rc == BIX_OK) rc = init_pair(obj->hpfL, obj->hpfR, hpfOrder, c.hpfCoefs);
    if (rc == BIX_OK) rc = rate.bix3dInit(obj->bix3d);
    if (rc == BIX_OK) rc = rate.nitidInit(obj->nitidL);
    if (rc == BIX_OK) rc = rate.nitidInit(obj->nitidR);
    if (rc == BIX_OK) rc = rate.aclarInit(obj->aclarL);
    if (rc == BIX_OK) rc = rate.aclarInit(obj->aclarR);
    if (rc == BIX_OK) rc = rate.latoraInit(obj->latora);
    return rc;
}

std::int32_t BIX_PlenaXoverInitRate(_BIX_Plena_Obj_t* obj, const BIXPlenaRate& rate,
                                    const _BIX_Plena_FiltersConfig_t* cfg) {
    // A custom set of order 1 or 2 holds one section and its gain: it runs at its own
    // order, never as a fourth-order set read past its end.
    const bool custom = cfg && cfg->hpfOrder != 0;
    const std::uint32_t order = custom ? cfg->hpfOrder : kPlenaXoverOrder;
    if (order > static_cast<std::uint32_t>(kPlenaXoverOrder)) return BIX_ERR_OUT_OF_RANGE;
    const float* lpf = custom ? cfg->xoverLpfCoefs : rate.xoverLpf;
    const float* hpf = custom ? cfg->xoverHpfCoefs : rate.xoverHpf;
    std::int32_t rc = init_pair(obj->xoverLpfL, obj->xoverLpfR, static_cast<int>(order), lpf);
    if (rc != BIX_OK) return rc;
    return init_pair(obj->xoverHpfL, obj->xoverHpfR, static_cast<int>(order), hpf);
}

std::int32_t BIX_PlenaHpfInitRate(_BIX_Plena_Obj_t* obj, const BIXPlenaRate& rate,
                                  const _BIX_Plena_FiltersConfig_t* cfg) {
    if (cfg && cfg->hpfOrder != 0) {
        if (cfg->hpfOrder > static_cast<std::uint32_t>(BIX_IIR_GetMaxOrder(obj->hpfL)))
            return BIX_ERR_OUT_OF_RANGE;
        return init_pair(obj->hpfL, obj->hpfR, static_cast<int>(cfg->hpfOrder), cfg->hpfCoefs);
    }
    return init_pair(obj->hpfL, obj->hpfR, kPlenaDefaultHpfOrder, rate.hpf);
}

void BIX_Plena_InitState(_BIX_Plena_Obj_t* obj) { clear_fifo(obj->fifo); }

std::int32_t VEK_PLENA_CleanInternalBuffers(_BIX_Plena_Obj_t* obj) {
    BIX_Plena_InitState(obj);
    VEK_BIX3D_CleanInternalBuffers(obj->bix3d);
    VEK_GRAVO_CleanInternalBuffers(obj->bass);
    VEK_Nitid_CleanInternalBuffers(obj->nitidL);
    VEK_Nitid_CleanInternalBuffers(obj->nitidR);
    VEK_ACLAR_CleanInternalBuffers(obj->aclarL);
    VEK_ACLAR_CleanInternalBuffers(obj->aclarR);
    VEK_LATORA_CleanInternalBuffers(obj->latora);
    for (_BIXIIRObj* f : {obj->xoverLpfL, obj->xoverLpfR, obj->xoverHpfL, obj->xoverHpfR})
        VEK_IIR_CleanInternalBuffers(f, kPlenaXoverOrder);
    // The whole state of the output high-pass, whatever order it runs at.
    VEK_IIR_CleanInternalBuffers(obj->hpfL, BIX_IIR_GetMaxOrder(obj->hpfL));
    VEK_IIR_CleanInternalBuffers(obj->hpfR, BIX_IIR_GetMaxOrder(obj->hpfR));
    return BIX_OK;
}

// ---- processing -----------------------------------------------------------------------

std::int32_t BIX_Plena_Process(_BIX_Plena_Obj_t* obj, BIXStereoCh* io, void* ws) {
    if (obj->enable == 0) {
        gain_pair(io, obj->bypassGain);
        return BIX_OK;
    }
    gain_pair(io, obj->inputGain);

    const auto addr = reinterpret_cast<std::uintptr_t>(ws);
    float* w = reinterpret_cast<float*>(static_cast<std::uint8_t*>(ws) + ((16u - addr % 16u) % 16u));
    float* stageWs = w + 2 * kPlenaBlock;
    const float* bassL = w;
    const float* bassR = w + kPlenaBlock;

    if (obj->crossoverEnable != 0) {
        // The low-passes fill the bass band from copies of the channels; the high-passes
        // filter the channels. The bass stage reads only the band, so the four filters
        // run side by side before it.
        process_lanes(CascadeLanes{{obj->xoverLpfL, obj->xoverLpfR, obj->xoverHpfL, obj->xoverHpfR},
                                   {io->left, io->right, io->left, io->right},
                                   {w, w + kPlenaBlock, io->left, io->right},
                                   4});
        BIXStereoCh band{w, w + kPlenaBlock};
        BIX_GRAVO_Process(obj->bass, &band, kPlenaBlock, stageWs);
    } else {
        // The stage leaves its full-band path in io and its bass in the workspace: one
        // block per channel, or one mono block that both channels take.
        BIX_GRAVO_Process(obj->bass, io, kPlenaBlock, w);
        if (BIX_GRAVO_GetMode(obj->bass) == 0) bassR = w;
    }

    if (obj->enhanceMode == 1)
        BIX_BIX3D_Process(obj->bix3d, io, io, kPlenaBlock, stageWs);
    else if (obj->enhanceMode == 2)
        BIX_Latora_Process(obj->latora, io, stageWs);

    // The high-frequency buffers reuse the stage region, free once the stages are done.
    float* f = stageWs;
    float* d = stageWs + kPlenaBlock;
    if (obj->nitidEnable != 1) zero_block(f);
    if (obj->aclarEnable != 1) zero_block(d);
    high_frequency_stage(obj->nitidEnable, obj->nitidL, io->left, f, nitid_filter);
    high_frequency_stage(obj->aclarEnable, obj->aclarL, io->left, d, aclar_filter);
    add_two(io->left, f, d);
    high_frequency_stage(obj->nitidEnable, obj->nitidR, io->right, f, nitid_filter);
    high_frequency_stage(obj->aclarEnable, obj->aclarR, io->right, d, aclar_filter);
    add_two(io->right, f, d);

    add_one(io->left, bassL);
    add_one(io->right, bassR);
    process_lanes(CascadeLanes{{obj->hpfL, obj->hpfR, nullptr, nullptr},
                               {io->left, io->right, nullptr, nullptr},
                               {io->left, io->right, nullptr, nullptr},
                               2});
    gain_pair(io, obj->outputGain);
    return BIX_OK;
}

void BIX_SwapStereoVector(BIXStereoCh* a, std::int32_t offA, BIXStereoCh* b, std::int32_t offB,
                          std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::swap(a->left[offA + i], b->left[offB + i]);
        std::swap(a->right[offA + i], b->right[offB + i]);
    }
}

std::int32_t BIX_Plena_FlexBlkSize_Process(_BIX_Plena_Obj_t* obj, BIXStereoCh* io, void* ws,
                                           std::int32_t n) {
    if (n < 1) return BIX_OK;
    _BIX_Plena_BlockFifo_t* q = obj->fifo;
    BIXStereoCh block{q->left, q->right};
    const std::int32_t room = kPlenaBlock - q->count;
    if (n <= room) {
        BIX_SwapStereoVector(io, 0, &block, q->count, n);
        q->count += n;
        return BIX_OK;
    }
    BIX_SwapStereoVector(io, 0, &block, q->count, room);
    BIX_Plena_Process(obj, &block, ws);
    std::int32_t done = room;
    while (n - done >= kPlenaBlock) {
        BIX_SwapStereoVector(io, done, &block, 0, kPlenaBlock);
        BIX_Plena_Process(obj, &block, ws);
        done += kPlenaBlock;
    }
    const std::int32_t rest = n - done;
    BIX_SwapStereoVector(io, done, &block, 0, rest);
    q->count = rest;
    return BIX_OK;
}

void BIX_PlenaTriMix(float* a, const float* b, const float* c) {
    for (int i = 0; i < kPlenaBlock; ++i) a[i] += b[i] + c[i];
}

void BIX_PlenaMix(float* a, const float* b) {
    for (int i = 0; i < kPlenaBlock; ++i) a[i] += b[i];
}

void BIX_Plena_12dBDown(float* a) { BIX_ApplyGain(a, kPlenaBlock, 0.25f); }
void BIX_Plena_12dBUp(float* a) { BIX_ApplyGain(a, kPlenaBlock, 4.0f); }
