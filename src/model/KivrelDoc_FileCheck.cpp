// The font-file check: every glyph of the saved file is read again and its
// extent compared with the side bearings stored in hmtx and vmtx.
//
// Fonts place their bearings at the curves' exact extremes, which may lie
// inside the control points' box, so a bearing counts as wrong only when it
// matches neither: it differs from the control-point extent and lies 1 unit
// or more from the exact one. A glyph without points has extents of 0, which
// its bearings must equal. The report keeps the control-point extents.
//
// The file is read through the handle the check opened, one bounds-checked
// read per charstring, never through a mapping: a file cut short while the
// check runs gives a short read and the file-access error, not a fault.

#include "model/KivrelDoc.h"

#include "formats/CffReader.h"
#include "model/DocumentWindows.h"
#include "model/FileCheckReport.h"
#include "platform/DocumentShell.h"
#include "platform/FileErrors.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/RegularFile.h"

#include <QElapsedTimer>
#include <QFile>

#include <cmath>

namespace {

// テスト > ファイルのチェック
constexpr unsigned ID_FILE_CHECK = 32899;

// Windows repaint and the cancel button answers at this pace; pumping after
// every glyph would cost more than the check itself on large fonts.
constexpr qint64 kPumpIntervalMs = 15;

enum class CheckEnd { Completed, Cancelled, FileError };

QString GlyphReadFailed(const CKivrelDoc& doc)
{
    return QStringLiteral("%1からの文字データ読み込みに失敗しました").arg(doc.GetPathName());
}

struct CheckRun {
    FileCheckReport report;
    FontExtremes extremes;
    bool anomaly = false;
    // Glyphs whose charstrings are there but cannot be decoded: not measured.
    std::vector<uint16_t> undecodable;
};

// The bytes of [start, start + length) of the open file; throws FileException
// naming `path` when the file does not hold them all. (A file opened by its
// checked descriptor no longer knows its name.)
QByteArray ReadFileRange(QFile& file, const QString& path, uint64_t start, uint64_t length)
{
    const auto endOfFile = [&path] { return FileException(FileException::endOfFile, path); };
    const auto size = static_cast<uint64_t>(file.size());
    if (start > size || length > size - start || !file.seek(static_cast<qint64>(start)))
        throw endOfFile();
    const QByteArray bytes = file.read(static_cast<qint64>(length));
    if (static_cast<uint64_t>(bytes.size()) != length)
        throw endOfFile();
    return bytes;
}

std::span<const uint8_t> AsBytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

GlyphExtents ExtentsOf(const CCharData& record)
{
    return {static_cast<int>(record.m_Outline.size()), record.m_xMin, record.m_yMin, record.m_xMax, record.m_yMax};
}

// A stored bearing that matches neither the control-point extent nor, within
// a unit, the exact extent of the curves.
bool IsBearingWrong(int stored, int fromControlPoints, double fromExactExtent)
{
    return stored != fromControlPoints && std::abs(stored - fromExactExtent) >= 1.0;
}

bool ComparesTopSideBearing(const CKivrelDoc& doc)
{
    const bool verticalKind = doc.m_FontKind != 1 && doc.m_FontKind != 2;
    return verticalKind && doc.TableIndex(SfntTag::vmtx) >= 0;
}

// The glyph's vertical origin: its VORG record, the VORG default, or the
// ascent for a font without VORG.
int VerticalOrigin(const CKivrelDoc& doc, uint16_t glyph)
{
    return doc.TableIndex(SfntTag::VORG) >= 0 ? doc.GetVertOriginY(glyph) : doc.m_Ascent;
}

bool HasBearingAnomaly(const CKivrelDoc& doc, uint16_t glyph, const CCharData& record)
{
    // A glyph without points has extents of 0, and so bearings of 0.
    CDBPoint topLeft(0, 0), bottomRight(0, 0);
    CKivrelDoc::GetExactBounds(record.m_Outline, topLeft, bottomRight);
    if (IsBearingWrong(doc.GetLeftSideBearing(glyph), record.m_xMin, topLeft.x))
        return true;
    if (!ComparesTopSideBearing(doc))
        return false;
    if (record.m_xMin == 0 && record.m_yMin == 0 && record.m_xMax == 0 && record.m_yMax == 0)
        return doc.GetTopSideBearing(glyph) != 0;
    const int origin = VerticalOrigin(doc, glyph);
    const auto expected = static_cast<int16_t>(origin - record.m_yMax);
    return IsBearingWrong(doc.GetTopSideBearing(glyph), expected, origin - topLeft.y);
}

// Throws FileException when the report cannot take a line (disk full).
void Check(FileCheckReport& report, bool written)
{
    if (!written)
        throw FileException(FileException::diskFull, report.Path());
}

// Reads, measures and reports one glyph; false when its charstring cannot be
// located (the user has been told). One that is read but cannot be decoded
// is noted for the summary and the check goes on.
bool CheckGlyph(CKivrelDoc& doc, QFile& file, uint16_t glyph, CheckRun& run)
{
    CCharData record;
    uint64_t start = 0, length = 0;
    if (!doc.GetCharStringRange(ByteReader(), glyph, start, length)) {
        KvMessageBox(GlyphReadFailed(doc));
        return false;
    }
    if (!doc.DecodeCharString(AsBytes(ReadFileRange(file, doc.GetPathName(), start, length)), glyph, record)) {
        run.undecodable.push_back(glyph);
        return true;
    }
    const GlyphExtents extents = ExtentsOf(record);
    if (!HasBearingAnomaly(doc, glyph, record)) {
        Check(run.report, run.report.WriteGlyph(doc.CidOfGlyph(glyph), extents));
        run.extremes.Widen(extents);
        return true;
    }
    run.anomaly = true;
    Check(run.report, run.report.WriteAnomaly(doc.CidOfGlyph(glyph), extents, doc.GetLeftSideBearing(glyph),
                                              doc.GetTopSideBearing(glyph), ComparesTopSideBearing(doc)));
    return true;
}

// The CharStrings offsets and subroutines the open left in the file are read
// into memory before the check, which then needs no mapping while it runs.
// False, the user told, when they cannot be read.
bool HoldGlyphData(CKivrelDoc& doc)
{
    FontFileView font;
    FileException error;
    if (!font.Open(doc.GetPathName(), &error)) {
        ShowFileOpenError(error);
        return false;
    }
    try {
        HoldCffGlyphData(doc.m_CFF, font.Reader());
        return true;
    } catch (const ByteReadError&) {
        KvMessageBox(GlyphReadFailed(doc));
        return false;
    }
}

CheckEnd RunFileCheck(CKivrelDoc& doc, QFile& file, CheckRun& run, CFileCheckProgressWindow* progress)
{
    const int count = static_cast<int>(doc.m_CharData.size());
    QElapsedTimer sincePump;
    for (int glyph = 0; glyph < count; ++glyph) {
        if (progress)
            progress->SetProgress(doc.CidOfGlyph(uint16_t(glyph)), (glyph + 1) * 100 / count);
        if (glyph == 0 || sincePump.elapsed() >= kPumpIntervalMs) {
            if (!PumpPendingMessages())
                return CheckEnd::Cancelled;
            sincePump.start();
        }
        if (doc.m_bFileCheckCancel)
            return CheckEnd::Cancelled;
        if (!CheckGlyph(doc, file, static_cast<uint16_t>(glyph), run))
            break;
    }
    return CheckEnd::Completed;
}

void ShowFileCheckSummary(const CKivrelDoc& doc, CheckRun& run)
{
    QString text;
    if (run.anomaly) {
        text = QStringLiteral("異常が発見されました。\n");
    } else {
        text = QStringLiteral("終了しました。\n");
        if (run.extremes.fed) {
            Check(run.report, run.report.WriteExtremes(run.extremes));
            text += FileCheckReport::ExtremesLine(run.extremes);
        }
    }
    if (!run.undecodable.empty())
        text += QStringLiteral("次の文字のデータは読み込めないため、チェックしていません。\n%1\n")
                    .arg(doc.GlyphList(run.undecodable));
    text += QStringLiteral("ファイル「 %1 」をご参照ください").arg(run.report.Path());
    KvMessageBox(text);
}

} // namespace

void CKivrelDoc::OnFileCheck()
{
    if (IsModified()) {
        KvMessageBox(QStringLiteral("修正されています。\nファイルを一旦保存してから再度実行してください。"));
        return;
    }
    if (!m_bEditable || GetPathName().isEmpty() || m_bFileCheckRunning)
        return;
    // The path may name a pipe by now: refused at once, never waited on.
    QFile file(GetPathName());
    FileException openError;
    if (!OpenRegularFile(file, QIODevice::ReadOnly, &openError)) {
        ShowFileOpenError(openError);
        return;
    }
    if (!HoldGlyphData(*this))
        return;
    CheckRun run;
    if (!run.report.Create(FileCheckReport::PathFor(m_Names.fullName.japanese))) {
        ShowFileOpenError(FileException::fromErrno(errno, run.report.Path()));
        return;
    }

    MainFrameState& frame = KvDocumentShell().state;
    KvDocumentShell().EnableMainBars(false);
    m_bFileCheckRunning = true;
    frame.bFileCheck = true;
    m_bFileCheckCancel = false;
    std::unique_ptr<CFileCheckProgressWindow> progress = KvDocumentWindows().OpenFileCheckProgress();

    CheckEnd end = CheckEnd::Completed;
    try {
        end = RunFileCheck(*this, file, run, progress.get());
    } catch (const FileException& error) {
        ShowFileAccessError(error);
        end = CheckEnd::FileError;
    }

    progress.reset();
    m_bFileCheckRunning = false;
    frame.bFileCheck = false;
    KvDocumentShell().EnableMainBars(true);
    if (end != CheckEnd::Completed)
        return;
    try {
        ShowFileCheckSummary(*this, run);
    } catch (const FileException& error) {
        ShowFileAccessError(error);
    }
}

void CKivrelDoc::AddFileCheckCommand()
{
    OnCommand(ID_FILE_CHECK, [this] { OnFileCheck(); });
    OnUpdateCommandUI(ID_FILE_CHECK, [](CCmdUI* cmdUI) { cmdUI->Enable(true); });
}
