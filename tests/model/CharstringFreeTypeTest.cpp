// Every glyph decoded here must match FreeType's unscaled, unhinted outline of
// the same font, point for point, once closing points that repeat a contour's
// start are set aside (FreeType closes every contour with a line to its start).

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "formats/CffReader.h"
#include "model/CffTestFont.h"
#include "model/KivrelDoc.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString kNotoCjkFace = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
const QString kUrwFolder = QStringLiteral("/usr/share/fonts/opentype/urw-base35");

QString Describe(const std::vector<ComparedPoint>& points)
{
    QStringList parts;
    for (const ComparedPoint& p : points)
        parts << QStringLiteral("%1,%2%3%4").arg(p.x).arg(p.y).arg(p.onCurve ? "" : "c").arg(p.contourEnd ? "|" : "");
    return parts.join(' ');
}

// Compares every glyph of the font's face; reports the first few that differ.
::testing::AssertionResult MatchesFreeType(const QString& path, int face = 0)
{
    const std::optional<CffTestFont> font = LoadCffTestFont(path, face);
    if (!font)
        return ::testing::AssertionFailure() << "no CFF table in " << path.toStdString();
    FreeTypeOutlineFace freetype(font->bytes, face);
    if (!freetype.IsOpen())
        return ::testing::AssertionFailure() << "FreeType cannot open " << path.toStdString();

    // Read as the open reads it: the CharStrings offsets and the font DICTs'
    // subroutines are read from the file for each glyph.
    CKivrelDoc doc;
    if (!ReadCffTable(font->file(), font->cffOffset, font->cffLength, doc.m_CFF, true))
        return ::testing::AssertionFailure() << "CFF table not read: " << path.toStdString();
    const int numGlyphs = static_cast<int>(CffCharStringCount(doc.m_CFF));
    if (numGlyphs != freetype.NumGlyphs())
        return ::testing::AssertionFailure() << numGlyphs << " glyphs here, FreeType " << freetype.NumGlyphs();

    int failures = 0;
    std::string report;
    CCharData record;
    std::vector<CGlyphPoint> expected;
    for (int glyph = 0; glyph < numGlyphs && failures < 5; ++glyph) {
        const bool decoded = doc.ReadCharString(font->file(), static_cast<uint16_t>(glyph), record) == 1;
        const bool loaded = freetype.Outline(glyph, expected);
        const auto ours = NormalisedOutline(record.m_Outline);
        const auto theirs = NormalisedOutline(expected);
        if (decoded && loaded && ours == theirs)
            continue;
        ++failures;
        report += "\nglyph " + std::to_string(glyph) + (decoded ? "" : " (not decoded)") + (loaded ? "" : " (FreeType failed)")
            + "\n  here:     " + Describe(ours).toStdString() + "\n  FreeType: " + Describe(theirs).toStdString();
    }
    if (failures > 0)
        return ::testing::AssertionFailure() << path.toStdString() << report;
    return ::testing::AssertionSuccess();
}

TEST(CharstringsMatchFreeType, EveryGlyphOfNotoSansCjk)
{
    EXPECT_TRUE(MatchesFreeType(kNotoCjkFace, 0));
}

TEST(CharstringsMatchFreeType, EveryUrwOpenTypeFont)
{
    const QStringList fonts = QDir(kUrwFolder).entryList({"*.otf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& name : fonts)
        EXPECT_TRUE(MatchesFreeType(kUrwFolder + '/' + name));
}

class GeneratedFontMatchesFreeType : public ::testing::TestWithParam<const char*> {};

TEST_P(GeneratedFontMatchesFreeType, EveryGlyph)
{
    const QString path = FixturePath(GetParam());
    if (!QFile::exists(path))
        FAIL() << "fixture not generated: " << GetParam();
    EXPECT_TRUE(MatchesFreeType(path));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GeneratedFontMatchesFreeType,
                         ::testing::Values("aj1-small.otf", "latin-253.otf", "latin-256.otf", "subrs.otf"));

} // namespace
