#pragma once
// Where the program keeps its files. Everything that writes user settings or
// user data asks here, so that tests can point all of it at a private folder.

#include <QString>

namespace AppFolders {

// Folder of the settings store (the INI file that stands in for the registry key).
QString settingsFolder();
// Folder of the user's data (the copied Data folder, logs and the like).
QString userDataFolder();
// The program's folder in this session's runtime folder (under
// XDG_RUNTIME_DIR, else the temporary folder): the running-copy records and
// the copies' message sockets. Not created here.
QString runtimeFolder();
// Folder holding the executable: System/, Data/ and Export/ lie beside it.
QString programFolder();

// Redirects the settings and user-data folders below one root; empty restores
// the defaults. Tests call this before anything reads a setting.
void setUserRootOverride(const QString& root);
// Makes another folder stand for the program's own (tests whose program lies
// elsewhere than the built one); empty restores the default.
void setProgramFolderOverride(const QString& folder);

} // namespace AppFolders
