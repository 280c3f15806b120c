// Every lookup is saved as the font holds it. Fonts whose kerning and
// proportional metrics live in lookups of many shapes (stacked, flagged,
// with a mark filtering set, shared with dist or between kern and vkrn, a
// class subtable with placements and device tables before a pair subtable,
// kern only as a required feature, per-script lookups that overlap, repeat
// or differ, an Extension lookup; bytes a compiler stores once for several
// owners: a pair set of several first glyphs and of kern and vkrn, one
// subtable of palt and halt or of two stacked lookups, one lookup of kern
// and vkrn, of palt and vpal, or of kern and a dist rule; a pair set out of
// glyph order; value formats holding the advance alone, for one glyph or as
// one value for several, which an edit writes anew; pair value formats
// holding a placement alone, to which a typed value adds the advance) are
// edited through every route a user takes to kerning, palt and vpal: the
// kerning sheet's per-character page (horizontal and vertical) and class
// page, its list import added and in place, 文字情報 (typed and unticked),
// Ctrl+Z and Ctrl+Y, and Ctrl+S saves each time; last, the font closed, a
// batch copy writes か into it from another font. fontTools and hb-shape then find the
// saved font as the one before, but for what was typed: every owner the
// user did not edit shapes as read.

#include "BatchCopyAnswer.h"
#include "KerningRouteSteps.h"
#include "LookupsOnDisk.h"

#include "exchange/FileCopyDlg.h"
#include "platform/CodeConversion.h"
#include "platform/ModalRunner.h"
#include "common/TestNameOf.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

class LookupShapesSave : public KerningRouteStepsTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* FontFixture() const override { return GetParam(); }

    LookupEdit Pair(const char* tag, char16_t first, char16_t second, std::optional<int> value) const
    {
        LookupEdit edit{tag, G(first), G(second), std::nullopt};
        if (value)
            edit.value = QList<int>{*value};
        return edit;
    }
};

TEST_P(LookupShapesSave, OnlyWhatWasTypedChanges)
{
    const QString path = m_doc->GetPathName();
    const QString before = m_dir.filePath(QStringLiteral("before.otf"));
    const auto typed = [&](const char* pair, const char* keys, bool vertical = false) {
        InKerningSheet([=](QWidget* s) { TypePairValue(s, QString::fromUtf8(pair), QString::fromUtf8(keys)); }, vertical);
    };
    const auto classPairs = [&](int value) {
        std::vector<LookupEdit> edits;
        // The first class pair of the fonts with classes, た,ち against
        // つ,て, where no pair before it holds the pair (た-つ and ち-て were
        // typed).
        const QByteArray font(GetParam());
        if (font == "lookups-classfirst.otf" || font == "lookups-shared-lookups.otf" || font == "lookups-class-held.otf")
            for (const auto& [first, second] : {std::pair{u'た', u'て'}, std::pair{u'ち', u'つ'}})
                edits.push_back({"kern", G(first), G(second), QList<int>{value}, true});
        return edits;
    };
    // The classes of lookups-classes-full.otf fill their subtable: a new
    // group (of glyphs no group holds) and a class pair that needs an X
    // advance in every class record cannot be written. Each is refused when
    // it is made, saying so, and nothing changes.
    const bool classesFull = QByteArray(GetParam()) == "lookups-classes-full.otf";
    const auto newGroupsRefused = [&] {
        recorder().clear();
        QStringList groups;
        InKerningSheet([&](QWidget* s) {
            ShowKerningTab(s, 1);
            auto* page = s->findChild<CGroupKerningPage*>();
            ASSERT_NE(page, nullptr);
            AddToFirstSideGroup(s, page, QStringLiteral("ゔゕ"), true);
            // The last group of each side, at a value no class record has room for.
            AddClassPairOfLastGroups(s, page, QStringLiteral("-30"), &groups);
        });
        ASSERT_EQ(groups.size(), 2);
        QStringList shown;
        for (const MessageRequest& message : recorder().messages())
            shown.append(message.text);
        EXPECT_EQ(shown, (QStringList{CKivrelDoc::GposCapacityRefusal(QStringLiteral("グループの変更は反映しませんでした。")),
                                      CKivrelDoc::GposCapacityRefusal(
                                          QStringLiteral("左側グループ番号=%1 と右側グループ番号=%2 の組み合わせは追加しませんでした。")
                                              .arg(groups[0], groups[1]))}));
    };
    const struct {
        const char* name;
        std::function<void()> route;
        std::vector<LookupEdit> edits;
    } routes[] = {
        {"per-character page, あ-い typed over",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-9")); }); },
         {Pair("kern", u'あ', u'い', -9)}},
        {"per-character page, a pair the font lacks",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("かく"), QStringLiteral("-4")); }); },
         {Pair("kern", u'か', u'く', -4)}},
        {"per-character page, \"-\" on あ-い",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-")); }); },
         {Pair("kern", u'あ', u'い', std::nullopt)}},
        {"per-character page, \"-\" on な-に",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("なに"), QStringLiteral("-")); }); },
         {Pair("kern", u'な', u'に', std::nullopt)}},
        {"文字情報, palt advance of あ", [&] { RetypePalt(QStringLiteral("-25")); },
         {LookupEdit{"palt", G(u'あ'), -1, QList<int>{0, -25}}}},
        {"文字情報, vpal advance of あ", [&] { RetypeProportional(true, QStringLiteral("-35")); },
         {LookupEdit{"vpal", G(u'あ'), -1, QList<int>{0, -35}}}},
        {"文字情報, palt placement and advance of あ",
         [&] { RetypeProportional(false, QStringLiteral("-26"), QStringLiteral("-7")); },
         {LookupEdit{"palt", G(u'あ'), -1, QList<int>{-7, -26}, false, true}}},
        {"文字情報, vpal placement and advance of あ",
         [&] { RetypeProportional(true, QStringLiteral("-36"), QStringLiteral("-9")); },
         {LookupEdit{"vpal", G(u'あ'), -1, QList<int>{-9, -36}, false, true}}},
        {"文字情報, palt of あ unticked", [&] { UntickProportional(false); },
         {LookupEdit{"palt", G(u'あ'), -1, std::nullopt}}},
        {"文字情報, vpal of あ unticked", [&] { UntickProportional(true); },
         {LookupEdit{"vpal", G(u'あ'), -1, std::nullopt}}},
        {"per-character page, vertical か-き typed over", [&] { typed("かき", "-11", true); },
         {Pair("vkrn", u'か', u'き', -11)}},
        {"per-character page, vertical け-こ typed", [&] { typed("けこ", "-6", true); },
         {Pair("vkrn", u'け', u'こ', -6)}},
        {"per-character page, vertical \"-\" on か-き", [&] { typed("かき", "-", true); },
         {Pair("vkrn", u'か', u'き', std::nullopt)}},
        {"per-character page, a pair a class gives a value", [&] { typed("ちて", "-13"); },
         {Pair("kern", u'ち', u'て', -13)}},
        {"per-character page, a pair held behind a class", [&] { typed("たつ", "-14"); },
         {Pair("kern", u'た', u'つ', -14)}},
        {"class page, the first class pair retyped",
         [&] { InKerningSheet([](QWidget* s) { RetypeFirstClassPair(s, QStringLiteral("-35")); }); }, classPairs(-35)},
        {"list import added to the page", [&] {
             InKerningSheet([&](QWidget* s) { ImportEditedList(s, true, {{u'あ', u'い', -21}, {u'や', u'ア', -30}}); });
         }, {Pair("kern", u'あ', u'い', -21), Pair("kern", u'や', u'ア', -30)}},
        {"list import in the page's place", [&] {
             InKerningSheet([&](QWidget* s) { ImportEditedList(s, false, {{u'う', u'え', -17}, {u'ゆ', u'よ', -8}}); });
         }, {Pair("kern", u'う', u'え', -17), Pair("kern", u'ゆ', u'よ', -8)}},
        // あ-い is held by a pair again: the class leaves it as it is.
        {"class page, a class pair of new groups", [&] {
             if (classesFull) {
                 newGroupsRefused();
                 return;
             }
             InKerningSheet([](QWidget* s) {
                 AddClassPairOfNewGroups(s, QStringLiteral("あか"), QStringLiteral("い"), QStringLiteral("-30"));
             });
         }, classesFull ? std::vector<LookupEdit>{} : std::vector<LookupEdit>{LookupEdit{"kern", G(u'か'), G(u'い'), QList<int>{-30}, true}}},
        // The kerning sheet's changes are not among what Ctrl+Z takes back:
        // both pairs typed are saved, and Ctrl+Y changes nothing of GPOS.
        {"two edits, Ctrl+Z", [&] {
             typed("けこ", "-19");
             typed("ぬね", "-6");
             pressOnView(Qt::Key_Z, Qt::ControlModifier);
         }, {Pair("kern", u'け', u'こ', -19), Pair("kern", u'ぬ', u'ね', -6)}},
        {"Ctrl+Y", [&] { pressOnView(Qt::Key_Y, Qt::ControlModifier); }, {}},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        QFile::remove(before);
        ASSERT_TRUE(QFile::copy(path, before));
        // The kerning command needs a glyph window in front.
        m_doc->ShowGlyph({0, 0, 0, 0, G(u'ん')});
        settle();
        route.route();
        recorder().clear();
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        recorder().clear();
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_TRUE(OnlyTheEditDiffers(before, path, route.edits));
    }

    // The batch copy runs where no font is open: か copied in from a font
    // that kerns it otherwise replaces か's pairs and palt there.
    SCOPED_TRACE("batch copy of か");
    QFile::remove(before);
    ASSERT_TRUE(QFile::copy(path, before));
    const uint16_t ka = G(u'か'), ki = G(u'き'), ku = G(u'く');
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")}));
    settle();
    ASSERT_EQ(documentCount(0), 0);
    m_doc = nullptr;
    AnswerBatchCopyOfUnicodeRange(FixturePath(QStringLiteral("lookups-copy-source.otf")), path, QStringLiteral("304B"),
                                  QStringLiteral("304B"));
    recorder().clear();
    const bool ran = chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("一括コピー(&Y)...")});
    ModalRunner<CFileCopyDlg>::Install(nullptr);
    ASSERT_TRUE(ran);
    settle();
    EXPECT_TRUE(NothingShown());
    const auto pair = [&](const char* tag, uint16_t second, int value) {
        return LookupEdit{tag, ka, second, QList<int>{value}};
    };
    EXPECT_TRUE(OnlyTheEditDiffers(before, path,
                                   {pair("kern", ki, -11), pair("kern", ku, -3), pair("vkrn", ki, -7),
                                    LookupEdit{"palt", ka, -1, QList<int>{-2, -4}}}));
}

INSTANTIATE_TEST_SUITE_P(Fonts, LookupShapesSave,
                         ::testing::Values("keep-kern-twice.otf", "lookups-flags.otf", "lookups-shared.otf",
                                           "lookups-classfirst.otf", "lookups-required.otf", "lookups-scripts.otf",
                                           "keep-overlap.otf",
                                           "lookups-classes-full.otf", "lookups-shared-sets.otf",
                                           "lookups-shared-lookups.otf", "lookups-stacked-shared.otf",
                                           "lookups-palt-advance-only.otf", "lookups-palt-advance-shared.otf",
                                           "lookups-kern-placement-only.otf",
                                           "lookups-class-held.otf"),
                         [](const auto& info) {
                             return TestNameOf(info.param);
                         });

} // namespace
