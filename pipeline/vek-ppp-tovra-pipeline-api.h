// The exported pipeline object: one API object with two stage slots, the premix stage and
// the postmix stage, sharing sixteen planes, one workspace and one re-blocking buffer. On
// every frame the premix core and fader run, the premix output is quantised to 24-bit
// resolution, and the postmix core and fader run on it. The exported functions themselves
// are declared in vek-tovra.h.
//
// Parameters go to the two slots (their shadowing, v-fades and record tables are the
// stages' own); the pipeline routes each id to the premix, to the postmix or to both, and
// keeps the postmix input layout equal to the premix output layout after every route and,
// while processing, whenever the premix output mask changes.
#pragma once

#include <cstddef>

#include "pipeline/vek-ppp-tovra-api-common.h"
#include "vek-tovra.h"

extern const VEK_TovraApiFamily kVekPipelineApiFamily;

inline constexpr std::int32_t kVekPipelinePremixSlot = 0;
inline constexpr std::int32_t kVekPipelinePostmixSlot = 1;

static_assert(sizeof(VEK_TovraPipelineParams) == 61624);
static_assert(offsetof(VEK_TovraPipelineParams, premix) == 0);
static_assert(offsetof(VEK_TovraPipelineParams, postmix) == 156);

// Sets the postmix input mask to the premix output mask where they differ, and points the
// re-blocking buffer at the premix input count and the postmix output count. Outside a
// frame (inFrame false) the postmix takes the mask through its SetParam; inside one the
// postmix core takes it directly, so that the plane sets of the running frame stay put.
std::int32_t vek_pipeline_sync_layout(VEK_TovraApiObject* a, bool inFrame);
