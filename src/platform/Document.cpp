/*
 * Implements the default steps of a document's life and the File commands that start them. Opening
 * and saving have the same shape: GetFile opens a device, Serialize runs on an archive over it,
 * and ReleaseFile finishes or discards it; an exception from Serialize becomes a message and a
 * false result. m_modified is cleared only when a step has fully succeeded, and SaveModified
 * relies on it to decide whether to ask. The list of views is the only link to the windows: frames
 * are not stored but found through their views each time.
 */
#include "platform/Document.h"

#include "platform/Archive.h"
#include "platform/CommandIds.h"
#include "platform/DocTemplate.h"
#include "platform/FileNameBytes.h"
#include "platform/FrameStrings.h"
#include "platform/MDIChildWnd.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <exception>

CDocument::CDocument(QObject* parent) : QObject(parent)
{
    OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    // HasWriter is asked on each update, not here: during construction a virtual call would not
    // reach the derived class's answer.
    OnUpdateCommandUI(ID_FILE_SAVE, [this](CCmdUI* cmdUI) { cmdUI->Enable(HasWriter()); });
    OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(QString(), true); });
    OnUpdateCommandUI(ID_FILE_SAVE_AS, [this](CCmdUI* cmdUI) { cmdUI->Enable(HasWriter()); });
    OnCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

void CDocument::SetModifiedFlag(bool modified)
{
    // A change made without the user's input (a macro, another copy, a job)
    // enables 上書き保存 all the same.
    if (modified != m_modified)
        RequestCommandStateUpdate();
    m_modified = modified;
}

CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->DetachDocument();
}

void CDocument::SetPathName(const QString& path)
{
    m_pathName = path;
    // Only the last part of the path becomes the title, so /a/b.txt is shown as b.txt. SetTitle
    // then renames the frames.
    SetTitle(FileNameForDisplay(QFileInfo(path).fileName()));
}

void CDocument::SetTitle(const QString& title)
{
    m_title = title;
    UpdateFrameTitles();
}

bool CDocument::OnNewDocument()
{
    // The title is left alone, because the template sets it before calling this.
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    QString error;
    // Opened before DeleteContents, so a file that cannot be opened leaves the present contents as
    // they are.
    std::unique_ptr<QIODevice> file = GetFile(path, QIODevice::ReadOnly, &error);
    if (!file) {
        ReportSaveLoadException(path, error, false, IDS_FAILED_TO_OPEN_DOC);
        return false;
    }
    DeleteContents();
    // The document counts as modified for as long as the load is incomplete; a failed load leaves
    // it empty and still marked.
    SetModifiedFlag();
    try {
        // An empty file is a valid, empty document: Serialize is not called, as it would find
        // nothing to read.
        if (file->size() != 0) {
            // The inner block destroys the archive before the file under it is closed.
            CArchive archive(*file, CArchive::load);
            Serialize(archive);
        }
        ReleaseFile(*file, false);
    } catch (const std::exception& e) {
        ReleaseFile(*file, true);
        DeleteContents();
        ReportSaveLoadException(path, QString::fromUtf8(e.what()), false, IDS_FAILED_TO_OPEN_DOC);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path)
{
    // Checked before GetFile, so a document without a writer never gets as far as opening the
    // target for writing.
    if (!HasWriter())
        return false;
    QString error;
    std::unique_ptr<QIODevice> file = GetFile(path, QIODevice::WriteOnly, &error);
    if (!file) {
        ReportSaveLoadException(path, error, true, IDS_FAILED_TO_SAVE_DOC);
        return false;
    }
    try {
        // The archive ends with the try block, so it is gone before ReleaseFile commits. An
        // exception cancels the save and the target keeps its earlier contents.
        CArchive archive(*file, CArchive::store);
        Serialize(archive);
    } catch (const std::exception& e) {
        ReleaseFile(*file, true);
        ReportSaveLoadException(path, QString::fromUtf8(e.what()), true, IDS_FAILED_TO_SAVE_DOC);
        return false;
    }
    // The commit is where the target gets replaced, so it can still fail after all data was
    // written. The modified flag is cleared only after it.
    if (!ReleaseFile(*file, false)) {
        ReportSaveLoadException(path, file->errorString(), true, IDS_FAILED_TO_SAVE_DOC);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    // GetFrames returns a list of its own, so views that leave m_views as their frames go do not
    // disturb the loop. Changes are not asked about here; callers run SaveModified first.
    for (CMDIChildWnd* frame : GetFrames())
        frame->DestroyFrame();
    DeleteContents();
    // Deletion waits for the event loop, so this object is still valid when the call returns. A
    // document without a template is not deleted here.
    if (m_docTemplate)
        m_docTemplate->RemoveDocument(this);
}

void CDocument::Serialize(CArchive&) {}

std::unique_ptr<QIODevice> CDocument::GetFile(const QString& path, QIODevice::OpenMode mode, QString* error)
{
    std::unique_ptr<QIODevice> file;
    if (mode & QIODevice::WriteOnly)
        file = std::make_unique<QSaveFile>(path);
    else
        file = std::make_unique<QFile>(path);
    if (!file->open(mode)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    return file;
}

bool CDocument::ReleaseFile(QIODevice& file, bool abort)
{
    // The type of the device tells a save from a load. A QSaveFile has to be finished with commit,
    // not close; any other device is just closed.
    auto* saveFile = qobject_cast<QSaveFile*>(&file);
    if (!saveFile) {
        file.close();
        return true;
    }
    if (abort) {
        // After cancelWriting, commit discards the temporary file and returns false. That is the
        // wanted outcome of an abort, so its result is not passed on.
        saveFile->cancelWriting();
        saveFile->commit();
        return true;
    }
    return saveFile->commit();
}

bool CDocument::SaveModified()
{
    // Nothing of a document without a writer can be kept by saving: asking
    // would only offer a save that cannot happen.
    if (!IsModified() || !HasWriter())
        return true;
    const QString name = m_title.isEmpty() ? m_pathName : m_title;
    switch (KvMessageBoxFromId(IDS_ASK_TO_SAVE, FormatKvString(IDS_ASK_TO_SAVE, {name}),
                               MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDCANCEL: return false;
    // A save that fails, or whose file prompt is cancelled, returns false and so stops the closing
    // as Cancel does. No falls to the default: closing goes on and the changes are dropped.
    case IDYES: return DoFileSave();
    default: return true;
    }
}

bool CDocument::CanCloseFrame(CMDIChildWnd* frame)
{
    // While another frame still shows the document, closing this one loses nothing, so there is no
    // question.
    for (CMDIChildWnd* other : GetFrames())
        if (other != frame)
            return true;
    return SaveModified();
}

bool CDocument::DoSave(const QString& path, bool replace)
{
    if (!HasWriter())
        return false;
    QString newName = path;
    if (newName.isEmpty()) {
        // The prompt starts with the current path. With `replace` and no path yet, a name is made
        // from the title, cut at the first colon, slash or backslash because these would be read
        // as parts of a path: the title "a:b/c" gives "a" plus the template's extension.
        newName = m_pathName;
        if (replace && newName.isEmpty()) {
            newName = m_title;
            const qsizetype cut = newName.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
            if (cut >= 0)
                newName.truncate(cut);
            QString extension;
            if (m_docTemplate && m_docTemplate->GetDocString(extension, CDocTemplate::filterExt))
                newName += extension;
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(newName, replace ? IDS_SAVEFILE : IDS_SAVEFILECOPY, false, m_docTemplate))
            return false;
    }
    // The save writes beside the target and replaces it only when complete, so
    // a failed save leaves any earlier file of that name as it was.
    if (!OnSaveDocument(newName))
        return false;
    // Without `replace` only a copy was written: path, title and recent list stay with the file
    // the user had.
    if (replace) {
        SetPathName(newName);
        // The file now saved is the one the user works on: it heads the list.
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(GetPathName());
    }
    return true;
}

bool CDocument::DoFileSave()
{
    // A file that exists but is read-only leads to the prompt for another name. If the file has
    // since disappeared, the save goes straight to the old path and creates it again.
    if (m_pathName.isEmpty() || (FileNameExists(m_pathName) && !FileNameIsWritable(m_pathName)))
        return DoSave(QString(), true);
    return DoSave(m_pathName, true);
}

void CDocument::ReportSaveLoadException(const QString&, const QString&, bool, unsigned defaultStringId)
{
    // The default shows just the general message; an override can use the path, the cause and the
    // direction, which are ignored here.
    KvMessageBoxId(defaultStringId, MB_ICONWARNING);
}

void CDocument::AddView(CView* view)
{
    // Null and repeated views are ignored, so a view is listed once and gets one OnUpdate for each
    // change.
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void CDocument::RemoveView(CView* view)
{
    m_views.removeAll(view);
}

void CDocument::UpdateAllViews(CView* sender, intptr_t hint, QObject* hintObject)
{
    // Iterates over a copy, so a view may be added or removed during OnUpdate without upsetting
    // the loop. The copy is cheap, as QList shares its data until one side changes.
    const QList<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

QList<CMDIChildWnd*> CDocument::GetFrames() const
{
    QList<CMDIChildWnd*> frames;
    for (CView* view : m_views) {
        CMDIChildWnd* frame = view->GetParentFrame();
        // Several views can sit in one frame, as in a split window, and a view may have no frame;
        // each frame is listed once, in the order of its first view.
        if (frame && !frames.contains(frame))
            frames.append(frame);
    }
    return frames;
}

void CDocument::UpdateFrameTitles()
{
    for (CMDIChildWnd* frame : GetFrames())
        frame->OnUpdateFrameTitle();
}

void CDocument::OnFileClose()
{
    // A cancelled question or a failed save leaves the document open and untouched.
    if (!SaveModified())
        return;
    OnCloseDocument();
}
