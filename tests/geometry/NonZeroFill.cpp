#include "NonZeroFill.h"

#include "geometry/ContourWalk.h"
#include "geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFillMaxPieces = 1024;

} // namespace

NonZeroFill::NonZeroFill(const std::vector<CGlyphPoint>& outline, double flatness)
{
    ContourSegmentVisitor visitor;
    visitor.line = [this](const CDBPoint& a, const CDBPoint& b) { AddPiece(a, b); };
    visitor.curve = [this, flatness](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        AddCurve(p0, p1, p2, p3, flatness);
    };
    for (const ContourRange& contour : FindContours(outline))
        WalkContourSegments(outline, contour, visitor);
    std::sort(m_edges.begin(), m_edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
}

// A parameter step 1/n keeps the chord within |B''| / (8 n^2) of the curve;
// |B''| is at most 6 times the larger second difference of the controls.
void NonZeroFill::AddCurve(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                           double flatness)
{
    const double bend = 6 * std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                     std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::sqrt(bend / (8 * flatness)))), 1, kFillMaxPieces);
    const CubicPowerForm curve(p0, p1, p2, p3);
    CDBPoint from = p0;
    for (int i = 1; i <= pieces; ++i) {
        const CDBPoint to = i == pieces ? p3 : curve.At(double(i) / pieces);
        AddPiece(from, to);
        from = to;
    }
}

void NonZeroFill::AddPiece(const CDBPoint& a, const CDBPoint& b)
{
    if (a.y == b.y)
        return; // a level piece separates no heights
    if (a.y < b.y)
        m_edges.push_back({a.x, a.y, b.x, b.y, 1});
    else
        m_edges.push_back({b.x, b.y, a.x, a.y, -1});
}

int NonZeroFill::WindingAt(const CDBPoint& p) const
{
    // Edges count on a ray to the right, each holding its lower end and not
    // its upper one, so that a ray through a point shared by two edges counts
    // it once.
    int winding = 0;
    for (const Edge& e : m_edges) {
        if (e.y0 > p.y)
            break;
        if (p.y < e.y1 && e.XAt(p.y) > p.x)
            winding += e.winding;
    }
    return winding;
}

bool NonZeroFill::EndsAcross(const CDBPoint& p, const CDBPoint& direction, double reach) const
{
    const double length = std::hypot(direction.x, direction.y);
    if (length == 0)
        return false;
    const double nx = -direction.y / length * reach, ny = direction.x / length * reach;
    return Fills({p.x + nx, p.y + ny}) != Fills({p.x - nx, p.y - ny});
}

double NonZeroFill::FilledLength(double y, const std::vector<const Edge*>& active) const
{
    m_crossings.clear();
    for (const Edge* e : active)
        m_crossings.push_back({e->XAt(y), e->winding});
    std::sort(m_crossings.begin(), m_crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    return LengthOfRuns(m_crossings);
}

double NonZeroFill::LengthOfRuns(const std::vector<Crossing>& crossings)
{
    double length = 0;
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].winding;
        if (winding != 0)
            length += crossings[i + 1].x - crossings[i].x;
    }
    return length;
}

// A slab whose edges cross: between the heights where two of them cross, the
// filled length is linear again.
double NonZeroFill::CrossedSlabArea(double bottom, double top, const std::vector<const Edge*>& active) const
{
    std::vector<double> heights{bottom, top};
    for (size_t i = 0; i < active.size(); ++i) {
        for (size_t k = i + 1; k < active.size(); ++k) {
            const double below = active[i]->XAt(bottom) - active[k]->XAt(bottom);
            const double above = active[i]->XAt(top) - active[k]->XAt(top);
            if ((below < 0 && above > 0) || (below > 0 && above < 0))
                heights.push_back(bottom + (top - bottom) * below / (below - above));
        }
    }
    std::sort(heights.begin(), heights.end());
    double area = 0;
    for (size_t h = 0; h + 1 < heights.size(); ++h)
        area += FilledLength((heights[h] + heights[h + 1]) / 2, active) * (heights[h + 1] - heights[h]);
    return area;
}

// No edge starts or ends inside a slab. Where no two edges cross inside it,
// the filled length is linear in the height, and the middle's length times
// the height is the slab's area. The edges are kept in their order across the
// middle of the slab before, which is nearly always this slab's order too.
double NonZeroFill::Area() const
{
    std::vector<double> heights;
    heights.reserve(2 * m_edges.size());
    for (const Edge& e : m_edges) {
        heights.push_back(e.y0);
        heights.push_back(e.y1);
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    struct Active {
        const Edge* edge;
        double bottom, middle, top; // its x there
    };
    std::vector<Active> active;
    std::vector<const Edge*> edges;
    double area = 0;
    size_t next = 0;
    for (size_t h = 0; h + 1 < heights.size(); ++h) {
        const double bottom = heights[h], top = heights[h + 1], middle = (bottom + top) / 2;
        std::erase_if(active, [bottom](const Active& a) { return a.edge->y1 <= bottom; });
        for (; next < m_edges.size() && m_edges[next].y0 <= bottom; ++next)
            active.push_back({&m_edges[next], 0, 0, 0});
        for (Active& a : active)
            a = {a.edge, a.edge->XAt(bottom), a.edge->XAt(middle), a.edge->XAt(top)};
        // Insertion sort: the order rarely changes from one slab to the next.
        for (size_t i = 1; i < active.size(); ++i) {
            for (size_t k = i; k > 0 && active[k].middle < active[k - 1].middle; --k)
                std::swap(active[k], active[k - 1]);
        }
        bool crossed = false;
        m_crossings.clear();
        for (size_t i = 0; i < active.size(); ++i) {
            if (i > 0 && (active[i].bottom < active[i - 1].bottom || active[i].top < active[i - 1].top))
                crossed = true;
            m_crossings.push_back({active[i].middle, active[i].edge->winding});
        }
        if (!crossed) {
            area += LengthOfRuns(m_crossings) * (top - bottom);
            continue;
        }
        edges.clear();
        for (const Active& a : active)
            edges.push_back(a.edge);
        area += CrossedSlabArea(bottom, top, edges);
    }
    return area;
}
