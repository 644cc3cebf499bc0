// What the premix and postmix stage cores share: the effective bypass mode from the rate
// bands, the control setters and getters of the shape every core uses, the milli-dB to
// linear gain, and the guard that puts a caller's plane entries back.
//
// A core type used here has the fields sampleRate, bypass44k, bypass48k, bypass88k96k,
// bypass176k192k, effectiveBypassMode and inputMask.
#pragma once

#include <cmath>
#include <cstdint>

#include "vek-tovra.h"

inline constexpr std::uint32_t kVekBypassModeMax = 63;

// (float)10^(v / 20000): the exponent in single precision, the power in double.
inline float vek_linear_from_millidb(std::int32_t v) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(static_cast<float>(v) * 5e-5f)));
}

inline bool vek_is_upper_rate(std::int32_t rate) {
    return rate == 88200 || rate == 96000 || rate == 176400 || rate == 192000;
}

inline bool vek_is_listed_rate(std::int32_t rate) {
    return rate == 32000 || rate == 44100 || rate == 48000 || vek_is_upper_rate(rate);
}

// The mode of the band the core's rate lies in; any other rate keeps the mode in force.
template <class Core>
void vek_stage_update_bypass_mode(Core* p) {
    switch (p->sampleRate) {
        case 32000:
        case 44100: p->effectiveBypassMode = p->bypass44k; break;
        case 48000: p->effectiveBypassMode = p->bypass48k; break;
        case 88200:
        case 96000: p->effectiveBypassMode = p->bypass88k96k; break;
        case 176400:
        case 192000: p->effectiveBypassMode = p->bypass176k192k; break;
        default: break;
    }
}

// One control word read back as i32; -10006 for a null instance.
template <class Core, class Field>
std::int32_t vek_stage_get(void* inst, Field Core::*field, std::int32_t* v) {
    Core* p = static_cast<Core*>(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    *v = static_cast<std::int32_t>(p->*field);
    return VEK_OK;
}

// The checks of a flag 0..1 and of a band's mode 0..63: 0, or -10006 for another value.
inline std::int32_t vek_stage_check_flag(std::uint32_t v) { return v > 1 ? VEK_ERR_INVALID_ARG : VEK_OK; }
inline std::int32_t vek_stage_check_band(std::int64_t v) {
    return v < 0 || v > kVekBypassModeMax ? VEK_ERR_INVALID_ARG : VEK_OK;
}

// A flag 0..1; -10006 for a null instance or another value, the old one kept.
template <class Core>
std::int32_t vek_stage_set_flag(void* inst, std::uint32_t Core::*field, std::uint32_t v) {
    Core* p = static_cast<Core*>(inst);
    if (!p || vek_stage_check_flag(v) != VEK_OK) return VEK_ERR_INVALID_ARG;
    p->*field = v;
    return VEK_OK;
}

// One band's mode 0..63 (bit 0 forced for the upper bands), then the core re-derives its
// effective mode and output layout.
template <class Core, class Rederive>
std::int32_t vek_stage_set_band(void* inst, std::uint32_t Core::*field, std::int64_t v, bool force_on,
                                Rederive rederive) {
    Core* p = static_cast<Core*>(inst);
    if (!p || vek_stage_check_band(v) != VEK_OK) return VEK_ERR_INVALID_ARG;
    std::uint32_t mode = static_cast<std::uint32_t>(v);
    if (force_on) mode |= VEK_TOVRA_BYPASS_MODE_ON;
    p->*field = mode;
    return rederive(p);
}

// The input mask from its two words, then the re-derivation.
template <class Core, class Rederive>
std::int32_t vek_stage_set_input_mask(void* inst, std::uint32_t lo, std::uint32_t hi, Rederive rederive) {
    Core* p = static_cast<Core*>(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    p->inputMask = (VEK_TovraChannelMask{hi} << 32) | lo;
    return rederive(p);
}

template <class Core>
std::int32_t vek_stage_get_mask(void* inst, VEK_TovraChannelMask Core::*field, VEK_TovraChannelMask* v) {
    Core* p = static_cast<Core*>(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    *v = p->*field;
    return VEK_OK;
}

// A non-zero request re-derives the effective mode at a listed rate (-10006 at another);
// zero does nothing.
template <class Core>
std::int32_t vek_stage_set_bypass_mode(void* inst, std::int32_t on) {
    Core* p = static_cast<Core*>(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    if (on == 0) return VEK_OK;
    if (!vek_is_listed_rate(p->sampleRate)) return VEK_ERR_INVALID_ARG;
    vek_stage_update_bypass_mode(p);
    return VEK_OK;
}

// Puts the caller's eight plane entries back when it goes out of scope: the re-layouts
// reorder them, and the caller's array outlives the call.
struct VekPlaneGuard {
    float** planes;
    float* saved[8];
    explicit VekPlaneGuard(float** in) : planes(in) {
        for (int c = 0; c < 8; ++c) saved[c] = in[c];
    }
    ~VekPlaneGuard() {
        for (int c = 0; c < 8; ++c) planes[c] = saved[c];
    }
    VekPlaneGuard(const VekPlaneGuard&) = delete;
    VekPlaneGuard& operator=(const VekPlaneGuard&) = delete;
};
