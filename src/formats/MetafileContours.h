#pragma once
// The drawing records of a metafile turned into contours. Enhanced and
// Windows metafiles are parsed apart (EmfReader, WmfReader) but their
// drawing records mean the same: both readers check a record against its
// size and the data first and hand this walk only whole, decoded records.
// Coordinates are kept whole (the 32-bit records of enhanced metafiles
// would not fit the glyph's 16-bit fields); the normalisation to the em
// scales them afterwards.

#include <cstdint>
#include <span>
#include <vector>

struct MetafilePoint {
    int64_t x = 0;
    int64_t y = 0;
    uint16_t flags = 0;

    bool operator==(const MetafilePoint&) const = default;
};

struct MetafileXY {
    int64_t x = 0;
    int64_t y = 0;
};

class MetafileContours {
public:
    explicit MetafileContours(std::vector<MetafilePoint>& points) : m_points(points) {}

    // The drawing's axes as its mapping mode and extents set them. Points are
    // kept with x to the right and y downwards, the way the normalisation
    // expects them: a drawing made with y pointing up (a copied outline, a
    // metric mapping mode) would otherwise come out upside down.
    void SetMapMode(uint32_t mode);
    void SetWindowExtent(int64_t x, int64_t y);
    void SetViewportExtent(int64_t x, int64_t y);

    // Ends the open contour: end of file, beginning and end of a path.
    void Close();
    void MoveTo(MetafileXY to);
    void LineTo(MetafileXY to);
    void Rectangle(int64_t left, int64_t top, int64_t right, int64_t bottom);
    void Ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom);
    void Polygon(std::span<const MetafileXY> points);
    // Polyline and PolylineTo: both go on from an open contour.
    void Polyline(std::span<const MetafileXY> points);
    // PolyBezier (`to` false: points 0, 3, 6… on the curve) and PolyBezierTo
    // (`to` true: points 2, 5, 8… on the curve, the start is the pen position).
    void PolyBezier(std::span<const MetafileXY> points, bool to);
    // Figures of `counts` points each, taken from `points` in turn; the
    // caller has checked that the counts add up to no more than the points.
    void PolyPolygon(std::span<const uint32_t> counts, std::span<const MetafileXY> points);
    void PolyPolyline(std::span<const uint32_t> counts, std::span<const MetafileXY> points);

private:
    bool AtContourStart() const;
    bool AtStartPoint(MetafileXY p) const;
    bool AtLastPoint(MetafileXY p) const;
    void Add(MetafileXY p, uint16_t flags);
    // The point with x to the right and y downwards.
    MetafileXY Oriented(MetafileXY p) const;

    std::vector<MetafilePoint>& m_points;
    size_t m_start = 0;
    uint32_t m_mapMode = 1;
    int64_t m_window[2] = {1, 1};
    int64_t m_viewport[2] = {1, 1};
};

// Keeps the first of every set of contours equal point for point; points
// outside any contour go. A filled and stroked path thus counts once.
void RemoveDuplicateContours(std::vector<MetafilePoint>& points);
