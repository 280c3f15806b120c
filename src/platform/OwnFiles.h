#pragma once
// The files the program keeps under names of its own: its logs, the stores
// of gaiji links and side-bearing presets, Qt's own settings. Anyone may have
// put something else under such a name, so every one of them goes through
// here: opened without waiting, only as a regular file (a link is followed to
// the file it leads to, as a user's own links of configuration files are),
// and never written over a file marked read-only, even by root, whom the
// system would let.

#include "platform/FileException.h"

#include <QByteArray>
#include <QString>

class QFile;

// Opens the file for reading; false with `error` filled (when given) when it
// is missing or not a regular file.
bool OpenOwnFile(QFile& file, FileException* error = nullptr);

// Creates the file for writing, an older one emptied, as a log is started
// (the QFile, open on the file's descriptor, keeps no name);
// false with `error` filled when its name holds anything but a regular file
// or a file marked read-only.
bool CreateOwnFile(QFile& file, FileException* error = nullptr);

// Replaces the file whole with `bytes`: written into a new file beside it
// and renamed into its place only once complete, so that a failure at any
// step leaves the old file as it was. Refused, the file untouched, where its
// name holds anything but a regular file or a file marked read-only.
bool ReplaceOwnFile(const QString& path, const QByteArray& bytes, FileException* error = nullptr);

// Whether the file may be written by the rule above: missing, or a regular
// file not marked read-only.
bool OwnFileWritable(const QString& path);
