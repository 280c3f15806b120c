// The window list and the Window menu on the real main frame: hidden buttons,
// activation, closing through the window's own close, and arrangements that
// leave tabs first.

#include "app/AppCommandIds.h"
#include "app/MainFrame.h"
#include "app/MdiTabs.h"
#include "app/MdiArrangement.h"
#include "app/MyWindowsManagerDialog.h"
#include "common/TestSupport.h"
#include "platform/CmdTarget.h"
#include "platform/ModalRunner.h"
#include "platform/WinApp.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// A child window that, like a modified glyph window, asks before it closes.
class AskingChild : public QMdiSubWindow {
public:
    int asked = 0;
    bool allow = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        if (allow)
            QMdiSubWindow::closeEvent(event);
        else
            event->ignore();
    }
};

class WindowList : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        frame.resize(900, 700);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        for (const char* title : {"あ", "い"}) {
            auto* child = new AskingChild;
            child->setWidget(new QLabel(QString::fromUtf8(title)));
            child->setWindowTitle(QString::fromUtf8(title));
            frame.mdiArea()->addSubWindow(child);
            child->show();
            children.push_back(child);
        }
    }
    void TearDown() override
    {
        ModalRunner<CMyWindowsManagerDialog>::Install(nullptr);
        for (AskingChild* child : children)
            child->allow = true;
    }

    CWinApp app;
    CMainFrame frame;
    std::vector<AskingChild*> children;
};

TEST_F(WindowList, HidesSaveAndOkAndActivatesTheChosenWindow)
{
    frame.mdiArea()->setActiveSubWindow(children[1]);
    bool ran = false;
    ModalRunner<CMyWindowsManagerDialog>::Install([&](CMyWindowsManagerDialog& dialog) {
        ran = true;
        EXPECT_TRUE(dialog.button("save")->isHidden());
        EXPECT_TRUE(dialog.button("ok")->isHidden());
        EXPECT_FALSE(dialog.button("activate")->isHidden());
        EXPECT_EQ(dialog.list()->count(), 2);
        const auto found = dialog.list()->findItems(QStringLiteral("あ"), Qt::MatchExactly);
        dialog.list()->setCurrentItem(found.value(0));
        dialog.button("activate")->click();
        return dialog.result();
    });
    frame.RunCommand(ID_WINDOW_LIST);
    ASSERT_TRUE(ran);
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), children[0]);
}

TEST_F(WindowList, ClosingAsksTheWindowItself)
{
    CMyWindowsManagerDialog dialog(frame);
    dialog.list()->setCurrentRow(0);
    dialog.list()->item(0)->setSelected(true);
    dialog.button("closeWindow")->click();
    const int asked = children[0]->asked + children[1]->asked;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2); // the window said no
}

TEST_F(WindowList, TilingButtonsAndMenuLeaveTabsFirst)
{
    frame.SetMdiTabs(true);
    ASSERT_TRUE(MdiTabsOn(*frame.mdiArea()));
    CMyWindowsManagerDialog dialog(frame);
    dialog.button("sideBySide")->click();
    EXPECT_FALSE(MdiTabsOn(*frame.mdiArea()));
    const auto rects = MdiStripRects(frame.mdiArea()->viewport()->size(), 2, false);
    EXPECT_EQ(children[0]->geometry().width(), rects[0].width());
    EXPECT_EQ(children[0]->geometry().height(), rects[0].height());

    // The tab switch toggles with its check, and the cascade leaves tabs again.
    auto tabsChecked = [this] {
        CCmdUI cmdUI(ID_WINDOW_TABS);
        frame.OnCmdMsg(ID_WINDOW_TABS, CmdCode::UpdateUI, &cmdUI);
        return cmdUI.check().value_or(-1);
    };
    EXPECT_EQ(tabsChecked(), 0);
    frame.RunCommand(ID_WINDOW_TABS);
    EXPECT_TRUE(MdiTabsOn(*frame.mdiArea()));
    EXPECT_EQ(tabsChecked(), 1);
    frame.RunCommand(ID_WINDOW_CASCADE);
    EXPECT_FALSE(MdiTabsOn(*frame.mdiArea()));
    EXPECT_EQ(tabsChecked(), 0);
    EXPECT_NE(children[0]->pos(), children[1]->pos());
    frame.RunCommand(ID_WINDOW_TABS);
    frame.RunCommand(ID_WINDOW_TABS);
    EXPECT_FALSE(MdiTabsOn(*frame.mdiArea()));
}

} // namespace
