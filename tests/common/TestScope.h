#pragma once
// An object that lives as long as the running test. Timers and connections a
// test helper makes with it as their context end with the test: a helper
// still waiting for a dialog when its test failed cannot act, with the dead
// test's references, on a dialog of a later test.

#include <QObject>

// The running test's object (outside a test, one that lives until the next
// test starts).
QObject* RunningTestScope();
// Ends the running test's object, with its timers, connections and posted
// events, and the functions the test queued for the main thread without a
// context of their own (QTimer::singleShot(0, functor)); the test main calls
// it after each test.
void EndRunningTestScope();
