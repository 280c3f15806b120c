#pragma once
// A time limit for each test, far shorter than ctest's limit for a whole
// shard: a test that hangs (a loop that never ends, a dialog nobody closes, a
// wait on an event that never comes) is stopped once it has run past its
// limit, with its name on standard error, and the shard fails then instead of
// when ctest gives up on it without saying which test it was.
//
// The limit is KIVREL_TEST_TIME_LIMIT seconds (0 turns it off, for a
// debugger), 300 when unset: six times the longest test (some 45 s on a
// busy machine), and beyond the modal guard's 3 minutes for a dialog that
// nothing drives, which ends only the dialog. A test that legitimately needs
// more declares it.

namespace testing {
class TestEventListener;
}

// The listener that starts the clock at each test and stops it after; it
// watches from a thread of its own, which runs until the program ends.
// gtest owns the listener.
::testing::TestEventListener* NewTestTimeLimit();
// Lets the running test take `times` times the usual limit (a run over a
// whole font of 65,535 glyphs, say).
void AllowLongerTestTime(int times);
