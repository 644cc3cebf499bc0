/*
 * Applies a feedback gain in place: each sample is multiplied by the current gain, and the
 * magnitude of the result sets the gain for the next sample. A stereo pair shares one gain driven
 * by its louder channel, so the balance between the channels is kept. Creation leaves releaseStep
 * at 0, so the gain can fall but not recover until a per-rate initializer has run. The gain is
 * stored in the object between blocks, so splitting a signal into blocks does not change the
 * result.
 */
#include "effects/common/bix_limiter.h"

#include "effects/common/bix_limiter_tables.h"
#include "effects/common/bix_object.h"

// Four 4-byte fields and no pointers, so one size holds for 32-bit and 64-bit targets alike.
static_assert(sizeof(_BIXLimiterObj) == 16);

namespace {

constexpr float kThreshold = 0.25f;
constexpr float kDefaultMinimalGain = 0.25f;

_BIXLimiterObj* limiter_carve(vek_carver_t& c) {
    return static_cast<_BIXLimiterObj*>(vek_carve(c, sizeof(_BIXLimiterObj)));
}

// Also resets the gain, so calling an initializer in the middle of a signal makes the level jump
// back to unity. enable and minimalGain keep their values.
std::int32_t init_rate(_BIXLimiterObj* obj, float releaseStep) {
    obj->releaseStep = releaseStep;
    obj->currentGain = 1.0f;
    return BIX_OK;
}

float abs_f(float v) { return v < 0.0f ? -v : v; }

}  // namespace

std::uint32_t BIX_Limiter_GetObjSize() {
    vek_carver_t c = vek_carver_begin(nullptr);
    limiter_carve(c);
    return static_cast<std::uint32_t>(vek_carver_size(c));
}

std::int32_t BIX_Limiter_CreateObj(_BIXLimiterObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                   void* allocCtx) {
    *obj = nullptr;
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
    } else {
        mem = alloc ? alloc(BIX_Limiter_GetObjSize(), 0, allocCtx) : nullptr;
        if (!bix_block_ok(mem)) return BIX_ERR_NO_MEMORY;
    }
    vek_carver_t c = vek_carver_begin(mem);
    _BIXLimiterObj* o = limiter_carve(c);
    o->enable = 1;
    o->minimalGain = kDefaultMinimalGain;
    // A limiter run before its initializer holds a unit gain.
    o->releaseStep = 0.0f;
    o->currentGain = 1.0f;
    *obj = o;
    return BIX_OK;
}

std::int32_t BIX_Limiter_InitObj8k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep8k); }
std::int32_t BIX_Limiter_InitObj11k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep11k); }
std::int32_t BIX_Limiter_InitObj16k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep16k); }
std::int32_t BIX_Limiter_InitObj22k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep22k); }
std::int32_t BIX_Limiter_InitObj24k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep24k); }
std::int32_t BIX_Limiter_InitObj32k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep32k); }
std::int32_t BIX_Limiter_InitObj44k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep44k); }
std::int32_t BIX_Limiter_InitObj48k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep48k); }
std::int32_t BIX_Limiter_InitObj88k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep88k); }
std::int32_t BIX_Limiter_InitObj96k(_BIXLimiterObj* obj) { return init_rate(obj, kBixLimiterReleaseStep96k); }

// Leaves releaseStep and currentGain alone, so a running limiter keeps its rate and its present
// gain.
void BIX_Limiter_SetControlDefaults(_BIXLimiterObj* obj) {
    obj->enable = 1;
    obj->minimalGain = kDefaultMinimalGain;
}

std::int32_t BIX_Limiter_SetMinimalGain(_BIXLimiterObj* obj, float g) {
    if (!(g >= 0.25f && g <= 1.0f)) return BIX_ERR_OUT_OF_RANGE;  // NaN fails too
    // Stored without touching currentGain. If the gain is below the new floor, the next output
    // above the threshold lifts it straight to the floor; quieter output lets it climb by the
    // release step.
    obj->minimalGain = g;
    return BIX_OK;
}

float BIX_Limiter_GetMinimalGain(const _BIXLimiterObj* obj) { return obj->minimalGain; }
void BIX_Limiter_SetEnable(_BIXLimiterObj* obj, std::uint32_t enable) { obj->enable = enable; }
std::uint32_t BIX_Limiter_GetEnable(const _BIXLimiterObj* obj) { return obj->enable; }

float BIX_LimiterUpdateLevelGain(float gain, float level, float releaseStep, float minimalGain) {
    if (level > kThreshold) {
        // The factor is 1.0 at the threshold (1.05 - 0.2 * 0.25), so the reduction sets in without
        // a jump. Level 0.5 gives 0.95 and level 1.0 gives 0.85. Above 5.25 the factor turns
        // negative, and the floor on the next line takes over.
        const float reduced = (1.05f - 0.2f * level) * gain;
        return reduced > minimalGain ? reduced : minimalGain;
    }
    if (gain < 1.0f) {
        const float raised = gain * (1.0f + releaseStep);
        // The cap keeps recovery from ending in a boost above unity.
        return raised < 1.0f ? raised : 1.0f;
    }
    return gain;
}

std::int32_t BIX_Limiter_ProcessMono(_BIXLimiterObj* obj, float* buf, int n) {
    if (obj->enable == 0) return BIX_OK;
    float g = obj->currentGain;
    for (int i = 0; i < n; ++i) {
        const float y = buf[i] * g;
        buf[i] = y;
        // The level is taken after the gain, so a new gain first acts on the next sample. From
        // gain 1.0, a sample of 1.0 leaves unchanged and the following one is multiplied by 0.85.
        g = BIX_LimiterUpdateLevelGain(g, abs_f(y), obj->releaseStep, obj->minimalGain);
    }
    obj->currentGain = g;
    return BIX_OK;
}

std::int32_t BIX_Limiter_ProcessStereo(_BIXLimiterObj* obj, BIXStereoCh* io, int n) {
    if (obj->enable == 0) return BIX_OK;
    float g = obj->currentGain;
    float* l = io->left;
    float* r = io->right;
    for (int i = 0; i < n; ++i) {
        // Both products are formed before either is stored, so the gain is applied once even if
        // left and right point to the same array.
        const float yl = l[i] * g;
        const float yr = r[i] * g;
        l[i] = yl;
        r[i] = yr;
        const float al = abs_f(yl), ar = abs_f(yr);
        // Outputs of 0.1 and -0.5 give level 0.5, so both channels get the 0.95 factor.
        g = BIX_LimiterUpdateLevelGain(g, al > ar ? al : ar, obj->releaseStep, obj->minimalGain);
    }
    obj->currentGain = g;
    return BIX_OK;
}
