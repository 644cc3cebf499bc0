// The levelling object: every adapter id at its exact width, rates, block lengths (valid
// and not), in place or not, workspace of exactly the size asked for. Invariants: inputs
// unchanged when not in place, a refused block leaves the output untouched, every output
// finite; levelled output within the output gain times full scale; values read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/loudness/bix_halden.h"
#include "effects/loudness/vek-ppp-halden-param.h"
#include "fuzz_support.h"

namespace {
using vek_fuzz::ExactBlock;
float* floats(ExactBlock& b) { return reinterpret_cast<float*>(b.data()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    ExactBlock mem(BIX_Halden_GetObjSize(), fdp.ConsumeIntegralInRange(0, 7));
    _BIXHaldenObj* obj = nullptr;
    VEK_FUZZ_CHECK(BIX_Halden_CreateObj(&obj, mem.data(), nullptr, nullptr) == 0);
    switch (fdp.ConsumeIntegralInRange(0, 2)) {
        case 0: BIX_Halden_InitObj32k(obj); break;
        case 1: BIX_Halden_InitObj44k(obj); break;
        default: BIX_Halden_InitObj48k(obj); break;
    }
    // This peak is kept over the whole run and not per block: a disabled block puts out delayed
    // input, which may come from an earlier, louder block.
    float peakIn = 0.0f;
    for (int op = 0; op < 40 && fdp.remaining_bytes() > 0; ++op) {
        if (fdp.ConsumeIntegralInRange(0, 2) == 0) {
            const std::uint32_t id = VEK_PARAM_HALDEN_ENABLE_I32 + fdp.ConsumeIntegralInRange(0, 7);
            // The test for the whole block comes first, then the 16-bit range, then ids past the
            // whole block, which get a single byte. What is left is 32 bits wide.
            const std::size_t width = id == VEK_PARAM_HALDEN_ALL ? sizeof(_VEK_HALDEN_Params_t)
                                      : (id >= VEK_PARAM_HALDEN_INPUT_GAIN_I16 && id <= VEK_PARAM_HALDEN_LKFS_I16) ? 2
                                      : id > VEK_PARAM_HALDEN_ALL ? 1 : 4;
            ExactBlock v(width);
            const auto raw = fdp.ConsumeBytes<std::uint8_t>(width);
            // ConsumeBytes returns fewer bytes than asked for once the input runs short, so the
            // value is zeroed first and the missing bytes have a defined content.
            std::memset(v.data(), 0, width);
            if (!raw.empty()) std::memcpy(v.data(), raw.data(), raw.size());
            const std::int32_t r = VEK_HALDEN_SetParam(obj, id, v.data());
            // Read-back is compared only for accepted 32-bit values; the 16-bit ids and the whole
            // block are set without this check.
            if (r == 0 && id != VEK_PARAM_HALDEN_ALL && id < VEK_PARAM_HALDEN_ALL && width == 4) {
                ExactBlock back(width);
                VEK_FUZZ_CHECK(VEK_HALDEN_GetParam(obj, id, back.data()) == 0);
                VEK_FUZZ_CHECK(std::memcmp(back.data(), v.data(), width) == 0);
            }
            continue;
        }
        // Half of the blocks use 256, a length accepted whether levelling is on or off. The rest
        // range from negative to 700 and include many refused lengths.
        const int n = fdp.ConsumeBool() ? 256 : fdp.ConsumeIntegralInRange(-2, 700);
        const std::size_t len = n > 0 ? static_cast<std::size_t>(n) : 0;
        // The workspace query is made only for a positive length; otherwise a single float is
        // supplied.
        ExactBlock ws(4 * (n > 0 ? BIX_HaldenWorkspaceFloats(n) : 1));
        ExactBlock l(4 * len), r(4 * len), ol(4 * len), orr(4 * len);
        // The scale runs from 2^-20 to 4, so inputs can exceed full scale: at 4, a raw 16384
        // becomes 2.0.
        const float amp = std::ldexp(1.0f, fdp.ConsumeIntegralInRange(-20, 2));
        for (std::size_t i = 0; i < len; ++i) {
            floats(l)[i] = amp * static_cast<float>(fdp.ConsumeIntegral<std::int16_t>()) / 32768.0f;
            floats(r)[i] = amp * static_cast<float>(fdp.ConsumeIntegral<std::int16_t>()) / 32768.0f;
            peakIn = std::max({peakIn, std::fabs(floats(l)[i]), std::fabs(floats(r)[i])});
        }
        const bool inPlace = fdp.ConsumeBool();
        const std::vector<float> keepL(floats(l), floats(l) + len), keepR(floats(r), floats(r) + len);
        // 1234.5 is exact in float, so an untouched output can be recognised with a plain equality
        // test.
        for (std::size_t i = 0; i < len; ++i) floats(ol)[i] = floats(orr)[i] = 1234.5f;
        BIXStereoCh in{floats(l), floats(r)};
        BIXStereoCh out = inPlace ? in : BIXStereoCh{floats(ol), floats(orr)};
        // Both values are taken before the call, so the checks below use the state in which the
        // block was handed over.
        const bool enabled = obj->enable != 0;
        const float outputGain = obj->outputGain;
        const std::int32_t rc = BIX_Halden_Process(obj, &in, &out, n, ws.data());
        if (!inPlace) {
            VEK_FUZZ_CHECK(len == 0 || std::memcmp(keepL.data(), floats(l), 4 * len) == 0);
            VEK_FUZZ_CHECK(len == 0 || std::memcmp(keepR.data(), floats(r), 4 * len) == 0);
        }
        // Any block needs 40 samples, and an enabled one also a multiple of 8. So 32 is refused
        // either way, 44 passes only when disabled, and 48 passes in both states.
        const bool valid = n >= 40 && (!enabled || n % 8 == 0);
        if (n < 1) VEK_FUZZ_CHECK(rc == 0);
        if (n >= 1 && !valid) {
            VEK_FUZZ_CHECK(rc == BIX_ERR_OUT_OF_RANGE);
            // In place there is no sentinel, as the output is the input itself, so an untouched
            // output is checked only for separate buffers.
            if (!inPlace)
                for (std::size_t i = 0; i < len; ++i) VEK_FUZZ_CHECK(floats(ol)[i] == 1234.5f);
            continue;
        }
        if (n < 1) continue;
        VEK_FUZZ_CHECK(rc == 0);
        // Disabled: the delayed input, or what the levelling left in its lines (at most its
        // output gain); enabled: full scale times the output gain.
        const float bound = (enabled ? outputGain : std::max(peakIn * obj->bypassGain, outputGain)) * 1.00001f + 1e-30f;
        for (std::size_t i = 0; i < len; ++i) {
            // out refers to the input buffers when in place, so the same loop covers both cases.
            VEK_FUZZ_CHECK(std::isfinite(out.left[i]) && std::isfinite(out.right[i]));
            VEK_FUZZ_CHECK(std::fabs(out.left[i]) <= bound && std::fabs(out.right[i]) <= bound);
        }
    }
    return 0;
}
