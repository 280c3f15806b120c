// The font document through new, open, save and close: one font per running
// copy, files handed over to the copy that has them open, saves refused when
// they would overwrite a file someone else changed or another copy holds, and
// commands kept away from the document while a save runs.

#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocTemplate.h"
#include "platform/DocumentShell.h"
#include "platform/FileErrors.h"
#include "platform/FileNameBytes.h"
#include "platform/FileStamp.h"
#include "platform/FontCatalog.h"
#include "platform/InstalledFontList.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/RegularFile.h"
#include "platform/StringTable.h"
#include "platform/TempFiles.h"
#include "platform/WaitCursor.h"
#include "platform/WinApp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace {

constexpr unsigned kProgramTitleId = 128;
constexpr unsigned kFileChangedOnDiskId = 61286;
constexpr unsigned kShowCharTableCommand = 32814;
constexpr unsigned kIdsLoadOutOfMemory = 61235;

const char* const kOpenInOtherCopy =
    "ファイル %1 は他の%2でオープンされているため、このファイル名では保存できません。\n他のファイル名で保存してください。";
const char* const kFileDeletedOnDisk =
    "ファイル%1は他の人か他のアプリで削除または移動されたため保存できません。\n別の名前で保存してください。";
const char* const kUsedByOtherProgram =
    "%1 は他のプログラムで使用されておりファイル保存が禁止されています。\n使用中または表示中のプログラムを終了してから再度行ってください。";

// Sets the main frame's saving flag for the duration of a save and puts back
// what was there, so that a save sequence setting it as well is harmless.
class SavingFlag {
public:
    SavingFlag() : m_previous(KvDocumentShell().state.bSaving) { KvDocumentShell().state.bSaving = true; }
    ~SavingFlag() { KvDocumentShell().state.bSaving = m_previous; }
    SavingFlag(const SavingFlag&) = delete;
    SavingFlag& operator=(const SavingFlag&) = delete;

private:
    bool m_previous;
};

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString first = CanonicalFileName(a);
    const QString second = CanonicalFileName(b);
    if (!first.isEmpty() && !second.isEmpty())
        return first == second;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

bool CKivrelDoc::OnNewDocument()
{
    CDocumentShell& shell = KvDocumentShell();
    if (AnotherFontIsOpen()) {
        shell.StartNewInstance(QStringLiteral("/NewFile"));
        return false;
    }
    shell.state.pCurrentDoc = this;
    ConnectLoadSignals();
    if (!CDocument::OnNewDocument())
        return false;

    int supplement = 4;
    int ascender = 0;
    int descender = 0;
    uint32_t firstCode = 0;
    if (!ChooseNewFontNames(supplement, ascender, descender, firstCode))
        return false;
    m_FontKind = FontKind::Japanese;
    m_nSupplement = supplement;

    if (QWidget* mainWindow = AfxGetMainWnd())
        mainWindow->update();
    const QString initialising = QStringLiteral("初期化中...");
    shell.SetStatusProgress(0, 0, &initialising);
    CWaitCursor waitCursor;
    QString templatePath;
    GetTemplateFontPath(m_FontKind, supplement, m_bMonospaced, templatePath);
    if (!ReadTemplateFont(templatePath)) {
        shell.SetStatusProgress(-1, 0, nullptr);
        return false;
    }
    m_TemplateFontPath = templatePath;
    if (!shell.state.bBatchCopy)
        ApplyNewFontMetrics(ascender, descender);
    shell.SetStatusProgress(1, 100, nullptr);
    LoadPointLimit();
    const QString empty;
    shell.SetStatusProgress(-1, 0, &empty);
    PrepareNewFontGlyphs(firstCode);

    ShowFrameTitle();
    shell.SyncZoomCombo();
    return true;
}

bool CKivrelDoc::OnOpenDocument(const QString& path)
{
    CDocumentShell& shell = KvDocumentShell();
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // A collection may be open once per font it holds, so it is never handed over.
    if (!absolute.endsWith(QStringLiteral(".ttc"), Qt::CaseInsensitive)) {
        if (const uint32_t owner = shell.FindInstanceByOpenFile(absolute)) {
            shell.BringCopyToFront(owner);
            return false;
        }
    }
    if (AnotherFontIsOpen()) {
        shell.StartNewInstance(absolute);
        return false;
    }
    shell.state.pCurrentDoc = this;
    DetectInstalledFont(absolute);
    DetectGaijiFont(absolute);

    m_LoadContext.gaijiMode = shell.state.bGaijiMode;
    m_LoadContext.gaijiFileCreated = shell.state.bGaijiFileCreated;
    m_LoadContext.gaijiLinkName = shell.state.gaijiFaceName;
    m_LoadContext.byAutomation = m_LoadContext.byAutomation || shell.state.bAutomation;
    if (shell.state.bAutomation && !shell.state.automationFaceName.isEmpty())
        m_LoadContext.automationFace = shell.state.automationFaceName;
    ConnectLoadSignals();

    DeleteContents();
    // Even an empty file goes through the reader, so that it is refused with
    // a message instead of opening as an empty font.
    if (!LoadFontFile(absolute) || m_bLoadFailed)
        return false;
    SetModifiedFlag(false);
    RecordFileStamp(absolute);
    shell.PublishOpenFilePath(absolute);
    return true;
}

bool CKivrelDoc::AnotherFontIsOpen() const
{
    if (CDocTemplate* docTemplate = GetDocTemplate()) {
        for (CDocument* document : docTemplate->GetDocuments())
            if (document != this && qobject_cast<const CKivrelDoc*>(document))
                return true;
    }
    CMDIFrameWnd* frame = AfxGetMainWnd();
    CDocument* active = frame ? frame->GetActiveDocument() : nullptr;
    return active && active != this;
}

void CKivrelDoc::ConnectLoadSignals()
{
    if (m_bLoadSignalsConnected)
        return;
    m_bLoadSignalsConnected = true;
    connect(this, &CKivrelDoc::loadProgress, this, [](int mode, int position, const QString& text) {
        // The normal layout comes back with the text given, even an empty
        // one: a job's "保存中..." must not stay behind it.
        const bool keepText = text.isEmpty() && mode != -1;
        KvDocumentShell().SetStatusProgress(mode, position, keepText ? nullptr : &text);
    });
    connect(this, &CKivrelDoc::frameTitleReady, this, [this](const QString&) { ShowFrameTitle(); });
    connect(this, &CKivrelDoc::firstGlyphReady, this, [](int) {
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            PostKvMessage(frame, kDocumentChangedMessage, 0, 0);
    });
    connect(this, &CKivrelDoc::charTableToggleRequested, this, [] {
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            PostKvCommand(frame, kShowCharTableCommand);
    });
    connect(this, &CKivrelDoc::createdCharAdded, this, [](int codeKind, uint32_t code, bool vertical) {
        KvDocumentWindows().AddCreatedChar(codeKind, code, vertical);
    });
}

void CKivrelDoc::DetectInstalledFont(const QString& path)
{
    std::vector<CInstalledFont> fonts;
    ReadInstalledFonts(fonts);
    for (const CInstalledFont& font : fonts) {
        if (!SameFile(font.fullPath, path))
            continue;
        m_bInstalledFont = true;
        m_Names.installedFaceName = font.faceName;
        break;
    }
    if (m_bInstalledFont && IsInSystemFolder(path))
        m_bSystemFolder = true;
}

void CKivrelDoc::DetectGaijiFont(const QString& path)
{
    MainFrameState& frame = KvDocumentShell().state;
    if (!frame.bGaijiMode) {
        std::vector<GaijiFontInfo> linked;
        GetLinkedGaijiFonts(linked);
        for (const GaijiFontInfo& font : linked) {
            if (SameFile(font.filePath, path)) {
                frame.bGaijiMode = true;
                frame.gaijiFaceName = font.faceName;
                break;
            }
        }
    }
    if (QFileInfo(path).suffix().toUpper() == QStringLiteral("KVL"))
        frame.bGaijiMode = true;
    if (frame.bGaijiMode) {
        frame.gaijiFileName = QFileInfo(path).fileName();
        m_Settings.nFntSlctDlgCodeKind = CodeKind::Unicode;
    }
}

void CKivrelDoc::RecordFileStamp(const QString& path)
{
    // The file the document holds as it was opened: a change made while the
    // open read it counts as one made after.
    const bool held = HoldsFontFile()
        && QFileInfo(m_pOpenedFile->GetFilePath()).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
    if (held)
        m_FileStamp = m_pOpenedFile->OpenedStamp();
    else
        m_FileStamp = FileStamp::OfPath(path);
}

bool CKivrelDoc::FileChangedOnDisk(const QString& path) const
{
    // Another file put in its place, a write (whatever size and time it left:
    // the change time moves with it) or a touch all count; so does a file no
    // longer there.
    const std::optional<FileStamp> now = FileStamp::OfPath(path);
    if (!now || !m_FileStamp)
        return true;
    // The file the document holds says itself whether it still holds the
    // bytes the document read or wrote: a save's stamp, taken in the clock
    // tick of its write, is proved by them once, as is a stamp where only the
    // change time moved (its mode set again, a link made to it as snapshot
    // backups do, its access time set back).
    if (HoldsFontFile() && m_pOpenedFile->OpenedStamp() == m_FileStamp)
        return !m_pOpenedFile->FileAtStillHoldsCopy(path);
    return *now != *m_FileStamp;
}

void CKivrelDoc::ShowFileChangedOnDisk(const QString& path) const
{
    // A folder or anything else put under the name is no longer the file.
    if (FileNameIsRegularFile(path))
        KvMessageBoxId(kFileChangedOnDiskId, MB_ICONWARNING);
    else
        KvMessageBox(QString::fromUtf8(kFileDeletedOnDisk).arg(FileNameForDisplay(path)), MB_ICONWARNING);
}

bool CKivrelDoc::CanSaveOverFile() const
{
    if (m_bSystemFolder)
        return false;
    return !m_bInstalledFont || m_Settings.EnableInstalledSave != 0;
}

bool CKivrelDoc::SaveModified()
{
    // A font that cannot be saved (a collection face, a signed font, a Type 1
    // file) cannot offer a save: its changes go only when the user agrees.
    // An installed font or one in a system folder is asked about like any
    // other: DoFileSave then offers another file name instead of writing over it.
    if (!m_bEditable)
        return ConfirmDiscardUnsavableChanges();
    return CDocument::SaveModified();
}

bool CKivrelDoc::DoFileSave()
{
    if (!m_bInstalledFont && !GetPathName().isEmpty())
        DetectInstalledFont(GetPathName());
    if (!GetPathName().isEmpty() && !CanSaveOverFile())
        return DoSave(QString(), true);
    m_bSaveAborted = false;
    const bool saved = CDocument::DoFileSave();
    // The font configuration reads an installed font's file anew.
    if (saved && m_bInstalledFont)
        FontCatalog::Reload();
    if (m_bSaveAborted) {
        SetModifiedFlag(true);
        return false;
    }
    return saved;
}

bool CKivrelDoc::DoSave(const QString& path, bool replace)
{
    m_bSaved = false;
    // A save that pumps messages must not start another one.
    if (KvDocumentShell().state.bSaving)
        return false;
    if (!CDocument::DoSave(path, replace))
        return false;
    if (replace)
        KvDocumentShell().PublishOpenFilePath(GetPathName());
    m_bSaved = true;
    RefreshFrameTitle();
    return true;
}

bool CKivrelDoc::CheckSaveTarget(const QString& target) const
{
    const bool ownFile = SameFile(target, GetPathName());
    if (!ownFile && KvDocumentShell().FindInstanceByOpenFile(QFileInfo(target).absoluteFilePath()) != 0) {
        KvMessageBox(QString::fromUtf8(kOpenInOtherCopy).arg(FileNameForDisplay(target), LoadKvString(kProgramTitleId)),
                     MB_ICONWARNING);
        return false;
    }
    if (ownFile && FileChangedOnDisk(target)) {
        ShowFileChangedOnDisk(target);
        return false;
    }
    if (!FileNameExists(target))
        return true;
    // Appending opens for writing without touching a byte of the file; a
    // pipe or a folder under the name is refused without waiting on it.
    QFile probe(target);
    FileException error;
    if (OpenRegularFile(probe, QIODevice::WriteOnly | QIODevice::Append, &error))
        return true;
    if (error.m_cause == FileException::sharingViolation || error.m_cause == FileException::lockViolation)
        KvMessageBox(QString::fromUtf8(kUsedByOtherProgram).arg(FileNameForDisplay(target)), MB_ICONWARNING);
    else
        ShowFileOpenError(error);
    return false;
}

bool CKivrelDoc::OnSaveDocument(const QString& path)
{
    if (!CheckSaveTarget(path))
        return false;
    const bool existed = FileNameExists(path);
    bool written = false;
    {
        CWaitCursor waitCursor;
        SavingFlag saving;
        // The save catches running out of memory where it builds the file;
        // this catches it anywhere else, so that it is told, not an abort.
        try {
            written = WriteFontFile(path);
        } catch (const std::bad_alloc&) {
            m_bSavingFont = false;
            emit loadProgress(-1, 0, QString());
            ErrorMessageBox(kIdsLoadOutOfMemory);
        }
    }
    if (!written) {
        // Only a file this save created goes; one that was there stays.
        if (!existed && FileNameExists(path))
            RemoveFileName(path);
        return false;
    }
    SetModifiedFlag(false);
    RecordFileStamp(path);
    return true;
}

void CKivrelDoc::OnCloseDocument()
{
    if (m_pRelatedWnd)
        m_pRelatedWnd->close();
    if (m_pPreviewWnd)
        m_pPreviewWnd->close();
    KvDocumentShell().SetBackgroundText(QString());
    ReleaseMainFrameState(true);
    CDocument::OnCloseDocument();
}

bool CKivrelDoc::OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    if (code == CmdCode::QueryHandler)
        return CDocument::OnCmdMsg(id, code, cmdUI);
    const std::vector<unsigned>& plugIns = KvDocumentShell().state.exportCommandIds;
    for (size_t index = 0; index < plugIns.size(); ++index) {
        if (plugIns[index] != id)
            continue;
        if (code == CmdCode::Command)
            RunExportPlugIn(int(index));
        else if (cmdUI)
            OnUpdateExportPlugIn(int(index), cmdUI);
        return true;
    }
    // A save pumps messages: nothing may reach the document being written.
    if (KvDocumentShell().state.bSaving)
        return true;
    return CDocument::OnCmdMsg(id, code, cmdUI);
}
