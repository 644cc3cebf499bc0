// The re-blocking buffer: collects the caller's samples, any number per call, into one
// frame of float planes and hands the processed frame back in the caller's format.
//
// Buffered mode (the default) accepts any call length and delays the output by exactly
// one frame; the first frame handed out is silence. Direct mode takes whole frames only
// and adds no delay.
//
// The buffer owns no memory: the four pointer arrays (eight entries each) and the planes
// they point at belong to the API object that owns the buffer.
//
// A Process call drives it as follows (remaining = the call's sample count, the caller's
// pointer arrays copied first, since the conversions advance them):
//   while remaining > 0:
//     VEKIOBufferCopyInOutSamples; stop on a negative result;
//     if VEKIOBufferCheckValidFrame: VEKIOBufferReset, then process the input planes
//       into the output planes;
//     VEKIOBufferCopyOutSamples; stop on a negative result.
#pragma once

#include <cstdint>

#include "vek-tovra.h"

inline constexpr std::int32_t kVekIoMaxChannels = 8;

struct VEKIOBuffer {
    std::uint32_t mode;   // 1 buffered, 0 direct
    std::uint32_t frame;  // frame length in samples
    std::uint32_t nin;    // input channels (planes filled from the caller)
    std::uint32_t nout;   // output channels (planes drained to the caller)
    float** inBase;       // [8] where each input plane begins
    float** outBase;      // [8] where each output plane begins
    float** inCur;        // [8] where the next caller sample goes
    float** outCur;       // [8] the next processed sample to hand out
    std::uint32_t inFill; // samples of the current frame already taken in
    std::int32_t outLeft; // buffered: processed samples not yet handed out; direct: frame
                          // from the reset of a full frame until it is handed out, else 0
};
// Between calls: buffered mode keeps inFill + outLeft = frame, direct mode inFill = 0.

// Stores the four arrays and frame; buffered mode, inFill 0, outLeft frame. nin and nout
// are left as they are. -2 for a null io or array or a frame below 1.
std::int32_t VEKIOBufferInitialize(VEKIOBuffer* io, float** inCur, float** outCur, float** inBase,
                                   float** outBase, std::int32_t frame);

// Stores nin and nout and the plane starts, and points the current pointers at the same
// position of the new planes: the input at inFill samples in, the output (buffered mode)
// at the first sample not yet handed out. So a partly filled frame continues where it
// was. -2 for a null io, a count outside 0..8 or null plane arrays (nothing changed).
std::int32_t VEKIOBufferCfgParamsReset(VEKIOBuffer* io, std::int32_t nin, std::int32_t nout,
                                       float* const* inPlanes, float* const* outPlanes);

// Rewinds every current pointer to its plane start, clears frame samples of every output
// plane, inFill 0, outLeft frame.
std::int32_t VEKIOBufferReset(VEKIOBuffer* io);

// enable != 0 selects buffered mode (*latency = frame, *minFrame = 1), enable = 0 direct
// mode (*latency = 0, *minFrame = frame). A real change of mode drops a partly filled
// frame: the buffer is reset (output planes cleared) and starts empty in the new mode.
// Selecting the mode in force changes nothing. Null latency or minFrame are not written.
std::int32_t VEKIOBufferUpdateandConfigure(VEKIOBuffer* io, std::int32_t enable,
                                           std::int32_t* latency, std::int32_t* minFrame);

// 1 when a whole frame has been taken in and nothing of the previous one is left to hand
// out, else 0.
std::int32_t VEKIOBufferCheckValidFrame(const VEKIOBuffer* io);

// Takes the next k = min(frame - inFill, *remaining) samples of the caller's input into
// the input planes; in buffered mode also hands out k processed samples. Every caller
// channel pointer and format that the cycle will use (all nin inputs, all nout outputs)
// is checked before anything is converted: -2 for a null pointer, a negative *remaining,
// or (direct mode) anything but a whole frame; -3 for a bad format; nothing changes then.
std::int32_t VEKIOBufferCopyInOutSamples(VEKIOBuffer* io, void** in, std::int32_t inStride,
                                         std::int32_t inFmt, void** out, std::int32_t outStride,
                                         std::int32_t outFmt, std::int32_t* remaining,
                                         std::int32_t inPlaneFmt, std::int32_t outPlaneFmt);

// Direct mode: hands out the processed frame, if one is waiting. Buffered mode: nothing,
// result 0. A conversion error drops the waiting frame so that the next frame proceeds.
std::int32_t VEKIOBufferCopyOutSamples(VEKIOBuffer* io, void** out, std::int32_t outStride,
                                       std::int32_t outFmt, std::int32_t planeFmt);
