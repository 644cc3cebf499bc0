// The suite and the virtualizer as the postmix core drives them.
#include "pipeline/vek-tovra-postmix-parts.h"

#include <cstring>

#include "effects/surround/bix_plena.h"
#include "headphone/vek-ossia-api.h"
#include "vek-tovra.h"

namespace {

using SuiteInit = std::int32_t (*)(_BIX_Plena_Obj_t*, const _BIX_Plena_FiltersConfig_t*);

// The suite's initializers of one rate: per-rate, crossover, high-pass.
struct SuiteRate {
    // The three entries share one signature, so the wrappers below pick a member instead of each
    // switching on the rate. init is called with a null configuration, xover and hpf with a filled
    // one.
    SuiteInit init, xover, hpf;
};

// Matches 32000, 44100 and 48000 exactly and yields null for any other rate, which the callers
// turn into VEK_ERR_BAD_FORMAT before the suite object is touched. The tables have static storage,
// so the returned pointer outlives the call.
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

}  // namespace

// One block of the suite's size; its Create places its pieces in that block in the order
// its size query counts them.
std::int32_t vek_postmix_suite_carve(vek_carver_t& c, std::uint32_t hpfOrder, _BIX_Plena_Obj_t** obj) {
    // The size query and Create below must see the same hpfOrder, because the block is sized for
    // the pieces that Create then places in it.
    void* block = vek_carve(c, BIX_Plena_GetObjSize(&hpfOrder));
    // Getting no block is not reported as an error: the step returns 0 and leaves *obj as it was,
    // so a carver that is merely adding up sizes can run through this same code.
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

// Runs the crossover initializer of the given rate with the caller's filters; flag travels in the
// third member of the configuration.
std::int32_t vek_postmix_suite_xover_init(_BIX_Plena_Obj_t* s, std::int32_t rate, const float* lowPass,
                                          const float* highPass, std::uint32_t flag) {
    const SuiteRate* r = suite_rate(rate);
    if (!r) return VEK_ERR_BAD_FORMAT;
    // The members are filled by position, so their order must follow the struct. The crossover has
    // no coefficient table to hand over, hence the null in the last place. The record itself lives
    // on the stack and ends with this call.
    const _BIX_Plena_FiltersConfig_t cfg{lowPass, highPass, flag, nullptr};
    return r->xover(s, &cfg);
}

std::int32_t vek_postmix_suite_hpf_init(_BIX_Plena_Obj_t* s, std::int32_t rate, const float* lowPass,
                                        const float* highPass, std::uint32_t order, const float* coefs) {
    const SuiteRate* r = suite_rate(rate);
    if (!r) return VEK_ERR_BAD_FORMAT;
    // Here the third member carries the high-pass order, where the crossover call puts its flag,
    // and the last one carries the coefficients.
    const _BIX_Plena_FiltersConfig_t cfg{lowPass, highPass, order, coefs};
    return r->hpf(s, &cfg);
}

std::int32_t vek_postmix_suite_clean(_BIX_Plena_Obj_t* s) { return VEK_PLENA_CleanInternalBuffers(s); }
std::int32_t vek_postmix_suite_process(_BIX_Plena_Obj_t* s, BIXStereoCh* io, void* ws) {
    return BIX_Plena_Process(s, io, ws);
}

namespace {

// Copies the four words bytewise into the typed record, which avoids reading the array through a
// pointer of another type. The assertion stops the build if the record ever stops being exactly
// four words long.
VEK_OSSIA_CreateData virtualizer_create_data(const std::uint32_t cd[4]) {
    VEK_OSSIA_CreateData d;
    static_assert(sizeof d == 4 * sizeof cd[0]);
    std::memcpy(&d, cd, sizeof d);
    return d;
}

}  // namespace

// A size of zero from either query counts as a refusal of the create data, so this can be asked
// before any memory is laid out.
bool vek_postmix_virtualizer_sizes_ok(const std::uint32_t cd[4]) {
    const VEK_OSSIA_CreateData d = virtualizer_create_data(cd);
    return VEK_OSSIA_GetSizeof(&d) != 0 && VEK_OSSIA_GetSizeofWs(&d) != 0;
}
std::uint32_t vek_postmix_virtualizer_ws(const std::uint32_t cd[4]) {
    const VEK_OSSIA_CreateData d = virtualizer_create_data(cd);
    return VEK_OSSIA_GetSizeofWs(&d);
}
std::uint32_t vek_postmix_virtualizer_block(const std::uint32_t cd[4]) {
    // Reads the member by name, so the callers need not know which of the four words holds it.
    return virtualizer_create_data(cd).blockSize;
}
// One block of the virtualizer's size; its Create draws its pieces from that block
// through the bump record, in the order its size query counts them.
std::int32_t vek_postmix_virtualizer_carve(vek_carver_t& c, const std::uint32_t cd[4], void** obj) {
    const VEK_OSSIA_CreateData d = virtualizer_create_data(cd);
    // The record that sizes the block is also the one given to Create, which keeps the two in
    // agreement. As with the suite, no block means a return of 0 with *obj unchanged.
    void* block = vek_carve(c, VEK_OSSIA_GetSizeof(&d));
    if (!block) return 0;
    return VEK_OSSIA_Create(obj, block, nullptr, &d);
}
// The downmix mode comes second, so that the component's own defaults cannot overwrite it.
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
