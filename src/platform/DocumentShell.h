#pragma once
// What a document asks of the running program around it: the other running
// copies (hand a file over, start another copy, publish the open path, pass
// the shown glyph on), the main frame's status bar and title, and the main
// frame's state that documents read and set. The application installs its
// own shell at start-up; without one (tools, tests of the document alone) a
// quiet default answers: no other copies, nothing started, nothing sent.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

class CDocument;

// The main frame's state that documents share with it.
struct MainFrameState {
    // The font document of this copy; cleared when it goes.
    QPointer<CDocument> pCurrentDoc;
    // A save runs and pumps messages: commands are swallowed, a second save
    // is refused and the main window does not close.
    bool bSaving = false;
    // The font file check runs: the main window does not close.
    bool bFileCheck = false;
    // The batch glyph copy asks for new fonts: fixed names, template metrics.
    bool bBatchCopy = false;
    // A gaiji font is edited, with the name of its file and of the system
    // font it is linked to (empty when none).
    bool bGaijiMode = false;
    QString gaijiFileName;
    QString gaijiFaceName;
    bool bGaijiFileCreated = false;
    // The character table window; null while it is closed.
    QPointer<QWidget> pCharTableWnd;
    // The main windows of other copies, and of the sibling editor, that the
    // user chose to keep showing the same character.
    std::vector<uint32_t> syncCopies;
    std::vector<uint32_t> syncSiblings;
    // An automation call runs (NewFile, OpenFile, OpenInstalledFont), with
    // NewFile's argument.
    bool bAutomation = false;
    int nNewFileKind = 0;
    // The face OpenInstalledFont asked for: the open picks that face of a
    // font collection without asking (empty: none asked for).
    QString automationFaceName;
    // The command ids of the export plug-ins, by plug-in index.
    std::vector<unsigned> exportCommandIds;
    // The name-ID-0 notice texts the new-font wizard proposes.
    QString noticeJapanese;
    QString noticeEnglish;

    // ---- Long jobs and the main window's closing ----
    // Abort requests the jobs poll while they pump messages: 0 none, 1 the
    // user cancelled, 2 the main window is closing, 3 the session ends. The
    // batch copy runs while bBatchCopy is set.
    int nBatchCopyAbort = 0;
    int nMiddleFontAbort = 0;
    bool bMiddleFontRunning = false;
    // The bitmap document traces an image into the current glyph.
    bool bTracing = false;
    bool bMacroRunning = false;
    bool bMacroStopRequest = false;
    // The user ticked "次回から表示しない" on the traced point-count warning;
    // kept for this run only.
    bool bNoPointCountWarning = false;
    // The next glyph change enters no glyph-window history.
    bool bSuppressHistory = false;
};

class CDocumentShell {
public:
    virtual ~CDocumentShell();

    // ---- Running copies ----
    // The main-window handle of the running copy that has the file open; 0 when none.
    virtual uint32_t FindInstanceByOpenFile(const QString& path) const;
    // Restores that copy's main window and brings it to the front.
    virtual bool BringCopyToFront(uint32_t mainWindow);
    // Records the path this copy has open; an empty path clears it.
    virtual void PublishOpenFilePath(const QString& path);
    // Starts another process of the program with one argument (a path or a switch).
    virtual void StartNewInstance(const QString& argument);
    // Passes a message to each window, in order, without waiting for the
    // receivers: a copy that hangs cannot hold this one up.
    virtual void SendToCopies(const std::vector<uint32_t>& windows, unsigned message, uint32_t wParam,
                              uint32_t lParam);

    // ---- Main frame ----
    // mode 0 progress layout with the text, 1 the percentage, -1 normal layout.
    virtual void SetStatusProgress(int mode, int position, const QString* text);
    virtual void SetMainWindowTitle(const QString& title);
    virtual void SetBackgroundText(const QString& text);
    // The zoom box follows the document's current glyph view.
    virtual void SyncZoomCombo();
    // Another child window on the active document; false (after the
    // framework's message) when there is no active child window.
    virtual bool NewWindowForActiveDocument();
    // The main window's menu bar and tool bars take commands (true) or not,
    // while a long job keeps the document busy.
    virtual void EnableMainBars(bool enable);

    MainFrameState state;

    // Starts a new copy that waits for this one to end; the caller then
    // closes this copy.
    virtual void RestartApplication();

    // ---- Editing options ----
    // The main frame's tool-bar button size: from the system metrics, or the
    // fixed kind it uses.
    virtual bool ToolbarSizeFollowsMetrics() const;
    virtual int ToolbarSizeKind() const;
    // Ends this copy the way File > Exit does (after RestartApplication).
    virtual void ExitApplication();

    // ---- Glyph window ----
    // The "X" and "Y" panes of the status bar (a glyph point's coordinates).
    virtual void SetStatusPaneTexts(const QString& xText, const QString& yText);

    // ---- Zoom controls ----
    // Shows the zoom pop-up menu at the status bar's zoom button (command id
    // and text per item, id 0 for a separator) and runs the chosen command.
    virtual void TrackZoomMenu(const std::vector<std::pair<unsigned, QString>>& items);
    // The view tool bar's zoom slider: its position (-1 when none is shown)
    // and whether the user is still holding it.
    virtual int GetZoomSliderPosition() const;
    virtual bool IsZoomSliderDown() const;

    // ---- Character table ----
    // Closes the table window and opens a new one at the same placement (its
    // list mode is decided when it is made).
    virtual void RecreateCharTableWnd();
};

// The shell in force: the application's, or the quiet default.
CDocumentShell& KvDocumentShell();
// Installs a shell (null: the default again) and returns the previous one
// (null when it was the default). The caller keeps ownership.
CDocumentShell* InstallDocumentShell(CDocumentShell* shell);
