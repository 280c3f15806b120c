// The transform commands of the selection's pop-up menus: each fills its
// dialog from the values the document remembers, and after OK stores them
// back and runs the transform (editor/TransformCommands.h), which refuses a
// result outside the edit range without recording anything; the user is
// then told why nothing moved.

#include "editor/KivrelView.h"
#include "editor/SelectRangeDialogs.h"
#include "editor/SelectionTransform.h"
#include "editor/TransformCommands.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

#include <cmath>

namespace {

// A transform the command refused left the outline as it was: say why.
bool ranOrTold(bool applied)
{
    if (!applied)
        KvMessageBox(QStringLiteral("値が有効範囲内にありません。"), MB_ICONWARNING);
    return applied;
}

// The angle dialogs share one shape: the remembered angle in, the new one
// out; an angle too small to turn anything runs nothing.
template <class Dialog>
bool runAngleCommand(CKivrelDoc& doc, int glyph, double& remembered, bool (*command)(CKivrelDoc&, int))
{
    Dialog dialog;
    dialog.m_dAngle = remembered;
    if (dialog.DoModal() != IDOK)
        return false;
    remembered = dialog.m_dAngle;
    return std::abs(remembered) >= 1e-11 && ranOrTold(command(doc, glyph));
}

} // namespace

void CKivrelView::OnTransformCenter()
{
    CCharData* record = ShownRecord();
    if (!record)
        return;
    const std::array<QPoint, 9> anchors = GetSelectionAnchorPoints(record->m_Edit->m_rcSelection);
    const QPoint centre(record->m_Edit->m_TransformCenterX, record->m_Edit->m_TransformCenterY);
    CSelectRangeCenterDlg dialog;
    dialog.m_X = centre.x();
    dialog.m_Y = centre.y();
    dialog.m_nChoice = int(std::find(anchors.begin(), anchors.end(), centre) - anchors.begin());
    if (dialog.DoModal() != IDOK)
        return;
    const QPoint chosen = dialog.m_nChoice >= 0 && dialog.m_nChoice < 9 ? anchors[size_t(dialog.m_nChoice)]
                                                                        : QPoint(dialog.m_X, dialog.m_Y);
    record->m_Edit.Write().m_TransformCenterX = chosen.x();
    record->m_Edit.Write().m_TransformCenterY = chosen.y();
    viewport()->update();
}

void CKivrelView::OnTransformScale()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (!ShownRecord())
        return;
    TransformDialogValues& values = doc->m_TransformDialogs;
    CSelectRangeZoom dialog;
    dialog.m_nAspectMode = values.scaleSeparateAxes ? 1 : 0;
    dialog.m_nPercent = unsigned(values.scalePercent);
    dialog.m_nXPercent = unsigned(values.scaleXPercent);
    dialog.m_nYPercent = unsigned(values.scaleYPercent);
    if (dialog.DoModal() != IDOK)
        return;
    values.scaleSeparateAxes = dialog.m_nAspectMode != 0;
    values.scalePercent = int(dialog.m_nPercent);
    values.scaleXPercent = int(dialog.m_nXPercent);
    values.scaleYPercent = int(dialog.m_nYPercent);
    if (ranOrTold(RunScaleSelectionCommand(*doc, m_nGlyph)))
        viewport()->update();
}

void CKivrelView::OnTransformRotate()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (ShownRecord() && runAngleCommand<CSelectRangeRotateDlg>(*doc, m_nGlyph, doc->m_TransformDialogs.rotateAngle,
                                                                RunRotateSelectionCommand))
        viewport()->update();
}

void CKivrelView::OnTransformVerticalSkew()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (ShownRecord() && runAngleCommand<CSelectRangeUpDownDlg>(*doc, m_nGlyph, doc->m_TransformDialogs.verticalSkewAngle,
                                                                RunVerticalSkewCommand))
        viewport()->update();
}

void CKivrelView::OnTransformHorizontalSkew()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (ShownRecord() && runAngleCommand<CSelectRangeLeftRightDlg>(
                             *doc, m_nGlyph, doc->m_TransformDialogs.horizontalSkewAngle, RunHorizontalSkewCommand))
        viewport()->update();
}

void CKivrelView::OnTransformMove()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (!ShownRecord())
        return;
    TransformDialogValues& values = doc->m_TransformDialogs;
    CSelectRangeMove dialog;
    dialog.m_X = values.moveX;
    dialog.m_Y = values.moveY;
    dialog.m_nMode = values.moveAbsolute ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    values.moveX = dialog.m_X;
    values.moveY = dialog.m_Y;
    values.moveAbsolute = dialog.m_nMode != 0;
    if (ranOrTold(RunMoveSelectionCommand(*doc, m_nGlyph)))
        viewport()->update();
}
