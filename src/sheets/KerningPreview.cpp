/*
 * Paints a run of glyphs twice, once without and once with kerning, so that the two settings can
 * be compared. Each paint builds a fresh layout from the widget's frame, the document's metrics
 * and the kerning after each glyph, then draws the titles and both lines from the cells it
 * returns. The base class does the painting, while the derived previews supply the frame and the
 * kerning lookup. Without a document only the white background is drawn.
 */
#include "sheets/KerningPreview.h"

#include "chartable/GlyphCellRenderer.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QPainter>

namespace {

QFont CaptionFont()
{
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    // Sized in pixels converted from 9 points, so the captions follow the screen's resolution. The
    // style hint steers Qt to a fixed-width face where the named one is not installed.
    font.setPixelSize(CScreenDpi::PointsToPixels(9));
    font.setStyleHint(QFont::Monospace);
    return font;
}

const QString kPlainTitle = QStringLiteral("カーニングなし");
const QString kKernedTitle = QStringLiteral("カーニングあり");

} // namespace

CKerningPreviewBase::CKerningPreviewBase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1382"));
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // widget itself, even when there is no document.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Placement and adjustment stay 0 unless proportional metrics are on and the font has an entry for
// the glyph, from vpal in vertical setting and from palt otherwise. Needs a document, which
// CurrentLayout checks first.
PreviewGlyphMetrics CKerningPreviewBase::Metrics(uint16_t glyph) const
{
    PreviewGlyphMetrics metrics{m_pDoc->GetAdvanceWidth(glyph), m_pDoc->GetAdvanceHeight(glyph), 0, 0};
    GPOS_SingleAdjustment entry;
    if (m_bProportional && (m_bVertical ? m_pDoc->GetVpal(glyph, entry) : m_pDoc->GetPalt(glyph, entry))) {
        metrics.placement = entry.placement;
        metrics.adjustment = entry.advance;
    }
    return metrics;
}

KerningPreviewLayout CKerningPreviewBase::CurrentLayout() const
{
    if (!m_pDoc)
        return {};
    KerningPreviewInput input;
    input.glyphs = m_glyphs;
    input.ascent = m_pDoc->m_Ascent;
    input.descent = m_pDoc->m_Descent;
    input.metrics = [this](uint16_t glyph) { return Metrics(glyph); };
    // Takes a position in the glyph run, not a glyph number as the metrics callback does, because
    // kerning depends on the neighbour too.
    input.kerning = [this](size_t index) { return KerningAfter(index); };
    return LayoutKerningPreview(Frame(), input);
}

void CKerningPreviewBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_pDoc)
        return;
    const KerningPreviewLayout layout = CurrentLayout();
    const int em = Frame().em;
    painter.setFont(CaptionFont());
    painter.setPen(Qt::black);
    PaintTitles(painter, layout);
    PaintLine(painter, layout.plain, em, true);
    // Both lines show the same glyphs, so the CID captions are drawn with the plain line only.
    PaintLine(painter, layout.kerned, em, false);
}

void CKerningPreviewBase::PaintTitles(QPainter& painter, const KerningPreviewLayout& layout)
{
    if (m_bVertical) {
        painter.drawText(layout.plainTitle, Qt::AlignCenter | Qt::TextDontClip, kPlainTitle);
        painter.drawText(layout.kernedTitle, Qt::AlignCenter | Qt::TextDontClip, kKernedTitle);
        return;
    }
    // Row titles run downwards beside their rows.
    for (const auto& [rect, title] : {std::pair(layout.plainTitle, kPlainTitle), std::pair(layout.kernedTitle, kKernedTitle)}) {
        painter.save();
        // With the origin at the rectangle's top centre, the quarter turn makes x run down and y
        // run left. A title area 20 wide and 100 high is then addressed as (0, -10, 100, 20) and
        // covers the same spot.
        painter.translate(rect.left() + rect.width() / 2.0, rect.top());
        painter.rotate(90);
        painter.drawText(QRectF(0, -rect.width() / 2.0, rect.height(), rect.width()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, title);
        // Undoes the move and turn, which would otherwise add to those of the next title and shift
        // the cells painted later.
        painter.restore();
    }
}

void CKerningPreviewBase::PaintLine(QPainter& painter, const std::vector<PreviewCell>& cells, int em,
                                    bool captions)
{
    const QPen boxPen(QColor(255, 0, 0), 1.0);
    QPen baselinePen(QColor(0, 0, 128), 1.0);
    baselinePen.setStyle(Qt::DashLine);
    for (const PreviewCell& cell : cells) {
        // A glyph number past the document's records is skipped whole, without outline, box or
        // caption.
        if (cell.glyph >= m_pDoc->m_CharData.size())
            continue;
        const CCharData& record = m_pDoc->m_CharData[cell.glyph];
        // Outlines are loaded one glyph at a time when first painted, and only if the document has
        // a file to read from. The record reference is used again after the load, so loading must
        // fill the entry in place and not reallocate the array.
        if (!record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty())
            m_pDoc->LoadGlyphRange(m_file, cell.glyph, 1);
        DrawGlyphOutlineInCell(painter, &record.m_Outline.Expanded(), cell.drawX, cell.drawY, true, m_pDoc, em, 0, false);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF& box = cell.box;
        if (!m_bVertical) {
            painter.setPen(baselinePen);
            painter.drawLine(QPointF(box.left(), cell.baselineY), QPointF(box.right(), cell.baselineY));
        }
        painter.setPen(boxPen);
        if (cell.bottomEdge)
            painter.drawLine(box.bottomLeft(), box.bottomRight());
        if (cell.rightEdge)
            painter.drawLine(box.topRight(), box.bottomRight());
        if (cell.topEdge)
            painter.drawLine(box.topLeft(), box.topRight());
        if (cell.leftEdge)
            painter.drawLine(box.topLeft(), box.bottomLeft());
        // Smoothing is for the outline box and baseline only; it goes off again before the
        // caption.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (captions) {
            painter.setPen(Qt::black);
            painter.drawText(cell.caption, Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("CID:%1").arg(m_pDoc->CidOfGlyph(cell.glyph)));
        }
    }
}

PreviewFrame CKerningPreview::Frame() const
{
    return CharPreviewFrame(m_nSize, width(), height(), m_bVertical);
}

int CKerningPreview::KerningAfter(size_t index) const
{
    // The last glyph has no follower and gets 0: of three glyphs, positions 0 and 1 look up a pair
    // and position 2 does not. Adding to the index avoids subtracting from an unsigned size, which
    // would wrap on an empty run.
    if (!m_pPairs || index + 1 >= m_glyphs.size())
        return 0;
    return m_pPairs->ValueOf(m_glyphs[index], m_glyphs[index + 1]);
}

PreviewFrame CGroupKerningPreview::Frame() const
{
    // Takes no size setting, unlike the per-character preview: only the widget's dimensions and
    // the orientation decide the frame.
    return GroupPreviewFrame(width(), height(), m_bVertical);
}
