/*
 * Turns a flat list of flagged points into painter paths in a single pass. Each mapped point opens
 * a contour, ends a segment or waits as a control until the curve's end is known. Finish must come
 * after the last point, since it decides what becomes of controls still waiting.
 */
#include "geometry/OutlinePath.h"

namespace {

// Builds one contour at a time into `current`; a finished contour moves into
// the closed path, whatever is left at the end is the open tail.
class PathWalk {
public:
    PathWalk(const OutlinePointMap& map) : m_map(map) {}

    void Add(const CGlyphPoint& point, bool startsContour)
    {
        const QPointF at = m_map(point);
        if (startsContour) {
            m_controls.clear();
            m_start = at;
            m_current.moveTo(at);
        } else if (point.IsOnCurve()) {
            SegmentTo(at);
        } else {
            m_controls.push_back(at);
        }
        if (point.HasFlag(PointFlag::ContourEnd))
            Close();
    }

    OutlinePaths Finish(UnfinishedCurve unfinished)
    {
        if (unfinished == UnfinishedCurve::Keep)
            for (const QPointF& control : m_controls)
                m_current.lineTo(control);
        m_controls.clear();
        OutlinePaths paths;
        paths.closed = m_closed;
        paths.closed.setFillRule(Qt::WindingFill);
        // A lone moveTo is one element, so a tail of a single point leaves openTail empty.
        if (m_current.elementCount() > 1)
            paths.openTail = m_current;
        return paths;
    }

private:
    void SegmentTo(QPointF end)
    {
        // Only the last two controls shape the curve: c0, c1, c2 before an end give cubicTo(c1,
        // c2, end). A single control serves as both.
        if (m_controls.empty())
            m_current.lineTo(end);
        else if (m_controls.size() == 1)
            m_current.cubicTo(m_controls[0], m_controls[0], end);
        else
            m_current.cubicTo(m_controls[m_controls.size() - 2], m_controls.back(), end);
        m_controls.clear();
    }

    void Close()
    {
        // An on-curve end has already emptied the controls, so closeSubpath alone draws its
        // closing line.
        if (!m_controls.empty())
            SegmentTo(m_start);
        m_current.closeSubpath();
        m_closed.addPath(m_current);
        m_current = QPainterPath();
    }

    const OutlinePointMap& m_map;
    QPainterPath m_closed;
    QPainterPath m_current;
    std::vector<QPointF> m_controls;
    QPointF m_start;
};

} // namespace

bool StartsContour(const std::vector<CGlyphPoint>& outline, size_t i)
{
    // Testing i == 0 first keeps outline[i - 1] in range.
    return i == 0 || outline[i].HasFlag(PointFlag::ContourStart) || outline[i - 1].HasFlag(PointFlag::ContourEnd);
}

OutlinePaths BuildOutlinePaths(const std::vector<CGlyphPoint>& outline, const OutlinePointMap& map,
                               UnfinishedCurve unfinished)
{
    PathWalk walk(map);
    for (size_t i = 0; i < outline.size(); ++i)
        walk.Add(outline[i], StartsContour(outline, i));
    return walk.Finish(unfinished);
}
