// Headphone virtualizer processing: input gain, super stereo, channel mapping onto the
// active room-response set, convolution into both ears, headphone EQ, reverb, and the
// downmix fallback while responses are prepared.
#include "headphone/vek-ossia.h"

#include <bit>

#include "flib/vek-flib-array-f32.h"
#include "headphone/vek-ossia-downmix.h"
#include "headphone/vek-ossia-layout.h"

namespace {

using IrObj = vek_flib_pfftfilter_ir_f32_t;

constexpr std::uint32_t kMask51 = 0x40;     // input masks below this may be re-seated
constexpr std::uint32_t kSurround = 0x18;   // bits 3 and 4
constexpr std::uint32_t kRear = 0x180;      // bits 7 and 8
constexpr std::uint32_t kLeftRight = 0x6;
// The only inputs that may lack a response (the LFE, bit 5, and bit 16): they are skipped.
constexpr std::uint32_t kSkippable = (1u << 5) | (1u << 16);

VEK_OSSIA_Object* obj(void* inst) { return static_cast<VEK_OSSIA_Object*>(inst); }

// Slots of the active set: slot k receives the input that feeds channel k of the set, or
// the silent block. inputs holds nch blocks in mask order (nch = number of bits in M).
// -10006 when the set cannot take the layout.
std::int32_t map_slots(std::uint32_t M, std::uint32_t Q, std::int32_t N, float* const* inputs, std::int32_t nch,
                       float* silent, float** slots) {
    float* list[kOssiaMaxInputs];
    for (std::int32_t i = 0; i < nch; ++i) list[i] = inputs[i];

    // A 5.x input takes the rear responses for its surround pair on a set that has the rear
    // pair and no surround pair (a 7.1 set, with or without its LFE response).
    if (M < kMask51 && (M & kSurround) == kSurround && (Q & kRear) == kRear && (Q & kSurround) == 0) {
        const int ls = std::popcount(M & 0x7u);  // position of bit 3's input
        float* left = list[ls];
        float* right = list[ls + 1];
        for (std::int32_t i = ls; i + 2 < nch; ++i) list[i] = list[i + 2];
        list[nch - 2] = left;
        list[nch - 1] = right;
        M = (M - kSurround) | kRear;
    }

    // Only the inputs that take a slot count against the set's channels: an LFE or bit-16
    // input that the set has no response for is skipped, as measured sets have no LFE.
    if (nch - std::popcount(M & ~Q & kSkippable) > N) return VEK_ERR_INVALID_ARG;

    std::int32_t k = 0, j = 0;
    for (int b = 0; b < 32; ++b) {
        const bool m = (M >> b) & 1u;
        const bool q = (Q >> b) & 1u;
        if (m && !q) {
            if (((kSkippable >> b) & 1u) == 0) return VEK_ERR_INVALID_ARG;
            if (j >= nch) return VEK_ERR_INVALID_ARG;
            ++j;
            continue;
        }
        if (!m && !q) continue;
        if (k >= N) return VEK_ERR_INVALID_ARG;
        if (m) {
            if (j >= nch) return VEK_ERR_INVALID_ARG;
            slots[k++] = list[j++];
        } else {
            slots[k++] = silent;
        }
    }
    while (k < nch && k < N && j < nch) slots[k++] = list[j++];
    while (k < N) slots[k++] = silent;
    return VEK_OK;
}

void headphone_eq(VEK_OSSIA_Object* o, float** out, void* ws) {
    const vek_ossia::Geometry g = vek_ossia::instance_geometry(o);
    vek_carver_t c = vek_carver_begin(ws);
    vek_ossia::TransformWs w;
    vek_ossia::carve_transform_ws(c, g.hmin, g.hpWs, w);
    // With B = 1024 and hmin = 256, each ear is filtered in 4 steps, in time order, because a step
    // leaves an overlap for the next.
    const std::uint32_t subs = g.B / g.hmin;
    for (std::uint32_t s = 0; s < subs; ++s)
        for (int e = 0; e < 2; ++e) {
            float* x = out[e] + std::size_t{s} * g.hmin;
            vek_flib_fft_r_i_f32_t_forward_half_zero(o->hpeqFft, x, w.spectrum, w.scratch);
            vek_flib_pfftfilter_f32_t_convolution_input(o->hpeqRing, reinterpret_cast<const fc32*>(w.spectrum),
                                                        o->hpeqIr[e], nullptr, nullptr);
            vek_flib_pfftfilter_f32_t_convolution_output(o->hpeqRing, x, o->hpeqOverlap[e], o->hpeqFft, w.scratch);
        }
}

}  // namespace

std::int32_t VEK_OSSIA_ConvolveData(void* inst, const float* x, std::uint32_t n, std::uint32_t slot, void* ws) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || !x || !ws || n != o->createData.blockSize) return VEK_ERR_INVALID_ARG;
    // The table is read at 2 slot and 2 slot + 1, so slot 3 uses entries 6 and 7.
    if (slot >= static_cast<std::uint32_t>(o->active.numChannels)) return VEK_ERR_INVALID_ARG;
    vek_carver_t c = vek_carver_begin(ws);
    vek_ossia::TransformWs w;
    vek_ossia::carve_transform_ws(c, n, vek_ossia::instance_geometry(o).convWs, w);
    std::int32_t rc = vek_flib_fft_r_i_f32_t_forward_half_zero(o->fft, x, w.spectrum, w.scratch);
    if (rc < 0) return rc;
    // Both ears in one pass over the spectrum.
    rc = vek_flib_pfftfilter_f32_t_convolution_input_pair(o->rings[0], o->rings[1],
                                                          reinterpret_cast<const fc32*>(w.spectrum),
                                                          o->activeTable[2 * slot], o->activeTable[2 * slot + 1],
                                                          nullptr, nullptr);
    if (rc < 0) return rc;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_BrirCoeffsStatus(void* inst) {
    const VEK_OSSIA_Object* o = obj(inst);
    if (!o) return VEK_ERR_INVALID_ARG;
    // A bank without channels counts as ready, while one pending response in a bank that is not
    // active still gives 0.
    for (const VEK_OSSIA_BrirBank& bank : o->bank)
        for (std::int32_t k = 0; k < 2 * bank.set.numChannels; ++k)
            if (!vek_flib_pfftfilter_ir_f32_t_is_ready(bank.table[k])) return 0;
    return 1;
}

std::int32_t VEK_OSSIA_BrirCoeffsPrepare(void* inst, void* ws) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || !ws) return VEK_ERR_INVALID_ARG;
    std::int32_t budget = o->DelayedModeParam;
    // Nothing is prepared then, so Process stays on the downmix while a response is pending.
    if (budget < 1) return VEK_OK;
    for (VEK_OSSIA_BrirBank& bank : o->bank)
        for (std::int32_t k = 0; k < 2 * bank.set.numChannels; ++k) {
            IrObj* ir = bank.table[k];
            if (vek_flib_pfftfilter_ir_f32_t_is_ready(ir)) continue;
            const auto pending = static_cast<std::int32_t>(vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(ir));
            // With a budget of 8 and responses of 3 and 6 pending partitions, the first is
            // finished, leaving 5, and the second gets 5 of its 6. An exact fit also ends here.
            if (budget - pending < 1) {
                vek_flib_pfftfilter_ir_f32_t_delayed_process(ir, static_cast<std::uint32_t>(budget), o->fft, ws);
                return VEK_OK;
            }
            vek_flib_pfftfilter_ir_f32_t_delayed_process(ir, static_cast<std::uint32_t>(pending), o->fft, ws);
            budget -= pending;
        }
    return VEK_OK;
}

std::int32_t vekOssiaVerifySamplingRate(void* inst) {
    const VEK_OSSIA_Object* o = obj(inst);
    if (!o) return VEK_ERR_INVALID_ARG;
    const auto rate = static_cast<std::uint32_t>(o->sampleRate);
    // A bypassed stage is not compared, as its responses are not used.
    if (o->controls.bypassConv == 0 && rate != o->active.sampleRate) return VEK_ERR_INVALID_ARG;
    if (o->controls.bypassHeadphoneEQ == 0 && o->hpeqLength > 0 && rate != o->hpeqSampleRate)
        return VEK_ERR_INVALID_ARG;
    return VEK_OK;
}

std::int32_t VEK_OSSIA_Process(void* inst, float** in, float** out, std::int32_t nch, std::uint32_t chMask,
                               std::int32_t nFrames, void* ws) {
    VEK_OSSIA_Object* o = obj(inst);
    if (!o || !in || !out || !ws) return VEK_ERR_INVALID_ARG;
    if (nch < 2 || nch > kOssiaMaxInputs) return VEK_ERR_INVALID_ARG;
    const std::uint32_t B = o->createData.blockSize;
    if (nFrames < 0 || static_cast<std::uint32_t>(nFrames) != B) return VEK_ERR_INVALID_ARG;
    for (std::int32_t i = 0; i < nch; ++i)
        if (!in[i]) return VEK_ERR_INVALID_ARG;
    if (!out[0] || !out[1]) return VEK_ERR_INVALID_ARG;
    // One input block per set bit: the downmix and the mapping take them by the mask.
    if (std::popcount(chMask) != nch) return VEK_ERR_INVALID_ARG;

    const vek_ossia::Geometry g = vek_ossia::instance_geometry(o);
    vek_carver_t c = vek_carver_begin(ws);
    vek_ossia::ProcessWs w;
    vek_ossia::carve_process_ws(c, g, w);

    // The workspace can carry leftovers from earlier use, and map_slots hands this block out for
    // channels without input.
    vek_flib_array_zero_f32(w.silent, B);
    // The gain is applied before the routes split, so it reaches the downmix too. Two entries
    // pointing at one block would scale it twice.
    for (std::int32_t i = 0; i < nch; ++i) vek_flib_array_multiply_by_scalar_f32_inplace(in[i], o->inputGainLinear, B);

    float* list[kOssiaMaxInputs];
    for (std::int32_t i = 0; i < nch; ++i) list[i] = in[i];
    std::uint32_t M = chMask;
    std::int32_t n = nch;

    // Super stereo needs both the left and the right channel.
    const std::int32_t ss = o->controls.superStereoMode;
    if (ss != 0 && (M & kLeftRight) == kLeftRight) {
        float *ctr, *l, *r;
        if (M & 1u) {
            ctr = list[0];
            l = list[1];
            r = list[2];
        } else {
            // Without a centre input a workspace block takes its place, and left and right move up
            // one position to match mask 0x7.
            ctr = w.centre;
            l = list[0];
            r = list[1];
            list[0] = ctr;
            list[1] = l;
            list[2] = r;
        }
        const float* gain = o->superStereoGain + (ss == 1 ? 0 : 2);
        VEK_OSSIA_SuperStereo_Process(ctr, l, r, gain[0], gain[1], B);
        // Only centre, left and right go on from here; further inputs are dropped, and an existing
        // centre has been overwritten.
        M = 0x7;
        n = 3;
    }

    if (VEK_OSSIA_BrirCoeffsStatus(o) != 1) {
        // Only the scratch part is handed over, because list can point at w.centre. This block is
        // downmixed even if the last response becomes ready here.
        VEK_OSSIA_BrirCoeffsPrepare(o, w.scratch);
        return VEK_OSSIA_DownmixtoStereo(list, out, B, M);
    }
    if (o->controls.downmixMode == 1) return VEK_OSSIA_DownmixtoStereo(list, out, B, M);
    // Checked after the downmix routes, which use no responses and so have no rate to match.
    std::int32_t rc = vekOssiaVerifySamplingRate(o);
    if (rc != VEK_OK) return rc;

    if (o->controls.bypassConv == 1) {
        VEK_OSSIA_CopyLandR(list, out, M, B);
    } else {
        const std::int32_t N = o->active.numChannels;
        rc = map_slots(M, o->active.channelMask, N, list, n, w.silent, w.slots);
        if (rc != VEK_OK) return rc;
        for (std::int32_t k = 0; k < N; ++k) {
            if (w.slots[k] == w.silent) continue;  // a silent slot adds nothing
            // ConvolveData carves its spectrum and scratch from w.spectrum on, in the same layout
            // as here, so the slot table and the blocks in front of it stay intact.
            rc = VEK_OSSIA_ConvolveData(o, w.slots[k], B, static_cast<std::uint32_t>(k), w.spectrum);
            if (rc < 0) return rc;
        }
        // Runs once per ear after all slots have been added, even if each was silent, since
        // earlier blocks can still be sounding.
        for (int e = 0; e < 2; ++e) {
            rc = vek_flib_pfftfilter_f32_t_convolution_output(o->rings[e], out[e], o->overlap[e], o->fft, w.scratch);
            if (rc < 0) return rc;
        }
    }

    // The EQ and the reverb reuse ws from its start; by now the results are in out and the slot
    // table is no longer needed.
    if (o->controls.bypassHeadphoneEQ == 0 && o->hpeqLength > 0) headphone_eq(o, out, ws);
    if (o->controls.bypassReverb == 0) {
        vek_carver_t rc2 = vek_carver_begin(ws);
        VEK_OSSIA_Reverb_Process(o->reverb, out, static_cast<std::int32_t>(B), vek_carve_array<float>(rc2, 2ull * B));
    }
    return VEK_OK;
}
