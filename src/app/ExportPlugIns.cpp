#include "app/ExportPlugIns.h"

#include "platform/AppLog.h"
#include "platform/Cp932.h"
#include "platform/ProbedMemory.h"
#include "platform/SharedObjectCheck.h"

#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <optional>

namespace {

// A menu text longer than this is not a menu text; reading stops there.
constexpr size_t kMaxNameBytes = 1024;

// Nothing when the text cannot be read at all.
std::optional<QString> menuTextOf(const char* name)
{
    if (!name)
        return QString();
    // The pointer is the plug-in's word only: a wrong declaration of GetName
    // hands back any number, so the text is read without trusting it.
    const std::optional<QByteArray> bytes = ReadProbedCString(name, kMaxNameBytes);
    if (!bytes)
        return std::nullopt;
    if (const auto text = Cp932::decode(*bytes))
        return *text;
    // Not code page 932 after all: keep what can be read rather than drop the plug-in.
    return QString::fromUtf8(*bytes);
}

void LogSkipped(const QString& libraryPath, const QString& reason)
{
    AppLogFormat("Export plug-in skipped: %s (%s)\n", qUtf8Printable(libraryPath), qUtf8Printable(reason));
}

// GetName runs foreign code at start-up: an exception out of it ends here.
std::optional<QString> AskMenuText(QLibrary& library)
{
    using GetNameFunction = const char* (*)();
    const auto getName = reinterpret_cast<GetNameFunction>(library.resolve("GetName"));
    if (!getName)
        return std::nullopt;
    try {
        return menuTextOf(getName());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void AddExportPlugIn(std::vector<ExportMenuDef>& plugIns, const QString& libraryPath)
{
    if (plugIns.size() >= static_cast<size_t>(kMaxExportPlugIns))
        return;
    const SharedObjectVerdict verdict = CheckSharedObjectFile(libraryPath, {QStringLiteral("GetName")});
    if (!verdict.ok) {
        LogSkipped(libraryPath, verdict.reason);
        return;
    }
    QLibrary library(libraryPath);
    // Binding every symbol now makes a library with a missing dependency
    // fail to load here, instead of ending the program at its first call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        LogSkipped(libraryPath, library.errorString());
        return;
    }
    const std::optional<QString> menuText = AskMenuText(library);
    library.unload();
    if (!menuText) {
        LogSkipped(libraryPath, QStringLiteral("GetName gave no readable text"));
        return;
    }
    ExportMenuDef entry;
    entry.menuText = *menuText;
    entry.libraryPath = libraryPath;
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
