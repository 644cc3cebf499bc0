// The postmix core's view of its two rendering components, the loudspeaker surround suite
// and the headphone virtualizer: their carve steps, sizes, defaults, rates, clean and
// processing, in the calls the core makes.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

struct _BIX_Plena_Obj_t;

// The suite, for an output high-pass of hpfOrder.
std::int32_t vek_postmix_suite_carve(vek_carver_t& c, std::uint32_t hpfOrder, _BIX_Plena_Obj_t** obj);
std::uint32_t vek_postmix_suite_ws(void);
void vek_postmix_suite_defaults(_BIX_Plena_Obj_t* s);
std::int32_t vek_postmix_suite_init(_BIX_Plena_Obj_t* s, std::int32_t rate);
std::int32_t vek_postmix_suite_xover_init(_BIX_Plena_Obj_t* s, std::int32_t rate, const float* lowPass,
                                          const float* highPass, std::uint32_t flag);
std::int32_t vek_postmix_suite_hpf_init(_BIX_Plena_Obj_t* s, std::int32_t rate, const float* lowPass,
                                        const float* highPass, std::uint32_t order, const float* coefs);
std::int32_t vek_postmix_suite_clean(_BIX_Plena_Obj_t* s);
std::int32_t vek_postmix_suite_process(_BIX_Plena_Obj_t* s, BIXStereoCh* io, void* ws);

// The virtualizer, for the four words of its create data.
bool vek_postmix_virtualizer_sizes_ok(const std::uint32_t cd[4]);
std::uint32_t vek_postmix_virtualizer_ws(const std::uint32_t cd[4]);
std::uint32_t vek_postmix_virtualizer_block(const std::uint32_t cd[4]);
std::int32_t vek_postmix_virtualizer_carve(vek_carver_t& c, const std::uint32_t cd[4], void** obj);
void vek_postmix_virtualizer_defaults(void* v);
std::int32_t vek_postmix_virtualizer_set_rate(void* v, std::int32_t rate);
std::int32_t vek_postmix_virtualizer_clean(void* v);
std::int32_t vek_postmix_virtualizer_process(void* v, float** in, float** out, std::int32_t nch,
                                             std::uint32_t mask, std::int32_t n, void* ws);
