/*
 * Turns glyph contours into point lists for path drawing and into closed polygons, and tells where
 * points lie, where boundaries cross, how contours nest and which way they turn. A region flattens
 * its contour once on construction; the later tests read only that polygon and its box. Nesting
 * keeps one region for each finished contour and asks it about the on-curve points of another. The
 * signed area goes its own way and integrates the lines and curves themselves, so flattening does
 * not affect the direction.
 */
#include "geometry/ContourRegion.h"

#include "geometry/CubicBezier.h"
#include "geometry/PolyDraw.h"

#include <algorithm>
#include <optional>
#include <cmath>

namespace {

// Largest distance allowed between a curve and its flattened chords.
constexpr double kFlatness = 0.02;
constexpr int kMaxPieces = 1000;

// Pieces that keep a cubic within kFlatness of its chords: the chord error is
// at most max|B''| / (8 n^2), and |B''| is at most 6 times the larger second
// difference of the control points.
int piecesFor(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    const double d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const double d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
    // The bound 6 d / (8 n^2), solved for n, gives the factor 0.75. With d = 100 this is
    // sqrt(3750), about 61.2, so 62 pieces; evenly spaced control points on a line give 0, which
    // the clamp raises to 1.
    const double pieces = std::ceil(std::sqrt(0.75 * std::max(d1, d2) / kFlatness));
    return std::clamp(static_cast<int>(pieces), 1, kMaxPieces);
}

// Twice the signed area of the triangle a, b, (x, y): positive when the point lies left of the
// direction a to b with y upwards. For a = (0, 0), b = (10, 0) and the point (5, 2) it is 20.
double cross(const CDBPoint& a, const CDBPoint& b, double x, double y)
{
    return (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
}

bool onEdge(const CDBPoint& a, const CDBPoint& b, double x, double y)
{
    if (!InsideBox(CDBPoint(x, y), a, b, 0))
        return false;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0)
        return a.x == x && a.y == y;
    // Dividing by the edge's length turns the cross product into a distance from the endless line;
    // the box test above limits that line to the edge.
    return std::fabs(cross(a, b, x, y)) / length < 1e-9;
}

// x dy - y dx of a cubic, integrated over t. The integrand has degree 5, so
// three Gauss-Legendre nodes give it exactly.
double cubicAreaTerm(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    // Nodes and weights are scaled from -1..1 to 0..1: the nodes are about 0.113, 0.5 and 0.887,
    // and the weights add up to 1.
    static const double offset = std::sqrt(15.0) / 10;
    const double nodes[3] = {0.5 - offset, 0.5, 0.5 + offset};
    const double weights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
    auto speed = [](double v0, double v1, double v2, double v3, double t) {
        const double u = 1 - t;
        return 3 * (u * u * (v1 - v0) + 2 * u * t * (v2 - v1) + t * t * (v3 - v2));
    };
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double t = nodes[i];
        const CDBPoint p = EvalCubicBezier(p0, p1, p2, p3, t);
        sum += weights[i] * (p.x * speed(p0.y, p1.y, p2.y, p3.y, t) - p.y * speed(p0.x, p1.x, p2.x, p3.x, t));
    }
    return sum;
}

} // namespace

void ContourToPolyDrawPoints(const std::vector<CGlyphPoint>& outline, size_t first, size_t last,
                             std::vector<QPoint>& points, std::vector<uint8_t>& types)
{
    for (size_t i = first; i <= last && i < outline.size(); ++i) {
        const CGlyphPoint& p = outline[i];
        const uint8_t close = p.HasFlag(PointFlag::ContourEnd) ? PolyDraw::CloseFigure : 0;
        points.emplace_back(p.x, p.y);
        if (!p.IsOnCurve()) {
            types.push_back(PolyDraw::BezierTo);
            // A closing curve ends at the contour's first point, which the outline does not store
            // again, so it is added here and carries the close flag. An on-curve point and two
            // control points thus give a move-to and three Bezier-to entries.
            if (close) {
                points.emplace_back(outline[first].x, outline[first].y);
                types.push_back(PolyDraw::BezierTo | PolyDraw::CloseFigure);
            }
            continue;
        }
        uint8_t type = PolyDraw::LineTo;
        // An on-curve point right after a control point ends that curve and is not a line; i >
        // first keeps the look back inside this contour.
        if (p.HasFlag(PointFlag::ContourStart))
            type = PolyDraw::MoveTo;
        else if (i > first && !outline[i - 1].IsOnCurve())
            type = PolyDraw::BezierTo;
        types.push_back(type | close);
    }
}

ContourRegion::ContourRegion(const std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    // A bad range leaves the polygon empty and the box at its inverted defaults, 0 to -1. No point
    // fits into such a box, so Locate answers Outside.
    if (contour.last >= outline.size() || contour.first > contour.last)
        return;
    // The visitor adds only the end of each segment, so the start goes in first; the closing
    // segment then repeats it, which closes the polygon.
    m_polygon.emplace_back(outline[contour.first].x, outline[contour.first].y);
    ContourSegmentVisitor visitor;
    visitor.line = [this](const CDBPoint&, const CDBPoint& to) { m_polygon.push_back(to); };
    visitor.curve = [this](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        const int pieces = piecesFor(p0, p1, p2, p3);
        for (int i = 1; i < pieces; ++i)
            m_polygon.push_back(EvalCubicBezier(p0, p1, p2, p3, static_cast<double>(i) / pieces));
        m_polygon.push_back(p3);
    };
    WalkContourSegments(outline, contour, visitor);
    computeBox();
}

ContourRegion::ContourRegion(std::vector<CDBPoint> polygon) : m_polygon(std::move(polygon))
{
    if (m_polygon.empty())
        return;
    m_polygon.push_back(m_polygon.front());
    computeBox();
}

void ContourRegion::computeBox()
{
    m_left = m_right = m_polygon.front().x;
    m_bottom = m_top = m_polygon.front().y;
    for (const CDBPoint& p : m_polygon) {
        m_left = std::min(m_left, p.x);
        m_right = std::max(m_right, p.x);
        m_bottom = std::min(m_bottom, p.y);
        m_top = std::max(m_top, p.y);
    }
}

ContourRegion::Place ContourRegion::Locate(double x, double y) const
{
    if (x < m_left || x > m_right || y < m_bottom || y > m_top)
        return Place::Outside;
    int winding = 0;
    for (size_t i = 0; i + 1 < m_polygon.size(); ++i) {
        const CDBPoint& a = m_polygon[i];
        const CDBPoint& b = m_polygon[i + 1];
        if (onEdge(a, b, x, y))
            return Place::Boundary;
        // Counts edges to the right of the point, rising ones as +1 and falling ones as -1. An
        // edge owns its lower end but not its upper one, so a corner passed on the way up counts
        // once and level edges never count. In a counter-clockwise square from (0, 0) to (10, 10),
        // the point (5, 5) gets +1 from the right edge and nothing from the left one.
        if (a.y <= y) {
            if (b.y > y && cross(a, b, x, y) > 0)
                ++winding;
        } else if (b.y <= y && cross(a, b, x, y) < 0) {
            --winding;
        }
    }
    return winding != 0 ? Place::Inside : Place::Outside;
}

DBBox ContourRegion::Box() const
{
    return {m_left, m_bottom, m_right, m_top};
}

bool ContourRegion::BoxMeets(const ContourRegion& other) const
{
    // The empty checks are needed because the default box, 0 to -1, would still pass the
    // comparisons against a box reaching from below -1 to above 0.
    return !m_polygon.empty() && !other.m_polygon.empty() && m_left <= other.m_right && other.m_left <= m_right
        && m_bottom <= other.m_top && other.m_bottom <= m_top;
}

namespace {

// Whether ab and cd cross at a point inside both (not at an end of either).
bool crossProperly(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d)
{
    const double d1 = cross(a, b, c.x, c.y);
    const double d2 = cross(a, b, d.x, d.y);
    const double d3 = cross(c, d, a.x, a.y);
    const double d4 = cross(c, d, b.x, b.y);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// A point of the polygon's edges (a corner or an edge's middle) inside the
// other region.
bool anyBoundaryPointInside(const std::vector<CDBPoint>& polygon, const ContourRegion& other)
{
    for (size_t i = 0; i + 1 < polygon.size(); ++i) {
        const CDBPoint& a = polygon[i];
        const CDBPoint& b = polygon[i + 1];
        // The middle catches an edge whose corners both lie on the other boundary while it runs
        // through the inside, like the diagonal of a square.
        if (other.Locate(a.x, a.y) == ContourRegion::Place::Inside
            || other.Locate((a.x + b.x) / 2, (a.y + b.y) / 2) == ContourRegion::Place::Inside)
            return true;
    }
    return false;
}

} // namespace

std::vector<CDBPoint> BoundaryCrossings(const std::vector<CDBPoint>& polyline, const ContourRegion& region)
{
    std::vector<CDBPoint> crossings;
    if (polyline.empty())
        return crossings;
    const std::vector<CDBPoint>& boundary = region.Polygon();
    const DBBox box = region.Box();
    DBBox around{polyline[0].x, polyline[0].y, polyline[0].x, polyline[0].y};
    for (const CDBPoint& p : polyline) {
        around.left = std::min(around.left, p.x);
        around.right = std::max(around.right, p.x);
        around.bottom = std::min(around.bottom, p.y);
        around.top = std::max(around.top, p.y);
    }
    if (!around.Meets(box, 0))
        return crossings;
    std::vector<std::pair<DBBox, size_t>> near;
    for (size_t j = 0; j + 1 < boundary.size(); ++j) {
        const DBBox edge = DBBox::Around({boundary[j], boundary[j + 1]});
        if (edge.Meets(around, 0))
            near.emplace_back(edge, j);
    }
    for (size_t i = 0; i + 1 < polyline.size() && !near.empty(); ++i) {
        const CDBPoint& a = polyline[i];
        const CDBPoint& b = polyline[i + 1];
        const DBBox edge = DBBox::Around({a, b});
        if (!edge.Meets(box, 0))
            continue;
        for (const auto& [edgeBox, j] : near) {
            const CDBPoint& c = boundary[j];
            const CDBPoint& d = boundary[j + 1];
            if (!edge.Meets(edgeBox, 0) || !crossProperly(a, b, c, d))
                continue;
            // The two cross products are the distances of a and b from the line cd on one scale.
            // crossProperly has made sure their signs differ, so the divisor is not zero; values 3
            // and -1 give t = 3/4.
            const double t = cross(c, d, a.x, a.y) / (cross(c, d, a.x, a.y) - cross(c, d, b.x, b.y));
            crossings.emplace_back(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        }
    }
    return crossings;
}

// Each edge has filled area on at least one side, so two edges crossing
// properly share filled area next to the crossing; without such a crossing
// one boundary lies inside the other region or the two are apart.
bool RegionsOverlap(const ContourRegion& a, const ContourRegion& b)
{
    if (!a.BoxMeets(b))
        return false;
    const std::vector<CDBPoint>& pa = a.Polygon();
    const std::vector<CDBPoint>& pb = b.Polygon();
    // Only edges inside the other region's box can cross it.
    auto edgesNear = [](const std::vector<CDBPoint>& polygon, const DBBox& box) {
        std::vector<std::pair<DBBox, size_t>> edges;
        for (size_t i = 0; i + 1 < polygon.size(); ++i) {
            const DBBox edge = DBBox::Around({polygon[i], polygon[i + 1]});
            if (edge.Meets(box, 0))
                edges.emplace_back(edge, i);
        }
        return edges;
    };
    const auto nearB = edgesNear(pb, a.Box());
    for (const auto& [boxA, i] : edgesNear(pa, b.Box())) {
        for (const auto& [boxB, j] : nearB) {
            if (boxA.Meets(boxB, 0) && crossProperly(pa[i], pa[i + 1], pb[j], pb[j + 1]))
                return true;
        }
    }
    // Both directions are needed: when a small region lies wholly within a large one, only the
    // small one's points are inside the other.
    return anyBoundaryPointInside(pa, b) || anyBoundaryPointInside(pb, a);
}

ContourRegion CreateContourRegion(const std::vector<CGlyphPoint>& outline, size_t first, size_t last)
{
    return ContourRegion(outline, {first, last});
}

// Sums x dy - y dx around the closed contour, which is twice the area by Green's theorem; a
// counter-clockwise square of side 10 at the origin sums to 200. Loops turning opposite ways
// cancel. The range is not checked here and must lie within the outline.
double ContourSignedArea(const std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    double twiceArea = 0;
    ContourSegmentVisitor visitor;
    visitor.line = [&twiceArea](const CDBPoint& a, const CDBPoint& b) { twiceArea += a.x * b.y - b.x * a.y; };
    visitor.curve = [&twiceArea](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        twiceArea += cubicAreaTerm(p0, p1, p2, p3);
    };
    WalkContourSegments(outline, contour, visitor);
    return twiceArea / 2;
}

// Keeps a reference to the outline, which must outlive this object and stay unchanged. m_regions
// and m_contours share their indices, so the sorted order goes into m_byLeft and the regions stay
// in place.
ContourNesting::ContourNesting(const std::vector<CGlyphPoint>& outline)
    : m_outline(outline), m_contours(FindContours(outline))
{
    m_regions.reserve(m_contours.size());
    for (const ContourRange& contour : m_contours)
        m_regions.emplace_back(outline, contour);
    m_byLeft.resize(m_regions.size());
    for (size_t k = 0; k < m_byLeft.size(); ++k)
        m_byLeft[k] = k;
    std::sort(m_byLeft.begin(), m_byLeft.end(),
              [this](size_t a, size_t b) { return m_regions[a].Box().left < m_regions[b].Box().left; });
}

bool ContourNesting::Encloses(size_t index, const ContourRange& contour) const
{
    bool strictlyInside = false;
    for (size_t i = contour.first; i <= contour.last; ++i) {
        if (!m_outline[i].IsOnCurve())
            continue;
        const ContourRegion::Place place = m_regions[index].Locate(m_outline[i].x, m_outline[i].y);
        if (place == ContourRegion::Place::Outside)
            return false;
        strictlyInside = strictlyInside || place == ContourRegion::Place::Inside;
    }
    // Asking for one point strictly inside keeps two identical contours from enclosing each other,
    // since all their points lie on the boundary.
    return strictlyInside;
}

int ContourNesting::Parity(const ContourRange& contour) const
{
    // A region encloses the contour only when its box holds every on-curve
    // point (Locate answers Outside beyond the box), so only regions whose
    // box starts left of them are tried, and of those only the ones whose box
    // holds them all: an outline of thousands of contours is not compared
    // pair by pair through the polygons.
    std::optional<DBBox> points;
    for (size_t i = contour.first; i <= contour.last; ++i) {
        if (!m_outline[i].IsOnCurve())
            continue;
        const CDBPoint p(m_outline[i].x, m_outline[i].y);
        if (points)
            points->Add(p);
        else
            points = DBBox{p.x, p.y, p.x, p.y};
    }
    if (!points)
        return 2;
    int enclosing = 0;
    for (const size_t k : m_byLeft) {
        const DBBox box = m_regions[k].Box();
        // Later entries start at least as far right, so they cannot hold the points either.
        if (box.left > points->left)
            break;
        if (box.right < points->right || box.bottom > points->bottom || box.top < points->top)
            continue;
        if (m_contours[k].first != contour.first && Encloses(k, contour))
            ++enclosing;
    }
    // An outer contour has nothing around it and gives 2, its hole gives 1, and an island within
    // that hole, enclosed twice, gives 2 again.
    return enclosing % 2 == 1 ? 1 : 2;
}

// Builds the regions of the entire outline for one answer; for several contours of an outline, a
// single ContourNesting does that work once.
int GetContourNestingParity(const std::vector<CGlyphPoint>& outline, size_t first, size_t last)
{
    if (first > last || last >= outline.size())
        return 2;
    return ContourNesting(outline).Parity({first, last});
}

int GetContourOrientation(const std::vector<CGlyphPoint>& outline, size_t first, size_t last)
{
    if (first > last || last >= outline.size())
        return 2;
    // The margin keeps rounding around a zero area from reading as clockwise.
    return ContourSignedArea(outline, {first, last}) < -kNoContourArea ? 1 : 2;
}
