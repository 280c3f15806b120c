/*
 * Turns a folder into a sorted list of macros, and macros back into file paths. ListMacroFolder
 * gathers the files of both kinds and keeps each file's own name in its entry; MacroEntryPath uses
 * that name to reach the file again, while MacroFilePath builds a path from name and kind alone.
 */
#include "app/MacroFolder.h"

#include "platform/AppFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kSampleFolderName = QStringLiteral("Kivrelマクロ");

void AddFiles(const QDir& dir, MacroKind kind, std::vector<MacroEntry>& entries)
{
    const QString pattern = QLatin1Char('*') + MacroExtension(kind);
    const QStringList files = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    // Cuts by length, since the extension's case may differ: "A.VBS" loses 4 of its 5 characters
    // and becomes "A".
    const qsizetype cut = MacroExtension(kind).size();
    for (const QString& file : files)
        entries.push_back({file.left(file.size() - cut), kind, file});
}

// A folder and a name inside it, with one separator whether or not the folder ends with one.
QString JoinFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

QString MacroExtension(MacroKind kind)
{
    return kind == MacroKindVBScript ? QStringLiteral(".vbs") : QStringLiteral(".js");
}

QString MacroFilePath(const QString& folder, const QString& name, MacroKind kind)
{
    return JoinFolder(folder, name + MacroExtension(kind));
}

QString MacroEntryPath(const QString& folder, const MacroEntry& entry)
{
    if (entry.fileName.isEmpty())
        return MacroFilePath(folder, entry.name, entry.kind);
    return JoinFolder(folder, entry.fileName);
}

std::vector<MacroEntry> ListMacroFolder(const QString& folder)
{
    std::vector<MacroEntry> entries;
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty())
        return entries;
    // Name filters ignore letter case, so "A.VBS" is listed as a VBScript macro "A".
    const QDir dir(folder);
    AddFiles(dir, MacroKindVBScript, entries);
    AddFiles(dir, MacroKindJavaScript, entries);
    // Stable, so that macros sharing a name keep the order they were added in, VBScript before
    // JavaScript.
    std::stable_sort(entries.begin(), entries.end(), [](const MacroEntry& a, const MacroEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

int FindMacroEntry(const std::vector<MacroEntry>& entries, const QString& name, int start)
{
    const int count = static_cast<int>(entries.size());
    if (count == 0)
        return -1;
    // The list is not empty here, so the range is valid; with one entry, start 1 becomes 0. For
    // Move.vbs and Move.js at indexes 0 and 1, start 0 finds the first and start 1 the second.
    start = std::clamp(start, 0, count - 1);
    for (int step = 0; step < count; ++step) {
        const int i = (start + step) % count;
        if (entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IsVBScriptMacroPath(const QString& path)
{
    return path.endsWith(QStringLiteral(".vbs"), Qt::CaseInsensitive);
}

QString MacroSampleFolder()
{
    return JoinFolder(AppFolders::programFolder(), kSampleFolderName);
}

QString DefaultMacroFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Joining onto an empty path would name a folder directly under the root.
    if (documents.isEmpty())
        return {};
    return JoinFolder(documents, kSampleFolderName);
}
