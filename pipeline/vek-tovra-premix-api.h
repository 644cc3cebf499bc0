// The premix stage core: its controls, the effective bypass mode per rate band, the
// derived output layout, the headroom manager that turns the stream gain into the chain's
// final linear gain and the EQ engine's master volume, and the premix chain itself.
//
// The core owns two components: the loudness levelling object and the volume-aware EQ
// engine. It lives in caller memory (or one block drawn through an allocator record) and
// allocates nothing afterwards.
#pragma once

#include <cstdint>

#include "effects/loudness/bix_halden.h"
#include "flib/vek-flib-common.h"
#include "vek-tovra.h"

// Planar float audio inside the library: one pointer per channel.
using VEK_TovraChannelPlanes = float*;

struct VEK_TovraPremix {
    std::uint32_t enable;
    std::uint32_t outputDevice;  // 0 loudspeakers, 1 headphones
    std::int32_t streamGain;     // milli-dB
    std::int32_t sampleRate;     // Hz
    std::uint32_t bypass44k;     // 32 and 44.1 kHz
    std::uint32_t bypass48k;
    std::uint32_t bypass88k96k;      // always holds bit 0
    std::uint32_t bypass176k192k;    // always holds bit 0
    std::uint32_t streamGainDownstream;
    std::int32_t headroomLimit;  // milli-dB, the most attenuation the manager applies
    std::uint32_t headroomRatio; // 32768 = 1.0
    _BIXHaldenObj* halden;
    void* oriel2;
    float linearStreamGain;
    std::int32_t cachedGain;
    std::int32_t cachedLimit;
    std::int32_t cachedRatio;
    std::uint32_t cacheValid;    // 0 until the headroom manager has run once
    std::uint32_t effectiveBypassMode;
    VEK_TovraChannelMask inputMask;
    VEK_TovraChannelMask outputMask;
    void* block;                 // the block drawn through an allocator record, or null
};

// The record of SetControls and GetControls: eleven 32-bit words.
struct VEK_TovraPremixControls {
    std::uint32_t enable;
    std::uint32_t outputDevice;
    std::int32_t streamGain;
    std::int32_t sampleRate;
    std::uint32_t bypass44k;
    std::uint32_t bypass48k;
    std::uint32_t bypass88k96k;
    std::uint32_t bypass176k192k;
    std::uint32_t streamGainDownstream;
    std::int32_t headroomLimit;
    std::uint32_t headroomRatio;
};
static_assert(sizeof(VEK_TovraPremixControls) == 44);

// Sizes.
std::uint32_t VEK_TovraPremix_GetSizeof(void);
std::uint32_t VEK_TovraPremix_GetSizeofWs(std::int32_t n);

// Life cycle. Create places the core in mem (any 4-byte-aligned block of GetSizeof bytes)
// or, with a null mem, in one block of GetSizeof bytes drawn through alloc; then applies
// the defaults. Destroy hands that drawn block back through alloc (nothing for mem).
std::int32_t VEK_TovraPremix_Create(void** out, void* mem, const VEK_TovraAllocator* alloc);
std::int32_t VEK_TovraPremix_Destroy(void* inst, const VEK_TovraAllocator* alloc);
std::int32_t VEK_TovraPremix_SetControlDefaults(void* inst);
std::int32_t VEK_TovraPremix_CleanInternalBuffers(void* inst);

// Controls. Setters return -10006 for a null instance or a value out of range, with the
// stored value unchanged; getters write one value and do not check their pointer.
std::int32_t VEK_TovraPremix_SetSampleRate(void* inst, std::int32_t rate);
std::int32_t VEK_TovraPremix_GetSampleRate(void* inst, std::int32_t* rate);
std::int32_t VEK_TovraPremix_SetOutputDevice(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPremix_GetOutputDevice(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetStreamGain(void* inst, std::int32_t v);
std::int32_t VEK_TovraPremix_GetStreamGain(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetBypassMode44kHz(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPremix_GetBypassMode44kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetBypassMode48kHz(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPremix_GetBypassMode48kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetBypassMode8896kHz(void* inst, std::int32_t v);
std::int32_t VEK_TovraPremix_GetBypassMode8896kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetBypassMode176192kHz(void* inst, std::int32_t v);
std::int32_t VEK_TovraPremix_GetBypassMode176192kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetStreamGainDownstream(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPremix_GetStreamGainDownstream(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetStreamGainHeadroomLimit(void* inst, std::int32_t v);
std::int32_t VEK_TovraPremix_GetStreamGainHeadroomLimit(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetStreamGainHeadroomRatio(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPremix_GetStreamGainHeadroomRatio(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetInputChannelMask(void* inst, std::uint32_t lo, std::uint32_t hi);
std::int32_t VEK_TovraPremix_GetInputChannelMask(void* inst, VEK_TovraChannelMask* v);
std::int32_t VEK_TovraPremix_GetOutputChannelMask(void* inst, VEK_TovraChannelMask* v);
std::int32_t VEK_TovraPremix_SetEnable(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPremix_GetEnable(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetBypassMode(void* inst, std::int32_t on);
std::int32_t VEK_TovraPremix_GetBypassMode(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPremix_SetControls(void* inst, const VEK_TovraPremixControls* rec);
std::int32_t VEK_TovraPremix_GetControls(void* inst, VEK_TovraPremixControls* rec);
std::int32_t VEK_TovraPremix_GetVersion(const char** version);

// The components, for the parameter adapters of the conversion layer.
_BIXHaldenObj* VEK_TovraPremix_GetHaldenObj(void* inst);
void* VEK_TovraPremix_GetOriel2Obj(void* inst);

// Derivations, also run inside every setter that affects them.
void UpdatePremixBypassMode(VEK_TovraPremix* p);
std::int32_t UpdatePremixOutputChannelMask(VEK_TovraPremix* p);
// The headroom manager: recomputes linearStreamGain when the gain, limit or ratio changed
// since its last run and, in full processing, sends the EQ engine its master volume.
void vekTovraCalculateHeadroomAndStreamGain(VEK_TovraPremix* p);
// The master volume that the headroom manager will send the EQ engine on the next
// Process (true), or false when it will send none (it is up to date, or the bypass path
// is in force).
bool vek_premix_pending_master_volume(const VEK_TovraPremix* p, std::int32_t* m);

// The premix chain on planar float channels (see the source for the paths). in holds
// eight planes of at least n floats, the first nch carrying the channels in ascending
// mask-bit order; out holds the planes the chain writes. n must be a multiple of 256; ws
// holds VEK_TovraPremix_GetSizeofWs(n) bytes, 16-byte aligned.
std::int32_t VEK_TovraPremix_Process(void* inst, VEK_TovraChannelPlanes* in,
                                     VEK_TovraChannelPlanes* out, std::int32_t nch,
                                     std::uint32_t maskLo, std::int32_t n, void* ws);
