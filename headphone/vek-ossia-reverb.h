// Small stereo reverb added to the binaural output: per ear a pre-gain, a first-order
// low-pass and five Schroeder all-pass sections; the wet signal is added back to its own
// ear and, scaled by 0.7 and delayed by about 0.4 ms, to the other ear. Tuned for 48 and
// 44.1 kHz. A pre-gain of 0 switches it off.
//
// The object and its delay buffers live in one caller block of VEK_OSSIA_Reverb_GetSizeof
// bytes, the buffers right behind the object.
#pragma once

#include <cstdint>

inline constexpr int kOssiaReverbAllpasses = 10;  // 0..4 left chain, 5..9 right chain
inline constexpr int kOssiaReverbStages = 5;
inline constexpr std::uint32_t kOssiaReverbDelayFloats = 20;
inline constexpr std::uint32_t kOssiaReverbBufferFloats = 3405;  // 3404 used, one spare

struct VEK_Reverb_Lpf {
    std::int32_t order;  // always 1
    float a0, a1;
    float b0, b1;
    float x1, y1;        // previous input and output
};

struct VEK_Reverb_Apf {
    std::uint32_t length;  // delay in samples
    float g;
    float oneMinusG2;      // 1 - g^2
    std::uint32_t index;
    float* buffer;
};

struct VEK_Reverb_Delay {
    std::uint32_t length;
    std::uint32_t index;
    float* buffer;
};

struct VEK_OSSIA_Reverb_Object {
    std::int32_t sampleRate;  // 48000 or 44100
    float preGain;            // Q16 value / 65536
    std::int32_t lpfHz;       // low-pass cut-off
    VEK_Reverb_Lpf lpf[2];    // left, right
    VEK_Reverb_Apf apf[kOssiaReverbAllpasses];
    VEK_Reverb_Delay delay[2];  // A carries the left wet signal, B the right
};

// Tuning tables (vek-ossia-reverb-tables.cpp): per all-pass its gain and its lengths at
// 48 and 44.1 kHz; the cross-feed delay at both rates.
struct VekOssiaApfTuning {
    float g;
    float oneMinusG2;
    std::uint32_t length48k;
    std::uint32_t length44k;
};
extern const VekOssiaApfTuning kVekOssiaApfTuning[kOssiaReverbAllpasses];
inline constexpr std::uint32_t kVekOssiaDelay48k = 20;
inline constexpr std::uint32_t kVekOssiaDelay44k = 19;

std::uint32_t VEK_OSSIA_Reverb_GetSizeof(void);
// mem: VEK_OSSIA_Reverb_GetSizeof bytes aligned for the object. Null out or mem -10006,
// a misaligned block -10003.
std::int32_t VEK_OSSIA_Reverb_Create(void** out, void* mem);
std::int32_t VEK_OSSIA_Reverb_Destroy(VEK_OSSIA_Reverb_Object* r);
std::int32_t VEK_OSSIA_Reverb_SetReverbPreGain(VEK_OSSIA_Reverb_Object* r, std::int32_t q16);
// Designs both low-passes for hz at fs and stores hz. A cut-off at which the section
// would not be stable (hz below 1, fs below 1, or hz at or above fs/2) is refused with
// -10006 and the old design stays.
std::int32_t VEK_OSSIA_Reverb_SetReverbLpfC(VEK_OSSIA_Reverb_Object* r, std::int32_t hz, std::int32_t fs);
// The low-pass design without storing hz; the same refusal.
std::int32_t VEK_OSSIA_Reverb_CalcLpfCoeffs(VEK_OSSIA_Reverb_Object* r, std::int32_t hz, std::int32_t fs);
// Retunes the low-passes for the stored cut-off at fs (when stable there), then, for 44100
// and 48000 only, the all-passes and delay lines; other rates -10001.
std::int32_t VEK_OSSIA_Reverb_SetSampleRate(VEK_OSSIA_Reverb_Object* r, std::int32_t fs);
std::int32_t VEK_OSSIA_Reverb_InitApf(VEK_OSSIA_Reverb_Object* r, std::int32_t fs);
// Adds the reverb of io[0], io[1] to them; ws holds 2n floats.
std::int32_t VEK_OSSIA_Reverb_Process(VEK_OSSIA_Reverb_Object* r, float** io, std::int32_t n, float* ws);
std::int32_t VEK_OSSIA_Reverb_CleanInternalBuffers(VEK_OSSIA_Reverb_Object* r);

// Single steps over a block (Process runs them inline). -10006 for order 0, length 0 or
// no buffer.
std::int32_t VEK_Reverb_Lpf_Init(VEK_Reverb_Lpf* lpf, const float a[2], const float b[2]);
std::int32_t VEK_Reverb_Apf_Init(VEK_Reverb_Apf* apf, std::uint32_t length, float g);
std::int32_t VEK_Reverb_Lpf_Process(VEK_Reverb_Lpf* lpf, float* x, std::int32_t n);
std::int32_t VEK_Reverb_Apf_Process(VEK_Reverb_Apf* apf, float* x, std::int32_t n);
std::int32_t VEK_Reverb_ApplyDelay(VEK_Reverb_Delay* d, float* x, std::int32_t n);
