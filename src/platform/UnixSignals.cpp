#include "platform/UnixSignals.h"

#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Quitting the event loop outright would drop unsaved changes without a word.
// A signal that comes while the question of an earlier one is open waits for
// that answer.
void endAsTheExitCommandDoes()
{
    static bool closing = false;
    if (closing)
        return;
    const QScopedValueRollback<bool> busy(closing, true);
    if (CMDIFrameWnd* frame = AfxGetMainWnd()) {
        frame->close();
        return;
    }
    QCoreApplication::quit();
}

} // namespace

void InstallQuitOnTerminationSignals(QObject* parent)
{
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        endAsTheExitCommandDoes();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
