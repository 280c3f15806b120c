/*
 * Paints a pop-up grid and turns mouse movement into a hover highlight and tip, and a release into
 * a message for the owning table. CreatePopup must run first: it takes the document and cell sizes
 * from the owner, fills m_grid, shows the window and grabs the mouse. From then on paintEvent and
 * both mouse handlers go through m_grid for positions, and through the subclass's CellGlyph,
 * TipText and SampleText for contents. The release handler ends the window's life.
 */
#include "chartable/SubCharTableWnd.h"

#include "chartable/CharTableFonts.h"
#include "chartable/CharTableWnd.h"
#include "chartable/GlyphCellRenderer.h"
#include "chartable/PopupText.h"
#include "model/KivrelDoc.h"
#include "platform/Messages.h"
#include "platform/ScreenDpi.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScreen>

#include <algorithm>

namespace {

const QColor kSubTableWhite(255, 255, 255);
const QColor kSubTableShadow(128, 128, 128);
const QColor kSubTableSeparator(192, 192, 192);
const QColor kBorder(0, 120, 215);
const QColor kHighlight(255, 255, 0);

} // namespace

CSubCharTableWnd::CSubCharTableWnd(CCharTableWnd& owner)
    : QWidget(&owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
{
    // close() also deletes the object, so it must be created with new and not be used by its
    // creator after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
}

CSubCharTableWnd::~CSubCharTableWnd()
{
    // Covers destruction without a mouse release, for instance together with the owner, which is
    // the parent widget.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

bool CSubCharTableWnd::CreatePopup(int x, int y, int columns, int rows, int count, bool showSample)
{
    // Until this is set, painting stops at the background and border.
    m_pDoc = m_owner.m_pDoc;
    if (!m_pDoc)
        return false;
    const CCharTableLayout& layout = m_owner.layout();
    m_grid.marginX = CScreenDpi::ScaleX(4);
    m_grid.marginY = CScreenDpi::ScaleY(4);
    m_grid.cellWidth = layout.m_nCellWidth;
    m_grid.cellHeight = layout.m_nCellHeight;
    m_grid.sampleHeight = layout.m_nSampleHeight;
    m_grid.showSample = showSample;
    m_grid.columns = columns;
    m_grid.rows = rows;
    m_grid.count = count;
    const QSize size = m_grid.ClientSize();
    const QScreen* screen = m_owner.screen() ? m_owner.screen() : QGuiApplication::primaryScreen();
    // The limit is the whole virtual desktop, so a pop-up may reach onto a neighbouring monitor.
    const QPoint at = screen ? ClampPopupToScreen(QPoint(x, y), size, screen->availableVirtualGeometry()) : QPoint(x, y);
    setGeometry(QRect(at, size));
    m_nHoverIndex = -1;
    show();
    // Must follow show(), since Qt lets only visible widgets grab the mouse.
    grabMouse();
    m_tip = std::make_unique<CPopupText>(this);
    // Anchored at its bottom edge, the tip grows upwards from the pop-up's corner.
    m_tip->Create(at.x(), at.y(), this, kPopupBottomAnchor | kPopupMultiLine);
    return true;
}

// ---- Painting ----

void CSubCharTableWnd::paintEvent(QPaintEvent*)
{
    // Painted off screen because Qt supports the raster operation used for the highlight on a
    // QImage but not on every window surface. The image has device pixels, while its ratio lets
    // the drawing code keep logical coordinates.
    QImage image(size() * devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio());
    {
        // The inner scope ends this painter before the image is drawn to the window.
        QPainter painter(&image);
        painter.fillRect(rect(), ColorFromRef(m_owner.m_settings.crBack));
        // A pen of width 0 would still draw a one-pixel line in Qt, so no margin must mean no
        // border.
        if (m_grid.marginX > 0) {
            painter.setPen(QPen(kBorder, 2 * m_grid.marginX, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(rect());
        }
        if (m_pDoc) {
            // Order matters: the open-glyph backgrounds are filled rectangles and would hide
            // samples or glyphs drawn before them. Samples come before glyphs because both can
            // share one band.
            DrawGrid(painter);
            DrawCellBackgrounds(painter);
            if (m_owner.IsShowSampleChecked())
                DrawCellSamples(painter);
            DrawCellGlyphs(painter);
        }
        if (m_nHoverIndex >= 0) {
            // XOR with yellow inverts red and green and leaves blue alone: white turns blue (0, 0,
            // 255) and black turns yellow, so the glyph stays readable under the highlight.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(m_grid.GlyphBand(m_nHoverIndex), kHighlight);
        }
    }
    QPainter(this).drawImage(0, 0, image);
}

void CSubCharTableWnd::DrawGrid(QPainter& painter)
{
    const int w = m_grid.cellWidth;
    const int h = m_grid.RowHeight();
    auto line = [&painter](const QColor& colour, int x0, int y0, int x1, int y1) {
        // Width 0 is a cosmetic pen, one device pixel wide at any scale.
        painter.setPen(QPen(colour, 0));
        painter.drawLine(x0, y0, x1, y1);
    };
    // Runs over the whole grid, empty cells included; the other passes stop at count.
    for (int index = 0; index < m_grid.columns * m_grid.rows; ++index) {
        const QRect cell = m_grid.CellRect(index);
        const int x = cell.left();
        const int y = cell.top();
        line(kSubTableWhite, x, y, x + w - 1, y);
        if (m_grid.showSample) {
            line(kSubTableSeparator, x, y + m_grid.sampleHeight - 1, x + w - 1, y + m_grid.sampleHeight - 1);
            line(kSubTableWhite, x, y + m_grid.sampleHeight, x + w - 1, y + m_grid.sampleHeight);
        }
        // Starts one pixel in, as the right-hand shadow starts one pixel down, so the white top
        // and left edges keep their corners and the cell looks raised.
        line(kSubTableShadow, x + 1, y + h - 1, x + w - 1, y + h - 1);
        line(kSubTableWhite, x, y, x, y + h - 1);
        line(kSubTableShadow, x + w - 1, y + 1, x + w - 1, y + h - 1);
    }
}

void CSubCharTableWnd::DrawCellBackgrounds(QPainter& painter)
{
    std::vector<uint32_t> open;
    m_pDoc->GetOpenGlyphCodes(open, 4);
    painter.setPen(QPen(kSubTableSeparator, 0));
    painter.setBrush(ColorFromRef(m_owner.m_settings.crOpenBack));
    for (int index = 0; index < m_grid.count; ++index)
        if (std::find(open.begin(), open.end(), uint32_t(CellGlyph(index))) != open.end()) {
            const QRect band = m_grid.GlyphBand(index);
            // An outlined rectangle covers one pixel more than its width, so subtracting 2 leaves
            // the last column and row of the band, where the shadow lines run.
            painter.drawRect(band.x(), band.y(), band.width() - 2, band.height() - 2);
        }
    painter.setBrush(Qt::NoBrush);
}

void CSubCharTableWnd::DrawCellSamples(QPainter& painter)
{
    const CharTableSettings& settings = m_owner.m_settings;
    // When set, the sample lies in the glyph band behind the glyph, at the table's font size;
    // otherwise it has its own band above, with its own size and colour.
    const bool same = settings.bSameFrameSampleGlyph;
    QFont font(ResolveFontFamily(m_owner.m_strSampleFontName));
    font.setPixelSize(std::max(1, CScreenDpi::PointsToPixels(same ? settings.nFontSize : settings.nSampleSize)));
    painter.setFont(font);
    const QRawFont raw = SamplesByGlyphIndex() ? QRawFont::fromFont(font) : QRawFont();
    // Fetched once for all cells. It stays empty when samples are drawn from text.
    const std::vector<uint16_t> sampleGlyphs = SamplesByGlyphIndex() ? m_owner.SampleGlyphsByCid() : std::vector<uint16_t>();
    std::vector<uint32_t> open;
    m_pDoc->GetOpenGlyphCodes(open, 4);
    for (int index = 0; index < m_grid.count; ++index) {
        const uint16_t glyph = CellGlyph(index);
        const bool isOpen = std::find(open.begin(), open.end(), uint32_t(glyph)) != open.end();
        painter.setPen(ColorFromRef(same ? (isOpen ? settings.crOpenSample : settings.crSample) : settings.crSampleOther));
        const QRect cell = m_grid.CellRect(index);
        const QRect band(cell.left(), same ? m_grid.GlyphBand(index).top() : cell.top(), cell.width(),
                         same ? m_grid.cellHeight : m_grid.sampleHeight);
        painter.save();
        // Keeps a wide or tall sample out of neighbouring cells; restore() below lifts the clip
        // and brings back the font.
        painter.setClipRect(band);
        const int baseline = band.top() + CScreenDpi::ScaleY(2) + m_owner.m_nSampleBaseline;
        // A glyph beyond the end of the list counts as having no sample.
        const uint16_t sample = glyph < sampleGlyphs.size() ? sampleGlyphs[glyph] : 0;
        if (SamplesByGlyphIndex() && sample == 0) {
            // The sample face has no glyph of that CID.
        } else if (SamplesByGlyphIndex()) {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({sample});
            run.setPositions({QPointF(0, 0)});
            // A sample in its own band is centred by its advance: 24 in a band of 40 starts 8
            // pixels in. In a shared band it starts at the same 2-pixel inset as the glyph.
            const qreal advance = raw.advancesForGlyphIndexes({sample}).value(0).x();
            painter.drawGlyphRun(QPointF(same ? band.left() + CScreenDpi::ScaleX(2) : band.left() + (band.width() - advance) / 2,
                                         baseline),
                                 run);
        } else {
            const QString text = SampleText(index);
            // The face is chosen for each text, so the width has to be measured after this, and
            // from the run itself when a variation sequence supplies one.
            const QFont textFont = m_owner.m_sampleFaces.FontFor(m_owner.m_strSampleFontName, font, text);
            painter.setFont(textFont);
            const std::optional<QGlyphRun> sequence = m_owner.m_sampleFaces.VariationSequenceRun(textFont, text);
            const int width = sequence ? GlyphRunAdvance(*sequence) : painter.fontMetrics().horizontalAdvance(text);
            const QPointF at(same ? band.left() + CScreenDpi::ScaleX(2) : band.left() + (band.width() - width) / 2, baseline);
            if (sequence)
                painter.drawGlyphRun(at, *sequence);
            else
                painter.drawText(at, text);
        }
        painter.restore();
    }
}

void CSubCharTableWnd::DrawCellGlyphs(QPainter& painter)
{
    const bool installed = m_pDoc->m_bInstalledFont || m_pDoc->m_bTemporaryInstalled;
    const int sx = CScreenDpi::ScaleX(2);
    const int sy = CScreenDpi::ScaleY(2);
    for (int index = 0; index < m_grid.count; ++index) {
        const uint16_t glyph = CellGlyph(index);
        if (!m_pDoc->IsValidGlyph(glyph))
            continue;
        CCharData& record = m_pDoc->m_CharData[glyph];
        const QRect band = m_grid.GlyphBand(index);
        // Outlines are loaded on first painting, so a paint can change the document's records. A
        // document without a path has no file to load from.
        if (!installed && !record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty())
            m_pDoc->LoadGlyph(glyph);
        // A modified glyph is drawn from its outline even when the font is installed, because the
        // installed font does not have the edit.
        if (installed && !record.m_bModified)
            m_owner.DrawInstalledGlyph(painter, glyph, band.left() + sx, band.top() + sy);
        else
            DrawGlyphOutlineInCell(painter, &record.m_Outline.Expanded(), band.left() + sx, band.top() + sy, m_owner.m_bAntialias,
                                   m_pDoc, m_grid.cellHeight, m_owner.m_settings.crChar, true);
    }
}

// ---- Mouse ----

void CSubCharTableWnd::SetHover(int index)
{
    // Moves within one cell stop here, sparing a repaint for each mouse event.
    if (index == m_nHoverIndex)
        return;
    m_nHoverIndex = index;
    // Over no cell the highlight goes but the tip keeps its last text.
    if (index >= 0 && m_tip) {
        m_tip->SetText(TipText(index));
        m_tip->repaint();
    }
    update();
}

void CSubCharTableWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    SetHover(m_grid.HitTest(at.x(), at.y()));
}

void CSubCharTableWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button's release ends the pop-up, as the button is not checked.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    const QPoint at = event->position().toPoint();
    // The release point decides, whatever the last move reported.
    const int index = m_grid.HitTest(at.x(), at.y());
    if (index >= 0)
        PostKvMessage(&m_owner, kSubTableGlyphMessage, CellGlyph(index), 0);
    // The tip goes first, then close() gives this object up for deletion; nothing may touch
    // members after it.
    m_tip.reset();
    close();
}
