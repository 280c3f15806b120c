// A trace's outline taken into the glyph being edited.

#include "model/KivrelDoc.h"

#include "model/CharDataBounds.h"

#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"

namespace {

// The rotate-and-skew tool, chosen after a trace when the user asked for it.
constexpr unsigned kRotateSkewToolCommand = 33176;

// A contour still being drawn cannot take a traced outline behind it: its
// points, from its start (the first point when no contour starts) to the end.
void DropUnfinishedContour(CCharData& record)
{
    std::vector<CGlyphPoint>& outline = record.m_Outline;
    if (outline.empty() || outline.back().HasFlag(PointFlag::ContourEnd))
        return;
    size_t start = outline.size() - 1;
    while (start > 0 && !outline[start].HasFlag(PointFlag::ContourStart))
        --start;
    outline.erase(outline.begin() + std::ptrdiff_t(start), outline.end());
    record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    record.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
}

} // namespace

bool CKivrelDoc::InsertTracedOutline(const std::vector<CGlyphPoint>& traced, int advance)
{
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return false;
    const int glyph = view->GetShownGlyph();
    CCharData& record = m_CharData[size_t(glyph)];
    DropUnfinishedContour(record);

    for (CGlyphPoint& point : record.m_Outline)
        point.flags &= ~PointFlag::Selected;
    for (CGlyphPoint point : traced) {
        point.flags |= PointFlag::Selected;
        record.m_Outline.push_back(point);
    }
    if (advance >= 0 && (record.m_Flags & CharFlag::FixedWidth) == 0) {
        record.m_AdvanceWidth = uint16_t(std::min(advance, 0xFFFF));
        SetAdvanceWidth(uint16_t(glyph), record.m_AdvanceWidth);
    }

    CalcCharDataBounds(record);
    view->UpdatePointSelection(true);
    record.m_Edit.Set(&CharEditState::m_CutPiece, {});
    record.m_Edit.Set(&CharEditState::m_CutRemainder, {});
    record.m_bModified = 1;
    SetModifiedFlag(true);
    SaveUndo(glyph);
    view->RefreshGlyphView();
    if (m_Settings.bAutoOnRetouchRotate != 0)
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            frame->RunCommand(kRotateSkewToolCommand);
    return true;
}
