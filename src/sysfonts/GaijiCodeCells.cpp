/*
 * Chooses for each cell between two sources: the document's outline or text drawn with the linked
 * font families. The code is first mapped to a glyph, with 0xFFFF standing for no usable glyph or
 * no document; such cells fall back to text.
 */
#include "sysfonts/GaijiCodeCells.h"

#include "geometry/GlyphDrawing.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"
#include "platform/GaijiLinks.h"

#include <QPainter>

GaijiCodeCells::GaijiCodeCells(CKivrelDoc* doc, const QString& faceName)
    : m_doc(doc)
    , m_families(FamiliesWithGaiji(faceName))
{
}

uint16_t GaijiCodeCells::glyphOf(uint32_t code, int codeKind) const
{
    if (!m_doc)
        return 0xFFFF;
    const uint16_t glyph = m_doc->GetGlyphIndex(code, 0, codeKind == 0 ? CodeKind::ShiftJis : CodeKind::Unicode, 0);
    if (glyph == 0xFFFF || !m_doc->IsValidGlyph(glyph))
        return 0xFFFF;
    return glyph;
}

bool GaijiCodeCells::showsOutline(uint32_t code, int codeKind) const
{
    const uint16_t glyph = glyphOf(code, codeKind);
    if (glyph == 0xFFFF)
        return false;
    // The outline is loaded on first need, and before the modified flag is read; a glyph that
    // fails to load is shown as text.
    if (!m_doc->m_CharData[glyph].m_bOutlineLoaded && !m_doc->LoadGlyph(glyph))
        return false;
    // In gaiji mode an unchanged glyph is left to the linked face; outside it, every loaded glyph
    // is drawn from its outline.
    return m_doc->m_CharData[glyph].m_bModified || !CKivrelDoc::IsGaijiModeActive();
}

void GaijiCodeCells::draw(QPainter& painter, const QRect& cell, uint32_t code, int codeKind, int size) const
{
    if (showsOutline(code, codeKind)) {
        const CCharData& record = m_doc->m_CharData[glyphOf(code, codeKind)];
        DrawGlyphOutlineScaled(painter, record.m_Outline, m_doc->m_Ascent, m_doc->m_Descent, cell.left() + 2,
                               cell.top(), size, true, true);
        return;
    }
    const uint32_t unicode = codeKind == 0 ? ShiftJisCharToUnicode(code) : code;
    if (unicode == 0)
        return;
    QFont font;
    font.setFamilies(m_families);
    // QFont accepts only pixel sizes above zero.
    font.setPixelSize(std::max(size, 1));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The y value is the text's baseline, 220/256 of the way down: a cell 32 high puts it 27 below
    // the top.
    painter.drawText(cell.left() + 2, cell.top() + cell.height() * 220 / 256, QString(QChar(char16_t(unicode))));
}
