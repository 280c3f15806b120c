// Advances beyond the charstring number range: an edited glyph's width goes
// into its charstring as a difference from the font DICT's nominal width,
// and a charstring number stops at 32,767. A font saved with advances up to
// 65,535 must still read back with every advance whole (hmtx, read by
// FreeType, fontTools and the program itself) and every charstring decoding
// to its outline.

#include "model/KivrelDoc.h"

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct WideAdvance {
    uint16_t glyph;
    uint16_t advance;
};

constexpr WideAdvance kWideAdvances[] = {{34, 32767}, {35, 32768}, {36, 40000}, {37, 65535}};

// fontTools' reading of each glyph, a line each: the glyph, its hmtx advance,
// its charstring's width, the nominal width of its font DICT and the
// coordinates its charstring draws.
QString FontToolsReading(const QString& path)
{
    QStringList glyphs;
    for (const WideAdvance& wide : kWideAdvances)
        glyphs << QString::number(wide.glyph);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import sys\n"
                                            "from fontTools.ttLib import TTFont\n"
                                            "from fontTools.pens.recordingPen import RecordingPen\n"
                                            "f = TTFont(sys.argv[1])\n"
                                            "order = f.getGlyphOrder()\n"
                                            "cs = f['CFF '].cff[0].CharStrings\n"
                                            "for g in map(int, sys.argv[2:]):\n"
                                            "    name = order[g]\n"
                                            "    c = cs[name]\n"
                                            "    pen = RecordingPen()\n"
                                            "    c.draw(pen)\n"
                                            "    points = sum(len(args) for op, args in pen.value)\n"
                                            "    print(g, f['hmtx'][name][0], c.width, c.private.nominalWidthX, points)\n"),
                             path}
                     + glyphs);
    if (!python.waitForFinished(300000))
        return QStringLiteral("fontTools did not finish");
    // Standard output only: fontTools warns on its error channel that 65,535
    // may be a negative advance in disguise.
    const QString read = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    return read.isEmpty() ? QString::fromUtf8(python.readAllStandardError()) : read;
}

} // namespace

TEST(WideAdvanceSave, AdvancesAboveTheCharstringRangeReadBackWholeAndTheirCharstringsDecode)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("wide.otf"));
    std::vector<std::vector<CGlyphPoint>> outlines;
    {
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
        doc.m_bEditable = true;
        for (const WideAdvance& wide : kWideAdvances) {
            ASSERT_TRUE(doc.LoadGlyph(wide.glyph));
            CCharData& record = doc.m_CharData[wide.glyph];
            ASSERT_FALSE(record.m_Outline.empty());
            // A moved outline: the glyph's charstring is written anew, width and all.
            for (CGlyphPoint& point : record.m_Outline)
                point.x = int16_t(point.x + 10);
            record.m_bModified = 1;
            doc.SetAdvanceWidth(wide.glyph, wide.advance);
            outlines.push_back(record.m_Outline);
        }
        doc.SetModifiedFlag(true);
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_TRUE(NothingShown());
    }

    // The program reads its own save back whole.
    CKivrelDoc saved;
    saved.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(saved.LoadFontFile(target));
    const FreeTypeOutlineFace freeType = FreeTypeOutlineFace::FromFile(target);
    ASSERT_TRUE(freeType.IsOpen());
    for (size_t i = 0; i < std::size(kWideAdvances); ++i) {
        const WideAdvance& wide = kWideAdvances[i];
        SCOPED_TRACE(wide.advance);
        EXPECT_EQ(saved.GetAdvanceWidth(wide.glyph), wide.advance);
        EXPECT_EQ(freeType.Advance(wide.glyph), wide.advance);
        ASSERT_TRUE(saved.LoadGlyph(wide.glyph));
        const std::vector<CGlyphPoint>& outline = saved.m_CharData[wide.glyph].m_Outline;
        ASSERT_EQ(outline.size(), outlines[i].size());
        for (size_t k = 0; k < outline.size(); ++k) {
            EXPECT_EQ(outline[k].x, outlines[i][k].x) << k;
            EXPECT_EQ(outline[k].y, outlines[i][k].y) << k;
        }
    }
    // fontTools decodes each charstring and reads hmtx. The charstring keeps
    // the nearest width its numbers can say; hmtx holds the advance itself.
    const QStringList lines = FontToolsReading(target).split(u'\n');
    ASSERT_EQ(lines.size(), qsizetype(std::size(kWideAdvances))) << lines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const WideAdvance& wide = kWideAdvances[i];
        const QStringList fields = lines[i].split(u' ');
        ASSERT_EQ(fields.size(), 5) << lines[i].toStdString();
        const int nominal = fields[3].toInt();
        EXPECT_EQ(fields[0].toInt(), wide.glyph);
        EXPECT_EQ(fields[1].toInt(), wide.advance) << "hmtx";
        EXPECT_EQ(fields[2].toInt(), nominal + std::min(int(wide.advance) - nominal, 32767))
            << "the charstring's width, nominal " << nominal;
        EXPECT_GT(fields[4].toInt(), 0) << "the outline drawn";
    }
}
