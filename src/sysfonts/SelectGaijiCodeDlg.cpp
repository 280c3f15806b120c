/*
 * Lets the user pick one code from a scrolling grid and reports it, with the kind of code shown,
 * in public members. Prepare turns those members into a GaijiCodeGrid, which holds the current
 * code, the kind and the first row, and a GaijiCodeCells, which draws the glyphs; until then the
 * handlers return early. Clicks, the wheel and the combo box change the grid and end in refresh,
 * which copies its state back to the members and widgets. Two child views pass painting and input
 * to the dialog, which derives the geometry from the grid view's size.
 */
#include "sysfonts/SelectGaijiCodeDlg.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/GaijiLinks.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/SimpleFrameStatic.h"
#include "sysfonts/GaijiCodeCells.h"
#include "sysfonts/GaijiCodeHistory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("SelectGaijiCodeDlg");
constexpr int kRowHeaderWidth = 44;
constexpr int kHeaderFontPoints = 9;
// The preview glyph's size in points. paintPreview turns it into pixels by the screen's
// resolution: 52 * 96 / 72 = 69 at 96 dpi, within the view's fixed 84.
constexpr int kPreviewPoints = 52;
const QColor kGrey(0x80, 0x80, 0x80);

// A widget that leaves its painting and mouse to the dialog.
class DelegatingView : public QWidget {
public:
    DelegatingView(CSelectGaijiCodeDlg* dialog, bool grid)
        : QWidget(dialog)
        , m_dialog(dialog)
        , m_grid(grid)
    {
        // Qt does not erase the background of such a widget, so paintEvent must fill the whole
        // rectangle before it draws.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        if (m_grid)
            m_dialog->paintGrid(painter);
        else
            m_dialog->paintPreview(painter, rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_grid && event->button() == Qt::LeftButton)
            m_dialog->clickCode(event->position().toPoint(), false);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt delivers a plain press before the double-click, so the code has been picked by then;
        // this call picks it again and confirms it.
        if (m_grid && event->button() == Qt::LeftButton)
            m_dialog->clickCode(event->position().toPoint(), true);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // One row for each wheel event, however large its delta: -120 moves one row down, +120 one
        // row up.
        if (m_grid && event->angleDelta().y() != 0)
            m_dialog->wheelRows(event->angleDelta().y() < 0 ? 1 : -1);
    }
    void resizeEvent(QResizeEvent*) override
    {
        // A new width changes the cell size and with it the number of rows that fit. Moving by
        // zero rows counts them anew.
        if (m_grid)
            m_dialog->wheelRows(0);
    }

private:
    CSelectGaijiCodeDlg* m_dialog;
    bool m_grid;
};

// cellsArea measures this font for the height of the column header and paintGrid draws with it, so
// the two must go on sharing it.
QFont headerFont()
{
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPointSize(kHeaderFontPoints);
    return font;
}

// A framed box: light top and left edges and dark bottom and right ones
// (raised), or the other way round (sunken).
void drawFrame(QPainter& painter, const QRect& box, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    // Drawn second, so the bottom left and top right corner pixels, which both pairs of lines
    // touch, take the bottomRight colour.
    painter.setPen(bottomRight);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

// A field in its sunken box, named after the box's control id.
QWidget* framedField(QWidget* field, int id, QWidget* parent)
{
    auto* frame = new CSimpleFrameStatic(parent);
    frame->m_nFrameStyle = 1;
    frame->setObjectName(QString::number(id));
    auto* inside = new QHBoxLayout(frame);
    inside->setContentsMargins(2, 2, 1, 1);
    // The layout reparents the field to the frame, whichever widget it was created under.
    inside->addWidget(field);
    return frame;
}

} // namespace

CSelectGaijiCodeDlg::CSelectGaijiCodeDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("コードの選択"));
    buildWidgets();
    // The cells draw through the gaiji links: read them anew when they change.
    connect(&GaijiLinkSignals::instance(), &GaijiLinkSignals::linksChanged, this, [this] {
        // Links may change before Prepare has run: there are no cells to replace yet, and Prepare
        // will build them from the links of that moment.
        if (!m_cells)
            return;
        m_cells = std::make_unique<GaijiCodeCells>(m_pDoc.data(), m_strFaceName);
        m_gridView->update();
        m_preview->update();
    });
}

// Defined here, where GaijiCodeCells is a complete type: the header only declares it, and the
// unique_ptr that owns the cells needs the full class to delete them.
CSelectGaijiCodeDlg::~CSelectGaijiCodeDlg() = default;

void CSelectGaijiCodeDlg::buildWidgets()
{
    // The raised outer frame holds the grid, the preview and the fields and
    // grows with the dialog; the buttons stand beside it.
    auto* outer = new CSimpleFrameStatic(this);
    outer->setObjectName(QStringLiteral("1184"));
    auto* layout = new QGridLayout(outer);
    layout->setContentsMargins(3, 3, 3, 3);
    m_gridView = new DelegatingView(this, true);
    m_gridView->setMinimumSize(16 * 16 + kRowHeaderWidth, 120);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_preview = new DelegatingView(this, false);
    m_preview->setFixedSize(84, 84);
    m_kindCombo = new QComboBox(this);
    m_kindCombo->addItems({QStringLiteral("シフトJIS"), QStringLiteral("Unicode")});
    m_codeLabel = new QLabel(this);
    m_fileLabel = new QLabel(this);
    m_fontLabel = new QLabel(this);
    auto* info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("コード："), this), 0, 0);
    info->addWidget(framedField(m_codeLabel, 1190, this), 0, 1);
    info->addWidget(new QLabel(QStringLiteral("ファイル："), this), 1, 0);
    info->addWidget(framedField(m_fileLabel, 1191, this), 1, 1);
    info->addWidget(new QLabel(QStringLiteral("フォント："), this), 2, 0);
    info->addWidget(framedField(m_fontLabel, 1192, this), 2, 1);
    info->addWidget(framedField(m_kindCombo, 1196, this), 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    AddHelpButton(*buttons, HelpContext::kGaijiCode);
    SetWindowHelpContext(this, HelpContext::kGaijiCode);
    layout->addWidget(m_gridView, 0, 0, 1, 2);
    layout->addWidget(m_scrollBar, 0, 2);
    layout->addWidget(m_preview, 1, 0);
    layout->addLayout(info, 1, 1, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 1);
    auto* page = new QHBoxLayout(this);
    page->addWidget(outer, 1);
    page->addWidget(buttons, 0, Qt::AlignBottom);
    setMinimumSize(540, 300);
    setMaximumWidth(2000);
    // The slot is virtual, so OK runs this class's accept, which records the code, although the
    // base class is named here.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int row) {
        if (!m_grid)
            return;
        m_grid->scrollTo(row);
        m_gridView->update();
    });
}

void CSelectGaijiCodeDlg::Prepare()
{
    // The defaults are stored in the members, so a later Prepare keeps this document and face. The
    // document is looked up again only if it was destroyed, which sets the QPointer back to null.
    if (!m_pDoc)
        m_pDoc = qobject_cast<CKivrelDoc*>(KvDocumentShell().state.pCurrentDoc.data());
    if (m_strFaceName.isEmpty())
        m_strFaceName = KvDocumentShell().state.gaijiFaceName;
    // Without a document the grid covers the private use area of the Basic Multilingual Plane,
    // U+E000 to U+F8FF.
    const uint32_t first = m_pDoc ? m_pDoc->m_cmapFirstCode : 0xE000;
    const uint32_t last = m_pDoc ? m_pDoc->m_cmapLastCode : 0xF8FF;
    // The grid takes the requested kind and code as its start. From here on it is the authority:
    // refresh overwrites both members with what the grid holds.
    m_grid = std::make_unique<GaijiCodeGrid>(GaijiCodeRangeOf(first, last), m_nCodeKind, m_dwCode);
    m_cells = std::make_unique<GaijiCodeCells>(m_pDoc.data(), m_strFaceName);
    m_kindCombo->setEnabled(!m_grid->range().unicodeOnly);
    {
        // On a repeated Prepare the combo box is already connected; the blocker keeps this
        // assignment from being handled as a choice by the user.
        const QSignalBlocker block(m_kindCombo);
        m_kindCombo->setCurrentIndex(m_grid->codeKind());
    }
    // Prepare may run more than once on a dialog, and a unique connection is not added a second
    // time.
    connect(m_kindCombo, &QComboBox::currentIndexChanged, this, &CSelectGaijiCodeDlg::onCodeKindChanged,
            Qt::UniqueConnection);
    m_fileLabel->setText(m_strFileName);
    m_fontLabel->setText(m_strFaceName);
    uint32_t width = 0;
    uint32_t height = 0;
    ReadSettingDword(kSection, QStringLiteral("cx"), width);
    ReadSettingDword(kSection, QStringLiteral("cy"), height);
    // Zero in either value stands for no saved size, and the dialog keeps the one it has.
    if (width != 0 && height != 0)
        resize(int(width), int(height));
    // The order matters: the range follows from the view's size and tells the grid how many rows
    // are visible, then the grid scrolls to the current code, and refresh moves the scroll bar to
    // the row that results. When the layout sizes the view later, its resizeEvent counts the rows
    // again.
    updateScrollRange();
    m_grid->scrollToCurrent();
    refresh();
}

int CSelectGaijiCodeDlg::DoModal()
{
    Prepare();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CSelectGaijiCodeDlg::cellSize() const
{
    // Cells are square and share the width left of the row header equally: at the minimum width of
    // 300, (300 - 44) / 16 = 16 pixels. Pixels left over stay unused at the right. The lower limit
    // of 1 keeps the divisions by the cell size valid in a very narrow view.
    return std::max((m_gridView->width() - kRowHeaderWidth) / GaijiCodeGrid::kColumns, 1);
}

QRect CSelectGaijiCodeDlg::cellsArea() const
{
    const int top = QFontMetrics(headerFont()).height();
    return QRect(kRowHeaderWidth, top, cellSize() * GaijiCodeGrid::kColumns, m_gridView->height() - top);
}

uint32_t CSelectGaijiCodeDlg::codeAt(const QPoint& point) const
{
    const QRect area = cellsArea();
    if (!m_grid || !area.contains(point))
        return 0;
    // The area is exactly sixteen cells wide, so this is the offset divided by the cell size. With
    // 16-pixel cells, a point 40 pixels right of the row header and 40 below the column header is
    // in column 40 * 16 / 256 = 2, two rows below the first one shown.
    const int column = (point.x() - area.left()) * GaijiCodeGrid::kColumns / area.width();
    return m_grid->codeAt(m_grid->firstRow() + (point.y() - area.top()) / cellSize(), column);
}

QPoint CSelectGaijiCodeDlg::cellCentre(uint32_t code) const
{
    // Prepare must have run, as the grid is used unchecked. The low four bits of a code are its
    // column: with 16-pixel cells, 0xE025 has its centre at x = 44 + 5 * 16 + 8 = 132. A code
    // scrolled out of sight gives a point outside the cells.
    const int cell = cellSize();
    const int row = m_grid->rowOf(code) - m_grid->firstRow();
    return cellsArea().topLeft() + QPoint(int(code & 0xF) * cell + cell / 2, row * cell + cell / 2);
}

void CSelectGaijiCodeDlg::updateScrollRange()
{
    // Only whole rows count: 130 pixels hold eight rows of 16. With 20 rows in all the scroll bar
    // then runs from 0 to 12, so that its end shows the last row in full.
    const int visible = std::max(cellsArea().height() / cellSize(), 1);
    m_grid->setVisibleRows(visible);
    // Changing the range can move the value, and valueChanged would scroll the grid from within
    // this update.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setRange(0, std::max(m_grid->totalRows() - visible, 0));
    m_scrollBar->setPageStep(visible);
    m_scrollBar->setValue(m_grid->firstRow());
}

void CSelectGaijiCodeDlg::refresh()
{
    // The output members follow each pick at once and not just OK, so they have changed even if
    // the dialog is then cancelled; DoModal's answer tells whether the pick counts.
    m_dwCode = m_grid->currentCode();
    m_nCodeKind = m_grid->codeKind();
    m_codeLabel->setText(QString::number(m_dwCode, 16).toUpper());
    {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setValue(m_grid->firstRow());
    }
    m_gridView->update();
    m_preview->update();
}

void CSelectGaijiCodeDlg::onCodeKindChanged(int index)
{
    if (!m_grid || index == m_grid->codeKind())
        return;
    m_grid->setCodeKind(index);
    // The rows may differ in number between the kinds, so the range is renewed before the grid
    // scrolls to its current code.
    updateScrollRange();
    m_grid->scrollToCurrent();
    refresh();
}

void CSelectGaijiCodeDlg::clickCode(const QPoint& point, bool confirm)
{
    // When the grid refuses the code, as it may for a point off the cells, nothing is updated and
    // a double-click does not close the dialog.
    if (!m_grid || !m_grid->choose(codeAt(point)))
        return;
    refresh();
    if (confirm)
        accept();
}

void CSelectGaijiCodeDlg::wheelRows(int rows)
{
    if (!m_grid)
        return;
    updateScrollRange();
    m_grid->scrollTo(m_grid->firstRow() + rows);
    refresh();
}

void CSelectGaijiCodeDlg::paintGrid(QPainter& painter)
{
    if (!m_grid)
        return;
    const QRect area = cellsArea();
    const int cell = cellSize();
    const int kind = m_grid->codeKind();
    std::vector<uint32_t> open;
    // Asked for at every paint and in the kind being shown, so that the codes compare directly
    // with those of the grid.
    if (m_pDoc)
        m_pDoc->GetOpenGlyphCodes(open, kind == 0 ? CodeKind::ShiftJis : CodeKind::Unicode);
    painter.setFont(headerFont());
    painter.setPen(Qt::black);
    for (int column = 0; column < GaijiCodeGrid::kColumns; ++column)
        painter.drawText(QRect(area.left() + column * cell, 0, cell, area.top()), Qt::AlignCenter,
                         QString::number(column, 16).toUpper());
    // One row more than fits whole, to fill the strip left at the bottom, but none past the grid's
    // last row.
    const int rows = std::min(m_grid->visibleRows() + 1, m_grid->totalRows() - m_grid->firstRow());
    for (int visible = 0; visible < rows; ++visible) {
        const int row = m_grid->firstRow() + visible;
        const int top = area.top() + visible * cell;
        painter.setFont(headerFont());
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, top, area.left() - 2, cell), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1").arg(m_grid->rowCode(row), 4, 16, QLatin1Char('0')).toUpper());
        for (int column = 0; column < GaijiCodeGrid::kColumns; ++column) {
            const uint32_t code = m_grid->codeAt(row, column);
            // A row may hold positions without a code, which stay blank.
            if (code == 0)
                continue;
            // One pixel short of the cell each way, which leaves a gap between neighbouring
            // frames.
            const QRect box(area.left() + column * cell, top, cell - 1, cell - 1);
            const bool current = code == m_grid->currentCode();
            const bool shown = std::find(open.begin(), open.end(), code) != open.end();
            if (shown)
                painter.fillRect(box, Qt::white);
            // Codes that the document reports as open lie on white, sunken, with a plain black
            // frame for the current one. The others look like buttons: raised, and pressed in when
            // current.
            if (shown && current)
                drawFrame(painter, box, Qt::black, Qt::black);
            else if (shown)
                drawFrame(painter, box, kGrey, Qt::white);
            else
                drawFrame(painter, box, current ? kGrey : QColor(Qt::white), current ? QColor(Qt::white) : kGrey);
            m_cells->draw(painter, box, code, kind, cell - 4);
        }
    }
}

void CSelectGaijiCodeDlg::paintPreview(QPainter& painter, const QRect& box)
{
    drawFrame(painter, box.adjusted(0, 0, -1, -1), Qt::white, kGrey);
    if (!m_grid)
        return;
    const int size = kPreviewPoints * logicalDpiY() / 72;
    // Keeps a glyph larger than the view from painting over the frame.
    painter.setClipRect(box.adjusted(1, 1, -1, -1));
    m_cells->draw(painter, QRect(box.left() + 4, box.top() + 6, size, box.height()), m_grid->currentCode(),
                  m_grid->codeKind(), size);
}

void CSelectGaijiCodeDlg::accept()
{
    // The history numbers the kinds differently from the grid: Shift-JIS, 0 in the grid, is stored
    // as 1, and the other kind as 3.
    if (m_grid)
        RecordGaijiCodeHistory({m_grid->codeKind() == 0 ? 1 : 3, m_grid->currentCode()});
    QDialog::accept();
}

void CSelectGaijiCodeDlg::done(int result)
{
    // Both OK and Cancel end here, so the size is kept either way. For a maximized dialog
    // normalGeometry gives the size it would return to.
    const QSize size = normalGeometry().isValid() ? normalGeometry().size() : this->size();
    WriteSettingDword(kSection, QStringLiteral("cx"), uint32_t(size.width()));
    WriteSettingDword(kSection, QStringLiteral("cy"), uint32_t(size.height()));
    QDialog::done(result);
}
