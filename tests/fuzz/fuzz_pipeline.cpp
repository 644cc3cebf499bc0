// The exported pipeline family driven by the fuzzer: both stages' ids, the pipeline's
// whole block and its state record, besides everything the postmix target drives (see
// fuzz_stage_driver.h for what the input drives and the invariants checked after every
// call).
#include "fuzz_stage_driver.h"

namespace {

const vek_fuzz_stage::Family kPipeline = {
    .getSizeof = VEK_TovraPipeline_API_GetSizeof,
    .initialize = VEK_TovraPipeline_API_Initialize,
    .deinitialize = VEK_TovraPipeline_API_Deinitialize,
    .setParam = VEK_TovraPipeline_API_SetParam,
    .getParam = VEK_TovraPipeline_API_GetParam,
    .process = VEK_TovraPipeline_API_Process,
    .shadowIds = {VEK_PARAM_TOVRA_PREMIX_SHADOW_I32, VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32},
    .triggerIds = {VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32,
                   VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32},
    .faderStateIds = {VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32, VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32},
    .allId = VEK_PARAM_TOVRA_PIPELINE_ALL,
    .stateId = VEK_PARAM_TOVRA_PIPELINE_STATE,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vek_fuzz_stage::run(kPipeline, data, size);
}
