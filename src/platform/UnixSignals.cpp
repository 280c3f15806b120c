#include "platform/UnixSignals.h"

#include "platform/DocumentShell.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessagePump.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_terminationPending = false;
// The exit command started by a signal is asking its questions.
bool g_terminationClosing = false;
QPointer<QTimer> g_honourTimer;

// How often a waiting signal looks whether control is back in the
// application's loop, ending the modal box in front meanwhile.
constexpr int kHonourPollMs = 20;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// No command's call is on the stack: no job pumps messages, no modal loop
// runs, and the start-up has reached the application's own loop.
bool controlIsInTheApplicationsOwnLoop()
{
    if (InsideMessagePump())
        return false;
    // A save or a file check can handle an event outside its own pump; the
    // main window refuses to close while either runs, so honouring the
    // signal then would lose it.
    if (const MainFrameState& state = KvDocumentShell().state; state.bSaving || state.bFileCheck)
        return false;
    if (const CWinApp* app = AfxGetApp(); app && !app->OwnLoopIsRunning())
        return false;
    return QThread::currentThread()->loopLevel() <= 1;
}

// Ends what keeps control away from the application's loop as Cancel. The
// loops unwind one at a time, so each look ends the one now in front.
void cancelTheModalLoopInFront()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// Quitting the event loop outright would drop unsaved changes without a word.
void endAsTheExitCommandDoes()
{
    g_terminationPending = false;
    const QScopedValueRollback<bool> busy(g_terminationClosing, true);
    if (CMDIFrameWnd* frame = AfxGetMainWnd()) {
        frame->close();
        return;
    }
    QCoreApplication::quit();
}

void honourWhenControlIsBack()
{
    if (g_terminationPending && !controlIsInTheApplicationsOwnLoop()) {
        cancelTheModalLoopInFront();
        if (g_honourTimer && !g_honourTimer->isActive())
            g_honourTimer->start();
        return;
    }
    if (g_honourTimer)
        g_honourTimer->stop();
    if (g_terminationPending)
        endAsTheExitCommandDoes();
}

void onTerminationSignal()
{
    // A signal that comes while the question of an earlier one is open waits
    // for that answer.
    if (g_terminationClosing)
        return;
    g_terminationPending = true;
    honourWhenControlIsBack();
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
        onTerminationSignal();
    });
    g_honourTimer = new QTimer(parent);
    g_honourTimer->setInterval(kHonourPollMs);
    QObject::connect(g_honourTimer, &QTimer::timeout, g_honourTimer, [] { honourWhenControlIsBack(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A closed terminal or an ending session sends SIGHUP: it ends the
    // program as SIGTERM does, never at once with the work unsaved. A
    // program started to outlive its terminal (nohup) keeps ignoring it.
    struct sigaction hangUp = {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
}

bool TerminationPending()
{
    return g_terminationPending;
}

int TerminationSignalDescriptor()
{
    return g_signalPipe[0];
}

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
