#pragma once
// Enters a path into a file dialog of a copy on a private X display as a
// user does, each step proven before the next: the name field, reached by
// its label's key, holds the whole path before Return is pressed, and Return
// is pressed again until the dialog has closed. On a busy machine the dialog
// reads its folders in the background while the keys arrive (the name
// field's completion list opens over it at an unpredictable moment), so
// neither the typed text nor the effect of one Return is taken for granted.

#include "PrivateXDisplay.h"

#include <gtest/gtest.h>

// `dialog` is the dialog's window and `title` an anchored pattern of its
// title, by which it is looked for until it has gone.
::testing::AssertionResult EnterPathInFileDialog(const PrivateXDisplay& display, const QString& dialog,
                                                 const QString& title, const QString& path, int timeoutMs);
