// The glyph picker as the user reaches it: from the kerning sheet opened
// through the menu, over that modal sheet. Clicks go through the window
// system, so the picker gets only the input Qt's modal blocking lets through.

#include "chartable/SelectGlyphTableWnd.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include "KerningSheetOnFrame.h"
#include "common/TestScope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A click at a point of the widget, delivered to its window as the window
// system delivers one.
void ClickThroughWindow(QWidget* widget, QPoint at = {})
{
    ASSERT_NE(widget, nullptr);
    if (at.isNull())
        at = widget->rect().center();
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(widget->mapToGlobal(at)));
}

// The button of that id on the page shown (the class page has a hidden one too).
QPushButton* ShownButton(QWidget* scope, int id)
{
    for (QPushButton* button : scope->findChildren<QPushButton*>(QString::number(id)))
        if (button->isVisible())
            return button;
    return nullptr;
}

SelectGlyphTableWnd* ShownPicker()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* picker = dynamic_cast<SelectGlyphTableWnd*>(widget); picker && picker->isVisible())
            return picker;
    return nullptr;
}

// Runs the action on the picker once it is shown, from its own loop.
void WhenPickerShown(std::function<void(SelectGlyphTableWnd&)> action, QDeadlineTimer deadline = QDeadlineTimer(60000))
{
    QTimer::singleShot(10, RunningTestScope(), [action = std::move(action), deadline]() mutable {
        if (SelectGlyphTableWnd* picker = ShownPicker()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(picker, 30000)) << "the picker was never shown";
            action(*picker);
            return;
        }
        if (!deadline.hasExpired())
            WhenPickerShown(std::move(action), deadline);
        else
            ADD_FAILURE() << "waited 60 s for the glyph picker";
    });
}

// The picker is modal to the window that opened it: a click on a field or a
// list of that window, through the window system, does not even focus it
// while the picker is shown.
void ExpectTheWindowBehindTakesNoClick(SelectGlyphTableWnd& picker)
{
    EXPECT_EQ(QApplication::activeModalWidget(), &picker) << "the picker is not modal";
    QWidget* behind = picker.parentWidget();
    ASSERT_NE(behind, nullptr) << "the picker is not the window of its caller";
    QWidget* field = nullptr;
    for (QWidget* widget : behind->findChildren<QWidget*>())
        if (!field && (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget))
            && widget->isVisible() && widget->isEnabled() && widget != behind->focusWidget())
            field = widget;
    ASSERT_NE(field, nullptr) << "no field behind the picker to click";
    ClickThroughWindow(field);
    EXPECT_NE(behind->focusWidget(), field) << "the window behind the picker took a click";
}

// Clicks the cell of the Unicode character and then OK, as the user does.
void PickAndConfirm(SelectGlyphTableWnd& picker, uint32_t unicode)
{
    ExpectTheWindowBehindTakesNoClick(picker);
    picker.layout().ScrollToCode(unicode);
    picker.UpdateScrollBars();
    const CCharTableLayout& layout = picker.layout();
    QPoint cell;
    for (int column = 0; column < layout.m_nColumns; ++column)
        if (layout.CellAt(column, layout.m_nTopRow).code == unicode)
            cell = picker.CellRect(column, layout.m_nTopRow).center();
    ASSERT_FALSE(cell.isNull()) << unicode;
    ClickThroughWindow(&picker, cell);
    ClickThroughWindow(picker.okButton());
    // A picker the clicks did not reach would wait for ever.
    if (!picker.m_bEnded) {
        ADD_FAILURE() << "the picker took no input";
        picker.close();
    }
}

class GlyphPickerRoute : public KerningSheetOnFrameTest {
protected:
    void SetUp() override
    {
        KerningSheetOnFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\ChrTblWindow"));
        WriteSettingDword(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_nCodeKind"), CodeKind::Unicode);
    }
    int Kerning(uint16_t first, uint16_t second) const
    {
        std::vector<GPOS_kern2> pairs;
        if (m_doc->GetKernPairs(first, pairs))
            for (const GPOS_kern2& pair : pairs)
                if (pair.second == second)
                    return pair.value;
        return 0;
    }
    // Types a kerning value for the pair A V on the character page.
    static void EditAVPair(QWidget* sheet)
    {
        TypeInto(sheet, 1385, QStringLiteral("AV"));
        TypeInto(sheet, 1372, QStringLiteral("-123"));
    }
};

TEST_F(GlyphPickerRoute, ACharacterPickedFromTheKerningPageJoinsItsFieldAndTheEditsStay)
{
    QString shown;
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        EditAVPair(sheet);
        WhenPickerShown([](SelectGlyphTableWnd& picker) { PickAndConfirm(picker, 'W'); });
        ClickThroughWindow(ShownButton(sheet, 1394));
        EXPECT_EQ(ShownPicker(), nullptr);
        shown = Control<QLineEdit>(sheet, 1385)->text();
        ClickThroughWindow(Button(sheet, "ok"));
    });
    EXPECT_EQ(shown, QStringLiteral("AVW"));
    EXPECT_EQ(Kerning(G('A'), G('V')), -123);
}

TEST_F(GlyphPickerRoute, ACharacterPickedFromTheGroupEditorJoinsTheGroupAndTheEditsStay)
{
    // T is in no group of the first side, so it can be picked into any.
    QStringList before;
    QStringList after;
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        EditAVPair(sheet);
        ShowKerningTab(sheet, 1);
        WhenModal(
            [&](QWidget* editor) {
                auto* list = Control<QTreeWidget>(editor, 1411);
                const auto members = [list] {
                    QStringList texts;
                    for (int row = 0; row < list->topLevelItemCount(); ++row)
                        texts << list->topLevelItem(row)->text(1);
                    return texts;
                };
                before = members();
                WhenPickerShown([](SelectGlyphTableWnd& picker) { PickAndConfirm(picker, 'T'); });
                ClickThroughWindow(ShownButton(editor, 1417));
                EXPECT_EQ(ShownPicker(), nullptr);
                after = members();
                ClickThroughWindow(Button(editor, "ok"));
            },
            sheet);
        ClickThroughWindow(ShownButton(sheet, 1401));
        ClickThroughWindow(Button(sheet, "ok"));
    });
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before + QStringList{QStringLiteral("T")});
    EXPECT_EQ(Kerning(G('A'), G('V')), -123);
    ASSERT_FALSE(m_doc->m_kernClasses.empty());
    const std::vector<uint16_t>& coverage = m_doc->m_kernClasses.front().coverage;
    EXPECT_NE(std::find(coverage.begin(), coverage.end(), G('T')), coverage.end());
}

} // namespace
