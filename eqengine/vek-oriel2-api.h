// EQ engine instance: creation in caller memory or through an allocator record, controls
// with their working values and couplings, rates, clean, and Process.
//
// The engine runs one of four modes on 2..8 channel planes of up to 256 samples: bypass,
// a volume-aware bass shelf, a fixed +5 dB hearing-loss high shelf, or a personal high
// shelf fitted to a seven-point hearing test. A change of coefficient set is cross-faded
// over the block.
#pragma once

#include <cstdint>

#include "eqengine/vek-oriel2.h"
#include "flib/vek-flib-common.h"
#include "flib/vek-flib-iir2-tdf2-f32-simd.h"
#include "vek-tovra.h"

inline constexpr int kOriel2Channels = 8;

namespace vek_oriel2 {
enum Mode : std::int32_t {
    Bypass = 0,
    VolumeAwareEQ = 1,
    HearingLossEQ = 2,
    PersonalEQ = 3,
};
}  // namespace vek_oriel2

struct VEK_Oriel2_Object {
    VEK_Oriel2_Controls controls;  // the control words as the caller set them
    std::int32_t sampleRate;
    VEK_Oriel2_Working work;
    // Selection state: what the low-shelf and high-shelf sections hold.
    std::int32_t lowShelfIndex;
    std::int32_t highShelfKey;
    std::int32_t highShelfKeyMode;
    std::uint32_t highShelfFitGeneration;  // the fit the loaded personal set came from
    const float* removeDCTab;
    const float (*lowShelfTable)[vek_oriel2::kSetSize];
    // One section per channel and kind, each with its own 5-float coefficient block.
    vek_flib_iir2_tdf2_f32_t* dcRemover[kOriel2Channels];
    vek_flib_iir2_tdf2_f32_t* delayPath[kOriel2Channels];
    vek_flib_iir2_tdf2_f32_t* lowShelf[kOriel2Channels];
    vek_flib_iir2_tdf2_f32_t* highShelf[kOriel2Channels];
    float* coefBlock[4][kOriel2Channels];  // dc, delay, low, high
};

// Life cycle.
std::uint32_t VEK_Oriel2_GetSizeof(void);
std::uint32_t VEK_Oriel2_GetSizeofWs(void);
// The engine's carve step: measures, or places one block of VEK_Oriel2_GetSizeof bytes on
// c and creates the engine in it (drawing its pieces through the bump record).
std::int32_t VEK_Oriel2_Carve(vek_carver_t& c, void** out);
std::int32_t VEK_Oriel2_Create(void** out, void* mem, const VEK_TovraAllocator* alloc);
std::int32_t VEK_Oriel2_Destroy(void* inst, const VEK_TovraAllocator* alloc);
std::int32_t VEK_Oriel2_SetControlDefaults(void* inst);
std::int32_t VEK_Oriel2_SetSamplingRate(void* inst, std::int32_t rate);
// Writes the stored rate to *rate.
std::int32_t VEK_Oriel2_GetSamplingRate(void* inst, std::int32_t* rate);
std::int32_t VEK_Oriel2_CleanInternalBuffers(void* inst);
std::int32_t VEK_Oriel2_GetVersion(const char** version);
std::int32_t VEK_Oriel2_GetLatency(void* inst);
std::int32_t VEK_Oriel2_GetBlockSize(void* inst);
// The delay, in samples, of what Process hands out in the mode in force: the volume-aware
// mode runs its flatter bass shelves on the input through the two-sample delay path and
// its stronger ones on the DC-removed input, which is not delayed; the other modes add
// none. With masterVolume (tenths of a dB, as VEK_Oriel2_SetMasterVolumeGain takes it),
// the delay at that master volume instead of the engine's own; a value the setter would
// refuse leaves the engine's own. 0 for a null instance.
std::int32_t vek_oriel2_delay(const void* inst, const std::int32_t* masterVolume);

// Single controls. A rejected value changes nothing (array setters keep the elements
// stored before the bad one).
std::int32_t VEK_Oriel2_SetMode(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetMVDownstream(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetMasterVolumeGain(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetTargetSPL(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetSystemSPL(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetSystemCalibLevel(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetHFCompFactor(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetLFCompFactor(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetHTest(void* inst, const std::int32_t v[vek_oriel2::kTestPoints]);
std::int32_t VEK_Oriel2_SetRefHTest(void* inst, const std::int32_t v[vek_oriel2::kTestPoints]);
std::int32_t VEK_Oriel2_SetContentDRType(void* inst, std::int32_t v);
std::int32_t VEK_Oriel2_SetMaxLFGain(void* inst, std::int32_t v);
// The whole record, read bytewise from rec (any alignment).
std::int32_t VEK_Oriel2_SetControls(void* inst, const void* rec);

std::int32_t VEK_Oriel2_GetMode(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetMVDownstream(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetMasterVolumeGain(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetTargetSPL(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetSystemSPL(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetSystemCalibLevel(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetHFCompFactor(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetLFCompFactor(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetHTest(void* inst, std::int32_t v[vek_oriel2::kTestPoints]);
std::int32_t VEK_Oriel2_GetRefHTest(void* inst, std::int32_t v[vek_oriel2::kTestPoints]);
std::int32_t VEK_Oriel2_GetContentDRType(void* inst, std::int32_t* v);
std::int32_t VEK_Oriel2_GetMaxLFGain(void* inst, std::int32_t* v);
// Writes the whole record bytewise to rec (any alignment).
std::int32_t VEK_Oriel2_GetControls(void* inst, void* rec);

// Processing (vek-oriel2.cpp). in and out hold nch distinct planes of n floats; the in
// planes are used as scratch. 0 <= n <= 256 with n a multiple of 8; ws holds
// VEK_Oriel2_GetSizeofWs() bytes.
std::int32_t VEK_Oriel2_Process(void* inst, float** in, float** out, std::int32_t nch, std::int32_t n, void* ws);
// Selection state back to the flat sets, which it also loads, and the fit recomputed.
std::int32_t VEK_Oriel2_ResetVars(void* inst);

// Rate loads (vek-oriel2-iir.cpp): that rate's tables and flat sets in every channel.
std::int32_t VEK_Oriel2_Initialize32k(void* inst);
std::int32_t VEK_Oriel2_Initialize44k(void* inst);
std::int32_t VEK_Oriel2_Initialize48k(void* inst);
