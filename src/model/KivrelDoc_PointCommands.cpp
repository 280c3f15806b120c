// The point context menu of the glyph window: delete the point, type its
// coordinates, make it a corner or a smooth point, or make it its contour's
// first point. Every command acts on the document's current point and does
// nothing when that index lies beyond the outline.

#include "geometry/PointEdits.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"

namespace {

constexpr unsigned ID_POINT_DELETE = 32822;
constexpr unsigned ID_POINT_NUMERIC_ENTRY = 33175;
constexpr unsigned ID_POINT_CORNER = 32823;
constexpr unsigned ID_POINT_SMOOTH = 32824;
constexpr unsigned ID_POINT_CONTOUR_START = 33158;

void ClearSelection(CCharData& record)
{
    for (CGlyphPoint& p : record.m_Outline)
        p.flags &= ~PointFlag::Selected;
}

// The active glyph with its current point made the only selected point;
// null, nothing changed, without an active glyph or a current point.
CCharData* SelectCurrentPoint(CKivrelDoc& doc, int& glyph)
{
    glyph = doc.ActiveEditGlyph();
    if (glyph < 0)
        return nullptr;
    CCharData& record = doc.m_CharData[size_t(glyph)];
    const int point = doc.m_nCurrentPoint;
    if (point < 0 || point >= int(record.m_Outline.size()))
        return nullptr;
    ClearSelection(record);
    record.m_Outline[size_t(point)].flags |= PointFlag::Selected;
    return &record;
}

// Selects the current point, repaints, then runs the edit; an edit that
// changed the outline is finished as one step.
template <typename Edit>
void EditCurrentPoint(CKivrelDoc& doc, bool charTable, Edit edit)
{
    int glyph = -1;
    CCharData* selected = SelectCurrentPoint(doc, glyph);
    if (!selected)
        return;
    doc.GetActiveEditView()->RefreshGlyphView();
    if (edit(*selected, doc.m_nCurrentPoint))
        doc.FinishGlyphEdit(glyph, charTable);
}

} // namespace

void CKivrelDoc::AddPointCommands()
{
    OnCommand(ID_POINT_DELETE, [this] { OnPointDelete(); });
    OnCommand(ID_POINT_NUMERIC_ENTRY, [this] { OnPointNumericEntry(); });
    OnCommand(ID_POINT_CORNER, [this] { OnPointCorner(); });
    OnCommand(ID_POINT_SMOOTH, [this] { OnPointSmooth(); });
    OnCommand(ID_POINT_CONTOUR_START, [this] { OnPointContourStart(); });
    // Without an active glyph or a current point the item keeps its state.
    auto rule = [this](unsigned id, bool (*test)(const std::vector<CGlyphPoint>&, int)) {
        OnUpdateCommandUI(id, [this, test](CCmdUI* cmdUI) {
            const int glyph = ActiveEditGlyph();
            if (glyph < 0)
                return;
            const std::vector<CGlyphPoint>& outline = m_CharData[size_t(glyph)].m_Outline;
            if (m_nCurrentPoint >= 0 && m_nCurrentPoint < int(outline.size()))
                cmdUI->Enable(test(outline, m_nCurrentPoint));
        });
    };
    rule(ID_POINT_CORNER, CanMakeCornerPoint);
    rule(ID_POINT_SMOOTH, CanMakeSmoothPoint);
    rule(ID_POINT_CONTOUR_START, CanMakeContourStart);
}

void CKivrelDoc::OnPointDelete()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    CCharData& record = m_CharData[size_t(glyph)];
    ClearSelection(record);
    if (m_nCurrentPoint < 0 || m_nCurrentPoint >= int(record.m_Outline.size())) {
        GetActiveEditView()->RefreshGlyphView();
        return;
    }
    DeleteSelectedPoint(record.m_Outline, m_nCurrentPoint);
    if (EndsWithFinishedContour(record.m_Outline))
        record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    FinishGlyphEdit(glyph, true);
}

void CKivrelDoc::OnPointNumericEntry()
{
    int glyph = -1;
    CCharData* selected = SelectCurrentPoint(*this, glyph);
    if (!selected)
        return;
    CCharData& record = *selected;
    const int point = m_nCurrentPoint;
    if (KvDocumentWindows().EditPointInTable(point))
        return;
    int x = record.m_Outline[size_t(point)].x;
    int y = record.m_Outline[size_t(point)].y;
    if (KvDocumentWindows().AskPointCoordinates(x, y) && KvDocumentWindows().MovePointWithHandles(record, point, x, y)) {
        record.m_bModified = 1;
        SetModifiedFlag(true);
        SaveUndo(glyph);
    }
    GetActiveEditView()->RefreshGlyphView();
}

void CKivrelDoc::OnPointCorner()
{
    EditCurrentPoint(*this, true, [](CCharData& record, int point) {
        if (!CanMakeCornerPoint(record.m_Outline, point))
            return false;
        record.m_Outline[size_t(point)].flags &= ~PointFlag::Smooth;
        return true;
    });
}

void CKivrelDoc::OnPointSmooth()
{
    EditCurrentPoint(*this, true, [](CCharData& record, int point) {
        return MakeSmoothPoint(record.m_Outline, point);
    });
}

void CKivrelDoc::OnPointContourStart()
{
    EditCurrentPoint(*this, false, [this](CCharData& record, int point) {
        if (!CanMakeContourStart(record.m_Outline, point))
            return false;
        GetActiveEditView()->CommitPointTable();
        MakeContourStart(record.m_Outline, point);
        return true;
    });
}
