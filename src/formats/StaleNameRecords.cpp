#include "formats/StaleNameRecords.h"

#include "formats/NameRecordChoice.h"
#include "platform/CodeConversion.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <iterator>
#include <utility>

namespace {

// The name IDs whose records follow the edited names.
constexpr uint16_t kFollowingNameIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 20, 21, 22};
// Those that name the font itself: in a renamed font, each of them that was
// replaced in every language the editor writes is stale whatever it holds.
constexpr uint16_t kFontNamingIds[] = {1, 3, 4, 16, 18, 21};

QStringList NonEmptyNameValues(std::initializer_list<const QString*> texts)
{
    QStringList values;
    for (const QString* text : texts) {
        if (!text->isEmpty() && !values.contains(*text))
            values << *text;
    }
    return values;
}

// The values the names give for a name ID, empty ones and repeats left out;
// none for a name ID that no edited name feeds.
QStringList NameValuesOfId(const FontNameStrings& n, uint16_t nameID, bool englishOnly)
{
    auto BothOf = [englishOnly](const NameStringPair& pair) {
        return englishOnly ? NonEmptyNameValues({&pair.english}) : NonEmptyNameValues({&pair.japanese, &pair.english});
    };
    switch (nameID) {
    case 0: return BothOf(n.copyright);
    case 1: return BothOf(n.family);
    case 2: return NonEmptyNameValues({&n.subfamily});
    case 3: return BothOf(n.uniqueId);
    case 4:
    case 18: return BothOf(n.fullName);
    case 5: return NonEmptyNameValues({&n.version});
    case 6:
    case 20: return NonEmptyNameValues({&n.postScriptName});
    case 7: return BothOf(n.trademark);
    case 8: return BothOf(n.manufacturer);
    case 9: return BothOf(n.designer);
    case 16: return BothOf(n.typoFamily);
    case 17: return BothOf(n.typoSubfamily);
    case 21: return BothOf(n.family) + BothOf(n.typoFamily);
    case 22: return NonEmptyNameValues({&n.subfamily}) + BothOf(n.typoSubfamily);
    default: return {};
    }
}

} // namespace

StaleNameRecords::StaleNameRecords(const FontNameStrings& saved, const FontNameStrings& asRead, int fontKind,
                                   std::vector<sfnt_LangTagRecord> langTags)
    : m_langTags(std::move(langTags))
{
    const bool englishOnly = fontKind == FontKind::Latin || fontKind == FontKind::Symbol;
    m_englishOnly = englishOnly;
    // The name table's OK copies the PostScript name into the English full
    // name. Where the user left the PostScript name alone, that copy is no
    // full name the user typed, and renames nothing.
    FontNameStrings now = saved;
    if (now.postScriptName == asRead.postScriptName && now.fullName.english == now.postScriptName)
        now.fullName.english = asRead.fullName.english;
    for (uint16_t nameID : kFollowingNameIds) {
        Values values{NameValuesOfId(now, nameID, englishOnly), NameValuesOfId(asRead, nameID, englishOnly)};
        if (values.present == values.old)
            continue;
        values.renamed = !values.old.isEmpty()
            && std::none_of(values.old.begin(), values.old.end(),
                            [&values](const QString& old) { return values.present.contains(old); });
        m_changed.emplace(nameID, std::move(values));
    }
    auto renamed = [this](uint16_t nameID) {
        const auto changed = m_changed.find(nameID);
        return changed != m_changed.end() && changed->second.renamed;
    };
    m_fontRenamed = renamed(1) || renamed(16);
}

bool StaleNameRecords::Holds(const sfnt_NameRecord& record) const
{
    const auto changed = m_changed.find(record.nameID);
    if (changed == m_changed.end())
        return false;
    // Read in its own encoding, a record in one the editor never writes (a
    // Shift-JIS Windows record) can hold a present name too.
    const std::optional<QString> text = ReadNameRecordText(record);
    if (!text || changed->second.present.contains(*text))
        return false;
    if (changed->second.old.contains(*text))
        return true;
    const bool namesTheFont = std::find(std::begin(kFontNamingIds), std::end(kFontNamingIds), record.nameID)
        != std::end(kFontNamingIds);
    // A font of English names alone takes its Japanese names from the
    // English ones: its Japanese records are names the user cannot edit,
    // and a new English name is no rename of them.
    const bool japanese = NameRecordLanguage(record, m_langTags) == EditedNameLanguage::Japanese;
    return namesTheFont && changed->second.renamed && m_fontRenamed && !(m_englishOnly && japanese);
}
