// The guide-line property dialog: offset and angle checks, the untouched
// angle keeping its precision, colours kept only on OK, and the picture of
// each direction.

#include "editor/GuideLinePropertyDlg.h"
#include "platform/ColorStatic.h"
#include "platform/FloatEdit.h"
#include "sheets/NumberField.h"

#include "common/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class GuideLineProperties : public RecordedMessagesTest {};

// Goes through the real button, so the dialog's own checks run before it closes. The button is
// looked up by object name, and renaming it would make findChild return null.
void clickOk(QDialog& dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
}

// The field shows two decimals, but an untouched field must not write the rounded text back.
// Retyping the very same "12.35" does replace the value, so the edit counts and not a difference
// in text. The comparisons are exact on purpose.
TEST_F(GuideLineProperties, AnUntouchedAngleKeepsItsPrecision)
{
    CGuideLinePropertyDlg dialog;
    dialog.m_dAngle = 12.3456;
    dialog.show();
    EXPECT_EQ(dialog.angleField()->text(), QStringLiteral("12.35"));
    clickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_dAngle, 12.3456);

    CGuideLinePropertyDlg retyped;
    retyped.m_dAngle = 12.3456;
    retyped.show();
    retyped.angleField()->clear();
    QTest::keyClicks(retyped.angleField(), QStringLiteral("12.35"));
    clickOk(retyped);
    EXPECT_EQ(retyped.m_dAngle, 12.35);
}

// The limits are inclusive: 45 passes and 45.01 does not. A full-width minus sign is read like an
// ASCII one.
TEST_F(GuideLineProperties, AnglesBeyond45AreRefused)
{
    const struct {
        const char16_t* typed;
        bool accepted;
        // The angle starts at 1, so a refused entry must leave 1 behind.
        double kept;
    } cases[] = {{u"45", true, 45}, {u"45.01", false, 1}, {u"－45", true, -45}, {u"-45.5", false, 1}};
    for (const auto& c : cases) {
        CGuideLinePropertyDlg dialog;
        dialog.m_dAngle = 1;
        dialog.m_nOffset = 7;
        dialog.show();
        dialog.angleField()->setText(QString::fromUtf16(c.typed));
        // 9 is a valid offset. If it were stored before the angle had been checked, a refused
        // dialog would end with 9 instead of 7.
        dialog.offsetField()->Edit()->setText(QStringLiteral("9"));
        clickOk(dialog);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.m_dAngle, c.kept);
        EXPECT_EQ(dialog.m_nOffset, c.accepted ? 9 : 7) << "a refused dialog changes no field";
        if (!c.accepted)
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("角度は-45～45で指定してください。")));
        else
            EXPECT_TRUE(NothingShown());
    }
}

// 3001 is the first value above the range and -3000 the last one inside it. After the refusal the
// dialog stays open, so the same instance can be corrected and accepted.
TEST_F(GuideLineProperties, OffsetOutsideItsRangeIsRefused)
{
    CGuideLinePropertyDlg dialog;
    dialog.show();
    dialog.offsetField()->Edit()->setText(QStringLiteral("3001"));
    clickOk(dialog);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("-3000 から 3000 までの整数を入力してください。")));
    EXPECT_TRUE(dialog.isVisible());
    dialog.offsetField()->Edit()->setText(QStringLiteral("-3000"));
    clickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nOffset, -3000);
}

TEST_F(GuideLineProperties, ChosenColourIsKeptOnlyWhenChosen)
{
    CGuideLinePropertyDlg dialog;
    // Red is in the lowest byte and blue in the third, so 0xFF0000 is pure blue, the QColor(0, 0,
    // 255) expected below.
    dialog.m_NormalColour = 0xFF0000;
    int asked = 0;
    // Stands in for the colour picker: the first call acts as a cancel by returning nullopt, the
    // second picks a colour.
    dialog.chooseColour = [&asked](const QColor& initial) -> std::optional<QColor> {
        EXPECT_EQ(initial, QColor(0, 0, 255));
        if (++asked == 1)
            return std::nullopt;
        return QColor(10, 20, 30);
    };
    dialog.show();
    dialog.ChooseNormalColour();
    EXPECT_EQ(dialog.m_NormalColour, 0xFF0000u);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1430")), Qt::LeftButton);
    // Blue 30 is 0x1E, green 20 is 0x14 and red 10 is 0x0A, which makes 0x1E140A.
    EXPECT_EQ(dialog.m_NormalColour, 0x1E140Au);
    EXPECT_EQ(dialog.normalSwatch()->GetColor(), QColor(10, 20, 30));
    // The caller writes back only on OK, so a cancel leaves the guide line alone.
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(GuideLineProperties, EachDirectionShowsItsOwnPicture)
{
    const struct {
        bool vertical;
        int kind;
        const char* picture;
    } cases[] = {{true, 0, ":/icons/guide-vertical.svg"},     {false, 1, ":/icons/guide-horizontal.svg"},
                 {true, 2, ":/icons/guide-vertical-2.svg"},   {false, 3, ":/icons/guide-horizontal-3.svg"}};
    for (const auto& c : cases) {
        CGuideLinePropertyDlg dialog;
        dialog.m_bVertical = c.vertical;
        dialog.m_nButtonSizeKind = c.kind;
        dialog.show();
        EXPECT_EQ(dialog.picture()->property("picture").toString(), QString::fromLatin1(c.picture));
        // The property only holds the path. A null pixmap would reveal that the resource itself
        // did not load.
        EXPECT_FALSE(dialog.picture()->pixmap().isNull());
    }
}

} // namespace
