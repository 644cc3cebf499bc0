// The postmix stage core: the postmix controls and their linear gains, the effective
// bypass mode per rate band, the derived output layout, the custom coefficient slots, the
// eleven components it owns and the postmix chain itself.
//
// Components, in placement order: graphic EQ L and R, active EQ L and R, the surround
// suite, the output high-pass cascades L and R, the headphone virtualizer, the EQ engine
// and the DC-cut sections L and R; the output limiter's state is embedded. The core lives
// in caller memory (or one block drawn through an allocator record) and allocates nothing
// afterwards.
#pragma once

#include <cstdint>

#include "effects/common/bix_aeq.h"
#include "effects/common/bix_geq10b.h"
#include "effects/common/bix_iir.h"
#include "flib/vek-flib-common.h"
#include "flib/vek-flib-iir1-df1-f32.h"
#include "pipeline/limiter.h"
#include "vek-tovra.h"

struct _BIX_Plena_Obj_t;

// Planar float audio inside the library: one pointer per channel.
using VEK_TovraChannelPlanes = float*;

// Output high-pass sets: up to three sections {b0, b1, b2, a1, a2} and one gain.
inline constexpr std::int32_t kVekPostmixHpfMaxOrder = 6;
inline constexpr std::int32_t kVekPostmixHpfCoefs = 16;
// Active-EQ sets: up to 12 sections and one gain; up to 257 FIR taps and the FIR gain.
inline constexpr std::int32_t kVekPostmixAeqIirCoefs = 61;
inline constexpr std::int32_t kVekPostmixAeqFirCoefs = 258;

// A cascade set behind its order word (order 0: none, use the built-in filter).
struct VEK_TovraPostmixHpfSet {
    std::int32_t order;
    float coefs[kVekPostmixHpfCoefs];
};
static_assert(sizeof(VEK_TovraPostmixHpfSet) == 17 * 4);

// One channel's active-EQ set (iirOrder 0: none, use the identity).
struct VEK_TovraPostmixAeqSet {
    std::int32_t iirOrder;
    std::int32_t firOrder;
    float iir[kVekPostmixAeqIirCoefs];
    float fir[kVekPostmixAeqFirCoefs];
};
static_assert(sizeof(VEK_TovraPostmixAeqSet) == 321 * 4);

// The suite's crossover sets (flag 0: none, the suite's own tables).
struct VEK_TovraPostmixXoverSet {
    std::int32_t flag;
    float lowPass[11];
    float highPass[37];
};
static_assert(sizeof(VEK_TovraPostmixXoverSet) == 49 * 4);

struct VEK_TovraPostmix {
    std::uint32_t enable;            // stored and reported, not read by the chain
    std::uint32_t outputDevice;      // 0 loudspeakers, 1 headphones
    std::int32_t gain;               // milli-dB, after the EQ engine
    std::uint32_t maxHpfOrder;       // order the output high-pass cascades were made for
    std::uint32_t limiterEnable;     // 0: a hard clip to +-1.0 on the full path
    std::uint32_t dcCutEnable;
    std::int32_t sampleRate;         // Hz
    std::uint32_t hpfEnable;         // mirrored into both output high-pass cascades
    std::uint32_t bypass44k;         // 32 and 44.1 kHz
    std::uint32_t bypass48k;
    std::uint32_t bypass88k96k;      // always holds bit 0
    std::uint32_t bypass176k192k;    // always holds bit 0
    std::int32_t limiterMasterVolume;  // milli-dB, the volume applied downstream
    std::int32_t bypassGain;         // milli-dB, the gain of the bypass path
    _BIX_Plena_Obj_t* plena;
    _BIXGEQ10BObj* geqLeft;
    _BIXGEQ10BObj* geqRight;
    _BIXIIRObj* hpfLeft;
    _BIXIIRObj* hpfRight;
    _BIXAEQObj* aeqLeft;
    _BIXAEQObj* aeqRight;
    vek_flib_iir1_df1_f32_t* dcCutLeft;
    vek_flib_iir1_df1_f32_t* dcCutRight;
    void* ossia;
    void* oriel2;
    VEK_LimiterState limiter;
    float linearGain;
    std::uint32_t effectiveBypassMode;
    float linearLimiterMasterVolume;
    float linearBypassGain;
    VEK_TovraChannelMask inputMask;
    VEK_TovraChannelMask outputMask;
    VEK_TovraPostmixHpfSet customHpf;
    VEK_TovraPostmixAeqSet customAeq[2];  // left, right
    VEK_TovraPostmixHpfSet customPlenaHpf;
    VEK_TovraPostmixXoverSet customPlenaXover;
    std::uint32_t virtualizerBlock;  // the virtualizer's frames per call
    void* block;                     // the block drawn through an allocator record, or null
};

// Create data: seven 32-bit words. 0 the output high-pass order (6 is the only one
// accepted), 1 and 2 the active EQ maxima {maxIirOrder, maxFirOrder}, 3 to 6 the
// virtualizer's create data.
struct VEK_TovraPostmixCreateData {
    std::uint32_t maxHpfOrder;
    std::int32_t aeqMaxOrders[2];
    std::uint32_t ossia[4];
};
static_assert(sizeof(VEK_TovraPostmixCreateData) == 28);

// The table used for a null create data.
extern const VEK_TovraPostmixCreateData tovraMaxCreateData;

// The record of SetControls and GetControls: fourteen 32-bit words.
struct VEK_TovraPostmixControls {
    std::uint32_t enable;
    std::uint32_t outputDevice;
    std::int32_t gain;
    std::uint32_t maxHpfOrder;
    std::uint32_t limiterEnable;
    std::uint32_t dcCutEnable;
    std::int32_t sampleRate;
    std::uint32_t hpfEnable;
    std::uint32_t bypass44k;
    std::uint32_t bypass48k;
    std::uint32_t bypass88k96k;
    std::uint32_t bypass176k192k;
    std::int32_t limiterMasterVolume;
    std::int32_t bypassGain;
};
static_assert(sizeof(VEK_TovraPostmixControls) == 56);

// The built-in tables (vek-tovra-init32k/44k/48k.cpp): the DC cut {a1, b0, b1} of every
// rate, the sixth-order output high-pass of each rate and the active EQ's identity.
extern const float sDcCutHpfCoef[3];
extern const float kVekPostmixHpfCoefs32k[kVekPostmixHpfCoefs];
extern const float kVekPostmixHpfCoefs44k[kVekPostmixHpfCoefs];
extern const float kVekPostmixHpfCoefs48k[kVekPostmixHpfCoefs];
extern const _BIXAEQFilterCfg kVekPostmixAeqDefault32k;
extern const _BIXAEQFilterCfg kVekPostmixAeqDefault44k;
extern const _BIXAEQFilterCfg kVekPostmixAeqDefault48k;

// What the per-rate initializers of one rate use: the rate, the graphic EQ's initializer,
// the output high-pass table and the active EQ's identity (vek-tovra-init32k/44k/48k.cpp).
struct VEK_TovraPostmixRate {
    std::int32_t rate;
    std::int32_t (*geqInit)(_BIXGEQ10BObj* obj);
    const float* hpfCoefs;
    const _BIXAEQFilterCfg* aeqIdentity;
};
extern const VEK_TovraPostmixRate kVekPostmixRate32k;
extern const VEK_TovraPostmixRate kVekPostmixRate44k;
extern const VEK_TovraPostmixRate kVekPostmixRate48k;
std::int32_t vek_postmix_init_rate(void* inst, const VEK_TovraPostmixRate& rate);
std::int32_t vek_postmix_hpf_init(void* inst, const std::int32_t* set, const VEK_TovraPostmixRate& rate);
std::int32_t vek_postmix_aeq_init(void* inst, const std::uint32_t* sets, const VEK_TovraPostmixRate& rate);

// Sizes. Both return 0 for create data the core does not accept (a high-pass order other
// than 6, active-EQ maxima or virtualizer create data its components refuse).
std::uint32_t VEK_TovraPostmix_GetSizeof(const VEK_TovraPostmixCreateData* cd);
std::uint32_t VEK_TovraPostmix_GetSizeofWs(const VEK_TovraPostmixCreateData* cd);

// Life cycle. Create places the core and every component in mem (any 4-byte-aligned
// block of GetSizeof bytes) or, with a null mem, in one block of GetSizeof bytes drawn
// through alloc; then applies the defaults. Destroy hands that block back (nothing for
// caller memory).
std::int32_t VEK_TovraPostmix_Create(void** out, void* mem, const VEK_TovraAllocator* alloc,
                                     const VEK_TovraPostmixCreateData* cd);
std::int32_t VEK_TovraPostmix_Destroy(void* inst, const VEK_TovraAllocator* alloc);
std::int32_t VEK_TovraPostmix_SetControlDefaults(void* inst);
std::int32_t VEK_TovraPostmix_CleanInternalBuffers(void* inst);

// Controls. Setters return -10006 for a null instance or a value out of range, with the
// stored value unchanged; getters write one value (only GetDcCutEnable also refuses a
// null pointer).
std::int32_t VEK_TovraPostmix_SetSampleRate(void* inst, std::int32_t rate);
std::int32_t VEK_TovraPostmix_GetSampleRate(void* inst, std::int32_t* rate);
// The checks the setters apply, on their own: 0 for a value the setter takes, -10006 for
// one it refuses, nothing stored. CheckFlag is that of the device, high-pass, limiter and
// DC-cut flags, CheckGain that of the gain and the bypass gain, CheckBypassMode that of
// every band.
std::int32_t VEK_TovraPostmix_CheckFlag(std::uint32_t v);
std::int32_t VEK_TovraPostmix_CheckGain(std::int32_t v);
std::int32_t VEK_TovraPostmix_CheckLimiterMasterVolume(std::int32_t v);
std::int32_t VEK_TovraPostmix_CheckBypassMode(std::int64_t v);
std::int32_t VEK_TovraPostmix_SetOutputDevice(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPostmix_GetOutputDevice(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetGain(void* inst, std::int32_t v);
std::int32_t VEK_TovraPostmix_GetGain(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetBypassGain(void* inst, std::int32_t v);
std::int32_t VEK_TovraPostmix_GetBypassGain(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetLimiterMasterVolume(void* inst, std::int32_t v);
std::int32_t VEK_TovraPostmix_GetLimiterMasterVolume(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetHPFEnable(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPostmix_GetHPFEnable(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetLimiterEnable(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPostmix_GetLimiterEnable(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetDcCutEnable(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPostmix_GetDcCutEnable(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetBypassMode44kHz(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPostmix_GetBypassMode44kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetBypassMode48kHz(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPostmix_GetBypassMode48kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetBypassMode8896kHz(void* inst, std::int32_t v);
std::int32_t VEK_TovraPostmix_GetBypassMode8896kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetBypassMode176192kHz(void* inst, std::int32_t v);
std::int32_t VEK_TovraPostmix_GetBypassMode176192kHz(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetInputChannelMask(void* inst, std::uint32_t lo, std::uint32_t hi);
std::int32_t VEK_TovraPostmix_GetInputChannelMask(void* inst, VEK_TovraChannelMask* v);
std::int32_t VEK_TovraPostmix_GetOutputChannelMask(void* inst, VEK_TovraChannelMask* v);
std::int32_t VEK_TovraPostmix_SetEnable(void* inst, std::uint32_t v);
std::int32_t VEK_TovraPostmix_GetEnable(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetBypassMode(void* inst, std::int32_t on);
std::int32_t VEK_TovraPostmix_GetBypassMode(void* inst, std::int32_t* v);
std::int32_t VEK_TovraPostmix_SetControls(void* inst, const VEK_TovraPostmixControls* rec);
std::int32_t VEK_TovraPostmix_GetControls(void* inst, VEK_TovraPostmixControls* rec);
std::int32_t VEK_TovraPostmix_GetVersion(const char** version);

// Per-rate initialisation of every rate-dependent component, and the re-initialisation of
// the output high-pass (from set, or the rate's table when set is null or of order 0) and
// of both active EQs (from sets[0..641], or the identity when sets is null).
std::int32_t VEK_TovraPostmix_InitObj32k(void* inst);
std::int32_t VEK_TovraPostmix_InitObj44k(void* inst);
std::int32_t VEK_TovraPostmix_InitObj48k(void* inst);
std::int32_t VEK_TovraPostmix_HpfInitObj32k(void* inst, const std::int32_t* set);
std::int32_t VEK_TovraPostmix_HpfInitObj44k(void* inst, const std::int32_t* set);
std::int32_t VEK_TovraPostmix_HpfInitObj48k(void* inst, const std::int32_t* set);
std::int32_t VEK_TovraPostmix_AeqInitObj32k(void* inst, const std::uint32_t* sets);
std::int32_t VEK_TovraPostmix_AeqInitObj44k(void* inst, const std::uint32_t* sets);
std::int32_t VEK_TovraPostmix_AeqInitObj48k(void* inst, const std::uint32_t* sets);

// The components, for the parameter adapters of the conversion layer.
_BIX_Plena_Obj_t* VEK_TovraPostmix_GetPlenaObj(void* inst);
_BIXGEQ10BObj* VEK_TovraPostmix_GetLeftGeq10bObj(void* inst);
_BIXGEQ10BObj* VEK_TovraPostmix_GetRightGeq10bObj(void* inst);
_BIXAEQObj* VEK_TovraPostmix_GetLeftAeqObj(void* inst);
_BIXAEQObj* VEK_TovraPostmix_GetRightAeqObj(void* inst);
void* VEK_TovraPostmix_GetOssiaObj(void* inst);
void* VEK_TovraPostmix_GetOriel2Obj(void* inst);
_BIXIIRObj* VEK_TovraPostmix_GetLeftHpfObj(void* inst);
_BIXIIRObj* VEK_TovraPostmix_GetRightHpfObj(void* inst);

// Derivations, also run inside every setter that affects them.
void UpdatePostmixBypassMode(VEK_TovraPostmix* p);
void UpdatePostmixOutputChannelMask(VEK_TovraPostmix* p);

// The postmix chain on planar float channels (see the source for the paths). in holds
// eight planes of at least n floats, the first nch carrying the channels in ascending
// mask-bit order (the others are spare planes for the re-layout); out holds the planes the
// chain writes (two, or nch on a layout-keeping bypass). ws holds GetSizeofWs bytes,
// 16-byte aligned. Every return leaves the eight entries of in in their entry order.
std::int32_t VEK_TovraPostmix_Process(void* inst, VEK_TovraChannelPlanes* in,
                                      VEK_TovraChannelPlanes* out, std::int32_t nch,
                                      std::uint32_t maskLo, std::int32_t n, void* ws);
