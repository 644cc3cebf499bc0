// The exported postmix family driven by the fuzzer (see fuzz_stage_driver.h for what the
// input drives and the invariants checked after every call).
#include "fuzz_stage_driver.h"

namespace {

const vek_fuzz_stage::Family kPostmix = {
    .getSizeof = VEK_TovraPostmix_API_GetSizeof,
    .initialize = VEK_TovraPostmix_API_Initialize,
    .deinitialize = VEK_TovraPostmix_API_Deinitialize,
    .setParam = VEK_TovraPostmix_API_SetParam,
    .getParam = VEK_TovraPostmix_API_GetParam,
    .process = VEK_TovraPostmix_API_Process,
    .shadowIds = {VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32},
    .triggerIds = {VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32},
    .faderStateIds = {VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32},
    .allId = VEK_PARAM_TOVRA_POSTMIX_ALL,
    .stateId = 0,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vek_fuzz_stage::run(kPostmix, data, size);
}
