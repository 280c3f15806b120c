// The document object's members about the font's file and its windows.

#include "app/KivrelDocAuto.h"

#include "app/AutomationError.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MDIChildWnd.h"
#include "platform/View.h"

#include <QMdiArea>

bool CKivrelDocAuto::SaveUnder(const QString& path)
{
    if (CKivrelDoc::IsGaijiModeActive())
        return false;
    if (!m_document->m_bEditable) {
        Raise(kAutoErrReadOnly);
        return false;
    }
    if (!m_document->DoSave(path, true))
        return false;
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd.data())
        table->close();
    // The new file is no installed font; the next save looks again.
    m_document->m_bInstalledFont = false;
    m_document->m_bSystemFolder = false;
    return true;
}

void CKivrelDocAuto::SaveAs(const QString& path)
{
    if (FindActiveGlyph().record)
        SaveUnder(path);
}

void CKivrelDocAuto::Close(bool save, const QString& path)
{
    if (!FindActiveGlyph().record)
        return;
    if (!save) {
        m_document->SetModifiedFlag(false);
    } else if (m_document->IsModified() && m_document->m_bEditable) {
        if (!path.isEmpty())
            SaveUnder(path);
        else
            m_document->OnFileSave();
        // A failed save keeps the font open and modified: nothing is lost.
        if (!m_document || m_document->IsModified())
            return;
    }
    PostClose();
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd.data())
        QMetaObject::invokeMethod(table, &QWidget::close, Qt::QueuedConnection);
}

void CKivrelDocAuto::Activate()
{
    if (!m_document || m_document->GetViews().isEmpty())
        return;
    CMDIChildWnd* frame = m_document->GetViews().first()->GetParentFrame();
    if (!frame)
        return;
    frame->show();
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
}

void CKivrelDocAuto::Print(int, int, int) {}
