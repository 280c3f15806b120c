// The one-character web font: what independent readers (ots-sanitize,
// fontTools, HarfBuzz, FreeType) find in the font built from a glyph, its
// fixed layout, the scaling of a source that is not 1000 units per em, and
// the refusals.

#include "ExternalTools.h"
#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "exchange/WebFontImage.h"
#include "formats/ByteReader.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QTemporaryDir>

namespace {

const QString kRangeRefused = QStringLiteral("1000ユニットに換算した値が範囲を超えるため、Webフォントを作成できません。");

// Reads four big-endian bytes at an absolute offset; a position past the end raises ByteReadError
// from the reader.
uint32_t U32At(const QByteArray& bytes, uint64_t at)
{
    ByteReader reader(bytes);
    reader.seek(at);
    return reader.u32();
}

// FreeType's outline of a glyph, every point scaled from `em` to 1000 units
// half away from zero.
std::vector<CGlyphPoint> ScaledFreeTypeOutline(const FreeTypeOutlineFace& face, int glyph, uint16_t em)
{
    // A glyph without an outline gives an empty list, which the caller must rule out before
    // comparing.
    std::vector<CGlyphPoint> outline = face.ClosedOutline(glyph).value_or(std::vector<CGlyphPoint> {});
    for (CGlyphPoint& point : outline) {
        // Each coordinate is scaled by itself with the exporter's own function; the cast expects
        // the result to fit 16 bits.
        point.x = int16_t(ScaleToWebFontEm(point.x, em));
        point.y = int16_t(ScaleToWebFontEm(point.y, em));
    }
    return outline;
}

// Build leaves the source path, the glyph index and both documents in the members, and
// ExpectSameGlyph depends on them, so Build has to run first. Each test gets a new fixture object,
// so nothing carries over between tests.
class WebFontImage : public RecordedMessagesTest {
protected:
    // The web font of a code's glyph in a fixture font, built by m_doc.
    QByteArray Build(const QString& fixture, uint32_t sourceCode, uint32_t code,
                     const QString& notice = QStringLiteral("Kivrel"))
    {
        m_sourcePath = FixturePath(fixture);
        if (!m_source.LoadFontFile(m_sourcePath))
            return {};
        m_sourceGlyph = m_source.GetGlyphIndex(sourceCode, 0, CodeKind::Unicode, 0);
        // 0xFFFF stands for a code without a glyph; such a glyph must not be loaded.
        if (m_sourceGlyph == 0xFFFF || !m_source.LoadGlyph(m_sourceGlyph))
            return {};
        QByteArray image;
        // The result is not looked at here: a refusal reaches the test as an empty image, together
        // with the recorded message.
        BuildWebFont(m_doc, m_source, m_sourceGlyph, code, notice, image);
        return image;
    }
    QMap<QString, QString> Check(const QByteArray& image, uint32_t code)
    {
        const QString path = m_dir.filePath(QStringLiteral("font.otf"));
        EXPECT_TRUE(WriteBytes(path, image));
        // The script receives the code in decimal, 0x3042 as 12354, and its output is split into
        // named facts for the tests to compare.
        const ToolRun run = RunDataScript(QStringLiteral("check_web_font.py"), {path, QString::number(code)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return KeyValues(run.output);
    }
    // Glyph 2 as FreeType draws it is the source glyph as FreeType draws it, scaled.
    void ExpectSameGlyph(const QByteArray& image)
    {
        const FreeTypeOutlineFace source = FreeTypeOutlineFace::FromFile(m_sourcePath);
        const FreeTypeOutlineFace web(image);
        // An ASSERT in this helper leaves only the helper; the calling test carries on after it.
        ASSERT_TRUE(web.IsOpen());
        const std::vector<CGlyphPoint> expected = ScaledFreeTypeOutline(source, m_sourceGlyph, m_source.m_head.unitsPerEm);
        // Two empty outlines would compare equal, so an empty source outline has to fail first.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(web.ClosedOutline(2).value_or(std::vector<CGlyphPoint> {}), expected);
    }

    QTemporaryDir m_dir;
    QString m_sourcePath;
    CKivrelDoc m_source;
    uint16_t m_sourceGlyph = 0;
    CKivrelDoc m_doc;
};

TEST_F(WebFontImage, OfABmpCodeIsAValidFontMappingTheCodeToGlyph2)
{
    const QByteArray image = Build(QStringLiteral("aj1-small.otf"), 0x3042, 0x3042);
    ASSERT_FALSE(image.isEmpty());
    const auto facts = Check(image, 0x3042);
    EXPECT_TRUE(facts["ots"].startsWith(u'0')) << facts["ots"].toStdString();
    EXPECT_EQ(facts["glyphs"], QStringLiteral(".notdef space uni3042"));
    // Glyph 0 is .notdef and glyph 1 the space, which leaves index 2 for the exported character.
    EXPECT_EQ(facts["shaped"], QStringLiteral("[2]"));
    EXPECT_EQ(facts["cmap"], QStringLiteral("3.1.4"));
    EXPECT_EQ(facts["charIndex"], QStringLiteral("20-3042"));
    EXPECT_EQ(facts["bits"], QStringLiteral("49"));
    EXPECT_EQ(facts["name6"], QStringLiteral("KivrelWebFont"));
    EXPECT_EQ(facts["directory"], QStringLiteral("CFF OS/2 cmap head hhea hmtx maxp name post"));
    // The directory takes 12 + 9 * 16 = 156 bytes, so head starts there. Every table is padded to
    // 4 bytes: 156 + 54 rounds up to 212, and 248 + 6 to 256. The three glyphs need 3 * 4 = 12
    // bytes of hmtx. The length of name is left open, and the position of CFF is not checked.
    EXPECT_TRUE(facts["offsets"].startsWith(QStringLiteral(
        "head:156:54 hhea:212:36 maxp:248:6 OS/2:256:96 hmtx:352:12 cmap:364:52 post:416:32 name:448:")))
        << facts["offsets"].toStdString();
    ExpectSameGlyph(image);
    EXPECT_TRUE(recorder().empty());
}

TEST_F(WebFontImage, OfASupplementaryCodeFromA2048UnitFontIsScaledWithAFormat12Subtable)
{
    const QByteArray image = Build(QStringLiteral("latin-2048.otf"), 'A', 0x20B9F);
    ASSERT_FALSE(image.isEmpty());
    const auto facts = Check(image, 0x20B9F);
    EXPECT_TRUE(facts["ots"].startsWith(u'0')) << facts["ots"].toStdString();
    EXPECT_EQ(facts["glyphs"], QStringLiteral(".notdef space uni20B9F"));
    EXPECT_EQ(facts["shaped"], QStringLiteral("[2]"));
    // A format 4 subtable holds 16-bit codes only, so a code such as 0x20B9F needs a second
    // subtable: platform 3, encoding 10, format 12.
    EXPECT_EQ(facts["cmap"], QStringLiteral("3.1.4 3.10.12"));
    EXPECT_EQ(facts["charIndex"], QStringLiteral("0-1F"));
    EXPECT_TRUE(facts["bits"].split(u' ').contains(QStringLiteral("59"))) << facts["bits"].toStdString();
    EXPECT_TRUE(facts["offsets"].contains(QStringLiteral("cmap:364:348"))) << facts["offsets"].toStdString();
    // From the cmap at 364 this skips the 4-byte header, the first 8-byte record and the second
    // record's platform and encoding. The offset counts from the start of the table: 308 plus a
    // 16-byte header and two 12-byte groups gives the 348 bytes expected above.
    EXPECT_EQ(U32At(image, 364 + 4 + 8 + 4), 308u); // the format-12 record's offset
    // 1028 units of 2048 are 501.95 of 1000.
    EXPECT_EQ(m_doc.GetAdvanceWidth(2), 502);
    EXPECT_EQ(m_doc.m_hhea.ascender, ScaleToWebFontEm(m_source.m_hhea.ascender, 2048));
    ExpectSameGlyph(image);
}

TEST_F(WebFontImage, OfAnEmptyGlyphTakesTheExtentsOfAFontWithoutOutlines)
{
    const QByteArray image = Build(QStringLiteral("aj1-small.otf"), 0x20, 0x3042);
    ASSERT_FALSE(image.isEmpty());
    // With no points to measure, the font's box is not taken from the glyph, whose own xMax stays
    // 0. It runs from 0 to 500 across and from minus the descent to the ascent, so m_Descent
    // counts downwards as a positive number.
    EXPECT_EQ(m_doc.m_CharData[2].m_xMax, 0);
    EXPECT_EQ(m_doc.m_head.xMin, 0);
    EXPECT_EQ(m_doc.m_head.yMin, -int(m_doc.m_Descent));
    EXPECT_EQ(m_doc.m_head.xMax, 500);
    EXPECT_EQ(m_doc.m_head.yMax, int(m_doc.m_Ascent));
    EXPECT_EQ(m_doc.m_hhea.advanceWidthMax, 0);
    EXPECT_EQ(m_doc.m_hhea.xMaxExtent, 500);
    EXPECT_TRUE(Check(image, 0x3042)["ots"].startsWith(u'0'));
}

TEST_F(WebFontImage, TwoExportsDifferOnlyInDatesAndChecksums)
{
    QByteArray first = Build(QStringLiteral("aj1-small.otf"), 0x3042, 0x3042);
    CKivrelDoc second;
    QByteArray again;
    // The second export uses the source and glyph that Build has left loaded, so both come from
    // the same input.
    ASSERT_TRUE(BuildWebFont(second, m_source, m_sourceGlyph, 0x3042, QStringLiteral("Kivrel"), again));
    // One day is added because both exports may fall within the same second, which would leave the
    // dates equal.
    second.m_head.created = second.m_head.modified = m_doc.m_head.created + 86400;
    second.WriteHeadTable(again);
    // The checksums cover the head table, so they are computed after the new dates have been
    // written into it.
    second.WriteChecksums(again);
    ASSERT_EQ(first.size(), again.size());
    // The images must differ before blanking, or the final comparison would prove nothing about
    // the blanked fields.
    EXPECT_NE(first, again);
    // Blank the directory checksums, checkSumAdjustment and the two dates.
    for (QByteArray* image : {&first, &again}) {
        // Directory records of 16 bytes follow the 12-byte header, each with a 4-byte tag before
        // its checksum; the first checksum is therefore at 16.
        for (int record = 0; record < 9; ++record)
            image->replace(12 + 16 * record + 4, 4, QByteArray(4, '\0'));
        // The head table starts at 156. Its checkSumAdjustment is at 8, after the version and the
        // revision, and the created and modified dates fill 20 to 35 with 8 bytes each.
        image->replace(156 + 8, 4, QByteArray(4, '\0'));
        image->replace(156 + 20, 16, QByteArray(16, '\0'));
    }
    EXPECT_EQ(first, again);
}

TEST_F(WebFontImage, ANoticeBeyondTheNameRecordsIsRefusedBeforeAnythingIsBuilt)
{
    // At two bytes a character the notice comes to 256 bytes, in UTF-16 as in Shift-JIS.
    const QByteArray image = Build(QStringLiteral("aj1-small.otf"), 0x3042, 0x3042, QString(128, QChar(u'あ')));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("著作権表示が長すぎるため、Webフォントを作成できません。")));
}

TEST_F(WebFontImage, ANoticeWithMarkupAndJapaneseGivesAValidFont)
{
    const QByteArray image = Build(QStringLiteral("aj1-small.otf"), 0x3042, 0x3042, QStringLiteral("A&B <著作> \"x\""));
    ASSERT_FALSE(image.isEmpty());
    EXPECT_TRUE(Check(image, 0x3042)["ots"].startsWith(u'0'));
}

TEST_F(WebFontImage, ValuesThatLeave16BitsAfterScalingAreRefused)
{
    // Build would load and export in one go, leaving no chance to change the header in between, so
    // the steps are spelled out here.
    ASSERT_TRUE(m_source.LoadFontFile(FixturePath(QStringLiteral("aj1-small.otf"))));
    const uint16_t glyph = m_source.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    ASSERT_TRUE(m_source.LoadGlyph(glyph));
    // The factor becomes 1000 / 10 = 100, which takes the ascent far beyond the 32,767 a signed
    // 16-bit field can hold.
    m_source.m_head.unitsPerEm = 10; // an ascent of 880 becomes 88,000
    QByteArray image;
    EXPECT_FALSE(BuildWebFont(m_doc, m_source, glyph, 0x3042, QStringLiteral("Kivrel"), image));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(ShownOnce(0, kRangeRefused));
}

// The glyph sits at index 2 of the web font, but a refusal names the glyph
// the user chose, as the save does.
TEST_F(WebFontImage, AnOutlineTooLargeToEncodeIsRefusedNamingTheUsersGlyph)
{
    ASSERT_TRUE(m_source.LoadFontFile(FixturePath(QStringLiteral("aj1-small.otf"))));
    // An index other than 2 is needed to tell the user's glyph from its place in the web font.
    constexpr uint16_t kGlyph = 12;
    ASSERT_TRUE(m_source.LoadGlyph(kGlyph));
    // A zigzag of 40,000 points: far more than one charstring's 65,535 bytes.
    std::vector<CGlyphPoint>& outline = m_source.m_CharData[kGlyph].m_Outline;
    outline.clear();
    // The x values alternate between -900 and 900 and the y values stay within -850 and 849, so
    // the range check cannot be what refuses the glyph. An x step of 1800 alone takes 3 bytes in a
    // charstring, about 120,000 bytes in all. The first point's flag opens the contour, and the
    // line after the loop closes it.
    for (int i = 0; i < 40000; ++i)
        outline.emplace_back(i % 2 ? 900 : -900, (i * 37) % 1700 - 850, i == 0 ? 0x0101 : 0x0001);
    outline.back().flags |= PointFlag::ContourEnd;
    QByteArray image;
    EXPECT_FALSE(BuildWebFont(m_doc, m_source, kGlyph, 0x3042, QStringLiteral("Kivrel"), image));
    EXPECT_TRUE(image.isEmpty());
    // This has to be an ASSERT, since the next check reads the last message and needs one to
    // exist.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("グリフ番号12の輪郭は大きすぎるため")))
        << recorder().last().text.toStdString();
}

// Codes the one-character cmap cannot hold are refused with a message, not
// written as subtables out of order.
TEST_F(WebFontImage, CodesOutsideTheExportableRangeAreRefused)
{
    // One code lies below the space, the other beyond the last Unicode code point.
    for (const uint32_t code : {0u, 0xFFFFFFFFu}) {
        // Clearing the recorder keeps the count of one message valid for each code separately.
        recorder().clear();
        const QByteArray image = Build(QStringLiteral("aj1-small.otf"), 0x3042, code);
        EXPECT_TRUE(image.isEmpty()) << std::hex << code;
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("Webフォントに書き込めません"))) << std::hex << code;
    }
}

TEST(WebFontCodes, OnlyScalarValuesAboveTheSpaceCanBeExported)
{
    // The space is refused because the font already has it as glyph 1. 0xD800 and 0xDFFF are the
    // two ends of the surrogates, 0xFFFF is the end mark of a format 4 subtable, and 0x10FFFF is
    // the last code point.
    struct Case {
        uint32_t code;
        bool exportable;
    } const cases[] = {{0x20, false}, {0x21, true}, {0x3042, true}, {0xD800, false}, {0xDFFF, false},
                       {0xFFFF, false}, {0x20B9F, true}, {0x10FFFF, true}, {0x110000, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsExportableCodePoint(c.code), c.exportable) << std::hex << c.code;
}

TEST(WebFontScaling, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(ScaleToWebFontEm(1, 2000), 1);   // 0.5
    // The negative half tells this rule from rounding half up, which would give 0.
    EXPECT_EQ(ScaleToWebFontEm(-1, 2000), -1); // -0.5
    EXPECT_EQ(ScaleToWebFontEm(3, 2048), 1);   // 1.46
    EXPECT_EQ(ScaleToWebFontEm(-700, 1000), -700);
}

} // namespace
