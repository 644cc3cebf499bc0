// Per-sample limiter: a feedback gain rider for one channel or a channel pair. Whenever
// the output exceeds 0.25 it pulls its gain down (not below minimalGain); otherwise the
// gain recovers toward 1.0 by a relative step per sample of about +1 dB per second.
#pragma once

#include <cstdint>

#include "effects/common/bix_types.h"
#include "flib/vek-flib-common.h"

struct _BIXLimiterObj {
    std::uint32_t enable;  // 1 after create
    float minimalGain;  // 0.25..1, 0.25 after create
    float releaseStep;  // relative gain increase per sample while recovering
    float currentGain;  // 1.0 after InitObj
};

std::uint32_t BIX_Limiter_GetObjSize();

// Creates the limiter in mem (BIX_Limiter_GetObjSize bytes, 4-byte aligned) or, with mem
// null, in a piece drawn through alloc. 0 or -997; *obj is null after a failure.
std::int32_t BIX_Limiter_CreateObj(_BIXLimiterObj** obj, void* mem, VEK_TovraAllocFn alloc,
                                   void* allocCtx);

// Per-rate initializers: each sets the rate's release step and the gain to 1.0.
std::int32_t BIX_Limiter_InitObj8k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj11k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj16k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj22k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj24k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj32k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj44k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj48k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj88k(_BIXLimiterObj* obj);
std::int32_t BIX_Limiter_InitObj96k(_BIXLimiterObj* obj);

void BIX_Limiter_SetControlDefaults(_BIXLimiterObj* obj);

// 0 for 0.25 <= g <= 1.0, else -1000 with the old value kept.
std::int32_t BIX_Limiter_SetMinimalGain(_BIXLimiterObj* obj, float g);
float BIX_Limiter_GetMinimalGain(const _BIXLimiterObj* obj);
void BIX_Limiter_SetEnable(_BIXLimiterObj* obj, std::uint32_t enable);
std::uint32_t BIX_Limiter_GetEnable(const _BIXLimiterObj* obj);

// In place. A disabled limiter leaves the samples and its gain untouched.
std::int32_t BIX_Limiter_ProcessMono(_BIXLimiterObj* obj, float* buf, int n);
std::int32_t BIX_Limiter_ProcessStereo(_BIXLimiterObj* obj, BIXStereoCh* io, int n);

// One gain update after an output of level p.
float BIX_LimiterUpdateLevelGain(float gain, float level, float releaseStep, float minimalGain);
