// The tracing-option, stretch-and-skew and flip-and-rotate dialogs, driven
// through their widgets as a user meets them.

#include "bitmap/BmpExpandShearDlg.h"
#include "bitmap/BmpOptionDlg.h"
#include "bitmap/BmpRotateDlg.h"
#include "common/MessageRecorder.h"
#include "platform/FloatSpinButtonCtrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void Click(QWidget* widget)
{
    // A fatal assertion in a helper leaves only the helper: the calling test goes on after a
    // missing widget, without the click.
    ASSERT_NE(widget, nullptr);
    // Near the left edge: a radio or check box answers on its indicator and text.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
}

// Selecting everything first makes the typed text replace the old value. The closing comparison
// catches a field that drops or alters characters, which would otherwise let a range test run on
// the wrong input.
void Type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    ASSERT_EQ(field->text(), text);
}

// An options dialog opened on values far from the defaults.
struct OpenOptions {
    CBmpOptionDlg dialog;
    OpenOptions()
    {
        // The members must be set before OnInitDialog, which brings the controls into line with
        // them: with m_bDeleteNoise at 0, for instance, the noise area field starts out disabled.
        dialog.m_nControlPoints = 4;
        dialog.m_nLineLimit = 90;
        dialog.m_nFitKind = 2;
        dialog.m_bWallpaper = 1;
        dialog.m_bDeleteNoise = 0;
        dialog.m_nNoiseArea = 7;
        dialog.m_bMedianFilter = 1;
        dialog.m_nMedianSize = 9;
        dialog.OnInitDialog();
        dialog.show();
        // Cleared last, so that a test counts only the messages its own actions cause.
        MessageRecorder::instance().clear();
    }
    // Gives null when the control with that id is not a line edit.
    QLineEdit* edit(int id) { return qobject_cast<QLineEdit*>(dialog.control(id)); }
};

} // namespace

TEST(BmpOptionDialog, DefaultsAndOkGiveTheDocumentedValues)
{
    OpenOptions open;
    EXPECT_FALSE(open.dialog.control(1250)->isEnabled());
    // Button 1115 puts the defaults into the controls: noise removal comes on, which opens field
    // 1250, and the median filter goes off, which closes field 1311.
    Click(open.dialog.findChild<QPushButton*>(QStringLiteral("1115")));
    EXPECT_TRUE(open.dialog.control(1250)->isEnabled());
    EXPECT_FALSE(open.dialog.control(1311)->isEnabled());
    EXPECT_EQ(open.edit(1107)->text(), QStringLiteral("2"));
    EXPECT_EQ(open.edit(1109)->text(), QStringLiteral("40"));
    // Buttons are found by object name, which is the control id as text; "1" is the OK button that
    // stores the controls into the members.
    Click(open.dialog.findChild<QPushButton*>(QStringLiteral("1")));
    EXPECT_EQ(open.dialog.result(), QDialog::Accepted);
    const CBmpOptionDlg& d = open.dialog;
    // Comparing all eight values as one vector shows the whole state when one differs. The median
    // size is unsigned and needs the cast, since a braced list allows no narrowing.
    EXPECT_EQ((std::vector<int>{d.m_nControlPoints, d.m_nLineLimit, d.m_nFitKind, d.m_bWallpaper, d.m_bDeleteNoise,
                                d.m_nNoiseArea, d.m_bMedianFilter, int(d.m_nMedianSize)}),
              (std::vector<int>{2, 40, 0, 0, 1, 100, 0, 5}));
    EXPECT_TRUE(MessageRecorder::instance().empty());
}

TEST(BmpOptionDialog, SliderGivesTheValueAndItsEditOnlyShowsIt)
{
    OpenOptions open;
    auto* slider = qobject_cast<QSlider*>(open.dialog.control(1108));
    slider->setValue(70);
    EXPECT_EQ(open.edit(1109)->text(), QStringLiteral("70"));
    // The typed 3 must not reach m_nControlPoints, which keeps the 4 the dialog was opened with,
    // while the slider's 70 does reach m_nLineLimit.
    QTest::keyClicks(open.edit(1107), QStringLiteral("3"));
    Click(open.dialog.findChild<QPushButton*>(QStringLiteral("1")));
    EXPECT_EQ(open.dialog.m_nLineLimit, 70);
    EXPECT_EQ(open.dialog.m_nControlPoints, 4);
}

TEST(BmpOptionDialog, OutOfRangeFieldsKeepTheDialogOpen)
{
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // Parity and range have separate messages for the median size: 4 lies within 3 to 9 but is
    // even, while 11 and 1 are odd and fall outside. For the noise area, 1001 and 0 are the
    // nearest values beyond each end.
    const Case cases[] = {
        {1311, "4", "フィルタの口径は奇数で設定してください。"},
        {1311, "11", "フィルタの口径は3～9の奇数で設定してください。"},
        {1311, "1", "フィルタの口径は3～9の奇数で設定してください。"},
        {1250, "1001", "1 から 1000 までの整数を入力してください。"},
        {1250, "0", "1 から 1000 までの整数を入力してください。"},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case keeps one refused value from affecting the next, and its
        // constructor empties the message recorder.
        OpenOptions open;
        // The size is checked also with the filter off.
        Click(open.dialog.control(1309));
        ASSERT_FALSE(open.dialog.control(1311)->isEnabled());
        // Both fields are disabled at this point, 1250 because noise removal starts off and 1311
        // because the filter was just switched off, so the tested one is enabled by hand to take
        // the keys.
        open.dialog.control(c.field)->setEnabled(true);
        Type(open.edit(c.field), QString::fromLatin1(c.text));
        Click(open.dialog.findChild<QPushButton*>(QStringLiteral("1")));
        EXPECT_NE(open.dialog.result(), QDialog::Accepted) << c.text;
        EXPECT_TRUE(open.dialog.isVisible()) << c.text;
        // The untouched fields hold valid values, 7 and 9, so exactly one message is due. Under
        // ASSERT, an empty recorder ends the test before last() is called.
        ASSERT_EQ(MessageRecorder::instance().messages().size(), 1u) << c.text;
        EXPECT_EQ(MessageRecorder::instance().last().text, QString::fromUtf8(c.message));
        // A refused OK must leave the members at their opening values, not store the rejected
        // number.
        EXPECT_EQ(open.dialog.m_nMedianSize, 9u);
        EXPECT_EQ(open.dialog.m_nNoiseArea, 7);
    }
}

TEST(BmpOptionDialog, TheArrowsStepTheirFieldsWithinRangeAndFollowTheirCheckBoxes)
{
    OpenOptions open;
    auto* noise = qobject_cast<CFloatSpinButtonCtrl*>(open.dialog.control(1251));
    auto* median = qobject_cast<CFloatSpinButtonCtrl*>(open.dialog.control(1252));
    ASSERT_NE(noise, nullptr);
    ASSERT_NE(median, nullptr);
    EXPECT_FALSE(noise->isEnabled()) << "noise removal is off";
    EXPECT_TRUE(median->isEnabled());
    Click(open.dialog.control(1248));
    EXPECT_TRUE(noise->isEnabled());
    Click(open.dialog.control(1309));
    EXPECT_FALSE(median->isEnabled());
    // The filter goes back on, because the median arrow is clicked below and must be enabled for
    // that.
    Click(open.dialog.control(1309));

    // One click is one step: the opening value 7 becomes 8.
    QTest::mouseClick(noise->upButton(), Qt::LeftButton);
    EXPECT_EQ(open.edit(1250)->text(), QStringLiteral("8"));
    QTest::mouseClick(median->upButton(), Qt::LeftButton);
    EXPECT_EQ(open.edit(1311)->text(), QStringLiteral("9")) << "kept at the top of 3..9";
    // Both ends of the noise range are tried: down from 1 stays at 1, and up from 1000 stays at
    // 1000.
    Type(open.edit(1250), QStringLiteral("1"));
    QTest::mouseClick(noise->downButton(), Qt::LeftButton);
    EXPECT_EQ(open.edit(1250)->text(), QStringLiteral("1"));
    Type(open.edit(1250), QStringLiteral("1000"));
    QTest::mouseClick(noise->upButton(), Qt::LeftButton);
    EXPECT_EQ(open.edit(1250)->text(), QStringLiteral("1000"));
}

TEST(BmpExpandShearDialog, EachFieldRefusesItsRange)
{
    struct Case {
        int index;
        const char* text;
        const char* message;
    };
    // Index 0 and 1 are the two stretch fields, 2 and 3 the two skew fields. Each text is the
    // first integer beyond one end of its range.
    const Case cases[] = {
        {0, "501", "1 から 500 までの整数を入力してください。"},
        {1, "0", "1 から 500 までの整数を入力してください。"},
        {2, "90", "-89 から 89 までの整数を入力してください。"},
        {3, "-90", "-89 から 89 までの整数を入力してください。"},
    };
    for (const Case& c : cases) {
        CBmpExpandShearDlg dialog;
        // Both stretch values start at a valid 100, so that only the field under test can cause
        // the refusal.
        dialog.m_nExpandHorizontal = dialog.m_nExpandVertical = 100;
        dialog.OnInitDialog();
        dialog.show();
        MessageRecorder::instance().clear();
        Type(dialog.field(c.index), QString::fromLatin1(c.text));
        Click(dialog.findChild<QPushButton*>(QStringLiteral("1")));
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.text;
        ASSERT_FALSE(MessageRecorder::instance().empty());
        EXPECT_EQ(MessageRecorder::instance().last().text, QString::fromUtf8(c.message));
    }
    // The limits themselves are accepted: 500 and -89 go through, and the two fields left alone
    // come back as 100 and 0.
    CBmpExpandShearDlg dialog;
    dialog.m_nExpandHorizontal = dialog.m_nExpandVertical = 100;
    dialog.OnInitDialog();
    dialog.show();
    Type(dialog.field(0), QStringLiteral("500"));
    Type(dialog.field(3), QStringLiteral("-89"));
    Click(dialog.findChild<QPushButton*>(QStringLiteral("1")));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ((std::vector<int>{dialog.m_nExpandHorizontal, dialog.m_nExpandVertical, dialog.m_nShearHorizontal,
                                dialog.m_nShearVertical}),
              (std::vector<int>{500, 100, 0, -89}));
}

TEST(BmpRotateDialog, AngleChoicesOpenOnlyForARotation)
{
    CBmpRotateDlg dialog;
    dialog.m_nOperation = 0;
    dialog.m_nAngle = 0;
    dialog.OnInitDialog();
    dialog.show();
    EXPECT_FALSE(dialog.angleRadio(1)->isEnabled());
    // Operation 2 is the rotation, the only one of the three under which this test expects the
    // angle buttons to be enabled.
    Click(dialog.operationRadio(2));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dialog.angleRadio(i)->isEnabled());
    // The angle is chosen, then the operation is changed away and back. The final check expects
    // angle 2, so disabling the angle buttons must not reset the choice.
    Click(dialog.angleRadio(2));
    Click(dialog.operationRadio(1));
    EXPECT_FALSE(dialog.angleRadio(0)->isEnabled());
    Click(dialog.operationRadio(2));
    Click(dialog.findChild<QPushButton*>(QStringLiteral("1")));
    EXPECT_EQ(dialog.m_nOperation, 2);
    EXPECT_EQ(dialog.m_nAngle, 2);
}
