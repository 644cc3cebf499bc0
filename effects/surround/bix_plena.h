// Plena loudspeaker surround suite: input gain, a two-way crossover that hands the bass
// band to the Gravo bass stage, one spatial stage (BIX3D or Latora), the Nitid and Aclar
// high-frequency stages added in parallel, the bass band added back, the output high-pass
// and the output gain, on stereo blocks of exactly 64 samples, in place.
//
// Life cycle: BIX_Plena_GetObjSize, BIX_Plena_CreateObj (caller memory or allocator),
// optional control changes, one per-rate initializer, optionally the crossover and
// high-pass re-initializers of the same rate, then Process per 64 samples.
#pragma once

#include <cstdint>

#include "effects/common/bix_iir.h"
#include "effects/common/bix_types.h"
#include "effects/common/bix_version.h"
#include "flib/vek-flib-common.h"

struct _BIX_GRAVO_Obj_t;
struct _BIX_BIX3D_Obj_t;
struct _BIX_Latora_Obj_t;
struct _BIXNitidObj;
struct _BIXAclarObj;

// Samples per channel of one Process block.
inline constexpr int kPlenaBlock = 64;

// Order of the crossover filters, and the order of the built-in output high-pass.
inline constexpr int kPlenaXoverOrder = 4;
inline constexpr int kPlenaDefaultHpfOrder = 6;

// Bytes of workspace one Process call needs: up to 15 bytes to reach a 16-byte boundary,
// 128 floats of bass band, then the largest need of the stage region behind it (the
// Latora stage's 1,024 bytes of transform buffers and the 1,044-byte transform workspace).
inline constexpr std::uint32_t kPlenaWorkspaceBytes = 2595;

// Re-blocking buffer of the any-length form: count samples of the block are exchanged.
struct _BIX_Plena_BlockFifo_t {
    std::int32_t count;
    alignas(16) float left[kPlenaBlock];
    alignas(16) float right[kPlenaBlock];
};

// Filter sets handed to the initializers. The arrays are referenced, not copied: they must
// stay alive while the suite runs. Each is a cascade set ({b0, b1, b2, a1, a2} per
// section, then the overall gain). A non-zero hpfOrder marks the sets as present.
struct _BIX_Plena_FiltersConfig_t {
    const float* xoverLpfCoefs;
    const float* xoverHpfCoefs;
    std::uint32_t hpfOrder;
    const float* hpfCoefs;
};

struct _BIX_Plena_Obj_t {
    std::uint32_t enable;       // 1 runs the chain, 0 applies only the bypass gain
    float inputGain;
    float outputGain;
    float bypassGain;
    std::uint32_t enhanceMode;  // 0 none, 1 BIX3D, 2 Latora
    std::uint32_t crossoverEnable;
    std::uint32_t nitidEnable;
    std::uint32_t aclarEnable;
    _BIX_Plena_BlockFifo_t* fifo;
    _BIXIIRObj* xoverLpfL;
    _BIXIIRObj* xoverLpfR;
    _BIXIIRObj* xoverHpfL;
    _BIXIIRObj* xoverHpfR;
    _BIX_GRAVO_Obj_t* bass;
    _BIXIIRObj* hpfL;
    _BIXIIRObj* hpfR;
    _BIX_BIX3D_Obj_t* bix3d;
    _BIX_Latora_Obj_t* latora;
    _BIXNitidObj* nitidL;
    _BIXNitidObj* nitidR;
    _BIXAclarObj* aclarL;
    _BIXAclarObj* aclarR;
};

// ---- object life cycle ----------------------------------------------------------------

// Largest output high-pass order a suite can be created for: the cascade object's own.
inline constexpr std::uint32_t kPlenaMaxHpfOrder = kBixMaxFilterOrder;

// Bytes for the suite with every sub-object, for a high-pass of up to *hpfOrder (null: 6),
// from any 4-byte-aligned start. 0 for an order outside 1..kPlenaMaxHpfOrder.
std::uint32_t BIX_Plena_GetObjSize(const std::uint32_t* hpfOrder);

// Creates the suite in mem (BIX_Plena_GetObjSize bytes, 4-byte aligned) or, with mem null,
// draws every piece through alloc(size, 0, user). 0; -998 for incompatible stage
// libraries; -1000 for a null out, an order outside 1..kPlenaMaxHpfOrder or a misaligned
// block; -997 when alloc gives nothing; else the first failing sub-create's code. *out is
// set only on success. The output high-pass objects hold at least order 6, so the built-in
// high-pass always fits.
std::int32_t BIX_Plena_CreateObj(_BIX_Plena_Obj_t** out, void* mem, VEK_TovraAllocFn alloc,
                                 void* user, const std::uint32_t* hpfOrder);

// The version getters creation checks: the common library (major 4), the bass stage
// (major 1, minor non-zero), BIX3D (major 8) and Latora (major 2).
struct BIXPlenaLibVersions {
    std::uint8_t (*common)(int);
    std::uint8_t (*gravo)(int);
    std::uint8_t (*bix3d)(int);
    std::uint8_t (*latora)(int);
};
std::int32_t BIX_PlenaCreateObjWithVersions(_BIX_Plena_Obj_t** out, void* mem,
                                            VEK_TovraAllocFn alloc, void* user,
                                            const std::uint32_t* hpfOrder,
                                            const BIXPlenaLibVersions& versions);

void BIX_Plena_SetControlDefaults(_BIX_Plena_Obj_t* obj);

// Per-rate initialization of the filters and every stage. cfg null, or with hpfOrder 0,
// takes the rate's built-in sets. 0, or the first failing step's code; an output high-pass
// order the suite was not created for returns -1000 before anything changes.
std::int32_t BIX_Plena_InitObj32k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_Plena_InitObj44k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_Plena_InitObj48k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);

// Crossover re-initialization: with cfg given and its hpfOrder (here the crossover's order,
// 1..4) non-zero, all four crossover objects run at that order from cfg's two sets;
// otherwise the rate's built-in fourth-order pair. An order above 4 returns -1000 with
// nothing changed.
std::int32_t BIX_Plena_XoverInitObj32k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_Plena_XoverInitObj44k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_Plena_XoverInitObj48k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);

// Output high-pass re-initialization: with cfg given and hpfOrder non-zero, both objects at
// that order from cfg's hpfCoefs; otherwise order 6 and the rate's built-in set. An order
// above the creation maximum returns -1000 (left first; the right one is then untouched).
std::int32_t BIX_Plena_HpfInitObj32k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_Plena_HpfInitObj44k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_Plena_HpfInitObj48k(_BIX_Plena_Obj_t* obj, const _BIX_Plena_FiltersConfig_t* cfg);

// Empties the re-blocking buffer.
void BIX_Plena_InitState(_BIX_Plena_Obj_t* obj);

// Returns every running state (stages, filters, re-blocking buffer) to zero; coefficients
// and controls stay. Always 0.
std::int32_t VEK_PLENA_CleanInternalBuffers(_BIX_Plena_Obj_t* obj);

// ---- processing -----------------------------------------------------------------------

// One block of 64 samples per channel, in place. ws holds kPlenaWorkspaceBytes bytes at any
// 4-byte-aligned address and holds nothing between calls. Always 0.
std::int32_t BIX_Plena_Process(_BIX_Plena_Obj_t* obj, BIXStereoCh* io, void* ws);

// Any number of samples, in place: every output sample is the suite's output for the input
// sample 64 positions earlier (zeros after creation or reset). n < 1 does nothing. Always 0.
std::int32_t BIX_Plena_FlexBlkSize_Process(_BIX_Plena_Obj_t* obj, BIXStereoCh* io, void* ws,
                                           std::int32_t n);

// Block routines over 64 samples: a += b + c, a += b, a x 0.25 and a x 4.
void BIX_PlenaTriMix(float* a, const float* b, const float* c);
void BIX_PlenaMix(float* a, const float* b);
void BIX_Plena_12dBDown(float* a);
void BIX_Plena_12dBUp(float* a);

// Exchanges n samples of both channels between a (from offA) and b (from offB); n < 1 does
// nothing. The two ranges must not overlap.
void BIX_SwapStereoVector(BIXStereoCh* a, std::int32_t offA, BIXStereoCh* b, std::int32_t offB,
                          std::int32_t n);

// ---- suite controls -------------------------------------------------------------------
// Setters return 0, or -1000 with the value unchanged. Gains and levels are BIXFxpQ15,
// flags and modes u32.

// The checks the setters apply, on their own: 0 for a value the setter takes, -1000 for
// one it refuses, nothing stored. CheckFlag is that of the five enables, CheckGain that
// of the three gains.
std::int32_t BIX_Plena_CheckFlag(std::uint32_t v);
std::int32_t BIX_Plena_CheckEnhanceMode(std::uint32_t v);
std::int32_t BIX_Plena_CheckGain(BIXFxpQ15 v);
std::int32_t BIX_Plena_CheckNitidLevel(BIXFxpQ15 v);
std::int32_t BIX_Plena_CheckAclarLevel(BIXFxpQ15 v);

std::int32_t BIX_Plena_SetEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::uint32_t BIX_Plena_GetEnable(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetInputGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_GetInputGain(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetOutputGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_GetOutputGain(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetBypassGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_GetBypassGain(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetEnhanceMode(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::uint32_t BIX_Plena_GetEnhanceMode(const _BIX_Plena_Obj_t* obj);
// Also sets the bass stage's output option: crossover on adds the bass in place (0),
// off leaves it in the workspace (1).
std::int32_t BIX_Plena_SetCrossoverEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::uint32_t BIX_Plena_GetCrossoverEnable(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetHpfEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::uint32_t BIX_Plena_GetHpfEnable(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetNitidEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::uint32_t BIX_Plena_GetNitidEnable(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetNitidLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_GetNitidLevel(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetAclarEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::uint32_t BIX_Plena_GetAclarEnable(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_SetAclarLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_GetAclarLevel(const _BIX_Plena_Obj_t* obj);

// ---- forwarding to the stages ---------------------------------------------------------

std::int32_t BIX_Plena_SetGRAVOEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::int32_t BIX_Plena_SetGRAVOSplitAnalysisEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::int32_t BIX_Plena_SetGRAVOLevelIndependentEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::int32_t BIX_Plena_SetGRAVOLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_SetGRAVOMode(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::int32_t BIX_Plena_SetGRAVOSpeakerSize(_BIX_Plena_Obj_t* obj, std::uint32_t audioSize,
                                           std::uint32_t analysisSize);
std::int32_t BIX_Plena_SetGRAVOCompressorLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_SetGRAVOReferenceLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ12 v);
std::int32_t BIX_Plena_SetGRAVOBassClarityLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
// Hands a custom speaker record (104 bytes) to the bass stage. Always 0.
std::int32_t BIX_Plena_SetGRAVOCustomSpeakerCoefs(_BIX_Plena_Obj_t* obj, const std::int32_t* set);
std::int32_t BIX_Plena_SetBIX3DMode(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::int32_t BIX_Plena_SetBIX3DSpaceLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_SetBIX3DCenterLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_SetBIX3DHeadphoneEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::int32_t BIX_Plena_SetBIX3DHighBitRateEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);
std::int32_t BIX_Plena_SetLatoraCenterBoostGain(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_SetLatoraSpeakerSeparationLevel(_BIX_Plena_Obj_t* obj, BIXFxpQ15 v);
std::int32_t BIX_Plena_SetLatoraHandsetHPFEnable(_BIX_Plena_Obj_t* obj, std::uint32_t v);

std::uint32_t BIX_Plena_GetGRAVOEnable(const _BIX_Plena_Obj_t* obj);
std::uint32_t BIX_Plena_GetGRAVOSplitAnalysisEnable(const _BIX_Plena_Obj_t* obj);
std::uint32_t BIX_Plena_GetGRAVOLevelIndependentEnable(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetGRAVOLevel(const _BIX_Plena_Obj_t* obj);
std::uint32_t BIX_Plena_GetGRAVOMode(const _BIX_Plena_Obj_t* obj);
// out[0] audio size, out[1] analysis size.
void BIX_Plena_GetGRAVOSpeakerSize(std::uint32_t out[2], const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetGRAVOCompressorLevel(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetGRAVOReferenceLevel(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetGRAVOBassClarityLevel(const _BIX_Plena_Obj_t* obj);
std::uint32_t BIX_Plena_GetBIX3DMode(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetBIX3DSpaceLevel(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetBIX3DCenterLevel(const _BIX_Plena_Obj_t* obj);
std::uint32_t BIX_Plena_GetBIX3DHeadphoneEnable(const _BIX_Plena_Obj_t* obj);
std::uint32_t BIX_Plena_GetBIX3DHighBitRateEnable(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetLatoraCenterBoostGain(const _BIX_Plena_Obj_t* obj);
std::int32_t BIX_Plena_GetLatoraSpeakerSeparation(const _BIX_Plena_Obj_t* obj);
std::uint32_t BIX_Plena_GetLatoraHandsetHPFEnable(const _BIX_Plena_Obj_t* obj);

// Whole bass stage as floats: levels as Q15 fractions, the reference level as a Q12 one.
struct _BIX_Plena_GRAVOControls_t {
    std::uint32_t enable;
    std::uint32_t splitAnalysisEnable;
    std::uint32_t levelIndependentEnable;
    float compressorLevel;
    float level;
    std::uint32_t audioSpeakerSize;
    std::uint32_t analysisSpeakerSize;
    std::uint32_t mode;
    float referenceLevel;
    float clarityLevel;
};
// Applies enable, split analysis, level independence, level, mode, speaker sizes,
// compressor level, reference level and clarity level in that order; stops at the first
// non-zero result and returns it.
std::int32_t BIX_Plena_SetGRAVOControls(_BIX_Plena_Obj_t* obj, const _BIX_Plena_GRAVOControls_t* c);
void BIX_Plena_GetGRAVOControls(const _BIX_Plena_Obj_t* obj, _BIX_Plena_GRAVOControls_t* c);

// BIX3D levels as the floats of their Q15 integers (not scaled), and its flags.
struct _BIX_Plena_BIX3DControls_t {
    float spaceLevel;
    float centerLevel;
    std::uint32_t headphoneEnable;
    std::uint32_t highBitRateEnable;
    std::uint32_t mode;
};
void BIX_Plena_GetBIX3DControls(const _BIX_Plena_Obj_t* obj, _BIX_Plena_BIX3DControls_t* c);

// ---- sub-objects ----------------------------------------------------------------------

_BIX_GRAVO_Obj_t* BIX_Plena_GetGRAVOObj(const _BIX_Plena_Obj_t* obj);
_BIX_BIX3D_Obj_t* BIX_Plena_GetBix3DObj(const _BIX_Plena_Obj_t* obj);
_BIX_Latora_Obj_t* BIX_Plena_GetLatoraObj(const _BIX_Plena_Obj_t* obj);
_BIXIIRObj* BIX_Plena_GetCrossoverLpfLeftObj(const _BIX_Plena_Obj_t* obj);
_BIXIIRObj* BIX_Plena_GetCrossoverLpfRightObj(const _BIX_Plena_Obj_t* obj);
_BIXIIRObj* BIX_Plena_GetCrossoverHpfLeftObj(const _BIX_Plena_Obj_t* obj);
_BIXIIRObj* BIX_Plena_GetCrossoverHpfRightObj(const _BIX_Plena_Obj_t* obj);
_BIXIIRObj* BIX_Plena_GetHpfLeftObj(const _BIX_Plena_Obj_t* obj);
_BIXIIRObj* BIX_Plena_GetHpfRightObj(const _BIX_Plena_Obj_t* obj);

// The libraries the suite is built from, ending with a null pair.
const BIXLibInfo* BIX_Plena_GetLibsInfo(void);

// ---- per-rate tables (one source file per rate) ---------------------------------------

// What one rate brings: the built-in filter sets and the stages' initializers.
struct BIXPlenaRate {
    const float* xoverLpf;  // fourth-order crossover low-pass, 11 floats
    const float* xoverHpf;  // fourth-order crossover high-pass, 11 floats
    const float* hpf;       // sixth-order output high-pass, 16 floats
    std::int32_t (*gravoInit)(_BIX_GRAVO_Obj_t*);
    std::int32_t (*bix3dInit)(_BIX_BIX3D_Obj_t*);
    std::int32_t (*nitidInit)(_BIXNitidObj*);
    std::int32_t (*aclarInit)(_BIXAclarObj*);
    std::int32_t (*latoraInit)(_BIX_Latora_Obj_t*);
};
extern const BIXPlenaRate kPlenaRate32k;
extern const BIXPlenaRate kPlenaRate44k;
extern const BIXPlenaRate kPlenaRate48k;

std::int32_t BIX_PlenaInitRate(_BIX_Plena_Obj_t* obj, const BIXPlenaRate& rate,
                               const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_PlenaXoverInitRate(_BIX_Plena_Obj_t* obj, const BIXPlenaRate& rate,
                                    const _BIX_Plena_FiltersConfig_t* cfg);
std::int32_t BIX_PlenaHpfInitRate(_BIX_Plena_Obj_t* obj, const BIXPlenaRate& rate,
                                  const _BIX_Plena_FiltersConfig_t* cfg);

// The built-in sets of each rate.
extern const float BIX_Plena_XoverLpf32k[11];
extern const float BIX_Plena_XoverHpf32k[11];
extern const float BIX_Plena_Hpf32k[16];
extern const float BIX_Plena_XoverLpf44k[11];
extern const float BIX_Plena_XoverHpf44k[11];
extern const float BIX_Plena_Hpf44k[16];
extern const float BIX_Plena_XoverLpf48k[11];
extern const float BIX_Plena_XoverHpf48k[11];
extern const float BIX_Plena_Hpf48k[16];
