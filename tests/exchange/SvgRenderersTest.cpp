// Exported glyphs seen by independent SVG renderers: rsvg-convert and QtSvg
// draw the file, QPainter fills FreeType's own reading of the same glyph, and
// the thresholded bitmaps may differ only along the edges. Hand-written
// drawings import as both renderers draw them, and drawings of another writer
// (fontTools' SVG path pen) import to the glyph FreeType reads.

#include "exchange/Svg.h"
#include "exchange/SvgExport.h"
#include "exchange/SvgImport.h"
#include "geometry/ContourDirection.h"

#include "FontToolsPathData.h"
#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The collection must be installed on the machine: the rsvg test asserts that the face opens and
// fails, rather than skips, when it does not. Both tests that use it read face 0.
const QString kNotoCollection = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
constexpr int kSize = 512;
// Ascent and descent add up to 1000, the same 1000 units that are passed to the exporter and used
// as the viewBox of the hand-written drawings. If either changes, the sum has to stay 1000, or the
// scales of the compared bitmaps drift apart.
constexpr uint16_t kAscent = 880;
constexpr uint16_t kDescent = 120;

// The outline filled (non-zero, as CFF and SVG both fill) at the export's
// mapping: 1000 units to 512 pixels, y down from the ascent line.
QImage DrawOutline(const std::vector<CGlyphPoint>& outline)
{
    // 512 / 1000 = 0.512 pixels per unit. A point (100, 880) lands at (51.2, 0) on the top edge,
    // and y = -120 lands at 512 on the bottom edge.
    const double s = double(kSize) / (kAscent + kDescent);
    auto at = [&](const CGlyphPoint& p) { return QPointF(p.x * s, (kAscent - p.y) * s); };
    QPainterPath path;
    // QPainterPath starts with the odd-even rule, which would cut holes where two contours
    // overlap.
    path.setFillRule(Qt::WindingFill);
    size_t start = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const CGlyphPoint& p = outline[i];
        if (p.HasFlag(PointFlag::ContourStart)) {
            path.moveTo(at(p));
            start = i;
        } else if (p.IsOnCurve()) {
            path.lineTo(at(p));
        } else if (i + 1 < outline.size()) {
            // An off-curve point here is the first of a cubic's two control points. Normally the
            // end point follows them at i + 2. When the second control point already carries
            // ContourEnd, no end point is stored and the curve runs back to the contour's start,
            // remembered in start. Control points therefore have to come in pairs.
            const bool closing = outline[i + 1].HasFlag(PointFlag::ContourEnd);
            const CGlyphPoint& end = closing ? outline[start] : outline[i + 2];
            path.cubicTo(at(p), at(outline[i + 1]), at(end));
            // Moves to the last point the curve used, so that the ContourEnd test below looks at
            // that point and the loop's own step goes on to the next segment. With the controls at
            // 4 and 5, i becomes 5 for a closing curve and 6 otherwise.
            i += closing ? 1 : 2;
        }
        if (outline[i].HasFlag(PointFlag::ContourEnd))
            path.closeSubpath();
    }
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::black);
    return image;
}

QImage RenderWithQtSvg(const QByteArray& svgText)
{
    QSvgRenderer renderer(svgText);
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Text that QtSvg cannot read gives a null image, which the hand-written test checks for
    // before it compares.
    if (!renderer.isValid())
        return QImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The explicit target rectangle stretches the drawing over the full 512 by 512 pixels,
    // whatever size the document itself gives.
    renderer.render(&painter, QRectF(0, 0, kSize, kSize));
    return image;
}

bool Ink(const QImage& image, int x, int y)
{
    // Half coverage decides: alpha 127 is blank, 128 is ink. Colour plays no part, so the images
    // have to start out transparent; an opaque white background would count as ink.
    return qAlpha(image.pixel(x, y)) >= 128;
}

// Pixels that differ and are not within 2 pixels of an edge of the reference.
int DifferencesOffTheEdges(const QImage& reference, const QImage& other, int& inkPixels)
{
    int off = 0;
    inkPixels = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool ink = Ink(reference, x, y);
            // Counted before equal pixels are skipped, so the total covers the whole reference.
            // Callers use it to tell a real match from two blank images.
            inkPixels += ink ? 1 : 0;
            if (ink == Ink(other, x, y))
                continue;
            // Searches the 5 by 5 square around the pixel for a reference pixel of the other kind.
            // If the reference has ink from x = 102 on and the other image from x = 100, the
            // difference at 100 is forgiven, since 102 is in reach; with the reference starting at
            // 103 it would count. Only the reference's edges excuse a difference, so a stray mark
            // far from its ink is counted.
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx) {
                    // Clamping repeats the border pixels, so the rim of the image itself never
                    // passes for an edge.
                    const int nx = std::clamp(x + dx, 0, kSize - 1), ny = std::clamp(y + dy, 0, kSize - 1);
                    edge = Ink(reference, nx, ny) != ink;
                }
            off += edge ? 0 : 1;
        }
    return off;
}

TEST(SvgRenderers, RsvgDrawsExportedNotoGlyphsAsFreeTypeReadsThem)
{
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(kNotoCollection, 0);
    ASSERT_TRUE(face.IsOpen());
    QTemporaryDir dir;
    for (uint32_t code : {0x3042u, 0x6C38u, 0x9B31u, uint32_t('B'), uint32_t('8')}) {
        const auto outline = face.ClosedOutline(face.GlyphOf(code));
        ASSERT_TRUE(outline && !outline->empty()) << code;
        const QString svg = dir.filePath(QStringLiteral("%1.svg").arg(code));
        const QString png = dir.filePath(QStringLiteral("%1.png").arg(code));
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MakeSvgFileText(*outline, 1000, kAscent, kDescent));
        // Closed before the converter starts, so that the whole text is on disk when the other
        // process reads it.
        file.close();
        QProcess rsvg;
        rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(kSize), QStringLiteral("-h"),
                                                   QString::number(kSize), QStringLiteral("-o"), png, svg});
        // False when the program cannot be started as well as when it runs longer than 30 seconds.
        ASSERT_TRUE(rsvg.waitForFinished(30000)) << "rsvg-convert (librsvg2-bin) is needed";
        ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().constData();
        // A missing or unreadable PNG gives a null image, which the size check below catches. The
        // conversion brings the pixels to the format of the other bitmaps.
        const QImage rendered = QImage(png).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(rendered.size(), QSize(kSize, kSize));
        int ink = 0;
        const QImage freetype = DrawOutline(*outline);
        EXPECT_EQ(DifferencesOffTheEdges(freetype, rendered, ink), 0) << code;
        // 512 * 512 / 50 is 5242 pixels, about 2 % of the square. Without this floor two empty
        // drawings would pass as equal.
        EXPECT_GT(ink, kSize * kSize / 50) << code;
        const QImage qtSvg = RenderWithQtSvg(MakeSvgFileText(*outline, 1000, kAscent, kDescent));
        EXPECT_EQ(DifferencesOffTheEdges(freetype, qtSvg, ink), 0) << code;
    }
}

// Gives a null image when the file cannot be written, the program does not finish or it reports an
// error; the caller notices by the size. The name has to differ for each drawing, as both the SVG
// and the PNG are named by it within the folder.
QImage RenderWithRsvg(const QByteArray& svgText, const QString& folder, const QString& name)
{
    const QString svg = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
    const QString png = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile file(svg);
    if (!file.open(QIODevice::WriteOnly))
        return QImage();
    file.write(svgText);
    file.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(kSize), QStringLiteral("-h"),
                                               QString::number(kSize), QStringLiteral("-o"), png, svg});
    if (!rsvg.waitForFinished(30000) || rsvg.exitCode() != 0)
        return QImage();
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// Here the renderers' bitmaps are the reference and the imported outline is the one under test.
// The shapes cover arcs, basic shapes, nested transforms and relative and shorthand curves. In the
// last one the inner square runs against the outer one, so the non-zero fill has to leave a hole.
TEST(SvgRenderers, HandWrittenDrawingsImportAsTheRendererDrawsThem)
{
    // Drawings without overlapping contours, in a 1000-unit square.
    const char* drawings[] = {
        "<path d=\"M100 500 A 200 200 0 0 1 500 500 A 200 200 0 0 1 100 500 Z\"/>",
        "<path d=\"M100 100 a 300 150 30 1 0 400 200 L 300 600 z\"/>",
        "<rect x=\"100\" y=\"150\" width=\"700\" height=\"400\" rx=\"120\" ry=\"60\"/>",
        "<circle cx=\"500\" cy=\"500\" r=\"300\"/><ellipse cx=\"500\" cy=\"900\" rx=\"300\" ry=\"50\"/>",
        "<polygon points=\"100,100 900,150 500,800\"/><polyline points=\"100,850 300,850 200,950\"/>",
        "<g transform=\"translate(500 100)\"><g transform=\"rotate(30) scale(1.5 1)\">"
        "<rect width=\"200\" height=\"300\"/></g></g>",
        "<path d=\"m100 100 c 100 -50 200 50 300 0 s 200 50 300 0 v 300 q -150 200 -300 0 t -300 0 z\"/>",
        "<path d=\"M100 100 H900 V900 H100 Z M300 300 V700 H700 V300 Z\"/>",
    };
    QTemporaryDir dir;
    int n = 0;
    for (const char* body : drawings) {
        const QByteArray doc = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">") +
                               body + "</svg>";
        const QImage rendered = RenderWithRsvg(doc, dir.path(), QString::number(n++));
        ASSERT_EQ(rendered.size(), QSize(kSize, kSize)) << body;
        CSVG svg;
        ASSERT_TRUE(svg.ReadDocument(doc)) << body;
        auto imported = ConvertSvgDrawing(svg.Figures(), svg.Width(), svg.Height(), kAscent, kDescent);
        ASSERT_TRUE(imported) << body;
        int ink = 0;
        const QImage drawn = DrawOutline(imported->points);
        EXPECT_EQ(DifferencesOffTheEdges(rendered, drawn, ink), 0) << body;
        // Checks the ink of the rsvg bitmap; the comparison with QtSvg below overwrites the count.
        EXPECT_GT(ink, 1000) << body;
        const QImage qtSvg = RenderWithQtSvg(doc);
        ASSERT_FALSE(qtSvg.isNull()) << body;
        EXPECT_EQ(DifferencesOffTheEdges(qtSvg, drawn, ink), 0) << body;
    }
}

// Strips the selection and smooth marks the import adds.
std::vector<CGlyphPoint> RenderedShape(std::vector<CGlyphPoint> outline)
{
    // The outline is taken by value, so the caller's flags stay as they are. What is left says
    // which points are on the curve and where contours start and end.
    for (CGlyphPoint& p : outline)
        p.flags &= PointFlag::OnCurve | PointFlag::ContourStart | PointFlag::ContourEnd;
    return outline;
}

TEST(SvgRenderers, PathDataWrittenByFontToolsImportsToTheGlyphFreeTypeReads)
{
    const QList<uint32_t> codes = {0x3042, 0x6C38, 0x9B31, 'B'};
    const QList<QByteArray> paths = FontToolsPathData(kNotoCollection, codes);
    // The paths are matched to the codes by index, so a short list must stop the test before the
    // loop.
    ASSERT_EQ(paths.size(), codes.size());

    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(kNotoCollection, 0);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QByteArray doc = FontToolsDrawing(paths[i]);
        CSVG svg;
        ASSERT_TRUE(svg.ReadDocument(doc));
        auto imported = ConvertSvgDrawing(svg.Figures(), svg.Width(), svg.Height(), kAscent, kDescent);
        ASSERT_TRUE(imported);
        // Both outlines go through the same direction step before they are compared, here and for
        // the expected one below.
        FixContourDirections(imported->points);
        auto expected = face.ClosedOutline(face.GlyphOf(codes[i]));
        ASSERT_TRUE(expected);
        FixContourDirections(*expected);
        // An exact comparison, with no tolerance: the points have to agree in order too, so the
        // same shape begun at another point would fail.
        EXPECT_EQ(RenderedShape(imported->points), RenderedShape(*expected)) << "U+" << std::hex << codes[i];
    }
}

} // namespace
