// Layout conversion: the six-slot re-layout and the stereo downmix over every channel
// count and mask (valid or not) and any length, with planes and scratch of exactly the
// size they need. Results are 0 or the documented refusals; outputs finite and bounded by
// the sum of the input peaks.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "pipeline/vek-tovra-downmix.h"

namespace {
using vek_fuzz::ExactBlock;
constexpr std::uint32_t kMasks[] = {0x1, 0x6, 0x7, 0xf, 0x1f, 0x3f, 0x47, 0x4f, 0x5f, 0x7f, 0xff, 0x7a7, 0x26, 0x46};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    const bool up = fdp.ConsumeBool();
    const std::uint32_t mask = fdp.ConsumeBool() ? fdp.PickValueInArray(kMasks) : fdp.ConsumeIntegral<std::uint32_t>();
    const std::int32_t nch = fdp.ConsumeBool() ? std::popcount(mask & (up ? 0xffu : 0xffffffffu))
                                               : fdp.ConsumeIntegralInRange(0, 9);
    const std::int32_t n = fdp.ConsumeIntegralInRange(1, 600);
    std::vector<std::unique_ptr<ExactBlock>> planes;
    float* ch[8];
    float sumPeak = 0.0f;
    for (int c = 0; c < 8; ++c) {
        planes.push_back(std::make_unique<ExactBlock>(4 * static_cast<std::size_t>(n)));
        ch[c] = reinterpret_cast<float*>(planes.back()->data());
        float peak = 0.0f;
        for (int i = 0; i < n; ++i) {
            ch[c][i] = c < nch ? static_cast<float>(fdp.ConsumeIntegral<std::int16_t>()) / 32768.0f : 0.0f;
            peak = std::max(peak, std::fabs(ch[c][i]));
        }
        sumPeak += peak;
    }
    ExactBlock ws(4 * static_cast<std::size_t>(n) + 16);
    float* w = reinterpret_cast<float*>(ws.data());
    if (up) {
        const std::int32_t r = VEK_Tovra_Upmixto6Channel(ch, nch, mask, n, w);
        VEK_FUZZ_CHECK(r == 0 || r == VEK_ERR_BAD_FORMAT);
        if (nch != std::popcount(mask & 0xffu)) VEK_FUZZ_CHECK(r == VEK_ERR_BAD_FORMAT);
        if (r != 0) return 0;
        for (int c = 0; c < 8; ++c) {
            // Every slot is a plane of the set, each used once.
            VEK_FUZZ_CHECK(ch[c] != nullptr);
            for (int d = 0; d < c; ++d) VEK_FUZZ_CHECK(ch[c] != ch[d]);
            for (int i = 0; i < n; ++i) VEK_FUZZ_CHECK(std::isfinite(ch[c][i]) && std::fabs(ch[c][i]) <= sumPeak + 1e-6f);
        }
    } else {
        float* out[2] = {ch[0], ch[1]};
        const std::int32_t r = VEK_Tovra_DownmixtoStereo(ch, out, nch, mask, n, w);
        VEK_FUZZ_CHECK(r == 0 || r == VEK_ERR_BAD_FORMAT);
        if (nch != std::popcount(mask) || nch > 8) VEK_FUZZ_CHECK(r == VEK_ERR_BAD_FORMAT);
        if (r != 0) return 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i) VEK_FUZZ_CHECK(std::isfinite(out[c][i]) && std::fabs(out[c][i]) <= sumPeak + 1e-6f);
    }
    return 0;
}
