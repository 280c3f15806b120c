/*
 * Builds a sorted family list and finds a face name's place in it. Two passes over the installed
 * faces share one set of names already taken, the first collecting Japanese families and the
 * second the rest. IndexOfPreviewFamily returns a position in the list it is given, so the index
 * holds only until that list is filled again.
 */
#include "sysfonts/PreviewFontFamilies.h"

#include "platform/FontCatalog.h"
#include "platform/GaijiLinks.h"
#include "platform/InstalledFonts.h"

#include <QSet>

#include <algorithm>

// Orders by code unit, not by language or case: "Z" (0x5A) comes before "a" (0x61).
bool CompareFaceNames(const QString& a, const QString& b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

void EnumPreviewFontFamilies(std::vector<INSTALLEDFONTINFO>& families)
{
    families.clear();
    std::vector<INSTALLEDFONTINFO> japanese, others;
    QSet<QString> taken;
    const std::vector<InstalledFace> faces = FontCatalog::Faces();
    // Covering Japanese, or declaring the Japanese code page.
    const QStringList declared = JapaneseFontFamilies(false, false);
    for (const InstalledFace& face : faces) {
        if ((face.japanese || declared.contains(face.family)) && !face.family.startsWith(u'@') && !taken.contains(face.family)) {
            taken.insert(face.family);
            japanese.push_back({face.family, SHIFTJIS_CHARSET, 4});
        }
    }
    // Runs only after the first pass is complete, so a family with just one Japanese-covering face
    // among several is still listed as Japanese.
    for (const InstalledFace& face : faces) {
        if (!face.family.isEmpty() && !face.family.startsWith(u'@') && !taken.contains(face.family)) {
            taken.insert(face.family);
            others.push_back({face.family, 0, 4});
        }
    }
    auto byName = [](const INSTALLEDFONTINFO& a, const INSTALLEDFONTINFO& b) {
        return CompareFaceNames(a.szFaceName, b.szFaceName);
    };
    std::sort(japanese.begin(), japanese.end(), byName);
    std::sort(others.begin(), others.end(), byName);
    families = std::move(japanese);
    families.insert(families.end(), others.begin(), others.end());
}

int IndexOfPreviewFamily(const std::vector<INSTALLEDFONTINFO>& families, const QString& faceName)
{
    const auto entryNamed = [&](const QString& name) -> int {
        const auto found = std::find_if(families.begin(), families.end(),
                                        [&](const INSTALLEDFONTINFO& family) { return family.szFaceName == name; });
        return found == families.end() ? -1 : int(found - families.begin());
    };
    if (faceName.isEmpty())
        return -1;
    if (const int entry = entryNamed(faceName); entry >= 0)
        return entry;
    // A match whose family is not in the list doesn't end the search; a later face known by the
    // same name may still be listed.
    for (const InstalledFace& face : FontCatalog::Faces())
        if (face.allNames.contains(faceName))
            if (const int entry = entryNamed(face.family); entry >= 0)
                return entry;
    return -1;
}
