#include "platform/GlyphNumberSharing.h"

#include "platform/CodeConversion.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

#include FT_CID_H

bool CharacterCollection::IsAdobeJapan1() const
{
    return registry == QLatin1String("Adobe") && ordering == QLatin1String("Japan1");
}

CharacterCollection CollectionOfFace(FT_Face face)
{
    const char* registry = nullptr;
    const char* ordering = nullptr;
    FT_Int supplement = 0;
    FT_Bool cidKeyed = 0;
    // A name-keyed CFF answers the question of its registry with an error.
    if (!face || FT_Get_CID_Is_Internally_CID_Keyed(face, &cidKeyed) != 0 || !cidKeyed
        || FT_Get_CID_Registry_Ordering_Supplement(face, &registry, &ordering, &supplement) != 0 || !registry
        || !ordering)
        return {};
    return {QString::fromLatin1(registry), QString::fromLatin1(ordering)};
}

bool SharesGlyphNumbers(int fontKind, const CharacterCollection& faceCollection)
{
    return fontKind == FontKind::Japanese && faceCollection.IsAdobeJapan1();
}

CharacterCollection InstalledFaceCollection(const QString& faceName)
{
    QString path;
    int index = 0;
    FreeTypeFace face;
    if (!FindInstalledFontFile(faceName, path, index) || !face.open(path, index))
        return {};
    return CollectionOfFace(face.face());
}
