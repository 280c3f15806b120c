/*
 * Runs the "Export" function of a plug-in library on one glyph and reports how it went.
 * MakeExportPlugInGlyph copies the needed values out of the document, RunExportPlugInLibrary
 * checks and loads the file, converts the outline and makes the call, and ExportPlugInRunMessage
 * words the outcome for the user. After a successful load, every way out unloads the library.
 */
#include "exchange/ExportPlugInRunner.h"

#include "model/KivrelDoc.h"
#include "platform/SharedObjectCheck.h"
#include "platform/StringTable.h"

#include <QFileInfo>

#include <QLibrary>

namespace {

constexpr unsigned kPlugInProgramTitleId = 128;
const char* const kVersion = "14.0.0";
constexpr unsigned kPlugInMissingId = 62241;
constexpr unsigned kPlugInUnloadableId = 62242;

// A zero-terminated UTF-16 copy that lives as long as the call.
std::vector<uint16_t> Utf16z(const QString& text)
{
    std::vector<uint16_t> units(text.utf16(), text.utf16() + text.size());
    units.push_back(0);
    return units;
}

} // namespace

ExportPlugInGlyph MakeExportPlugInGlyph(const CKivrelDoc& document, uint16_t glyph)
{
    ExportPlugInGlyph result;
    result.unitsPerEm = document.m_head.unitsPerEm;
    result.ascent = document.m_Ascent;
    result.descent = document.m_Descent;
    result.advanceWidth = document.GetAdvanceWidth(glyph);
    result.unicode = document.GlyphToUnicode(glyph);
    result.glyphIndex = glyph;
    // `glyph` must be a valid index into m_CharData.
    result.outline = document.m_CharData[glyph].m_Outline;
    return result;
}

uint16_t ExportPlugInFlags(uint16_t pointFlags)
{
    uint16_t flags = 0;
    // A contour start counts as on-curve even when its OnCurve bit is clear. A selected point that
    // both starts and ends a contour gives 3 + 4 + 8 = 15.
    if (pointFlags & PointFlag::ContourStart)
        flags = KV_EXPORT_ON_CURVE | KV_EXPORT_CONTOUR_START;
    if (pointFlags & PointFlag::OnCurve)
        flags |= KV_EXPORT_ON_CURVE;
    if (pointFlags & PointFlag::ContourEnd)
        flags |= KV_EXPORT_CONTOUR_END;
    if (pointFlags & PointFlag::Selected)
        flags |= KV_EXPORT_SELECTED;
    return flags;
}

ExportPlugInRun RunExportPlugInLibrary(const QString& libraryPath, const ExportPlugInGlyph& glyph)
{
    // The list was made at start-up: the file may have gone since.
    const QFileInfo file(libraryPath);
    if (!file.exists())
        return ExportPlugInRun::Missing;
    if (!file.isFile() || !file.isReadable())
        return ExportPlugInRun::Unloadable;
    // This comes before the load because loading alone can already run the library's
    // initialisation code.
    if (!CheckSharedObjectFile(libraryPath, {}).ok)
        return ExportPlugInRun::Refused;
    // Asked separately from the check above, so that a library lacking "Export" can end as
    // NoExport while one whose "Export" is not a function ends as Refused.
    const bool exportIsCode = CheckSharedObjectFile(libraryPath, {QStringLiteral("Export")}).ok;
    QLibrary library(libraryPath);
    // An unresolved symbol then fails the load here instead of surfacing in the middle of the
    // plug-in's call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return ExportPlugInRun::Unloadable;
    const auto exportFunction = reinterpret_cast<KvExportPlugInFunction>(library.resolve("Export"));
    if (!exportFunction || !exportIsCode) {
        library.unload();
        // "Export" exported as data would be called as code: refused aloud.
        return exportFunction ? ExportPlugInRun::Refused : ExportPlugInRun::NoExport;
    }
    // One element more than the points, so that an empty outline still
    // passes a valid buffer.
    std::vector<KvExportPlugInPoint> points(glyph.outline.size() + 1);
    for (size_t i = 0; i < glyph.outline.size(); ++i) {
        const CGlyphPoint& p = glyph.outline[i];
        points[i] = {p.x, p.y, ExportPlugInFlags(p.flags)};
    }
    // These buffers must outlive the call, since `info` holds only raw pointers into them.
    const std::vector<uint16_t> name = Utf16z(LoadKvString(kPlugInProgramTitleId));
    const std::vector<uint16_t> empty = Utf16z(QString());
    const std::vector<uint16_t> version = Utf16z(QString::fromLatin1(kVersion));
    const KvExportPlugInInfo info {name.data(), empty.data(), 0, version.data()};
    const KvExportPlugInHeader header {sizeof(KvExportPlugInHeader), glyph.unitsPerEm, glyph.ascent, glyph.descent,
                                       glyph.advanceWidth, glyph.unicode, glyph.glyphIndex, 0, &info};
    // A C++ plug-in may throw; the exception must not cross into the program.
    ExportPlugInRun result = ExportPlugInRun::Done;
    try {
        // The count leaves out the spare element: an outline of 3 points passes a buffer of 4 and
        // the count 3.
        exportFunction(&header, points.data(), int32_t(glyph.outline.size()));
    } catch (...) {
        result = ExportPlugInRun::Failed;
    }
    // Unloading waits until the handler has ended and the exception object is destroyed, as that
    // object's destructor may be code inside the library.
    library.unload();
    return result;
}

QString ExportPlugInRunMessage(ExportPlugInRun result, const QString& libraryPath)
{
    const QString file = QFileInfo(libraryPath).fileName();
    switch (result) {
    case ExportPlugInRun::Done:
    case ExportPlugInRun::NoExport:
        return {};
    case ExportPlugInRun::Missing:
        return FormatKvString(kPlugInMissingId, {file});
    case ExportPlugInRun::Unloadable:
        return FormatKvString(kPlugInUnloadableId, {file});
    case ExportPlugInRun::Refused:
        return QStringLiteral("プラグイン「%1」は正しいプラグインでないため、実行できません。").arg(file);
    case ExportPlugInRun::Failed:
        return QStringLiteral("プラグイン「%1」の実行中にエラーが発生しました。").arg(file);
    }
    return {};
}
