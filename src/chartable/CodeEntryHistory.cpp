/*
 * Keeps the recently entered codes as text in the settings store, with no copy in memory between
 * calls. Each save reads the stored list, brings the entry to the front and writes the whole list
 * back. Both histories share the hex reading and writing and the front-moving step, but a per-kind
 * list is one comma-joined string, while the combined list has one value per entry and a separate
 * count that says how many to read.
 */
#include "chartable/CodeEntryHistory.h"

#include "platform/CodeConversion.h"
#include "platform/Encodings.h"
#include "platform/Settings.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("SelectOtherChar_Unicode");
constexpr size_t kKindLimit = 6;
constexpr int kCombinedLimit = 10;

QString KindValueName(int inputKind)
{
    // The input kind is the index, so the order of the names must follow the kinds 0 to 4. An
    // empty result tells the callers that the kind has no history.
    static const char* const names[] = {"CodeList_STR", "CodeList_SJIS", "CodeList_JIS", "CodeList_UNI", "CodeList_CID"};
    if (inputKind < 0 || inputKind > 4)
        return QString();
    return QString::fromLatin1(names[inputKind]);
}

// An optional "0x" is accepted. When the digits do not read, `value` is left at 0, which
// ParseCodeText relies on for the selector.
bool ParseHex(const QString& text, uint32_t& value)
{
    bool ok = false;
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    value = digits.toUInt(&ok, 16);
    return ok && !digits.isEmpty();
}

// "%x" or "%x %x"; false when the code does not read.
bool ParseCodeText(const QString& piece, CodeHistoryEntry& entry)
{
    const QString text = piece.trimmed();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    entry = {};
    if (space < 0)
        return ParseHex(text, entry.code);
    if (!ParseHex(text.left(space), entry.code))
        return false;
    // The result is ignored on purpose of keeping the code: a selector that does not read stays 0,
    // which means none.
    ParseHex(text.mid(space + 1), entry.selector);
    return true;
}

QString CodeText(uint32_t code, uint32_t selector)
{
    if (selector == 0)
        return QString::number(code, 16);
    return QString::number(code, 16) + QLatin1Char(' ') + QString::number(selector, 16);
}

QString CombinedText(const CombinedHistoryEntry& entry)
{
    // The kind and the vertical flag are decimal, the code and selector hex: kind 3, code 0x845B,
    // selector 0xE0100 and vertical 1 give "3,845b e0100,1". The blank before the selector keeps
    // the comma count at two, which the reader checks.
    return QStringLiteral("%1,%2,%3").arg(entry.kind).arg(CodeText(entry.code, entry.selector)).arg(entry.vertical);
}

// Moves the first entry equal to `entry` to the front, or puts `entry`
// there with the list cut to `limit`.
template <class Entry>
void MoveToFront(std::vector<Entry>& list, const Entry& entry, size_t limit, bool (*same)(const Entry&, const Entry&))
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return same(e, entry); });
    if (found != list.end()) {
        // Rotating shifts only the entries ahead of the found one: A B C D with C found becomes C
        // A B D. The length does not change, so the limit needs no check here.
        std::rotate(list.begin(), found, found + 1);
        return;
    }
    // The list may exceed the limit by one for a moment; the cut then drops the last, oldest
    // entry.
    list.insert(list.begin(), entry);
    if (list.size() > limit)
        list.resize(limit);
}

} // namespace

std::vector<CodeHistoryEntry> ReadKindHistory(int inputKind)
{
    std::vector<CodeHistoryEntry> entries;
    const QString name = KindValueName(inputKind);
    QString stored;
    if (name.isEmpty() || !ReadSettingString(kSection, name, stored))
        return entries;
    const QStringList pieces = stored.split(QLatin1Char(','));
    for (const QString& piece : pieces) {
        if (entries.size() == kKindLimit)
            break;
        CodeHistoryEntry entry;
        if (!ParseCodeText(piece, entry))
            break; // the list ends at the first entry that is not a code
        // Clears the selector just as SaveKindHistory does, so that entries of these kinds compare
        // equal by code alone.
        if (inputKind != 0 && inputKind != CodeKind::Unicode)
            entry.selector = 0;
        entries.push_back(entry);
    }
    return entries;
}

QStringList HistoryDisplayTexts(int inputKind, const std::vector<CodeHistoryEntry>& entries)
{
    // Gives one text per entry in the same order, so an index into the texts is also an index into
    // `entries`.
    QStringList texts;
    for (const CodeHistoryEntry& entry : entries) {
        if (inputKind == 0)
            texts.append(CodePointsToUtf16(entry.code, entry.selector));
        else if (inputKind == CodeKind::Cid)
            texts.append(QString::number(entry.code));
        else if (entry.selector != 0)
            texts.append(QString::number(entry.code, 16).toUpper() + QLatin1Char(' ')
                         + QString::number(entry.selector, 16).toUpper());
        else
            texts.append(QString::number(entry.code, 16).toUpper());
    }
    return texts;
}

void SaveKindHistory(int inputKind, CodeHistoryEntry entry)
{
    const QString name = KindValueName(inputKind);
    if (name.isEmpty())
        return;
    const bool withSelector = inputKind == 0 || inputKind == CodeKind::Unicode;
    if (!withSelector)
        entry.selector = 0;
    // The list is rebuilt from what could be read, so anything stored after an unreadable entry or
    // past the sixth is gone after this save.
    std::vector<CodeHistoryEntry> list = ReadKindHistory(inputKind);
    MoveToFront<CodeHistoryEntry>(list, entry, kKindLimit, [](const CodeHistoryEntry& a, const CodeHistoryEntry& b) {
        // The same code with another selector is a separate entry.
        return a.code == b.code && a.selector == b.selector;
    });
    QStringList texts;
    for (const CodeHistoryEntry& e : list)
        texts.append(CodeText(e.code, e.selector));
    WriteSettingString(kSection, name, texts.join(QLatin1Char(',')));
}

std::vector<CombinedHistoryEntry> ReadCombinedHistory()
{
    int32_t size = 0;
    if (!ReadSettingDword(kSection, QStringLiteral("CodeListHistrySize"), size))
        size = 0;
    // A negative or too large count is read as the full ten, so a stored 25 or -1 makes the loop
    // try ten values.
    if (size < 0 || size >= kCombinedLimit)
        size = kCombinedLimit;
    std::vector<CombinedHistoryEntry> entries;
    for (int i = 0; i < size; ++i) {
        CombinedHistoryEntry entry;
        QString stored;
        ReadSettingString(kSection, QStringLiteral("CodeListHistry%1").arg(i), stored);
        const QStringList pieces = stored.split(QLatin1Char(','));
        CodeHistoryEntry code;
        if (pieces.size() == 3 && ParseCodeText(pieces[1], code)) {
            entry.kind = pieces[0].trimmed().toInt();
            entry.code = code.code;
            entry.selector = code.selector;
            entry.vertical = pieces[2].trimmed().toInt();
        }
        // A value that is missing or does not parse still adds an entry, with all fields 0, so
        // list positions keep matching the numbers in the value names.
        entries.push_back(entry);
    }
    return entries;
}

void SaveCombinedHistory(const CombinedHistoryEntry& entry)
{
    std::vector<CombinedHistoryEntry> list = ReadCombinedHistory();
    MoveToFront<CombinedHistoryEntry>(list, entry, kCombinedLimit,
                                      [](const CombinedHistoryEntry& a, const CombinedHistoryEntry& b) { return a == b; });
    // Moving an entry to the front shifts others, so every numbered value is written again, not
    // just the first.
    for (size_t i = 0; i < list.size(); ++i)
        WriteSettingString(kSection, QStringLiteral("CodeListHistry%1").arg(i), CombinedText(list[i]));
    WriteSettingDword(kSection, QStringLiteral("CodeListHistrySize"), uint32_t(list.size()));
}
