#pragma once
// The main window of a running copy: the multiple-document frame with the
// menu bar, the eight tool bars, the status bar and the child windows of the
// document. Its private messages and most commands come with the parts of the
// shell that need them.

#include "app/MainFrameBars.h"
#include "app/WindowPlacement.h"
#include "editor/ActiveViewZoom.h"
#include "platform/MDIFrameWnd.h"

#include <QList>

#include <map>

class CMainBackWnd;
class CMeterStatusBar;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The first show of the main window at start-up: the saved placement is
    // applied as far as another running copy allows.
    void ShowMainWindow(bool otherCopyRunning, unsigned showCmd = kShowNormal);
    // Restores the window when minimised and brings it to the front, as
    // another copy asks when the user opens a file this copy has open.
    void BringToFront();

    // While a save runs (and pumps messages), every command and update request
    // is swallowed here, so nothing reaches the document being written.
    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override;
    // Brings every bar button up to date, once per command id.
    void OnIdleUpdateCmdUI() override;

    const MainFrameBars& bars() const { return m_bars; }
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

protected:
    // Remembers the window's placement when it closes.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    void RouteBarCommands();

    MainFrameBars m_bars;
    std::map<unsigned, QList<QAction*>> m_barActionsByCommand;
    CMainBackWnd* m_pBackWnd = nullptr;
};
