#include "platform/WinApp.h"

#include "platform/ClipboardTypes.h"
#include "platform/CommandIds.h"
#include "platform/CommandLineInfo.h"
#include "platform/DialogScreenFit.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/FilePrompt.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/UnixSignals.h"
#include "platform/WindowManagerHold.h"
#include "platform/WindowManagerRequests.h"

#include <QApplication>

#include <algorithm>
#include <QClipboard>
#include <QScopedValueRollback>
#include <QWidget>
#include <QWindow>

namespace {

CWinApp* g_app = nullptr;

// Whether the event may change what a command can do: the user's input, a
// window activated or left (a window shown or closed is one of them), and the
// program's own messages, which other copies, dialogs and jobs send. Paints,
// timers and pointer moves change nothing and ask nothing, so an idle editor
// does no work.
bool MayChangeCommandStates(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TabletRelease:
    case QEvent::TouchEnd:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationStateChange:
        return true;
    default:
        return event->type() >= QEvent::User && event->type() <= QEvent::MaxUser;
    }
}

} // namespace

CWinApp* AfxGetApp()
{
    return g_app;
}

CMDIFrameWnd* AfxGetMainWnd()
{
    return g_app ? g_app->GetMainWnd() : nullptr;
}

CWinApp::CWinApp()
{
    g_app = this;
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    m_dialogKeeper = std::make_unique<DialogScreenKeeper>();
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(0);
    QObject::connect(&m_idleTimer, &QTimer::timeout, this, [this] { OnIdle(0); });
    m_clipboardTimer.setSingleShot(true);
    m_clipboardTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_clipboardTimer, &QTimer::timeout, this, [this] { StartIdleRound(); });
    // Another program copying changes what Paste can take.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { OnClipboardChanged(); });
}

CWinApp::~CWinApp()
{
    CloseAllDocuments(true);
    m_mainFrame.reset();
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::RunApplication()
{
    m_running = true;
    if (!InitInstance()) {
        ExitInstance();
        // A start-up cut short by a termination signal ends as asked, not as
        // a failure.
        return TerminationPending() ? 0 : 1;
    }
    RequestIdleRound();
    // The main window may have closed while the start-up ran an event loop
    // of its own (asking another copy where its window is, say), when no
    // quit can reach the loop that has yet to start.
    if (!m_quitting) {
        m_inOwnLoop = true;
        QApplication::exec();
        m_inOwnLoop = false;
    }
    m_idleTimer.stop();
    m_clipboardTimer.stop();
    m_quitting = true;
    CloseAllDocuments(true);
    const int code = ExitInstance();
    // Documents and frames closed above are deleted before the objects they
    // point to go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_mainFrame.reset();
    m_pMainWnd = nullptr;
    return code;
}

bool CWinApp::OnIdle(long count)
{
    if (count != 0 || !m_pMainWnd)
        return false;
    {
        const QScopedValueRollback inRound(m_inRound, true);
        m_pMainWnd->OnIdleUpdateCmdUI();
        std::erase_if(m_roundUpdates, [](const auto& entry) { return entry.first.isNull(); });
        // A copy: an update may open or close a window that adds its own.
        const auto updates = m_roundUpdates;
        for (const auto& [owner, update] : updates)
            if (owner)
                update();
    }
    m_sinceRoundEnd.start();
    ScheduleClipboardRound();
    return false;
}

void CWinApp::RequestIdleRound()
{
    if (m_inRound)
        return;
    StartIdleRound();
}

void CWinApp::AddRoundUpdate(QObject& owner, std::function<void()> update)
{
    m_roundUpdates.emplace_back(&owner, std::move(update));
}

void CWinApp::OnClipboardChanged()
{
    // A round already waiting reads the clipboard after this change.
    if (m_idleTimer.isActive())
        return;
    // Paced from the end of the last round as well, whatever reads the
    // clipboard there.
    const qint64 sinceRound = m_sinceRoundEnd.isValid() ? m_sinceRoundEnd.elapsed() : kClipboardRoundIntervalMs;
    const qint64 due = std::max<qint64>(ClipboardTypes::MsUntilReadDue(), kClipboardRoundIntervalMs - sinceRound);
    if (due <= 0)
        StartIdleRound();
    else if (!m_clipboardTimer.isActive())
        m_clipboardTimer.start(int(due));
}

void CWinApp::ScheduleClipboardRound()
{
    // The pace is kept by time alone, from the end of the last read: whether
    // it found other types says nothing of who changed the clipboard, a
    // second program copying the same kind or an owner taking back what the
    // last read took. A change still unread once its time has come was
    // asked for by nothing shown, and waits for a round that asks.
    const int due = ClipboardTypes::ChangeWaiting() ? ClipboardTypes::MsUntilReadDue() : 0;
    if (due == 0)
        m_clipboardTimer.stop();
    else if (!m_clipboardTimer.isActive())
        m_clipboardTimer.start(due);
}

void CWinApp::StartIdleRound()
{
    if (!m_idleTimer.isActive() && !m_quitting)
        m_idleTimer.start();
}

void RequestCommandStateUpdate()
{
    if (g_app)
        g_app->RequestIdleRound();
}

namespace {

constexpr char kTakenOffScreenProperty[] = "kivrelTakenOffScreen";
constexpr char kHeldByWindowManagerProperty[] = "kivrelHeldByWindowManager";

// Follows a window's life for the commands' states, and whether another
// client (a window manager, a tool) took it off the screen behind the
// program's back: unmapped, it stays shown as far as the program's own
// window state goes, so only its exposure tells; iconified, moved to another
// desktop or shaded by a window manager, its state properties say so (Qt
// calls it minimized only where the window manager marks it hidden, which a
// shaded window is not), else Qt's minimized state.
class WindowLifeFollower : public QObject {
public:
    explicit WindowLifeFollower(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, [] { RequestCommandStateUpdate(); });
        WatchHandle();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Close:
            // The window system's own show and hide, which a minimized window
            // gets, are judged as its exposure is.
            if (watched != &m_window)
                break;
            WatchHandle();
            if (event->type() != QEvent::Close && event->spontaneous()) {
                JudgeExposure();
                break;
            }
            // Shown or hidden by the program: whatever came before is over.
            m_exposedSinceShown = false;
            SetHeld(false);
            SetTakenOff(false);
            RequestCommandStateUpdate();
            break;
        case QEvent::Expose:
        case QEvent::WindowStateChange: JudgeExposure(); break;
        default: break;
        }
        return false;
    }

private:
    void WatchHandle()
    {
        if (QWindow* handle = m_window.windowHandle(); handle && handle != m_handle) {
            m_handle = handle;
            handle->installEventFilter(this);
            OnWindowManagerStateChange(m_window, *this, [this] {
                SetHeld(ReadHeldOutOfView(m_window));
                JudgeExposure();
            });
        }
    }
    void SetHeld(bool held) { m_window.setProperty(kHeldByWindowManagerProperty, held); }
    // A window the program shows is exposed once the window system has
    // mapped it; unexposed after that while still shown, or minimized, someone
    // else took it away: the program minimizes none of the windows it follows.
    void JudgeExposure()
    {
        if (!m_handle)
            return;
        const bool exposed = m_handle->isExposed();
        m_exposedSinceShown = m_exposedSinceShown || exposed;
        const bool held = m_window.isMinimized() || m_window.property(kHeldByWindowManagerProperty).toBool();
        SetTakenOff(m_window.isVisible() && (held || (m_exposedSinceShown && !exposed)));
    }
    void SetTakenOff(bool takenOff)
    {
        if (m_window.property(kTakenOffScreenProperty).toBool() == takenOff)
            return;
        m_window.setProperty(kTakenOffScreenProperty, takenOff);
        RequestCommandStateUpdate();
    }

    QWidget& m_window;
    QPointer<QWindow> m_handle;
    bool m_exposedSinceShown = false;
};

} // namespace

void UpdateInCommandStateRounds(QObject& owner, std::function<void()> update)
{
    if (g_app)
        g_app->AddRoundUpdate(owner, std::move(update));
}

void FollowWindowInCommandStates(QWidget& window)
{
    new WindowLifeFollower(window);
}

bool IsTakenOffScreen(const QWidget& window)
{
    return window.property(kTakenOffScreenProperty).toBool();
}

bool ShowAgainIfTakenOffScreen(QWidget& window)
{
    if (!IsTakenOffScreen(window))
        return false;
    if (window.isMinimized() || window.property(kHeldByWindowManagerProperty).toBool()) {
        // Held out of view by a window manager (iconified, shaded or on
        // another desktop): asked to bring it here, unshaded, and mapped
        // again out of its iconic state. Withdrawn and mapped anew instead,
        // it could be mapped before the window manager lets it go.
        AskWindowManagerToBringBack(window);
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    } else {
        // Unmapped by another client, shown as far as the program knows:
        // only hidden first does it map the window again.
        window.hide();
        window.show();
    }
    window.raise();
    window.activateWindow();
    return true;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    if (m_templates.empty())
        return nullptr;
    return m_templates.front()->OpenDocumentFile(path, true);
}

bool CWinApp::SaveAllModified()
{
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return false;
    return true;
}

void CWinApp::CloseAllDocuments(bool endSession)
{
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

bool CWinApp::DoPromptFileName(QString& fileName, unsigned titleId, bool open, CDocTemplate* docTemplate)
{
    CFilePrompt prompt;
    prompt.kind = open ? CFilePrompt::Kind::Open : CFilePrompt::Kind::Save;
    prompt.confirmOverwrite = !open;
    QString filterName;
    QString extension;
    if (docTemplate && docTemplate->GetDocString(filterName, CDocTemplate::filterName)
        && docTemplate->GetDocString(extension, CDocTemplate::filterExt)) {
        prompt.filter = filterName + u'|' + u'*' + extension + u'|';
        prompt.defaultExtension = extension.startsWith(u'.') ? extension.mid(1) : extension;
    }
    prompt.filter += QStringLiteral("すべてのファイル|*.*||");
    prompt.title = LoadKvString(titleId);
    prompt.initialPath = fileName;
    prompt.parent = m_pMainWnd;
    if (prompt.DoModal() != IDOK || prompt.chosenPath.isEmpty())
        return false;
    fileName = prompt.chosenPath;
    return true;
}

void CWinApp::AddToRecentFileList(const QString&) {}

void CWinApp::ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments)
{
    info.ParseArguments(arguments);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew: return OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    default: return true;
    }
}

void CWinApp::SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame)
{
    m_mainFrame = std::move(frame);
    m_pMainWnd = m_mainFrame.get();
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(QString(), true);
}

void CWinApp::OnFileOpen()
{
    QString fileName;
    if (DoPromptFileName(fileName, 0, true, m_templates.empty() ? nullptr : m_templates.front().get()))
        OpenDocumentFile(fileName);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

void CWinApp::OnMainWindowClosed()
{
    // Leaving it to Qt's last-window rule loses the exit when another
    // top-level window is still shown, or when the close comes before the
    // event loop runs; queued, the quit also waits for that loop.
    if (!m_running)
        return;
    m_quitting = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool CWinApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
        m_quitting = true;
    else if (MayChangeCommandStates(event))
        RequestIdleRound();
    return QObject::eventFilter(watched, event);
}
