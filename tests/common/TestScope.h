#pragma once
// An object that lives as long as the running test. Timers and connections a
// test helper makes with it as their context end with the test: a helper
// still waiting for a dialog when its test failed cannot act, with the dead
// test's references, on a dialog of a later test.

#include <QObject>

// The running test's object, made when first asked for.
QObject* RunningTestScope();
// Ends the running test's object, with its timers, connections and posted
// events, and the functions the test queued for the main thread without a
// context of their own (QTimer::singleShot(0, functor)).
void EndRunningTestScope();

namespace testing {
class TestEventListener;
}
// The listener that ends the running test's object as the test ends, before
// the listeners appended earlier close what the test left open (so that no
// driver acts on the windows they close); gtest owns it.
::testing::TestEventListener* NewTestScopeEnder();
