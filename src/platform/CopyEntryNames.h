#pragma once
// The names of the running copies' own entries in folders that copies may
// share through one home (the lists of unfinished saves, the folders of
// temporarily installed fonts):
// "copy-<process id>-<session>-<machine>-<boot>-<pid namespace>-<started>",
// where the session stands for the machine and the runtime folder the copy
// records itself in (AppFolders::runtimeFolder()), and the rest tells the
// process itself apart on its machine: the machine, its boot, the process
// ids' namespace and the moment the process started (in the kernel's ticks
// since the boot). A start knows which copies of its own session live from
// the records of its runtime folder. A copy with another runtime folder on
// the same machine (a start by su, ssh or cron, without the desktop's
// runtime folder) is judged by its process: ended once no process runs with
// its id and start, or the machine has booted since. Only what a copy on
// another machine sharing the home, or in another process namespace, may
// own is left to a start of its own. Entries named "copy-<process id>" by
// older builds name no session and are judged as before; those named
// "copy-<process id>-<session>" are judged by a start of that session alone.

#include <QByteArray>
#include <QList>

#include <optional>

// This copy's entry name.
QByteArray OwnCopyEntryName();
// The entry name a copy of this session with that process id has: with the
// process's own start where that process runs now, else without one.
QByteArray CopyEntryName(qint64 pid);
// The process id of the copy whose entry that is, when this start may take
// the copy for ended: of this session, when the id is not among
// `livePids`; of this machine, by its process as above. Nothing for a live
// copy, one this start cannot judge, or any other name.
std::optional<qint64> EndedCopyEntryPid(const QByteArray& name, const QList<qint64>& livePids);
