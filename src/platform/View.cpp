/*
 * Ties a widget to one document at a time and to the child frame around it: commands it leaves
 * unhandled go on to the document, and gaining focus makes it the frame's active view.
 */
#include "platform/View.h"

#include "platform/Document.h"
#include "platform/MDIChildWnd.h"

CView::CView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CView::~CView()
{
    // The QPointer is null once the document is destroyed, so the view may outlive it.
    if (m_document)
        m_document->RemoveView(this);
}

void CView::AttachDocument(CDocument* document)
{
    if (m_document)
        m_document->RemoveView(this);
    m_document = document;
    if (document)
        document->AddView(this);
}

CMDIChildWnd* CView::GetParentFrame() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<CMDIChildWnd*>(widget))
            return frame;
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, intptr_t, QObject*)
{
    update();
}

bool CView::OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    if (DispatchOwnCmdMsg(id, code, cmdUI))
        return true;
    return m_document && m_document->OnCmdMsg(id, code, cmdUI);
}

bool CView::event(QEvent* event)
{
    // An event the map handles stops here: a focus-in taken there does not reach focusInEvent.
    if (m_messageMap.dispatch(event))
        return true;
    return QWidget::event(event);
}

void CView::focusInEvent(QFocusEvent* event)
{
    if (CMDIChildWnd* frame = GetParentFrame())
        frame->SetActiveView(this);
    QWidget::focusInEvent(event);
}
