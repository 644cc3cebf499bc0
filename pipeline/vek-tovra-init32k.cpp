// Built-in tables of the postmix core at 32 kHz.
#include "pipeline/vek-tovra-postmix-api.h"

// Output high-pass: sixth-order Butterworth, -3 dB at 60 Hz. Three sections
// {b0, b1, b2, a1, a2} with the feedback terms stored added, then the overall gain.
const float kVekPostmixHpfCoefs32k[kVekPostmixHpfCoefs] = {
    0.43732506f,  -0.874650121f, 0.43732506f,  1.97736025f, -0.977497518f,
    0.821854711f, -1.64370942f,  0.821854711f, 1.98333955f, -0.983477235f,
    0.720325649f, -1.4406513f,   0.720325649f, 1.99378204f, -0.993920386f,
    3.77561331f,
};

namespace {
// The active EQ's identity: one pass-through section and gain 1, no FIR.
const float kAeqIirCoefs32k[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

const _BIXAEQFilterCfg kVekPostmixAeqDefault32k = {2, 0, kAeqIirCoefs32k, nullptr};

const VEK_TovraPostmixRate kVekPostmixRate32k = {
    32000, BIX_GEQ10B_InitObj32k, kVekPostmixHpfCoefs32k, &kVekPostmixAeqDefault32k,
};

std::int32_t VEK_TovraPostmix_InitObj32k(void* inst) { return vek_postmix_init_rate(inst, kVekPostmixRate32k); }
std::int32_t VEK_TovraPostmix_HpfInitObj32k(void* inst, const std::int32_t* set) {
    return vek_postmix_hpf_init(inst, set, kVekPostmixRate32k);
}
std::int32_t VEK_TovraPostmix_AeqInitObj32k(void* inst, const std::uint32_t* sets) {
    return vek_postmix_aeq_init(inst, sets, kVekPostmixRate32k);
}
