#pragma once
// Checks a plug-in file before the dynamic loader sees it. The loader trusts
// the file: a truncated library faults inside it (SIGBUS), and a name that
// is exported as data rather than code is "resolved" all the same and then
// called. Here the file is read as bytes, bounds-checked, and accepted only
// when it is a whole ELF shared object for this machine and every required
// name is a defined function in its dynamic symbol table.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SharedObjectVerdict {
    bool ok = false;
    QString reason; // why it was refused, for the log (not shown to users)
};

// `bytes` is the whole file.
SharedObjectVerdict CheckSharedObjectBytes(const QByteArray& bytes, const QStringList& requiredFunctions);
// Reads the file (at most a size no plug-in reaches) and checks it.
SharedObjectVerdict CheckSharedObjectFile(const QString& path, const QStringList& requiredFunctions);
