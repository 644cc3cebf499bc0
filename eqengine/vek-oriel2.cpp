// EQ engine processing: master volume, coefficient selection for the bass shelf and the
// two high shelves, the section filters, the cross-fade on a change, and the reset of the
// selection state.
#include "eqengine/vek-oriel2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <xmmintrin.h>

#include "eqengine/vek-oriel2-api.h"
#include "eqengine/vek-oriel2-bass-simd.h"
#include "eqengine/vek-oriel2-iir.h"

using namespace vek_oriel2;

namespace {

using Section = vek_flib_iir2_tdf2_f32_t;

// Last low-shelf entry that is fed from the DC remover: entries up to it lift the band
// below 20 Hz strongly.
constexpr int kLastDcFedEntry = 12;

// The bass-shelf index function: larger gains give smaller indices.
float shelf_index(float g) {
    if (g >= 1.28f) return std::max(0.0f, std::floor((18.0f - g) * 0.8333333f));
    return std::min(17.0f, std::floor((7.55f - g) * 2.2222223f));
}

int round_index(float v) { return static_cast<int>(std::floor(static_cast<double>(v + 0.5f))); }

// The low-shelf entry, 0..17, for the listening level at the master volume masterVolumeDb
// and the working factors.
int low_shelf_at(const VEK_Oriel2_Working& w, float masterVolumeDb) {
    const float L = 20.0f + (w.systemLevel + masterVolumeDb) - (w.drHeadroomDb + w.targetLevel);
    const float x = L < -51.0f ? 0.0f : (L > 0.0f ? 17.0f : (L + 51.0f) * 0.33333334f);
    const float lf = w.lfFactor;
    float idx;
    if (lf <= 0.5f) {
        idx = 17.0f + 2.0f * lf * (x - 17.0f);
    } else {
        float G;
        if (L < -51.0f) G = 18.0f;
        else if (L > 0.0f) G = 0.0f;
        else if (x < 14.0f) G = 18.0f - 1.2f * x;
        else G = std::max(0.0f, 7.55f - 0.45f * x);
        const float g = G < 6.0f ? 2.0f * lf * G : G + 12.0f * (lf - 0.5f);
        idx = shelf_index(g);
    }
    const float cap = shelf_index(w.maxLfGainDb);
    return std::clamp(round_index(std::max(idx, cap)), 0, kLowShelfFlat);
}

}  // namespace

// The low-shelf entry for the current listening level and factors, 0..17.
int vek_oriel2_select_low_shelf(const VEK_Oriel2_Working& w) { return low_shelf_at(w, w.masterVolumeDb); }

std::int32_t vek_oriel2_bass_delay(const VEK_Oriel2_Working& w, float masterVolumeDb) {
    return low_shelf_at(w, masterVolumeDb) > kLastDcFedEntry ? kDelayPathSamples : 0;
}

// The high-shelf row (shape) and column (gain) for a mode of 2 or 3.
void vek_oriel2_select_high_shelf(const VEK_Oriel2_Working& w, std::int32_t mode, int* row, int* col) {
    const float hf = w.hfFactor;
    *row = std::clamp(round_index(10.0f * hf), 0, kHighShelfRows - 1);
    if (mode == HearingLossEQ) {
        *col = 10;
        return;
    }
    const float q = std::max(2.5f, 0.5f * std::clamp(w.personalGain, 0.0f, 14.0f));
    const float g = (hf > 0.5f && q >= 6.0f) ? q + 12.0f * (hf - 0.5f) : 2.0f * hf * q;
    *col = std::clamp(round_index(2.0f * std::min(g, 8.0f)), 0, kHighShelfCols - 1);
}

namespace {

// out = out x (fading out) + in x (fading in), over the block: four samples per vector,
// the falling window read backwards and reversed, the same products and sum as the
// sample loop. n is a multiple of 8.
void cross_fade(float* const* in, float* const* out, std::int32_t nch, std::int32_t n) {
    const float* w = xFadeWin.data();
    for (std::int32_t c = 0; c < nch; ++c) {
        float* o = out[c];
        const float* a = in[c];
        for (std::int32_t i = 0; i < n; i += 4) {
            const __m128 down = _mm_shuffle_ps(_mm_loadu_ps(w + 252 - i), _mm_loadu_ps(w + 252 - i), _MM_SHUFFLE(0, 1, 2, 3));
            const __m128 up = _mm_loadu_ps(w + i);
            _mm_storeu_ps(o + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(o + i), down), _mm_mul_ps(_mm_loadu_ps(a + i), up)));
        }
    }
}

// Sections that run side by side in one lane-filter call.
struct Lanes {
    Section* sec[kVekFlibIir2LanesMax];
    const float* in[kVekFlibIir2LanesMax];
    float* out[kVekFlibIir2LanesMax];
    int m = 0;
    void add(Section* s, const float* x, float* y) {
        sec[m] = s;
        in[m] = x;
        out[m] = y;
        ++m;
    }
    void run(std::int32_t n) {
        vek_flib_iir2_tdf2_f32_filter_lanes(sec, in, out, m, static_cast<std::uint32_t>(n));
        m = 0;
    }
};

void run_pipelined(const Lanes& a, const Lanes& b, std::int32_t n) {
    vek_flib_iir2_tdf2_f32_filter_lanes2(a.sec, a.in, a.out, a.m, b.sec, b.in, b.out, b.m,
                                         static_cast<std::uint32_t>(n));
}

// A copy of a section that keeps running the set it holds now, with that set's
// coefficients copied out, so that the section itself may take a new set and a cleared
// state while the copy finishes the block with the old one.
struct OutgoingSet {
    float coef[5];
    Section sec;
    void take(const Section* s) {
        sec = *s;
        std::memcpy(coef, s->coef, sizeof coef);
        sec.coef = coef;
    }
};

// Starts a bass-shelf set change on every channel: the outgoing set, its coefficients and
// state, moves into old, and the section takes set next from a cleared state.
void begin_low_shelf_change(VEK_Oriel2_Object* o, OutgoingSet* old, std::int32_t nch, int next) {
    for (std::int32_t c = 0; c < nch; ++c) {
        old[c].take(o->lowShelf[c]);
        vek_oriel2_load_set(o->lowShelf[c], o->lowShelfTable[next]);
        vek_flib_iir2_tdf2_f32_t_reset_state(o->lowShelf[c]);
    }
    o->lowShelfIndex = next;
}

// Two channels: the DC remover and the delay path of both channels share one vector of
// the lane filter and the two shelves a second one, a few samples behind, which measured
// faster than the channel lanes with their half-empty vectors. Each section's input is the
// plane as it stood before the step, exactly as in a channel-by-channel run in which the
// in-place section of a plane comes after the sections that read it.
void volume_aware_pair(VEK_Oriel2_Object* o, float* const* in, float* const* out, float* const* scratch,
                       std::int32_t nch, std::int32_t n) {
    auto src = [&](int k, std::int32_t c) -> const float* { return k <= kLastDcFedEntry ? scratch[c] : in[c]; };
    const int next = vek_oriel2_select_low_shelf(o->work);
    const int prev = o->lowShelfIndex;
    // On a change the old set finishes the block into out, while the section takes the
    // new set from a cleared state and, side by side with the old one, writes into in
    // (for an entry fed from the delayed input, in place; for one fed from the DC remover,
    // from scratch).
    OutgoingSet old[kOriel2Channels];
    if (next != prev) begin_low_shelf_change(o, old, nch, next);
    // First the DC remover into scratch and the delay path in place, both reading the
    // input; then the bass shelf, reading one of their outputs. The two steps run as one
    // pipelined call, the shelf a few samples behind.
    Lanes first, shelf;
    for (std::int32_t c = 0; c < nch; ++c) first.add(o->dcRemover[c], in[c], scratch[c]);
    for (std::int32_t c = 0; c < nch; ++c) first.add(o->delayPath[c], in[c], in[c]);
    for (std::int32_t c = 0; c < nch; ++c) {
        if (next == prev) {
            shelf.add(o->lowShelf[c], src(prev, c), out[c]);
        } else {
            shelf.add(&old[c].sec, src(prev, c), out[c]);
            shelf.add(o->lowShelf[c], src(next, c), in[c]);
        }
    }
    run_pipelined(first, shelf, n);
    if (next != prev) cross_fade(in, out, nch, n);
}

// Three channels or more: the DC remover and the delay path read the input; the bass
// shelf reads one of their outputs. All channels run in channel lanes (see vek-oriel2-bass-simd.h): without a
// change in holds the delay path's output afterwards and out the shelf's.
void volume_aware(VEK_Oriel2_Object* o, float* const* in, float* const* out, std::int32_t nch, std::int32_t n,
                  const float* gain) {
    const int next = vek_oriel2_select_low_shelf(o->work);
    const int prev = o->lowShelfIndex;
    VEK_Oriel2_BassSections s;
    for (std::int32_t c = 0; c < nch; ++c) {
        s.dc[c] = o->dcRemover[c];
        s.delay[c] = o->delayPath[c];
        s.shelf[c] = o->lowShelf[c];
        s.fresh[c] = nullptr;
    }
    s.shelfFromDc = prev <= kLastDcFedEntry;
    s.freshFromDc = next <= kLastDcFedEntry;
    // On a change the old set finishes the block, while the section takes the new set
    // from a cleared state and runs side by side with the old one; in then holds the new
    // set's output and out the cross-fade from the old set's to it.
    OutgoingSet old[kOriel2Channels];
    if (next != prev) {
        begin_low_shelf_change(o, old, nch, next);
        for (std::int32_t c = 0; c < nch; ++c) {
            s.shelf[c] = &old[c].sec;
            s.fresh[c] = o->lowShelf[c];
        }
    }
    vek_oriel2_bass_lanes(s, in, out, nch, n, gain);
}

void high_shelf(VEK_Oriel2_Object* o, float* const* in, float* const* out, std::int32_t nch, std::int32_t n) {
    const std::int32_t mode = o->controls.mode;
    int row, col;
    vek_oriel2_select_high_shelf(o->work, mode, &row, &col);
    const std::int32_t key = (row + 1) * col;
    // In the personal mode the loaded set also depends on the fit it was taken from.
    const bool same = key == o->highShelfKey && mode == o->highShelfKeyMode &&
                      (mode != PersonalEQ || o->highShelfFitGeneration == o->work.fitGeneration);
    Lanes lanes;
    if (same) {
        for (std::int32_t c = 0; c < nch; ++c) lanes.add(o->highShelf[c], in[c], out[c]);
        lanes.run(n);
        return;
    }
    // The old set finishes the block into out while the section, cleared and holding the
    // new set, filters the same input in place.
    OutgoingSet old[kOriel2Channels];
    for (std::int32_t c = 0; c < nch; ++c) {
        old[c].take(o->highShelf[c]);
        vek_flib_iir2_tdf2_f32_t_reset_state(o->highShelf[c]);
        if (mode == HearingLossEQ) {
            vek_oriel2_load_set(o->highShelf[c], o->work.highShelfTable[row][col]);
        } else {
            VEK_ORIEL2_IIR_SetCoef(o->highShelf[c], o->work.fittedB[col], o->work.fittedA[col]);
        }
        lanes.add(&old[c].sec, in[c], out[c]);
        lanes.add(o->highShelf[c], in[c], in[c]);
    }
    o->highShelfKey = key;
    o->highShelfKeyMode = mode;
    o->highShelfFitGeneration = o->work.fitGeneration;
    lanes.run(n);
    cross_fade(in, out, nch, n);
}

}  // namespace

std::int32_t VEK_Oriel2_Process(void* inst, float** in, float** out, std::int32_t nch, std::int32_t n, void* ws) {
    auto* o = static_cast<VEK_Oriel2_Object*>(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    if (nch < 2 || nch > kOriel2Channels) return VEK_ERR_INVALID_ARG;
    // The cross-fade window and the block filter hold at most 256 samples in steps of 8.
    if (n < 0 || n > kBlockMax || n % 8 != 0) return VEK_ERR_INVALID_ARG;
    if (!in || !out || !ws) return VEK_ERR_INVALID_ARG;
    for (std::int32_t c = 0; c < nch; ++c)
        if (!in[c] || !out[c]) return VEK_ERR_INVALID_ARG;

    // The master volume scales the input in place; the volume-aware mode scales it as it
    // reads it (the same products) and overwrites every in plane anyway.
    const bool scale = o->controls.mvDownstream == 0;
    const float g = scale ? static_cast<float>(std::pow(10.0, static_cast<double>(0.05f * o->work.masterVolumeDb)))
                          : 1.0f;
    if (o->controls.mode == VolumeAwareEQ && nch > 2) {
        volume_aware(o, in, out, nch, n, scale ? &g : nullptr);
        return VEK_OK;
    }
    if (scale)
        for (std::int32_t c = 0; c < nch; ++c)
            for (std::int32_t i = 0; i < n; ++i) in[c][i] *= g;
    if (o->controls.mode == VolumeAwareEQ) {
        // Scratch plane c starts at the first 16-byte boundary at or after ws + 4 c n; the
        // DC remover writes all of it before the shelf reads it.
        float* scratch[kOriel2Channels];
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(ws);
        for (std::int32_t c = 0; c < nch; ++c) {
            const std::uint64_t at = vek_round_up(base + std::uint64_t{4} * static_cast<std::uint32_t>(c * n), 16);
            scratch[c] = reinterpret_cast<float*>(static_cast<std::uintptr_t>(at));
        }
        volume_aware_pair(o, in, out, scratch, nch, n);
        return VEK_OK;
    }
    if (o->controls.mode == Bypass) {
        for (std::int32_t c = 0; c < nch; ++c) std::memmove(out[c], in[c], static_cast<std::size_t>(n) * sizeof(float));
    } else {
        high_shelf(o, in, out, nch, n);
    }
    return VEK_OK;
}

std::int32_t VEK_Oriel2_ResetVars(void* inst) {
    auto* o = static_cast<VEK_Oriel2_Object*>(inst);
    if (!o) return VEK_ERR_NO_MEMORY;
    std::memset(o->work.fittedB, 0, sizeof o->work.fittedB);
    std::memset(o->work.fittedA, 0, sizeof o->work.fittedA);
    VEK_Oriel2_CalcHearingLoss(&o->work);
    VEK_Oriel2_CalcPersonalization(&o->work);
    // Index 17 and key 0 name the flat sets; load them, so that the state is true whatever
    // the sections held before (a clean comes without a rate load).
    for (int c = 0; c < kOriel2Channels; ++c) {
        vek_oriel2_load_set(o->lowShelf[c], o->lowShelfTable[kLowShelfFlat]);
        vek_oriel2_load_set(o->highShelf[c], o->work.highShelfTable[0][0]);
    }
    o->lowShelfIndex = kLowShelfFlat;
    o->highShelfKey = 0;
    o->highShelfKeyMode = o->controls.mode;
    o->highShelfFitGeneration = o->work.fitGeneration;
    return VEK_OK;
}
