// Built-in filter sets of the surround suite at 48 kHz: the fourth-order crossover
// (low-pass and high-pass crossing near 640 Hz) and the sixth-order output high-pass, as
// cascade sets ({b0, b1, b2, a1, a2} per section with the feedback terms added, then the
// overall gain).
#include "effects/surround/bix_aclar.h"
#include "effects/surround/bix_bix3d.h"
#include "effects/surround/bix_gravo.h"
#include "effects/surround/bix_latora.h"
#include "effects/surround/bix_nitid.h"
#include "effects/surround/bix_plena.h"

extern const float BIX_Plena_XoverLpf48k[11] = {
    0.0012689332f, 0.0025378664f, 0.0012689332f, 1.8688735f, -0.87385464f,
    0.0012689332f, 0.0025378664f, 0.0012689332f, 1.9405721f, -0.9457443f,
    1.0f,
};
extern const float BIX_Plena_XoverHpf48k[11] = {
    0.42944336f, -0.8588867f, 0.42944336f, 1.8267212f, -0.8353882f,
    0.6904297f, -1.3809204f, 0.6904297f, 1.9192505f, -0.9283447f,
    2.9698923f,
};
extern const float BIX_Plena_Hpf48k[16] = {
    0.43658447f, -0.8731079f, 0.43658447f, 1.9500122f, -0.9506836f,
    0.817688f, -1.635376f, 0.817688f, 1.9629517f, -0.96362305f,
    0.71551514f, -1.4310303f, 0.71551514f, 1.9858398f, -0.98651123f,
    3.7220492f,
};

extern const BIXPlenaRate kPlenaRate48k = {
    BIX_Plena_XoverLpf48k, BIX_Plena_XoverHpf48k, BIX_Plena_Hpf48k,
    BIX_GRAVO_InitObj48k, BIX_BIX3D_InitObj48k, BIX_Nitid_InitObj48k,
    BIX_Aclar_InitObj48k, BIX_Latora_InitObj48k,
};

std::int32_t BIX_Plena_InitObj48k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaInitRate(obj, kPlenaRate48k, cfg);
}

std::int32_t BIX_Plena_XoverInitObj48k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaXoverInitRate(obj, kPlenaRate48k, cfg);
}

std::int32_t BIX_Plena_HpfInitObj48k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg) {
    return BIX_PlenaHpfInitRate(obj, kPlenaRate48k, cfg);
}
