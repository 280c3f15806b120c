#include "common/FatalSignalReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kReportedSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

// The running test's name, written by the main thread between tests and read
// by the handler, which may only read memory: the length is set to zero while
// the name changes, so a signal in between reports no name rather than half
// of two.
char g_runningName[1024];
std::atomic<size_t> g_runningLength{0};
static_assert(std::atomic<size_t>::is_always_lock_free);

struct sigaction g_previous[NSIG];

// Enough room for the handler and a sanitizer's report after it, when the
// fault is the main thread's stack running out.
alignas(16) char g_alternateStack[256 * 1024];

void SetRunningName(const std::string& name)
{
    g_runningLength.store(0);
    const size_t length = std::min(name.size(), sizeof g_runningName);
    std::memcpy(g_runningName, name.data(), length);
    g_runningLength.store(length);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "?";
    }
}

void WriteText(const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteText(const char* text) { WriteText(text, std::strlen(text)); }

void ReportFatalSignal(int signal, siginfo_t* info, void*)
{
    WriteText("\n*** fatal signal ");
    WriteText(SignalName(signal));
    const size_t length = g_runningLength.load();
    if (length > 0) {
        WriteText(" in ");
        WriteText(g_runningName, length);
    } else {
        WriteText(" outside any test");
    }
    WriteText("\n");
    // Whoever handled the signal before takes it from here: returning from a
    // fault runs the faulting instruction again, which now reaches that
    // handler with the fault's own address; a signal that was sent (abort,
    // raise, kill) is sent again.
    sigaction(signal, &g_previous[signal], nullptr);
    if (info == nullptr || info->si_code <= 0)
        raise(signal);
}

void UseAnAlternateStack()
{
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return; // a sanitizer's, already big enough for its report
    stack_t ours = {};
    ours.ss_sp = g_alternateStack;
    ours.ss_size = sizeof g_alternateStack;
    sigaltstack(&ours, nullptr);
}

class RunningTestNamer : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        SetRunningName(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_runningLength.store(0); }
};

} // namespace

void InstallFatalSignalReport()
{
    UseAnAlternateStack();
    for (const int signal : kReportedSignals) {
        struct sigaction action = {};
        action.sa_sigaction = ReportFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, &g_previous[signal]);
    }
}

::testing::TestEventListener* NewRunningTestNamer()
{
    return new RunningTestNamer;
}
