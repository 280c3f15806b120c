#include "app/MyApp.h"

#include "app/AboutDlg.h"
#include "app/AppCommandIds.h"
#include "app/AppBitmapTraceHost.h"
#include "app/AppProcess.h"
#include "app/CharTableServices.h"
#include "app/BitmapFramePlacement.h"
#include "app/ChildFrame.h"
#include "app/ChildFrameBmp.h"
#include "app/ChildFrameEmbeddedBitmap.h"
#include "bitmap/EmbeddedBitmapViews.h"
#include "app/ChildFramePlacement.h"
#include "app/InstanceArranger.h"
#include "app/MainFrame.h"
#include "app/NewCopyOrigin.h"
#include "app/TablePopupMenus.h"
#include "bitmap/FontBitmapView.h"
#include "editor/KivrelView.h"
#include "editor/PasteSources.h"
#include "model/GlyphClipboardHooks.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/AppLog.h"
#include "platform/CommandIds.h"
#include "platform/DialogFont.h"
#include "platform/DocTemplate.h"
#include "platform/FileErrors.h"
#include "platform/FileException.h"
#include "platform/FileNameBytes.h"
#include "platform/FilePrompt.h"
#include "platform/FolderHelpers.h"
#include "platform/FontCatalog.h"
#include "platform/GaijiFontConfig.h"
#include "platform/GaijiLinks.h"
#include "platform/MDIChildWnd.h"
#include "platform/MessageService.h"
#include "platform/QuitWhenShown.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/TempFiles.h"
#include "platform/TextFieldPaste.h"
#include "platform/UnfinishedSaves.h"
#include "platform/View.h"
#include "sysfonts/CreateGaijiCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>

namespace {

constexpr int kWaitTerminateMs = 180000;
constexpr int kRecentFileCount = 6;
// The File menu's recent files: one command each, the newest first.
constexpr unsigned kFirstRecentFileCommand = 57616;
const QString kRecentSection = QStringLiteral("Recent File List");
const QString kLogFileName = QStringLiteral("ログファイル (内容を確認後、削除してよい）.txt");
const QString kOpenFilter = QStringLiteral("フォントファイル(*.otf *.ttc)|*.otf;*.ttc|OpenTypeフォント(*.otf)|*.otf|"
                                           "TTC ファイル(*.ttc)|*.ttc|すべてのファイル(*)|*.*||");

uint32_t ownMainWindow()
{
    return static_cast<uint32_t>(QCoreApplication::applicationPid());
}

bool isImageFile(const QString& path)
{
    static const QStringList kImageSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                               QStringLiteral("png"), QStringLiteral("bmp")};
    return kImageSuffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

} // namespace

CMyApp::CMyApp()
{
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    m_bLog = held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier);
    QApplication::setWindowIcon(QIcon(ProgramPicturePath()));
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_APP_EXIT_ALL, [this] { PostExitToAllCopies(); });
    OnCommand(ID_START_GAIJI, [this] { RunCreateGaijiCommand(*this); });
    OnCommandRange(kFirstRecentFileCommand, kFirstRecentFileCommand + kRecentFileCount - 1,
                   [this](unsigned id) { OpenRecentFile(int(id - kFirstRecentFileCommand)); });
    InstallDocumentShell(&m_documentShell);
    InstallDocumentWindows(&m_documentWindows);
    InstallTablePopupMenus();
    // Every text field pastes from the clipboard's type list, never asking
    // its owner on a right-click or a paste key.
    InstallTextFieldPaste();
    // The Edit menu's Copy, Cut and Paste reach the glyph clipboard.
    KvGlyphClipboardHooks() = {CopyActiveGlyph, PasteIntoActiveGlyph, CanPasteIntoGlyph, {}, {}};
    // The character table's cell commands and the glyph picker.
    InstallCharTableServices();
    QObject::connect(&m_channel, &CCopyChannel::messageReceived, this,
                     [this](unsigned message, uint32_t wParam, uint32_t lParam) { OnCopyMessage(message, wParam, lParam); });
    // Another copy arranging the main windows asks about this one and moves it.
    m_channel.SetWindowInfoSource([this] {
        const CMainFrame* frame = GetMainFrame();
        return frame ? CInstanceArranger::DescribeWindow(*frame) : CopyWindowInfo{};
    });
    QObject::connect(&m_channel, &CCopyChannel::moveRequested, this, [this](const QRect& frame) {
        if (CMainFrame* mainFrame = GetMainFrame())
            CInstanceArranger::MoveWindow(*mainFrame, frame);
    });
}

CMyApp::~CMyApp()
{
    RemoveCharTableServices();
    if (&KvDocumentShell() == &m_documentShell)
        InstallDocumentShell(nullptr);
    if (&KvDocumentWindows() == &m_documentWindows)
        InstallDocumentWindows(nullptr);
}

CMyApp* CMyApp::Get()
{
    return dynamic_cast<CMyApp*>(AfxGetApp());
}

CMainFrame* CMyApp::GetMainFrame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}

// Before anything draws text: the temporary fonts a crashed or killed copy
// left in the user's font folder go (they would stay installed for every
// program), and so do the partial files of saves it had under way; the
// program's font configuration file and font folders lose what would hold
// the font configuration, and the file names no folder but the program's; the
// interface takes its Japanese families by name.
void CMyApp::PrepareFonts()
{
    QList<qint64> livePids {QCoreApplication::applicationPid()};
    bool otherCopyRunning = false;
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies()) {
        if (copy.number == m_record.GetNumber())
            continue;
        otherCopyRunning = true;
        livePids << qint64(copy.info.mainWindow);
    }
    const bool gaijiConfigSettled = SettleGaijiFontConfig();
    const bool gaijiFolderSwept = RemoveGaijiLinkFolderHazards();
    if (RemoveOrphanTemporaryFonts(livePids, otherCopyRunning) || gaijiFolderSwept || gaijiConfigSettled)
        FontCatalog::Reload();
    RemoveUnfinishedSavesOfEndedCopies(livePids);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(KvInterfaceFont(QApplication::font()));
}

bool CMyApp::InitInstance()
{
    const std::optional<QRect> origin = TakeOriginFrame();
    ParseCommandLine(m_cmdInfo, ProgramArguments());
    // A restarted copy waits until the copy it replaces has gone.
    if (m_cmdInfo.m_nWaitTerminatePid != 0 && !WaitForProcessEnd(m_cmdInfo.m_nWaitTerminatePid, kWaitTerminateMs))
        return false;

    QDir().mkpath(AppFolders::settingsFolder());
    QDir().mkpath(AppFolders::userDataFolder());
    OpenLogFile();

    if (!m_record.Create()) {
        KvMessageBoxId(IDP_SHARED_MEMORY_FAILED, MB_ICONERROR);
        return false;
    }
    PrepareFonts();
    AddDocTemplates();
    LoadChildFramePlacement();
    LoadBitmapFramePlacement();
    m_ExportMenuDefs = LoadExportPlugIns(AppFolders::programFolder());
    for (const ExportMenuDef& plugIn : m_ExportMenuDefs)
        m_documentShell.state.exportCommandIds.push_back(unsigned(plugIn.commandId));

    SetMainWnd(std::make_unique<CMainFrame>());
    if (m_channel.Listen())
        PublishMainWindow(ownMainWindow());

    // Placed first, so that the wizard or the dialog the command line opens
    // stands over it, on its screen.
    bool otherCopyRunning = false;
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        otherCopyRunning = otherCopyRunning || copy.number != m_record.GetNumber();
    const FirstShow firstShow = GetMainFrame()->PlaceMainWindow(otherCopyRunning, origin);
    AdjustShellCommand();
    if (!ProcessCommandLine(m_cmdInfo))
        return false;

    CopyDataFolderOnFirstRun();
    GetMainFrame()->ShowPlacedMainWindow(firstShow);
    QuitAfterFirstPaintIfAsked(*GetMainFrame());
    PostSwitchCommand();
    return true;
}

int CMyApp::ExitInstance()
{
    SaveChildFramePlacement();
    SaveBitmapFramePlacement();
    m_documentShell.WaitForPendingSends(2 * CAppDocumentShell::kSendTimeoutMs);
    m_channel.Close();
    m_record.Release();
    if (m_bLog)
        AppLogClose();
    if (m_bResetRequest)
        ResetAllSettings();
    return CWinApp::ExitInstance();
}

void CMyApp::AddDocTemplates()
{
    // The embedded-bitmap documents and views stand in until their views arrive.
    auto fontTemplate = CDocTemplate::Make<CKivrelDoc, CChildFrame, CKivrelView>(IDR_KIVRELTYPE);
    m_pFontTemplate = fontTemplate.get();
    AddDocTemplate(std::move(fontTemplate));
    InstallAppBitmapTraceHost();
    AddDocTemplate(CDocTemplate::Make<CFontBitmapDoc, CChildFrameBmp, CFontBitmapView>(IDR_BITMAPTYPE));
    auto embeddedTemplate = CDocTemplate::Make<CEmbeddedBitmapDoc, CChildFrameEmbeddedBitmap, CEmbeddedBitmapEditView>(IDR_EMBEDDEDBITMAPTYPE);
    m_pEmbeddedBitmapTemplate = embeddedTemplate.get();
    AddDocTemplate(std::move(embeddedTemplate));
}

void CMyApp::OpenLogFile()
{
    if (!m_bLog)
        return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    if (!AppLogOpen(QDir(documents).filePath(LoadKvString(IDS_APP_NAME) + kLogFileName))) {
        m_bLog = false;
        return;
    }
    const QByteArray started = QDateTime::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日 HH:mm:ss")).toUtf8();
    AppLogFormat("%s\n", started.constData());
}

void CMyApp::AdjustShellCommand()
{
    CKvCommandLineInfo& info = m_cmdInfo;
    if (info.m_nShellCommand == CCommandLineInfo::FileNew && !info.m_bNewFile)
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
    // Automation, registration and printing from the shell have no counterpart here.
    if (info.m_nShellCommand != CCommandLineInfo::FileNew && info.m_nShellCommand != CCommandLineInfo::FileOpen)
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (info.m_bWaitTerminate)
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
}

void CMyApp::PostSwitchCommand()
{
    if (m_cmdInfo.m_bFileCopy)
        PostKvCommand(m_pMainWnd, ID_START_BATCH_COPY);
    else if (m_cmdInfo.m_bMakeMiddleFile)
        PostKvCommand(m_pMainWnd, ID_START_MIDDLE_FONT);
    else if (m_cmdInfo.m_bGaiji)
        PostKvCommand(m_pMainWnd, ID_START_GAIJI);
}

void CMyApp::CopyDataFolderOnFirstRun()
{
    uint32_t firstOperation = 0;
    if (ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("FirstOperation"), firstOperation) && firstOperation != 0)
        return;
    CopyFolderTree(QDir(AppFolders::programFolder()).filePath(QStringLiteral("Data")),
                   QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("Data")), true);
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("FirstOperation"), 1);
}

namespace {

// Empties the folder of everything but the kept names, at every depth: a
// link goes as a link, never what it leads to (a Macro or Data folder linked
// to a synced folder holds the user's files, not the program's).
void removeAllBut(const QString& folder, const QStringList& kept)
{
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(all)) {
        if (kept.contains(entry.fileName()))
            continue;
        if (entry.isDir() && !entry.isSymLink()) {
            removeAllBut(entry.filePath(), {});
            QDir(folder).rmdir(entry.fileName());
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

} // namespace

// Every setting and the user's data go; what is not the program's settings
// stays: the gaiji links serve every program that draws the linked fonts
// (the system keeps them outside the program's key), and the lists of
// unfinished saves name what the running copies, and the start that follows
// a killed one, must still remove. The font configuration is then written
// again from the links kept, so that it names nothing that went.
void CMyApp::ResetAllSettings()
{
    removeAllBut(AppFolders::settingsFolder(), {QFileInfo(GaijiLinkStorePath()).fileName()});
    removeAllBut(AppFolders::userDataFolder(),
                 {QStringLiteral("UnfinishedSaves"), QFileInfo(GaijiFontLinkFolder()).fileName()});
    std::vector<GaijiFontInfo> links;
    ReadGaijiLinks(links);
    WriteGaijiFontConfig(links);
}

CDocument* CMyApp::OpenDocumentFile(const QString& path)
{
    if (path.isEmpty())
        return CWinApp::OpenDocumentFile(path);
    return OpenFontDocument(CRunningCopyRecord::CanonicalPath(path));
}

bool CMyApp::ProcessCommandLine(CCommandLineInfo& info)
{
    const QString& path = info.m_strFileName;
    // A symbolic link is there even when it leads nowhere: the open says why
    // it cannot be followed (round in a circle, say), not that it is missing.
    const bool missing = path.isEmpty() || (!FileNameExists(path) && !FileNameIsSymLink(path));
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen && missing) {
        ShowFileOpenError(FileException(FileException::fileNotFound, path, ENOENT));
        return false;
    }
    return ProcessShellCommand(info);
}

CDocument* CMyApp::OpenFontDocument(const QString& path)
{
    if (!m_pFontTemplate)
        return nullptr;
    return m_pFontTemplate->OpenDocumentFile(path, true);
}

void CMyApp::AddToRecentFileList(const QString& path)
{
    if (path.isEmpty() || isImageFile(path))
        return;
    QStringList files = GetRecentFileList();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    WriteRecentFileList(files);
}

void CMyApp::OpenRecentFile(int index)
{
    const QStringList files = GetRecentFileList();
    if (index < 0 || index >= files.size())
        return;
    const QString path = files[index];
    // The open has told the user why it failed; a file that is gone leaves the list.
    if (!OpenDocumentFile(path) && !FileNameExists(path))
        RemoveFromRecentFileList(path);
}

void CMyApp::RemoveFromRecentFileList(const QString& path)
{
    QStringList files = GetRecentFileList();
    files.removeAll(path);
    WriteRecentFileList(files);
}

void CMyApp::WriteRecentFileList(const QStringList& files)
{
    for (int i = 0; i < kRecentFileCount; ++i)
        WriteSettingPath(kRecentSection, QStringLiteral("File%1").arg(i + 1), i < files.size() ? files[i] : QString());
}

QStringList CMyApp::GetRecentFileList() const
{
    QStringList files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        QString file;
        if (ReadSettingPath(kRecentSection, QStringLiteral("File%1").arg(i + 1), file) && !file.isEmpty())
            files.append(file);
    }
    return files;
}

void CMyApp::PublishMainWindow(uint32_t mainWindow)
{
    m_record.PublishMainWindow(mainWindow);
}

void CMyApp::PublishOpenFilePath(const QString& path)
{
    m_record.PublishOpenFilePath(path);
}

uint32_t CMyApp::FindInstanceByOpenFile(const QString& path) const
{
    return CRunningCopyRecord::FindInstanceByOpenFile(path);
}

bool CMyApp::BringCopyToFront(uint32_t mainWindow)
{
    if (mainWindow == ownMainWindow()) {
        if (CMainFrame* frame = GetMainFrame())
            frame->BringToFront();
        return true;
    }
    return CCopyChannel::Send(mainWindow, {COPYMSG_BRING_TO_FRONT, 0, 0});
}

void CMyApp::PostExitToAllCopies()
{
    // Only copies of this program, found through their records, are asked.
    CCopyChannel::SendToAllCopies({WM_COMMAND, ID_APP_EXIT, 0}, ownMainWindow());
    PostKvCommand(m_pMainWnd, ID_APP_EXIT);
}

void CMyApp::OnCopyMessage(unsigned message, uint32_t wParam, uint32_t lParam)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    if (message == COPYMSG_BRING_TO_FRONT)
        frame->BringToFront();
    else
        PostKvMessage(frame, message, wParam, static_cast<intptr_t>(lParam));
}

void CMyApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd);
    dialog.exec();
}

void CMyApp::OnFileOpen()
{
    CFilePrompt prompt;
    prompt.filter = kOpenFilter;
    prompt.parent = m_pMainWnd;
    if (prompt.DoModal() == IDOK && !prompt.chosenPath.isEmpty())
        OpenDocumentFile(prompt.chosenPath);
}
