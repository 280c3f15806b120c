#pragma once
// Opening a path the user named without ever waiting on it. A named pipe
// without a writer blocks open() for good, a device may never end and a
// folder has no bytes to read, and a file under /sys or /proc is made up by
// the system as it is read, shorter than the size it states: all of them are
// refused, with a cause that says which, before anything is read. Every open
// of a user-chosen file goes through here (the disk file does), so no reader
// can hang on one.

#include "platform/FileException.h"

#include <QIODevice>
#include <QString>

class QFile;

// open(2) with those flags (O_CLOEXEC added) that returns at once; the
// descriptor of a regular file, in blocking mode, or -1 with `error` (when
// given) filled.
int OpenRegularFile(const QString& path, int posixFlags, FileException* error = nullptr);

// The same for the QFile's name; the QFile then owns the descriptor. The
// mode's reading, writing and appending are honoured; the file is neither
// created nor truncated. False with `error` (when given) filled on failure.
bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode, FileException* error = nullptr);

// The cause for a path that is there but is no regular file (none when it is
// one or cannot be examined).
int NonRegularFileCause(const QString& path);
