// Real fonts read and written back: the fixed tables, the directory and the
// checksums come out byte for byte as they went in.

#include "common/TestSupport.h"
#include "model/SfntFixtures.h"

#include <gtest/gtest.h>

namespace {

struct RealFont {
    const char* name;
    QString path;
    uint32_t face;
    bool generated; // a generated fixture may not be built yet
};

// Googletest takes only letters, digits and underscores here and refuses duplicates, so new rows
// must keep to that.
std::string FontName(const ::testing::TestParamInfo<RealFont>& info)
{
    return info.param.name;
}

// The two Noto rows read one file, so that a face other than the first is tried as well.
const RealFont kRealFonts[] = {
    {"NotoCjkFirstFace", QString::fromLatin1(kNotoCjk), 0, false},
    {"NotoCjkSecondFace", QString::fromLatin1(kNotoCjk), 1, false},
    {"UrwRoman", QString::fromLatin1(kUrwRoman), 0, false},
    {"Aj1Small", FixturePath(QStringLiteral("aj1-small.otf")), 0, true},
};

::testing::AssertionResult SameBytes(const QByteArray& actual, const QByteArray& expected)
{
    // Equal sizes are settled first, since the loop indexes both arrays by the length of one.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "first difference at byte " << i;
    }
    return ::testing::AssertionSuccess();
}

class RealFontRoundTrip : public ::testing::TestWithParam<RealFont> {
protected:
    // A fatal failure here keeps the test body from running, so the bodies can rely on a font that
    // was read whole.
    void SetUp() override
    {
        file = ReadWholeFile(GetParam().path);
        if (file.isEmpty() && GetParam().generated)
            FAIL() << "fixture not generated yet: " << GetParam().path.toStdString();
        ASSERT_FALSE(file.isEmpty()) << GetParam().path.toStdString();
        ReadFontTables(doc, file, GetParam().face);
        // The tests cut into images at the directory's offsets and lengths, which must therefore
        // lie inside the file.
        ASSERT_TRUE(doc.CheckTableBounds(ByteReader(file)));
    }
    QByteArray file;
    CKivrelDoc doc;
};

TEST_P(RealFontRoundTrip, WritingBackReproducesEveryFixedTable)
{
    // Scramble the tables first, so that only what the writers put back counts.
    QByteArray image = file;
    int scrambled = 0;
    for (SfntTag tag : kRewrittenTables) {
        if (const sfnt_TableDirectoryEntry* entry = doc.FindTable(tag)) {
            // The filler is as long as the table, so nothing after it shifts and the directory's
            // offsets still hold. A table that no writer restores keeps its 0xA5 bytes and fails
            // the comparison.
            image.replace(entry->offset, entry->length, QByteArray(entry->length, '\xA5'));
            ++scrambled;
        }
    }
    // Tables a font lacks are skipped above. Of the ten names, vhea, vmtx and VORG may be missing,
    // which leaves seven; fewer would mean the test proves little.
    ASSERT_GE(scrambled, 7);
    WriteFontTables(doc, image);
    EXPECT_TRUE(SameBytes(image, file));
}

TEST_P(RealFontRoundTrip, ChecksumsOfAnUnchangedFontStayTheSame)
{
    // A copy, so that the records as read are still at hand after the checksums are written.
    const SfntDirectory before = doc.m_sfnt;
    QByteArray image = file;
    doc.WriteChecksums(image);
    for (int i = 0; i < doc.m_sfnt.numTables; ++i)
        EXPECT_EQ(doc.m_sfnt.entries[size_t(i)], before.entries[size_t(i)]) << "record " << i;

    // A collection's faces were checksummed as separate fonts before they
    // were joined, so there only the independent sum can tell.
    const QString expected = RunPython(QStringLiteral(R"(
import struct, sys
data = open(sys.argv[1], 'rb').read(); face = int(sys.argv[2])
def checksum(b):
    b += b'\0' * (-len(b) % 4)
    return sum(struct.unpack('>%dI' % (len(b) // 4), b)) & 0xFFFFFFFF
start = struct.unpack('>I', data[12 + 4 * face:16 + 4 * face])[0] if data[:4] == b'ttcf' else 0
count = struct.unpack('>H', data[start + 4:start + 6])[0]
total = checksum(data[start:start + 12 + 16 * count])
for i in range(count):
    total += struct.unpack('>I', data[start + 16 + 16 * i:start + 20 + 16 * i])[0]
print((0xB1B0AFBA - total) & 0xFFFFFFFF)
)"), {GetParam().path, QString::number(GetParam().face)});
    // The script adds the face's header and directory bytes to the checksums its records give,
    // then takes the total from 0xB1B0AFBA modulo 2^32: a total of 0xB1B0AFBB gives 0xFFFFFFFF. It
    // trusts the recorded checksums instead of summing the tables, which the loop above makes fair
    // by holding the document's recomputed records to them.
    EXPECT_EQ(QString::number(doc.m_head.checkSumAdjustment), expected);

    // Nothing else moved: the directory went back where it was read from.
    QByteArray expectedImage = file;
    const uint32_t adjustment = doc.m_head.checkSumAdjustment;
    // sfnt numbers are big-endian, so 0x12345678 goes in as 12 34 56 78, whatever the byte order
    // of the machine.
    const char adjustmentBytes[4] = {char(adjustment >> 24), char(adjustment >> 16), char(adjustment >> 8), char(adjustment)};
    // checkSumAdjustment lies 8 bytes into head. These four bytes are the only ones allowed to
    // differ from the file.
    expectedImage.replace(doc.FindTable(SfntTag::head)->offset + 8, 4, QByteArray(adjustmentBytes, 4));
    EXPECT_TRUE(SameBytes(image, expectedImage));
}

// Each of the two tests above runs for each of the four rows, eight runs in all.
INSTANTIATE_TEST_SUITE_P(Fonts, RealFontRoundTrip, ::testing::ValuesIn(kRealFonts), FontName);

TEST(RealFontValues, NotoFaceAgreesWithFontTools)
{
    const QByteArray file = ReadWholeFile(QString::fromLatin1(kNotoCjk));
    ASSERT_FALSE(file.isEmpty());
    CKivrelDoc doc;
    ReadFontTables(doc, file, 0);
    // Works from the name records read just before, and must run ahead of the comparison of the
    // m_Names strings below.
    doc.ReadNameStrings();

    const QString expected = RunPython(QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
g = f.getGlyphOrder()
print(f['maxp'].numGlyphs, f['head'].unitsPerEm, f['hhea'].ascent, f['hhea'].numberOfHMetrics,
      f['OS/2'].sTypoAscender, f['OS/2'].sTypoDescender, f['vhea'].numberOfVMetrics,
      f['VORG'].defaultVertOriginY, f['VORG'].numVertOriginYMetrics, len(f['name'].names),
      f['hmtx'][g[1000]][0], f['vmtx'][g[1000]][1], f['post'].underlinePosition)
print(f['name'].getName(1, 3, 1, 0x411).toUnicode())
print(f['name'].getName(4, 3, 1, 0x409).toUnicode())
)"), {QString::fromLatin1(kNotoCjk)});

    // The placeholders follow the script's print order: thirteen numbers on one line, then the
    // Japanese family and the English full name on lines of their own. A value added on one side
    // needs the same place on the other. Glyph 1000 is looked up directly in vMetrics, so the face
    // must have more than 1000 long vertical metrics.
    const QString actual = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13\n%14\n%15")
                               .arg(doc.m_maxp.numGlyphs).arg(doc.m_head.unitsPerEm).arg(doc.m_hhea.ascender)
                               .arg(doc.m_hhea.numberOfHMetrics).arg(doc.m_OS2.sTypoAscender)
                               .arg(doc.m_OS2.sTypoDescender).arg(doc.m_vhea.numOfLongVerMetrics)
                               .arg(doc.m_VORG.defaultVertOriginY).arg(doc.m_VORG.numVertOriginYMetrics)
                               .arg(doc.m_name.records.size()).arg(doc.GetAdvanceWidth(1000))
                               .arg(doc.m_vmtx.vMetrics[1000].topSideBearing).arg(doc.m_post.underlinePosition)
                               .arg(doc.m_Names.family.japanese, doc.m_Names.fullName.english);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(doc.m_Ascent, doc.m_OS2.sTypoAscender);
    // The font gives the descender as a negative number below the baseline, while the document
    // keeps it as a positive depth: -120 is held as 120.
    EXPECT_EQ(doc.m_Descent, -doc.m_OS2.sTypoDescender);
    // Each glyph has either a full metric or, past numberOfHMetrics, a left side bearing alone.
    // With 1000 glyphs and 998 full metrics, two bearings remain.
    EXPECT_EQ(doc.m_hmtx.hMetrics.size() + doc.m_hmtx.leftSideBearing.size(), doc.m_maxp.numGlyphs);
}

TEST(ChecksumReport, NamesTheDamagedTableAndTheWrongAdjustment)
{
    QByteArray file = ReadWholeFile(QString::fromLatin1(kUrwRoman));
    ASSERT_FALSE(file.isEmpty());
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    // An undamaged font gives exactly one line, with the adjustment padded to eight hex digits.
    EXPECT_EQ(doc.ReportChecksums(ByteReader(file)),
        QStringList {QStringLiteral("正常です 'head'checkSumAdjustment=0x%1").arg(doc.m_head.checkSumAdjustment, 8, 16, QLatin1Char('0'))});

    const int cmap = doc.TableIndex(SfntTag::cmap);
    const sfnt_TableDirectoryEntry entry = doc.m_sfnt.entries[size_t(cmap)];
    // The fourth byte is the lowest of the table's first big-endian word, so adding one raises the
    // table's sum by one, provided the byte was not 0xFF. The document is not read again and still
    // holds the old checksum, hence checkSum + 1 as the calculated value below.
    file[entry.offset + 3] = char(file[entry.offset + 3] + 1);
    const QStringList lines = doc.ReportChecksums(ByteReader(file));
    // One changed byte shows twice: in the sum of cmap, and in the sum over the whole font that
    // the adjustment has to match.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Checksum ERROR 'cmap' [Indx=%1 (0～)] Table=0x%2 Calc=0x%3")
                            .arg(cmap).arg(entry.checkSum, 8, 16, QLatin1Char('0'))
                            .arg(entry.checkSum + 1, 8, 16, QLatin1Char('0')));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("totalCheckSum=0x"))) << lines[1].toStdString();
}

} // namespace
