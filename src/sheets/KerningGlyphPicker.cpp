/*
 * Keeps one process-wide pointer to the installed chooser, which Install swaps and Current reads
 * on each call, and turns picked glyphs into text.
 */
#include "sheets/KerningGlyphPicker.h"

#include "model/KivrelDoc.h"
#include "platform/Encodings.h"

namespace {

CKerningGlyphPicker*& Installed()
{
    static CKerningGlyphPicker* picker = nullptr;
    return picker;
}

} // namespace

bool CKerningGlyphPicker::PickGlyphs(CKivrelDoc&, QWidget*, GlyphPickRequest&)
{
    return false;
}

CKerningGlyphPicker& CKerningGlyphPicker::Current()
{
    static CKerningGlyphPicker quiet;
    return Installed() ? *Installed() : quiet;
}

// Only the pointer is kept, so a picker must outlive its installation; a null result means the
// default was in force and can be passed back to restore it.
CKerningGlyphPicker* CKerningGlyphPicker::Install(CKerningGlyphPicker* picker)
{
    CKerningGlyphPicker* previous = Installed();
    Installed() = picker;
    return previous;
}

QString PickedGlyphsText(const CKivrelDoc& document, const std::vector<uint16_t>& glyphs)
{
    QString text;
    for (uint16_t glyph : glyphs) {
        uint32_t code = 0;
        uint32_t selector = 0;
        document.GetGlyphUnicodeAndSelector(glyph, code, selector);
        const QString character = code ? CodePointsToUtf16(code, selector) : QString();
        text += character.isEmpty() ? QStringLiteral("@%1;").arg(glyph) : character;
    }
    return text;
}
