// Stereo downmix, left/right copy and super stereo of the headphone virtualizer.
#include "headphone/vek-ossia-downmix.h"

#include "flib/vek-flib-array-f32.h"
#include "vek-tovra.h"

// Mixes packed input blocks into two ears, with a speaker mask telling which block is which.
// Inputs exist only for set mask bits, so the read position advances per set bit, not per bit. The
// functions keep no state between calls and always return VEK_OK.
std::int32_t VEK_OSSIA_DownmixtoStereo(float** in, float** out, std::uint32_t n, std::uint32_t chMask) {
    vek_flib_array_zero_f32(out[0], n);
    vek_flib_array_zero_f32(out[1], n);
    std::uint32_t j = 0;
    for (int b = 0; b < kOssiaDownmixBits; ++b) {
        if (!(chMask & (1u << b))) continue;
        const float* x = in[j++];
        if (vekDmCoeffL[b] != 0.0f) vek_flib_array_multiply_by_scalar_and_add_to_output_f32(x, out[0], vekDmCoeffL[b], n);
        if (vekDmCoeffR[b] != 0.0f) vek_flib_array_multiply_by_scalar_and_add_to_output_f32(x, out[1], vekDmCoeffR[b], n);
    }
    return VEK_OK;
}

std::int32_t VEK_OSSIA_CopyLandR(float** in, float** out, std::uint32_t chMask, std::uint32_t n) {
    // Mask 0x5 starts at in[1], clears the left ear without advancing, and copies in[1] to the
    // right ear.
    std::uint32_t i = chMask & 1u;
    if (chMask & 2u)
        vek_flib_array_copy_f32(in[i++], out[0], n);
    else
        vek_flib_array_zero_f32(out[0], n);
    if (chMask & 4u)
        vek_flib_array_copy_f32(in[i], out[1], n);
    else
        vek_flib_array_zero_f32(out[1], n);
    return VEK_OK;
}

std::int32_t VEK_OSSIA_SuperStereo_Process(float* ctr, float* l, float* r, float a, float b, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        // S and D are taken before l and r are overwritten; with b = 0.5 both come back unchanged.
        const float S = l[i] + r[i];
        const float D = 0.5f * (l[i] - r[i]);
        ctr[i] = a * S;
        l[i] = b * S + D;
        r[i] = b * S - D;
    }
    return VEK_OK;
}
