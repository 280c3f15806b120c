#include "geometry/ContourArea.h"
#include "model/CharData.h"
#include "model/CharDataBounds.h"
#include "model/KivrelDoc.h"
#include "formats/CffGlyphBoxes.h"
#include "formats/CffReader.h"
#include "platform/DiskFile.h"

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "geometry/OutlineBuilder.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <array>
#include <map>
#include <numeric>

namespace {

using Outline = std::vector<CGlyphPoint>;

// A circle of radius 100 round (0, 0): four curves, on-curve points at the extremes.
Outline Circle()
{
    constexpr int k = 55;
    return MakeOutline({{{100, 0}, {100, k, kControl}, {k, 100, kControl}, {0, 100}, {-k, 100, kControl},
                         {-100, k, kControl}, {-100, 0}, {-100, -k, kControl}, {-k, -100, kControl}, {0, -100},
                         {k, -100, kControl}, {100, -k, kControl}}});
}

// A bump: the curve from (0, 0) to (100, 0) with both controls at y 100
// reaches y 75 at t = 0.5; the closing curve at the left bulges to x -75.
Outline Bump()
{
    return MakeOutline({{{0, 0}, {0, 100, kControl}, {100, 100, kControl}, {100, 0}, {100, -50},
                         {0, -50}, {-100, -50, kControl}, {-100, 0, kControl}}});
}

TEST(ExactBounds, CircleWithOnCurveExtremesIsTheirBox)
{
    CDBPoint topLeft;
    CDBPoint bottomRight;
    ASSERT_TRUE(CKivrelDoc::GetExactBounds(Circle(), topLeft, bottomRight));
    EXPECT_EQ(topLeft, CDBPoint(-100, 100));
    EXPECT_EQ(bottomRight, CDBPoint(100, -100));
}

TEST(ExactBounds, CurvesBeyondTheirEndsGiveTheCurveExtremeNotTheControl)
{
    CDBPoint topLeft;
    CDBPoint bottomRight;
    ASSERT_TRUE(CKivrelDoc::GetExactBounds(Bump(), topLeft, bottomRight));
    EXPECT_DOUBLE_EQ(topLeft.y, 75.0);
    EXPECT_DOUBLE_EQ(bottomRight.y, -50.0);
    EXPECT_DOUBLE_EQ(bottomRight.x, 100.0);
    EXPECT_DOUBLE_EQ(topLeft.x, -75.0);
}

TEST(ExactBounds, EmptyOutlineHasNone)
{
    CDBPoint topLeft(1, 1);
    CDBPoint bottomRight(2, 2);
    EXPECT_FALSE(CKivrelDoc::GetExactBounds({}, topLeft, bottomRight));
    EXPECT_EQ(topLeft, CDBPoint(1, 1));
}

struct ExtremeCase {
    const char* name;
    int index;
    int direction;
    CDBPoint expected;
};

class SegmentExtremePoint : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(SegmentExtremePoint, FindsTheCurvesExtreme)
{
    const ExtremeCase& c = GetParam();
    const CDBPoint p = CKivrelDoc::GetSegmentExtremePoint(Bump(), c.index, c.direction);
    EXPECT_NEAR(p.x, c.expected.x, 1e-9);
    EXPECT_NEAR(p.y, c.expected.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentExtremePoint,
    ::testing::Values(ExtremeCase{"on_curve_point_itself", 3, 3, CDBPoint(100, 0)},
                      ExtremeCase{"first_control_max_y", 1, 3, CDBPoint(50, 75)},
                      ExtremeCase{"second_control_max_y", 2, 3, CDBPoint(50, 75)},
                      ExtremeCase{"min_y_at_the_start", 1, 2, CDBPoint(0, 0)},
                      ExtremeCase{"max_x_at_the_end", 2, 1, CDBPoint(100, 0)},
                      // (0,-50) (-100,-50) (-100,0) (0,0): x'(t) = 0 at t = 0.5, x = -75.
                      ExtremeCase{"closing_curve_wraps_to_start", 7, 0, CDBPoint(-75, -25)},
                      ExtremeCase{"out_of_range", 40, 0, CDBPoint(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Exact boxes of every 31st glyph of Noto Sans CJK from fontTools, one line
// "glyph xMin yMin xMax yMax" each.
std::map<int, std::array<double, 4>> FontToolsBounds(const char* path)
{
    const QString script = QStringLiteral(
        "import sys\n"
        "from fontTools.ttLib import TTCollection\n"
        "from fontTools.pens.boundsPen import BoundsPen\n"
        "font = TTCollection(sys.argv[1], lazy=True).fonts[0]\n"
        "glyphs = font.getGlyphSet(); order = font.getGlyphOrder()\n"
        "for g in range(0, len(order), 31):\n"
        "    pen = BoundsPen(glyphs); glyphs[order[g]].draw(pen)\n"
        "    if pen.bounds: print(g, *map(repr, pen.bounds))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, QString::fromUtf8(path)});
    std::map<int, std::array<double, 4>> bounds;
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return bounds;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 5)
            bounds[fields[0].toInt()] = {fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(),
                                         fields[4].toDouble()};
    }
    return bounds;
}

TEST(ExactBounds, AgreesWithFontToolsOnNotoCjk)
{
    const char* path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const auto face = FreeTypeOutlineFace::FromFile(QString::fromUtf8(path), 0);
    ASSERT_TRUE(face.IsOpen());
    const auto expected = FontToolsBounds(path);
    ASSERT_GT(expected.size(), 2000u);
    for (const auto& [glyph, box] : expected) {
        const auto outline = face.ClosedOutline(glyph);
        ASSERT_TRUE(outline);
        CDBPoint topLeft;
        CDBPoint bottomRight;
        ASSERT_TRUE(CKivrelDoc::GetExactBounds(*outline, topLeft, bottomRight)) << "glyph " << glyph;
        ASSERT_NEAR(topLeft.x, box[0], 1e-6) << "glyph " << glyph;
        ASSERT_NEAR(bottomRight.y, box[1], 1e-6) << "glyph " << glyph;
        ASSERT_NEAR(bottomRight.x, box[2], 1e-6) << "glyph " << glyph;
        ASSERT_NEAR(topLeft.y, box[3], 1e-6) << "glyph " << glyph;
    }
}

TEST(CharDataBounds, BoxOfAllPointsControlsIncluded)
{
    CCharData glyph;
    glyph.m_Outline = Bump();
    CalcCharDataBounds(glyph);
    EXPECT_EQ(glyph.m_xMin, -100);
    EXPECT_EQ(glyph.m_xMax, 100);
    EXPECT_EQ(glyph.m_yMin, -50);
    EXPECT_EQ(glyph.m_yMax, 100);

    glyph.m_Outline.clear();
    CalcCharDataBounds(glyph);
    EXPECT_EQ(glyph.m_xMin, 0);
    EXPECT_EQ(glyph.m_xMax, 0);
    EXPECT_EQ(glyph.m_yMin, 0);
    EXPECT_EQ(glyph.m_yMax, 0);
}

// The box the save reads for a glyph whose outline it never builds is the box
// of the outline the glyph decodes to, for every glyph of real fonts: global
// and per-font-DICT local subroutines, hint masks, flex, widths. So is the
// box the save reads for all glyphs at once, on several threads, from the
// file a window at a time.
class GlyphBoxes : public RecordedMessagesTest {};

TEST_F(GlyphBoxes, BoxReadWithoutTheOutlineIsTheDecodedOutlinesBox)
{
    const QString fonts[] = {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
                             FixturePath("subrs.otf"), FixturePath("aj1-small.otf"), FixturePath("latin-256.otf"),
                             FixturePath("kana.otf")};
    for (const QString& font : fonts) {
        SCOPED_TRACE(font.toStdString());
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        doc.m_LoadContext.automationFace = 0;
        ASSERT_TRUE(doc.LoadFontFile(font));
        FontFileView file;
        ASSERT_TRUE(file.Open(font));
        HoldCffCharStringOffsets(doc.m_CFF, file.Reader());
        for (CFF_FD& fd : doc.m_CFF.fdArray) {
            if (fd.subrs.Deferred())
                ReadDeferredSubrs(file.Reader(), fd.subrs);
        }
        DiskFile disk;
        ASSERT_TRUE(disk.Open(font, DiskFile::modeRead));
        const std::vector<uint32_t>& offsets = doc.m_CFF.charStringOffsets;
        const CharStringData data(disk, doc.m_CFF.charStringDataStart, offsets.back() - 1);
        std::vector<uint16_t> glyphs(doc.m_CharData.size());
        std::iota(glyphs.begin(), glyphs.end(), uint16_t(0));
        std::vector<OutlinePointBox> boxes(glyphs.size());
        bool realOperands = doc.m_bCffRealOperand;
        uint16_t failed = 0;
        const bool allRead = ReadCffGlyphBoxes(doc.m_CFF, data, glyphs, realOperands, boxes, failed);
        bool allDecoded = true;
        for (size_t g = 0; g < doc.m_CharData.size(); ++g) {
            OutlinePointBox box;
            const bool read = doc.ReadCharStringBox(file.Reader(), uint16_t(g), box);
            CCharData record;
            const bool decoded = doc.ReadCharString(file.Reader(), uint16_t(g), record) == 1;
            allDecoded = allDecoded && decoded;
            ASSERT_EQ(read, decoded) << "glyph " << g;
            const OutlinePointBox decodedBox{record.m_xMin, record.m_yMin, record.m_xMax, record.m_yMax};
            ASSERT_EQ(box, decodedBox) << "glyph " << g;
            ASSERT_EQ(boxes[g], decodedBox) << "glyph " << g << ", read with the others";
        }
        EXPECT_EQ(allRead, allDecoded);
    }
}

TEST(GlyphsDrawingNothing, AreThoseWithAtMostAWidthBeforeEndchar)
{
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool drawsNothing;
    } cases[] = {
        {"endchar", {14}, true},
        {"a two-byte width", {0xF7, 0x00, 14}, true},
        {"a shortint width", {28, 0x03, 0xE8, 14}, true},
        {"a 16.16 width", {255, 0, 0x01, 0, 0, 14}, true},
        {"an accented character", {139, 139, 150, 160, 14}, false},
        {"a subroutine call", {139, 10, 14}, false},
        {"a move", {139, 139, 21, 14}, false},
        {"stems alone", {139, 149, 1, 14}, false},
        {"no endchar", {139, 139}, false},
        {"nothing", {}, false},
        {"longer than a width", {28, 0, 1, 28, 0, 2, 14}, false},
    };
    // All the glyphs side by side, so that they are read together.
    std::vector<uint8_t> data;
    CffTable cff;
    cff.charStringOffsets = {1};
    for (const auto& c : cases) {
        data.insert(data.end(), c.bytes.begin(), c.bytes.end());
        cff.charStringOffsets.push_back(uint32_t(data.size() + 1));
    }
    CharStringWindow window;
    std::vector<bool> drawsNothing;
    FindCffGlyphsDrawingNothing(cff, CharStringData(data), window, drawsNothing);
    ASSERT_EQ(drawsNothing.size(), std::size(cases));
    for (size_t g = 0; g < std::size(cases); ++g)
        EXPECT_EQ(drawsNothing[g], cases[g].drawsNothing) << cases[g].what;
}

TEST(ContourArea, SquareOfSide100EitherDirection)
{
    const Outline square = MakeOutline({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    EXPECT_DOUBLE_EQ(ContourAreaBmp(square, 0, 3), 10000.0);
    EXPECT_DOUBLE_EQ(ContourAreaBmp(square, 4, 7), 10000.0);
    EXPECT_DOUBLE_EQ(ContourAreaBmp(square, 3, 2), 0.0);
    EXPECT_DOUBLE_EQ(ContourAreaBmp(square, 4, 8), 0.0);
}

TEST(ClearCutOutline, EmptiesPieceAndRemainderOfThatGlyphOnly)
{
    CKivrelDoc doc;
    doc.AllocateGlyphRecords(2);
    for (CCharData& glyph : doc.m_CharData) {
        glyph.m_Edit.Write().m_CutPiece = Circle();
        glyph.m_Edit.Write().m_CutRemainder = Bump();
        glyph.m_Outline = Bump();
    }
    doc.ClearCutOutline(1);
    EXPECT_TRUE(doc.m_CharData[1].m_Edit->m_CutPiece.empty());
    EXPECT_TRUE(doc.m_CharData[1].m_Edit->m_CutRemainder.empty());
    EXPECT_EQ(doc.m_CharData[1].m_Outline, Bump());
    EXPECT_EQ(doc.m_CharData[0].m_Edit->m_CutPiece, Circle());

    doc.ClearCutOutline(-1);
    doc.ClearCutOutline(2);
    EXPECT_EQ(doc.m_CharData[0].m_Edit->m_CutRemainder, Bump());
}

} // namespace
