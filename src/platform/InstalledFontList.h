#pragma once
// The installed fonts and the linked gaiji fonts as the font document asks
// for them when it opens or saves a file: the least the document needs until
// the system-font lists are built.

#include <QString>

#include <vector>

struct CInstalledFont {
    QString faceName;
    QString fullPath;
    // The file name as registered: here the file's own name.
    QString registeredName;
    int outlineKind = 0;
};

struct GaijiFontInfo {
    QString faceName;
    QString filePath;
};

// Every installed font file, once each, from the font configuration.
void ReadInstalledFonts(std::vector<CInstalledFont>& fonts);
// The gaiji fonts linked to system fonts; none until gaiji links are kept.
void GetLinkedGaijiFonts(std::vector<GaijiFontInfo>& fonts);
// Whether the path lies in a folder of the system's own (the system's font
// folders and the installed programs), which a user's save never writes over.
bool IsInSystemFolder(const QString& path);
