// The File menu's glyph imports and exports: glyph CSV files, metafiles,
// bitmap images and whole folders, each into the glyph of the active editing
// window. The dialogs, the CSV file and the bitmap windows belong to the
// wings and the main frame, reached through the document windows; metafiles
// are read here from their bytes.

#include "formats/EmfReader.h"
#include "formats/LittleEndian.h"
#include "geometry/ContourDirection.h"
#include "geometry/OutlineCleanup.h"
#include "model/DocumentWindows.h"
#include "model/FolderImportNames.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/FolderHelpers.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>

#include <optional>

namespace {

constexpr unsigned ID_IMPORT_BITMAP = 32863;
constexpr unsigned ID_IMPORT_EMF = 32871;
constexpr unsigned ID_EXPORT_CSV = 32878;
constexpr unsigned ID_IMPORT_CSV = 32879;
constexpr unsigned ID_IMPORT_FOLDER = 33154;

const char* const kCsvNothingUsable =
    "CSVファイルに取り込める輪郭がありません。3 点に満たない輪郭と、制御点 1 つで終わる輪郭は取り込みません。";
const char* const kCsvFixedWidth =
    "この文字は文字幅が固定されているため、CSVファイルの文字幅 %1 は設定できません。文字幅は %2 のままです。";

// A metafile larger than this is no drawing of one glyph.
constexpr uint64_t kMaxMetafileSize = 256ull << 20;

// Known only inside this source, which is why ImportFolderFile takes the kind as an int and casts
// it back.
enum class FileKind { Csv, Bitmap, Metafile, Svg };

struct FolderPattern {
    const char* pattern;
    FileKind kind;
};

// Searched in this order, one search per pattern.
constexpr FolderPattern kFolderPatterns[] = {
    {"*.csv", FileKind::Csv},     {"*.bmp", FileKind::Bitmap}, {"*.jpeg", FileKind::Bitmap},
    {"*.jpg", FileKind::Bitmap},  {"*.jpe", FileKind::Bitmap}, {"*.png", FileKind::Bitmap},
    {"*.emf", FileKind::Metafile}, {"*.svg", FileKind::Svg},
};

// The whole file, or nothing with the words that say why in `refusal`.
std::optional<QByteArray> ReadMetafileBytes(const QString& path, QString& refusal)
{
    DiskFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, &error)) {
        refusal = GetFileOpenErrorText(error);
        return std::nullopt;
    }
    try {
        const uint64_t length = file.GetLength();
        // Checked before the buffer is allocated. The limit also keeps the length within the 32
        // bits that Read takes. A file of exactly 256 MB still passes.
        if (length > kMaxMetafileSize) {
            refusal = QStringLiteral("ファイルが大きすぎるため、取り込めません。取り込めるメタファイルは %1 MB までです。")
                          .arg(kMaxMetafileSize >> 20);
            return std::nullopt;
        }
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        // A short read is thrown as an end-of-file error, so a file cut short while it is read is
        // refused through the same handler as any other read failure.
        if (file.Read(bytes.data(), uint32_t(length)) != length)
            throw FileException(FileException::endOfFile, path);
        return bytes;
    } catch (const FileException& readError) {
        refusal = GetFileReadErrorText(readError);
        return std::nullopt;
    }
}

} // namespace

void CKivrelDoc::AddGlyphFileCommands()
{
    OnCommand(ID_EXPORT_CSV, [this] { OnExportCsv(); });
    OnCommand(ID_IMPORT_CSV, [this] { OnImportCsv(); });
    OnCommand(ID_IMPORT_EMF, [this] { OnImportEmf(); });
    OnCommand(ID_IMPORT_BITMAP, [this] { OnImportBitmap(); });
    OnCommand(ID_IMPORT_FOLDER, [this] { OnImportFolder(); });
}

void CKivrelDoc::OnExportCsv()
{
    QString path;
    bool saveWidths = false;
    if (KvDocumentWindows().AskCsvExportPath(path, saveWidths))
        ExportGlyphCsv(path, saveWidths);
}

void CKivrelDoc::OnImportCsv()
{
    QString path;
    if (KvDocumentWindows().AskCsvImportPath(path))
        ImportGlyphCsv(path, true);
}

void CKivrelDoc::OnImportEmf()
{
    QString path;
    if (KvDocumentWindows().AskEmfImportPath(path))
        ImportEmfFile(path, true);
}

void CKivrelDoc::OnImportBitmap()
{
    const QString section = QStringLiteral("Settings"), name = QStringLiteral("ImportBMPAuto");
    uint32_t remembered = 0;
    // With nothing stored, the value stays 0 and the dialog starts with tracing off.
    ReadSettingDword(section, name, remembered);
    bool autoTrace = remembered != 0;
    QString path;
    if (!KvDocumentWindows().AskBitmapImportPath(path, autoTrace))
        return;
    if (autoTrace)
        KvDocumentWindows().TraceBitmapFile(path);
    else
        KvDocumentWindows().OpenBitmapFile(path);
    // Reached only when a file was chosen; a cancelled dialog leaves the stored choice alone.
    WriteSettingDword(section, name, autoTrace ? 1u : 0u);
}

void CKivrelDoc::OnImportFolder()
{
    QString folder;
    bool includeSubfolders = false;
    if (KvDocumentWindows().AskImportFolder(folder, includeSubfolders))
        ImportFolder(folder, includeSubfolders);
}

void CKivrelDoc::ExportGlyphCsv(const QString& path, bool writeAdvance)
{
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return;
    const uint16_t glyph = uint16_t(view->GetShownGlyph());
    CWaitCursor wait;
    // A width of -1 stands for no width, the same sign that ImportGlyphCsv uses when it reads a
    // file.
    KvDocumentWindows().WriteGlyphCsv(path, m_CharData[glyph].m_Outline, writeAdvance ? GetAdvanceWidth(glyph) : -1);
}

bool CKivrelDoc::ImportGlyphCsv(const QString& path, bool showMessages)
{
    MessageRequest refusal;
    // The overload does the work and only fills in the refusal, so that a folder import can
    // collect the reasons in its report instead of showing a box for each file.
    const bool imported = ImportGlyphCsv(path, refusal);
    // A file that could not be read is told even with messages off.
    ShowRefusal(refusal, !imported && (showMessages || IsFileReadErrorRequest(refusal)));
    return imported;
}

// Adds the file's contours to the glyph of the active editing window and takes over its width if
// it holds one. With no such window it returns false and leaves the refusal as it came.
bool CKivrelDoc::ImportGlyphCsv(const QString& path, MessageRequest& refusal)
{
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return false;
    const int glyph = view->GetShownGlyph();
    CCharData& record = m_CharData[size_t(glyph)];
    CWaitCursor wait;
    // Read into a copy: a file that fails leaves the glyph as it was.
    std::vector<CGlyphPoint> outline = record.m_Outline;
    int advance = -1;
    if (!KvDocumentWindows().ReadGlyphCsv(path, outline, advance, refusal))
        return false;
    // The reader adds its points behind those already there, so the new ones start at the old
    // size: 12 points before and 20 after leave the last 8. The reader must not shorten the list,
    // or this start would lie beyond its end.
    const std::vector<CGlyphPoint> added(outline.begin() + std::ptrdiff_t(record.m_Outline.size()), outline.end());
    if (added.empty())
        return ApplyCsvWidthAlone(uint16_t(glyph), advance, refusal);
    // A glyph of fixed width keeps its width without a word here, because the contours still come
    // in. Only a file that brings nothing but a width is refused for it.
    if (advance >= 0 && (record.m_Flags & CharFlag::FixedWidth) == 0) {
        record.m_AdvanceWidth = uint16_t(advance);
        SetAdvanceWidth(uint16_t(glyph), uint16_t(advance));
    }
    // Comes after the width, so that the modified mark, the undo step and the redraw made there
    // follow both changes.
    AppendImportedContours(*view, added, true);
    return true;
}

// Handles a CSV file that brought no contours. True means that the glyph now has the file's width,
// whether or not it had to change; otherwise the refusal says why.
bool CKivrelDoc::ApplyCsvWidthAlone(uint16_t glyph, int advance, MessageRequest& refusal)
{
    CCharData& record = m_CharData[glyph];
    refusal.type = MB_ICONWARNING;
    // A file whose every contour was too short, or that holds no width, has
    // nothing to give: the font stays as it was, and unmodified.
    if (advance < 0) {
        refusal.text = QString::fromUtf8(kCsvNothingUsable);
        return false;
    }
    // Tested before the fixed width: a fixed glyph of width 1000 accepts a file that says 1000,
    // unmodified, and refuses one that says 900.
    if (advance == GetAdvanceWidth(glyph))
        return true;
    if ((record.m_Flags & CharFlag::FixedWidth) != 0) {
        refusal.text = QString::fromUtf8(kCsvFixedWidth).arg(advance).arg(GetAdvanceWidth(glyph));
        return false;
    }
    record.m_AdvanceWidth = uint16_t(advance);
    SetAdvanceWidth(glyph, uint16_t(advance));
    FinishGlyphEdit(glyph, true);
    return true;
}

bool CKivrelDoc::ImportEmfFile(const QString& path, bool showMessages)
{
    MessageRequest refusal;
    const bool imported = ImportEmfFile(path, refusal);
    ShowRefusal(refusal, !imported && showMessages);
    return imported;
}

bool CKivrelDoc::ImportEmfFile(const QString& path, MessageRequest& refusal)
{
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return false;
    // An empty text means success. Either the file read or the metafile reader fills it, so one
    // test below covers both kinds of failure.
    QString fault;
    std::vector<CGlyphPoint> points;
    if (const std::optional<QByteArray> bytes = ReadMetafileBytes(path, fault)) {
        const MetafileReading reading = ReadMetafileOutline(BytesOf(*bytes), m_Ascent, m_Descent, points);
        fault = MetafileFaultMessage(reading);
    }
    // A metafile that brings nothing says why and leaves the glyph, its
    // history and the font's modified mark alone.
    if (!fault.isEmpty()) {
        refusal.text = fault;
        refusal.type = MB_ICONWARNING;
        return false;
    }
    // Both steps run on the new points alone, before they join the glyph, so contours already
    // drawn keep their flags and directions.
    MarkSmoothPoints(points);
    FixContourDirections(points);
    AppendImportedContours(*view, points, false);
    return true;
}

// The common end of the CSV and metafile imports. The old points lose their selection and the new
// ones arrive selected, so the user can move the import as one piece.
void CKivrelDoc::AppendImportedContours(CGlyphViewLink& view, const std::vector<CGlyphPoint>& points, bool resetTool)
{
    const int glyph = view.GetShownGlyph();
    CCharData& record = m_CharData[size_t(glyph)];
    for (CGlyphPoint& point : record.m_Outline)
        point.flags &= ~PointFlag::Selected;
    for (const CGlyphPoint& point : points)
        record.m_Outline.emplace_back(point.x, point.y, point.flags | PointFlag::Selected);
    view.UpdatePointSelection(true);
    ClearCutOutline(glyph);
    // The CSV import asks for this and the metafile import does not: it switches to the selection
    // tool and lets the next point drawn begin a contour of its own.
    if (resetTool) {
        record.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
        record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    }
    record.m_bModified = 1;
    SetModifiedFlag(true);
    // Saved once the points are in place, so what goes into the history is the glyph with the
    // import.
    SaveUndo(glyph);
    view.RefreshGlyphView();
    RefreshActivePointTable();
    // Runs last, when the imported points are the selected ones and the import already has its
    // undo step.
    if (m_Settings.bAutoOnRetouchRotate)
        OnRotateSlant(view);
}

void CKivrelDoc::ImportFolder(const QString& folder, bool includeSubfolders)
{
    FolderImportReport report;
    // Files are taken pattern by pattern, not name by name. When a folder holds both a CSV file
    // and an EMF file for one character, both add their contours to it, the CSV first.
    for (const FolderPattern& pattern : kFolderPatterns) {
        QStringList files;
        FindFilesRecursive(folder, QString::fromLatin1(pattern.pattern), includeSubfolders, files);
        for (const QString& file : files)
            ImportFolderFile(file, int(pattern.kind), report);
    }
    // One message at the end speaks for the whole folder.
    KvMessageBox(report.Message(), MB_OK);
}

void CKivrelDoc::ImportFolderFile(const QString& file, int kind, FolderImportReport& report)
{
    using Kind = FolderImportTarget::Kind;
    // Only the last suffix is cut off: "a.b.csv" is read as "a.b".
    const QString baseName = QFileInfo(file).completeBaseName();
    const FolderImportTarget target = ParseFolderImportName(baseName);
    // A skipped name leaves no trace in the report, unlike a name error just below.
    if (target.kind == Kind::Skip)
        return;
    if (target.kind == Kind::NameError) {
        report.AddNameError(baseName);
        return;
    }
    const bool byIndex = target.kind == Kind::GlyphIndex;
    // Code 0 is no character, but index 0 is a real one. Index 0xFFFF is turned away because
    // ShowGlyph reads that number as a request to search by code.
    if ((!byIndex && target.code == 0) || (byIndex && target.code == 0xFFFF))
        return;
    // "C" and a number names a CID, which the charset turns into a glyph.
    const GlyphShowRequest request {0, target.code, byIndex ? CodeKind::Cid : CodeKind::Unicode, 0,
                                    byIndex ? GlyphOfCid(target.code) : uint16_t(0xFFFF)};
    // The glyph has to be shown first, because the importers write into the active editing window.
    // Going on after a failure would put the contours into whatever glyph was there before.
    if (!ShowGlyph(request)) {
        report.AddCannotCreate(QFileInfo(file).fileName(), target);
        return;
    }
    bool imported = false;
    MessageRequest refusal;
    switch (FileKind(kind)) {
    case FileKind::Csv: imported = ImportGlyphCsv(file, refusal); break;
    // TraceBitmapFile takes no refusal, so a bitmap that fails is reported with an empty reason.
    case FileKind::Bitmap: imported = KvDocumentWindows().TraceBitmapFile(file); break;
    case FileKind::Metafile: imported = ImportEmfFile(file, refusal); break;
    case FileKind::Svg: imported = ImportSvgFile(file, refusal); break;
    }
    // The contours arrive selected; in a folder import nobody is there to move them, so the
    // selection is dropped before the next file.
    ClearPointSelection();
    // A file that could not be imported is named with the reason its own
    // command would have given, not counted as done.
    if (imported)
        report.CountImported();
    else
        report.AddRefusal(QFileInfo(file).fileName(), refusal.text);
}
