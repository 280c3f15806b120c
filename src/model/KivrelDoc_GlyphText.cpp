// Typed text turned into the document's glyphs, for the kerning dialogs.

#include "model/KivrelDoc.h"

#include "model/GlyphText.h"
#include "platform/CodeConversion.h"

void CKivrelDoc::ParseGlyphText(bool vertical, const QString& text, std::vector<uint16_t>& glyphs) const
{
    const GlyphLookup lookup = [this](uint32_t code, uint32_t selector, bool verticalForm) {
        return GetGlyphIndex(code, selector, CodeKind::Unicode, verticalForm ? 1 : 0);
    };
    ParseGlyphTextWithLookup(vertical, text, static_cast<int>(m_maxp.numGlyphs), lookup, glyphs);
}
