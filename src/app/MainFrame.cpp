#include "app/MainFrame.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Kivrel"));
    setCentralWidget(m_mdiArea);
    createMenus();
    resize(1024, 720);
}

void CMainFrame::createMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* exitAction = fileMenu->addAction(QStringLiteral("アプリケーションの終了(&X)"));
    connect(exitAction, &QAction::triggered, qApp, &QApplication::closeAllWindows);
}
