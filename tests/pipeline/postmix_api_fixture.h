// A postmix API instance on caller memory and the records the postmix tests pass to it.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "pipeline/vek-ppp-tovra-postmix-api.h"
#include "pipeline/vek-tovra-postmix-api.h"
#include "vek-tovra.h"

namespace postmix_test {

struct Api {
    // h points into this block, so the block must neither move nor be resized while the instance
    // lives.
    std::vector<std::uint8_t> mem;
    void* h;
    // The default offset of 4 places the handle on an address that need not be a multiple of 8.
    // The 32 spare bytes keep the instance inside the block for offsets up to 32.
    explicit Api(std::size_t offset = 4) : mem(VEK_TovraPostmix_API_GetSizeof() + 32) {
        h = mem.data() + offset;
        EXPECT_EQ(VEK_TovraPostmix_API_Initialize(h), 0);
    }
    ~Api() { VEK_TovraPostmix_API_Deinitialize(h); }
    // A copied h would still point into the first object's memory, and both destructors would
    // deinitialise it.
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;
    std::int32_t set(std::uint32_t id, std::int32_t v) { return VEK_TovraPostmix_API_SetParam(h, id, &v); }
    std::int32_t set64(std::uint32_t id, std::uint64_t v) { return VEK_TovraPostmix_API_SetParam(h, id, &v); }
    std::int32_t get(std::uint32_t id) {
        // The odd start value exposes a read that stored nothing. For a 16-bit id its upper half
        // may remain in the result, so such callers mask with 0xffff.
        std::int32_t v = -12345;
        EXPECT_GE(VEK_TovraPostmix_API_GetParam(h, id, &v), 0) << std::hex << id;
        return v;
    }
    std::uint64_t get64(std::uint32_t id) {
        std::uint64_t v = 0;
        EXPECT_EQ(VEK_TovraPostmix_API_GetParam(h, id, &v), 0);
        return v;
    }
    // These three reach into the live instance, so tests can compare recorded and applied state.
    // The pointers end with the Api object.
    VEK_TovraApiSlot* slot() { return vek_api_slot(h, 0); }
    VEK_TovraPostmix* core() { return static_cast<VEK_TovraPostmix*>(slot()->core); }
    VEK_TovraPostmixApiState* state() { return static_cast<VEK_TovraPostmixApiState*>(slot()->extra); }
    // Planar float channels through Process.
    std::int32_t run(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, std::int32_t n,
                     std::size_t at = 0) {
        // At most eight channels each way; unused entries stay null. Every channel must hold at
        // least at + n samples.
        const void* ip[8] = {};
        void* op[8] = {};
        for (std::size_t c = 0; c < in.size(); ++c) ip[c] = in[c].data() + at;
        for (std::size_t c = 0; c < out.size(); ++c) op[c] = out[c].data() + at;
        return VEK_TovraPostmix_API_Process(h, ip, 1, VEK_PCM_FORMAT_F32, op, 1, VEK_PCM_FORMAT_F32, n);
    }
};

template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
    // memcpy allows any byte offset. The type of T sets how many bytes are written, so 16-bit
    // fields need an explicit template argument, and at + sizeof v must lie within b.
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A room-response record of the channels of mask with T taps each (40 + 4N + 4NT bytes).
inline std::vector<std::uint8_t> brir_record(std::uint32_t mask, std::int32_t taps, std::uint8_t id,
                                             std::uint32_t seed = 1) {
    const std::int32_t n = std::popcount(mask);
    // Two channels of 64 taps give 40 + 8 + 512 = 560 bytes. A count of zero or less yields the
    // header and exponents without coefficients.
    std::vector<std::uint8_t> b(40 + 4 * std::size_t(n) + 4 * std::size_t(n) * std::size_t(taps > 0 ? taps : 0));
    // The identifier bytes run upward from id * 16, so id 7 gives 112 to 127, and ids 0 to 15
    // share no byte.
    for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(id * 16 + i);
    put(b, 16, mask);
    put(b, 20, n);
    put(b, 24, taps);
    put<std::uint32_t>(b, 28, 48000);
    put<std::int32_t>(b, 32, 0);
    put<std::int32_t>(b, 36, 230);
    // Two 16-bit exponents per channel, which is why this part takes 4N bytes and the coefficients
    // start at 40 + 4N.
    for (int k = 0; k < 2 * n; ++k) put<std::int16_t>(b, 40 + 2 * std::size_t(k), 15);
    // A fixed seed makes the record repeatable; different seeds let a test tell records apart by
    // their coefficients.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-20000, 20000);
    for (std::size_t at = 40 + 4 * std::size_t(n); at + 1 < b.size(); at += 2)
        put(b, at, static_cast<std::int16_t>(d(rng)));
    return b;
}

// A headphone-EQ record of P taps per ear (28 + 4P bytes).
inline std::vector<std::uint8_t> hpeq_record(std::int32_t taps, std::uint8_t id) {
    // taps must not be negative here: the conversion to size_t would turn it into a huge size.
    std::vector<std::uint8_t> b(28 + 4 * std::size_t(taps));
    for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(id + i);
    put<std::uint32_t>(b, 16, 48000);
    put(b, 20, taps);
    put<std::int16_t>(b, 24, 15);
    put<std::int16_t>(b, 26, 15);
    if (taps > 0) {
        // Each ear gets a single non-zero first tap. The second ear starts after taps 16-bit
        // values, so with 4 taps the two land at bytes 28 and 36.
        put<std::int16_t>(b, 28, 16384);
        put<std::int16_t>(b, 28 + 2 * std::size_t(taps), 16384);
    }
    return b;
}

}  // namespace postmix_test
