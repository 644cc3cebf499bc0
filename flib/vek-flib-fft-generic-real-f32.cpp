#include "flib/vek-flib-fft-generic-real-f32.h"

#include <cstring>

namespace vek_fft {

void scalar_stages(std::uint32_t N, float* d, const fc32* tw) {
    for (std::uint32_t i = 0; i < N; i += 2) {
        const float a = d[i];
        const float b = d[i + 1];
        d[i] = a + b;
        d[i + 1] = a - b;
    }
    std::uint32_t off = 0;
    for (std::uint32_t s = 4; s <= N; s *= 2) {
        for (std::uint32_t i = 0; i < N; i += s)
            merge_group(d + i, s, tw + off, [](float v) { return v; });
        if (s >= 8) off += s / 4 - 1;
    }
}

void real_core_scalar(std::uint32_t N, float* d, const fc32* tw, const std::uint32_t* bitrev,
                      bool half_zero) {
    if (N == 0) return;
    if (!half_zero) {
        for (std::uint32_t i = 0; i < N; ++i) {
            const std::uint32_t j = bitrev[i];
            if (j > i) {
                const float t = d[i];
                d[i] = d[j];
                d[j] = t;
            }
        }
    } else {
        // After the permutation every odd position holds one of the zeros of the upper
        // half, and every even position a sample of the lower half (so the length-2
        // butterflies only copy). Even positions below N/2 swap among themselves; an
        // even position at or above N/2 takes the sample of its odd partner below N/2.
        for (std::uint32_t i = 0; i < N; i += 2) {
            const std::uint32_t j = bitrev[i];
            if (i < N / 2) {
                if (j > i) {
                    const float t = d[i];
                    d[i] = d[j];
                    d[j] = t;
                }
            } else {
                d[i] = d[j];
            }
        }
        for (std::uint32_t i = 1; i < N; i += 2) d[i] = 0.0f;
    }
    scalar_stages(N, d, tw);
}

void fold_hartley(std::uint32_t N, float* d) {
    for (std::uint32_t n = 1; n < N / 2; ++n) {
        const float a = d[n];
        const float b = d[N - n];
        d[n] = a - b;
        d[N - n] = a + b;
    }
}

void real_core_ola_scalar(std::uint32_t N, float* d, const fc32* tw, const std::uint32_t* bitrev,
                          float* ola) {
    real_core_scalar(N, d, tw, bitrev, false);
    fold_hartley(N, d);
    for (std::uint32_t n = 0; n < N / 2; ++n) {
        d[n] += ola[n];
        ola[n] = d[N / 2 + n];
    }
}

void* workspace_start(void* ws, std::uint64_t need, std::uint64_t have) {
    const auto a = reinterpret_cast<std::uintptr_t>(ws);
    const std::uint64_t pad16 = (16 - a % 16) % 16;
    const std::uint64_t pad = pad16 + need <= have ? pad16 : (4 - a % 4) % 4;
    return static_cast<std::uint8_t*>(ws) + pad;
}

std::int32_t frontend_initialize(void* inst, std::uint32_t N) {
    if (!inst) return VEK_ERR_INVALID_ARG;
    if (!vek_is_aligned(inst, alignof(vek_flib_fft_f32_t))) return VEK_ERR_ALIGNMENT;
    if (!size_supported(N)) return VEK_ERR_BAD_FORMAT;
    auto* fft = static_cast<vek_flib_fft_f32_t*>(inst);
    fft->N = N;
    return vek_flib_fft_f32_initialize_generic(fft, N);
}

void frontend_deinitialize(vek_flib_fft_f32_t* fft) {
    // Zero the header and the tables that lie behind it: a borrowed plan's tables are
    // not part of this block, and an instance never initialized holds no valid size.
    std::uint64_t bytes = sizeof(vek_flib_fft_f32_t) + 4;
    if (fft->N <= kVekFftMaxN && owns_tables(fft)) bytes = laid_out_bytes(fft->N) + 4;
    std::memset(static_cast<void*>(fft), 0, bytes);
}

}  // namespace vek_fft

void vek_flib_fft_f32_real_generic(const vek_flib_fft_f32_t* inst, float* data) {
    vek_fft::real_core_standard(inst->N, data, inst->twiddles, inst->bitrev);
}
