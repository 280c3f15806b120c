// The drawing tools over abstract mouse events and their arithmetic: what
// the view cannot reach on a screen (the edges of the edit range, a small
// em) and the rules the tools share.

#include "editor/DrawTools.h"
#include "geometry/ContourRegion.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/ThickPencil.h"

#include "QuietMouseHost.h"

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;

constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;

// The points run counter-clockwise from the bottom left, with y growing upwards, and the last one
// carries the end flag, so the contour is closed. Square(200, 0, 100) covers x 200 to 300 and y 0
// to 100.
Outline Square(int left, int bottom, int size)
{
    return {CGlyphPoint(left, bottom, S), CGlyphPoint(left + size, bottom, On),
            CGlyphPoint(left + size, bottom + size, On), CGlyphPoint(left, bottom + size, E)};
}

// Answers the controller out of plain public fields, so a test sets the scene by assignment and
// reads the outcome (`edits`, `cursor`) the same way. Commands and current-point changes are
// swallowed.
class Host : public QuietMouseHost {
public:
    CCharData* Glyph() override { return &glyph; }
    const CEditSettings& Settings() const override { return settings; }
    // Font units are logical pixels divided by the zoom: at zoom 0.01 a click at pixel 190 lands
    // on unit 19000.
    ViewScale Scale() const override { return {zoom, 96, 96}; }
    void CompleteEdit() override { ++edits; }
    void RunCommand(unsigned) override {}
    void SetCurrentPoint(int) override {}
    int UnitsPerEm() const override { return unitsPerEm; }
    int ThickPenSelection() const override { return entry; }
    std::optional<ShapeSizeAnswer> AskShapeSize(bool) override { return answer; }
    void SetCursorCode(int code) override { cursor = code; }

    CCharData glyph;
    CEditSettings settings;
    double zoom = 1.0;
    int edits = 0;
    int unitsPerEm = 1000;
    int entry = 3;
    // Stands for the size dialog's reply. While it is empty, the dialog gives no size.
    std::optional<ShapeSizeAnswer> answer;
    int cursor = 0;
};

class Tools : public ::testing::Test {
protected:
    // With grid snapping on, points could land away from the pointer and the exact coordinates
    // expected below would not hold.
    void SetUp() override { host.settings.bSnapToGrid = 0; }
    MouseInput At(QPoint p, Qt::KeyboardModifiers keys = {})
    {
        MouseInput in;
        in.logical = p;
        in.alt = keys.testFlag(Qt::AltModifier);
        in.shift = keys.testFlag(Qt::ShiftModifier);
        in.ctrl = keys.testFlag(Qt::ControlModifier);
        // Each event is stamped 1000 later than the one before, so no two events of a test share a
        // time.
        in.time = (clock += 1000);
        return in;
    }
    // Presses at the first point, moves through the rest and releases at the last, which is
    // therefore sent both as a move and as the release. `points` must not be empty, since front()
    // and back() are read unchecked.
    void Stroke(const std::vector<QPoint>& points, Qt::KeyboardModifiers keys = {})
    {
        mouse.OnLButtonDown(At(points.front(), keys));
        for (size_t i = 1; i < points.size(); ++i)
            mouse.OnMouseMove(At(points[i], keys));
        mouse.OnLButtonUp(At(points.back(), keys));
    }

    // Must stay declared before `mouse`, which is constructed from it; members are initialised in
    // the order of their declaration.
    Host host;
    CMouseController mouse {host};
    uint64_t clock = 100000;
};

TEST(ShapeCorners, DragAndSizeArithmetic)
{
    // `last` is the dragged corner and `aux` its mirror image through the press: 2 * 100 - 160 =
    // 40 and 2 * 100 - 120 = 80. With `equal` set, the longer of the two distances is used on both
    // axes: (160, 120) is 60 and 20 away, so both become 60 and the corner is (160, 160).
    struct Case {
        QPoint press, mouse;
        bool equal;
        QPoint last, aux;
    } drags[] = {
        {{100, 100}, {160, 120}, false, {160, 120}, {40, 80}},
        {{100, 100}, {160, 120}, true, {160, 160}, {40, 40}},
        {{100, 100}, {90, 40}, true, {40, 40}, {160, 160}},
        // A coordinate not past the press goes the negative way.
        {{100, 100}, {100, 130}, true, {70, 130}, {130, 70}},
    };
    for (const Case& c : drags) {
        const ShapeDragCorners r = ShapeDragCornersOf(c.press, c.mouse, c.equal);
        EXPECT_EQ(r.last, c.last);
        EXPECT_EQ(r.aux, c.aux);
    }
    // Without `centred` the point (10, 500) is the top left corner, and the shape extends right
    // and down. With it, half the size goes to each side, rounded down but at least 1: 9999 gives
    // 4999, so y runs from 5499 to -4499, while 1 still gives 1 and a shape 2 units wide.
    struct Size {
        int w, h;
        bool centred;
        QPoint a, b;
    } sizes[] = {
        {100, 100, false, {10, 500}, {110, 400}},
        {100, 100, true, {-40, 550}, {60, 450}},
        {1, 1, true, {9, 501}, {11, 499}},
        {3, 9999, true, {9, 5499}, {11, -4499}},
    };
    for (const Size& s : sizes) {
        const auto [a, b] = ShapeCornersOfSize({10, 500}, s.w, s.h, s.centred);
        EXPECT_EQ(a, s.a);
        EXPECT_EQ(b, s.b);
    }
}

TEST_F(Tools, AShapeWithACornerBeyondTheEditRangeAddsNothing)
{
    // One pixel is now 100 font units, so the edge of the edit range at 20000 is reached at pixel
    // 200.
    host.zoom = 0.01;
    host.glyph.m_Edit.Write().m_Tool = GlyphTool::Rectangle;
    struct Case {
        QPoint click;
        int size;
        bool centred;
        bool added;
    } cases[] = {
        {{190, 190}, 100, false, true},     // (19000, 19000) to (19100, 18900)
        {{199, 100}, 200, false, false},    // x reaches 20100
        {{0, -199}, 200, false, false},     // y reaches -20100
        {{-199, 0}, 400, true, false},      // the centred corner reaches -20100
        {{200, -200}, 1, false, false},     // x 20001
    };
    for (const Case& c : cases) {
        host.glyph.m_Outline.clear();
        // Has to be chosen again for each case, because the tool falls back to Select after every
        // click, whether or not a shape was added.
        host.glyph.m_Edit.Write().m_Tool = GlyphTool::Rectangle;
        host.edits = 0;
        host.answer = ShapeSizeAnswer{c.size, c.size, c.centred};
        // Press and release at one spot make a click without a drag, so the size comes from
        // `answer` and not from the pointer.
        mouse.OnLButtonDown(At(c.click));
        mouse.OnLButtonUp(At(c.click));
        // A rectangle is added with its four points or not at all; a refused one leaves no partial
        // contour and completes no edit.
        EXPECT_EQ(host.glyph.m_Outline.size(), c.added ? 4u : 0u) << c.click.x() << "," << c.click.y();
        EXPECT_EQ(host.edits, c.added ? 1 : 0);
        EXPECT_EQ(host.glyph.m_Edit->m_Tool, GlyphTool::Select);
    }
}

TEST_F(Tools, ThickPenOutlineIsTwiceTheHalfWidthOfItsEntry)
{
    // A level stroke: the entry gives the distance from the stroke to each
    // side, so the outline is twice that thick (64 units for "中" at em 1000).
    for (const auto& [em, entry, width] : std::vector<std::tuple<int, int, int>>{
             {1000, 0, 8}, {1000, 3, 32}, {1000, 6, 96}, {256, 0, 2}, {256, 1, 3}, {256, 3, 8}, {256, 9, 8}}) {
        // Every round starts from an empty outline and picks the tool anew, so the extent measured
        // below belongs to this stroke alone.
        host.glyph.m_Outline.clear();
        host.glyph.m_Edit.Write().m_Tool = GlyphTool::ThickPencil;
        host.unitsPerEm = em;
        host.entry = entry;
        // The widths are given for em 1000 and scale with the em: entry 3 is 32 there, and 32 *
        // 256 / 1000 = 8.19 gives 8 at em 256. Entry 9 yields the same 8 as entry 3.
        EXPECT_EQ(ThickPenHalfWidth(em, entry), width);
        Stroke({{100, 300}, {150, 300}, {200, 300}, {250, 300}, {300, 300}});
        const Outline& o = host.glyph.m_Outline;
        ASSERT_FALSE(o.empty());
        EXPECT_TRUE(IsOutlineWellFormed(o));
        // The stroke keeps y at 300, so the vertical extent of the outline is its thickness. The
        // loop takes in control points as well as on-curve points. The check above that the
        // outline is not empty keeps these start values out of the subtraction.
        int low = INT_MAX, high = INT_MIN;
        for (const CGlyphPoint& p : o)
            low = std::min<int>(low, p.y), high = std::max<int>(high, p.y);
        EXPECT_EQ(high - low, 2 * width) << "em " << em << " entry " << entry;
    }
}

TEST_F(Tools, OverACutPieceTheSelectToolOffersToMoveIt)
{
    host.glyph.m_Outline = Square(0, 0, 300);
    host.glyph.m_Edit.Write().m_CutPiece = Square(200, 0, 100);
    host.glyph.m_Edit.Write().m_CutRemainder = Square(0, 0, 200);
    // The piece covers (200, 0) to (300, 100). The first position is its corner and the second
    // lies on its right edge, so the border counts as part of the piece; (100, 150) lies over the
    // remainder only.
    for (const auto& [at, code] : std::vector<std::pair<QPoint, int>>{
             {{300, 100}, HandleCode::Move}, {{300, 50}, HandleCode::Move}, {{100, 150}, HandleCode::None}}) {
        mouse.OnMouseMove(At(at));
        EXPECT_EQ(host.cursor, code) << at.x() << "," << at.y();
    }
}

TEST(ClosingSteps, AHandleLeftAloneGetsItsPartnerAtTheStart)
{
    // A cubic curve needs two control points, and this contour ends with just one. Closing adds
    // the second on top of the start point, off the curve and carrying the end flag, so the
    // closing curve runs (100, 100), (50, 150), (0, 0), (0, 0).
    Outline open = {CGlyphPoint(0, 0, S), CGlyphPoint(100, 0, On), CGlyphPoint(100, 100, On),
                    CGlyphPoint(50, 150, 0)};
    ASSERT_TRUE(CloseLastContour(open));
    ASSERT_EQ(open.size(), 5u);
    EXPECT_EQ(open[4], CGlyphPoint(0, 0, PointFlag::ContourEnd));
    // Two points cannot form a contour: the call reports failure and must leave the end flag
    // unset, so that drawing can go on.
    Outline two = {CGlyphPoint(0, 0, S), CGlyphPoint(100, 0, On)};
    EXPECT_FALSE(CloseLastContour(two));
    EXPECT_FALSE(two.back().HasFlag(PointFlag::ContourEnd));
    // An outline that is already closed counts as success and stays as it is.
    Outline closed = Square(0, 0, 100);
    EXPECT_TRUE(CloseLastContour(closed));
    EXPECT_EQ(closed, Square(0, 0, 100));
}

TEST(CutPieceDrop, AContourBeingDrawnStaysLast)
{
    CCharData glyph;
    const Outline drawing = {CGlyphPoint(500, 500, S), CGlyphPoint(600, 500, On)};
    glyph.m_Outline = Square(0, 0, 100);
    glyph.m_Outline.insert(glyph.m_Outline.end(), drawing.begin(), drawing.end());
    const Outline piece = Square(200, 0, 50), remainder = Square(0, 0, 40);
    // A move replaces the outline by piece and remainder; a copy keeps the original square and
    // adds the piece. In both, the open contour has to come last, as new points are added to the
    // end of the outline.
    for (bool moved : {true, false}) {
        CCharData g = glyph;
        g.m_Edit.Write().m_CutPiece = piece;
        g.m_Edit.Write().m_CutRemainder = remainder;
        DropCutPiece(g, moved);
        Outline expected = moved ? piece : Square(0, 0, 100);
        expected.insert(expected.end(), (moved ? remainder : piece).begin(), (moved ? remainder : piece).end());
        expected.insert(expected.end(), drawing.begin(), drawing.end());
        EXPECT_EQ(g.m_Outline, expected) << (moved ? "moved" : "copied");
        EXPECT_TRUE(g.m_Edit->m_CutPiece.empty());
        EXPECT_TRUE(g.m_Edit->m_CutRemainder.empty());
    }
}

TEST(FreehandFit, ATraceFarFromTheOriginKeepsItsPlace)
{
    // Logical pixels past 16 bits, as a zoomed-in view far from the origin gives.
    const std::vector<QPoint> trace = {{80000, 60000}, {80010, 60000}, {80020, 60000}, {80030, 60000}};
    // 80000 / 4 = 20000 and 60000 / 4 = 15000. The pixel values exceed 32767, so the division must
    // come before any narrowing to 16 bits. The last x, 80030 / 4 = 20007.5, rounds to 20008.
    const Outline fitted = FitTraceToFontUnits(trace, 4.0);
    ASSERT_FALSE(fitted.empty());
    EXPECT_EQ(fitted.front(), CGlyphPoint(20000, 15000, On));
    EXPECT_EQ(fitted.back().x, 20008);
}

TEST(LassoSelection, NonZeroWindingDecidesInside)
{
    // A lasso drawn twice round the same area still holds it.
    const std::vector<QPoint> twice = {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0},
                                       {200, 0}, {200, 200}, {0, 200}};
    CCharData glyph;
    glyph.m_Outline = Square(50, 50, 100);
    // A second contour clear of the lasso, at indices 4 to 7; its points must stay unselected.
    const Outline far = Square(500, 500, 10);
    glyph.m_Outline.insert(glyph.m_Outline.end(), far.begin(), far.end());
    EXPECT_TRUE(SelectByPolygon(glyph, twice, BandRule::Points));
    for (size_t i = 0; i < glyph.m_Outline.size(); ++i)
        EXPECT_EQ(glyph.m_Outline[i].HasFlag(PointFlag::Selected), i < 4) << i;
}

} // namespace
