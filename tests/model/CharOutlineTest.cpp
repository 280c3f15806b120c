// A glyph record's outline kept compact after loading: every glyph of real
// fonts comes back exactly as the charstring decoder gives it, and the
// outline behaves as the vector it stands for whichever form it is in.

#include "common/TestSupport.h"
#include "formats/CffTable.h"
#include "formats/Type2Encoder.h"
#include "formats/Type2Charstring.h"
#include "model/CffTestFont.h"
#include "model/CharData.h"
#include "model/CharOutline.h"
#include "model/KivrelDoc.h"

#include <QFileInfo>

#include <functional>
#include <limits>

namespace {

using OutlinePoints = std::vector<CGlyphPoint>;

constexpr unsigned kOn = PointFlag::OnCurve;
constexpr unsigned kStart = PointFlag::ContourStart;
constexpr unsigned kEnd = PointFlag::ContourEnd;
constexpr unsigned kSmooth = PointFlag::Smooth;

// Loads the points into the outline as the document's load does; their box.
OutlinePointBox LoadInto(CharOutline& outline, const OutlinePoints& points)
{
    OutlinePointBox box;
    outline.AssignLoaded(points, box);
    return box;
}

// Decodes every glyph of the font into a record the way the document does
// and compares it, point by point and flag by flag, with the decoder's own
// output for the same charstring.
void ExpectEveryGlyphAsDecoded(const QString& path, int face)
{
    const std::optional<CffTestFont> font = LoadCffTestFont(path, face);
    ASSERT_TRUE(font) << path.toStdString();
    CKivrelDoc doc;
    ASSERT_EQ(doc.ReadCFFTable(font->file(), font->cffOffset, font->cffLength), 1);
    const CffTable& cff = doc.m_CFF;
    const auto glyphs = uint32_t(CffCharStringCount(cff));
    ASSERT_GT(glyphs, 1u);

    size_t compactGlyphs = 0, nonEmptyGlyphs = 0, differing = 0, points = 0, compactBytes = 0;
    OutlinePoints expected;
    for (uint32_t glyph = 0; glyph < glyphs && differing < 5; ++glyph) {
        uint64_t start = 0, length = 0;
        ASSERT_TRUE(doc.GetCharStringRange(font->file(), uint16_t(glyph), start, length));
        const auto bytes = std::span(reinterpret_cast<const uint8_t*>(font->bytes.constData()) + start, length);
        const size_t fd = size_t(doc.GetFDIndex(uint16_t(glyph)));
        const Type2Subroutines subrs{&cff.globalSubrs, &CffPrivateOwner(cff, fd).subrs};
        bool real = false;
        if (DecodeType2Charstring(bytes, subrs, real, expected) != Type2DecodeResult::Ok)
            expected.clear();

        CCharData record;
        doc.ReadCharString(font->file(), uint16_t(glyph), record);
        nonEmptyGlyphs += expected.empty() ? 0 : 1;
        compactGlyphs += record.m_Outline.IsCompact() ? 1 : 0;
        points += record.m_Outline.size();
        compactBytes += record.m_Outline.CompactBytes();
        const OutlinePointBox box = OutlinePointBounds(expected);
        const bool same = record.m_Outline.size() == expected.size() && record.m_Outline == expected
            && record.m_Outline.Expanded() == expected && record.m_xMin == box.xMin && record.m_yMin == box.yMin
            && record.m_xMax == box.xMax && record.m_yMax == box.yMax;
        differing += same ? 0 : 1;
        EXPECT_TRUE(same) << "glyph " << glyph;
    }
    // The decoder's outlines are all of the kind the compact form holds;
    // one left expanded would quietly cost the memory the form saves.
    EXPECT_EQ(compactGlyphs, nonEmptyGlyphs);
    // Well under the five bytes of an expanded point, or the form is not
    // worth its expansion.
    EXPECT_LT(double(compactBytes), 3.5 * double(points));
}

TEST(CompactLoadedOutline, EveryGlyphOfTheAdobeJapan1FixtureComesBackAsDecoded)
{
    ExpectEveryGlyphAsDecoded(FixturePath(QStringLiteral("aj1-121.otf")), 0);
}

TEST(CompactLoadedOutline, EveryGlyphOfNotoSansCjkComesBackAsDecoded)
{
    const QString noto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    if (!QFileInfo::exists(noto))
        GTEST_SKIP() << "Noto Sans CJK (fonts-noto-cjk) is not installed";
    ExpectEveryGlyphAsDecoded(noto, 0);
}

TEST(CompactLoadedOutline, EveryGlyphOfHaranoAjiMinchoComesBackAsDecoded)
{
    const QString harano = HaranoAjiMinchoPath();
    if (!QFileInfo::exists(harano))
        GTEST_SKIP() << "HaranoAji Mincho (texlive-lang-japanese) is not installed";
    ExpectEveryGlyphAsDecoded(harano, 0);
}

// Outlines at the edges of what the form holds, and ones it must leave
// expanded because their flags say more than a load gives.
TEST(CompactLoadedOutline, KeepsExactlyWhatItHoldsAndLeavesTheRestExpanded)
{
    const int16_t lo = std::numeric_limits<int16_t>::min(), hi = std::numeric_limits<int16_t>::max();
    struct Case {
        const char* name;
        OutlinePoints points;
        bool compact;
    };
    const Case cases[] = {
        {"line and curve",
         {{0, 0, kOn | kStart}, {100, 0, kOn | kSmooth}, {150, 50, 0}, {150, 100, 0}, {100, 150, kOn | kEnd}},
         true},
        {"one-point contours", {{5, 5, kOn | kStart | kEnd}, {-7, 9, kStart | kEnd}, {-7, 9, kOn | kStart | kEnd}},
         true},
        {"steps across the whole range",
         {{lo, hi, kOn | kStart}, {hi, lo, kOn}, {lo, lo, kOn}, {0, hi, kOn | kEnd}},
         true},
        {"selected point", {{0, 0, kOn | kStart}, {10, 0, kOn | PointFlag::Selected}, {10, 10, kOn | kEnd}}, false},
        {"smooth control point", {{0, 0, kOn | kStart}, {10, 10, kSmooth}, {20, 10, 0}, {30, 0, kOn | kEnd}}, true},
        {"contour ending off the curve", {{0, 0, kOn | kStart}, {10, 0, kOn}, {10, 10, kEnd}}, true},
        {"smooth contour end", {{0, 0, kOn | kStart}, {10, 0, kOn}, {10, 10, kOn | kSmooth | kEnd}}, true},
        {"contour without end", {{0, 0, kOn | kStart}, {10, 0, kOn}}, false},
        {"contour without start", {{0, 0, kOn}, {10, 0, kOn | kEnd}}, false},
        {"start inside a contour", {{0, 0, kOn | kStart}, {10, 0, kOn | kStart}, {10, 10, kOn | kEnd}}, false},
        {"no points", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharOutline outline;
        EXPECT_EQ(LoadInto(outline, c.points), OutlinePointBounds(c.points));
        EXPECT_EQ(outline.IsCompact(), c.compact);
        EXPECT_EQ(outline.size(), c.points.size());
        EXPECT_TRUE(outline == c.points);
        EXPECT_EQ(outline.Expanded(), c.points);
        EXPECT_FALSE(outline.IsCompact());
    }
}

OutlinePoints SampleLoadedPoints()
{
    return {{0, 0, kOn | kStart}, {500, 0, kOn | kSmooth}, {600, 100, 0}, {600, 300, 0}, {500, 400, kOn | kEnd},
            {100, 100, kOn | kStart}, {200, 100, kOn}, {150, 200, kOn | kEnd}};
}

// One operation, run on a compact outline and on the plain vector it stands
// for: both must end with the same points.
struct MemberCase {
    const char* name;
    std::function<void(CharOutline&)> onOutline;
    std::function<void(OutlinePoints&)> onVector;
    bool staysCompact;
};

template <typename Operation>
MemberCase Member(const char* name, Operation operation, bool staysCompact = false)
{
    return {name, operation, operation, staysCompact};
}

TEST(CompactLoadedOutline, MembersActAsOnTheVector)
{
    const CGlyphPoint added(7, 8, kOn | PointFlag::Selected);
    const MemberCase cases[] = {
        Member("size and empty", [](auto& p) { EXPECT_EQ(p.size(), 8u); EXPECT_FALSE(p.empty()); }, true),
        Member("copy compared", [](auto& p) { auto copy = p; EXPECT_TRUE(copy == p); }, true),
        Member("read by index",
               [](auto& p) {
                   EXPECT_EQ(p[4].flags, kOn | kEnd);
                   EXPECT_EQ(p[1].flags, kOn | kSmooth);
                   EXPECT_EQ(p[2].x, 600);
               }),
        Member("read by iterators",
               [](auto& p) {
                   const auto onCurve = [](const CGlyphPoint& q) { return q.IsOnCurve(); };
                   EXPECT_EQ(std::count_if(p.begin(), p.end(), onCurve), 6);
               }),
        Member("edit by index", [](auto& p) { p[1].x = -3; p[1].flags |= PointFlag::Selected; }),
        Member("push back", [&](auto& p) { p.push_back(added); }),
        Member("insert at the start", [&](auto& p) { p.insert(p.begin(), {added, added}); }),
        Member("erase a range", [](auto& p) { p.erase(p.begin() + 5, p.end()); }),
        Member("resize", [](auto& p) { p.resize(3); }),
        Member("clear", [](auto& p) { p.clear(); }),
        Member("assign a vector", [&](auto& p) { p = OutlinePoints{added}; }),
        Member("back and front", [](auto& p) { p.back().y = 1; p.front().x = 2; }),
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name);
        CharOutline outline;
        LoadInto(outline, SampleLoadedPoints());
        ASSERT_TRUE(outline.IsCompact());
        OutlinePoints expected = SampleLoadedPoints();
        c.onOutline(outline);
        c.onVector(expected);
        EXPECT_EQ(outline.IsCompact(), c.staysCompact);
        EXPECT_EQ(outline.size(), expected.size());
        EXPECT_EQ(outline.Expanded(), expected);
    }
}

TEST(CompactLoadedOutline, ReferenceToTheVectorSeesEditsThroughTheRecord)
{
    CCharData record;
    LoadInto(record.m_Outline, SampleLoadedPoints());
    const OutlinePoints& points = record.m_Outline;
    record.m_Outline.push_back(CGlyphPoint(1, 2, kOn));
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(points.back(), CGlyphPoint(1, 2, kOn));
}

TEST(CompactLoadedOutline, CopiesOfARecordAreIndependentAndEqual)
{
    CCharData loaded;
    LoadInto(loaded.m_Outline, SampleLoadedPoints());
    CCharData copy = loaded; // as undo keeps a snapshot
    EXPECT_TRUE(copy.m_Outline.IsCompact());
    EXPECT_TRUE(copy == loaded);

    copy.m_Outline[0].x = 99;
    EXPECT_FALSE(copy == loaded);
    EXPECT_TRUE(loaded.m_Outline.IsCompact());
    EXPECT_EQ(loaded.m_Outline.Expanded(), SampleLoadedPoints());

    CCharData restored;
    restored = copy; // as undo restores it
    EXPECT_TRUE(restored == copy);
    CCharData moved = std::move(restored);
    EXPECT_TRUE(moved == copy);
    EXPECT_TRUE(restored.m_Outline.empty());
}

TEST(CompactLoadedOutline, EqualityHoldsAcrossFormsWithoutExpanding)
{
    CharOutline compact;
    LoadInto(compact, SampleLoadedPoints());
    const CharOutline expanded = SampleLoadedPoints();
    OutlinePoints oneFlagMore = SampleLoadedPoints();
    oneFlagMore[6].flags |= kSmooth;
    CharOutline otherCompact;
    LoadInto(otherCompact, oneFlagMore);
    ASSERT_TRUE(otherCompact.IsCompact());

    EXPECT_TRUE(compact == expanded);
    EXPECT_TRUE(expanded == compact);
    EXPECT_TRUE(SampleLoadedPoints() == compact);
    EXPECT_FALSE(compact == otherCompact);
    EXPECT_FALSE(compact == oneFlagMore);
    EXPECT_TRUE(compact.IsCompact());
    EXPECT_TRUE(otherCompact.IsCompact());
}

// The compact form is told from a vector by the vector's own words: an
// emptied vector that keeps its block, or one that only reserved, must never
// read as compact.
TEST(CompactLoadedOutline, AnEmptiedOrReservedVectorIsNotTakenForTheCompactForm)
{
    CharOutline emptied = SampleLoadedPoints();
    emptied.clear();
    EXPECT_FALSE(emptied.IsCompact());
    EXPECT_TRUE(emptied.empty());
    EXPECT_GT(emptied.capacity(), 0u);

    CharOutline reserved;
    reserved.reserve(10);
    EXPECT_FALSE(reserved.IsCompact());
    EXPECT_EQ(reserved.size(), 0u);
}

} // namespace
