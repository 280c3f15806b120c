/*
 * Paints one glyph twice, once with its fixed advance and once with its 'palt' or 'vpal'
 * adjustment. paintEvent loads the outline if needed, asks Layout for the geometry and gives each
 * half to DrawPart. Layout gathers the font metrics and the glyph's entry and leaves the
 * arithmetic to HorizontalPropoPreview or VerticalPropoPreview. The setters only store their
 * value, so whoever changes the glyph, direction or document must also ask for a repaint.
 */
#include "sheets/GPOSPropoPreviewGypyh.h"

#include "chartable/GlyphCellRenderer.h"
#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"

#include <QPainter>

namespace {

void DrawPart(QPainter& painter, const CKivrelDoc& doc, const CCharData& record, const PropoPreviewLayout& layout,
              const PropoPreviewPart& part, const QString& label, bool baseline)
{
    painter.setPen(Qt::black);
    painter.drawText(part.label, Qt::AlignCenter | Qt::TextSingleLine, label);
    DrawGlyphOutlineInCell(painter, &record.m_Outline.Expanded(), part.cell.x(), part.cell.y(), true, &doc, layout.cellSize, 0,
                           false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (baseline) {
        QPen dashed(QColor(0, 0, 128), 1.0);
        dashed.setStyle(Qt::DashLine);
        painter.setPen(dashed);
        painter.drawLine(part.baseline);
    }
    painter.setPen(QPen(QColor(255, 0, 0), 1.0));
    // drawRect fills with the current brush, so the brush is cleared to keep the glyph visible
    // inside its box.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(part.advanceBox);
}

} // namespace

CGPOSPropoPreviewGypyh::CGPOSPropoPreviewGypyh(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Takes the first source that applies: an edited record's own origin, the font's stored origin,
// then top side bearing plus yMax. A bearing of 120 and a yMax of 760 give 880. An empty outline
// or a missing box falls back to the ascent. The document and the glyph index must already be
// checked, as Layout does.
int CGPOSPropoPreviewGypyh::VerticalOrigin(uint16_t glyph) const
{
    const CCharData& record = m_pDoc->m_CharData[glyph];
    if (record.m_bModified)
        return record.m_VertOriginY;
    if (m_pDoc->HasVertOriginY(glyph))
        return m_pDoc->GetVertOriginY(glyph);
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (record.m_Outline.empty() || !m_pDoc->GetGlyphBBox(glyph, xMin, yMin, xMax, yMax))
        return m_pDoc->m_Ascent;
    return m_pDoc->GetTopSideBearing(glyph) + yMax;
}

std::optional<PropoPreviewLayout> CGPOSPropoPreviewGypyh::Layout() const
{
    if (!m_pDoc || m_nGlyph < 0 || size_t(m_nGlyph) >= m_pDoc->m_CharData.size())
        return std::nullopt;
    const auto glyph = uint16_t(m_nGlyph);
    GPOS_SingleAdjustment entry;
    const bool found = m_bVertical ? m_pDoc->GetVpal(glyph, entry) : m_pDoc->GetPalt(glyph, entry);
    if (!found)
        return std::nullopt;
    PropoPreviewInput in;
    in.client = size();
    in.ascent = m_pDoc->m_Ascent;
    in.descent = m_pDoc->m_Descent;
    in.advance = m_pDoc->GetAdvanceWidth(glyph);
    in.placement = entry.placement;
    in.advanceDelta = entry.advance;
    if (!m_bVertical) {
        in.offset = CScreenDpi::ScaleX(100);
        return HorizontalPropoPreview(in);
    }
    in.offset = CScreenDpi::ScaleY(100);
    in.advanceHeight = m_pDoc->GetAdvanceHeight(glyph);
    in.verticalOrigin = VerticalOrigin(glyph);
    return VerticalPropoPreview(in);
}

void CGPOSPropoPreviewGypyh::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_pDoc || m_nGlyph < 0 || size_t(m_nGlyph) >= m_pDoc->m_CharData.size())
        return;
    const CCharData& record = m_pDoc->m_CharData[size_t(m_nGlyph)];
    // This must come before Layout, because VerticalOrigin takes an empty outline as a reason to
    // return the ascent.
    if (!record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty())
        m_pDoc->LoadGlyphRange(m_file, uint32_t(m_nGlyph), 1);
    const std::optional<PropoPreviewLayout> layout = Layout();
    if (!layout)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QString fixedLabel = m_bVertical ? QStringLiteral("固定高さ") : QStringLiteral("固定幅");
    DrawPart(painter, *m_pDoc, record, *layout, layout->fixed, fixedLabel, !m_bVertical);
    DrawPart(painter, *m_pDoc, record, *layout, layout->proportional, QStringLiteral("プロポーショナル"), !m_bVertical);
}
