// Soak of the exported postmix family (see stage_soak.h for the changes and the bound).
#include "stage_soak.h"

namespace {

const vek_soak::Family kPostmix = {
    .getSizeof = VEK_TovraPostmix_API_GetSizeof,
    .initialize = VEK_TovraPostmix_API_Initialize,
    .deinitialize = VEK_TovraPostmix_API_Deinitialize,
    .setParam = VEK_TovraPostmix_API_SetParam,
    .process = VEK_TovraPostmix_API_Process,
    .premix = false,
};

TEST(PostmixSoak, RandomChangesStayFiniteAndWithinTheLimiterCeiling) {
    vek_soak::run(kPostmix, vek_soak::soak_frames(3000));
}

}  // namespace
