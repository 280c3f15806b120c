// The group editor, the group-number and glyph dialogs, the class-pair
// dialog and the glyph preview, driven through their controls.

#include "KerningSheetDriver.h"
#include "sheets/AddClassPairValueDlg.h"
#include "sheets/AddGroupDlg.h"
#include "sheets/EditKerningGroupDlg.h"
#include "sheets/GlyphPreviewCtrl.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Exercises the kerning dialogs by queueing an action with WhenModal and then calling exec(),
// which blocks until that action closes the dialog. The action must therefore be queued first and
// must end in a click that really closes the dialog. A nested dialog works the same way: its
// action is queued before the click that opens it. Results are read from the dialog's public
// members after exec() returns, and messages from the recorder. The tests share one font document,
// so a change one of them makes to it stays for the next.
class KerningGroupDialogsTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before each test, while the font is loaded only by the first
        // one.
        RecordedMessagesTest::SetUp();
        if (!s_doc)
            s_doc = OpenAj1Small().release();
    }
    // Runs the editor on the groups; the action ends it.
    int RunEditor(CEditKerningGroupDlg& editor, std::function<void(QWidget*)> action)
    {
        WhenModal(std::move(action));
        return editor.exec();
    }
    // Adds glyphs as text through the editor's "グリフ追加" dialog.
    static void AddGlyphs(QWidget* editor, const QString& text)
    {
        // Queued before the click on 1414, since that click does not return until the glyph dialog
        // has closed.
        WhenModal(
            [text](QWidget* dialog) {
                // Control numbers are unique only within a dialog: 1417 is the text field here but
                // a push button in the group editor.
                Control<QPlainTextEdit>(dialog, 1417)->setPlainText(text);
                Click(dialog, "ok");
            },
            editor);
        QTest::mouseClick(Control<QPushButton>(editor, 1414), Qt::LeftButton);
    }
    // Released from its unique_ptr and not deleted by this class, so it lives until the process
    // ends.
    static CKivrelDoc* s_doc;
};
CKivrelDoc* KerningGroupDialogsTest::s_doc = nullptr;

TEST_F(KerningGroupDialogsTest, GlyphsAlreadyInAnotherGroupStopTheWholeAddition)
{
    CEditKerningGroupDlg editor(*s_doc);
    editor.m_groups = {{1, {10}}, {3, {GlyphOf(*s_doc, u'B')}}};
    editor.m_nRequestedGroup = 1;
    RunEditor(editor, [&](QWidget* d) {
        // B already sits in group 3, so A and C must stay out as well; the final check of group 1
        // finds neither.
        AddGlyphs(d, QStringLiteral("ABC"));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("CID%1のグリフはグループ番号3のグリフとして既に登録されています。")
                                     .arg(GlyphOf(*s_doc, u'B'))));
        // The same glyph typed twice is no conflict: 12 goes in once, without a message.
        AddGlyphs(d, QStringLiteral("@12;@12;"));
        EXPECT_TRUE(NothingShown());
        Click(d, "ok");
    });
    EXPECT_EQ(editor.m_groups.at(1), (std::vector<uint16_t>{10, 12}));
}

TEST_F(KerningGroupDialogsTest, GroupNumbersOutsideTheirRangeAreRefused)
{
    // 0 and 65535 lie just outside the accepted 1 to 65534, and 70000 does not even fit in 16
    // bits.
    for (const char* typed : {"0", "65535", "70000"}) {
        CAddGroupDlg dialog;
        WhenModal([typed](QWidget* d) {
            PasteInto(Control<QLineEdit>(d, 1419), QString::fromLatin1(typed));
            Click(d, "ok");
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("1 から 65534 までの整数を入力してください。"))) << typed;
            // The refusal leaves the dialog open, so the same instance can show that an empty
            // field gets its own message.
            PasteInto(Control<QLineEdit>(d, 1419), QString());
            Click(d, "ok");
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("グループ番号を入力してください。")));
            Click(d, "cancel");
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
}

TEST_F(KerningGroupDialogsTest, DeletingTheLastGroupLeavesOnlyAddGroup)
{
    CEditKerningGroupDlg editor(*s_doc);
    editor.m_groups = {{2, {20}}};
    editor.m_bHideSameAs = true;
    RunEditor(editor, [&](QWidget* d) {
        // The answer to the delete question has to be scripted before the click, because the
        // question comes up during it.
        recorder().scriptAnswers({IDYES});
        QTest::mouseClick(Control<QPushButton>(d, 1413), Qt::LeftButton);
        recorder().clear();
        EXPECT_TRUE(Control<QPushButton>(d, 1412)->isEnabled());
        for (int id : {1413, 1414, 1415, 1417})
            EXPECT_FALSE(Control<QPushButton>(d, id)->isEnabled()) << id;
        // OK is accepted with no groups left, unlike with a group that is present but empty.
        Click(d, "ok");
    });
    EXPECT_TRUE(editor.m_groups.empty());
}

TEST_F(KerningGroupDialogsTest, OkWithAnEmptyGroupSelectsItAndStays)
{
    CEditKerningGroupDlg editor(*s_doc);
    // Group 5 is the empty one; the editor starts on group 1, so ending on 5 shows that OK moved
    // the selection.
    editor.m_groups = {{1, {10}}, {5, {}}, {7, {30}}};
    editor.m_nRequestedGroup = 1;
    RunEditor(editor, [&](QWidget* d) {
        Click(d, "ok");
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("グループ番号5にグリフを追加してください。")));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(editor.CurrentGroup(), 5);
        EXPECT_EQ(Control<QListWidget>(d, 1416)->currentItem()->text(), QStringLiteral("5"));
        Click(d, "cancel");
    });
}

TEST_F(KerningGroupDialogsTest, NewGroupTakesTheSmallestFreeNumber)
{
    CEditKerningGroupDlg editor(*s_doc);
    // 1 and 3 are taken, so the proposed number must fill the gap with 2 rather than continue with
    // 4.
    editor.m_groups = {{1, {10}}, {3, {30}}};
    RunEditor(editor, [&](QWidget* d) {
        WhenModal(
            [](QWidget* dialog) {
                EXPECT_EQ(Control<QLineEdit>(dialog, 1419)->text(), QStringLiteral("2"));
                Click(dialog, "ok");
            },
            d);
        QTest::mouseClick(Control<QPushButton>(d, 1412), Qt::LeftButton);
        EXPECT_EQ(editor.CurrentGroup(), 2);
        EXPECT_FALSE(Control<QPushButton>(d, 1415)->isEnabled());
        // The new group needs a glyph before OK, which refuses empty groups.
        AddGlyphs(d, QStringLiteral("@40;"));
        Click(d, "ok");
    });
    EXPECT_EQ(editor.m_groups.at(2), (std::vector<uint16_t>{40}));
}

TEST_F(KerningGroupDialogsTest, ClassPairValuesWithinTheRangeAreAcceptedAndEmptyMeansZero)
{
    CGroupKerningPage page;
    page.SetDocument(s_doc);
    // Cleared before OnInitDialog so that the page starts without the font's class sets; Sets()[0]
    // is then filled in by hand.
    s_doc->m_kernClasses.clear();
    page.OnInitDialog();
    // Groups for both sides come from the page's current set.
    KerningClassPairValues& set = page.Sets()[0];
    set.firstClasses = {{10, 10, 1}};
    set.secondClasses = {{20, 20, 1}};
    set.coverage = {10};
    // The lower limit itself is accepted and one below it refused; an empty field counts as 0. The
    // stored value is not compared for the refused case.
    const struct {
        const char* value;
        bool accepted;
        int stored;
    } cases[] = {{"-30000", true, -30000}, {"-30001", false, 0}, {"", true, 0}};
    for (const auto& c : cases) {
        // Reload the page's groups for the edited set.
        page.Sets()[0] = set;
        // From the second case on 1236 is already checked, and clicking a checked radio button
        // toggles nothing, so 1237 is clicked first.
        QTest::mouseClick(Control<QRadioButton>(&page, 1237), Qt::LeftButton);
        QTest::mouseClick(Control<QRadioButton>(&page, 1236), Qt::LeftButton);
        CAddClassPairValueDlg dialog(page);
        WhenModal([&](QWidget* d) {
            Control<QComboBox>(d, 1410)->setCurrentIndex(0);
            // Picked by its text, so the test does not depend on where class 1 stands in the list.
            Control<QComboBox>(d, 1411)->setCurrentIndex(Control<QComboBox>(d, 1411)->findText(QStringLiteral("1")));
            PasteInto(Control<QLineEdit>(d, 1403), QString::fromLatin1(c.value));
            Click(d, "ok");
            if (!c.accepted) {
                EXPECT_TRUE(ShownOnce(0, QStringLiteral("カーニング値は-30,000～30,000の間で設定してください。")));
                Click(d, "cancel");
            }
        });
        EXPECT_EQ(dialog.exec() == QDialog::Accepted, c.accepted) << c.value;
        if (c.accepted)
            EXPECT_EQ(dialog.m_nValue, c.stored);
    }
}

TEST_F(KerningGroupDialogsTest, GlyphPreviewOfAFullWidthGlyphFillsTheSquare)
{
    const GlyphPreviewMetrics metrics{880, 120, 1000, 1000, 0, 0, 0};
    // Margins are a tenth of each dimension, 20 and 25. The square takes the smaller remainder,
    // 200 - 2 × 20 = 160, so 1000 units scale by 0.16 and the baseline lies 880 × 0.16 = 140.8
    // below the top margin.
    const GlyphPreviewGeometry g = ComputeGlyphPreview(200, 250, false, metrics);
    EXPECT_EQ(g.marginX, 20);
    EXPECT_EQ(g.marginY, 25);
    EXPECT_EQ(g.side, 160);
    EXPECT_EQ(g.box, QRectF(20, 25, 160, 160));
    EXPECT_DOUBLE_EQ(g.baselineY, 25 + 880 * 0.16);
    // With 100 and -200 as the last metrics, the cell starts 16 pixels (100 × 0.16) above the
    // margin, at 9, and the box is 800 units or 128 pixels high.
    const GlyphPreviewGeometry v = ComputeGlyphPreview(200, 250, true, {880, 120, 1000, 1000, 0, 100, -200});
    EXPECT_EQ(v.cellTop, 25 - 16);
    EXPECT_DOUBLE_EQ(v.box.height(), 800 * 0.16);
}

} // namespace
