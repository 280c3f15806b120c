#pragma once
// The installed face a template glyph is drawn from, opened once for as long
// as the template stays the same: found through the font configuration (a
// name not installed by the face the font dialog shows for it), the
// character collection it is keyed in, its em and descent, its glyphs by
// index or by character, and its own vertical forms.

#include "editor/TemplateGlyphPlan.h"
#include "geometry/GlyphPoint.h"
#include "platform/GlyphNumberSharing.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class FreeTypeFace;

class TemplateFontFace {
public:
    TemplateFontFace();
    ~TemplateFontFace();
    TemplateFontFace(const TemplateFontFace&) = delete;
    TemplateFontFace& operator=(const TemplateFontFace&) = delete;

    // Opens the face a face name stands for (a leading "@" is ignored: the
    // vertical forms come from the face itself): the face of that name, else
    // the installed face that stands for it. False when there is none or its
    // file cannot be read.
    bool Open(const QString& faceName);
    bool IsOpen() const;
    const QString& FaceName() const { return m_faceName; }
    // The face's collection and its glyph of each CID.
    const FaceCids& Cids() const { return m_cids; }
    // units_per_EM and |descender|; the fallback when the face is not open or
    // gives no em.
    TemplateEmMetrics EmMetrics() const { return m_metrics; }

    // The glyph of a character with its variation selector (0 for none); an
    // unlisted sequence falls back on the base character's glyph, as text
    // drawing ignores a selector the font does not know. 0 when none.
    unsigned GlyphOfCharacter(uint32_t code, uint32_t selector) const;
    // The face's 'vert' substitute of the glyph; the glyph itself when it has
    // none or the face's GSUB cannot be read.
    unsigned VerticalSubstitute(unsigned glyph);
    // Appends the glyph's contours read at the height; false when the face
    // has no such glyph.
    bool Outline(unsigned glyph, int height, std::vector<CGlyphPoint>& outline) const;

private:
    void ReadVerticalSubstitutes();

    std::unique_ptr<FreeTypeFace> m_face;
    QString m_faceName;
    FaceCids m_cids;
    TemplateEmMetrics m_metrics = kUnreadableTemplateMetrics;
    // Source and substitute pairs, in the order the feature lists them; read
    // the first time a vertical form asks.
    std::optional<std::vector<std::pair<uint16_t, uint16_t>>> m_vert;
};
