/*
 * Draws a single glyph with its advance box and baseline, scaled to the control. paintEvent loads
 * the outline on demand, collects font units through Metrics, turns them into pixels with
 * ComputeGlyphPreview and draws from the result. The public flags are read at paint time, so
 * changing one needs an update() by the caller, while SetGlyph asks for its own.
 */
#include "sheets/GlyphPreviewCtrl.h"

#include "chartable/GlyphCellRenderer.h"
#include "model/KivrelDoc.h"
#include "sheets/KerningPreviewLayout.h"

#include <QPainter>

#include <algorithm>

// Fits ascent plus descent into the largest square inside the margins. A 200 x 100 control with
// ascent 880 and descent 120 gets margins of 20 and 10, a side of 80 and a scale of 0.08; a
// placementX of 50 then puts cellLeft at 4 + 20 = 24. A font without height gets scale 0 instead
// of a division by zero.
GlyphPreviewGeometry ComputeGlyphPreview(int width, int height, bool vertical, const GlyphPreviewMetrics& metrics)
{
    GlyphPreviewGeometry g;
    g.marginY = int(0.1 * height);
    g.marginX = int(0.1 * width);
    g.side = std::min(height - 2 * g.marginY, width - 2 * g.marginX);
    const int units = metrics.ascent + metrics.descent;
    g.scale = units > 0 ? double(g.side) / units : 0.0;
    g.cellLeft = RoundHalfAway(metrics.placementX * g.scale) + g.marginX;
    // Font y grows upwards and widget y downwards, so a positive placement moves the cell up.
    g.cellTop = g.marginY - RoundHalfAway(metrics.placementY * g.scale);
    if (vertical) {
        g.box = QRectF(QPointF(g.marginX, g.marginY),
                       QPointF(metrics.advanceWidth * g.scale + g.marginX,
                               (metrics.advanceHeight + metrics.adjustment) * g.scale + g.marginY));
    } else {
        g.box = QRectF(QPointF(g.marginX, g.marginY),
                       QPointF((metrics.advanceWidth + metrics.adjustment) * g.scale + g.marginX, g.marginY + g.side));
        g.baselineY = metrics.ascent * g.scale + g.marginY;
    }
    return g;
}

CGlyphPreviewCtrl::CGlyphPreviewCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1382"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GlyphPreviewMetrics CGlyphPreviewCtrl::Metrics() const
{
    GlyphPreviewMetrics metrics{m_pDoc->m_Ascent, m_pDoc->m_Descent, m_pDoc->GetAdvanceWidth(m_nGlyph),
                                m_pDoc->GetAdvanceHeight(m_nGlyph), 0, 0, 0};
    GPOS_SingleAdjustment entry;
    // The entry acts along the writing direction: its placement goes to y in vertical writing and
    // to x in horizontal. Without an entry both values stay 0.
    if (m_bProportional && (m_bVertical ? m_pDoc->GetVpal(m_nGlyph, entry) : m_pDoc->GetPalt(m_nGlyph, entry))) {
        (m_bVertical ? metrics.placementY : metrics.placementX) = entry.placement;
        metrics.adjustment = entry.advance;
    }
    return metrics;
}

void CGlyphPreviewCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // 0xFFFF means no glyph is set. Metrics uses the document unchecked, so this test has to come
    // first.
    if (!m_pDoc || m_nGlyph == 0xFFFF || m_nGlyph >= m_pDoc->m_CharData.size())
        return;
    const CCharData& record = m_pDoc->m_CharData[m_nGlyph];
    if (!record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty())
        m_pDoc->LoadGlyphRange(m_file, m_nGlyph, 1);
    const GlyphPreviewGeometry g = ComputeGlyphPreview(width(), height(), m_bVertical, Metrics());
    DrawGlyphOutlineInCell(painter, &record.m_Outline.Expanded(), g.cellLeft, g.cellTop, true, m_pDoc, g.side, 0, false);
    if (!m_bShowMetrics)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!m_bVertical) {
        QPen baseline(QColor(0, 0, 128), 1.0);
        baseline.setStyle(Qt::DashLine);
        painter.setPen(baseline);
        painter.drawLine(QPointF(g.marginX, g.baselineY), QPointF(g.box.right(), g.baselineY));
    }
    painter.setPen(QPen(QColor(255, 0, 0), 1.0));
    painter.drawLine(g.box.topLeft(), g.box.topRight());
    painter.drawLine(g.box.topRight(), g.box.bottomRight());
    painter.drawLine(g.box.bottomRight(), g.box.bottomLeft());
    painter.drawLine(g.box.bottomLeft(), g.box.topLeft());
}
