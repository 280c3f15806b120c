// The character information sheet as the user reaches it with Ctrl+H in the
// glyph view: its value fields step with the arrow keys within their
// ranges, and each label key reaches its own control.

#include "platform/CodeConversion.h"
#include "platform/ModalRunner.h"
#include "sheets/NumberField.h"
#include "sheets/RefSideBearingDlg.h"
#include "sheets/SetCharInfoSheet.h"

#include "CharInfoSheetDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A key as the window system delivers it to the active window.
void PressInWindow(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, modifiers);
}

struct FieldRange {
    const char* name;
    int lowest, highest;
};

class CharInfoSheetRoute : public CharInfoSheetTest {
protected:
    void TearDown() override
    {
        ModalRunner<CRefSideBearingDlg>::Install({});
        CharInfoSheetTest::TearDown();
    }
    // Ctrl+H in the glyph view, the action run in the sheet, then Cancel.
    void RunSheet(const std::function<void(CSetCharInfoSheet&)>& action)
    {
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            action(sheet);
            Click(&sheet, "cancel");
        });
    }
    // Sets the check box by its label's key.
    static void Tick(CSetCharInfoSheet& sheet, const char* box, Qt::Key key, bool on)
    {
        QCheckBox* check = sheet.checkBox(box);
        if (check->isChecked() != on)
            PressInWindow(&sheet, key, Qt::AltModifier);
        // A button's key clicks it a moment later, as a click would look.
        EXPECT_TRUE(QTest::qWaitFor([&] { return check->isChecked() == on; })) << box;
    }
    // The field typed to each end of its range keeps it when stepped past
    // and leaves it when stepped back.
    static void StepPastTheEnds(CSetCharInfoSheet& sheet, const FieldRange& range)
    {
        SCOPED_TRACE(range.name);
        QLineEdit* edit = sheet.edit(range.name);
        ASSERT_FALSE(edit->isReadOnly());
        QTest::mouseClick(edit, Qt::LeftButton);
        for (const auto& [end, past, back] : {std::tuple{range.highest, Qt::Key_Up, Qt::Key_Down},
                                               std::tuple{range.lowest, Qt::Key_Down, Qt::Key_Up}}) {
            edit->selectAll();
            QTest::keyClicks(edit, QString::number(end));
            PressInWindow(edit, past);
            EXPECT_EQ(edit->text(), QString::number(end));
            PressInWindow(edit, back);
            EXPECT_EQ(edit->text(), QString::number(end + (past == Qt::Key_Up ? -1 : 1)));
        }
    }
};

TEST_F(CharInfoSheetRoute, ArrowKeysStepTheMetricsWithinTheirRangesAndMoveTheLinkedValue)
{
    ShowCharacter('A');
    RunSheet([&](CSetCharInfoSheet& sheet) {
        // A step moves the linked value as typing does.
        Tick(sheet, "setWidthBySideBearing", Qt::Key_S, true);
        const int right = sheet.edit("rightSideBearing")->text().toInt();
        const int advance = sheet.edit("advance")->text().toInt();
        QTest::mouseClick(sheet.edit("leftSideBearing"), Qt::LeftButton);
        PressInWindow(&sheet, Qt::Key_Down);
        EXPECT_EQ(sheet.edit("rightSideBearing")->text().toInt(), right);
        EXPECT_EQ(sheet.edit("advance")->text().toInt(), advance - 1);

        StepPastTheEnds(sheet, {"leftSideBearing", -30000, 30000});
        StepPastTheEnds(sheet, {"rightSideBearing", -30000, 30000});
    });
    RunSheet([&](CSetCharInfoSheet& sheet) {
        Tick(sheet, "setWidthBySideBearing", Qt::Key_S, false);
        StepPastTheEnds(sheet, {"advance", 0, 30000});
    });
}

// A full-width glyph keeps its metrics but takes proportional ones.
TEST_F(CharInfoSheetRoute, ArrowKeysStepTheProportionalDeltasWithinTheirRange)
{
    ShowCharacter(0x3042);
    RunSheet([&](CSetCharInfoSheet& sheet) {
        Tick(sheet, "palt", Qt::Key_G, true);
        StepPastTheEnds(sheet, {"paltPlacement", -5000, 5000});
        StepPastTheEnds(sheet, {"paltAdvance", -5000, 5000});
    });
}

TEST_F(CharInfoSheetRoute, TheHorizontalPageShowsTheMetricsPicture)
{
    ShowCharacter('A');
    RunSheet([](CSetCharInfoSheet& sheet) {
        auto* picture = sheet.findChild<QLabel*>(QStringLiteral("metricsPicture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->pixmap().size(), QSize(48, 48));
    });
}

TEST_F(CharInfoSheetRoute, AltRPressesTheReferenceButton)
{
    int opened = 0;
    ModalRunner<CRefSideBearingDlg>::Install([&opened](CRefSideBearingDlg&) {
        ++opened;
        return int(QDialog::Rejected);
    });
    ShowCharacter('A');
    RunSheet([&](CSetCharInfoSheet& sheet) {
        Tick(sheet, "setWidthBySideBearing", Qt::Key_S, true);
        ASSERT_TRUE(sheet.findChild<QPushButton*>(QStringLiteral("refSideBearing"))->isEnabled());
        PressInWindow(&sheet, Qt::Key_R, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened > 0; }));
    });
    EXPECT_EQ(opened, 1);
}

} // namespace
