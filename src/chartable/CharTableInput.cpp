// The character table's navigation and input: scroll bars, wheels, keys,
// clicks on cells and their corner marks, dropped text files, and the
// entry points that move the table to a glyph.

#include "chartable/CharTableWnd.h"

#include "chartable/CharTableDialogBar.h"
#include "chartable/FontWindowActivation.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

// ---- Entry points ----

bool CCharTableWnd::AddCreatedChar(int codeKind, uint32_t code, int vertical)
{
    return m_layout.AddCreatedChar(codeKind, code, vertical != 0);
}

bool CCharTableWnd::RemoveCreatedChar(uint16_t glyph)
{
    return m_layout.RemoveCreatedChar(glyph);
}

void CCharTableWnd::RefreshLayout()
{
    // Only a table limited to created characters gains or loses cells when one is added or
    // removed.
    if (!m_layout.m_bDispOnlyCreatedChar)
        return;
    if (m_layout.m_bListMode) {
        BuildListItems(true, -1);
        InvalidateCarousel();
        return;
    }
    // Each step uses the one before: the width gives the columns, the text is laid out in those
    // columns, and the row count that follows sets the scroll bars.
    m_layout.CalcColumns(TableRect().width());
    if (m_layout.m_bDrawTextFileChar)
        m_layout.LayoutText();
    m_layout.CalcRowCount();
    UpdateScrollBars();
}

// Scrolls the table to a glyph by turning it into a code of the table's own kind. A glyph with no
// such code leaves the position as it is; list mode has its own path.
void CCharTableWnd::GoToGlyph(uint16_t glyph)
{
    if (m_pDoc && m_listCtrl) {
        GoToListGlyph(glyph);
        return;
    }
    if (!m_pDoc || m_layout.m_nVisibleRows == 0)
        return;
    uint32_t unicode = m_pDoc->GlyphToUnicode(glyph);
    // A glyph without a direct code may still belong to a variation sequence, which supplies the
    // base character to scroll to.
    if (unicode == 0) {
        uint32_t selector = 0;
        m_pDoc->GetGlyphUnicodeAndSelector(glyph, unicode, selector);
    }
    const int kind = m_layout.m_nCodeKind;
    const int fontKind = m_layout.FontKind();
    if (m_layout.m_bDrawTextFileChar || kind == CodeKind::Unicode) {
        if (unicode != 0)
            m_layout.ScrollToCode(unicode);
    } else if (kind == CodeKind::ShiftJis || kind == CodeKind::Jis) {
        const uint32_t code = kind == CodeKind::ShiftJis ? ConvertCodeToSJIS(unicode, CodeKind::Unicode, fontKind)
                                                         : ConvertCodeToJIS(unicode, CodeKind::Unicode, fontKind);
        if (code != 0)
            m_layout.ScrollToCode(code);
    } else if (kind == CodeKind::Cid) {
        m_layout.ScrollToCode(m_pDoc->CidOfGlyph(glyph));
    }
    UpdateScrollBars();
    SyncRangeCombo();
    update();
}

void CCharTableWnd::GoToActiveViewGlyph()
{
    if (!m_pDoc)
        return;
    if (const CGlyphViewLink* view = m_pDoc->GetActiveEditView())
        GoToGlyph(uint16_t(view->GetShownGlyph()));
}

// ---- Scrolling ----

void CCharTableWnd::SetTopRow(int row)
{
    // The row is clamped first so that the bar gets the row really shown, and the blocker keeps
    // setValue from coming back as another scroll. Repainting is left to the caller.
    m_layout.m_nTopRow = row;
    m_layout.ClampTopRow();
    const QSignalBlocker block(m_vBar);
    m_vBar->setValue(m_layout.m_nTopRow);
    SyncRangeCombo();
}

void CCharTableWnd::ScrollRows(int rows)
{
    if (m_vBar->maximum() == 0 && m_layout.m_nVisibleRows == 0)
        return;
    const int before = m_layout.m_nTopRow;
    SetTopRow(before + rows);
    if (m_layout.m_nTopRow != before)
        update();
}

void CCharTableWnd::OnVerticalAction(int action)
{
    // At least one row, so that paging still moves when no whole row fits.
    const int page = std::max(1, m_layout.m_nVisibleRows);
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        ScrollRows(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        ScrollRows(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        ScrollRows(page);
        break;
    case QAbstractSlider::SliderPageStepSub:
        ScrollRows(-page);
        break;
    case QAbstractSlider::SliderToMinimum:
        // Moving by the full row count overshoots on purpose; SetTopRow clamps it to the first or
        // last position.
        ScrollRows(-m_layout.m_nRowCount);
        break;
    case QAbstractSlider::SliderToMaximum:
        ScrollRows(m_layout.m_nRowCount);
        break;
    case QAbstractSlider::SliderMove: {
        // Dragging the thumb repaints at once only in live mode (Shift turns it round).
        const bool live = m_settings.bViewWhenScroll != QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        // While the action is being handled the bar's value is still the old one; the slider
        // position already holds the new one.
        m_layout.m_nTopRow = m_vBar->sliderPosition();
        m_layout.ClampTopRow();
        SyncRangeCombo();
        if (live)
            update();
        else if (!m_layout.m_bDrawTextFileChar)
            ShowThumbPopup();
        break;
    }
    default:
        break;
    }
    // The bar moves itself after the action; it must show the table's row.
    m_vBar->setSliderPosition(m_layout.m_nTopRow);
}

void CCharTableWnd::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Each event moves one step however large its delta, and the vertical direction wins when both
    // are present.
    if (delta.y() != 0) {
        if (m_vBar->maximum() > 0)
            ScrollRows(delta.y() < 0 ? 1 : -1);
    } else if (delta.x() != 0 && m_hBar->maximum() > 0) {
        m_hBar->setValue(m_hBar->value() + (delta.x() < 0 ? 1 : -1));
    }
    event->accept();
}

void CCharTableWnd::keyPressEvent(QKeyEvent* event)
{
    const int page = std::max(1, m_layout.m_nVisibleRows);
    switch (event->key()) {
    case Qt::Key_PageUp:
        ScrollRows(-page);
        break;
    case Qt::Key_PageDown:
        ScrollRows(page);
        break;
    case Qt::Key_Home:
        ScrollRows(-m_layout.m_nRowCount);
        break;
    case Qt::Key_End:
        ScrollRows(m_layout.m_nRowCount);
        break;
    case Qt::Key_Up:
        ScrollRows(-1);
        break;
    case Qt::Key_Down:
        ScrollRows(1);
        break;
    case Qt::Key_M:
        // Holding the key down jumps only once. Ctrl+M does nothing here but is still accepted.
        if (!event->isAutoRepeat() && !(event->modifiers() & Qt::ControlModifier))
            GoToActiveViewGlyph();
        break;
    default:
        // Returns before accept() so that the base class decides what happens to keys the table
        // doesn't use.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// ---- Clicks ----

void CCharTableWnd::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() == Qt::LeftButton)
        HitTestClick(event->position().toPoint().x(), event->position().toPoint().y(), false);
}

void CCharTableWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // In single-click mode the first press has already opened the glyph, so the second must not
    // open it again.
    if (event->button() == Qt::LeftButton && !m_settings.bSGClick)
        HitTestClick(event->position().toPoint().x(), event->position().toPoint().y(), true);
}

// Handles a press or a double click on a cell. A press tries the corner marks first and opens the
// glyph only in single-click mode; a double click skips the marks. False means that nothing was
// opened.
bool CCharTableWnd::HitTestClick(int x, int y, bool doubleClick)
{
    int column = 0;
    int row = 0;
    if (!m_pDoc || m_layout.m_bListMode || !m_layout.CellFromPoint(x, y, column, row)
        || !m_layout.CellHasGlyph(column, row))
        return false;
    const CharTableCell cell = m_layout.CellAt(column, row);
    if (!doubleClick) {
        const QRect rect = CellRect(column, row);
        const int left = rect.left();
        // Added up by hand because QRect::right() is one less: a cell at 100 that is 40 wide ends
        // at 140 here, not 139.
        const int right = left + m_layout.m_nCellWidth;
        const int bottom = rect.top() + m_layout.GetRowHeight();
        const int sx = CScreenDpi::ScaleX(10);
        const int sy = CScreenDpi::ScaleY(10);
        const bool gsub = HitsGsubMark(x, y, left, right, bottom, sx, sy);
        // The GSUB mark takes precedence, so a point that hits both opens only that one.
        const bool ivs = !gsub && HitsIVSMark(x, y, left, right, bottom, sx, sy);
        if (gsub || ivs) {
            update();
            return gsub ? OpenGsubMark(cell) : OpenIVSMark(cell);
        }
        if (!m_settings.bSGClick)
            return false;
    }
    update();
    // Cells of a text file or of the vertical display carry Unicode codes, so the table's code
    // kind would misread them.
    const bool unicodeCodes = m_layout.m_bDrawTextFileChar || m_layout.m_bDispVert;
    OpenGlyph(cell.code, unicodeCodes ? CodeKind::Unicode : m_layout.m_nCodeKind, cell.glyph);
    return true;
}

// Needs a document, which its callers have checked. The main window is restored and a font window
// activated before the request is sent. The request names the glyph itself, so it asks for no
// vertical substitution.
void CCharTableWnd::OpenGlyph(uint32_t code, int codeKind, uint16_t glyph)
{
    CMDIFrameWnd* frame = AfxGetMainWnd();
    if (frame && frame->isMinimized())
        frame->showNormal();
    ActivateLastFontWindow(*m_pDoc);
    GlyphShowRequest request;
    request.bNewWindow = IsAnotherWndChecked() ? 1 : 0;
    request.dwCode = code;
    request.nCodeKind = codeKind;
    request.bVertical = 0;
    request.wGlyph = glyph;
    m_pDoc->ShowGlyph(request);
}

QRect CCharTableWnd::CellRect(int column, int row) const
{
    const int height = m_layout.GetRowHeight();
    // Positions are relative to the scrolled corner: with the grid at 20, left column 2 and width
    // 40, column 5 starts at 20 + 3 * 40 = 140. Cells scrolled past lie before the grid's origin.
    return QRect(m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * m_layout.m_nCellWidth,
                 m_layout.m_nGridTop + (row - m_layout.m_nTopRow) * height, m_layout.m_nCellWidth, height);
}

// ---- Dropped text files ----

void CCharTableWnd::dragEnterEvent(QDragEnterEvent* event)
{
    // Any dragged URL is accepted at this point; the number and type of files are checked on the
    // drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CCharTableWnd::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // A URL that isn't a local file gives an empty path, which then fails the suffix test.
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.toLocalFile());
    event->acceptProposedAction();
    DropFiles(paths);
}

void CCharTableWnd::DropFiles(const QStringList& paths)
{
    // Takes exactly one file ending in txt, in either case. The count is tested before front(),
    // which needs a non-empty list.
    if (!m_pDoc || paths.size() != 1 || QFileInfo(paths.front()).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0)
        return;
    const QString path = paths.front();
    const QString question = QStringLiteral("テキストファイル「%1」で文字一覧を表示しますか？").arg(QFileInfo(path).completeBaseName());
    if (KvMessageBox(question, MB_YESNO) != IDYES)
        return;
    // LoadTextFile takes its name from the layout, so the new path must be set before the load and
    // the old one put back if it fails.
    const QString previous = m_layout.m_strTextFileCharFileName;
    m_layout.m_strTextFileCharFileName = path;
    if (!m_layout.LoadTextFile()) {
        m_layout.m_strTextFileCharFileName = previous;
        return;
    }
    // The mode changes only after the file has loaded, so a failed drop leaves the display as it
    // was.
    m_layout.m_bDrawTextFileChar = true;
    m_layout.m_bDispVert = false;
    if (m_layout.m_bDispOnlyCreatedChar)
        m_layout.BuildCreatedList();
    if (m_layout.m_bListMode) {
        BuildListItems(true, -1);
        InvalidateCarousel();
    } else {
        // The grid's origin comes before the columns, and the text layout needs the columns before
        // rows can be counted.
        CalcGridOrigin();
        m_layout.CalcColumns(TableRect().width());
        m_layout.LayoutText();
        m_layout.CalcRowCount();
        UpdateScrollBars();
        UpdateRangeComboVisibility();
    }
    FillDisplayModeCombo();
    update();
    // Reached only after the user agreed and the load succeeded, so a refused or unreadable file
    // doesn't replace the remembered one.
    WriteSettingString(kCharTableSection, QStringLiteral("TextFileCharFileName"), path);
}
