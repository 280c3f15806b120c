/*
 * Runs the character table as a modal glyph picker. A mouse press goes through PickAt, which turns
 * the point into a cell, the cell into a glyph with PickGlyphOfCell, and toggles that glyph in
 * m_pickedGlyphs. DrawPickMarks uses the same cell-to-glyph mapping, so marks and clicks agree on
 * what a cell stands for. OK and a double click filter the picks with FinishPicking, then
 * EndModalLoop records the result and leaves the event loop that RunModalLoop started. m_bEnded
 * decides what a close request means: before it is set, closing only cancels the loop; afterwards
 * the window really closes.
 */
#include "chartable/SelectGlyphTableWnd.h"

#include "chartable/CharTableDialogBar.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A linear search, because clicks append to the picked list and it does not stay sorted; a binary
// search could miss entries.
bool Contains(const std::vector<uint16_t>& glyphs, uint16_t glyph)
{
    return std::find(glyphs.begin(), glyphs.end(), glyph) != glyphs.end();
}

} // namespace

SelectGlyphTableWnd::SelectGlyphTableWnd(CKivrelDoc* document, bool vertical, std::vector<uint16_t> picked,
                                         std::vector<uint16_t> excluded)
    : CCharTableWnd(document, nullptr, PickerMode{true, !vertical}),
      m_excludedGlyphs(std::move(excluded)), m_pickedGlyphs(std::move(picked)), m_bVertical(vertical)
{
    // A window of its own above the others, not a tool window of the main
    // frame; RunModalLoop hands it to the window that asks.
    setParent(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    // An accepted close destroys the object, so the picks have to be read before close() is
    // called. The window survives the close box because closeEvent ignores the first close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("グリフ選択"));
    AddButtonRow();
    m_nPickCodeKind = m_layout.m_nCodeKind;
    m_dialogBar->settingsButton()->setEnabled(false);
    m_dialogBar->anotherWindowBox()->setEnabled(false);
    // Sorting makes front() the lowest glyph index: initial picks 40, 12, 33 bring the table to
    // glyph 12. Later clicks append without sorting again.
    std::sort(m_pickedGlyphs.begin(), m_pickedGlyphs.end());
    // PickAt and DrawPickMarks look glyphs up here with a binary search, so this list has to stay
    // sorted.
    std::sort(m_excludedGlyphs.begin(), m_excludedGlyphs.end());
    if (!m_pickedGlyphs.empty())
        GoToGlyph(m_pickedGlyphs.front());
}

SelectGlyphTableWnd::~SelectGlyphTableWnd()
{
    // If the window is destroyed while RunModalLoop is still waiting, this makes its loop return.
    // m_loop is null at other times, so no finished loop is touched.
    if (m_loop)
        m_loop->exit(IDCANCEL);
}

void SelectGlyphTableWnd::AddButtonRow()
{
    auto* column = qobject_cast<QVBoxLayout*>(m_dialogBar->layout());
    auto* row = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), m_dialogBar);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), m_dialogBar);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    row->addStretch(1);
    if (column)
        column->insertLayout(1, row);
    // The bar's height is fixed, so it has to be set again to make room for the added row. The
    // grid origin, columns, rows and scroll bars are then recomputed for the new height.
    m_dialogBar->setFixedHeight(m_dialogBar->sizeHint().height());
    // The picks are filtered before the result is recorded, so a caller that gets IDOK reads the
    // filtered list. Cancel leaves the list as clicked.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        FinishPicking();
        EndModalLoop(IDOK);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { EndModalLoop(IDCANCEL); });
    CalcGridOrigin();
    m_layout.CalcColumns(TableRect().width());
    m_layout.CalcRowCount();
    UpdateScrollBars();
}

// ---- The modal loop ----

int SelectGlyphTableWnd::RunModalLoop(QWidget* caller)
{
    // The caller is usually a dialog that is itself modal: a window outside
    // it would get no input at all. As the caller's own window, modal to it,
    // the picker takes the input and keeps the caller (disabling the caller
    // instead would disable its child window with it).
    if (caller)
        setParent(caller->window(), windowFlags());
    // Qt applies a change of modality only when a window is shown, so this has to come before the
    // window appears. Without a caller the picker blocks every other window of the application.
    setWindowModality(caller ? Qt::WindowModal : Qt::ApplicationModal);
    ShowAtSavedPlacement();
    // EndModalLoop may already have run, with no loop to exit. Entering one now would wait for an
    // exit that has already been asked for.
    if (m_bEnded)
        return m_nResult;
    QEventLoop loop;
    m_loop = &loop;
    // Becomes null when the window is destroyed, so the code after exec() can tell whether members
    // may still be touched.
    const QPointer<SelectGlyphTableWnd> alive(this);
    const int result = loop.exec();
    // A window taken down while the loop ran (its font closed) answers Cancel.
    if (!alive)
        return IDCANCEL;
    // The loop is a local of this call. A pointer left behind would be used by the destructor or
    // by a later EndModalLoop.
    m_loop = nullptr;
    m_nResult = result;
    return m_nResult;
}

void SelectGlyphTableWnd::EndModalLoop(int result)
{
    // The result and the flag are stored even when no loop runs, which is what RunModalLoop tests
    // after showing the window. The window stays visible; closing it is left to the caller.
    m_nResult = result;
    m_bEnded = true;
    if (m_loop)
        m_loop->exit(result);
}

void SelectGlyphTableWnd::closeEvent(QCloseEvent* event)
{
    if (m_bEnded) {
        CCharTableWnd::closeEvent(event);
        return;
    }
    // The close box cancels; the caller closes the window when it has read the result.
    event->ignore();
    EndModalLoop(IDCANCEL);
}

// ---- Picking ----

uint16_t SelectGlyphTableWnd::PickGlyphOfCell(int column, int row) const
{
    if (!m_pDoc || !m_layout.CellHasGlyph(column, row))
        return 0xFFFF;
    const CharTableCell cell = m_layout.CellAt(column, row);
    if (!cell.present)
        return 0xFFFF;
    // In vertical display the cell already carries its glyph, so no code lookup is needed.
    if (m_layout.m_bDispVert && !m_layout.m_bDrawTextFileChar)
        return cell.glyph;
    // Cells filled from a text file are looked up as Unicode, whatever code kind the table is set
    // to.
    const bool text = m_layout.m_bDrawTextFileChar;
    const int kind = text ? CodeKind::Unicode : m_layout.m_nCodeKind;
    // A CID serves directly as the glyph index: 633 gives glyph 633. Zero is refused, and so is
    // 0xFFFF or more, since the result has 16 bits and 0xFFFF means none.
    if (kind == CodeKind::Cid)
        return cell.code == 0 || cell.code >= 0xFFFF ? uint16_t(0xFFFF) : uint16_t(cell.code);
    if (!text && !m_layout.IsPerCellMode() && kind == CodeKind::Unicode && cell.code < 32)
        return 0xFFFF;
    uint16_t glyph = m_pDoc->GetGlyphIndex(cell.code, cell.selector, kind, m_bVertical ? 1 : 0);
    // A vertical picker asks for the vertical form first; a character without one can still be
    // picked by its ordinary glyph.
    if (glyph == 0xFFFF && m_bVertical)
        glyph = m_pDoc->GetGlyphIndex(cell.code, cell.selector, kind, 0);
    return glyph;
}

bool SelectGlyphTableWnd::PickAt(int x, int y, bool testOnly)
{
    int column = 0;
    int row = 0;
    if (!m_pDoc || !m_layout.CellFromPoint(x, y, column, row))
        return false;
    const uint16_t glyph = PickGlyphOfCell(column, row);
    if (glyph == 0xFFFF)
        return false;
    // The picked list is searched before the excluded one, so a glyph the caller passed in both
    // can be removed but not added again. Toggling works on the glyph, so several cells showing
    // the same glyph change together.
    const auto picked = std::find(m_pickedGlyphs.begin(), m_pickedGlyphs.end(), glyph);
    if (picked != m_pickedGlyphs.end()) {
        if (!testOnly) {
            m_pickedGlyphs.erase(picked);
            update();
        }
        return true;
    }
    if (std::binary_search(m_excludedGlyphs.begin(), m_excludedGlyphs.end(), glyph))
        return false;
    if (!testOnly) {
        m_pickedGlyphs.push_back(glyph);
        update();
    }
    return true;
}

void SelectGlyphTableWnd::FinishPicking()
{
    // Only Shift-JIS and JIS tables filter; with any other code kind, or with text-file characters
    // shown, the picks stay as they are.
    const int kind = m_layout.m_nCodeKind;
    if (!m_pDoc || m_layout.m_bDrawTextFileChar || (kind != CodeKind::ShiftJis && kind != CodeKind::Jis))
        return;
    const int fontKind = m_layout.FontKind();
    std::vector<uint16_t> kept;
    for (uint16_t glyph : m_pickedGlyphs) {
        uint32_t code = 0;
        uint32_t selector = 0;
        m_pDoc->GetGlyphUnicodeAndSelector(glyph, code, selector);
        if (selector != 0 || code == 0)
            continue;
        // The glyph's Unicode value is converted to the table's own code, and 0 means it has none
        // there. Survivors keep the order in which they were picked.
        const uint32_t named = kind == CodeKind::ShiftJis ? ConvertCodeToSJIS(code, CodeKind::Unicode, fontKind)
                                                          : ConvertCodeToJIS(code, CodeKind::Unicode, fontKind);
        if (named != 0)
            kept.push_back(glyph);
    }
    m_pickedGlyphs = std::move(kept);
}

void SelectGlyphTableWnd::OnCodeKindChanged()
{
    m_nPickCodeKind = m_layout.m_nCodeKind;
    // The list may be unsorted by now, so the lowest glyph is searched for instead of taking the
    // front.
    if (!m_pickedGlyphs.empty())
        GoToGlyph(*std::min_element(m_pickedGlyphs.begin(), m_pickedGlyphs.end()));
}

// ---- Input ----

void SelectGlyphTableWnd::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    int column = -1;
    int row = -1;
    m_layout.CellFromPoint(at.x(), at.y(), column, row);
    // The second press of a double click on the same cell only leads to the
    // double click: the first click's toggle stands.
    const bool secondOfDouble = m_lastPressTime != 0 && QPoint(column, row) == m_lastPressCell
        && event->timestamp() - m_lastPressTime <= ulong(QApplication::doubleClickInterval());
    // Zero means there is no press to pair with, hence the minimum of 1. With a 400 ms interval,
    // presses on one cell at 1000 and 1200 toggle once; the second resets the time to 0, so a
    // press at 1300 toggles again.
    m_lastPressTime = secondOfDouble ? 0 : std::max<ulong>(1, event->timestamp());
    m_lastPressCell = QPoint(column, row);
    if (!secondOfDouble)
        PickAt(at.x(), at.y(), false);
}

void SelectGlyphTableWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only a test, so the picks stay as the single click left them. On an empty or excluded cell
    // the double click does not finish the picker.
    if (!PickAt(event->position().toPoint().x(), event->position().toPoint().y(), true))
        return;
    FinishPicking();
    EndModalLoop(IDOK);
}

void SelectGlyphTableWnd::keyPressEvent(QKeyEvent* event)
{
    // Swallowed here, so the table's own key handling does not see M.
    if (event->key() == Qt::Key_M) {
        event->accept();
        return;
    }
    CCharTableWnd::keyPressEvent(event);
}

// The empty override keeps the table's context menu from opening in the picker.
void SelectGlyphTableWnd::contextMenuEvent(QContextMenuEvent*)
{
}

// ---- Marks ----

void SelectGlyphTableWnd::DrawTable(QPainter& painter)
{
    // The table is drawn first so that the marks lie on top of the glyphs. List mode gets no
    // marks.
    CCharTableWnd::DrawTable(painter);
    if (m_pDoc && !m_layout.m_bListMode)
        DrawPickMarks(painter);
}

void SelectGlyphTableWnd::DrawPickMarks(QPainter& painter)
{
    const int w = m_layout.m_nCellWidth;
    const int h = m_layout.m_nCellHeight;
    // The strokes scale with the cell: height 48 gives a red pen of 8 and a grey one of 4, while
    // height 18 falls back to 4 and 2.
    const int penWidth = std::max(4, h / 6);
    const QPen red(QColor(255, 0, 0), penWidth);
    const QPen grey(QColor(128, 128, 128), penWidth / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, m_bAntialias);
    ForEachVisibleCell([&](int column, int row, const CharTableCell& cell) {
        if (!cell.present)
            return;
        const uint16_t glyph = PickGlyphOfCell(column, row);
        if (glyph == 0xFFFF)
            return;
        const int x = m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * w;
        const int y = GlyphBandTop(row);
        // The excluded list is tested first, so a glyph in both lists shows the cross and not the
        // check mark.
        if (std::binary_search(m_excludedGlyphs.begin(), m_excludedGlyphs.end(), glyph)) {
            painter.setPen(grey);
            painter.drawLine(QPointF(x + 0.1 * w, y + 0.1 * h), QPointF(x + 0.9 * w, y + 0.9 * h));
            painter.drawLine(QPointF(x + 0.1 * w, y + 0.9 * h), QPointF(x + 0.9 * w, y + 0.1 * h));
        } else if (Contains(m_pickedGlyphs, glyph)) {
            painter.setPen(red);
            // In a 48 by 48 cell the check mark runs from (8, 24) down to (16, 40) and up to (40,
            // 8), relative to the cell's corner.
            painter.drawPolyline(QPolygon({QPoint(x + w / 6, y + h / 2), QPoint(x + w / 3, y + 5 * h / 6),
                                           QPoint(x + 5 * w / 6, y + h / 6)}));
        }
    });
    painter.restore();
}
