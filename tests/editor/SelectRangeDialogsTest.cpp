// The selection-transform dialogs as the user meets them: values shown on
// opening, typed values checked on OK, refused values keeping the dialog open.

#include "editor/SelectRangeDialogs.h"
#include "platform/FloatEdit.h"
#include "sheets/NumberField.h"

#include "common/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class SelectRangeDialogs : public RecordedMessagesTest {};

// The button is looked up by its object name, so a dialog under test must call its OK button
// okButton. Going through a real click runs the same checks as a user's OK, where calling accept()
// could pass them by.
void clickRangeOk(QDialog& dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
}

// Typed keys for ASCII; full-width text arrives as the input method commits it.
void retype(QLineEdit* edit, const QString& text)
{
    // keyClicks adds to what the field already holds, so the opening value has to go first.
    edit->clear();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

TEST_F(SelectRangeDialogs, CentreOnAnAnchorPreselectsItAndLocksTheFields)
{
    CSelectRangeCenterDlg dialog;
    // The members are set before show(), because the fields are filled from them on opening.
    dialog.m_X = 300;
    dialog.m_Y = -120;
    dialog.m_nChoice = 8;
    dialog.show();
    EXPECT_TRUE(dialog.choiceButton(8)->isChecked());
    EXPECT_EQ(dialog.choiceButton(8)->text(), QStringLiteral("右下(&G)"));
    EXPECT_TRUE(dialog.xField()->Edit()->isReadOnly());
    EXPECT_TRUE(dialog.yField()->Edit()->isReadOnly());
    EXPECT_EQ(dialog.xField()->Edit()->text(), QStringLiteral("300"));

    // Choice 9 is the free position: it unlocks the fields that anchor choices such as 8 hold
    // read-only.
    QTest::mouseClick(dialog.choiceButton(9), Qt::LeftButton);
    EXPECT_FALSE(dialog.xField()->Edit()->isReadOnly());
    // 40000 is above 32767, so OK shows the range message and leaves the dialog open for another
    // try; -5 then passes and reaches m_X.
    retype(dialog.xField()->Edit(), QStringLiteral("40000"));
    clickRangeOk(dialog);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("-32768 から 32767 までの整数を入力してください。")));
    EXPECT_TRUE(dialog.isVisible());
    retype(dialog.xField()->Edit(), QStringLiteral("-5"));
    clickRangeOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nChoice, 9);
    EXPECT_EQ(dialog.m_X, -5);
}

TEST_F(SelectRangeDialogs, ZoomSwapsItsFieldsAndChecksEachValue)
{
    CSelectRangeZoom dialog;
    dialog.show();
    EXPECT_TRUE(dialog.percentField()->isVisible());
    EXPECT_FALSE(dialog.xField()->isVisible());
    // This value is typed in mode 0 and never touched again. It must survive the switch to mode 1
    // and back, and still be 150 at the final OK.
    retype(dialog.percentField()->Edit(), QStringLiteral("150"));
    dialog.modeCombo()->setCurrentIndex(1);
    EXPECT_FALSE(dialog.percentField()->isVisible());
    EXPECT_TRUE(dialog.yField()->isVisible());
    retype(dialog.yField()->Edit(), QStringLiteral("0"));
    clickRangeOk(dialog);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("1 から 10000 までの整数を入力してください。")));
    // A negative number gets a different message from 0: 0 fails the range of 1 to 10000, while -3
    // is refused as not being a positive integer.
    retype(dialog.yField()->Edit(), QStringLiteral("-3"));
    clickRangeOk(dialog);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("正の整数を入力してください。")));
    // 10000 is the upper limit and is accepted. The mode then returns to 0, which hides this
    // field, yet OK still stores its value in m_nYPercent.
    retype(dialog.yField()->Edit(), QStringLiteral("10000"));
    dialog.modeCombo()->setCurrentIndex(0);
    clickRangeOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nPercent, 150u);
    EXPECT_EQ(dialog.m_nYPercent, 10000u);
    EXPECT_EQ(dialog.m_nAspectMode, 0);
}

TEST_F(SelectRangeDialogs, RememberedAnglesShowWithoutTrailingZeros)
{
    // QString::number writes the shortest form of up to six digits, so 30.0 must show as 30 and
    // not as 30.000000.
    for (double angle : {12.5, 30.0, 0.125}) {
        CSelectRangeRotateDlg dialog;
        dialog.m_dAngle = angle;
        dialog.show();
        EXPECT_EQ(dialog.angleField()->text(), QString::number(angle));
    }
}

TEST_F(SelectRangeDialogs, RotationFoldsWholeTurns)
{
    // Whole turns are dropped and the sign is kept: 725 - 2 * 360 = 5 and -725 + 2 * 360 = -5.
    // Exactly one turn stays 360 instead of becoming 0, and the full-width digits of that case
    // must be read as a number too.
    const struct {
        const char16_t* typed;
        double kept;
    } cases[] = {{u"725", 5}, {u"-725", -5}, {u"３６０", 360}};
    for (const auto& c : cases) {
        CSelectRangeRotateDlg dialog;
        dialog.show();
        retype(dialog.angleField(), QString::fromUtf16(c.typed));
        clickRangeOk(dialog);
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog.m_dAngle, c.kept);
    }
}

TEST_F(SelectRangeDialogs, SkewsRefuseAnglesBeyond89)
{
    CSelectRangeLeftRightDlg horizontal;
    CSelectRangeUpDownDlg vertical;
    // Both skews are driven through their common base class, so one loop holds them to the same
    // limits.
    for (CSelectRangeAngleDlg* dialog : {static_cast<CSelectRangeAngleDlg*>(&horizontal),
                                         static_cast<CSelectRangeAngleDlg*>(&vertical)}) {
        dialog->m_dAngle = 10;
        dialog->show();
        retype(dialog->angleField(), QStringLiteral("89.5"));
        clickRangeOk(*dialog);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("角度は-89～89で指定してください。")));
        EXPECT_TRUE(dialog->isVisible());
        // A refused OK must not write to the member: it keeps the 10 set before opening. The limit
        // itself, 89, is then accepted.
        EXPECT_EQ(dialog->m_dAngle, 10);
        retype(dialog->angleField(), QStringLiteral("89"));
        clickRangeOk(*dialog);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->m_dAngle, 89);
    }
}

TEST_F(SelectRangeDialogs, MoveChecksItsRangeAndKeepsTheMode)
{
    CSelectRangeMove dialog;
    dialog.m_X = 10;
    dialog.m_nMode = 1;
    dialog.show();
    EXPECT_TRUE(dialog.modeButton(1)->isChecked());
    // 3001 is one past the limit and -3000 is exactly on it, so the two entries pin the range as
    // inclusive.
    retype(dialog.yField()->Edit(), QStringLiteral("3001"));
    clickRangeOk(dialog);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("-3000 から 3000 までの整数を入力してください。")));
    retype(dialog.yField()->Edit(), QStringLiteral("-3000"));
    clickRangeOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The X field was not edited, so OK hands back the value it was opened with.
    EXPECT_EQ(dialog.m_X, 10);
    EXPECT_EQ(dialog.m_Y, -3000);
    EXPECT_EQ(dialog.m_nMode, 1);
}

} // namespace
