#include "app/CodeHistoryMenu.h"

#include "platform/Settings.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr uint32_t kMaxItems = 10;
constexpr unsigned kNoneCommand = 32975;

std::optional<uint32_t> ParseNumber(const QString& text, int base)
{
    bool ok = false;
    const uint32_t value = text.trimmed().toUInt(&ok, base);
    return ok ? std::optional<uint32_t>(value) : std::nullopt;
}

} // namespace

std::optional<RememberedCode> ParseRememberedCode(const QString& value, bool gaijiMode)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != (gaijiMode ? 2 : 3))
        return std::nullopt;
    const std::optional<uint32_t> kind = ParseNumber(parts[0], 10);
    const QStringList codes = parts[1].trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!kind || codes.isEmpty() || codes.size() > (gaijiMode ? 1 : 2))
        return std::nullopt;
    const std::optional<uint32_t> code = ParseNumber(codes[0], 16);
    const std::optional<uint32_t> selector = codes.size() == 2 ? ParseNumber(codes[1], 16) : std::optional<uint32_t>(0);
    const std::optional<uint32_t> vertical = gaijiMode ? std::optional<uint32_t>(0) : ParseNumber(parts[2], 10);
    if (!code || !selector || !vertical)
        return std::nullopt;
    return RememberedCode{int(*kind), *code, *selector, *vertical != 0};
}

QString RememberedCodeText(const RememberedCode& code)
{
    QString text;
    switch (code.codeKind) {
    case 0:
        if (code.code <= 0x10FFFF) {
            const char32_t character = code.code;
            text = QString::fromUcs4(&character, 1);
        }
        break;
    case 1: text = QStringLiteral("SJIS: %1").arg(code.code, 0, 16).toUpper(); break;
    case 2: text = QStringLiteral("JIS: %1").arg(code.code, 0, 16).toUpper(); break;
    case 3:
        text = QStringLiteral("Unicode: ") + QString::number(code.code, 16).toUpper();
        if (code.selector != 0)
            text += QLatin1Char(' ') + QString::number(code.selector, 16).toUpper();
        break;
    case 4: text = QStringLiteral("CID: %1").arg(code.code); break;
    default: break;
    }
    if (code.vertical)
        text += QStringLiteral("  縦書き");
    return text;
}

std::vector<CodeHistoryItem> ReadCodeHistoryItems(bool gaijiMode, unsigned firstCommand)
{
    const QString section = gaijiMode ? QStringLiteral("SelectGaijiCodeDlg") : QStringLiteral("SelectOtherChar_Unicode");
    uint32_t count = 0;
    if (!ReadSettingDword(section, QStringLiteral("CodeListHistrySize"), count))
        count = 0;
    count = std::min(count, kMaxItems);
    std::vector<CodeHistoryItem> items;
    for (uint32_t i = 0; i < count; ++i) {
        QString value;
        if (!ReadSettingString(section, QStringLiteral("CodeListHistry%1").arg(i), value))
            continue;
        if (const std::optional<RememberedCode> code = ParseRememberedCode(value, gaijiMode))
            items.push_back({firstCommand + i, RememberedCodeText(*code)});
    }
    if (count == 0)
        items.push_back({kNoneCommand, QStringLiteral("（なし）")});
    return items;
}
