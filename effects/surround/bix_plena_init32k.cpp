// Built-in filter sets of the surround suite at 32 kHz: the fourth-order crossover
// (low-pass and high-pass crossing near 640 Hz) and the sixth-order output high-pass, as
// cascade sets ({b0, b1, b2, a1, a2} per section with the feedback terms added, then the
// overall gain).
#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_nitid.h"
#include "effects/surround/bix_plena.h"

extern const float BIX_Plena_XoverLpf32k[11] = {
    0.0026855469f, 0.005432129f, 0.0026855469f, 1.8059082f, -0.81677246f,
    0.0021972656f, 0.0043945312f, 0.0021972656f, 1.9083252f, -0.9197998f,
    1.3000659f,
};
extern const float BIX_Plena_XoverHpf32k[11] = {
    0.4267578f, -0.8535156f, 0.4267578f, 1.7445068f, -0.7632446f,
    0.677124f, -1.3543091f, 0.677124f, 1.8745117f, -0.8945923f,
    2.8595138f,
};
extern const float BIX_Plena_Hpf32k[16] = {
    0.43585205f, -0.8717041f, 0.43585205f, 1.925415f, -0.9269409f,
    0.8138428f, -1.6276855f, 0.8138428f, 1.944458f, -0.9459839f,
    0.7111206f, -1.4222412f, 0.7111206f, 1.9783325f, -0.9798584f,
    3.6748202f,
};

extern const BIXPlenaRate kPlenaRate32k = {
    BIX_Plena_XoverLpf32k, BIX_Plena_XoverHpf32k, BIX_Plena_Hpf32k,
    BIX_GRAVO_InitObj32k, BIX_BIX3D_InitObj32k, BIX_Nitid_InitObj32k,
    BIX_Aclar_InitObj32k, BIX_Latora_InitObj32k,
};

std::int32_t BIX_Plena_InitObj32k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaInitRate(obj, kPlenaRate32k, cfg);
}

std::int32_t BIX_Plena_XoverInitObj32k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaXoverInitRate(obj, kPlenaRate32k, cfg);
}

std::int32_t BIX_Plena_HpfInitObj32k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaHpfInitRate(obj, kPlenaRate32k, cfg);
}
