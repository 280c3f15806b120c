// The 1-bit drawing of the bitmap tools: the worked examples pixel for pixel,
// and for larger shapes the properties a wrong rasteriser breaks (direction
// independence, connectedness, staying inside the box, symmetry, the
// alternate fill rule, closeness to the curve).

#include "bitmap/BitmapPaintTools.h"
#include "bitmap/BitmapTestSupport.h"
#include "bitmap/BrushMasks.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/MonoRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Reads the picture back as a set of coordinates, so two drawings can be compared with ==. The
// palette question is asked once, before the loop, and its answer handed to every IsBlack call.
// Row 0 is the bottom row: the shapes below treat larger y as higher.
PixelSet BlackPixels(const CDib& image)
{
    PixelSet set;
    const bool zeroDark = image.IsIndexZeroDark();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.IsBlack(x, y, zeroDark))
                set.insert({x, y});
    return set;
}

// Runs the callback on a fresh size by size image and returns what is black afterwards. With
// startBlack every pixel is plotted black first, so that white drawing leaves a trace. The same
// raster goes on to the callback, still set to black, so a callback that wants white must call
// SetWhite(true) itself.
template <class Draw>
PixelSet Drawn(Draw draw, int size = 64, bool startBlack = false)
{
    CDib image = BlankMono(size, size);
    MonoRaster raster(image);
    if (startBlack) {
        raster.SetWhite(false);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                raster.Plot(x, y);
    }
    draw(raster);
    return BlackPixels(image);
}

// Floods from the first pixel through all eight neighbours and compares the number reached with
// the whole set. An empty set counts as connected, so a caller must check separately that
// something was drawn.
bool EightConnected(const PixelSet& pixels)
{
    if (pixels.empty())
        return true;
    PixelSet seen{*pixels.begin()};
    std::vector<std::pair<int, int>> todo{*pixels.begin()};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> n{x + dx, y + dy};
                // A pixel is queued only when insert finds it new, so none is visited twice and
                // the loop ends.
                if (pixels.count(n) && seen.insert(n).second)
                    todo.push_back(n);
            }
    }
    return seen.size() == pixels.size();
}

// The worked examples of the tools.
TEST(BitmapToolExamples, StampsAndLinesSetExactlyThesePixels)
{
    const BrushMask& round1 = *FindBrushMask(0, 1);
    struct Case {
        const char* name;
        std::function<void(MonoRaster&)> draw;
        PixelSet expected;
    };
    // Both walkers go from (0,0) to (3,1). The first moves sideways or up by one pixel at a time,
    // so it passes through (1,0) and (1,1); the eraser's may step diagonally, from (1,0) straight
    // to (2,1). The other cases fix the limits: a width-1 line leaves out its end point (5,2), a
    // box leaves out its upper corner, so (4,4)-(5,5) is one pixel even under a pen of 8, and a
    // box with equal corners draws nothing.
    const Case cases[] = {
        {"1-pixel round brush (0,0)-(3,1)", [&](MonoRaster& r) { r.StampAlongLine4(round1, {0, 0}, {3, 1}); },
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}}},
        {"eraser walker (0,0)-(3,1)", [&](MonoRaster& r) { r.StampAlongLine8(round1, {0, 0}, {3, 1}); },
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"rising diagonal 3 at (10,10)", [](MonoRaster& r) { r.Stamp(*FindBrushMask(2, 3), {10, 10}); },
         {{9, 9}, {10, 10}, {11, 11}}},
        {"falling diagonal 3 at (10,10)", [](MonoRaster& r) { r.Stamp(*FindBrushMask(3, 3), {10, 10}); },
         {{9, 11}, {10, 10}, {11, 9}}},
        {"width-1 line (2,2)-(5,2)", [](MonoRaster& r) { r.LineTo({2, 2}, {5, 2}, 1); }, {{2, 2}, {3, 2}, {4, 2}}},
        {"pen dab of width 1", [](MonoRaster& r) { r.DrawPixel({7, 3}, 1); }, {{7, 3}}},
        {"one-pixel box", [](MonoRaster& r) { r.Rectangle({4, 4}, {5, 5}, 8, ShapeFill::Black); }, {{4, 4}}},
        {"rectangle released where pressed", [](MonoRaster& r) { r.Rectangle({4, 4}, {4, 4}, 8, ShapeFill::Black); }, {}},
        {"ellipse released where pressed", [](MonoRaster& r) { r.Ellipse({4, 4}, {4, 4}, 1, ShapeFill::Black); }, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drawn(c.draw, 20), c.expected) << c.name;
}

// An even mask has no middle pixel, so it reaches one further towards the low side: size 4 at 10
// covers 10 - 2 = 8 to 10 + 1 = 11.
TEST(BitmapToolExamples, TheFourPixelEraserWhitensColumnsEightToElevenOfRowsEightToEleven)
{
    const PixelSet left = Drawn([](MonoRaster& r) {
        r.SetWhite(true);
        r.Stamp(*FindEraserMask(4), {10, 10});
    }, 20, true);
    // The whole image is compared, so a pixel whitened outside the square fails as well as one
    // left black inside it.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(left.count({x, y}) == 0, x >= 8 && x <= 11 && y >= 8 && y <= 11) << x << "," << y;
}

TEST(BitmapToolExamples, MasksMatchTheirPictures)
{
    struct Case {
        int shape, size;
        int count;
    };
    // Shape 1 fills its square, so size 5 has 25 pixels; the diagonals, shapes 2 and 3, have as
    // many pixels as their size.
    for (const Case c : {Case{0, 1, 1}, Case{0, 4, 12}, Case{0, 7, 37}, Case{1, 2, 4}, Case{1, 5, 25}, Case{1, 8, 64},
                         Case{2, 3, 3}, Case{2, 7, 7}, Case{2, 10, 10}, Case{3, 3, 3}, Case{3, 7, 7}, Case{3, 10, 10}}) {
        const BrushMask* mask = FindBrushMask(c.shape, c.size);
        // Stops the test here, since the next line dereferences the mask.
        ASSERT_NE(mask, nullptr) << c.shape << "/" << c.size;
        EXPECT_EQ(std::count(mask->pixels.begin(), mask->pixels.end(), 1), c.count) << c.shape << "/" << c.size;
    }
    EXPECT_EQ(FindBrushMask(0, 5), nullptr) << "no such brush";
    EXPECT_EQ(FindEraserMask(5), nullptr);
    EXPECT_EQ(AllBrushMasks().size(), 16u);
}

// The tools on a document: white drawing, and undo snapshots without a change.
class ToolsOnDocument : public ::testing::Test {
protected:
    // Starts from a blank white page with the undo history reset to it, so the first recorded
    // action is expected to bring Count to 2. The polygon test also calls this by hand between its
    // rounds.
    void SetUp() override
    {
        doc.m_dib = BlankMono(40, 40);
        doc.m_undo.Reset(doc.m_dib);
    }
    // white stands for the right mouse button. It stays set in the tools until the next press, so
    // Drag and Release work with the same colour.
    void press(QPoint p, bool white = false)
    {
        tools.white = white;
        tools.Press(doc, p, false);
    }
    void release(QPoint p) { tools.Release(doc, p, false); }
    CFontBitmapDoc doc;
    BitmapPaintTools tools;
};

TEST_F(ToolsOnDocument, FillStyleOneWithTheRightButtonDrawsAWhiteOutlineRoundABlackInside)
{
    // The page is blackened first because a white outline would not show on white paper. This goes
    // straight to the raster and not through the tools, so it adds nothing to the undo history.
    MonoRaster(doc.m_dib).Rectangle({0, 0}, {40, 40}, 1, ShapeFill::Black);
    tools.options = {RectangleTool, 8, 0, 4, 3, 1, 100};
    press({5, 5}, true);
    tools.Drag(doc, {20, 20}, false);
    EXPECT_TRUE(tools.showWork);
    release({20, 20});
    const PixelSet black = BlackPixels(doc.m_dib);
    for (int y = 5; y < 20; ++y)
        for (int x = 5; x < 20; ++x) {
            // The box from (5,5) to (20,20) covers pixels 5 to 19. A pen of 3 lying wholly inside
            // it takes 5 to 7 on the low side and 17 to 19 on the high side.
            const bool band = x < 8 || x >= 17 || y < 8 || y >= 17;
            EXPECT_EQ(black.count({x, y}) == 0, band) << x << "," << y;
        }
    // Press, drag and release together count as one undo step.
    EXPECT_EQ(doc.m_undo.Count(), 2);
}

TEST_F(ToolsOnDocument, AnEmptyRectangleAndAFillOnItsOwnColourDrawNothingButRecordUndo)
{
    tools.options.tool = RectangleTool;
    press({7, 7});
    release({7, 7});
    EXPECT_TRUE(BlackPixels(doc.m_dib).empty());
    EXPECT_EQ(doc.m_undo.Count(), 2);
    tools.options.tool = Fill;
    // The fill has no release before its checks, so its undo step must be recorded by the press
    // itself.
    press({3, 3}, true);
    EXPECT_TRUE(BlackPixels(doc.m_dib).empty());
    EXPECT_EQ(doc.m_undo.Count(), 3);
}

TEST_F(ToolsOnDocument, APolygonClosesWithinFourScreenPixelsOfItsStartAtAnyZoom)
{
    for (int zoom : {25, 100, 400}) {
        for (int distance : {4, 5}) {
            // Each round needs a new page and new tools: after a distance of 5 the polygon is
            // still open, and the next round's points would otherwise be added to it.
            SetUp();
            tools = {};
            tools.options = {PolygonTool, 8, 0, 4, 1, 0, zoom};
            // The corners are scaled with the zoom while the closing distance is not. At zoom 25
            // whole-number division gives (0,0), (7,0) and (7,7), still more than four from the
            // start, so no corner closes the polygon early.
            for (QPoint p : {QPoint(2, 2), QPoint(30, 2), QPoint(30, 30)}) {
                const QPoint logical(p.x() * zoom / 100, p.y() * zoom / 100);
                press(logical);
                release(logical);
            }
            const QPoint first(2 * zoom / 100, 2 * zoom / 100);
            press(first + QPoint(distance, 0));
            release(first + QPoint(distance, 0));
            // noPolygon is true again once the polygon has closed: a distance of 4 closes it, 5
            // leaves it open.
            EXPECT_EQ(tools.noPolygon, distance == 4) << zoom << " at " << distance;
        }
    }
}

// Lines: any octant and width, drawn either way round.
TEST(MonoRasterLines, AreTheSameBothWaysRoundAndEightConnected)
{
    const QPoint centre(32, 32);
    // One end in each of the eight octants, then a horizontal, a vertical and two exact diagonals,
    // where a stepping rule that chooses its main axis is most easily wrong.
    const QPoint ends[] = {{50, 37}, {37, 50}, {27, 50}, {14, 37}, {14, 27}, {27, 14}, {37, 14}, {50, 27},
                           {50, 32}, {32, 50}, {50, 50}, {14, 50}};
    for (int width : {1, 3, 5, 8, 10})
        for (QPoint end : ends) {
            PixelSet forward = Drawn([&](MonoRaster& r) { r.LineTo(centre, end, width); });
            PixelSet backward = Drawn([&](MonoRaster& r) { r.LineTo(end, centre, width); });
            // A width-1 line omits its end point, so each direction lacks a different pixel: to
            // (50,37) the forward line lacks (50,37) and the backward one (32,32). Adding each
            // line's own end makes the sets comparable.
            if (width == 1) {
                forward.insert({end.x(), end.y()});
                backward.insert({centre.x(), centre.y()});
                EXPECT_EQ(forward.count({centre.x(), centre.y()}), 1u);
            }
            EXPECT_EQ(forward, backward) << "width " << width << " to " << end.x() << "," << end.y();
            EXPECT_TRUE(EightConnected(forward)) << "width " << width << " to " << end.x() << "," << end.y();
        }
}

TEST(MonoRasterLines, WideLinesHaveTheirPensWidthAcross)
{
    for (int width : {3, 5, 8, 10}) {
        const PixelSet band = Drawn([&](MonoRaster& r) { r.LineTo({10, 30}, {50, 30}, width); });
        int across = 0;
        // Counted in column 30, far from the ends at 10 and 50, so the shape of the line's ends
        // has no influence.
        for (int y = 0; y < 64; ++y)
            across += band.count({30, y}) ? 1 : 0;
        EXPECT_EQ(across, width) << width;
    }
}

// Rectangles and ellipses: inside their box and symmetric about its centre.
TEST(MonoRasterShapes, StayInsideTheirBoxAndAreSymmetric)
{
    const ShapeFill fills[] = {ShapeFill::Hollow, ShapeFill::White, ShapeFill::Black};
    const QSize sizes[] = {{1, 1}, {1, 6}, {2, 2}, {7, 7}, {8, 5}, {9, 14}, {20, 21}, {30, 30}};
    for (bool ellipse : {false, true})
        for (const ShapeFill fill : fills)
            for (int pen : {1, 3, 8})
                for (const QSize size : sizes) {
                    // The corners are handed over as (b, a), upper corner first, so the shapes
                    // must also put them in order themselves.
                    const QPoint a(10, 12), b = a + QPoint(size.width(), size.height());
                    const PixelSet black = Drawn([&](MonoRaster& r) {
                        if (ellipse)
                            r.Ellipse(b, a, pen, fill);
                        else
                            r.Rectangle(b, a, pen, fill);
                    });
                    const std::string what = (ellipse ? "ellipse " : "rectangle ") + std::to_string(size.width()) +
                                             "x" + std::to_string(size.height()) + " pen " + std::to_string(pen) +
                                             " fill " + std::to_string(int(fill));
                    EXPECT_FALSE(black.empty()) << what;
                    for (const auto& [x, y] : black) {
                        EXPECT_TRUE(x >= a.x() && x < b.x() && y >= a.y() && y < b.y()) << what;
                        // The mirror image within the half-open box: for x from 10 to 16, a.x() +
                        // b.x() - 1 is 26, so 10 pairs with 16 and 13 with itself.
                        const int mx = a.x() + b.x() - 1 - x, my = a.y() + b.y() - 1 - y;
                        EXPECT_TRUE(black.count({mx, y}) && black.count({x, my})) << what;
                    }
                }
}

TEST(MonoRasterShapes, AnEllipseTouchesAllFourSidesOfItsBox)
{
    const PixelSet black = Drawn([](MonoRaster& r) { r.Ellipse({5, 7}, {45, 30}, 1, ShapeFill::Hollow); });
    bool left = false, right = false, bottom = false, top = false;
    for (const auto& [x, y] : black) {
        // The upper corner (45,30) is outside the box, so its last column is 44 and its last row
        // 29.
        left |= x == 5;
        right |= x == 44;
        bottom |= y == 7;
        top |= y == 29;
    }
    EXPECT_TRUE(left && right && bottom && top);
    EXPECT_TRUE(EightConnected(black));
    EXPECT_FALSE(black.count({25, 18})) << "hollow";
}

// A self-crossing star fills by the alternate rule: its centre stays empty.
TEST(MonoRasterShapes, ASelfCrossingPolygonFillsByTheAlternateRule)
{
    const std::vector<QPoint> star = {{32, 60}, {14, 6}, {60, 40}, {4, 40}, {50, 6}};
    const PixelSet black = Drawn([&](MonoRaster& r) { r.Polygon(star, 1, ShapeFill::Black); });
    // Counts the edges a ray to the right of the point crosses; odd means inside. From (32.5,
    // 30.5) it meets edges near x = 41.8 and x = 47.1, so the count is 2 and the point is outside.
    // The two <= tests must differ, which skips the level edge at y = 40 and keeps the division
    // from having a zero divisor.
    auto crossings = [&](double px, double py) {
        int count = 0;
        for (size_t i = 0; i < star.size(); ++i) {
            const QPoint a = star[i], b = star[(i + 1) % star.size()];
            if ((a.y() <= py) != (b.y() <= py) && px < a.x() + (py - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()))
                ++count;
        }
        return count;
    };
    // True within two pixels of an edge, where the outline and the rounding to pixels decide the
    // colour instead of the fill rule. Clamping t to 0..1 measures to the segment and not to the
    // endless line through it.
    auto nearEdge = [&](double px, double py) {
        for (size_t i = 0; i < star.size(); ++i) {
            const QPointF a = star[i], b = star[(i + 1) % star.size()];
            const QPointF v = b - a, w = QPointF(px, py) - a;
            const double t = std::clamp(QPointF::dotProduct(w, v) / QPointF::dotProduct(v, v), 0.0, 1.0);
            const QPointF d = w - t * v;
            if (std::hypot(d.x(), d.y()) < 2)
                return true;
        }
        return false;
    };
    int checked = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (nearEdge(x + 0.5, y + 0.5))
                continue;
            ++checked;
            EXPECT_EQ(black.count({x, y}) == 1, crossings(x + 0.5, y + 0.5) % 2 == 1) << x << "," << y;
        }
    // Guards against nearEdge leaving out so much that the loop proves little; the image has 4096
    // pixels.
    EXPECT_GT(checked, 2000);
    EXPECT_FALSE(black.count({32, 30})) << "the pentagon in the middle is crossed twice";
}

TEST(MonoRasterShapes, AnSShapedBezierStaysWithinOnePixelOfItsCurve)
{
    // The inner control points lie outside the 64-pixel image, but the curve itself stays within
    // it.
    const std::array<QPoint, 4> control = {QPoint(4, 4), QPoint(70, 10), QPoint(-10, 54), QPoint(58, 60)};
    const PixelSet black = Drawn([&](MonoRaster& r) { r.PolyBezier(control, 1); });
    std::vector<QPointF> curve;
    // Neighbouring samples are at most about 0.14 pixels apart, so the nearest sample stands in
    // well for the nearest point of the curve.
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0, u = 1 - t;
        curve.emplace_back(u * u * u * control[0].x() + 3 * u * u * t * control[1].x() + 3 * u * t * t * control[2].x() +
                               t * t * t * control[3].x(),
                           u * u * u * control[0].y() + 3 * u * u * t * control[1].y() + 3 * u * t * t * control[2].y() +
                               t * t * t * control[3].y());
    }
    // Needed before the checks below, which an empty picture would pass.
    EXPECT_GT(black.size(), 60u);
    EXPECT_TRUE(EightConnected(black));
    for (const auto& [x, y] : black) {
        double nearest = 1e9;
        for (const QPointF& c : curve)
            nearest = std::min(nearest, std::hypot(c.x() - x, c.y() - y));
        EXPECT_LE(nearest, 1.0) << x << "," << y;
    }
}

} // namespace
