#pragma once
// MonoRaster: the drawing primitives of the bitmap tools, straight into a
// 1-bit image, with the pixel rules the tools were designed against (a
// smoothed or antialiased painter gives other pixels):
// - a 1-pixel line leaves out its end pixel, and which pixels it sets does
//   not depend on the direction it is drawn in; wider lines are round-ended
//   bands of the pen's width (even widths lie half a pixel toward the lower
//   left), so they are direction-free too;
// - rectangles and ellipses span the box between two pixel positions, the
//   larger column and row excluded, with the pen inside that box (a box of
//   no width or height draws nothing);
// - polygons fill by the alternate (even-odd) rule at pixel centres, then
//   draw their closed outline with the pen;
// - stamps paint the set pixels of a mask, first column and row at
//   (x - size / 2, y - size / 2), and walk a line in the two ways the brush
//   and the eraser need.
// Coordinates are (column, row) with rows counted upward, the image's memory
// order. Everything outside the image is clipped.

#include "bitmap/BrushMasks.h"

#include <QPoint>

#include <array>
#include <vector>

class CDib;

// The brush inside rectangles, ellipses and polygons.
enum class ShapeFill { Hollow, White, Black };

// The brush of a fill style (0 outline, 1 outline with the opposite fill,
// 2 solid) for the drawing colour.
ShapeFill FillOfStyle(int style, bool white);

class MonoRaster {
public:
    // The image must be 1 bit per pixel.
    explicit MonoRaster(CDib& image);

    void SetWhite(bool white) { m_white = white; }
    bool DrawsWhite() const { return m_white; }

    void Plot(int x, int y);
    void LineTo(QPoint from, QPoint to, int width);
    // The pen's dab at one point: a segment to the pixel on its right.
    void DrawPixel(QPoint at, int width) { LineTo(at, at + QPoint(1, 0), width); }
    void Polyline(const std::vector<QPoint>& points, int width);
    void Rectangle(QPoint corner, QPoint opposite, int penWidth, ShapeFill fill);
    void Ellipse(QPoint corner, QPoint opposite, int penWidth, ShapeFill fill);
    void Polygon(const std::vector<QPoint>& points, int penWidth, ShapeFill fill);
    void PolyBezier(const std::array<QPoint, 4>& control, int width);

    void Stamp(const BrushMask& mask, QPoint at);
    // One stamp at the start, then one per step of the major axis.
    void StampAlongLine8(const BrushMask& mask, QPoint from, QPoint to);
    // Two stamps per step, so that consecutive stamps never meet at a corner only.
    void StampAlongLine4(const BrushMask& mask, QPoint from, QPoint to);

    // The points a cubic Bezier is drawn through.
    static std::vector<QPoint> FlattenBezier(const std::array<QPoint, 4>& control);
    // The inside of the polygon by the alternate rule, without its outline.
    void FillPolygonInside(const std::vector<QPoint>& points, bool white);

private:
    void FillSpan(int y, int x0, int x1, bool white);
    void ThinLine(QPoint from, QPoint to);
    void WideLine(QPoint from, QPoint to, int width);
    template <class Visit>
    void WalkLine(QPoint from, QPoint to, Visit visit);

    CDib& m_image;
    int m_width;
    int m_height;
    bool m_zeroDark;
    bool m_white = false;
};
