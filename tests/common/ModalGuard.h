#pragma once
// Keeps a test from leaving a dialog open: once the running test has failed,
// every modal dialog, modal window and pop-up menu is closed from the top,
// so that the exec() loops the test started return and the test ends in its
// own time instead of blocking its whole test program. A modal window that
// stays on top with no input for minutes, failure or not, is reported and
// closed the same way. Whatever modal window a test leaves shown is closed
// after it, so that it cannot block the next test's input.

namespace testing {
class TestEventListener;
}

// The listener the test main appends; gtest owns it.
::testing::TestEventListener* NewModalGuard();
