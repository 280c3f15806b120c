#pragma once
// Base of the program's documents: the path, the title, the modified flag and
// the lifecycle the framework drives (new, open, save, save as, close).
//
// The framework calls the virtual steps below in the order of the class
// library the design was written for, so that a document overrides exactly
// the steps it changes:
//   new:     OnNewDocument (DeleteContents, not modified)
//   open:    OnOpenDocument -> GetFile(read) -> Serialize(load) -> ReleaseFile
//   save:    DoFileSave -> DoSave(path) -> OnSaveDocument -> GetFile(write) ->
//            Serialize(store) -> ReleaseFile (the target is replaced only now)
//   save as: DoSave(empty path, replace) asks for a path first
//   close:   SaveModified (asks) -> OnCloseDocument (frames go, then the document)
// Errors reach the user through the message service; every step reports
// failure by returning false and leaves the document modified.
//
// Documents are created by their document template, which owns them; views
// and frames hold plain pointers and never outlive them.

#include "platform/CmdTarget.h"

#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class CArchive;
class CDocTemplate;
class CMDIChildWnd;
class CView;

class CDocument : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    explicit CDocument(QObject* parent = nullptr);
    ~CDocument() override;

    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true);

    const QString& GetPathName() const { return m_pathName; }
    // Also makes the file name the title, as opening or saving under a name does.
    virtual void SetPathName(const QString& path);

    const QString& GetTitle() const { return m_title; }
    // Also renames the frames that show the document.
    virtual void SetTitle(const QString& title);

    // Whether the document writes its data to a file of its own (its
    // Serialize stores). A document that only shows or imports something
    // answers false: its save commands stay disabled, and no save, from any
    // caller, opens its file for writing, so the file it came from is never
    // replaced by an empty one.
    virtual bool HasWriter() const { return false; }

    // ---- Lifecycle ----
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Closes every frame of the document, then hands it back to its template,
    // which deletes it once control returns to the event loop.
    virtual void OnCloseDocument();
    // Empties the document's data; called before loading and when closing.
    virtual void DeleteContents() {}
    // Reads or writes the document's data through the archive's file. Throwing
    // (any std::exception) fails the open or save.
    virtual void Serialize(CArchive& archive);
    // Opens the file for loading (ReadOnly) or saving (WriteOnly). The default
    // saves through a file that replaces the target only when committed. Null
    // on failure, with the reason in `error`.
    virtual std::unique_ptr<QIODevice> GetFile(const QString& path, QIODevice::OpenMode mode, QString* error);
    // Finishes with a file from GetFile: commits a complete save, throws away
    // an aborted one. False when committing failed.
    virtual bool ReleaseFile(QIODevice& file, bool abort);
    // True when closing may go on: asks whether to save changes when modified.
    virtual bool SaveModified();
    // Whether the frame may close: only the last frame of a document asks.
    virtual bool CanCloseFrame(CMDIChildWnd* frame);
    // Save As (empty path: ask for one) or Save to `path`; with `replace` the
    // document takes the new path.
    virtual bool DoSave(const QString& path, bool replace = true);
    // Save: to the document's path, or Save As when it has none or it is read-only.
    virtual bool DoFileSave();
    // Shows the failure of a load or save; the default shows `defaultStringId`.
    virtual void ReportSaveLoadException(const QString& path, const QString& cause, bool saving,
                                         unsigned defaultStringId);

    // ---- Views and template ----
    void AddView(CView* view);
    void RemoveView(CView* view);
    const QList<CView*>& GetViews() const { return m_views; }
    // Calls OnUpdate on every view but the sender.
    void UpdateAllViews(CView* sender, intptr_t hint = 0, QObject* hintObject = nullptr);
    CDocTemplate* GetDocTemplate() const { return m_docTemplate; }
    void SetDocTemplate(CDocTemplate* docTemplate) { m_docTemplate = docTemplate; }
    // The frames that show the document, each once.
    QList<CMDIChildWnd*> GetFrames() const;
    void UpdateFrameTitles();

private:
    void OnFileClose();

    bool m_modified = false;
    QString m_pathName;
    QString m_title;
    QList<CView*> m_views;
    CDocTemplate* m_docTemplate = nullptr;
};
