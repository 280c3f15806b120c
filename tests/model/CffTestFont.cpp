/*
 * Finds the 'CFF ' table of a font on disk, and reduces outlines to a form in which two decoders'
 * points can be compared.
 */
#include "model/CffTestFont.h"

#include "model/FontFileTables.h"

std::optional<CffTestFont> LoadCffTestFont(const QString& path, int face)
{
    std::optional<FontFileTables> font = LoadFontFile(path, face);
    if (!font)
        return std::nullopt;
    const auto cff = font->entry("CFF ");
    if (!cff)
        return std::nullopt;
    return CffTestFont{std::move(font->file), cff->first, cff->second};
}

std::vector<ComparedPoint> NormalisedOutline(const std::vector<CGlyphPoint>& outline)
{
    std::vector<ComparedPoint> result;
    size_t start = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const CGlyphPoint& p = outline[i];
        if (p.flags & PointFlag::ContourStart)
            start = result.size();
        // Only a repeated on-curve point within the same contour is dropped; a contour's first
        // point stays even where the previous contour ended.
        const bool zeroLengthLine = result.size() > start && p.IsOnCurve() && result.back().onCurve
            && result.back().x == p.x && result.back().y == p.y && !(p.flags & PointFlag::ContourStart);
        if (!zeroLengthLine)
            result.push_back({p.x, p.y, p.IsOnCurve(), false});
        if (!(p.flags & PointFlag::ContourEnd))
            continue;
        // Stops at one point, so a contour lying wholly on one spot survives and back() stays
        // valid for the end mark.
        while (result.size() - start > 1 && result.back().onCurve && result.back().x == result[start].x
               && result.back().y == result[start].y)
            result.pop_back();
        result.back().contourEnd = true;
    }
    return result;
}
