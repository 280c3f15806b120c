// A font of 13,000 plain pairs and one pair that also moves its second
// glyph, held in a subtable of its own, takes what a user types: a new pair
// and a new value of the wider pair in the kerning sheet, and palt in
// 文字情報, each with no word of capacity; Ctrl+S saves, the saved font
// reads back as the stores stood, and HarfBuzz shapes the wider pair with
// its typed value and still moves its second glyph.

#include "KerningRouteSteps.h"

#include "common/TestTimeLimit.h"
#include "sheets/KerningShaping.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class ManyPairsKerningRoute : public KerningRouteStepsTest {
protected:
    const char* FontFixture() const override { return "lookups-many-pairs.otf"; }
};

int16_t PairValue(const std::vector<GPOS_PairEntry>& store, uint16_t first, uint16_t second)
{
    for (const GPOS_PairEntry& entry : store) {
        if (entry.first != first)
            continue;
        for (const GPOS_PairValue& pair : entry.pairs)
            if (pair.second == second)
                return pair.value;
    }
    return 0;
}

TEST_F(ManyPairsKerningRoute, TypedPairsAndPaltAreTakenAndSaved)
{
    AllowLongerTestTime(3);
    const GposStoreSnapshot before = m_doc->CurrentGposStores();
    ASSERT_GT(FlattenPairStore(before.kern).size(), 13000u);
    m_doc->ShowGlyph({0, 0, 0, 0, G(u'ん')});
    settle();
    // ん's pair set lies in the wider subtable, which holds ん-あ alone.
    InKerningSheet([](QWidget* sheet) { TypePairValue(sheet, QStringLiteral("んい"), QStringLiteral("-30")); });
    EXPECT_TRUE(NothingShown());
    InKerningSheet([](QWidget* sheet) { TypePairValue(sheet, QStringLiteral("んあ"), QStringLiteral("-24")); });
    EXPECT_TRUE(NothingShown());
    RetypePalt(QStringLiteral("-25"));
    EXPECT_TRUE(NothingShown());

    EXPECT_EQ(PairValue(m_doc->m_kern, G(u'ん'), G(u'い')), -30);
    EXPECT_EQ(PairValue(m_doc->m_kern, G(u'ん'), G(u'あ')), -24);
    EXPECT_EQ(FlattenPairStore(m_doc->m_kern).size(), FlattenPairStore(before.kern).size() + 1);
    EXPECT_NE(m_doc->m_palt, before.palt);

    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    CKivrelDoc saved;
    saved.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(saved.LoadFontFile(m_doc->GetPathName()));
    EXPECT_TRUE(saved.CurrentGposStores() == m_doc->CurrentGposStores());
    const QString shaped = RunToEnd(QStringLiteral("hb-shape"),
                                    {m_doc->GetPathName(), QStringLiteral("んあ"), QStringLiteral("--no-glyph-names")});
    EXPECT_TRUE(shaped.contains(QRegularExpression(QStringLiteral("^\\[\\d+=0\\+976\\|\\d+=1@5,0\\+"))))
        << shaped.toStdString();
}

} // namespace
