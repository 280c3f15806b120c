/*
 * Writes one glyph outline as SVG text, first the path data and then the document around it.
 * MakeSvgPathData walks the points once, taking one point for a move or a line and two or three
 * for a curve, and Pair turns each y downwards. MakeSvgFileText puts that string into a fixed
 * frame sized from the glyph's metrics, and needs no earlier call.
 */
#include "exchange/SvgExport.h"

namespace {

// Font y grows upwards and SVG y downwards, so y is measured from the ascent line: with an ascent
// of 800, y 700 becomes 100 and y -200 becomes 1000.
QByteArray Pair(const CGlyphPoint& point, int ascent)
{
    return QByteArray::number(point.x) + ',' + QByteArray::number(ascent - point.y);
}

} // namespace

QByteArray MakeSvgPathData(const std::vector<CGlyphPoint>& outline, uint16_t ascent)
{
    QByteArray data;
    size_t contourStart = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const CGlyphPoint& point = outline[i];
        if (point.HasFlag(PointFlag::ContourStart)) {
            data += 'M' + Pair(point, ascent) + ' ';
            contourStart = i;
        } else if (point.IsOnCurve()) {
            data += 'L' + Pair(point, ascent) + ' ';
        } else {
            // A control pair: its curve ends at the next point, or back at the
            // contour's start when the second control ends the contour. A lone
            // trailing control point, or a pair with nothing after it, ends the walk.
            if (i + 1 >= outline.size())
                break;
            const CGlyphPoint& c2 = outline[i + 1];
            size_t endIndex = contourStart;
            size_t last = i + 1;
            if (!c2.HasFlag(PointFlag::ContourEnd)) {
                if (i + 2 >= outline.size())
                    break;
                endIndex = i + 2;
                last = i + 2;
            }
            data += 'C' + Pair(point, ascent) + ' ' + Pair(c2, ascent) + ' ' + Pair(outline[endIndex], ascent) + ' ';
            // Moves to the last point used, so that the ContourEnd test below sees the flag of
            // that point and the loop's own step goes on after it.
            i = last;
        }
        if (outline[i].HasFlag(PointFlag::ContourEnd))
            data += "z ";
    }
    return data;
}

QByteArray MakeSvgFileText(const std::vector<CGlyphPoint>& outline, uint16_t advanceWidth, uint16_t ascent,
                           uint16_t descent)
{
    const QByteArray w = QByteArray::number(advanceWidth);
    const QByteArray h = QByteArray::number(int(ascent) + int(descent));
    QByteArray text;
    text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    text += "<!-- Generator: Quandel System Kivrel for Windows -->\r\n";
    text += "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\r\n";
    text += "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" x=\"0px\" y=\"0px\" width=\"" + w + "px\" height=\"" +
            h + "px\" viewBox=\"0 0 " + w + ' ' + h + "\">\r\n";
    text += "<path fill=\"#000000\" d=\"" + MakeSvgPathData(outline, ascent) + "\"/>\r\n";
    text += "</svg>\r\n";
    return text;
}
