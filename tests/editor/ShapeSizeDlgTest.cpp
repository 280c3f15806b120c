// The ellipse and rectangle size dialogs: whole numbers 1 to 9999; a number
// out of range is refused with the range message, text that is no number
// with the positive-integer message, and the dialog stays open.

#include "editor/CircleSizeDlg.h"
#include "editor/RectSizeDlg.h"
#include "platform/NumericEdit.h"

#include "common/TestSupport.h"

#include <QPushButton>
#include <QTest>

namespace {

class ShapeSizeDialog : public RecordedMessagesTest {};

TEST_F(ShapeSizeDialog, OkTakesBothSizesInRange)
{
    CCircleSizeDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("楕円"));
    // Zero is below the accepted range, so the caller sets both sizes before showing the dialog,
    // which then fills the fields from them.
    EXPECT_EQ(dialog.m_nWidth, 0u);
    dialog.m_nWidth = dialog.m_nHeight = 100;
    dialog.show();
    EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("100"));
    dialog.heightField()->clear();
    // Typed key by key, the minus sign does not get into the field, so 9999, the upper limit, is
    // what OK reads.
    QTest::keyClicks(dialog.heightField(), QStringLiteral("-9999"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nWidth, 100u);
    EXPECT_EQ(dialog.m_nHeight, 9999u);
}

TEST_F(ShapeSizeDialog, OutOfRangeIsRefusedAndTheDialogStays)
{
    // The nearest whole numbers on either side of the range.
    for (const char* typed : {"0", "10000"}) {
        SCOPED_TRACE(typed);
        CRectSizeDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("長方形"));
        dialog.m_nWidth = dialog.m_nHeight = 100;
        dialog.show();
        dialog.widthField()->setText(QString::fromLatin1(typed));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("1 から 9999 までの整数を入力してください。")));
        EXPECT_TRUE(dialog.isVisible());
        // A refused number is not stored: the member keeps the value set before the dialog was
        // shown.
        EXPECT_EQ(dialog.m_nWidth, 100u);
    }
}

TEST_F(ShapeSizeDialog, TextThatIsNoNumberAsksForAPositiveInteger)
{
    // setText puts the text in whole, as a paste would, so the minus sign that typing drops stays
    // here. A negative number therefore gets the positive-integer message and not the range
    // message, as do an empty field and a fraction.
    for (const char* pasted : {"", "abc", "1.5", "-5"}) {
        SCOPED_TRACE(pasted);
        CCircleSizeDlg dialog;
        dialog.m_nWidth = dialog.m_nHeight = 100;
        dialog.show();
        dialog.heightField()->setText(QString::fromLatin1(pasted));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("正の整数を入力してください。")));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.m_nHeight, 100u);
    }
}

} // namespace
