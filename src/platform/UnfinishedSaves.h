#pragma once
// The temporary files of saves in progress, listed where the next start finds
// them. A save writes a new file beside its target and renames it into place
// (KvMirrorFile.h); a copy that is killed or crashes in between leaves that
// hidden partial file in the user's folder. So each running copy lists its
// temporary files, before their first byte is written, in a file of its own
// named after its process id and session (CopyEntryNames.h; in
// "UnfinishedSaves" of the user data folder, or of the program's runtime
// folder where the user data folder's is not this user's or is a link;
// a line of its bytes for each, FileNameBytes.h, with the target the file
// is for, the file's device and inode and its folder's device and file
// system, FileSystemIdentity.h), and drops each once it is
// renamed or removed; the private folder of a Save As dialog open on a
// folder named in bytes (DialogFolderLink.h) is listed the same way, with
// the folder's device and inode, while the dialog lives. At start-up the lists of
// copies that no longer run name what to remove: nothing is ever searched
// for in a user's folder. A list may have been changed by hand, by another
// program or by damage, so a line is taken only for what this program
// makes, and no link is ever followed on the way (LeftoverRemoval.h).

#include "platform/LeftoverRemoval.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A save's temporary file with the target it is saved for and the identity
// of the file made; a dialog's private folder without them.
void NoteUnfinishedSave(const QString& path, const QString& target = {},
                        const std::optional<FileIdentity>& identity = {});
void ForgetUnfinishedSave(const QString& path);

// How much one start judges of the lists, so that a long one never holds it
// back: a step for each list and one for each line.
constexpr int kUnfinishedStepsPerStart = 500;

// Removes the files listed by copies that no longer run (CopyEntryNames.h:
// of this session, those whose process ids are not among the live ones),
// then their lists, the lists written longest ago first; lines past this
// start's steps, the private folders only a later start can judge, and
// saves whose disk cannot be reached now (their folder missing, not
// searchable, or on another file system than when the save began, known by
// its UUID or identity rather than the device number it got this time: a
// disk not mounted), stay listed for it, behind the lines not judged yet. Each
// line is judged on a thread of its own and the start waits a few seconds
// for them all: a line on a disk that does not answer in that time stays
// listed, with the lines behind it, and holds nothing back. The
// lists and their folder are read only as regular files and folders of this
// user, reached without a link and never waited on. A listed file goes only
// while it is a save's own: a regular file lying beside the target listed
// with it, named from it as ".<target>.XXXXXX", reached without a link, and
// still the file (device and inode) the save listed, whoever owns it. A
// listed folder goes only while it is a dialog's private folder
// (DialogFolderLink.h), and its line stays until it is gone. Anything else a
// list names is left alone. This copy's own list is taken as a dead copy's
// (a process id used again). Returns the files removed.
QStringList RemoveUnfinishedSavesOfEndedCopies(const QList<qint64>& livePids);

// The same six-character pattern the save's temporary file is made from.
bool IsSaveTemporaryName(const QString& fileName);
