// Support shared by the fuzz targets: exact-size heap blocks (so that AddressSanitizer
// reports the first byte past what a call was given), a check that stops the run with a
// message, the width of every public parameter id, the reference sample conversions, and
// the checks that every Process call and every text read must pass.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pipeline/param_id_table.h"
#include "vek-tovra.h"

namespace vek_fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

#define VEK_FUZZ_CHECK(cond)                                        \
    do {                                                            \
        if (!(cond)) ::vek_fuzz::fail(__FILE__, __LINE__, #cond);   \
    } while (0)

// A heap block of exactly `bytes` bytes (at least one allocation even for 0 bytes), placed
// at `offset` past the start of its allocation so that its end is the allocation's end.
class ExactBlock {
public:
    explicit ExactBlock(std::size_t bytes, std::size_t offset = 0)
        : raw_(static_cast<std::uint8_t*>(std::malloc(bytes + offset + (bytes + offset == 0)))),
          data_(raw_ + offset),
          size_(bytes) {}
    ~ExactBlock() { std::free(raw_); }
    ExactBlock(const ExactBlock&) = delete;
    ExactBlock& operator=(const ExactBlock&) = delete;
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* raw_;
    std::uint8_t* data_;
    std::size_t size_;
};

constexpr bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Bytes that the value of an id occupies, from its name (the type suffix) or its record.
// Ids whose layout this table does not know get a block large enough for any record.
inline constexpr std::size_t kLargestValue = sizeof(VEK_TovraPipelineParams);

constexpr std::size_t value_width(std::string_view name, std::uint32_t id) {
    switch (id) {
        case VEK_PARAM_AEQ_ALL: return sizeof(_VEK_AEQ_Params_t);
        case VEK_PARAM_GEQ10B_ALL: return sizeof(_VEK_GEQ10B_Params_t);
        case VEK_PARAM_GEQ5B_ALL: return sizeof(_VEK_GEQ5B_Params_t);
        case VEK_PARAM_HALDEN_ALL: return sizeof(_VEK_HALDEN_Params_t);
        case VEK_PARAM_ORIEL2_ALL:
        case VEK_PARAM_PREMIX_VOLUME_EQ_ALL:
        case VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL: return sizeof(VEK_Oriel2_Controls);
        case VEK_PARAM_ORIEL2_HTEST_I32:
        case VEK_PARAM_ORIEL2_REFHTEST_I32:
        case VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32:
        case VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32:
        case VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32:
        case VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32: return 7 * sizeof(std::int32_t);
        case VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32: return 4 * sizeof(std::int32_t);
        case VEK_PARAM_BIX3D_ALL: return sizeof(_VEK_BIX3D_Params_t);
        case VEK_PARAM_LATORA_ALL: return sizeof(_VEK_LATORA_Params_t);
        case VEK_PARAM_GRAVO_ALL: return sizeof(_VEK_GRAVO_Params_t);
        case VEK_PARAM_PLENA_ALL: return sizeof(_VEK_PLENA_Params_t);
        case VEK_PARAM_OSSIA_ALL: return sizeof(VEK_OSSIA_Controls);
        case VEK_PARAM_TOVRA_PREMIX_ALL: return sizeof(VEK_TovraPremixParams);
        case VEK_PARAM_TOVRA_POSTMIX_ALL: return sizeof(VEK_TovraPostmixParams);
        case VEK_PARAM_TOVRA_PIPELINE_ALL:
        case VEK_PARAM_TOVRA_PIPELINE_STATE: return sizeof(VEK_TovraPipelineParams);
        default: break;
    }
    if (ends_with(name, "_I32") || ends_with(name, "_F32")) return 4;
    if (ends_with(name, "_I16")) return 2;
    if (ends_with(name, "_I64")) return 8;
    if (ends_with(name, "_STRING")) return sizeof(const char*);
    if (ends_with(name, "_NUL")) return 0;
    return kLargestValue;
}

struct IdWidth {
    std::uint32_t id;
    std::size_t width;
};

inline std::vector<IdWidth> all_ids() {
    std::vector<IdWidth> v;
    for (const auto& n : vek_test::kAllParamIds) v.push_back({n.id, value_width(n.name, n.id)});
    return v;
}

// The same list, built once.
inline const std::vector<IdWidth>& ids() {
    static const std::vector<IdWidth> v = all_ids();
    return v;
}

inline bool known_id(std::uint32_t id) {
    for (const auto& n : vek_test::kAllParamIds)
        if (n.id == id) return true;
    return false;
}

// Any public id, at its exact width.
inline IdWidth listed_id(FuzzedDataProvider& fdp) {
    const auto& t = ids();
    return t[fdp.ConsumeIntegralInRange<std::size_t>(0, t.size() - 1)];
}

// An id that no family knows (wild: any 32-bit value, else one near the known ones), or
// nothing when the draw is a known id.
inline std::optional<std::uint32_t> unknown_id(FuzzedDataProvider& fdp, bool wild) {
    const std::uint32_t id = wild ? fdp.ConsumeIntegral<std::uint32_t>() : 0x10015000u + fdp.ConsumeIntegralInRange(0, 0x400);
    if (known_id(id)) return std::nullopt;
    return id;
}

// ---- sample formats ------------------------------------------------------------------

inline std::size_t container_bytes(std::int32_t fmt) { return fmt == VEK_PCM_FORMAT_I16 ? 2 : 4; }
inline bool valid_format(std::int32_t fmt) { return fmt >= 0 && fmt <= 4; }

// The conversion of one sample between two formats, written from the conversion rules
// (with the saturation of float toward integer formats, NaN to 0). x is the source
// container's bits, widened; the result is the destination container's bits.
inline std::int64_t clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline std::int64_t trunc_sat(double v, std::int64_t lo, std::int64_t hi) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<std::int64_t>(v);
}

inline std::uint32_t ref_convert(std::uint32_t bits, std::int32_t from, std::int32_t to) {
    if (from == to) return bits;
    const auto s32 = static_cast<std::int32_t>(bits);
    if (from == VEK_PCM_FORMAT_F32) {
        float x;
        std::memcpy(&x, &bits, 4);
        switch (to) {
            case VEK_PCM_FORMAT_I32:
                return static_cast<std::uint32_t>(trunc_sat(static_cast<double>(x) * 2147483647.0, INT32_MIN, INT32_MAX));
            case VEK_PCM_FORMAT_I24_IN_I32:
                return static_cast<std::uint32_t>(trunc_sat(static_cast<double>(x * 8388607.0f), -8388608, 8388607));
            case VEK_PCM_FORMAT_I16_IN_I32:
                return static_cast<std::uint32_t>(trunc_sat(static_cast<double>(x * 32767.0f), -32768, 32767));
            default:
                return static_cast<std::uint16_t>(
                    trunc_sat(static_cast<double>(x * 32767.0f) + 0.5, -32768, 32767));
        }
    }
    if (to == VEK_PCM_FORMAT_F32) {
        float y = 0.0f;
        switch (from) {
            case VEK_PCM_FORMAT_I32: y = static_cast<float>(s32) * 4.656612873077393e-10f; break;
            case VEK_PCM_FORMAT_I24_IN_I32: y = static_cast<float>(s32) * 1.1920928955078125e-07f; break;
            case VEK_PCM_FORMAT_I16_IN_I32: y = static_cast<float>(s32) * 3.0517578125e-05f; break;
            default: y = static_cast<float>(static_cast<std::int16_t>(bits)) * 3.0517578125e-05f; break;
        }
        std::uint32_t out;
        std::memcpy(&out, &y, 4);
        return out;
    }
    // Integer to integer: the source's value, then widening shifts or rounded narrowing.
    std::int64_t v = from == VEK_PCM_FORMAT_I16 ? static_cast<std::int16_t>(bits) : s32;
    const auto round_shift = [](std::int64_t x, int k) { return ((x >> (k - 1)) + 1) >> 1; };
    const int bitsOf[5] = {0, 32, 24, 16, 16};
    const int fb = bitsOf[from], tb = bitsOf[to];
    std::int64_t r;
    if (from == VEK_PCM_FORMAT_I16_IN_I32 && to == VEK_PCM_FORMAT_I16) {
        r = v;  // low 16 bits, no clamp
    } else if (tb > fb) {
        r = clamp64(v, -(std::int64_t{1} << (fb - 1)), (std::int64_t{1} << (fb - 1)) - 1) * (std::int64_t{1} << (tb - fb));
    } else if (tb < fb) {
        r = clamp64(round_shift(v, fb - tb), -(std::int64_t{1} << (tb - 1)), (std::int64_t{1} << (tb - 1)) - 1);
    } else {
        r = v;  // I16_IN_I32 and I16 both hold 16 bits (I16 to I16_IN_I32: sign-extended)
    }
    if (to == VEK_PCM_FORMAT_I16) return static_cast<std::uint16_t>(r);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(r));
}

inline std::uint32_t load_container(const std::uint8_t* p, std::int32_t fmt) {
    if (fmt == VEK_PCM_FORMAT_I16) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr std::uint32_t kF32Sentinel = 0x7fc0dead;  // a NaN no conversion produces
constexpr std::uint32_t kWideSentinel = 0x7f5a5a5a; // outside the 24- and 16-bit ranges
constexpr std::uint8_t kGapByte = 0xa7;

// One caller buffer set for Process: per channel an exact-size block, or one interleaved
// block for all channels, filled with the gap byte; the samples at the strided positions.
struct CallerAudio {
    std::vector<std::unique_ptr<ExactBlock>> blocks;
    std::unique_ptr<ExactBlock> ptrs;  // the pointer array, exact size
    std::vector<std::uint8_t*> at;     // where channel c's first sample is
    std::int32_t fmt, stride, ch, n;
    bool interleaved;  // one block for all channels: its gaps hold the other channels

    CallerAudio(std::int32_t fmt_, std::int32_t stride_, std::int32_t ch_, std::int32_t n_, bool interleave)
        : fmt(fmt_), stride(stride_), ch(ch_), n(n_), interleaved(interleave && stride_ == ch_ && ch_ > 0) {
        const std::size_t cb = container_bytes(valid_format(fmt) ? fmt : 0);
        const std::size_t frames = n > 0 ? static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(stride) + 1 : 0;
        ptrs = std::make_unique<ExactBlock>(sizeof(void*) * static_cast<std::size_t>(ch));
        if (interleaved) {
            blocks.push_back(std::make_unique<ExactBlock>((frames + static_cast<std::size_t>(ch) - 1) * cb));
            std::memset(blocks[0]->data(), kGapByte, blocks[0]->size());
            for (int c = 0; c < ch; ++c) at.push_back(blocks[0]->data() + static_cast<std::size_t>(c) * cb);
        } else {
            for (int c = 0; c < ch; ++c) {
                blocks.push_back(std::make_unique<ExactBlock>(frames * cb));
                std::memset(blocks.back()->data(), kGapByte, blocks.back()->size());
                at.push_back(blocks.back()->data());
            }
        }
        std::memcpy(ptrs->data(), at.data(), sizeof(void*) * static_cast<std::size_t>(ch));
    }
    std::size_t cb() const { return container_bytes(fmt); }
    std::uint8_t* sample(int c, int i) { return at[c] + static_cast<std::size_t>(i) * static_cast<std::size_t>(stride) * cb(); }
    void store(int c, int i, std::uint32_t v) { std::memcpy(sample(c, i), &v, cb()); }
    std::uint32_t load(int c, int i) { return load_container(sample(c, i), fmt); }
    std::vector<std::uint8_t> snapshot() const {
        std::vector<std::uint8_t> s;
        for (const auto& b : blocks) s.insert(s.end(), b->data(), b->data() + b->size());
        s.insert(s.end(), ptrs->data(), ptrs->data() + ptrs->size());
        return s;
    }
};

// The caller buffers of one fuzzed Process call for inCh input and outCh output channels:
// each format one of the five, or one past them, or -1; interleaved blocks, or a block per
// channel with strides 1 to 9; a length from -3 to 2000, often whole 512-sample frames.
struct ProcessCall {
    CallerAudio in, out;
};

// The channel counts come from the instance p (get_i32 of an id, -1 when refused), which
// must report 1 to 8 of each.
template <class Instance>
ProcessCall fuzzed_call(FuzzedDataProvider& fdp, Instance& p) {
    const std::int32_t inCh = p.get_i32(VEK_PARAM_INPUT_CHANNELS_I32);
    const std::int32_t outCh = p.get_i32(VEK_PARAM_OUTPUT_CHANNELS_I32);
    VEK_FUZZ_CHECK(inCh >= 1 && inCh <= 8 && outCh >= 1 && outCh <= 8);
    auto pick_fmt = [&] {
        const int f = fdp.ConsumeIntegralInRange(0, 11);
        return f <= 4 ? f : (f <= 9 ? f % 5 : (f == 10 ? 5 : -1));
    };
    const std::int32_t inFmt = pick_fmt(), outFmt = pick_fmt();
    const bool interleave = fdp.ConsumeBool();
    const std::int32_t inStride = interleave ? inCh : fdp.ConsumeIntegralInRange(1, 9);
    const std::int32_t outStride = interleave ? outCh : fdp.ConsumeIntegralInRange(1, 9);
    std::int32_t n;
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
        case 0: n = 512 * fdp.ConsumeIntegralInRange(0, 3); break;
        case 1: n = fdp.ConsumeIntegralInRange(-3, 2); break;
        default: n = fdp.ConsumeIntegralInRange(-3, 2000); break;
    }
    return ProcessCall{CallerAudio(inFmt, inStride, inCh, n, interleave),
                       CallerAudio(outFmt, outStride, outCh, n, interleave)};
}

// An input sample of the format from raw fuzz bytes: floats finite within +-4 (a float
// caller may exceed full scale), integers within their nominal range.
inline std::uint32_t input_sample(std::uint32_t raw, std::int32_t fmt) {
    switch (fmt) {
        case VEK_PCM_FORMAT_F32: {
            const float x = static_cast<float>(static_cast<std::int32_t>(raw)) * (4.0f / 2147483648.0f);
            std::uint32_t b;
            std::memcpy(&b, &x, 4);
            return b;
        }
        case VEK_PCM_FORMAT_I24_IN_I32: return static_cast<std::uint32_t>(static_cast<std::int32_t>(raw << 8) >> 8);
        case VEK_PCM_FORMAT_I16_IN_I32: return static_cast<std::uint32_t>(static_cast<std::int32_t>(raw << 16) >> 16);
        default: return raw;
    }
}

inline float as_float(std::uint32_t b) {
    float x;
    std::memcpy(&x, &b, 4);
    return x;
}

// The Process function of every family.
using ProcessFn = std::int32_t (*)(void*, const void* const*, std::int32_t, std::int32_t, void* const*,
                                   std::int32_t, std::int32_t, std::int32_t);

// Fills every output sample with its format's sentinel, calls process with the caller's
// buffers (in and out of out.n samples) and checks what every call must keep: the input
// samples and both pointer arrays unchanged, a negative length refused, the stride gaps
// of per-channel output blocks untouched. After a successful call with samples to write
// in a valid format, every sample of every output channel must have been written (where
// a sentinel can tell: F32, I24_IN_I32, I16_IN_I32), and F32 output must be finite and
// within bound (infinity: finite only). Returns the call's result.
inline std::int32_t process_checked(ProcessFn process, void* h, CallerAudio& in, CallerAudio& out, float bound) {
    const std::int32_t outFmt = out.fmt, n = out.n;
    const bool sentinel = outFmt == VEK_PCM_FORMAT_F32 || outFmt == VEK_PCM_FORMAT_I24_IN_I32 ||
                          outFmt == VEK_PCM_FORMAT_I16_IN_I32;
    const std::uint32_t mark = outFmt == VEK_PCM_FORMAT_F32 ? kF32Sentinel : kWideSentinel;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < out.ch; ++c) out.store(c, i, mark);
    const std::vector<std::uint8_t> inBefore = in.snapshot();
    const std::vector<std::uint8_t> outPtrsBefore(out.ptrs->data(), out.ptrs->data() + out.ptrs->size());

    const std::int32_t r = process(h, reinterpret_cast<const void* const*>(in.ptrs->data()), in.stride, in.fmt,
                                   reinterpret_cast<void* const*>(out.ptrs->data()), out.stride, outFmt, n);

    VEK_FUZZ_CHECK(in.snapshot() == inBefore);
    VEK_FUZZ_CHECK(std::memcmp(outPtrsBefore.data(), out.ptrs->data(), outPtrsBefore.size()) == 0);
    if (n < 0) VEK_FUZZ_CHECK(r < 0);
    const std::size_t cb = out.cb();
    if (!out.interleaved) {
        for (int c = 0; c < out.ch; ++c)
            for (std::size_t b = 0; b < out.blocks[c]->size(); ++b)
                if ((b / cb) % static_cast<std::size_t>(out.stride) != 0) VEK_FUZZ_CHECK(out.blocks[c]->data()[b] == kGapByte);
    }
    if (r != 0 || n <= 0 || !valid_format(outFmt)) return r;
    // Every channel the caller passed is written, also when a change applied during the
    // call narrowed the output.
    for (int c = 0; c < out.ch; ++c)
        for (int i = 0; i < n; ++i) {
            const std::uint32_t v = out.load(c, i);
            if (sentinel) VEK_FUZZ_CHECK(v != mark);
            if (outFmt == VEK_PCM_FORMAT_F32) {
                const float y = as_float(v);
                VEK_FUZZ_CHECK(std::isfinite(y));
                VEK_FUZZ_CHECK(std::fabs(y) <= bound);
            }
        }
    return r;
}

// A text read by id: the value is a pointer to a text terminated within 2048 bytes.
inline void check_text(const void* value) {
    const char* s;
    std::memcpy(&s, value, sizeof s);
    VEK_FUZZ_CHECK(s != nullptr);
    VEK_FUZZ_CHECK(std::memchr(s, 0, 2048) != nullptr);
}

// The GetParam function of every family.
using GetParamFn = std::int32_t (*)(void*, std::uint32_t, void*);

// Reads id into value (filled with the gap byte first), or with a null value, and checks
// what every read must keep: a null value refused; an id read with one byte (one no family
// knows) left unwritten, answered with the unknown-id notice or with 0 (a free id inside a
// component's block); a text terminated within its buffer.
inline void get_checked(GetParamFn get, void* h, std::uint32_t id, ExactBlock& value, bool nullValue) {
    std::memset(value.data(), kGapByte, value.size());
    const std::int32_t r = get(h, id, nullValue ? nullptr : value.data());
    if (nullValue) VEK_FUZZ_CHECK(r < 0);
    if (value.size() == 1) {
        VEK_FUZZ_CHECK(value.data()[0] == kGapByte);
        VEK_FUZZ_CHECK(nullValue || r == VEK_WARN_UNKNOWN_PARAM || r == 0);
    }
    if (r == 0 && !nullValue &&
        (id == VEK_PARAM_LIBRARY_DESCRIPTION_STRING || id == VEK_PARAM_LIBRARY_VERSION_STRING))
        check_text(value.data());
}

}  // namespace vek_fuzz
