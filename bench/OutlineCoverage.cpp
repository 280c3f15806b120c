/*
 * Turns outlines into one-bit-per-pixel images that can be counted and compared. The constructor
 * fixes the scale, origin and size from the points of the outlines given, and Fill moves each
 * outline to that origin and has FreeType draw it into 64-bit words. Area and DifferingPixels then
 * only count bits, so two images compare pixel for pixel only when the same grid filled both.
 */
#include "OutlineCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

FT_Library CoverageLibrary()
{
    // Made once, on first use, and kept for the whole process; a failed start stays null, and Fill
    // then returns false.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// Pixels of margin around the outlines' points, which bound their curves.
constexpr int kCoverageMargin = 2;

} // namespace

CoverageGrid::CoverageGrid(std::initializer_list<const std::vector<CGlyphPoint>*> outlines, double pixelsPerUnit)
    : m_scale(pixelsPerUnit)
{
    double left = std::numeric_limits<double>::max(), bottom = left;
    // lowest(), not min(), which is the smallest positive double and would misplace the edge of an
    // outline lying wholly below zero.
    double right = std::numeric_limits<double>::lowest(), top = right;
    for (const std::vector<CGlyphPoint>* outline : outlines) {
        for (const CGlyphPoint& p : *outline) {
            left = std::min(left, p.x * m_scale);
            right = std::max(right, p.x * m_scale);
            bottom = std::min(bottom, p.y * m_scale);
            top = std::max(top, p.y * m_scale);
        }
    }
    // No outline had a point: the grid keeps its zero size.
    if (left > right)
        return;
    m_left = int(std::floor(left)) - kCoverageMargin;
    m_bottom = int(std::floor(bottom)) - kCoverageMargin;
    m_width = int(std::ceil(right)) + kCoverageMargin - m_left;
    m_rows = int(std::ceil(top)) + kCoverageMargin - m_bottom;
    m_wordsPerRow = (m_width + 63) / 64;
}

bool CoverageGrid::Fill(const std::vector<CGlyphPoint>& outline, std::vector<uint64_t>& pixels) const
{
    pixels.assign(size_t(m_wordsPerRow) * size_t(m_rows), 0);
    FT_Outline ft{};
    using PointCount = decltype(ft.n_points);
    using ContourEnd = std::remove_pointer_t<decltype(ft.contours)>;
    // Tested before the size of the grid, so an empty outline succeeds even on an empty grid.
    if (outline.empty())
        return true;
    if (pixels.empty() || outline.size() > size_t(std::numeric_limits<PointCount>::max()))
        return false;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<ContourEnd> ends;
    for (size_t i = 0; i < outline.size(); ++i) {
        const CGlyphPoint& p = outline[i];
        // FreeType takes 64ths of a pixel: at 2.048 pixels per unit, a leftmost x of 100 lies at
        // 204.8, m_left is 202, and the point goes in as 2.8 * 64, rounded to 179.
        points.push_back({FT_Pos(std::lround((p.x * m_scale - m_left) * 64)),
                          FT_Pos(std::lround((p.y * m_scale - m_bottom) * 64))});
        tags.push_back(char(p.IsOnCurve() ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CUBIC));
        // FreeType wants each contour's last point, inclusive: contours of 4 and 3 points give 3
        // and 6.
        if (i + 1 == outline.size() || outline[i + 1].HasFlag(PointFlag::ContourStart))
            ends.push_back(ContourEnd(i));
    }
    ft.n_points = PointCount(points.size());
    ft.n_contours = decltype(ft.n_contours)(ends.size());
    ft.points = points.data();
    ft.tags = tags.data();
    ft.contours = ends.data();
    ft.flags = FT_OUTLINE_IGNORE_DROPOUTS | FT_OUTLINE_HIGH_PRECISION;
    FT_Bitmap bitmap{};
    bitmap.rows = unsigned(m_rows);
    bitmap.width = unsigned(m_width);
    bitmap.pitch = m_wordsPerRow * int(sizeof(uint64_t));
    bitmap.buffer = reinterpret_cast<unsigned char*>(pixels.data());
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    if (CoverageLibrary() && FT_Outline_Get_Bitmap(CoverageLibrary(), &ft, &bitmap) == 0)
        return true;
    // A failed drawing may have set some pixels already.
    std::fill(pixels.begin(), pixels.end(), 0);
    return false;
}

double CoverageGrid::Area(const std::vector<uint64_t>& pixels) const
{
    int64_t filled = 0;
    for (const uint64_t word : pixels)
        filled += std::popcount(word);
    return double(filled) / (m_scale * m_scale);
}

int64_t CoverageGrid::DifferingPixels(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b)
{
    int64_t differing = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        differing += std::popcount(a[i] ^ b[i]);
    return differing;
}
