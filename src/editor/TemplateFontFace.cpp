/*
 * Opens an installed font as a template and answers questions about its glyphs: the glyph of a
 * character, its vertical form, its outline. Open must succeed first; until then lookups give
 * glyph 0 and Outline gives false. The vertical substitutes are read from the GSUB table on first
 * use and kept until the next Open.
 */
#include "editor/TemplateFontFace.h"

#include "formats/ByteReader.h"
#include "formats/GsubReach.h"
#include "formats/GsubReader.h"
#include "formats/InstalledFontOutline.h"
#include "formats/SfntDirectory.h"
#include "platform/FontSubstitution.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

#include <cstdlib>

TemplateFontFace::TemplateFontFace() = default;
TemplateFontFace::~TemplateFontFace() = default;

bool TemplateFontFace::Open(const QString& faceName)
{
    // Everything from the previous face goes first, so a failed Open leaves the object closed and
    // not half on the old font.
    m_face.reset();
    m_vert.reset();
    m_cids = {};
    m_metrics = kUnreadableTemplateMetrics;
    m_faceName = faceName;
    // A leading @ marks the vertical variant of a face on Windows; the search uses the name
    // without it, while m_faceName keeps it.
    const QString name = faceName.startsWith(u'@') ? faceName.mid(1) : faceName;
    QString path;
    int index = 0;
    // The substitute name is tried only when the first search fails.
    if (!FindInstalledFontFile(name, path, index) && !FindInstalledFontFile(SubstituteInstalledFace(name), path, index))
        return false;
    auto face = std::make_unique<FreeTypeFace>();
    if (!face->open(path, index))
        return false;
    const FT_Face ft = face->face();
    m_cids = FaceCids(ft);
    // A bitmap-only face keeps the unreadable metrics set above. The descender is usually
    // negative, hence the absolute value.
    if (FT_IS_SCALABLE(ft) && ft->units_per_EM > 0)
        m_metrics = {ft->units_per_EM, std::abs(ft->descender)};
    m_face = std::move(face);
    return true;
}

bool TemplateFontFace::IsOpen() const
{
    return m_face != nullptr;
}

// A selector without a variant glyph falls back to the plain character. Glyph 0 is the font's
// missing glyph.
unsigned TemplateFontFace::GlyphOfCharacter(uint32_t code, uint32_t selector) const
{
    if (!m_face || code == 0)
        return 0;
    const FT_Face ft = m_face->face();
    if (selector != 0)
        if (const FT_UInt variant = FT_Face_GetCharVariantIndex(ft, code, selector); variant != 0)
            return variant;
    return FT_Get_Char_Index(ft, code);
}

// The first matching pair wins; a glyph without one is returned as it came.
unsigned TemplateFontFace::VerticalSubstitute(unsigned glyph)
{
    if (!m_vert)
        ReadVerticalSubstitutes();
    for (const auto& [source, substitute] : *m_vert)
        if (source == glyph)
            return substitute;
    return glyph;
}

void TemplateFontFace::ReadVerticalSubstitutes()
{
    // Created before the early return, so a face without GSUB leaves an empty list and is not
    // searched again on each call.
    m_vert.emplace();
    const std::optional<QByteArray> gsub = m_face ? m_face->table("GSUB") : std::nullopt;
    if (!gsub)
        return;
    try {
        const ByteReader table(*gsub);
        ReadBudget budget = GsubReadBudget(table);
        const LayoutLists lists = ReadTableLayoutLists(table, budget);
        GsubFeatureData data;
        ReadGsubFeatureLookups(table, lists, MakeSfntTag("vert"), ChooseLayoutScript(lists),
                               uint32_t(m_face->face()->num_glyphs), data, budget);
        for (const CLMT_SingleTrad& single : data.singles)
            m_vert->emplace_back(single.source, single.substitute);
    } catch (const ByteReadError&) {
        // A damaged GSUB gives the template no vertical forms.
        m_vert->clear();
    }
}

bool TemplateFontFace::Outline(unsigned glyph, int height, std::vector<CGlyphPoint>& outline) const
{
    return m_face && GetFaceGlyphOutline(*m_face, glyph, height, outline);
}
