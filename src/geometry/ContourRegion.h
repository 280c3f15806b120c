#pragma once
// Contours as areas: the typed point form used for drawing paths, the filled
// area of one contour under the non-zero winding rule, and the two questions
// the direction repair asks of a contour: how deeply it is nested and which
// way it turns.

#include "geometry/ContourWalk.h"
#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"

#include <QPoint>

#include <cstdint>
#include <vector>

// Appends the contour's points with their path types (move-to, line-to,
// Bezier-to, close-figure); a curve that closes the contour is followed by its
// first point again.
void ContourToPolyDrawPoints(const std::vector<CGlyphPoint>& outline, size_t first, size_t last,
                             std::vector<QPoint>& points, std::vector<uint8_t>& types);

// The area one contour fills by the non-zero winding rule, its curves
// flattened finely enough (well under a tenth of a unit) for tests at font
// units.
class ContourRegion {
public:
    ContourRegion() = default;
    ContourRegion(const std::vector<CGlyphPoint>& outline, const ContourRange& contour);
    // The area a closed polygon fills by the non-zero winding rule; the last
    // point joins the first.
    explicit ContourRegion(std::vector<CDBPoint> polygon);

    enum class Place { Outside, Boundary, Inside };
    Place Locate(double x, double y) const;
    bool Contains(double x, double y) const { return Locate(x, y) != Place::Outside; }
    // The flattened boundary, closed (the last point repeats the first);
    // empty when the contour could not be read.
    const std::vector<CDBPoint>& Polygon() const { return m_polygon; }

    DBBox Box() const;
    // Whether the box around the boundary meets the other region's box.
    bool BoxMeets(const ContourRegion& other) const;

private:
    void computeBox();

    std::vector<CDBPoint> m_polygon; // closed: the last point repeats the first
    double m_left = 0, m_bottom = 0, m_right = -1, m_top = -1;
};

// The points where the polyline crosses the region's boundary (touching
// does not count).
std::vector<CDBPoint> BoundaryCrossings(const std::vector<CDBPoint>& polyline, const ContourRegion& region);

// Whether the filled areas of the two regions have a point in common inside
// both; boundaries that only touch do not count.
bool RegionsOverlap(const ContourRegion& a, const ContourRegion& b);

ContourRegion CreateContourRegion(const std::vector<CGlyphPoint>& outline, size_t first, size_t last);

// The signed area of the contour, positive when it runs
// counter-clockwise with y upwards; curves are integrated exactly.
double ContourSignedArea(const std::vector<CGlyphPoint>& outline, const ContourRange& contour);
// Areas smaller than this are no area: any contour of font units that encloses
// something encloses far more.
constexpr double kNoContourArea = 1e-6;

// The regions of all contours of an outline, built once for many nesting
// questions.
class ContourNesting {
public:
    explicit ContourNesting(const std::vector<CGlyphPoint>& outline);

    const std::vector<ContourRange>& Contours() const { return m_contours; }
    // See GetContourNestingParity.
    int Parity(const ContourRange& contour) const;

private:
    bool Encloses(size_t index, const ContourRange& contour) const;

    const std::vector<CGlyphPoint>& m_outline;
    std::vector<ContourRange> m_contours;
    std::vector<ContourRegion> m_regions;
    // Region indices in the order of their boxes' left edges.
    std::vector<size_t> m_byLeft;
};

// 1 when the contour lies inside an odd number of the outline's other
// contours, 2 when inside an even number. A contour counts as inside another
// when none of its on-curve points lies outside it and not all of them lie on
// its outline.
int GetContourNestingParity(const std::vector<CGlyphPoint>& outline, size_t first, size_t last);
// 2 when the contour turns counter-clockwise with y upwards (or encloses no
// area), 1 when it turns clockwise.
int GetContourOrientation(const std::vector<CGlyphPoint>& outline, size_t first, size_t last);
