// The start-up yardstick: a bare Qt program that shows a main window with a
// menu bar and a status bar, and quits once the window has painted for the
// first time, through the same hook as the editor (KIVREL_QUIT_WHEN_SHOWN).

#include "platform/QuitWhenShown.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"))->addAction(QStringLiteral("開く(&O)..."));
    window.statusBar()->showMessage(QStringLiteral("レディ"));
    window.resize(1024, 768);
    window.show();
    QuitAfterFirstPaintIfAsked(window);
    return QApplication::exec();
}
