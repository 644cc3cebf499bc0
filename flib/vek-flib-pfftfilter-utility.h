// Uniformly partitioned FFT convolution with no latency beyond the block itself.
//
// A response of L taps is cut into P = ceil(L / B) partitions of B taps; every partition
// is convolved through an FFT of N = 2B points. Two objects do the work:
//
// - the impulse-response object holds the P partitions of one response, as 16-bit
//   samples with a block exponent, as float samples, or as spectra (which may also be
//   prepared a few partitions at a time after loading: "delayed" preparation);
// - the ring holds P half spectra of N/2 + 1 bins. In the output-side mode, slot
//   (head + p) mod P collects every contribution to the output block p blocks ahead;
//   in the input-side mode it holds the latest P input spectra, newest at head.
//
// Per block in the output-side mode: the caller transforms each input block with
// vek_flib_fft_r_i_f32_t_forward_half_zero, calls convolution_input once per input with
// that input's response (several inputs may share one ring; they then mix in the
// frequency domain; convolution_input_pair feeds one input to two rings, such as two
// ears, in one pass), and then convolution_output once, which overlap-adds the current
// slot into B output samples, clears it and advances the ring. The result is the exact
// linear convolution: output block b depends on input blocks 0 .. b.
//
// Spectra inside the objects (response partitions of type 2 and ring slots) are
// held split for the vector unit: bins 0 .. N/2 - 1 in groups of four, the four real
// parts followed by their four imaginary parts (8 floats a group, the same 8 floats the
// interleaved form gives those bins), and bin N/2 as re, im at floats N and N + 1. The
// spectra the caller passes in and gets back (X, Y) stay interleaved.
//
// Memory: each object lives in caller memory of its size query, which must start at a
// boundary of kVekPfftObjAlign bytes (4 on i686, the pointer size on x86-64); the header
// is followed by its pointer table and then the P buffers, each at a 16-byte boundary.
// Nothing allocates. The caller owns the overlap buffer of N/2 floats passed to
// convolution_output: it zeroes it at the start and again together with reset.
//
// Checks: initialize refuses L = 0 and a block length that is not a power of two of at
// least 8 (or whose objects would not fit a 32-bit size). Every operation refuses, before
// it changes anything, an FFT instance whose size is not the objects' N and a response
// whose N differs from the ring's or that has more partitions than the ring has slots
// (a shorter response is convolved correctly).
#pragma once

#include <cstdint>

#include "flib/vek-flib-common.h"
#include "flib/vek-flib-fft-r-i-f32.h"

// Storage types of an impulse-response object.
inline constexpr std::uint8_t VEK_FLIB_PFFTFILTER_IR_TYPE_I16 = 0;   // N/2 i16 taps per partition
inline constexpr std::uint8_t VEK_FLIB_PFFTFILTER_IR_TYPE_F32 = 1;   // N/2 float taps per partition
inline constexpr std::uint8_t VEK_FLIB_PFFTFILTER_IR_TYPE_FC32 = 2;  // N/2 + 1 bins per partition

// The ring of P half spectra.
struct vek_flib_pfftfilter_f32_t {
    std::uint32_t N;     // FFT size
    std::uint32_t P;     // number of slots
    std::uint32_t half;  // N/2; each slot holds half + 1 bins
    std::uint32_t head;  // slot that the next output step emits (output side) or newest input
    fc32** slots;        // table of P slot pointers, behind the header
};

// One impulse response in P partitions.
struct vek_flib_pfftfilter_ir_f32_t {
    std::uint8_t type;            // storage type, fixed at initialize
    std::uint16_t exponent;       // type 0: tap value x 2^-exponent
    std::uint32_t L;              // response length in taps
    std::uint32_t N;              // FFT size
    std::uint32_t P;              // number of partitions
    std::uint32_t partition_len;  // N/2 taps per partition
    std::uint32_t ready;          // type 2: partitions already transformed
    void** partitions;            // table of P partition pointers, behind the header
};

// Both objects must start at this boundary.
inline constexpr std::uintptr_t kVekPfftObjAlign =
    alignof(vek_flib_pfftfilter_ir_f32_t) > 4 ? alignof(vek_flib_pfftfilter_ir_f32_t) : 4;
static_assert(alignof(vek_flib_pfftfilter_f32_t) <= kVekPfftObjAlign);
static_assert(sizeof(void*) != 4 || sizeof(vek_flib_pfftfilter_f32_t) == 20);
static_assert(sizeof(void*) != 4 || sizeof(vek_flib_pfftfilter_ir_f32_t) == 28);

// Smallest power of two >= x for 1 <= x <= 2^31; 0 for x = 0 (and for x above 2^31).
std::uint32_t vek_flib_pfft_round_up_to_nearest_pow_2(std::uint32_t x);
// ceil(L / B), exact for every L; 0 for B = 0.
std::uint32_t vek_flib_pfft_get_partition_count(std::uint32_t L, std::uint32_t B);

// Size queries. They return 0 for a block length that initialize refuses and for objects
// whose size does not fit 32 bits; L = 0 gives the size of an empty object.
std::uint32_t vek_flib_pfftfilter_f32_t_sizeof(std::uint32_t L, std::uint32_t B);
std::uint32_t vek_flib_pfftfilter_ir_f32_t_sizeof(std::uint32_t L, std::uint32_t B, std::uint8_t type);
// Scratch for one call: the transform workspace for type 2 (convolution_output, set_ir,
// delayed_process and input_time use it too); for types 0 and 1 the transform workspace
// followed by one spectrum and one time buffer. 0 for a refused block length or type.
std::uint32_t vek_flib_pfftfilter_f32_t_sizeof_workspace(std::uint32_t B, std::uint8_t type);

// Ring. initialize: null ring, L = 0 or a refused B -> VEK_ERR_INVALID_ARG; misaligned ring
// -> VEK_ERR_ALIGNMENT; clears every slot and sets head to 0.
std::int32_t vek_flib_pfftfilter_f32_t_initialize(vek_flib_pfftfilter_f32_t* ring, std::uint32_t L,
                                                  std::uint32_t B);
std::int32_t vek_flib_pfftfilter_f32_t_deinitialize(vek_flib_pfftfilter_f32_t* ring);
// Clears every bin of every slot; head is kept.
std::int32_t vek_flib_pfftfilter_f32_t_reset(vek_flib_pfftfilter_f32_t* ring);

// Output side. convolution_input adds X (N/2 + 1 bins, 16-byte aligned) times every
// partition of ir into the slots from head on; a type 2 response that is not ready ->
// VEK_ERR_BAD_FORMAT with the ring unchanged. Types 0 and 1 transform each partition
// again with fft in ws.
std::int32_t vek_flib_pfftfilter_f32_t_convolution_input(vek_flib_pfftfilter_f32_t* ring, const fc32* X,
                                                         const vek_flib_pfftfilter_ir_f32_t* ir,
                                                         const vek_flib_fft_r_i_f32_t* fft, void* ws);
// One spectrum into two rings, as a pair of ears takes it: the same as
// convolution_input(ring_a, X, ir_a, fft, ws) followed by convolution_input(ring_b, X,
// ir_b, fft, ws), bit for bit, except that every check on both is made before either ring
// changes. With two distinct rings of one FFT size and two responses of spectra, X is
// split once and every pass over it feeds both rings.
std::int32_t vek_flib_pfftfilter_f32_t_convolution_input_pair(vek_flib_pfftfilter_f32_t* ring_a,
                                                              vek_flib_pfftfilter_f32_t* ring_b, const fc32* X,
                                                              const vek_flib_pfftfilter_ir_f32_t* ir_a,
                                                              const vek_flib_pfftfilter_ir_f32_t* ir_b,
                                                              const vek_flib_fft_r_i_f32_t* fft, void* ws);
// Writes N/2 output samples (overlap-added with ola), clears the current slot and
// advances head. A failed inverse is returned with ring, out and ola unchanged.
std::int32_t vek_flib_pfftfilter_f32_t_convolution_output(vek_flib_pfftfilter_f32_t* ring, float* out,
                                                          float* ola, const vek_flib_fft_r_i_f32_t* fft,
                                                          void* ws);

// Input side. input_time transforms N/2 samples into the next slot and then makes it the
// newest; input_freq copies a spectrum there. process_acc adds
// sum over p of slot[(head - p) mod P] x partition p into Y (N/2 + 1 bins, 16-byte
// aligned); process clears Y first. Both need a ready type 2 response
// (VEK_ERR_BAD_FORMAT otherwise, Y untouched).
std::int32_t vek_flib_pfftfilter_f32_t_input_time(vek_flib_pfftfilter_f32_t* ring, const float* x,
                                                  const vek_flib_fft_r_i_f32_t* fft, void* ws);
std::int32_t vek_flib_pfftfilter_f32_t_input_freq(vek_flib_pfftfilter_f32_t* ring, const fc32* X);
std::int32_t vek_flib_pfftfilter_f32_t_process_acc(const vek_flib_pfftfilter_f32_t* ring,
                                                   const vek_flib_pfftfilter_ir_f32_t* ir, fc32* Y);
std::int32_t vek_flib_pfftfilter_f32_t_process(const vek_flib_pfftfilter_f32_t* ring,
                                               const vek_flib_pfftfilter_ir_f32_t* ir, fc32* Y);

// Impulse-response object. initialize: null object, type above 2, L = 0 or a refused B
// -> VEK_ERR_INVALID_ARG; misaligned object -> VEK_ERR_ALIGNMENT; zeroes every partition.
std::int32_t vek_flib_pfftfilter_ir_f32_t_initialize(vek_flib_pfftfilter_ir_f32_t* ir, std::uint32_t L,
                                                     std::uint32_t B, std::uint8_t type);
std::int32_t vek_flib_pfftfilter_ir_f32_t_deinitialize(vek_flib_pfftfilter_ir_f32_t* ir);
// Loads L taps (i16 for type 0, float otherwise) in place of the old response.
// Type 0 needs an exponent in 0 .. 30 (VEK_ERR_INVALID_ARG otherwise). Type 2 with an
// FFT instance transforms every partition now and is ready when this returns 0; with a
// null instance it keeps the taps and is pending until delayed_process has transformed
// them all.
std::int32_t vek_flib_pfftfilter_ir_f32_t_set_ir(vek_flib_pfftfilter_ir_f32_t* ir, const void* taps,
                                                 std::int32_t exponent, const vek_flib_fft_r_i_f32_t* fft,
                                                 void* ws);
// Transforms up to max_count pending partitions, in index order. Nothing to do for types
// 0 and 1.
std::int32_t vek_flib_pfftfilter_ir_f32_t_delayed_process(vek_flib_pfftfilter_ir_f32_t* ir,
                                                          std::uint32_t max_count,
                                                          const vek_flib_fft_r_i_f32_t* fft, void* ws);
// 1 when every partition is usable (types 0 and 1 always), else 0.
std::uint32_t vek_flib_pfftfilter_ir_f32_t_is_ready(const vek_flib_pfftfilter_ir_f32_t* ir);
// Partitions still pending (type 2), 0 for types 0 and 1.
std::uint32_t vek_flib_pfftfilter_ir_f32_t_get_delayed_partitions(const vek_flib_pfftfilter_ir_f32_t* ir);
