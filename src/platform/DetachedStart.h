#pragma once
// Starts a program detached, as QProcess::startDetached does (a session of
// its own, never waited for), but with the program and each argument passed
// as the bytes of a file name (FileNameToBytes): QProcess would write
// U+FFFD's bytes for a name that is not UTF-8, and the started program would
// look for a file that is not there.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// True once the program runs; false when it could not be started.
bool StartDetachedKeepingBytes(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& environment);
