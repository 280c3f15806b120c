// Overlap removal of two different glyphs laid over each other, where glyphs
// drawn from the same parts share stretches of outline: identical curves, and
// contours that meet at a common point. The union's area is afdko's tx
// (tx -cff +V, measured with fontTools' AreaPen) or the area the pair fills
// under the non-zero rule, measured by scanlines (bench/overlap-peer); the
// result must fill it with contours whose signed areas add up to the filled
// area: none overlaps another or turns the wrong way.

#include "OverlapTestShapes.h"

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "geometry/OverlapRemoval.h"

#include <QFileInfo>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

using namespace OverlapShapes;

const QString kOverlapPairsNoto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// The area the outline fills under the non-zero rule, curves flattened by Qt.
double FilledArea(const Outline& outline)
{
    double twice = 0;
    for (const QPolygonF& polygon : OutlinePath(outline).simplified().toFillPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % polygon.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
    }
    return std::fabs(twice) / 2;
}

// The union fills `area`, and its contours' signed areas add up to it.
::testing::AssertionResult FillsUnion(const Outline& input, double area)
{
    Outline output;
    RemoveOutlineOverlaps(input, output);
    const ::testing::AssertionResult formed = IsWellFormed(output);
    if (!formed)
        return formed;
    const double enclosed = SignedArea(output);
    const double filled = FilledArea(output);
    constexpr double kTolerance = 0.001;
    if (std::fabs(enclosed - area) > kTolerance * area || std::fabs(filled - area) > kTolerance * area)
        return ::testing::AssertionFailure() << "contours enclose " << enclosed << " and fill " << filled
                                             << " for a union of " << area;
    return ::testing::AssertionSuccess();
}

struct PairCase {
    int glyph;
    double area; // that glyph and glyph + 1 fill together
    int dx = 0;  // glyph + 1 moved right by this many units
};

template <size_t N>
void ExpectPairsFillTheirUnion(const FreeTypeOutlineFace& face, const PairCase (&cases)[N])
{
    for (const PairCase& pair : cases) {
        const std::optional<Outline> first = face.ClosedOutline(pair.glyph);
        std::optional<Outline> second = face.ClosedOutline(pair.glyph + 1);
        ASSERT_TRUE(first && second);
        for (CGlyphPoint& p : *second)
            p.x += pair.dx;
        EXPECT_TRUE(FillsUnion(Join({*first, *second}), pair.area))
            << "glyphs " << pair.glyph << " and next moved by " << pair.dx;
    }
}

TEST(OverlapRemovalPairs, GlyphOverTheNextOfNotoSansCjkJp)
{
    if (!QFileInfo::exists(kOverlapPairsNoto))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const auto face = FreeTypeOutlineFace::FromFile(kOverlapPairsNoto, 0);
    ASSERT_TRUE(face.IsOpen());
    // 1041: both glyphs hold the same circle; 23661: two strokes start at one
    // point with the same curve; 63961: two strokes meet at a corner with no
    // crossing there; 34724: two copies of a bar, each with a stroke hanging
    // from one point of its lower edge, where the crossings of the four
    // contours pair the bars' corners with the strokes' records instead of
    // with each other; 50059 moved: a curve passes 7.7e-7 above the other
    // contour's corner, crossing the edge that ends there but not the one
    // that starts there; 30096 and 30161 moved: a curve comes down onto the
    // other contour's flat curve a hair beside it and the curve after it
    // leaves along that curve at a tangent; 25451 moved: two strokes that
    // run a hair apart cross at an angle of about 1e-7; the others share
    // curved strokes or corners.
    const PairCase cases[] = {
        {1041, 197712.552},   {2016, 293403.882},   {2081, 243720.233},   {15991, 348935.216},
        {23661, 280859.835},  {24701, 349285.079},  {44526, 459812.216},  {54081, 265567.972},
        {60841, 425869.586},  {63961, 99994.832},   {1301, 460437.0},     {46866, 473552.0},
        {34724, 340942.4},    {50059, 356289.4, 1}, {30096, 379042.7, 1}, {30161, 385531.9, 1},
        {25451, 302777.9, 1},
    };
    ExpectPairsFillTheirUnion(face, cases);
}

// The glyphs of HaranoAji Mincho, which the test command does not install.
class OverlapRemovalHaranoAji : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(HaranoAjiMinchoPath()))
            GTEST_SKIP() << "HaranoAji Mincho (texlive-lang-japanese) is not installed";
        ASSERT_TRUE(m_face.IsOpen());
    }
    FreeTypeOutlineFace m_face = FreeTypeOutlineFace::FromFile(HaranoAjiMinchoPath(), 0);
};

TEST_F(OverlapRemovalHaranoAji, GlyphOverTheNext)
{
    const PairCase cases[] = {{8718, 307869.3}, {12306, 164942.9}, {12536, 193293.7}};
    ExpectPairsFillTheirUnion(m_face, cases);
}

// A glyph whose stroke contour runs clockwise and whose two dots run
// counter-clockwise: under the non-zero rule each fills its own area, so the
// dots are no holes (their signed areas do not add up to the filled area).
TEST_F(OverlapRemovalHaranoAji, ContoursTurningEitherWayEachFillTheirArea)
{
    const std::optional<Outline> glyph = m_face.ClosedOutline(12490);
    ASSERT_TRUE(glyph);
    EXPECT_TRUE(FillsUnion(*glyph, 135483.7));
}

// A stem whose top edge lies on the square's bottom edge from the square's
// corner, the two edges running opposite ways: the stem's corner on that edge
// is where the shared stretch ends, and the union holds the stem, whichever
// contour comes first.
TEST(OverlapRemovalPairs, AStemHangingFromACornerAlongTheEdgeIsKept)
{
    const Outline square = Rect(0, 0, 100, 100);
    const Outline stem = Rect(0, -50, 40, 0);
    EXPECT_TRUE(FillsUnion(Join({square, stem}), 12000));
    EXPECT_TRUE(FillsUnion(Join({stem, square}), 12000));
}

TEST(OverlapRemovalPairs, ACurvedContourOverItsOwnCopyIsKeptOnce)
{
    const Outline circle = Circle(500, 380, 300);
    Outline output;
    RemoveOutlineOverlaps(Join({circle, circle}), output);
    EXPECT_EQ(ContourCount(output), 1u);
    EXPECT_NEAR(SignedArea(output), SignedArea(circle), 1e-6 * SignedArea(circle));
}

// A contour whose segment ends on another contour's edge, where the segment
// after it leaves along that edge at a tangent: the crossing must stand there
// whichever contour comes first. Three cases, each with its two contours:
// - the foot of a stroke over its own copy moved a unit right, the foot's
//   bottom curve starting flat: the copy's side, curved or straight, comes
//   down onto it 9e-7 from its start and crosses it within a hair of the
//   side's own end, and the copy's bottom curve, which follows, leaves along
//   the foot's without crossing it;
// - a slab's slanted straight bottom edge, from a point inside which a curve
//   leaves along the edge and bends away below it.
TEST(OverlapRemovalPairs, ASegmentEndingWhereTheNextLeavesAtATangentKeepsItsCrossing)
{
    const Outline bottom = {{771, -78, Off}, {816, -78, Off}, {844, -69, On}, {871, -59, Off}, {879, -42, Off},
                            {879, 100, E}};
    auto foot = [&bottom](Outline side) {
        side.insert(side.end(), bottom.begin(), bottom.end());
        return side;
    };
    const Outline curvedFoot = foot({{620, 100, S}, {677, -22, On}, {687, -39, Off}, {696, -61, Off}, {700, -78, On}});
    const Outline straightFoot = foot({{620, 100, S}, {690, -22, On}, {700, -78, On}});
    const Outline slab = {{0, 0, S}, {300, 100, On}, {300, 300, On}, {0, 300, E}};
    const Outline leavingSlab = {{150, 50, S}, {120, 40, Off}, {100, 20, Off}, {90, -20, On},
                                 {210, -60, On}, {240, 120, On}, {200, 130, Off}, {160, 90, OffE}};
    const struct {
        const char* name;
        Outline first, second;
    } cases[] = {
        {"curved side", curvedFoot, Moved(curvedFoot, 1, 0)},
        {"straight side", straightFoot, Moved(straightFoot, 1, 0)},
        {"slab", slab, leavingSlab},
    };
    for (const auto& c : cases) {
        const double area = FilledArea(Join({c.first, c.second}));
        EXPECT_TRUE(FillsUnion(Join({c.first, c.second}), area)) << c.name;
        EXPECT_TRUE(FillsUnion(Join({c.second, c.first}), area)) << c.name << ", the other contour first";
    }
}

} // namespace
