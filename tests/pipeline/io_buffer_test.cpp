// The re-blocking buffer driven through the Process calling cycle, against a model of
// the stream: buffered mode hands out the processed input one frame later (silence
// first), direct mode hands out each processed frame at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "pipeline/io-buffer.h"
#include "support/guarded_buffer.h"

namespace {

using vek_test::GuardedBuffer;

constexpr std::int32_t kFrame = 512;
constexpr int kCh = 2;

// The stand-in for a stage: a distinct, exact function of every sample and channel.
float process_sample(float x, int c) { return -2.0f * x + static_cast<float>(c + 1); }

float input_sample(std::int64_t j, int c) {
    return static_cast<float>((j * 7 + c * 3) % 1001) / 1024.0f - 0.4f;
}

struct Harness {
    std::vector<std::unique_ptr<GuardedBuffer<float>>> planes;  // 0..7 in, 8..15 out
    float* inBase[8] = {};
    float* outBase[8] = {};
    float* inCur[8] = {};
    float* outCur[8] = {};
    VEKIOBuffer io{};
    int framesProcessed = 0;

    Harness() {
        for (int p = 0; p < 16; ++p) {
            planes.push_back(std::make_unique<GuardedBuffer<float>>(kFrame, 0, 64));
            planes.back()->fill(0.0f);
        }
        EXPECT_EQ(VEKIOBufferInitialize(&io, inCur, outCur, inBase, outBase, kFrame), 0);
        float* in[8];
        float* out[8];
        for (int c = 0; c < 8; ++c) {
            in[c] = planes[c]->data();
            out[c] = planes[8 + c]->data();
        }
        EXPECT_EQ(VEKIOBufferCfgParamsReset(&io, kCh, kCh, in, out), 0);
    }

    // One Process call in the calling cycle, with the caller's arrays copied first.
    std::int32_t call(void* const* in, std::int32_t inStride, std::int32_t inFmt, void* const* out,
                      std::int32_t outStride, std::int32_t outFmt, std::int32_t n) {
        void* ci[kCh] = {in[0], in[1]};
        void* co[kCh] = {out[0], out[1]};
        std::int32_t remaining = n;
        for (int guard = 0; remaining > 0; ++guard) {
            if (guard > 10000) {
                ADD_FAILURE() << "the calling cycle makes no progress";
                return -99;
            }
            std::int32_t r = VEKIOBufferCopyInOutSamples(&io, ci, inStride, inFmt, co, outStride, outFmt,
                                                         &remaining, 0, 0);
            if (r < 0) return r;
            if (VEKIOBufferCheckValidFrame(&io)) {
                VEKIOBufferReset(&io);
                for (int c = 0; c < kCh; ++c)
                    for (int i = 0; i < kFrame; ++i)
                        io.outBase[c][i] = process_sample(io.inBase[c][i], c);
                ++framesProcessed;
            }
            r = VEKIOBufferCopyOutSamples(&io, co, outStride, outFmt, 0);
            if (r < 0) return r;
        }
        return 0;
    }

    bool guards_intact() const {
        for (const auto& p : planes)
            if (!p->GuardsIntact()) return false;
        return true;
    }
};

// A float stream in planar caller buffers: pos is the stream position of sample 0.
struct PlanarChunk {
    std::vector<float> in[kCh], out[kCh];
    PlanarChunk(std::int64_t pos, std::int32_t n) {
        for (int c = 0; c < kCh; ++c) {
            in[c].resize(n);
            out[c].assign(n, 12345.0f);
            for (std::int32_t i = 0; i < n; ++i) in[c][i] = input_sample(pos + i, c);
        }
    }
    void* inp[kCh] = {};
    void* outp[kCh] = {};
    void* const* ins() { for (int c = 0; c < kCh; ++c) inp[c] = in[c].data(); return inp; }
    void* const* outs() { for (int c = 0; c < kCh; ++c) outp[c] = out[c].data(); return outp; }
};

// Feeds chunks of the given lengths; out[j] must be the processed input delayed by delay
// samples (silence before), counting stream positions from start.
void expect_stream(Harness& h, const std::vector<std::int32_t>& lengths, std::int64_t start,
                   std::int64_t delay, std::int64_t silentUntil) {
    std::int64_t pos = start;
    for (std::int32_t n : lengths) {
        PlanarChunk ch(pos, n);
        ASSERT_EQ(h.call(ch.ins(), 1, 0, ch.outs(), 1, 0, n), 0) << "chunk at " << pos;
        for (int c = 0; c < kCh; ++c)
            for (std::int32_t i = 0; i < n; ++i) {
                const std::int64_t j = pos + i;
                const float want = j - delay < silentUntil ? 0.0f : process_sample(input_sample(j - delay, c), c);
                ASSERT_EQ(ch.out[c][i], want) << "stream sample " << j << " channel " << c;
            }
        pos += n;
    }
}

TEST(IoBuffer, BufferedModeDelaysByOneFrameForAnyCallLengths) {
    Harness h;
    expect_stream(h, {100, 412, 512, 1, 1000, 37, 2000, 511, 3}, 0, kFrame, 0);
    EXPECT_TRUE(h.guards_intact());
}

TEST(IoBuffer, BufferedModeWithInterleavedSixteenBitCallerBuffers) {
    Harness h;
    std::vector<std::int16_t> in(2 * 1600), out(2 * 1600, 777);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
    std::int32_t at = 0;
    for (std::int32_t n : {100, 412, 512, 1, 575}) {
        void* ip[2] = {in.data() + 2 * at, in.data() + 2 * at + 1};
        void* op[2] = {out.data() + 2 * at, out.data() + 2 * at + 1};
        ASSERT_EQ(h.call(ip, 2, VEK_PCM_FORMAT_I16, op, 2, VEK_PCM_FORMAT_I16, n), 0);
        at += n;
    }
    for (std::int32_t j = 0; j < at; ++j)
        for (int c = 0; c < 2; ++c) {
            // I16 -> float is exact; -2x + (c+1) and back to I16 with +0.5 is exact here.
            std::int32_t want = 0;
            if (j >= kFrame) {
                const double x = in[2 * (j - kFrame) + c] / 32768.0;
                const double y = -2.0 * x + (c + 1);
                const double p = static_cast<double>(static_cast<float>(y) * 32767.0f) + 0.5;
                want = p >= 32767 ? 32767 : p <= -32768 ? -32768 : static_cast<std::int32_t>(p);
            }
            ASSERT_EQ(out[2 * j + c], want) << "sample " << j << " channel " << c;
        }
}

TEST(IoBuffer, DirectModeTakesWholeFramesOnly) {
    Harness h;
    std::int32_t latency = -1, minFrame = -1;
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 0, &latency, &minFrame), 0);
    EXPECT_EQ(latency, 0);
    EXPECT_EQ(minFrame, kFrame);
    expect_stream(h, {1024}, 0, 0, 0);
    EXPECT_EQ(h.framesProcessed, 2);
    // 1000 samples: one frame processed and handed out, then -2 for the partial rest.
    PlanarChunk ch(1024, 1000);
    EXPECT_EQ(h.call(ch.ins(), 1, 0, ch.outs(), 1, 0, 1000), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(h.framesProcessed, 3);
    for (std::int32_t i = 0; i < kFrame; ++i)
        ASSERT_EQ(ch.out[0][i], process_sample(input_sample(1024 + i, 0), 0));
    EXPECT_EQ(ch.out[0][kFrame], 12345.0f);
    // Whole frames keep working afterwards.
    expect_stream(h, {512}, 5000, 0, 0);
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 1, &latency, &minFrame), 0);
    EXPECT_EQ(latency, kFrame);
    EXPECT_EQ(minFrame, 1);
}

// A frame whose processing fails after the reset is never handed out; in direct mode the
// next call drops it and carries on with its own frame instead of failing from then on.
TEST(IoBuffer, DirectModeRecoversFromAFrameThatWasNotProcessed) {
    Harness h;
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 0, nullptr, nullptr), 0);
    expect_stream(h, {512}, 0, 0, 0);
    // The cycle stops after the reset, as a Process call whose stage failed does.
    PlanarChunk failed(512, 512);
    std::int32_t remaining = 512;
    void* ci[kCh] = {failed.ins()[0], failed.ins()[1]};
    void* co[kCh] = {failed.outs()[0], failed.outs()[1]};
    ASSERT_EQ(VEKIOBufferCopyInOutSamples(&h.io, ci, 1, 0, co, 1, 0, &remaining, 0, 0), 0);
    ASSERT_EQ(VEKIOBufferCheckValidFrame(&h.io), 1);
    ASSERT_EQ(VEKIOBufferReset(&h.io), 0);
    // Later whole frames are processed and handed out at once, as before.
    expect_stream(h, {512, 1024, 512}, 1024, 0, 0);
    EXPECT_EQ(h.framesProcessed, 5);
    EXPECT_TRUE(h.guards_intact());
}

// Switching modes, also with a partly filled frame, hands out only samples of the
// stream: a partial frame is dropped, the first buffered frame is silence.
TEST(IoBuffer, ModeRoundTripsHandOutOnlyValidSamples) {
    Harness h;
    std::int32_t lat, minf;
    expect_stream(h, {300}, 0, kFrame, 0);
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 0, &lat, &minf), 0);
    expect_stream(h, {512, 1024}, 1000, 0, 0);
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 1, &lat, &minf), 0);
    expect_stream(h, {200, 312, 512, 100}, 3000, kFrame, 3000);
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 0, &lat, &minf), 0);
    expect_stream(h, {512}, 9000, 0, 0);
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 1, &lat, &minf), 0);
    expect_stream(h, {1024}, 12000, kFrame, 12000);
    // Selecting the mode in force changes nothing mid-frame.
    expect_stream(h, {100}, 12000 + 1024, kFrame, 12000);
    ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, 1, &lat, &minf), 0);
    expect_stream(h, {700}, 12000 + 1124, kFrame, 12000);
    EXPECT_TRUE(h.guards_intact());
}

// A null caller pointer (input or output) or a bad format is rejected with nothing
// changed; the stream then continues as if the call had not been made.
TEST(IoBuffer, RejectedCallsLeaveTheBufferUnchanged) {
    for (const std::uint32_t mode : {1u, 0u}) {
        Harness h;
        std::int32_t lat, minf;
        ASSERT_EQ(VEKIOBufferUpdateandConfigure(&h.io, static_cast<std::int32_t>(mode), &lat, &minf), 0);
        const std::int32_t first = mode ? 100 : 512;
        expect_stream(h, {first}, 0, mode ? kFrame : 0, 0);
        struct Bad {
            int nullIn, nullOut, inFmt, outFmt;
            std::int32_t want;
        };
        for (const Bad& b : {Bad{1, -1, 0, 0, VEK_PCM_ERR_ARGUMENT}, Bad{0, -1, 0, 0, VEK_PCM_ERR_ARGUMENT},
                             Bad{-1, 1, 0, 0, VEK_PCM_ERR_ARGUMENT}, Bad{-1, 0, 0, 0, VEK_PCM_ERR_ARGUMENT},
                             Bad{-1, -1, 5, 0, VEK_PCM_ERR_FORMAT}, Bad{-1, -1, 0, -1, VEK_PCM_ERR_FORMAT}}) {
            const VEKIOBuffer before = h.io;
            float* cur[16];
            for (int c = 0; c < 8; ++c) { cur[c] = h.inCur[c]; cur[8 + c] = h.outCur[c]; }
            PlanarChunk ch(first, 512);
            void* ip[kCh] = {ch.in[0].data(), ch.in[1].data()};
            void* op[kCh] = {ch.out[0].data(), ch.out[1].data()};
            if (b.nullIn >= 0) ip[b.nullIn] = nullptr;
            if (b.nullOut >= 0) op[b.nullOut] = nullptr;
            EXPECT_EQ(h.call(ip, 1, b.inFmt, op, 1, b.outFmt, 512), b.want);
            EXPECT_EQ(std::memcmp(&before, &h.io, sizeof before), 0);
            for (int c = 0; c < 8; ++c) {
                EXPECT_EQ(cur[c], h.inCur[c]);
                EXPECT_EQ(cur[8 + c], h.outCur[c]);
            }
            EXPECT_EQ(ch.out[0][0], 12345.0f);
            EXPECT_EQ(ch.out[1][0], 12345.0f);
        }
        std::int32_t negative = -5;
        void* ip[kCh] = {h.planes[0]->data(), h.planes[1]->data()};
        EXPECT_EQ(VEKIOBufferCopyInOutSamples(&h.io, ip, 1, 0, ip, 1, 0, &negative, 0, 0), VEK_PCM_ERR_ARGUMENT);
        if (mode) expect_stream(h, {412, 1000, 3}, first, kFrame, 0);
        else expect_stream(h, {512, 1024}, first, 0, 0);
        EXPECT_TRUE(h.guards_intact());
    }
}

// A re-pointing between calls with a partly filled frame (a layout refresh) continues
// the frame at the same position of the planes.
TEST(IoBuffer, ReconfigurationMidFrameContinuesTheFrame) {
    Harness h;
    float* in[8];
    float* out[8];
    for (int c = 0; c < 8; ++c) {
        in[c] = h.planes[c]->data();
        out[c] = h.planes[8 + c]->data();
    }
    expect_stream(h, {700}, 0, kFrame, 0);
    ASSERT_EQ(VEKIOBufferCfgParamsReset(&h.io, kCh, kCh, in, out), 0);
    expect_stream(h, {100}, 700, kFrame, 0);
    ASSERT_EQ(VEKIOBufferCfgParamsReset(&h.io, kCh, kCh, in, out), 0);
    expect_stream(h, {1000}, 800, kFrame, 0);
    EXPECT_EQ(VEKIOBufferCfgParamsReset(&h.io, 9, kCh, in, out), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(VEKIOBufferCfgParamsReset(&h.io, kCh, -1, in, out), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(h.io.nin, 2u);
}

TEST(IoBuffer, InitializeAndReset) {
    float* a[8] = {};
    VEKIOBuffer io{};
    io.nin = 3;
    ASSERT_EQ(VEKIOBufferInitialize(&io, a, a, a, a, kFrame), 0);
    EXPECT_EQ(io.mode, 1u);
    EXPECT_EQ(io.inFill, 0u);
    EXPECT_EQ(io.outLeft, kFrame);
    EXPECT_EQ(io.nin, 3u);
    EXPECT_EQ(VEKIOBufferInitialize(nullptr, a, a, a, a, kFrame), VEK_PCM_ERR_ARGUMENT);
    EXPECT_EQ(VEKIOBufferInitialize(&io, a, a, a, a, 0), VEK_PCM_ERR_ARGUMENT);
    // Reset clears the frame of every output plane and rewinds.
    Harness h;
    expect_stream(h, {600}, 0, kFrame, 0);
    ASSERT_EQ(VEKIOBufferReset(&h.io), 0);
    EXPECT_EQ(h.io.inFill, 0u);
    EXPECT_EQ(h.io.outLeft, kFrame);
    for (int c = 0; c < kCh; ++c) {
        EXPECT_EQ(h.outCur[c], h.outBase[c]);
        EXPECT_EQ(h.inCur[c], h.inBase[c]);
        for (int i = 0; i < kFrame; ++i) ASSERT_EQ(h.outBase[c][i], 0.0f);
    }
    EXPECT_EQ(VEKIOBufferCheckValidFrame(&h.io), 0);
}

}  // namespace
