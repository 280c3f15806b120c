/*
 * Turns mouse presses, drags and releases into drawing on the document's image, choosing the
 * action by options.tool. A press sets capture for all the drawing tools but fill, and without it
 * drags and releases are ignored. Strokes change doc.m_dib at each step, while shapes are redrawn
 * into work from a new copy of the image and reach doc.m_dib only when finished. A curve takes up
 * to three gestures and a polygon one or more, so curveStage, curve, vertices and noPolygon carry
 * their progress from one call to the next.
 */
#include "bitmap/BitmapPaintTools.h"

#include "bitmap/FontBitmapDoc.h"
#include "bitmap/MonoRaster.h"

#include <cmath>
#include <cstdlib>

QPoint SnapTo45Degrees(QPoint start, QPoint end)
{
    const int dx = end.x() - start.x(), dy = end.y() - start.y();
    if (dx == 0 || dy == 0)
        return end;
    // Sorts the direction into 45-degree sectors centred on the axes and diagonals. From (0,0) to
    // (10,6) the angle is about 31, so the end goes to the diagonal, and the longer side gives
    // (10,10).
    const double d = std::atan2(double(dy), double(dx)) * 180 / M_PI;
    if (std::abs(d) < 22.5 || std::abs(d) >= 157.5)
        return {end.x(), start.y()};
    if (std::abs(d) >= 67.5 && std::abs(d) < 112.5)
        return {start.x(), end.y()};
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int m = std::max(sx * dx, sy * dy);
    return {start.x() + sx * m, start.y() + sy * m};
}

void BitmapPaintTools::Press(CFontBitmapDoc& doc, QPoint logical, bool shift)
{
    ptPress = logical;
    const QPoint p = PixelOf(logical);
    switch (options.tool) {
    case Fill:
        if (QRect(0, 0, doc.m_dib.Width(), doc.m_dib.Height()).contains(p)) {
            if (white)
                doc.m_dib.SeedFillWhite(p.x(), p.y());
            else
                doc.m_dib.SeedFillBlack(p.x(), p.y());
        }
        // Fill is complete at the press and does not set capture, so its release returns early and
        // takes no second snapshot.
        doc.PushUndoSnapshot(doc.m_dib);
        return;
    case Eraser:
    case Pen:
    case Brush:
        capture = true;
        StrokeStep(doc, logical, true);
        return;
    case Line:
    case RectangleTool:
    case EllipseTool:
        capture = true;
        PreviewShape(doc, logical, shift);
        return;
    case Curve:
        capture = true;
        if (curveStage == 0)
            curve = {p, p, p, p};
        else
            MoveCurvePoint(p);
        PreviewCurve(doc);
        return;
    case PolygonTool:
        capture = true;
        work = doc.m_dib;
        showWork = true;
        // The first press only stores the starting corner; later ones preview a segment from the
        // last corner, which becomes a stored corner at the release.
        if (noPolygon) {
            vertices = {p};
            lastVertex = logical;
            noPolygon = false;
            return;
        }
        PreviewPolyline(doc, PixelOf(shift ? SnapTo45Degrees(lastVertex, logical) : logical));
        return;
    default:
        return;
    }
}

void BitmapPaintTools::Drag(CFontBitmapDoc& doc, QPoint logical, bool shift)
{
    if (!capture)
        return;
    switch (options.tool) {
    case Eraser:
    case Pen:
    case Brush:
        StrokeStep(doc, logical, false);
        return;
    case Line:
    case RectangleTool:
    case EllipseTool:
        PreviewShape(doc, logical, shift);
        return;
    case Curve: {
        // Shift snaps only the straight line of stage 0, measured from the press; the bending
        // stages follow the mouse.
        MoveCurvePoint(PixelOf(curveStage == 0 && shift ? SnapTo45Degrees(ptPress, logical) : logical));
        PreviewCurve(doc);
        return;
    }
    case PolygonTool:
        PreviewPolyline(doc, PixelOf(shift ? SnapTo45Degrees(lastVertex, logical) : logical));
        return;
    default:
        return;
    }
}

void BitmapPaintTools::Release(CFontBitmapDoc& doc, QPoint logical, bool shift)
{
    if (!capture)
        return;
    capture = false;
    switch (options.tool) {
    case Eraser:
    case Pen:
    case Brush:
        doc.PushUndoSnapshot(doc.m_dib);
        return;
    case Line:
    case RectangleTool:
    case EllipseTool:
        DrawShape(doc.m_dib, logical, shift);
        Commit(doc);
        return;
    case Curve:
        // The first two releases only move on to the next stage; the third draws the curve into
        // the document.
        if (curveStage < 2)
            ++curveStage;
        else
            CommitCurve(doc);
        return;
    case PolygonTool: {
        if (vertices.empty())
            return;
        const QPoint q = shift ? SnapTo45Degrees(lastVertex, logical) : logical;
        // A release near the first corner closes the polygon. Corner pixel (10,10) at zoom 400 is
        // (40,40) in logical units, so a release at (43,38) closes it and one at (45,40) adds a
        // corner. A plain first click passes this test too, but CommitPolygon refuses a single
        // corner, so the polygon stays open.
        const QPoint first = vertices.front();
        const int zoom = options.zoom;
        // Five screen pixels at any magnification.
        if (std::abs(first.x() * zoom / 100 - q.x()) < 5 && std::abs(first.y() * zoom / 100 - q.y()) < 5) {
            CommitPolygon(doc);
            return;
        }
        vertices.push_back(PixelOf(q));
        lastVertex = q;
        PreviewPolyline(doc, vertices.back());
        return;
    }
    default:
        return;
    }
}

void BitmapPaintTools::DoubleClick(CFontBitmapDoc& doc, QPoint logical)
{
    if (options.tool != PolygonTool || vertices.size() <= 1)
        return;
    vertices.push_back(PixelOf(logical));
    CommitPolygon(doc);
}

void BitmapPaintTools::CommitPolygon(CFontBitmapDoc& doc)
{
    // Like CommitCurve, this tests options.tool, so a pending shape is drawn only if the call
    // comes before the tool is changed.
    if (options.tool != PolygonTool || vertices.size() <= 1)
        return;
    MonoRaster raster(doc.m_dib);
    raster.SetWhite(white);
    raster.Polygon(vertices, options.lineWidth, FillOfStyle(options.fillStyle, white));
    vertices.clear();
    noPolygon = true;
    Commit(doc);
}

void BitmapPaintTools::CommitCurve(CFontBitmapDoc& doc)
{
    // A curve may be finished early and is then drawn as it stands; at stage 0 there is none to
    // draw.
    if (options.tool == Curve && curveStage != 0) {
        MonoRaster raster(doc.m_dib);
        raster.SetWhite(white);
        raster.PolyBezier(curve, options.lineWidth);
        Commit(doc);
    }
    curveStage = 0;
}

// The first stage draws the straight line, the second bends it through both
// inner control points, the third moves the second of them alone.
void BitmapPaintTools::MoveCurvePoint(QPoint p)
{
    // In stage 0 the inner control points lie on the two ends, which makes the Bezier a straight
    // line.
    if (curveStage == 0)
        curve[2] = curve[3] = p;
    else if (curveStage == 1)
        curve[1] = curve[2] = p;
    else
        curve[2] = p;
}

void BitmapPaintTools::ForgetPolygon()
{
    vertices.clear();
    noPolygon = true;
}

void BitmapPaintTools::Commit(CFontBitmapDoc& doc)
{
    showWork = false;
    work.Free();
    doc.PushUndoSnapshot(doc.m_dib);
}

QPoint BitmapPaintTools::ShapeEnd(QPoint logical, bool shift) const
{
    if (!shift)
        return logical;
    if (options.tool == Line)
        return SnapTo45Degrees(ptPress, logical);
    // The shorter side sets the size and each axis keeps its direction: a press at (10,10) dragged
    // to (40,-10) gives f = 20 and the corner (30,-10).
    const int f = std::min(std::abs(logical.x() - ptPress.x()), std::abs(logical.y() - ptPress.y()));
    return {ptPress.x() + (logical.x() < ptPress.x() ? -f : f), ptPress.y() + (logical.y() < ptPress.y() ? -f : f)};
}

void BitmapPaintTools::DrawShape(CDib& image, QPoint logical, bool shift) const
{
    MonoRaster raster(image);
    raster.SetWhite(white);
    const QPoint from = PixelOf(ptPress);
    const QPoint to = PixelOf(ShapeEnd(logical, shift));
    const ShapeFill fill = FillOfStyle(options.fillStyle, white);
    switch (options.tool) {
    case Line:
        // A click without a drag has equal ends; a thin line is then given an end one column to
        // the right.
        if (from == to)
            raster.LineTo(from, options.lineWidth <= 1 ? from + QPoint(1, 0) : from, options.lineWidth);
        else
            raster.LineTo(from, to, options.lineWidth);
        return;
    case RectangleTool: raster.Rectangle(from, to, options.lineWidth, fill); return;
    case EllipseTool: raster.Ellipse(from, to, options.lineWidth, fill); return;
    default: return;
    }
}

void BitmapPaintTools::PreviewShape(CFontBitmapDoc& doc, QPoint logical, bool shift)
{
    // Starting from a fresh copy removes the shape drawn for the previous mouse position.
    work = doc.m_dib;
    showWork = true;
    DrawShape(work, logical, shift);
}

void BitmapPaintTools::PreviewPolyline(CFontBitmapDoc& doc, QPoint pixel)
{
    work = doc.m_dib;
    showWork = true;
    std::vector<QPoint> points(vertices);
    points.push_back(pixel);
    MonoRaster raster(work);
    raster.SetWhite(white);
    raster.Polyline(points, options.lineWidth);
}

void BitmapPaintTools::PreviewCurve(CFontBitmapDoc& doc)
{
    work = doc.m_dib;
    showWork = true;
    MonoRaster raster(work);
    raster.SetWhite(white);
    raster.PolyBezier(curve, options.lineWidth);
}

void BitmapPaintTools::StrokeStep(CFontBitmapDoc& doc, QPoint logical, bool first)
{
    MonoRaster raster(doc.m_dib);
    raster.SetWhite(white || options.tool == Eraser);
    const QPoint p = PixelOf(logical);
    const QPoint prev = PixelOf(ptPress);
    if (options.tool == Pen) {
        if (first)
            raster.DrawPixel(p, options.lineWidth);
        else
            raster.LineTo(prev, p, options.lineWidth);
    } else if (const BrushMask* mask = options.tool == Eraser
                                           ? FindEraserMask(options.eraserSize)
                                           : FindBrushMask(options.brushShape, options.brushSize)) {
        if (first || options.tool == Eraser)
            raster.StampAlongLine8(*mask, first ? p : prev, p);
        else
            raster.StampAlongLine4(*mask, prev, p);
    }
    // The next step starts where this one ended. Without this, each segment of a drag would start
    // at the press again.
    ptPress = logical;
}
