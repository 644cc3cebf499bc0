// Stereo reverb of the headphone virtualizer.
#include "headphone/vek-ossia-reverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <xmmintrin.h>

#include "flib/vek-flib-array-f32.h"
#include "flib/vek-flib-common.h"
#include "flib/vek-flib-iir-flush.h"
#include "vek-tovra.h"

namespace {

// Runs a stereo block through two parallel filter chains and mixes the result back into both
// channels. Create lays the buffers out behind the object and tunes it for 48 kHz; the setters
// then change gain, cut-off or rate, and Process builds the wet signal in the caller's workspace.
// Filter history, ring contents and ring positions stay in the object between calls, so the blocks
// of a stream must go through in order.
constexpr float kCrossFeed = 0.7f;
constexpr float kPerHz48k = 2.0833333e-5f;  // 1 / 48000
constexpr float kQ16 = 1.5258789e-5f;      // 1 / 65536

bool rate_is_tuned(std::int32_t fs) { return fs == 44100 || fs == 48000; }

// The section y = b0 x + b1 x1 - a1 y1 is stable for 0 < hz < fs / 2 only.
bool cutoff_is_stable(std::int32_t hz, std::int32_t fs) {
    // The doubling is done in 64 bits so a large hz cannot overflow. The comparison is strict: at
    // 48000, 23999 passes and 24000 is refused.
    return hz >= 1 && fs >= 1 && 2 * std::int64_t{hz} < fs;
}

void design_lpf(VEK_OSSIA_Reverb_Object* r, std::int32_t hz, std::int32_t fs) {
    const float w = static_cast<float>(hz) * 3.1415927f;
    // Bilinear transform of a first-order low-pass, with K = 1 / tan(pi hz / fs). For 230 Hz at
    // 48000, K is about 66.4, b about 0.0148 and a1 about -0.970; the gain at 0 Hz, 2b / (1 + a1),
    // is 1.
    const double K = 1.0 / std::tan(static_cast<double>(w) / fs);
    const float b = static_cast<float>(1.0 / (1.0 + K));
    const float a1 = static_cast<float>((1.0 - K) / (1.0 + K));
    // x1 and y1 are left alone, so a redesign in mid-stream carries on from the current history.
    for (VEK_Reverb_Lpf& l : r->lpf) {
        l.order = 1;
        l.a0 = 1.0f;
        l.a1 = a1;
        l.b0 = b;
        l.b1 = b;
    }
}

void lpf_run(VEK_Reverb_Lpf& l, float* x, std::int32_t n) {
    float x1 = l.x1, y1 = l.y1;
    for (std::int32_t i = 0; i < n; ++i) {
        const float in = x[i];
        const float y = l.b0 * in + l.b1 * x1 - l.a1 * y1;
        x1 = in;
        y1 = y;
        x[i] = y;
    }
    l.x1 = vek_flib_flush_state(x1);
    l.y1 = vek_flib_flush_state(y1);
}

// Both ears' low-passes in one pass: two independent recursions side by side.
void lpf_run_pair(VEK_Reverb_Lpf& l, VEK_Reverb_Lpf& r, float* xl, float* xr, std::int32_t n) {
    // Each ear must follow the same recursion as lpf_run, so a change to one function belongs in
    // the other.
    float lx1 = l.x1, ly1 = l.y1, rx1 = r.x1, ry1 = r.y1;
    for (std::int32_t i = 0; i < n; ++i) {
        const float inl = xl[i], inr = xr[i];
        const float yl = l.b0 * inl + l.b1 * lx1 - l.a1 * ly1;
        const float yr = r.b0 * inr + r.b1 * rx1 - r.a1 * ry1;
        lx1 = inl;
        ly1 = yl;
        rx1 = inr;
        ry1 = yr;
        xl[i] = yl;
        xr[i] = yr;
    }
    l.x1 = vek_flib_flush_state(lx1);
    l.y1 = vek_flib_flush_state(ly1);
    r.x1 = vek_flib_flush_state(rx1);
    r.y1 = vek_flib_flush_state(ry1);
}

// One all-pass over n samples. Between two wraps of the index the samples are
// independent (each reads the buffer value written one length earlier), so every run up
// to the next wrap is a plain element-wise loop.
void apf_span(float* __restrict buf, float* __restrict x, std::uint32_t n, float g, float k) {
    std::uint32_t i = 0;
    // With the stored value v = in + g d and the output d - g v, the output becomes (1 - g^2) d -
    // g in, which is why k must be 1 - g^2. For g = 0.5 and an empty buffer, an impulse of 1 gives
    // -0.5 at once and 0.75 one length later.
    const __m128 vg = _mm_set1_ps(g), vk = _mm_set1_ps(k);
    for (; i + 4 <= n; i += 4) {
        // Both values are loaded before either store, since the results go back to the same
        // places.
        const __m128 d = _mm_loadu_ps(buf + i);
        const __m128 in = _mm_loadu_ps(x + i);
        _mm_storeu_ps(buf + i, _mm_add_ps(_mm_mul_ps(vg, d), in));
        _mm_storeu_ps(x + i, _mm_sub_ps(_mm_mul_ps(vk, d), _mm_mul_ps(vg, in)));
    }
    for (; i < n; ++i) {
        const float d = buf[i];
        const float in = x[i];
        buf[i] = g * d + in;
        x[i] = k * d - g * in;
    }
}

void apf_run(VEK_Reverb_Apf& a, float* x, std::int32_t n) {
    std::uint32_t idx = a.index;
    auto left = static_cast<std::uint32_t>(n);
    while (left > 0) {
        // With length 173 and index 170, a block of 8 splits into runs of 3 and 5. The index must
        // stay below length, and length must not be 0, or run would be 0 and the loop would not
        // end.
        const std::uint32_t run = std::min(left, a.length - idx);
        apf_span(a.buffer + idx, x, run, a.g, a.oneMinusG2);
        x += run;
        left -= run;
        idx += run;
        if (idx == a.length) idx = 0;
    }
    a.index = idx;
}

// The delay line swaps the block through its buffer, one run up to each wrap at a time.
void delay_span(float* __restrict buf, float* __restrict x, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        // The old value leaves as the new one enters, so a sample comes out exactly length samples
        // later.
        const float y = buf[i];
        buf[i] = x[i];
        x[i] = y;
    }
}

void delay_run(VEK_Reverb_Delay& d, float* x, std::int32_t n) {
    std::uint32_t idx = d.index;
    auto left = static_cast<std::uint32_t>(n);
    while (left > 0) {
        const std::uint32_t run = std::min(left, d.length - idx);
        delay_span(d.buffer + idx, x, run);
        x += run;
        left -= run;
        idx += run;
        if (idx == d.length) idx = 0;
    }
    d.index = idx;
}

bool lpf_ok(const VEK_Reverb_Lpf& l) { return l.order != 0; }
bool apf_ok(const VEK_Reverb_Apf& a) { return a.length != 0 && a.buffer; }
bool delay_ok(const VEK_Reverb_Delay& d) { return d.length != 0 && d.buffer; }

void tune(VEK_OSSIA_Reverb_Object* r, std::int32_t fs) {
    const bool at48 = fs == 48000;
    for (int i = 0; i < kOssiaReverbAllpasses; ++i) {
        VEK_Reverb_Apf& a = r->apf[i];
        const VekOssiaApfTuning& t = kVekOssiaApfTuning[i];
        // The 44.1 kHz lengths are all shorter than the 48 kHz ones, so they fit the space Create
        // set aside.
        a.length = at48 ? t.length48k : t.length44k;
        a.g = t.g;
        a.oneMinusG2 = t.oneMinusG2;
        // A position left from a longer line could lie past the new length: 170 is valid for 173
        // but not for 159.
        a.index = 0;
        vek_flib_array_zero_f32(a.buffer, a.length);
    }
    for (VEK_Reverb_Delay& d : r->delay) {
        d.length = at48 ? kVekOssiaDelay48k : kVekOssiaDelay44k;
        d.index = 0;
        vek_flib_array_zero_f32(d.buffer, kOssiaReverbDelayFloats);
    }
    r->sampleRate = fs;
}

}  // namespace

std::uint32_t VEK_OSSIA_Reverb_GetSizeof(void) {
    return static_cast<std::uint32_t>(sizeof(VEK_OSSIA_Reverb_Object) + kOssiaReverbBufferFloats * sizeof(float));
}

std::int32_t VEK_OSSIA_Reverb_Create(void** out, void* mem) {
    if (!out || !mem) return VEK_ERR_INVALID_ARG;
    if (!vek_is_aligned(mem, alignof(VEK_OSSIA_Reverb_Object))) return VEK_ERR_ALIGNMENT;
    std::memset(mem, 0, VEK_OSSIA_Reverb_GetSizeof());
    auto* r = new (mem) VEK_OSSIA_Reverb_Object{};
    // Buffers behind the object: delay lines A and B, then the all-passes at their 48 kHz
    // lengths (the longest they take).
    float* at = reinterpret_cast<float*>(r + 1);
    for (VEK_Reverb_Delay& d : r->delay) {
        d.buffer = at;
        at += kOssiaReverbDelayFloats;
    }
    for (int i = 0; i < kOssiaReverbAllpasses; ++i) {
        r->apf[i].buffer = at;
        // The step is the 48 kHz length whatever rate is set later, so a rate change never moves a
        // buffer. The ten lengths add up to 3364 floats, and the two delay lines take 40 more.
        at += kVekOssiaApfTuning[i].length48k;
    }
    r->preGain = static_cast<float>(42598) * kQ16;
    r->lpfHz = 230;
    design_lpf(r, 230, 48000);
    // The buffers must be assigned before this, as tune clears through them.
    tune(r, 48000);
    *out = r;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Reverb_Destroy(VEK_OSSIA_Reverb_Object* r) {
    // Nothing is released here: the memory block belongs to the caller.
    return r ? VEK_OK : VEK_ERR_INVALID_ARG;
}

std::int32_t VEK_OSSIA_Reverb_SetReverbPreGain(VEK_OSSIA_Reverb_Object* r, std::int32_t q16) {
    if (!r) return VEK_ERR_INVALID_ARG;
    r->preGain = static_cast<float>(q16) * kQ16;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Reverb_CalcLpfCoeffs(VEK_OSSIA_Reverb_Object* r, std::int32_t hz, std::int32_t fs) {
    if (!r || !cutoff_is_stable(hz, fs)) return VEK_ERR_INVALID_ARG;
    design_lpf(r, hz, fs);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Reverb_SetReverbLpfC(VEK_OSSIA_Reverb_Object* r, std::int32_t hz, std::int32_t fs) {
    const std::int32_t rc = VEK_OSSIA_Reverb_CalcLpfCoeffs(r, hz, fs);
    if (rc != VEK_OK) return rc;
    // Stored only after the design succeeds, so a later rate change starts from a cut-off that was
    // accepted.
    r->lpfHz = hz;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Reverb_SetSampleRate(VEK_OSSIA_Reverb_Object* r, std::int32_t fs) {
    if (!r) return VEK_ERR_INVALID_ARG;
    // The low-pass follows every rate at which the stored cut-off is stable.
    VEK_OSSIA_Reverb_CalcLpfCoeffs(r, r->lpfHz, fs);
    // At 32000, for instance, the low-passes may already have been redesigned here, while the
    // all-passes, delays and sampleRate keep the previous tuning.
    if (!rate_is_tuned(fs)) return VEK_ERR_UNSUPPORTED;
    tune(r, fs);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Reverb_InitApf(VEK_OSSIA_Reverb_Object* r, std::int32_t fs) {
    if (!r) return VEK_ERR_INVALID_ARG;
    if (!rate_is_tuned(fs)) return VEK_ERR_UNSUPPORTED;
    tune(r, fs);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Reverb_Process(VEK_OSSIA_Reverb_Object* r, float** io, std::int32_t n, float* ws) {
    if (!r || !io || !io[0] || !io[1] || !ws || n < 0) return VEK_ERR_INVALID_ARG;
    // The filters do not run while the gain is 0, so their history is frozen and an old tail
    // resumes when the gain returns.
    if (r->preGain == 0.0f) return VEK_OK;
    // These checks come before the first write, so a refused call leaves io as it was.
    for (const VEK_Reverb_Lpf& l : r->lpf)
        if (!lpf_ok(l)) return VEK_ERR_INVALID_ARG;
    for (const VEK_Reverb_Apf& a : r->apf)
        if (!apf_ok(a)) return VEK_ERR_INVALID_ARG;
    for (const VEK_Reverb_Delay& d : r->delay)
        if (!delay_ok(d)) return VEK_ERR_INVALID_ARG;

    float g = r->preGain;
    // At 44100 the gain is multiplied by 0.91875.
    if (r->sampleRate != 48000) g = g * kPerHz48k * static_cast<float>(r->sampleRate);
    const auto un = static_cast<std::uint32_t>(n);
    float* tL = ws;
    float* tR = ws + un;
    vek_flib_array_multiply_by_scalar_f32(io[0], tL, g, un);
    vek_flib_array_multiply_by_scalar_f32(io[1], tR, g, un);
    lpf_run_pair(r->lpf[0], r->lpf[1], tL, tR, n);
    for (int i = 0; i < kOssiaReverbStages; ++i) {
        apf_run(r->apf[i], tL, n);
        apf_run(r->apf[kOssiaReverbStages + i], tR, n);
    }
    // The own ear gets the wet signal at full level, so this has to come before the 0.7 scaling.
    // The sums go into io and not into tL and tR, which keeps the dry signal out of the
    // cross-feed.
    vek_flib_array_acc_f32(io[0], tL, un);
    vek_flib_array_acc_f32(io[1], tR, un);
    vek_flib_array_multiply_by_scalar_f32_inplace(tL, kCrossFeed, un);
    vek_flib_array_multiply_by_scalar_f32_inplace(tR, kCrossFeed, un);
    delay_run(r->delay[0], tL, n);
    delay_run(r->delay[1], tR, n);
    vek_flib_array_acc_f32(io[1], tL, un);
    vek_flib_array_acc_f32(io[0], tR, un);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Reverb_CleanInternalBuffers(VEK_OSSIA_Reverb_Object* r) {
    if (!r) return VEK_ERR_INVALID_ARG;
    for (VEK_Reverb_Lpf& l : r->lpf) l.x1 = l.y1 = 0.0f;
    for (VEK_Reverb_Delay& d : r->delay) vek_flib_array_zero_f32(d.buffer, kOssiaReverbDelayFloats);
    // The positions may stay where they are, since a ring of zeros reads the same from any index.
    for (VEK_Reverb_Apf& a : r->apf) vek_flib_array_zero_f32(a.buffer, a.length);
    return VEK_OK;
}

std::int32_t VEK_Reverb_Lpf_Init(VEK_Reverb_Lpf* lpf, const float a[2], const float b[2]) {
    if (!lpf || !a || !b) return VEK_ERR_INVALID_ARG;
    lpf->order = 1;
    // Stored but not used by the recursion, so the coefficients must already be scaled to a0 = 1.
    lpf->a0 = a[0];
    lpf->a1 = a[1];
    lpf->b0 = b[0];
    lpf->b1 = b[1];
    return VEK_OK;
}

std::int32_t VEK_Reverb_Apf_Init(VEK_Reverb_Apf* apf, std::uint32_t length, float g) {
    // The caller sets buffer first, with room for at least length floats.
    if (!apf || length == 0 || !apf->buffer) return VEK_ERR_INVALID_ARG;
    apf->length = length;
    apf->g = g;
    apf->oneMinusG2 = 1.0f - g * g;
    apf->index = 0;
    vek_flib_array_zero_f32(apf->buffer, length);
    return VEK_OK;
}

std::int32_t VEK_Reverb_Lpf_Process(VEK_Reverb_Lpf* lpf, float* x, std::int32_t n) {
    if (!lpf || !lpf_ok(*lpf) || !x || n < 0) return VEK_ERR_INVALID_ARG;
    lpf_run(*lpf, x, n);
    return VEK_OK;
}

std::int32_t VEK_Reverb_Apf_Process(VEK_Reverb_Apf* apf, float* x, std::int32_t n) {
    if (!apf || !apf_ok(*apf) || !x || n < 0) return VEK_ERR_INVALID_ARG;
    apf_run(*apf, x, n);
    return VEK_OK;
}

std::int32_t VEK_Reverb_ApplyDelay(VEK_Reverb_Delay* d, float* x, std::int32_t n) {
    if (!d || !delay_ok(*d) || !x || n < 0) return VEK_ERR_INVALID_ARG;
    delay_run(*d, x, n);
    return VEK_OK;
}
