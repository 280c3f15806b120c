#pragma once
// The main window of a running copy: the multiple-document frame with the
// menu bar, the eight tool bars, the status bar and the child windows of the
// document. Its private messages and most commands come with the parts of the
// shell that need them.

#include "app/DroppedFiles.h"
#include "app/MainFrameBars.h"
#include "app/WindowPlacement.h"
#include "editor/ActiveViewZoom.h"
#include "exchange/GlyphTransfer.h"
#include "geometry/GlyphPoint.h"
#include "platform/MDIFrameWnd.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class MainFramePrinting;
class CChildFrame;
class CDocTemplate;
class CDocument;
class CKivrelDoc;
class CKivrelView;
class CMainBackWnd;
class CMeterStatusBar;
class FrameMenus;
class QMenu;

class CSetThickPenWnd;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The first show of the main window at start-up: the saved placement is
    // applied as far as another running copy allows.
    void ShowMainWindow(bool otherCopyRunning, unsigned showCmd = kShowNormal);
    // The same in two steps, for the start-up to run its command line in
    // between: the window takes its place (on the screen of the window it was
    // started from, when another copy started it), then shows.
    FirstShow PlaceMainWindow(bool otherCopyRunning, const std::optional<QRect>& origin);
    void ShowPlacedMainWindow(const FirstShow& decision);
    // Restores the window when minimised and brings it to the front, as
    // another copy asks when the user opens a file this copy has open.
    void BringToFront();

    // While a save runs (and pumps messages), every command and update request
    // is swallowed here, so nothing reaches the document being written.
    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override;
    // Brings every bar button up to date, once per command id.
    void OnIdleUpdateCmdUI() override;

    const MainFrameBars& bars() const { return m_bars; }
    FrameMenus& menus() const { return *m_menus; }
    CMeterStatusBar* statusBar() const { return m_bars.statusBar; }
    CMainBackWnd* backWnd() const { return m_pBackWnd; }

    // Progress of a long job in the status bar: -1 ends it, 0 starts it,
    // 1 sets the percentage (at most 100); a given text goes to the first pane.
    void SetStatusProgress(int mode, int percent = 0, const QString* text = nullptr);
    // The texts of the "X" and "Y" panes, set while the mouse moves over a view.
    void SetStatusPaneTexts(const QString& xText, const QString& yText);
    void EnableZoomSlider(bool enable);
    // The status bar's zoom slider moved; the active glyph view takes the zoom.
    void OnZoomSlider(const ViewZoomRequest& request);

    // Text lines on the empty client area, cut at line feeds.
    void SetBackgroundText(const QString& text);
    void PaintBackground();

    // Switches the child windows between tabs and free windows; tabs go on
    // only with at least two child windows.
    void SetMdiTabs(bool on);
    // A child frame asks for tabs (opened over a maximised window, maximised
    // by the user) or free windows. The wish is decided once the event that
    // raised it is over, one decision for all wishes raised meanwhile (the
    // last one counts); wishes raised by a switch itself, whose rearranging
    // changes the windows' states, are dropped, so that a switch never asks
    // for the next one.
    void RequestMdiTabs(bool on);
    // A child window closed: tabs go off when fewer than two are left.
    void CheckTabsOnChildClose();

    // The options changed the tool-bar button size: asks whether to restart
    // and, unless the answer is No, restarts and closes this copy.
    void CheckToolbarButtonSizeSetting();

    // The document's save sequence is writing the font (the document shell's
    // saving flag).
    bool IsSaving() const;
    // The document changed its current glyph: the active glyph view shows it,
    // and with pushHistory the glyph frame records it in its history.
    void OnDocumentChanged(bool pushHistory = false);
    // The child windows are shown as tabs.
    bool m_bTabs = false;

    // ---- Private messages (MainFrameMessages.cpp) ----
    // The progress dialog's Cancel: both long jobs are asked to stop.
    void OnAbortJobRequest();
    // A trace produced m_TracedOutline: warns above 10,000 points (unless the
    // user silenced it) and inserts it into the first font window's glyph.
    void OnCheckTracedPointCount();
    // Another copy or the sibling editor shows a glyph (the message as
    // CopyGlyphMessage.h reads it) or a code with its variation selector.
    void OnSyncShowGlyph(uint32_t glyph, uint32_t codeWord);
    void OnSyncShowCode(uint32_t selector, uint32_t codeWord);
    // Lets the interface breathe during a long job; false when the
    // application must quit.
    static bool PumpPendingMessages();
    // The session ends (logout, shutdown): false while a job or a trace runs.
    bool QueryEndSession();
    // While a macro runs no window closes: the user is asked to wait. True then.
    static bool RefuseCloseForMacro();
    // The exit command: refused while a macro runs, else the window closes.
    void OnAppExit();
    // A running macro asked the program to quit: the window closes once the
    // run has ended.
    void CloseAfterMacro() { m_bCloseAfterMacro = true; }

    // ---- Dropped files (MainFrameDrop.cpp) ----
    void OpenDroppedFiles(const QStringList& paths);
    // The outline imports of dropped SVG, EMF and CSV files; the import tools
    // install it. Without one such files are passed over.
    std::function<void(CKivrelDoc&, const QString&, DroppedFileAction)> m_fileImporter;

    // ---- Window services (MainFrameServices.cpp) ----
    // The glyph view of the first child window, from the active one on, that
    // shows the font document; that window is left active. Null when none.
    CKivrelView* GetActiveEditView();
    // Opens an image as a bitmap document in a window of its own.
    CDocument* OpenBitmapDocument(const QString& path);
    // Opens an image as a bitmap document and traces it into the current glyph.
    // False when the image could not be opened (the bitmap document told why).
    bool TraceBitmapFile(const QString& path, bool hide);
    // Opens the file with the template of its extension (the font template
    // for any other).
    CDocument* OpenDocumentByExtension(const QString& path);
    void OpenCharListWindow();
    // The M key of a glyph view: an open character list comes forward, a
    // missing one opens at the glyph.
    void BringCharListForward(int glyph);
    // The floating shape bars of the rectangle and ellipse tools are hidden.
    void HideFloatingPane();
    void RecreateCharTableWnd();
    void CloseOtherChildFrames(QWidget* keep);
    int GetChildFrameCount() const;
    int GetActiveChildShowCommand() const;
    // Opens the help page of a context; tells the user when it cannot be shown.
    void HtmlHelp(unsigned context);
    // The help context of the window the user works in (context help).
    unsigned ActiveHelpContext();
    // The bitmap document being traced records itself here when it opens;
    // the trace runs through it (the bitmap subsystem installs the runner).
    QPointer<CDocument> m_pTracingBitmapDoc;
    std::function<void(CDocument&, bool hide)> m_traceRunner;

    // ---- Commands and pop-up menus (MainFrameCommands.cpp) ----
    // Fills the "他の文字" drop-downs from the remembered codes as they open.
    void OnShowCharacterMenu(QMenu* menu, unsigned command);
    // Asks, then deletes every setting at exit and restarts the program.
    void OnResetSettings();

    // The last trace's outline and advance width (negative: none); the
    // bitmap document sets them before it sends the traced-outline message.
    std::vector<CGlyphPoint> m_TracedOutline;
    int m_nTracedAdvance = -1;

    // ---- Batch copy between font files, open installed font (MainFrameBatchCopy.cpp) ----
    void AddBatchCopyCommands();
    // Command 32872. With a font open here, another copy does it
    // ("/FileCopy"); otherwise the dialog, then the job under the progress
    // window with the menus off. A copy started for it ends afterwards,
    // however the job ended.
    void OnBatchCopy();
    // Command 32860: an installed font file (CFF outlines) opened as a font.
    void OnOpenInstalledFont();
    // The dialog's choices kept for the next batch copy of this run.
    bool m_bBatchAllCodes = false;
    bool m_bBatchSameCode = false;
    int m_nBatchCodeKind = 3;
    BatchFilterSettings m_BatchFilter;
    // How the frame asks the program to end after a batch copy; tests replace it.
    std::function<void()> m_requestExit;

    // ---- Macros (MainFrameMacros.cpp) ----
    // The Tools menu's macro commands: the macro dialog, Re-run and Stop.
    void AddMacroCommands();
    void OnMacro();
    void OnMacroRerun();
    void OnMacroStop();
    // Runs one macro text with the automation object under objectName and
    // shows what went wrong; the run flags are clear afterwards.
    void RunScript(bool isVBScript, const QString& objectName, const QString& procedureName,
                   const QString& scriptText);
    QString m_strLastMacroName;
    QString m_strLastMacroFile;
    // The program's end (SIGTERM) came while a macro ran, or the macro asked
    // to quit: the window closes once the run has ended.
    bool m_bCloseAfterMacro = false;
    // The program as macros see it; a child of the frame.
    class CKivrelAutoProxy* m_pAutoProxy = nullptr;

    // ---- Intermediate-weight font (MainFrameMiddleFile.cpp) ----
    // Command 33155: with a font open in this copy, another copy is started
    // with "/MakeMiddleFile"; otherwise the dialog and the job run here.
    void AddMiddleFileCommands();
    void OnMakeMiddleFile();
    // The dialog's one-character mode: the blend goes to the clipboard in
    // our own outline format, every point selected.
    void BlendCharacterToClipboard(const QString& font1Path, const QString& font2Path, const QString& characters,
                                   double rate, bool fixOrder);
    // The whole-font job after the dialog's OK, with the progress window,
    // the menus off and the abort flag watched (MainFrameMiddleFileJob.cpp).
    void RunMiddleFontJob(const struct MiddleFileSettings& values);

protected:
    // Remembers the window's placement when it closes; refused while a job runs.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The menu bar and keys of each kind of window, from the command table.
    void CreateMenus();
    void ShowTitleOfNoFont();
    void RouteBarCommands();
    void AddMessageHandlers();
    // Floating windows that hide while the application is inactive follow it.
    void OnApplicationStateChanged(Qt::ApplicationState state);
    void AddFrameCommands();
    void AddWindowCommands();
    // Asks whether to stop a running job on closing or at the session's end;
    // true when a job runs (then the window must stay).
    bool RefuseCloseForJob(int abortValue);
    // The batch copy from its dialog's answers on; false when refused.
    void RunBatchCopy();
    CKivrelDoc* CurrentDocument() const;
    CChildFrame* ActiveGlyphFrame() const;
    CDocTemplate* FindTemplateByTypeName(const QString& typeName) const;

    MainFrameBars m_bars;
    std::unique_ptr<FrameMenus> m_menus;
    std::map<unsigned, QList<QAction*>> m_barActionsByCommand;
    CMainBackWnd* m_pBackWnd = nullptr;
    // A tab switch runs; a decision on a child frame's wish is queued.
    bool m_bSwitchingTabs = false;
    bool m_bTabDecisionQueued = false;
    bool m_bTabsWished = false;

    // ---- Printing: the print settings dialog and the default printer ----
public:
    MainFramePrinting& Printing() { return *m_printing; }

private:
    std::unique_ptr<MainFramePrinting> m_printing;

    // ---- The thick pencil's window (MainFrameThickPen.cpp) ----
public:
    // The entry chosen in the thick-pen window; "中" before it exists.
    int GetThickPenSelection() const;
    // The thick pencil was chosen (command 33078): the window is created the
    // first time and shown again afterwards.
    void OpenThickPenWindow();
    // Shows or hides the window when it exists and its visibility differs;
    // true when that changed it.
    bool ShowThickPenWindow(bool show);
    CSetThickPenWnd* ThickPenWindow() const { return m_pThickPenWnd.get(); }

private:
    // Declared last so that it goes first, saving its place while the frame stands.
    std::unique_ptr<CSetThickPenWnd> m_pThickPenWnd;
};
