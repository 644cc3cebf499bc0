// Ossia headphone virtualizer: the instance record and binaural processing.
//
// Every input channel is convolved with a left-ear and a right-ear room response from the
// active bank (uniformly partitioned FFT convolution, no latency beyond the block), the two
// ears pass a headphone EQ and a small reverb. Stereo input can be spread to centre, left
// and right first (super stereo). While responses are still being prepared, or in downmix
// mode, a fixed stereo downmix is rendered instead.
//
// Life cycle, controls, records and banks: vek-ossia-api.h. Parameter ids: vek-ppp-ossia-param.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "flib/vek-flib-common.h"
#include "flib/vek-flib-fft-r-i-f32.h"
#include "flib/vek-flib-pfftfilter-utility.h"
#include "headphone/vek-ossia-reverb.h"
#include "vek-tovra.h"

inline constexpr int kOssiaBanks = 3;
inline constexpr std::uint32_t kOssiaMaxBankChannels = 50;
inline constexpr std::uint32_t kOssiaMaxTaps = 65536;
inline constexpr std::int32_t kOssiaMaxInputs = 12;
inline constexpr int kOssiaPieces = 12;  // pieces drawn through an allocator record

// Create data, 16 bytes, little-endian.
struct VEK_OSSIA_CreateData {
    std::uint8_t bankChannels[kOssiaBanks];  // c0, c1, c2 (at most 50; c1, c2 <= c0)
    std::uint8_t unused;
    std::uint32_t irLength;    // L: taps of every room response (1..65536)
    std::uint32_t hpeqLength;  // H: taps of the headphone-EQ filters (1..65536)
    std::uint32_t blockSize;   // B: frames per Process call
};
static_assert(sizeof(VEK_OSSIA_CreateData) == 16);
static_assert(offsetof(VEK_OSSIA_CreateData, irLength) == 4);
static_assert(offsetof(VEK_OSSIA_CreateData, hpeqLength) == 8);
static_assert(offsetof(VEK_OSSIA_CreateData, blockSize) == 12);

// A loaded room-response set as the active set and the banks describe it.
struct VEK_OSSIA_BrirSet {
    std::uint8_t roomUuid[16];
    std::int32_t numChannels;  // N
    std::int32_t irLength;     // taps loaded; 0 = no responses in use
    std::uint32_t channelMask; // Q
    std::uint32_t sampleRate;
};

// One bank: its set, its reverb settings and its table of 2 cb response objects (entry 2c
// the left ear, 2c + 1 the right ear of channel c).
struct VEK_OSSIA_BrirBank {
    VEK_OSSIA_BrirSet set;
    std::int32_t reverbPreGain;  // Q16
    std::int32_t reverbCutoff;   // Hz
    vek_flib_pfftfilter_ir_f32_t** table;
};

struct VEK_OSSIA_Object {
    VEK_OSSIA_CreateData createData;
    VEK_OSSIA_Controls controls;
    std::int32_t sampleRate;
    VEK_OSSIA_BrirBank bank[kOssiaBanks];
    std::int32_t currentBank;
    std::int32_t maxCount;
    VEK_OSSIA_BrirSet active;
    // Headphone EQ as loaded.
    std::uint8_t hpeqUuid[16];
    std::int32_t hpeqLength;  // 0 = off
    std::uint32_t hpeqSampleRate;
    vek_flib_pfftfilter_ir_f32_t** activeTable;  // 2 c0 entries, the current bank's first
    vek_flib_pfftfilter_f32_t** rings;           // left ear, right ear
    vek_flib_pfftfilter_f32_t* hpeqRing;
    vek_flib_fft_r_i_f32_t* fft;                 // size 2B
    vek_flib_fft_r_i_f32_t* hpeqFft;             // size 2 hmin
    VEK_OSSIA_Reverb_Object* reverb;
    float* overlap[2];      // 2B floats each
    float* hpeqOverlap[2];  // 2 hmin floats each
    float superStereoGain[4];
    vek_flib_pfftfilter_ir_f32_t* hpeqIr[2];
    float inputGainLinear;
    std::int32_t DelayedModeParam;
    std::uint32_t hmin;            // min(H, B)
    void* pieces[kOssiaPieces];    // what was drawn through an allocator record, else null
};

// Processes exactly blockSize frames of nch (2..12) input blocks, packed in ascending order
// of the set bits of chMask (nch must equal their number), into out[0] (left ear) and
// out[1] (right ear). The inputs are overwritten. ws: VEK_OSSIA_GetSizeofWs bytes.
std::int32_t VEK_OSSIA_Process(void* inst, float** in, float** out, std::int32_t nch, std::uint32_t chMask,
                               std::int32_t nFrames, void* ws);

// Steps of Process, usable on their own.
// Forward transform of x (n = B samples) into the 16-aligned start of ws and accumulation
// into both ear rings with the responses of slot.
std::int32_t VEK_OSSIA_ConvolveData(void* inst, const float* x, std::uint32_t n, std::uint32_t slot, void* ws);
// 1 when every response of every loaded bank is ready (also when none is loaded), else 0.
std::int32_t VEK_OSSIA_BrirCoeffsStatus(void* inst);
// Transforms up to DelayedModeParam pending partitions over all banks.
std::int32_t VEK_OSSIA_BrirCoeffsPrepare(void* inst, void* ws);
// -10006 when the instance rate differs from the active set's rate (convolution on) or
// from the headphone EQ's rate (EQ on and loaded), else 0.
std::int32_t vekOssiaVerifySamplingRate(void* inst);
