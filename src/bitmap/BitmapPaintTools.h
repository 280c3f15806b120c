#pragma once
// BitmapPaintTools: what the drawing tools of the bitmap view do with a
// press, a drag, a release and a double-click, on the document's image.
// Points come in logical units (screen pixels from the image's lower-left
// corner, y up); the tool takes the pixel under them at the current zoom.
// Strokes (pen, brush, eraser) draw into the image as they go; shapes (line,
// curve, rectangle, polygon, ellipse) show a preview in `work` until they
// are committed. Every finished stroke or shape is one undo snapshot.

#include "bitmap/Dib.h"

#include <QPoint>

#include <array>
#include <vector>

class CFontBitmapDoc;

enum BitmapTool : int {
    FreeFormSelect = 0,
    RectSelect = 1,
    Eraser = 2,
    Fill = 3,
    Pen = 4,
    Brush = 5,
    Line = 6,
    Curve = 7,
    RectangleTool = 8,
    PolygonTool = 9,
    EllipseTool = 10,
    TextTool = 11,
    ZoomTool = 12,
};

struct BitmapToolOptions {
    int tool = Pen;
    int eraserSize = 8;
    int brushShape = 0;
    int brushSize = 4;
    int lineWidth = 8;
    int fillStyle = 2;
    int zoom = 100;
};

// The end point moved so that the line from the start runs at a multiple of 45 degrees.
QPoint SnapTo45Degrees(QPoint start, QPoint end);

class BitmapPaintTools {
public:
    BitmapToolOptions options;
    bool white = false;     // the right button draws
    bool capture = false;   // a press took the mouse until the release
    CDib work;              // the preview
    bool showWork = false;

    QPoint ptPress;         // logical; strokes advance it along the drag
    std::vector<QPoint> vertices; // polygon, in pixels
    bool noPolygon = true;
    QPoint lastVertex;      // logical
    int curveStage = 0;
    std::array<QPoint, 4> curve{};

    void Press(CFontBitmapDoc& doc, QPoint logical, bool shift);
    void Drag(CFontBitmapDoc& doc, QPoint logical, bool shift);
    void Release(CFontBitmapDoc& doc, QPoint logical, bool shift);
    void DoubleClick(CFontBitmapDoc& doc, QPoint logical);
    void CommitPolygon(CFontBitmapDoc& doc);
    void CommitCurve(CFontBitmapDoc& doc);
    // A new polygon starts at the next press.
    void ForgetPolygon();

    QPoint PixelOf(QPoint logical) const { return {logical.x() * 100 / options.zoom, logical.y() * 100 / options.zoom}; }

private:
    QPoint ShapeEnd(QPoint logical, bool shift) const;
    void PreviewShape(CFontBitmapDoc& doc, QPoint logical, bool shift);
    void DrawShape(CDib& image, QPoint logical, bool shift) const;
    void PreviewPolyline(CFontBitmapDoc& doc, QPoint pixel);
    void PreviewCurve(CFontBitmapDoc& doc);
    void MoveCurvePoint(QPoint p);
    void StrokeStep(CFontBitmapDoc& doc, QPoint logical, bool first);
    void Commit(CFontBitmapDoc& doc);
};
