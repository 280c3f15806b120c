#include "platform/MessagePump.h"

#include "platform/WinApp.h"

#include <QCoreApplication>

int PumpPendingMessages()
{
    CWinApp* app = AfxGetApp();
    if (app && app->IsQuitting())
        return 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (app && app->IsQuitting())
        return 0;
    if (app)
        for (long count = 0; app->OnIdle(count); ++count) {
        }
    return 1;
}
