// The re-blocking buffer. The buffer moves only plane pointers; samples move through the
// format conversion.
//
// Every operation that takes caller pointers checks all of them (and the formats) before
// anything is converted, so a rejected call leaves the counters and the current pointers
// exactly as they were: the counters and the pointers never drift apart, and every later
// call keeps making progress.
#include "pipeline/io-buffer.h"

#include <algorithm>
#include <cstddef>

#include "pipeline/pcm-copy.h"

namespace {

constexpr std::uint32_t kBuffered = 1;
constexpr std::uint32_t kDirect = 0;

bool valid_format(std::int32_t fmt) {
    return static_cast<std::uint32_t>(fmt) <= static_cast<std::uint32_t>(VEK_PCM_FORMAT_I16);
}

bool all_present(void* const* ptrs, std::uint32_t count) {
    if (count == 0) return true;
    if (!ptrs) return false;
    for (std::uint32_t c = 0; c < count; ++c)
        if (!ptrs[c]) return false;
    return true;
}

// Converts n samples of count channels between the caller's pointers and a set of plane
// pointers, writing the advanced plane pointers back. The plane pointers pass through a
// local array of void* so that the conversion never writes through a float** as void**.
std::int32_t planes_from_caller(void** in, std::int32_t stride, std::int32_t fmt, float** planes,
                                std::int32_t planeFmt, std::uint32_t count, std::int32_t n) {
    void* cur[kVekIoMaxChannels];
    for (std::uint32_t c = 0; c < count; ++c) cur[c] = planes[c];
    const std::int32_t r = VEKPCMUtilityCopy(in, stride, fmt, cur, 1, planeFmt,
                                             static_cast<std::int32_t>(count), n);
    for (std::uint32_t c = 0; c < count; ++c) planes[c] = static_cast<float*>(cur[c]);
    return r;
}

std::int32_t planes_to_caller(float** planes, std::int32_t planeFmt, void** out, std::int32_t stride,
                              std::int32_t fmt, std::uint32_t count, std::int32_t n) {
    void* cur[kVekIoMaxChannels];
    for (std::uint32_t c = 0; c < count; ++c) cur[c] = planes[c];
    const std::int32_t r = VEKPCMUtilityCopy(cur, 1, planeFmt, out, stride, fmt,
                                             static_cast<std::int32_t>(count), n);
    for (std::uint32_t c = 0; c < count; ++c) planes[c] = static_cast<float*>(cur[c]);
    return r;
}

}  // namespace

std::int32_t VEKIOBufferInitialize(VEKIOBuffer* io, float** inCur, float** outCur, float** inBase,
                                   float** outBase, std::int32_t frame) {
    if (!io || !inCur || !outCur || !inBase || !outBase || frame < 1) return VEK_PCM_ERR_ARGUMENT;
    io->inCur = inCur;
    io->outCur = outCur;
    io->inBase = inBase;
    io->outBase = outBase;
    io->frame = static_cast<std::uint32_t>(frame);
    io->mode = kBuffered;
    io->inFill = 0;
    io->outLeft = frame;
    return VEK_OK;
}

std::int32_t VEKIOBufferCfgParamsReset(VEKIOBuffer* io, std::int32_t nin, std::int32_t nout,
                                       float* const* inPlanes, float* const* outPlanes) {
    if (!io || nin < 0 || nin > kVekIoMaxChannels || nout < 0 || nout > kVekIoMaxChannels)
        return VEK_PCM_ERR_ARGUMENT;
    if ((nin > 0 && !inPlanes) || (nout > 0 && !outPlanes)) return VEK_PCM_ERR_ARGUMENT;
    // Position inside the frame, held in [0, frame] so that no pointer leaves its plane.
    const std::uint32_t inAt = std::min(io->inFill, io->frame);
    std::uint32_t outAt = 0;
    if (io->mode == kBuffered && io->outLeft >= 0)
        outAt = io->frame - std::min(static_cast<std::uint32_t>(io->outLeft), io->frame);
    io->nin = static_cast<std::uint32_t>(nin);
    io->nout = static_cast<std::uint32_t>(nout);
    for (std::int32_t c = 0; c < nin; ++c) {
        io->inBase[c] = inPlanes[c];
        io->inCur[c] = inPlanes[c] + inAt;
    }
    for (std::int32_t c = 0; c < nout; ++c) {
        io->outBase[c] = outPlanes[c];
        io->outCur[c] = outPlanes[c] + outAt;
    }
    return VEK_OK;
}

std::int32_t VEKIOBufferReset(VEKIOBuffer* io) {
    if (!io) return VEK_PCM_ERR_ARGUMENT;
    for (std::uint32_t c = 0; c < io->nin; ++c) io->inCur[c] = io->inBase[c];
    for (std::uint32_t c = 0; c < io->nout; ++c) {
        io->outCur[c] = io->outBase[c];
        std::fill_n(io->outBase[c], io->frame, 0.0f);
    }
    io->inFill = 0;
    io->outLeft = static_cast<std::int32_t>(io->frame);
    return VEK_OK;
}

std::int32_t VEKIOBufferUpdateandConfigure(VEKIOBuffer* io, std::int32_t enable,
                                           std::int32_t* latency, std::int32_t* minFrame) {
    if (!io) return VEK_PCM_ERR_ARGUMENT;
    const std::uint32_t mode = enable != 0 ? kBuffered : kDirect;
    if (mode != io->mode) {
        // The partial frame is dropped: start empty, with the output planes cleared and
        // every current pointer at its plane start.
        VEKIOBufferReset(io);
        io->mode = mode;
        io->outLeft = mode == kBuffered ? static_cast<std::int32_t>(io->frame) : 0;
    }
    const auto frame = static_cast<std::int32_t>(io->frame);
    if (latency) *latency = mode == kBuffered ? frame : 0;
    if (minFrame) *minFrame = mode == kBuffered ? 1 : frame;
    return VEK_OK;
}

std::int32_t VEKIOBufferCheckValidFrame(const VEKIOBuffer* io) {
    if (!io) return 0;
    return (io->outLeft == 0 && io->inFill == io->frame) ? 1 : 0;
}

std::int32_t VEKIOBufferCopyInOutSamples(VEKIOBuffer* io, void** in, std::int32_t inStride,
                                         std::int32_t inFmt, void** out, std::int32_t outStride,
                                         std::int32_t outFmt, std::int32_t* remaining,
                                         std::int32_t inPlaneFmt, std::int32_t outPlaneFmt) {
    if (!io || !remaining || *remaining < 0) return VEK_PCM_ERR_ARGUMENT;
    // In direct mode every call brings a frame of its own. A cycle that stopped part-way
    // (a processing step that failed between the reset and the hand-out) leaves a stale
    // frame behind; it is dropped below, so that one failed frame cannot wedge the buffer.
    const bool direct = io->mode == kDirect;
    const bool stale = direct && (io->inFill != 0 || io->outLeft != 0);
    const std::uint32_t fill = direct ? 0 : std::min(io->inFill, io->frame);
    const std::uint32_t room = io->frame - fill;
    const auto k = static_cast<std::int32_t>(
        std::min(static_cast<std::uint32_t>(*remaining), room));
    if (direct && k != static_cast<std::int32_t>(io->frame)) return VEK_PCM_ERR_ARGUMENT;

    // Everything the cycle will use is checked before anything moves. Direct mode hands
    // its frame out in VEKIOBufferCopyOutSamples, through the same output pointers.
    if (!valid_format(inFmt) || !valid_format(inPlaneFmt) || !valid_format(outFmt) ||
        !valid_format(outPlaneFmt))
        return VEK_PCM_ERR_FORMAT;
    if (!all_present(in, io->nin) || !all_present(out, io->nout)) return VEK_PCM_ERR_ARGUMENT;

    if (stale) {
        VEKIOBufferReset(io);
        io->outLeft = 0;
    }
    *remaining -= k;
    std::int32_t r = planes_from_caller(in, inStride, inFmt, io->inCur, inPlaneFmt, io->nin, k);
    if (r < 0) return r;
    io->inFill += static_cast<std::uint32_t>(k);
    if (io->mode == kDirect) return r;

    r = planes_to_caller(io->outCur, outPlaneFmt, out, outStride, outFmt, io->nout, k);
    if (r >= 0) io->outLeft -= k;
    return r;
}

std::int32_t VEKIOBufferCopyOutSamples(VEKIOBuffer* io, void** out, std::int32_t outStride,
                                       std::int32_t outFmt, std::int32_t planeFmt) {
    if (!io) return VEK_PCM_ERR_ARGUMENT;
    if (io->mode != kDirect) return VEK_OK;
    const auto frame = static_cast<std::int32_t>(io->frame);
    if (io->outLeft != frame) return VEK_OK;  // no processed frame waiting
    std::int32_t r = VEK_OK;
    if (!valid_format(outFmt) || !valid_format(planeFmt)) r = VEK_PCM_ERR_FORMAT;
    else if (!all_present(out, io->nout)) r = VEK_PCM_ERR_ARGUMENT;
    if (r >= 0) r = planes_to_caller(io->outCur, planeFmt, out, outStride, outFmt, io->nout, frame);
    // On success the frame has been handed out; on failure it is dropped. Either way the
    // buffer is ready for the next frame.
    io->outLeft = 0;
    return r;
}
