#include "app/MainFrame.h"

#include "app/AppCommandIds.h"
#include "platform/CommandIds.h"
#include "platform/StringTable.h"

#include <QMenuBar>

CMainFrame::CMainFrame(QWidget* parent) : CMDIFrameWnd(parent)
{
    setWindowTitle(LoadKvString(IDS_APP_NAME));
    CreateMenus();
    resize(1024, 720);
}

void CMainFrame::CreateMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    AddCommand(fileMenu, ID_FILE_NEW, QStringLiteral("OpenTypeフォントの新規作成(&N)..."), QKeySequence(QStringLiteral("Ctrl+N")));
    AddCommand(fileMenu, ID_FILE_OPEN, QStringLiteral("開く(&O)..."), QKeySequence(QStringLiteral("Ctrl+O")));
    fileMenu->addSeparator();
    AddCommand(fileMenu, ID_APP_EXIT_ALL, QStringLiteral("全終了(&Q)"));
    AddCommand(fileMenu, ID_APP_EXIT, QStringLiteral("アプリケーションの終了(&X)"));

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    AddCommand(helpMenu, ID_APP_ABOUT, QStringLiteral("バージョン情報(&A)..."));
}

void CMainFrame::ShowMainWindow(bool)
{
    show();
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool CMainFrame::OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    if (m_bSaving && code != CmdCode::QueryHandler)
        return true;
    return CMDIFrameWnd::OnCmdMsg(id, code, cmdUI);
}
