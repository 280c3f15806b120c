#pragma once
// Names the running test when the test program dies of a fatal signal (a
// crash, an abort, an illegal instruction, a division by zero): a shard runs
// many tests in one process, and without the name its output ends with the
// last line gtest printed, which under --gtest_brief names no test at all.
// The handler writes "*** fatal signal SIGSEGV in Suite.Test" to standard
// error, then hands the signal on to whatever handled it before (the default
// action, or the sanitizers' report), so the process still dies of it.

namespace testing {
class TestEventListener;
}

// Installs the handlers for SIGSEGV, SIGBUS, SIGABRT, SIGFPE and SIGILL,
// after whatever installed its own before main (AddressSanitizer).
void InstallFatalSignalReport();
// The listener that keeps the running test's name where the handler reads it;
// gtest owns it.
::testing::TestEventListener* NewRunningTestNamer();
