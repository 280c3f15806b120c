#include "model/FontNameDerivation.h"

namespace {

void Follow(FontNameStrings& names, QString NameStringPair::*side, bool withPostScript)
{
    const QString& full = names.fullName.*side;
    for (NameStringPair* pair : {&names.family, &names.uniqueId, &names.trademark})
        pair->*side = full;
    if (!(names.typoFamily.*side).isEmpty())
        names.typoFamily.*side = full;
    if (withPostScript)
        names.postScriptName = full;
}

} // namespace

FontNameStrings DeriveFontNames(const FontNameStrings& edited, const NameStringPair& syncedFullName)
{
    FontNameStrings names = edited;
    if (names.fullName.japanese != syncedFullName.japanese)
        Follow(names, &NameStringPair::japanese, false);
    if (names.fullName.english != syncedFullName.english)
        Follow(names, &NameStringPair::english, true);
    return names;
}
