#pragma once
// The application object of a running copy: start-up and shut-down, the
// running-copy record and the messages between copies, the export plug-in
// list, and the commands that belong to no window (About, Exit all, New, Open).
// One process holds one font: opening a second font starts another process,
// and opening a file another copy has open brings that copy forward.

#include "app/AppDocumentShell.h"
#include "app/AppDocumentWindows.h"
#include "app/CopyChannel.h"
#include "app/ExportPlugIns.h"
#include "app/KvCommandLineInfo.h"
#include "app/RunningCopyRecord.h"
#include "platform/WinApp.h"

#include <QString>

#include <cstdint>
#include <vector>

class CDocTemplate;
class CMainFrame;

class CMyApp : public CWinApp {
public:
    CMyApp();
    ~CMyApp() override;

    bool InitInstance() override;
    void PrepareFonts();
    int ExitInstance() override;

    // Opens the file through the font template with its canonical path; the
    // font document hands it over to the copy that has it open or to a new
    // copy when this one already holds a font.
    CDocument* OpenDocumentFile(const QString& path) override;
    // Opens a path through the font template, visible; null on failure.
    CDocument* OpenFontDocument(const QString& path);
    // Runs the command line's shell command. A font named there that does
    // not exist (or an empty name) is reported as the open reports it.
    bool ProcessCommandLine(CCommandLineInfo& info);
    // Image files stay out of the recent-file list (6 entries).
    void AddToRecentFileList(const QString& path) override;
    QStringList GetRecentFileList() const;
    // A recent-file item of the File menu (0 the newest).
    void OpenRecentFile(int index);
    void RemoveFromRecentFileList(const QString& path);

    // ---- Running-copy record ----
    void PublishMainWindow(uint32_t mainWindow);
    void PublishOpenFilePath(const QString& path);
    uint32_t FindInstanceByOpenFile(const QString& path) const;
    // Asks the copy with that main-window handle to come to the front.
    bool BringCopyToFront(uint32_t mainWindow);
    // Sends the exit command to every running copy, this one included.
    void PostExitToAllCopies();

    // With m_bLog, starts the diagnostic log in the documents folder, headed
    // by the date and time; m_bLog goes off when the file cannot be made.
    void OpenLogFile();
    // The font, bitmap and embedded-bitmap templates, in this order.
    void AddDocTemplates();
    CMainFrame* GetMainFrame() const;
    static CMyApp* Get();

    // ---- Data ----
    CRunningCopyRecord m_record;
    CCopyChannel m_channel;
    bool m_bResetRequest = false;
    CDocTemplate* m_pFontTemplate = nullptr;
    CDocTemplate* m_pEmbeddedBitmapTemplate = nullptr;
    // The diagnostic log is on (the user held Shift and Ctrl at start-up).
    bool m_bLog = false;
    std::vector<ExportMenuDef> m_ExportMenuDefs;
    CKvCommandLineInfo m_cmdInfo;
    // What the documents ask of this copy; installed while the application lives.
    CAppDocumentShell m_documentShell {*this};
    CAppDocumentWindows m_documentWindows;

private:
    void WriteRecentFileList(const QStringList& files);
    void OnAppAbout();
    void OnFileOpen() override;
    void CopyDataFolderOnFirstRun();
    void AdjustShellCommand();
    void PostSwitchCommand();
    void OnCopyMessage(unsigned message, uint32_t wParam, uint32_t lParam);
    void ResetAllSettings();
};
