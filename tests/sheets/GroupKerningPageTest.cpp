// The class kerning page as the user meets it: the sets, the class pairs
// and their glyphs, the group editor's effect on the set, and sets that must
// keep kerning after OK (checked by shaping the saved font).

#include "KerningShaping.h"
#include "KerningSheetDriver.h"

#include "sheets/KerningPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Drives the class kerning page through its widgets, found by control id, and compares what they
// show, and what OK leaves in the document, with stores each test sets up. A test alters the
// document's stores or the settings first, since the sheet is opened over them; RunKerningSheet
// then hands the open dialog and sheet to a lambda that ends by clicking OK or Cancel. Checks on
// the stores follow once the sheet is closed. SetUp gives each test its own document, so edits do
// not carry over. The last test also writes the font and measures the kerning in shaped text.
class GroupKerningPageTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        // Some tests write settings such as Vertical and EnableSetButton and do not put them back;
        // the reset keeps them from deciding how the next test's page opens.
        ResetKerningSettings();
        m_doc = OpenAj1Small();
    }
    // Glyph numbers are looked up in the open font rather than written out, so this works only
    // once m_doc is set.
    uint16_t G(char16_t c) const { return GlyphOf(*m_doc, c); }
    // Lookups start at the page because an id can occur elsewhere too: 1403 is the value box both
    // here and in the dialog that adds a pair.
    static QWidget* Page(CKerningSheet& sheet) { return &sheet.m_groupPage; }
    std::unique_ptr<CKivrelDoc> m_doc;
    QTemporaryDir m_dir;
};

TEST_F(GroupKerningPageTest, AFontWithoutClassKerningShowsSetOneAndKeepsItsStoresEmpty)
{
    m_doc->m_kernClasses.clear();
    m_doc->m_vkrnClasses.clear();
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        // The list offers one set although the stores hold none. That row exists on the page
        // alone: OK must not write it back as an empty set, which the checks after the sheet
        // closes confirm.
        EXPECT_EQ(Control<QListWidget>(Page(sheet), 1397)->count(), 1);
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(Page(sheet), 1398)), 0);
        // isHidden() speaks of the button's own state, while isVisible() would also depend on
        // whether its ancestors are shown.
        for (int id : {1292, 1293, 1394, 1418})
            EXPECT_TRUE(Control<QPushButton>(Page(sheet), id)->isHidden()) << id;
        Click(d, "ok");
    });
    EXPECT_TRUE(m_doc->m_kernClasses.empty());
    EXPECT_TRUE(m_doc->m_vkrnClasses.empty());
}

TEST_F(GroupKerningPageTest, SetButtonsShowOnlyWhenEnabledExactly)
{
    WriteSettingDword(QStringLiteral("GroupKerningPage"), QStringLiteral("EnableSetButton"), 1);
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        for (int id : {1292, 1293, 1394, 1418})
            EXPECT_FALSE(Control<QPushButton>(Page(sheet), id)->isHidden()) << id;
        Click(d, "cancel");
    });
}

TEST_F(GroupKerningPageTest, StoredVerticalShowsTheVerticalTextsAndAnEmptySet)
{
    WriteSettingDword(QStringLiteral("GroupKerningPage"), QStringLiteral("Vertical"), 1);
    // Only the vertical store is emptied. The horizontal one still holds sets, so an empty pair
    // list proves that the page reads the store of the stored orientation.
    m_doc->m_vkrnClasses.clear();
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        QWidget* page = Page(sheet);
        EXPECT_EQ(Control<QPushButton>(page, 1401)->text(), QStringLiteral("上側グループ編集(&G)..."));
        EXPECT_EQ(Control<QPushButton>(page, 1402)->text(), QStringLiteral("下側グループ編集(&T)..."));
        EXPECT_EQ(Control<QLabel>(page, 1422)->text(), QStringLiteral("上側グループのグリフのCID(&C)"));
        EXPECT_EQ(Control<QLabel>(page, 1423)->text(), QStringLiteral("下側グループのグリフのCID(&D)"));
        EXPECT_EQ(Control<QListWidget>(page, 1397)->count(), 1);
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(page, 1398)), 0);
        // With no pair to select, the preview has no text to lay out.
        EXPECT_TRUE(sheet.m_groupPage.Preview()->CurrentLayout().plain.empty());
        Click(d, "ok");
    });
    EXPECT_TRUE(m_doc->m_vkrnClasses.empty());
    // OK in the vertical orientation must leave the horizontal sets in the document.
    EXPECT_FALSE(m_doc->m_kernClasses.empty());
}

TEST_F(GroupKerningPageTest, ClassZeroListsEveryGlyphNoRangeCovers)
{
    KerningClassPairValues set;
    // The coverage names the first glyphs the set applies to; a covered glyph in no first range
    // belongs to first class 0.
    set.coverage = {G(u'L')};
    set.firstClasses = {{G(u'L'), G(u'L'), 1}};
    set.secondClasses = {{G(u'V'), G(u'W'), 1}};
    // First class, second class, value: L before any glyph outside V–W gets -45.
    set.values = {{1, 0, -45}};
    m_doc->m_kernClasses = {set};
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        // The pair selected on opening has second class 0, which is everything outside the ranges.
        // The one range V–W takes two glyphs, hence the glyph count less 2.
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(Page(sheet), 1399)), int(m_doc->m_maxp.numGlyphs) - 2);
        // The first side of the same pair is class 1, which holds L alone.
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(Page(sheet), 1400)), 1);
        Click(d, "cancel");
    });
}

TEST_F(GroupKerningPageTest, GroupsKeepTheFilesClassNumbersAndShowTheirGlyphsAtOnce)
{
    // Class 0 of the first side holds no covered glyph; its record still
    // carries a value, as some fonts write it.
    KerningClassPairValues set;
    set.coverage = {G(u'L'), G(u'T')};
    set.firstClasses = {{G(u'L'), G(u'L'), 1}, {G(u'T'), G(u'T'), 2}};
    set.secondClasses = {{G(u'V'), G(u'W'), 1}};
    set.values = {{0, 1, -5}, {1, 1, -45}, {2, 1, -30}};
    m_doc->m_kernClasses = {set};
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        auto* pairs = Control<QAbstractItemView>(Page(sheet), 1398);
        ASSERT_EQ(RowCount(pairs), 3);
        // The rows carry the class numbers 0, 1 and 2 as stored; numbering the groups from 1 would
        // show 1, 2 and 3.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(CellText(pairs, row, 0), QString::number(row));
        auto* firstGlyphs = Control<QAbstractItemView>(Page(sheet), 1400);
        // Row 0 is left out because its first class has no covered glyph to compare.
        for (const auto& [row, glyph] : {std::pair{1, G(u'L')}, std::pair{2, G(u'T')}}) {
            pairs->setCurrentIndex(pairs->model()->index(row, 0));
            // Read straight after the selection changes, with no wait between, so the glyph list
            // has to be refilled by the selection itself.
            ASSERT_EQ(RowCount(firstGlyphs), 1) << row;
            // The space after the number ends the match; without it glyph 5 would also accept a
            // row for glyph 53.
            EXPECT_TRUE(CellText(firstGlyphs, 0, 0).startsWith(QString::number(glyph) + QLatin1Char(' '))) << row;
        }
        Click(d, "cancel");
    });
}

TEST_F(GroupKerningPageTest, ClassZeroHoldingGlyphsKeepsTheFilesNumbersUnlessTheFontIsReadOnly)
{
    // A kerns through first class 0: it is covered and lies in no range.
    KerningClassPairValues set;
    set.coverage = {G(u'A'), G(u'L'), G(u'T')};
    set.firstClasses = {{G(u'L'), G(u'L'), 1}, {G(u'T'), G(u'T'), 2}};
    set.secondClasses = {{G(u'V'), G(u'W'), 1}};
    set.values = {{0, 1, -5}, {1, 1, -45}, {2, 1, -30}};
    // One way of opening the same set, with the first group number expected in each row and the
    // glyph count that selecting the row must show.
    struct Case {
        bool editable;
        QStringList numbers;
        std::vector<int> firstCounts; // glyphs listed for each row's first group
    };
    const Case cases[] = {
        // Class 0 of the first side lists what it kerns: the covered A.
        {true, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, {1, 1, 1}},
        // A font that cannot be saved shows class 0 as a group of its own.
        {false, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        m_doc->m_bEditable = c.editable;
        // Both passes use one document, so the set is stored afresh before each opening.
        m_doc->m_kernClasses = {set};
        RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
            ShowKerningTab(d, 1);
            auto* pairs = Control<QAbstractItemView>(Page(sheet), 1398);
            auto* firstGlyphs = Control<QAbstractItemView>(Page(sheet), 1400);
            ASSERT_EQ(RowCount(pairs), 3);
            for (int row = 0; row < 3; ++row) {
                pairs->setCurrentIndex(pairs->model()->index(row, 0));
                // For the stored first classes 0, 1 and 2, an editable font shows the same
                // numbers, while a read-only one shows each raised by one: 1, 2 and 3. The glyphs
                // listed stay the same in both.
                EXPECT_EQ(CellText(pairs, row, 0), c.numbers[row]) << c.editable << " row " << row;
                EXPECT_EQ(RowCount(firstGlyphs), c.firstCounts[size_t(row)]) << c.editable << " row " << row;
            }
            Click(d, "cancel");
        });
    }
}

TEST_F(GroupKerningPageTest, PairsAreAddedInOrderAndDeletedAfterAsking)
{
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        QWidget* page = Page(sheet);
        auto* pairs = Control<QAbstractItemView>(page, 1398);
        // The handler is set up before the click that opens the dialog, because the dialog is
        // modal and has to be filled and closed before the test can go on.
        WhenModal(
            [](QWidget* dialog) {
                auto* first = Control<QComboBox>(dialog, 1410);
                auto* second = Control<QComboBox>(dialog, 1411);
                // The entry is found by its text, since its position in the box need not equal the
                // group number.
                first->setCurrentIndex(first->findText(QStringLiteral("2")));
                second->setCurrentIndex(second->findText(QStringLiteral("1")));
                PasteInto(Control<QLineEdit>(dialog, 1403), QStringLiteral("-12"));
                Click(dialog, "ok");
            },
            d);
        QTest::mouseClick(Control<QPushButton>(page, 1395), Qt::LeftButton);
        // The sample set starts with three pairs; 2/1 was the one missing. Rows are sorted by
        // first and then second group, so the new pair lands between 1/2 and 2/2 and becomes the
        // selected one.
        ASSERT_EQ(RowCount(pairs), 4);
        EXPECT_EQ(SelectedRow(pairs), 2); // (1,1) (1,2) (2,1) (2,2)
        EXPECT_EQ(CellText(pairs, 2, 2), QStringLiteral("-12"));
        EXPECT_EQ(Control<QLineEdit>(page, 1403)->text(), QStringLiteral("-12"));

        // The answer has to be scripted before the click that asks. No must leave all four rows in
        // place.
        recorder().scriptAnswers({IDNO});
        QTest::mouseClick(Control<QPushButton>(page, 1396), Qt::LeftButton);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("左側グループ番号=2 と右側グループ番号=1 の組み合わせは削除されます。\nよろしいですか？")));
        EXPECT_EQ(RowCount(pairs), 4);
        recorder().scriptAnswers({IDYES});
        QTest::mouseClick(Control<QPushButton>(page, 1396), Qt::LeftButton);
        recorder().clear();
        EXPECT_EQ(RowCount(pairs), 3);
        // With 2/1 gone, 2/2 moves up into row 2, so the selection keeps its row and lands on the
        // next pair.
        EXPECT_EQ(SelectedRow(pairs), 2);
        Click(d, "ok");
    });
    // The pair added and deleted again leaves the store with as many pairs as it began with.
    EXPECT_EQ(m_doc->m_kernClasses[0].values.size(), 3u);
}

// The same addition by keys alone: Alt+A on the page, then each label's key
// and a typed value; the vertical texts name the same fields.
TEST_F(GroupKerningPageTest, TheAddDialogIsFilledThroughItsLabelsKeysInBothOrientations)
{
    // The Alt keys that reach the first and second group boxes; they differ because the vertical
    // labels have other texts. The value's key, K, serves both.
    const struct {
        bool vertical;
        Qt::Key first, second;
    } cases[] = {{false, Qt::Key_L, Qt::Key_R}, {true, Qt::Key_U, Qt::Key_D}};
    // The vertical store gets the same sets, so that both passes start from three pairs and expect
    // the new one in row 2.
    m_doc->m_vkrnClasses = m_doc->m_kernClasses;
    for (const auto& c : cases) {
        WriteSettingDword(QStringLiteral("GroupKerningPage"), QStringLiteral("Vertical"), c.vertical ? 1 : 0);
        RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
            ShowKerningTab(d, 1);
            QWidget* page = Page(sheet);
            auto* pairs = Control<QAbstractItemView>(page, 1398);
            // Tells a finished dialog from one that has not opened yet: in both cases the sheet is
            // the active modal widget, so the wait further down needs this flag as well.
            bool typed = false;
            WhenModal(
                [&](QWidget* dialog) {
                    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
                    // The focus is looked up at each press, because the key before may have moved
                    // it to another control.
                    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::AltModifier) {
                        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                    };
                    press(c.first);
                    EXPECT_EQ(QApplication::focusWidget(), Control<QComboBox>(dialog, 1410));
                    // Typing in a focused combo box picks the entry that starts with the typed
                    // text.
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
                    press(c.second);
                    EXPECT_EQ(QApplication::focusWidget(), Control<QComboBox>(dialog, 1411));
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
                    press(Qt::Key_K);
                    // Selects whatever the value box holds, so that the typed number replaces it
                    // instead of being added to it.
                    press(Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-15"));
                    // Set before Return, which closes the dialog.
                    typed = true;
                    press(Qt::Key_Return, Qt::NoModifier);
                },
                d);
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->isAncestorOf(QApplication::focusWidget()); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return typed && QApplication::activeModalWidget() == d; }));
            ASSERT_EQ(RowCount(pairs), 4) << c.vertical;
            EXPECT_EQ(CellText(pairs, 2, 0), QStringLiteral("2"));
            EXPECT_EQ(CellText(pairs, 2, 1), QStringLiteral("1"));
            EXPECT_EQ(CellText(pairs, 2, 2), QStringLiteral("-15"));
            Click(d, "cancel");
        });
    }
}

TEST_F(GroupKerningPageTest, ValueZeroStaysStored)
{
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        // The value box edits the selected pair, here the first row, without a further button.
        PasteInto(Control<QLineEdit>(Page(sheet), 1403), QStringLiteral("0"));
        EXPECT_EQ(CellText(Control<QAbstractItemView>(Page(sheet), 1398), 0, 2), QStringLiteral("0"));
        Click(d, "ok");
    });
    ASSERT_FALSE(m_doc->m_kernClasses.empty());
    // A value of 0 is a stored pair like any other: 1/1 stays in the set with 0 and is not
    // dropped.
    EXPECT_EQ(m_doc->m_kernClasses[0].values[0], (ClassPairValues{1, 1, 0}));
}

TEST_F(GroupKerningPageTest, DeletingAGroupInTheEditorDropsItsPairs)
{
    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        QWidget* page = Page(sheet);
        // Counted before the edit, so the check afterwards is on the pairs lost.
        const int pairs = RowCount(Control<QAbstractItemView>(page, 1398));
        WhenModal(
            [this](QWidget* editor) {
                recorder().scriptAnswers({IDYES});
                QTest::mouseClick(Control<QPushButton>(editor, 1413), Qt::LeftButton); // group 1, the selected pair's
                recorder().clear();
                Click(editor, "ok");
            },
            d);
        QTest::mouseClick(Control<QPushButton>(page, 1401), Qt::LeftButton);
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(page, 1398)), pairs - 2); // 1/1 and 1/2
        Click(d, "ok");
    });
    ASSERT_EQ(m_doc->m_kernClasses.size(), 1u);
    // The remaining class F is renumbered to 1.
    EXPECT_EQ(m_doc->m_kernClasses[0].values, (std::vector<ClassPairValues>{{1, 2, -40}}));
    // The ranges must be renumbered along with the pairs; if only one of the two changed, F would
    // lose its kerning.
    EXPECT_EQ(m_doc->m_kernClasses[0].firstClasses, (std::vector<OTL_ClassRangeRecord>{{G(u'F'), G(u'F'), 1}}));
}

TEST_F(GroupKerningPageTest, GeneratedSetsKeepKerningAfterEditingAndOk)
{
    // A set whose first-class-0 pair kerns T (in the coverage, in no range),
    // and one whose second side is all class 0.
    KerningClassPairValues classZeroFirst;
    classZeroFirst.coverage = {G(u'T'), G(u'V')};
    classZeroFirst.firstClasses = {{G(u'V'), G(u'V'), 1}};
    classZeroFirst.secondClasses = {{G(u'o'), G(u'o'), 1}};
    // T is covered but in no range, so it is class 0 and gets -70 before o; V, class 1, gets -30.
    classZeroFirst.values = {{0, 1, -70}, {1, 1, -30}};
    KerningClassPairValues classZeroSecond;
    classZeroSecond.coverage = {G(u'L')};
    classZeroSecond.firstClasses = {{G(u'L'), G(u'L'), 1}};
    // No second ranges are given, so every second glyph is class 0 and L gets -45 before any of
    // them, A included.
    classZeroSecond.values = {{1, 0, -45}};
    // Without the glyph pairs, the kerning measured below can come only from the two class sets.
    m_doc->m_kern.clear();
    m_doc->m_kernClasses = {classZeroFirst, classZeroSecond};

    RunKerningSheet(*m_doc, 0, [&](QWidget* d, CKerningSheet& sheet) {
        ShowKerningTab(d, 1);
        QWidget* page = Page(sheet);
        // The first side gets Y in the selected pair's group, V's; T stays
        // in class 0 and keeps its kerning.
        auto* pairs = Control<QAbstractItemView>(page, 1398);
        // Row 1 is the pair 1/1, so the group edited is V's. Row 0 would be class 0, where T is.
        pairs->setCurrentIndex(pairs->model()->index(1, 0));
        AddToFirstSideGroup(d, page, QStringLiteral("Y"));
        Click(d, "ok");
    });
    ASSERT_EQ(m_doc->m_kernClasses.size(), 2u);
    const QString path = m_dir.filePath(QStringLiteral("generated.otf"));
    ASSERT_TRUE(m_doc->WriteFontFile(path));
    // Text, its first glyph and the kerning expected: T keeps -70 from class 0, Y takes -30 from
    // the group it joined, V keeps its -30, and L gets -45 from the second set.
    const struct {
        const char* text;
        char16_t first;
        int kerning;
    } cases[] = {{"To", u'T', -70}, {"Yo", u'Y', -30}, {"Vo", u'V', -30}, {"LA", u'L', -45}};
    for (const auto& c : cases) {
        const std::vector<ShapedGlyph> shaped = Shape(path, QString::fromLatin1(c.text));
        // Two glyphs must come out, so that the first one's advance belongs to the pair's first
        // character.
        ASSERT_EQ(shaped.size(), 2u);
        // Pair kerning changes the advance of the first glyph, so "To" must give T's own width
        // less 70.
        EXPECT_EQ(shaped[0].ax, m_doc->GetAdvanceWidth(G(c.first)) + c.kerning) << c.text;
    }
}

} // namespace
