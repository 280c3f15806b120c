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

// The entry of the family a face name names: the entry of that name, else
// the entry of the installed face known by that name among its others (a
// family listed as "IPAex明朝" is named "IPAexMincho" too), compared exactly;
// -1 when no entry is that face.
int IndexOfPreviewFamily(const std::vector<INSTALLEDFONTINFO>& families, const QString& faceName);

// UTF-16 units compared as unsigned numbers; a prefix first.
bool CompareFaceNames(const QString& a, const QString& b);
