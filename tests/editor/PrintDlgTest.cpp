// The print settings dialog as the user meets it: defaults, the range
// checks with their focus, cancel writing the old values back, and the
// controls that only the character list uses.

#include "editor/PrintDlg.h"
#include "platform/Settings.h"
#include "sheets/NumberField.h"

#include "common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each test drives a real CPrintDlg through its control ids and then looks at the dialog result,
// the stored settings or the messages recorded by the base fixture. The dialog keeps its values in
// the registry under PrintDlg, so the tree is deleted before and after every test; otherwise one
// test's accepted values would become the next one's defaults.
class PrintDialog : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\PrintDlg"));
    }
    void TearDown() override
    {
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\PrintDlg"));
    }
    template <class W>
    static W* child(CPrintDlg& dialog, int id)
    {
        // qobject_cast gives null when the control is not a W, and the callers use the result
        // unchecked, so the id and the class have to match.
        return qobject_cast<W*>(dialog.control(id));
    }
    static void click(CPrintDlg& dialog, int id)
    {
        // Near the left edge: a wide radio button answers only on its indicator and text.
        QAbstractButton* button = child<QAbstractButton>(dialog, id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
};

TEST_F(PrintDialog, FreshProfileShowsTheDefaults)
{
    CPrintDlg dialog;
    dialog.show();
    EXPECT_EQ(child<QComboBox>(dialog, 1252)->currentText(), QStringLiteral("文字一覧"));
    EXPECT_EQ(child<QComboBox>(dialog, 1257)->currentText(), QStringLiteral("シフトJISコード順"));
    EXPECT_TRUE(child<QCheckBox>(dialog, 1256)->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, 1258)->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, 1262)->isChecked());
    EXPECT_FALSE(child<QLineEdit>(dialog, 1260)->isEnabled());
    const struct {
        int edit;
        const char* value;
    } margins[] = {{1084, "15"}, {1086, "15"}, {1082, "17"}, {1088, "17"}};
    for (const auto& m : margins)
        EXPECT_EQ(child<QLineEdit>(dialog, m.edit)->text(), QString::fromLatin1(m.value));
    // 1279 accepts the dialog for printing and 1276 for preview; the two differ in the preview
    // flag they leave in m_Settings.
    click(dialog, 1279);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.m_Settings.preview);
    EXPECT_TRUE(dialog.m_Settings.printFontName);
    EXPECT_TRUE(dialog.m_Settings.printPageNumber);
}

TEST_F(PrintDialog, OneCodeFillsBothEndsAndPreviewIsRemembered)
{
    CPrintDlg dialog;
    dialog.show();
    click(dialog, 1259);
    EXPECT_TRUE(child<QLineEdit>(dialog, 1261)->isEnabled());
    // Only the last code is typed. Accepting copies it into the empty first code, so the range
    // becomes the single character 4E00, and that filled-in value is also what gets stored.
    QTest::keyClicks(child<QLineEdit>(dialog, 1261), QStringLiteral("4E00"));
    click(dialog, 1276);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Settings.staCode, QStringLiteral("4E00"));
    EXPECT_EQ(dialog.m_Settings.endCode, QStringLiteral("4E00"));
    EXPECT_TRUE(dialog.m_Settings.preview);
    PrintSettings stored;
    stored.Load();
    EXPECT_EQ(stored.staCode, QStringLiteral("4E00"));
    EXPECT_EQ(stored.charKind, 1);
}

TEST_F(PrintDialog, RefusedRangesKeepTheDialogOnTheNamedControl)
{
    // One case for each kind of refusal: a reversed code range, a page number of 0, and JIS order
    // (index 1) with gaiji mode on. The focus column names the control the user has to correct.
    const struct {
        int radio;
        int first, last;
        const char *from, *to;
        int order;
        bool gaiji;
        const char16_t* message;
        int focus;
    } cases[] = {
        {1259, 1260, 1261, "30A0", "3041", 0, false, u"印刷範囲 文字 範囲指定の開始コードが終了コードより大きいです。", 1260},
        {1263, 1264, 1265, "0", "3", 0, false, u"印刷範囲 ページは0より大きな値を設定してください。", 1264},
        {1258, 1260, 1261, "", "", 1, true, u"外字は「JISコード順」に印刷できません。", 1257},
    };
    for (const auto& c : cases) {
        CPrintDlg dialog;
        dialog.m_bGaijiMode = c.gaiji;
        dialog.show();
        // The radio button comes first because a range is checked only when its kind is chosen;
        // with "all characters" selected a reversed code range would pass.
        click(dialog, c.radio);
        child<QComboBox>(dialog, 1257)->setCurrentIndex(c.order);
        child<QLineEdit>(dialog, c.first)->setText(QString::fromLatin1(c.from));
        child<QLineEdit>(dialog, c.last)->setText(QString::fromLatin1(c.to));
        click(dialog, 1279);
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf16(c.message)));
        EXPECT_TRUE(dialog.isVisible());
        // focusWidget() reports the control that was given focus inside the dialog even when the
        // test window is not the active one.
        EXPECT_EQ(dialog.focusWidget(), dialog.control(c.focus));
    }
}

TEST_F(PrintDialog, MarginsOutsideTheirRangeAreRefused)
{
    CPrintDlg dialog;
    dialog.show();
    // 1000 is the largest margin allowed, so 1001 is the first value refused.
    child<QLineEdit>(dialog, 1082)->setText(QStringLiteral("1001"));
    click(dialog, 1279);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("0 から 1000 までの整数を入力してください。")));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PrintDialog, CancelWritesTheOldValuesBack)
{
    // Saved before the dialog is built, so that the dialog starts from these values and not from
    // the defaults. A margin of 5 also differs from the default 15, which tells restored values
    // from a reset.
    PrintSettings before;
    before.marginLeft = 5;
    before.staPage = QStringLiteral("2");
    before.Save();
    CPrintDlg dialog;
    dialog.show();
    child<QLineEdit>(dialog, 1084)->setText(QStringLiteral("30"));
    child<QComboBox>(dialog, 1252)->setCurrentIndex(2);
    click(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    PrintSettings stored;
    stored.Load();
    EXPECT_EQ(stored.marginLeft, 5);
    EXPECT_EQ(stored.printType, 0);
    EXPECT_EQ(stored.staPage, QStringLiteral("2"));
}

TEST_F(PrintDialog, OutlineTypesDisableSizeAndFill)
{
    CPrintDlg dialog;
    dialog.show();
    // The list starts at 0, so each step is a real change of index, and ending on 0 shows that the
    // controls are enabled again and not just disabled once.
    for (int type : {1, 2, 0}) {
        child<QComboBox>(dialog, 1252)->setCurrentIndex(type);
        EXPECT_EQ(child<QCheckBox>(dialog, 1256)->isEnabled(), type == 0);
        EXPECT_EQ(child<QRadioButton>(dialog, 1253)->isEnabled(), type == 0);
        EXPECT_EQ(child<QRadioButton>(dialog, 1254)->isEnabled(), type == 0);
    }
    int setups = 0;
    // Stands in for the printer's own setup window; the button calls it once and leaves the dialog
    // open.
    dialog.printerSetup = [&setups] { ++setups; };
    click(dialog, 1277);
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
