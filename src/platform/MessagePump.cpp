#include "platform/MessagePump.h"

#include "platform/WinApp.h"

#include <QCoreApplication>

namespace {

int g_pumpDepth = 0;

} // namespace

MessagePumpScope::MessagePumpScope()
{
    ++g_pumpDepth;
}

MessagePumpScope::~MessagePumpScope()
{
    --g_pumpDepth;
}

bool InsideMessagePump()
{
    return g_pumpDepth > 0;
}

int PumpPendingMessages()
{
    CWinApp* app = AfxGetApp();
    if (app && app->IsQuitting())
        return 0;
    {
        const MessagePumpScope pumping;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (app && app->IsQuitting())
        return 0;
    if (app) {
        for (long count = 0; app->OnIdle(count); ++count) {
        }
        // The job that pumps may end before it pumps again: one more round,
        // once control is back in the event loop, sees the end.
        app->RequestIdleRound();
    }
    return 1;
}
