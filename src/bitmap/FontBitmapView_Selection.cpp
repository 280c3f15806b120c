// The paint view's two selection tools: a press inside the floating
// selection moves it, elsewhere it drops it and starts a new outline; the
// release lifts the pixels. A lifted selection costs one undo step however
// often it is moved.

#include "bitmap/FontBitmapView.h"

#include "bitmap/BitmapSelection.h"
#include "bitmap/FontBitmapDoc.h"

#include <QPainter>

namespace {

// Carries a selection from the press to the drop, with its state shared between two objects. The
// view keeps the gesture, the lasso and the free-form mask, while the document keeps the floating
// pixels, their rectangle and the flag that says they float. SelectionPress chooses between moving
// and outlining, SelectionDrag updates the rectangle or lasso, and SelectionRelease records the
// move or lifts the pixels. The rectangle also serves as the marquee during a drag, before
// anything floats.
constexpr int kMoveCursor = 283;
// A rectangle drag shorter than this in either direction, in screen pixels,
// selects nothing.
constexpr int kMinimumDrag = 2;

} // namespace

bool CFontBitmapView::CommitSelection(const CDib& source, CDib& target) const
{
    const CFontBitmapDoc* doc = GetDocument();
    if (!doc || !doc->m_bSelection || source.IsEmpty())
        return false;
    // The mask is passed only for a free-form selection, as m_dibMask may still hold the shape of
    // an earlier lasso when a rectangle floats.
    DropSelection(source, target, doc->m_rcSelection, m_bTransparent, m_bFreeForm ? &m_dibMask : nullptr);
    return true;
}

void CFontBitmapView::CommitSelection()
{
    // Leaves m_bSelection set. The caller has to clear it, or the dropped pixels would go on being
    // treated as floating.
    if (CFontBitmapDoc* doc = GetDocument())
        CommitSelection(doc->m_dibSelection, doc->m_dib);
}

bool CFontBitmapView::SelectionPress(QPoint logical)
{
    CFontBitmapDoc* doc = GetDocument();
    m_ptSelectionPress = logical;
    m_bSelectionCapture = true;
    if (m_hcurCurrent == kMoveCursor && doc->m_bSelection) {
        // Each drag step offsets this saved rectangle by the full distance from the press, so
        // rounding to whole pixels does not build up.
        m_rcMoveStart = doc->m_rcSelection;
        m_bMovingSelection = true;
        return true;
    }
    // The newest undo entry already shows the dropped picture.
    CommitSelection();
    // Cleared after the drop above, which does nothing once the flag is false.
    doc->m_bSelection = false;
    m_bMovingSelection = false;
    m_bMarquee = true;
    // Must follow the drop, which reads the old value to decide on the mask. Set earlier, a
    // floating rectangle would be dropped through a lasso's mask.
    m_bFreeForm = m_nTool == FreeFormSelect;
    m_aLasso.clear();
    if (m_bFreeForm)
        m_aLasso.push_back(Mapping().PixelOf(logical));
    else
        doc->m_rcSelection = QRect(Mapping().PixelOf(logical), QSize(1, 1));
    RefreshCanvas();
    return true;
}

void CFontBitmapView::SelectionDrag(QPoint logical)
{
    CFontBitmapDoc* doc = GetDocument();
    const QPoint pixel = Mapping().PixelOf(logical);
    if (m_bMovingSelection)
        doc->m_rcSelection = MovedSelectionRect(m_rcMoveStart, logical - m_ptSelectionPress, m_nZoom);
    else if (m_bFreeForm)
        m_aLasso.push_back(pixel);
    else
        doc->m_rcSelection = QRect(Mapping().PixelOf(m_ptSelectionPress), pixel).normalized();
    RefreshCanvas();
}

void CFontBitmapView::SelectionRelease(QPoint logical)
{
    m_bSelectionCapture = false;
    if (m_bMovingSelection) {
        m_bMovingSelection = false;
        RecordSelectionMove();
    } else {
        m_bMarquee = false;
        if (m_bFreeForm)
            ReleaseFreeFormSelection();
        else
            ReleaseRectSelection(logical);
    }
    RefreshCanvas();
}

void CFontBitmapView::RecordSelectionMove()
{
    CFontBitmapDoc* doc = GetDocument();
    // The pixels are dropped into a copy for the undo entry; the document's own image does not
    // receive them while they still float.
    CDib placed(doc->m_dib);
    CommitSelection(doc->m_dibSelection, placed);
    // Lifting sets the flag, so the first move adds an entry and later ones overwrite it. Three
    // moves of one selection make one push and two replacements.
    if (m_bMoveUnrecorded) {
        m_bMoveUnrecorded = false;
        doc->PushUndoSnapshot(placed);
    } else {
        doc->ReplaceLastSnapshot(placed);
    }
}

void CFontBitmapView::ReleaseRectSelection(QPoint logical)
{
    CFontBitmapDoc* doc = GetDocument();
    const QPoint delta = logical - m_ptSelectionPress;
    // Either direction alone is enough to reject the drag: a distance of (40, 1) selects nothing.
    if (std::abs(delta.x()) < kMinimumDrag || std::abs(delta.y()) < kMinimumDrag)
        return;
    const QRect rect = DraggedSelectionRect(Mapping().PixelOf(m_ptSelectionPress), Mapping().PixelOf(logical),
                                            doc->m_dib.Width(), doc->m_dib.Height());
    // A drag that meets no pixel selects nothing and leaves the image alone.
    if (!LiftRectSelection(doc->m_dib, doc->m_dibSelection, rect))
        return;
    // Set only after a successful lift; on the early returns the selection stays off, as
    // SelectionPress left it.
    doc->m_rcSelection = rect;
    doc->m_bSelection = true;
    m_bMoveUnrecorded = true;
}

void CFontBitmapView::ReleaseFreeFormSelection()
{
    CFontBitmapDoc* doc = GetDocument();
    QRect rect;
    if (!LiftFreeFormSelection(doc->m_dib, doc->m_dibSelection, m_dibMask, rect, m_aLasso))
        return;
    doc->m_rcSelection = rect;
    doc->m_bSelection = true;
    m_bMoveUnrecorded = true;
}

void CFontBitmapView::PaintMarquee(QPainter& painter) const
{
    const CFontBitmapDoc* doc = GetDocument();
    if (!m_bMarquee || !doc)
        return;
    const int z = m_nZoom;
    // One image pixel in logical units, at least 1. At 400% it is 4, and pixel 10 has its centre
    // at 40 + 2 = 42.
    const int p = std::max(z / 100, 1);
    auto centre = [&](QPoint pixel) { return DevicePointOf({pixel.x() * z / 100 + p / 2, pixel.y() * z / 100 + p / 2}); };
    painter.save();
    // XOR with white inverts what lies beneath, so the line shows on black and on white alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    if (m_bFreeForm) {
        painter.setPen(QPen(Qt::white, p));
        QPolygon line;
        for (const QPoint& pixel : m_aLasso)
            line << centre(pixel);
        painter.drawPolyline(line);
    } else {
        QPen dashed(Qt::white, p, Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths count in pen widths, so dashes and gaps grow with the zoom.
        dashed.setDashPattern({2.0, 2.0});
        painter.setPen(dashed);
        const QRect& r = doc->m_rcSelection;
        // The y axis is flipped between pixels and device, so the two corners arrive upside down
        // and need normalizing.
        painter.drawRect(QRect(centre(r.topLeft()), centre(r.bottomRight())).normalized());
    }
    painter.restore();
}
