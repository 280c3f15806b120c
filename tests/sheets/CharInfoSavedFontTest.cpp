// A glyph's metrics changed through the character information, saved, and
// read back by other programs: FreeType sees the new advance and the outline
// moved with the left side bearing, and HarfBuzz shapes with the new
// proportional metrics.

#include "KerningFonts.h"
#include "KerningShaping.h"
#include "common/FreeTypeOutline.h"

#include <QTemporaryDir>

namespace {

TEST(CharInfoSavedFont, NewBearingAdvanceAndPaltReachTheSavedFont)
{
    auto doc = OpenAj1Small();
    const uint16_t a = GlyphOf(*doc, u'あ');
    ASSERT_TRUE(doc->LoadGlyph(a));
    const std::vector<CGlyphPoint> before = doc->m_CharData[a].m_Outline;
    ASSERT_FALSE(before.empty());
    GPOS_palt palt;
    ASSERT_TRUE(doc->GetPalt(a, palt)) << "あ has proportional metrics in the fixture";

    const CharInfoFill fill = doc->MakeCharInfoFill(a);
    doc->m_CharInfoKept = fill.values;
    CharInfoValues v = fill.values;
    // The left side bearing 30 further, the right one kept: the advance grows by 30.
    v.leftSideBearing += 30;
    v.advance += 30;
    v.paltPlacement = palt.placement - 10;
    v.paltAdvance = palt.advance - 20;
    const CharInfoApplyResult result = doc->ApplyCharInfoValues(a, v);
    ASSERT_TRUE(result.changed);
    ASSERT_TRUE(result.refusal.isEmpty());

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("charinfo.otf"));
    ASSERT_TRUE(doc->WriteFontFile(saved));

    const FreeTypeOutlineFace original = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-small.otf")));
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(saved);
    ASSERT_TRUE(original.IsOpen() && face.IsOpen());
    EXPECT_EQ(face.Advance(a), original.Advance(a) + 30);
    const std::optional<std::vector<CGlyphPoint>> was = original.ClosedOutline(a);
    const std::optional<std::vector<CGlyphPoint>> now = face.ClosedOutline(a);
    ASSERT_TRUE(was && now);
    ASSERT_EQ(now->size(), was->size());
    for (size_t i = 0; i < now->size(); ++i) {
        EXPECT_EQ((*now)[i].x, (*was)[i].x + 30) << i;
        EXPECT_EQ((*now)[i].y, (*was)[i].y) << i;
    }

    // Shaped with palt, the glyph takes the new advance.
    const std::vector<ShapedGlyph> plain = Shape(saved, QStringLiteral("あ"));
    const std::vector<ShapedGlyph> proportional = Shape(saved, QStringLiteral("あ"), {QStringLiteral("--features=palt")});
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(proportional.size(), 1u);
    EXPECT_EQ(plain[0].ax, original.Advance(a) + 30);
    EXPECT_EQ(proportional[0].ax, original.Advance(a) + 30 + palt.advance - 20);
    const QString offsets = RunToEnd(QStringLiteral("hb-shape"), {QStringLiteral("--features=palt"),
                                                                  QStringLiteral("--output-format=json"), saved,
                                                                  QStringLiteral("あ")});
    EXPECT_TRUE(offsets.contains(QStringLiteral("\"dx\":%1").arg(palt.placement - 10))) << offsets.toStdString();
}

} // namespace
