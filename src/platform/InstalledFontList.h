#pragma once
// The installed font files as the font configuration (fontconfig) lists them:
// one entry per file, the system's folders before the user's, nothing merged.
// The font document asks it whether its file is installed when it opens and
// saves; the open-installed-font dialog and the automation read it too.

#include "platform/GaijiLinks.h"

#include <QString>

#include <vector>

struct CInstalledFont {
    // The full names of the file's faces in each font's first language,
    // joined by " & " for a collection.
    QString faceName;
    QString fullPath;
    // The file name as registered: here the file's own name.
    QString registeredName;
    // 1 TrueType outlines, 2 OpenType with CFF outlines.
    int outlineKind = 0;
};

// Empties the list and fills it; TrueType files only with includeTrueType,
// Type 1 and bitmap files never. False (after message 61268) when the font
// configuration cannot start.
bool ReadInstalledFonts(std::vector<CInstalledFont>& fonts, bool includeTrueType = false);

// The file of the first installed font whose face name (or a collection's
// part, as stored or in Japanese) equals faceName or fullName; failing that,
// the first whose name begins with either. Case-sensitive; empty when none.
QString GetFontFilePath(const QString& faceName, const QString& fullName = QString());

// Whether the path lies in a folder of the system's own (the system's font
// folders and the installed programs), which a user's save never writes over.
bool IsInSystemFolder(const QString& path);
// That folder ("/usr", "/opt" or "/etc"); empty for a path outside them.
QString SystemFolderOf(const QString& path);

