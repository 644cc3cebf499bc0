/*
 * Binds the shared bix_hf stage code to this object type, its constants and its rate tables, so
 * each entry point is a thin forward or a plain field access.
 */
#include "effects/surround/bix_nitid.h"

#include "effects/surround/bix_hf_stage.h"

namespace {

// Creation, the defaults and both process forms take this one set, so a change here reaches them
// all.
constexpr bix_hf::Traits<BixFirstOrderStep> kNitid = {1.0f, 0.707f};

}  // namespace

std::uint32_t BIX_Nitid_GetObjSize(void) { return bix_hf::size<_BIXNitidObj>(); }

std::int32_t BIX_Nitid_CreateObj(_BIXNitidObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                 void* user) {
    return bix_hf::create(obj, mem, alloc, user, kNitid);
}

void BIX_Nitid_SetControlDefaults(_BIXNitidObj* obj) { bix_hf::set_defaults(obj, kNitid); }

std::int32_t BIX_Nitid_InitObj32k(_BIXNitidObj* obj) { return bix_hf::init_rate(obj, kNITIDFilter32k); }
std::int32_t BIX_Nitid_InitObj44k(_BIXNitidObj* obj) { return bix_hf::init_rate(obj, kNITIDFilter44k); }
std::int32_t BIX_Nitid_InitObj48k(_BIXNitidObj* obj) { return bix_hf::init_rate(obj, kNITIDFilter48k); }

std::int32_t VEK_Nitid_CleanInternalBuffers(_BIXNitidObj* obj) {
    bix_hf::clear(obj);
    return BIX_OK;
}

std::int32_t BIX_Nitid_FilterProcess(_BIXNitidObj* obj, float* buf, int n) {
    return bix_hf::filter_process(obj, buf, n, kNitid);
}

// With the creation values, a tone near the top of the band leaves at about 0.5 x (1 + 0.4 x
// 1.995) = 0.9 of its input.
std::int32_t BIX_Nitid_Process(_BIXNitidObj* obj, float* buf, int n, void* ws) {
    return bix_hf::process(obj, buf, n, ws, kNitid);
}

std::int32_t BIX_Nitid_SetLevel(_BIXNitidObj* obj, BIXFxpQ15 level) { return bix_hf::set_level(obj->level, level); }
std::int32_t BIX_Nitid_CheckLevel(BIXFxpQ15 level) { return bix_hf::check_level(level); }
// The two scales differ by one step: 9830 is stored as about 0.29999 and reads back as 9830.3,
// truncated to 9830, while 32767 is stored as 1.0 and needs the clamp.
BIXFxpQ15 BIX_Nitid_GetLevel(const _BIXNitidObj* obj) { return bix_float_to_q15(obj->level); }
std::int32_t BIX_Nitid_SetEnable(_BIXNitidObj* obj, std::uint32_t enable) {
    // The Plena suite runs the filter form and tests its own nitidEnable, so this flag does not
    // switch the stage there.
    obj->enable = enable;
    return BIX_OK;
}
std::uint32_t BIX_Nitid_GetEnable(const _BIXNitidObj* obj) { return obj->enable; }
std::int32_t BIX_Nitid_SetInputGain(_BIXNitidObj* obj, float gain) { return bix_hf::set_gain(obj->inputGain, gain); }
float BIX_Nitid_GetInputGain(const _BIXNitidObj* obj) { return obj->inputGain; }
std::int32_t BIX_Nitid_SetOutputGain(_BIXNitidObj* obj, float gain) { return bix_hf::set_gain(obj->outputGain, gain); }
float BIX_Nitid_GetOutputGain(const _BIXNitidObj* obj) { return obj->outputGain; }
std::int32_t BIX_Nitid_SetBypassGain(_BIXNitidObj* obj, float gain) { return bix_hf::set_gain(obj->bypassGain, gain); }
float BIX_Nitid_GetBypassGain(const _BIXNitidObj* obj) { return obj->bypassGain; }
