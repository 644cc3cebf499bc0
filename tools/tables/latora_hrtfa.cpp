// Writes effects/surround/bix_latora_init32k.cpp, bix_latora_init44k.cpp and
// bix_latora_init48k.cpp: the wide-surround stage's per-rate tables.
//
// Each file holds the rate's 180 Hz handset high-pass (a fixed section, carried here as
// given) and the rate's 128-value filter spectrum kHRTFA, designed here. The spectrum is
// that of a causal FIR g[0..63], in the layout the stage multiplies by: H[k] = Re G[k]
// for k = 0..64 and H[128 - k] = -Im G[k] for k = 1..63, with G[k] = sum_n g[n]
// e^(-j 2 pi k n / 128). So X (H[k] - j H[128 - k]) = X G[k], and the overlap-save step of
// the stage is an exact linear convolution with g.
//
// Design, per rate:
//   - Eight values of the spectrum are fixed (bins 0, 1, 2, 63, 64 of the real parts and
//     bins 1, 2, 63 of the imaginary parts); they are linear equality constraints on g.
//   - The magnitude profile is a monotone piecewise cubic in dB through anchors: the fixed
//     bins' own magnitudes and the stated mid-band levels (-9.7 dB at 4 kHz for 32 kHz,
//     -6.8 dB at 4 kHz for 44.1 kHz, -6.5 dB from 4 to 8 kHz for 48 kHz).
//   - g minimises the squared distance of |G| to the profile over bins 0..64, found by
//     alternating projections: the target takes the profile's magnitude and the current
//     phase, then g is the equality-constrained least-squares fit to it (on the 128-point
//     grid the fit's normal matrix is 128 times the identity, so each step is well posed).
//   - The spectrum is evaluated in double and rounded to float; the fixed values are then
//     written exactly as given.
//
// Usage: vek_gen_latora_hrtfa <output directory> (normally effects/surround); it prints
// the design figures of each rate to stderr.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tables/pchip.h"

namespace {

constexpr int kN = 128;   // transform points
constexpr int kTaps = 64;  // FIR length
constexpr int kBins = kN / 2 + 1;
constexpr double kPi = 3.14159265358979323846;

struct Fixed {
    int index;  // position in the 128-value table
    const char* text;  // the value as written in the table source
};

struct RateDesign {
    const char* tag;      // file suffix and table suffix: 32k, 44k, 48k
    const char* rateText;  // for the comments
    double fs;
    std::array<Fixed, 8> fixed;
    std::vector<std::array<double, 2>> midAnchors;  // {frequency in Hz, level in dB}
    std::array<const char*, 6> highPass;  // b0, b1, b2, a1, a2, gain
};

const RateDesign kRates[3] = {
    {"32k", "32 kHz", 32000.0,
     {{{0, "-0.34586915"}, {1, "-0.34439006"}, {2, "-0.34294608"}, {63, "-0.43448043"},
       {64, "-0.43568748"}, {65, "0.0035135145"}, {126, "-0.0015356998"},
       {127, "-0.002108318"}}},
     {{4000.0, -9.7}},
     {"0.4088993", "-0.8177986", "0.4088993", "1.9500276", "-0.95124614", "2.3852289"}},
    {"44k", "44.1 kHz", 44100.0,
     {{{0, "-0.48199806"}, {1, "-0.47830716"}, {2, "-0.4789026"}, {63, "-0.59972864"},
       {64, "-0.60130805"}, {65, "0.004277207"}, {126, "-0.0016140653"},
       {127, "-0.0026174497"}}},
     {{4000.0, -6.8}},
     {"0.40941104", "-0.8188221", "0.40941104", "1.9637355", "-0.9643814", "2.3986387"}},
    {"48k", "48 kHz", 48000.0,
     {{{0, "-0.50154954"}, {1, "-0.49388832"}, {2, "-0.49833664"}, {63, "-0.36011666"},
       {64, "-0.3560457"}, {65, "-0.03688117"}, {126, "-0.00371256"},
       {127, "-0.0031281048"}}},
     {{4000.0, -6.5}, {8000.0, -6.5}},
     {"0.4095221", "-0.8190442", "0.4095221", "1.9666814", "-0.9672274", "2.401524"}},
};

// ---- small dense linear algebra ------------------------------------------------------

using Matrix = std::vector<std::vector<double>>;

// LU factorisation with partial pivoting, in place; perm receives the row order.
void lu_factor(Matrix& a, std::vector<int>& perm) {
    const int n = static_cast<int>(a.size());
    perm.resize(n);
    for (int i = 0; i < n; ++i) perm[i] = i;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
        std::swap(a[k], a[p]);
        std::swap(perm[k], perm[p]);
        for (int i = k + 1; i < n; ++i) {
            a[i][k] /= a[k][k];
            for (int j = k + 1; j < n; ++j) a[i][j] -= a[i][k] * a[k][j];
        }
    }
}

std::vector<double> lu_solve(const Matrix& lu, const std::vector<int>& perm,
                             const std::vector<double>& b) {
    const int n = static_cast<int>(lu.size());
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        double s = b[perm[i]];
        for (int j = 0; j < i; ++j) s -= lu[i][j] * x[j];
        x[i] = s;
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = x[i];
        for (int j = i + 1; j < n; ++j) s -= lu[i][j] * x[j];
        x[i] = s / lu[i][i];
    }
    return x;
}

// ---- the spectrum of g --------------------------------------------------------------

// Row of the real part (part 0) or of the imaginary part (part 1) of bin k.
std::vector<double> spectrum_row(int k, int part) {
    std::vector<double> r(kTaps);
    for (int n = 0; n < kTaps; ++n) {
        const double w = 2.0 * kPi * double((k * n) % kN) / kN;
        r[n] = part == 0 ? std::cos(w) : -std::sin(w);
    }
    return r;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

// The table entry at index i as a linear function of g: its row.
std::vector<double> table_row(int i) {
    if (i <= kN / 2) return spectrum_row(i, 0);
    std::vector<double> r = spectrum_row(kN - i, 1);
    for (double& v : r) v = -v;
    return r;
}

// ---- the magnitude profile ----------------------------------------------------------

using Anchor = table_gen::PchipAnchor;  // {frequency in Hz, level in dB}

double fixed_value(const RateDesign& r, int index) {
    for (const Fixed& f : r.fixed)
        if (f.index == index) return double(std::stof(f.text));
    return 0.0;
}

// |G[k]| in dB at a bin whose real and imaginary parts are both fixed.
double fixed_bin_db(const RateDesign& r, int k) {
    const double re = fixed_value(r, k);
    const double im = (k == 0 || k == kN / 2) ? 0.0 : -fixed_value(r, kN - k);
    return 20.0 * std::log10(std::hypot(re, im));
}

std::vector<Anchor> profile_anchors(const RateDesign& r) {
    const double df = r.fs / kN;
    std::vector<Anchor> a;
    for (int k : {0, 1, 2}) a.push_back({k * df, fixed_bin_db(r, k)});
    for (const auto& m : r.midAnchors) a.push_back({m[0], m[1]});
    for (int k : {63, 64}) a.push_back({k * df, fixed_bin_db(r, k)});
    return a;
}

// ---- the design ---------------------------------------------------------------------

struct Design {
    std::vector<double> g;
    std::vector<double> profile;  // linear target magnitude per bin
};

Design design(const RateDesign& r) {
    const std::vector<Anchor> anchors = profile_anchors(r);
    const double df = r.fs / kN;
    Design d;
    d.profile.resize(kBins);
    for (int k = 0; k < kBins; ++k) d.profile[k] = std::pow(10.0, table_gen::pchip_at(anchors, k * df) / 20.0);

    // Normal equations of the weighted fit over bins 0..64 (bins 1..63 stand for two bins
    // of the full spectrum), bordered by the constraints.
    constexpr int kCons = 8;
    const int n = kTaps + kCons;
    Matrix a(n, std::vector<double>(n, 0.0));
    std::vector<std::vector<double>> rows[2];
    std::vector<double> weight(kBins);
    for (int k = 0; k < kBins; ++k) {
        weight[k] = (k == 0 || k == kN / 2) ? 1.0 : 2.0;
        rows[0].push_back(spectrum_row(k, 0));
        rows[1].push_back(spectrum_row(k, 1));
    }
    for (int k = 0; k < kBins; ++k)
        for (int part = 0; part < 2; ++part)
            for (int i = 0; i < kTaps; ++i)
                for (int j = 0; j < kTaps; ++j)
                    a[i][j] += weight[k] * rows[part][k][i] * rows[part][k][j];
    for (int c = 0; c < kCons; ++c) {
        const std::vector<double> row = table_row(r.fixed[c].index);
        for (int i = 0; i < kTaps; ++i) {
            a[kTaps + c][i] = row[i];
            a[i][kTaps + c] = row[i];
        }
    }
    std::vector<int> perm;
    lu_factor(a, perm);

    // Start from a real, negative target (the sign the fixed values show) and let the
    // phase follow the fit.
    std::vector<double> tre(kBins), tim(kBins, 0.0);
    for (int k = 0; k < kBins; ++k) tre[k] = -d.profile[k];
    for (int it = 0; it < 2000; ++it) {
        std::vector<double> b(n, 0.0);
        for (int k = 0; k < kBins; ++k)
            for (int i = 0; i < kTaps; ++i)
                b[i] += weight[k] * (rows[0][k][i] * tre[k] + rows[1][k][i] * tim[k]);
        for (int c = 0; c < kCons; ++c) b[kTaps + c] = double(std::stof(r.fixed[c].text));
        const std::vector<double> x = lu_solve(a, perm, b);
        d.g.assign(x.begin(), x.begin() + kTaps);
        for (int k = 0; k < kBins; ++k) {
            const double re = dot(rows[0][k], d.g), im = dot(rows[1][k], d.g);
            const double mag = std::hypot(re, im);
            if (mag > 0.0) {
                tre[k] = d.profile[k] * re / mag;
                tim[k] = d.profile[k] * im / mag;
            }
        }
    }
    return d;
}

std::array<float, kN> table_of(const RateDesign& r, const std::vector<double>& g) {
    std::array<float, kN> t{};
    for (int i = 0; i < kN; ++i) t[i] = static_cast<float>(dot(table_row(i), g));
    for (const Fixed& f : r.fixed) t[f.index] = std::stof(f.text);
    return t;
}

void report(const RateDesign& r, const Design& d, const std::array<float, kN>& t) {
    double worst = 0.0;
    int worstBin = 0;
    for (int k = 0; k < kBins; ++k) {
        const double re = t[k];
        const double im = (k == 0 || k == kN / 2) ? 0.0 : -double(t[kN - k]);
        const double err = 20.0 * std::log10(std::hypot(re, im) / d.profile[k]);
        if (std::fabs(err) > std::fabs(worst)) {
            worst = err;
            worstBin = k;
        }
    }
    double fixedErr = 0.0;
    for (const Fixed& f : r.fixed)
        fixedErr = std::max(fixedErr, std::fabs(dot(table_row(f.index), d.g) - std::stod(f.text)));
    std::fprintf(stderr, "%s: worst profile error %+.4f dB at bin %d; fixed values met to %.2e;"
                 " g[0..3] = %.5f %.5f %.5f %.5f\n", r.rateText, worst, worstBin, fixedErr,
                 d.g[0], d.g[1], d.g[2], d.g[3]);
}

bool write_file(const std::string& dir, const RateDesign& r, const std::array<float, kN>& t) {
    const std::string path = dir + "/bix_latora_init" + r.tag + ".cpp";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(f,
                 "// Generated by tools/tables/latora_hrtfa.cpp; do not edit.\n"
                 "// Wide-surround stage tables at %s: the handset high-pass and the\n"
                 "// halfcomplex spectrum of the cross filter (a causal FIR of 64 taps).\n"
                 "#include \"effects/surround/bix_latora.h\"\n\n",
                 r.rateText);
    std::fprintf(f, "// {b0, b1, b2, a1, a2} with the feedback terms added, then the gain.\n");
    std::fprintf(f, "extern const float kHighPass180HzFilter%s[6] = {\n   ", r.tag);
    for (const char* v : r.highPass) std::fprintf(f, " %sf,", v);
    std::fprintf(f, "\n};\n\n");
    std::fprintf(f, "extern const float kHRTFA%s[kLatoraFftLen] = {\n", r.tag);
    for (int i = 0; i < kN; ++i)
        std::fprintf(f, "%s%.9gf,%s", i % 4 == 0 ? "    " : " ", double(t[i]),
                     i % 4 == 3 ? "\n" : "");
    std::fprintf(f, "};\n");
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    for (const RateDesign& r : kRates) {
        const Design d = design(r);
        const std::array<float, kN> t = table_of(r, d.g);
        report(r, d, t);
        if (!write_file(argv[1], r, t)) return 1;
    }
    return 0;
}
