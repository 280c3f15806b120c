#pragma once
// Qt keeps its file dialogs' state (the folders visited, the view) in a
// settings file of its own that every Qt program shares
// ("QtProject.conf" in the user's configuration folder), read when a dialog
// is made and written when it goes, and it waits on that file and on its
// lock beside it for good: a named pipe under either name, or a lock left
// where it can never be removed, would hold every file dialog. Where either
// is anything but what Qt itself makes, or the file is marked read-only,
// this session's dialogs keep their state in a private folder instead,
// and the user's file is left as it is.

#include <QString>

// Checks Qt's file and its lock and, when they cannot be used, sends Qt's
// settings to the private folder for the rest of the session; true while
// the user's file is still the one used. Asked before a file dialog reads
// its state and before it writes it.
bool KeepQtSettingsUsable();

// Where Qt's own settings file is looked for now.
QString QtSettingsFilePath();

// Tests: back to the user's file, as a new session starts.
void RestoreQtSettingsStoreForTesting();
