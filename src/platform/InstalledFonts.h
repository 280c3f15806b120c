#pragma once
// Questions about installed fonts: the families, whether one exists, the
// metrics of one character, the font for a resolution, and the Japanese names
// of system fonts listed under English names.

#include "platform/FontNamePair.h"

#include <QFont>
#include <QString>

#include <vector>

inline constexpr uint8_t SHIFTJIS_CHARSET = 128;

// Appends each installed family once when its outline kind is switched on:
// TrueType outlines, PostScript (CFF) outlines in OpenType, Type 1.
void CollectFontFamilies(std::vector<FontNamePair>& families, bool trueType, bool postScriptOpenType, bool type1);
// Whether a family (or a face's full name) of that name is installed.
bool FontFamilyExists(const QString& familyName);
// The font file and face index a face name stands for.
bool FindInstalledFontFile(const QString& faceName, QString& path, int& faceIndex);

struct InstalledCharMetrics {
    int emSize = 1024;
    int height = 0;
    int ascent = 0;
    int descent = 0; // positive
};
// The advance of the code in design units (0 for tab, line feed and carriage
// return; the em size when the font has no glyph for it), scaled by the width
// percent, and the font's em, height, ascent and descent. A font that cannot
// be found or read gives em 1024 and the standard proportions of it.
int GetInstalledFontCharMetrics(const QString& faceName, uint32_t code, int widthPercent,
                                InstalledCharMetrics& metrics);

// Cell height for a point size at a resolution: -(dpi · size / 72), rounded
// half away from zero; -1 when that rounds to 0.
int CellHeightForDpi(int dpi, double pointSize);
// Sets the font up for that resolution: pixel size from CellHeightForDpi,
// weight 700 when bold, italic. Vertical setting is the painter's rotation.
void CreateFontForDpi(QFont& font, int dpi, const QString& faceName, double pointSize, bool bold, bool italic);

// Replaces an English system-font name by its Japanese name (exact match);
// other names stay.
void LocalizeSystemFontName(QString& name);

// Looks through the installed families of every outline kind (vertical "@"
// names and repeated full names left out) for one whose face or full name is
// fullName, then familyName; `found` receives the name that matched.
bool FindSameFamilyInstalled(const QString& fullName, const QString& familyName, QString& found);
