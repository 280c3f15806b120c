#pragma once
// Base of the main window: a QMainWindow whose centre is an MDI area of child
// frames. It turns menu and tool-bar actions into commands and routes them:
// active child frame (its view, the document, the frame) -> this frame ->
// application. Menus ask the same route for their items' state just before
// they open; tool-bar actions are asked in the idle round that follows
// whatever may change them (CWinApp::RequestIdleRound).

#include "platform/CmdTarget.h"
#include "platform/Messages.h"

#include <QKeySequence>
#include <QMainWindow>

class CDocument;
class CMDIChildWnd;
class CView;
class QMdiArea;
class QMenu;

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    // The current child frame, also while the main window is not active.
    CMDIChildWnd* MDIGetActive() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    // Adds a child frame to the MDI area and shows it.
    void AddChildFrame(CMDIChildWnd* frame, bool makeVisible);

    // A menu item or tool-bar action carrying a command id; triggering it runs
    // the command through OnCmdMsg.
    QAction* AddCommand(QWidget* menuOrBar, unsigned id, const QString& text,
                        const QKeySequence& shortcut = QKeySequence());
    // Every action of this frame that carries the id.
    QList<QAction*> ActionsFor(unsigned id) const;
    // Runs one command through the routing, as a menu choice does.
    void RunCommand(unsigned id);
    // Asks the route for the state of every action of the menu and applies it.
    void UpdateMenuCmdUI(QMenu* menu);
    // Asks the route for the state of every tool-bar action; runs in the idle
    // round a change asks for.
    virtual void OnIdleUpdateCmdUI();

    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override;

protected:
    bool event(QEvent* event) override;
    // Asks every document to agree (SaveModified), then closes them all.
    void closeEvent(QCloseEvent* event) override;

    MessageMap m_messageMap;

private:
    QMdiArea* m_mdiArea = nullptr;
};
