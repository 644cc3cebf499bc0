// The postmix stage core: creation, defaults, controls, rates, clean and the postmix chain.
#include "pipeline/vek-tovra-postmix-api.h"

#include <pmmintrin.h>

#include <cmath>
#include <cstring>

#include "effects/surround/bix_plena.h"
#include "eqengine/vek-oriel2-api.h"
#include "flib/vek-flib-array-f32.h"
#include "headphone/vek-ossia-api.h"
#include "pipeline/vek-tovra-downmix.h"
#include "pipeline/vek-tovra-stage-common.h"
#include "pipeline/vek-tovra-version.h"

const VEK_TovraPostmixCreateData tovraMaxCreateData = {
    6,          // output high-pass order
    {24, 128},  // active EQ: IIR and FIR maxima
    {197384,    // virtualizer banks of 8, 3 and 3 channels (bytes 0 to 2)
     1024, 128, 512},
};

namespace {

constexpr std::uint32_t kMaskStereo = 0x6;
constexpr std::uint32_t kMask51 = 0x3f;
constexpr std::uint32_t kMask71 = 0x7a7;
constexpr std::uint32_t kMask71NoLfe = 0x787;
constexpr std::uint32_t kBitLfe = 0x20;
constexpr std::uint32_t kBitCentreSurround = 0x40;

constexpr std::int32_t kGainMin = -18000;
constexpr std::int32_t kGainMax = 18000;
constexpr std::int32_t kMasterVolumeMin = -144000;
constexpr std::uint32_t kHpfOrder = 6;

constexpr std::int32_t kFrameMax = 512;   // the longest block every component takes
constexpr std::int32_t kEqBlock = 256;    // the EQ engine's block
constexpr std::int32_t kSuiteBlock = 64;  // the surround suite's block
constexpr float kHeadroom = 16.0f;        // +24 dB, undoing the premix's 1/16

VEK_TovraPostmix* core(void* inst) { return static_cast<VEK_TovraPostmix*>(inst); }


const VEK_TovraPostmixRate* rate_tables(std::int32_t rate) {
    switch (rate) {
        case 32000: return &kVekPostmixRate32k;
        case 44100: return &kVekPostmixRate44k;
        case 48000: return &kVekPostmixRate48k;
        default: return nullptr;
    }
}

// The limiter's constants for the band of a rate (the 32 to 48 kHz set for any rate
// below 88.2 kHz).
std::int32_t load_limiter_constants(VEK_LimiterState* s, std::int32_t rate) {
    if (rate == 176400 || rate == 192000) return VEK_Limiter_InitConstants192k(s);
    if (rate == 88200 || rate == 96000) return VEK_Limiter_InitConstants96k(s);
    return VEK_Limiter_InitConstants48k(s);
}

// ---- the surround suite and the headphone virtualizer, as the core drives them --------

using SuiteInit = std::int32_t (*)(_BIX_Plena_Obj_t*, const _BIX_Plena_FiltersConfig_t*);

// The suite's initializers of one rate: per-rate, crossover, high-pass.
struct SuiteRate {
    SuiteInit init, xover, hpf;
};

const SuiteRate* suite_rate(std::int32_t rate) {
    static constexpr SuiteRate k32{BIX_Plena_InitObj32k, BIX_Plena_XoverInitObj32k, BIX_Plena_HpfInitObj32k};
    static constexpr SuiteRate k44{BIX_Plena_InitObj44k, BIX_Plena_XoverInitObj44k, BIX_Plena_HpfInitObj44k};
    static constexpr SuiteRate k48{BIX_Plena_InitObj48k, BIX_Plena_XoverInitObj48k, BIX_Plena_HpfInitObj48k};
    switch (rate) {
        case 32000: return &k32;
        case 44100: return &k44;
        case 48000: return &k48;
        default: return nullptr;
    }
}

// One block of the suite's size; its Create places its pieces in that block in the order
// its size query counts them.
std::int32_t vek_postmix_suite_carve(vek_carver_t& c, std::uint32_t hpfOrder, _BIX_Plena_Obj_t** obj) {
    void* block = vek_carve(c, BIX_Plena_GetObjSize(&hpfOrder));
    if (!block) return 0;
    return BIX_Plena_CreateObj(obj, block, nullptr, nullptr, &hpfOrder);
}
std::uint32_t vek_postmix_suite_ws(void) { return kPlenaWorkspaceBytes; }

// The postmix's own settings of the suite, through its setters; results are not needed:
// every value is in range.
void vek_postmix_suite_defaults(_BIX_Plena_Obj_t* s) {
    (void)BIX_Plena_SetEnable(s, 0);
    (void)BIX_Plena_SetInputGain(s, 8192);
    (void)BIX_Plena_SetOutputGain(s, 2048);
    (void)BIX_Plena_SetBypassGain(s, 8192);
    (void)BIX_Plena_SetEnhanceMode(s, 1);
    (void)BIX_Plena_SetCrossoverEnable(s, 1);
    (void)BIX_Plena_SetHpfEnable(s, 0);
    (void)BIX_Plena_SetBIX3DMode(s, 2);
    (void)BIX_Plena_SetBIX3DSpaceLevel(s, 26214);
    (void)BIX_Plena_SetBIX3DCenterLevel(s, 21299);
    (void)BIX_Plena_SetBIX3DHeadphoneEnable(s, 0);
    (void)BIX_Plena_SetBIX3DHighBitRateEnable(s, 1);
    (void)BIX_Plena_SetLatoraCenterBoostGain(s, 20480);
    (void)BIX_Plena_SetLatoraSpeakerSeparationLevel(s, 8913);
    (void)BIX_Plena_SetLatoraHandsetHPFEnable(s, 0);
    (void)BIX_Plena_SetNitidEnable(s, 1);
    (void)BIX_Plena_SetNitidLevel(s, 6554);
    (void)BIX_Plena_SetAclarEnable(s, 1);
    (void)BIX_Plena_SetAclarLevel(s, 3277);
    (void)BIX_Plena_SetGRAVOEnable(s, 1);
    (void)BIX_Plena_SetGRAVOSplitAnalysisEnable(s, 1);
    (void)BIX_Plena_SetGRAVOLevelIndependentEnable(s, 1);
    (void)BIX_Plena_SetGRAVOCompressorLevel(s, 8192);
    (void)BIX_Plena_SetGRAVOMode(s, 1);
    (void)BIX_Plena_SetGRAVOLevel(s, 13107);
    (void)BIX_Plena_SetGRAVOSpeakerSize(s, 2, 1);
    (void)BIX_Plena_SetGRAVOBassClarityLevel(s, 16384);
    (void)BIX_Plena_SetGRAVOReferenceLevel(s, 4096);
}

std::int32_t vek_postmix_suite_init(_BIX_Plena_Obj_t* s, std::int32_t rate) {
    const SuiteRate* r = suite_rate(rate);
    return r ? r->init(s, nullptr) : VEK_ERR_BAD_FORMAT;
}

std::int32_t vek_postmix_suite_xover_init(_BIX_Plena_Obj_t* s, std::int32_t rate, const float* lowPass,
                                          const float* highPass, std::uint32_t flag) {
    const SuiteRate* r = suite_rate(rate);
    if (!r) return VEK_ERR_BAD_FORMAT;
    const _BIX_Plena_FiltersConfig_t cfg{lowPass, highPass, flag, nullptr};
    return r->xover(s, &cfg);
}

std::int32_t vek_postmix_suite_hpf_init(_BIX_Plena_Obj_t* s, std::int32_t rate, const float* lowPass,
                                        const float* highPass, std::uint32_t order, const float* coefs) {
    const SuiteRate* r = suite_rate(rate);
    if (!r) return VEK_ERR_BAD_FORMAT;
    const _BIX_Plena_FiltersConfig_t cfg{lowPass, highPass, order, coefs};
    return r->hpf(s, &cfg);
}

std::int32_t vek_postmix_suite_clean(_BIX_Plena_Obj_t* s) { return VEK_PLENA_CleanInternalBuffers(s); }
std::int32_t vek_postmix_suite_process(_BIX_Plena_Obj_t* s, BIXStereoCh* io, void* ws) {
    return BIX_Plena_Process(s, io, ws);
}

VEK_OSSIA_CreateData virtualizer_create_data(const std::uint32_t cd[4]) {
    VEK_OSSIA_CreateData d;
    static_assert(sizeof d == 4 * sizeof cd[0]);
    std::memcpy(&d, cd, sizeof d);
    return d;
}

bool vek_postmix_virtualizer_sizes_ok(const std::uint32_t cd[4]) {
    const VEK_OSSIA_CreateData d = virtualizer_create_data(cd);
    return VEK_OSSIA_GetSizeof(&d) != 0 && VEK_OSSIA_GetSizeofWs(&d) != 0;
}
std::uint32_t vek_postmix_virtualizer_ws(const std::uint32_t cd[4]) {
    const VEK_OSSIA_CreateData d = virtualizer_create_data(cd);
    return VEK_OSSIA_GetSizeofWs(&d);
}
std::uint32_t vek_postmix_virtualizer_block(const std::uint32_t cd[4]) {
    return virtualizer_create_data(cd).blockSize;
}
// One block of the virtualizer's size; its Create draws its pieces from that block
// through the bump record, in the order its size query counts them.
std::int32_t vek_postmix_virtualizer_carve(vek_carver_t& c, const std::uint32_t cd[4], void** obj) {
    const VEK_OSSIA_CreateData d = virtualizer_create_data(cd);
    void* block = vek_carve(c, VEK_OSSIA_GetSizeof(&d));
    if (!block) return 0;
    return VEK_OSSIA_Create(obj, block, nullptr, &d);
}
void vek_postmix_virtualizer_defaults(void* v) {
    (void)VEK_OSSIA_SetControlDefaults(v);
    (void)VEK_OSSIA_SetDownmixMode(v, 1);
}
std::int32_t vek_postmix_virtualizer_set_rate(void* v, std::int32_t rate) { return VEK_OSSIA_SetSampleRate(v, rate); }
std::int32_t vek_postmix_virtualizer_clean(void* v) { return VEK_OSSIA_CleanInternalBuffers(v); }
std::int32_t vek_postmix_virtualizer_process(void* v, float** in, float** out, std::int32_t nch, std::uint32_t mask,
                                             std::int32_t n, void* ws) {
    return VEK_OSSIA_Process(v, in, out, nch, mask, n, ws);
}

// ---- the core's carve step -----------------------------------------------------------

// The pieces of a core block, in placement order. Measures when the carver does;
// otherwise places every component and creates it where it stands. All nine creations
// run, and result is the first failure among them in that order.
struct Layout {
    VEK_TovraPostmix* inst;
    _BIXGEQ10BObj* geq[2];
    _BIXAEQObj* aeq[2];
    _BIX_Plena_Obj_t* plena;
    _BIXIIRObj* hpf[2];
    void* ossia;
    void* oriel2;
    vek_flib_iir1_df1_f32_t* dcCut;  // two sections, sizeof apart
    std::int32_t result;
};

std::int32_t first_failure(std::int32_t sofar, std::int32_t r) { return sofar != 0 ? sofar : r; }

Layout carve_core(vek_carver_t& c, const VEK_TovraPostmixCreateData& cd) {
    Layout l{};
    l.inst = static_cast<VEK_TovraPostmix*>(vek_carve(c, sizeof(VEK_TovraPostmix)));
    if (l.inst) std::memset(static_cast<void*>(l.inst), 0, sizeof *l.inst);
    std::int32_t r = 0;
    r = first_failure(r, BIX_GEQ10B_Carve(c, &l.geq[0]));
    r = first_failure(r, BIX_GEQ10B_Carve(c, &l.geq[1]));
    r = first_failure(r, BIX_AEQ_Carve(c, cd.aeqMaxOrders, &l.aeq[0]));
    r = first_failure(r, BIX_AEQ_Carve(c, cd.aeqMaxOrders, &l.aeq[1]));
    r = first_failure(r, vek_postmix_suite_carve(c, kHpfOrder, &l.plena));
    for (_BIXIIRObj*& h : l.hpf) {
        h = bix_iir_carve(c, static_cast<int>(kHpfOrder));
    }
    r = first_failure(r, vek_postmix_virtualizer_carve(c, cd.ossia, &l.ossia));
    r = first_failure(r, VEK_Oriel2_Carve(c, &l.oriel2));
    l.dcCut = vek_carve_array<vek_flib_iir1_df1_f32_t>(c, 2);
    l.result = r;
    return l;
}

// Create data the core accepts: the one high-pass order its cascades are made for, and
// whatever its components accept.
bool create_data_ok(const VEK_TovraPostmixCreateData& cd) {
    if (cd.maxHpfOrder != kHpfOrder) return false;
    if (BIX_AEQ_GetObjSize(cd.aeqMaxOrders) == 0) return false;
    return vek_postmix_virtualizer_sizes_ok(cd.ossia);
}

const VEK_TovraPostmixCreateData& create_data(const VEK_TovraPostmixCreateData* cd) {
    return cd ? *cd : tovraMaxCreateData;
}

}  // namespace

// ---- derivations --------------------------------------------------------------------

void UpdatePostmixBypassMode(VEK_TovraPostmix* p) { vek_stage_update_bypass_mode(p); }

void UpdatePostmixOutputChannelMask(VEK_TovraPostmix* p) {
    const bool keep = p->effectiveBypassMode != 0 &&
                      (p->effectiveBypassMode & VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT) != 0;
    p->outputMask = keep ? p->inputMask : kMaskStereo;
}

static std::int32_t rederive(VEK_TovraPostmix* p) {
    UpdatePostmixBypassMode(p);
    UpdatePostmixOutputChannelMask(p);
    return VEK_OK;
}

// ---- sizes and life cycle ---------------------------------------------------------------

std::uint32_t VEK_TovraPostmix_GetSizeof(const VEK_TovraPostmixCreateData* cd) {
    const VEK_TovraPostmixCreateData& d = create_data(cd);
    if (!create_data_ok(d)) return 0;
    const std::uint64_t bytes = vek_carve_measure([&](vek_carver_t& c) { (void)carve_core(c, d); });
    return bytes > 0xffffffffu ? 0 : static_cast<std::uint32_t>(bytes);
}

std::uint32_t VEK_TovraPostmix_GetSizeofWs(const VEK_TovraPostmixCreateData* cd) {
    const VEK_TovraPostmixCreateData& d = create_data(cd);
    if (!create_data_ok(d)) return 0;
    std::uint32_t bytes = 5256;  // the custom active-EQ block, converted in place
    const std::uint32_t parts[] = {
        4112,  // the graphic EQ's two band signals and the re-layout at 512 samples
        vek_postmix_suite_ws(),
        vek_postmix_virtualizer_ws(d.ossia),
        VEK_Oriel2_GetSizeofWs(),
    };
    for (std::uint32_t b : parts) bytes = b > bytes ? b : bytes;
    return bytes;
}

std::int32_t VEK_TovraPostmix_Create(void** out, void* mem, const VEK_TovraAllocator* alloc,
                                     const VEK_TovraPostmixCreateData* cd) {
    if (!out) return VEK_ERR_INVALID_ARG;
    *out = nullptr;
    const VEK_TovraPostmixCreateData& d = create_data(cd);
    if (!create_data_ok(d)) return VEK_ERR_INVALID_ARG;
    void* block = mem;
    void* drawn = nullptr;
    if (!block && alloc && alloc->alloc) {
        // One block for the whole core, carved exactly like caller memory, so that Destroy
        // gives back everything every component holds with one release.
        drawn = alloc->alloc(VEK_TovraPostmix_GetSizeof(&d), 0, alloc->user);
        block = drawn;
    }
    if (!block) return VEK_ERR_INVALID_ARG;
    if (!vek_is_aligned(block, kVekBlockAlign)) {
        if (drawn && alloc->free) alloc->free(drawn, alloc->user);
        return VEK_ERR_ALIGNMENT;
    }

    vek_carver_t c = vek_carver_begin(block);
    const Layout l = carve_core(c, d);
    if (l.result != 0) {
        if (drawn && alloc->free) alloc->free(drawn, alloc->user);
        return l.result;
    }
    VEK_TovraPostmix* p = l.inst;
    p->geqLeft = l.geq[0];
    p->geqRight = l.geq[1];
    p->aeqLeft = l.aeq[0];
    p->aeqRight = l.aeq[1];
    p->plena = l.plena;
    p->hpfLeft = l.hpf[0];
    p->hpfRight = l.hpf[1];
    p->ossia = l.ossia;
    p->oriel2 = l.oriel2;
    p->dcCutLeft = l.dcCut;
    p->dcCutRight = l.dcCut + 1;
    p->maxHpfOrder = kHpfOrder;
    p->virtualizerBlock = vek_postmix_virtualizer_block(d.ossia);
    p->block = drawn;
    *out = p;
    std::int32_t r = vek_flib_iir1_df1_f32_t_initialize(p->dcCutLeft, sDcCutHpfCoef);
    if (r < 0) return r;
    r = vek_flib_iir1_df1_f32_t_initialize(p->dcCutRight, sDcCutHpfCoef);
    if (r < 0) return r;
    (void)VEK_TovraPostmix_SetControlDefaults(p);
    return VEK_OK;
}

std::int32_t VEK_TovraPostmix_Destroy(void* inst, const VEK_TovraAllocator* alloc) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    (void)vek_flib_iir1_df1_f32_t_deinitialize(p->dcCutLeft);
    (void)vek_flib_iir1_df1_f32_t_deinitialize(p->dcCutRight);
    if (!alloc || !alloc->free || !p->block) return VEK_OK;
    void* block = p->block;
    p->block = nullptr;
    alloc->free(block, alloc->user);
    return VEK_OK;
}

// ---- defaults, rates, clean ---------------------------------------------------------------

std::int32_t VEK_TovraPostmix_SetControlDefaults(void* inst) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    p->enable = 1;
    p->outputDevice = 0;
    p->customHpf.order = 0;
    p->customAeq[0].iirOrder = 0;
    p->customAeq[1].iirOrder = 0;
    p->customPlenaHpf.order = 0;
    p->customPlenaXover.flag = 0;

    if (VEK_Limiter_InitConstants48k(&p->limiter) >= 0 && VEK_TovraPostmix_InitObj48k(p) >= 0) {
        p->sampleRate = 48000;
        rederive(p);
        if (vek_postmix_virtualizer_set_rate(p->ossia, 48000) >= 0)
            (void)VEK_Oriel2_SetSamplingRate(p->oriel2, 48000);
    }

    p->bypass44k = 0;
    p->bypass48k = 0;
    p->bypass88k96k = VEK_TOVRA_BYPASS_MODE_ON;
    p->bypass176k192k = VEK_TOVRA_BYPASS_MODE_ON;
    p->inputMask = kMaskStereo;
    rederive(p);

    p->gain = 0;
    p->linearGain = 1.0f;
    p->bypassGain = 0;
    p->linearBypassGain = 1.0f;
    p->limiterMasterVolume = 0;
    p->linearLimiterMasterVolume = 1.0f;
    p->limiter.masterVolume = 1.0f;
    p->hpfEnable = 0;
    BIX_IIR_SetEnable(p->hpfLeft, 0);
    BIX_IIR_SetEnable(p->hpfRight, 0);
    p->limiterEnable = 1;
    p->dcCutEnable = 1;

    vek_postmix_suite_defaults(p->plena);

    for (_BIXGEQ10BObj* g : {p->geqLeft, p->geqRight}) {
        BIX_GEQ10B_SetControlDefaults(g);
        (void)BIX_GEQ10B_SetEnable(g, 0);
        (void)BIX_GEQ10B_SetInputGain(g, 32767);
        for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(kBixGeq10bMaxBands); ++b)
            (void)BIX_GEQ10B_SetBandGain(g, b, 4096);
    }
    for (_BIXAEQObj* a : {p->aeqLeft, p->aeqRight}) {
        (void)BIX_AEQ_SetEnable(a, 0);
        (void)BIX_AEQ_SetInputGain(a, 32767);
        (void)BIX_AEQ_SetOutputGain(a, 32767);
        (void)BIX_AEQ_SetBypassGain(a, 32767);
    }
    vek_postmix_virtualizer_defaults(p->ossia);
    (void)VEK_Oriel2_SetControlDefaults(p->oriel2);
    (void)VEK_Oriel2_SetMode(p->oriel2, 0);
    return VEK_OK;
}

// 32, 44.1 and 48 kHz re-initialise every rate-dependent component. The upper rates only
// load the limiter's constants for their band and store the rate: nothing runs there but
// the bypass path, and the components that know only 32 to 48 kHz keep their last rate.
std::int32_t VEK_TovraPostmix_SetSampleRate(void* inst, std::int32_t rate) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    std::int32_t r;
    if (const VEK_TovraPostmixRate* t = rate_tables(rate)) {
        if ((r = VEK_Limiter_InitConstants48k(&p->limiter)) < 0) return r;
        if ((r = vek_postmix_init_rate(p, *t)) < 0) return r;
    } else if (vek_is_upper_rate(rate)) {
        if ((r = load_limiter_constants(&p->limiter, rate)) < 0) return r;
    }
    p->sampleRate = rate;
    rederive(p);
    if (vek_is_upper_rate(rate)) return VEK_OK;
    if ((r = vek_postmix_virtualizer_set_rate(p->ossia, rate)) < 0) return r;
    return VEK_Oriel2_SetSamplingRate(p->oriel2, rate);
}

std::int32_t VEK_TovraPostmix_GetSampleRate(void* inst, std::int32_t* rate) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    *rate = p->sampleRate;
    return VEK_OK;
}

std::int32_t vek_postmix_init_rate(void* inst, const VEK_TovraPostmixRate& rate) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    std::int32_t r;
    if ((r = rate.geqInit(p->geqLeft)) < 0) return r;
    if ((r = rate.geqInit(p->geqRight)) < 0) return r;
    if ((r = vek_postmix_suite_init(p->plena, rate.rate)) < 0) return r;
    InitializeVEKLimiter(&p->limiter);
    // The thresholds now follow the master volume in force; the cache says so, so that a
    // later change of the master volume (the defaults set it after this) is taken up at
    // the next call whatever volume the limiter last ran with.
    p->limiter.cachedMasterVolume = p->limiter.masterVolume;
    if ((r = vek_postmix_hpf_init(p, &p->customHpf.order, rate)) < 0) return r;
    if ((r = vek_postmix_aeq_init(p, reinterpret_cast<const std::uint32_t*>(p->customAeq), rate)) < 0) return r;
    const float* xoverLow = p->customPlenaXover.lowPass;
    const float* xoverHigh = p->customPlenaXover.highPass;
    if ((r = vek_postmix_suite_xover_init(p->plena, rate.rate, xoverLow, xoverHigh,
                                          static_cast<std::uint32_t>(p->customPlenaXover.flag))) < 0)
        return r;
    return vek_postmix_suite_hpf_init(p->plena, rate.rate, xoverLow, xoverHigh,
                                      static_cast<std::uint32_t>(p->customPlenaHpf.order),
                                      p->customPlenaHpf.coefs);
}

// From set (17 words: order, then the cascade set), or the rate's table when set is null
// or of order 0. The cascades reference their coefficients, so a set from elsewhere is
// first copied into the instance's own slot; the per-rate initializers pass the slot.
std::int32_t vek_postmix_hpf_init(void* inst, const std::int32_t* set, const VEK_TovraPostmixRate& rate) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    VEK_TovraPostmixHpfSet& slot = p->customHpf;
    std::int32_t order = 0;
    if (set) std::memcpy(&order, set, sizeof order);
    if (order < 0 || order > static_cast<std::int32_t>(p->maxHpfOrder)) return VEK_ERR_BAD_FORMAT;
    if (set && set != &slot.order) std::memmove(static_cast<void*>(&slot), set, sizeof slot);
    const float* coefs = slot.coefs;
    if (order == 0) {
        order = static_cast<std::int32_t>(kHpfOrder);
        coefs = rate.hpfCoefs;
    }
    std::int32_t r = BIX_IIR_InitObj(p->hpfLeft, order, coefs);
    if (r < 0) return r;
    return BIX_IIR_InitObj(p->hpfRight, order, coefs);
}

// Each active EQ from its channel's set in sets (two sets of 321 words, left then right),
// or the identity for a set of IIR order 0 or a null sets. The active EQ references its
// coefficients, so sets from elsewhere are first copied into the slots (the per-rate
// initializers pass the slots); orders beyond what a slot holds are refused before
// anything changes.
std::int32_t vek_postmix_aeq_init(void* inst, const std::uint32_t* sets, const VEK_TovraPostmixRate& rate) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    if (sets) {
        for (int ch = 0; ch < 2; ++ch) {
            std::int32_t orders[2];
            std::memcpy(orders, sets + ch * (sizeof(VEK_TovraPostmixAeqSet) / 4), sizeof orders);
            if (orders[0] < 0 || orders[0] > 2 * (kVekPostmixAeqIirCoefs - 1) / 5 ||
                orders[1] > kVekPostmixAeqFirCoefs - 2)
                return VEK_ERR_BAD_FORMAT;
        }
        if (sets != reinterpret_cast<const std::uint32_t*>(&p->customAeq[0]))
            std::memmove(static_cast<void*>(p->customAeq), sets, sizeof p->customAeq);
    }
    _BIXAEQObj* eq[2] = {p->aeqLeft, p->aeqRight};
    std::int32_t r = 0;
    for (int ch = 0; ch < 2; ++ch) {
        const VEK_TovraPostmixAeqSet& s = p->customAeq[ch];
        _BIXAEQFilterCfg cfg = *rate.aeqIdentity;
        if (sets && s.iirOrder != 0) cfg = _BIXAEQFilterCfg{s.iirOrder, s.firOrder > 0 ? s.firOrder : 0, s.iir, s.fir};
        r = BIX_AEQ_InitObj(eq[ch], &cfg);
        if (r < 0) return r;
    }
    return r;
}

std::int32_t VEK_TovraPostmix_CleanInternalBuffers(void* inst) {
    VEK_TovraPostmix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    std::int32_t first = 0;
    auto note = [&first](std::int32_t r) {
        if (first >= 0 && r < 0) first = r;
    };
    note(vek_postmix_virtualizer_clean(p->ossia));
    note(VEK_Oriel2_CleanInternalBuffers(p->oriel2));
    note(VEK_GEQ10B_CleanInternalBuffers(p->geqLeft));
    note(VEK_GEQ10B_CleanInternalBuffers(p->geqRight));
    note(VEK_AEQ_CleanInternalBuffers(p->aeqLeft));
    note(VEK_AEQ_CleanInternalBuffers(p->aeqRight));
    note(vek_postmix_suite_clean(p->plena));
    note(VEK_IIR_CleanInternalBuffers(p->hpfLeft, static_cast<int>(kHpfOrder)));
    note(VEK_IIR_CleanInternalBuffers(p->hpfRight, static_cast<int>(kHpfOrder)));
    note(vek_flib_iir1_df1_f32_t_reset_state(p->dcCutLeft));
    note(vek_flib_iir1_df1_f32_t_reset_state(p->dcCutRight));
    // The limiter's look-ahead holds the last samples: cleared too, so nothing from
    // before the reset comes out after it. Its constants stay those of the band in force.
    InitializeVEKLimiter(&p->limiter);
    p->limiter.cachedMasterVolume = p->limiter.masterVolume;
    note(load_limiter_constants(&p->limiter, p->sampleRate));
    return first;
}

// ---- controls ---------------------------------------------------------------------------

namespace {

std::int32_t set_flag(void* inst, std::uint32_t VEK_TovraPostmix::*field, std::uint32_t v) {
    return vek_stage_set_flag<VEK_TovraPostmix>(inst, field, v);
}

std::int32_t get_u32(void* inst, std::uint32_t VEK_TovraPostmix::*field, std::int32_t* v) {
    return vek_stage_get<VEK_TovraPostmix>(inst, field, v);
}

std::int32_t get_i32(void* inst, std::int32_t VEK_TovraPostmix::*field, std::int32_t* v) {
    return vek_stage_get<VEK_TovraPostmix>(inst, field, v);
}

// A milli-dB control and its linear gain.
std::int32_t set_gain(void* inst, std::int32_t VEK_TovraPostmix::*field, float VEK_TovraPostmix::*linear,
                      std::int32_t v, std::int32_t lo, std::int32_t hi) {
    VEK_TovraPostmix* p = core(inst);
    if (!p || v < lo || v > hi) return VEK_ERR_INVALID_ARG;
    p->*field = v;
    p->*linear = vek_linear_from_millidb(v);
    return VEK_OK;
}

std::int32_t set_band(void* inst, std::uint32_t VEK_TovraPostmix::*field, std::int64_t v, bool force_on) {
    return vek_stage_set_band<VEK_TovraPostmix>(inst, field, v, force_on, rederive);
}

}  // namespace

std::int32_t VEK_TovraPostmix_SetOutputDevice(void* inst, std::uint32_t v) {
    return set_flag(inst, &VEK_TovraPostmix::outputDevice, v);
}
std::int32_t VEK_TovraPostmix_GetOutputDevice(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::outputDevice, v);
}
std::int32_t VEK_TovraPostmix_SetGain(void* inst, std::int32_t v) {
    return set_gain(inst, &VEK_TovraPostmix::gain, &VEK_TovraPostmix::linearGain, v, kGainMin, kGainMax);
}
std::int32_t VEK_TovraPostmix_GetGain(void* inst, std::int32_t* v) {
    return get_i32(inst, &VEK_TovraPostmix::gain, v);
}
std::int32_t VEK_TovraPostmix_SetBypassGain(void* inst, std::int32_t v) {
    return set_gain(inst, &VEK_TovraPostmix::bypassGain, &VEK_TovraPostmix::linearBypassGain, v, kGainMin,
                    kGainMax);
}
std::int32_t VEK_TovraPostmix_GetBypassGain(void* inst, std::int32_t* v) {
    return get_i32(inst, &VEK_TovraPostmix::bypassGain, v);
}
std::int32_t VEK_TovraPostmix_SetLimiterMasterVolume(void* inst, std::int32_t v) {
    const std::int32_t r = set_gain(inst, &VEK_TovraPostmix::limiterMasterVolume,
                                    &VEK_TovraPostmix::linearLimiterMasterVolume, v, kMasterVolumeMin, 0);
    if (r == VEK_OK) core(inst)->limiter.masterVolume = core(inst)->linearLimiterMasterVolume;
    return r;
}
std::int32_t VEK_TovraPostmix_GetLimiterMasterVolume(void* inst, std::int32_t* v) {
    return get_i32(inst, &VEK_TovraPostmix::limiterMasterVolume, v);
}
std::int32_t VEK_TovraPostmix_SetHPFEnable(void* inst, std::uint32_t v) {
    const std::int32_t r = set_flag(inst, &VEK_TovraPostmix::hpfEnable, v);
    if (r != VEK_OK) return r;
    BIX_IIR_SetEnable(core(inst)->hpfLeft, v);
    BIX_IIR_SetEnable(core(inst)->hpfRight, v);
    return VEK_OK;
}
std::int32_t VEK_TovraPostmix_GetHPFEnable(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::hpfEnable, v);
}
std::int32_t VEK_TovraPostmix_SetLimiterEnable(void* inst, std::uint32_t v) {
    return set_flag(inst, &VEK_TovraPostmix::limiterEnable, v);
}
std::int32_t VEK_TovraPostmix_GetLimiterEnable(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::limiterEnable, v);
}
std::int32_t VEK_TovraPostmix_SetDcCutEnable(void* inst, std::uint32_t v) {
    return set_flag(inst, &VEK_TovraPostmix::dcCutEnable, v);
}
std::int32_t VEK_TovraPostmix_GetDcCutEnable(void* inst, std::int32_t* v) {
    if (!v) return VEK_ERR_INVALID_ARG;
    return get_u32(inst, &VEK_TovraPostmix::dcCutEnable, v);
}
std::int32_t VEK_TovraPostmix_SetBypassMode44kHz(void* inst, std::uint32_t v) {
    return set_band(inst, &VEK_TovraPostmix::bypass44k, v, false);
}
std::int32_t VEK_TovraPostmix_GetBypassMode44kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::bypass44k, v);
}
std::int32_t VEK_TovraPostmix_SetBypassMode48kHz(void* inst, std::uint32_t v) {
    return set_band(inst, &VEK_TovraPostmix::bypass48k, v, false);
}
std::int32_t VEK_TovraPostmix_GetBypassMode48kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::bypass48k, v);
}
std::int32_t VEK_TovraPostmix_SetBypassMode8896kHz(void* inst, std::int32_t v) {
    return set_band(inst, &VEK_TovraPostmix::bypass88k96k, v, true);
}
std::int32_t VEK_TovraPostmix_GetBypassMode8896kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::bypass88k96k, v);
}
std::int32_t VEK_TovraPostmix_SetBypassMode176192kHz(void* inst, std::int32_t v) {
    return set_band(inst, &VEK_TovraPostmix::bypass176k192k, v, true);
}
std::int32_t VEK_TovraPostmix_GetBypassMode176192kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::bypass176k192k, v);
}

std::int32_t VEK_TovraPostmix_SetInputChannelMask(void* inst, std::uint32_t lo, std::uint32_t hi) {
    return vek_stage_set_input_mask<VEK_TovraPostmix>(inst, lo, hi, rederive);
}
std::int32_t VEK_TovraPostmix_GetInputChannelMask(void* inst, VEK_TovraChannelMask* v) {
    return vek_stage_get_mask<VEK_TovraPostmix>(inst, &VEK_TovraPostmix::inputMask, v);
}
std::int32_t VEK_TovraPostmix_GetOutputChannelMask(void* inst, VEK_TovraChannelMask* v) {
    return vek_stage_get_mask<VEK_TovraPostmix>(inst, &VEK_TovraPostmix::outputMask, v);
}

std::int32_t VEK_TovraPostmix_SetEnable(void* inst, std::uint32_t v) {
    return set_flag(inst, &VEK_TovraPostmix::enable, v);
}
std::int32_t VEK_TovraPostmix_GetEnable(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::enable, v);
}

std::int32_t VEK_TovraPostmix_SetBypassMode(void* inst, std::int32_t on) {
    return vek_stage_set_bypass_mode<VEK_TovraPostmix>(inst, on);
}
std::int32_t VEK_TovraPostmix_GetBypassMode(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPostmix::effectiveBypassMode, v);
}

// Fields in a fixed order; the first refusal ends the call with the earlier fields
// applied. The high-pass order (word 3) is fixed at creation and not read.
std::int32_t VEK_TovraPostmix_SetControls(void* inst, const VEK_TovraPostmixControls* rec) {
    VEK_TovraPostmix* p = core(inst);
    if (!p || !rec) return VEK_ERR_INVALID_ARG;
    std::int32_t r;
    if ((r = VEK_TovraPostmix_SetEnable(p, rec->enable)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetOutputDevice(p, rec->outputDevice)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetLimiterEnable(p, rec->limiterEnable)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetDcCutEnable(p, rec->dcCutEnable)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetGain(p, rec->gain)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetSampleRate(p, rec->sampleRate)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetHPFEnable(p, rec->hpfEnable)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetBypassMode44kHz(p, rec->bypass44k)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetBypassMode48kHz(p, rec->bypass48k)) < 0) return r;
    if ((r = set_band(p, &VEK_TovraPostmix::bypass88k96k, rec->bypass88k96k, true)) < 0) return r;
    if ((r = set_band(p, &VEK_TovraPostmix::bypass176k192k, rec->bypass176k192k, true)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetLimiterMasterVolume(p, rec->limiterMasterVolume)) < 0) return r;
    if ((r = VEK_TovraPostmix_SetBypassGain(p, rec->bypassGain)) < 0) return r;
    return VEK_OK;
}

std::int32_t VEK_TovraPostmix_GetControls(void* inst, VEK_TovraPostmixControls* rec) {
    VEK_TovraPostmix* p = core(inst);
    if (!p || !rec) return VEK_ERR_INVALID_ARG;
    rec->enable = p->enable;
    rec->outputDevice = p->outputDevice;
    rec->gain = p->gain;
    rec->limiterEnable = p->limiterEnable;
    rec->dcCutEnable = p->dcCutEnable;
    rec->sampleRate = p->sampleRate;
    rec->hpfEnable = p->hpfEnable;
    rec->bypass44k = p->bypass44k;
    rec->bypass48k = p->bypass48k;
    rec->bypass88k96k = p->bypass88k96k;
    rec->bypass176k192k = p->bypass176k192k;
    rec->limiterMasterVolume = p->limiterMasterVolume;
    rec->bypassGain = p->bypassGain;
    return VEK_OK;
}

std::int32_t VEK_TovraPostmix_GetVersion(const char** version) {
    if (!version) return VEK_ERR_INVALID_ARG;
    *version = vek_tovra_pkg_version_string;
    return VEK_OK;
}

_BIX_Plena_Obj_t* VEK_TovraPostmix_GetPlenaObj(void* inst) { return inst ? core(inst)->plena : nullptr; }
_BIXGEQ10BObj* VEK_TovraPostmix_GetLeftGeq10bObj(void* inst) { return inst ? core(inst)->geqLeft : nullptr; }
_BIXGEQ10BObj* VEK_TovraPostmix_GetRightGeq10bObj(void* inst) { return inst ? core(inst)->geqRight : nullptr; }
_BIXAEQObj* VEK_TovraPostmix_GetLeftAeqObj(void* inst) { return inst ? core(inst)->aeqLeft : nullptr; }
_BIXAEQObj* VEK_TovraPostmix_GetRightAeqObj(void* inst) { return inst ? core(inst)->aeqRight : nullptr; }
void* VEK_TovraPostmix_GetOssiaObj(void* inst) { return inst ? core(inst)->ossia : nullptr; }
void* VEK_TovraPostmix_GetOriel2Obj(void* inst) { return inst ? core(inst)->oriel2 : nullptr; }
_BIXIIRObj* VEK_TovraPostmix_GetLeftHpfObj(void* inst) { return inst ? core(inst)->hpfLeft : nullptr; }
_BIXIIRObj* VEK_TovraPostmix_GetRightHpfObj(void* inst) { return inst ? core(inst)->hpfRight : nullptr; }

// ---- the postmix chain ---------------------------------------------------------------

namespace {

void scale_planes(float* const* planes, std::int32_t nch, float g, std::uint32_t n) {
    for (std::int32_t c = 0; c < nch; ++c) vek_flib_array_multiply_by_scalar_f32_inplace(planes[c], g, n);
}

// A single channel is a mono signal for both sides, whatever its mask bit.
bool is_mono(std::int32_t nch, std::uint32_t maskLo) { return maskLo == 0x1 || nch == 1; }

// Whether the layout of nch channels goes through the up-mix before anything else.
bool needs_upmix(std::int32_t nch, std::uint32_t maskLo) {
    return (nch >= 3 && nch <= 5) || (maskLo & kBitCentreSurround) != 0;
}

// The loudspeaker re-layout to stereo: a single channel doubled, three or more up-mixed
// where needed and mixed down; one or two channels as they are. Channels after it.
std::int32_t to_stereo(float** in, std::int32_t nch, std::uint32_t maskLo, std::int32_t n, float* ws,
                       std::int32_t* channels) {
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    *channels = nch;
    if (is_mono(nch, maskLo)) {
        vek_flib_array_copy_f32(in[0], in[1], un);
        *channels = 2;
        return 0;
    }
    if (nch < 3) return 0;
    std::int32_t count = nch;
    std::uint32_t mask = maskLo;
    std::int32_t r;
    if (needs_upmix(nch, maskLo)) {
        if ((r = VEK_Tovra_Upmixto6Channel(in, nch, maskLo, n, ws)) < 0) return r;
        if (nch <= 5) {
            count = 6;
            mask = kMask51;
        } else {
            count = (maskLo & kBitLfe) ? 8 : 7;
            mask = (maskLo & kBitLfe) ? kMask71 : kMask71NoLfe;
        }
    }
    float* pair[2] = {in[0], in[1]};
    if ((r = VEK_Tovra_DownmixtoStereo(in, pair, count, mask, n, ws)) < 0) return r;
    *channels = 2;
    return r;
}

// The headphone re-layout for the virtualizer: mono doubled, L/R/LFE mixed down, 3 to 5
// channels into the 5.1 slots, layouts with a centre surround into the 7.1 slots.
std::int32_t for_virtualizer(float** in, std::int32_t nch, std::uint32_t maskLo, std::int32_t n, float* ws,
                             std::int32_t* channels, std::uint32_t* mask) {
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    *channels = nch;
    *mask = maskLo;
    std::int32_t r = 0;
    if (is_mono(nch, maskLo)) {
        vek_flib_array_copy_f32(in[0], in[1], un);
        *channels = 2;
        *mask = kMaskStereo;
    } else if (maskLo == 0x26) {
        float* pair[2] = {in[0], in[1]};
        if ((r = VEK_Tovra_DownmixtoStereo(in, pair, nch, maskLo, n, ws)) < 0) return r;
        *channels = 2;
        *mask = kMaskStereo;
    } else if (nch >= 3 && nch <= 5) {
        if ((r = VEK_Tovra_Upmixto6Channel(in, nch, maskLo, n, ws)) < 0) return r;
        *channels = 6;
        *mask = kMask51;
    } else if (maskLo & kBitCentreSurround) {
        if ((r = VEK_Tovra_Upmixto6Channel(in, nch, maskLo, n, ws)) < 0) return r;
        *channels = (maskLo & kBitLfe) ? 8 : 7;
        *mask = (maskLo & kBitLfe) ? kMask71 : kMask71NoLfe;
    }
    return r;
}

// Every sample of x clamped to [-1, 1], four at a time from the first 16-byte boundary.
// A NaN becomes -1 in the head and tail as in the vector body.
inline float clip_one(float x) {
    const float t = x > -1.0f ? x : -1.0f;
    return t < 1.0f ? t : 1.0f;
}

void hard_clip(float* x, std::uint32_t n) {
    std::uint32_t i = 0;
    while (i < n && (reinterpret_cast<std::uintptr_t>(x + i) & 15u) != 0) {
        x[i] = clip_one(x[i]);
        ++i;
    }
    const __m128 lo = _mm_set1_ps(-1.0f);
    const __m128 hi = _mm_set1_ps(1.0f);
    for (; i + 4 <= n; i += 4) _mm_store_ps(x + i, _mm_min_ps(_mm_max_ps(_mm_load_ps(x + i), lo), hi));
    for (; i < n; ++i) x[i] = clip_one(x[i]);
}

// The common tail of both devices, from the rendered pair in out[0..1].
std::int32_t common_tail(VEK_TovraPostmix* p, float** in, float** out, std::int32_t n, void* ws) {
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    std::int32_t r;
    for (std::int32_t b = 0; b < n / kEqBlock; ++b) {
        float* bin[2] = {out[0] + b * kEqBlock, out[1] + b * kEqBlock};
        float* bout[2] = {in[0] + b * kEqBlock, in[1] + b * kEqBlock};
        if ((r = VEK_Oriel2_Process(p->oriel2, bin, bout, 2, kEqBlock, ws)) < 0) return r;
    }
    vek_flib_array_multiply_by_scalar_f32_inplace(in[0], p->linearGain, un);
    vek_flib_array_multiply_by_scalar_f32_inplace(in[1], p->linearGain, un);
    if ((r = BIX_GEQ10B_ProcessStereo(p->geqLeft, p->geqRight, in[0], in[1], n, ws)) < 0) return r;
    if ((r = BIX_AEQ_ProcessStereo(p->aeqLeft, p->aeqRight, in[0], in[1], out[0], out[1], n)) < 0) return r;
    if (p->dcCutEnable == 1) {
        if ((r = vek_flib_iir1_df1_f32_t_filter_stereo(p->dcCutLeft, p->dcCutRight, out[0], out[0], out[1], out[1],
                                                       un)) < 0)
            return r;
    }
    if (p->limiterEnable == 1) {
        VEKLimiter(out, 2, n, &p->limiter);
    } else {
        hard_clip(out[0], un);
        hard_clip(out[1], un);
    }
    return r;
}

std::int32_t process_full(VEK_TovraPostmix* p, float** in, float** out, std::int32_t nch,
                          std::uint32_t maskLo, std::int32_t n, void* ws) {
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    float* const fws = static_cast<float*>(ws);
    std::int32_t channels = nch;
    std::int32_t r;
    if (p->outputDevice == 1) {
        scale_planes(in, nch, kHeadroom, un);
        std::uint32_t mask = maskLo;
        if ((r = for_virtualizer(in, nch, maskLo, n, fws, &channels, &mask)) < 0) return r;
        if ((r = vek_postmix_virtualizer_process(p->ossia, in, out, channels, mask, n, ws)) < 0) return r;
    } else {
        if ((r = to_stereo(in, nch, maskLo, n, fws, &channels)) < 0) return r;
        for (std::int32_t b = 0; b < n / kSuiteBlock; ++b) {
            BIXStereoCh pair{in[0] + b * kSuiteBlock, in[1] + b * kSuiteBlock};
            if ((r = vek_postmix_suite_process(p->plena, &pair, ws)) < 0) return r;
        }
        for (std::int32_t c = 0; c < 2; ++c) vek_flib_array_multiply_by_scalar_f32(in[c], out[c], kHeadroom, un);
        BIX_IIR_ProcessStereo(p->hpfLeft, p->hpfRight, out[0], out[1], n);
    }
    return common_tail(p, in, out, n, ws);
}

std::int32_t process_bypass(VEK_TovraPostmix* p, float** in, float** out, std::int32_t nch,
                            std::uint32_t maskLo, std::int32_t n, void* ws) {
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    const std::uint32_t mode = p->effectiveBypassMode;
    std::int32_t channels = nch;
    std::int32_t r = 0;
    if (!(mode & VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT)) {
        if ((r = to_stereo(in, nch, maskLo, n, static_cast<float*>(ws), &channels)) < 0) return r;
    }
    for (std::int32_t c = 0; c < channels; ++c) {
        if (mode & VEK_TOVRA_BYPASS_MODE_NO_BYPASS_GAIN)
            vek_flib_array_copy_f32(in[c], out[c], un);
        else
            vek_flib_array_multiply_by_scalar_f32(in[c], out[c], p->linearBypassGain, un);
    }
    if (!(mode & VEK_TOVRA_BYPASS_MODE_NO_HEADROOM)) scale_planes(out, channels, kHeadroom, un);
    if (mode & VEK_TOVRA_BYPASS_MODE_NO_LIMITER) return r;
    if (p->limiterEnable == 1) VEKLimiter(out, channels, n, &p->limiter);
    return r;
}

// Output planes of a path, before anything is touched.
std::int32_t output_channels(const VEK_TovraPostmix* p, std::int32_t nch) {
    if (p->effectiveBypassMode != 0 && (p->effectiveBypassMode & VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT)) return nch;
    return 2;
}

// Whether every component the path runs takes n samples: the EQ engine its 256-sample
// blocks, the surround suite its 64, the virtualizer exactly its block, the limiter
// multiples of its block, and every buffer and scratch area at most one 512-sample frame.
bool length_ok(const VEK_TovraPostmix* p, std::int32_t nch, std::uint32_t maskLo, std::int32_t n) {
    if (n < 0) return false;
    const std::uint32_t mode = p->effectiveBypassMode;
    bool limiter = p->limiterEnable == 1;
    bool bounded;
    if (mode == 0) {
        if (n % kEqBlock != 0) return false;
        if (p->outputDevice == 1 && n != 0 && n != static_cast<std::int32_t>(p->virtualizerBlock)) return false;
        bounded = true;
    } else {
        limiter = limiter && !(mode & VEK_TOVRA_BYPASS_MODE_NO_LIMITER);
        // Copies and gains take any length; only a re-layout needs the scratch area.
        bounded = limiter || (!(mode & VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT) && nch >= 3 && maskLo != 0x1);
    }
    if (bounded && n > kFrameMax) return false;
    if (limiter && p->limiter.blockLength > 0 && n % p->limiter.blockLength != 0) return false;
    return true;
}

}  // namespace

// The postmix chain.
//
// Full path (effective bypass mode 0):
//   loudspeakers: to stereo (a single channel doubled; three or more up-mixed where the
//     layout needs it and mixed down), the surround suite per 64 samples in place, x16
//     into the output planes, the output high-pass;
//   headphones: every channel x16, re-laid for the virtualizer (stereo, 5.1 or the 7.1
//     slots), the virtualizer into output planes 0 and 1;
//   then for both: the EQ engine per 256 samples (output planes to input planes), the
//   gain, the graphic EQ in place, the active EQ into the output planes, the DC cut, and
//   the limiter or a hard clip to +-1.
// Bypass path: to stereo unless the layout is kept, the bypass gain (or a copy), x16
// unless the headroom is skipped, the limiter unless it is skipped or disabled.
// A length that a component of the path cannot take is refused with -10012 before
// anything runs. Every return leaves the caller's eight plane entries in their order.
std::int32_t VEK_TovraPostmix_Process(void* inst, VEK_TovraChannelPlanes* in, VEK_TovraChannelPlanes* out,
                                      std::int32_t nch, std::uint32_t maskLo, std::int32_t n, void* ws) {
    VEK_TovraPostmix* p = core(inst);
    if (!p || !in || !out || !ws) return VEK_ERR_INVALID_ARG;
    if (nch < 1 || nch > 8) return VEK_ERR_INVALID_ARG;
    for (int c = 0; c < 8; ++c)
        if (!in[c]) return VEK_ERR_INVALID_ARG;
    const std::int32_t outputs = output_channels(p, nch);
    for (std::int32_t c = 0; c < outputs; ++c)
        if (!out[c]) return VEK_ERR_INVALID_ARG;
    if (!length_ok(p, nch, maskLo, n)) return VEK_ERR_BAD_FORMAT;
    if (n == 0) return VEK_OK;
    VekPlaneGuard guard(in);
    if (p->effectiveBypassMode != 0) return process_bypass(p, in, out, nch, maskLo, n, ws);
    return process_full(p, in, out, nch, maskLo, n, ws);
}
