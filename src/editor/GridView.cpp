/*
 * Shows a glyph's points as rows of numbers and lets the user scroll, select and retype them. The
 * glyph is looked up afresh through the frame's editing view for each paint and edit, so the code
 * copes with there being no frame, document or valid glyph. Input ends in a few shared steps:
 * CommitEdit writes the open cell back, BeginEdit opens another, SelectRow marks the point, and
 * UpdateScrollRange fits the scroll bar and top row to the point count. Scrolling and key moves
 * commit the open cell before they change m_nTopRow, because the cell editor is placed in pixels
 * relative to that row.
 */
#include "editor/GridView.h"

#include "editor/DrawArrow.h"
#include "editor/GlyphFrameLink.h"
#include "editor/KivrelView.h"
#include "editor/SelectionTransform.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"
#include "platform/TabEdit.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGridRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// The fixed-pitch 9-point face of the rows and the cell editor.
QFont tableFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

CGridView::CGridView(QWidget* parent) : CView(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setFont(tableFont());
    const QFontMetrics metrics(font());
    // Column padding and the marker's size are computed from this width, so it is kept at 1 or
    // more.
    m_layout.charWidth = std::max(1, metrics.averageCharWidth());
    m_layout.lineHeight = metrics.height() + metrics.leading();

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    // Dragging the bar must not take the keyboard focus from the table or the cell editor.
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // valueChanged also fires when the table itself sets the bar; only the user's own moves
        // may go on to OnVScroll.
        if (!m_bSettingBar)
            OnVScroll(TableScroll::ThumbTrack, value);
    });

    m_editor = new CTabEdit(this);
    m_editor->setFont(font());
    m_editor->setAlignment(Qt::AlignRight);
    m_editor->setMaxLength(5);
    m_editor->setFrame(true);
    HideEditor();
    m_messageMap.add(CTabEdit::kMoveMessage, [this](uintptr_t key, intptr_t) { return OnEditorKey(unsigned(key)); });
}

// ---- Where things are ----

CGlyphFrameLink* CGridView::FrameLink() const
{
    // The pane need not be a direct child of the frame, so ancestors are tried from the nearest
    // upward. The result is null while the pane sits in no frame, which callers test for.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* link = dynamic_cast<CGlyphFrameLink*>(up))
            return link;
    }
    return nullptr;
}

CKivrelView* CGridView::EditView() const
{
    const CGlyphFrameLink* link = FrameLink();
    return link ? link->GetGlyphView() : nullptr;
}

CKivrelDoc* CGridView::Document() const
{
    return qobject_cast<CKivrelDoc*>(GetDocument());
}

// Null covers three cases at once: no editing view, no document, or a glyph number the document
// rejects. The pointer leads into the document's own record, so use it at once and do not store
// it.
CCharData* CGridView::ShownGlyph() const
{
    const CKivrelView* view = EditView();
    CKivrelDoc* doc = Document();
    if (!view || !doc || !doc->IsValidGlyph(view->m_nGlyph))
        return nullptr;
    return &doc->m_CharData[size_t(view->m_nGlyph)];
}

int CGridView::PointCount() const
{
    const CCharData* glyph = ShownGlyph();
    return glyph ? int(glyph->m_Outline.size()) : 0;
}

int CGridView::NumberColumnWidth() const
{
    return m_layout.NumberColumnWidth(PointCount());
}

int CGridView::GetPreferredWidth() const
{
    return m_layout.ContentWidth(PointCount()) + m_scrollBar->sizeHint().width() + 2;
}

QRect CGridView::CellRect(int row, int column) const
{
    const int h = m_layout.RowHeight();
    const int wn = NumberColumnWidth(), wc = m_layout.CoordinateColumnWidth();
    // The header takes the first row height, hence the + 1. With m_nTopRow 10 and h 15, row 12
    // starts at (12 - 10 + 1) * 15 = 45.
    const int top = (row - m_nTopRow + 1) * h;
    if (column == 0)
        return QRect(0, top, wn, h);
    return QRect(column == 1 ? wn + 1 : wn + wc, top, wc, h);
}

int CGridView::RowAt(QPoint at) const
{
    const int h = m_layout.RowHeight();
    if (at.x() < 0 || at.x() > m_layout.ContentWidth(PointCount()) || at.y() < h)
        return -1;
    // The inverse of CellRect: with h 15 and top row 10, y 45 gives 10 + 3 - 1 = 12. The header
    // was excluded above, so the result is never less than m_nTopRow.
    const int row = m_nTopRow + at.y() / h - 1;
    return row < PointCount() ? row : -1;
}

// ---- Scrolling ----

void CGridView::UpdateScrollRange()
{
    const int n = PointCount();
    // paintEvent compares this with the current count to notice points added or removed elsewhere.
    m_nRangeCount = n;
    m_nTopRow = n > 0 ? ClampTopRow(m_nTopRow, n, m_nVisibleRows) : 0;
    // Without this guard setRange and setValue could call back into OnVScroll, which commits and
    // closes the cell being edited.
    m_bSettingBar = true;
    // The bar's value is the top row, so 20 points with 8 visible rows give the range 0 to 12.
    m_scrollBar->setRange(0, std::max(0, n - m_nVisibleRows));
    m_scrollBar->setPageStep(std::max(1, m_nVisibleRows));
    m_scrollBar->setValue(m_nTopRow);
    m_bSettingBar = false;
    update();
}

void CGridView::OnVScroll(int action, int position)
{
    const int n = PointCount();
    if (!Document() || !FrameLink() || !EditView() || n == 0 || action > TableScroll::Bottom)
        return;
    const int next = ScrolledTopRow(m_nTopRow, action, position, n, m_nVisibleRows);
    // The editor would stay at its old pixels over a different row, so it is committed and put
    // away before the top row moves. Committing may also run UpdateScrollRange, which sets
    // m_nTopRow itself; the new value is therefore assigned afterwards.
    CommitEdit(true);
    m_nTopRow = next;
    m_bSettingBar = true;
    m_scrollBar->setValue(m_nTopRow);
    m_bSettingBar = false;
    update();
}

void CGridView::EnsureRowVisible(int row)
{
    const int top = TopRowShowing(row, m_nTopRow, m_nVisibleRows);
    if (top == m_nTopRow)
        return;
    m_nTopRow = top;
    UpdateScrollRange();
}

// ---- Editing ----

void CGridView::HideEditor()
{
    // The cleared text is what disarms a closed editor: m_nEditRow keeps its old value, but
    // CommitEdit ignores an empty cell. The widget is parked outside the pane, and BeginEdit gives
    // it a real position again.
    m_editor->clear();
    m_editor->setGeometry(-100, -100, 1, 1);
    m_bEditing = false;
}

// Does not write back a cell that is already open, since setText replaces its number. Call
// CommitEdit first, as the callers here do.
void CGridView::BeginEdit(int row, bool xColumn)
{
    const CCharData* glyph = ShownGlyph();
    if (!glyph || row < 0 || row >= int(glyph->m_Outline.size()))
        return;
    const int h = m_layout.RowHeight();
    const int wn = NumberColumnWidth(), wc = m_layout.CoordinateColumnWidth();
    m_editor->setGeometry(xColumn ? wn + 1 : wn + wc, h * (row - m_nTopRow + 1) + 1, wc, h);
    const CGlyphPoint& point = glyph->m_Outline[size_t(row)];
    m_editor->setText(QString::number(xColumn ? point.x : point.y));
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
    m_nEditRow = row;
    m_bEditX = xColumn;
    m_bEditing = true;
}

void CGridView::CommitEdit(bool hide)
{
    CCharData* glyph = ShownGlyph();
    const QString text = m_editor->text();
    // The row is checked again because the outline may have become shorter while the cell was
    // open.
    if (glyph && !text.isEmpty() && m_nEditRow >= 0 && m_nEditRow < int(glyph->m_Outline.size())) {
        const CGlyphPoint& point = glyph->m_Outline[size_t(m_nEditRow)];
        const int current = m_bEditX ? point.x : point.y;
        // Text that yields no number counts as 0 and is applied as such, unlike an empty cell,
        // which leaves the point alone.
        const int value = ParseCellNumber(text).value_or(0);
        // An unchanged number is not written, so merely passing through cells adds no undo steps.
        // After a refusal the editor shows the point's present coordinate again.
        if (value != current && !CommitValue(*glyph, value))
            m_editor->setText(QString::number(current));
    }
    if (hide)
        HideEditor();
}

// A value outside the editing range would not survive the 16-bit point: it
// is refused, and the point stays where it is.
bool CGridView::CommitValue(CCharData& glyph, int value)
{
    if (value < kCellMinimum || value > kCellMaximum)
        return false;
    // Neither pointer is tested: the glyph passed in comes from ShownGlyph, which returns one only
    // when both view and document exist.
    CKivrelView* view = EditView();
    CKivrelDoc* doc = Document();
    const CGlyphPoint& point = glyph.m_Outline[size_t(m_nEditRow)];
    // The coordinate not being edited is passed on unchanged, and exactly one of the two flags in
    // the call is true, for the edited axis.
    const int x = m_bEditX ? value : point.x;
    const int y = m_bEditX ? point.y : value;
    MovePointWithHandles(glyph, m_nEditRow, x, y, m_bEditX, !m_bEditX);
    glyph.m_Edit.Set(&CharEditState::m_CutPiece, {});
    glyph.m_Edit.Set(&CharEditState::m_CutRemainder, {});
    glyph.m_bModified = 1;
    doc->SetModifiedFlag(true);
    // Runs once per accepted number and after the move, so a handle that moves along with its
    // point adds no step of its own.
    doc->SaveUndo(view->m_nGlyph);
    UpdateScrollRange();
    view->viewport()->update();
    return true;
}

// Tab switches between x and y in the same row, while other keys keep the column and let
// RowAfterKey choose the row. If the row stays the same, the number has still been committed and
// the editor remains open.
intptr_t CGridView::OnEditorKey(unsigned key)
{
    if (key == TableKey::Tab) {
        CommitEdit(false);
        BeginEdit(m_nEditRow, !m_bEditX);
        return 0;
    }
    const int old = m_nEditRow;
    CommitEdit(false);
    const int next = RowAfterKey(key, old, PointCount(), m_nVisibleRows);
    if (next != old && PointCount() > 0) {
        // Must come before BeginEdit, which computes the editor's position from m_nTopRow.
        EnsureRowVisible(next);
        BeginEdit(next, m_bEditX);
        SelectRow(next);
        update();
    }
    return 0;
}

void CGridView::SelectRow(int row)
{
    CKivrelView* view = EditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph || row < 0 || row >= int(glyph->m_Outline.size()))
        return;
    for (CGlyphPoint& point : glyph->m_Outline) {
        // Only points that lose the flag are invalidated, so a click repaints small areas of the
        // editing view and not all of it.
        if (point.HasFlag(PointFlag::Selected)) {
            point.flags &= uint16_t(~PointFlag::Selected);
            view->InvalidatePointArea(point.x, point.y);
        }
    }
    CGlyphPoint& chosen = glyph->m_Outline[size_t(row)];
    chosen.flags |= PointFlag::Selected;
    view->InvalidatePointArea(chosen.x, chosen.y);
    if (glyph->m_Edit->m_bSelection) {
        glyph->m_Edit.Set(&CharEditState::m_bSelection, 0);
        view->viewport()->update();
    }
}

// ---- Input ----

void CGridView::mousePressEvent(QMouseEvent* event)
{
    const int row = RowAt(event->position().toPoint());
    // A press off the rows or with another button leaves an open cell as it is.
    if (row < 0 || event->button() != Qt::LeftButton)
        return;
    CommitEdit(true);
    SelectRow(row);
    update();
    setFocus(Qt::MouseFocusReason);
}

void CGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = RowAt(at);
    if (row < 0)
        return;
    // The x and y rectangles share one pixel column at wn + wc; x is tried first and gets it. A
    // double click on the number column matches neither and opens nothing.
    for (int column : {1, 2}) {
        if (CellRect(row, column).contains(at)) {
            CommitEdit(false);
            BeginEdit(row, column == 1);
            SelectRow(row);
            update();
            return;
        }
    }
}

void CGridView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: return OnVScroll(TableScroll::PageUp, 0);
    case Qt::Key_PageDown: return OnVScroll(TableScroll::PageDown, 0);
    case Qt::Key_Home: return OnVScroll(TableScroll::Top, 0);
    case Qt::Key_End: return OnVScroll(TableScroll::Bottom, 0);
    case Qt::Key_Up: return OnVScroll(TableScroll::LineUp, 0);
    case Qt::Key_Down: return OnVScroll(TableScroll::LineDown, 0);
    default: return CView::keyPressEvent(event);
    }
}

// One row per event whatever the wheel's step, so that fine touchpads and
// fast wheels move alike.
void CGridView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta > 0)
        OnVScroll(TableScroll::LineUp, 0);
    else if (delta < 0)
        OnVScroll(TableScroll::LineDown, 0);
    // Accepted even when the vertical delta is 0, so the event does not travel on to a parent
    // widget.
    event->accept();
}

void CGridView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    const int bar = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - bar, 0, bar, height());
    CGlyphFrameLink* link = FrameLink();
    if (!Document() || !link)
        return;
    // Has to precede UpdateScrollRange, which uses the visible row count for both range and
    // clamping.
    m_nVisibleRows = m_layout.VisibleRows(height());
    UpdateScrollRange();
    link->SetPointTableVisible(width() > 0);
    const int preferred = GetPreferredWidth();
    // Snaps the pane to its content. With a preferred width of 150 and a bar of 15, widths from
    // 136 up become 150, while 135 or less stays as dragged. At exactly 150 nothing is requested,
    // so the resize this causes does not repeat itself.
    if (width() > 0 && preferred - bar < width() && width() != preferred)
        link->SetPointTableWidth(preferred);
}

// ---- Painting ----

void CGridView::paintEvent(QPaintEvent*)
{
    const CGlyphFrameLink* link = FrameLink();
    if (!link || !link->IsPointTableVisible())
        return;
    // UpdateScrollRange schedules another paint, but by then the counts agree, so this settles
    // after one round.
    if (PointCount() != m_nRangeCount)
        UpdateScrollRange();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int n = PointCount();
    DrawGrid(painter, n);
    const CCharData* glyph = ShownGlyph();
    if (!glyph)
        return;
    const int h = m_layout.RowHeight();
    // k counts screen rows below the header, and a last row that is only partly visible is drawn
    // too.
    for (int row = m_nTopRow, k = 1; row < n && k * h <= height(); ++row, ++k)
        DrawRow(painter, *glyph, row, k * h);
}

void CGridView::DrawGrid(QPainter& painter, int pointCount)
{
    const int h = m_layout.RowHeight();
    const int wn = m_layout.NumberColumnWidth(pointCount), wc = m_layout.CoordinateColumnWidth();
    const int right = std::min(wn + 2 * wc, width() - m_scrollBar->width());
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(0, 0, right, h, face);
    painter.fillRect(0, h, wn, height() - h, face);
    painter.setPen(kSilver);
    for (int y = 2 * h; y < height(); y += h)
        painter.drawLine(wn, y, right, y);
    painter.drawLine(wn + wc, h, wn + wc, height());
    // Relief between the header cells and down the number column.
    painter.setPen(Qt::black);
    painter.drawLine(0, h - 1, right, h - 1);
    painter.drawLine(wn - 1, 0, wn - 1, height());
    painter.drawLine(wn + wc - 1, 0, wn + wc - 1, h - 1);
    painter.setPen(Qt::white);
    painter.drawLine(wn, 0, wn, h - 2);
    painter.drawLine(wn + wc, 0, wn + wc, h - 2);
    painter.setPen(Qt::black);
    const int textTop = CScreenDpi::ScaleY(2);
    painter.drawText(QRect(wn, textTop, wc, h), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("X"));
    painter.drawText(QRect(wn + wc, textTop, wc, h), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Y"));
}

void CGridView::DrawRow(QPainter& painter, const CCharData& glyph, int row, int top)
{
    const int h = m_layout.RowHeight();
    const int wn = NumberColumnWidth(), wc = m_layout.CoordinateColumnWidth();
    const CGlyphPoint& point = glyph.m_Outline[size_t(row)];
    const int textTop = top + CScreenDpi::ScaleY(2);
    const int pad = m_layout.charWidth / 2;
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, textTop, wn - pad, h), Qt::AlignRight | Qt::AlignTop, QString::number(row + 1));
    painter.drawText(QRect(wn, textTop, wc - pad, h), Qt::AlignRight | Qt::AlignTop, QString::number(point.x));
    painter.drawText(QRect(wn + wc, textTop, wc - pad - 1, h), Qt::AlignRight | Qt::AlignTop,
                     QString::number(point.y));
    DrawKindMarker(painter, point.flags, top + h / 2);
}

void CGridView::DrawKindMarker(QPainter& painter, unsigned flags, int centreY)
{
    const int side = m_layout.charWidth + 1;
    const QRect box(2, centreY - side / 2, side, side);
    const bool selected = flags & PointFlag::Selected;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A contour's first point gets the arrow whatever its other flags, so here only the colour
    // tells whether it is selected.
    if (flags & PointFlag::ContourStart) {
        const QColor colour = selected ? kGridRed : QColor(Qt::black);
        const int x = box.center().x();
        // A downward arrow: a 5-px head at 45 degrees, its shaft 4 px above it.
        DrawArrow(painter, x, box.bottom() - 9, x, box.bottom(), 5, 0.785398163, colour);
    } else {
        const QColor colour = (flags & PointFlag::OnCurve) ? kGridRed : kBlue;
        painter.setPen(colour);
        painter.setBrush(selected ? QBrush(colour) : Qt::NoBrush);
        // On-curve corners are squares; smooth on-curve points and control points are circles,
        // told apart by red and blue. A selected smooth point is thus a filled red circle. The
        // rectangle shrinks by 1 because the pen draws one pixel past its right and bottom edges.
        if ((flags & PointFlag::OnCurve) && !(flags & PointFlag::Smooth))
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        else
            painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}
