// The exported premix object: the shared API-object machinery serving the premix stage.
// The exported functions themselves are declared in vek-tovra.h.
#pragma once

#include <cstddef>

#include "pipeline/vek-ppp-tovra-api-common.h"
#include "vek-tovra.h"

// The premix stage as the shared machinery sees it, and the premix family: one slot.
extern const VEK_TovraApiStage kVekPremixApiStage;
extern const VEK_TovraApiFamily kVekPremixApiFamily;

// The delay the premix chain applies on the device, path and rate in force.
std::int32_t vek_premix_chain_delay(void* core);

static_assert(sizeof(VEK_TovraPremixParams) == 156);
static_assert(offsetof(VEK_TovraPremixParams, halden) == 0);
static_assert(offsetof(VEK_TovraPremixParams, volumeEq) == 20);
static_assert(offsetof(VEK_TovraPremixParams, outputDevice) == 116);
static_assert(offsetof(VEK_TovraPremixParams, streamGain) == 120);
static_assert(offsetof(VEK_TovraPremixParams, reserved) == 124);
static_assert(offsetof(VEK_TovraPremixParams, bypassMode44k) == 128);
static_assert(offsetof(VEK_TovraPremixParams, bypassMode48k) == 132);
static_assert(offsetof(VEK_TovraPremixParams, bypassMode88k96k) == 136);
static_assert(offsetof(VEK_TovraPremixParams, bypassMode176k192k) == 140);
static_assert(offsetof(VEK_TovraPremixParams, streamGainDownstream) == 144);
static_assert(offsetof(VEK_TovraPremixParams, headroomLimit) == 148);
static_assert(offsetof(VEK_TovraPremixParams, headroomRatio) == 152);

// The automatic trigger step of a premix instance on its own; no exported call uses it.
std::int32_t UpdatePremixFaderTrigger(void* h);
// The premix header defaults and default fade lengths, without touching the core or the
// re-blocking buffer; no exported call uses it.
std::int32_t ResetTovraDefaultConfig(void* h);
