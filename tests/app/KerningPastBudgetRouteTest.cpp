// Kerning and proportional metrics changed in a font whose GPOS cannot be
// edited within what a table of its size may expand to, through the routes
// a user takes on the main window: each change is refused when it is made,
// in words of the table's size and damage (not of a full table), nothing
// reaches the document, and a save writes the table as read.

#include "DamagedLayout.h"
#include "KerningRouteSteps.h"
#include "common/TestNameOf.h"

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kPastBudget = QStringLiteral("読み解くとテーブルの大きさに見合わないほど大きくなるため（壊れているおそれがあります）");
const QString kFullTableWord = QStringLiteral("格納容量");

QByteArray BytesOnDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The one message shown says the table is past its budget and what was not
// done, and nothing of capacity; a question the route asks before it, when
// `asked` names one, comes first. The messages are cleared.
::testing::AssertionResult RefusedForSize(const QString& refused, const QString& asked = {})
{
    auto& recorder = MessageRecorder::instance();
    const auto messages = recorder.messages();
    recorder.clear();
    const size_t first = asked.isEmpty() ? 0 : 1;
    if (messages.size() == first + 1 && (asked.isEmpty() || messages[0].text.contains(asked))
        && messages[first].text.contains(kPastBudget) && messages[first].text.contains(refused)
        && !messages[first].text.contains(kFullTableWord))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << messages.size() << " messages";
    for (const auto& message : messages)
        failure << "\n  " << message.text.toStdString();
    return failure;
}

// The kana font whose kern あ-い -50 sits beside a lookup no feature names,
// whose 2,000 class subtables lie over each other's records of device offsets.
class PastBudgetKerning : public KerningRouteStepsTest {
protected:
    const char* FontFixture() const override { return "lookups-unaffordable.otf"; }
};

// Opening the sheet says nothing: as read, the font saves as it was. A new
// pair is refused at its key, and so is the next key on the same table;
// the page keeps the pairs it had, OK changes nothing, and the file on disk
// is the fixture's byte for byte.
TEST_F(PastBudgetKerning, ANewPairIsRefusedAtItsKeyInWordsOfSizeAndTheFileStaysAsItWas)
{
    const QString path = m_doc->GetPathName();
    const QByteArray before = BytesOnDisk(path);
    ASSERT_FALSE(before.isEmpty());
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        ASSERT_TRUE(NothingShown());
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        const size_t count = page->Work().Pairs(false).size();
        TypeInto(sheet, 1385, QStringLiteral("かき"));
        ASSERT_EQ(FindKernPair(page->Work().Pairs(false), G(u'か'), G(u'き')), -1);
        TypeInto(sheet, 1372, QStringLiteral("-9"));
        EXPECT_TRUE(RefusedForSize(QStringLiteral("か と き のペアは追加しませんでした。")));
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString());
        TypeInto(sheet, 1385, QStringLiteral("うえ"));
        TypeInto(sheet, 1372, QStringLiteral("-7"));
        EXPECT_TRUE(RefusedForSize(QStringLiteral("う と え のペアは追加しませんでした。")));
        EXPECT_EQ(page->Work().Pairs(false).size(), count);
        Click(sheet, "ok");
        EXPECT_FALSE(sheet->isVisible());
    });
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(BytesOnDisk(path), before);
}

// The same font, and its twin whose あ has palt and vpal, through every
// other route that changes what GPOS stores: 文字情報's palt and vpal typed
// or unticked, the class page's 追加, OK of the sheet after a pair was
// taken out, the list import in place of the pairs and added to them.
// Each route follows an outline edit, so that Ctrl+S writes the font.
class PastBudgetRoutes : public KerningRouteStepsTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* FontFixture() const override { return GetParam(); }
};

// Each change is refused once, in the size words, naming what was not done;
// the stores and あ's record stay as read, and the save that follows keeps
// the font's GPOS byte for byte. Ctrl+Z and Ctrl+Y of an outline edit, which
// ask the same question of the glyph's proportional metrics, go through
// without a word.
TEST_P(PastBudgetRoutes, EveryChangeIsRefusedInWordsOfSizeAndTheTableSavesAsRead)
{
    const QString path = m_doc->GetPathName();
    const QByteArray gposAsRead = LayoutTableOf(path, SfntTag::GPOS);
    ASSERT_FALSE(gposAsRead.isEmpty());
    const GposStoreSnapshot storesAsRead = m_doc->CurrentGposStores();
    const uint16_t a = G(u'あ');
    // The twin holds palt and vpal of あ; the routes that take them away
    // are taken there only.
    const bool proportional = QByteArray(GetParam()).contains("palt");
    ASSERT_EQ(m_doc->HasPalt(a), proportional);
    ASSERT_EQ(m_doc->HasVpal(a), proportional);
    const QString notSet = m_doc->GlyphLabel(a) + QStringLiteral("のプロポーショナルメトリクスは設定しませんでした。");
    const QString nothingImported = QStringLiteral("何もインポートしませんでした。");
    const struct {
        const char* name;
        char16_t outline; // the glyph whose outline is deleted first
        std::function<void()> route;
        QString refused; // what the refusal names; nothing is said when empty
        QString asked = {};
        bool needsProportional = false;
    } routes[] = {
        {"文字情報, palt typed", u'う', [&] { RetypePalt(QStringLiteral("-25")); }, notSet},
        {"文字情報, vpal typed", u'え', [&] { RetypeProportional(true, QStringLiteral("-30"), QStringLiteral("-6")); }, notSet},
        {"文字情報, palt unticked", u'お', [&] { UntickProportional(false); }, notSet, {}, true},
        {"文字情報, vpal unticked", u'か', [&] { UntickProportional(true); }, notSet, {}, true},
        {"class page, a class pair added", u'き', [&] { InKerningSheet(AddClassPairOfNewLeftGroup); },
         QStringLiteral("左側グループ番号=1 と右側グループ番号=0 の組み合わせは追加しませんでした。")},
        {"OK after \"-\" alone on あ-い", u'く',
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-")); }); },
         QStringLiteral("この変更はフォントに反映しませんでした。\nあ と い のペアの削除を元に戻すか、キャンセルしてください。")},
        {"list import in place of the pairs", u'け',
         [&] { InKerningSheet([&](QWidget* s) { ImportEditedList(s, false, {{u'あ', u'い', -21}}); }); },
         nothingImported, QStringLiteral("既存のデータは全て削除され")},
        {"list import added, a value", u'こ',
         [&] { InKerningSheet([&](QWidget* s) { ImportEditedList(s, true, {{u'あ', u'い', -22}}); }); },
         nothingImported},
        {"list import added, a new pair", u'さ',
         [&] { InKerningSheet([&](QWidget* s) { ImportEditedList(s, true, {{u'か', u'き', -23}}); }); },
         nothingImported},
        {"Ctrl+Z, Ctrl+Y", u'し',
         [&] {
             pressOnView(Qt::Key_Z, Qt::ControlModifier);
             ASSERT_FALSE(m_doc->m_CharData[G(u'し')].m_Outline.empty());
             pressOnView(Qt::Key_Y, Qt::ControlModifier);
             ASSERT_TRUE(m_doc->m_CharData[G(u'し')].m_Outline.empty());
         },
         {}},
    };
    for (const auto& route : routes) {
        if (route.needsProportional && !proportional)
            continue;
        SCOPED_TRACE(route.name);
        EditOutline(route.outline);
        recorder().clear();
        route.route();
        if (route.refused.isEmpty())
            EXPECT_TRUE(NothingShown());
        else
            EXPECT_TRUE(RefusedForSize(route.refused, route.asked));
        EXPECT_TRUE(m_doc->CurrentGposStores() == storesAsRead);
        EXPECT_EQ(bool(m_doc->m_CharData[a].m_bHasPalt), proportional);
        EXPECT_EQ(bool(m_doc->m_CharData[a].m_bHasVpal), proportional);
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(NothingShown());
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_EQ(LayoutTableOf(path, SfntTag::GPOS), gposAsRead);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, PastBudgetRoutes,
                         ::testing::Values("lookups-unaffordable.otf", "lookups-unaffordable-palt.otf"),
                         [](const auto& info) { return TestNameOf(info.param); });

} // namespace
