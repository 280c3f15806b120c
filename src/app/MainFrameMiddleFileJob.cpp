// The intermediate-weight font's job on the main frame: the save dialog,
// the progress window with the menus and bars off while the glyphs are
// blended, and the main frame's abort flag (Cancel, closing, session end).

#include "app/MainFrame.h"
#include "exchange/DlgProgress.h"
#include "exchange/ExportFileWriter.h"
#include "exchange/MiddleFontJob.h"
#include "platform/DocumentShell.h"
#include "platform/FileErrors.h"
#include "platform/FileException.h"
#include "platform/FilePrompt.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolBar>

#include <cerrno>

namespace {

void EnableMenusAndBars(CMainFrame& frame, bool enable)
{
    frame.menuBar()->setEnabled(enable);
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        bar->setEnabled(enable);
}

class MiddleFontProgress final : public IJobProgress {
public:
    explicit MiddleFontProgress(CMainFrame& frame) : m_frame(frame), m_dialog(&frame)
    {
        MainFrameState& state = KvDocumentShell().state;
        state.bMiddleFontRunning = true;
        state.nMiddleFontAbort = 0;
        EnableMenusAndBars(m_frame, false);
        m_dialog.m_bHexCode = false;
        m_dialog.Create();
        m_dialog.setWindowTitle(QStringLiteral("中間フォントを作成中"));
        m_dialog.SetCodeLabel(QStringLiteral("　CID："));
    }
    ~MiddleFontProgress() override
    {
        m_dialog.hide();
        EnableMenusAndBars(m_frame, true);
        KvDocumentShell().state.bMiddleFontRunning = false;
    }
    void SetText(const QString& text) override { m_code = text.toInt(); }
    void SetPercent(int percent) override
    {
        m_dialog.SetProgress(m_code, percent);
        if (!CMainFrame::PumpPendingMessages())
            m_quitting = true;
    }
    bool Aborted() override { return m_quitting || KvDocumentShell().state.nMiddleFontAbort != 0; }

private:
    CMainFrame& m_frame;
    CDlgProgress m_dialog;
    int m_code = 0;
    bool m_quitting = false;
};

class MainFrameMiddleFontHost final : public MiddleFontJobHost {
public:
    explicit MainFrameMiddleFontHost(CMainFrame& frame) : m_frame(frame) {}
    QString AskOutputPath(const QString& proposedName, bool gaijiOutput) override
    {
        CFilePrompt prompt;
        prompt.kind = CFilePrompt::Kind::Save;
        prompt.defaultExtension = gaijiOutput ? QStringLiteral("kvl") : QStringLiteral("otf");
        prompt.filter = gaijiOutput
            ? QStringLiteral("外字ファイル (*.kvl)|*.kvl|すべてのファイル (*.*)|*.*||")
            : QStringLiteral("OpenTypeフォントファイル (*.otf)|*.otf|すべてのファイル (*.*)|*.*||");
        prompt.initialPath = proposedName;
        prompt.parent = &m_frame;
        if (prompt.DoModal() != IDOK)
            return {};
        // The chosen folder must exist: one that does not (or a file in its
        // place) could never take the font, which is said now, as an output
        // that cannot be made is, rather than after the blend. An existing
        // file is replaced only when the user agrees.
        if (!QFileInfo(prompt.chosenPath).absoluteDir().exists()) {
            ShowFileOpenError(FileException(FileException::badPath, prompt.chosenPath, ENOENT));
            return {};
        }
        if (!ConfirmOverwrite(prompt.chosenPath))
            return {};
        return prompt.chosenPath;
    }
    std::unique_ptr<IJobProgress> StartProgress() override { return std::make_unique<MiddleFontProgress>(m_frame); }

private:
    CMainFrame& m_frame;
};

} // namespace

void CMainFrame::RunMiddleFontJob(const MiddleFileSettings& values)
{
    MainFrameMiddleFontHost host(*this);
    ::RunMiddleFontJob(values, host);
}
