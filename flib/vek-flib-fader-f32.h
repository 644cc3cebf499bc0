// Block fader: an exponential gain ramp over whole frames of planar float audio, spanning
// 120 dB. It mutes and unmutes a stage's output without clicks: a v-fade (fade out, hold
// at the floor, fade in), a fade-in alone, or a fade-out that then holds at the floor. It
// lives in caller memory, allocates nothing and holds no pointers.
#pragma once

#include <cstdint>

#include "vek-tovra.h"

struct vek_flib_fader_f32_t {
    std::int32_t counter;             // frames left in the current activation
    std::int32_t fade_out_frames;     // fade-out length in frames
    std::int32_t fade_out_frame_len;  // samples per frame the fade-out coefficient is for
    std::int32_t fade_in_frames;      // fade-in length in frames
    std::int32_t fade_in_frame_len;   // samples per frame the fade-in coefficient is for
    std::int32_t hold_frames;         // hold between fade-out and fade-in, in frames
    std::int32_t range_decades;       // depth of each ramp in decades of gain (6)
    float fade_out_coef;              // per-sample factor of the fade-out
    float fade_out_start;             // running gain when a fade-out starts
    float fade_in_coef;               // per-sample factor of the fade-in
    float fade_in_start;              // running gain when a fade-in starts
    float floor_gain;                 // gain while holding (1e-6, -120 dB)
    float gain;                       // running ramp gain, carried from frame to frame
    std::int32_t mode;                // vek_flib_fader_f32_mode_t of the last activation
};
static_assert(sizeof(vek_flib_fader_f32_t) == 56);

// Activation modes; the counter is loaded with 0, fade-out + hold + fade-in, fade-in and
// fade-out frames respectively.
enum class vek_flib_fader_f32_mode_t : std::int32_t { Sleep = 0, VFade = 1, FadeIn = 2, FadeOut = 3 };

// What the next processed frame does, derived from mode and counter.
enum vek_flib_fader_f32_status_t : std::int32_t {
    VEK_FLIB_FADER_STATUS_IDLE = 0,            // passes untouched
    VEK_FLIB_FADER_STATUS_FADING_IN = 1,       // continues the fade-in ramp
    VEK_FLIB_FADER_STATUS_FADE_IN_START = 2,   // gain = fade_in_start, then the fade-in ramp
    VEK_FLIB_FADER_STATUS_HOLDING = 3,         // scales by floor_gain
    VEK_FLIB_FADER_STATUS_HOLD_START = 4,      // the same, first hold frame
    VEK_FLIB_FADER_STATUS_FADING_OUT = 5,      // continues the fade-out ramp
    VEK_FLIB_FADER_STATUS_FADE_OUT_START = 6,  // gain = fade_out_start, then the fade-out ramp
};

std::uint32_t vek_flib_fader_f32_sizeof(void);
std::int32_t vek_flib_fader_f32_initialize(vek_flib_fader_f32_t* f);
std::int32_t vek_flib_fader_f32_deinitialize(vek_flib_fader_f32_t* f);
// Store a ramp length (frames of frame_len samples) and compute its coefficient. The same
// values again change nothing; frames or frame_len 0 stores them and keeps the previous
// coefficient. Negative values -> VEK_ERR_INVALID_ARG.
// A length may change in any state: the fader stays in the phase it is in, with what was
// left of it. A holding fader keeps holding (for at most the new hold length) and then
// fades in from the floor; a ramp that is running continues from its running gain at the
// new rate; the gain never rises above unity.
std::int32_t vek_flib_fader_f32_set_fade_out_length(vek_flib_fader_f32_t* f, std::int32_t frames,
                                                    std::int32_t frame_len);
std::int32_t vek_flib_fader_f32_set_fade_in_length(vek_flib_fader_f32_t* f, std::int32_t frames,
                                                   std::int32_t frame_len);
std::int32_t vek_flib_fader_f32_set_hold_length(vek_flib_fader_f32_t* f, std::int32_t frames);
std::int32_t vek_flib_fader_f32_get_fade_out_length(const vek_flib_fader_f32_t* f, std::int32_t* frames,
                                                    std::int32_t* frame_len);
std::int32_t vek_flib_fader_f32_get_fade_in_length(const vek_flib_fader_f32_t* f, std::int32_t* frames,
                                                   std::int32_t* frame_len);
std::int32_t vek_flib_fader_f32_get_hold_length(const vek_flib_fader_f32_t* f, std::int32_t* frames);
// Stores the mode (0..3) and loads the counter; the running gain is left alone.
std::int32_t vek_flib_fader_f32_activate_counter(vek_flib_fader_f32_t* f, std::int32_t mode);
std::int32_t vek_flib_fader_f32_get_status(const vek_flib_fader_f32_t* f, std::int32_t* status);
// Processes one frame of nch planes of frame_len samples in place.
std::int32_t vek_flib_fader_f32_process(vek_flib_fader_f32_t* f, float* const* channels, std::int32_t nch,
                                        std::int32_t frame_len);
