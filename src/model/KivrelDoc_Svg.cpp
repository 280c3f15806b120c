// Outlines from and to SVG files: the glyph of the active editing view takes
// the contours of a drawing, or is written out as one. The files themselves
// are read and written by the exchange wing, reached through the document
// windows.

#include "geometry/ContourDirection.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

namespace {

constexpr unsigned ID_IMPORT_SVG = 33067;
constexpr unsigned ID_EXPORT_SVG = 33068;

const char* const kReadFailed = "ファイルの読み込みに失敗しました。";
const char* const kNothingUsable = "SVGファイルに輪郭として取り込める図形がありません。"
                                   "小さすぎる図形、移動だけのパス、2 点以下の線は取り込みません。";

} // namespace

void CKivrelDoc::AddSvgCommands()
{
    OnCommand(ID_IMPORT_SVG, [this] { OnImportSvg(); });
    OnCommand(ID_EXPORT_SVG, [this] { OnExportSvg(); });
}

void CKivrelDoc::OnImportSvg()
{
    const QString path = KvDocumentWindows().AskSvgImportPath(nullptr);
    if (!path.isEmpty())
        ImportSvgFile(path, true);
}

void CKivrelDoc::OnExportSvg()
{
    const QString path = KvDocumentWindows().AskSvgExportPath(nullptr);
    if (!path.isEmpty())
        ExportSvgFile(path, true);
}

bool CKivrelDoc::ImportSvgFile(const QString& path, bool showMessages)
{
    MessageRequest refusal;
    const bool imported = ImportSvgFile(path, refusal);
    ShowRefusal(refusal, !imported && showMessages);
    return imported;
}

bool CKivrelDoc::ImportSvgFile(const QString& path, MessageRequest& refusal)
{
    std::vector<CGlyphPoint> points;
    uint16_t advance = 0;
    QString fault;
    refusal.type = MB_OK | MB_ICONERROR;
    if (!KvDocumentWindows().ReadSvgOutline(path, m_Ascent, m_Descent, points, advance, fault)) {
        // A drawing past one of the import's limits is told which.
        refusal.text = fault.isEmpty() ? QString::fromUtf8(kReadFailed) : fault;
        return false;
    }
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return false;
    // Figures too small, moves alone or a path that stops at once leave no
    // contour: the glyph, its width and the font's modified mark stay.
    if (points.empty()) {
        refusal.text = QString::fromUtf8(kNothingUsable);
        return false;
    }
    const int glyph = view->GetShownGlyph();
    CCharData& record = m_CharData[size_t(glyph)];
    for (CGlyphPoint& point : record.m_Outline)
        point.flags &= ~PointFlag::Selected;
    record.m_Outline.insert(record.m_Outline.end(), points.begin(), points.end());
    FixContourDirections(record.m_Outline);
    if ((record.m_Flags & CharFlag::FixedWidth) == 0) {
        record.m_AdvanceWidth = advance;
        SetAdvanceWidth(uint16_t(glyph), advance);
    }
    view->UpdatePointSelection(true);
    ClearCutOutline(glyph);
    record.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    record.m_bModified = 1;
    SetModifiedFlag(true);
    SaveUndo(glyph);
    view->RefreshGlyphView();
    RefreshActivePointTable();
    RepaintCharTableWindow();
    // With the setting on, the imported selection gets the rotate and slant
    // box, through the command's own checks.
    if (m_Settings.bAutoOnRetouchRotate)
        OnRotateSlant(*view);
    return true;
}

bool CKivrelDoc::ExportSvgFile(const QString& path, bool showMessages)
{
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return false;
    const uint16_t glyph = uint16_t(view->GetShownGlyph());
    const QByteArray text =
        KvDocumentWindows().MakeSvgText(m_CharData[glyph].m_Outline, GetAdvanceWidth(glyph), m_Ascent, m_Descent);
    if (text.isEmpty())
        return false;
    DiskFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeReadWrite, &error)) {
        if (showMessages)
            ShowFileOpenError(error);
        return false;
    }
    try {
        file.Write(text.constData(), uint32_t(text.size()));
        file.Close();
    } catch (const FileException& writeError) {
        if (showMessages)
            ShowFileWriteError(writeError);
        return false;
    }
    return true;
}
