#include "geometry/BSplineFit.h"

#include "geometry/DBGlyphPoint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOrder = 3;

// Knot i of the clamped vector with k control points.
double knot(int i, int k)
{
    return std::clamp(i - 2, 0, k - 2);
}

// t_s = u_s (k - 2) with u the cumulated chord length over the total.
std::vector<double> chordParameters(std::span<const BSplinePoint> samples, int k)
{
    std::vector<double> t(samples.size(), 0.0);
    double total = 0;
    for (size_t s = 1; s < samples.size(); ++s) {
        total += std::hypot(samples[s].x - samples[s - 1].x, samples[s].y - samples[s - 1].y);
        t[s] = total;
    }
    if (total == 0)
        return {};
    for (double& value : t)
        value = value / total * (k - 2);
    t.back() = k - 2;
    return t;
}

// N_0..N_(k-1) at t by Cox-de Boor, into `row` (k + 2 long, the first k
// kept); a term whose lower-order factor is 0 counts as 0, so no zero-width
// knot span is ever divided by.
void basisRow(double t, int k, std::vector<double>& row)
{
    std::fill(row.begin(), row.end(), 0.0);
    if (t >= knot(k + kOrder - 1, k)) {
        row[static_cast<size_t>(k - 1)] = 1;
        return;
    }
    for (int i = 0; i + 1 < k + kOrder; ++i)
        row[static_cast<size_t>(i)] = knot(i, k) <= t && t < knot(i + 1, k) ? 1 : 0;
    for (int r = 2; r <= kOrder; ++r) {
        for (int i = 0; i + r < k + kOrder; ++i) {
            double value = 0;
            const double left = row[static_cast<size_t>(i)];
            const double right = row[static_cast<size_t>(i + 1)];
            if (left != 0)
                value += (t - knot(i, k)) / (knot(i + r - 1, k) - knot(i, k)) * left;
            if (right != 0)
                value += (knot(i + r, k) - t) / (knot(i + r, k) - knot(i + 1, k)) * right;
            row[static_cast<size_t>(i)] = value;
        }
    }
}

using Matrix = std::vector<std::vector<double>>;

// Gauss-Jordan in place without pivoting. The normal matrix is symmetric and
// positive definite whenever the fit is determined, so its pivots stay
// positive; a pivot that is not is a matrix without an inverse.
bool invertInPlace(Matrix& a)
{
    const size_t k = a.size();
    for (size_t i = 0; i < k; ++i) {
        const double pivot = a[i][i];
        if (!(pivot > 1e-12) || !std::isfinite(pivot))
            return false;
        for (size_t c = 0; c < k; ++c)
            a[i][c] /= pivot;
        a[i][i] = 1 / pivot;
        for (size_t j = 0; j < k; ++j) {
            if (j == i)
                continue;
            const double factor = a[j][i];
            for (size_t c = 0; c < k; ++c)
                a[j][c] -= a[i][c] * factor;
            a[j][i] = -factor / pivot;
        }
    }
    return true;
}

} // namespace

bool FitBSplineLeastSquares(std::span<const BSplinePoint> samples, int controlCount,
                            std::vector<CDBPoint>& controls)
{
    controls.clear();
    samples = samples.first(std::min<size_t>(samples.size(), kBSplineMaxSamples));
    const int k = controlCount;
    if (k < kOrder || k > static_cast<int>(samples.size()))
        return false;
    const std::vector<double> t = chordParameters(samples, k);
    if (t.empty())
        return false;

    Matrix normal(static_cast<size_t>(k), std::vector<double>(static_cast<size_t>(k), 0.0));
    std::vector<double> rx(static_cast<size_t>(k), 0.0), ry(static_cast<size_t>(k), 0.0);
    std::vector<double> row(static_cast<size_t>(k + kOrder - 1));
    std::vector<size_t> nonZero;
    for (size_t s = 0; s < samples.size(); ++s) {
        basisRow(t[s], k, row);
        // At most three basis functions are non-zero at any t.
        nonZero.clear();
        for (size_t i = 0; i < static_cast<size_t>(k); ++i) {
            if (row[i] != 0)
                nonZero.push_back(i);
        }
        for (size_t i : nonZero) {
            for (size_t j : nonZero)
                normal[i][j] += row[i] * row[j];
            rx[i] += row[i] * samples[s].x;
            ry[i] += row[i] * samples[s].y;
        }
    }
    if (!invertInPlace(normal))
        return false;
    for (size_t i = 0; i < normal.size(); ++i) {
        double x = 0, y = 0;
        for (size_t j = 0; j < normal.size(); ++j) {
            x += normal[i][j] * rx[j];
            y += normal[i][j] * ry[j];
        }
        if (!std::isfinite(x) || !std::isfinite(y)) {
            controls.clear();
            return false;
        }
        controls.emplace_back(x, y);
    }
    return true;
}

bool FitBSplineLeastSquares(std::span<const BSplinePoint> samples, int controlCount,
                            std::vector<BSplinePoint>& controls)
{
    controls.clear();
    std::vector<CDBPoint> exact;
    if (!FitBSplineLeastSquares(samples, controlCount, exact))
        return false;
    for (const CDBPoint& p : exact)
        controls.push_back({RoundToGlyphCoordinate(p.x), RoundToGlyphCoordinate(p.y)});
    return true;
}
