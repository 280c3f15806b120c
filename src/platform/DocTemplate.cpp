/*
 * Builds documents with their frames and views from three factories and keeps the documents in
 * m_documents. OpenDocumentFile drives the whole path: it creates the document, then the frame
 * with its view, has the document start empty or load, and only then places the frame in the main
 * window. A failure on the way destroys the frame and removes the document again. Removal drops
 * the document from the list at once but deletes it through deleteLater, so a document may remove
 * itself while its own code is running.
 */
#include "platform/DocTemplate.h"

#include "platform/Document.h"
#include "platform/FrameStrings.h"
#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/StringTable.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <algorithm>

void CDocTemplate::DeleteLater::operator()(CDocument* document) const
{
    // The document may be on the call stack (closing from its own command).
    document->deleteLater();
}

CDocTemplate::CDocTemplate(unsigned resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId),
      m_documentFactory(std::move(document)),
      m_frameFactory(std::move(frame)),
      m_viewFactory(std::move(view))
{
}

CDocTemplate::~CDocTemplate() = default;

bool CDocTemplate::GetDocString(QString& value, DocStringIndex index) const
{
    const QStringList fields = LoadKvString(m_resourceId).split(u'\n');
    // A string with fewer fields than expected is allowed: with two fields, filterExt (index 4)
    // gives false. `value` is then left untouched, so callers can keep a default in it.
    if (index >= fields.size() || fields[index].isEmpty())
        return false;
    value = fields[index];
    return true;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    std::unique_ptr<CDocument> document = m_documentFactory();
    if (!document)
        return nullptr;
    document->SetDocTemplate(this);
    // Ownership moves from a plain unique_ptr to one that uses DeleteLater, so from here on
    // erasing the entry defers the deletion.
    m_documents.emplace_back(document.release());
    return m_documents.back().get();
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document)
{
    std::unique_ptr<CMDIChildWnd> frame = m_frameFactory();
    std::unique_ptr<CView> view = m_viewFactory();
    // When only one of the two was made, its unique_ptr deletes it here.
    if (!frame || !view)
        return nullptr;
    view->AttachDocument(document);
    // From here the frame owns the view, and the main window the frame.
    frame->OnCreateClient(view.release());
    return frame.release();
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible)
{
    if (CMDIFrameWnd* main = AfxGetMainWnd())
        main->AddChildFrame(frame, makeVisible);
    // Runs after the frame has been placed. The search is recursive, so views nested inside
    // splitters or other child widgets are found too.
    for (CView* view : frame->findChildren<CView*>())
        view->OnInitialUpdate();
    if (document)
        document->UpdateFrameTitles();
}

void CDocTemplate::SetDefaultTitle(CDocument* document)
{
    QString title;
    if (!GetDocString(title, docName))
        title = LoadKvString(IDS_UNTITLED);
    // The number is one more than the new documents made so far, so with a count of 2 the title
    // ends in 3. The count goes up only once OnNewDocument succeeds, so a failed attempt uses up
    // no number, and closing a document does not free one.
    document->SetTitle(title + QString::number(m_untitledCount + 1));
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    CMDIChildWnd* frame = CreateNewFrame(document);
    if (!frame) {
        RemoveDocument(document);
        return nullptr;
    }
    // Until it is placed, the frame belongs to nobody but this function.
    std::unique_ptr<CMDIChildWnd> pendingFrame(frame);
    if (path.isEmpty()) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            // The frame and its view go first, while the document they point to still exists.
            pendingFrame.reset();
            RemoveDocument(document);
            return nullptr;
        }
        ++m_untitledCount;
    } else {
        if (!document->OnOpenDocument(path)) {
            pendingFrame.reset();
            RemoveDocument(document);
            return nullptr;
        }
        // The path is set only after a successful load, since OnOpenDocument does not set it, and
        // a file that failed to load stays out of the recent list.
        document->SetPathName(path);
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
    }
    InitialUpdateFrame(pendingFrame.release(), document, makeVisible);
    return document;
}

QList<CDocument*> CDocTemplate::GetDocuments() const
{
    QList<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.append(document.get());
    return documents;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [document](const auto& owned) { return owned.get() == document; });
    if (it == m_documents.end())
        return;
    // The document lives on until the event loop deletes it, and must not reach back to a template
    // that no longer lists it.
    document->SetDocTemplate(nullptr);
    m_documents.erase(it);
}

bool CDocTemplate::SaveAllModified()
{
    // Stops at the first document that declines; those already saved stay saved.
    for (CDocument* document : GetDocuments())
        if (!document->SaveModified())
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments(bool)
{
    // OnCloseDocument calls RemoveDocument, which erases from m_documents, so the loop runs over
    // the separate list that GetDocuments returns. Nothing asks about unsaved changes here;
    // SaveAllModified has to come first.
    for (CDocument* document : GetDocuments())
        document->OnCloseDocument();
}
