// Monotone cubic Hermite interpolation (Fritsch-Carlson) for the table generators: the
// curve through a list of anchors, monotone between neighbouring anchors, flat at a local
// extreme.
#pragma once

#include <cstddef>
#include <vector>

namespace table_gen {

struct PchipAnchor {
    double x;
    double y;
};

// The interpolant through at least two anchors with increasing x, at x (the end pieces
// continue beyond the first and last anchor).
inline double pchip_at(const std::vector<PchipAnchor>& a, double x) {
    const std::size_t m = a.size();
    std::vector<double> h(m - 1), d(m - 1), s(m, 0.0);
    for (std::size_t k = 0; k + 1 < m; ++k) {
        h[k] = a[k + 1].x - a[k].x;
        d[k] = (a[k + 1].y - a[k].y) / h[k];
    }
    s[0] = d[0];
    s[m - 1] = d[m - 2];
    for (std::size_t k = 1; k + 1 < m; ++k) {
        if (d[k - 1] * d[k] <= 0.0) {
            s[k] = 0.0;
        } else {
            const double w1 = 2.0 * h[k] + h[k - 1], w2 = h[k] + 2.0 * h[k - 1];
            s[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
        }
    }
    std::size_t k = 0;
    while (k + 2 < m && x > a[k + 1].x) ++k;
    const double t = (x - a[k].x) / h[k];
    const double h00 = (1 + 2 * t) * (1 - t) * (1 - t), h10 = t * (1 - t) * (1 - t);
    const double h01 = t * t * (3 - 2 * t), h11 = t * t * (t - 1);
    return h00 * a[k].y + h10 * h[k] * s[k] + h01 * a[k + 1].y + h11 * h[k] * s[k + 1];
}

}  // namespace table_gen
