// Built-in tables of the postmix core at 48 kHz, and the DC cut that serves every rate.
#include "pipeline/vek-tovra-postmix-api.h"

// First-order DC cut {a1, b0, b1}: pole at 0.999667 (-3 dB near 2.5 Hz at 48 kHz), one
// set for every rate.
const float sDcCutHpfCoef[3] = {-0.999666989f, 0.999833524f, -0.999833524f};

// Output high-pass: sixth-order Butterworth, -3 dB at 60 Hz. Three sections
// {b0, b1, b2, a1, a2} with the feedback terms stored added, then the overall gain.
const float kVekPostmixHpfCoefs48k[kVekPostmixHpfCoefs] = {
    0.437532455f, -0.875064909f, 0.437532455f, 1.98488045f, -0.984941661f,
    0.822978616f, -1.64595723f,  0.822978616f, 1.98889291f, -0.988954246f,
    0.721633792f, -1.44326758f,  0.721633792f, 1.9958812f,  -0.995942771f,
    3.79048538f,
};

namespace {
// The active EQ's identity: one pass-through section and gain 1, no FIR.
const float kAeqIirCoefs48k[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

const _BIXAEQFilterCfg kVekPostmixAeqDefault48k = {2, 0, kAeqIirCoefs48k, nullptr};

const VEK_TovraPostmixRate kVekPostmixRate48k = {
    48000, BIX_GEQ10B_InitObj48k, kVekPostmixHpfCoefs48k, &kVekPostmixAeqDefault48k,
};

std::int32_t VEK_TovraPostmix_InitObj48k(void* inst) { return vek_postmix_init_rate(inst, kVekPostmixRate48k); }
std::int32_t VEK_TovraPostmix_HpfInitObj48k(void* inst, const std::int32_t* set) {
    return vek_postmix_hpf_init(inst, set, kVekPostmixRate48k);
}
std::int32_t VEK_TovraPostmix_AeqInitObj48k(void* inst, const std::uint32_t* sets) {
    return vek_postmix_aeq_init(inst, sets, kVekPostmixRate48k);
}
