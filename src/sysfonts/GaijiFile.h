#pragma once
// Gaiji font files: a new one is a copy of the gaiji template, and a file
// chosen to link is checked before it is accepted.

#include <QString>

// Copies the gaiji template to a path that must not exist yet, makes it
// writable and stamps it with the current time. Shows message 10156 and
// returns false when that fails.
bool CreateGaijiFile(const QString& path);

// Why a chosen link file is refused (the text shown to the user), or empty:
// a file under a system folder, on a network file system, or an existing
// file that is no OpenType or TrueType font.
QString RefusalOfLinkFile(const QString& path);

// "サイズ：%d KB" and "更新日時：…" of a link file; both empty when it
// cannot be read.
void GaijiFileInfo(const QString& path, QString& timeText, QString& sizeText);
