#include "model/CharHistoryEntry.h"

#include <QStringList>

namespace {

bool ParseHex(const QString& text, uint32_t& value)
{
    bool ok = false;
    value = text.toUInt(&ok, 16);
    return ok;
}

bool ParseDecimal(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

std::optional<CharHistoryEntry> ParseCharHistoryEntry(const QString& text, bool gaiji)
{
    const QStringList fields = text.split(QLatin1Char(','));
    CharHistoryEntry entry;
    if (gaiji) {
        if (fields.size() < 2 || !ParseDecimal(fields[0], entry.kind) || !ParseHex(fields[1].trimmed(), entry.code))
            return std::nullopt;
        return entry;
    }
    if (fields.size() != 3 || !ParseDecimal(fields[0], entry.kind) || !ParseDecimal(fields[2], entry.vertical))
        return std::nullopt;
    const QStringList codes = fields[1].simplified().split(QLatin1Char(' '));
    if (codes.size() > 2 || !ParseHex(codes[0], entry.code))
        return std::nullopt;
    if (codes.size() == 2 && !ParseHex(codes[1], entry.selector))
        return std::nullopt;
    return entry;
}
