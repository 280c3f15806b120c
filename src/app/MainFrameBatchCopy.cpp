// The batch copy of glyphs between font files and the open-installed-font
// command. The job itself is headless (exchange/BatchCopyJob.h); the frame
// runs its dialog, puts the progress window and the disabled menus around
// the copying, and connects the job's abort question to the flags that the
// progress window's Cancel and the frame's close handling set.

#include "app/AppCommandIds.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "exchange/BatchCopyJob.h"
#include "exchange/DlgProgress.h"
#include "exchange/FileCopyDlg.h"
#include "exchange/FileCopySettings.h"
#include "exchange/FontJob.h"
#include "platform/CodeConversion.h"
#include "platform/CommandIds.h"
#include "platform/DocumentShell.h"
#include "platform/FolderHelpers.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"
#include "sysfonts/SelectInstalledDlg.h"

#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

#include <memory>

namespace {

const char* const kRenamedExisting = "コピー元がフォントにリンクする外字ファイルのため、コピー先ファイルの拡張子を .kvl "
                                     "に変更しました。\nコピー先ファイルは既に存在するため、追加コピーされます。";
const char* const kRenamed = "コピー元がフォントにリンクする外字ファイルのため、コピー先ファイルの拡張子を .kvl に変更します。";

// The progress window as the job sees it: the code and the percentage
// shown, the frame's abort flag read, messages pumped when the job asks.
class DialogJobProgress : public IJobProgress {
public:
    DialogJobProgress(CDlgProgress& dialog, const int& abortFlag) : m_dialog(dialog), m_abort(abortFlag) {}
    void SetText(const QString& text) override
    {
        m_text = text;
        m_dialog.codeText()->setText(text);
    }
    void SetPercent(int percent) override
    {
        m_dialog.SetProgress(0, percent);
        m_dialog.codeText()->setText(m_text);
    }
    bool Aborted() override { return m_abort != 0; }
    bool Breathe() override { return CMainFrame::PumpPendingMessages(); }

private:
    CDlgProgress& m_dialog;
    const int& m_abort;
    QString m_text;
};

bool StartedForBatchCopy()
{
    const CMyApp* app = CMyApp::Get();
    return app && app->m_cmdInfo.m_bFileCopy;
}

} // namespace

void CMainFrame::AddBatchCopyCommands()
{
    m_requestExit = [this] { PostKvCommand(this, ID_APP_EXIT); };
    OnCommand(ID_START_BATCH_COPY, [this] { OnBatchCopy(); });
    OnCommand(ID_FILE_OPEN_INSTALLED, [this] { OnOpenInstalledFont(); });
}

void CMainFrame::OnBatchCopy()
{
    CDocumentShell& shell = KvDocumentShell();
    if (shell.state.pCurrentDoc) {
        // One font per running copy: the copy runs where no font is open.
        shell.StartNewInstance(QStringLiteral("/FileCopy"));
        return;
    }
    if (shell.state.bBatchCopy)
        return;
    RunBatchCopy();
    if (StartedForBatchCopy() && m_requestExit)
        m_requestExit();
}

void CMainFrame::RunBatchCopy()
{
    CFileCopyDlg dialog(this);
    dialog.m_bAllCodes = m_bBatchAllCodes;
    dialog.m_bSameCode = m_bBatchSameCode;
    dialog.m_nCodeKind = m_nBatchCodeKind - 1;
    dialog.m_Filter = ReadBatchFilterSettings();
    if (dialog.DoModal() != IDOK)
        return;
    m_bBatchAllCodes = dialog.m_bAllCodes;
    m_bBatchSameCode = dialog.m_bSameCode;
    m_nBatchCodeKind = dialog.m_nCodeKind + 1;
    m_BatchFilter = dialog.m_Filter;

    BatchCopyRequest request;
    request.sourcePath = dialog.m_strSourcePath;
    request.destinationPath = dialog.m_strDestinationPath;
    request.specifyByFile = dialog.m_bSpecifyByFile;
    request.codeListPath = dialog.m_strCodeFilePath;
    request.allCodes = dialog.m_bAllCodes;
    request.sameCode = dialog.m_bSameCode;
    request.codeKind = m_nBatchCodeKind;
    request.from = ParseBatchCodeText(dialog.m_strFrom, request.codeKind);
    request.to = ParseBatchCodeText(dialog.m_strTo, request.codeKind);
    request.firstTarget = ParseBatchCodeText(dialog.m_strFirstTarget, request.codeKind);
    request.supplement = dialog.m_nFontType == 2 ? 7 : dialog.m_nFontType == 1 ? 4 : 3;
    request.sameMetrics = dialog.m_bSameMetrics;
    request.ascent = int(dialog.m_nAscent);
    request.descent = int(dialog.m_nDescent);
    request.filter = m_BatchFilter;
    bool existing = false;
    if (MakeGaijiDestinationName(request.sourcePath, request.destinationPath, existing))
        KvMessageBox(QString::fromUtf8(existing ? kRenamedExisting : kRenamed));
    update();

    CBatchCopyJob job(request);
    {
        CWaitCursor wait;
        if (!job.Prepare())
            return;
    }
    MainFrameState& state = KvDocumentShell().state;
    state.bBatchCopy = true;
    state.nBatchCopyAbort = 0;
    menuBar()->setEnabled(false);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setEnabled(false);
    KvDocumentShell().EnableMainBars(false);
    {
        CDlgProgress progress(this);
        progress.m_bHexCode = job.CodeKind() != CodeKind::Cid;
        progress.Create();
        DialogJobProgress link(progress, state.nBatchCopyAbort);
        CWaitCursor wait;
        job.Copy(link);
    }
    KvDocumentShell().EnableMainBars(true);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setEnabled(true);
    menuBar()->setEnabled(true);
    state.bBatchCopy = false;
    job.Finish();

    // A close or the session's end was confirmed while the job ran: it is
    // carried out now. The session's log-off itself is the desktop's.
    const int abort = state.nBatchCopyAbort;
    state.nBatchCopyAbort = 0;
    if ((abort == 2 || abort == 3) && m_requestExit && !StartedForBatchCopy())
        m_requestExit();
}

void CMainFrame::OnOpenInstalledFont()
{
    const QString path = PickInstalledFontFile(this, false, QString());
    if (path.isEmpty())
        return;
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(path);
}
