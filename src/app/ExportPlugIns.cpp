#include "app/ExportPlugIns.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <cstring>

namespace {

// A menu text longer than this is not a menu text; reading stops there.
constexpr size_t kMaxNameBytes = 1024;

QString menuTextOf(const char* name)
{
    if (!name)
        return QString();
    const QByteArray bytes(name, static_cast<qsizetype>(strnlen(name, kMaxNameBytes)));
    if (const auto text = Cp932::decode(bytes))
        return *text;
    // Not code page 932 after all: keep what can be read rather than drop the plug-in.
    return QString::fromUtf8(bytes);
}

} // namespace

void AddExportPlugIn(std::vector<ExportMenuDef>& plugIns, const QString& libraryPath)
{
    if (plugIns.size() >= static_cast<size_t>(kMaxExportPlugIns))
        return;
    QLibrary library(libraryPath);
    if (!library.load())
        return;
    using GetNameFunction = const char* (*)();
    const auto getName = reinterpret_cast<GetNameFunction>(library.resolve("GetName"));
    if (!getName) {
        library.unload();
        return;
    }
    ExportMenuDef entry;
    entry.menuText = menuTextOf(getName());
    entry.libraryPath = libraryPath;
    library.unload();
    // QString's operator< compares UTF-16 code units, case-sensitively.
    const auto position = std::upper_bound(plugIns.begin(), plugIns.end(), entry.menuText,
                                           [](const QString& text, const ExportMenuDef& other) { return text < other.menuText; });
    plugIns.insert(position, std::move(entry));
}

std::vector<ExportMenuDef> LoadExportPlugIns(const QString& programFolder)
{
    std::vector<ExportMenuDef> plugIns;
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("Export")));
    const QStringList files = folder.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Unsorted);
    for (const QString& fileName : files)
        AddExportPlugIn(plugIns, folder.filePath(fileName));
    for (size_t i = 0; i < plugIns.size(); ++i)
        plugIns[i].commandId = kFirstExportCommandId + static_cast<int>(i);
    return plugIns;
}
