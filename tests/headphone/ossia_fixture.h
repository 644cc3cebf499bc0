// Headphone virtualizer test fixtures: packed room-response and headphone-EQ records,
// instances in guarded caller memory, block loops and double-precision references.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "headphone/vek-ossia-api.h"
#include "headphone/vek-ossia-downmix.h"
#include "headphone/vek-ossia.h"
#include "support/guarded_buffer.h"
#include "support/reference.h"

namespace vek_test::ossia {

inline VEK_OSSIA_CreateData create_data(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint32_t L,
                                        std::uint32_t H, std::uint32_t B) {
    VEK_OSSIA_CreateData cd{};
    cd.bankChannels[0] = c0;
    cd.bankChannels[1] = c1;
    cd.bankChannels[2] = c2;
    cd.irLength = L;
    cd.hpeqLength = H;
    cd.blockSize = B;
    return cd;
}

// The postmix's create data: 8, 3 and 3 channels, 1024 taps, EQ of 128, blocks of 512.
inline VEK_OSSIA_CreateData postmix_create_data() { return create_data(8, 3, 3, 1024, 128, 512); }

template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A room-response record: 2N responses of T i16 taps, each with its exponent.
struct BrirRecord {
    std::uint8_t uuid[16] = {};
    std::uint32_t mask = 0;
    std::int32_t N = 0;
    std::int32_t T = 0;
    std::uint32_t rate = 48000;
    std::int32_t preGain = 0;
    std::int32_t cutoff = 230;
    std::vector<std::int16_t> exps;               // 2N
    std::vector<std::vector<std::int16_t>> taps;  // 2N x T

    BrirRecord(std::uint32_t m, std::int32_t t, std::uint8_t id = 1)
        : mask(m), N(std::popcount(m)), T(t), exps(2 * std::size_t(N), 15),
          taps(2 * std::size_t(N), std::vector<std::int16_t>(t > 0 ? t : 0, 0)) {
        for (int i = 0; i < 16; ++i) uuid[i] = static_cast<std::uint8_t>(id * 16 + i);
    }
    // The bytes the record holds: its head, exponents and taps as built, whatever the head
    // fields were edited to.
    std::size_t size() const {
        std::size_t n = 40 + 2 * exps.size();
        for (const auto& t : taps) n += 2 * t.size();
        return n;
    }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> b(size());
        std::memcpy(b.data(), uuid, 16);
        put(b, 16, mask);
        put(b, 20, N);
        put(b, 24, T);
        put(b, 28, rate);
        put(b, 32, preGain);
        put(b, 36, cutoff);
        for (std::size_t k = 0; k < exps.size(); ++k) put(b, 40 + 2 * k, exps[k]);
        const std::size_t at = 40 + 2 * exps.size();
        for (std::size_t j = 0; j < taps.size(); ++j)
            for (std::size_t i = 0; i < taps[j].size(); ++i) put(b, at + 2 * (j * taps[j].size() + i), taps[j][i]);
        return b;
    }
    // Response j (2c left, 2c + 1 right) in double.
    std::vector<double> response(std::size_t j) const {
        std::vector<double> h(taps[j].size());
        for (std::size_t i = 0; i < h.size(); ++i) h[i] = std::ldexp(static_cast<double>(taps[j][i]), -exps[j]);
        return h;
    }
    void randomize(std::uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> d(-32768, 32767);
        for (auto& t : taps)
            for (auto& v : t) v = static_cast<std::int16_t>(d(rng));
    }
};

// A headphone-EQ record of P taps per ear.
struct HpeqRecord {
    std::uint8_t uuid[16] = {};
    std::uint32_t rate = 48000;
    std::int32_t P = 0;
    std::int16_t exps[2] = {15, 15};
    std::vector<std::int16_t> taps[2];

    explicit HpeqRecord(std::int32_t p, std::uint8_t id = 9) : P(p) {
        for (int i = 0; i < 16; ++i) uuid[i] = static_cast<std::uint8_t>(id * 16 + i);
        for (auto& t : taps) t.assign(p > 0 ? p : 0, 0);
    }
    std::size_t size() const { return 28 + 2 * (taps[0].size() + taps[1].size()); }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> b(size());
        std::memcpy(b.data(), uuid, 16);
        put(b, 16, rate);
        put(b, 20, P);
        put(b, 24, exps[0]);
        put(b, 26, exps[1]);
        for (int e = 0; e < 2; ++e)
            for (std::size_t i = 0; i < taps[e].size(); ++i) put(b, 28 + 2 * (e * taps[e].size() + i), taps[e][i]);
        return b;
    }
    std::vector<double> response(int e) const {
        std::vector<double> h(taps[e].size());
        for (std::size_t i = 0; i < h.size(); ++i) h[i] = std::ldexp(static_cast<double>(taps[e][i]), -exps[e]);
        return h;
    }
};

// Bytes in a heap buffer of exactly their size, so that a read past the end traps under
// AddressSanitizer.
struct ExactBytes {
    explicit ExactBytes(const std::vector<std::uint8_t>& b) : n(b.size()), p(new std::uint8_t[b.size()]) {
        std::memcpy(p.get(), b.data(), n);
    }
    std::size_t n;
    std::unique_ptr<std::uint8_t[]> p;
};

// An instance carved from a guarded block of exactly its size query, with a guarded
// workspace of exactly its size query.
struct Instance {
    explicit Instance(const VEK_OSSIA_CreateData& c, std::size_t offset = 4)
        : cd(c), mem(VEK_OSSIA_GetSizeof(&c), offset, 64, 0x5A), ws(VEK_OSSIA_GetSizeofWs(&c), offset, 64, 0x33) {
        EXPECT_GT(mem.size(), 0u);
        EXPECT_EQ(VEK_OSSIA_Create(&inst, mem.data(), nullptr, &cd), VEK_OK);
    }
    VEK_OSSIA_Object* o() const { return static_cast<VEK_OSSIA_Object*>(inst); }
    std::uint32_t B() const { return cd.blockSize; }
    std::int32_t load(const BrirRecord& r) {
        ExactBytes b(r.bytes());
        return VEK_OSSIA_SetBrirCfg(inst, b.p.get(), static_cast<std::uint32_t>(b.n), ws.data());
    }
    std::int32_t load(const HpeqRecord& r) {
        ExactBytes b(r.bytes());
        return VEK_OSSIA_SetHpeqCfg(inst, b.p.get(), static_cast<std::uint32_t>(b.n), ws.data());
    }
    std::vector<std::uint8_t> snapshot() const { return {mem.data(), mem.data() + mem.size()}; }
    bool guards() const { return mem.GuardsIntact() && ws.GuardsIntact(); }

    // One block: the nch inputs (B samples each) are copied into fresh heap blocks of
    // exactly B floats, and the pointer array holds exactly nch entries.
    std::int32_t block(const std::vector<std::vector<float>>& x, std::size_t at, std::uint32_t mask,
                       std::vector<float>& L, std::vector<float>& R) {
        const std::uint32_t n = B();
        std::vector<std::unique_ptr<float[]>> planes;
        auto ptrs = std::make_unique<float*[]>(x.size());
        for (std::size_t c = 0; c < x.size(); ++c) {
            planes.emplace_back(new float[n]);
            std::memcpy(planes.back().get(), x[c].data() + at, n * sizeof(float));
            ptrs[c] = planes.back().get();
        }
        std::vector<float> l(n, 7.0f), r(n, 7.0f);
        float* out[2] = {l.data(), r.data()};
        const std::int32_t rc = VEK_OSSIA_Process(inst, ptrs.get(), out, static_cast<std::int32_t>(x.size()), mask,
                                                  static_cast<std::int32_t>(n), ws.data());
        L.insert(L.end(), l.begin(), l.end());
        R.insert(R.end(), r.begin(), r.end());
        return rc;
    }
    // Runs every whole block of x; returns the first failure or 0.
    std::int32_t run(const std::vector<std::vector<float>>& x, std::uint32_t mask, std::vector<float>& L,
                     std::vector<float>& R) {
        const std::size_t blocks = x[0].size() / B();
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::int32_t rc = block(x, b * B(), mask, L, R);
            if (rc != VEK_OK) return rc;
        }
        return VEK_OK;
    }

    VEK_OSSIA_CreateData cd;
    GuardedBlock mem;
    GuardedBlock ws;
    void* inst = nullptr;
};

inline std::vector<std::vector<float>> random_signals(std::size_t nch, std::size_t n, std::uint32_t seed,
                                                      float amp = 1.0f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amp, amp);
    std::vector<std::vector<float>> x(nch, std::vector<float>(n));
    for (auto& c : x)
        for (auto& v : c) v = d(rng);
    return x;
}

inline std::vector<double> to_double(std::span<const float> x) { return {x.begin(), x.end()}; }

// Adds conv(x, h) (first y.size() samples) into y.
inline void add_convolution(std::vector<double>& y, std::span<const double> x, std::span<const double> h) {
    if (h.empty() || x.empty()) return;
    const std::vector<double> c = direct_convolution(x, h);
    for (std::size_t i = 0; i < y.size() && i < c.size(); ++i) y[i] += c[i];
}

inline double rms(std::span<const double> y) {
    double s = 0;
    for (double v : y) s += v * v;
    return std::sqrt(s / static_cast<double>(y.size()));
}

// Largest |a - b| over the reference length.
inline double max_error(std::span<const float> a, std::span<const double> b) {
    double e = 0;
    for (std::size_t i = 0; i < b.size(); ++i) e = std::max(e, std::fabs(static_cast<double>(a[i]) - b[i]));
    return e;
}

// The reverb in double precision, written as difference equations: the wet signal of
// one ear is the pre-gained input through y[n] = b x[n] + b x[n-1] - a1 y[n-1] and five
// all-passes v[n] = g v[n-M] + x[n], y[n] = (1 - g^2) v[n-M] - g x[n]. Each ear's output
// is its input plus its own wet signal plus 0.7 times the other ear's, d samples late.
inline std::vector<double> reverb_wet(std::span<const double> x, double gain, double b, double a1,
                                      const std::uint32_t len[5]) {
    static constexpr double kG[5] = {0.5, 0.45, 0.4, 0.35, 0.3};
    const std::size_t n = x.size();
    std::vector<double> w(n);
    double x1 = 0, y1 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double in = gain * x[i];
        w[i] = b * in + b * x1 - a1 * y1;
        x1 = in;
        y1 = w[i];
    }
    for (int s = 0; s < 5; ++s) {
        const double g = kG[s];
        std::vector<double> v(n), y(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double dv = i >= len[s] ? v[i - len[s]] : 0.0;
            v[i] = g * dv + w[i];
            y[i] = (1 - g * g) * dv - g * w[i];
        }
        w = y;
    }
    return w;
}

struct StereoRef {
    std::vector<double> l, r;
};
inline StereoRef reverb_ref(std::span<const double> xl, std::span<const double> xr, double gain, double b,
                            double a1, const std::uint32_t lenL[5], const std::uint32_t lenR[5], std::uint32_t d) {
    const std::vector<double> wl = reverb_wet(xl, gain, b, a1, lenL);
    const std::vector<double> wr = reverb_wet(xr, gain, b, a1, lenR);
    StereoRef o{std::vector<double>(xl.size()), std::vector<double>(xr.size())};
    for (std::size_t i = 0; i < xl.size(); ++i) {
        o.l[i] = xl[i] + wl[i] + (i >= d ? 0.7 * wr[i - d] : 0.0);
        o.r[i] = xr[i] + wr[i] + (i >= d ? 0.7 * wl[i - d] : 0.0);
    }
    return o;
}

// Low-pass coefficients of the reverb in closed form (bilinear, unity gain at DC).
struct LpfRef {
    double b, a1;
};
inline LpfRef lpf_ref(double hz, double fs) {
    const double K = 1.0 / std::tan(3.14159265358979323846 * hz / fs);
    return {1.0 / (1.0 + K), (1.0 - K) / (1.0 + K)};
}

}  // namespace vek_test::ossia
