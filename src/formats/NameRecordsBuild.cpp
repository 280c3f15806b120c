#include "formats/NameRecordsBuild.h"

#include "formats/NameRecordChoice.h"
#include "formats/NameStringEncoding.h"
#include "formats/NameStringReading.h"
#include "formats/StaleNameRecords.h"
#include "platform/CodeConversion.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

struct RecordKey {
    uint16_t platformID;
    uint16_t encodingID;
    uint16_t languageID;
};

constexpr RecordKey kMacEnglish{1, 0, 0};
constexpr RecordKey kMacJapanese{1, 1, 11};
constexpr RecordKey kMacJapaneseAnyLanguage{1, 1, 0xFFFF};
constexpr RecordKey kWindowsEnglish{3, 1, 0x409};
constexpr RecordKey kWindowsJapanese{3, 1, 0x411};

struct NameEntry {
    uint16_t nameID;
    QString text;
};

// A record the editor writes, with its string before encoding.
struct PlannedName {
    RecordKey key;
    uint16_t nameID;
    QString text;
};

const QString& Either(const QString& preferred, const QString& fallback)
{
    return preferred.isEmpty() ? fallback : preferred;
}

class RecordList {
public:
    // Windows records in UTF-16 keep every character; a Macintosh record is
    // written only when its script's encoding holds every character exactly
    // (a '?' or a look-alike would be a different name).
    void Add(const std::vector<PlannedName>& planned)
    {
        for (const PlannedName& name : planned) {
            if (name.text.isEmpty())
                continue;
            std::optional<QByteArray> bytes = EncodeNameString(name.key.platformID, name.key.encodingID, name.text);
            if (!bytes || bytes->isEmpty())
                continue;
            sfnt_NameRecord record;
            record.platformID = name.key.platformID;
            record.encodingID = name.key.encodingID;
            record.languageID = name.key.languageID;
            record.nameID = name.nameID;
            record.string = std::move(*bytes);
            m_records.push_back(std::move(record));
        }
    }

    void Keep(const sfnt_NameRecord& record) { m_records.push_back(record); }
    // A record the save adds on its own, of a name the user left alone (a
    // Macintosh copy of a Windows notice, say): it is written only where
    // the table has room for it (Take).
    void KeepAddedCopy(const sfnt_NameRecord& record) { m_addedCopies.push_back(record); }

    const std::vector<sfnt_NameRecord>& Records() const { return m_records; }

    // Platform, encoding, language and name ID ascending, as the table requires.
    void Sort()
    {
        std::stable_sort(m_records.begin(), m_records.end(), [](const sfnt_NameRecord& a, const sfnt_NameRecord& b) {
            return std::tie(a.platformID, a.encodingID, a.languageID, a.nameID)
                < std::tie(b.platformID, b.encodingID, b.languageID, b.nameID);
        });
    }

    // The records laid out, and after their strings those of the language
    // tags; a table with tags is of format 1. Equal strings (the same bytes,
    // a licence given alike in several languages, say) are stored once and
    // shared, as font compilers store them: a table that fitted as read
    // fits as written. The added copies come in, in record order, while
    // every string still lies within the 64 KB that 16-bit offsets address.
    // Strings are stored in the order they first appear; in a table larger
    // than that (a font's own records may make one) the longest goes last,
    // so that each string starts within reach. Throws std::length_error
    // when even so one does not.
    NameTable Take(std::vector<sfnt_LangTagRecord> langTags = {})
    {
        TakeAddedCopiesThatFit(langTags);
        NameTable table;
        table.format = langTags.empty() ? 0 : 1;
        if (m_records.size() > 0xFFFF || langTags.size() > 0xFFFF)
            throw std::length_error("too many name records");
        table.count = uint16_t(m_records.size());
        const size_t tagArray = langTags.empty() ? 0 : 2 + NameTable::kLangTagRecordSize * langTags.size();
        const size_t stringOffset = NameTable::kHeaderSize + NameTable::kRecordSize * m_records.size() + tagArray;
        if (stringOffset > 0xFFFF)
            throw std::length_error("too many name records");
        table.stringOffset = uint16_t(stringOffset);
        std::vector<Piece> pieces;
        for (sfnt_NameRecord& record : m_records)
            pieces.push_back({&record.string, &record.length, &record.offset});
        for (sfnt_LangTagRecord& tag : langTags)
            pieces.push_back({&tag.string, &tag.length, &tag.offset});
        const std::map<QByteArray, uint16_t> at = StoreOnce(pieces);
        for (const Piece& piece : pieces) {
            *piece.length = uint16_t(piece.string->size());
            *piece.at = piece.string->isEmpty() ? 0 : at.at(*piece.string);
        }
        table.records = std::move(m_records);
        table.langTags = std::move(langTags);
        return table;
    }

private:
    // The bytes 16-bit string offsets address.
    static constexpr size_t kStringArea = 0x10000;

    // A string to store, and where its length and offset go.
    struct Piece {
        const QByteArray* string;
        uint16_t* length;
        uint16_t* at;
    };

    // Where each distinct non-empty string is stored.
    static std::map<QByteArray, uint16_t> StoreOnce(const std::vector<Piece>& pieces)
    {
        std::vector<const QByteArray*> distinct;
        std::set<QByteArray> seen;
        size_t bytes = 0;
        for (const Piece& piece : pieces) {
            if (!piece.string->isEmpty() && seen.insert(*piece.string).second) {
                distinct.push_back(piece.string);
                bytes += size_t(piece.string->size());
            }
        }
        if (bytes > kStringArea && !distinct.empty()) {
            const auto longest = std::max_element(distinct.begin(), distinct.end(),
                                                  [](const QByteArray* a, const QByteArray* b) { return a->size() < b->size(); });
            std::rotate(longest, longest + 1, distinct.end());
        }
        std::map<QByteArray, uint16_t> at;
        size_t offset = 0;
        for (const QByteArray* string : distinct) {
            if (string->size() > 0xFFFF || offset > 0xFFFF)
                throw std::length_error("name strings beyond 16-bit offsets");
            at.emplace(*string, uint16_t(offset));
            offset += size_t(string->size());
        }
        return at;
    }

    // The bytes the strings take, each distinct one counted once; `stored`
    // gets them.
    size_t StoredBytes(const std::vector<sfnt_LangTagRecord>& langTags, std::set<QByteArray>& stored) const
    {
        size_t bytes = 0;
        auto store = [&bytes, &stored](const QByteArray& string) {
            if (stored.insert(string).second)
                bytes += size_t(string.size());
        };
        for (const sfnt_NameRecord& record : m_records)
            store(record.string);
        for (const sfnt_LangTagRecord& tag : langTags)
            store(tag.string);
        return bytes;
    }

    void TakeAddedCopiesThatFit(const std::vector<sfnt_LangTagRecord>& langTags)
    {
        if (m_addedCopies.empty())
            return;
        std::set<QByteArray> stored;
        size_t bytes = StoredBytes(langTags, stored);
        for (sfnt_NameRecord& copy : m_addedCopies) {
            const size_t more = stored.contains(copy.string) ? 0 : size_t(copy.string.size());
            if (bytes + more > kStringArea)
                continue;
            bytes += more;
            stored.insert(copy.string);
            m_records.push_back(std::move(copy));
        }
        m_addedCopies.clear();
        Sort();
    }

    std::vector<sfnt_NameRecord> m_records;
    std::vector<sfnt_NameRecord> m_addedCopies;
};

} // namespace

QString CleanPostScriptName(const QString& name)
{
    QString clean = name;
    for (QChar& c : clean) {
        if (c == u' ' || QStringView(u"[](){}<>/%").contains(c))
            c = u'-';
    }
    return clean;
}

namespace {

// Name IDs 0 to 9 of one language. The Macintosh records name the typographic
// family and subfamily where there are such; the Windows records keep them
// for IDs 16 and 17.
std::vector<NameEntry> CoreEntries(const FontNameStrings& n, bool japanese, bool macintosh, const QString& fullName)
{
    auto pick = [japanese](const NameStringPair& pair) -> const QString& { return japanese ? pair.japanese : pair.english; };
    const QString& family = pick(n.family);
    return {{0, pick(n.copyright)},
            {1, macintosh ? Either(pick(n.typoFamily), family) : family},
            {2, macintosh ? Either(pick(n.typoSubfamily), n.subfamily) : n.subfamily},
            {3, pick(n.uniqueId)},
            {4, fullName},
            {5, n.version},
            {6, n.postScriptName},
            {7, pick(n.trademark)},
            {8, pick(n.manufacturer)},
            {9, pick(n.designer)}};
}

} // namespace

namespace {

// Every record the editor writes for the font kind, empty ones included:
// the English records from `en`, the Japanese ones from `ja` (the two differ
// only where a name held once for every language is no English one).
// The licence description is not among them: the font's own licence records
// are carried over as they are.
std::vector<PlannedName> PlanManagedRecords(const FontNameStrings& en, const FontNameStrings& ja, int fontKind)
{
    const bool latin = fontKind == FontKind::Latin;
    std::vector<PlannedName> names;
    auto plan = [&names](RecordKey key, const std::vector<NameEntry>& entries) {
        for (const NameEntry& entry : entries)
            names.push_back({key, entry.nameID, entry.text});
    };
    // A Latin font's Macintosh full name is its family and style; with no
    // English family there is none to make.
    const QString latinFullName = en.family.english.isEmpty() ? QString() : en.family.english + u' ' + en.subfamily;
    plan(kMacEnglish, CoreEntries(en, false, true, latin ? latinFullName : en.fullName.english));
    if (latin) {
        plan(kMacEnglish, {{18, en.fullName.english}});
    } else {
        plan(kMacJapanese, CoreEntries(ja, true, true, ja.fullName.japanese));
        plan(kMacJapanese, {{18, ja.fullName.japanese}});
        plan(kMacJapaneseAnyLanguage, {{20, ja.postScriptName}});
    }
    plan(kWindowsEnglish, CoreEntries(en, false, false, en.fullName.english));
    plan(kWindowsEnglish, {{16, en.typoFamily.english}, {17, en.typoSubfamily.english}});
    if (!latin) {
        plan(kWindowsJapanese, CoreEntries(ja, true, false, ja.fullName.japanese));
        plan(kWindowsJapanese, {{16, ja.typoFamily.japanese}, {17, ja.typoSubfamily.japanese}});
    }
    return names;
}

bool Is(const sfnt_NameRecord& record, RecordKey key)
{
    return record.platformID == key.platformID && record.encodingID == key.encodingID
        && record.languageID == key.languageID;
}

bool CoreOrTypographic(uint16_t nameID)
{
    return nameID <= 9 || nameID == 16 || nameID == 17;
}

} // namespace

NameTable BuildNameRecords(const FontNameStrings& n, int fontKind)
{
    RecordList list;
    list.Add(PlanManagedRecords(n, n, fontKind));
    return list.Take();
}

bool IsManagedNameRecord(const sfnt_NameRecord& r, int fontKind)
{
    const bool latin = fontKind == FontKind::Latin;
    if (Is(r, kMacEnglish))
        return r.nameID <= 9 || (latin && r.nameID == 18);
    if (Is(r, kWindowsEnglish))
        return CoreOrTypographic(r.nameID);
    if (latin)
        return false;
    if (Is(r, kMacJapanese))
        return r.nameID <= 9 || r.nameID == 18;
    if (Is(r, kMacJapaneseAnyLanguage))
        return r.nameID == 20;
    return Is(r, kWindowsJapanese) && CoreOrTypographic(r.nameID);
}

namespace {

bool SameKey(const sfnt_NameRecord& a, const sfnt_NameRecord& b)
{
    return a.platformID == b.platformID && a.encodingID == b.encodingID && a.languageID == b.languageID
        && a.nameID == b.nameID;
}

const sfnt_NameRecord* FindKey(const std::vector<sfnt_NameRecord>& records, const sfnt_NameRecord& key)
{
    const auto found = std::find_if(records.begin(), records.end(), [&](const sfnt_NameRecord& r) { return SameKey(r, key); });
    return found == records.end() ? nullptr : &*found;
}

// The source's language tags, each at its index, so that every kept record
// names its language as it did. A tag that could not be read is written
// empty, and a tag counted past the table's end only where a kept record
// names its language by it.
std::vector<sfnt_LangTagRecord> KeptLangTags(const NameTable& source, const std::vector<sfnt_NameRecord>& kept)
{
    std::vector<sfnt_LangTagRecord> tags = source.langTags;
    for (sfnt_LangTagRecord& tag : tags) {
        if (tag.damaged)
            tag = sfnt_LangTagRecord();
    }
    // A language ID from 0x8000 on names a tag only where the source counts
    // that tag and a table of these records has room for its tag record
    // before its strings. Any other (the Macintosh "any language" 0xFFFF of
    // a CID font's name, an index past the count) names no tag of this
    // table: written tags up to it would only be empty ones, or more than
    // the table can hold.
    const size_t counted = source.langTags.size() + source.langTagsPastTable;
    const size_t before = NameTable::kHeaderSize + NameTable::kRecordSize * kept.size() + 2;
    const size_t room = before < 0xFFFF ? (0xFFFF - before) / NameTable::kLangTagRecordSize : 0;
    size_t used = 0;
    for (const sfnt_NameRecord& record : kept) {
        if (record.languageID < NameTable::kFirstLangTagLanguage)
            continue;
        const size_t index = record.languageID - NameTable::kFirstLangTagLanguage;
        if (index < std::min(counted, room))
            used = std::max(used, index + 1);
    }
    tags.resize(std::max(tags.size(), used));
    return tags;
}

// The names held in Japanese and English, with their name IDs.
struct NamePairOfId {
    NameStringPair FontNameStrings::*pair;
    uint16_t nameID;
};
constexpr NamePairOfId kNamePairsOfIds[] = {
    {&FontNameStrings::copyright, 0},    {&FontNameStrings::family, 1},       {&FontNameStrings::uniqueId, 3},
    {&FontNameStrings::fullName, 4},     {&FontNameStrings::trademark, 7},    {&FontNameStrings::manufacturer, 8},
    {&FontNameStrings::designer, 9},     {&FontNameStrings::typoFamily, 16}, {&FontNameStrings::typoSubfamily, 17},
};

// The names with each Japanese string the font does not give in Japanese
// left out. A name no Japanese record gives shows its English text in the
// Japanese field, as a stand-in; written, it would tell every reader that
// the English text is the font's Japanese name. It is written only once the
// user types a Japanese name there (other than the English one).
FontNameStrings WithoutStandInJapanese(const FontNameStrings& n, const FontNameStrings* asRead, const NameTable& source)
{
    FontNameStrings planned = n;
    for (const NamePairOfId& of : kNamePairsOfIds) {
        NameStringPair& names = planned.*of.pair;
        if (names.japanese.isEmpty() || !ReadNameStringPair(source, of.nameID, false).japanese.isEmpty())
            continue;
        const bool typed = names.japanese != names.english && (!asRead || names.japanese != ((*asRead).*of.pair).japanese);
        if (!typed)
            names.japanese.clear();
    }
    return planned;
}

// Whether a Windows or Macintosh Japanese record gives the name.
bool GivenInJapaneseOnWrittenPlatform(const NameTable& source, uint16_t nameID)
{
    constexpr uint16_t kUnicodePlatform = 0;
    return std::any_of(source.records.begin(), source.records.end(), [nameID, &source](const sfnt_NameRecord& r) {
        if (r.nameID != nameID || r.platformID == kUnicodePlatform
            || NameRecordLanguage(r, source.langTags) != EditedNameLanguage::Japanese)
            return false;
        const std::optional<QString> text = ReadNameRecordText(r);
        return text && !IsBlankNameText(*text);
    });
}

// The names the Japanese records are made of: a Japanese name that only the
// Unicode platform gives (a record in Japanese text there) is the font's own
// on that platform, and is written into the Windows and Macintosh Japanese
// records only once the user types it.
FontNameStrings WithoutUnicodeOnlyJapanese(const FontNameStrings& n, const FontNameStrings* asRead, const NameTable& source)
{
    FontNameStrings planned = n;
    for (const NamePairOfId& of : kNamePairsOfIds) {
        NameStringPair& names = planned.*of.pair;
        if (names.japanese.isEmpty() || GivenInJapaneseOnWrittenPlatform(source, of.nameID))
            continue;
        if (asRead && names.japanese == ((*asRead).*of.pair).japanese)
            names.japanese.clear();
    }
    return planned;
}

// The mirror of WithoutStandInJapanese: a name no English record gives
// shows another language's text in the English field (the Japanese family,
// say), and written into an English record it would list the font under
// that text as its English name. It is written only once the user types an
// English name there. A name held once for every language (subfamily,
// version, PostScript name) that the user left alone gives the English
// records the text the English records gave, or none.
FontNameStrings WithoutStandInEnglish(const FontNameStrings& n, const FontNameStrings* asRead, const NameTable& source)
{
    FontNameStrings planned = n;
    for (const NamePairOfId& of : kNamePairsOfIds) {
        NameStringPair& names = planned.*of.pair;
        if (names.english.isEmpty() || !ReadEnglishNameString(source, of.nameID).isEmpty())
            continue;
        bool typed = asRead ? names.english != ((*asRead).*of.pair).english : names.english != names.japanese;
        // The name table's OK copies the PostScript name into the English
        // full name: a copy of one the user left alone is nothing typed.
        if (of.pair == &FontNameStrings::fullName && asRead && names.english == n.postScriptName
            && n.postScriptName == asRead->postScriptName)
            typed = false;
        if (!typed)
            names.english.clear();
    }
    return planned;
}

// The names the English records are made of.
FontNameStrings EnglishRecordsView(const FontNameStrings& n, const FontNameStrings* asRead, const NameTable& source)
{
    FontNameStrings english = WithoutStandInEnglish(n, asRead, source);
    if (!asRead)
        return english;
    const std::pair<QString FontNameStrings::*, uint16_t> heldOnce[] = {
        {&FontNameStrings::subfamily, 2}, {&FontNameStrings::version, 5}, {&FontNameStrings::postScriptName, 6}};
    for (const auto& [field, nameID] : heldOnce) {
        if (english.*field == (*asRead).*field)
            english.*field = ReadEnglishNameString(source, nameID);
    }
    return english;
}

bool IsJapaneseKey(RecordKey key)
{
    return key.languageID == kMacJapanese.languageID || key.languageID == kWindowsJapanese.languageID
        || (key.platformID == kMacJapanese.platformID && key.encodingID == kMacJapanese.encodingID);
}

// The plan without the Japanese records the font lacks when the names give
// no name in Japanese: the names held once for every language (subfamily,
// version, PostScript name and the Macintosh CID font name made of it) make
// no Japanese record of a font of English names either.
void LeaveOutJapaneseOfNoName(std::vector<PlannedName>& plan, const FontNameStrings& n, const NameTable& source)
{
    const bool namedInJapanese = std::any_of(std::begin(kNamePairsOfIds), std::end(kNamePairsOfIds),
                                             [&n](const NamePairOfId& of) { return !(n.*of.pair).japanese.isEmpty(); });
    if (namedInJapanese)
        return;
    std::erase_if(plan, [&source](const PlannedName& name) {
        return IsJapaneseKey(name.key) && std::none_of(source.records.begin(), source.records.end(), [&name](const sfnt_NameRecord& r) {
            return Is(r, name.key) && r.nameID == name.nameID;
        });
    });
}

// The text planned for the record's key; empty when none is.
QString PlannedText(const std::vector<PlannedName>& plan, const sfnt_NameRecord& key)
{
    for (const PlannedName& name : plan) {
        if (Is(key, name.key) && name.nameID == key.nameID)
            return name.text;
    }
    return {};
}

} // namespace

NameTable BuildNameRecordsKeeping(const FontNameStrings& names, int fontKind, const NameTable& source,
                                  const FontNameStrings* namesAsRead, NameRecordsLeftOut* leftOut)
{
    const FontNameStrings n = WithoutStandInJapanese(names, namesAsRead, source);
    const std::optional<FontNameStrings> asReadKept =
        namesAsRead ? std::optional<FontNameStrings>(WithoutStandInJapanese(*namesAsRead, namesAsRead, source))
                    : std::nullopt;
    const FontNameStrings* asRead = asReadKept ? &*asReadKept : nullptr;
    const FontNameStrings japaneseNow = WithoutUnicodeOnlyJapanese(n, asRead, source);
    std::vector<PlannedName> planNow =
        PlanManagedRecords(EnglishRecordsView(names, namesAsRead, source), japaneseNow, fontKind);
    LeaveOutJapaneseOfNoName(planNow, japaneseNow, source);
    std::vector<PlannedName> planBefore;
    if (asRead) {
        const FontNameStrings japaneseBefore = WithoutUnicodeOnlyJapanese(*asRead, asRead, source);
        planBefore = PlanManagedRecords(EnglishRecordsView(*namesAsRead, namesAsRead, source), japaneseBefore, fontKind);
        LeaveOutJapaneseOfNoName(planBefore, japaneseBefore, source);
    }
    RecordList now;
    now.Add(planNow);
    RecordList before;
    before.Add(planBefore);
    // Of several records with one key, only the one the names were read
    // from is the font's own.
    const std::vector<size_t> standIns = NameRecordStandIns(source.records);
    std::vector<sfnt_NameRecord> standing;
    for (size_t i = 0; i < source.records.size(); ++i) {
        if (standIns[i] == i)
            standing.push_back(source.records[i]);
    }
    const std::optional<StaleNameRecords> stale =
        asRead ? std::optional<StaleNameRecords>(std::in_place, n, *asRead, fontKind, source.langTags) : std::nullopt;
    RecordList list;
    for (const sfnt_NameRecord& record : now.Records()) {
        const sfnt_NameRecord* was = asRead ? FindKey(before.Records(), record) : nullptr;
        const sfnt_NameRecord* own = FindKey(standing, record);
        // Where the name that would be written is unchanged, the font's own
        // bytes stay: a readable record's unless they hold a name the user
        // has since changed (a Macintosh family that held the family where
        // the editor writes the typographic family), and an unreadable
        // record's as read until the user types that name, whatever another
        // record (another platform, another encoding) gives in its place.
        const bool keepOwn = was && own && was->string == record.string && !stale->Holds(*own);
        if (keepOwn)
            list.Keep(*own);
        else if (!own && was && was->string == record.string)
            list.KeepAddedCopy(record);
        else
            list.Keep(record);
    }
    NameRecordsLeftOut unused;
    NameRecordsLeftOut& told = leftOut ? *leftOut : unused;
    for (size_t i = 0; i < source.records.size(); ++i) {
        const sfnt_NameRecord& record = source.records[i];
        if (standIns[i] != i) {
            // A copy byte for byte loses nothing; one that could not be read
            // is the caller's to name (UnreadableNameRecords).
            if (record.string != source.records[standIns[i]].string && IsDecodableNameRecord(record))
                told.duplicates.push_back(record);
            continue;
        }
        if (!IsManagedNameRecord(record, fontKind)) {
            if (!stale || !stale->Holds(record))
                list.Keep(record);
            else
                told.stale.push_back(record);
            continue;
        }
        if (FindKey(now.Records(), record) || !asRead)
            continue;
        // A managed record the names do not give (a Macintosh record its
        // script cannot spell, a string left empty) stays while the user has
        // not changed what it would be made of.
        const QString planned = PlannedText(planNow, record);
        if (!FindKey(before.Records(), record) && planned == PlannedText(planBefore, record))
            list.Keep(record);
        else if (!planned.isEmpty() && IsDecodableNameRecord(record))
            // The new name is one its encoding cannot hold: the record
            // holds the name as it was. A name the user emptied goes as asked.
            told.stale.push_back(record);
    }
    list.Sort();
    return list.Take(KeptLangTags(source, list.Records()));
}

UnreadableNameRecords FindUnreadableNameRecords(const NameTable& source, const NameTable& saved)
{
    UnreadableNameRecords unreadable;
    for (const sfnt_NameRecord& record : source.records) {
        const bool kept = std::any_of(saved.records.begin(), saved.records.end(), [&record](const sfnt_NameRecord& r) {
            return SameKey(r, record) && r.string == record.string;
        });
        if (IsBlankNameRecord(record)) {
            if (kept)
                unreadable.blankKept.push_back(record);
        } else if (!IsDecodableNameRecord(record)) {
            (kept ? unreadable.kept : unreadable.dropped).push_back(record);
        }
    }
    return unreadable;
}

size_t NameTableLength(const NameTable& table)
{
    // Strings may be shared: the table ends where its last string does.
    size_t end = 0;
    for (const sfnt_NameRecord& record : table.records)
        end = std::max(end, size_t(record.offset) + record.length);
    for (const sfnt_LangTagRecord& tag : table.langTags)
        end = std::max(end, size_t(tag.offset) + tag.length);
    return size_t(table.stringOffset) + end;
}
