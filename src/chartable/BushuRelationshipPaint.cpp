// Painting of the related-character window: everything goes to a back
// buffer of the client size and only the visible rows are drawn.

#include "chartable/BushuRelationshipWnd.h"

#include "chartable/CharTableFonts.h"
#include "chartable/GlyphCellRenderer.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"
#include "platform/FreeTypeFace.h"
#include "platform/ScreenDpi.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The code-label size follows the cell width.
int CodeLabelPoints(int cellWidth)
{
    // A width equal to a limit takes the larger size: 21 gives 6 points, 22 gives 7.
    if (cellWidth < 22)
        return 6;
    if (cellWidth < 26)
        return 7;
    if (cellWidth < 32)
        return 8;
    if (cellWidth < 38)
        return 9;
    return 10;
}

QString CodeLabel(uint32_t code, int drawOrder)
{
    // Order 0 shows the Shift-JIS code, so U+3042 reads 82A0. A code above FFFF is not converted
    // and reads 0000. In other orders the Unicode value is shown, padded to four digits but not
    // cut, so U+1F600 keeps its five.
    if (drawOrder == 0) {
        uint16_t shiftJis = 0;
        if (code <= 0xFFFF)
            UnicodeCharToShiftJis(code, shiftJis);
        code = shiftJis;
    }
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void CBushuRelationshipWnd::paintEvent(QPaintEvent* event)
{
    if (m_backBuffer.isNull())
        return;
    const QSize grid = GridSize();
    {
        // The inner block ends this painter before the buffer is copied to the screen.
        QPainter painter(&m_backBuffer);
        // The clip keeps the strip above the grid, where the bar sits, out of the drawing.
        painter.setClipRect(QRect(0, m_layout.m_nGridTop, grid.width(), grid.height() - m_layout.m_nGridTop));
        // Clears the whole grid area first, since cells after the last character are not drawn and
        // would otherwise keep the pixels of an earlier paint.
        painter.fillRect(rect(), palette().color(QPalette::Button));
        DrawGrid(painter, grid.width(), grid.height());
    }
    QPainter screen(this);
    // The source rectangle counts in the image's own pixels, the target in logical ones: at a
    // ratio of 2, a region at (10, 20) is read from (20, 40).
    screen.drawImage(event->rect(), m_backBuffer,
                     QRectF(QPointF(event->rect().topLeft()) * m_backBuffer.devicePixelRatio(),
                            QSizeF(event->rect().size()) * m_backBuffer.devicePixelRatio()));
}

void CBushuRelationshipWnd::DrawGrid(QPainter& painter, int width, int height)
{
    if (m_layout.m_bDispCode) {
        const int points = CodeLabelPoints(m_layout.m_nCellWidth);
        // The label height is measured again when the font size changes, and before GetCellHeight
        // is called below, because the cell height includes it. A font height of 15 with no
        // leading gives 15 * 1.6 = 24.
        if (m_codeFont.pixelSize() != CScreenDpi::PointsToPixels(points)) {
            m_codeFont.setPixelSize(CScreenDpi::PointsToPixels(points));
            const QFontMetrics metrics(m_codeFont);
            m_layout.m_nCodeHeight = int((metrics.height() + std::max(0, metrics.leading())) * 1.6);
        }
    }
    const int total = m_layout.Total();
    const int cellHeight = m_layout.GetCellHeight();
    for (int row = m_layout.m_nTopRow; row < m_layout.m_nRowCount; ++row) {
        // Stops at the first row that starts below the window; a row cut off by the lower edge is
        // still drawn.
        if (m_layout.m_nGridTop + (row - m_layout.m_nTopRow) * cellHeight > height)
            break;
        for (int column = m_layout.m_nLeftColumn; column < m_layout.m_nColumns; ++column) {
            const int index = row * m_layout.m_nColumns + column;
            uint32_t code = 0;
            int group = 0;
            // Ends a row that runs past the last character; the same test stops the row when the
            // grid is empty.
            if (index >= total || !m_layout.CellAt(index, code, group))
                break;
            if (m_layout.m_nGridLeft + (column - m_layout.m_nLeftColumn) * m_layout.m_nCellWidth > width)
                break;
            DrawCell(painter, index, code, group);
        }
    }
}

void CBushuRelationshipWnd::DrawCell(QPainter& painter, int index, uint32_t code, int group)
{
    const QPoint origin = m_layout.CellOrigin(index);
    const int left = origin.x();
    const int w = m_layout.m_nCellWidth;
    const int h = m_layout.GetCellHeight();
    int y = origin.y();
    // The parts are stacked from the top as sample, code and glyph box, and a hidden strip takes
    // no height. With strips of 16 each and a glyph box of 40, the code starts at 16, the box at
    // 32, and the cell is 72 high.
    const int sampleTop = y;
    if (m_layout.m_bDispSample)
        y += m_layout.m_nSampleHeight;
    const int codeTop = y;
    if (m_layout.m_bDispCode)
        y += m_layout.m_nCodeHeight;
    const int boxTop = y;
    const QColor back = CBushuRelationshipLayout::GroupColour(group);
    painter.setPen(back);
    painter.setBrush(back);
    // The one-pixel pen adds a pixel to the width and height of the rectangle, so one is taken off
    // each to fill exactly the cell's width and the box's height.
    painter.drawRect(left, boxTop, w - 1, m_layout.m_nGlyphHeight - 1);
    painter.setBrush(Qt::NoBrush);
    // A raised look: light top and left, dark bottom and right, a groove under each strip.
    painter.setPen(Qt::white);
    painter.drawLine(left, origin.y(), left + w - 1, origin.y());
    painter.drawLine(left, origin.y(), left, origin.y() + h - 1);
    // A strip's groove lies where the next part begins, so the sample strip ends at codeTop
    // whether or not codes are shown; -1 stands for a hidden strip.
    for (int stripEnd : {m_layout.m_bDispSample ? codeTop : -1, m_layout.m_bDispCode ? boxTop : -1}) {
        if (stripEnd < 0)
            continue;
        painter.setPen(QColor(192, 192, 192));
        painter.drawLine(left, stripEnd - 1, left + w - 1, stripEnd - 1);
        painter.setPen(Qt::white);
        painter.drawLine(left, stripEnd, left + w - 1, stripEnd);
    }
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(left + 1, origin.y() + h - 1, left + w - 1, origin.y() + h - 1);
    painter.drawLine(left + w - 1, origin.y() + 1, left + w - 1, origin.y() + h - 1);
    painter.setPen(Qt::black);
    if (m_layout.m_bDispCode) {
        painter.setFont(m_codeFont);
        painter.drawText(QRect(left, codeTop, w, m_layout.m_nCodeHeight), Qt::AlignCenter,
                         CodeLabel(code, m_settings.nDrawOrder));
    }
    if (m_layout.m_bDispSample) {
        // The sample text may be larger than its strip. Intersecting keeps the grid's clip in
        // force as well, and the restore lifts the narrower clip before the next cell.
        painter.save();
        painter.setClipRect(QRect(left, sampleTop, w, m_layout.m_nSampleHeight), Qt::IntersectClip);
        painter.setFont(m_sampleFont);
        painter.drawText(QRect(left, sampleTop, w, m_layout.m_nSampleHeight), Qt::AlignHCenter | Qt::AlignTop,
                         CodePointsToUtf16(code, 0));
        painter.restore();
    }
    // This margin is the one DrawGlyph takes off twice from the box height to get the glyph size,
    // so the two must change together.
    DrawGlyph(painter, code, left + CScreenDpi::ScaleX(4), boxTop + CScreenDpi::ScaleY(4));
}

void CBushuRelationshipWnd::DrawGlyph(QPainter& painter, uint32_t code, int left, int top)
{
    const uint16_t glyph = m_pDoc->GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
    // A character without a usable glyph record leaves its box empty, with the group colour
    // already painted.
    if (glyph == 0xFFFF || glyph >= m_pDoc->m_CharData.size())
        return;
    const bool installed = m_pDoc->m_bInstalledFont || m_pDoc->m_bTemporaryInstalled;
    CCharData& record = m_pDoc->m_CharData[glyph];
    // Outlines are loaded on demand while painting, for a font that is not installed and has a
    // file. The record reference is used again after the load, which relies on the load leaving
    // m_CharData's storage in place.
    if (!installed && !record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty()) {
        FontFileView file;
        m_pDoc->LoadCodeRange(file, CodeKind::Unicode, code, 0, 0);
    }
    // The glyph fills the box inside its margins.
    const int size = m_layout.m_nGlyphHeight - 2 * CScreenDpi::ScaleY(4);
    // An edited glyph is drawn from its outline even when the font is installed, because the
    // installed face does not know the edit.
    if (!installed || record.m_bModified) {
        DrawGlyphOutlineInCell(painter, &record.m_Outline.Expanded(), left, top, true, m_pDoc, size, 0x000000, true);
        return;
    }
    // An unedited glyph of an installed font: the installed face's own rendering.
    if (!m_installedFace) {
        // The face is opened for the first glyph that needs it and then kept, so later cells and
        // repaints reuse it.
        m_installedFace = std::make_unique<FreeTypeFace>();
        // A temporarily installed font is read from its temporary file when that path is set,
        // otherwise from the document's own.
        const QString path = m_pDoc->m_bTemporaryInstalled && !m_pDoc->m_strTempFontPath.isEmpty()
            ? m_pDoc->m_strTempFontPath
            : m_pDoc->GetPathName();
        m_installedFace->open(path, int(m_pDoc->m_ttc.faceIndex));
    }
    const QImage image = RenderInstalledGlyph(*m_installedFace, glyph, size, true, Qt::black);
    // The image's offset is measured from the baseline: with a baseline of 30 and an offset of (2,
    // 25), the image goes 2 pixels right of the corner and 5 below it.
    if (!image.isNull())
        painter.drawImage(QPoint(left + image.offset().x(), top + m_nGlyphBaseline - image.offset().y()), image);
}
