// FixContourDirections over real fonts, checked against Qt's own winding fill:
// every contour ends up turning the way its nesting depth asks, and a second
// run changes nothing.

#include "common/FreeTypeOutline.h"

#include "common/TestSupport.h"
#include "geometry/ContourDirection.h"
#include "geometry/ContourWalk.h"

#include <QFile>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;

// The path is absolute, so both tests that use it need the font installed there: FromFile gives a
// face that is not open otherwise, and their ASSERT_TRUE fails. The tests read face 0 of the
// collection.
const QString kNotoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Control points must come in pairs, since each curve takes two of them and the point after.
QPainterPath contourPath(const Outline& outline, const ContourRange& contour)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    auto at = [&outline](size_t i) { return QPointF(outline[i].x, outline[i].y); };
    path.moveTo(at(contour.first));
    size_t i = contour.first + 1;
    while (i <= contour.last) {
        if (outline[i].IsOnCurve()) {
            path.lineTo(at(i++));
            continue;
        }
        // A contour may end in a control point, and its last curve then returns to the first
        // point. With points 0 to 11 and i at 10, the controls are 10 and 11, and 12 is past the
        // end, so the curve ends at point 0.
        const size_t end = i + 2 <= contour.last ? i + 2 : contour.first;
        path.cubicTo(at(i), at(i + 1), at(end));
        i += 3;
    }
    path.closeSubpath();
    return path;
}

// Shoelace area of Qt's flattening of the contour: positive counter-clockwise.
double flattenedArea(const QPainterPath& path)
{
    // The subpath is closed, so its polygon repeats the first point and the pairs k, k + 1 include
    // the closing edge. A square (0,0) (100,0) (100,100) (0,100) sums to 20000, an area of 10000;
    // run backwards it gives -10000.
    double twice = 0;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (qsizetype k = 0; k + 1 < polygon.size(); ++k)
            twice += polygon[k].x() * polygon[k + 1].y() - polygon[k + 1].x() * polygon[k].y();
    }
    return twice / 2;
}

bool onOutline(const QPainterPath& path, const QPointF& p)
{
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (qsizetype k = 0; k + 1 < polygon.size(); ++k) {
            const QPointF a = polygon[k], b = polygon[k + 1];
            // The margin keeps horizontal and vertical edges from giving a box without width or
            // height, which contains no point at all.
            const QRectF box = QRectF(a, b).normalized().adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
            // The cross product over the length is the distance from the edge's line, and the box
            // limits that line to the edge itself. A zero length is tested first, so nothing is
            // divided by it.
            if (box.contains(p) && (length == 0 || std::fabs(cross) / length < 1e-6))
                return true;
        }
    }
    return false;
}

// The nesting rule of the direction repair: no on-curve point outside the
// other contour, points on its outline allowed, but not all of them.
bool encloses(const QPainterPath& other, const Outline& outline, const ContourRange& c)
{
    // Stays false when every on-curve point lies on the other outline, so of two identical
    // contours neither counts as nested in the other.
    bool strictlyInside = false;
    for (size_t i = c.first; i <= c.last; ++i) {
        if (!outline[i].IsOnCurve())
            continue;
        const QPointF p(outline[i].x, outline[i].y);
        if (onOutline(other, p))
            continue;
        if (!other.contains(p))
            return false;
        strictlyInside = true;
    }
    return strictlyInside;
}

// Sums up one font. Failures are collected here instead of being reported at once, so that
// checkFont can limit how many it prints.
struct Check {
    int changedGlyphs = 0;
    int contours = 0;
    std::vector<QString> failures;
};

void checkGlyph(const Outline& source, unsigned glyph, Check& check)
{
    Outline fixed = source;
    if (FixContourDirections(fixed) == 1)
        ++check.changedGlyphs;
    auto fail = [&](const QString& what) { check.failures.push_back(QStringLiteral("glyph %1: %2").arg(glyph).arg(what)); };

    Outline again = fixed;
    if (FixContourDirections(again) != 0 || again != fixed)
        fail(QStringLiteral("a second run changed the outline"));

    // Reversal moves points only within their contour, so the counts must match. The early return
    // protects the comparison of fixed and source by the same index below.
    const auto contours = FindContours(fixed);
    if (contours.size() != FindContours(source).size() || fixed.size() != source.size()) {
        fail(QStringLiteral("contours were added or lost"));
        return;
    }
    std::vector<QPainterPath> paths;
    for (const ContourRange& c : contours)
        paths.push_back(contourPath(fixed, c));
    for (size_t k = 0; k < contours.size(); ++k) {
        const ContourRange& c = contours[k];
        ++check.contours;
        if (fixed[c.first] != source[c.first])
            fail(QStringLiteral("contour %1 lost its first point").arg(k));
        // The depth is counted on the repaired outline. That is sound because a single contour
        // fills the same area under the winding rule whichever way it turns.
        int enclosing = 0;
        for (size_t other = 0; other < contours.size(); ++other) {
            if (other == k)
                continue;
            enclosing += encloses(paths[other], fixed, c) ? 1 : 0;
        }
        const double area = flattenedArea(paths[k]);
        if (std::fabs(area) < 1)
            continue; // no area to turn either way
        const bool counterClockwise = area > 0;
        // Even depth asks for counter-clockwise, odd for clockwise: an outer contour (0) and an
        // island in a hole (2) turn one way, the hole between them (1) the other.
        if (counterClockwise != (enclosing % 2 == 0))
            fail(QStringLiteral("contour %1 (nested %2 deep) turns the wrong way").arg(k).arg(enclosing));
    }
}

void checkFont(const QString& path, long face, size_t sampleCount)
{
    const auto font = FreeTypeOutlineFace::FromFile(path, static_cast<int>(face));
    // A failed assertion leaves only this function, so a caller that loops over several fonts
    // still checks the others.
    ASSERT_TRUE(font.IsOpen()) << path.toStdString();
    const long glyphs = font.NumGlyphs();
    const size_t count = std::min<size_t>(sampleCount, static_cast<size_t>(glyphs));
    Check check;
    int outlines = 0;
    for (size_t k = 0; k < count; ++k) {
        // Spreads the sample evenly over the font: of 65535 glyphs and a count of 2000, k = 1
        // gives glyph 32 and k = 1999 gives 65502. When the count equals the number of glyphs,
        // each is taken once.
        const auto glyph = static_cast<unsigned>(k * static_cast<size_t>(glyphs) / count);
        const auto outline = font.ClosedOutline(static_cast<int>(glyph));
        if (!outline || outline->empty())
            continue;
        ++outlines;
        checkGlyph(*outline, glyph, check);
    }
    // Glyphs without an outline are skipped above, so without this a font that yields none would
    // pass unchecked.
    EXPECT_GT(outlines, 0);
    for (size_t i = 0; i < std::min<size_t>(check.failures.size(), 20); ++i)
        ADD_FAILURE() << check.failures[i].toStdString();
    EXPECT_TRUE(check.failures.empty()) << check.failures.size() << " failures";
    std::cout << path.toStdString() << ": " << outlines << " outlines, " << check.contours << " contours, "
              << check.changedGlyphs << " glyphs repaired\n";
}

TEST(FixContourDirectionsCorpus, NotoSansCjkSample)
{
    checkFont(kNotoCjk, 0, 2000);
}

TEST(FixContourDirectionsCorpus, EveryGlyphOfLatinFonts)
{
    // Accents, rings and counters nested in Type 1 derived outlines.
    for (const char* name : {"NimbusSans-Regular.otf", "C059-Italic.otf", "Z003-MediumItalic.otf"})
        checkFont(QStringLiteral("/usr/share/fonts/opentype/urw-base35/") + QLatin1String(name), 0,
                  std::numeric_limits<size_t>::max());
}

TEST(FixContourDirectionsCorpus, EveryGlyphOfTheAdobeJapan1Fixture)
{
    const QString path = FixturePath(QStringLiteral("aj1-small.otf"));
    if (!QFile::exists(path))
        FAIL() << "generated fixture missing: " << path.toStdString();
    checkFont(path, 0, std::numeric_limits<size_t>::max());
}

TEST(FixContourDirectionsCorpus, ReversedGlyphsAreRepairedToTheOriginal)
{
    // Every contour of a well-made font turned the wrong way round comes back.
    const auto font = FreeTypeOutlineFace::FromFile(kNotoCjk, 0);
    ASSERT_TRUE(font.IsOpen());
    int checked = 0;
    // The range offers 256 candidates, which leaves room for 56 empty glyphs before the final
    // count of 200 is missed.
    for (unsigned glyph = 1000; glyph < 65000 && checked < 200; glyph += 250) {
        const auto outline = font.ClosedOutline(static_cast<int>(glyph));
        if (!outline || outline->empty())
            continue;
        // The font's own outline is repaired first, so the comparison below holds even if the font
        // had a contour turned the wrong way.
        Outline fixed = *outline;
        FixContourDirections(fixed);
        Outline reversed = fixed;
        ReverseContourDirection(reversed, false);
        EXPECT_EQ(FixContourDirections(reversed), 1) << glyph;
        EXPECT_EQ(reversed, fixed) << glyph;
        ++checked;
    }
    EXPECT_EQ(checked, 200);
}

} // namespace
