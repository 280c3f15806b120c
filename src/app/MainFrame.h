#pragma once
// The main window of a running copy: the multiple-document frame whose child
// windows show the document. Its bars, status bar, private messages and most
// commands come with the parts of the shell that need them.

#include "platform/MDIFrameWnd.h"

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // The first show of the main window at start-up.
    void ShowMainWindow(bool otherCopyRunning);
    // Restores the window when minimised and brings it to the front, as
    // another copy asks when the user opens a file this copy has open.
    void BringToFront();

    // While a save runs (and pumps messages), every command and update request
    // is swallowed here, so nothing reaches the document being written.
    bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI) override;

    // Set by the document's save sequence while it writes the font.
    bool m_bSaving = false;

private:
    void CreateMenus();
};
