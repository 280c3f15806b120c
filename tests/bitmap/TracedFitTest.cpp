// Fitting of traced contours: whole kanji traced and fitted against the
// bitmap and against libpotrace's contour count, the steps' cases, the
// noise limit, the fit scale and the scaling into font units.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/FontBmpInfo.h"
#include "bitmap/TraceCompare.h"
#include "bitmap/TracedContourFit.h"
#include "geometry/OutlineCleanup.h"

#include <QImage>
#include <QLineF>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr const char* kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kMargin = 4;

// One kanji rendered 1-bit by FreeType at 400 px, with a white margin.
CDib RenderKanji(FT_Face face, char32_t code)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return {};
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int width = int(bitmap.width) + 2 * kMargin;
    const int height = int(bitmap.rows) + 2 * kMargin;
    CDib image = BlankMono(width, height);
    for (int y = 0; y < int(bitmap.rows); ++y)
        for (int x = 0; x < int(bitmap.width); ++x)
            if (bitmap.buffer[y * bitmap.pitch + (x >> 3)] & (0x80 >> (x & 7)))
                image.SetBlack(x + kMargin, height - 1 - (y + kMargin), true);
    return image;
}

// Pixels where the fill disagrees with the ink, counting only pixels more
// than 3 pixels away from any pixel of the other colour.
int InteriorMismatches(const CDib& image, const QImage& fill)
{
    const int width = image.Width();
    const int height = image.Height();
    auto ink = [&](int x, int top) { return image.IsBlack(x, height - 1 - top, true); };
    std::vector<uint8_t> nearEdge(size_t(width) * height, 0);
    for (int top = 0; top < height; ++top)
        for (int x = 0; x < width; ++x) {
            const bool edge = (x + 1 < width && ink(x + 1, top) != ink(x, top)) ||
                              (top + 1 < height && ink(x, top + 1) != ink(x, top));
            if (!edge)
                continue;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) {
                    const int nx = x + dx, ny = top + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && dx * dx + dy * dy <= 16)
                        nearEdge[size_t(ny) * width + nx] = 1;
                }
        }
    int mismatches = 0;
    for (int top = 0; top < height; ++top)
        for (int x = 0; x < width; ++x)
            if (!nearEdge[size_t(top) * width + x] && ink(x, top) != (qGray(fill.pixel(x, top)) < 128))
                ++mismatches;
    return mismatches;
}

int CountContours(const std::vector<CGlyphPoint>& outline)
{
    return int(SplitContours(outline).size());
}

CBmpPoint Point(int x, int y, uint16_t mark = 0)
{
    CBmpPoint p(x, y, PointFlag::OnCurve);
    p.mark = mark;
    return p;
}

int CountMarked(const std::vector<CBmpPoint>& points, uint16_t mark)
{
    return int(std::count_if(points.begin(), points.end(), [&](const CBmpPoint& p) { return p.mark & mark; }));
}

// The turn in degrees at every on-curve point of a closed contour next to an
// off-curve one, at the given places of its points.
template <class Point>
std::vector<std::pair<size_t, double>> JoinTurns(const std::vector<Point>& contour, const std::vector<QPointF>& at)
{
    std::vector<std::pair<size_t, double>> turns;
    const size_t n = contour.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t a = (i + n - 1) % n;
        const size_t b = (i + 1) % n;
        if (!contour[i].IsOnCurve() || (contour[a].IsOnCurve() && contour[b].IsOnCurve()))
            continue;
        const double turn = QLineF(at[a], at[i]).angleTo(QLineF(at[i], at[b]));
        turns.emplace_back(i, std::min(turn, 360 - turn));
    }
    return turns;
}

// The image traced and fitted with the default settings; empty when the
// trace fails.
std::vector<CBmpPoint> TraceAndFit(const CDib& image)
{
    CFontBmpInfo tracer;
    if (!tracer.Trace(image, false))
        return {};
    return FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit, kDefaultBSplineNumPoint);
}

} // namespace

TEST(TracedFitKanji, FiftyKanjiKeepEveryContourAndFillTheirInk)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, kNotoSansCjk, 0, &face), 0) << "fonts-noto-cjk is needed";
    FT_Set_Pixel_Sizes(face, 0, 400);
    const std::u32string kanji = U"永鬱龍驚響曜躍議護"
                                 U"日田国園回図書福器品語道森識鑑霊電愛櫻瓜"
                                 U"凹凸亀齢鳳翼総緑顔願臓繭織曇墨臨優嚢鬼馬"
                                 U"都";
    int tested = 0;
    for (char32_t code : kanji) {
        ++tested;
        const CDib image = RenderKanji(face, code);
        ASSERT_FALSE(image.IsEmpty());
        const std::vector<CBmpPoint> fitted = TraceAndFit(image);
        ASSERT_FALSE(fitted.empty());
        std::vector<CGlyphPoint> glyph;
        ASSERT_TRUE(ScaleBmpPointsToGlyph(fitted, glyph, 1.0, 0));
        const std::string label = "U+" + std::to_string(uint32_t(code));
        int potracePaths = 0;
        PotraceOutlinePath(image, &potracePaths);
        EXPECT_EQ(CountContours(glyph), potracePaths) << label;
        const QImage fill = FillPath(TracedOutlinePath(glyph, image.Height()), image.Width(), image.Height());
        EXPECT_EQ(InteriorMismatches(image, fill), 0) << label;
    }
    EXPECT_EQ(tested, 50);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(TracedFitSmoothness, CurvesJoinWithoutKinksWhereTheInkRunsOnSmoothly)
{
    // An ellipse, a little turned: every join of two curves, or of a curve
    // and a line, is meant smooth. Measured on the fitted points themselves,
    // before font units round short handles.
    CDib image = BlankMono(200, 160);
    for (int row = 0; row < 160; ++row)
        for (int x = 0; x < 200; ++x) {
            const double u = (x - 100) * 0.96 + (row - 80) * 0.28;
            const double v = (row - 80) * 0.96 - (x - 100) * 0.28;
            if (u * u / (85.0 * 85.0) + v * v / (55.0 * 55.0) <= 1)
                image.SetBlack(x, row, true);
        }
    const std::vector<CBmpPoint> fitted = TraceAndFit(image);
    ASSERT_GT(fitted.size(), 8u);
    std::vector<QPointF> exact;
    for (const CBmpPoint& p : fitted)
        exact.emplace_back(p.ExactX(), p.ExactY());
    for (const auto& [i, turn] : JoinTurns(fitted, exact))
        EXPECT_LT(turn, 1.0) << "at " << exact[i].x() << ", " << exact[i].y();
    // Rounded into font units, at one unit a pixel, short handles keep in
    // line as well as whole units let them: rounded apart they kinked by
    // over six degrees.
    std::vector<CGlyphPoint> glyph;
    ASSERT_TRUE(ScaleBmpPointsToGlyph(fitted, glyph, 1.0, 0));
    std::vector<QPointF> units;
    for (const CGlyphPoint& p : glyph)
        units.emplace_back(p.x, p.y);
    for (const auto& [i, turn] : JoinTurns(glyph, units))
        EXPECT_LT(turn, 4.0) << "at " << units[i].x() << ", " << units[i].y();
}

TEST(TracedFitCorners, CornersOfATurnedSquareLieWhereItsSidesMeet)
{
    // The pixels whose centres lie inside a square turned by 20 degrees: its
    // corners fall between pixels, and the traced outline should put its
    // corners there. The median cut the tips of such corners by nearly two
    // pixels, and corners on whole pixels missed by more than one.
    constexpr double kPi = 3.14159265358979323846;
    const double c = std::cos(20 * kPi / 180);
    const double s = std::sin(20 * kPi / 180);
    const double cx = 50.3;
    const double cy = 49.6;
    const double half = 30;
    CDib image = BlankMono(100, 100);
    for (int row = 0; row < 100; ++row)
        for (int x = 0; x < 100; ++x) {
            const double u = (x - cx) * c + (row - cy) * s;
            const double v = (row - cy) * c - (x - cx) * s;
            if (std::fabs(u) <= half && std::fabs(v) <= half)
                image.SetBlack(x, row, true);
        }
    const std::vector<CBmpPoint> fitted = TraceAndFit(image);
    ASSERT_FALSE(fitted.empty());
    // Ten units a pixel, so that the glyph keeps tenths of a pixel; the
    // pixel centres sit half a pixel inside the edge, so the corner a fill
    // of the glyph should show is that of a square half a pixel larger.
    std::vector<CGlyphPoint> glyph;
    ASSERT_TRUE(ScaleBmpPointsToGlyph(fitted, glyph, 10, 0));
    for (int corner = 0; corner < 4; ++corner) {
        const double su = corner == 0 || corner == 3 ? 1 : -1;
        const double sv = corner < 2 ? 1 : -1;
        const double u = su * (half + 0.5);
        const double v = sv * (half + 0.5);
        const double x = cx + u * c - v * s;
        const double y = cy + u * s + v * c;
        double nearest = 1e9;
        for (const CGlyphPoint& p : glyph)
            if (p.IsOnCurve())
                nearest = std::min(nearest, std::hypot(p.x / 10.0 - x, p.y / 10.0 - y));
        EXPECT_LT(nearest, 0.8) << "corner " << corner << " at " << x << ", " << y;
    }
}

TEST(TracedFitSteps, ShortCurvedStretchAtSettingFourGetsOneControlPoint)
{
    // A bulge from (0,0) to (10,0): q = 100 < 144, so k drops from 6 to 3.
    std::vector<CBmpPoint> marked{Point(0, 0, BmpMark::CurveStart), Point(2, 2), Point(4, 3), Point(5, 3),
                                  Point(6, 3), Point(8, 2), Point(9, 1), Point(10, 0, BmpMark::Fixed),
                                  Point(5, -3, BmpMark::Fixed), Point(0, 0)};
    std::vector<CBmpPoint> out;
    FitCurveSegments(marked, out, 4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].mark, BmpMark::FittedControl);
    EXPECT_EQ(out[1].flags, 0);
    EXPECT_GT(out[1].y, 2);
    EXPECT_EQ(CountMarked(out, BmpMark::FittedControl), 1);
}

TEST(TracedFitSteps, LongStretchIsSampledDownToOneHundredPoints)
{
    const std::vector<int> samples = CurveSampleIndexes(10, 250);
    ASSERT_EQ(samples.size(), 98u);
    EXPECT_EQ((std::vector<int>(samples.begin(), samples.begin() + 4)), (std::vector<int>{12, 15, 17, 20}));
    EXPECT_EQ(samples.back(), 10 + 98 * 250 / 100);
    EXPECT_EQ(CurveSampleIndexes(0, 5), (std::vector<int>{1, 2, 3}));
}

TEST(TracedFitSteps, StretchNoLongerThanControlCountBecomesStraight)
{
    std::vector<CBmpPoint> marked{Point(0, 0, BmpMark::Fixed), Point(4, 0, BmpMark::CurveStart), Point(5, 2),
                                  Point(4, 4, BmpMark::Fixed), Point(0, 0)};
    std::vector<CBmpPoint> fitted;
    FitCurveSegments(marked, fitted, 2);
    std::vector<CBmpPoint> kept;
    KeepMarkedPoints(fitted, kept);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].x, 4);
    EXPECT_EQ(kept[1].y, 0);
    EXPECT_EQ(kept[2].y, 4);
    EXPECT_EQ(kept[0].flags, PointFlag::OnCurveContourStart);
    EXPECT_EQ(kept[2].flags, PointFlag::OnCurve | PointFlag::ContourEnd);
}

TEST(TracedFitSteps, StretchWithoutUniqueFitStaysStraight)
{
    // Every inner sample on the start pixel: the normal matrix is singular.
    std::vector<CBmpPoint> marked{Point(0, 0, BmpMark::CurveStart), Point(0, 0), Point(0, 0), Point(0, 0),
                                  Point(0, 0), Point(0, 0), Point(9, 0, BmpMark::Fixed), Point(0, 0)};
    std::vector<CBmpPoint> out;
    FitCurveSegments(marked, out, 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(CountMarked(out, BmpMark::FittedControl), 0);
}

TEST(TracedFitSteps, ChordTestMarksTheStartOfAStretchThatLeavesItsChord)
{
    // No steps, so only the chord test sets marks on the start.
    struct Case {
        const char* what;
        std::vector<CBmpPoint> contour;
        uint16_t startMark;
    };
    const std::vector<Case> cases{
        // The closing chord has length zero: distances count from the start.
        {"diagonal back to its start", {Point(0, 0), Point(1, 1), Point(2, 2), Point(0, 0)}, BmpMark::CurveStart},
        {"column back to its start", {Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 0)}, BmpMark::CurveStart},
        {"straight column", {Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), Point(0, 4)}, BmpMark::Fixed},
        {"straight row", {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)}, BmpMark::Fixed},
        {"column turning off", {Point(0, 0), Point(0, 1), Point(0, 2), Point(3, 3)}, BmpMark::CurveStart},
        {"row turning off", {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 3)}, BmpMark::CurveStart},
    };
    for (Case c : cases) {
        MarkKeyPoints(c.contour, kDefaultBSplineLineLimit);
        EXPECT_EQ(c.contour[0].mark, c.startMark) << c.what;
    }
}

TEST(TracedFitSteps, FittedPointsKeepTheirPlaceBetweenPixels)
{
    // A control point between pixels: the cubic handles two thirds of the
    // way towards it, and the font units, lie between pixels as well.
    CBmpPoint control(0, 0, 0);
    control.SetExact(5.5, 10.25);
    std::vector<CBmpPoint> quadratic{CBmpPoint(0, 0, PointFlag::OnCurveContourStart), control,
                                     CBmpPoint(11, 0, PointFlag::OnCurve | PointFlag::ContourEnd)};
    std::vector<CBmpPoint> cubic;
    ConvertBmpPointsToCubic(quadratic, cubic);
    ASSERT_EQ(cubic.size(), 4u);
    EXPECT_NEAR(cubic[1].ExactX(), 11.0 / 3, 1e-5);
    EXPECT_NEAR(cubic[1].ExactY(), 20.5 / 3, 1e-5);
    EXPECT_NEAR(cubic[2].ExactX(), 22.0 / 3, 1e-5);
    std::vector<CGlyphPoint> glyph;
    ASSERT_TRUE(ScaleBmpPointsToGlyph({cubic[1]}, glyph, 10, 0));
    EXPECT_EQ(glyph[0], CGlyphPoint(37, 68, 0));
}

TEST(TracedFitSteps, ContoursUnderThreePointsGo)
{
    std::vector<CGlyphPoint> traced{{0, 0, 0x101}, {1, 0, 0x201}};
    EXPECT_TRUE(FitTracedContours(traced, 40, 2).empty());
    std::vector<CBmpPoint> two{Point(0, 0), Point(1, 1)};
    FitTracedContour(two, 40, 2);
    EXPECT_TRUE(two.empty());
}

TEST(TracedFitSteps, CutCornerGetsItsSquarePoint)
{
    // Steps (1,0), (1,1), (0,1): the corner (x + 1, y) goes in after point 0.
    std::vector<CBmpPoint> in{Point(0, 0), Point(1, 0), Point(2, 1), Point(2, 2), Point(1, 2)};
    ComputeStepDeltas(in);
    std::vector<CBmpPoint> out;
    SquareTracedCorners(in, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[2].x, 2);
    EXPECT_EQ(out[2].y, 0);
    EXPECT_EQ(out.front().flags & 0x300, PointFlag::ContourStart);
    EXPECT_EQ(out.back().flags & 0x300, PointFlag::ContourEnd);
    for (size_t i = 1; i + 1 < out.size(); ++i)
        EXPECT_EQ(out[i].flags & 0x300, 0) << i;
}

TEST(TracedFitNoise, LimitFromThresholdEmAndScaleDropsOnlySmallContours)
{
    const int limit = TraceNoiseLimit(1000, 100, 2.0);
    EXPECT_EQ(limit, 25);
    std::vector<CBmpPoint> outline{Point(0, 0), Point(5, 0), Point(5, 5), Point(0, 5),
                                   Point(10, 0), Point(23, 0), Point(23, 2), Point(10, 2)};
    outline[0].flags |= PointFlag::ContourStart;
    outline[3].flags |= PointFlag::ContourEnd;
    outline[4].flags |= PointFlag::ContourStart;
    outline[7].flags |= PointFlag::ContourEnd;
    EXPECT_TRUE(RemoveSmallBmpContours(outline, limit));
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_EQ(outline[0].x, 10);
    // A scale that would divide by zero counts as 1.
    EXPECT_EQ(TraceNoiseLimit(1000, 100, 0.0), 100);
}

TEST(TracedFitNoise, ContoursAreMeasuredWhereTheyMeetTheInk)
{
    // Each shape traced on its own and cleaned with a limit of 40 square
    // pixels. Measured on the centres of its edge pixels, a shape lost half
    // a pixel all round: the 2 x 30 bar (60 pixels of ink) and the 7 x 7
    // square (49) went as noise.
    const struct {
        const char* name;
        int width;
        int height;
        bool kept;
    } shapes[] = {{"bar 2x30", 30, 2, true}, {"square 7x7", 7, 7, true}, {"square 6x6", 6, 6, false},
                  {"bar 3x12", 12, 3, false}};
    for (const auto& shape : shapes) {
        CDib image = BlankMono(40, 40);
        for (int row = 5; row < 5 + shape.height; ++row)
            for (int x = 4; x < 4 + shape.width; ++x)
                image.SetBlack(x, row, true);
        CFontBmpInfo tracer;
        ASSERT_TRUE(tracer.Trace(image, false));
        std::vector<CBmpPoint> fitted =
            FitTracedContours(tracer.GetContours(), kDefaultBSplineLineLimit, kDefaultBSplineNumPoint);
        ASSERT_FALSE(fitted.empty()) << shape.name;
        EXPECT_EQ(RemoveSmallTracedContours(fitted, 40), !shape.kept) << shape.name;
        EXPECT_EQ(fitted.empty(), !shape.kept) << shape.name;
    }
}

TEST(TracedFitScale, KindsAndZeroDivisors)
{
    struct Case {
        int kind, width, height, originPlusDescent, advance;
        double scale;
    };
    const Case cases[] = {
        {0, 300, 1001, 1000, 0, 1.0},  {0, 300, -501, 1000, 0, 2.0}, {0, 300, 1, 1000, 0, 1.0},
        {1, 501, 300, 1000, 500, 1.0}, {1, 251, 300, 1000, 500, 2.0}, {1, 1, 300, 1000, 500, 1.0},
        {1, 501, 300, 1000, 0, 1.0},   {1, 501, 300, 1000, -1, 1.0}, {2, 501, 300, 1000, 500, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TraceFitScale(c.kind, c.width, c.height, c.originPlusDescent, c.advance), c.scale)
            << c.kind << " " << c.width << "x" << c.height << " advance " << c.advance;
}

TEST(TracedFitScale, PointsGoIntoFontUnitsOrNotAtAll)
{
    std::vector<CGlyphPoint> glyph{{1, 2, 0x101}};
    ASSERT_TRUE(ScaleBmpPointsToGlyph({Point(3, 5), Point(-3, 0)}, glyph, 2.5, 120));
    ASSERT_EQ(glyph.size(), 3u);
    EXPECT_EQ(glyph[1], CGlyphPoint(8, 13 - 120, PointFlag::OnCurve));
    EXPECT_EQ(glyph[2], CGlyphPoint(-8, -120, PointFlag::OnCurve));
    // A wide image at kind 0 would wrap to the other sign in 16 bits.
    EXPECT_FALSE(ScaleBmpPointsToGlyph({Point(0, 0), Point(9000, 10)}, glyph, 2.5, 0));
    EXPECT_FALSE(ScaleBmpPointsToGlyph({Point(0, 0)}, glyph, 1.0, 20001));
    EXPECT_EQ(glyph.size(), 3u);
}
