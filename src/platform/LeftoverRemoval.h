#pragma once
// Removal of what a killed copy left behind, by a start that finds it named
// in a list (UnfinishedSaves.h) or in the program's own folder of temporary
// fonts (TempFiles.h). A list can be changed by hand, by another program or
// by damage, and a folder can hold a link put there by anyone, so nothing
// here trusts a name between two steps: the folders of a path are walked
// one by one without following a link (walking needs only the right to pass
// through a folder, not to list it), the leftover is checked through the
// folder's descriptor and removed through that same descriptor, so that a
// folder swapped for a link at any moment leads the removal nowhere else.
// "Of this user" below means owned by this user, or by the owner the user's
// home folder shows (as a home on NFS or CIFS may report another uid for
// every file, the program's own included).

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What tells a file the program made from any other file given its name
// later: the device and the inode it was made as.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the open file; nothing when it cannot be asked.
std::optional<FileIdentity> IdentityOfOpenFile(int fd);
// "<device>:<inode>" in decimal, and back; nothing for any other text.
QByteArray IdentityText(const FileIdentity& identity);
std::optional<FileIdentity> IdentityFromText(const QByteArray& text);

// The folder of that absolute path, walked part by part, none of them a
// symbolic link, "." or ".."; -1 when it cannot be so reached, with errno
// telling why (ENOTDIR or ELOOP where a link or a file stands in the way).
// The descriptor serves only as the folder of the calls below.
int OpenFolderWithoutLinks(const QByteArray& folder);

// Opens `name` in the open folder when it is a folder of this user, not a
// link, for listing; -1 otherwise.
int OpenOwnFolderAt(int folderFd, const QByteArray& name);
// The names the open folder holds (without "." and ".."); empty when it
// cannot be listed.
std::vector<QByteArray> EntryNamesAt(int folderFd);

// Opens `name` in the open folder for reading when it is a regular file of
// this user, without following a link and without waiting: a named pipe or
// a device put in its place is never read from. -1 otherwise.
int OpenOwnFileAt(int folderFd, const QByteArray& name);

// Removes `name` from the open folder when it is a regular file of this
// user; when an identity is given, only while the file is still the one
// made under it.
bool RemoveOwnFileAt(int folderFd, const QByteArray& name, const std::optional<FileIdentity>& identity = {});

// What became of a file the program made, asked for by the identity it was
// made under: removed; not there, or something else in its place; or out of
// reach now (the folder cannot be searched, the file cannot be removed),
// for a later try.
enum class MadeFileRemoval { Removed, Gone, OutOfReach };
// Removes `name` from the open folder while it is the regular file made
// under `identity`, whoever owns it now: a save by root gives its file the
// font's owner at once, and the device and inode alone prove it the save's.
MadeFileRemoval RemoveMadeFileAt(int folderFd, const QByteArray& name, const FileIdentity& identity);

// Removes `name` from the open folder when it is a named pipe, a socket or a
// device, or a symbolic link to one or to a folder (the link goes, never
// what it leads to): what the font configuration, scanning a font folder of
// the program's, would wait on or walk into, and nothing the program puts
// in its font folders.
bool RemoveFontFolderHazardAt(int folderFd, const QByteArray& name);

// Removes `name` from the open folder when it is a named pipe, a socket or a
// device, or a symbolic link to one: what the font configuration would wait
// on for good where the program's own font folder should be.
bool RemoveWaitingFileAt(int folderFd, const QByteArray& name);

// Empties a font folder of the program's own, and the folders of this user
// below it (entered without a link), of what would make
// the font configuration wait when it scans it: it opens every file it
// finds, and waits on a named pipe for good, and walks every folder a link
// leads to. So named pipes, sockets, devices and links to them go, and links
// to folders, which the program never puts in its font folders; whatever a
// link leads to stays. True when anything went.
bool RemoveFontFolderHazardsAt(int folderFd);

// Opens the folder for listing when it is a folder of this user and not a
// link, in its parent folder as the user's own links lead to that; made
// first (with its parent) when asked and missing. -1 otherwise.
int OpenOwnFolderInUsersFolder(const QString& folder, bool make = false);

// Removes `name` from the open folder while that name is still the emptied
// folder `emptiedFd` is open on: a folder put in its place is left alone.
bool RemoveEmptiedFolderAt(int folderFd, const QByteArray& name, int emptiedFd);

// Removes `name` from the open folder when it is a folder of this user that
// holds nothing but symbolic links: the links go, never what they lead to.
// When an identity is given, only while the folder is the one made under it.
bool RemoveOwnFolderOfLinksAt(int folderFd, const QByteArray& name, const std::optional<FileIdentity>& identity = {});

// The identity of what `path` names, itself when it is a link; nothing when
// it is not there.
std::optional<FileIdentity> IdentityOfPath(const QByteArray& path);

// Runs after each leftover has been checked and before anything of it is
// removed, with its name in its folder; empty for none. Lets a test change
// the disk at exactly that moment.
void SetLeftoverCheckedHook(std::function<void(const QByteArray& name)> hook);
