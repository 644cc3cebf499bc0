// The suite and the virtualizer as the postmix core drives them.
//
// NOT WIRED YET: the surround suite is not built into the library so far. Its step places
// nothing and its set-up calls do nothing; its Process refuses (-10001), so the
// loudspeaker full path returns that code instead of rendering.
#include "pipeline/vek-tovra-postmix-parts.h"

#include <cstring>

#include "headphone/vek-ossia-api.h"
#include "vek-tovra.h"

std::int32_t vek_postmix_suite_carve(vek_carver_t&, std::uint32_t, _BIX_Plena_Obj_t** obj) {
    (void)obj;
    return 0;
}
std::uint32_t vek_postmix_suite_ws(void) { return 0; }
void vek_postmix_suite_defaults(_BIX_Plena_Obj_t*) {}
std::int32_t vek_postmix_suite_init(_BIX_Plena_Obj_t*, std::int32_t) { return 0; }
std::int32_t vek_postmix_suite_xover_init(_BIX_Plena_Obj_t*, std::int32_t, const float*, const float*,
                                          std::uint32_t) {
    return 0;
}
std::int32_t vek_postmix_suite_hpf_init(_BIX_Plena_Obj_t*, std::int32_t, const float*, const float*,
                                        std::uint32_t, const float*) {
    return 0;
}
std::int32_t vek_postmix_suite_clean(_BIX_Plena_Obj_t*) { return 0; }
std::int32_t vek_postmix_suite_process(_BIX_Plena_Obj_t*, BIXStereoCh*, void*) { return VEK_ERR_UNSUPPORTED; }

namespace {

VEK_OSSIA_CreateData virtualizer_create_data(const std::uint32_t cd[4]) {
    VEK_OSSIA_CreateData d;
    static_assert(sizeof d == 4 * sizeof cd[0]);
    std::memcpy(&d, cd, sizeof d);
    return d;
}

}  // namespace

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
