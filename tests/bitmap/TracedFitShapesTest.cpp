// The shape the tracer gives small drawn shapes and whole scans, held
// exactly: the corners of a square, a triangle and a circle (none), and the
// point counts of each and of the fixture scans. A change in where the fit
// puts corners or how finely it splits curves shows here as a changed point
// or count, where the ink comparisons elsewhere still pass.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/ImageOutlineTrace.h"
#include "bitmap/TraceCompare.h"
#include "bitmap/TraceSettings.h"
#include "bitmap/TracedContourFit.h"

#include <QImage>
#include <QLineF>
#include <QPoint>

#include <cmath>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace {

// Where the outline turns by more than this, in degrees, it has a corner.
constexpr double kShapeCornerTurn = 20.0;

struct ShapeCounts {
    int points = 0;
    int onCurve = 0;
};

CDib DrawnShape(int width, int height, const std::function<bool(double x, double y)>& inside)
{
    CDib image = BlankMono(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            if (inside(x + 0.5, row + 0.5))
                image.SetBlack(x, row, true);
    return image;
}

// Traced and fitted with the default settings, at one font unit a pixel.
std::vector<CGlyphPoint> TracedShape(const CDib& image)
{
    CFontBmpInfo tracer;
    if (!tracer.Trace(image, false))
        return {};
    const std::vector<CBmpPoint> fitted =
        FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit, kDefaultBSplineNumPoint);
    std::vector<CGlyphPoint> glyph;
    if (!ScaleBmpPointsToGlyph(fitted, glyph, 1.0, 0))
        return {};
    return glyph;
}

// The on-curve points where the outline turns: the direction in (from the
// point before, on or off the curve) and out (to the point after) differ.
std::vector<QPoint> ShapeCorners(const std::vector<CGlyphPoint>& outline)
{
    std::vector<QPoint> corners;
    for (const std::vector<CGlyphPoint>& contour : SplitContours(outline)) {
        const size_t n = contour.size();
        for (size_t i = 0; i < n; ++i) {
            if (!contour[i].IsOnCurve())
                continue;
            const CGlyphPoint& a = contour[(i + n - 1) % n];
            const CGlyphPoint& p = contour[i];
            const CGlyphPoint& b = contour[(i + 1) % n];
            const double turn = QLineF(a.x, a.y, p.x, p.y).angleTo(QLineF(p.x, p.y, b.x, b.y));
            if (std::min(turn, 360 - turn) > kShapeCornerTurn)
                corners.emplace_back(p.x, p.y);
        }
    }
    return corners;
}

ShapeCounts CountsOf(const std::vector<CGlyphPoint>& outline)
{
    ShapeCounts counts;
    for (const CGlyphPoint& p : outline) {
        ++counts.points;
        counts.onCurve += p.IsOnCurve() ? 1 : 0;
    }
    return counts;
}

std::string Listed(const std::vector<QPoint>& points)
{
    std::string text;
    for (const QPoint& p : points)
        text += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") ";
    return text;
}

} // namespace

TEST(TracedFitShapes, ASquareATriangleAndACircleGiveTheirCornersAndPointCounts)
{
    const struct {
        const char* name;
        CDib image;
        std::vector<QPoint> corners;
        int points;
        int onCurve;
    } cases[] = {
        // Pixels 8 to 31 both ways: four corners and nothing between them.
        {"square", DrawnShape(40, 40, [](double x, double y) { return x > 8 && x < 32 && y > 8 && y < 32; }),
         {{7, 8}, {7, 32}, {31, 32}, {31, 8}}, 4, 4},
        {"triangle",
         DrawnShape(48, 48, [](double x, double y) { return x > 6 && y > 6 && x < 42 && y < 6 + (42 - x) * 1.0; }),
         {{5, 6}, {6, 41}, {41, 6}}, 3, 3},
        // Twelve curves joined smoothly all round.
        {"circle", DrawnShape(48, 48, [](double x, double y) { return std::hypot(x - 24, y - 24) < 16; }), {}, 36,
         12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CGlyphPoint> glyph = TracedShape(c.image);
        ASSERT_FALSE(glyph.empty());
        EXPECT_EQ(SplitContours(glyph).size(), 1u);
        const std::vector<QPoint> corners = ShapeCorners(glyph);
        EXPECT_EQ(corners, c.corners) << Listed(corners);
        const ShapeCounts counts = CountsOf(glyph);
        EXPECT_EQ(counts.points, c.points);
        EXPECT_EQ(counts.onCurve, c.onCurve);
    }
}

TEST(TracedFitShapes, TheFixtureScansGiveTheirPointCounts)
{
    const ImageOutlineTarget target{880, 120, 1000, 1000};
    const struct {
        const char* name;
        int points;
        int onCurve;
        int corners;
    } scans[] = {{"scan.png", 190, 84, 46}, {"scan-dirty-ei.png", 1383, 663, 257}, {"scan-dirty-a.png", 1030, 556, 242}};
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.name);
        std::vector<CGlyphPoint> glyph;
        ASSERT_TRUE(TraceImageToOutline(QImage(ImagePath(QString::fromLatin1(scan.name))), TraceSettings(), target, glyph));
        const ShapeCounts counts = CountsOf(glyph);
        EXPECT_EQ(counts.points, scan.points);
        EXPECT_EQ(counts.onCurve, scan.onCurve);
        EXPECT_EQ(int(ShapeCorners(glyph).size()), scan.corners);
    }
}

TEST(TracedFitShapes, StrokesTwoOrThreePixelsWideKeepTheirEnds)
{
    // Filled back at two font units a pixel, each shape covers its own
    // pixels and no others. The five-point median cut the last pixel off
    // each tip of a stroke two pixels wide; the end of a stroke three pixels
    // wide, two pixels between its corners' centres, went as too short a
    // stretch and its corners were rounded off where a branch left the
    // stroke other key points to keep.
    auto bar = [](int width, int height) {
        return [=](double x, double y) { return x > 6 && x < 6 + width && y > 7 && y < 7 + height; };
    };
    const struct {
        const char* name;
        std::function<bool(double, double)> inside;
    } shapes[] = {
        {"25x2", bar(25, 2)},
        {"2x25", bar(2, 25)},
        {"25x3", bar(25, 3)},
        {"3x25", bar(3, 25)},
        {"3x30 with a branch",
         [](double x, double y) { return (x > 5 && x < 8 && y > 5 && y < 35) || (x > 8 && x < 25 && y > 20 && y < 21); }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const CDib image = DrawnShape(40, 40, shape.inside);
        CFontBmpInfo tracer;
        ASSERT_TRUE(tracer.Trace(image, false));
        const std::vector<CBmpPoint> fitted =
            FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit, kDefaultBSplineNumPoint);
        std::vector<CGlyphPoint> glyph;
        ASSERT_TRUE(ScaleBmpPointsToGlyph(fitted, glyph, 2.0, 0));
        EXPECT_EQ(InkMismatches(image, FillPath(TracedOutlinePath(glyph, 40, 2.0, 0), 40, 40)), 0);
    }
}

namespace {

// Twice the signed area of one contour, on-curve and control points alike.
long long TwiceSignedArea(const std::vector<CGlyphPoint>& contour)
{
    long long area = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const CGlyphPoint& a = contour[i];
        const CGlyphPoint& b = contour[(i + 1) % contour.size()];
        area += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
    }
    return area;
}

} // namespace

TEST(TracedFitShapes, StrokesOnePixelWideAreKeptAsThinContoursAroundTheirInk)
{
    // A stroke one pixel wide traces as a chain out and back along the same
    // pixel centres: no area until its outline is moved out onto the ink's
    // edge. Its ink, well above the noise limit, must come back filled at
    // one and at two font units a pixel, as a contour turning the way outer
    // contours turn, with no point twice in a row at one place.
    const struct {
        const char* name;
        std::function<bool(double, double)> inside;
        int mostMismatches; // a slanting stroke's end pixel may fall either way
        size_t contours = 1;
    } shapes[] = {
        {"horizontal", [](double x, double y) { return x > 4 && x < 36 && y > 20 && y < 21; }, 0},
        {"vertical", [](double x, double y) { return x > 20 && x < 21 && y > 4 && y < 36; }, 0},
        {"diagonal", [](double x, double y) { return x > 4 && x < 36 && std::floor(x) == std::floor(y); }, 2},
        {"other diagonal", [](double x, double y) { return x > 4 && x < 36 && std::floor(x) == 39 - std::floor(y); },
         2},
        {"hanging off a square",
         [](double x, double y) { return (x > 6 && x < 18 && y > 6 && y < 18) || (x > 12 && x < 13 && y > 6 && y < 36); },
         0},
        // Off the hole's edge, where the contour runs the other way.
        {"hanging into a hole",
         [](double x, double y) {
             const bool frame = x > 4 && x < 36 && y > 4 && y < 36 && !(x > 8 && x < 32 && y > 8 && y < 32);
             return frame || (x > 20 && x < 21 && y > 8 && y < 26);
         },
         0, 2},
    };
    const CDib square = DrawnShape(40, 40, [](double x, double y) { return x > 8 && x < 32 && y > 8 && y < 32; });
    for (const double scale : {1.0, 2.0}) {
        std::vector<CGlyphPoint> squareGlyph;
        {
            CFontBmpInfo tracer;
            ASSERT_TRUE(tracer.Trace(square, false));
            ASSERT_TRUE(ScaleBmpPointsToGlyph(
                FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit, kDefaultBSplineNumPoint),
                squareGlyph, scale, 0));
        }
        const bool outerPositive = TwiceSignedArea(squareGlyph) > 0;
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(scale));
            const CDib image = DrawnShape(40, 40, shape.inside);
            CFontBmpInfo tracer;
            ASSERT_TRUE(tracer.Trace(image, false));
            std::vector<CBmpPoint> fitted = FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit,
                                                              kDefaultBSplineNumPoint, TraceSplitMinPixels(scale));
            RemoveSmallTracedContours(fitted, 20);
            std::vector<CGlyphPoint> glyph;
            ASSERT_TRUE(ScaleBmpPointsToGlyph(fitted, glyph, scale, 0));
            const std::vector<std::vector<CGlyphPoint>> contours = SplitContours(glyph);
            EXPECT_EQ(contours.size(), shape.contours);
            if (contours.empty())
                continue;
            EXPECT_EQ(TwiceSignedArea(contours.front()) > 0, outerPositive);
            for (const std::vector<CGlyphPoint>& contour : contours)
                for (size_t i = 0; i < contour.size(); ++i) {
                    const CGlyphPoint& a = contour[i];
                    const CGlyphPoint& b = contour[(i + 1) % contour.size()];
                    EXPECT_FALSE(a.x == b.x && a.y == b.y) << "point " << i << " twice at " << a.x << "," << a.y;
                }
            EXPECT_LE(InkMismatches(image, FillPath(TracedOutlinePath(glyph, 40, scale, 0), 40, 40)),
                      shape.mostMismatches);
        }
    }
}
