#include "formats/NameRecordChoice.h"

#include "platform/Cp932.h"

#include <map>
#include <optional>
#include <tuple>

namespace {

constexpr uint16_t kChoiceUnicode = 0;
constexpr uint16_t kChoiceMacintosh = 1;
constexpr uint16_t kChoiceWindows = 3;
constexpr uint16_t kChoiceMacJapaneseScript = 1;

bool HoldsUtf16(const sfnt_NameRecord& record)
{
    return record.platformID == kChoiceUnicode || record.platformID == kChoiceWindows;
}

bool IsWellFormedUtf16BE(const QByteArray& bytes)
{
    if (bytes.size() % 2 != 0)
        return false;
    bool expectLow = false;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const char16_t unit = char16_t((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1]));
        const bool low = QChar::isLowSurrogate(unit);
        if (low != expectLow)
            return false;
        expectLow = QChar::isHighSurrogate(unit);
    }
    return !expectLow;
}

} // namespace

QString NameRecordText(const sfnt_NameRecord& record)
{
    const QByteArray& bytes = record.string;
    if (!HoldsUtf16(record))
        return Cp932::decode(bytes).value_or(QString::fromLatin1(bytes));
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t((uint8_t(bytes[2 * i]) << 8) | uint8_t(bytes[2 * i + 1])));
    return text;
}

bool IsDecodableNameRecord(const sfnt_NameRecord& record)
{
    if (HoldsUtf16(record))
        return IsWellFormedUtf16BE(record.string);
    if (record.platformID == kChoiceMacintosh && record.encodingID == kChoiceMacJapaneseScript)
        return Cp932::decode(record.string).has_value();
    return true;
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
