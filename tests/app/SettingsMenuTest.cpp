// The glyph window's Settings and Tools menus as the user meets them: Ctrl+H
// opens the glyph's character information, and the Tools menu opens the
// font's proportional-metrics list.

#include "platform/ModalRunner.h"
#include "platform/MyListCtrl.h"
#include "sheets/GPOSPropoMetricsDlg.h"
#include "sheets/SetCharInfoSheet.h"

#include "common/MainWindowFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Takes two menu items of an opened font through to the dialogs they bring up. A handler installed
// in ModalRunner receives each dialog in place of a user, looks at it and returns Rejected, so the
// command ends without anything being accepted. What the handler saw comes back through a local of
// the test.
class SettingsMenu : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_doc = open(FixturePath("aj1-small.otf"));
        ASSERT_TRUE(m_doc && view());
    }
    void TearDown() override
    {
        // The handlers hold references to locals of a finished test, so neither may remain
        // installed for a later one.
        ModalRunner<CSetCharInfoSheet>::Install(nullptr);
        ModalRunner<CGPOSPropoMetricsDlg>::Install(nullptr);
        MainWindowTest::TearDown();
    }
    // Both texts must match exactly, ampersands included; gives null when the menu or the item is
    // not found.
    QAction* menuItem(const QString& menu, const QString& text)
    {
        for (QAction* top : main().menuBar()->actions()) {
            if (top->text() != menu || !top->menu())
                continue;
            // The key the item shows follows its text after a tab.
            for (QAction* action : top->menu()->actions())
                if (action->text().section(u'\t', 0, 0) == text)
                    return action;
        }
        return nullptr;
    }

    CKivrelDoc* m_doc = nullptr;
};

TEST_F(SettingsMenu, CtrlHOpensTheShownGlyphsCharacterInformation)
{
    QAction* item = menuItem(QStringLiteral("設定(&S)"), QStringLiteral("文字情報(&C)..."));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().section(u'\t', 1), QStringLiteral("Ctrl+H"));
    int shown = 0;
    ModalRunner<CSetCharInfoSheet>::Install([&shown](CSetCharInfoSheet& sheet) {
        ++shown;
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("文字情報の設定"));
        return int(QDialog::Rejected);
    });
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_H, Qt::ControlModifier);
    settle();
    // Exactly one: zero means the key never reached the command, two that it was handled twice.
    EXPECT_EQ(shown, 1);
}

TEST_F(SettingsMenu, ToolsMenuListsTheProportionalMetrics)
{
    QAction* item =
        menuItem(QStringLiteral("ツール(&T)"), QStringLiteral("GPOSテーブルのプロポーショナルメトリクス一覧を表示(&O)..."));
    ASSERT_NE(item, nullptr);
    // Brings the item's enabled state up to date first; triggering a disabled action does nothing,
    // so the dialog would never open.
    main().OnIdleUpdateCmdUI();
    EXPECT_TRUE(item->isEnabled());
    // Starts at -1 so that a handler that never ran differs from a list with no rows.
    int rows = -1;
    ModalRunner<CGPOSPropoMetricsDlg>::Install([&rows](CGPOSPropoMetricsDlg& dialog) {
        rows = dialog.list()->topLevelItemCount();
        return int(QDialog::Rejected);
    });
    item->trigger();
    settle();
    // The list has one row for each entry of the document's m_palt.
    EXPECT_EQ(rows, int(m_doc->m_palt.size()));
}

} // namespace
