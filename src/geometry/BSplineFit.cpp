#include "geometry/BSplineFit.h"

#include "geometry/DBGlyphPoint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kOrder = 3;

// The k + 3 knots of the clamped vector with k control points: 0, 0, 0, 1,
// ..., k - 2, k - 2, k - 2. Kept as a table: the basis reads them about a
// dozen times a sample.
void clampedKnots(int k, std::vector<double>& knots)
{
    knots.resize(size_t(k + kOrder));
    for (int i = 0; i < k + kOrder; ++i)
        knots[size_t(i)] = std::clamp(i - 2, 0, k - 2);
}

// t_s = u_s (k - 2) with u the cumulated chord length over the total, into
// `t`; false when the samples all coincide.
bool chordParameters(std::span<const BSplinePoint> samples, int k, std::vector<double>& t)
{
    t.assign(samples.size(), 0.0);
    double total = 0;
    for (size_t s = 1; s < samples.size(); ++s) {
        const double dx = samples[s].x - samples[s - 1].x;
        const double dy = samples[s].y - samples[s - 1].y;
        total += std::sqrt(dx * dx + dy * dy);
        t[s] = total;
    }
    if (total == 0)
        return false;
    for (double& value : t)
        value = value / total * (k - 2);
    t.back() = k - 2;
    return true;
}

// The basis functions at t by Cox-de Boor: only N_(f)..N_(f+2) can be
// non-zero, f the answer, and `n` gets their values. A term whose
// lower-order factor is 0 counts as 0, so no zero-width knot span is ever
// divided by.
int basisWindow(double t, int k, const std::vector<double>& knots, std::array<double, kOrder>& n)
{
    auto knot = [&knots](int i) { return knots[size_t(i)]; };
    if (t >= knot(k + kOrder - 1)) {
        n = {0, 0, 1};
        return k - kOrder;
    }
    // knot(span) <= t < knot(span + 1): the one first-order function that is 1.
    const int span = std::clamp(static_cast<int>(std::floor(t)) + 2, 2, k - 1);
    const int first = span - 2;
    std::array<double, kOrder + 1> row{}; // N_(first + j)
    row[2] = 1;
    for (int r = 2; r <= kOrder; ++r) {
        for (int j = 0; j < kOrder; ++j) {
            const int i = first + j;
            double value = 0;
            const double left = row[size_t(j)];
            const double right = row[size_t(j + 1)];
            if (left != 0)
                value += (t - knot(i)) / (knot(i + r - 1) - knot(i)) * left;
            if (right != 0)
                value += (knot(i + r) - t) / (knot(i + r) - knot(i + 1)) * right;
            row[size_t(j)] = value;
        }
    }
    n = {row[0], row[1], row[2]};
    return first;
}

// A square matrix of k rows, row by row.
struct Matrix {
    size_t k = 0;
    std::vector<double> cells;
    void reset(size_t size)
    {
        k = size;
        cells.assign(k * k, 0.0);
    }
    size_t size() const { return k; }
    double* operator[](size_t row) { return cells.data() + row * k; }
};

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
    // Working storage kept between calls: the tracer fits every stretch of
    // every contour of a page.
    thread_local std::vector<double> t;
    thread_local Matrix normal;
    thread_local std::vector<double> rx, ry;
    thread_local std::vector<double> knots;
    if (!chordParameters(samples, k, t))
        return false;
    clampedKnots(k, knots);
    normal.reset(static_cast<size_t>(k));
    rx.assign(static_cast<size_t>(k), 0.0);
    ry.assign(static_cast<size_t>(k), 0.0);
    std::array<double, kOrder> n{};
    for (size_t s = 0; s < samples.size(); ++s) {
        const size_t first = static_cast<size_t>(basisWindow(t[s], k, knots, n));
        for (size_t a = 0; a < n.size(); ++a) {
            if (n[a] == 0)
                continue;
            const size_t i = first + a;
            for (size_t b = 0; b < n.size(); ++b) {
                if (n[b] != 0)
                    normal[i][first + b] += n[a] * n[b];
            }
            rx[i] += n[a] * samples[s].x;
            ry[i] += n[a] * samples[s].y;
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
