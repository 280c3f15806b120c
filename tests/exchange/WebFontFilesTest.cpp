// The web formats of the one-character font: the WOFF (checked against
// woff2sfnt, ots-sanitize and fontTools), the SVG font and its path data,
// and the sample page (both checked with Qt's XML reader).

#include "ExternalTools.h"
#include "common/TestSupport.h"
#include "exchange/SvgFont.h"
#include "exchange/WebFontImage.h"
#include "exchange/WebFontSamplePage.h"
#include "exchange/WoffConverter.h"
#include "formats/ByteReader.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QTemporaryDir>

namespace {

// These are the five point kinds the outlines below are built from. S opens a contour; L lies on
// the curve; E lies on it and also ends the contour. C is an off-curve control point, whose flag
// is plain 0, and CE is a control point that comes last in its contour.
constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;
constexpr uint16_t L = PointFlag::OnCurve;
constexpr uint16_t C = 0;
constexpr uint16_t CE = PointFlag::ContourEnd;

// The outline is the one for U+3042 whatever `code` says; `code` is only what the web font maps to
// it. `doc` receives the built font, so its table offsets hold for the returned bytes. Any failure
// gives an empty array.
QByteArray BuildFont(uint32_t code, CKivrelDoc& doc)
{
    CKivrelDoc source;
    if (!source.LoadFontFile(FixturePath(QStringLiteral("aj1-small.otf"))))
        return {};
    const uint16_t glyph = source.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    QByteArray image;
    // The order matters: 0xFFFF means the font has no glyph for the code, and the glyph must be
    // loaded before its outline can go into the web font.
    if (glyph == 0xFFFF || !source.LoadGlyph(glyph) || !BuildWebFont(doc, source, glyph, code, QStringLiteral("Kivrel"), image))
        return {};
    return image;
}

class WebFontFiles : public RecordedMessagesTest {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        // A failed write marks the test as failed but does not stop it, and the path is returned
        // all the same.
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(WebFontFiles, WoffGivesBackTheFontByteForByteAndPassesTheSanitizer)
{
    CKivrelDoc doc;
    const QByteArray otf = BuildFont(0x3042, doc);
    ASSERT_FALSE(otf.isEmpty());
    QByteArray woff;
    ASSERT_TRUE(ConvertToWOFF(otf, woff));
    const QString woffPath = Write(QStringLiteral("font.woff"), woff);
    const QString otfPath = Write(QStringLiteral("font.otf"), otf);

    // The tool's standard output has to be redirected, hence the shell. The word "sh" after the
    // script becomes $0, which makes the WOFF path $1 and the target $2; the quotes keep paths
    // with spaces whole.
    const ToolRun back = RunTool(QStringLiteral("sh"), {QStringLiteral("-c"),
        QStringLiteral("woff2sfnt \"$1\" > \"$2\""), QStringLiteral("sh"), woffPath, m_dir.filePath("back.otf")});
    ASSERT_EQ(back.exitCode, 0) << back.output.toStdString();
    EXPECT_EQ(ReadBytes(m_dir.filePath("back.otf")), otf);

    const ToolRun ots = RunTool(QStringLiteral("ots-sanitize"), {woffPath, QStringLiteral("/dev/null")});
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    // The reader hands out undecoded table data, so this compares raw bytes tag by tag. A failed
    // assert names the tag and ends Python with a non-zero exit code.
    const ToolRun same = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
        "assert sorted(a.reader.keys()) == sorted(b.reader.keys())\n"
        "for tag in a.reader.keys(): assert a.reader[tag] == b.reader[tag], tag\n"), woffPath, otfPath});
    EXPECT_EQ(same.exitCode, 0) << same.output.toStdString();
}

TEST_F(WebFontFiles, WoffStoresATableThatDoesNotShrinkAsItIsWithItsPadding)
{
    CKivrelDoc doc;
    const QByteArray otf = BuildFont(0x3042, doc);
    QByteArray woff;
    ASSERT_TRUE(ConvertToWOFF(otf, woff));
    ByteReader header(woff);
    // The signature and the flavor take 4 bytes each, which puts the length at 8. The table count
    // and a reserved field fill 12 to 15, so totalSfntSize is at 16.
    header.seek(8);
    EXPECT_EQ(header.u32(), uint32_t(woff.size()));  // length
    header.seek(16);
    EXPECT_EQ(header.u32(), uint32_t(otf.size()));   // totalSfntSize: every table of the font is 4-aligned
    bool foundMaxp = false;
    for (int entry = 0; entry < 9; ++entry) {
        ByteReader record(woff);
        // Directory entries of 20 bytes follow the 44-byte header, so entry 2 starts at 84. Each
        // pass needs a new reader only for its own position.
        record.seek(44 + 20 * size_t(entry));
        // The declarators are evaluated from left to right, so the four reads follow the field
        // order of the entry.
        const uint32_t tag = record.u32(), offset = record.u32(), compLength = record.u32(), origLength = record.u32();
        if (tag != MakeSfntTag("maxp"))
            continue;
        foundMaxp = true;
        // Equal lengths are how WOFF marks a table stored uncompressed. Six bytes cannot shrink
        // under zlib, whose header and checksum alone take six.
        EXPECT_EQ(compLength, 6u);
        EXPECT_EQ(origLength, 6u);
        // The offset in `otf` comes from `doc`, which was filled while that font was built. The 6
        // bytes of data are followed by two zeros up to the next multiple of 4.
        EXPECT_EQ(woff.mid(offset, 8), otf.mid(doc.FindTable(SfntTag::maxp)->offset, 6) + QByteArray(2, '\0'));
    }
    // Without this check the test would pass when no entry carries the tag, since the loop would
    // compare nothing.
    EXPECT_TRUE(foundMaxp);
}

TEST_F(WebFontFiles, AFontCutShortGivesNoWoff)
{
    CKivrelDoc doc;
    const QByteArray otf = BuildFont(0x3042, doc);
    // The old content shows that a failed conversion empties the output instead of leaving it
    // alone.
    QByteArray woff = "stale";
    // The cut leaves the table directory whole while data it points to at the end is gone.
    EXPECT_FALSE(ConvertToWOFF(otf.left(otf.size() - 40), woff));
    EXPECT_TRUE(woff.isEmpty());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("作成した1文字フォントファイルが壊れています。")));
}

TEST(SvgFontPath, FollowsContoursCurvesAndUnfinishedOnes)
{
    // In "closing curve" the contour ends on a control point, so the curve returns to the start
    // point, 0,0. In "no end" a new start comes before the first contour has ended: its three
    // points are dropped and the path begins at M5,5.
    struct Case {
        const char* what;
        std::vector<CGlyphPoint> outline;
        const char* data;
    } const cases[] = {
        {"square", {{0, 0, S}, {1000, 0, L}, {1000, 1000, L}, {0, 1000, E}}, "M0,0 L1000,0 L1000,1000 L0,1000 z"},
        {"two squares", {{0, 0, S}, {10, 0, L}, {10, 10, E}, {20, 20, S}, {30, 20, L}, {30, 30, E}},
         "M0,0 L10,0 L10,10 zM20,20 L30,20 L30,30 z"},
        {"closing curve", {{0, 0, S}, {100, 0, L}, {100, 50, C}, {50, 100, CE}},
         "M0,0 L100,0 C100,50 50,100 0,0 z"},
        {"curve inside", {{0, 0, S}, {10, 20, C}, {30, 40, C}, {50, 0, E}}, "M0,0 C10,20 30,40 50,0 z"},
        {"no end", {{0, 0, S}, {10, 0, L}, {10, 10, L}, {5, 5, S}, {6, 5, E}}, "M5,5 L6,5 z"},
        {"negative", {{-5, -7, S}, {3, -7, E}}, "M-5,-7 L3,-7 z"},
        // A lone point still starts with a moveto, so the path stays valid.
        {"lone point", {{5, 5, S | E}, {0, 0, S}, {10, 0, E}}, "M5,5 zM0,0 L10,0 z"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SvgFontPathData(c.outline), QByteArray(c.data)) << c.what;
}

TEST_F(WebFontFiles, SvgFontIsWellFormedWhateverTheNotice)
{
    const std::vector<CGlyphPoint> square = {{0, 0, S}, {1000, 0, L}, {1000, 1000, L}, {0, 1000, E}};
    // The second notice holds the characters XML reserves, both quotes, non-ASCII text and the
    // sequence that would close a CDATA section.
    for (const QString notice : {QStringLiteral("Kivrel"), QStringLiteral("A & B <著作権> \"引用\" ]]>")}) {
        QByteArray text;
        BuildSvgFont(square, notice, text, 1000, 880, 120, 1000, 0x3042);
        EXPECT_TRUE(WellFormedXml(text)) << notice.toStdString();
        // The code is written as a hexadecimal character reference, and lines end in CR LF.
        EXPECT_TRUE(text.contains("<glyph unicode=\"&#x3042;\" horiz-adv-x=\"1000\" d=\"M0,0 L1000,0 L1000,1000 "
                                  "L0,1000 z\" />\r\n"));
        EXPECT_TRUE(text.contains("<font-face units-per-em=\"1000\" ascent=\"880\" descent=\"120\" />\r\n"));
    }
}

TEST_F(WebFontFiles, SamplePageListsTheWrittenFontsInOrderAndIsWellFormed)
{
    const QByteArray all = MakeWebFontSamplePage(0x3042, "a.woff", "a.otf", "a.svg");
    EXPECT_TRUE(WellFormedXml(all));
    EXPECT_TRUE(all.contains("  src: url(\"a.woff\") format('woff'),\n"
                             "       url(\"a.otf\")  format('opentype'),\n"
                             "       url(\"a.svg\")  format('svg');\n}\n"));
    EXPECT_TRUE(all.contains("<span class=\"myFontClass\">あ</span>"));

    // Empty names leave no entry behind: the remaining one follows `src:` directly and takes the
    // closing semicolon. A code beyond 16 bits appears as a character reference, whereas あ above
    // is written as itself.
    const QByteArray otfOnly = MakeWebFontSamplePage(0x20B9F, {}, "a.otf", {});
    EXPECT_TRUE(WellFormedXml(otfOnly));
    EXPECT_TRUE(otfOnly.contains("  src: url(\"a.otf\")  format('opentype');\n}\n"));
    EXPECT_TRUE(otfOnly.contains("<span class=\"myFontClass\">&#x20B9F;</span>"));
    EXPECT_FALSE(otfOnly.startsWith("\xEF\xBB\xBF"));
}

TEST_F(WebFontFiles, SamplePageEscapesMarkupCharacters)
{
    // Both the sample character and the file name need escaping here; either one written raw would
    // break the XML.
    EXPECT_TRUE(WellFormedXml(MakeWebFontSamplePage('<', {}, "a&b.otf", {})));
}

} // namespace
