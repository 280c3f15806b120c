#pragma once
// The installed font families the preview's property dialogs offer: the
// families that cover Japanese first, then every other family once, each
// group sorted by UTF-16 code units. Vertical "@" names are left out; names
// are kept whole, however long.

#include <QString>

#include <vector>

struct INSTALLEDFONTINFO {
    QString szFaceName;
    int nCharSet = 1;  // 128 for the families covering Japanese, else 0
    int nFontType = 4; // outline fonts only
};

void EnumPreviewFontFamilies(std::vector<INSTALLEDFONTINFO>& families);

// UTF-16 units compared as unsigned numbers; a prefix first.
bool CompareFaceNames(const QString& a, const QString& b);
