/*
 * Converts side-bearing pairs between three forms: file bytes, integer pairs and the list's
 * tab-separated texts. Both readers share ParsePair and differ only in the separator and in how
 * blanks are treated. Writing goes back through the list texts, so what is saved is what the list
 * shows.
 */
#include "sheets/SideBearingPresets.h"

#include "platform/AppFolders.h"
#include "platform/UserText.h"
#include "sheets/CharInfoLinks.h"

#include <QDir>
#include <QStringList>

namespace {

std::optional<SideBearingPair> ParsePair(const QString& text, QChar separator)
{
    // Empty parts are kept by the split, so "10,20," has three parts and is refused.
    const QStringList parts = text.split(separator);
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> left = ParsePageInteger(parts[0]);
    const std::optional<int> right = ParsePageInteger(parts[1]);
    if (!left || !right)
        return std::nullopt;
    return SideBearingPair {*left, *right};
}

} // namespace

std::vector<SideBearingPair> ParseSideBearingPresets(const QByteArray& bytes)
{
    std::vector<SideBearingPair> pairs;
    const QString text = DecodeUserText(bytes);
    for (QString line : SplitUserTextLines(text)) {
        // Only spaces are removed, and before the empty test, so a line of spaces is skipped too.
        line.remove(u' ');
        if (line.isEmpty())
            continue;
        if (const std::optional<SideBearingPair> pair = ParsePair(line, u','))
            pairs.push_back(*pair);
    }
    return pairs;
}

QString SideBearingEntryText(const SideBearingPair& pair)
{
    // The pair 50, -20 becomes four spaces and "50", a tab, then three spaces and "-20".
    return QString::asprintf("%6d\t%6d", pair.first, pair.second);
}

std::optional<SideBearingPair> ParseSideBearingEntry(const QString& text)
{
    return ParsePair(text, u'\t');
}

QByteArray SideBearingPresetBytes(const std::vector<QString>& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        // A text that does not parse is left out of the file without stopping the rest.
        if (const std::optional<SideBearingPair> pair = ParseSideBearingEntry(entry))
            bytes += QByteArray::number(pair->first) + ',' + QByteArray::number(pair->second) + "\r\n";
    }
    return bytes;
}

QString UserDataFilePath(const QString& relativeName)
{
    QString relative = relativeName;
    relative.replace(u'\\', u'/');
    return QDir(AppFolders::userDataFolder()).filePath(relative);
}
