// Soak of the exported pipeline family: the premix and postmix changes together (see
// stage_soak.h for the changes and the bound).
#include "stage_soak.h"

namespace {

const vek_soak::Family kPipeline = {
    .getSizeof = VEK_TovraPipeline_API_GetSizeof,
    .initialize = VEK_TovraPipeline_API_Initialize,
    .deinitialize = VEK_TovraPipeline_API_Deinitialize,
    .setParam = VEK_TovraPipeline_API_SetParam,
    .process = VEK_TovraPipeline_API_Process,
    .premix = true,
};

TEST(PipelineSoak, RandomChangesStayFiniteAndWithinTheLimiterCeiling) {
    vek_soak::run(kPipeline, vek_soak::soak_frames(2000));
}

}  // namespace
