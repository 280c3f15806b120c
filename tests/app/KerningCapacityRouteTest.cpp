// Kerning in fonts whose GPOS is full through the routes a user takes on
// the main window: the kerning sheet from
// its menu, its boxes typed into key by key, its buttons, OK and Ctrl+S.

#include "KerningSheetOnFrame.h"
#include "sheets/CharKerningWork.h"
#include "KerningOnDisk.h"
#include "KerningListEdit.h"
#include "LookupsOnDisk.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kCapacity = QStringLiteral("GPOSデータがフォントの格納容量をオーバーし、保存できなくなるため、");
const QString kSaveRefused = QStringLiteral("カーニングやプロポーショナルメトリクスなどのGPOSデータが格納容量をオーバーしました。");

// The one message shown holds `text`; the messages are cleared.
::testing::AssertionResult ShownAlone(const QString& text)
{
    auto& recorder = MessageRecorder::instance();
    const auto messages = recorder.messages();
    recorder.clear();
    if (messages.size() == 1 && messages[0].text.contains(text))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << messages.size() << " messages";
    for (const auto& message : messages)
        failure << "\n  " << message.text.toStdString();
    return failure;
}

// The value box of the first pair, the keys pressed in it as a user presses
// them: each key is an edit of its own.
void PressKeys(QWidget* sheet, const std::function<void(QLineEdit*)>& keys)
{
    auto* box = Control<QLineEdit>(sheet, 1372);
    ASSERT_TRUE(box->isVisible());
    box->setFocus();
    keys(box);
}

int16_t ValueOf(const KernPairList& pairs, uint16_t first, uint16_t second)
{
    const int found = FindKernPair(pairs, first, second);
    return found < 0 ? 0 : pairs[size_t(found)].value;
}

int16_t ValueOf(const CKernPairRows& pairs, uint16_t first, uint16_t second)
{
    return pairs.ValueOf(first, second);
}


// The kana font holding 16,380 pairs, its lookups filling the LookupList's
// 16-bit reach: a save can write a value where the font holds it, but no
// lookup added or written anew.
class OverfullKerning : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "kern-overfull.otf"; }
};

// Opening the sheet says nothing: as read, the font saves as it was. A value
// typed over a pair the font holds, key by key, horizontal or vertical, is
// written where the pair lies and goes through; a pair the font did not
// hold would need a lookup of its own and is refused at the key that makes
// it, naming the pair and the language systems that kern it. The sign alone
// takes a pair out, which frees the room its lookup needs: OK takes it, and
// Ctrl+S writes every value typed and the pair taken out.
TEST_F(OverfullKerning, AnAdditionIsRefusedWhenMadeNamingThePairAndItsScripts)
{
    const auto selectAllAndType = [](const QString& text) {
        return [text](QLineEdit* box) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
        };
    };
    const auto backspacesThenType = [](int backspaces, const QString& text) {
        return [backspaces, text](QLineEdit* box) {
            QTest::keyClick(box, Qt::Key_End);
            for (int i = 0; i < backspaces; ++i)
                QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, text);
        };
    };
    const QString scripts = QStringLiteral("\n\nこのペアのカーニングを使う用字系・言語：DFLT（既定の言語）、kana（既定の言語）");
    const struct {
        const char* name;
        bool vertical;
        char16_t first;
        char16_t second;
        int16_t typed;
        std::function<void(QLineEdit*)> keys;
    } cases[] = {
        {"-9 typed over -3", false, u'あ', u'い', -9, selectAllAndType(QStringLiteral("-9"))},
        {"digits deleted, sign kept", false, u'あ', u'う', -4,
         [](QLineEdit* box) {
             QTest::keyClick(box, Qt::Key_End);
             while (box->text().size() > 1)
                 QTest::keyClick(box, Qt::Key_Backspace);
             QTest::keyClicks(box, QStringLiteral("4"));
         }},
        {"emptied, then a value", false, u'か', u'き', 7,
         [](QLineEdit* box) {
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(box, Qt::Key_Delete);
             QTest::keyClicks(box, QStringLiteral("7"));
         }},
        {"vertical, -8 typed over -7", true, u'あ', u'い', -8, selectAllAndType(QStringLiteral("-8"))},
        {"vertical, deleted to nothing", true, u'か', u'き', 6, backspacesThenType(2, QStringLiteral("6"))},
    };
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        ASSERT_TRUE(NothingShown());
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QTest::mouseClick(Control<QRadioButton>(page, c.vertical ? 1237 : 1236), Qt::LeftButton);
            ASSERT_EQ(page->IsVertical(), c.vertical);
            const QString text = QString(QChar(c.first)) + QChar(c.second);
            std::vector<uint16_t> glyphs;
            m_doc->ParseGlyphText(c.vertical, text, glyphs);
            ASSERT_EQ(glyphs.size(), 2u);
            TypeInto(sheet, 1385, text);
            ASSERT_NE(ValueOf(page->Work().Pairs(c.vertical), glyphs[0], glyphs[1]), 0) << "a pair the font holds";
            const size_t count = page->Work().Pairs(c.vertical).size();
            PressKeys(sheet, c.keys);
            EXPECT_TRUE(NothingShown());
            EXPECT_EQ(ValueOf(page->Work().Pairs(c.vertical), glyphs[0], glyphs[1]), c.typed);
            EXPECT_EQ(page->Work().Pairs(c.vertical).size(), count);
        }
        // A pair the font did not hold is an addition, and there is no room.
        QTest::mouseClick(Control<QRadioButton>(page, 1236), Qt::LeftButton);
        TypeInto(sheet, 1385, QStringLiteral("ヷヸ"));
        ASSERT_EQ(FindKernPair(page->Work().Pairs(false), G(u'ヷ'), G(u'ヸ')), -1);
        TypeInto(sheet, 1372, QStringLiteral("-4"));
        EXPECT_TRUE(ShownAlone(kCapacity + QStringLiteral("ヷ と ヸ のペアは追加しませんでした。") + scripts));
        EXPECT_EQ(FindKernPair(page->Work().Pairs(false), G(u'ヷ'), G(u'ヸ')), -1);
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString());
        // The sign alone takes あ-い out, which frees the room it needs:
        // OK takes it without a word.
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        PressKeys(sheet, selectAllAndType(QStringLiteral("-")));
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(FindKernPair(page->Work().Pairs(false), G(u'あ'), G(u'い')), -1);
        Click(sheet, "ok");
        EXPECT_FALSE(sheet->isVisible());
    });
    EXPECT_TRUE(NothingShown());
    ASSERT_TRUE(m_doc->IsModified());
    const KernPairList horizontal = FlattenPairStore(m_doc->m_kern);
    const KernPairList vertical = FlattenPairStore(m_doc->m_vkrn);
    EXPECT_EQ(FindKernPair(horizontal, G(u'あ'), G(u'い')), -1);
    EXPECT_EQ(ValueOf(horizontal, G(u'か'), G(u'き')), 7);
    EXPECT_EQ(ValueOf(vertical, G(u'あ'), G(u'い')), -8);
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(PairsOnDiskAre(m_doc->GetPathName(), horizontal, vertical));
}

// OK with nothing changed leaves the font as it was: nothing said, not
// marked, and the save writes nothing new.
TEST_F(OverfullKerning, OkWithNothingChangedLeavesTheFontUnmarked)
{
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        EXPECT_TRUE(NothingShown());
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        Click(sheet, "ok");
    });
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_FALSE(main().windowTitle().startsWith(u'*'));
}

// A list the font exported, imported on the per-character page in place of
// the page's pairs (はい to the replacement) or added to them: as exported,
// or with values edited outside, which the save writes where the pairs lie,
// it comes in without a question; with a pair the font did not hold after
// them, the user is asked, and はい brings in only what a save can write:
// the edited values, not the new pair. Cancel leaves the font as read.
TEST_F(OverfullKerning, AListComesInOnlyAsFarAsASaveCanWriteIt)
{
    const KernPairList horizontal = FlattenPairStore(m_doc->m_kern);
    const KernPairList vertical = FlattenPairStore(m_doc->m_vkrn);
    ASSERT_EQ(horizontal.size(), 16380u);
    const uint16_t a = G(u'あ'), i = G(u'い'), wa = G(u'ヷ'), wi = G(u'ヸ');
    // The list's CID columns hold the charset's CIDs.
    const auto cid = [this](uint16_t glyph) { return m_doc->CidOfGlyph(glyph); };
    // あ and い have no vertical forms: the font kerns them vertically as they are.
    const uint16_t va = a, vi = i;
    ASSERT_EQ(FindKernPair(horizontal, wa, wi), -1);
    const auto newRow = [this, wa, wi](QStringList& rows) {
        rows.append(QStringLiteral("%1\t\"ヷ\"\t%2\t\"ヸ\"\t-4").arg(m_doc->CidOfGlyph(wa)).arg(m_doc->CidOfGlyph(wi)));
    };
    const auto with = [](KernPairList pairs, uint16_t first, uint16_t second, int16_t value) {
        SetKernPair(pairs, first, second, value);
        return pairs;
    };
    const QString asked = QStringLiteral("格納できる先頭の 1 行（変更する 2 行中）だけ");
    const struct {
        const char* name;
        bool vertical;
        bool append;
        std::function<void(QStringList&)> edit;
        int answer;
        QString asked;
        KernPairList imported;
    } cases[] = {
        {"its own list in place of the pairs", false, false, [](QStringList&) {}, IDYES, {}, horizontal},
        {"its own list added", false, true, [](QStringList&) {}, IDYES, {}, horizontal},
        {"a value edited outside, in place", false, false,
         [&](QStringList& rows) { SetRowValue(rows, cid(a), cid(i), -20); }, IDYES, {}, with(horizontal, a, i, -20)},
        {"a value edited outside, added", false, true,
         [&](QStringList& rows) { SetRowValue(rows, cid(a), cid(i), -21); }, IDYES, {}, with(horizontal, a, i, -21)},
        {"vertical, a value edited outside", true, false,
         [&](QStringList& rows) { SetRowValue(rows, cid(va), cid(vi), -9); }, IDYES, {}, with(vertical, va, vi, -9)},
        {"a new pair after them, はい", false, false,
         [&](QStringList& rows) { SetRowValue(rows, cid(a), cid(i), -22); newRow(rows); }, IDYES, asked, with(horizontal, a, i, -22)},
        {"a new pair after them, いいえ", false, false,
         [&](QStringList& rows) { SetRowValue(rows, cid(a), cid(i), -23); newRow(rows); }, IDNO, asked, horizontal},
        {"a new pair added, はい", false, true,
         [&](QStringList& rows) { SetRowValue(rows, cid(a), cid(i), -24); newRow(rows); }, IDYES, asked, with(horizontal, a, i, -24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString list = m_dir.filePath(QStringLiteral("list.txt"));
        QFile::remove(list);
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            ASSERT_TRUE(NothingShown());
            auto* page = sheet->findChild<CCharKerningPage*>();
            ASSERT_NE(page, nullptr);
            QTest::mouseClick(Control<QRadioButton>(page, c.vertical ? 1237 : 1236), Qt::LeftButton);
            AnswerFileDialog(sheet, list, false);
            QTest::mouseClick(Control<QPushButton>(page, 1292), Qt::LeftButton);
            ASSERT_TRUE(NothingShown());
            EditListFile(list, c.edit);

            auto& recorder = MessageRecorder::instance();
            if (c.append)
                recorder.scriptAnswers({c.answer});
            else
                recorder.scriptAnswers({IDYES, c.answer});
            AnswerFileDialog(sheet, list, c.append);
            QTest::mouseClick(Control<QPushButton>(page, 1293), Qt::LeftButton);
            const auto messages = recorder.messages();
            recorder.clear();
            ASSERT_EQ(messages.size(), size_t(c.append ? 0 : 1) + (c.asked.isEmpty() ? 0 : 1));
            if (!c.asked.isEmpty())
                EXPECT_TRUE(messages.back().text.contains(c.asked)) << messages.back().text.toStdString();
            EXPECT_EQ(page->Work().Pairs(c.vertical), c.imported);
            EXPECT_EQ(page->Work().Pairs(!c.vertical), c.vertical ? horizontal : vertical);
            EXPECT_EQ(Control<QAbstractItemView>(sheet, 1374)->model()->rowCount(), int(c.imported.size()));
            Click(sheet, "cancel");
        });
        EXPECT_EQ(FlattenPairStore(m_doc->m_kern), horizontal);
    }
}

// The font's own list imported in place of its pairs leaves it as read: it
// is not marked, and Ctrl+S writes its 16,380 pairs back, as fontTools reads
// them. A list whose values were edited outside (two hundred of them and
// あ-い's) comes back whole and saves as edited.
TEST_F(OverfullKerning, ImportedListsSaveWithEveryPairTheyHold)
{
    const KernPairList horizontal = FlattenPairStore(m_doc->m_kern);
    const KernPairList vertical = FlattenPairStore(m_doc->m_vkrn);
    const uint16_t a = G(u'あ'), i = G(u'い');
    const auto cid = [this](uint16_t glyph) { return m_doc->CidOfGlyph(glyph); };
    const auto importEdited = [&](const std::function<void(QStringList&)>& edit) {
        const QString list = m_dir.filePath(QStringLiteral("list.txt"));
        QFile::remove(list);
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            MessageRecorder::instance().clear();
            auto* page = sheet->findChild<CCharKerningPage*>();
            AnswerFileDialog(sheet, list, false);
            QTest::mouseClick(Control<QPushButton>(page, 1292), Qt::LeftButton);
            EditListFile(list, edit);
            MessageRecorder::instance().scriptAnswers({IDYES});
            AnswerFileDialog(sheet, list, false);
            QTest::mouseClick(Control<QPushButton>(page, 1293), Qt::LeftButton);
            EXPECT_TRUE(ShownAlone(QStringLiteral("既存のデータは全て削除され")));
            Click(sheet, "ok");
        });
    };

    importEdited([](QStringList&) {});
    EXPECT_FALSE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(PairsOnDiskAre(m_doc->GetPathName(), horizontal, vertical));

    KernPairList edited = horizontal;
    importEdited([&](QStringList& rows) {
        for (qsizetype n = rows.size() - 200; n < rows.size(); ++n) {
            QStringList fields = rows[n].split(u'\t');
            SetKernPair(edited, m_doc->GlyphOfCid(fields[0].toUInt()), m_doc->GlyphOfCid(fields[2].toUInt()), -51);
            fields[4] = QStringLiteral("-51");
            rows[n] = fields.join(u'\t');
        }
        SetRowValue(rows, cid(a), cid(i), -20);
    });
    SetKernPair(edited, a, i, -20);
    ASSERT_EQ(edited.size(), horizontal.size());
    EXPECT_TRUE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(PairsOnDiskAre(m_doc->GetPathName(), edited, vertical));
}

// The kana font whose lookups leave room in the LookupList's reach for one
// new lookup of two subtables, not for a second lookup.
class KanaBrimKerning : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "kana-lookups-brim.otf"; }
};

// A pair typed on the per-character page takes that room: the save adds
// one kern lookup, just within reach, and the value goes through. A
// vertical pair typed next would need a second lookup, just past reach: it
// is refused at the key that makes it, naming the pair and the language
// systems that would kern it. OK and Ctrl+S: the saved font holds every
// lookup of the source as it was and shapes the typed pair as typed under
// every script, as fontTools and hb-shape read it.
TEST_F(KanaBrimKerning, APairJustWithinReachSavesAndOneJustPastItIsRefusedWhenMade)
{
    const uint16_t a = G(u'あ'), i = G(u'い');
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        TypeInto(sheet, 1372, QStringLiteral("-30"));
        EXPECT_TRUE(NothingShown());
        QTest::mouseClick(Control<QRadioButton>(page, 1237), Qt::LeftButton);
        ASSERT_TRUE(page->IsVertical());
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        TypeInto(sheet, 1372, QStringLiteral("-20"));
        EXPECT_TRUE(ShownAlone(kCapacity + QStringLiteral("あ と い のペアは追加しませんでした。")));
        EXPECT_TRUE(page->Work().Pairs(true).empty());
        Click(sheet, "ok");
    });
    EXPECT_TRUE(NothingShown());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(OnlyTheEditDiffers(FixturePath(QStringLiteral("kana-lookups-brim.otf")), m_doc->GetPathName(),
                                   {LookupEdit{"kern", a, i, QList<int>{-30}}}));
}

// In the small Japanese font (pairs and class sets): OK without an edit, and
// OK after values and a class pair were changed and changed back, leave the
// font unmarked; a change kept marks it and shows in the title.
TEST_F(KerningSheetOnFrameTest, OkMarksTheFontOnlyWhenItsKerningChanged)
{
    ASSERT_FALSE(m_doc->m_kernClasses.empty());
    const auto retypeClassValue = [](QWidget* sheet, const QString& text) {
        ShowKerningTab(sheet, 1);
        auto* pairs = Control<QAbstractItemView>(sheet, 1398);
        ASSERT_GT(RowCount(pairs), 0);
        pairs->setCurrentIndex(pairs->model()->index(0, 0));
        TypeInto(sheet, 1403, text);
        ShowKerningTab(sheet, 0);
    };
    const struct {
        const char* name;
        std::function<void(QWidget*)> edit;
        bool changed;
    } cases[] = {
        {"nothing typed", [](QWidget*) {}, false},
        {"a pair shown, its value unchanged",
         [](QWidget* sheet) { TypeInto(sheet, 1385, QStringLiteral("AV")); }, false},
        {"a pair added and taken out again",
         [](QWidget* sheet) {
             TypeInto(sheet, 1385, QStringLiteral("XZ"));
             TypeInto(sheet, 1372, QStringLiteral("-40"));
             TypeInto(sheet, 1372, QStringLiteral("0"));
         },
         false},
        {"a class value changed and changed back",
         [&](QWidget* sheet) {
             ShowKerningTab(sheet, 1);
             auto* pairs = Control<QAbstractItemView>(sheet, 1398);
             ASSERT_GT(RowCount(pairs), 0);
             const QString old = CellText(pairs, 0, 2);
             retypeClassValue(sheet, QStringLiteral("-321"));
             retypeClassValue(sheet, old);
         },
         false},
        {"a pair added", [](QWidget* sheet) {
             TypeInto(sheet, 1385, QStringLiteral("XZ"));
             TypeInto(sheet, 1372, QStringLiteral("-40"));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GposStoreSnapshot before = m_doc->CurrentGposStores();
        ASSERT_FALSE(m_doc->IsModified());
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            c.edit(sheet);
            Click(sheet, "ok");
        });
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(m_doc->IsModified(), c.changed);
        EXPECT_EQ(main().windowTitle().startsWith(u'*'), c.changed);
        EXPECT_EQ(m_doc->CurrentGposStores() == before, !c.changed);
    }
}

// The font keeps 4,096 lookups, which a save writes as the font holds them:
// opened, the sheet gives no notice; a class pair added with 追加,
// horizontal and vertical, is taken, and Ctrl+S saves it.
class ManyLookupsKerning : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "keep-many-lookups.otf"; }
};

TEST_F(ManyLookupsKerning, AClassPairAddedIsTakenAndSaved)
{
    const GposStoreSnapshot before = m_doc->CurrentGposStores();
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        ASSERT_TRUE(NothingShown());
        ShowKerningTab(sheet, 1);
        auto* page = sheet->findChild<CGroupKerningPage*>();
        ASSERT_NE(page, nullptr);
        for (const bool vertical : {false, true}) {
            SCOPED_TRACE(vertical ? "vertical" : "horizontal");
            QTest::mouseClick(Control<QRadioButton>(page, vertical ? 1237 : 1236), Qt::LeftButton);
            AddToFirstSideGroup(sheet, page, QStringLiteral("あか"), true);
            AddClassPair(sheet, page, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-30"));
            EXPECT_TRUE(NothingShown());
            EXPECT_EQ(RowCount(Control<QAbstractItemView>(page, 1398)), 1);
        }
        Click(sheet, "ok");
    });
    EXPECT_NE(m_doc->CurrentGposStores(), before);
    EXPECT_TRUE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
}

// The small Japanese font whose lookups reach to the brim of its
// LookupList's 16-bit offsets, with room for one new lookup of one subtable.
class FullSmallFontKerning : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "aj1-lookups-brim.otf"; }
};

// A refused pair is named by what the user can read: a glyph whose
// character leaves no mark (a space, an ideographic space, a no-break
// space) or that no code maps to by its CID; a glyph with a visible
// character by that character, even where it draws no outline.
TEST_F(FullSmallFontKerning, ARefusedPairNamesBlankGlyphsByTheirCid)
{
    // The font's pairs fill what a save can store.
    StorePairList(PairsUpToCapacity(*m_doc, m_doc->CurrentGposStores(), 200), m_doc->m_kern);
    uint16_t unmapped = 1000;
    while (unmapped < m_doc->m_maxp.numGlyphs && m_doc->GlyphToUnicode(unmapped) != 0)
        ++unmapped;
    ASSERT_LT(unmapped, m_doc->m_maxp.numGlyphs);
    const struct {
        QString typed;
        QString named;
    } cases[] = {
        {QStringLiteral("あ "), QStringLiteral("あ と CID=1(U+0020)")},
        {QStringLiteral("\u3000あ"), QStringLiteral("CID=633(U+3000) と あ")},
        {QStringLiteral("\u00A0\u3000"), QStringLiteral("CID=%1(U+%2) と CID=633(U+3000)")
                                             .arg(G(u'\u00A0'))
                                             .arg(QString::number(m_doc->GlyphToUnicode(G(u'\u00A0')), 16).toUpper().rightJustified(4, u'0'))},
        {QStringLiteral("@%1;あ").arg(unmapped), QStringLiteral("CID=%1 と あ").arg(unmapped)},
    };
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            TypeInto(sheet, 1385, c.typed);
            ASSERT_TRUE(Control<QLineEdit>(sheet, 1372)->isVisible());
            TypeInto(sheet, 1372, QStringLiteral("-5"));
            EXPECT_TRUE(ShownAlone(kCapacity + c.named + QStringLiteral(" のペアは追加しませんでした。")));
        }
        Click(sheet, "cancel");
    });
}

} // namespace
