#include "formats/NameRecordChoice.h"

#include "formats/NameStringEncoding.h"

#include <map>
#include <optional>
#include <tuple>

bool IsDecodableNameRecord(const sfnt_NameRecord& record)
{
    return DecodeNameString(record.platformID, record.encodingID, record.string).has_value();
}

bool IsNameRecordInWrittenEncoding(const sfnt_NameRecord& record)
{
    constexpr uint16_t kMacintosh = 1, kWindows = 3, kMacJapaneseLanguage = 11;
    constexpr uint16_t kMacRoman = 0, kMacJapanese = 1, kWindowsUnicode = 1;
    switch (record.platformID) {
    case kWindows:
        return record.encodingID == kWindowsUnicode;
    case kMacintosh:
        return record.encodingID == (record.languageID == kMacJapaneseLanguage ? kMacJapanese : kMacRoman);
    default:
        return true;
    }
}

std::vector<size_t> NameRecordStandIns(const std::vector<sfnt_NameRecord>& records)
{
    using Key = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t>;
    struct Candidates {
        size_t last = 0;
        std::optional<size_t> lastDecodable;
    };
    std::map<Key, Candidates> byKey;
    for (size_t i = 0; i < records.size(); ++i) {
        const sfnt_NameRecord& r = records[i];
        Candidates& candidates = byKey[Key(r.platformID, r.encodingID, r.languageID, r.nameID)];
        candidates.last = i;
        if (IsDecodableNameRecord(r))
            candidates.lastDecodable = i;
    }
    std::vector<size_t> standIns(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const sfnt_NameRecord& r = records[i];
        const Candidates& candidates = byKey[Key(r.platformID, r.encodingID, r.languageID, r.nameID)];
        standIns[i] = candidates.lastDecodable.value_or(candidates.last);
    }
    return standIns;
}
