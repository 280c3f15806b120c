// The template font's glyph behind the outline: the installed face's glyph
// of the shown character (with its variation selector), read at the font's
// em and kept until the face, the character or the em changes.

#include "editor/KivrelView.h"

#include "formats/InstalledFontOutline.h"
#include "geometry/OutlinePath.h"
#include "model/KivrelDoc.h"

#include <QPainter>
#include <QPainterPath>

const std::vector<CGlyphPoint>& CKivrelView::TemplateOutline()
{
    CKivrelDoc* doc = GetKivrelDoc();
    uint32_t code = 0, selector = 0;
    if (doc && doc->IsValidGlyph(m_nGlyph))
        doc->GetGlyphUnicodeAndSelector(uint32_t(m_nGlyph), code, selector);
    const QString face = !doc                                   ? QString()
                         : doc->m_TemplateFont.faceName.isEmpty() ? doc->m_Settings.TemplateFontName
                                                                  : doc->m_TemplateFont.faceName;
    const int em = doc ? doc->m_head.unitsPerEm : 0;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(face).arg(code).arg(selector).arg(em);
    if (key == m_TemplateOutlineKey)
        return m_TemplateOutline;
    m_TemplateOutlineKey = key;
    m_TemplateOutline.clear();
    // A glyph without a character (an unencoded form) has no template glyph.
    if (!face.isEmpty() && code != 0 && em > 0)
        GetSystemGlyphOutline({face, em}, code, selector, m_TemplateOutline);
    return m_TemplateOutline;
}

void CKivrelView::DrawTemplateGlyph(QPainter& painter, const QColor& colour)
{
    const std::vector<CGlyphPoint>& outline = TemplateOutline();
    if (outline.empty())
        return;
    OutlinePaths paths = BuildOutlinePaths(
        outline, [this](const CGlyphPoint& p) { return QPointF(Logical(p.x), Logical(p.y)); }, UnfinishedCurve::Drop);
    paths.closed.setFillRule(Qt::WindingFill);
    painter.save();
    SetYUpMapping(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(paths.closed);
    painter.restore();
}
