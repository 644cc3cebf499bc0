// The EQ engine: every id of its block at its exact width, the rates, 2 to 8 channels of
// blocks of up to 512 samples (256 is its limit), workspace of exactly its size. Every
// output finite and bounded; the pointer arrays unchanged (the input planes are scratch).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "eqengine/vek-oriel2-api.h"
#include "eqengine/vek-ppp-oriel2-param.h"
#include "fuzz_support.h"

namespace {
using vek_fuzz::ExactBlock;
constexpr std::int32_t kRates[] = {32000, 44100, 48000, 96000, 22050};
}  // namespace

// Runs up to 24 operations on one engine in an order the input decides, so settings, resets and
// audio blocks meet whatever state the earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    ExactBlock mem(VEK_Oriel2_GetSizeof());
    void* eq = nullptr;
    VEK_FUZZ_CHECK(VEK_Oriel2_Create(&eq, mem.data(), nullptr) == 0);
    VEK_Oriel2_SetControlDefaults(eq);
    VEK_Oriel2_SetSamplingRate(eq, fdp.PickValueInArray(kRates));
    ExactBlock ws(VEK_Oriel2_GetSizeofWs());
    for (int op = 0; op < 24 && fdp.remaining_bytes() > 0; ++op) {
        // Of the seven values, 0 to 3 set a parameter, 4 clears the buffers, and 5 and 6 process
        // audio.
        const int what = fdp.ConsumeIntegralInRange(0, 6);
        if (what <= 3) {
            const std::uint32_t id = VEK_PARAM_ORIEL2_MODE_I32 + fdp.ConsumeIntegralInRange(0, 13);
            // The block handed over is exactly as wide as the id calls for, four bytes unless a
            // line below says otherwise, so a read of the wrong width runs past its end.
            std::size_t width = 4;
            if (id == VEK_PARAM_ORIEL2_HTEST_I32 || id == VEK_PARAM_ORIEL2_REFHTEST_I32) width = 28;
            if (id == VEK_PARAM_ORIEL2_ALL) width = sizeof(VEK_Oriel2_Controls);
            if (id > VEK_PARAM_ORIEL2_ALL) width = 1;
            ExactBlock v(width);
            for (std::size_t b = 0; b < width; ++b) v.data()[b] = fdp.ConsumeIntegral<std::uint8_t>();
            // Four random bytes would almost never fall within -200 to 200, which is 401 values
            // out of 2^32, so about half of these parameters are drawn from there directly.
            if (width == 4 && fdp.ConsumeBool()) {
                const std::int32_t small = fdp.ConsumeIntegralInRange(-200, 200);
                std::memcpy(v.data(), &small, 4);
            }
            const std::vector<std::uint8_t> keep(v.data(), v.data() + width);
            // The result is not checked, because random values may well be refused. What must hold
            // is that the engine does not write through the pointer.
            VEK_Oriel2_SetParam(eq, id, v.data());
            VEK_FUZZ_CHECK(std::memcmp(keep.data(), v.data(), width) == 0);
            continue;
        }
        if (what == 4) {
            VEK_Oriel2_CleanInternalBuffers(eq);
            continue;
        }
        const std::int32_t nch = fdp.ConsumeIntegralInRange(2, 8);
        const std::int32_t n = 256 * fdp.ConsumeIntegralInRange(1, 2);
        std::vector<std::unique_ptr<ExactBlock>> in, out;
        float* ip[8];
        float* op_[8];
        float peak = 0.0f;
        for (int c = 0; c < nch; ++c) {
            in.push_back(std::make_unique<ExactBlock>(4 * n));
            out.push_back(std::make_unique<ExactBlock>(4 * n));
            ip[c] = reinterpret_cast<float*>(in.back()->data());
            op_[c] = reinterpret_cast<float*>(out.back()->data());
            for (int i = 0; i < n; ++i) {
                ip[c][i] = static_cast<float>(fdp.ConsumeIntegral<std::int16_t>()) / 32768.0f;
                // The peak has to be taken before processing, since the engine may overwrite the
                // input planes.
                peak = std::max(peak, std::fabs(ip[c][i]));
            }
        }
        float* const ipKeep[8] = {ip[0], ip[1], ip[2], ip[3], ip[4], ip[5], ip[6], ip[7]};
        float* const opKeep[8] = {op_[0], op_[1], op_[2], op_[3], op_[4], op_[5], op_[6], op_[7]};
        const std::int32_t r = VEK_Oriel2_Process(eq, ip, op_, nch, n, ws.data());
        for (int c = 0; c < nch; ++c) VEK_FUZZ_CHECK(ip[c] == ipKeep[c] && op_[c] == opKeep[c]);
        if (n > 256) VEK_FUZZ_CHECK(r < 0);
        // A refused block promises nothing about its output, so the planes are not looked at.
        if (r < 0) continue;
        // The shelves boost by at most a few tens of dB.
        const float bound = 1000.0f * std::max(peak, 1e-3f);
        // A factor of 1000 is 60 dB. The floor of 1e-3 on the peak means that even a silent block
        // is allowed outputs up to 1.0, which leaves room for filters still ringing from louder
        // blocks before it.
        for (int c = 0; c < nch; ++c)
            for (int i = 0; i < n; ++i) VEK_FUZZ_CHECK(std::isfinite(op_[c][i]) && std::fabs(op_[c][i]) <= bound);
    }
    VEK_Oriel2_Destroy(eq, nullptr);
    return 0;
}
