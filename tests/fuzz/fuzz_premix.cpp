// The exported premix family driven by the fuzzer: every public id at its exact width (and
// ids no family knows), shadow and trigger on and off, fader lengths and states, masks,
// device, rate, bypass modes and buffering, and Process over every format pair, stride and
// length from -3 to 2000, with the caller's buffers in exact-size heap blocks and sentinels
// in the stride gaps.
//
// Invariants checked after every call:
//   - the caller's input samples, value bytes and pointer arrays are left as they were;
//   - nothing is written into a stride gap or past a block (AddressSanitizer);
//   - a successful Process writes every output sample of every output channel, in formats
//     where a sentinel can tell (F32, I24_IN_I32, I16_IN_I32), and F32 output is finite
//     and bounded;
//   - a value set by id with shadow and trigger off reads back unchanged;
//   - the description and version texts are terminated within their 2048-byte buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "vek-tovra.h"

namespace {

using vek_fuzz::as_float;
using vek_fuzz::ExactBlock;
using vek_fuzz::input_sample;

constexpr std::int32_t kRates[] = {32000, 44100, 48000, 88200, 96000, 176400, 192000, 22050, 0, -1};
constexpr std::uint64_t kMasks[] = {0x1, 0x6, 0x3, 0x7, 0xf, 0x1f, 0x3f, 0x7a7, 0x26, 0x46, 0x7f, 0xff,
                                    0x1ff, 0, 0x40000000, 0xffffffffffffffffull, 0x8000000000000006ull};

// Ids whose value reads back exactly as it was set (integers stored as given).
bool reads_back(std::uint32_t id) {
    switch (id) {
        case VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32:
        case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32:
        case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32:
        case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32:
        case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32:
        case VEK_PARAM_TOVRA_PREMIX_SHADOW_I32:
        case VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32:
        case VEK_PARAM_HALDEN_ENABLE_I32:
        case VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32:
        case VEK_PARAM_HALDEN_VOL_MODE_I32:
        case VEK_PARAM_HALDEN_INPUT_GAIN_I16:
        case VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32:
        case VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32:
        case VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32:
        case VEK_PARAM_INPUT_SAMPLERATE_I32:
        case VEK_PARAM_INPUT_CHANNEL_MASK_I64: return true;
        default: return false;
    }
}

struct Premix {
    std::unique_ptr<ExactBlock> mem;
    void* h = nullptr;

    std::int32_t get_i32(std::uint32_t id) {
        ExactBlock v(4);
        std::int32_t x = -1;
        if (VEK_TovraPremix_API_GetParam(h, id, v.data()) == 0) std::memcpy(&x, v.data(), 4);
        return x;
    }
};

// A value for an id: raw bytes, or (more often) a value that the id accepts or nearly so.
void fill_value(FuzzedDataProvider& fdp, std::uint32_t id, std::uint8_t* p, std::size_t width) {
    std::vector<std::uint8_t> raw = fdp.ConsumeBytes<std::uint8_t>(width);
    raw.resize(width, 0);
    if (width == 0) return;
    std::memcpy(p, raw.data(), width);
    if (!fdp.ConsumeBool()) return;
    std::int64_t v = 0;
    switch (id) {
        case VEK_PARAM_INPUT_SAMPLERATE_I32:
        case VEK_PARAM_OUTPUT_SAMPLERATE_I32: v = fdp.PickValueInArray(kRates); break;
        case VEK_PARAM_INPUT_CHANNEL_MASK_I64: {
            const std::uint64_t m = fdp.PickValueInArray(kMasks);
            std::memcpy(p, &m, std::min<std::size_t>(8, width));
            return;
        }
        case VEK_PARAM_TOVRA_PREMIX_SHADOW_I32:
        case VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32:
        case VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32:
        case VEK_PARAM_HALDEN_ENABLE_I32:
        case VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32: v = fdp.ConsumeIntegralInRange<int>(-1, 2) * (id == VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32 ? 512 : 1); break;
        case VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32:
        case VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32:
        case VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32:
        case VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32: v = fdp.ConsumeIntegralInRange<int>(-1, 5); break;
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32:
        case VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32: v = fdp.ConsumeIntegralInRange<int>(-1, 64); break;
        case VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32: v = fdp.ConsumeIntegralInRange<int>(-150000, 45000); break;
        case VEK_PARAM_HALDEN_INPUT_GAIN_I16:
        case VEK_PARAM_HALDEN_OUTPUT_GAIN_I16:
        case VEK_PARAM_HALDEN_LKFS_I16: v = fdp.ConsumeIntegralInRange<int>(-2, 32767); break;
        case VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32: v = fdp.ConsumeIntegralInRange<int>(-1, 4); break;
        case VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32: v = fdp.ConsumeIntegralInRange<int>(-1000, 100); break;
        default: return;
    }
    if (width == 2) {
        const auto s = static_cast<std::int16_t>(v);
        std::memcpy(p, &s, 2);
    } else if (width >= 4) {
        const auto s = static_cast<std::int32_t>(v);
        std::memcpy(p, &s, 4);
    }
}

void set_or_get(FuzzedDataProvider& fdp, Premix& p, bool set) {
    std::uint32_t id;
    std::size_t width;
    const int pick = fdp.ConsumeIntegralInRange(0, 9);
    if (pick < 8) {
        const vek_fuzz::IdWidth e = vek_fuzz::listed_id(fdp);
        id = e.id;
        width = e.width;
    } else {
        // An id that no family knows: the value must not be touched, so one byte will do.
        const std::optional<std::uint32_t> unknown = vek_fuzz::unknown_id(fdp, pick == 8);
        if (!unknown) return;
        id = *unknown;
        width = 1;
    }
    const bool nullValue = fdp.ConsumeIntegralInRange(0, 15) == 0;
    ExactBlock value(width);
    if (set) {
        fill_value(fdp, id, value.data(), width);
        const std::vector<std::uint8_t> before(value.data(), value.data() + width);
        const std::int32_t shadow = p.get_i32(VEK_PARAM_TOVRA_PREMIX_SHADOW_I32);
        const std::int32_t trigger = p.get_i32(VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32);
        const std::int32_t r = VEK_TovraPremix_API_SetParam(p.h, id, nullValue ? nullptr : value.data());
        VEK_FUZZ_CHECK(width == 0 || std::memcmp(before.data(), value.data(), width) == 0);
        if (r == 0 && !nullValue && shadow == 0 && trigger == 0 && reads_back(id)) {
            ExactBlock back(width);
            VEK_FUZZ_CHECK(VEK_TovraPremix_API_GetParam(p.h, id, back.data()) == 0);
            VEK_FUZZ_CHECK(std::memcmp(back.data(), value.data(), width) == 0);
        }
    } else {
        vek_fuzz::get_checked(VEK_TovraPremix_API_GetParam, p.h, id, value, nullValue);
    }
}

void process(FuzzedDataProvider& fdp, Premix& p) {
    auto [in, out] = vek_fuzz::fuzzed_call(fdp, p);
    float peakIn = 0.0f;
    if (vek_fuzz::valid_format(in.fmt))
        for (int i = 0; i < in.n; ++i)
            for (int c = 0; c < in.ch; ++c) {
                const std::uint32_t v = input_sample(fdp.ConsumeIntegral<std::uint32_t>(), in.fmt);
                in.store(c, i, v);
                peakIn = std::max(peakIn, std::fabs(as_float(vek_fuzz::ref_convert(v, in.fmt, VEK_PCM_FORMAT_F32))));
            }
    // Stream gain up to +40 dB, EQ boosts, no headroom scaling on the bypass path: a loose
    // bound that still catches runaway values.
    vek_fuzz::process_checked(VEK_TovraPremix_API_Process, p.h, in, out, 1.0e4f * std::max(1.0f, peakIn));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    Premix p;
    const std::size_t bytes = VEK_TovraPremix_API_GetSizeof();
    p.mem = std::make_unique<ExactBlock>(bytes, 4 * fdp.ConsumeIntegralInRange(0, 3));
    p.h = p.mem->data();
    VEK_FUZZ_CHECK(VEK_TovraPremix_API_Initialize(p.h) == 0);
    for (int op = 0; op < 48 && fdp.remaining_bytes() > 0; ++op) {
        switch (fdp.ConsumeIntegralInRange(0, 5)) {
            case 0:
            case 1: set_or_get(fdp, p, true); break;
            case 2: set_or_get(fdp, p, false); break;
            default: process(fdp, p); break;
        }
    }
    VEK_FUZZ_CHECK(VEK_TovraPremix_API_Deinitialize(p.h) == 0);
    return 0;
}
