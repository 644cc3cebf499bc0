// Sample-format conversion against the conversion rules, over every format pair, strides
// 1 to 9, channel counts 0 to 8 and lengths from -3 on, with sentinels in the stride gaps;
// and the re-blocking buffer in buffered and direct mode, whose output (with the frame
// passed straight through) must be the input delayed by one frame, or not delayed.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "pipeline/io-buffer.h"
#include "pipeline/pcm-copy.h"

namespace {

using vek_fuzz::ExactBlock;
constexpr std::uint8_t kGap = 0xa7;

void conversion(FuzzedDataProvider& fdp) {
    const std::int32_t from = fdp.ConsumeIntegralInRange(-1, 5), to = fdp.ConsumeIntegralInRange(-1, 5);
    const std::int32_t nch = fdp.ConsumeIntegralInRange(0, 8);
    const std::int32_t ss = fdp.ConsumeIntegralInRange(1, 9), ds = fdp.ConsumeIntegralInRange(1, 9);
    const std::int32_t n = fdp.ConsumeIntegralInRange(-3, 300);
    const bool ok = vek_fuzz::valid_format(from) && vek_fuzz::valid_format(to);
    // A refused pair still needs buffers to pass in, so both sides are then sized as format 0.
    const std::size_t sb = vek_fuzz::container_bytes(ok ? from : 0), db = vek_fuzz::container_bytes(ok ? to : 0);
    const std::size_t len = n > 0 ? static_cast<std::size_t>(n - 1) + 1 : 0;
    std::vector<std::unique_ptr<ExactBlock>> src, dst;
    std::vector<void*> sp, dp;
    for (int c = 0; c < nch; ++c) {
        // The block ends with the last sample and has no gap after it. Three samples at stride 4
        // in 2-byte containers take (2 * 4 + 1) * 2 = 18 bytes, so touching the gap after the last
        // sample would leave the block.
        src.push_back(std::make_unique<ExactBlock>(n > 0 ? ((len - 1) * ss + 1) * sb : 0));
        dst.push_back(std::make_unique<ExactBlock>(n > 0 ? ((len - 1) * ds + 1) * db : 0));
        for (std::size_t b = 0; b < src.back()->size(); ++b) src.back()->data()[b] = fdp.ConsumeIntegral<std::uint8_t>();
        std::memset(dst.back()->data(), kGap, dst.back()->size());
        sp.push_back(src.back()->data());
        dp.push_back(dst.back()->data());
    }
    std::vector<std::vector<std::uint8_t>> before;
    for (auto& b : src) before.emplace_back(b->data(), b->data() + b->size());
    // The call advances the destination pointers in the array it is given, so it works on copies
    // while src and dst keep the block starts for the checks. The copy is skipped for no channels,
    // where the vectors may have null data.
    ExactBlock sArr(sizeof(void*) * nch), dArr(sizeof(void*) * nch);
    if (nch) {
        std::memcpy(sArr.data(), sp.data(), sizeof(void*) * nch);
        std::memcpy(dArr.data(), dp.data(), sizeof(void*) * nch);
    }
    const std::int32_t r = VEKPCMUtilityCopy(reinterpret_cast<void**>(sArr.data()), ss, from,
                                             reinterpret_cast<void**>(dArr.data()), ds, to, nch, n);
    // This stands before the result is looked at, so the source must be unchanged after a refusal
    // as well as after a success.
    for (int c = 0; c < nch; ++c) VEK_FUZZ_CHECK(before[c].empty() || std::memcmp(before[c].data(), src[c]->data(), before[c].size()) == 0);
    // The order of these three exits is the order of precedence expected from the call: a bad
    // format wins over everything, and no channels wins over a negative length. With n = -3 and no
    // channels the result must be 0.
    if (!ok) {
        VEK_FUZZ_CHECK(r == VEK_PCM_ERR_FORMAT);
        return;
    }
    if (nch < 1) {
        VEK_FUZZ_CHECK(r == 0);
        return;
    }
    if (n < 0) {
        VEK_FUZZ_CHECK(r == VEK_PCM_ERR_ARGUMENT);
        return;
    }
    VEK_FUZZ_CHECK(r == 0);
    for (int c = 0; c < nch; ++c) {
        // The pointers advanced by n strides.
        void* adv;
        std::memcpy(&adv, dArr.data() + sizeof(void*) * c, sizeof adv);
        // The pointer moves a full stride for the last sample too. For n = 3, ds = 2 and 4-byte
        // containers it ends 24 bytes on, beyond the 20-byte block, so it is compared but not
        // dereferenced.
        VEK_FUZZ_CHECK(static_cast<std::uint8_t*>(adv) == dst[c]->data() + static_cast<std::size_t>(n) * ds * db);
        for (std::size_t b = 0; b < dst[c]->size(); ++b) {
            // Bytes are grouped into container-sized slots, and a sample sits in every ds-th one.
            // With ds = 3 and 2-byte containers, bytes 0 and 1 are a sample, 2 to 5 are gap, and 6
            // starts the next sample.
            const std::size_t slot = b / db;
            if (slot % ds != 0) VEK_FUZZ_CHECK(dst[c]->data()[b] == kGap);
        }
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint32_t x = vek_fuzz::load_container(src[c]->data() + static_cast<std::size_t>(i) * ss * sb, from);
            const std::uint32_t y = vek_fuzz::load_container(dst[c]->data() + static_cast<std::size_t>(i) * ds * db, to);
            const std::uint32_t want = vek_fuzz::ref_convert(x, from, to);
            if (to == VEK_PCM_FORMAT_F32 && from == VEK_PCM_FORMAT_F32) {
                VEK_FUZZ_CHECK(x == y);  // a copy, NaN payloads included
            } else {
                VEK_FUZZ_CHECK(y == want);
            }
        }
    }
}

void reblocking(FuzzedDataProvider& fdp) {
    constexpr std::int32_t kFrame = 512;
    const std::int32_t nch = fdp.ConsumeIntegralInRange(1, 8);
    const bool direct = fdp.ConsumeBool();
    // Eight input planes are followed by eight output planes, all zero at the start, matching the
    // silence expected while the first frame is being filled.
    std::vector<float> planes(16 * kFrame, 0.0f);
    float* inBase[8];
    float* outBase[8];
    float* inCur[8];
    float* outCur[8];
    for (int c = 0; c < 8; ++c) {
        inBase[c] = planes.data() + c * kFrame;
        outBase[c] = planes.data() + (8 + c) * kFrame;
    }
    VEKIOBuffer io{};
    VEK_FUZZ_CHECK(VEKIOBufferInitialize(&io, inCur, outCur, inBase, outBase, kFrame) == 0);
    VEK_FUZZ_CHECK(VEKIOBufferCfgParamsReset(&io, nch, nch, inBase, outBase) == 0);
    // Neither -1 is an expected result, so a call that left one of these unset would fail the
    // check.
    std::int32_t latency = -1, minFrame = -1;
    VEK_FUZZ_CHECK(VEKIOBufferUpdateandConfigure(&io, direct ? 0 : 1, &latency, &minFrame) == 0);
    VEK_FUZZ_CHECK(latency == (direct ? 0 : kFrame) && minFrame == (direct ? kFrame : 1));

    std::vector<float> sent, got;
    for (int call = 0; call < 8 && fdp.remaining_bytes() > 0; ++call) {
        // Direct mode is given whole frames only (0, 512 or 1024 samples), in line with its
        // minimum frame of 512; buffered mode takes any length, 0 included.
        std::int32_t n = direct ? kFrame * fdp.ConsumeIntegralInRange(0, 2) : fdp.ConsumeIntegralInRange(0, 1300);
        ExactBlock inMem(4 * static_cast<std::size_t>(n) * nch), outMem(4 * static_cast<std::size_t>(n) * nch);
        float* x = reinterpret_cast<float*>(inMem.data());
        // 16-bit integers are exact in float, which allows the final comparison to use equality.
        for (std::int32_t i = 0; i < n * nch; ++i) x[i] = static_cast<float>(fdp.ConsumeIntegral<std::int16_t>());
        for (std::int32_t i = 0; i < n; ++i) sent.push_back(x[i * nch]);  // channel 0, interleaved
        void* in[8];
        void* out[8];
        for (int c = 0; c < nch; ++c) {
            // Channel c starts c floats in and is read with stride nch, so with two channels the
            // second one uses floats 1, 3, 5 and so on.
            in[c] = x + c;
            out[c] = reinterpret_cast<float*>(outMem.data()) + c;
        }
        std::int32_t remaining = n;
        // The loop ends only because the copy lowers remaining. It does not move in or out itself,
        // so the position within the call has to be carried by the library calls.
        while (remaining > 0) {
            VEK_FUZZ_CHECK(VEKIOBufferCopyInOutSamples(&io, in, nch, VEK_PCM_FORMAT_F32, out, nch, VEK_PCM_FORMAT_F32,
                                                       &remaining, VEK_PCM_FORMAT_F32, VEK_PCM_FORMAT_F32) == 0);
            if (VEKIOBufferCheckValidFrame(&io)) {
                VEK_FUZZ_CHECK(VEKIOBufferReset(&io) == 0);
                // This stands in for the processing: a full frame goes unchanged from the input
                // planes to the output planes. It must happen before the copy out below, since
                // direct mode expects the samples back within the same call.
                for (int c = 0; c < nch; ++c) std::memcpy(outBase[c], inBase[c], kFrame * sizeof(float));
            }
            VEK_FUZZ_CHECK(VEKIOBufferCopyOutSamples(&io, out, nch, VEK_PCM_FORMAT_F32, VEK_PCM_FORMAT_F32) == 0);
        }
        const float* y = reinterpret_cast<const float*>(outMem.data());
        for (std::int32_t i = 0; i < n; ++i) got.push_back(y[i * nch]);
    }
    const std::size_t delay = direct ? 0 : kFrame;
    // After buffered calls of 300 and 400 samples, got[0] to got[511] are zero and got[512] to
    // got[699] equal sent[0] to sent[187]. Both vectors grow by n in each call, so i - delay stays
    // in range.
    for (std::size_t i = 0; i < got.size(); ++i) VEK_FUZZ_CHECK(got[i] == (i < delay ? 0.0f : sent[i - delay]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    if (fdp.ConsumeBool()) {
        // Each conversion builds its own buffers, so up to four independent cases can come from
        // one input, while a re-blocking run keeps one buffer object through all its calls.
        for (int k = 0; k < 4 && fdp.remaining_bytes() > 0; ++k) conversion(fdp);
    } else {
        reblocking(fdp);
    }
    return 0;
}
