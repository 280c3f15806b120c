/*
 * Spreads a retyped full name to the names that follow it, working on a copy so the caller's
 * edited names stay untouched. Japanese and English are judged apart, each against its own half of
 * the synced pair, which is only read here.
 */
#include "model/FontNameDerivation.h"

#include "formats/NameRecordChoice.h"

#include <algorithm>

namespace {

void Follow(FontNameStrings& names, QString NameStringPair::*side, bool withPostScript, bool typoFamilyGiven)
{
    // The reference stays good through the writes below because fullName is not among the names
    // written.
    const QString& full = names.fullName.*side;
    for (NameStringPair* pair : {&names.family, &names.uniqueId, &names.trademark})
        pair->*side = full;
    // An empty preferred family stays empty even when the font gives one in this language.
    if (typoFamilyGiven && !(names.typoFamily.*side).isEmpty())
        names.typoFamily.*side = full;
    if (withPostScript)
        names.postScriptName = full;
}

bool GivesTypoFamilyIn(const NameTable& table, EditedNameLanguage language)
{
    // One matching record is enough; a table without records gives false.
    return std::any_of(table.records.begin(), table.records.end(), [language, &table](const sfnt_NameRecord& record) {
        return record.nameID == 16 && NameRecordLanguage(record, table.langTags) == language && IsDecodableNameRecord(record)
            && !IsBlankNameRecord(record);
    });
}

} // namespace

TypoFamilyLanguages TypoFamilyLanguagesOf(const NameTable& table)
{
    return {GivesTypoFamilyIn(table, EditedNameLanguage::Japanese), GivesTypoFamilyIn(table, EditedNameLanguage::English)};
}

FontNameStrings DeriveFontNames(const FontNameStrings& edited, const NameStringPair& syncedFullName,
                                const TypoFamilyLanguages& typoFamilyGiven)
{
    FontNameStrings names = edited;
    if (names.fullName.japanese != syncedFullName.japanese)
        Follow(names, &NameStringPair::japanese, false, typoFamilyGiven.japanese);
    if (names.fullName.english != syncedFullName.english)
        Follow(names, &NameStringPair::english, true, typoFamilyGiven.english);
    return names;
}
