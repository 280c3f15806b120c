/*
 * Each command reads its values from the document's m_TransformDialogs and hands runTransform a
 * small function that applies them to the glyph's record. runTransform does the bookkeeping shared
 * by the commands, and only when that function returns true.
 */
#include "editor/TransformCommands.h"

#include "editor/Selection.h"
#include "editor/SelectionTransform.h"
#include "model/KivrelDoc.h"

#include <functional>

namespace {

// Runs the transform on the glyph record and, when it applied, finishes the
// edit the way every outline edit ends.
bool runTransform(CKivrelDoc& doc, int glyph, const std::function<bool(CCharData&)>& transform)
{
    CCharData& record = doc.m_CharData.at(glyph);
    if (!transform(record))
        return false;
    CalcSelectionRect(record);
    record.m_bModified = 1;
    doc.SetModifiedFlag(true);
    // Comes last, so the record already has its new selection rectangle and modified flag when the
    // undo step is saved.
    doc.SaveUndo(glyph);
    return true;
}

} // namespace

bool RunMoveSelectionCommand(CKivrelDoc& doc, int glyph)
{
    const TransformDialogValues& values = doc.m_TransformDialogs;
    return runTransform(doc, glyph, [&values](CCharData& record) {
        int dx = values.moveX, dy = values.moveY;
        // An absolute move gives the place the transform centre should reach: with the centre at x
        // 300 and moveX 500, dx becomes 200.
        if (values.moveAbsolute) {
            dx -= record.m_Edit->m_TransformCenterX;
            dy -= record.m_Edit->m_TransformCenterY;
        }
        if (!MoveSelection(record, dx, dy))
            return false;
        // The centre follows by the same distance, but only once the points have really moved.
        MoveTransformCenter(record, dx, dy);
        return true;
    });
}

bool RunScaleSelectionCommand(CKivrelDoc& doc, int glyph)
{
    TransformDialogValues& values = doc.m_TransformDialogs;
    // The single percentage overwrites both axis values in the document itself, and they stay so
    // even when the scaling is refused.
    if (!values.scaleSeparateAxes)
        values.scaleXPercent = values.scaleYPercent = values.scalePercent;
    return runTransform(doc, glyph, [&values](CCharData& record) {
        return ScaleSelection(record, record.m_Edit->m_TransformCenterX, record.m_Edit->m_TransformCenterY, values.scaleXPercent, 100,
                              values.scaleYPercent, 100);
    });
}

bool RunRotateSelectionCommand(CKivrelDoc& doc, int glyph)
{
    const double angle = doc.m_TransformDialogs.rotateAngle;
    return runTransform(doc, glyph, [angle](CCharData& record) { return RotateSelection(record, angle); });
}

bool RunVerticalSkewCommand(CKivrelDoc& doc, int glyph)
{
    const double angle = doc.m_TransformDialogs.verticalSkewAngle;
    return runTransform(doc, glyph, [angle](CCharData& record) { return SkewSelectionVertically(record, angle); });
}

bool RunHorizontalSkewCommand(CKivrelDoc& doc, int glyph)
{
    const double angle = doc.m_TransformDialogs.horizontalSkewAngle;
    return runTransform(doc, glyph, [angle](CCharData& record) { return SkewSelectionHorizontally(record, angle); });
}
