// The operations that the two single-channel high-frequency stages share. Each stage is
// an object {enable, inputGain, outputGain, bypassGain, level, filter, state[]} around one
// filter section; only the section's order, the level scale and the bypass default
// differ, and each stage's source file instantiates these templates with its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_types.h"
#include "effects/surround/bix_section_step.h"
#include "effects/surround/bix_silent_section.h"
#include "flib/vek-flib-common.h"

namespace bix_hf {

// What sets one stage apart: its section (BixBiquadStep or BixFirstOrderStep), the factor
// on its level, its bypass gain.
template <class Section>
struct Traits {
    using SectionType = Section;
    float levelScale;
    float defaultBypassGain;
};

template <class Obj>
Obj* carve(vek_carver_t& c) {
    return static_cast<Obj*>(vek_carve(c, sizeof(Obj)));
}

template <class Obj>
std::uint32_t size() {
    vek_carver_t c = vek_carver_begin(nullptr);
    carve<Obj>(c);
    return static_cast<std::uint32_t>(vek_carver_size(c));
}

template <class Obj, class T>
void set_defaults(Obj* o, const T& t) {
    o->enable = 1;
    o->inputGain = 0.5f;
    o->outputGain = 1.0f;
    o->bypassGain = t.defaultBypassGain;
    o->level = 0.4f;
}

template <class Obj>
void clear(Obj* o) {
    for (float& s : o->state) s = 0.0f;
}

template <class Obj, class T>
std::int32_t create(Obj** obj, void* mem, VEK_TovraAllocFn alloc, void* user, const T& t) {
    if (!obj) return BIX_ERR_OUT_OF_RANGE;
    *obj = nullptr;
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
    } else {
        mem = alloc ? alloc(size<Obj>(), 0, user) : nullptr;
        if (!bix_block_ok(mem)) return BIX_ERR_NO_MEMORY;
    }
    vek_carver_t c = vek_carver_begin(mem);
    Obj* o = carve<Obj>(c);
    std::memset(o, 0, sizeof *o);
    set_defaults(o, t);
    o->filter = kBixSilentSection;
    clear(o);
    *obj = o;
    return BIX_OK;
}

template <class Obj>
std::int32_t init_rate(Obj* o, const float* table) {
    clear(o);
    o->filter = table;
    return BIX_OK;
}

// The section and the gain after it in one pass: the same bits as the common kernel
// followed by BIX_ApplyGain, without a second trip through the buffer.
template <class Obj, class T>
std::int32_t filter_process(Obj* o, float* buf, int n, const T& t) {
    if (n < 0) return BIX_ERR_OUT_OF_RANGE;
    typename T::SectionType section(o->filter, o->state);
    const float g = t.levelScale * o->level;
    for (int i = 0; i < n; ++i) buf[i] = section.step(buf[i]) * g;
    section.store(o->state);
    return BIX_OK;
}

template <class Obj, class T>
std::int32_t process(Obj* o, float* buf, int n, void* ws, const T& t) {
    if (n < 0) return BIX_ERR_OUT_OF_RANGE;
    if (o->enable == 0) {
        BIX_ApplyGain(buf, n, o->bypassGain);
        return BIX_OK;
    }
    // The dry copy starts at ws rounded up to 8 bytes.
    const auto a = reinterpret_cast<std::uintptr_t>(ws);
    float* dry = reinterpret_cast<float*>(static_cast<std::uint8_t*>(ws) + (8u - a % 8u) % 8u);
    BIX_ApplyGain(buf, n, o->inputGain);
    BIX_CopyVector(buf, dry, n);
    filter_process(o, buf, n, t);
    BIX_MixAndScale(buf, dry, n, o->outputGain);
    return BIX_OK;
}

inline std::int32_t check_level(BIXFxpQ15 v) { return v < 0 ? BIX_ERR_OUT_OF_RANGE : BIX_OK; }

inline std::int32_t set_level(float& level, BIXFxpQ15 v) {
    if (check_level(v) != BIX_OK) return BIX_ERR_OUT_OF_RANGE;
    level = bix_q15_to_float(v);
    return BIX_OK;
}

inline std::int32_t set_gain(float& gain, float v) {
    if (!(v >= 0.0f && v <= 1.0f)) return BIX_ERR_OUT_OF_RANGE;  // NaN fails too
    gain = v;
    return BIX_OK;
}

}  // namespace bix_hf
