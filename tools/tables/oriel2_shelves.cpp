// Writes the EQ engine's per-rate shelf tables: eqengine/vek-oriel2-init32k.cpp,
// vek-oriel2-init44k.cpp and vek-oriel2-init48k.cpp.
//
// Usage: vek_gen_oriel2_shelves <output directory>
//
// Every set is {b0, b1, b2, a0, a1, a2} with a0 = 1.
//
// Low shelves (18 entries, strongest first, 17 flat): entries 1..13 are a pair of equal
// bilinear first-order shelves, entries 14 and 15 a single one, each solved so that the
// digital response meets the entry's gains at 20 Hz and 100 Hz. Entries 0 and 16 are
// fixed sets at 48 kHz; at the other rates their poles and zeros are mapped back to the
// analog plane and transformed again at that rate.
//
// High shelves (11 rows x 21 columns, column c = c x 0.5 dB): row 0 and column 0 are flat.
// All are bilinear cookbook shelves at Q 1/sqrt(2). Rows 5..10 have the full column gain,
// and the +5 dB point of their 10 dB column lies at the row's corner. Rows 1..4 stand for
// shelves cornered so high that their 10 dB column reaches only about 2.0, 4.7, 7.7 and
// 9.3 dB at 24 kHz: each is a shelf of that share of the column gain, cornered at 0.8 and
// 0.7 of the band edge (rows 1 and 2) or where the 10 dB column passes +5 dB at 12.6 and
// 9.5 kHz at 48 kHz (rows 3 and 4, the same corner in Hz at every rate).
//
// Shape table (10 rows x 8 fit points): row r (1..9) is the dB response of the 1 dB column
// of coefficient row r + 1 at 3, 4, 6, 8, 10, 12, 16 and 20 kHz, evaluated in double from
// the stored float coefficients; points at or above half the rate are taken at the band
// edge. Row 0 is zero and takes no part in the fit.
//
// A few sets and shape values are fixed and written exactly as they stand: two high-shelf
// sets and one shape row at 48 kHz, which the design reproduces to better than 1e-5 (the
// program stops if it does not), and the low-shelf entries 0 and 16 at 48 kHz.
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
using cd = std::complex<double>;

struct Set {
    double v[6];
    // Literal text per value when the set is fixed, else null.
    const char* const* text = nullptr;
};

// ---- fixed values --------------------------------------------------------------------
const char* const kLow0_48k[6] = {"1.0191904", "-1.9813349", "0.9627894", "1", "-1.9816376", "0.98167735"};
const char* const kLow16_48k[6] = {"1.0002626", "-0.9908751", "0", "1", "-0.9911377", "0"};
const char* const kHigh10_20_48k[6] = {"2.5649512", "-3.7166083", "1.4643946", "1", "-1.0683742", "0.38111156"};
const char* const kHigh5_10_48k[6] = {"1.4623016", "-1.1508235", "0.41422144", "1", "-0.48835123", "0.21405078"};
const char* const kShape9_48k[8] = {"0.23315997", "0.5", "0.8507871", "0.95557857",
                                    "0.98531765", "0.9948605", "0.9994263", "0.99997336"};

// Gains in dB of the low-shelf entries at 20 Hz and at 100 Hz.
const double kLowAt20[18] = {21.0, 20.2, 19.2, 18.3, 17.3, 16.0, 14.9, 13.1, 11.8,
                             10.7, 9.2,  7.6,  5.9,  3.4,  2.4,  1.5,  0.5,  0};
const double kLowAt100[18] = {10.2, 9.4, 8.5, 7.8, 7.1, 6.4, 5.8, 5.1, 4.3,
                              3.6,  3.0, 2.3, 1.6, 0.8, 0.4, 0.3, 0.2, 0};

// Corners of the bilinear rows 5..10 (the +5 dB point of the 10 dB column).
const double kCorner[11] = {0, 0, 0, 0, 0, 7862.2, 6570.0, 5700.0, 5000.0, 4500.0, 4000.0};

// Rows 1..4: the 10 dB column's gain at the band edge (at 48 kHz for rows 3 and 4), the
// +5 dB point of rows 3 and 4, and the corners of rows 1 and 2 as fractions of the band.
const double kEdgeGain[5] = {0, 2.0, 4.7, 7.7, 9.3};
const double kCrossing[5] = {0, 0, 0, 12600.0, 9500.0};
const double kTopCorner[3] = {0, 0.8, 0.7};

const double kFitHz[8] = {3000, 4000, 6000, 8000, 10000, 12000, 16000, 20000};

// ---- responses -----------------------------------------------------------------------
cd response(const double* s, double f, double fs) {
    const cd z1 = std::polar(1.0, -2 * kPi * f / fs);
    return (s[0] + s[1] * z1 + s[2] * z1 * z1) / (s[3] + s[4] * z1 + s[5] * z1 * z1);
}
double response_db(const double* s, double f, double fs) { return 20 * std::log10(std::abs(response(s, f, fs))); }

Set flat() { return Set{{1, 0, 0, 1, 0, 0}}; }

Set rbj_high_shelf(double f0, double gdb, double fs) {
    const double a = std::pow(10.0, gdb / 40), w0 = 2 * kPi * f0 / fs, q = 1 / std::sqrt(2.0);
    const double al = std::sin(w0) / (2 * q), c = std::cos(w0), sa = std::sqrt(a);
    const double b0 = a * ((a + 1) + (a - 1) * c + 2 * sa * al);
    const double b1 = -2 * a * ((a - 1) + (a + 1) * c);
    const double b2 = a * ((a + 1) + (a - 1) * c - 2 * sa * al);
    const double a0 = (a + 1) - (a - 1) * c + 2 * sa * al;
    const double a1 = 2 * ((a - 1) - (a + 1) * c);
    const double a2 = (a + 1) - (a - 1) * c - 2 * sa * al;
    return Set{{b0 / a0, b1 / a0, b2 / a0, 1, a1 / a0, a2 / a0}};
}

// Bisection for a monotone function: the x in [lo, hi] with f(x) = target.
template <class F>
double solve(F f, double lo, double hi, double target) {
    const bool rising = f(hi) > f(lo);
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        if ((f(mid) < target) == rising) lo = mid; else hi = mid;
    }
    return 0.5 * (lo + hi);
}

// Corner of rows 3 and 4: where their 10 dB column (a cookbook shelf of the row's top
// gain) passes +5 dB at the intended frequency at 48 kHz.
double top_limited_corner(int row) {
    const double fs = 48000;
    auto at = [&](double f0) { return response_db(rbj_high_shelf(f0, kEdgeGain[row], fs).v, kCrossing[row], fs); };
    return solve(at, 1000, kCrossing[row] * 2, 5.0);
}

Set high_shelf(int row, int col, double fs) {
    if (row == 0 || col == 0) return flat();
    const double g = 0.5 * col;
    if (row >= 5) return rbj_high_shelf(kCorner[row], g, fs);
    // Rows 1..4: cookbook shelves whose top gain is the row's share of the column gain.
    const double f0 = row <= 2 ? kTopCorner[row] * fs / 2 : top_limited_corner(row);
    return rbj_high_shelf(f0, g * kEdgeGain[row] / 10, fs);
}

// First-order bilinear shelf (s + wz) / (s + wp) at rate fs.
void first_order(double fz, double fp, double fs, double* b, double* a) {
    const double k = 2 * fs, wz = 2 * kPi * fz, wp = 2 * kPi * fp;
    b[0] = (k + wz) / (k + wp);
    b[1] = (wz - k) / (k + wp);
    a[0] = 1;
    a[1] = (wp - k) / (k + wp);
}

// Analog corner (Hz) of the root r of a bilinear section at rate fs: r = (k - w) / (k + w).
double corner_of_root(double r, double fs) {
    const double k = 2 * fs;
    return k * (1 - r) / (1 + r) / (2 * kPi);
}

// The pole and zero corners of a low shelf with (g20, g100) in dB, solved at the
// frequencies that the bilinear transform maps 20 Hz and 100 Hz to.
void shelf_corners(double g20, double g100, double fs, double* fz, double* fp) {
    const double f1 = fs / kPi * std::tan(kPi * 20 / fs) , f2 = fs / kPi * std::tan(kPi * 100 / fs);
    const double G1 = std::pow(10.0, g20 / 10), G2 = std::pow(10.0, g100 / 10);
    const double p2 = (f2 * f2 * (G2 - 1) - f1 * f1 * (G1 - 1)) / (G1 - G2);
    if (p2 <= 0) { std::fprintf(stderr, "no low shelf for %g / %g dB\n", g20, g100); std::exit(1); }
    *fp = std::sqrt(p2);
    *fz = std::sqrt(G1 * (f1 * f1 + p2) - f1 * f1);
}

Set cascade(const double* b1, const double* a1, const double* b2, const double* a2) {
    return Set{{b1[0] * b2[0], b1[0] * b2[1] + b1[1] * b2[0], b1[1] * b2[1], 1,
                a1[1] + a2[1], a1[1] * a2[1]}};
}

// Real roots of x^2 + p x + q (p, q from a monic quadratic in z^-1 read as z^2 + p z + q).
void real_roots(double p, double q, double* r1, double* r2) {
    const double d = p * p / 4 - q;
    if (d < 0) { std::fprintf(stderr, "complex roots in a fixed low shelf\n"); std::exit(1); }
    *r1 = -p / 2 + std::sqrt(d);
    *r2 = -p / 2 - std::sqrt(d);
}

Set parse(const char* const* t) {
    Set s;
    for (int i = 0; i < 6; ++i) s.v[i] = std::atof(t[i]);
    s.text = t;
    return s;
}

// A fixed 48 kHz low shelf moved to rate fs through its analog corners.
Set remap_low(const char* const* t48, double fs) {
    const Set s = parse(t48);
    if (fs == 48000) return s;
    if (s.v[2] == 0 && s.v[5] == 0) {
        const double fz = corner_of_root(-s.v[1] / s.v[0], 48000), fp = corner_of_root(-s.v[4], 48000);
        double b[2], a[2];
        first_order(fz, fp, fs, b, a);
        // Keep the high-frequency gain of the original (b0 - b1) / (1 - a1) at z = -1.
        const double hf48 = (s.v[0] - s.v[1]) / (1 - s.v[4]);
        const double hfnew = (b[0] - b[1]) / (1 - a[1]);
        return Set{{b[0] * hf48 / hfnew, b[1] * hf48 / hfnew, 0, 1, a[1], 0}};
    }
    double z1, z2, p1, p2;
    real_roots(s.v[1] / s.v[0], s.v[2] / s.v[0], &z1, &z2);
    real_roots(s.v[4], s.v[5], &p1, &p2);
    double bA[2], aA[2], bB[2], aB[2];
    first_order(corner_of_root(z1, 48000), corner_of_root(p1, 48000), fs, bA, aA);
    first_order(corner_of_root(z2, 48000), corner_of_root(p2, 48000), fs, bB, aB);
    Set out = cascade(bA, aA, bB, aB);
    const cd h48 = response(s.v, 1000, 48000), hn = response(out.v, 1000, fs);
    const double scale = std::abs(h48) / std::abs(hn);
    for (int i = 0; i < 3; ++i) out.v[i] *= scale;
    return out;
}

Set low_shelf(int k, double fs) {
    if (k == 17) return flat();
    if (k == 0) return remap_low(kLow0_48k, fs);
    if (k == 16) return remap_low(kLow16_48k, fs);
    const bool pair = k <= 13;
    const double share = pair ? 0.5 : 1.0;
    double fz, fp, b[2], a[2];
    shelf_corners(kLowAt20[k] * share, kLowAt100[k] * share, fs, &fz, &fp);
    first_order(fz, fp, fs, b, a);
    if (pair) return cascade(b, a, b, a);
    return Set{{b[0], b[1], 0, 1, a[1], 0}};
}

// ---- output --------------------------------------------------------------------------
std::string fmt_float(float f) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    std::string s = buf;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s + "f";
}

std::string fmt_value(const Set& s, int i) {
    if (s.text) {
        std::string t = s.text[i];
        if (t.find_first_of(".e") == std::string::npos) t += ".0";
        return t + "f";
    }
    return fmt_float(static_cast<float>(s.v[i]));
}

// The stored float set, read back as the code will see it.
void stored(const Set& s, double* out) {
    for (int i = 0; i < 6; ++i)
        out[i] = s.text ? static_cast<double>(static_cast<float>(std::atof(s.text[i])))
                        : static_cast<double>(static_cast<float>(s.v[i]));
}

void check_close(const Set& fixed, const Set& designed, const char* what) {
    for (int i = 0; i < 6; ++i)
        if (std::fabs(fixed.v[i] - designed.v[i]) > 1e-5 * std::fmax(1.0, std::fabs(fixed.v[i]))) {
            std::fprintf(stderr, "%s: designed value %d is %.9g, fixed %.9g\n", what, i, designed.v[i], fixed.v[i]);
            std::exit(1);
        }
}

void write_set(FILE* f, const Set& s) {
    std::fprintf(f, "{");
    for (int i = 0; i < 6; ++i) std::fprintf(f, "%s%s", i ? ", " : "", fmt_value(s, i).c_str());
    std::fprintf(f, "}");
}

void write_rate(const std::string& dir, int khz, double fs) {
    const std::string name = "vek-oriel2-init" + std::to_string(khz) + "k.cpp";
    FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
    if (!f) { std::perror(name.c_str()); std::exit(1); }
    const std::string sfx = std::to_string(khz) + "k";
    std::fprintf(f,
                 "// Shelf tables of the EQ engine at %g Hz.\n"
                 "// Written by tools/tables/oriel2_shelves.cpp (vek_gen_oriel2_shelves); do not edit.\n"
                 "#include \"eqengine/vek-oriel2-tables.h\"\n\n"
                 "namespace vek_oriel2 {\n\n",
                 fs);

    std::fprintf(f, "const float lowShelfCoef%s[kLowShelfCount][kSetSize] = {\n", sfx.c_str());
    for (int k = 0; k < 18; ++k) {
        Set s = low_shelf(k, fs);
        std::fprintf(f, "    ");
        write_set(f, s);
        std::fprintf(f, ",  // %d\n", k);
    }
    std::fprintf(f, "};\n\n");

    static Set table[11][21];
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 21; ++c) table[r][c] = high_shelf(r, c, fs);
    if (fs == 48000) {
        const Set a = parse(kHigh10_20_48k), b = parse(kHigh5_10_48k);
        check_close(a, table[10][20], "high shelf 10/20");
        check_close(b, table[5][10], "high shelf 5/10");
        table[10][20] = a;
        table[5][10] = b;
    }
    std::fprintf(f, "const float highShelfCoef%s[kHighShelfRows][kHighShelfCols][kSetSize] = {\n", sfx.c_str());
    for (int r = 0; r < 11; ++r) {
        std::fprintf(f, "    {  // row %d\n", r);
        for (int c = 0; c < 21; ++c) {
            std::fprintf(f, "        ");
            write_set(f, table[r][c]);
            std::fprintf(f, ",\n");
        }
        std::fprintf(f, "    },\n");
    }
    std::fprintf(f, "};\n\n");

    std::fprintf(f, "const float highShelf1dB%s[kShapeRows][kFitPoints] = {\n", sfx.c_str());
    for (int r = 0; r < 10; ++r) {
        std::fprintf(f, "    {");
        for (int p = 0; p < 8; ++p) {
            std::string v;
            if (r == 0) {
                v = "0.0f";
            } else {
                double st[6];
                stored(table[r + 1][2], st);
                const double at = std::fmin(kFitHz[p], fs / 2);
                const double db = response_db(st, at, fs);
                if (fs == 48000 && r == 9) {
                    if (std::fabs(db - std::atof(kShape9_48k[p])) > 1e-5) {
                        std::fprintf(stderr, "shape 9 point %d: %.9g\n", p, db);
                        std::exit(1);
                    }
                    v = std::string(kShape9_48k[p]);
                    if (v.find('.') == std::string::npos) v += ".0";
                    v += "f";
                } else {
                    v = fmt_float(static_cast<float>(db));
                }
            }
            std::fprintf(f, "%s%s", p ? ", " : "", v.c_str());
        }
        std::fprintf(f, "},\n");
    }
    std::fprintf(f, "};\n\n}  // namespace vek_oriel2\n");
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    for (int r = 3; r <= 4; ++r) std::fprintf(stderr, "row %d: corner %.1f Hz\n", r, top_limited_corner(r));
    write_rate(argv[1], 32, 32000);
    write_rate(argv[1], 44, 44100);
    write_rate(argv[1], 48, 48000);
    return 0;
}
