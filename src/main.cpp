#include "app/MyApp.h"
#include "platform/UnixSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivrel"));
    InstallQuitOnTerminationSignals(&app);

    CMyApp theApp;
    return theApp.RunApplication();
}
