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
// divided by. The recursion is written out for order 3: it runs for every
// sample of every stretch a page's trace fits.
int basisWindow(double t, int k, const double* knot, std::array<double, kOrder>& n)
{
    if (t >= knot[k + kOrder - 1]) {
        n = {0, 0, 1};
        return k - kOrder;
    }
    // knot(span) <= t < knot(span + 1): the one first-order function that is 1.
    // t is never negative (chord lengths only add up): truncation floors it.
    const int span = std::clamp(static_cast<int>(t) + 2, 2, k - 1);
    const int f = span - 2;
    // The knots are whole numbers at most two apart where the terms below
    // divide by them (a zero gap goes with a zero factor and is never
    // reached), so each division is an exact multiplication by 1 or 1/2.
    // knot[f + 2] to knot[f + 3] is always 1; knot[f + 1] to knot[f + 3]
    // is 2 but at the first span, knot[f + 2] to knot[f + 4] 2 but at the last.
    const double over13 = f >= 1 ? 0.5 : 1.0;
    const double over24 = f + 4 <= k ? 0.5 : 1.0;
    // Second order: N_(f+1) and N_(f+2), from the first-order N_(f+2) = 1.
    const double a1 = knot[f + 3] - t;
    const double a2 = t - knot[f + 2];
    // Third order.
    double n0 = 0;
    if (a1 != 0)
        n0 += (knot[f + 3] - t) * over13 * a1;
    double n1 = 0;
    if (a1 != 0)
        n1 += (t - knot[f + 1]) * over13 * a1;
    if (a2 != 0)
        n1 += (knot[f + 4] - t) * over24 * a2;
    double n2 = 0;
    if (a2 != 0)
        n2 += (t - knot[f + 2]) * over24 * a2;
    n = {n0, n1, n2};
    return f;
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
    const double* knot = knots.data();
    double* sumX = rx.data();
    double* sumY = ry.data();
    for (size_t s = 0; s < samples.size(); ++s) {
        const size_t first = static_cast<size_t>(basisWindow(t[s], k, knot, n));
        const double sx = samples[s].x;
        const double sy = samples[s].y;
#pragma GCC unroll 3
        for (size_t a = 0; a < n.size(); ++a) {
            if (n[a] == 0)
                continue;
            const size_t i = first + a;
            double* row = normal[i] + first;
            // The upper half only: the matrix is symmetric, its lower half
            // copied below, term for term the same sums.
#pragma GCC unroll 3
            for (size_t b = a; b < n.size(); ++b) {
                if (n[b] != 0)
                    row[b] += n[a] * n[b];
            }
            sumX[i] += n[a] * sx;
            sumY[i] += n[a] * sy;
        }
    }
    for (size_t i = 1; i < normal.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            normal[i][j] = normal[j][i];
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
