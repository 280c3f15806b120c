/*
 * Turns menu and tool-bar actions into commands and asks one route, OnCmdMsg, both to run them and
 * to find their state. The route stops at the first target that handles the id. Menus refresh as
 * they open, visible tool bars in the idle round. Closing the window first asks the application
 * about modified documents, then closes the documents, then the window.
 */
#include "platform/MDIFrameWnd.h"

#include "platform/CommandStateRound.h"
#include "platform/MDIChildWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

namespace {
// Marks a menu whose items are already updated before it opens.
constexpr const char* kUpdateHooked = "kivrelUpdateHooked";
} // namespace

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    // Another child frame brings its own commands to the bars.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [] { RequestCommandStateUpdate(); });
}

CMDIFrameWnd::~CMDIFrameWnd() = default;

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    // The cast gives null both when there is no current sub-window and when it is of another
    // class, so callers must test the result.
    return qobject_cast<CMDIChildWnd*>(m_mdiArea->currentSubWindow());
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* frame = MDIGetActive();
    return frame ? frame->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    CMDIChildWnd* frame = MDIGetActive();
    return frame ? frame->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* frame, bool makeVisible)
{
    // With makeVisible false the frame is neither shown nor activated here; that is left to the
    // caller.
    m_mdiArea->addSubWindow(frame);
    if (!makeVisible)
        return;
    frame->show();
    m_mdiArea->setActiveSubWindow(frame);
}

QAction* CMDIFrameWnd::AddCommand(QWidget* menuOrBar, unsigned id, const QString& text,
                                  const QKeySequence& shortcut)
{
    auto* action = new QAction(text, menuOrBar);
    action->setData(id);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menuOrBar->addAction(action);
    // The property lets the first command added to a menu make the connection and later ones skip
    // it. Without it, a menu of ten commands would be updated ten times at each opening. A tool
    // bar fails the cast and relies on OnIdleUpdateCmdUI.
    if (auto* menu = qobject_cast<QMenu*>(menuOrBar); menu && !menu->property(kUpdateHooked).toBool()) {
        menu->setProperty(kUpdateHooked, true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenuCmdUI(menu); });
    }
    // The lambda holds its own copy of the id, so changing the action's data later does not change
    // the command it runs.
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    return action;
}

QList<QAction*> CMDIFrameWnd::ActionsFor(unsigned id) const
{
    QList<QAction*> found;
    // One id may sit both in a menu and on a bar, hence a list; it is empty when no action
    // matches.
    for (QAction* action : findChildren<QAction*>())
        if (CommandIdOf(*action) == id)
            found.append(action);
    return found;
}

void CMDIFrameWnd::RunCommand(unsigned id)
{
    OnCmdMsg(id, CmdCode::Command, nullptr);
}

void CMDIFrameWnd::UpdateMenuCmdUI(QMenu* menu)
{
    const CommandStateRound round;
    // An entry that opens a submenu is skipped, since the submenu's own items are updated when
    // that menu opens.
    for (QAction* action : menu->actions())
        if (!action->menu() && !action->isSeparator())
            CCmdUI::UpdateAction(*action, *this);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    const CommandStateRound round;
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        // A hidden bar keeps its old states until a round runs while it is visible.
        if (!bar->isVisible())
            continue;
        for (QAction* action : bar->actions())
            CCmdUI::UpdateAction(*action, *this);
    }
}

bool CMDIFrameWnd::OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    if (CMDIChildWnd* frame = MDIGetActive(); frame && frame->OnCmdMsg(id, code, cmdUI))
        return true;
    if (DispatchOwnCmdMsg(id, code, cmdUI))
        return true;
    CWinApp* app = AfxGetApp();
    // Without an application object the command ends here as unhandled.
    return app && app->OnCmdMsg(id, code, cmdUI);
}

bool CMDIFrameWnd::event(QEvent* event)
{
    return DispatchFrameMessage(*this, *this, m_messageMap, event) || QMainWindow::event(event);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event)
{
    CWinApp* app = AfxGetApp();
    // Agreement comes before the first document is closed, so a refusal here keeps the window and
    // its documents open.
    if (app && !app->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (app)
        app->CloseAllDocuments(false);
    QMainWindow::closeEvent(event);
    // The base class may still refuse the event, and the application is told only about its own
    // main window.
    if (app && event->isAccepted() && app->GetMainWnd() == this)
        app->OnMainWindowClosed();
}
