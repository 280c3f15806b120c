/*
 * Turns a polyline into a chain of cubic pieces, recursively. Each range of points gets parameters
 * from its chord lengths, then a least-squares cubic with fixed end tangents, then a check of its
 * largest squared deviation. A range that still misses after any refinement of its parameters is
 * cut at its worst point, and both halves are fitted with a shared tangent there. The left half
 * goes first, so the output follows the order of the polyline. One fitter object carries the
 * output, its limit and the running count through the recursion.
 */
#include "geometry/CubicFit.h"

#include "geometry/CubicBezier.h"

#include <array>
#include <cmath>

namespace {

using Cubic = std::array<CDBPoint, 4>;

constexpr int kMaxReparametrisations = 4;

CDBPoint add(const CDBPoint& a, const CDBPoint& b)
{
    return {a.x + b.x, a.y + b.y};
}
CDBPoint sub(const CDBPoint& a, const CDBPoint& b)
{
    return {a.x - b.x, a.y - b.y};
}
CDBPoint scale(const CDBPoint& a, double s)
{
    return {a.x * s, a.y * s};
}
double dot(const CDBPoint& a, const CDBPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

// The unit vector of v; a zero vector stays zero rather than becoming NaN.
CDBPoint unit(const CDBPoint& v)
{
    const double length = std::hypot(v.x, v.y);
    return length > 0 ? scale(v, 1 / length) : CDBPoint();
}

// Holds the state shared by the recursion of a single call. It keeps a view of the points and a
// reference to the output, so both must outlive it.
class CubicFitter {
public:
    CubicFitter(std::span<const CDBPoint> points, double tolerance, std::vector<CDBPoint>& output, int capacity)
        : m_p(points), m_tolerance(tolerance), m_output(output), m_capacity(capacity)
    {
    }

    // Needs first < last. Both tangents point into the range: the left one forwards from its first
    // point, the right one backwards from its last.
    void Fit(size_t first, size_t last, const CDBPoint& leftTangent, const CDBPoint& rightTangent);
    int Written() const { return m_written; }

private:
    void emit(const Cubic& cubic);
    std::vector<double> chordParameters(size_t first, size_t last) const;
    Cubic leastSquaresCubic(size_t first, size_t last, const std::vector<double>& u, const CDBPoint& t1,
                            const CDBPoint& t2) const;
    double maxError(size_t first, size_t last, const Cubic& cubic, const std::vector<double>& u,
                    size_t& splitPoint) const;
    void reparametrise(size_t first, const Cubic& cubic, std::vector<double>& u) const;

    std::span<const CDBPoint> m_p;
    double m_tolerance;
    std::vector<CDBPoint>& m_output;
    // Limits the points added by this fitter, whatever the output already held.
    int m_capacity;
    int m_written = 0;
};

// Leaves out the end point, which the next piece repeats as its start. The limit counts points,
// not pieces, so with a capacity of 4 the second piece contributes its start point alone.
void CubicFitter::emit(const Cubic& cubic)
{
    for (int i = 0; i < 3 && m_written < m_capacity; ++i, ++m_written)
        m_output.push_back(cubic[static_cast<size_t>(i)]);
}

// Running chord length divided by the total: gaps of 1 and 3 give 0, 0.25, 1. If all points
// coincide the total is 0, and even steps such as 0, 0.5, 1 avoid dividing by it.
std::vector<double> CubicFitter::chordParameters(size_t first, size_t last) const
{
    std::vector<double> u(last - first + 1, 0.0);
    for (size_t i = first + 1; i <= last; ++i)
        u[i - first] = u[i - first - 1] + std::hypot(m_p[i].x - m_p[i - 1].x, m_p[i].y - m_p[i - 1].y);
    const double total = u.back();
    for (size_t i = 0; i < u.size(); ++i)
        u[i] = total > 0 ? u[i] / total : static_cast<double>(i) / static_cast<double>(u.size() - 1);
    return u;
}

// The cubic from the first to the last point with control points along the
// end tangents at the distances that minimise the squared error.
Cubic CubicFitter::leastSquaresCubic(size_t first, size_t last, const std::vector<double>& u, const CDBPoint& t1,
                                     const CDBPoint& t2) const
{
    const CDBPoint& p0 = m_p[first];
    const CDBPoint& p3 = m_p[last];
    // Entries of the symmetric 2x2 normal equations whose unknowns are the two handle lengths.
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    for (size_t i = 0; i < u.size(); ++i) {
        const double t = u[i], s = 1 - t;
        const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
        const CDBPoint a0 = scale(t1, b1);
        const CDBPoint a1 = scale(t2, b2);
        c00 += dot(a0, a0);
        c01 += dot(a0, a1);
        c11 += dot(a1, a1);
        // What the handles must still explain. Each inner control point is an end point plus a
        // handle, so the end points take the weights b0 + b1 and b2 + b3.
        const CDBPoint rest = sub(m_p[first + i], add(scale(p0, b0 + b1), scale(p3, b2 + b3)));
        x0 += dot(a0, rest);
        x1 += dot(a1, rest);
    }
    // Cramer's rule. The determinant can vanish with a single inner point and parallel tangents;
    // the tiny substitute avoids a zero divisor unless a tangent is zero too.
    double det = c00 * c11 - c01 * c01;
    if (det == 0)
        det = c00 * c11 * 1e-11;
    const double alphaLeft = (x0 * c11 - x1 * c01) / det;
    const double alphaRight = (c00 * x1 - c01 * x0) / det;
    // Too short (or no answer at all, with a zero tangent): the control points
    // go a third of the chord along the tangents, which always gives a cubic.
    if (!(alphaLeft >= 1e-6) || !(alphaRight >= 1e-6) || !std::isfinite(alphaLeft) || !std::isfinite(alphaRight)) {
        const double third = std::hypot(p3.x - p0.x, p3.y - p0.y) / 3;
        return {p0, add(p0, scale(t1, third)), add(p3, scale(t2, third)), p3};
    }
    return {p0, add(p0, scale(t1, alphaLeft)), add(p3, scale(t2, alphaRight)), p3};
}

// Returns the squared distance, measured at equal parameters rather than to the nearest curve
// point. The split point is strictly inside the range whenever there is an inner point, and on a
// tie the later point wins.
double CubicFitter::maxError(size_t first, size_t last, const Cubic& cubic, const std::vector<double>& u,
                             size_t& splitPoint) const
{
    double worst = 0;
    splitPoint = (first + last) / 2;
    for (size_t i = first + 1; i < last; ++i) {
        const CDBPoint q = EvalCubicBezier(cubic[0], cubic[1], cubic[2], cubic[3], u[i - first]);
        const CDBPoint d = sub(q, m_p[i]);
        const double error = dot(d, d);
        if (error >= worst) {
            worst = error;
            splitPoint = i;
        }
    }
    return worst;
}

// One Newton-Raphson step per point towards the parameter nearest to it. A
// zero or non-finite denominator keeps the old parameter: dividing by it
// would put NaN into every later control point.
void CubicFitter::reparametrise(size_t first, const Cubic& c, std::vector<double>& u) const
{
    // Control points of the first and second derivative, a quadratic and a line, the same for
    // every point.
    const CDBPoint d1[3] = {scale(sub(c[1], c[0]), 3), scale(sub(c[2], c[1]), 3), scale(sub(c[3], c[2]), 3)};
    const CDBPoint d2[2] = {scale(sub(d1[1], d1[0]), 2), scale(sub(d1[2], d1[1]), 2)};
    for (size_t i = 0; i < u.size(); ++i) {
        const double t = u[i], s = 1 - t;
        const CDBPoint q = EvalCubicBezier(c[0], c[1], c[2], c[3], t);
        const CDBPoint q1 = add(add(scale(d1[0], s * s), scale(d1[1], 2 * s * t)), scale(d1[2], t * t));
        const CDBPoint q2 = add(scale(d2[0], s), scale(d2[1], t));
        const CDBPoint diff = sub(q, m_p[first + i]);
        // The step seeks a zero of (q - p) . q', where the distance is stationary; this is that
        // expression's derivative, q' . q' + (q - p) . q''.
        const double denominator = dot(q1, q1) + dot(diff, q2);
        if (denominator == 0 || !std::isfinite(denominator))
            continue;
        const double next = t - dot(diff, q1) / denominator;
        if (std::isfinite(next))
            u[i] = next;
    }
}

void CubicFitter::Fit(size_t first, size_t last, const CDBPoint& leftTangent, const CDBPoint& rightTangent)
{
    // Once the output is full, the remaining recursion ends here without fitting anything.
    if (m_written >= m_capacity)
        return;
    const CDBPoint& p0 = m_p[first];
    const CDBPoint& p3 = m_p[last];
    // Two points leave nothing to measure, so the piece is accepted unchecked and the recursion
    // ends. A chord of length 6 gets handles of length 2.
    if (last - first == 1) {
        const double third = std::hypot(p3.x - p0.x, p3.y - p0.y) / 3;
        emit({p0, add(p0, scale(leftTangent, third)), add(p3, scale(rightTangent, third)), p3});
        return;
    }
    std::vector<double> u = chordParameters(first, last);
    Cubic cubic = leastSquaresCubic(first, last, u, leftTangent, rightTangent);
    size_t split = first + 1;
    double error = maxError(first, last, cubic, u, split);
    // The error is already squared: a tolerance of 0.25 accepts deviations below 0.5.
    if (error < m_tolerance) {
        emit(cubic);
        return;
    }
    if (error < m_tolerance * m_tolerance) {
        for (int i = 0; i < kMaxReparametrisations; ++i) {
            // The parameters move first, because the handle lengths are optimal only for the
            // parameters they were solved with. The error and split point then belong to the new
            // cubic.
            reparametrise(first, cubic, u);
            cubic = leastSquaresCubic(first, last, u, leftTangent, rightTangent);
            error = maxError(first, last, cubic, u, split);
            if (error < m_tolerance) {
                emit(cubic);
                return;
            }
        }
    }
    // The sum reduces to previous minus next neighbour, so the tangent points backwards, as the
    // left half's right end needs. Neighbours (0,0) and (4,0) give (-1,0), and the right half
    // starts with (1,0). Coinciding neighbours give a zero tangent, which the least-squares
    // fallback handles.
    const CDBPoint centre = unit(scale(add(sub(m_p[split - 1], m_p[split]), sub(m_p[split], m_p[split + 1])), 0.5));
    Fit(first, split, leftTangent, centre);
    Fit(split, last, scale(centre, -1), rightTangent);
}

} // namespace

int FitCubicsToPolyline(std::span<const CDBPoint> points, double tolerance, std::vector<CDBPoint>& output, int capacity)
{
    // Two points are needed for the end tangents, and the size test also keeps size() - 1 from
    // wrapping on an empty span.
    if (points.size() < 2 || capacity <= 0)
        return 0;
    CubicFitter fitter(points, tolerance, output, capacity);
    const size_t last = points.size() - 1;
    fitter.Fit(0, last, unit(sub(points[1], points[0])), unit(sub(points[last - 1], points[last])));
    return fitter.Written();
}
