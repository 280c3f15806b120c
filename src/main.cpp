#include "app/MainFrame.h"
#include "platform/UnixSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivrel"));
    InstallQuitOnTerminationSignals(&app);

    CMainFrame mainFrame;
    mainFrame.show();
    return app.exec();
}
