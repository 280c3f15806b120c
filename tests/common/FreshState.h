#pragma once
// Every test starts as a new user would: an empty settings store, an empty
// user data folder, no window left open by an earlier test, the screen's own
// resolution, an empty clipboard, no key or mouse button held and the
// pointer resting away from every window. The test main resets these before each test, so that tests
// pass in any order and one test's leftovers cannot make another pass.

#include <QStringList>

// Clears the stores and closes the windows named above.
void ResetUserState();
// What of the state above is not fresh: one line per leftover (a value in a
// store, a file in the user data folder, a visible window); empty when fresh.
QStringList UserStateLeftovers();
// Whether the test main resets before each test. KIVREL_TEST_KEEP_STATE=1
// turns it off, for the check that proves leftovers are caught.
bool UserStateResetEnabled();
