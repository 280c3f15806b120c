/*
 * Builds the SVG font text of one glyph: SvgFontPathData turns the outline into commands,
 * EscapeXmlText prepares the notice, and BuildSvgFont appends the lines around them to the
 * caller's text. The path walk looks ahead by the flags: a contour is checked for an end point
 * when its start is met, and is passed over whole without one. Coordinates are written as they
 * stand, with no turning of y.
 */
#include "exchange/SvgFont.h"

namespace {

// Index of the first point after `from` that starts a contour; the size
// when none does.
size_t NextContourStart(const std::vector<CGlyphPoint>& outline, size_t from)
{
    size_t i = from + 1;
    while (i < outline.size() && !outline[i].HasFlag(PointFlag::ContourStart))
        ++i;
    return i;
}

// The start itself is not looked at, so the caller must test for a one-point contour first.
bool HasEndBeforeNextStart(const std::vector<CGlyphPoint>& outline, size_t start)
{
    for (size_t i = start + 1; i < outline.size() && !outline[i].HasFlag(PointFlag::ContourStart); ++i)
        if (outline[i].HasFlag(PointFlag::ContourEnd))
            return true;
    return false;
}

void AppendPoint(QByteArray& data, const CGlyphPoint& point)
{
    data += QByteArray::number(point.x) + ',' + QByteArray::number(point.y);
}

} // namespace

QByteArray SvgFontPathData(const std::vector<CGlyphPoint>& outline)
{
    QByteArray data;
    size_t contourStart = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const CGlyphPoint& point = outline[i];
        if (point.HasFlag(PointFlag::ContourStart)) {
            contourStart = i;
            // A lone point carries both flags and closes at once.
            if (!point.HasFlag(PointFlag::ContourEnd) && !HasEndBeforeNextStart(outline, i)) {
                // One short of the next start, because the loop's ++i still runs: with the next
                // contour at 5, i becomes 4 and the walk resumes at 5.
                i = NextContourStart(outline, i) - 1;
                continue;
            }
            data += 'M';
            AppendPoint(data, point);
            data += ' ';
        } else if (point.IsOnCurve()) {
            data += 'L';
            AppendPoint(data, point);
            data += ' ';
        } else {
            if (i + 1 >= outline.size())
                break;
            // A second control that ends the contour has no end point after it, so the curve goes
            // back to the contour's start and uses up two points instead of three.
            const bool closes = outline[i + 1].HasFlag(PointFlag::ContourEnd);
            if (!closes && i + 2 >= outline.size())
                break;
            const CGlyphPoint& end = closes ? outline[contourStart] : outline[i + 2];
            data += 'C';
            AppendPoint(data, point);
            data += ' ';
            AppendPoint(data, outline[i + 1]);
            data += ' ';
            AppendPoint(data, end);
            data += ' ';
            i += closes ? 1 : 2;
        }
        if (outline[i].HasFlag(PointFlag::ContourEnd))
            data += 'z';
    }
    return data;
}

QString EscapeXmlText(const QString& text)
{
    QString escaped;
    // Each source character is looked at once, so the & of an inserted reference is not escaped a
    // second time.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QStringLiteral("&amp;"); break;
        case '<': escaped += QStringLiteral("&lt;"); break;
        case '>': escaped += QStringLiteral("&gt;"); break;
        case '"': escaped += QStringLiteral("&quot;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

void BuildSvgFont(const std::vector<CGlyphPoint>& outline, const QString& notice, QByteArray& text,
                  uint16_t unitsPerEm, uint16_t ascent, uint16_t descent, uint16_t advance, uint32_t code)
{
    auto line = [&text](const QByteArray& content) { text += content + "\r\n"; };
    line(R"(<?xml version="1.0" standalone="no"?>)");
    line(R"(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">)");
    line(R"(<svg xmlns="http://www.w3.org/2000/svg">)");
    line("<metadata>");
    line("Copyright:" + EscapeXmlText(notice).toUtf8());
    line("</metadata>");
    line("<defs>");
    line("<font>");
    line(QStringLiteral(R"(<font-face units-per-em="%1" ascent="%2" descent="%3" />)")
             .arg(unitsPerEm).arg(ascent).arg(descent).toUtf8());
    // The code is written in hexadecimal, so 12354 gives the reference &#x3042;.
    line(QStringLiteral(R"(<glyph unicode="&#x%1;" horiz-adv-x="%2" d=")").arg(code, 0, 16).arg(advance).toUtf8()
         + SvgFontPathData(outline) + "\" />");
    line("</font>");
    line("</defs>");
    line("</svg>");
}
