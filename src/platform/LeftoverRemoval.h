#pragma once
// Removal of what a killed copy left behind, by a start that finds it named
// in a list (UnfinishedSaves.h). A list can be changed by hand, by another
// program or by damage, so nothing here trusts a name between two steps:
// the folders of a path are opened one by one without following a link, the
// leftover is checked through the folder's descriptor and removed through
// that same descriptor, so that a folder swapped for a link at any moment
// leads the removal nowhere else.

#include <QByteArray>

#include <functional>

// The folder of that absolute path, opened part by part, none of them a
// symbolic link, "." or ".."; -1 when it cannot be so opened.
int OpenFolderWithoutLinks(const QByteArray& folder);

// Removes `name` from the open folder when it is a regular file of this user.
bool RemoveOwnFileAt(int folderFd, const QByteArray& name);

// Removes `name` from the open folder when it is a folder of this user that
// holds nothing but symbolic links: the links go, never what they lead to.
bool RemoveOwnFolderOfLinksAt(int folderFd, const QByteArray& name);

// Runs after each leftover has been checked and before anything of it is
// removed, with its name in its folder; empty for none. Lets a test change
// the disk at exactly that moment.
void SetLeftoverCheckedHook(std::function<void(const QByteArray& name)> hook);
