// List mode of the character table: the list of characters below a carousel
// strip that shows the chosen row's glyph large between its neighbours.

#include "chartable/CarouselGeometry.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableFonts.h"
#include "chartable/CharTableListCtrl.h"
#include "chartable/CharTableWnd.h"
#include "chartable/GlyphCellRenderer.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/FreeTypeFace.h"
#include "platform/ScreenDpi.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// A slide runs from tick 1 until the tick passes kCarouselTicks, so it lasts about kCarouselTicks
// times this period.
constexpr int kCarouselPeriodMs = 10;

} // namespace

void CCharTableWnd::CreateListCtrl()
{
    m_listCtrl = new CCharTableListCtrl(this);
    m_listCtrl->m_cells.m_pDoc = m_pDoc;
    // A pointer, not a copy: the layout refills this same vector in BuildListRows, and the list
    // must be rebuilt after that.
    m_listCtrl->m_cells.m_pItems = &m_layout.m_listItems;
    m_listCtrl->onGoToActiveViewGlyph = [this] { GoToActiveViewGlyph(); };
    m_listCtrl->onSelectionChanged = [this](int item) {
        // No current row: the last chosen item is kept.
        if (item < 0)
            return;
        m_nSelectedListItem = item;
        StartCarousel();
    };
    connect(m_listCtrl, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_settings.bSGClick) {
            OpenListItem(m_listCtrl->model().ItemOfRow(index.row()));
            // Opening a glyph may move the focus; the list takes it back so that the keys go on
            // moving through its rows.
            m_listCtrl->setFocus();
        }
    });
    connect(m_listCtrl, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        OpenListItem(m_listCtrl->model().ItemOfRow(index.row()));
    });
    m_carouselTimer = new QTimer(this);
    m_carouselTimer->setInterval(kCarouselPeriodMs);
    connect(m_carouselTimer, &QTimer::timeout, this, [this] { OnCarouselTick(); });
    m_vBar->hide();
    m_hBar->hide();
    // Comes after the handlers and the timer are in place. A text file's characters stay in the
    // order of the text; otherwise the new list, having no sort yet, is sorted by its first
    // column.
    BuildListItems(!m_layout.m_bDrawTextFileChar, 0);
    m_dialogBar->showSampleBox()->setEnabled(false);
}

// With keepSort the user's column and direction are applied again, or defaultSortColumn ascending
// if no column was sorted and the default is not negative. Without it the rows stay in the order
// BuildListRows gives them.
void CCharTableWnd::BuildListItems(bool keepSort, int defaultSortColumn)
{
    if (!m_listCtrl)
        return;
    QHeaderView* header = m_listCtrl->horizontalHeader();
    const int sortColumn = keepSort ? header->sortIndicatorSection() : -1;
    const Qt::SortOrder order = header->sortIndicatorOrder();
    if (!keepSort)
        m_listCtrl->ClearSort();
    m_layout.BuildListRows();
    CCharTableListCells& cells = m_listCtrl->m_cells;
    cells.m_nCodeKind = m_layout.m_nCodeKind;
    cells.m_bVert = m_layout.m_bDispVert;
    cells.m_bTextFile = m_layout.m_bDrawTextFileChar;
    // Puts the rows back in list order, so the sort has to follow it.
    m_listCtrl->Rebuild();
    if (keepSort && sortColumn < 0 && defaultSortColumn >= 0)
        m_listCtrl->SortBy(defaultSortColumn, Qt::AscendingOrder);
    else if (keepSort && sortColumn >= 0)
        m_listCtrl->SortBy(sortColumn, order);
    // The old centre row means nothing in the new list; -1 makes the next selection appear without
    // a slide.
    m_nCarouselItem = -1;
}

// Only the stored setting is switched, not the layout's flag. The call is queued so that the
// window is not replaced while its own command handler is still running.
void CCharTableWnd::OnListMode()
{
    m_settings.bListMode = !m_layout.m_bListMode;
    WriteCharTableFlag(QStringLiteral("bListMode"), m_settings.bListMode);
    // Scroll bars and the list are decided when the window is made.
    QMetaObject::invokeMethod(this, [] { KvDocumentShell().RecreateCharTableWnd(); }, Qt::QueuedConnection);
}

void CCharTableWnd::OpenListItem(int item)
{
    // Also catches the -1 that ItemOfRow gives for a row outside the list.
    if (!m_pDoc || item < 0 || item >= int(m_layout.m_listItems.size()))
        return;
    const CCharCode& row = m_layout.m_listItems[size_t(item)];
    const int vertical = m_layout.m_bDispVert ? 1 : 0;
    int kind = m_layout.m_nCodeKind;
    uint16_t glyph = 0;
    // Text-file rows hold Unicode codes whatever code kind the window shows. In a CID table the
    // row's code is a CID and maps straight to its glyph, with no selector or vertical lookup.
    if (m_layout.m_bDrawTextFileChar) {
        kind = CodeKind::Unicode;
        glyph = m_pDoc->GetGlyphIndex(row.code, row.selector, kind, vertical);
    } else {
        glyph = kind == CodeKind::Cid ? m_pDoc->GlyphOfCid(row.code)
                                      : m_pDoc->GetGlyphIndex(row.code, row.selector, kind, vertical);
    }
    if (glyph == 0xFFFF)
        return;
    OpenGlyph(row.code, kind, glyph);
}

// The first row (in the list's order) that shows the glyph comes to the top,
// selected, and the list takes the focus.
void CCharTableWnd::GoToListGlyph(uint16_t glyph)
{
    const CharTableListModel& model = m_listCtrl->model();
    // Walks view rows, so "first" follows the current sort. If no row shows the glyph, selection,
    // scroll position and focus stay untouched.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.cells().RowGlyph(model.ItemOfRow(row)) != glyph)
            continue;
        const QModelIndex index = model.index(row, 0);
        m_listCtrl->scrollToBottom();
        m_listCtrl->SelectItem(model.ItemOfRow(row));
        // Has to come after SelectItem, whose own scrollTo only makes the row visible.
        m_listCtrl->scrollTo(index, QAbstractItemView::PositionAtTop);
        m_listCtrl->setFocus();
        return;
    }
}

// ---- Carousel ----

QRect CCharTableWnd::CarouselRect() const
{
    const int barHeight = m_dialogBar ? m_dialogBar->height() : 0;
    // An eighth of the window's height, but at least 80 pixels at 96 dpi: a height of 1000 gives
    // 125, a height of 400 gives 80 rather than 50.
    return QRect(0, barHeight, width(), std::max(height() / 8, CScreenDpi::ScaleY(80)));
}

void CCharTableWnd::InvalidateCarousel()
{
    update(CarouselRect());
}

void CCharTableWnd::StartCarousel()
{
    // Nothing has been centred yet, so there is no place to slide from and a repaint is enough.
    if (m_nCarouselItem == -1) {
        InvalidateCarousel();
        return;
    }
    m_nCarouselTick = 1;
    InvalidateCarousel();
    // Starting a running timer restarts it, so a new choice during a slide begins again at tick 1.
    m_carouselTimer->start();
}

void CCharTableWnd::OnCarouselTick()
{
    if (++m_nCarouselTick > kCarouselTicks) {
        m_carouselTimer->stop();
        // Tick 0 is the resting state, and the repaint below draws it once more after the timer
        // has stopped.
        m_nCarouselTick = 0;
    }
    InvalidateCarousel();
}

void CCharTableWnd::LayoutListMode()
{
    if (!m_listCtrl)
        return;
    const QRect strip = CarouselRect();
    // QRect::bottom() is the last line inside the strip. With a bar of 30 and a strip of 125 it is
    // 154, so the list starts at 155 and a window 1000 high leaves it 845.
    m_listCtrl->setGeometry(0, strip.bottom() + 1, width(), std::max(0, height() - strip.bottom() - 1));
    InvalidateCarousel();
}

void CCharTableWnd::DrawCarousel(QPainter& painter)
{
    const int barHeight = m_dialogBar ? m_dialogBar->height() : 0;
    const CharTableListModel& model = m_listCtrl->model();
    const int selectedRow = m_listCtrl->SelectedRow();
    const CarouselFrame frame = LayoutCarousel(width(), height(), barHeight, CScreenDpi::ScaleY(80), model.rowCount(),
                                               selectedRow, m_nCarouselTick, m_nCarouselItem);
    painter.fillRect(frame.strip, ColorFromRef(kCarouselStripColor));
    // Painting itself records the centred row, which the next frame receives as the place to come
    // from.
    m_nCarouselItem = frame.centredItem;
    for (const CarouselSquare& square : frame.squares) {
        // A square's item is a view row here, so the neighbours follow the sort order.
        const uint16_t glyph = model.cells().RowGlyph(model.ItemOfRow(square.item));
        // DrawCarouselGlyph indexes m_CharData without a check of its own.
        if (glyph == 0xFFFF || glyph >= m_pDoc->m_CharData.size())
            continue;
        DrawCarouselGlyph(painter, square.x, square.y, square.side, glyph, RGB(square.level, square.level, square.level));
    }
}

void CCharTableWnd::DrawCarouselGlyph(QPainter& painter, int x, int y, int z, uint16_t glyph, COLORREF colour)
{
    const QRect square(x, y, z, z);
    painter.fillRect(square, ColorFromRef(colour));
    const bool installed = m_pDoc->m_bInstalledFont || m_pDoc->m_bTemporaryInstalled;
    CCharData& record = m_pDoc->m_CharData[glyph];
    // The glyph gets eight tenths of the square and a margin of one tenth on each side: 80 and 10
    // for a side of 100.
    const int inner = z * 8 / 10;
    const QRect previousClip = painter.clipBoundingRect().toRect();
    const bool hadClip = painter.hasClipping();
    painter.setClipRect(square, Qt::IntersectClip);
    // The installed font knows nothing of edits made in the document, so a modified glyph is drawn
    // from its record instead.
    if (installed && !record.m_bModified) {
        const QImage image = RenderInstalledGlyph(DocumentFace(), glyph, inner, m_bAntialias, Qt::black);
        const int extent = std::max(1, m_pDoc->m_Ascent + m_pDoc->m_Descent);
        // For y 0, side 100, ascent 880 and descent 120 the baseline is 10 + 880 * 80 / 1000 = 80.
        // The extent is at least 1 to avoid dividing by zero.
        const int baseline = y + z / 10 + int(int64_t(m_pDoc->m_Ascent) * inner / extent);
        if (!image.isNull())
            painter.drawImage(QPoint(x + z / 10 + image.offset().x(), baseline - image.offset().y()), image);
    } else {
        // Outlines are read when first needed; a document without a path has no file to read from.
        if (!record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty()) {
            FontFileView file;
            m_pDoc->LoadGlyphRange(file, glyph, 11);
        }
        DrawGlyphOutlineInCell(painter, &record.m_Outline.Expanded(), x + z / 10, y + z / 10, m_bAntialias, m_pDoc, inner, 0x000000,
                               true);
    }
    if (hadClip)
        painter.setClipRect(previousClip);
    else
        painter.setClipping(false);
}
