/*
 * Turns the character codes kept in the settings into menu items. Each stored string is parsed
 * into an entry, the entry is given a readable text, and the item's command number tells which
 * stored string it came from.
 */
#include "app/CodeHistoryMenu.h"

#include "platform/Settings.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr uint32_t kMaxItems = 10;
constexpr unsigned kNoneCommand = 32975;

} // namespace

QString RememberedCodeText(const CharHistoryEntry& code, const QString& stored)
{
    if (!code.readable)
        return stored;
    QString text;
    switch (code.kind) {
    case 0:
        if (code.code <= 0x10FFFF) {
            const char32_t character = code.code;
            text = QString::fromUcs4(&character, 1);
        }
        break;
    case 1: text = QStringLiteral("SJIS: %1").arg(code.code, 0, 16).toUpper(); break;
    case 2: text = QStringLiteral("JIS: %1").arg(code.code, 0, 16).toUpper(); break;
    case 3:
        // Only the digits are put in capitals here, so the prefix keeps its small letters: code
        // 0x845B with selector 0xE0100 gives "Unicode: 845B E0100".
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
        // The command follows the stored index, not the place in the menu: if entry 1 of 3 does
        // not parse, the items carry firstCommand and firstCommand + 2.
        if (const std::optional<CharHistoryEntry> code = ParseCharHistoryEntry(value, gaijiMode))
            items.push_back({firstCommand + i, RememberedCodeText(*code, value)});
    }
    if (count == 0)
        items.push_back({kNoneCommand, QStringLiteral("（なし）")});
    return items;
}
