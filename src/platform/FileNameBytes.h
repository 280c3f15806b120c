#pragma once
// File names on Linux are bytes. Qt reads them as UTF-8 and turns every byte
// that is not part of a UTF-8 character into U+FFFD, for good: a folder
// copied from an old Windows disk, named in code page 932, cannot be reached
// again by the name Qt gives it. Paths here keep such a byte in the text as
// the lone low surrogate U+DC80..U+DCFF (U+DC00 + the byte), which no UTF-8
// text decodes to, so the text goes back to exactly the bytes it came from.
//
// Such text must not reach Qt's own file functions (QFile, QFileInfo's disk
// queries, QDir), which would write U+FFFD's bytes instead: every path the
// program takes from outside goes through FileNameFromBytes, every system
// call on a path through FileNameToBytes, and every path shown to the user
// through FileNameForDisplay.

#include <QByteArray>
#include <QString>

// Bytes of a file name as text: UTF-8 characters as themselves, every other
// byte kept as U+DC00 + the byte. Independent of the locale.
QString FileNameFromBytes(const QByteArray& bytes);
// The bytes of a file name: kept bytes as themselves, everything else UTF-8.
QByteArray FileNameToBytes(const QString& name);
// Whether the name holds bytes that are not UTF-8.
bool FileNameHoldsBytes(const QString& name);
// The name as the user reads it: each part of the path that holds kept
// bytes decoded as code page 932 where all its bytes are that (UTF-8 that
// its bytes happen to hold among them included), else each run of kept
// bytes on its own, U+FFFD for every byte that is not; a part that is UTF-8
// throughout read as a user's text file is (UserText.h): as that UTF-8,
// unless it holds a character nobody writes and is code page 932 whole.
QString FileNameForDisplay(const QString& name);

// A path as Qt's file dialog hands it back (its folders and names decoded
// with U+FFFD) or as the user typed it from what is shown: each part that is
// not on disk as given is looked up among its folder's entries that are
// not shown as Qt shows them, by the name Qt shows or by
// FileNameForDisplay; exactly one match takes its place. Parts that match
// nothing (a new file's name) stay as given.
QString ResolveShownFileName(const QString& path);

// Disk queries on such paths, through their bytes.
bool FileNameExists(const QString& path);     // follows symbolic links
bool FileNameIsSymLink(const QString& path);  // the name itself is a link
bool FileNameIsRegularFile(const QString& path); // follows links
// Whether the file at the path may be written: false for a file marked
// read-only (no write bit at all), even for a user the system would let
// write it (root), since marking it so asks that it be kept.
bool FileNameIsWritable(const QString& path);
// A regular file (links followed) that FileNameIsWritable refuses.
bool FileNameIsReadOnlyFile(const QString& path);
bool RemoveFileName(const QString& path);
// Absolute, links resolved; empty when the path cannot be resolved.
QString CanonicalFileName(const QString& path);
