#pragma once
// Temporary files and the template fonts beside the program.
// Temporary files are always new private files (created exclusively, readable
// by the user only) with unpredictable names, so that nobody else can plant a
// link or a file under a name the program is about to use.

#include <QList>
#include <QString>

// The template font for a new font of that kind and Adobe-Japan1 supplement:
// "<program folder>/System/<file>", or only the folder (with its final "/")
// for kinds without a template. The monospaced flag does not change the choice.
void GetTemplateFontPath(int fontKind, int supplement, bool monospaced, QString& path);

// Creates a new empty private file "KV…" in the temporary folder (in the
// user's documents folder when that fails) and returns its path; empty when
// no file could be created.
void GetTempFilePath(QString& path);

// Creates a new empty private file "Temp….otf" in this copy's folder of
// temporarily installed fonts and returns its path; empty on failure, and
// where that folder, or the folder of all copies, is a symbolic link or not
// this user's (LeftoverRemoval.h), where no start could remove it again.
void MakeTempFontPath(QString& path);
// The folder of temporarily installed fonts: a folder of its own below the
// user's font folder, which the font configuration scans. Each running copy
// keeps its fonts in a subfolder named after its process id and session
// (CopyEntryNames.h), so that the fonts of a copy that crashed or was
// killed can be told apart and removed.
QString TempFontFolder();
QString OwnTempFontFolder();
// Removes this copy's folder of temporarily installed fonts once no font is
// left in it.
void RemoveOwnTempFontFolderIfEmpty();

// Removes the temporary fonts of copies that no longer run: those in the
// subfolders of copies of this session whose process ids are not in
// `livePids`, or of copies of this machine whose process has ended
// (CopyEntryNames.h), with the subfolders once empty, and the loose files older versions left directly in the folder
// when no other copy runs. Only fonts named as the program names them go,
// each a file of this user; no link is followed, so a link put in the
// folder under a copy's name leads nowhere. Named pipes, sockets, devices,
// links to them and links to folders anywhere in the program's folder go
// too, and a pipe, socket or device (or a link to one) in place of the
// program's folder itself, before the font configuration would wait on one.
// True when anything went.
bool RemoveOrphanTemporaryFonts(const QList<qint64>& livePids, bool otherCopyRunning);
