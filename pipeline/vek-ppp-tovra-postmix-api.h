// The exported postmix object: the shared API-object machinery serving the postmix stage.
// The exported functions themselves are declared in vek-tovra.h.
//
// Beyond the premix object it keeps its output silent until the first frame with a
// non-zero input sample and then fades in; it keeps six headphone listening modes (STEREO,
// SS_FRONT, SS_WIDE, BYPASS for stereo input; MULTI_CH, DOWNMIX for multichannel input),
// each with its own virtualizer input gain, headphone-EQ bypass flag and active-EQ enable,
// and pushes the active mode's entries into the virtualizer and the active EQ; and it
// records the room-response, headphone-EQ and custom coefficient records in the tail of its
// shadow block so that a whole-block write can replay them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pipeline/vek-ppp-tovra-api-common.h"
#include "vek-tovra.h"

// The postmix stage as the shared machinery sees it, and the postmix family: one slot.
extern const VEK_TovraApiStage kVekPostmixApiStage;
extern const VEK_TovraApiFamily kVekPostmixApiFamily;

inline constexpr std::uint32_t kVekPostmixHeadBytes = 428;
inline constexpr int kVekPostmixModes = 6;

// The family's own state beside the slot (VEK_TovraApiSlot::extra).
struct VEK_TovraPostmixApiState {
    std::int32_t unmuted;      // 0 until a frame with a non-zero input sample
    std::int32_t stereoMode;   // -1 none, 0 room, 1 super-stereo front, 2 wide, 3 none
    std::int32_t multiChMode;  // 0 binaural, 1 downmix
    std::int32_t inputGain[kVekPostmixModes];   // milli-dB, -144000..0
    std::int32_t bypassHpeq[kVekPostmixModes];  // 0/1
    std::int32_t aeqEnable[kVekPostmixModes];   // 0/1
    // The virtualizer's convolution and reverb bypass flags as last applied by the host
    // (not as a mode pushed them): what a room mode restores.
    std::int32_t bypassConv;
    std::int32_t bypassReverb;
    std::int32_t reentry;      // a hook is applying a common id through the core
};

// The postmix-specific part of initializing a slot: per-mode defaults, unmuted 0, and the
// shadow block's per-mode fields seeded with them. Initialize and Create run it.
std::int32_t vek_postmix_api_slot_init(VEK_TovraApiSlot* s);

// Pushes the listening mode (s, m) into the virtualizer and the active EQ; -10006 for a
// mode out of range; s = -1 pushes nothing. The first negative result stops it.
std::int32_t UpdateOssiaStereoMode(VEK_TovraApiSlot* slot, std::int32_t s, std::int32_t m);

// 1 when one of the first nch planes of the object's input set (or of planes) holds a
// sample > 0 or < 0, else 0; nothing else is looked at or changed.
std::int32_t VEK_TovraPostmix_DetectUnMute(void* h, std::int32_t nch);
std::int32_t vek_postmix_detect_unmute_planes(float* const* planes, std::int32_t nch);

// The automatic trigger step on its own; no exported call uses it.
std::int32_t UpdatePostmixFaderTrigger(void* h);
// Applies one id to the core side of the handle's postmix slot, recording nothing (the
// common ids, the object's own ids, the whole block unit by unit, the conversion layer).
std::int32_t VEK_TovraPostmix_API_SetParam_Core(void* h, std::uint32_t id, const void* value);
// Re-reads the core's output layout (after a bypass-mode or device change) and, when it
// changed, cleans the core and re-points the re-blocking buffer.
void UpdatePostmixChannelLayoutInBypassMode(void* h);

// The delay in samples that the postmix chain applies in its present configuration
// (device, path, limiter, rate), beyond the re-blocking buffer.
std::int32_t vek_postmix_chain_delay(void* core);

static_assert(sizeof(VEK_TovraPostmixParams) == 61468);
static_assert(offsetof(VEK_TovraPostmixParams, stereoMode) == 16);
static_assert(offsetof(VEK_TovraPostmixParams, multiChMode) == 20);
static_assert(offsetof(VEK_TovraPostmixParams, inputGain) == 24);
static_assert(offsetof(VEK_TovraPostmixParams, bypassHpeq) == 48);
static_assert(offsetof(VEK_TovraPostmixParams, aeqEnable) == 72);
static_assert(offsetof(VEK_TovraPostmixParams, dcCutEnable) == 96);
static_assert(offsetof(VEK_TovraPostmixParams, bypassMode44k) == 104);
static_assert(offsetof(VEK_TovraPostmixParams, limiterMasterVolume) == 120);
static_assert(offsetof(VEK_TovraPostmixParams, bypassGain) == 124);
static_assert(offsetof(VEK_TovraPostmixParams, plena) == 128);
static_assert(offsetof(VEK_TovraPostmixParams, geq10b) == 252);
static_assert(offsetof(VEK_TovraPostmixParams, aeq) == 280);
static_assert(offsetof(VEK_TovraPostmixParams, personalEq) == 292);
static_assert(offsetof(VEK_TovraPostmixParams, ossia) == 388);
static_assert(offsetof(VEK_TovraPostmixParams, brir0) == kVekPostmixHeadBytes);
static_assert(offsetof(VEK_TovraPostmixParams, brir1) == 33268);
static_assert(offsetof(VEK_TovraPostmixParams, brir2) == 45608);
static_assert(offsetof(VEK_TovraPostmixParams, hpeq) == 57948);
