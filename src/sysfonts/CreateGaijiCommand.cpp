/*
 * Decides where gaiji work takes place and prepares the shared shell state for it. The state is
 * filled in before the document is opened, so code that runs during opening can already see the
 * face name and the mode.
 */
#include "sysfonts/CreateGaijiCommand.h"

#include "platform/Document.h"
#include "platform/DocumentShell.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/WinApp.h"
#include "sysfonts/GaijiFile.h"
#include "sysfonts/SelectLinkGaijiFileDlg.h"

#include <QFileInfo>

void RunCreateGaijiCommand(CWinApp& app)
{
    CDocumentShell& shell = KvDocumentShell();
    if (shell.state.pCurrentDoc) {
        shell.StartNewInstance(QStringLiteral("/Gaiji"));
        return;
    }
    CSelectLinkGaijiFileDlg dialog(app.GetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    FinishCreateGaiji(app, dialog);
}

void FinishCreateGaiji(CWinApp& app, const CSelectLinkGaijiFileDlg& dialog)
{
    CDocumentShell& shell = KvDocumentShell();
    const QString path = dialog.m_strChosenPath;
    shell.state.gaijiFaceName = dialog.m_strChosenFaceName;
    // No system-wide default gaiji file exists here: every missing file the
    // user chose is one to create.
    if (!QFileInfo::exists(path)) {
        // A failed creation ends the command here, before links are changed or gaiji mode is
        // switched on.
        if (!CreateGaijiFile(path))
            return;
        // Set only for a file created by this call, not for one that already existed.
        shell.state.bGaijiFileCreated = true;
    }
    ChangeGaijiLinks(dialog.m_newLinks);
    shell.state.bGaijiMode = true;
    app.OpenDocumentFile(path);
}
