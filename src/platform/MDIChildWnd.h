#pragma once
// Base of the child frames: an MDI sub-window that holds one or more views of
// a document. Commands go to the active view (and through it to the document)
// before the frame's own map. Closing the last frame of a document closes the
// document, after it agreed (CDocument::CanCloseFrame).

#include "platform/CmdTarget.h"
#include "platform/Messages.h"
#include "platform/View.h"

#include <QMdiSubWindow>
#include <QPointer>


class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);
    ~CMDIChildWnd() override;

    // Places the template's view in the frame; the default makes it the widget.
    virtual void OnCreateClient(CView* view);

    CView* GetActiveView() const { return m_activeView; }
    void SetActiveView(CView* view) { m_activeView = view; }
    CDocument* GetActiveDocument() const;

    // Takes the document's title; ":n" is added when the document has several frames.
    virtual void OnUpdateFrameTitle();

    // Takes the frame out of the main window and deletes it once control
    // returns to the event loop; its views leave the document at once.
    void DestroyFrame();

    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    MessageMap m_messageMap;

private:
    QPointer<CView> m_activeView;
    bool m_destroying = false;
};
