/*
 * Binds the shared bix_hf stage code to this stage's object type, constants and per-rate filters.
 * Creation, rate setup and processing forward to that code, which works on the filter pointer,
 * state and controls held in the object.
 */
#include "effects/surround/bix_aclar.h"

#include "effects/surround/bix_hf_stage.h"

namespace {

// 4.0 is the factor on the level and 0.71 the default bypass gain. At the default level of 0.4 the
// filtered signal is scaled by 4 x 0.4 = 1.6.
constexpr bix_hf::Traits<BixBiquadStep> kAclar = {4.0f, 0.71f};

}  // namespace

std::uint32_t BIX_Aclar_GetObjSize(void) { return bix_hf::size<_BIXAclarObj>(); }

std::int32_t BIX_Aclar_CreateObj(_BIXAclarObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user) {
    return bix_hf::create(obj, mem, alloc, user, kAclar);
}

void BIX_Aclar_SetControlDefaults(_BIXAclarObj* obj) { bix_hf::set_defaults(obj, kAclar); }

std::int32_t BIX_Aclar_InitObj32k(_BIXAclarObj* obj) { return bix_hf::init_rate(obj, kAclarFilter32k); }
std::int32_t BIX_Aclar_InitObj44k(_BIXAclarObj* obj) { return bix_hf::init_rate(obj, kAclarFilter44k); }
std::int32_t BIX_Aclar_InitObj48k(_BIXAclarObj* obj) { return bix_hf::init_rate(obj, kAclarFilter48k); }

std::int32_t VEK_ACLAR_CleanInternalBuffers(_BIXAclarObj* obj) {
    bix_hf::clear(obj);
    return BIX_OK;
}

std::int32_t BIX_Aclar_FilterProcess(_BIXAclarObj* obj, float* buf, int n) {
    return bix_hf::filter_process(obj, buf, n, kAclar);
}

std::int32_t BIX_Aclar_Process(_BIXAclarObj* obj, float* buf, int n, void* ws) {
    return bix_hf::process(obj, buf, n, ws, kAclar);
}

std::int32_t BIX_Aclar_SetLevel(_BIXAclarObj* obj, BIXFxpQ15 level) { return bix_hf::set_level(obj->level, level); }
std::int32_t BIX_Aclar_CheckLevel(BIXFxpQ15 level) { return bix_hf::check_level(level); }
// A level reads back as it was set: 20000 is stored as 20000 / 32767, and times 32768 that is
// about 20000.61, truncated to 20000. The top value 32767 is stored as 1.0 and relies on the
// clamp.
BIXFxpQ15 BIX_Aclar_GetLevel(const _BIXAclarObj* obj) { return bix_float_to_q15(obj->level); }
// Stored without a check, so 5 is accepted and reads back as 5, not 1.
std::int32_t BIX_Aclar_SetEnable(_BIXAclarObj* obj, std::uint32_t enable) {
    obj->enable = enable;
    return BIX_OK;
}
std::uint32_t BIX_Aclar_GetEnable(const _BIXAclarObj* obj) { return obj->enable; }
std::int32_t BIX_Aclar_SetInputGain(_BIXAclarObj* obj, float gain) { return bix_hf::set_gain(obj->inputGain, gain); }
float BIX_Aclar_GetInputGain(const _BIXAclarObj* obj) { return obj->inputGain; }
std::int32_t BIX_Aclar_SetOutputGain(_BIXAclarObj* obj, float gain) { return bix_hf::set_gain(obj->outputGain, gain); }
float BIX_Aclar_GetOutputGain(const _BIXAclarObj* obj) { return obj->outputGain; }
std::int32_t BIX_Aclar_SetBypassGain(_BIXAclarObj* obj, float gain) { return bix_hf::set_gain(obj->bypassGain, gain); }
float BIX_Aclar_GetBypassGain(const _BIXAclarObj* obj) { return obj->bypassGain; }
