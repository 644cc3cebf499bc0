#include "flib/vek-flib-fader-f32.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Mode = vek_flib_fader_f32_mode_t;

bool is_mode(const vek_flib_fader_f32_t* f, Mode m) { return f->mode == static_cast<std::int32_t>(m); }

// Phase boundaries of the counter, in 64 bits so that no combination of lengths wraps:
// fade-in end I, hold end H and total T, counted down from T to 0.
struct Phases {
    std::int64_t in, hold, total;
};

Phases phases(const vek_flib_fader_f32_t* f) {
    const std::int64_t in = f->fade_in_frames;
    const std::int64_t hold = in + f->hold_frames;
    return Phases{in, hold, hold + f->fade_out_frames};
}

// Where a fader that holds resumes counting: the hold start (for a fade-out alone, the
// endless hold at 0).
std::int32_t hold_start(const vek_flib_fader_f32_t* f) {
    return is_mode(f, Mode::FadeOut) ? 0 : static_cast<std::int32_t>(phases(f).hold);
}

// A counter above its range (a length was shortened while the fader counted) reports
// holding: the fader stays at the floor and resumes from the hold start, rather than
// counting down into a fade-out start that would jump back up to near unity.
bool counter_beyond_range(const vek_flib_fader_f32_t* f) {
    if (is_mode(f, Mode::VFade) || is_mode(f, Mode::FadeIn)) return f->counter > phases(f).total;
    if (is_mode(f, Mode::FadeOut)) return f->counter > f->fade_out_frames;
    return false;
}

std::int32_t status_of(const vek_flib_fader_f32_t* f) {
    const std::int64_t c = f->counter;
    if (is_mode(f, Mode::VFade) || is_mode(f, Mode::FadeIn)) {
        const Phases p = phases(f);
        if (c <= 0) return VEK_FLIB_FADER_STATUS_IDLE;
        if (c < p.in) return VEK_FLIB_FADER_STATUS_FADING_IN;
        if (c == p.in) return VEK_FLIB_FADER_STATUS_FADE_IN_START;
        if (c < p.hold) return VEK_FLIB_FADER_STATUS_HOLDING;
        if (c == p.hold) return VEK_FLIB_FADER_STATUS_HOLD_START;
        if (c < p.total) return VEK_FLIB_FADER_STATUS_FADING_OUT;
        if (c == p.total) return VEK_FLIB_FADER_STATUS_FADE_OUT_START;
        return VEK_FLIB_FADER_STATUS_HOLDING;
    }
    if (is_mode(f, Mode::FadeOut)) {
        if (c < 0) return VEK_FLIB_FADER_STATUS_IDLE;
        if (c == 0) return VEK_FLIB_FADER_STATUS_HOLDING;
        if (c < f->fade_out_frames) return VEK_FLIB_FADER_STATUS_FADING_OUT;
        if (c == f->fade_out_frames) return VEK_FLIB_FADER_STATUS_FADE_OUT_START;
        return VEK_FLIB_FADER_STATUS_HOLDING;
    }
    return VEK_FLIB_FADER_STATUS_IDLE;
}

bool is_holding(std::int32_t status) {
    return status == VEK_FLIB_FADER_STATUS_HOLDING || status == VEK_FLIB_FADER_STATUS_HOLD_START;
}

bool counts_phases(const vek_flib_fader_f32_t* f) { return is_mode(f, Mode::VFade) || is_mode(f, Mode::FadeIn); }

std::int32_t clamp_counter(std::int64_t c) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(c, 0, std::numeric_limits<std::int32_t>::max()));
}

// Frames that a ramp of per-sample factor coef needs to carry the running gain from gain
// to target, counted in frames of frame_len samples and rounded up. The ramp loops clamp
// the gain at their end level, so the rounding never overshoots it.
std::int64_t frames_to_reach(double gain, double target, float coef, std::int32_t frame_len) {
    if (!(gain > 0.0) || !std::isfinite(gain) || frame_len < 1 || coef == 1.0f) return -1;
    const double samples = std::log(target / gain) / std::log(static_cast<double>(coef));
    if (!(samples > 0.0)) return 0;
    return static_cast<std::int64_t>(std::ceil(samples / frame_len));
}

// Where a fader stands in its activation, as seen before a length change: the status and
// the frames still to run in the phase it is in (the current frame included).
struct Position {
    std::int32_t status;
    std::int64_t left;
    bool beyond;  // the counter was already outside its range (see counter_beyond_range)
};

Position position_of(const vek_flib_fader_f32_t* f) {
    const std::int32_t s = status_of(f);
    const std::int64_t c = f->counter;
    const bool beyond = counter_beyond_range(f);
    if (!counts_phases(f)) return Position{s, c, beyond};
    const Phases p = phases(f);
    switch (s) {
        case VEK_FLIB_FADER_STATUS_HOLDING:
        case VEK_FLIB_FADER_STATUS_HOLD_START: return Position{s, c - p.in, beyond};
        case VEK_FLIB_FADER_STATUS_FADING_OUT:
        case VEK_FLIB_FADER_STATUS_FADE_OUT_START: return Position{s, c - p.hold, beyond};
        default: return Position{s, c, beyond};
    }
}

// A ramp whose length changed while it ran continues from the running gain at the new
// rate, for as many frames as it needs to reach its end (unity for a fade-in, the floor
// for a fade-out). Where that is a whole ramp, the counter would name the ramp's start,
// which re-seeds the gain; the fader then moves toward silence instead: a fade-in starts
// again from the floor, a fade-out ends its last frame early and holds. The gain never
// rises above what the ramp in progress would reach.
std::int64_t ramp_frames_left(const vek_flib_fader_f32_t* f, bool fade_in) {
    const std::int32_t frames = fade_in ? f->fade_in_frames : f->fade_out_frames;
    if (frames < 1) return 0;
    const std::int64_t need =
        fade_in ? frames_to_reach(f->gain, 1.0, f->fade_in_coef, f->fade_in_frame_len)
                : frames_to_reach(f->gain, f->floor_gain, f->fade_out_coef, f->fade_out_frame_len);
    if (need < 0) return fade_in ? frames : 0;  // no usable running gain: from the ramp's start
    if (fade_in) return need >= frames ? frames : std::max<std::int64_t>(need, 1);
    return std::min<std::int64_t>(need, frames - 1);
}

// Puts the counter back into the phase the fader was in before a length change, with the
// frames of that phase that were still to run, so that a length change never moves the
// fader into another phase part-way: a holding fader keeps holding (for what is left of
// its hold, at most the new hold length) and its fade-in then starts from the floor; a
// start status stays a start status; a running ramp continues as ramp_frames_left says.
void reposition(vek_flib_fader_f32_t* f, Position before, bool in_changed, bool out_changed) {
    if (before.beyond) return;  // process resumes it from the hold start
    if (is_mode(f, Mode::FadeOut)) {
        if (before.status == VEK_FLIB_FADER_STATUS_FADE_OUT_START) f->counter = f->fade_out_frames;
        else if (before.status == VEK_FLIB_FADER_STATUS_FADING_OUT && out_changed)
            f->counter = clamp_counter(ramp_frames_left(f, false));
        return;
    }
    if (!counts_phases(f)) return;
    const Phases p = phases(f);
    switch (before.status) {
        case VEK_FLIB_FADER_STATUS_FADING_IN:
            if (in_changed) f->counter = clamp_counter(ramp_frames_left(f, true));
            break;
        case VEK_FLIB_FADER_STATUS_FADE_IN_START: f->counter = clamp_counter(p.in); break;
        case VEK_FLIB_FADER_STATUS_HOLDING:
        case VEK_FLIB_FADER_STATUS_HOLD_START:
            f->counter = clamp_counter(p.in + std::min<std::int64_t>(before.left, f->hold_frames));
            break;
        case VEK_FLIB_FADER_STATUS_FADING_OUT:
            f->counter = clamp_counter(p.hold + (out_changed ? ramp_frames_left(f, false) : before.left));
            break;
        case VEK_FLIB_FADER_STATUS_FADE_OUT_START: f->counter = clamp_counter(p.total); break;
        default: break;
    }
}

// Per-sample factor of a ramp of frames x frame_len samples over range_decades decades,
// falling (sign -1) or rising (sign +1). The sample count is formed in 64 bits.
float ramp_coef(const vek_flib_fader_f32_t* f, std::int32_t frames, std::int32_t frame_len, float sign) {
    const std::int64_t n = static_cast<std::int64_t>(frames) * frame_len;
    const float d = static_cast<float>(f->range_decades);
    return std::pow(10.0f, sign * d / static_cast<float>(n));
}

}  // namespace

std::uint32_t vek_flib_fader_f32_sizeof(void) { return sizeof(vek_flib_fader_f32_t); }

std::int32_t vek_flib_fader_f32_initialize(vek_flib_fader_f32_t* f) {
    if (!f) return VEK_ERR_INVALID_ARG;
    f->counter = 0;
    f->fade_out_frames = 0;
    f->fade_out_frame_len = 0;
    f->fade_in_frames = 0;
    f->fade_in_frame_len = 0;
    f->hold_frames = 0;
    f->range_decades = 6;
    f->fade_out_coef = 1.0f;
    f->fade_out_start = 1.0f;
    f->fade_in_coef = 1.0f;
    f->fade_in_start = 1.0f;
    f->floor_gain = 1e-6f;
    f->gain = 0.0f;
    f->mode = static_cast<std::int32_t>(Mode::VFade);
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_deinitialize(vek_flib_fader_f32_t* f) {
    return f ? VEK_OK : VEK_ERR_INVALID_ARG;
}

std::int32_t vek_flib_fader_f32_set_fade_out_length(vek_flib_fader_f32_t* f, std::int32_t frames,
                                                    std::int32_t frame_len) {
    if (!f || frames < 0 || frame_len < 0) return VEK_ERR_INVALID_ARG;
    if (frames == f->fade_out_frames && frame_len == f->fade_out_frame_len) return VEK_OK;
    const Position before = position_of(f);
    f->fade_out_frames = frames;
    f->fade_out_frame_len = frame_len;
    if (frames >= 1 && frame_len >= 1) {
        f->fade_out_coef = ramp_coef(f, frames, frame_len, -1.0f);
        f->fade_out_start = f->fade_out_coef;
    }
    reposition(f, before, false, true);
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_set_fade_in_length(vek_flib_fader_f32_t* f, std::int32_t frames,
                                                   std::int32_t frame_len) {
    if (!f || frames < 0 || frame_len < 0) return VEK_ERR_INVALID_ARG;
    if (frames == f->fade_in_frames && frame_len == f->fade_in_frame_len) return VEK_OK;
    const Position before = position_of(f);
    f->fade_in_frames = frames;
    f->fade_in_frame_len = frame_len;
    if (frames >= 1 && frame_len >= 1) {
        f->fade_in_coef = ramp_coef(f, frames, frame_len, +1.0f);
        f->fade_in_start = f->floor_gain / f->fade_in_coef;
    }
    reposition(f, before, true, false);
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_set_hold_length(vek_flib_fader_f32_t* f, std::int32_t frames) {
    if (!f || frames < 0) return VEK_ERR_INVALID_ARG;
    const Position before = position_of(f);
    f->hold_frames = frames;
    reposition(f, before, false, false);
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_get_fade_out_length(const vek_flib_fader_f32_t* f, std::int32_t* frames,
                                                    std::int32_t* frame_len) {
    if (!f || !frames || !frame_len) return VEK_ERR_INVALID_ARG;
    *frames = f->fade_out_frames;
    *frame_len = f->fade_out_frame_len;
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_get_fade_in_length(const vek_flib_fader_f32_t* f, std::int32_t* frames,
                                                   std::int32_t* frame_len) {
    if (!f || !frames || !frame_len) return VEK_ERR_INVALID_ARG;
    *frames = f->fade_in_frames;
    *frame_len = f->fade_in_frame_len;
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_get_hold_length(const vek_flib_fader_f32_t* f, std::int32_t* frames) {
    if (!f || !frames) return VEK_ERR_INVALID_ARG;
    *frames = f->hold_frames;
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_activate_counter(vek_flib_fader_f32_t* f, std::int32_t mode) {
    if (!f) return VEK_ERR_INVALID_ARG;
    std::int64_t counter;
    switch (static_cast<Mode>(mode)) {
        case Mode::Sleep: counter = 0; break;
        case Mode::VFade: counter = phases(f).total; break;
        case Mode::FadeIn: counter = f->fade_in_frames; break;
        case Mode::FadeOut: counter = f->fade_out_frames; break;
        default: return VEK_ERR_INVALID_ARG;
    }
    // Lengths whose sum no 32-bit counter can hold are refused, leaving the fader as it was.
    if (counter > std::numeric_limits<std::int32_t>::max()) return VEK_ERR_INVALID_ARG;
    f->mode = mode;
    f->counter = static_cast<std::int32_t>(counter);
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_get_status(const vek_flib_fader_f32_t* f, std::int32_t* status) {
    if (!f || !status) return VEK_ERR_INVALID_ARG;
    *status = status_of(f);
    return VEK_OK;
}

std::int32_t vek_flib_fader_f32_process(vek_flib_fader_f32_t* f, float* const* channels, std::int32_t nch,
                                        std::int32_t frame_len) {
    if (!f || !channels || frame_len < 1) return VEK_ERR_INVALID_ARG;
    const std::int32_t status = status_of(f);
    if (status == VEK_FLIB_FADER_STATUS_IDLE) return VEK_OK;
    for (std::int32_t ch = 0; ch < nch; ++ch)
        if (!channels[ch]) return VEK_ERR_INVALID_ARG;

    if (is_holding(status)) {
        const float g = f->floor_gain;
        for (std::int32_t ch = 0; ch < nch; ++ch)
            for (std::int32_t i = 0; i < frame_len; ++i) channels[ch][i] *= g;
        if (counter_beyond_range(f))
            f->counter = hold_start(f);
        else if (!is_mode(f, Mode::FadeOut))
            f->counter -= 1;
        return VEK_OK;
    }

    const bool fade_in = status == VEK_FLIB_FADER_STATUS_FADING_IN || status == VEK_FLIB_FADER_STATUS_FADE_IN_START;
    // A ramp runs only on frames of the length its coefficient was computed for.
    if (frame_len != (fade_in ? f->fade_in_frame_len : f->fade_out_frame_len)) return VEK_ERR_INVALID_ARG;
    if (status == VEK_FLIB_FADER_STATUS_FADE_IN_START) f->gain = f->fade_in_start;
    if (status == VEK_FLIB_FADER_STATUS_FADE_OUT_START) f->gain = f->fade_out_start;
    const float coef = fade_in ? f->fade_in_coef : f->fade_out_coef;
    // A ramp ends at its level: a fade-in never passes unity, a fade-out goes no further
    // below the floor than two of its steps (a whole fade-out ends one step below it). A
    // ramp of the configured length stays inside both on its own; the bounds matter for a
    // ramp whose length changed while it ran.
    const float lo = fade_in ? 0.0f : f->floor_gain * f->fade_out_coef * f->fade_out_coef;
    const float hi = 1.0f;
    float gain = f->gain;
    for (std::int32_t i = 0; i < frame_len; ++i) {
        gain = std::clamp(gain * coef, lo, hi);
        for (std::int32_t ch = 0; ch < nch; ++ch) channels[ch][i] *= gain;
    }
    f->gain = gain;
    f->counter -= 1;
    return VEK_OK;
}
