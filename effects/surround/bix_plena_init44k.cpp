// Built-in filter sets of the surround suite at 44.1 kHz: the fourth-order crossover
// (low-pass and high-pass crossing near 640 Hz) and the sixth-order output high-pass, as
// cascade sets ({b0, b1, b2, a1, a2} per section with the feedback terms added, then the
// overall gain).
#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_nitid.h"
#include "effects/surround/bix_plena.h"

extern const float BIX_Plena_XoverLpf44k[11] = {
    0.0014648438f, 0.0029296875f, 0.0014648438f, 1.857605f, -0.86346436f,
    0.001159668f, 0.002380371f, 0.001159668f, 1.9349976f, -0.9411011f,
    1.2996184f,
};
extern const float BIX_Plena_XoverHpf44k[11] = {
    0.42895508f, -0.8578491f, 0.42895508f, 1.8119507f, -0.82214355f,
    0.68811035f, -1.3762207f, 0.68811035f, 1.91156f, -0.92230225f,
    2.9502473f,
};
extern const float BIX_Plena_Hpf44k[16] = {
    0.9818115f, -1.963623f, 0.9818115f, 1.9456177f, -0.94641113f,
    0.9818115f, -1.963623f, 0.9818115f, 1.9597168f, -0.96051025f,
    0.9818115f, -1.963623f, 0.9818115f, 1.9845581f, -0.98535156f,
    1.0f,
};

extern const BIXPlenaRate kPlenaRate44k = {
    BIX_Plena_XoverLpf44k, BIX_Plena_XoverHpf44k, BIX_Plena_Hpf44k,
    BIX_GRAVO_InitObj44k, BIX_BIX3D_InitObj44k, BIX_Nitid_InitObj44k,
    BIX_Aclar_InitObj44k, BIX_Latora_InitObj44k,
};

std::int32_t BIX_Plena_InitObj44k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaInitRate(obj, kPlenaRate44k, cfg);
}

std::int32_t BIX_Plena_XoverInitObj44k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaXoverInitRate(obj, kPlenaRate44k, cfg);
}

std::int32_t BIX_Plena_HpfInitObj44k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaHpfInitRate(obj, kPlenaRate44k, cfg);
}
