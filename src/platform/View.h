#pragma once
// Base of the windows that show a document inside a child frame. A view routes
// the commands it does not handle to its document.

#include "platform/CmdTarget.h"
#include "platform/Document.h"
#include "platform/Messages.h"

#include <QPointer>
#include <QWidget>

class CMDIChildWnd;

class CView : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_document; }
    // Called by the document template when the view joins its document.
    void AttachDocument(CDocument* document);
    // Called when the document goes before the view.
    void DetachDocument() { m_document = nullptr; }
    CMDIChildWnd* GetParentFrame() const;

    // First show of the view on its document; the default calls OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed; the default repaints.
    virtual void OnUpdate(CView* sender, intptr_t hint, QObject* hintObject);

    // Own message map first, then the document's.
    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    MessageMap m_messageMap;

private:
    QPointer<CDocument> m_document;
};
