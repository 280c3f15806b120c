// Outline utilities of the font document: exact bounds and the cut-out piece.

#include "model/KivrelDoc.h"

#include "geometry/ContourNavigation.h"
#include "geometry/CubicBezier.h"
#include "geometry/CurveMath.h"

#include <algorithm>
#include <limits>

namespace {

enum Direction { MinX = 0, MaxX = 1, MinY = 2, MaxY = 3 };

// The coordinate that a direction compares, signed so that smaller is more extreme.
double ExtremeKey(const CDBPoint& p, int direction)
{
    const double value = direction == MinX || direction == MaxX ? p.x : p.y;
    return direction == MaxX || direction == MaxY ? -value : value;
}

// The parameter in [0, 1] of the cubic's most extreme point in a direction:
// a root of the derivative inside the segment, or an end point when the curve
// does not reach beyond its ends.
double ExtremeParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3, int direction)
{
    const bool alongX = direction == MinX || direction == MaxX;
    double roots[2] = {};
    const int count = alongX ? GetCubicBezierXExtremaParams(p0, p1, p2, p3, roots[0], roots[1])
                             : GetCubicBezierYExtremaParams(p0, p1, p2, p3, roots[0], roots[1]);

    double bestT = ExtremeKey(p3, direction) < ExtremeKey(p0, direction) ? 1.0 : 0.0;
    double bestKey = ExtremeKey(bestT == 0.0 ? p0 : p3, direction);
    for (int r = 0; r < count; ++r) {
        const double t = roots[r];
        if (t <= -kEquationTolerance || t >= 1.0 + kEquationTolerance)
            continue;
        const double clamped = std::clamp(t, 0.0, 1.0);
        const double key = ExtremeKey(EvalCubicBezier(p0, p1, p2, p3, clamped), direction);
        if (key < bestKey) {
            bestKey = key;
            bestT = clamped;
        }
    }
    return bestT;
}

CDBPoint PointAt(const std::vector<CGlyphPoint>& outline, int i)
{
    return CDBPoint(outline[i].x, outline[i].y);
}

struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    bool empty = true;

    void Add(double x, double y)
    {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        empty = false;
    }
};

} // namespace

CDBPoint CKivrelDoc::GetSegmentExtremePoint(const std::vector<CGlyphPoint>& outline, int i, int direction)
{
    const int count = static_cast<int>(outline.size());
    if (i < 0 || i >= count)
        return CDBPoint();
    const CDBPoint own = PointAt(outline, i);
    if (outline[i].IsOnCurve())
        return own;

    const int c1 = i > 0 && !outline[i - 1].IsOnCurve() ? i - 1 : i;
    const int p0 = c1 - 1;
    const int c2 = c1 + 1;
    if (p0 < 0 || c2 >= count)
        return own;
    int p3 = c2 + 1;
    if (outline[c2].HasFlag(PointFlag::ContourEnd))
        p3 = FindContourStart(outline, p0);
    else if (p3 >= count)
        return own;

    const CDBPoint start = PointAt(outline, p0);
    const CDBPoint end = PointAt(outline, p3);
    const double t = ExtremeParam(start, PointAt(outline, c1), PointAt(outline, c2), end, direction);
    if (t <= 0.0)
        return start;
    if (t >= 1.0)
        return end;
    return EvalCubicBezier(start, PointAt(outline, c1), PointAt(outline, c2), end, t);
}

bool CKivrelDoc::GetExactBounds(const std::vector<CGlyphPoint>& outline, CDBPoint& topLeft, CDBPoint& bottomRight)
{
    if (outline.empty())
        return false;
    Box onCurve;
    for (const CGlyphPoint& p : outline) {
        if (p.IsOnCurve())
            onCurve.Add(p.x, p.y);
    }
    Box box = onCurve;
    if (onCurve.empty) {
        // No curve can be followed without on-curve points: the points' own box.
        for (const CGlyphPoint& p : outline)
            box.Add(p.x, p.y);
    } else {
        // Only a control point outside the on-curve box can pull a curve beyond it.
        for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
            const CGlyphPoint& p = outline[i];
            if (p.IsOnCurve())
                continue;
            if (p.x < onCurve.minX)
                box.minX = std::min(box.minX, GetSegmentExtremePoint(outline, i, MinX).x);
            if (p.x > onCurve.maxX)
                box.maxX = std::max(box.maxX, GetSegmentExtremePoint(outline, i, MaxX).x);
            if (p.y < onCurve.minY)
                box.minY = std::min(box.minY, GetSegmentExtremePoint(outline, i, MinY).y);
            if (p.y > onCurve.maxY)
                box.maxY = std::max(box.maxY, GetSegmentExtremePoint(outline, i, MaxY).y);
        }
    }
    topLeft = CDBPoint(box.minX, box.maxY);
    bottomRight = CDBPoint(box.maxX, box.minY);
    return true;
}

void CKivrelDoc::ClearCutOutline(int glyph)
{
    // Glyph -1 stands for the glyph of the active editing view; without an
    // active view there is nothing to clear.
    if (!IsValidGlyph(glyph))
        return;
    m_CharData[glyph].m_Edit.Set(&CharEditState::m_CutPiece, {});
    m_CharData[glyph].m_Edit.Set(&CharEditState::m_CutRemainder, {});
}
