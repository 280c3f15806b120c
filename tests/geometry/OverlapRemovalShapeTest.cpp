// Overlap removal keeps every glyph's shape. Run alone, a glyph of a real font
// comes back on its own outline, measured both ways: no point of the result,
// sampled every half unit along each segment it changed, lies more than half a
// unit from the input's outline; no point of the input's outline where its
// filled area ends lies farther than a unit from the result's outline (a
// lost counter strays nowhere the first way, and its whole size the second);
// and the result fills the same area under the non-zero rule within 0.2 %.
// Laid over another glyph, the first measure holds wherever no crossing
// touched the outline: away from the other glyph's outline. And the result
// holds no zero-length segment and no run of points at one spot.

#include "NonZeroFill.h"
#include "OverlapTestShapes.h"

#include "common/FreeTypeOutline.h"
#include "common/OutlineNearness.h"
#include "geometry/OverlapRemoval.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

namespace {

using namespace OverlapShapes;

const QString kShapeNoto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
const QString kShapeNotoBold = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
const QString kShapeMplus = QStringLiteral("/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf");
const QString kShapeHaranoAjiFolder = QStringLiteral("/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/");

// The result may stray by the rounding of a new point to whole units near a
// crossing; elsewhere it keeps to the outline it was given.
constexpr double kShapeTolerance = 0.5;
// The input's outline where its filled area ends may stray from the result
// by the rounding of the points of a piece cut at a crossing (a control point
// of a cut curve moves its curve by up to 0.7 unit) and by the clean-up's
// quarter unit. A sliver thinner than this, which the clean-ups drop, is no
// part of the filled area's edge on this scale.
constexpr double kShapeInwardTolerance = 1.0;
// How far the filled area may change: a crossing rounded to whole units swings
// the straight segments from it.
constexpr double kShapeAreaTolerance = 0.002;
// How far the distances are followed: beyond it a fault is a fault.
constexpr double kShapeSearchLimit = 100.0;
// A point this close to both glyphs of a pair may lie on a crossing.
constexpr double kNearCrossing = 1.0;

// What became of one glyph: how far the result strays from the input's
// outline, how far the input's outline where its filled area ends strays from
// the result's (when measured), and the areas both fill (when measured).
struct ShapeComparison {
    OutlineDeviation outward;
    std::optional<OutlineDeviation> inward;
    std::optional<std::pair<double, double>> areas; // before, after
    std::string degenerate;
};

struct ShapeTally {
    int glyphs = 0;
    int overHalf = 0, overOne = 0, overTen = 0;
    int inwardOff = 0, areaOff = 0;
    OutlineDeviation worst;
    std::string worstName;
    std::vector<std::string> faults;

    void Add(const std::string& name, const ShapeComparison& c)
    {
        ++glyphs;
        const OutlineDeviation& d = c.outward;
        overHalf += d.distance > kShapeTolerance ? 1 : 0;
        overOne += d.distance > 1.0 ? 1 : 0;
        overTen += d.distance > 10.0 ? 1 : 0;
        if (d.distance > worst.distance) {
            worst = d;
            worstName = name;
        }
        std::ostringstream fault;
        auto note = [&](auto&&... parts) {
            fault << (fault.str().empty() ? name + ": " : std::string("; "));
            (fault << ... << parts);
        };
        if (d.distance > kShapeTolerance)
            note(d.distance, " units off at (", d.at.x, ", ", d.at.y, ")");
        if (c.inward && c.inward->distance > kShapeInwardTolerance) {
            ++inwardOff;
            note("the input's outline at (", c.inward->at.x, ", ", c.inward->at.y, ") lies ", c.inward->distance,
                 " units from the result");
        }
        if (c.areas && std::fabs(c.areas->second - c.areas->first) > kShapeAreaTolerance * c.areas->first) {
            ++areaOff;
            note("filled area ", c.areas->first, " became ", c.areas->second);
        }
        if (!c.degenerate.empty())
            note(c.degenerate);
        if (!fault.str().empty())
            faults.push_back(fault.str());
    }
};

::testing::AssertionResult KeptTheirShape(const ShapeTally& tally)
{
    if (tally.faults.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << tally.faults.size() << " of " << tally.glyphs << " faults; more than 0.5 unit off: " << tally.overHalf
            << ", more than 1: " << tally.overOne << ", more than 10: " << tally.overTen << ", the worst "
            << tally.worst.distance << " (" << tally.worstName << "); input's outline lost: " << tally.inwardOff
            << ", filled area changed: " << tally.areaOff;
    for (size_t i = 0; i < tally.faults.size() && i < 30; ++i)
        failure << "\n  " << tally.faults[i];
    return failure;
}

// The direction a segment runs in at parameter t; a curve whose handle is
// drawn back onto its end runs there as the rest of it leads.
CDBPoint SegmentDirectionAt(const OutlineSegment& s, double t)
{
    if (!s.curve)
        return {s.to.x - s.from.x, s.to.y - s.from.y};
    const double u = 1 - t;
    auto along = [&](double a, double b, double c, double d) {
        return 3 * (u * u * (b - a) + 2 * u * t * (c - b) + t * t * (d - c));
    };
    const CDBPoint tangent(along(s.from.x, s.c1.x, s.c2.x, s.to.x), along(s.from.y, s.c1.y, s.c2.y, s.to.y));
    if (tangent.x != 0 || tangent.y != 0)
        return tangent;
    return {s.to.x - s.from.x, s.to.y - s.from.y};
}

// Segments made of the input's own points (those no crossing cut) must lie on
// the input's outline; the input's outline must lie on the result's wherever
// the input's filled area ends there; and the filled area must stay.
void CheckAlone(const Outline& glyph, const std::string& name, ShapeTally& tally)
{
    Outline output;
    RemoveOutlineOverlaps(glyph, output);
    const OutlineNearness input(glyph);
    const OutlinePointSet inputPoints(glyph);
    auto uncut = [&inputPoints](const OutlineSegment& s) { return inputPoints.HoldsAll(s); };
    ShapeComparison c;
    c.outward = FarthestPointFrom(input, output, kShapeSearchLimit, uncut);
    const NonZeroFill before(glyph);
    auto border = [&before](const OutlineSegment& s, double t) {
        return before.EndsAcross(PointOnSegment(s, t), SegmentDirectionAt(s, t), kShapeInwardTolerance / 2);
    };
    c.inward = FarthestPointFrom(OutlineNearness(output), glyph, kShapeSearchLimit, {}, border);
    c.areas = std::make_pair(before.Area(), NonZeroFill(output).Area());
    c.degenerate = FirstDegenerateSegment(output);
    tally.Add(name, c);
}

// Glyphs of the font alone, every `step`th: most cross nowhere and come back
// as they were, less points on straight lines; the few that cross themselves
// are cut there.
void ExpectGlyphsAloneKeepTheirShape(const QString& path, int step)
{
    const auto face = FreeTypeOutlineFace::FromFile(path, 0);
    ASSERT_TRUE(face.IsOpen()) << path.toStdString();
    ShapeTally tally;
    for (int g = 0; g < face.NumGlyphs(); g += step) {
        if (const std::optional<Outline> glyph = face.ClosedOutline(g); glyph && !glyph->empty())
            CheckAlone(*glyph, "glyph " + std::to_string(g), tally);
    }
    EXPECT_GT(tally.glyphs, face.NumGlyphs() / step / 2);
    EXPECT_TRUE(KeptTheirShape(tally)) << path.toStdString();
}

// Noto's 65,535 glyphs take a quarter of a minute a weight; every 7th,
// spread over Latin, kana, kanji and symbols, takes seconds. The bold
// weight's strokes meet at points more often.
TEST(OverlapRemovalShape, NotoSansCjkGlyphsAloneStayOnTheirOutlines)
{
    for (const QString& path : {kShapeNoto, kShapeNotoBold})
        ExpectGlyphsAloneKeepTheirShape(path, 7);
}

TEST(OverlapRemovalShape, EveryMplusGlyphAloneStaysOnItsOutline)
{
    if (!QFileInfo::exists(kShapeMplus))
        GTEST_SKIP() << "M+ 1 Regular (fonts-mplus) is not installed";
    ExpectGlyphsAloneKeepTheirShape(kShapeMplus, 1);
}

// Noto Sans CJK JP Bold's 囈 (glyph 13098, the outline of HaranoAji Gothic
// Bold's CID 4455): a counter touches, at one of its points, a counter whose
// notch crosses itself there; the removal once lost that counter whole and
// filled it. Glyph 44371: one contour that meets itself at its own points,
// of which the removal once kept a fourteenth.
TEST(OverlapRemovalShape, NotoSansCjkBoldGlyphsWhoseContoursTouchAtAPointKeepTheirCounters)
{
    const auto face = FreeTypeOutlineFace::FromFile(kShapeNotoBold, 0);
    ASSERT_TRUE(face.IsOpen());
    ShapeTally tally;
    for (const int g : {13098, 44371}) {
        const std::optional<Outline> glyph = face.ClosedOutline(g);
        ASSERT_TRUE(glyph);
        CheckAlone(*glyph, "glyph " + std::to_string(g), tally);
    }
    EXPECT_TRUE(KeptTheirShape(tally));
}

// Every glyph of each HaranoAji weight installed (some 23,000 a font, a few
// seconds each): their long straight strokes hold points on a line and flat
// curves on their chords, which the clean-up drops; what it keeps, in whole
// units, must still lie on the outline.
class OverlapRemovalShapeHaranoAji : public ::testing::TestWithParam<const char*> {};

TEST_P(OverlapRemovalShapeHaranoAji, EveryGlyphAloneStaysOnItsOutline)
{
    const QString path = kShapeHaranoAjiFolder + QString::fromLatin1(GetParam());
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << GetParam() << " (texlive-lang-japanese) is not installed";
    ExpectGlyphsAloneKeepTheirShape(path, 1);
}

INSTANTIATE_TEST_SUITE_P(Weights, OverlapRemovalShapeHaranoAji,
                         ::testing::Values("HaranoAjiMincho-Light.otf", "HaranoAjiMincho-Regular.otf",
                                           "HaranoAjiMincho-Bold.otf", "HaranoAjiGothic-Regular.otf",
                                           "HaranoAjiGothic-Medium.otf", "HaranoAjiGothic-Bold.otf",
                                           "HaranoAjiGothic-Heavy.otf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = QFileInfo(QString::fromLatin1(info.param)).completeBaseName().toStdString();
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// A glyph laid over a second one: segments whose ends both lie away from one
// glyph's outline or the other's. A crossing lies on both outlines, and so
// does, within the rounding, a point a crossing was rounded onto.
void CheckPair(const Outline& first, const Outline& second, const std::string& name, ShapeTally& tally)
{
    Outline both = first;
    both.insert(both.end(), second.begin(), second.end());
    Outline output;
    RemoveOutlineOverlaps(both, output);
    const OutlineNearness a(first), b(second), input(both);
    auto away = [&a, &b](const CDBPoint& p) {
        return a.DistanceTo(p, kNearCrossing) >= kNearCrossing || b.DistanceTo(p, kNearCrossing) >= kNearCrossing;
    };
    auto uncut = [&away](const OutlineSegment& s) { return away(s.from) && away(s.to); };
    ShapeComparison c;
    c.outward = FarthestPointFrom(input, output, kShapeSearchLimit, uncut);
    c.degenerate = FirstDegenerateSegment(output);
    tally.Add(name, c);
}

struct PairLayout {
    const char* name;
    int nextGlyph; // the second glyph: this many glyphs on (0: the glyph itself)
    int dx, dy;    // the second glyph moved by
};

// Glyphs spread over the whole font, each laid over a copy of itself moved a
// unit (the two outlines run a unit apart, and meet at a tangent where a
// curve comes round), moved further, and over the next glyph.
void ExpectPairsKeepTheirShape(const QString& path, int step)
{
    const auto face = FreeTypeOutlineFace::FromFile(path, 0);
    ASSERT_TRUE(face.IsOpen()) << path.toStdString();
    const PairLayout layouts[] = {{"moved by (1, 0)", 0, 1, 0}, {"moved by (26, 0)", 0, 26, 0},
                                  {"moved by (37, -23)", 0, 37, -23}, {"next glyph", 1, 0, 0}};
    for (const PairLayout& layout : layouts) {
        ShapeTally tally;
        for (int g = 1; g + layout.nextGlyph < face.NumGlyphs(); g += step) {
            const std::optional<Outline> first = face.ClosedOutline(g);
            const std::optional<Outline> second = face.ClosedOutline(g + layout.nextGlyph);
            if (!first || !second || first->empty() || second->empty())
                continue;
            CheckPair(*first, Moved(*second, layout.dx, layout.dy), "glyph " + std::to_string(g), tally);
        }
        EXPECT_TRUE(KeptTheirShape(tally)) << path.toStdString() << ", " << layout.name;
    }
}

TEST(OverlapRemovalShape, NotoSansCjkGlyphPairsStayOnTheirOutlinesAwayFromCrossings)
{
    ExpectPairsKeepTheirShape(kShapeNoto, 131);
}

TEST(OverlapRemovalShape, MplusGlyphPairsStayOnTheirOutlinesAwayFromCrossings)
{
    if (!QFileInfo::exists(kShapeMplus))
        GTEST_SKIP() << "M+ 1 Regular (fonts-mplus) is not installed";
    ExpectPairsKeepTheirShape(kShapeMplus, 17);
}

// Two curves that leave one point on one tangent and drift apart: the
// search for their crossings must not cut them into a run of pieces at one
// spot.
TEST(OverlapRemovalShape, CurvesLeavingOnePointOnOneTangentGiveNoRunOfPointsAtOneSpot)
{
    const auto face = FreeTypeOutlineFace::FromFile(kShapeNoto, 0);
    ASSERT_TRUE(face.IsOpen());
    const std::optional<Outline> glyph = face.ClosedOutline(11254);
    ASSERT_TRUE(glyph);
    ShapeTally tally;
    CheckPair(*glyph, Moved(*glyph, 1, 0), "Noto glyph 11254 over itself moved by (1, 0)", tally);
    EXPECT_TRUE(KeptTheirShape(tally));
}

} // namespace
