#pragma once
// A document template ties one kind of document to the child frame and the
// view that show it, and owns the open documents of that kind. Its document
// string (the string-table entry with the template's resource id) holds seven
// fields separated by "\n": window title, document name, name for File > New,
// filter name, filter extension, file type id, file type name.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDocument;
class CMDIChildWnd;
class CView;

class CDocTemplate {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CMDIChildWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;

    CDocTemplate(unsigned resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // A template for the document, frame and view classes (default-constructible).
    template <class Document, class Frame, class View>
    static std::unique_ptr<CDocTemplate> Make(unsigned resourceId)
    {
        return std::make_unique<CDocTemplate>(
            resourceId, [] { return std::make_unique<Document>(); }, [] { return std::make_unique<Frame>(); },
            [] { return std::make_unique<View>(); });
    }

    unsigned GetResourceId() const { return m_resourceId; }
    // False when the field is empty or the template has no document string.
    bool GetDocString(QString& value, DocStringIndex index) const;

    // Creates a document with its frame and view: a new one (empty path,
    // OnNewDocument) or one loaded from the path (OnOpenDocument). Null when
    // that step failed; nothing is left behind then.
    CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true);
    CDocument* CreateNewDocument();
    // A frame with a view on the document, not yet placed in the main window.
    CMDIChildWnd* CreateNewFrame(CDocument* document);
    // Places the frame in the main window and gives its views their first update.
    void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true);
    // Gives a new document its title: the document name and a running number.
    void SetDefaultTitle(CDocument* document);

    QList<CDocument*> GetDocuments() const;
    bool HasDocuments() const { return !m_documents.empty(); }
    // Gives up the document; it is deleted when control returns to the event loop.
    void RemoveDocument(CDocument* document);
    // Asks every modified document to save; false when one declined.
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

private:
    struct DeleteLater {
        void operator()(CDocument* document) const;
    };

    unsigned m_resourceId;
    DocumentFactory m_documentFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    std::vector<std::unique_ptr<CDocument, DeleteLater>> m_documents;
    int m_untitledCount = 0;
};
