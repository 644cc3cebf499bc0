// The suite and the virtualizer as the postmix core drives them.
//
// NOT WIRED YET: neither component is built into the library so far. Their steps place
// nothing and their set-up calls do nothing; their Process refuses (-10001), so the
// loudspeaker and headphone full paths return that code instead of rendering.
#include "pipeline/vek-tovra-postmix-parts.h"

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

bool vek_postmix_virtualizer_sizes_ok(const std::uint32_t*) { return true; }
std::uint32_t vek_postmix_virtualizer_ws(const std::uint32_t*) { return 0; }
std::uint32_t vek_postmix_virtualizer_block(const std::uint32_t* cd) { return cd[3]; }
std::int32_t vek_postmix_virtualizer_carve(vek_carver_t&, const std::uint32_t*, void**) { return 0; }
void vek_postmix_virtualizer_defaults(void*) {}
std::int32_t vek_postmix_virtualizer_set_rate(void*, std::int32_t) { return 0; }
std::int32_t vek_postmix_virtualizer_clean(void*) { return 0; }
std::int32_t vek_postmix_virtualizer_process(void*, float**, float**, std::int32_t, std::uint32_t, std::int32_t,
                                             void*) {
    return VEK_ERR_UNSUPPORTED;
}
