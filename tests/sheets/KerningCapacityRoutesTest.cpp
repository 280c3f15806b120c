// A font whose kerning fills what its GPOS can store refuses every further
// addition where the user makes it, before anything changes, and says why:
// a pair typed or pasted on the per-character page, a pair of the other
// orientation than the unsaved pairs that fill the table, and a class pair
// on the class page. The kana font's GPOS holds lookups up to the reach of
// its LookupList's 16-bit offsets, leaving room for one new lookup of two
// subtables, which 'kern' and 'vkrn' share; its pairs come from a list import,
// answered with the leading pairs that fit, so that they are unsaved work of
// the page when the next addition is asked for.

#include "KerningSheetDriver.h"
#include "sheets/CharKerningWork.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

const QString kCapacity = QStringLiteral("GPOSデータがフォントの格納容量をオーバーし");

// Every pair of the kana font's glyphs 1–213, more than its GPOS can hold.
// The glyphs named by their CIDs, as the list's columns hold them.
QByteArray KanaPairList(const CKivrelDoc& doc)
{
    QByteArray text;
    for (int first = 1; first <= 213; ++first)
        for (int second = 1; second <= 213; ++second)
            text += QByteArray::number(doc.CidOfGlyph(uint16_t(first))) + "\t\"\"\t" +
                    QByteArray::number(doc.CidOfGlyph(uint16_t(second))) + "\t\"\"\t-" +
                    QByteArray::number(1 + (first + second) % 60) + "\r\n";
    return text;
}

class KerningCapacityRoutes : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ResetKerningSettings();
        m_doc = OpenKerningFont(FixturePath(QStringLiteral("kana-lookups-brim.otf")));
        m_list = m_dir.filePath(QStringLiteral("pairs.txt"));
        QFile file(m_list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(KanaPairList(*m_doc));
    }
    uint16_t G(char16_t c) const { return GlyphOf(*m_doc, c); }
    // A class set of one pair: あ's class 1 before い's class 1, -30.
    KerningClassPairValues ClassSetAI() const
    {
        KerningClassPairValues set;
        set.coverage = {G(u'あ')};
        set.firstClasses = {{G(u'あ'), G(u'あ'), 1}};
        set.secondClasses = {{G(u'い'), G(u'い'), 1}};
        set.values = {{1, 1, -30}};
        return set;
    }
    // The list imported on the page in the orientation shown, the leading
    // pairs that fit taken; the messages are cleared.
    void ImportToCapacity(QWidget* dialog, CKerningSheet& sheet)
    {
        recorder().scriptAnswers({IDYES});
        AnswerFileDialog(dialog, m_list, false);
        QTest::mouseClick(Control<QPushButton>(&sheet.m_charPage, 1293), Qt::LeftButton);
        ASSERT_EQ(recorder().messages().size(), 1u);
        ASSERT_TRUE(recorder().messages()[0].text.contains(kCapacity));
        ASSERT_GT(sheet.m_charPage.Work().Pairs(sheet.m_charPage.IsVertical()).size(), 1000u);
        recorder().clear();
    }
    // The one message shown says the pair of those characters was not added.
    ::testing::AssertionResult RefusedPair(const QString& characters)
    {
        const auto& messages = recorder().messages();
        const QString wanted = QStringLiteral("%1 と %2 のペアは追加しませんでした。").arg(characters[0]).arg(characters[1]);
        if (messages.size() != 1 || !messages[0].text.contains(kCapacity) || !messages[0].text.contains(wanted))
            return ::testing::AssertionFailure() << messages.size() << " messages, the first: "
                                                 << (messages.empty() ? std::string() : messages[0].text.toStdString());
        recorder().clear();
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<CKivrelDoc> m_doc;
    QTemporaryDir m_dir;
    QString m_list;
};

// The pair typed by hand after the import is refused with the reason, the
// page keeps its pairs and its value box says no value; a pair whose value
// only changes is no addition and goes through; after OK the font saves.
TEST_F(KerningCapacityRoutes, ATypedOrPastedPairPastTheCapacityIsRefusedAndTheFontStillSaves)
{
    KernPairList imported;
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        CCharKerningPage& page = sheet.m_charPage;
        ImportToCapacity(d, sheet);
        imported = page.Work().Pairs(false).ToList();
        auto* list = Control<QAbstractItemView>(&page, 1374);
        const int rows = RowCount(list);

        // The leading rows that fit stop well before the first glyph ヷ.
        ASSERT_LT(imported.back().first, G(u'ヷ'));
        TypeInto(d, 1385, QStringLiteral("ヷヸ"));
        // One key: each key that would add the pair is refused.
        TypeInto(d, 1372, QStringLiteral("7"));
        EXPECT_TRUE(RefusedPair(QStringLiteral("ヷヸ")));
        EXPECT_EQ(page.Work().Pairs(false), imported);
        EXPECT_EQ(RowCount(list), rows);
        EXPECT_EQ(Control<QLineEdit>(&page, 1372)->text(), QString());

        // Pasted in one piece, the same.
        PasteInto(Control<QLineEdit>(&page, 1372), QStringLiteral("-40"));
        EXPECT_TRUE(RefusedPair(QStringLiteral("ヷヸ")));
        EXPECT_EQ(page.Work().Pairs(false), imported);

        // A pair held already takes its new value.
        const KernFlatData held = imported.front();
        PasteInto(Control<QLineEdit>(&page, 1385), QStringLiteral("@%1;@%2;").arg(held.first).arg(held.second));
        TypeInto(d, 1372, QStringLiteral("-77"));
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(page.Work().Pairs(false).front().value, -77);
        imported.front().value = -77;
        Click(d, "ok");
    });
    EXPECT_EQ(FlattenPairStore(m_doc->m_kern), imported);
    recorder().clear();
    ASSERT_TRUE(m_doc->WriteFontFile(m_dir.filePath(QStringLiteral("saved.otf"))));
    EXPECT_TRUE(NothingShown());
}

// The vertical pairs that fill the table are unsaved work of the page; a
// horizontal pair asked for after them is refused all the same, and Cancel
// leaves the document as it was.
TEST_F(KerningCapacityRoutes, TheOtherOrientationsUnsavedPairsCount)
{
    const auto kernBefore = m_doc->m_kern;
    const auto vkrnBefore = m_doc->m_vkrn;
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        CCharKerningPage& page = sheet.m_charPage;
        QTest::mouseClick(Control<QRadioButton>(&page, 1237), Qt::LeftButton);
        ASSERT_TRUE(page.IsVertical());
        ImportToCapacity(d, sheet);
        QTest::mouseClick(Control<QRadioButton>(&page, 1236), Qt::LeftButton);
        ASSERT_FALSE(page.IsVertical());
        const KernPairList horizontal = page.Work().Pairs(false).ToList();

        TypeInto(d, 1385, QStringLiteral("かさ"));
        PasteInto(Control<QLineEdit>(&page, 1372), QStringLiteral("-20"));
        EXPECT_TRUE(RefusedPair(QStringLiteral("かさ")));
        EXPECT_EQ(page.Work().Pairs(false), horizontal);
        Click(d, "cancel");
    });
    EXPECT_EQ(m_doc->m_kern, kernBefore);
    EXPECT_EQ(m_doc->m_vkrn, vkrnBefore);
}

// With the lists filled by the per-character page's unsaved pairs, a group
// edit that makes a class set larger only grows the class subtable, which
// the save writes where it was: it goes through, and the font saves.
TEST_F(KerningCapacityRoutes, AGroupEditThatAddsNoSubtableGoesThroughWithTheListsFull)
{
    const KerningClassPairValues set = ClassSetAI();
    m_doc->m_kernClasses = {set};
    std::vector<KerningClassPairValues> edited;
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ImportToCapacity(d, sheet);
        ShowKerningTab(d, 1);
        QWidget* page = &sheet.m_groupPage;
        ASSERT_EQ(RowCount(Control<QAbstractItemView>(page, 1398)), 1);
        AddToFirstSideGroup(d, page, QStringLiteral("かさたなは"));
        EXPECT_TRUE(NothingShown());
        ASSERT_EQ(sheet.m_groupPage.Sets().size(), 1u);
        EXPECT_EQ(sheet.m_groupPage.Sets()[0].coverage.size(), set.coverage.size() + 5);
        edited = sheet.m_groupPage.Sets();
        Click(d, "ok");
    });
    EXPECT_EQ(m_doc->m_kernClasses, edited);
    ASSERT_TRUE(m_doc->WriteFontFile(m_dir.filePath(QStringLiteral("saved.otf"))));
    EXPECT_TRUE(NothingShown());
}

// The class page's unsaved group edit takes the room the font had left; a
// pair typed on the per-character page after it is refused.
TEST_F(KerningCapacityRoutes, TheClassPagesUnsavedGroupsCount)
{
    const KerningClassPairValues set = ClassSetAI();
    m_doc->m_kernClasses = {set};
    // The set as the edit below leaves it: five more first glyphs, in class 1.
    KerningClassPairValues edited = set;
    for (char16_t c : u"かさたなは") {
        if (c == 0)
            continue;
        edited.coverage.push_back(G(c));
        edited.firstClasses.push_back({G(c), G(c), 1});
    }
    // The document's pairs fill the table as it will be after the edit.
    GposStoreSnapshot stores = m_doc->CurrentGposStores();
    stores.kernClasses = {edited};
    StorePairList(PairsUpToCapacity(*m_doc, stores, 200), m_doc->m_kern);
    const auto kernBefore = m_doc->m_kern;

    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        AddToFirstSideGroup(d, &sheet.m_groupPage, QStringLiteral("かさたなは"));
        EXPECT_TRUE(NothingShown());
        ASSERT_EQ(sheet.m_groupPage.Sets().size(), 1u);
        ASSERT_EQ(sheet.m_groupPage.Sets()[0], edited);

        ShowKerningTab(d, 0);
        CCharKerningPage& page = sheet.m_charPage;
        const KernPairList horizontal = page.Work().Pairs(false).ToList();
        TypeInto(d, 1385, QStringLiteral("ヷヸ"));
        PasteInto(Control<QLineEdit>(&page, 1372), QStringLiteral("-20"));
        EXPECT_TRUE(RefusedPair(QStringLiteral("ヷヸ")));
        EXPECT_EQ(page.Work().Pairs(false), horizontal);

        // A list of that one pair, added by an import, is asked about:
        // answered No, nothing comes in.
        QFile list(m_dir.filePath(QStringLiteral("one.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QByteArray::number(m_doc->CidOfGlyph(G(u'ヷ'))) + "\t\"\"\t" +
                   QByteArray::number(m_doc->CidOfGlyph(G(u'ヸ'))) + "\t\"\"\t-20\r\n");
        list.close();
        recorder().scriptAnswers({IDNO});
        AnswerFileDialog(d, list.fileName(), true);
        QTest::mouseClick(Control<QPushButton>(&page, 1293), Qt::LeftButton);
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages()[0].text.contains(kCapacity));
        recorder().clear();
        EXPECT_EQ(page.Work().Pairs(false), horizontal);
        Click(d, "ok");
    });
    EXPECT_EQ(m_doc->m_kern, kernBefore);
    ASSERT_TRUE(m_doc->WriteFontFile(m_dir.filePath(QStringLiteral("saved.otf"))));
}

// The vertical pairs that fill the table are unsaved work of the
// per-character page; a class pair added with 追加 after them, which makes
// the first class set a subtable of its own, is refused, the page keeping
// no pair; after OK the font saves.
TEST_F(KerningCapacityRoutes, AClassPairAddedAfterTheOtherPagesUnsavedVerticalPairsIsRefused)
{
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        QTest::mouseClick(Control<QRadioButton>(&sheet.m_charPage, 1237), Qt::LeftButton);
        ImportToCapacity(d, sheet);
        ShowKerningTab(d, 1);
        QWidget* page = &sheet.m_groupPage;
        // A first-side group alone kerns nothing: it takes no room.
        AddToFirstSideGroup(d, page, QStringLiteral("あ"), true);
        EXPECT_TRUE(NothingShown());
        AddClassPair(d, page, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-20"));
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().messages()[0].text.contains(kCapacity));
        EXPECT_TRUE(recorder().messages()[0].text.contains(
            QStringLiteral("左側グループ番号=1 と右側グループ番号=0 の組み合わせは追加しませんでした。")));
        recorder().clear();
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(page, 1398)), 0);
        ASSERT_EQ(sheet.m_groupPage.Sets().size(), 1u);
        EXPECT_TRUE(sheet.m_groupPage.Sets()[0].values.empty());
        Click(d, "ok");
    });
    EXPECT_TRUE(m_doc->m_kernClasses.empty());
    ASSERT_TRUE(m_doc->WriteFontFile(m_dir.filePath(QStringLiteral("saved.otf"))));
    EXPECT_TRUE(NothingShown());
}

} // namespace
