// The template font's glyph behind the outline: the installed face's glyph
// for the shown glyph, read at the font's em and kept until the face, the
// glyph, its character or form, or the em changes. A vertical form shows the
// template's own vertical substitute where a vertical face would put it.

#include "editor/KivrelView.h"

#include "editor/TemplateGlyphPlan.h"
#include "geometry/OutlinePath.h"
#include "model/DocumentCids.h"
#include "model/KivrelDoc.h"

#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace {

QString TemplateFaceName(const CKivrelDoc& doc)
{
    return doc.m_TemplateFont.faceName.isEmpty() ? doc.m_Settings.TemplateFontName : doc.m_TemplateFont.faceName;
}

// Where the document and the template are both Adobe-Japan1 fonts, the
// template's glyph of the shown glyph's CID (each through its own charset:
// either may be a subset); any other face orders its glyphs its own way, and
// the character leads to its glyph and, for a vertical form, to the
// template's own substitute.
std::optional<unsigned> ChooseTemplateGlyph(TemplateFontFace& face, const CKivrelDoc& doc, int viewGlyph,
                                            uint32_t code, uint32_t selector, bool vertical)
{
    if (CrossesByCid(DocumentCollection(doc), face.Cids().Collection())) {
        const std::vector<uint16_t> cids = DocumentGlyphCids(doc);
        const unsigned glyph = size_t(viewGlyph) < cids.size() ? face.Cids().GlyphOfCid(cids[size_t(viewGlyph)]) : 0;
        return glyph != 0 ? std::optional<unsigned>(glyph) : std::nullopt;
    }
    const unsigned glyph = face.GlyphOfCharacter(code, selector);
    if (glyph == 0)
        return std::nullopt;
    return vertical ? face.VerticalSubstitute(glyph) : glyph;
}

} // namespace

const std::vector<CGlyphPoint>& CKivrelView::TemplateOutline()
{
    CKivrelDoc* doc = GetKivrelDoc();
    const CCharData* record = ShownRecord();
    if (!doc || !record || !doc->IsValidGlyph(m_nGlyph)) {
        m_TemplateOutline.clear();
        m_TemplateOutlineKey.reset();
        return m_TemplateOutline;
    }
    uint32_t code = 0, selector = 0;
    doc->GetGlyphUnicodeAndSelector(uint32_t(m_nGlyph), code, selector);
    const QString face = TemplateFaceName(*doc);
    const bool vertical = IsShownAsVerticalForm(record->m_Flags);
    const int em = doc->m_head.unitsPerEm;
    const TemplateOutlineKey key{face, m_nGlyph, code, selector, vertical, em};
    if (key == m_TemplateOutlineKey)
        return m_TemplateOutline;
    m_TemplateOutlineKey = key;
    m_TemplateOutline.clear();
    // A face that could not be opened is tried again with the next glyph: it
    // may have been installed since.
    if (face != m_TemplateFace.FaceName() || !m_TemplateFace.IsOpen())
        m_TemplateFace.Open(face);
    if (!m_TemplateFace.IsOpen() || em <= 0)
        return m_TemplateOutline;
    const std::optional<unsigned> glyph =
        ChooseTemplateGlyph(m_TemplateFace, *doc, m_nGlyph, code, selector, vertical);
    if (glyph)
        m_TemplateFace.Outline(*glyph, em, m_TemplateOutline);
    return m_TemplateOutline;
}

void CKivrelView::DrawTemplateGlyph(QPainter& painter, const QColor& colour)
{
    const std::vector<CGlyphPoint>& outline = TemplateOutline();
    if (outline.empty())
        return;
    const CKivrelDoc* doc = GetKivrelDoc();
    const CCharData* record = ShownRecord();
    const TemplatePlacement at = PlaceTemplateGlyph(IsShownAsVerticalForm(record->m_Flags), doc->m_head.unitsPerEm,
                                                    record->m_VertOriginY, m_geom.zoom, m_TemplateFace.EmMetrics());
    OutlinePaths paths = BuildOutlinePaths(
        outline, [&](const CGlyphPoint& p) { return QPointF(QPoint(Logical(p.x), Logical(p.y)) + at.shift); },
        UnfinishedCurve::Drop);
    paths.closed.setFillRule(Qt::WindingFill);
    painter.save();
    SetYUpMapping(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(paths.closed);
    painter.restore();
}
