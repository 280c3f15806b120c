#include "editor/SelectionHandles.h"

#include "editor/HitTest.h"
#include "editor/SelectionBoxPlan.h"
#include "editor/SelectionOps.h"

#include <cmath>
#include <cstdlib>

namespace {

int iconCode(int icon)
{
    switch (icon) {
    case 4:
        return HandleCode::Centre;
    case 5:
    case 7:
        return HandleCode::SkewVertical;
    case 6:
    case 8:
        return HandleCode::SkewHorizontal;
    default:
        return HandleCode::Rotate;
    }
}

int codeOfType(int type)
{
    switch (type) {
    case 1:
    case 5:
        return HandleCode::ScaleCornerRising;
    case 3:
    case 7:
        return HandleCode::ScaleCornerFalling;
    case 2:
    case 6:
        return HandleCode::ScaleVertical;
    default:
        return HandleCode::ScaleHorizontal;
    }
}

HandleHit boxMark(const CCharData& glyph, QPoint cursor, const ViewScale& view, const HandleHitOptions& o)
{
    const int size = int(std::lround(view.ScaledX(o.iconSize)));
    const QPoint centre(glyph.m_TransformCenterX, glyph.m_TransformCenterY);
    const std::vector<TransformIcon> icons = TransformIconSquares(glyph.m_rcSelection, view.zoom, size, centre, false);
    const auto inside = [&](const TransformIcon& icon) {
        return cursor.x() >= icon.at.x() && cursor.x() < icon.at.x() + size && cursor.y() >= icon.at.y() &&
               cursor.y() < icon.at.y() + size;
    };
    // The centre mark sits over the others and is tested first.
    for (const TransformIcon& icon : icons)
        if (icon.icon == 4 && inside(icon))
            return {HandleCode::Centre, 0};
    for (const TransformIcon& icon : icons)
        if (inside(icon))
            return {iconCode(icon.icon), 0};
    return {};
}

HandleHit scaleHandle(const CCharData& glyph, QPoint cursor, const ViewScale& view, const HandleHitOptions& o)
{
    const GlyphRect r = NormalizedSelection(glyph.m_rcSelection);
    const double g = view.ScaledX(o.handleDistance);
    const double L = r.left * view.zoom - g, R = r.right * view.zoom + g;
    const double B = r.bottom * view.zoom - g, T = r.top * view.zoom + g;
    const double MX = (r.left + r.right) * view.zoom / 2, MY = (r.bottom + r.top) * view.zoom / 2;
    const bool width = r.left != r.right, height = r.bottom != r.top;
    struct Candidate {
        int type;
        double x, y;
        bool exists;
    };
    const Candidate candidates[] = {{1, L, T, width && height}, {2, MX, T, height},          {3, R, T, width && height},
                                    {4, R, MY, width},          {5, R, B, width && height}, {6, MX, B, height},
                                    {7, L, B, width && height}, {8, L, MY, width}};
    const double rx = view.ScaledX(o.handleRadius), ry = view.ScaledY(o.handleRadius);
    for (const Candidate& c : candidates)
        if (c.exists && std::abs(std::round(c.x) - cursor.x()) <= rx && std::abs(std::round(c.y) - cursor.y()) <= ry)
            return {codeOfType(c.type), c.type};
    return {};
}

bool overSelection(const CCharData& glyph, QPoint cursor, const ViewScale& view, const HandleHitOptions& o)
{
    if (o.internalClickMoves) {
        const GlyphRect r = NormalizedSelection(glyph.m_rcSelection);
        const double mx = view.ScaledX(o.pointMark), my = view.ScaledY(o.pointMark);
        return cursor.x() >= r.left * view.zoom - mx && cursor.x() <= r.right * view.zoom + mx &&
               cursor.y() >= r.bottom * view.zoom - my && cursor.y() <= r.top * view.zoom + my;
    }
    if (HitTestCurrentOutline(glyph.m_Outline, 10.0, cursor.x(), cursor.y(), view))
        return true;
    const int i = FindPointAt(glyph.m_Outline, cursor, 6, view);
    return i >= 0 && glyph.m_Outline[size_t(i)].HasFlag(PointFlag::Selected);
}

} // namespace

HandleHit HitTestSelectionHandle(const CCharData& glyph, QPoint cursor, const ViewScale& view,
                                 const HandleHitOptions& options)
{
    if (options.box)
        if (HandleHit hit = boxMark(glyph, cursor, view, options); hit.code != HandleCode::None)
            return hit;
    if (HandleHit hit = scaleHandle(glyph, cursor, view, options); hit.code != HandleCode::None)
        return hit;
    if (overSelection(glyph, cursor, view, options))
        return {HandleCode::Move, 0};
    return {};
}
