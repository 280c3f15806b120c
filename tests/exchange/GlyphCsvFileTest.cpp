// The glyph CSV file: its grammar as a table of files, a written file read
// back, and the document's import and export on the real frame and view,
// where a refused file leaves the glyph and its undo history untouched.

#include "exchange/KVLCSVFile.h"
#include "model/KivrelDoc.h"
#include "platform/Cp932.h"

#include "common/MainWindowFixture.h"
#include "common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;
using Outcome = GlyphCsvParse::Outcome;

// One file text with what the parser must return for it. errorRow stays 0 when nothing is refused,
// and a refused file is expected to give back neither points nor an advance, even when its first
// rows were good.
struct CsvCase {
    const char* name;
    const char* text;
    Outcome outcome;
    int errorRow;
    Outline points;
    std::optional<int> advance;
};

// Bit 0x0001 marks a point on the curve, 0x0100 the first point of a contour and 0x0200 its last.
// The three corners thus carry 0x0101, 1 and 0x0201, while a control point that closes a contour
// carries 0x0200 alone.
const Outline kTriangle {{0, 0, 0x0101}, {100, 0, 1}, {0, 100, 0x0201}};

TEST(GlyphCsvFile, RowsFollowTheContourGrammar)
{
    // Kind 1 starts a contour, 2 adds a point on the curve and 3 a control point, which comes in
    // pairs. Rows count from 1 without the advance line, the header or blank lines, and errorRow
    // is where the grammar broke: for kinds 1, 3, 2, 2 that is row 3, where the second control
    // point was due. A last contour that is too short or ends on a lone control point is dropped
    // without an error, whereas a new start after two points is refused.
    const CsvCase cases[] = {
        {"rows only", "1,0,0\r\n2,100,0\r\n2,0,100\r\n", Outcome::Read, 0, kTriangle, std::nullopt},
        {"advance and header", "文字幅=500\r\n\"種別\",\"X\",\"Y\"\r\n1,0,0\r\n2,100,0\r\n2,0,100\r\n", Outcome::Read,
         0, kTriangle, 500},
        {"blanks around the equals sign and in rows", " 文字幅 = 1 000 \r\n\"種別\",\"X\",\"Y\"\r\n 1, 0 ,0\r\n2,1 00,0\r\n2,0,100\r\n",
         Outcome::Read, 0, kTriangle, 1000},
        {"negative advance is no advance", "文字幅=-5\r\n1,0,0\r\n2,100,0\r\n2,0,100\r\n", Outcome::Read, 0, kTriangle,
         std::nullopt},
        {"advance without a number", "文字幅\r\n1,0,0\r\n2,100,0\r\n2,0,100\r\n", Outcome::Read, 0, kTriangle,
         std::nullopt},
        {"advance only", "文字幅=640\r\n", Outcome::Read, 0, {}, 640},
        {"empty lines are not rows", "1,0,0\r\n\r\n2,100,0\r\n   \r\n2,0,100\r\n", Outcome::Read, 0, kTriangle,
         std::nullopt},
        {"empty file", "", Outcome::Empty, 0, {}, std::nullopt},
        {"header only", "\"種別\",\"X\",\"Y\"\r\n", Outcome::Empty, 0, {}, std::nullopt},
        {"header and blank lines", "\"種別\",\"X\",\"Y\"\r\n\r\n  \r\n", Outcome::Empty, 0, {}, std::nullopt},
        {"blank lines only", "\r\n\r\n", Outcome::Empty, 0, {}, std::nullopt},
        {"second non-digit line is row 1", "\"種別\",\"X\",\"Y\"\r\nkind,x,y\r\n", Outcome::GrammarError, 1, {},
         std::nullopt},
        {"new contour after two points", "1,0,0\r\n2,100,0\r\n1,0,100\r\n", Outcome::GrammarError, 3, {},
         std::nullopt},
        {"control point not in a pair", "1,0,0\r\n3,50,50\r\n2,100,0\r\n2,0,100\r\n", Outcome::GrammarError, 3, {},
         std::nullopt},
        {"first row not a start", "2,0,0\r\n", Outcome::GrammarError, 1, {}, std::nullopt},
        {"unknown kind", "1,0,0\r\n2,100,0\r\n7,0,100\r\n", Outcome::GrammarError, 3, {}, std::nullopt},
        {"lone control point drops the last contour", "1,0,0\r\n2,100,0\r\n2,100,100\r\n3,0,100\r\n", Outcome::Read, 0,
         {}, std::nullopt},
        {"closing pair of controls is kept", "1,0,0\r\n2,100,0\r\n3,100,100\r\n3,0,100\r\n", Outcome::Read, 0,
         {{0, 0, 0x0101}, {100, 0, 1}, {100, 100, 0}, {0, 100, 0x0200}}, std::nullopt},
        {"short last contour goes", "1,0,0\r\n2,100,0\r\n2,0,100\r\n1,5,5\r\n2,6,6\r\n", Outcome::Read, 0, kTriangle,
         std::nullopt},
        {"coordinate beyond 16 bits", "1,0,0\r\n2,40000,0\r\n2,0,100\r\n", Outcome::RangeError, 2, {}, std::nullopt},
        {"coordinate below 16 bits", "1,0,0\r\n2,0,-32769\r\n2,0,100\r\n", Outcome::RangeError, 2, {}, std::nullopt},
        {"16-bit limits fit", "1,-32768,32767\r\n2,100,0\r\n2,0,100\r\n", Outcome::Read, 0,
         {{-32768, 32767, 0x0101}, {100, 0, 1}, {0, 100, 0x0201}}, std::nullopt},
        {"missing fields read as 0", "1\r\n2,100\r\n2,0,100\r\n", Outcome::Read, 0,
         {{0, 0, 0x0101}, {100, 0, 1}, {0, 100, 0x0201}}, std::nullopt},
        {"lines ending in LF alone", "1,0,0\n2,100,0\n2,0,100", Outcome::Read, 0, kTriangle, std::nullopt},
        {"lines ending in CR alone", "文字幅=500\r\"種別\",\"X\",\"Y\"\r1,0,0\r2,100,0\r2,0,100\r", Outcome::Read, 0,
         kTriangle, 500},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser takes decoded text, so the file's encoding plays no part in this table.
        const GlyphCsvParse parse = CKVLCSVFile::ParseOutline(QString::fromUtf8(c.text));
        EXPECT_EQ(parse.outcome, c.outcome);
        EXPECT_EQ(parse.errorRow, c.errorRow);
        EXPECT_EQ(parse.points, c.points);
        EXPECT_EQ(parse.advanceWidth, c.advance);
    }
}

TEST(GlyphCsvFile, AWrittenFileIsCodePage932WithCrLfAndReadsBackToTheSameContours)
{
    // Two contours: the first has a pair of control points, the second negative coordinates. The
    // bits 0x0400 and 0x2000 are there to show that such marks do not survive the file.
    const Outline outline {{0, 0, 0x0101 | 0x0400}, {500, 0, 1}, {600, 100, 0 | 0x2000}, {600, 200, 0},
                           {500, 300, 0x0201},      {-20, -30, 0x0101}, {40, -30, 1}, {40, 40, 0x0201}};
    const QByteArray bytes = CKVLCSVFile::FormatOutline(outline, 1000);
    // The advance line and the header hold Japanese text, so the expected start is built as code
    // page 932 bytes and not taken from the source literal.
    const QByteArray header = Cp932::encode(QStringLiteral("文字幅=1000\r\n\"種別\",\"X\",\"Y\"\r\n")).value();
    ASSERT_TRUE(bytes.startsWith(header));
    EXPECT_TRUE(bytes.endsWith("2,40,-30\r\n2,40,40\r\n"));
    // A negative advance means there is none to write, so the file must start without the advance
    // line.
    EXPECT_FALSE(CKVLCSVFile::FormatOutline(outline, -1).startsWith(Cp932::encode(QStringLiteral("文字幅")).value()));

    const GlyphCsvParse parse = CKVLCSVFile::ParseOutline(Cp932::decode(bytes).value());
    ASSERT_EQ(parse.outcome, Outcome::Read);
    Outline expected = outline;
    for (CGlyphPoint& p : expected)
        p.flags &= 0x0301; // selection and smooth marks are not stored
    EXPECT_EQ(parse.points, expected);
    EXPECT_EQ(parse.advanceWidth, 1000);
}

// Imports into the glyph that the view shows, in a real document, from files written to the test's
// own folder.
class GlyphCsvImport : public SmallFontOnFrameTest {
protected:
    // A reference into the document, so changes made by an import show up without fetching the
    // record again.
    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    size_t undoSteps() { return m_doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        // EXPECT and not ASSERT, because a fatal assertion returns no value and cannot be used in
        // a function that returns a path. The file is flushed and closed when out goes out of
        // scope, before an import opens it.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return path;
    }
};

TEST_F(GlyphCsvImport, TheFileIsAppendedSelectedWithItsAdvanceAsOneUndoStep)
{
    CCharData& record = shown();
    // The flag has to be off for the file's 640 to take effect; a fixed-width glyph keeps its own
    // advance.
    record.m_Flags &= ~CharFlag::FixedWidth;
    const Outline before = record.m_Outline;
    const size_t steps = undoSteps();
    const QString path = write(QStringLiteral("a.csv"), Cp932::encode(QStringLiteral("文字幅=640\r\n1,0,0\r\n2,100,0\r\n2,0,100\r\n")).value());
    ASSERT_TRUE(m_doc->ImportGlyphCsv(path, true));
    EXPECT_TRUE(NothingShown());
    ASSERT_EQ(record.m_Outline.size(), before.size() + 3);
    // The old points come first and must end up deselected, the three new ones after them
    // selected.
    for (size_t i = 0; i < record.m_Outline.size(); ++i)
        EXPECT_EQ(record.m_Outline[i].HasFlag(PointFlag::Selected), i >= before.size()) << i;
    EXPECT_EQ(record.m_AdvanceWidth, 640);
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph)), 640);
    EXPECT_EQ(record.m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_TRUE(m_doc->IsModified());
    // Contours and advance together make one step, so a single undo takes back the whole import.
    EXPECT_EQ(undoSteps(), steps + 1);
}

// Saved from another editor as UTF-8: the advance line and the header read as they do in code page 932.
TEST_F(GlyphCsvImport, AUtf8FileReadsLikeCodePage932)
{
    shown().m_Flags &= ~CharFlag::FixedWidth;
    const QString path = write(QStringLiteral("u.csv"),
                               QStringLiteral("文字幅=640\r\n\"種別\",\"X\",\"Y\"\r\n1,0,0\r\n2,100,0\r\n2,0,100\r\n").toUtf8());
    ASSERT_TRUE(m_doc->ImportGlyphCsv(path, true));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph)), 640);
}

TEST_F(GlyphCsvImport, AFixedWidthGlyphKeepsItsAdvance)
{
    CCharData& record = shown();
    record.m_Flags |= CharFlag::FixedWidth;
    const uint16_t advance = m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph));
    // If the glyph were already 640 wide, the comparison at the end would pass even if the import
    // had changed the width.
    ASSERT_NE(advance, 640);
    const QString path = write(QStringLiteral("a.csv"), Cp932::encode(QStringLiteral("文字幅=640\r\n1,0,0\r\n2,100,0\r\n2,0,100\r\n")).value());
    ASSERT_TRUE(m_doc->ImportGlyphCsv(path, true));
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph)), advance);
}

TEST_F(GlyphCsvImport, ARefusedFileLeavesGlyphAndHistoryAsTheyWereAndSaysWhy)
{
    CCharData& record = shown();
    const Outline before = record.m_Outline;
    const uint16_t advance = m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph));
    const size_t steps = undoSteps();
    // The third row starts a new contour after two points. The message says 3 although the row is
    // on the file's fourth line, since the advance line is not counted.
    const QString grammar = write(QStringLiteral("g.csv"), Cp932::encode(QStringLiteral("文字幅=9\r\n1,0,0\r\n2,1,0\r\n1,0,1\r\n")).value());
    // 70000 does not fit a signed 16-bit coordinate, whose upper limit is 32767.
    const QString range = write(QStringLiteral("r.csv"), "1,0,0\r\n2,70000,0\r\n2,0,1\r\n");
    EXPECT_FALSE(m_doc->ImportGlyphCsv(grammar, true));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("3番目のflagデータが間違っています。")));
    EXPECT_FALSE(m_doc->ImportGlyphCsv(range, true));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("2番目の座標が範囲外です。")));
    // UTF-8 with one bad byte in a coordinate: "10" would be read where 1000 was meant.
    const QString damaged = write(QStringLiteral("d.csv"), QByteArray("文字幅=9\r\n\"種別\",\"X\",\"Y\"\r\n1,0,0\r\n"
                                                                      "2,10\xFF" "00,0\r\n2,0,1\r\n"));
    EXPECT_FALSE(m_doc->ImportGlyphCsv(damaged, true));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("4行目に読み取れないバイトがあります。")));
    // With false as the second argument the same kinds of refusal are reported by the return value
    // alone, with no message.
    EXPECT_FALSE(m_doc->ImportGlyphCsv(range, false));
    EXPECT_FALSE(m_doc->ImportGlyphCsv(m_dir.filePath(QStringLiteral("missing.csv")), false));
    EXPECT_TRUE(NothingShown());
    // Compared after all the refusals, so a partial change by one of them would show here.
    EXPECT_EQ(record.m_Outline, before);
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph)), advance);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(GlyphCsvImport, AnExportedGlyphImportsBackAsTheSameContours)
{
    CCharData& record = shown();
    ASSERT_FALSE(record.m_Outline.empty()) << "the fixture's first glyph has an outline";
    const Outline source = record.m_Outline;
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    m_doc->ExportGlyphCsv(path, true);
    EXPECT_TRUE(NothingShown());
    // The import appends, so the outline is emptied first to make the indices of both outlines
    // agree.
    record.m_Outline.clear();
    ASSERT_TRUE(m_doc->ImportGlyphCsv(path, true));
    ASSERT_EQ(record.m_Outline.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(record.m_Outline[i].x, source[i].x) << i;
        EXPECT_EQ(record.m_Outline[i].y, source[i].y) << i;
        // The mask 0x0301 keeps the on-curve, first and last bits, which the file stores; the
        // import also selects the points, so whole flags would differ.
        EXPECT_EQ(record.m_Outline[i].flags & 0x0301, source[i].flags & 0x0301) << i;
    }
}

} // namespace
