// Built-in tables of the postmix core at 44.1 kHz.
#include "pipeline/vek-tovra-postmix-api.h"

// Output high-pass: sixth-order Butterworth, -3 dB at 60 Hz. Three sections
// {b0, b1, b2, a1, a2} with the feedback terms stored added, then the overall gain.
const float kVekPostmixHpfCoefs44k[kVekPostmixHpfCoefs] = {
    0.437495828f, -0.874991655f, 0.437495828f, 1.9835484f,  -0.983620942f,
    0.822779f,    -1.645558f,    0.822779f,    1.98791063f, -0.987983286f,
    0.72140789f,  -1.44281578f,  0.72140789f,  1.99551189f, -0.995584786f,
    3.78782415f,
};

namespace {
// The active EQ's identity: one pass-through section and gain 1, no FIR.
const float kAeqIirCoefs44k[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

const _BIXAEQFilterCfg kVekPostmixAeqDefault44k = {2, 0, kAeqIirCoefs44k, nullptr};

const VEK_TovraPostmixRate kVekPostmixRate44k = {
    44100, BIX_GEQ10B_InitObj44k, kVekPostmixHpfCoefs44k, &kVekPostmixAeqDefault44k,
};

std::int32_t VEK_TovraPostmix_InitObj44k(void* inst) { return vek_postmix_init_rate(inst, kVekPostmixRate44k); }
std::int32_t VEK_TovraPostmix_HpfInitObj44k(void* inst, const std::int32_t* set) {
    return vek_postmix_hpf_init(inst, set, kVekPostmixRate44k);
}
std::int32_t VEK_TovraPostmix_AeqInitObj44k(void* inst, const std::uint32_t* sets) {
    return vek_postmix_aeq_init(inst, sets, kVekPostmixRate44k);
}
