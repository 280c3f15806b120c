/*
 * Splits a history text at its commas and parses each field as a number. A wrong field count gives
 * no entry, while a field that is not a number gives an entry marked unreadable.
 */
#include "model/CharHistoryEntry.h"

#include <QStringList>

namespace {

bool ParseHistoryNumber(const QString& text, int base, uint32_t& value)
{
    bool ok = false;
    value = text.trimmed().toUInt(&ok, base);
    return ok;
}

// The code field: a code, or a code and a variation selector.
bool ParseHistoryCode(const QString& text, bool gaiji, CharHistoryEntry& entry)
{
    const QStringList codes = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The count is checked before codes[0] is read, as a blank field leaves the list empty.
    if (codes.isEmpty() || codes.size() > (gaiji ? 1 : 2) || !ParseHistoryNumber(codes[0], 16, entry.code))
        return false;
    return codes.size() == 1 || ParseHistoryNumber(codes[1], 16, entry.selector);
}

} // namespace

std::optional<CharHistoryEntry> ParseCharHistoryEntry(const QString& text, bool gaiji)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != (gaiji ? 2 : 3))
        return std::nullopt;
    CharHistoryEntry entry;
    uint32_t kind = 0;
    uint32_t vertical = 0;
    // Empty fields survive the split, so "3,845B," has three fields but is unreadable.
    entry.readable = ParseHistoryNumber(fields[0], 10, kind) && ParseHistoryCode(fields[1], gaiji, entry) &&
                     (gaiji || ParseHistoryNumber(fields[2], 10, vertical));
    // A fresh entry, so that no code parsed before the failure gets out.
    if (!entry.readable)
        return CharHistoryEntry {0, 0, 0, 0, false};
    entry.kind = int(kind);
    entry.vertical = vertical != 0 ? 1 : 0;
    return entry;
}
