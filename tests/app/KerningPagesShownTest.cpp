// Showing the kerning sheet's pages and pressing OK changes nothing in the
// font: on class subtables of shapes the class page never makes itself (one
// left class written as class 0, records that move by placement alone, a
// lookup kern and vkrn both name, class numbers with gaps, a font at the
// LookupList's brim), each page shown in each orientation and OK'd leaves
// the stores as read, and the save after an outline edit writes GPOS byte
// for byte. A change typed beside the shown class page is saved as typed.

#include "DamagedLayout.h"
#include "KerningOnDisk.h"
#include "KerningRouteSteps.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One way of looking at the sheet without typing anything.
struct LookingRoute {
    const char* name;
    std::function<void(QWidget* sheet)> look;
};

void ShowClassPage(QWidget* sheet, bool vertical)
{
    ShowKerningTab(sheet, 1);
    auto* page = sheet->findChild<CGroupKerningPage*>();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(Control<QRadioButton>(page, vertical ? 1237 : 1236), Qt::LeftButton);
    // Every pair of every set selected, as a user browsing them does.
    auto* sets = Control<QListWidget>(page, 1397);
    auto* pairs = Control<QAbstractItemView>(page, 1398);
    for (int set = 0; set < sets->count(); ++set) {
        sets->setCurrentRow(set);
        for (int row = 0; row < RowCount(pairs); ++row)
            pairs->setCurrentIndex(pairs->model()->index(row, 0));
    }
}

const LookingRoute kLookingRoutes[] = {
    {"per-character page", [](QWidget*) {}},
    {"per-character page vertical",
     [](QWidget* sheet) {
         auto* page = sheet->findChild<CCharKerningPage*>();
         QTest::mouseClick(Control<QRadioButton>(page, 1237), Qt::LeftButton);
     }},
    {"class page", [](QWidget* sheet) { ShowClassPage(sheet, false); }},
    {"class page vertical", [](QWidget* sheet) { ShowClassPage(sheet, true); }},
    {"every page both ways",
     [](QWidget* sheet) {
         ShowClassPage(sheet, true);
         ShowClassPage(sheet, false);
         ShowKerningTab(sheet, 0);
     }},
};

class KerningPagesShown : public KerningRouteStepsTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* FontFixture() const override { return GetParam(); }
};

TEST_P(KerningPagesShown, OkWithNothingTypedKeepsGposByteForByte)
{
    const QString path = m_doc->GetPathName();
    const QByteArray gposAsRead = LayoutTableOf(path, SfntTag::GPOS);
    ASSERT_FALSE(gposAsRead.isEmpty());
    const GposStoreSnapshot storesAsRead = m_doc->CurrentGposStores();
    for (const LookingRoute& route : kLookingRoutes) {
        SCOPED_TRACE(route.name);
        InKerningSheet([&](QWidget* sheet) { route.look(sheet); });
        EXPECT_TRUE(NothingShown());
        EXPECT_TRUE(m_doc->CurrentGposStores() == storesAsRead);
    }
    EditOutline(u'ん');
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(LayoutTableOf(path, SfntTag::GPOS) == gposAsRead);
}

INSTANTIATE_TEST_SUITE_P(Fonts, KerningPagesShown,
                         ::testing::Values("lookups-class-one-left.otf", "lookups-class-one-left-brim.otf",
                                           "lookups-class-otllib.otf", "lookups-class-sparse.otf",
                                           "lookups-class-both.otf", "lookups-class-held-zero.otf",
                                           "lookups-classfirst.otf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

class ClassOneLeft : public KerningRouteStepsTest {
protected:
    const char* FontFixture() const override { return "lookups-class-one-left.otf"; }
};

// Left group 0 of a set whose first glyphs are all class 0 is what it
// kerns: the covered あ and か, not every glyph of the font.
TEST_F(ClassOneLeft, LeftGroupZeroListsTheCoveredGlyphs)
{
    InKerningSheet([&](QWidget* sheet) {
        ShowKerningTab(sheet, 1);
        auto* page = sheet->findChild<CGroupKerningPage*>();
        ASSERT_NE(page, nullptr);
        auto* sets = Control<QListWidget>(page, 1397);
        auto* pairs = Control<QAbstractItemView>(page, 1398);
        auto* firstGlyphs = Control<QAbstractItemView>(page, 1400);
        ASSERT_EQ(sets->count(), 2);
        for (int set = 0; set < sets->count(); ++set) {
            sets->setCurrentRow(set);
            if (RowCount(pairs) == 0)
                continue; // placement alone: no advance to list
            ASSERT_EQ(CellText(pairs, 0, 0), QStringLiteral("0"));
            pairs->setCurrentIndex(pairs->model()->index(0, 0));
            ASSERT_EQ(RowCount(firstGlyphs), 2) << set;
            for (const auto& [row, glyph] : {std::pair{0, G(u'あ')}, std::pair{1, G(u'か')}})
                EXPECT_TRUE(CellText(firstGlyphs, row, 0).startsWith(QString::number(m_doc->CidOfGlyph(glyph)) + QLatin1Char(' ')))
                    << set << " " << CellText(firstGlyphs, row, 0).toStdString();
        }
    });
}

class ClassOneLeftBrim : public KerningRouteStepsTest {
protected:
    const char* FontFixture() const override { return "lookups-class-one-left-brim.otf"; }
};

// At the LookupList's brim, a pair typed on the per-character page and the
// class page only looked at: OK takes the pair without a word, and the save
// writes it beside the class kerning as read.
TEST_F(ClassOneLeftBrim, APairTypedBesideTheShownClassPageIsSaved)
{
    const QString path = m_doc->GetPathName();
    const QString before = m_dir.filePath(QStringLiteral("before.otf"));
    ASSERT_TRUE(QFile::copy(path, before));
    InKerningSheet([&](QWidget* sheet) {
        TypePairValue(sheet, QStringLiteral("さし"), QStringLiteral("-9"));
        ShowClassPage(sheet, true);
        ShowClassPage(sheet, false);
    });
    EXPECT_TRUE(NothingShown());
    ASSERT_TRUE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(KernedBy(path, QStringLiteral("さし")), -9);
    for (const char* pair : {"あい", "かき"}) {
        EXPECT_EQ(KernedBy(path, QString::fromUtf8(pair)), -30) << pair;
        EXPECT_EQ(ShapePlaced(path, QString::fromUtf8(pair)), ShapePlaced(before, QString::fromUtf8(pair))) << pair;
    }
}

} // namespace
