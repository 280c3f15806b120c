// The view's hit tests and shape builders: the headless tests of
// editor/PointHitTest.h and editor/ShapeContours.h at the view's zoom and
// resolution, on the glyph it shows.

#include "editor/KivrelView.h"
#include "editor/PointHitTest.h"
#include "editor/ShapeContours.h"
#include "geometry/ViewScale.h"
#include "model/KivrelDoc.h"

// Each method passes the shown glyph to the free function of the same name, with zoom and settings
// where that function needs them. The leading :: is required, since the bare name would find the
// member instead. Without a glyph the tests answer -1, HandleCode::None or false, and the shape
// builders do nothing.
int CKivrelView::HitTestPoint(QPoint cursor, int a, int b) const
{
    const CCharData* record = ShownRecord();
    return record ? ::HitTestPoint(record->m_Outline, m_geom.zoom, cursor, {a, b}) : -1;
}

int CKivrelView::GetSelectToolCursor(QPoint cursor, bool rotateBox)
{
    const CCharData* record = ShownRecord();
    const CKivrelDoc* doc = GetKivrelDoc();
    if (!record || !doc)
        return HandleCode::None;
    const SelectToolCursor result = ::GetSelectToolCursor(*record, ViewScale::OnScreen(m_geom.zoom), cursor,
                                                          rotateBox, doc->m_Settings.bEnableInternalClickSelRect != 0);
    // The handle type is optional: when the test gives none, m_nHandleType keeps its earlier
    // value, while the cursor is returned either way.
    if (result.handleType)
        m_nHandleType = *result.handleType;
    return result.cursorId;
}

void CKivrelView::AddRectangleContour(int x1, int y1, int x2, int y2)
{
    if (CCharData* record = ShownRecord())
        ::AddRectangleContour(*record, x1, y1, x2, y2);
}

void CKivrelView::AddEllipseContour(int x1, int y1, int x2, int y2)
{
    if (CCharData* record = ShownRecord())
        ::AddEllipseContour(*record, x1, y1, x2, y2);
}

bool CKivrelView::ClearCurveConversionMarks()
{
    CCharData* record = ShownRecord();
    return record && ::ClearCurveConversionMarks(*record);
}
