#pragma once
// The names of the running copies' own entries in folders that copies may
// share through one home (the lists of unfinished saves, the folders of
// temporarily installed fonts): "copy-<process id>-<session>", where the
// session stands for the machine and the runtime folder the copy records
// itself in (AppFolders::runtimeFolder()). A start knows which copies live
// only from the records of its own runtime folder, so it judges only the
// entries of its own session: a copy on another machine sharing the home,
// or with another runtime folder, may be running, and its entries are left
// to a start of its own session. Entries named "copy-<process id>" by older
// builds name no session and are judged as before.

#include <QByteArray>

#include <optional>

// This copy's entry name.
QByteArray OwnCopyEntryName();
// The entry name a copy of this session with that process id has.
QByteArray CopyEntryName(qint64 pid);
// The process id of an entry this start may judge: one of its own session,
// or one an older build named; nothing for any other name.
std::optional<qint64> JudgedCopyEntryPid(const QByteArray& name);
