// Uniformly partitioned FFT convolution: ring of half spectra and impulse-response
// objects in caller memory.
#include "flib/vek-flib-pfftfilter-utility.h"

#include <cstring>

#include <emmintrin.h>
#include <pmmintrin.h>

#include "flib/vek-flib-array-f32.h"

namespace {

// Room at the end of every object for a start that is only 4-byte aligned.
constexpr std::uint64_t kEndSlack = 16;
constexpr std::uint64_t kBufferAlign = 16;

// A block length the objects accept: a power of two of at least 8 whose FFT size 2B the
// transforms support.
bool block_is_valid(std::uint32_t B) {
    return B >= 8 && (B & (B - 1)) == 0 && 2ull * B <= kVekFftMaxN;
}

std::uint64_t partition_count(std::uint64_t L, std::uint64_t B) { return (L + B - 1) / B; }

// Bytes of one slot or partition buffer.
std::uint64_t buffer_bytes(std::uint64_t N, std::uint8_t type) {
    switch (type) {
        case VEK_FLIB_PFFTFILTER_IR_TYPE_I16: return N;                  // N/2 i16
        case VEK_FLIB_PFFTFILTER_IR_TYPE_F32: return 2 * N;              // N/2 f32
        default: return sizeof(fc32) * (N / 2 + 1);                       // N/2 + 1 bins
    }
}

// The one layout of an object: a header of header bytes at base, a table of P pointers
// right behind it, then P buffers of S bytes, each at the next 16-byte boundary after
// the previous one. Once the first buffer sits on a boundary every later one lies a whole
// number of 16-byte steps further. Records each buffer's address in table (unless table
// is null) and returns the bytes laid out from base.
//
// The size queries run it from a 16-byte boundary (base 0) and add the end slack; an
// object at any 4-byte-aligned base then lays out at most 12 bytes more, which the slack
// covers.
template <class Buffer>
std::uint64_t lay_out(std::uint64_t base, std::uint64_t header, std::uint64_t P, std::uint64_t S,
                      Buffer** table) {
    if (P == 0) return header;
    const std::uint64_t first = vek_round_up(base + header + P * sizeof(void*), kBufferAlign);
    const std::uint64_t step = vek_round_up(S, kBufferAlign);
    if (table)
        for (std::uint64_t p = 0; p < P; ++p)
            table[p] = reinterpret_cast<Buffer*>(static_cast<std::uintptr_t>(first + p * step));
    return first + (P - 1) * step + S - base;
}

// The size of the layout above from any 4-byte-aligned start; 0 when it does not fit
// 32 bits.
std::uint32_t object_size(std::uint64_t header, std::uint64_t P, std::uint64_t S) {
    const std::uint64_t bytes = lay_out<void>(0, header, P, S, nullptr) + kEndSlack;
    return bytes > UINT32_MAX ? 0 : static_cast<std::uint32_t>(bytes);
}

// Lays the object at obj out.
template <class Buffer>
void place_buffers(void* obj, std::uint64_t header, std::uint32_t P, std::uint64_t S, Buffer** table) {
    (void)lay_out(reinterpret_cast<std::uintptr_t>(obj), header, P, S, table);
}

std::uint32_t bins(const vek_flib_pfftfilter_f32_t* ring) { return ring->half + 1; }

bool ring_is_usable(const vek_flib_pfftfilter_f32_t* ring) { return ring && ring->slots; }
bool ir_is_usable(const vek_flib_pfftfilter_ir_f32_t* ir) { return ir && ir->partitions; }

// A response may run on a ring of the same FFT size with at least as many slots.
bool ir_fits_ring(const vek_flib_pfftfilter_f32_t* ring, const vek_flib_pfftfilter_ir_f32_t* ir) {
    return ir->N == ring->N && ir->P <= ring->P;
}

bool fft_has_size(const vek_flib_fft_r_i_f32_t* fft, std::uint32_t N) { return fft->fft.N == N; }

bool ir_spectra_ready(const vek_flib_pfftfilter_ir_f32_t* ir) {
    return ir->type == VEK_FLIB_PFFTFILTER_IR_TYPE_FC32 && ir->ready == ir->P;
}

// ---------------------------------------------------------------------------------------
// Split spectra. half is N/2, a multiple of 4; a spectrum is 2 half + 2 floats in either
// layout, and every group of four bins keeps its 8 floats, so conversions may run in
// place. Buffers inside the objects are 16-byte aligned; the caller's X and Y are loaded
// and stored with unaligned instructions (full speed when aligned, no fault when not).
// ---------------------------------------------------------------------------------------

// Bin half in either layout: y += x h with the rounding of the interleaved scalar form,
// (y.re + xr hr) - xi hi and (y.im + xr hi) + xi hr.
inline void nyquist_mac(const float* x, const float* h, float* y) {
    y[0] = y[0] + x[0] * h[0] - x[1] * h[1];
    y[1] = y[1] + x[0] * h[1] + x[1] * h[0];
}

// Four bins of the interleaved spectrum at X, split into their real and imaginary parts.
inline void load_split4(const float* X, __m128& xr, __m128& xi) {
    const __m128 a = _mm_loadu_ps(X), b = _mm_loadu_ps(X + 4);
    xr = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    xi = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// out = split form of the interleaved in (in and out distinct or equal).
void split_from_interleaved(const float* in, float* out, std::uint32_t half) {
    for (std::uint32_t f = 0; f < 2 * half; f += 8) {
        __m128 re, im;
        load_split4(in + f, re, im);
        _mm_store_ps(out + f, re);
        _mm_store_ps(out + f + 4, im);
    }
    out[2 * half] = in[2 * half];
    out[2 * half + 1] = in[2 * half + 1];
}

// Interleaves the split spectrum s in place.
void interleave_in_place(float* s, std::uint32_t half) {
    for (std::uint32_t f = 0; f < 2 * half; f += 8) {
        const __m128 re = _mm_load_ps(s + f), im = _mm_load_ps(s + f + 4);
        _mm_store_ps(s + f, _mm_unpacklo_ps(re, im));
        _mm_store_ps(s + f + 4, _mm_unpackhi_ps(re, im));
    }
}

// Four bins of x h, split: re = xr hr - xi hi, im = xr hi + xi hr, rounded as the
// interleaved multiply-accumulate rounds them before adding.
inline void cmul4(__m128 xr, __m128 xi, __m128 hr, __m128 hi, __m128& re, __m128& im) {
    re = _mm_sub_ps(_mm_mul_ps(xr, hr), _mm_mul_ps(xi, hi));
    im = _mm_add_ps(_mm_mul_ps(xr, hi), _mm_mul_ps(xi, hr));
}

// Four split bins y += x h with x and h in registers, rounded as cmul4 and then the add.
inline void mac4(__m128 xr, __m128 xi, __m128 hr, __m128 hi, float* y) {
    __m128 re, im;
    cmul4(xr, xi, hr, hi, re, im);
    _mm_store_ps(y, _mm_add_ps(_mm_load_ps(y), re));
    _mm_store_ps(y + 4, _mm_add_ps(_mm_load_ps(y + 4), im));
}

// The same with h split in memory.
inline void mac4(__m128 xr, __m128 xi, const float* h, float* y) {
    const __m128 hr = _mm_load_ps(h), hi = _mm_load_ps(h + 4);
    mac4(xr, xi, hr, hi, y);
}

// Y += x h with x and h split and Y interleaved.
void mac_split_into_interleaved(const float* x, const float* h, float* Y, std::uint32_t half) {
    for (std::uint32_t f = 0; f < 2 * half; f += 8) {
        const __m128 xr = _mm_load_ps(x + f), xi = _mm_load_ps(x + f + 4);
        const __m128 hr = _mm_load_ps(h + f), hi = _mm_load_ps(h + f + 4);
        __m128 re, im, yr, yi;
        cmul4(xr, xi, hr, hi, re, im);
        load_split4(Y + f, yr, yi);
        yr = _mm_add_ps(yr, re);
        yi = _mm_add_ps(yi, im);
        _mm_storeu_ps(Y + f, _mm_unpacklo_ps(yr, yi));
        _mm_storeu_ps(Y + f + 4, _mm_unpackhi_ps(yr, yi));
    }
    nyquist_mac(x + 2 * half, h + 2 * half, Y + 2 * half);
}

float* as_floats(fc32* s) { return reinterpret_cast<float*>(s); }
const float* as_floats(const fc32* s) { return reinterpret_cast<const float*>(s); }

// y += X H with X and H interleaved and y split: both are split four bins at a time in
// registers (for an input with a response of samples, whose transform dominates).
void mac_interleaved(const float* X, const float* H, float* y, std::uint32_t half) {
    for (std::uint32_t f = 0; f < 2 * half; f += 8) {
        __m128 xr, xi, hr, hi;
        load_split4(X + f, xr, xi);
        load_split4(H + f, hr, hi);
        mac4(xr, xi, hr, hi, y + f);
    }
    nyquist_mac(X + 2 * half, H + 2 * half, y + 2 * half);
}

// Floats of the input spectrum that one round of passes covers (4 KB): the piece of X
// stays in the first-level cache while every partition's bins of that piece pass
// through. Blocks up to 512 take the whole spectrum in one piece.
constexpr std::uint32_t kInputPieceFloats = 1024;

// The slot after s.
inline std::uint32_t next_slot(const vek_flib_pfftfilter_f32_t* ring, std::uint32_t s) {
    return s + 1 == ring->P ? 0 : s + 1;
}

// Floats f0 .. f0 + len - 1 (below bin half) of K slots += X times K partitions; h and y
// point at float f0 of theirs. Every pointer is taken to the end of the piece and walked
// by one negative index, so that the loop keeps a single counter. The last piece (last:
// f0 + len is float 2 half) ends at bin half, which its end pointers then take too.
template <int K>
inline void mac_pass(const float* X, std::uint32_t f0, std::uint32_t len, bool last, const float* const (&h)[K],
                     float* const (&y)[K]) {
    const std::ptrdiff_t n = len;
    const float* x = X + f0 + n;
    const float* he[K];
    float* ye[K];
    for (int k = 0; k < K; ++k) {
        he[k] = h[k] + n;
        ye[k] = y[k] + n;
    }
    for (std::ptrdiff_t f = -n; f < 0; f += 8) {
        __m128 xr, xi;
        load_split4(x + f, xr, xi);
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k) mac4(xr, xi, he[k] + f, ye[k] + f);
    }
    if (last)
        for (int k = 0; k < K; ++k) nyquist_mac(x, he[k], ye[k]);
}

// Floats f0 .. f0 + len - 1 (below bin half, and bin half too for the last piece) of
// slot s + k += X times partition p + k of ir, for p + k < ir->P: four partitions a pass,
// then two, then one, X split in registers once per pass.
void mac_piece(const float* X, std::uint32_t f0, std::uint32_t len, bool last, const vek_flib_pfftfilter_ir_f32_t* ir,
               vek_flib_pfftfilter_f32_t* ring, std::uint32_t p, std::uint32_t s) {
    for (; p + 3 < ir->P; p += 4) {
        const float* h[4];
        float* y[4];
        for (int k = 0; k < 4; ++k) {
            h[k] = static_cast<const float*>(ir->partitions[p + k]) + f0;
            y[k] = as_floats(ring->slots[s]) + f0;
            s = next_slot(ring, s);
        }
        mac_pass<4>(X, f0, len, last, h, y);
    }
    for (; p + 1 < ir->P; p += 2) {
        const float* h[2];
        float* y[2];
        for (int k = 0; k < 2; ++k) {
            h[k] = static_cast<const float*>(ir->partitions[p + k]) + f0;
            y[k] = as_floats(ring->slots[s]) + f0;
            s = next_slot(ring, s);
        }
        mac_pass<2>(X, f0, len, last, h, y);
    }
    if (p < ir->P) {
        const float* h[1] = {static_cast<const float*>(ir->partitions[p]) + f0};
        float* y[1] = {as_floats(ring->slots[s]) + f0};
        mac_pass<1>(X, f0, len, last, h, y);
    }
}

// Slot (head + p) mod P += X times partition p of ir, for every partition of a response
// of spectra, X interleaved as the caller holds it.
void mac_input_spectra(vek_flib_pfftfilter_f32_t* ring, const float* X, const vek_flib_pfftfilter_ir_f32_t* ir) {
    const std::uint32_t total = 2 * ring->half;
    for (std::uint32_t f0 = 0; f0 < total; f0 += kInputPieceFloats) {
        const std::uint32_t len = total - f0 < kInputPieceFloats ? total - f0 : kInputPieceFloats;
        mac_piece(X, f0, len, f0 + len == total, ir, ring, 0, ring->head);
    }
}

// The same for two responses of spectra into two distinct rings of the same FFT size:
// the partitions both responses have are taken two of each a pass, so that every four
// bins of X split in registers feed four products; the rest of the longer response then
// runs as above. Each slot receives the same single product as from mac_input_spectra.
void mac_input_spectra_pair(vek_flib_pfftfilter_f32_t* ring_a, vek_flib_pfftfilter_f32_t* ring_b, const float* X,
                            const vek_flib_pfftfilter_ir_f32_t* ir_a, const vek_flib_pfftfilter_ir_f32_t* ir_b) {
    const std::uint32_t total = 2 * ring_a->half;
    const std::uint32_t common = ir_a->P < ir_b->P ? ir_a->P : ir_b->P;
    for (std::uint32_t f0 = 0; f0 < total; f0 += kInputPieceFloats) {
        const std::uint32_t len = total - f0 < kInputPieceFloats ? total - f0 : kInputPieceFloats;
        const bool last = f0 + len == total;
        std::uint32_t sa = ring_a->head, sb = ring_b->head;
        std::uint32_t p = 0;
        for (; p + 1 < common; p += 2) {
            const float* h[4];
            float* y[4];
            for (int k = 0; k < 2; ++k) {
                h[2 * k] = static_cast<const float*>(ir_a->partitions[p + k]) + f0;
                h[2 * k + 1] = static_cast<const float*>(ir_b->partitions[p + k]) + f0;
                y[2 * k] = as_floats(ring_a->slots[sa]) + f0;
                y[2 * k + 1] = as_floats(ring_b->slots[sb]) + f0;
                sa = next_slot(ring_a, sa);
                sb = next_slot(ring_b, sb);
            }
            mac_pass<4>(X, f0, len, last, h, y);
        }
        if (p < common) {
            const float* h[2] = {static_cast<const float*>(ir_a->partitions[p]) + f0,
                                 static_cast<const float*>(ir_b->partitions[p]) + f0};
            float* y[2] = {as_floats(ring_a->slots[sa]) + f0, as_floats(ring_b->slots[sb]) + f0};
            sa = next_slot(ring_a, sa);
            sb = next_slot(ring_b, sb);
            mac_pass<2>(X, f0, len, last, h, y);
            ++p;
        }
        mac_piece(X, f0, len, last, ir_a, ring_a, p, sa);
        mac_piece(X, f0, len, last, ir_b, ring_b, p, sb);
    }
}

// Taps of the last partition: L - (P - 1) * n, between 1 and n.
std::uint32_t last_partition_taps(const vek_flib_pfftfilter_ir_f32_t* ir) {
    return ir->L - (ir->P - 1) * ir->partition_len;
}

// Copies the taps into the partitions in order, the last one padded with zeros.
template <class Tap>
void copy_taps(vek_flib_pfftfilter_ir_f32_t* ir, const Tap* taps) {
    const std::uint32_t n = ir->partition_len;
    const std::uint32_t t = last_partition_taps(ir);
    for (std::uint32_t p = 0; p < ir->P; ++p) {
        Tap* dst = static_cast<Tap*>(ir->partitions[p]);
        const Tap* src = taps + std::size_t{p} * n;
        const std::uint32_t count = p + 1 < ir->P ? n : t;
        std::memcpy(dst, src, count * sizeof(Tap));
        std::memset(dst + count, 0, (n - count) * sizeof(Tap));
    }
}

// The half-zero transform of a partition's time samples (at src, or in the partition
// itself) into the partition's bins.
std::int32_t transform_partition(vek_flib_pfftfilter_ir_f32_t* ir, std::uint32_t p, const float* src,
                                 const vek_flib_fft_r_i_f32_t* fft, void* ws) {
    float* buf = static_cast<float*>(ir->partitions[p]);
    const std::int32_t rc = vek_flib_fft_r_i_f32_t_forward_half_zero(fft, src, buf, ws);
    if (rc < 0) return rc;
    split_from_interleaved(buf, buf, ir->partition_len);
    return 0;
}

}  // namespace

std::uint32_t vek_flib_pfft_round_up_to_nearest_pow_2(std::uint32_t x) {
    std::uint32_t v = x - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

std::uint32_t vek_flib_pfft_get_partition_count(std::uint32_t L, std::uint32_t B) {
    if (B == 0) return 0;
    return static_cast<std::uint32_t>(partition_count(L, B));
}

std::uint32_t vek_flib_pfftfilter_f32_t_sizeof(std::uint32_t L, std::uint32_t B) {
    if (!block_is_valid(B)) return 0;
    return object_size(sizeof(vek_flib_pfftfilter_f32_t), partition_count(L, B),
                       buffer_bytes(2ull * B, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32));
}

std::uint32_t vek_flib_pfftfilter_ir_f32_t_sizeof(std::uint32_t L, std::uint32_t B, std::uint8_t type) {
    if (!block_is_valid(B) || type > VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) return 0;
    return object_size(sizeof(vek_flib_pfftfilter_ir_f32_t), partition_count(L, B),
                       buffer_bytes(2ull * B, type));
}

std::uint32_t vek_flib_pfftfilter_f32_t_sizeof_workspace(std::uint32_t B, std::uint8_t type) {
    if (!block_is_valid(B) || type > VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) return 0;
    const std::uint32_t N = 2 * B;
    const std::uint32_t transform = vek_flib_fft_r_i_f32_t_sizeof_workspace(N);
    if (type == VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) return transform + 4;
    // Transform workspace, up to 12 bytes to the next 16-byte boundary, one spectrum of
    // N/2 + 1 bins and a time buffer of N/2 floats.
    return transform + 12 + sizeof(fc32) * (N / 2 + 1) + sizeof(float) * (N / 2);
}

std::int32_t vek_flib_pfftfilter_f32_t_initialize(vek_flib_pfftfilter_f32_t* ring, std::uint32_t L,
                                                  std::uint32_t B) {
    if (!ring || L == 0) return VEK_ERR_INVALID_ARG;
    const std::uint32_t size = vek_flib_pfftfilter_f32_t_sizeof(L, B);
    if (size == 0) return VEK_ERR_INVALID_ARG;
    if (!vek_is_aligned(ring, kVekPfftObjAlign)) return VEK_ERR_ALIGNMENT;

    const std::uint32_t N = 2 * B;
    ring->N = N;
    ring->P = static_cast<std::uint32_t>(partition_count(L, B));
    ring->half = N / 2;
    ring->head = 0;
    ring->slots = reinterpret_cast<fc32**>(reinterpret_cast<std::uint8_t*>(ring) + sizeof(*ring));
    place_buffers(ring, sizeof(*ring), ring->P, buffer_bytes(N, VEK_FLIB_PFFTFILTER_IR_TYPE_FC32), ring->slots);
    for (std::uint32_t p = 0; p < ring->P; ++p) vek_flib_array_zero_fc32(ring->slots[p], bins(ring));
    return 0;
}

std::int32_t vek_flib_pfftfilter_f32_t_deinitialize(vek_flib_pfftfilter_f32_t* ring) {
    if (!ring) return VEK_ERR_INVALID_ARG;
    ring->slots = nullptr;
    return 0;
}

std::int32_t vek_flib_pfftfilter_f32_t_reset(vek_flib_pfftfilter_f32_t* ring) {
    if (!ring_is_usable(ring)) return VEK_ERR_INVALID_ARG;
    for (std::uint32_t p = 0; p < ring->P; ++p) vek_flib_array_zero_fc32(ring->slots[p], bins(ring));
    return 0;
}

namespace {

// Every refusal of convolution_input, before anything changes.
std::int32_t check_output_side_input(const vek_flib_pfftfilter_f32_t* ring, const fc32* X,
                                     const vek_flib_pfftfilter_ir_f32_t* ir, const vek_flib_fft_r_i_f32_t* fft,
                                     const void* ws) {
    if (!ring_is_usable(ring) || !X || !ir_is_usable(ir)) return VEK_ERR_INVALID_ARG;
    if (!ir_fits_ring(ring, ir)) return VEK_ERR_INVALID_ARG;
    if (ir->type == VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) return ir->ready == ir->P ? 0 : VEK_ERR_BAD_FORMAT;
    if (!fft || !ws) return VEK_ERR_INVALID_ARG;
    if (!fft_has_size(fft, ring->N)) return VEK_ERR_BAD_FORMAT;
    return 0;
}

// convolution_input once its checks have passed.
std::int32_t add_input(vek_flib_pfftfilter_f32_t* ring, const fc32* X, const vek_flib_pfftfilter_ir_f32_t* ir,
                       const vek_flib_fft_r_i_f32_t* fft, void* ws) {
    if (ir->type == VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) {
        mac_input_spectra(ring, as_floats(X), ir);
        return 0;
    }

    // Types 0 and 1: transform each partition into the workspace's spectrum first.
    const std::uint32_t n = bins(ring);
    const std::uint32_t transform = vek_flib_fft_r_i_f32_t_sizeof_workspace(ring->N);
    const std::uintptr_t spectrum_at = static_cast<std::uintptr_t>(
        vek_round_up(reinterpret_cast<std::uintptr_t>(ws) + transform, kBufferAlign));
    fc32* spectrum = reinterpret_cast<fc32*>(spectrum_at);
    float* time = reinterpret_cast<float*>(spectrum + n);
    const std::int32_t exponent = ir->exponent;
    for (std::uint32_t p = 0; p < ir->P; ++p) {
        const float* taps = static_cast<const float*>(ir->partitions[p]);
        if (ir->type == VEK_FLIB_PFFTFILTER_IR_TYPE_I16) {
            vek_flib_array_denormalize_i16_f32(static_cast<const std::int16_t*>(ir->partitions[p]), time,
                                               exponent, ir->partition_len);
            taps = time;
        }
        const std::int32_t rc = vek_flib_fft_r_i_f32_t_forward_half_zero(fft, taps, as_floats(spectrum), ws);
        if (rc < 0) return rc;
        mac_interleaved(as_floats(X), as_floats(spectrum), as_floats(ring->slots[(ring->head + p) % ring->P]),
                        ring->half);
    }
    return 0;
}

}  // namespace

std::int32_t vek_flib_pfftfilter_f32_t_convolution_input(vek_flib_pfftfilter_f32_t* ring, const fc32* X,
                                                         const vek_flib_pfftfilter_ir_f32_t* ir,
                                                         const vek_flib_fft_r_i_f32_t* fft, void* ws) {
    const std::int32_t rc = check_output_side_input(ring, X, ir, fft, ws);
    if (rc < 0) return rc;
    return add_input(ring, X, ir, fft, ws);
}

std::int32_t vek_flib_pfftfilter_f32_t_convolution_input_pair(vek_flib_pfftfilter_f32_t* ring_a,
                                                              vek_flib_pfftfilter_f32_t* ring_b, const fc32* X,
                                                              const vek_flib_pfftfilter_ir_f32_t* ir_a,
                                                              const vek_flib_pfftfilter_ir_f32_t* ir_b,
                                                              const vek_flib_fft_r_i_f32_t* fft, void* ws) {
    std::int32_t rc = check_output_side_input(ring_a, X, ir_a, fft, ws);
    if (rc < 0) return rc;
    rc = check_output_side_input(ring_b, X, ir_b, fft, ws);
    if (rc < 0) return rc;
    if (ring_a != ring_b && ring_a->N == ring_b->N && ir_a->type == VEK_FLIB_PFFTFILTER_IR_TYPE_FC32 &&
        ir_b->type == VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) {
        mac_input_spectra_pair(ring_a, ring_b, as_floats(X), ir_a, ir_b);
        return 0;
    }
    rc = add_input(ring_a, X, ir_a, fft, ws);
    if (rc < 0) return rc;
    return add_input(ring_b, X, ir_b, fft, ws);
}

std::int32_t vek_flib_pfftfilter_f32_t_convolution_output(vek_flib_pfftfilter_f32_t* ring, float* out,
                                                          float* ola, const vek_flib_fft_r_i_f32_t* fft,
                                                          void* ws) {
    if (!ring_is_usable(ring) || !out || !ola || !fft || !ws) return VEK_ERR_INVALID_ARG;
    if (!fft_has_size(fft, ring->N)) return VEK_ERR_BAD_FORMAT;
    fc32* slot = ring->slots[ring->head];
    interleave_in_place(as_floats(slot), ring->half);
    const std::int32_t rc = vek_flib_fft_r_i_f32_t_inverse_ola(fft, as_floats(slot), out, ola, ws);
    if (rc < 0) {
        split_from_interleaved(as_floats(slot), as_floats(slot), ring->half);
        return rc;
    }
    vek_flib_array_zero_fc32(slot, bins(ring));
    ring->head = (ring->head + 1) % ring->P;
    return 0;
}

std::int32_t vek_flib_pfftfilter_f32_t_input_time(vek_flib_pfftfilter_f32_t* ring, const float* x,
                                                  const vek_flib_fft_r_i_f32_t* fft, void* ws) {
    if (!ring_is_usable(ring) || !x || !fft || !ws) return VEK_ERR_INVALID_ARG;
    if (!fft_has_size(fft, ring->N)) return VEK_ERR_BAD_FORMAT;
    // Transform first and advance only on success, so that a failure keeps the history.
    const std::uint32_t next = (ring->head + 1) % ring->P;
    float* slot = as_floats(ring->slots[next]);
    const std::int32_t rc = vek_flib_fft_r_i_f32_t_forward_half_zero(fft, x, slot, ws);
    if (rc < 0) return rc;
    split_from_interleaved(slot, slot, ring->half);
    ring->head = next;
    return 0;
}

std::int32_t vek_flib_pfftfilter_f32_t_input_freq(vek_flib_pfftfilter_f32_t* ring, const fc32* X) {
    if (!ring_is_usable(ring) || !X) return VEK_ERR_INVALID_ARG;
    ring->head = (ring->head + 1) % ring->P;
    split_from_interleaved(as_floats(X), as_floats(ring->slots[ring->head]), ring->half);
    return 0;
}

namespace {

std::int32_t check_input_side(const vek_flib_pfftfilter_f32_t* ring, const vek_flib_pfftfilter_ir_f32_t* ir,
                              const fc32* Y) {
    if (!ring_is_usable(ring) || !ir_is_usable(ir) || !Y) return VEK_ERR_INVALID_ARG;
    if (!ir_fits_ring(ring, ir)) return VEK_ERR_INVALID_ARG;
    if (!ir_spectra_ready(ir)) return VEK_ERR_BAD_FORMAT;
    return 0;
}

void accumulate_input_side(const vek_flib_pfftfilter_f32_t* ring, const vek_flib_pfftfilter_ir_f32_t* ir,
                           fc32* Y) {
    for (std::uint32_t p = 0; p < ir->P; ++p) {
        const std::uint32_t i = (ring->head + ring->P - p) % ring->P;
        mac_split_into_interleaved(as_floats(ring->slots[i]), static_cast<const float*>(ir->partitions[p]),
                                   as_floats(Y), ring->half);
    }
}

}  // namespace

std::int32_t vek_flib_pfftfilter_f32_t_process_acc(const vek_flib_pfftfilter_f32_t* ring,
                                                   const vek_flib_pfftfilter_ir_f32_t* ir, fc32* Y) {
    const std::int32_t rc = check_input_side(ring, ir, Y);
    if (rc < 0) return rc;
    accumulate_input_side(ring, ir, Y);
    return 0;
}

std::int32_t vek_flib_pfftfilter_f32_t_process(const vek_flib_pfftfilter_f32_t* ring,
                                               const vek_flib_pfftfilter_ir_f32_t* ir, fc32* Y) {
    const std::int32_t rc = check_input_side(ring, ir, Y);
    if (rc < 0) return rc;
    vek_flib_array_zero_fc32(Y, bins(ring));
    accumulate_input_side(ring, ir, Y);
    return 0;
}

std::int32_t vek_flib_pfftfilter_ir_f32_t_initialize(vek_flib_pfftfilter_ir_f32_t* ir, std::uint32_t L,
                                                     std::uint32_t B, std::uint8_t type) {
    if (!ir || type > VEK_FLIB_PFFTFILTER_IR_TYPE_FC32 || L == 0) return VEK_ERR_INVALID_ARG;
    const std::uint32_t size = vek_flib_pfftfilter_ir_f32_t_sizeof(L, B, type);
    if (size == 0) return VEK_ERR_INVALID_ARG;
    if (!vek_is_aligned(ir, kVekPfftObjAlign)) return VEK_ERR_ALIGNMENT;

    const std::uint32_t N = 2 * B;
    ir->type = type;
    ir->exponent = 0;
    ir->L = L;
    ir->N = N;
    ir->P = static_cast<std::uint32_t>(partition_count(L, B));
    ir->partition_len = N / 2;
    ir->ready = 0;
    ir->partitions = reinterpret_cast<void**>(reinterpret_cast<std::uint8_t*>(ir) + sizeof(*ir));
    const std::uint64_t S = buffer_bytes(N, type);
    place_buffers(ir, sizeof(*ir), ir->P, S, ir->partitions);
    for (std::uint32_t p = 0; p < ir->P; ++p) std::memset(ir->partitions[p], 0, static_cast<std::size_t>(S));
    return 0;
}

std::int32_t vek_flib_pfftfilter_ir_f32_t_deinitialize(vek_flib_pfftfilter_ir_f32_t* ir) {
    if (!ir) return VEK_ERR_INVALID_ARG;
    ir->partitions = nullptr;
    return 0;
}

std::int32_t vek_flib_pfftfilter_ir_f32_t_set_ir(vek_flib_pfftfilter_ir_f32_t* ir, const void* taps,
                                                 std::int32_t exponent, const vek_flib_fft_r_i_f32_t* fft,
                                                 void* ws) {
    if (!ir_is_usable(ir) || !taps) return VEK_ERR_INVALID_ARG;

    if (ir->type == VEK_FLIB_PFFTFILTER_IR_TYPE_I16) {
        // The conversion at every convolution scales by 2^-exponent for 0 .. 30.
        if (exponent < 0 || exponent > 30) return VEK_ERR_INVALID_ARG;
        ir->exponent = static_cast<std::uint16_t>(exponent);
        copy_taps(ir, static_cast<const std::int16_t*>(taps));
        return 0;
    }
    const float* f = static_cast<const float*>(taps);
    if (ir->type == VEK_FLIB_PFFTFILTER_IR_TYPE_F32 || !fft) {
        // Float taps, or spectra prepared later: keep the time samples.
        ir->exponent = static_cast<std::uint16_t>(exponent);
        ir->ready = 0;
        copy_taps(ir, f);
        return 0;
    }

    // Spectra now. The response counts as ready only once every partition is transformed.
    if (!fft_has_size(fft, ir->N)) return VEK_ERR_BAD_FORMAT;
    if (!ws) return VEK_ERR_INVALID_ARG;
    ir->ready = 0;
    const std::uint32_t n = ir->partition_len;
    for (std::uint32_t p = 0; p + 1 < ir->P; ++p) {
        const std::int32_t rc = transform_partition(ir, p, f + std::size_t{p} * n, fft, ws);
        if (rc < 0) return rc;
    }
    const std::uint32_t last = ir->P - 1;
    const std::uint32_t t = last_partition_taps(ir);
    float* buf = static_cast<float*>(ir->partitions[last]);
    vek_flib_array_copy_f32(f + std::size_t{last} * n, buf, t);
    vek_flib_array_zero_f32(buf + t, n - t);
    const std::int32_t rc = transform_partition(ir, last, buf, fft, ws);
    if (rc < 0) return rc;
    ir->ready = ir->P;
    return 0;
}

std::int32_t vek_flib_pfftfilter_ir_f32_t_delayed_process(vek_flib_pfftfilter_ir_f32_t* ir,
                                                          std::uint32_t max_count,
                                                          const vek_flib_fft_r_i_f32_t* fft, void* ws) {
    if (!ir_is_usable(ir)) return VEK_ERR_INVALID_ARG;
    // Samples of types 0 and 1 are used as they are; there is nothing to prepare.
    if (ir->type != VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) return 0;
    const std::uint32_t pending = ir->P - ir->ready;
    const std::uint32_t k = max_count < pending ? max_count : pending;
    if (k == 0) return 0;
    if (!fft || !ws) return VEK_ERR_INVALID_ARG;
    if (!fft_has_size(fft, ir->N)) return VEK_ERR_BAD_FORMAT;
    for (std::uint32_t i = 0; i < k; ++i) {
        const float* own = static_cast<const float*>(ir->partitions[ir->ready]);
        const std::int32_t rc = transform_partition(ir, ir->ready, own, fft, ws);
        if (rc < 0) return rc;
        ++ir->ready;
    }
    return 0;
}

std::uint32_t vek_flib_pfftfilter_ir_f32_t_is_ready(const vek_flib_pfftfilter_ir_f32_t* ir) {
    if (!ir) return 0;
    if (ir->type != VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) return 1;
    return ir->ready == ir->P ? 1 : 0;
}

std::uint32_t vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(const vek_flib_pfftfilter_ir_f32_t* ir) {
    if (!ir || ir->type != VEK_FLIB_PFFTFILTER_IR_TYPE_FC32) return 0;
    return ir->P - ir->ready;
}
