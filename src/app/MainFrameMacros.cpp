// The macro commands of the main frame: the macro dialog, Re-run of the last
// macro file and Stop, and the run itself.

#include "app/KivrelAutoProxy.h"
#include "app/KivrelDocAuto.h"
#include "app/MacroDlg.h"
#include "app/MacroFolder.h"
#include "app/MacroRunner.h"
#include "app/MacroText.h"
#include "app/MainFrame.h"
#include "app/ScriptErrMesDlg.h"
#include "platform/CmdTarget.h"
#include "platform/DocumentShell.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"

#include <QTimer>

#include <utility>

namespace {

constexpr unsigned ID_TOOL_MACRO = 32889;
constexpr unsigned ID_TOOL_MACRO_RERUN = 32914;
constexpr unsigned ID_TOOL_MACRO_STOP = 32890;

const QString kMacroSettings = QStringLiteral("Settings");

// The result of the read is not checked: value starts as the fallback, which therefore stands
// whenever the read leaves it alone.
QString SettingOr(const char* name, const QString& fallback)
{
    QString value = fallback;
    ReadSettingString(kMacroSettings, QString::fromLatin1(name), value);
    return value;
}

} // namespace

void CMainFrame::AddMacroCommands()
{
    m_pAutoProxy = new CKivrelAutoProxy(AfxGetApp(), this, this);
    CKivrelAutoProxy::SetDocumentObjectSource(&CKivrelDocAuto::OfCurrentDocument);
    // The update handlers capture this reference, not a copy, so they see the running flag as it
    // is at each update. The state must therefore outlive them.
    const MainFrameState& state = KvDocumentShell().state;
    OnCommand(ID_TOOL_MACRO, [this] { OnMacro(); });
    OnCommand(ID_TOOL_MACRO_RERUN, [this] { OnMacroRerun(); });
    OnCommand(ID_TOOL_MACRO_STOP, [this] { OnMacroStop(); });
    OnUpdateCommandUI(ID_TOOL_MACRO, [&state](CCmdUI* cmdUI) { cmdUI->Enable(!state.bMacroRunning); });
    OnUpdateCommandUI(ID_TOOL_MACRO_RERUN, [this, &state](CCmdUI* cmdUI) {
        cmdUI->Enable(!state.bMacroRunning && !m_strLastMacroFile.isEmpty());
    });
    OnUpdateCommandUI(ID_TOOL_MACRO_STOP, [&state](CCmdUI* cmdUI) { cmdUI->Enable(state.bMacroRunning); });
}

void CMainFrame::OnMacro()
{
    if (KvDocumentShell().state.bMacroRunning)
        return;
    CMacroDlg dialog(this);
    dialog.m_strMacroName = m_strLastMacroName;
    ReadSettingString(kMacroSettings, QStringLiteral("strMacroFolder"), dialog.m_strFolder);
    dialog.m_strStartup = SettingOr("strMacroStartup", QStringLiteral("Main"));
    dialog.m_strObjName = SettingOr("strMacroObjName", QStringLiteral("Application"));
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Remembered before the run, so a script that fails can still be run again. A cancelled dialog
    // has returned above and leaves the earlier macro in place.
    m_strLastMacroName = dialog.m_strMacroName;
    m_strLastMacroFile = dialog.m_strFilePath;
    RunScript(dialog.m_bVBScript, dialog.m_strObjName, dialog.m_strStartup, dialog.m_strMacroText);
}

// Loads the file again at each call, so changes saved since the last run take effect. The language
// follows from the path here, while OnMacro takes it from the dialog; the object and procedure
// names come from the settings, with the same fallbacks as there.
void CMainFrame::OnMacroRerun()
{
    if (KvDocumentShell().state.bMacroRunning || m_strLastMacroFile.isEmpty())
        return;
    QString text;
    if (!LoadMacroFileOrTell(m_strLastMacroFile, text))
        return;
    RunScript(IsVBScriptMacroPath(m_strLastMacroFile), SettingOr("strMacroObjName", QStringLiteral("Application")),
              SettingOr("strMacroStartup", QStringLiteral("Main")), text);
}

// Does not end the run itself: RunScript is still waiting in RunMacroScript further up the stack
// and goes on when that returns.
void CMainFrame::OnMacroStop()
{
    if (KvDocumentShell().state.bMacroRunning)
        StopRunningMacro(MacroStop::UserRequest);
}

void CMainFrame::RunScript(bool isVBScript, const QString& objectName, const QString& procedureName,
                           const QString& scriptText)
{
    MacroRunRequest request{isVBScript, objectName, procedureName, scriptText};
    // Cleared before the run because closeEvent can set it while RunMacroScript is working. A
    // value left from earlier would close the window after a macro that nobody interrupted.
    m_bCloseAfterMacro = false;
    const MacroRunOutcome outcome = RunMacroScript(request, m_pAutoProxy, KvDocumentShell().state);
    // Reads the flag and clears it in one step. The close is queued with a zero timer, so it comes
    // only after this call has gone back to the event loop, and the outcome is dropped without a
    // message, since the window is about to go.
    if (std::exchange(m_bCloseAfterMacro, false)) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    switch (outcome.status) {
    case MacroRunStatus::Done:
    case MacroRunStatus::Abandoned:
        return;
    case MacroRunStatus::VBScriptRefused:
        KvMessageBox(outcome.text, MB_ICONWARNING);
        return;
    case MacroRunStatus::ScriptError: {
        CScriptErrMesDlg dialog(outcome.text, this);
        dialog.DoModal();
        return;
    }
    }
}
