#pragma once
// Base of the application object: one per process, created in main() after
// QApplication. It owns the document templates and the main window, runs the
// start-up (InitInstance), the event loop and the shut-down (ExitInstance),
// and is the last target on the command route.

#include "platform/ClipboardTypes.h"
#include "platform/CmdTarget.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CMDIFrameWnd;
class DialogScreenKeeper;
class QWidget;

class CWinApp : public QObject, public CCmdTarget {
public:
    // The least time between the end of one read of the clipboard and the
    // round that reads its next change.
    static constexpr int kClipboardRoundIntervalMs = ClipboardTypes::kReadPauseMs;

    CWinApp();
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up; false ends the process at once (after ExitInstance).
    virtual bool InitInstance() { return true; }
    // Shut-down; returns the process's exit code.
    virtual int ExitInstance() { return 0; }
    // InitInstance, the event loop, ExitInstance. Returns the exit code: that of
    // ExitInstance, or 1 when the start-up failed.
    int RunApplication();
    // Idle processing: updates the tool bars. Returns true while it wants more
    // calls (count counts the calls since the last event).
    virtual bool OnIdle(long count);
    // Asks for one idle round once the events waiting now have been handled;
    // requests made meanwhile share it, and those made while a round runs
    // are dropped: a round never causes the next one. Nothing runs on a
    // clock: an editor left alone costs nothing. Input, a window activated
    // or left, the program's own messages and the clipboard (at a bounded
    // pace) ask by themselves; whatever else changes a command's state asks
    // through RequestCommandStateUpdate where it changes (a document marked
    // changed, a view's zoom, a tool window shown or gone, a job or a macro
    // ending).
    void RequestIdleRound();
    // Adds a window's own update to every round (UpdateInCommandStateRounds).
    void AddRoundUpdate(QObject& owner, std::function<void()> update);
    // Whether a round of the commands' states is running.
    bool InRound() const { return m_inRound; }
    // True once the application has been asked to quit.
    bool IsQuitting() const { return m_quitting; }
    // Whether the event loop at the bottom of the stack is the application's
    // own: false while the start-up runs a dialog's loop before it; true
    // when the application was not started through RunApplication (tests).
    bool OwnLoopIsRunning() const { return !m_running || m_inOwnLoop; }
    // The main window has closed: the application ends, as it does when its
    // main window goes, whatever other top-level windows are still shown.
    void OnMainWindowClosed();

    // ---- Documents ----
    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const { return m_templates; }
    // Opens the file with the first template (every template of this program
    // opens files only through the first).
    virtual CDocument* OpenDocumentFile(const QString& path);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);
    // Asks the user for a file name; `titleId` is the dialog title's string id.
    virtual bool DoPromptFileName(QString& fileName, unsigned titleId, bool open, CDocTemplate* docTemplate);
    // Records an opened or saved path; the default keeps nothing.
    virtual void AddToRecentFileList(const QString& path);

    // ---- Command line ----
    static void ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments);
    // Runs the shell command (new, open); false when it failed.
    bool ProcessShellCommand(CCommandLineInfo& info);

    // ---- Main window ----
    CMDIFrameWnd* GetMainWnd() const { return m_pMainWnd; }
    // The application keeps the window; it is deleted after ExitInstance.
    void SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame);

protected:
    // Application commands: New, Open and Exit.
    virtual void OnFileNew();
    virtual void OnFileOpen();
    void OnAppExit();

    bool eventFilter(QObject* watched, QEvent* event) override;

    CMDIFrameWnd* m_pMainWnd = nullptr;

private:
    void OnClipboardChanged();
    // Arms the clipboard's round for a change the last round could not read
    // yet, for the end of the pause after the last read.
    void ScheduleClipboardRound();
    void StartIdleRound();

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CMDIFrameWnd> m_mainFrame;
    // Single-shot, at no delay: the round a request asked for.
    QTimer m_idleTimer;
    // Every dialog opens inside its screen's free area.
    std::unique_ptr<DialogScreenKeeper> m_dialogKeeper;
    bool m_quitting = false;
    bool m_inRound = false;
    // Another program's clipboard is read at most once in the pause after
    // the end of the last read (ClipboardTypes): a change sooner waits for
    // the pause's end, so the last change of a burst still gets its round.
    // An owner that takes the clipboard back each time a round reads it then
    // costs a few reads a second, whatever types it offers.
    QTimer m_clipboardTimer;
    QElapsedTimer m_sinceRoundEnd;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_roundUpdates;
    // Set from the start of RunApplication; frames made by tests without it
    // close without ending anything.
    bool m_running = false;
    bool m_inOwnLoop = false;
};

// The application object of the process, or null before it exists.
CWinApp* AfxGetApp();
// Its main window, or null.
CMDIFrameWnd* AfxGetMainWnd();
// Asks the application, when there is one, for an idle round that brings the
// commands' states up to date (see CWinApp::RequestIdleRound).
void RequestCommandStateUpdate();
// Brings the states of the owner's own commands (a tool window's bar) up to
// date in every round, with the main window's bars: after input, another
// program copying, and whatever else asks for a round. Ends with the owner.
void UpdateInCommandStateRounds(QObject& owner, std::function<void()> update);
// The window's life is a command's state (the command that shows and closes
// it is checked while it is open): asks for a round whenever it is shown,
// hidden, closed or deleted, by the user, the window manager or the program,
// and when another client takes it off the screen or puts it back.
void FollowWindowInCommandStates(QWidget& window);
// Whether another client (a window manager, a tool) took the followed
// window off the screen while the program still shows it: its command is
// unchecked then, and shows it again.
bool IsTakenOffScreen(const QWidget& window);
// Shows the window again when it was taken off the screen so; false, and
// nothing done, when it was not.
bool ShowAgainIfTakenOffScreen(QWidget& window);
