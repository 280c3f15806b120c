/*
 * Qt's application object comes first, then arguments, signal handlers and translations are set
 * up, and CMyApp runs last and supplies the exit code.
 */
#include "app/MyApp.h"
#include "platform/CommandLineInfo.h"
#include "platform/QtTranslations.h"
#include "platform/UnixSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    KeepProgramArguments(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivrel"));
    InstallQuitOnTerminationSignals(&app);
    IgnoreFileSizeLimitSignal();
    InstallQtTranslations();

    CMyApp theApp;
    return theApp.RunApplication();
}
