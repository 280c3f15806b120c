/*
 * Ties one MDI sub-window to a view and, through that view, to a document. Command routing, the
 * title and the decision to close all start from the active view, so a frame without one counts as
 * having no document and closes like a plain sub-window.
 */
#include "platform/MDIChildWnd.h"

#include "platform/Document.h"
#include "platform/View.h"

#include <QCloseEvent>
#include <QMdiArea>

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent)
{
    // An accepted close deletes the frame, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::OnCreateClient(CView* view)
{
    setWidget(view);
    m_activeView = view;
}

CDocument* CMDIChildWnd::GetActiveDocument() const
{
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

void CMDIChildWnd::OnUpdateFrameTitle()
{
    CDocument* document = GetActiveDocument();
    if (!document)
        return;
    const QList<CMDIChildWnd*> frames = document->GetFrames();
    QString title = document->GetTitle();
    // The index counts from 0, so the second of two frames ends in ":2"; a lone frame shows the
    // bare title.
    if (frames.size() > 1)
        title += QStringLiteral(":%1").arg(frames.indexOf(this) + 1);
    setWindowTitle(title);
}

void CMDIChildWnd::DestroyFrame()
{
    if (m_destroying)
        return;
    // Set before anything else: a repeated call returns early, and a close event from here on
    // skips the document's questions.
    m_destroying = true;
    for (CView* view : findChildren<CView*>())
        view->AttachDocument(nullptr);
    if (QMdiArea* area = mdiArea())
        area->removeSubWindow(this);
    hide();
    deleteLater();
}

bool CMDIChildWnd::OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    if (m_activeView && m_activeView->OnCmdMsg(id, code, cmdUI))
        return true;
    return DispatchOwnCmdMsg(id, code, cmdUI);
}

bool CMDIChildWnd::event(QEvent* event)
{
    return DispatchFrameMessage(*this, *this, m_messageMap, event) || QMdiSubWindow::event(event);
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    if (m_destroying) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    CDocument* document = GetActiveDocument();
    if (!document) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    // Asked before frames are counted, so the document can refuse the closing of any of its
    // frames, not just the last.
    if (!document->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    if (document->GetFrames().size() <= 1) {
        // The last frame: the document closes and takes this frame with it.
        event->ignore();
        document->OnCloseDocument();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
