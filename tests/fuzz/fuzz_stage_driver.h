// The fuzz driver shared by the postmix and pipeline targets: one instance in exact-size
// caller memory, then a fuzzed sequence of SetParam and GetParam over every public id (at
// its exact width, and ids no family knows), whole-block records taken from the instance's
// own state with fuzzed patches and fuzzed tail records, room-response and headphone-EQ
// records with fuzzed heads (channel counts, masks, tap counts, exponents, banks) in blocks
// of exactly the size their head describes, the custom coefficient sets with fuzzed orders
// and word lengths, shadow and trigger toggles, and Process over every format pair, stride
// and length from -3 to 2000.
//
// Every call goes to two instances, twins, except a SetParam that the first refuses: the
// twin never sees it. A refused call must leave its instance exactly as the twin: after
// it the two are compared (the whole-block record, the pipeline's record of recorded
// values, the shadow, trigger and fader states, the layout, rate and latency figures),
// and every Process call that follows must give both the same result and the same output
// bytes. A call both take must give both the same result.
//
// Invariants checked after every call:
//   - the caller's input samples, value bytes and pointer arrays are left as they were;
//   - nothing is read or written past a block or into a stride gap (AddressSanitizer and
//     the gap bytes);
//   - a successful Process writes every output sample of every output channel in formats
//     where a sentinel can tell (F32, I24_IN_I32, I16_IN_I32), and F32 output is finite;
//   - every frame handed out went through the whole chain: F32 output is within the
//     ceiling of the postmix's last step in the configuration the frame was made under
//     (those before and after the call, and, for the frame made before the call that the
//     buffer hands out first, those of the call that made it): the limiter's 1/MV (MV the
//     linear limiter master volume), the clamp's 1.0 on the full path with the limiter
//     off, on a bypass path that skips the limiter (copies and gains, no record acts
//     there) a loose bound of 10^5 times the recent input's peak (at least 1);
//   - the planes beyond the channels a frame was made with carry silence: the first sample
//     of a buffered call, which comes from the frame made before it, is 0 on every output
//     channel beyond those (also when the layout has widened since);
//   - after the default-configuration command the first 512 samples handed out (buffered)
//     are silence, whatever the buffer held;
//   - a custom coefficient set that is taken (now or to wait) has no section with a pole
//     on or outside the unit circle (by its words, beyond their rounding);
//   - a value set by id with shadow and trigger off reads back unchanged (for the ids
//     stored as given);
//   - the description and version texts are terminated within their 2048-byte buffer.
//
// Custom filter sets: most are built from stable poles; a set whose words are drawn raw
// may describe an unstable filter, which must be refused, or a stable one of any gain,
// which acts only on the full path, where the limiter or the clamp bounds the output.
//
// The scripted seeds of corpus/postmix and corpus/pipeline are written by
// stage_seeds.cpp, which draws as this driver draws: keep the two in step.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "vek-tovra.h"

namespace vek_fuzz_stage {

// With VEK_FUZZ_TRACE set in the environment, the driver prints every SetParam and Process
// call it makes to stderr (to see what a seed or a reproducer does).
inline bool tracing() {
    static const bool on = std::getenv("VEK_FUZZ_TRACE") != nullptr;
    return on;
}
#define VEK_FUZZ_TRACE(...)                                          \
    do {                                                             \
        if (::vek_fuzz_stage::tracing()) std::fprintf(stderr, __VA_ARGS__); \
    } while (0)

using vek_fuzz::as_float;
using vek_fuzz::CallerAudio;
using vek_fuzz::ExactBlock;
using vek_fuzz::ids;
using vek_fuzz::input_sample;

// The exported functions of one family, and its own ids.
struct Family {
    std::uint32_t (*getSizeof)();
    std::int32_t (*initialize)(void*);
    std::int32_t (*deinitialize)(void*);
    std::int32_t (*setParam)(void*, std::uint32_t, const void*);
    std::int32_t (*getParam)(void*, std::uint32_t, void*);
    std::int32_t (*process)(void*, const void* const*, std::int32_t, std::int32_t, void* const*, std::int32_t,
                            std::int32_t, std::int32_t);
    std::vector<std::uint32_t> shadowIds;      // every stage's shadow id
    std::vector<std::uint32_t> triggerIds;     // every stage's automatic-trigger id
    std::vector<std::uint32_t> faderStateIds;  // every stage's fader state id
    std::uint32_t allId;                       // the family's whole block
    std::uint32_t stateId;                     // the record of recorded values, or 0
};


constexpr std::int32_t kRates[] = {32000, 44100, 48000, 88200, 96000, 176400, 192000, 22050, 0, -1};
constexpr std::uint64_t kMasks[] = {0x6, 0x6, 0x6, 0x1, 0x7, 0xf, 0x1f, 0x3f, 0x7a7, 0x26, 0x46, 0x7f, 0xff,
                                    0x1ff, 0x63f, 0, 0x40000000, 0xffffffffffffffffull, 0x8000000000000006ull};
constexpr std::int32_t kBankChannels[3] = {8, 3, 3};

struct Instance {
    const Family* fam;
    std::unique_ptr<ExactBlock> mem, twinMem;
    void* h = nullptr;
    void* twin = nullptr;  // every call h gets, except the SetParam calls h refuses
    // The frame that comes out first in the next call (buffered, it was made before): the
    // bound it was made under (0: silence), the largest input magnitude it may hold, and
    // the output channels it was made with (the planes beyond them are silence).
    float pendingBound = 0.0f;
    float recentPeak = 0.0f;
    std::int32_t pendingChannels = 0;
    // Samples still to come out as silence after the default-configuration command.
    std::int32_t silentLeft = 0;

    std::int32_t get_i32(std::uint32_t id, void* of = nullptr) {
        ExactBlock v(4);
        std::int32_t x = -1;
        if (fam->getParam(of ? of : h, id, v.data()) == 0) std::memcpy(&x, v.data(), 4);
        return x;
    }
    // A SetParam of both, the twin only when h takes it (with the same result).
    std::int32_t set_both(std::uint32_t id, const void* value, std::size_t width);
    bool waiting_modes_off() {
        for (std::uint32_t id : fam->shadowIds)
            if (get_i32(id) != 0) return false;
        for (std::uint32_t id : fam->triggerIds)
            if (get_i32(id) != 0) return false;
        return true;
    }
};

// The ids whose reading shows the layout, rate, buffering and latency figures.
constexpr std::uint32_t kFigureIds[] = {
    VEK_PARAM_INPUT_SAMPLERATE_I32,     VEK_PARAM_INPUT_CHANNELS_I32,     VEK_PARAM_OUTPUT_CHANNELS_I32,
    VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32, VEK_PARAM_MIN_FRAME_SAMPLES_I32, VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32,
};

// A record read from both instances: the same result, and the same bytes when it is read.
void expect_same_record(Instance& p, std::uint32_t id, std::size_t width) {
    ExactBlock a(width), b(width);
    std::memset(a.data(), 0, width);
    std::memset(b.data(), 0, width);
    const std::int32_t ra = p.fam->getParam(p.h, id, a.data());
    const std::int32_t rb = p.fam->getParam(p.twin, id, b.data());
    VEK_FUZZ_CHECK(ra == rb);
    VEK_FUZZ_CHECK(std::memcmp(a.data(), b.data(), width) == 0);
}

// Everything a host can read of the two instances is the same.
void expect_twins(Instance& p) {
    const std::size_t all = p.fam->allId == VEK_PARAM_TOVRA_PIPELINE_ALL ? sizeof(VEK_TovraPipelineParams)
                                                                         : sizeof(VEK_TovraPostmixParams);
    expect_same_record(p, p.fam->allId, all);
    if (p.fam->stateId) expect_same_record(p, p.fam->stateId, all);
    for (const auto* list : {&p.fam->shadowIds, &p.fam->triggerIds, &p.fam->faderStateIds})
        for (std::uint32_t id : *list) VEK_FUZZ_CHECK(p.get_i32(id) == p.get_i32(id, p.twin));
    for (std::uint32_t id : kFigureIds) VEK_FUZZ_CHECK(p.get_i32(id) == p.get_i32(id, p.twin));
    expect_same_record(p, VEK_PARAM_INPUT_CHANNEL_MASK_I64, 8);
    expect_same_record(p, VEK_PARAM_OUTPUT_CHANNEL_MASK_I64, 8);
}

std::int32_t Instance::set_both(std::uint32_t id, const void* value, std::size_t width) {
    const std::int32_t r = fam->setParam(h, id, value);
    if (r < 0) {
        expect_twins(*this);  // a refused call changed nothing
        return r;
    }
    std::unique_ptr<ExactBlock> copy;
    const void* v = value;
    if (value) {  // a value of its own for the twin, so that a write to the first shows
        copy = std::make_unique<ExactBlock>(width);
        if (width) std::memcpy(copy->data(), value, width);
        v = copy->data();
    }
    VEK_FUZZ_CHECK(fam->setParam(twin, id, v) == r);
    return r;
}

// The largest magnitude the postmix's last step hands out in the configuration in force:
// the limiter's ceiling 1/MV (the clamp of the limiter), the clamp's 1.0 on the full path
// with the limiter off, or none on a bypass path without the limiter.
float output_ceiling(Instance& p) {
    const std::int32_t rate = p.get_i32(VEK_PARAM_INPUT_SAMPLERATE_I32);
    std::uint32_t band = VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32;
    if (rate == 32000 || rate == 44100) band = VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32;
    else if (rate == 48000) band = VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32;
    else if (rate == 88200 || rate == 96000) band = VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32;
    std::int32_t mode = p.get_i32(band);
    if (rate > 48000) mode |= VEK_TOVRA_BYPASS_MODE_ON;
    const bool limiter = p.get_i32(VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32) == 1;
    const double mv = std::pow(10.0, p.get_i32(VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32) * 5e-5);
    const auto ceiling = static_cast<float>(1.0 / mv * (1.0 + 1e-5));
    if (mode == 0) return limiter ? ceiling : 1.0f;
    if (!limiter || (mode & VEK_TOVRA_BYPASS_MODE_NO_LIMITER)) return std::numeric_limits<float>::infinity();
    return ceiling;
}

// ---- records of variable length -----------------------------------------------------------

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    const auto s = static_cast<std::int16_t>(v);
    std::memcpy(b.data() + at, &s, 2);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::int64_t v) {
    const auto s = static_cast<std::int32_t>(v);
    std::memcpy(b.data() + at, &s, 4);
}

// Fills [at, at + n) with a cheap fuzz-seeded stream, so that large records cost few input
// bytes.
void fill_stream(FuzzedDataProvider& fdp, std::vector<std::uint8_t>& b, std::size_t at, std::size_t n, int shift) {
    std::uint32_t x = fdp.ConsumeIntegral<std::uint32_t>() | 1u;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        put16(b, at + i, static_cast<std::int16_t>(x) >> shift);
    }
}

// An exponent: mostly in the range a host uses, sometimes at or beyond the limits.
std::int32_t exponent(FuzzedDataProvider& fdp) {
    static constexpr std::int32_t kEdge[] = {-31, -30, -1, 0, 14, 30, 31, 32767, -32768};
    return fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(15, 24) : fdp.PickValueInArray(kEdge);
}

// A room-response record for bank `bank` (-1: any): the head, then the bytes it
// describes. A head that describes no taps, or more than any bank could hold, comes
// alone, so that only a reader of the head alone passes.
std::vector<std::uint8_t> brir_record(FuzzedDataProvider& fdp, int bank) {
    std::vector<std::uint8_t> b(40, 0);
    const auto uuid = fdp.ConsumeBytes<std::uint8_t>(16);
    if (!uuid.empty()) std::memcpy(b.data(), uuid.data(), uuid.size());
    const int cap = bank >= 0 ? kBankChannels[bank] : 8;
    std::uint32_t mask;
    std::int32_t n;
    switch (fdp.ConsumeIntegralInRange(0, 5)) {
        case 0: mask = fdp.ConsumeIntegral<std::uint32_t>(); n = std::popcount(mask); break;
        case 1: mask = static_cast<std::uint32_t>(fdp.PickValueInArray(kMasks)); n = fdp.ConsumeIntegralInRange(-2, 12); break;
        default:
            mask = static_cast<std::uint32_t>(fdp.PickValueInArray(kMasks)) & 0x7ff;
            n = std::popcount(mask);
            if (n > cap && fdp.ConsumeBool()) {
                mask = 0x6;
                n = 2;
            }
            break;
    }
    std::int32_t taps;
    switch (fdp.ConsumeIntegralInRange(0, 5)) {
        case 0: taps = fdp.ConsumeIntegralInRange(-2, 1); break;
        case 1: taps = fdp.ConsumeIntegralInRange(1020, 1030); break;
        case 2: taps = fdp.ConsumeIntegral<std::int32_t>(); break;
        default: taps = fdp.ConsumeIntegralInRange(1, 300); break;
    }
    static constexpr std::int32_t kBrirRates[] = {48000, 44100, 32000, 96000, 0};
    std::memcpy(b.data() + 16, &mask, 4);
    put32(b, 20, n);
    put32(b, 24, taps);
    put32(b, 28, fdp.PickValueInArray(kBrirRates));
    put32(b, 32, fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(0, 65536) : fdp.ConsumeIntegral<std::int32_t>());
    put32(b, 36, fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(-10, 30000) : 8000);
    if (taps < 1 || n < 1) return b;
    const std::uint64_t whole = 40ull + 4ull * n + 4ull * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(taps);
    if (whole > 40ull + 4 * 8 + 4 * 8 * 1024) return b;
    b.resize(whole, 0);
    for (std::int32_t k = 0; k < 2 * n; ++k) put16(b, 40 + 2 * static_cast<std::size_t>(k), exponent(fdp));
    fill_stream(fdp, b, 40 + 4 * static_cast<std::size_t>(n), whole - 40 - 4 * static_cast<std::size_t>(n),
                fdp.ConsumeIntegralInRange(0, 8));
    return b;
}

// A headphone-EQ record: the head, then the 2P taps it describes (P from -2 to 140).
std::vector<std::uint8_t> hpeq_record(FuzzedDataProvider& fdp) {
    std::vector<std::uint8_t> b(28, 0);
    const auto uuid = fdp.ConsumeBytes<std::uint8_t>(16);
    if (!uuid.empty()) std::memcpy(b.data(), uuid.data(), uuid.size());
    static constexpr std::int32_t kRatesHp[] = {48000, 44100, 32000, 0};
    put32(b, 16, fdp.PickValueInArray(kRatesHp));
    const std::int32_t p = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(-2, 140) : fdp.ConsumeIntegral<std::int32_t>();
    put32(b, 20, p);
    put16(b, 24, exponent(fdp));
    put16(b, 26, exponent(fdp));
    if (p < 1 || p > 140) return b;
    b.resize(28 + 4 * static_cast<std::size_t>(p), 0);
    fill_stream(fdp, b, 28, 4 * static_cast<std::size_t>(p), fdp.ConsumeIntegralInRange(0, 8));
    return b;
}

// One section of a custom set: iwl, b0, b1, b2, a1, a2 as fixed-point words of `bits`
// bits (32 or 16). Stable unless drawn raw.
void custom_section(FuzzedDataProvider& fdp, std::vector<std::uint8_t>& b, std::size_t at, int bits, bool raw) {
    auto put = [&](int k, std::int64_t v) {
        if (bits == 32) put32(b, at + 4 * static_cast<std::size_t>(k), v);
        else put16(b, at + 2 * static_cast<std::size_t>(k), static_cast<std::int32_t>(v));
    };
    if (raw) {
        put(0, fdp.ConsumeIntegralInRange(-1, bits));
        for (int k = 1; k < 6; ++k)
            put(k, bits == 32 ? fdp.ConsumeIntegral<std::int32_t>() : fdp.ConsumeIntegral<std::int16_t>());
        return;
    }
    // Word length 2: words stand for values in (-2, 2). Poles at radius below 0.95.
    const double div = std::ldexp(1.0, bits - 2) - 1.0;
    const double r = 0.95 * fdp.ConsumeIntegralInRange(0, 1000) / 1000.0;
    const double th = 3.14159 * fdp.ConsumeIntegralInRange(0, 1000) / 1000.0;
    const double a1 = -2.0 * r * std::cos(th), a2 = r * r;
    const double g = fdp.ConsumeIntegralInRange(0, 1000) / 1000.0;
    const double bz[3] = {g * 0.5, g * fdp.ConsumeIntegralInRange(-1000, 1000) / 1000.0, g * 0.25};
    put(0, 2);
    for (int k = 0; k < 3; ++k) put(1 + k, std::llround(bz[k] * div));
    put(4, std::llround(a1 * div));
    put(5, std::llround(a2 * div));
}

// A gain word pair (iwl, gain), the gain at most 1 unless raw.
void custom_gain(FuzzedDataProvider& fdp, std::vector<std::uint8_t>& b, std::size_t at, int bits, bool raw) {
    const int w = bits / 8;
    auto put = [&](int k, std::int64_t v) {
        if (bits == 32) put32(b, at + static_cast<std::size_t>(w * k), v);
        else put16(b, at + static_cast<std::size_t>(w * k), static_cast<std::int32_t>(v));
    };
    if (raw) {
        put(0, fdp.ConsumeIntegralInRange(-1, bits));
        put(1, bits == 32 ? fdp.ConsumeIntegral<std::int32_t>() : fdp.ConsumeIntegral<std::int16_t>());
        return;
    }
    const double div = std::ldexp(1.0, bits - 2) - 1.0;
    put(0, 2);
    put(1, std::llround(div * fdp.ConsumeIntegralInRange(0, 1000) / 1000.0));
}

// An order word: mostly within the set's range, sometimes just outside it or wild.
std::int32_t custom_order(FuzzedDataProvider& fdp, std::int32_t max) {
    switch (fdp.ConsumeIntegralInRange(0, 7)) {
        case 0: return fdp.ConsumeIntegral<std::int32_t>();
        case 1: return fdp.ConsumeBool() ? -1 : max + 1;
        default: return fdp.ConsumeIntegralInRange(0, max);
    }
}

// A high-pass set: an order word (32-bit), then (order + 1)/2 sections and a gain pair of
// `bits`-bit words. The output high-pass takes 32-bit words (12 + 24K bytes), the suite's
// 16-bit ones (8 + 12K bytes); 4 bytes for order 0 or out of range.
std::vector<std::uint8_t> hpf_set(FuzzedDataProvider& fdp, int bits) {
    const std::int32_t n = custom_order(fdp, 6);
    std::vector<std::uint8_t> b(4, 0);
    put32(b, 0, n);
    if (n < 1 || n > 6) return b;
    const bool raw = fdp.ConsumeIntegralInRange(0, 3) == 0;
    const std::size_t k = static_cast<std::size_t>(n + 1) / 2;
    const std::size_t section = 6 * static_cast<std::size_t>(bits) / 8;
    b.resize(4 + section * k + 2 * static_cast<std::size_t>(bits) / 8, 0);
    for (std::size_t j = 0; j < k; ++j) custom_section(fdp, b, 4 + section * j, bits, raw);
    custom_gain(fdp, b, 4 + section * k, bits, raw);
    return b;
}

// The suite's crossover: low-pass then high-pass sections, 36 + 12K bytes.
std::vector<std::uint8_t> xover_set(FuzzedDataProvider& fdp) {
    const std::int32_t n = custom_order(fdp, 4);
    std::vector<std::uint8_t> b(4, 0);
    put32(b, 0, n);
    if (n < 1 || n > 4) return b;
    const bool raw = fdp.ConsumeIntegralInRange(0, 3) == 0;
    const std::size_t k = static_cast<std::size_t>(n + 1) / 2;
    b.resize(36 + 12 * k, 0);
    for (std::size_t j = 0; j < k; ++j) {
        custom_section(fdp, b, 4 + 12 * j, 16, raw);
        custom_section(fdp, b, 32 + 12 * j, 16, raw);
    }
    custom_gain(fdp, b, 4 + 12 * k, 16, raw);
    custom_gain(fdp, b, 32 + 12 * k, 16, raw);
    return b;
}

// The active-EQ block: two 1344-byte channel blocks, each an IIR part and a FIR part.
std::vector<std::uint8_t> aeq_set(FuzzedDataProvider& fdp) {
    std::vector<std::uint8_t> b(2688, 0);
    const bool raw = fdp.ConsumeIntegralInRange(0, 3) == 0;
    for (std::size_t c = 0; c < 2; ++c) {
        const std::size_t at = 1344 * c;
        const std::int32_t n = custom_order(fdp, 24);
        std::int32_t fir = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(-1, 130) : custom_order(fdp, 256);
        put32(b, at, n);
        put32(b, at + 4, fir);
        if (n >= 1 && n <= 24) {
            const std::size_t k = static_cast<std::size_t>(n + 1) / 2;
            for (std::size_t j = 0; j < k; ++j) custom_section(fdp, b, at + 8 + 24 * j, 32, raw);
            custom_gain(fdp, b, at + 8 + 24 * k, 32, raw);
        }
        if (fir >= 1 && fir <= 256) {
            put32(b, at + 304, fdp.ConsumeIntegralInRange(1, 31));
            // Taps of at most 1/(n + 1) each (word length 1) keep the FIR within unity.
            const double div = std::ldexp(1.0, 31) - 1.0;
            for (std::int32_t m = 0; m <= fir && 308 + 4 * static_cast<std::size_t>(m) + 4 <= 1344; ++m)
                put32(b, at + 308 + 4 * static_cast<std::size_t>(m),
                      raw ? fdp.ConsumeIntegral<std::int32_t>()
                          : std::llround(div / (fir + 1) * fdp.ConsumeIntegralInRange(-1000, 1000) / 1000.0));
            if (316 + 4 * static_cast<std::size_t>(fir) + 4 <= 1344) custom_gain(fdp, b, at + 312 + 4 * static_cast<std::size_t>(fir), 32, raw);
        }
    }
    return b;
}

// A bass speaker record: 104 bytes, both bit counts mostly in 1..31.
std::vector<std::uint8_t> speaker_set(FuzzedDataProvider& fdp) {
    std::vector<std::uint8_t> b(104, 0);
    if (fdp.ConsumeIntegralInRange(0, 5) == 0) return b;  // the cleared record
    // The coefficient words are drawn raw.
    for (std::size_t w = 0; w < 24; ++w) put32(b, 8 + 4 * w, fdp.ConsumeIntegral<std::int32_t>() >> fdp.ConsumeIntegralInRange(0, 31));
    for (std::size_t w : {16u, 22u}) put32(b, 8 + 4 * w, fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(1, 31) : fdp.ConsumeIntegralInRange(-2, 40));
    return b;
}

// The variable record of an id (empty when the id takes none).
struct Rec {
    std::vector<std::uint8_t> bytes;
    bool any = false;
};

Rec record_for(FuzzedDataProvider& fdp, std::uint32_t id) {
    Rec r;
    r.any = true;
    switch (id) {
        case VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0:
        case VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1:
        case VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2:
            r.bytes = brir_record(fdp, static_cast<int>(id - VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0));
            break;
        case VEK_PARAM_OSSIA_BRIR_CFG: r.bytes = brir_record(fdp, -1); break;
        case VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ:
        case VEK_PARAM_OSSIA_HPEQ_CFG: r.bytes = hpeq_record(fdp); break;
        case VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS: r.bytes = hpf_set(fdp, 32); break;
        case VEK_PARAM_PLENA_HPF_CUSTOM_COEFS: r.bytes = hpf_set(fdp, 16); break;
        case VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS: r.bytes = xover_set(fdp); break;
        case VEK_PARAM_AEQ_CUSTOM_COEFS: r.bytes = aeq_set(fdp); break;
        case VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS: r.bytes = speaker_set(fdp); break;
        default: r.any = false; break;
    }
    return r;
}

// Whether the section at byte `at` of b (a word length, then b0, b1, b2, a1, a2, words
// of `bits` bits) has a pole clearly on or outside the unit circle: beyond what the
// rounding of its words to single precision can move. The value of a word is the word
// over 2^(bits - word length) - 1; a1 and a2 are added by the recursion (the denominator
// is z^2 - a1 z - a2). A word length out of range gives no answer (false).
bool unstable_section(const std::vector<std::uint8_t>& b, std::size_t at, int bits) {
    const std::size_t w = static_cast<std::size_t>(bits) / 8;
    if (at + 6 * w > b.size()) return false;
    auto word = [&](std::size_t k) -> double {
        if (bits == 32) {
            std::int32_t v;
            std::memcpy(&v, b.data() + at + 4 * k, 4);
            return v;
        }
        std::int16_t v;
        std::memcpy(&v, b.data() + at + 2 * k, 2);
        return v;
    };
    const double iwl = word(0);
    if (iwl < 1 || iwl > bits - 1) return false;
    const double div = std::ldexp(1.0, bits - static_cast<int>(iwl)) - 1.0;
    const double a1 = word(4) / div, a2 = word(5) / div;
    constexpr double kSlack = 1e-5;
    return std::fabs(a2) >= 1.0 + kSlack || std::fabs(a1) >= 1.0 - a2 + kSlack;
}

// Whether a custom set as the driver built it has such a section: the output high-pass
// (32-bit words) and the suite's high-pass (16-bit), one cascade at byte 4; the suite's
// crossover, cascades at 4 and 32; the active EQ, per 1344-byte channel block a cascade at
// byte 8 (a sign-scrambled part, with a negative gain word, is not looked at).
bool has_unstable_section(std::uint32_t id, const std::vector<std::uint8_t>& b) {
    auto read32 = [&](std::size_t at) {
        std::int32_t v = 0;
        if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    auto cascade = [&](std::size_t at, std::int32_t order, int bits) {
        if (order < 1 || order > 24) return false;
        const std::size_t section = 6 * static_cast<std::size_t>(bits) / 8;
        for (std::size_t j = 0; j < static_cast<std::size_t>(order + 1) / 2; ++j)
            if (unstable_section(b, at + section * j, bits)) return true;
        return false;
    };
    switch (id) {
        case VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS: return cascade(4, read32(0), 32);
        case VEK_PARAM_PLENA_HPF_CUSTOM_COEFS: return cascade(4, read32(0), 16);
        case VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS: return cascade(4, read32(0), 16) || cascade(32, read32(0), 16);
        case VEK_PARAM_AEQ_CUSTOM_COEFS:
            for (std::size_t at : {std::size_t{0}, std::size_t{1344}}) {
                const std::int32_t n = read32(at);
                if (n < 1 || n > 24) continue;
                const std::size_t k = static_cast<std::size_t>(n + 1) / 2;
                if (read32(at + 8 + 24 * k + 4) >= 0 && cascade(at + 8, n, 32)) return true;
            }
            return false;
        default: return false;
    }
}

// ---- plain values ---------------------------------------------------------------------------

// Ids whose value reads back exactly as it was set.
bool reads_back(std::uint32_t id) {
    if (id >= VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 && id <= VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32)
        return true;
    switch (id) {
        case VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32:
        case VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32:
        case VEK_PARAM_TOVRA_PREMIX_SHADOW_I32:
        case VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32:
        case VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32:
        case VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32:
        case VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32:
        case VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32:
        case VEK_PARAM_INPUT_SAMPLERATE_I32:
        case VEK_PARAM_INPUT_CHANNEL_MASK_I64: return true;
        default: return false;
    }
}

// A value for an id: raw bytes, or (more often) a value that the id accepts or nearly so.
void fill_value(FuzzedDataProvider& fdp, std::uint32_t id, std::uint8_t* p, std::size_t width) {
    if (width == 0) return;
    const std::vector<std::uint8_t> raw = fdp.ConsumeBytes<std::uint8_t>(std::min<std::size_t>(width, 64));
    std::memset(p, 0, width);
    if (!raw.empty()) std::memcpy(p, raw.data(), raw.size());
    if (!fdp.ConsumeBool()) return;
    std::int64_t v;
    if (id == VEK_PARAM_INPUT_SAMPLERATE_I32 || id == VEK_PARAM_OUTPUT_SAMPLERATE_I32) {
        v = fdp.PickValueInArray(kRates);
    } else if (id == VEK_PARAM_INPUT_CHANNEL_MASK_I64) {
        const std::uint64_t m = fdp.PickValueInArray(kMasks);
        std::memcpy(p, &m, std::min<std::size_t>(8, width));
        return;
    } else if (id == VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32) {
        v = 512 * fdp.ConsumeIntegralInRange(-1, 2);
    } else if (id >= VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 &&
               id <= VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32) {
        v = fdp.ConsumeIntegralInRange(-150000, 10);
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32) {
        v = fdp.ConsumeIntegralInRange(-2, 4);
    } else if (id == VEK_PARAM_TOVRA_POSTMIX_GAIN_I32 || id == VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32 ||
               id == VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32 || id == VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32 ||
               id == VEK_PARAM_OSSIA_INPUT_GAIN_I32) {
        v = fdp.ConsumeIntegralInRange(-150000, 45000);
    } else if ((id >= VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32 && id <= VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32) ||
               (id >= VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32 && id <= VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32)) {
        v = fdp.ConsumeIntegralInRange(-1, 64);
    } else if (id == VEK_PARAM_OSSIA_BANK_I32 || id == VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32 ||
               id == VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32 || id == VEK_PARAM_PLENA_ENHANCE_MODE_I32 ||
               id == VEK_PARAM_BIX3D_MODE_I32 || id == VEK_PARAM_GRAVO_MODE_I32 ||
               id == VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32 || id == VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32) {
        v = fdp.ConsumeIntegralInRange(-1, 10);
    } else if (width == 2) {
        v = fdp.ConsumeIntegralInRange(-2, 32767);
    } else if (width == 4) {
        v = fdp.ConsumeIntegralInRange(-1, 5);  // enables, modes, fader lengths and states
    } else {
        return;
    }
    if (width == 2) {
        const auto s = static_cast<std::int16_t>(v);
        std::memcpy(p, &s, 2);
    } else if (width >= 4) {
        const auto s = static_cast<std::int32_t>(v);
        std::memcpy(p, &s, 4);
    }
}

// Tail slots of the postmix record (offset, size) and the id whose record each holds.
struct Tail {
    std::uint32_t id, offset, size;
};
constexpr Tail kTails[] = {
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, offsetof(VEK_TovraPostmixParams, brir0), 32840},
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, offsetof(VEK_TovraPostmixParams, brir1), 12340},
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2, offsetof(VEK_TovraPostmixParams, brir2), 12340},
    {VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ, offsetof(VEK_TovraPostmixParams, hpeq), 540},
    {VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, offsetof(VEK_TovraPostmixParams, hpfCustomCoefs), 84},
    {VEK_PARAM_AEQ_CUSTOM_COEFS, offsetof(VEK_TovraPostmixParams, aeqCustomCoefs), 2688},
    {VEK_PARAM_PLENA_HPF_CUSTOM_COEFS, offsetof(VEK_TovraPostmixParams, plenaHpfCustomCoefs), 44},
    {VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS, offsetof(VEK_TovraPostmixParams, plenaXoverCustomCoefs), 60},
    {VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, offsetof(VEK_TovraPostmixParams, gravoCustomSpeakerCoefs), 104},
};

// A whole-block record: the instance's own (read back, or recorded), or zeros, with a
// few fuzzed patches of bytes and words and fuzzed tail records.
void block_value(FuzzedDataProvider& fdp, Instance& in, std::uint32_t id, std::uint8_t* p, std::size_t width,
                 std::uint32_t postmixAt) {
    std::memset(p, 0, width);
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
        case 0: break;
        case 1:
            if (in.fam->allId == VEK_PARAM_TOVRA_PIPELINE_ALL && id == VEK_PARAM_TOVRA_PIPELINE_ALL) {
                ExactBlock s(width);
                if (in.fam->getParam(in.h, VEK_PARAM_TOVRA_PIPELINE_STATE, s.data()) == 0) std::memcpy(p, s.data(), width);
                break;
            }
            [[fallthrough]];
        default: {
            ExactBlock s(width);
            if (in.fam->getParam(in.h, id, s.data()) == 0) std::memcpy(p, s.data(), width);
            break;
        }
    }
    const int patches = fdp.ConsumeIntegralInRange(0, 6);
    for (int k = 0; k < patches; ++k) {
        const std::size_t at = fdp.ConsumeIntegralInRange<std::size_t>(0, width - 1) & ~std::size_t{3};
        const auto bytes = fdp.ConsumeBytes<std::uint8_t>(std::min<std::size_t>(width - at, fdp.ConsumeIntegralInRange(1, 8)));
        if (!bytes.empty()) std::memcpy(p + at, bytes.data(), bytes.size());
    }
    if (postmixAt == UINT32_MAX) return;
    const int tails = fdp.ConsumeIntegralInRange(0, 3);
    for (int k = 0; k < tails; ++k) {
        const Tail& t = kTails[fdp.ConsumeIntegralInRange<std::size_t>(0, std::size(kTails) - 1)];
        Rec r = record_for(fdp, t.id);
        std::uint8_t* slot = p + postmixAt + t.offset;
        std::memset(slot, 0, t.size);
        std::memcpy(slot, r.bytes.data(), std::min<std::size_t>(r.bytes.size(), t.size));
    }
}

// The ids drawn more often: those of variable records and the whole blocks, and those
// that change the layout, the rate or the output level or reset the instance.
constexpr std::uint32_t kOftenIds[] = {
    VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0,     VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1,
    VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2,     VEK_PARAM_OSSIA_BRIR_CFG,
    VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ,       VEK_PARAM_OSSIA_HPEQ_CFG,
    VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, VEK_PARAM_AEQ_CUSTOM_COEFS,
    VEK_PARAM_PLENA_HPF_CUSTOM_COEFS,         VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS,
    VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS,     VEK_PARAM_TOVRA_POSTMIX_ALL,
    VEK_PARAM_TOVRA_POSTMIX_PARAMS,           VEK_PARAM_TOVRA_PIPELINE_ALL,
    VEK_PARAM_TOVRA_PREMIX_ALL,               VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32,
    VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32,
    VEK_PARAM_TOVRA_PREMIX_SHADOW_I32,        VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32,
    VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32,
    VEK_PARAM_INPUT_CHANNEL_MASK_I64,         VEK_PARAM_TOVRA_PIPELINE_STATE,
    VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32, VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32,
    VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32,
    VEK_PARAM_RESET_DEFAULT_CONFIG_NUL,       VEK_PARAM_RESET_INTERNAL_BUFFER_NUL,
    VEK_PARAM_INPUT_SAMPLERATE_I32,
};

void set_or_get(FuzzedDataProvider& fdp, Instance& in, bool set) {
    std::uint32_t id;
    std::size_t width;
    const int pick = fdp.ConsumeIntegralInRange(0, 13);
    if (pick < 8) {
        const vek_fuzz::IdWidth e = vek_fuzz::listed_id(fdp);
        id = e.id;
        width = e.width;
    } else if (pick < 12) {
        id = fdp.PickValueInArray(kOftenIds);
        width = 0;
        for (const auto& e : ids())
            if (e.id == id) width = e.width;
        if (id == VEK_PARAM_TOVRA_POSTMIX_PARAMS) width = 428;
    } else {
        // An id that no family knows: the value must not be touched, so one byte will do.
        const std::optional<std::uint32_t> unknown = vek_fuzz::unknown_id(fdp, pick == 12);
        if (!unknown) return;
        id = *unknown;
        width = 1;
    }
    const bool nullValue = fdp.ConsumeIntegralInRange(0, 15) == 0;
    if (set) {
        Rec rec = record_for(fdp, id);
        if (rec.any) width = rec.bytes.size();
        ExactBlock value(width);
        if (rec.any) {
            std::memcpy(value.data(), rec.bytes.data(), width);
        } else if (id == VEK_PARAM_TOVRA_POSTMIX_ALL || id == VEK_PARAM_TOVRA_PIPELINE_ALL ||
                   id == VEK_PARAM_TOVRA_PIPELINE_STATE || id == VEK_PARAM_TOVRA_POSTMIX_PARAMS) {
            const std::uint32_t at = id == VEK_PARAM_TOVRA_POSTMIX_ALL ? 0
                                     : (id == VEK_PARAM_TOVRA_POSTMIX_PARAMS ? UINT32_MAX
                                                                             : offsetof(VEK_TovraPipelineParams, postmix));
            block_value(fdp, in, id, value.data(), width, at);
        } else if (id == VEK_PARAM_TOVRA_PREMIX_ALL) {
            block_value(fdp, in, id, value.data(), width, UINT32_MAX);
        } else {
            fill_value(fdp, id, value.data(), width);
        }
        const std::vector<std::uint8_t> before(value.data(), value.data() + width);
        const bool plain = in.waiting_modes_off();
        const std::int32_t r = in.set_both(id, nullValue ? nullptr : value.data(), width);
        VEK_FUZZ_TRACE("set %#x (%zu bytes%s): %d\n", id, width, nullValue ? ", null" : "", r);
        if (id == VEK_PARAM_RESET_DEFAULT_CONFIG_NUL && r >= 0) {
            // The buffer is empty: a frame of silence comes out first.
            in.pendingBound = 0.0f;
            in.pendingChannels = 0;
            in.silentLeft = 512;
        }
        VEK_FUZZ_CHECK(width == 0 || std::memcmp(before.data(), value.data(), width) == 0);
        // A custom set taken (now or to wait) describes no filter that would ring on or
        // grow without bound.
        if (r == 0 && !nullValue && rec.any) VEK_FUZZ_CHECK(!has_unstable_section(id, rec.bytes));
        if (r == 0 && !nullValue && plain && reads_back(id)) {
            ExactBlock back(width);
            VEK_FUZZ_CHECK(in.fam->getParam(in.h, id, back.data()) == 0);
            VEK_FUZZ_CHECK(std::memcmp(back.data(), value.data(), width) == 0);
        }
    } else {
        // The ids whose read-back is narrower than their record: a room-response bank or
        // the headphone EQ answers with its 16-byte identifier, the record head with its
        // 428 bytes.
        if ((id >= VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0 && id <= VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ) ||
            id == VEK_PARAM_OSSIA_ROOM_UUID || id == VEK_PARAM_OSSIA_HPEQ_UUID)
            width = 16;
        if (id == VEK_PARAM_TOVRA_POSTMIX_PARAMS) width = 428;
        ExactBlock value(width), twin(width);
        vek_fuzz::get_checked(in.fam->getParam, in.h, id, value, nullValue);
        vek_fuzz::get_checked(in.fam->getParam, in.twin, id, twin, nullValue);
        VEK_FUZZ_CHECK(std::memcmp(value.data(), twin.data(), width) == 0);
    }
}

// ---- Process --------------------------------------------------------------------------------

void process(FuzzedDataProvider& fdp, Instance& p) {
    auto [in, out] = vek_fuzz::fuzzed_call(fdp, p);
    const std::int32_t inFmt = in.fmt, inCh = in.ch, n = in.n;
    float peakIn = 0.0f;
    if (vek_fuzz::valid_format(inFmt)) {
        // Up to 64 frames of fuzzed samples (as many as the input draws, so that the calls
        // after this one stay within reach of short inputs), then a fuzz-seeded stream
        // (silence when the seed is 0, so the postmix's wait for signal is reached too).
        std::uint32_t x = fdp.ConsumeIntegral<std::uint32_t>();
        const int fuzzedFrames = fdp.ConsumeIntegralInRange(0, 64);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < inCh; ++c) {
                std::uint32_t raw;
                if (i < fuzzedFrames && fdp.remaining_bytes() >= 4) {
                    raw = fdp.ConsumeIntegral<std::uint32_t>();
                } else if (x != 0) {
                    x ^= x << 13;
                    x ^= x >> 17;
                    x ^= x << 5;
                    raw = x;
                } else {
                    raw = 0;
                }
                const std::uint32_t v = input_sample(raw, inFmt);
                in.store(c, i, v);
                peakIn = std::max(peakIn, std::fabs(as_float(vek_fuzz::ref_convert(v, inFmt, VEK_PCM_FORMAT_F32))));
            }
    }
    // The figures the call starts with: the ceiling, the buffering (one frame late, or
    // none), the output channels.
    const float before = output_ceiling(p);
    const std::int32_t latency = p.get_i32(VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32);
    // The twin gets the same call with buffers of its own.
    CallerAudio tin(in.fmt, in.stride, in.ch, in.n, in.interleaved);
    CallerAudio tout(out.fmt, out.stride, out.ch, out.n, out.interleaved);
    for (std::size_t b = 0; b < in.blocks.size(); ++b)
        std::memcpy(tin.blocks[b]->data(), in.blocks[b]->data(), in.blocks[b]->size());
    constexpr float kFiniteOnly = std::numeric_limits<float>::infinity();
    const std::int32_t r = vek_fuzz::process_checked(p.fam->process, p.h, in, out, kFiniteOnly);
    const std::int32_t rt = vek_fuzz::process_checked(p.fam->process, p.twin, tin, tout, kFiniteOnly);
    VEK_FUZZ_CHECK(r == rt);
    for (std::size_t b = 0; b < out.blocks.size(); ++b)
        VEK_FUZZ_CHECK(std::memcmp(out.blocks[b]->data(), tout.blocks[b]->data(), out.blocks[b]->size()) == 0);
    const bool wrote = r == 0 && n > 0 && vek_fuzz::valid_format(out.fmt);
    const bool buffered = latency != 0;

    // The frames this call made are held to the ceilings of the configurations before and
    // after it (a waiting change may be released inside it); where there is none (a
    // bypass path that skips the limiter, which runs no record: copies and gains only) to
    // a loose bound that still catches runaway values (gains up to +40 dB in the premix
    // and +18 dB in the postmix, the x16 headroom, EQ boosts). What the call hands out
    // first may be the frame made before it, held to what that frame was made under.
    p.recentPeak = std::max(p.recentPeak, peakIn);
    const float loose = 1.0e5f * std::max(1.0f, p.recentPeak);
    auto bound_of = [&](float ceiling) { return std::isinf(ceiling) ? loose : ceiling; };
    const float made = std::max(bound_of(before), bound_of(output_ceiling(p)));
    const float bound = std::max(made, p.pendingBound);
    float peakOut = 0.0f;
    if (wrote && out.fmt == VEK_PCM_FORMAT_F32)
        for (int c = 0; c < out.ch; ++c)
            for (int i = 0; i < out.n; ++i) {
                const float y = std::fabs(as_float(out.load(c, i)));
                peakOut = std::max(peakOut, y);
                VEK_FUZZ_CHECK(y <= bound);
            }
    VEK_FUZZ_TRACE("process %d samples, %d -> %d channels, formats %d -> %d, latency %d: %d; peak in %g, out %g, "
                   "bound %g\n",
                   n, in.ch, out.ch, in.fmt, out.fmt, latency, r, static_cast<double>(peakIn),
                   static_cast<double>(peakOut), static_cast<double>(bound));

    // Buffered, the first sample of every call comes from the frame made before it; the
    // planes beyond the channels that frame was made with carry silence, also when the
    // layout has widened since (the chain never wrote them).
    if (wrote && buffered)
        for (int c = std::max(p.pendingChannels, 0); c < out.ch; ++c) VEK_FUZZ_CHECK(out.load(c, 0) == 0);
    // After the default-configuration command the buffer hands out a frame of silence
    // first, whatever it held (a layout change before the next frame is made hands out
    // the same silent planes again).
    if (p.silentLeft > 0 && n > 0) {
        const int quiet = std::min(n, p.silentLeft);
        if (wrote && buffered)
            for (int c = 0; c < out.ch; ++c)
                for (int i = 0; i < quiet; ++i) VEK_FUZZ_CHECK(out.load(c, i) == 0);
        p.silentLeft = r == 0 && buffered ? p.silentLeft - quiet : 0;
    }
    // A call of a frame or more made the frame that comes out next (or, where it failed,
    // silence), with the channels in force before or after it; a call of two frames or
    // more made it from its own input alone. After a shorter call (or a failed one) it
    // may be either frame.
    const std::int32_t channels = std::max(out.ch, p.get_i32(VEK_PARAM_OUTPUT_CHANNELS_I32));
    if (r == 0 && n >= 512) {
        p.pendingBound = made;
        p.pendingChannels = channels;
    } else {
        p.pendingBound = std::max(p.pendingBound, made);
        p.pendingChannels = std::max(p.pendingChannels, channels);
    }
    if (r == 0 && n >= 1024) p.recentPeak = peakIn;
}

// A starting configuration, so that the deeper paths are reached from short inputs:
// none; headphones with a plain stereo room response in bank 0 and the room mode; the
// same for a 5.1 input; the bypass path.
void preset(FuzzedDataProvider& fdp, Instance& p) {
    const int which = fdp.ConsumeIntegralInRange(0, 3);
    if (which == 0) return;
    const std::int32_t one = 1, zero = 0;
    if (which == 3) {
        const std::int32_t mode = fdp.ConsumeIntegralInRange(1, 63);
        (void)p.set_both(VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, &mode, 4);
        return;
    }
    const std::uint64_t mask = which == 1 ? 0x6 : 0x3f;
    (void)p.set_both(VEK_PARAM_INPUT_CHANNEL_MASK_I64, &mask, 8);
    (void)p.set_both(VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32, &one, 4);
    (void)p.set_both(VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32, &one, 4);
    const std::int32_t n = std::popcount(mask), taps = fdp.ConsumeIntegralInRange(1, 96);
    std::vector<std::uint8_t> b(40 + 4 * static_cast<std::size_t>(n) + 4 * static_cast<std::size_t>(n * taps), 0);
    const auto m32 = static_cast<std::uint32_t>(mask);
    std::memcpy(b.data() + 16, &m32, 4);
    put32(b, 20, n);
    put32(b, 24, taps);
    put32(b, 28, 48000);
    put32(b, 32, fdp.ConsumeBool() ? 65536 : 0);
    put32(b, 36, 8000);
    for (std::int32_t k = 0; k < 2 * n; ++k) put16(b, 40 + 2 * static_cast<std::size_t>(k), 15);
    fill_stream(fdp, b, 40 + 4 * static_cast<std::size_t>(n), 4 * static_cast<std::size_t>(n * taps), 4);
    ExactBlock rec(b.size());
    std::memcpy(rec.data(), b.data(), b.size());
    (void)p.set_both(VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, rec.data(), rec.size());
    (void)p.set_both(VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, &zero, 4);
}

inline int run(const Family& fam, const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    Instance p;
    p.fam = &fam;
    const std::size_t bytes = fam.getSizeof();
    const std::size_t offset = 4 * fdp.ConsumeIntegralInRange(0, 3);
    p.mem = std::make_unique<ExactBlock>(bytes, offset);
    p.twinMem = std::make_unique<ExactBlock>(bytes, offset);
    p.h = p.mem->data();
    p.twin = p.twinMem->data();
    VEK_FUZZ_CHECK(fam.initialize(p.h) == 0);
    VEK_FUZZ_CHECK(fam.initialize(p.twin) == 0);
    preset(fdp, p);
    for (int op = 0; op < 40 && fdp.remaining_bytes() > 0; ++op) {
        switch (fdp.ConsumeIntegralInRange(0, 5)) {
            case 0:
            case 1: set_or_get(fdp, p, true); break;
            case 2: set_or_get(fdp, p, false); break;
            default: process(fdp, p); break;
        }
    }
    expect_twins(p);
    VEK_FUZZ_CHECK(fam.deinitialize(p.h) == 0);
    VEK_FUZZ_CHECK(fam.deinitialize(p.twin) == 0);
    return 0;
}

}  // namespace vek_fuzz_stage
