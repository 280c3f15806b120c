#pragma once
// The installed fonts, as the font configuration (fontconfig) knows them:
// their faces with names, outline format and file, and the fonts this process
// adds for itself while it runs.

#include <QString>
#include <QStringList>

#include <vector>

struct InstalledFace {
    enum Format { trueType, cff, type1, other };

    QString family;   // the Japanese family name when the font has one, else the first
    QString fullName; // likewise
    QStringList allNames; // every family and full name in every language
    QString style;
    QString file;
    int index = 0;      // face index within a collection
    int weight = 80;    // fontconfig's scale, 80 regular
    bool italic = false;
    bool japanese = false; // the font covers Japanese
    Format format = other;
};

namespace FontCatalog {

// Every installed face, sorted by family then full name.
std::vector<InstalledFace> Faces();
// The face a face name (a family or a full name, any language) stands for:
// an exact full name first, then the family's face nearest to upright regular;
// a name written with other case or blanks stands for the same face, as
// fontconfig compares names.
bool FindFace(const QString& faceName, InstalledFace& face);
// A name as FindFace compares it loosely.
QString NameWithoutCaseAndBlanks(const QString& name);

// Makes a font file visible to this process at once (fontconfig and Qt);
// other programs see it after their own rescan.
bool AddApplicationFont(const QString& path);
// Withdraws a font added with AddApplicationFont.
bool RemoveApplicationFont(const QString& path);

// Reloads the configuration (after FONTCONFIG_FILE changed, or fonts were
// added to or removed from the scanned folders).
void Reload();

} // namespace FontCatalog
